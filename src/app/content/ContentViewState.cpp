#include "ContentViewState.h"

#include "ABFlags.h"
#include "ActivityStatusCenter.h"
#include "Analytics.h"
#include "AppNotifications.h"
#include "ClassroomClient.h"
#include "ContentView.h"
#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Preferences.h"
#include "OpenRouter.h"
#include "QuickActionManager.h"
#include "QuizTagStore.h"
#include "ShellKeys.h"
#include "WindowManager.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace {

const QString modeKey = QString::fromLatin1(CoreKeys::LibraryMode);

// Keys whose change can alter the tabs, the toolbar or the library chrome.
bool isChromeKey(const QString &key)
{
    static const char *const keys[] = {
        CoreKeys::LibraryMode, CoreKeys::LibraryBackground, ABFlags::MakerRedesign, CoreKeys::DisplayName,
        ShellKeys::AnkiMode, ShellKeys::TrophiesOn, ShellKeys::DebugMeEverything, ABFlags::RefreshInToolbar,
        ShellKeys::AB, ABFlags::Relayout, ShellKeys::WorksheetScanLibrary, ShellKeys::ShowGearVariant,
        ShellKeys::Apkg, ShellKeys::GlassyScan, ShellKeys::GlassyAnki};
    return std::any_of(std::begin(keys), std::end(keys), [&key](const char *k) { return key == QLatin1String(k); });
}

QVariantMap tabEntry(int tag, const QString &title, const char *symbol)
{
    return {{QStringLiteral("tag"), tag}, {QStringLiteral("title"), title},
            {QStringLiteral("symbol"), QString::fromLatin1(symbol)}};
}

QString localPath(const QVariant &value)
{
    if (value.canConvert<QUrl>() && value.metaType().id() == QMetaType::QUrl)
        return value.toUrl().toLocalFile();
    const QString text = value.toString();
    return text.startsWith(u"file:", Qt::CaseInsensitive) ? QUrl(text).toLocalFile() : text;
}

} // namespace

ContentViewState::ContentViewState(QObject *parent)
    : QObject(parent), m_prefs(Preferences::shared()), m_content(new ContentView(m_prefs, this)),
      m_classroom(new ClassroomClient(this)), m_rows(new LibraryListModel(this))
{
    connect(&m_prefs, &Preferences::valueChanged, this, &ContentViewState::onPreferenceChanged);
    connect(&AppNotifications::shared(), &AppNotifications::posted, this, &ContentViewState::onPosted);

    LumoretViewModel *model = vm();
    connect(model, &LumoretViewModel::filesChanged, this, &ContentViewState::refreshFiles);
    connect(model, &LumoretViewModel::foldersChanged, this, &ContentViewState::refreshFolders);
    connect(model, &LumoretViewModel::currentFolderChanged, this, [this] {
        refreshFolders();
        refreshProjects();
    });
    connect(model, &LumoretViewModel::quizActiveChanged, this, &ContentViewState::quizActiveChanged);
    connect(model, &LumoretViewModel::wholeLibraryQuizBuilt, this, [this](bool installed) {
        if (!m_wholeLibraryPending)
            return;
        m_wholeLibraryPending = false;
        if (installed)
            setActiveMode(LibraryOpenMode{LibraryOpenMode::Kind::quiz, QString::fromLatin1(LibraryOpenMode::MergedQuizPath)});
        else
            setLibraryError(vm()->errorMessage().isEmpty() ? LumoretViewModel::noQuizzesMessage() : vm()->errorMessage());
    });
    // The view model scanned the library when it was made.
    refreshFiles();
    refreshFolders();
    refreshProjects();
}

ContentViewState::~ContentViewState() = default;

LumoretViewModel *ContentViewState::vm() const
{
    return m_content->vm();
}

bool ContentViewState::flag(const char *key, bool fallback) const
{
    return ABFlags::isOn(m_prefs, QString::fromLatin1(key), fallback);
}

// ---- Layout and tabs ---------------------------------------------------------------------------------

void ContentViewState::setTab(int tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
    logTabView(tab);
}

QString ContentViewState::libraryModeRaw() const
{
    return m_prefs.textOr(modeKey, QStringLiteral("projects"));
}

