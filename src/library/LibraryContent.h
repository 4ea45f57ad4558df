#pragma once

#include "LibraryStorage.h"

#include <QObject>
#include <QString>

// Which of the five contents the library shows under its header. Evaluated afresh whenever an input
// changes (a rescan, the search, the tag filter, the mode or layout setting, the window width, a project
// change); none of the contents keeps state of its own.
namespace LibraryContent {
Q_NAMESPACE

enum class Kind { Kids, EmptyLibrary, NoResults, Grid, List };
Q_ENUM_NS(Kind)

struct Input
{
    LibraryMode libraryMode = LibraryMode::projects; // the mode in force (storedLibraryMode)
    bool hasFiles = false;     // the open folder's quiz files, before the tag filter and the search
    bool hasFolders = false;   // the open folder's subfolders
    bool hasProjects = false;  // project folders of the library root
    bool hasVisibleFiles = false;
    QString searchText;        // not trimmed: a single blank is a search
    bool regularWidth = false; // the grid needs a wide window
    bool useListLayout = false;
};

// First match wins: the simple mode's tiles; "Library is Empty" when the open folder has no files or
// folders and the library no projects; "No Results" when a search leaves no file; the grid on a wide
// window unless the list layout is chosen; else the list. A tag filter that matches nothing without a
// search thus still shows the grid or list.
Kind choose(const Input &input);

// The simple mode shows "No Quizzes Yet" when the open folder has no quiz files, whatever its folders
// and tags; otherwise its tiles, even when a tag filter leaves none.
inline bool kidsShowsEmptyState(bool hasFiles) { return !hasFiles; }

} // namespace LibraryContent
