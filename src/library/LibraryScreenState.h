#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include "CardAppearance.h"
#include "DeletePlan.h"
#include "FileMenus.h"
#include "LibraryLayout.h"
#include "LibraryListModel.h"
#include "LumoretViewModel.h"
#include "ProjectListModel.h"
#include "TagChips.h"

class Preferences;

// The state of the Library tab: the search, the tag filter, the rows of the current folder (projects,
// folders, quizzes), the library's sheets and the project operations. It reads the window's view model.
// Opening a quiz, hosting it, the whole-library quiz and the settings window belong to the window around
// the tab: the tab asks for them through the "…Requested" signals.
class LibraryScreenState : public QObject
{
    Q_OBJECT

    Q_PROPERTY(LumoretViewModel *vm READ vm CONSTANT)
    Q_PROPERTY(QString librarySearchText READ librarySearchText WRITE setLibrarySearchText NOTIFY librarySearchTextChanged)
    // The tag filter's id ("" for all files); the filter bar holds the selection.
    Q_PROPERTY(QString selectedTagFilter READ selectedTagFilter WRITE setSelectedTagFilter NOTIFY visibleFilesChanged)
    Q_PROPERTY(TagFilterBarModel *tagFilterBar READ tagFilterBar CONSTANT)
    // The bar is shown when there are tags, except in the "simple" and "clean" modes.
    Q_PROPERTY(bool showsTagFilterBar READ showsTagFilterBar NOTIFY tagFilterBarChanged)
    // The list of the Library tab in its sections (LibraryLayout::listSections): the special rows, then
    // "Pinned", "Projects" and "Folders" under their headers, then the files after the tag filter and the
    // search. During a search only the files.
    Q_PROPERTY(LibraryListModel *libraryRows READ libraryRows CONSTANT)
    // The grid's entries in order (LibraryLayout::gridContent), no headers; quiz files carry their card look.
    Q_PROPERTY(LibraryListModel *libraryGrid READ libraryGrid CONSTANT)
    // "useListLayout": the list instead of the grid.
    Q_PROPERTY(bool useListLayout READ useListLayout WRITE setUseListLayout NOTIFY layoutChanged)
    // The window is wide enough for the grid; the screen sets it from its width.
    Q_PROPERTY(bool regularWidth READ regularWidth WRITE setRegularWidth NOTIFY contentChanged)
    // What shows under the header: a LibraryContent::Kind (kids tiles, an empty state, the grid or the list).
    Q_PROPERTY(int libraryContent READ libraryContent NOTIFY contentChanged)
    // The grid's adaptive columns: as many as fit at the minimum width, each at most the maximum.
    Q_PROPERTY(int gridColumnMinimum READ gridColumnMinimum CONSTANT)
    Q_PROPERTY(int gridColumnMaximum READ gridColumnMaximum CONSTANT)
    Q_PROPERTY(int gridSpacing READ gridSpacing CONSTANT)
    // The A/B flags the cards and rows follow.
    Q_PROPERTY(bool cardExpand READ cardExpand NOTIFY flagsChanged)
    Q_PROPERTY(bool cardExpandRe READ cardExpandRe NOTIFY flagsChanged)
    Q_PROPERTY(bool circleList READ circleList NOTIFY flagsChanged)
    // How a quiz row is drawn ("circle" or "tile") and its trailing controls ("customiseButton",
    // "expandChevron", "plainChevron").
    Q_PROPERTY(QString rowDesign READ rowDesign NOTIFY flagsChanged)
    Q_PROPERTY(QStringList rowTrailingControls READ rowTrailingControls NOTIFY flagsChanged)
    // How far a row's open panel is indented (in line with the name beside the tile).
    Q_PROPERTY(int panelIndent READ panelIndent NOTIFY layoutChanged)
    // The column's rows below the content: "Refresh" and "File Picker" (never in the simple mode, which shows
    // the content alone). "Scan Document" needs a camera scanning service this platform does not have.
    Q_PROPERTY(bool simpleMode READ simpleMode NOTIFY modeChanged)
    Q_PROPERTY(bool showsRefreshButton READ showsRefreshButton NOTIFY flagsChanged)
    Q_PROPERTY(bool showsFilePicker READ showsFilePicker NOTIFY flagsChanged)
    // The one file whose customise panel is open ("" for none); shown only while cardExpand is on.
    Q_PROPERTY(QString expandedFile READ expandedFile NOTIFY expandedFileChanged)
    // The open folder is the library's "Archive".
    Q_PROPERTY(bool archiveOpen READ archiveOpen NOTIFY folderRowsChanged)
    Q_PROPERTY(int visibleFileCount READ visibleFileCount NOTIFY visibleFilesChanged)
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY folderRowsChanged)
    // Where the importer's file dialog starts: the library folder shown.
    Q_PROPERTY(QUrl currentFolderUrl READ currentFolderUrl NOTIFY folderRowsChanged)
    Q_PROPERTY(bool filtersEnabled READ filtersEnabled NOTIFY modeChanged)
    Q_PROPERTY(bool showsProjects READ showsProjects NOTIFY projectsChanged)
    Q_PROPERTY(int projectsVersion READ projectsVersion NOTIFY projectsChanged)
    // The projects with their looks and counts; creating, renaming, recolouring and deleting go through it.
    Q_PROPERTY(ProjectListModel *projects READ projects CONSTANT)
    Q_PROPERTY(QString libraryError READ libraryError NOTIFY libraryErrorChanged)
    // "Library is Empty" leads to the Archive and to Recently Deleted while they hold anything, so archived
    // or deleted quizzes never look lost.
    Q_PROPERTY(bool emptyStateOffersArchive READ emptyStateOffersArchive NOTIFY contentChanged)
    Q_PROPERTY(bool emptyStateOffersRecentlyDeleted READ emptyStateOffersRecentlyDeleted NOTIFY contentChanged)
    Q_PROPERTY(QStringList quizFileNameFilters READ quizFileNameFilters CONSTANT)

    Q_PROPERTY(bool showRecentlyDeleted READ showRecentlyDeleted WRITE setShowRecentlyDeleted NOTIFY showRecentlyDeletedChanged)
    Q_PROPERTY(bool showStats READ showStats WRITE setShowStats NOTIFY sheetsChanged)
    Q_PROPERTY(bool showSampleLibrary READ showSampleLibrary WRITE setShowSampleLibrary NOTIFY sheetsChanged)
    // The trophies list, shown over the library whether or not the Trophies tab is offered.
    Q_PROPERTY(bool showTrophies READ showTrophies WRITE setShowTrophies NOTIFY sheetsChanged)
    Q_PROPERTY(bool showImporter READ showImporter WRITE setShowImporter NOTIFY sheetsChanged)
    Q_PROPERTY(QString tagPickerFile READ tagPickerFile WRITE setTagPickerFile NOTIFY sheetsChanged)
    Q_PROPERTY(bool showTagManager READ showTagManager WRITE setShowTagManager NOTIFY sheetsChanged)
    Q_PROPERTY(QString moveFileTarget READ moveFileTarget WRITE setMoveFileTarget NOTIFY sheetsChanged)
    // The file offered for sharing.
    Q_PROPERTY(QString shareFile READ shareFile WRITE setShareFile NOTIFY sheetsChanged)
    Q_PROPERTY(bool showNewProjectAlert READ showNewProjectAlert WRITE setShowNewProjectAlert NOTIFY sheetsChanged)
    Q_PROPERTY(QString newProjectName READ newProjectName WRITE setNewProjectName NOTIFY sheetsChanged)
    Q_PROPERTY(QString renameProjectTarget READ renameProjectTarget WRITE setRenameProjectTarget NOTIFY sheetsChanged)
    Q_PROPERTY(QString renameProjectName READ renameProjectName WRITE setRenameProjectName NOTIFY sheetsChanged)
    Q_PROPERTY(QString openProject READ openProject WRITE setOpenProject NOTIFY sheetsChanged)
    // A folder waiting for the user to confirm its deletion, and the question to ask.
    Q_PROPERTY(QString pendingFolderDelete READ pendingFolderDelete NOTIFY sheetsChanged)
    Q_PROPERTY(QString pendingFolderDeleteQuestion READ pendingFolderDeleteQuestion NOTIFY sheetsChanged)