bool ContentViewState::kidsLayout() const
{
    return libraryModeFromText(libraryModeRaw()) == LibraryMode::simple;
}

QVariantList ContentViewState::tabs() const
{
    if (kidsLayout())
        return {tabEntry(LibraryTag, tr("Tests"), "questionmark.text.page.fill"),
                tabEntry(TrophiesTag, tr("Stars"), "star.fill")};
    // The plain layout of this platform: no Search tab; the library carries its own search field.
    const std::optional<LibraryMode> mode = libraryModeFromText(libraryModeRaw());
    const bool teacher = mode == LibraryMode::teacher;
    QVariantList list{tabEntry(LibraryTag, tr("Library"), "folder")};
    if (!flag(ShellKeys::AnkiMode, false) && flag(ShellKeys::TrophiesOn, false) && !teacher)
        list.append(tabEntry(TrophiesTag, tr("Trophies"), "trophy"));
    list.append(tabEntry(PlannerTag, tr("Planner"), "calendar"));
    if (teacher) {
        list.append(tabEntry(ConverterTag, tr("Converter"), "doc.on.doc.fill"));
        list.append(tabEntry(WebBuilderTag, tr("Web Builder"), "globe"));
    }
    if (flag(ShellKeys::DebugMeEverything, false))
        list.append(tabEntry(DebugTag, QStringLiteral("dme"), "battery.100percent.bolt"));
    if (mode == LibraryMode::normal)
        list.append(tabEntry(AnalyticsTag, tr("Analytics"), "chart.xyaxis.line"));
    list.append(tabEntry(MakerTag, tr("Maker"), "hammer.fill"));
    return list;
}

QList<int> ContentViewState::tabTags() const
{
    QList<int> tags;
    for (const QVariant &entry : tabs())
        tags.append(entry.toMap().value(QStringLiteral("tag")).toInt());
    return tags;
}

bool ContentViewState::showsActivityBanner() const
{
    return ActivityStatusCenter::bannerAllowed(libraryModeRaw());
}

bool ContentViewState::quizActive() const
{
    return vm()->quizActive();
}

bool ContentViewState::hasLibraryBackground() const
{
    return m_prefs.textOr(QString::fromLatin1(CoreKeys::LibraryBackground), QStringLiteral("none")) != u"none";
}

bool ContentViewState::makerredesign() const
{
    return flag(ABFlags::MakerRedesign, false);
}

QString ContentViewState::myDisplayName() const
{
    return m_prefs.textOr(QString::fromLatin1(CoreKeys::DisplayName), QString());
}

QString ContentViewState::quizNotice(int tag) const
{
    if (!quizActive())
        return {};
    switch (tag) {
    case WebBuilderTag: return tr("Web Builder is disabled during a quiz.");
    case SearchTag: return tr("Search is disabled during a quiz.");
    case MakerTag: return tr("Maker is disabled during a quiz.");
    case ConverterTag: return tr("Converter is disabled during a quiz.");
    case PlannerTag: return tr("Planner is disabled during a quiz.");
    case TrophiesTag: return tr("Trophies are disabled during a quiz.");
    default: return {};
    }
}

// ---- Library -----------------------------------------------------------------------------------------

void ContentViewState::setLibrarySearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit librarySearchTextChanged();
    refreshVisibleFiles(false);
    checkDebugCode(text);
}

void ContentViewState::setSelectedTagFilter(const QString &tagId)
{
    if (m_tagFilter == tagId)
        return;
    m_tagFilter = tagId;
    refreshVisibleFiles(true);
}

bool ContentViewState::filtersEnabled() const
{
    return libraryModeFromText(libraryModeRaw()) != LibraryMode::clean;
}

void ContentViewState::refreshFiles()
{
    // Name order is the library's own, applied once per scan rather than at every keystroke.
    QStringList paths = vm()->files();
    LibraryStorage::sortByName(paths);
    m_files.clear();
    m_files.reserve(paths.size());
    for (const QString &path : std::as_const(paths))
        m_files.append({path, path.sliced(path.lastIndexOf(u'/') + 1), displayName(path)});
    refreshVisibleFiles(true);
}

