#pragma once

#include "LibraryOpenMode.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "ClassroomClient.h"
#include "LibraryListModel.h"
#include "LumoretViewModel.h"

class ContentView;
class Preferences;

// The tabbed root of a content view without a file: which tabs show, the selected tab, the library's
// search, tag filter, open modes, toolbar and sheets, the hooks (tab and mode analytics, "lumoretSwitchTab",
// the pending quick action, the welcome pages, the hidden debug unlock) and the project operations.
// It builds on the window's ContentView, whose view model and open actions it uses.
class ContentViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(LumoretViewModel *vm READ vm CONSTANT)
    Q_PROPERTY(ClassroomClient *classroom READ classroom CONSTANT)

    // Layout and tabs
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString libraryModeRaw READ libraryModeRaw NOTIFY settingsChanged)
    Q_PROPERTY(bool kidsLayout READ kidsLayout NOTIFY settingsChanged)
    // {tag, title, symbol} in the order shown.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY settingsChanged)
    Q_PROPERTY(bool showsActivityBanner READ showsActivityBanner NOTIFY settingsChanged)
    Q_PROPERTY(bool quizActive READ quizActive NOTIFY quizActiveChanged)
    Q_PROPERTY(bool hasLibraryBackground READ hasLibraryBackground NOTIFY settingsChanged)
    Q_PROPERTY(bool makerredesign READ makerredesign NOTIFY settingsChanged)
    Q_PROPERTY(QString myDisplayName READ myDisplayName NOTIFY settingsChanged)

    // Library
    Q_PROPERTY(QString librarySearchText READ librarySearchText WRITE setLibrarySearchText NOTIFY librarySearchTextChanged)
    Q_PROPERTY(QString selectedTagFilter READ selectedTagFilter WRITE setSelectedTagFilter NOTIFY visibleFilesChanged)
    // The list of the Library tab: the projects (in the "projects" mode at the library root), the current
    // folder's subfolders and its files after the tag filter and the search, each section under a header.
    Q_PROPERTY(LibraryListModel *libraryRows READ libraryRows CONSTANT)
    Q_PROPERTY(int visibleFileCount READ visibleFileCount NOTIFY visibleFilesChanged)
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY folderRowsChanged)
    // Where the importer's file dialog starts: the library folder shown.
    Q_PROPERTY(QUrl currentFolderUrl READ currentFolderUrl NOTIFY folderRowsChanged)
    Q_PROPERTY(bool filtersEnabled READ filtersEnabled NOTIFY settingsChanged)
    Q_PROPERTY(bool showsProjects READ showsProjects NOTIFY projectsChanged)
    Q_PROPERTY(int projectsVersion READ projectsVersion NOTIFY projectsChanged)
    Q_PROPERTY(QString libraryError READ libraryError NOTIFY libraryErrorChanged)
    Q_PROPERTY(QStringList quizFileNameFilters READ quizFileNameFilters CONSTANT)

    // Open modes
    Q_PROPERTY(QString activeModeKind READ activeModeKind NOTIFY activeModeChanged)
    Q_PROPERTY(QString activeModeFile READ activeModeFile NOTIFY activeModeChanged)
    Q_PROPERTY(QString activeModeId READ activeModeId NOTIFY activeModeChanged)

    // Toolbar
    Q_PROPERTY(bool toolbarReduced READ toolbarReduced NOTIFY settingsChanged)
    Q_PROPERTY(bool showReloadButton READ showReloadButton NOTIFY settingsChanged)
    Q_PROPERTY(bool showStatsButton READ showStatsButton NOTIFY settingsChanged)
    Q_PROPERTY(bool showImportButton READ showImportButton NOTIFY settingsChanged)
    Q_PROPERTY(QString settingsSymbol READ settingsSymbol NOTIFY settingsChanged)
    Q_PROPERTY(bool teacherMode READ teacherMode NOTIFY settingsChanged)

    // Covers and sheets
    Q_PROPERTY(bool showRecentlyDeleted READ showRecentlyDeleted WRITE setShowRecentlyDeleted NOTIFY showRecentlyDeletedChanged)
    Q_PROPERTY(bool showDebugEverything READ showDebugEverything WRITE showDebugCover NOTIFY showDebugEverythingChanged)
    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)
    Q_PROPERTY(bool showStats READ showStats WRITE setShowStats NOTIFY sheetsChanged)
    Q_PROPERTY(bool showImporter READ showImporter WRITE setShowImporter NOTIFY sheetsChanged)
    Q_PROPERTY(QString tagPickerFile READ tagPickerFile WRITE setTagPickerFile NOTIFY sheetsChanged)
    Q_PROPERTY(bool showTagManager READ showTagManager WRITE setShowTagManager NOTIFY sheetsChanged)
    Q_PROPERTY(QString moveFileTarget READ moveFileTarget WRITE setMoveFileTarget NOTIFY sheetsChanged)
    Q_PROPERTY(bool showNewProjectAlert READ showNewProjectAlert WRITE setShowNewProjectAlert NOTIFY sheetsChanged)
    Q_PROPERTY(QString newProjectName READ newProjectName WRITE setNewProjectName NOTIFY sheetsChanged)
    Q_PROPERTY(QString renameProjectTarget READ renameProjectTarget WRITE setRenameProjectTarget NOTIFY sheetsChanged)
    Q_PROPERTY(QString renameProjectName READ renameProjectName WRITE setRenameProjectName NOTIFY sheetsChanged)
    Q_PROPERTY(QString openProject READ openProject WRITE setOpenProject NOTIFY sheetsChanged)
    Q_PROPERTY(QString hostQuizFile READ hostQuizFile NOTIFY hostQuizChanged)
    Q_PROPERTY(QString hostQuizTitle READ hostQuizTitle NOTIFY hostQuizChanged)

