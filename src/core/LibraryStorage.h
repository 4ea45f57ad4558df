#pragma once

#include "CoreKeys.h"
#include "Preferences.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

// The library folder store: where the library lives, its special folders, the scan that splits a folder
// into quiz files and subfolders, moves and removals, project folders with their "project.json", and
// folder editing. Everything takes explicit paths and holds no window state, so a view model only
// forwards to it.

// The library style chosen at onboarding or in settings; stored as its text under "libraryMode".
enum class LibraryMode { simple, normal, projects, clean, teacher };

// Exactly the five lower-case words; anything else (also "" or "Teacher") is no mode.
std::optional<LibraryMode> libraryModeFromText(const QString &text);
QString libraryModeText(LibraryMode mode);
// The mode in force, the one reading of "libraryMode" every screen uses: the stored text as a mode; nothing
// stored (a user who never picked one) or a text that is no mode reads as projects, so no two screens disagree.
LibraryMode storedLibraryMode(const Preferences &prefs = Preferences::shared());
// In declaration order.
QList<LibraryMode> allLibraryModes();

// The process-wide library root: the folder the user chose, else ~/Documents/Lumoret.
class LibraryRoot
{
public:
    static constexpr const char *BookmarkKey = CoreKeys::LibraryFolderBookmark;

    // The chosen folder, or nothing. Read at every use, never cached by callers.
    static std::optional<QString> customLibraryFolder();
    static void setCustomLibraryFolder(const std::optional<QString> &folder);

    // The chosen folder when there is one, else the Documents library (created on first use).
    static QString root();

    // A bookmark here is the folder's absolute path as UTF-8.
    static QByteArray bookmarkData(const QString &folder);
    struct Resolved
    {
        QString path;
        bool stale = false; // the folder no longer exists
    };
    // nullopt for data that names no absolute path.
    static std::optional<Resolved> resolveBookmark(const QByteArray &data);

    // At start-up: makes the bookmarked folder the root. A missing, unresolvable or stale bookmark leaves
    // the root at Documents and the stored data untouched. True when a folder was restored.
    static bool restore(Preferences &prefs = Preferences::shared());
    // The user picked a folder: stores its bookmark and makes it the root. False (nothing changes) when
    // it is not an existing folder.
    static bool choose(const QString &folder, Preferences &prefs = Preferences::shared());
};

// What a scan found in one folder.
struct LibraryScan
{
    QStringList files;  // quiz files and bundles, in listing order
    QStringList folders; // subfolders, in name order
};

// A project's link pinned to its board.
struct ProjectItemLink
{
    QUuid id;
    QString title;
    QString urlString;

    bool operator==(const ProjectItemLink &other) const = default;
};

// The content of a project's "project.json".
struct ProjectMeta
{
    static constexpr const char *FileName = "project.json";
    // A record is a few names and links; a bigger file is no record.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    QString id;
    QString name;
    qint64 colorIndex = 0;
    qint64 symbolIndex = 0;
    QList<ProjectItemLink> links;

    bool operator==(const ProjectMeta &other) const = default;

    static Result<ProjectMeta> decode(const QByteArray &json);
    QByteArray encode() const;

    // id and name = the folder's name, a random colour 0...11, symbol 0, no links.
    static ProjectMeta defaults(const QString &projectFolder);

    // Reads the folder's "project.json". Without one, the defaults are written there and returned. A file
    // that exists but does not decode, or is larger than MaxFileSize, is moved aside
    // ("project.json.bad-<seconds>") before the defaults replace it; one that cannot be read at all (also
    // a folder, pipe or device of that name) is left alone and the defaults are only returned.
    static ProjectMeta loadOrCreate(const QString &projectFolder);
    // Writes "project.json" through QSaveFile, or fails with the sentence made from why (the caller's, as
    // "The link couldn't be saved: why."; by default "“project.json” could not be written: why.").
    Result<void> save(const QString &projectFolder, const std::function<QString(const QString &why)> &sentence = {}) const;

    // Appends a link with a new id; returns it, or why it could not be saved.
    static Result<ProjectItemLink> addLink(const QString &title, const QString &urlString, const QString &projectFolder);
    // Removes every link with that id (the file is rewritten even when none matched).
    static Result<void> updateLinks(const QUuid &linkId, const QString &projectFolder);
};

