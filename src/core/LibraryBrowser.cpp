#include "LibraryBrowser.h"

#include "CoreEvents.h"
#include "Diagnostics.h"
#include "LibraryStorage.h"

LibraryBrowser::LibraryBrowser(PointsSource points, QObject *parent)
    : QObject(parent)
    , m_points(std::move(points))
    , m_currentFolder(LibraryStorage::libraryRoot())
{
}

void LibraryBrowser::setCurrentFolder(const QString &folder)
{
    if (m_currentFolder == folder)
        return;
    m_currentFolder = folder;
    emit currentFolderChanged();
}

void LibraryBrowser::loadFiles()
{
    const LibraryScan scan = LibraryStorage::scan(m_currentFolder);
    if (m_files != scan.files) {
        m_files = scan.files;
        emit filesChanged();
    }
    if (m_folders != scan.folders) {
        m_folders = scan.folders;
        emit foldersChanged();
    }
    emit CoreEvents::shared().libraryScanned(m_files, scan.ok, m_points ? m_points() : 0);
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