public:
    // Tags of the tools; the same tag is the same tool in every layout.
    enum Tag { LibraryTag = 0, MakerTag = 4, PlannerTag = 5, TrophiesTag = 6, SearchTag = 7, DebugTag = 8,
               ConverterTag = 9, WebBuilderTag = 12, AnalyticsTag = 13 };
    Q_ENUM(Tag)

    static constexpr const char *DebugUnlockCode = "wemblo";

    explicit ContentViewState(QObject *parent = nullptr);
    ~ContentViewState() override;

    ContentView *content() const { return m_content; }
    LumoretViewModel *vm() const;
    ClassroomClient *classroom() const { return m_classroom; }

    int tab() const { return m_tab; }
    void setTab(int tab); // sends "tab_view" for every change
    QString libraryModeRaw() const; // "projects" while nothing is stored
    bool kidsLayout() const;
    QVariantList tabs() const;
    QList<int> tabTags() const;
    bool showsActivityBanner() const;
    bool quizActive() const;
    bool hasLibraryBackground() const;
    bool makerredesign() const;
    QString myDisplayName() const;
    // While a quiz runs: the notice of a tool that is disabled meanwhile; empty when it shows its screen.
    Q_INVOKABLE QString quizNotice(int tag) const;

    QString librarySearchText() const { return m_searchText; }
    void setLibrarySearchText(const QString &text);
    QString selectedTagFilter() const { return m_tagFilter; }
    void setSelectedTagFilter(const QString &tagId);
    LibraryListModel *libraryRows() const { return m_rows; }
    // The files shown, in name order, after the tag filter and the search.
    QStringList visibleFilePaths() const;
    int visibleFileCount() const { return int(m_visibleFiles.size()); }
    QString folderTitle() const;
    QUrl currentFolderUrl() const;
    bool filtersEnabled() const; // not in the "clean" mode
    bool showsProjects() const;
    int projectsVersion() const { return m_projectsVersion; }
    QString libraryError() const { return m_libraryError; }
    Q_INVOKABLE void clearLibraryError() { setLibraryError(QString()); }
    // The importer's filters: the quiz file types the open panels accept.
    static QStringList quizFileNameFilters();

    // The title of a library file: its name without extension; a trailing U+3164 goes and the rest is
    // trimmed.
    Q_INVOKABLE static QString displayName(const QString &path);

    std::optional<LibraryOpenMode> activeMode() const { return m_activeMode; }
    QString activeModeKind() const;
    QString activeModeFile() const;
    QString activeModeId() const;
    // Each prepares the view model, then presents the file; a file that can't be read presents nothing
    // and says why in libraryError.
    Q_INVOKABLE bool openInQuiz(const QString &path);
    Q_INVOKABLE bool openInStudy(const QString &path);
    Q_INVOKABLE bool openVoice(const QString &path);
    Q_INVOKABLE bool openAnswerKey(const QString &path);
    // The whole-library quiz: built off the GUI thread, presented when it has questions.
    Q_INVOKABLE void openWholeLibraryQuiz();
    Q_INVOKABLE void closeActiveMode();

    bool toolbarReduced() const;
    bool showReloadButton() const;
    bool showStatsButton() const;
    bool showImportButton() const;
    QString settingsSymbol() const;
    bool teacherMode() const;
    Q_INVOKABLE void reload();
    // The settings window of the application, when there is one.
    Q_INVOKABLE bool openSettings();
    // Copies the chosen files (URLs or paths) into the current folder; false with libraryError on a failure.
    Q_INVOKABLE bool importFiles(const QVariantList &files);
    Q_INVOKABLE void openFolder(const QString &folder);
    Q_INVOKABLE void goBack();

    bool showRecentlyDeleted() const { return m_showRecentlyDeleted; }
    void setShowRecentlyDeleted(bool shown);
    // The three-finger press: Recently Deleted, on the Library tab only.
    Q_INVOKABLE void threeFingerPress();
    bool showDebugEverything() const { return m_showDebugEverything; }
    Q_INVOKABLE void showDebugCover(bool shown);
    // The five-finger press.
    Q_INVOKABLE void showExplorer() { emit explorerRequested(); }
    bool showWelcome() const { return m_showWelcome; }

    bool showStats() const { return m_showStats; }
    void setShowStats(bool shown);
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
    // The display name stored in a project's "project.json" (the folder's name when it has none).
    Q_INVOKABLE static QString projectName(const QString &folder);

    // The "New Project" alert's "Create": a blank name creates nothing; the project list reloads anyway.
    Q_INVOKABLE void createProject();
    // The "Rename Project" alert's "Rename": the name exactly as typed, written through a safe save; a
    // missing "project.json" gets a fresh record, an unreadable one is set aside first.
    Q_INVOKABLE bool renameProject();
    // Any change of the tags: the library is rescanned.
    Q_INVOKABLE void tagsChanged();

    QString hostQuizFile() const { return m_hostQuizFile; }
    QString hostQuizTitle() const { return m_hostQuizTitle; }
    // Loads the file as a quiz to host; when it can't be read nothing is hosted and libraryError says why.
    Q_INVOKABLE bool hostQuizFromFile(const QString &path);
    Q_INVOKABLE void endHosting();

    // Hooks
    void logTabView(int tag);
    void handleSwitchTab(const QVariantMap &userInfo);
    Q_INVOKABLE void consumePendingShortcut();
    // Each time the root appears: the pending quick action, then the welcome pages until completed once.
    Q_INVOKABLE void onFirstAppear();
    Q_INVOKABLE void finishWelcome();
    void checkDebugCode(const QString &text);
    static QString tabName(int tag);

