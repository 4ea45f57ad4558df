/*
 * Answers the mode questions by comparing the result of storedLibraryMode, so its fallback holds
 * for all of them alike; the background test reads its own preference instead.
 */
#include "LibraryModes.h"

#include "LibraryKeys.h"
#include "LibraryStorage.h"

namespace LibraryModes {

namespace {

LibraryMode mode(const Preferences &prefs)
{
    return storedLibraryMode(prefs);
}

} // namespace

QUrl wholeLibraryUrl()
{
    // Built on the first call; later calls copy it.
    static const QUrl url = QUrl::fromLocalFile(QString::fromLatin1(WholeLibraryPath));
    return url;
}

bool isSimpleMode(const Preferences &prefs) { return mode(prefs) == LibraryMode::simple; }
bool isTeacherMode(const Preferences &prefs) { return mode(prefs) == LibraryMode::teacher; }
bool isCleanMode(const Preferences &prefs) { return mode(prefs) == LibraryMode::clean; }

bool showsProjects(const Preferences &prefs)
{
    return mode(prefs) == LibraryMode::projects;
}

bool hasLibraryBackground(const Preferences &prefs)
{
    // The comparison is case-sensitive, so "None" still counts as a background.
    return prefs.text(QString::fromLatin1(LibraryKeys::LibraryBackground)) != QLatin1String("none");
}

} // namespace LibraryModes