class LibraryStorage
{
public:
    static constexpr const char *RecentlyDeletedName = "RecentlyDeleted";
    static constexpr const char *ArchiveName = "Archive";
    static constexpr const char *ProjectsName = "Projects";

    static QString libraryRoot() { return LibraryRoot::root(); }

    // The folder of that name inside root, created (with missing parents) on each call; a failure to
    // create it is ignored.
    static QString specialFolder(const QString &name, const QString &root = LibraryRoot::root());
    static QString recentlyDeletedFolder(const QString &root = LibraryRoot::root());
    static QString archiveFolder(const QString &root = LibraryRoot::root());
    static QString projectsFolder(const QString &root = LibraryRoot::root());

    // The text after the last "." of a name ("" when the only dot leads the name or ends it).
    static QString pathExtension(const QString &name);
    // The name without that extension and its dot. Here rather than in the .cpp, so a program that only
    // names a file (the converter's bench) links none of the storage, whose preferences load Qt Qml.
    static QString deletingPathExtension(const QString &name)
    {
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot <= 0 ? name : name.left(dot);
    }
    // A quiz file's title: the last path component without its extension; a trailing U+3164 (the
    // marker of the bundled sample quizzes) is dropped and spaces and tabs trimmed from both ends.
    static QString displayName(const QString &path);

    enum class EntryKind { QuizFile, Folder, Skipped };
    // How the scan counts one entry of a folder.
    static EntryKind classify(const QString &name, bool isDirectory);

    // Sorts paths by their last component, localized and case-insensitive.
    static void sortByName(QStringList &paths);

    // Splits a folder into quiz files and subfolders. Prints the scan's diagnostic lines, and
    // "Failed to load files: <error>" when the folder cannot be listed (the failure says why).
    // Leftovers of saves killed half-way (SafeFileName::removeStaleTemporary) are removed on the way.
    static Result<LibraryScan> scan(const QString &folder);
    // The quiz files and bundles a scan lists, without its diagnostics or clean-up, sorted by name; empty
    // when the folder cannot be listed.
    static QStringList quizFiles(const QString &folder);

    // Everything in the folder except "project.json" and the unreadable records set aside as
    // "project.json.bad-…", hidden entries included, in name order; empty when the folder cannot be listed.
    static QStringList listFolder(const QString &folder);

    // The folders a quiz can be moved into from this one: subdirectories that are not bundles, not the
    // bin and not hidden, in name order.
    static QStringList moveTargets(const QString &folder);

    // Moves a file or bundle into folder under the same name, never replacing anything there. Returns
    // the new path, or why it stayed.
    static Result<QString> moveFile(const QString &file, const QString &folder);

    // Removes a file or a folder with its contents (a symlink is removed, not followed). Failures are
    // swallowed.
    static void removeItem(const QString &path);

    // The folders directly inside "Projects", ordered by project name.
    static QStringList projectFolders(const QString &root = LibraryRoot::root());
    struct Project
    {
        QString folder;
        ProjectMeta meta;
    };
    // The same folders with their records, each record loaded (or created) once.
    static QList<Project> projects(const QString &root = LibraryRoot::root());
    // A new project folder named by a UUID with its "project.json", or why none was made (a blank name
    // included: code ProjectCode::NameBlank).
    enum class ProjectCode { NameBlank = 1 };
    friend constexpr const char *failureDomain(ProjectCode) { return "LibraryStorage"; }
    static Result<QString> createProject(const QString &name, const QString &root = LibraryRoot::root());

    // Copies a file (or a folder with its contents) into folder. A taken name becomes
    // "<name>-<seconds since 1970>.<ext>", then " 2", " 3"… until a free one. Returns the copy's path.
    static Result<QString> importCopy(const QString &source, const QString &folder);

    // Fails with why a folder name can't be used. The name is taken as given (callers trim first).
    static Result<void> checkFolderName(const QString &name);
    // The folder edits of the library screens. Names are trimmed; a blank one (or a rename to the same
    // name) changes nothing and gives no folder. The library root and its special folders are never
    // renamed or deleted. A refusal is a sentence for the user.
    static Result<std::optional<QString>> createFolder(const QString &parent, const QString &name);
    static Result<std::optional<QString>> renameFolder(const QString &folder, const QString &newName,
                                                       const QString &root = LibraryRoot::root());
    static Result<void> deleteFolder(const QString &folder, const QString &root = LibraryRoot::root());
};
