/*
 * Records an opened file in both recent lists: the first list's refusal stops the second from
 * being touched, and the second gets the title, file name and cleaned absolute path.
 */
#include "RecentFiles.h"

#include "FilePaths.h"
#include "LibraryStorage.h"
#include "MacRecentQuizzes.h"
#include "RecentQuizzesStore.h"

#include <QFileInfo>

namespace RecentFiles {

bool record(const QString &path)
{
    if (!MacRecentQuizzes::shared().add(path))
        return false;
    const QString fileName = QFileInfo(path).fileName();
    RecentQuizzesStore::shared().add(LibraryStorage::deletingPathExtension(fileName), fileName,
                                     FilePaths::cleanAbsolute(path));
    return true;
}

} // namespace RecentFiles