public:
    // quizFileNameFilters: the quiz file types the importer accepts.
    LibraryScreenState(LumoretViewModel *vm, const QStringList &quizFileNameFilters, QObject *parent = nullptr);
    ~LibraryScreenState() override;

    LumoretViewModel *vm() const { return m_vm; }

    QString librarySearchText() const { return m_searchText; }
    void setLibrarySearchText(const QString &text);
    QString selectedTagFilter() const { return m_tagFilterBar->selectedTagId(); }
    void setSelectedTagFilter(const QString &tagId) { m_tagFilterBar->setSelectedTagId(tagId); }
    TagFilterBarModel *tagFilterBar() const { return m_tagFilterBar; }
    bool showsTagFilterBar() const;
    LibraryListModel *libraryRows() const { return m_rows; }
    LibraryListModel *libraryGrid() const { return m_grid; }
    bool useListLayout() const;
    bool regularWidth() const { return m_regularWidth; }
    void setRegularWidth(bool regular);
    int libraryContent() const;
    void setUseListLayout(bool on);
    static constexpr int gridColumnMinimum() { return 110; }
    static constexpr int gridColumnMaximum() { return 140; }
    static constexpr int gridSpacing() { return 12; }
    // How many adaptive columns fit in width (at least one).
    Q_INVOKABLE static int gridColumnCount(qreal width);
    bool cardExpand() const;
    bool cardExpandRe() const;
    bool circleList() const;
    QString expandedFile() const { return m_expandedFile; }
    bool archiveOpen() const { return m_archiveOpen; }
    // The files shown, in name order, after the tag filter (not in the "clean" mode) and the search: the
    // name without extension contains the search text (localized, case-insensitive, blanks count).
    QStringList visibleFilePaths() const;
    int visibleFileCount() const { return int(m_visibleFiles.size()); }
    QString folderTitle() const;
    QUrl currentFolderUrl() const;
    bool filtersEnabled() const; // not in the "clean" mode
    bool showsProjects() const;
    int projectsVersion() const { return m_projects->projectsVersion(); }
    ProjectListModel *projects() const { return m_projects; }
    QString libraryError() const { return m_libraryError; }
    bool emptyStateOffersArchive() const { return m_offersArchive; }
    bool emptyStateOffersRecentlyDeleted() const { return m_offersRecentlyDeleted; }
    void setLibraryError(const QString &error);
    Q_INVOKABLE void clearLibraryError() { setLibraryError(QString()); }
    QStringList quizFileNameFilters() const { return m_fileNameFilters; }

    // The title of a library file: its name without extension; a trailing U+3164 goes and the blanks
    // around the rest.
    Q_INVOKABLE static QString displayName(const QString &path);
    // The project's name from its record (a fresh record, named after the folder, when it has none).
    Q_INVOKABLE static QString projectName(const QString &folder);

    Q_INVOKABLE void reload();
    // Copies the chosen files (URLs or paths) into the current folder; false with libraryError on a failure.
    Q_INVOKABLE bool importFiles(const QVariantList &files);
    Q_INVOKABLE void openFolder(const QString &folder);
    Q_INVOKABLE void goBack();

    // What the window around the tab does.
    Q_INVOKABLE void openInQuiz(const QString &path) { emit openInQuizRequested(path); }
    Q_INVOKABLE void openInStudy(const QString &path) { emit openInStudyRequested(path); }
    Q_INVOKABLE void openVoice(const QString &path) { emit openVoiceRequested(path); }
    Q_INVOKABLE void openAnswerKey(const QString &path) { emit openAnswerKeyRequested(path); }
    Q_INVOKABLE void hostQuizFromFile(const QString &path) { emit hostQuizFromFileRequested(path); }
    Q_INVOKABLE void openWholeLibraryQuiz() { emit wholeLibraryQuizRequested(); }
    Q_INVOKABLE void openSettings() { emit settingsRequested(); }

    bool showRecentlyDeleted() const { return m_showRecentlyDeleted; }
    void setShowRecentlyDeleted(bool shown);
    bool showStats() const { return m_showStats; }
    void setShowStats(bool shown);
    bool showSampleLibrary() const { return m_showSampleLibrary; }
    void setShowSampleLibrary(bool shown);
    bool showTrophies() const { return m_showTrophies; }
    void setShowTrophies(bool shown);
    bool showImporter() const { return m_showImporter; }
    void setShowImporter(bool shown);
    QString tagPickerFile() const { return m_tagPickerFile; }
    void setTagPickerFile(const QString &file);
    bool showTagManager() const { return m_showTagManager; }
    void setShowTagManager(bool shown);
    QString moveFileTarget() const { return m_moveFileTarget; }
    void setMoveFileTarget(const QString &file);
    bool showNewProjectAlert() const { return m_showNewProjectAlert; }
    void setShowNewProjectAlert(bool shown);
    QString newProjectName() const { return m_newProjectName; }
    void setNewProjectName(const QString &name);
    QString renameProjectTarget() const { return m_renameProjectTarget; }
    void setRenameProjectTarget(const QString &folder);
    QString renameProjectName() const { return m_renameProjectName; }
    void setRenameProjectName(const QString &name);
    QString openProject() const { return m_openProject; }
    void setOpenProject(const QString &folder);

    // The "New Project" alert's "Create": a blank name creates nothing; the project list reloads anyway.
    Q_INVOKABLE void createProject();
    // The "Rename Project" alert's "Rename": the name as typed (a blank one changes nothing), written
    // through a safe save; a missing "project.json" gets a fresh record, an undecodable one is set aside first.
    Q_INVOKABLE bool renameProject();
    // A folder is deleted for good, so one that holds anything waits for confirmDeleteFolder(); an empty one
    // goes at once (true). A refused delete shows its reason as libraryError.
    Q_INVOKABLE bool requestDeleteFolder(const QString &folder);
    Q_INVOKABLE void confirmDeleteFolder();
    Q_INVOKABLE void cancelDeleteFolder();
    QString pendingFolderDelete() const { return m_pendingFolderDelete ? m_pendingFolderDelete->path : QString(); }
    QString pendingFolderDeleteQuestion() const
    {
        return m_pendingFolderDelete ? m_pendingFolderDelete->question() : QString();
    }

    // Any change of the tags: the library is rescanned.
    Q_INVOKABLE void tagsChanged();

    QString shareFile() const { return m_shareFile; }
    void setShareFile(const QString &file);

    // Quiz file actions shared by the grid cards and the list rows.
    Q_INVOKABLE void beginShare(const QString &path) { setShareFile(path); }
    Q_INVOKABLE void beginMove(const QString &path) { setMoveFileTarget(path); }
    Q_INVOKABLE void openArchive();
    // Opens the file's panel, or closes it when it is the open one.
    Q_INVOKABLE void toggleExpanded(const QString &path);
    // Directly inside the library's "Archive".
    Q_INVOKABLE static bool isArchived(const QString &path);
    // Moves into "Archive" / back to the library root under the same name; a failure leaves the file.
    Q_INVOKABLE void archive(const QString &path);
    Q_INVOKABLE void unarchive(const QString &path);
    // Moves the file to Recently Deleted, then forgets its look and tags unless another quiz of the library
    // (the Archive included) has the same name, and unloads it when it is the loaded quiz. When the move fails nothing else happens and libraryError says so (false).
    Q_INVOKABLE bool deleteQuiz(const QString &path);

    // The entries of a quiz file's menu ({action, title, symbol, destructive}), grid card or list row; a
    // row's menu ends with its swipe actions that the menu lacks (share, move, delete, ...).
    Q_INVOKABLE QVariantList fileMenu(const QString &path, bool gridCard) const;
    // Runs a menu entry's action (FileMenus::actionName) on the file.
    Q_INVOKABLE void runFileAction(const QString &action, const QString &path);
    bool simpleMode() const;
    bool showsRefreshButton() const;
    bool showsFilePicker() const;
    int panelIndent() const { return FileMenus::panelIndent(useListLayout()); }
    QString rowDesign() const;
    QStringList rowTrailingControls() const;

