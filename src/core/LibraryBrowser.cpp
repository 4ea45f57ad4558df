#include "LibraryBrowser.h"

#include "CoreEvents.h"
#include "Diagnostics.h"
#include "LibraryStorage.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

#include <optional>

#include <sys/stat.h>

LibraryBrowser::LibraryBrowser(PointsSource points, QObject *parent)
    : QObject(parent)
    , m_points(std::move(points))
    , m_root(LibraryStorage::libraryRoot())
    , m_currentFolder(m_root)
{
}

void LibraryBrowser::setRoot(const QString &root)
{
    if (root.isEmpty() || root == m_root)
        return;
    m_root = root;
    // The old root's folders mean nothing under the new one.
    m_folderStack.clear();
    setCurrentFolder(root);
    emit currentFolderChanged(); // canGoBack follows the stack even when the folder is the same
    loadFiles();
}

void LibraryBrowser::setCurrentFolder(const QString &folder)
{
    if (m_currentFolder == folder)
        return;
    m_currentFolder = folder;
    emit currentFolderChanged();
}

namespace {

// What a folder's entries were when it was listed: adding, removing or renaming an entry, or changing
// the folder's permissions, moves its change times.
struct FolderStamp
{
    quint64 device = 0, inode = 0;
    qint64 modifiedNs = 0, changedNs = 0;
    bool operator==(const FolderStamp &) const = default;
};

std::optional<FolderStamp> stampOf(const QString &folder)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderStamp{quint64(st.st_dev), quint64(st.st_ino),
                       qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// The file system's clock ticks coarsely: a change in the same tick as the listing could leave the
// folder's time as it was. Only a folder unchanged for a while before it was listed is sure to show
// any later change in its time.
bool settled(const FolderStamp &stamp, qint64 stampedAtMs)
{
    return stampedAtMs - stamp.modifiedNs / 1000000 > 2000;
}

// The newest listing of a settled folder, for the next window that opens on it.
struct SharedListing
{
    QString folder;
    FolderStamp stamp;
    QStringList files;
    QStringList folders;
};

QMutex sharedMutex;
std::optional<SharedListing> sharedListing;

} // namespace

void LibraryBrowser::loadFiles()
{
    const qint64 stampedAtMs = QDateTime::currentMSecsSinceEpoch();
    const std::optional<FolderStamp> before = stampOf(m_currentFolder);
    const Result<LibraryScan> scan = LibraryStorage::scan(m_currentFolder);
    const LibraryScan found = scan ? *scan : LibraryScan();
    {
        QMutexLocker lock(&sharedMutex);
        if (scan && before && settled(*before, stampedAtMs))
            sharedListing = SharedListing{m_currentFolder, *before, found.files, found.folders};
        else if (sharedListing && sharedListing->folder == m_currentFolder)
            sharedListing.reset();
    }
    show(found.files, found.folders, scan.ok());
}

void LibraryBrowser::loadFilesOrReuse()
{
    std::optional<SharedListing> reused;
    {
        QMutexLocker lock(&sharedMutex);
        if (sharedListing && sharedListing->folder == m_currentFolder && stampOf(m_currentFolder) == sharedListing->stamp)
            reused = sharedListing;
    }
    if (reused)
        show(reused->files, reused->folders, true);
    else
        loadFiles();
}

void LibraryBrowser::show(const QStringList &files, const QStringList &folders, bool ok)
{
    if (m_files != files) {
        m_files = files;
        m_filesByName.reset();
        emit filesChanged();
    }
    if (m_folders != folders) {
        m_folders = folders;
        emit foldersChanged();
    }
    emit CoreEvents::shared().libraryScanned(m_files, ok, m_points ? m_points() : 0);
}

QStringList LibraryBrowser::filesByName() const
{
    if (!m_filesByName) {
        QStringList sorted = m_files;
        LibraryStorage::sortByName(sorted);
        m_filesByName = std::move(sorted);
    }
    return *m_filesByName;
}

void LibraryBrowser::openFolder(const QString &folder)
{
    m_folderStack.append(m_currentFolder);
    setCurrentFolder(folder);
    emit currentFolderChanged(); // canGoBack follows the stack even when the folder is the same
    loadFiles();
}

void LibraryBrowser::goBack()
{
    if (m_folderStack.isEmpty())
        return;
    setCurrentFolder(m_folderStack.takeLast());
    emit currentFolderChanged();
    loadFiles();
}

namespace {

// Prints a refusal as the library always has and passes it on; rescans when the edit changed something.
template <typename T>
Result<void> finishFolderEdit(LibraryBrowser &browser, const Result<T> &result, const char *prefix)
{
    if (!result) {
        Diagnostics::print(QString::fromLatin1(prefix), result.error());
        return result.failure();
    }
    if constexpr (std::is_void_v<T>)
        browser.loadFiles();
    else if (result->has_value())
        browser.loadFiles();
    return {};
}

} // namespace

Result<void> LibraryBrowser::createFolder(const QString &name)
{
    return finishFolderEdit(*this, LibraryStorage::createFolder(m_currentFolder, name), "Failed to create folder:");
}

Result<void> LibraryBrowser::renameFolder(const QString &folder, const QString &newName)
{
    return finishFolderEdit(*this, LibraryStorage::renameFolder(folder, newName), "Failed to rename folder:");
}

Result<void> LibraryBrowser::deleteFolder(const QString &folder)
{
    return finishFolderEdit(*this, LibraryStorage::deleteFolder(folder), "Failed to delete folder:");
}

Result<QString> LibraryBrowser::moveFile(const QString &file, const QString &destinationFolder)
{
    const Result<QString> moved = LibraryStorage::moveFile(file, destinationFolder);
    if (!moved)
        return moved;
    emit fileMoved(file, *moved);
    loadFiles();
    return moved;
}

#include "moc_LibraryBrowser.cpp"
