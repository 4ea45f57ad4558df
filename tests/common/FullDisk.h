#pragma once

// A 2 MB tmpfs of the test's own, to save into a file system that is full. Only root can mount (CI runs
// as root); elsewhere skipReason says so and the test skips with it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

class FullDisk
{
public:
    FullDisk()
    {
        if (::getuid() != 0) {
            m_skipReason = QStringLiteral("saving into a full disk needs a tmpfs, and only root can mount one");
            return;
        }
        if (!m_dir.isValid()
            || ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=2m,mode=0700") != 0) {
            m_skipReason = QStringLiteral("could not mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    QString path() const { return m_dir.path(); }

    // Takes every free byte with one file, so the next write of any size fails.
    bool fill()
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        return true;
    }
    bool makeRoom() { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_dir.filePath(QStringLiteral(".filler")); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_skipReason;
};

// A test's main whose stores live on the full disk: the variable (XDG_CONFIG_HOME, XDG_DATA_HOME) points at
// it before the application starts. The test reads the disk through its `disk` pointer.
#define LUMORET_FULL_DISK_MAIN(TestClass, variable)                                                            \
    int main(int argc, char **argv)                                                                            \
    {                                                                                                          \
        FullDisk mounted;                                                                                      \
        disk = &mounted;                                                                                       \
        if (mounted.mounted())                                                                                 \
            qputenv(variable, mounted.path().toUtf8());                                                        \
        QGuiApplication app(argc, argv);                                                                       \
        TestClass test;                                                                                        \
        return QTest::qExec(&test, argc, argv);                                                                \
    }