void ContentViewState::refreshVisibleFiles(bool retag)
{
    if (retag) {
        m_taggedFiles = m_files;
        const QUuid tag = QUuid::fromString(m_tagFilter);
        if (filtersEnabled() && !m_tagFilter.isEmpty()) {
            QStringList paths;
            paths.reserve(m_files.size());
            for (const FileEntry &entry : std::as_const(m_files))
                paths.append(entry.path);
            const QStringList tagged = QuizTagStore::files(m_prefs, tag, paths);
            // Both lists are in the same order, so one pass picks the entries.
            m_taggedFiles.clear();
            qsizetype next = 0;
            for (const FileEntry &entry : std::as_const(m_files))
                if (next < tagged.size() && tagged.at(next) == entry.path) {
                    m_taggedFiles.append(entry);
                    ++next;
                }
        }
    }
    m_visibleFiles = m_taggedFiles;
    if (filtersEnabled() && !m_searchText.isEmpty())
        m_visibleFiles.removeIf([this](const FileEntry &entry) { return !entry.title.contains(m_searchText, Qt::CaseInsensitive); });
    updateRows();
    emit visibleFilesChanged();
}

void ContentViewState::refreshFolders()
{
    m_folderRows.clear();
    for (const QString &folder : vm()->folders()) {
        const QString name = QFileInfo(folder).fileName();
        // The bin has its own toolbar entry; projects have their own section.
        if (name == QLatin1String(LibraryStorage::RecentlyDeletedName)
            || (showsProjects() && name == QLatin1String(LibraryStorage::ProjectsName)))
            continue;
        m_folderRows.append({LibraryListModel::Kind::folder, folder, name, QString(), 0});
    }
    updateRows();
    emit folderRowsChanged();
}

void ContentViewState::refreshProjects()
{
    m_projectRows.clear();
    if (showsProjects()) {
        for (const QString &folder : LibraryStorage::projectFolders()) {
            qint64 color = 0;
            QFile file(folder + QLatin1Char('/') + QLatin1String(ProjectMeta::FileName));
            if (file.open(QIODevice::ReadOnly))
                if (const Result<ProjectMeta> meta = ProjectMeta::decode(file.readAll()))
                    color = meta->colorIndex;
            m_projectRows.append({LibraryListModel::Kind::project, folder, projectName(folder), QString(), color});
        }
    }
    updateRows();
    emit projectsChanged();
}

void ContentViewState::updateRows()
{
    using Kind = LibraryListModel::Kind;
    QList<LibraryListModel::Row> rows;
    rows.reserve(m_projectRows.size() + m_folderRows.size() + m_visibleFiles.size() + 5);
    if (showsProjects()) {
        rows.append({Kind::header, QString(), tr("Projects"), QString(), 0});
        rows.append(m_projectRows);
        rows.append({Kind::newProject, QString(), tr("New Project…"), QString(), 0});
    }
    if (!m_folderRows.isEmpty()) {
        rows.append({Kind::header, QString(), tr("Folders"), QString(), 0});
        rows.append(m_folderRows);
    }
    if (!m_visibleFiles.isEmpty()) {
        rows.append({Kind::header, QString(), tr("Quizzes"), QString(), 0});
        for (const FileEntry &entry : std::as_const(m_visibleFiles))
            rows.append({Kind::file, entry.path, entry.title, entry.fileName, 0});
    }
    m_rows->setRows(rows);
}

QStringList ContentViewState::visibleFilePaths() const
{
    QStringList paths;
    paths.reserve(m_visibleFiles.size());
    for (const FileEntry &entry : m_visibleFiles)
        paths.append(entry.path);
    return paths;
}

QString ContentViewState::folderTitle() const
{
    return vm()->canGoBack() ? QFileInfo(vm()->currentFolder()).fileName() : tr("Library");
}

QUrl ContentViewState::currentFolderUrl() const
{
    return QUrl::fromLocalFile(vm()->currentFolder());
}

bool ContentViewState::showsProjects() const
{
    return libraryModeFromText(libraryModeRaw()).value_or(LibraryMode::projects) == LibraryMode::projects
           && !vm()->canGoBack();
}

