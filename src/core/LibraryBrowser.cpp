#include "LibraryBrowser.h"

#include "CoreEvents.h"
#include "Diagnostics.h"
#include "LibraryStorage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHash>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <optional>

#include <sys/stat.h>

namespace {

// One watch of a folder however many windows list it: each watch is one inotify instance, of which a user
// has few.
struct SharedWatch
{
    QFileSystemWatcher *watcher = nullptr;
    QHash<QString, int> users;
};

SharedWatch &sharedWatch()
{
    static SharedWatch watch;
    if (!watch.watcher) {
        watch.watcher = new QFileSystemWatcher(QCoreApplication::instance());
        QObject::connect(watch.watcher, &QObject::destroyed, [] { watch = SharedWatch(); });
    }
    return watch;
}

// A change made outside the app is listed once the burst it belongs to has passed.
constexpr int SettleMs = 150;

} // namespace

LibraryBrowser::LibraryBrowser(PointsSource points, QObject *parent)
    : QObject(parent)
    , m_points(std::move(points))
    , m_root(LibraryStorage::libraryRoot())
    , m_currentFolder(m_root)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &LibraryBrowser::rescanInBackground);
    connect(&m_background, &QFutureWatcher<Listing>::finished, this, [this] {
        const Listing listing = m_background.result();
        // A listing made since, or another folder shown, has the newer word.
        if (m_backgroundGeneration != m_generation || listing.folder != m_currentFolder)
            return;
        // Nothing new to report: what was shown still holds.
        if (listing.scan.ok() == m_listedOk && listing.scan.ok() && listing.scan->files == m_files
            && listing.scan->folders == m_folders) {
            m_listedStamp = listing.stamp;
            m_listedAtMs = listing.stampedAtMs;
            return;
        }
        apply(listing);
    });
}

LibraryBrowser::~LibraryBrowser()
{
    watch(QString());
    m_background.waitForFinished();
}

void LibraryBrowser::watch(const QString &folder)
{
    if (!QCoreApplication::instance() || (folder.isEmpty() && m_watched.isEmpty()))
        return;
    SharedWatch &shared = sharedWatch();
    // A folder removed and made again is no longer watched: the old watch went with the old folder.
    const bool watched = !folder.isEmpty() && shared.watcher->directories().contains(folder);
    if (folder == m_watched && watched)
        return;
    if (!m_watched.isEmpty()) {
        disconnect(shared.watcher, &QFileSystemWatcher::directoryChanged, this, nullptr);
        if (--shared.users[m_watched] <= 0) {
            shared.users.remove(m_watched);
            shared.watcher->removePath(m_watched);
        }
        m_watched.clear();
    }
    if (folder.isEmpty())
        return;
    if (!watched && !shared.watcher->addPath(folder))
        return; // not there (yet): the next listing tries again
    ++shared.users[folder];
    m_watched = folder;
    connect(shared.watcher, &QFileSystemWatcher::directoryChanged, this, &LibraryBrowser::folderChangedOutside);
}

void LibraryBrowser::folderChangedOutside(const QString &folder)
{
    if (folder == m_currentFolder)
        m_settle.start();
}

void LibraryBrowser::rescanInBackground()
{
    if (m_background.isRunning()) {
        // The change may have come after the running scan read the folder.
        m_settle.start();
        return;
    }
    m_backgroundGeneration = m_generation;
    m_background.setFuture(QtConcurrent::run(&LibraryBrowser::list, m_currentFolder));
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

using FolderStamp = LibraryBrowser::FolderStamp;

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
    QFuture<QStringList> filesByName;
};

QMutex sharedMutex;
std::optional<SharedListing> sharedListing;
std::atomic_bool sortsAhead = false;

// The files in name order, sorted on a worker: the Library section that opens on them later takes the
// order made meanwhile instead of collating thousands of names while it opens.
QFuture<QStringList> sortedByName(const QStringList &files)
{
    return QtConcurrent::run([files] {
        QStringList sorted = files;
        LibraryStorage::sortByName(sorted);
        return sorted;
    });
}

} // namespace

void LibraryBrowser::setSortsAhead(bool on)
{
    sortsAhead = on;
}

QStringList LibraryBrowser::filesByName()
{
    // A sort not yet started runs here instead of waiting for a free worker.
    if (!m_filesByName.isValid())
        m_filesByName = sortedByName(m_files);
    return m_filesByName.result();
}

LibraryBrowser::Listing LibraryBrowser::list(const QString &folder)
{
    Listing listing;
    listing.folder = folder;
    listing.stampedAtMs = QDateTime::currentMSecsSinceEpoch();
    listing.stamp = stampOf(folder);
    listing.scan = LibraryStorage::scan(folder);
    return listing;
}

void LibraryBrowser::loadFiles()
{
    apply(list(m_currentFolder));
}

void LibraryBrowser::loadFilesIfChanged()
{
    const std::optional<FolderStamp> now = stampOf(m_currentFolder);
    if (m_listedStamp && now == m_listedStamp && settled(*m_listedStamp, m_listedAtMs))
        return;
    loadFiles();
}

void LibraryBrowser::apply(const Listing &listing)
{
    ++m_generation;
    m_listedStamp = listing.stamp;
    m_listedAtMs = listing.stampedAtMs;
    m_listedOk = listing.scan.ok();
    const Result<LibraryScan> &scan = listing.scan;
    const LibraryScan found = scan ? *scan : LibraryScan();
    QFuture<QStringList> byName;
    if (found.files == m_files)
        byName = m_filesByName;
    else if (sortsAhead)
        byName = sortedByName(found.files);
    {
        QMutexLocker lock(&sharedMutex);
        if (scan && listing.stamp && settled(*listing.stamp, listing.stampedAtMs))
            sharedListing = SharedListing{listing.folder, *listing.stamp, found.files, found.folders, byName};
        else if (sharedListing && sharedListing->folder == listing.folder)
            sharedListing.reset();
    }
    watch(listing.folder);
    show(found.files, found.folders, scan.ok(), byName);
}

void LibraryBrowser::loadFilesOrReuse()
{
    std::optional<SharedListing> reused;
    {
        QMutexLocker lock(&sharedMutex);
        if (sharedListing && sharedListing->folder == m_currentFolder && stampOf(m_currentFolder) == sharedListing->stamp)
            reused = sharedListing;
    }
    if (reused) {
        ++m_generation;
        m_listedStamp = reused->stamp;
        m_listedAtMs = QDateTime::currentMSecsSinceEpoch(); // the stamp is settled, so any time after it will do
        m_listedOk = true;
        watch(m_currentFolder);
        show(reused->files, reused->folders, true, reused->filesByName);
    } else
        loadFiles();
}

void LibraryBrowser::show(const QStringList &files, const QStringList &folders, bool ok,
                          const QFuture<QStringList> &filesByName)
{
    if (m_files != files) {
        m_files = files;
        m_filesByName = filesByName;
        emit filesChanged();
    }
    if (m_folders != folders) {
        m_folders = folders;
        emit foldersChanged();
    }
    emit CoreEvents::shared().libraryScanned(m_files, ok, m_points ? m_points() : 0);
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
        Diagnostics::print(Diagnostics::library(), QString::fromLatin1(prefix), result.error());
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
    if (!moved) {
        // The line the library has always printed; the screen that asked shows the failure itself.
        Diagnostics::print(Diagnostics::library(), QStringLiteral("Failed to move file:"), moved.error());
        return moved;
    }
    emit fileMoved(file, *moved);
    loadFiles();
    return moved;
}

#include "moc_LibraryBrowser.cpp"
