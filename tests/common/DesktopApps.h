#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The desktop's installed programs as the test sets them: XDG_DATA_HOME and XDG_DATA_DIRS point into a fresh
// folder, holding a file manager's desktop entry or none, until this is gone.
class DesktopApps
{
public:
    explicit DesktopApps(bool withFileManager)
        : m_home(qgetenv("XDG_DATA_HOME")), m_dirs(qgetenv("XDG_DATA_DIRS"))
    {
        const QString apps = m_dir.filePath(QStringLiteral("home/applications"));
        QDir().mkpath(apps);
        QDir().mkpath(m_dir.filePath(QStringLiteral("system/applications")));
        // A program for text files only: it opens no folder.
        write(apps + QStringLiteral("/editor.desktop"), "[Desktop Entry]\nType=Application\nName=Editor\n"
                                                         "Exec=true %f\nMimeType=text/plain;\n");
        if (withFileManager)
            write(apps + QStringLiteral("/files.desktop"), "[Desktop Entry]\nType=Application\nName=Files\n"
                                                            "Exec=true %U\nMimeType=text/plain;inode/directory;\n");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("system"))));
    }
    ~DesktopApps()
    {
        restore("XDG_DATA_HOME", m_home);
        restore("XDG_DATA_DIRS", m_dirs);
    }
    DesktopApps(const DesktopApps &) = delete;
    DesktopApps &operator=(const DesktopApps &) = delete;

private:
    static void write(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_dirs;
};