QString ContentViewState::projectName(const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(ProjectMeta::FileName));
    if (file.open(QIODevice::ReadOnly))
        if (const Result<ProjectMeta> meta = ProjectMeta::decode(file.readAll()))
            return meta->name;
    return QFileInfo(folder).fileName();
}

void ContentViewState::setLibraryError(const QString &error)
{
    if (m_libraryError == error)
        return;
    m_libraryError = error;
    emit libraryErrorChanged();
}

QStringList ContentViewState::quizFileNameFilters()
{
    return OpenRouter::quizFileNameFilters();
}

QString ContentViewState::displayName(const QString &path)
{
    QString name = LibraryStorage::deletingPathExtension(QFileInfo(path).fileName());
    if (name.endsWith(QChar(0x3164)))
        name = name.chopped(1).trimmed();
    return name;
}

// ---- Open modes --------------------------------------------------------------------------------------

QString ContentViewState::activeModeKind() const
{
    return m_activeMode ? LibraryOpenMode::kindText(m_activeMode->kind) : QString();
}

QString ContentViewState::activeModeFile() const
{
    return m_activeMode ? m_activeMode->path : QString();
}

QString ContentViewState::activeModeId() const
{
    return m_activeMode ? m_activeMode->id() : QString();
}

void ContentViewState::setActiveMode(const std::optional<LibraryOpenMode> &mode)
{
    if (m_activeMode == mode)
        return;
    m_activeMode = mode;
    emit activeModeChanged();
}

bool ContentViewState::prepareFailed(bool loaded, const QString &path)
{
    if (loaded) {
        setLibraryError({});
        return false;
    }
    const QString why = vm()->loadError();
    setLibraryError(tr("“%1” couldn’t be opened. %2").arg(displayName(path), why).trimmed());
    return true;
}

bool ContentViewState::openInQuiz(const QString &fileOrUrl)
{
    const LibraryOpenMode mode = LibraryOpenMode::make(LibraryOpenMode::Kind::quiz, fileOrUrl);
    Analytics::shared().track(QStringLiteral("quiz_open"));
    if (prepareFailed(m_content->openQuiz(mode.path), mode.path))
        return false;
    setActiveMode(mode);
    return true;
}

bool ContentViewState::openInStudy(const QString &fileOrUrl)
{
    const LibraryOpenMode mode = LibraryOpenMode::make(LibraryOpenMode::Kind::study, fileOrUrl);
    m_content->openStudy(mode.path);
    if (prepareFailed(vm()->selectedFile() == mode.path && vm()->loadError().isEmpty(), mode.path))
        return false;
    setActiveMode(mode);
    return true;
}

bool ContentViewState::openVoice(const QString &fileOrUrl)
{
    const LibraryOpenMode mode = LibraryOpenMode::make(LibraryOpenMode::Kind::voice, fileOrUrl);
    if (prepareFailed(m_content->openQuiz(mode.path), mode.path))
        return false;
    setActiveMode(mode);
    return true;
}

bool ContentViewState::openAnswerKey(const QString &fileOrUrl)
{
    const LibraryOpenMode mode = LibraryOpenMode::make(LibraryOpenMode::Kind::answerKey, fileOrUrl);
    m_content->openAnswerKey(mode.path);
    if (prepareFailed(vm()->selectedFile() == mode.path && vm()->loadError().isEmpty(), mode.path))
        return false;
    setActiveMode(mode);
    return true;
}

void ContentViewState::openWholeLibraryQuiz()
{
    m_wholeLibraryPending = true;
    vm()->buildWholeLibraryQuiz();
}

void ContentViewState::closeActiveMode()
{
    // A quiz left from its cover does not keep running unseen.
    if (vm()->quizActive())
        vm()->resetQuiz();
    setActiveMode(std::nullopt);
}

// ---- Toolbar -----------------------------------------------------------------------------------------

bool ContentViewState::toolbarReduced() const
{
    return kidsLayout();
}

bool ContentViewState::showReloadButton() const
{
    return !toolbarReduced() && flag(ABFlags::RefreshInToolbar, false) && flag(ShellKeys::AB, true);
}

