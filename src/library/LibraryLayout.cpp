/*
 * Turns the library's folders and files into the ordered entries of the grid or the sections of
 * the list, and works out which files pass the tag filter and the search. The filter half runs on
 * names prepared by files(), and its resulting paths have the form the layout half takes as
 * visible files. A running search strips both layouts down to those files. All functions work from
 * their arguments alone and keep no state.
 */
#include "LibraryLayout.h"

#include "FilePaths.h"
#include "LibraryStorage.h"
#include "TextOrder.h"

#include <QCoreApplication>

namespace LibraryLayout {

namespace {

using Kind = LibraryEntry::Kind;

// At most one of the two is true. Both stay false for any other mode, such as simple, which then
// gets no project entries but does get Subject Quiz when available.
struct Mode
{
    bool projects = false;
    bool clean = false;
};

Mode modeOf(LibraryMode mode)
{
    return {mode == LibraryMode::projects, mode == LibraryMode::clean};
}

void appendAll(QList<LibraryEntry> &entries, Kind kind, const QStringList &paths)
{
    for (const QString &path : paths)
        entries.append({kind, path});
}

} // namespace

QList<LibraryEntry> gridContent(const LibraryContentInput &input)
{
    QList<LibraryEntry> entries;
    if (input.searchText.isEmpty()) {
        const Mode mode = modeOf(input.libraryMode);
        // The 5 covers the single entries: New Project, All Quizzes, Subject Quiz, Archive and New
        // Folder. The sum is an upper bound, as some of them may be left out.
        entries.reserve(input.projectFolders.size() + input.folders.size() + input.pinnedFiles.size()
                        + input.visibleFiles.size() + 5);
        if (mode.projects) {
            entries.append({Kind::newProject, {}});
            appendAll(entries, Kind::project, input.projectFolders);
        }
        entries.append({Kind::allQuizzes, {}});
        if (input.subjectQuizAvailable && !mode.clean)
            entries.append({Kind::subjectQuiz, {}});
        if (!input.archiveOpen)
            entries.append({Kind::archive, {}});
        entries.append({Kind::newFolder, {}});
        appendAll(entries, Kind::folder, input.folders);
        appendAll(entries, Kind::pinnedFile, input.pinnedFiles);
    }
    appendAll(entries, Kind::file, input.visibleFiles);
    return entries;
}

QList<LibrarySection> listSections(const LibraryContentInput &input)
{
    QList<LibrarySection> sections;
    if (input.searchText.isEmpty()) {
        const Mode mode = modeOf(input.libraryMode);
        LibrarySection special;
        special.entries.append({Kind::allQuizzes, {}});
        if (input.subjectQuizAvailable && !mode.clean)
            special.entries.append({Kind::subjectQuiz, {}});
        if (!input.archiveOpen)
            special.entries.append({Kind::archive, {}});
        // Goes in without a header and is never empty, since All Quizzes is unconditional.
        sections.append(special);
        if (!input.pinnedFiles.isEmpty()) {
            LibrarySection pinned{QCoreApplication::translate("LibraryLayout", "Pinned"), {}};
            appendAll(pinned.entries, Kind::pinnedFile, input.pinnedFiles);
            sections.append(pinned);
        }
        if (mode.projects) {
            LibrarySection projects{QCoreApplication::translate("LibraryLayout", "Projects"), {{Kind::newProject, {}}}};
            appendAll(projects.entries, Kind::project, input.projectFolders);
            sections.append(projects);
        }
        // Dropping the section also drops its New Folder row, so clean mode without folders has
        // neither. Other modes keep the row even when there are no folders.
        if (!(mode.clean && input.folders.isEmpty())) {
            LibrarySection folders{QCoreApplication::translate("LibraryLayout", "Folders"), {{Kind::newFolder, {}}}};
            appendAll(folders.entries, Kind::folder, input.folders);
            sections.append(folders);
        }
    }
    // Added even when no file is visible, so the last section is always the files and a search
    // yields exactly one section.
    LibrarySection files;
    appendAll(files.entries, Kind::file, input.visibleFiles);
    sections.append(files);
    return sections;
}

} // namespace LibraryLayout

namespace LibraryFilter {

File file(const QString &path)
{
    File entry;
    entry.path = path;
    entry.fileName = FilePaths::lastComponent(path);
    // The extension is removed before folding, so typing an extension does not match every file
    // that has it.
    entry.searchText = TextOrder::searchFolded(LibraryStorage::deletingPathExtension(entry.fileName));
    return entry;
}

QList<File> files(const QStringList &paths)
{
    QList<File> entries;
    entries.reserve(paths.size());
    for (const QString &path : paths)
        entries.append(file(path));
    return entries;
}

// The result may be empty when no file has the tag. Passed on as taggedNames that hides every
// file, unlike nullopt, which turns the tag filter off.
QSet<QString> namesWithTag(const QMap<QString, QList<QUuid>> &assignments, const QUuid &tag)
{
    QSet<QString> names;
    for (auto it = assignments.constBegin(); it != assignments.constEnd(); ++it)
        if (it.value().contains(tag))
            names.insert(it.key());
    return names;
}

QList<qsizetype> visibleIndices(const QList<File> &files, const std::optional<QSet<QString>> &taggedNames,
                                const QString &searchText, bool cleanMode)
{
    const bool byTag = taggedNames && !cleanMode;
    // Folded the same way as File::searchText, or the plain contains() below would miss matches
    // differing in case. With Algebra, Biology and Big Bang, "BI" gives the positions 1 and 2.
    const QString needle = searchText.isEmpty() ? QString() : TextOrder::searchFolded(searchText);
    QList<qsizetype> visible;
    visible.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const File &entry = files.at(i);
        if (byTag && !taggedNames->contains(entry.fileName))
            continue;
        if (!needle.isEmpty() && !entry.searchText.contains(needle))
            continue;
        visible.append(i);
    }
    return visible;
}

QStringList visibleFiles(const QList<File> &files, const std::optional<QSet<QString>> &taggedNames,
                         const QString &searchText, bool cleanMode)
{
    QStringList paths;
    for (const qsizetype i : visibleIndices(files, taggedNames, searchText, cleanMode))
        paths.append(files.at(i).path);
    return paths;
}

} // namespace LibraryFilter
