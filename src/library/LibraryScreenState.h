#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include "CardAppearance.h"
#include "DeletePlan.h"
#include "FileMenus.h"
#include "LibraryAlerts.h"
#include "EmptyLibraryOffers.h"
#include "LibraryLayout.h"
#include "LibraryLooks.h"
#include "LibraryToolbar.h"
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
    // How the cards and rows are drawn and the grid's columns.
    Q_PROPERTY(LibraryLooks *looks READ looks CONSTANT)
    // The simple mode shows its big tiles alone.
    Q_PROPERTY(bool simpleMode READ simpleMode NOTIFY modeChanged)
    // Which buttons of the toolbar and rows below the content show.
    Q_PROPERTY(LibraryToolbar *toolbar READ toolbar CONSTANT)
    // The one file whose customise panel is open ("" for none); shown only while cardExpand is on.
    Q_PROPERTY(QString expandedFile READ expandedFile NOTIFY expandedFileChanged)
    // The open folder's name; at the library's root "My Quizzes" in the simple mode, else "Library".
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY folderRowsChanged)
    // Where the importer's file dialog starts: the library folder shown.
    Q_PROPERTY(QUrl currentFolderUrl READ currentFolderUrl NOTIFY folderRowsChanged)
    Q_PROPERTY(bool showsProjects READ showsProjects NOTIFY projectsChanged)
    // The projects with their looks and counts; creating, renaming, recolouring and deleting go through it.
    Q_PROPERTY(ProjectListModel *projects READ projects CONSTANT)
    Q_PROPERTY(QString libraryError READ libraryError NOTIFY libraryErrorChanged)
    // A quiz is being opened or built from the library off the GUI thread.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Where "Library is Empty" leads.
    Q_PROPERTY(EmptyLibraryOffers *emptyOffers READ emptyOffers CONSTANT)
    Q_PROPERTY(QStringList quizFileNameFilters READ quizFileNameFilters CONSTANT)


public:
    // The sheets that keep no state of their own: the tab opens them on sheetRequested, and each reads what
    // it shows afresh as it opens. The trophies list shows whether or not the Trophies tab is offered.
    // Share, Move, the tag picker and the project board are about a file or folder, which the request names.
    enum class Sheet { Stats, Trophies, SampleLibrary, Importer, TagManager, RecentlyDeleted, Share, Move, ProjectBoard,
                       TagPicker };
    Q_ENUM(Sheet)

    // quizFileNameFilters: the quiz file types the importer accepts.
    LibraryScreenState(LumoretViewModel *vm, const QStringList &quizFileNameFilters, QObject *parent = nullptr);
    ~LibraryScreenState() override;

    LumoretViewModel *vm() const { return m_vm; }

    QString librarySearchText() const { return m_searchText; }
    void setLibrarySearchText(const QString &text);
    // The tag filter's id ("" for all files); the filter bar holds the selection.
    QString selectedTagFilter() const { return m_tagFilterBar->selectedTagId(); }
    void setSelectedTagFilter(const QString &tagId) { m_tagFilterBar->setSelectedTagId(tagId); }
    TagFilterBarModel *tagFilterBar() const { return m_tagFilterBar; }
    bool showsTagFilterBar() const;
    // Built when first read after a change: while the grid shows, a keystroke builds the grid's rows alone.
    LibraryListModel *libraryRows();
    LibraryListModel *libraryGrid() const { return m_grid; }
    bool useListLayout() const;
    bool regularWidth() const { return m_regularWidth; }
    void setRegularWidth(bool regular);
    int libraryContent() const;
    void setUseListLayout(bool on);
    LibraryLooks *looks() const { return m_looksModel; }
    QString expandedFile() const { return m_expandedFile; }
    // The open folder is the library's "Archive".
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
    EmptyLibraryOffers *emptyOffers() const { return m_emptyOffers; }
    void setLibraryError(const QString &error);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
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

    Q_INVOKABLE void openSheet(LibraryScreenState::Sheet sheet, const QString &file = QString())
    {
        emit sheetRequested(sheet, file);
    }
    // The "New Project" and "Rename Project" alerts: a fresh model for each showing (a new project starts
    // with an empty name, a rename with the project's), announced with projectNameAlertOpened.
    Q_INVOKABLE ProjectNameAlertModel *openNewProject();
    // null, with libraryError, for a project folder removed behind the app's back (as openProjectBoard).
    Q_INVOKABLE ProjectNameAlertModel *openRenameProject(const QString &folder);
    // A project folder removed behind the app's back opens no empty board: the projects are read again and
    // libraryError says it is gone (false).
    Q_INVOKABLE bool openProjectBoard(const QString &folder);
    // A folder is deleted for good, so one that holds anything is asked about first (deleteFolderAlertOpened,
    // false); an empty one goes at once (true). A refused delete shows its reason as libraryError.
    Q_INVOKABLE bool requestDeleteFolder(const QString &folder);

    // Any change of the tags: the library is rescanned.
    Q_INVOKABLE void tagsChanged();

    // Quiz file actions shared by the grid cards and the list rows.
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
    LibraryToolbar *toolbar() const { return m_toolbar; }