signals:
    void tabChanged();
    void settingsChanged();
    void quizActiveChanged();
    void librarySearchTextChanged();
    void visibleFilesChanged();
    void folderRowsChanged();
    void projectsChanged();
    void libraryErrorChanged();
    void activeModeChanged();
    void showRecentlyDeletedChanged();
    void showDebugEverythingChanged();
    void showWelcomeChanged();
    void sheetsChanged();
    void hostQuizChanged();
    void explorerRequested();

private:
    // A library file as the list shows it.
    struct FileEntry
    {
        QString path;
        QString fileName;
        QString title;
    };
    // Each refreshes its part of the list from the view model (files: the tag filter too when retag), then
    // hands the whole list to the model once.
    void refreshFiles();
    void refreshVisibleFiles(bool retag);
    void refreshFolders();
    void refreshProjects();
    void updateRows();

    void setActiveMode(const std::optional<LibraryOpenMode> &mode);
    void setLibraryError(const QString &error);
    void onPreferenceChanged(const QString &key);
    void onPosted(const QString &name, const QVariantMap &userInfo);
    bool flag(const char *key, bool fallback) const;
    bool prepareFailed(bool loaded, const QString &path);

    Preferences &m_prefs;
    ContentView *m_content;
    ClassroomClient *m_classroom;
    LibraryListModel *m_rows;
    QList<FileEntry> m_files;       // every file of the folder, in name order
    QList<FileEntry> m_taggedFiles; // those the tag filter lets through
    QList<FileEntry> m_visibleFiles; // and the search
    QList<LibraryListModel::Row> m_folderRows;
    QList<LibraryListModel::Row> m_projectRows;
    int m_tab = LibraryTag;
    QString m_searchText;
    QString m_tagFilter;
    std::optional<LibraryOpenMode> m_activeMode;
    QString m_libraryError;
    int m_projectsVersion = 0;
    bool m_showRecentlyDeleted = false;
    bool m_showDebugEverything = false;
    bool m_showWelcome = false;
    bool m_showStats = false;
    bool m_showImporter = false;
    QString m_tagPickerFile;
    bool m_showTagManager = false;
    QString m_moveFileTarget;
    bool m_showNewProjectAlert = false;
    QString m_newProjectName;
    QString m_renameProjectTarget;
    QString m_renameProjectName;
    QString m_openProject;
    QString m_hostQuizFile;
    QString m_hostQuizTitle;
    bool m_wholeLibraryPending = false;
};
