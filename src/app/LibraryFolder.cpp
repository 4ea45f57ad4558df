/*
 * Changes the library folder and reports how that went, while LibraryRoot holds the root itself. A
 * choice from the panel is checked with a trial write, then handed to LibraryRoot, and the outcome
 * reaches the screen through lastError and rootChanged. A failure to show the folder goes out as a
 * signal of its own and leaves lastError alone.
 */
#include "LibraryFolder.h"

#include "DesktopFolder.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "SafeFileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

LibraryFolder &LibraryFolder::shared()
{
    // The application object becomes the parent at the first call, so that call belongs after the
    // application is made, and the reference must not be used once the application is gone.
    static LibraryFolder *folder = new LibraryFolder(Preferences::shared(), QCoreApplication::instance());
    return *folder;
}

LibraryFolder::LibraryFolder(Preferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
}

QString LibraryFolder::root() const
{
    return LibraryRoot::root();
}

bool LibraryFolder::restoreMacLibraryFolder(Preferences &prefs)
{
    return LibraryRoot::restore(prefs);
}

Result<void> LibraryFolder::checkUsable(const QString &folder)
{
    const QFileInfo info(folder);
    // A path that ends in a slash, such as "/media/disk/", has an empty file name, so the message
    // shows the whole path instead.
    const QString name = info.fileName().isEmpty() ? folder : info.fileName();
    if (folder.isEmpty() || !info.exists())
        return Failure{tr("The folder \u201C%1\u201D doesn\u2019t exist.").arg(name)};
    if (!info.isDir())
        return Failure{tr("\u201C%1\u201D isn\u2019t a folder.").arg(name)};
    // A real write, not the permission bits: they say nothing for read-only mounts or for root.
    QTemporaryFile probe(info.absoluteFilePath() + u'/' + QLatin1String(SafeFileName::WriteCheckTemplate));
    // Opening creates the file, and the destructor of QTemporaryFile removes it again on return.
    if (!probe.open())
        return Failure{tr("Lumoret can\u2019t save quizzes in \u201C%1\u201D.").arg(name)};
    return {};
}

bool LibraryFolder::chooseMacLibraryFolder(const QString &folder)
{
    if (const Result<void> usable = checkUsable(folder); !usable) {
        setLastError(usable.error());
        return false;
    }
    // Remembered so that picking the current folder again succeeds without sending rootChanged.
    const QString before = root();
    if (!LibraryRoot::choose(folder, m_prefs)) {
        setLastError(tr("The folder \u201C%1\u201D can\u2019t be used.").arg(QFileInfo(folder).fileName()));
        return false;
    }
    setLastError({});
    if (root() != before)
        emit rootChanged();
    return true;
}

bool LibraryFolder::chooseMacLibraryFolder(const QUrl &folder)
{
    // A cancelled panel hands over nothing: no change, no message.
    if (folder.isEmpty())
        return false;
    if (!folder.isLocalFile()) {
        setLastError(tr("Only folders on this computer can hold the library."));
        return false;
    }
    return chooseMacLibraryFolder(folder.toLocalFile());
}

bool LibraryFolder::showQuizzesInFinder()
{
    const Result<void> shown = DesktopFolder::show(root());
    if (shown)
        return true;
    emit showFailed(shown.error());
    return false;
}

void LibraryFolder::setLastError(const QString &error)
{
    if (error == m_lastError)
        return;
    m_lastError = error;
    emit lastErrorChanged();
}
