// The library folder a window shows: scan, navigation and folder editing. The file-system work lives in
// LibraryStorage; these members keep the window's lists and back stack in step with it.

#include "LumoretViewModel.h"

#include "CoreEvents.h"
#include "Diagnostics.h"
#include "LibraryStorage.h"
#include "RecentlyDeletedStore.h"

QString LumoretViewModel::libraryRootPath()
{
    return LibraryStorage::libraryRoot();
}

// Replaces both lists from one scan, whether or not that scan succeeded. The signal goes last
// because it passes on m_files, which setFiles has to have filled by then; scan.ok tells listeners
// how the scan went.
void LumoretViewModel::loadFiles()
{
    const LibraryScan scan = LibraryStorage::scan(m_currentFolder);
    setFiles(scan.files);
    setFolders(scan.folders);
    emit CoreEvents::shared().libraryScanned(m_files, scan.ok, m_quizPoints);
}

void LumoretViewModel::openFolder(const QString &folder)
{
    // The folder being left is pushed before setCurrentFolder overwrites it. From A, opening B and
    // then C leaves the stack as A, B, so goBack returns to B first.
    m_folderStack.append(m_currentFolder);
    setCurrentFolder(folder);
    emit currentFolderChanged(); // canGoBack follows the stack even when the folder is the same
    loadFiles();
}

void LumoretViewModel::goBack()
{
    // At the bottom of the stack there is nothing to return to, and takeLast must not be called on
    // an empty list.
    if (m_folderStack.isEmpty())
        return;
    setCurrentFolder(m_folderStack.takeLast());
    emit currentFolderChanged();
    loadFiles();
}

namespace {

// Prints the refusal as the library always has, and hands the message to the window.
bool reportFolderEdit(const FolderEditResult &result, const char *prefix, QString *message)
{
    // A result that is neither failed nor done returns false with the message untouched, so the
    // caller shows no error and does not rescan.
    if (!result.failed())
        return result.done();
    Diagnostics::print(QString::fromLatin1(prefix), result.error);
    *message = result.error;
    return false;
}

} // namespace

void LumoretViewModel::createFolder(const QString &name)
{
    QString message;
    const bool done = reportFolderEdit(LibraryStorage::createFolder(m_currentFolder, name),
                                       "Failed to create folder:", &message);
    if (!message.isEmpty())
        setErrorMessage(message);
    if (done)
        loadFiles();
}

void LumoretViewModel::renameFolder(const QString &folder, const QString &newName)
{
    QString message;
    const bool done = reportFolderEdit(LibraryStorage::renameFolder(folder, newName), "Failed to rename folder:", &message);
    if (!message.isEmpty())
        setErrorMessage(message);
    if (done)
        loadFiles();
}

void LumoretViewModel::deleteFolder(const QString &folder)
{
    QString message;
    const bool done = reportFolderEdit(LibraryStorage::deleteFolder(folder), "Failed to delete folder:", &message);
    if (!message.isEmpty())
        setErrorMessage(message);
    if (done)
        loadFiles();
}

void LumoretViewModel::moveFile(const QString &file, const QString &destinationFolder)
{
    const Result<QString> moved = LibraryStorage::moveFile(file, destinationFolder);
    if (!moved)
        return;
    // Both members hold paths, so each is compared with the old path and follows the file to its
    // new one. Otherwise they would go on naming the place it has left.
    if (m_loadedFile == file)
        m_loadedFile = *moved;
    if (m_selectedFile == file)
        setSelectedFile(*moved);
    loadFiles();
}

// This member and the three after it hand over to the store and do not call loadFiles themselves.
std::optional<QString> LumoretViewModel::moveToRecentlyDeleted(const QString &path)
{
    return RecentlyDeletedStore::moveToRecentlyDeleted(path);
}

void LumoretViewModel::purgeRecentlyDeleted()
{
    RecentlyDeletedStore::purgeRecentlyDeleted();
}

std::optional<QString> LumoretViewModel::restoreFromRecentlyDeleted(const DeletedFileInfo &entry)
{
    return RecentlyDeletedStore::restoreFromRecentlyDeleted(entry);
}

void LumoretViewModel::deletePermanently(const DeletedFileInfo &entry)
{
    RecentlyDeletedStore::deletePermanently(entry);
}