bool ContentViewState::showStatsButton() const
{
    return !toolbarReduced() && !flag(ABFlags::Relayout, true);
}

bool ContentViewState::showImportButton() const
{
    // The plain borderless button; the glass variant exists only on the newer look.
    return !toolbarReduced() && flag(ABFlags::Relayout, true) && flag(ShellKeys::Apkg, false) && !flag(ShellKeys::GlassyScan, false);
}

QString ContentViewState::settingsSymbol() const
{
    return QStringLiteral("gearshape.fill");
}

bool ContentViewState::teacherMode() const
{
    return libraryModeFromText(libraryModeRaw()) == LibraryMode::teacher;
}

void ContentViewState::reload()
{
    vm()->loadFiles();
}

bool ContentViewState::openSettings()
{
    WindowManager *windows = WindowManager::shared();
    return windows && windows->openSettings();
}

bool ContentViewState::importFiles(const QVariantList &files)
{
    QStringList failed;
    for (const QVariant &value : files) {
        const QString source = localPath(value);
        const Result<QString> copy = LibraryStorage::importCopy(source, vm()->currentFolder());
        if (!copy)
            failed.append(QStringLiteral("%1: %2").arg(QFileInfo(source).fileName(), copy.error()));
    }
    vm()->loadFiles();
    if (!failed.isEmpty()) {
        setLibraryError(tr("Some files couldn’t be imported. %1").arg(failed.join(QStringLiteral("; "))));
        return false;
    }
    return true;
}

void ContentViewState::openFolder(const QString &folder)
{
    vm()->openFolder(folder);
}

void ContentViewState::goBack()
{
    vm()->goBack();
}

// ---- Covers and sheets -------------------------------------------------------------------------------

void ContentViewState::setShowRecentlyDeleted(bool shown)
{
    if (m_showRecentlyDeleted == shown)
        return;
    m_showRecentlyDeleted = shown;
    emit showRecentlyDeletedChanged();
}

void ContentViewState::threeFingerPress()
{
    if (m_tab == LibraryTag)
        setShowRecentlyDeleted(true);
}

void ContentViewState::showDebugCover(bool shown)
{
    if (m_showDebugEverything == shown)
        return;
    m_showDebugEverything = shown;
    emit showDebugEverythingChanged();
}

#define SHEET_SETTER(Setter, member, Type)                                                                   \
    void ContentViewState::Setter(Type value)                                                                \
    {                                                                                                        \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        emit sheetsChanged();                                                                                \
    }

SHEET_SETTER(setShowStats, m_showStats, bool)
SHEET_SETTER(setShowImporter, m_showImporter, bool)
SHEET_SETTER(setTagPickerFile, m_tagPickerFile, const QString &)
SHEET_SETTER(setShowTagManager, m_showTagManager, bool)
SHEET_SETTER(setMoveFileTarget, m_moveFileTarget, const QString &)
SHEET_SETTER(setShowNewProjectAlert, m_showNewProjectAlert, bool)
SHEET_SETTER(setNewProjectName, m_newProjectName, const QString &)
SHEET_SETTER(setRenameProjectTarget, m_renameProjectTarget, const QString &)
SHEET_SETTER(setRenameProjectName, m_renameProjectName, const QString &)
SHEET_SETTER(setOpenProject, m_openProject, const QString &)
#undef SHEET_SETTER

void ContentViewState::createProject()
{
    LibraryStorage::createProject(m_newProjectName);
    ++m_projectsVersion;
    refreshProjects();
}

bool ContentViewState::renameProject()
{
    bool ok = true;
    if (!m_renameProjectTarget.isEmpty()) {
        const QString target = m_renameProjectTarget;
        const QFileInfo metaFile(target + QLatin1Char('/') + QLatin1String(ProjectMeta::FileName));
        if (!QFileInfo(target).isDir()) {
            ok = false;
            setLibraryError(tr("The project “%1” no longer exists.").arg(QFileInfo(target).fileName()));
        } else if (metaFile.exists() && !metaFile.isReadable()) {
            // Never write over a file that could not even be read.
            ok = false;
            setLibraryError(tr("The project couldn’t be renamed: its “project.json” can’t be read."));
        } else {
            ProjectMeta meta = ProjectMeta::loadOrCreate(target);
            meta.name = m_renameProjectName;
            ok = meta.save(target);
            if (!ok)
                setLibraryError(tr("The project couldn’t be renamed: “project.json” could not be written."));
        }
    }
    setRenameProjectTarget(QString());
    ++m_projectsVersion;
    refreshProjects();
    return ok;
}