signals:
    void contentChanged();
    void librarySearchTextChanged();
    void visibleFilesChanged();
    void folderRowsChanged();
    void projectsChanged();
    void modeChanged();
    void tagFilterBarChanged();
    void libraryErrorChanged();
    void showRecentlyDeletedChanged();
    void sheetsChanged();
    void layoutChanged();
    void flagsChanged();
    void expandedFileChanged();
    void openInQuizRequested(const QString &path);
    void openInStudyRequested(const QString &path);
    void openVoiceRequested(const QString &path);
    void openAnswerKeyRequested(const QString &path);
    void hostQuizFromFileRequested(const QString &path);
    void wholeLibraryQuizRequested();
    void settingsRequested();

private:
    // A library file as the list shows it.
    struct FileEntry
    {
        QString path;
        QString fileName;
        QString title;
        QString searchKey; // the name without extension, folded once per scan for the search
    };
    // Each refreshes its part of the list from the view model (files: the tag filter too when retag), then
    // hands the whole list to the model once.
    void refreshFiles();
    void refreshVisibleFiles(bool retag);
    void refreshFolders();
    void refreshProjects();
    void updateProjectRows();
    void refreshEmptyStateOffers();
    void updateRows();
    void onPreferenceChanged(const QString &key);
    void refreshTags();
    void refreshTagChips();
    void refreshPinned();
    void refreshLooks();
    // The grid's or the list's rows of these entries.
    QList<LibraryListModel::Row> rowsOf(const QList<LibraryEntry> &entries, bool grid) const;
    LibraryListModel::Row fileRow(LibraryListModel::Kind kind, const QString &path, bool grid) const;
    void setExpandedFile(const QString &path);
    bool deleteFolderNow(const QString &folder);

    // A quiz card's look, read once per scan or appearance change rather than per keystroke.
    struct Look
    {
        QColor first;
        QColor second;
        CardSymbol symbol;
        bool pinned = false;
    };

    Preferences &m_prefs;
    LumoretViewModel *m_vm;
    QStringList m_fileNameFilters;
    LibraryListModel *m_rows;
    LibraryListModel *m_grid;
    ProjectListModel *m_projects;
    TagFilterBarModel *m_tagFilterBar;
    bool m_regularWidth = true;
    QList<FileEntry> m_files;       // every file of the folder, in name order
    QList<FileEntry> m_taggedFiles; // those the tag filter lets through
    QList<FileEntry> m_visibleFiles; // and the search
    QList<LibraryListModel::Row> m_folderRows;
    QList<LibraryListModel::Row> m_projectRows;
    QStringList m_pinnedFiles;               // of the whole library
    QHash<QString, Look> m_looks;            // by path: the folder's files and the pinned ones
    QHash<QString, QVariantList> m_tagChips; // by file name
    bool m_readingLooks = false;             // the first read of a card stores its defaults
    bool m_archiveOpen = false;
    bool m_offersArchive = false;
    bool m_offersRecentlyDeleted = false;
    QString m_expandedFile;
    QString m_shareFile;
    QString m_searchText;
    QString m_libraryError;
    bool m_showRecentlyDeleted = false;
    bool m_showStats = false;
    bool m_showSampleLibrary = false;
    bool m_showTrophies = false;
    bool m_showImporter = false;
    QString m_tagPickerFile;
    bool m_showTagManager = false;
    QString m_moveFileTarget;
    bool m_showNewProjectAlert = false;
    QString m_newProjectName;
    QString m_renameProjectTarget;
    QString m_renameProjectName;
    QString m_openProject;
    std::optional<DeletePlan> m_pendingFolderDelete;
};
