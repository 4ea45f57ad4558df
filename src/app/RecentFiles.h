#pragma once

#include <QString>

// The one way a quiz file a user opened is remembered, whichever way it came (a quiz window, the library, a
// file manager): once, at the front of Home's twelve (MacRecentQuizzes) and of the five behind Open Recent
// and the quick actions (RecentQuizzesStore).
namespace RecentFiles {

// False when no file is there; nothing is recorded then.
bool record(const QString &path);

} // namespace RecentFiles