void ContentViewState::tagsChanged()
{
    vm()->loadFiles();
    refreshVisibleFiles(true);
}

bool ContentViewState::hostQuizFromFile(const QString &fileOrUrl)
{
    const QString path = LibraryOpenMode::make(LibraryOpenMode::Kind::quiz, fileOrUrl).path;
    auto loaded = LumoretViewModel::loadQuizData(path);
    if (!loaded) {
        setLibraryError(tr("“%1” can’t be hosted. %2").arg(displayName(path), loaded.error()));
        return false;
    }
    m_hostQuizFile = path;
    m_hostQuizTitle = LibraryStorage::deletingPathExtension(QFileInfo(path).fileName());
    emit hostQuizChanged();
    return true;
}

void ContentViewState::endHosting()
{
    if (m_hostQuizFile.isEmpty())
        return;
    m_hostQuizFile.clear();
    m_hostQuizTitle.clear();
    emit hostQuizChanged();
}

// ---- Hooks -------------------------------------------------------------------------------------------

QString ContentViewState::tabName(int tag)
{
    switch (tag) {
    case 0: return QStringLiteral("library");
    case 1: return QStringLiteral("study");
    case 2: return QStringLiteral("quiz");
    case 4: return QStringLiteral("maker");
    case 5: return QStringLiteral("planner");
    case 6: return QStringLiteral("trophies");
    case 7: return QStringLiteral("search");
    case 8: return QStringLiteral("debug");
    case 9: return QStringLiteral("converter");
    case 12: return QStringLiteral("web_builder");
    default: return QString::number(tag);
    }
}

void ContentViewState::logTabView(int tag)
{
    ContentView::logTabView(tabName(tag));
}

void ContentViewState::handleSwitchTab(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("tab"));
    if (value.metaType().id() != QMetaType::QString)
        return;
    const QString text = value.toString();
    if (text == u"maker")
        setTab(MakerTag);
    else if (text == u"planner")
        setTab(PlannerTag);
}

void ContentViewState::consumePendingShortcut()
{
    QuickActionManager::shared().consumePendingShortcutItem();
}

void ContentViewState::onFirstAppear()
{
    consumePendingShortcut();
    m_classroom->startAdvertising(myDisplayName());
    if (flag(ShellKeys::HasShownWelcome, false) || !m_content->standaloneFile().isEmpty())
        return;
    if (!m_showWelcome) {
        m_showWelcome = true;
        emit showWelcomeChanged();
    }
}

void ContentViewState::finishWelcome()
{
    m_prefs.setBool(QString::fromLatin1(ShellKeys::HasShownWelcome), true);
    if (m_showWelcome) {
        m_showWelcome = false;
        emit showWelcomeChanged();
    }
}

void ContentViewState::checkDebugCode(const QString &text)
{
    if (text.toLower() != QLatin1String(DebugUnlockCode))
        return;
    m_prefs.setBool(QString::fromLatin1(ShellKeys::DebugMeEverything), true);
    setLibrarySearchText(QString());
}

void ContentViewState::onPreferenceChanged(const QString &key)
{
    if (key == modeKey) {
        refreshVisibleFiles(true);
        refreshFolders();
        refreshProjects();
    }
    if (key == QLatin1String(CoreKeys::DisplayName))
        m_classroom->startAdvertising(myDisplayName());
    if (key == QLatin1String(QuizTagStore::AssignmentsKey))
        refreshVisibleFiles(true);
    if (isChromeKey(key))
        emit settingsChanged();
}

void ContentViewState::onPosted(const QString &name, const QVariantMap &userInfo)
{
    if (name == QLatin1String(AppNotifications::SwitchTab))
        handleSwitchTab(userInfo);
    else if (name == QLatin1String(AppNotifications::FilesChanged))
        vm()->loadFiles();
}
