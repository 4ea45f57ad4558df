// The library folder a window shows: scan, navigation and folder editing. The file-system work lives in
// LibraryStorage; these members keep the window's lists and back stack in step with it.

#include "LumoretViewModel.h"

#include "ClassKitManager.h"
#include "Diagnostics.h"
#include "LibraryStorage.h"
#include "RecentlyDeletedStore.h"
#include "Preferences.h"
#include "SharedWidgetData.h"

#include <QFileInfo>

QString LumoretViewModel::libraryRootPath()
{
    return LibraryStorage::libraryRoot();
}

void LumoretViewModel::loadFiles()
{
    const LibraryScan scan = LibraryStorage::scan(m_currentFolder);
    setFiles(scan.files);
    setFolders(scan.folders);
    if (scan.ok)
        refreshWidgetData();
    ClassKitManager::shared().publish(m_files);
}

SharedQuizInfo LumoretViewModel::quizStyle(const QString &file)
{
    const Preferences &prefs = Preferences::standard();
    // QFileInfo(file).fileName() without building a QFileInfo: on this platform both take the text
    // after the last '/' as it is.
    const QString name = file.sliced(file.lastIndexOf(u'/') + 1);
    SharedQuizInfo info;
    info.fileName = name;
    info.displayName = LibraryStorage::deletingPathExtension(name);
    // The three keys are built in one buffer: a large library asks for them thousands of times.
    QString key;
    key.reserve(16 + name.size());
    const auto read = [&](QStringView prefix) {
        key.resize(0);
        key.append(prefix).append(name);
        return prefs.intOr(key, 0);
    };
    info.colorIndex = read(u"quizColor-");
    info.secondaryColorIndex = read(u"quizColor2-");
    info.symbolIndex = read(u"quizSymbol-");
    return info;
}

void LumoretViewModel::refreshWidgetData()
{
    QList<SharedQuizInfo> quizzes;
    quizzes.reserve(m_files.size());
    for (const QString &file : std::as_const(m_files))
        quizzes.append(quizStyle(file));
    SharedWidgetData::writeToAppGroup(quizzes, m_quizPoints);
    WidgetCenter::reloadAllTimelines();
}

void LumoretViewModel::openFolder(const QString &folder)
{
    m_folderStack.append(m_currentFolder);
    setCurrentFolder(folder);
    emit currentFolderChanged(); // canGoBack follows the stack even when the folder is the same
    loadFiles();
}

void LumoretViewModel::goBack()
{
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
    const std::optional<QString> moved = LibraryStorage::moveFile(file, destinationFolder);
    if (!moved)
        return;
    if (m_loadedFile == file)
        m_loadedFile = *moved;
    if (m_selectedFile == file)
        setSelectedFile(*moved);
    loadFiles();
}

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
