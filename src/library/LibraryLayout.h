#pragma once

#include "LibraryStorage.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// One place of the library grid or list: a special card or row, a project, a folder or a quiz file.
struct LibraryEntry
{
    enum class Kind { newProject, project, allQuizzes, subjectQuiz, archive, newFolder, folder, pinnedFile, file };
    Kind kind = Kind::file;
    QString path; // project, folder and file entries

    bool operator==(const LibraryEntry &other) const = default;
};

// A section of the list; the first (special rows) and the last (the files) have no header.
struct LibrarySection
{
    QString header;
    QList<LibraryEntry> entries;

    bool operator==(const LibrarySection &other) const = default;
};

// What the grid and the list are built from, each read once per build. A list that the content does not
// need (the projects outside the projects mode, everything but the files during a search) may be empty.
struct LibraryContentInput
{
    QString searchText;      // not trimmed: one blank is a search
    LibraryMode libraryMode = LibraryMode::projects; // the mode in force (storedLibraryMode)
    bool subjectQuizAvailable = false; // the on-device model answers
    bool archiveOpen = false;          // the open folder is the library's "Archive"
    QStringList projectFolders;
    QStringList folders;     // subfolders of the open folder
    QStringList pinnedFiles; // of the whole library
    QStringList visibleFiles;
};

namespace LibraryLayout {

// The grid in order: while no search runs, the project cards (projects mode or no mode), All Quizzes,
// Subject Quiz (not in clean mode), Archive (not inside it), New Folder, the folders and the pinned
// files; then always the visible files. A pinned file of the open folder thus shows twice.
QList<LibraryEntry> gridContent(const LibraryContentInput &input);

// The list: while no search runs, the special rows, "Pinned" (when any), "Projects" (projects mode or no
// mode) and "Folders" (unless clean mode has no folders to show); then always the visible files.
QList<LibrarySection> listSections(const LibraryContentInput &input);

} // namespace LibraryLayout

// Which files of the open folder show: those carrying the selected tag (ignored in clean mode) whose name
// without extension contains the search text, case-insensitively in the current locale (diacritics
// count), in the folder's order. The texts compared are made once per scan, not per keystroke.
namespace LibraryFilter {

struct File
{
    QString path;
    QString fileName;   // the key of its tags and appearance
    QString searchText; // its name without extension, folded for the search (TextOrder::searchFolded)
};

File file(const QString &path);
QList<File> files(const QStringList &paths);

// The names whose assignment holds the tag.
QSet<QString> namesWithTag(const QMap<QString, QList<QUuid>> &assignments, const QUuid &tag);

// The positions in files of those shown; taggedNames: nullopt when no tag is selected.
QList<qsizetype> visibleIndices(const QList<File> &files, const std::optional<QSet<QString>> &taggedNames,
                                const QString &searchText, bool cleanMode);
// The same as paths.
QStringList visibleFiles(const QList<File> &files, const std::optional<QSet<QString>> &taggedNames,
                         const QString &searchText, bool cleanMode);

} // namespace LibraryFilter