signals:
    void contentChanged();
    void librarySearchTextChanged();
    void visibleFilesChanged();
    void folderRowsChanged();
    void projectsChanged();
    void modeChanged();
    void tagFilterBarChanged();
    void libraryErrorChanged();
    void busyChanged();
    void sheetRequested(LibraryScreenState::Sheet sheet, const QString &file);
    void projectNameAlertOpened(ProjectNameAlertModel *alert);
    void deleteFolderAlertOpened(DeleteFolderAlertModel *alert);
    void layoutChanged();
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
        LibraryListModel::Row card; // the grid's row, made once per scan
    };
    // The names without extension of m_files, folded for the search: the first search after a scan waits
    // for the worker that folds them as the scan comes in.
    const QStringList &searchKeys();
    // Each refreshes its part of the list from the view model (files: the tag filter too when retag), then
    // hands the whole list to the model once.
    void refreshFiles();
    void refreshVisibleFiles(bool retag);
    void refreshFolders();
    void refreshProjects();
    // False for a project folder gone behind the app's back: the projects are read again and
    // libraryError names the project as the list showed it.
    bool projectStillThere(const QString &folder);
    void updateProjectRows();
    void refreshEmptyStateOffers();
    void updateRows();
    // The list's rows (sections and files), built only while the list shows or when asked for.
    void updateListRows();
    // What the layout's rules read, the visible files left out.
    LibraryContentInput contentInput() const;
    // Appends the visible files' rows: both the grid and the list end with them.
    void appendFileRows(QList<LibraryListModel::Row> &rows, bool grid) const;
    void onPreferenceChanged(const QString &key);
    void refreshTags();
    void refreshTagChips();
    void refreshPinned();
    void refreshLooks();
    // Both models' delegates read their looks again.
    void redrawLooks();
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
    // Read on a card's first showing, which also stores its defaults.
    const Look &lookOf(const QString &path);
    LibraryListModel::Look rowLook(const LibraryListModel::Row &row);

    Preferences &m_prefs;
    LumoretViewModel *m_vm;
    QStringList m_fileNameFilters;
    LibraryListModel *m_rows;
    LibraryListModel *m_grid;
    ProjectListModel *m_projects;
    TagFilterBarModel *m_tagFilterBar;
    LibraryLooks *m_looksModel;
    LibraryToolbar *m_toolbar;
    EmptyLibraryOffers *m_emptyOffers;
    bool m_regularWidth = true;
    QList<FileEntry> m_files;     // every file of the folder, in name order
    QFuture<QStringList> m_foldedKeys; // m_searchKeys being folded on a worker
    QStringList m_searchKeys;
    QList<int> m_taggedFiles;     // positions in m_files of those the tag filter lets through
    QList<int> m_visibleFiles;    // and the search
    bool m_listStale = false;     // the list's rows wait until the list shows or is read
    QString m_shownNeedle;           // the folded search that m_visibleFiles answers
    QList<LibraryListModel::Row> m_folderRows;
    QList<LibraryListModel::Row> m_projectRows;
    QStringList m_pinnedFiles;               // of the whole library
    QHash<QString, Look> m_looks;            // by path: the cards shown so far
    QList<QColor> m_palette;                 // of the cards, read with the looks
    QList<CardSymbol> m_symbols;
    QHash<QString, QVariantList> m_tagChips; // by file name
    bool m_readingLooks = false;             // the first read of a card stores its defaults
    bool m_gathering = false;                // the parts are read; the rows are built after them
    bool m_archiveOpen = false;
    QString m_expandedFile;
    QString m_searchText;
    QString m_libraryError;
    bool m_busy = false;
};
