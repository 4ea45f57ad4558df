/*
 * Looks for a desktop entry that claims folders before handing one to Qt, and turns either failure
 * into a sentence with the folder in it. The search walks the applications tree of each data
 * folder in order and stops at the first match. Nothing is cached, so a program installed
 * meanwhile is found on the next call.
 */
#include "DesktopFolder.h"

#include "MessageText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>

namespace {

// The XDG data folders, most personal first, with XDG's defaults where unset.
QStringList dataFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    // Empty pieces are skipped because one would make the search look in "/applications" at the
    // root.
    return QStringList{home} + dirs.split(u':', Qt::SkipEmptyParts);
}

bool opensFolders(const QString &desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Desktop entries are small; a huge file is no entry.
    const QByteArray text = file.read(1 << 16);
    // The nine characters of "MimeType=" are cut off and the rest is split at the semicolons, so
    // only a whole type matches and "inode/directory-x" does not.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("MimeType=") && line.mid(9).split(';').contains("inode/directory"))
            return true;
    }
    return false;
}

} // namespace

bool DesktopFolder::fileManagerInstalled()
{
    for (const QString &data : dataFolders()) {
        QDirIterator it(data + QStringLiteral("/applications"), {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (opensFolders(it.next()))
                return true;
        }
    }
    return false;
}

Result<void> DesktopFolder::show(const QString &folder)
{
    const QString where = QLatin1Char('"') + MessageText::quoted(QDir::toNativeSeparators(folder), 200) + QLatin1Char('"');
    if (!fileManagerInstalled())
        return Failure{QCoreApplication::translate("DesktopFolder", "No file manager is installed to show the folder %1.").arg(where)};
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return Failure{QCoreApplication::translate("DesktopFolder", "No file manager could be opened to show the folder %1.").arg(where)};
    return {};
}
