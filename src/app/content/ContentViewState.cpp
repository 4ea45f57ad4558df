/*
 * Coordinates the tabbed root: it derives the tabs from preferences, opens files in a cover, and
 * reports what could not be opened through the library's error line. Requests from the library
 * screen arrive as signals, go to the ContentView or its view model to load the file, and end in
 * setActiveMode() only when the load succeeded. The view model, its session and the preferences
 * are shared state, so the constructor turns their change signals into settingsChanged and
 * coverChanged, which make QML read the computed properties again. Nothing derived is cached here:
 * tabs, flags and layout are worked out at each read, so a missing signal would leave the screen
 * stale.
 */
#include "ContentViewState.h"

#include "ABFlags.h"
#include "ActivityStatusCenter.h"
#include "Analytics.h"
#include "AppNotifications.h"
#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "ClassroomProtocol.h"
#include "ContentView.h"
#include "CoreKeys.h"
#include "LibraryBrowser.h"
#include "LibraryModes.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MacRootView.h"
#include "OpenRouter.h"
#include "Preferences.h"
#include "QuickActionManager.h"
#include "QuizDocument.h"
#include "ShellKeys.h"
#include "WelcomeCover.h"
#include "WindowManager.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Keys whose change can alter the tabs, the toolbar or the library chrome.
bool isChromeKey(const QString &key)
{
    // onPreferenceChanged() emits settingsChanged for these keys, and that is the NOTIFY signal of
    // tabs, ankiMode and the other preference-based properties. A preference newly read by one of
    // those getters has to be listed here too, or QML keeps the old value until something else
    // emits the signal.
    static const char *const keys[] = {
        CoreKeys::LibraryMode, CoreKeys::LibraryBackground, ABFlags::MakerRedesign, CoreKeys::DisplayName,
        ShellKeys::AnkiMode, ShellKeys::TrophiesOn, ShellKeys::DebugMeEverything, ABFlags::RefreshInToolbar,
        ShellKeys::AB, ABFlags::Relayout, ShellKeys::WorksheetScanLibrary, ShellKeys::ShowGearVariant,
        ShellKeys::Apkg, ShellKeys::GlassyScan, ShellKeys::GlassyAnki};
    return std::any_of(std::begin(keys), std::end(keys), [&key](const char *k) { return key == QLatin1String(k); });
}

// The map keys are what QML reads, and tabTags() reads "tag" back, so they must be renamed
// together. The symbols passed by tabs() all have an entry in the ContentSymbols table; a new one
// needs its own entry there to get a glyph.
QVariantMap tabEntry(int tag, const QString &title, const char *symbol)
{
    return {{QStringLiteral("tag"), tag}, {QStringLiteral("title"), title},
            {QStringLiteral("symbol"), QString::fromLatin1(symbol)}};
}

} // namespace

// Members are initialised in the order the class declares them, so m_content has to stay declared
// before m_library and m_subjectQuiz, which take its view model. The cover state receives a
// reference to this object while m_library and the later members are not yet set, so its
// constructor must not read them.
ContentViewState::ContentViewState(QObject *parent)
    : QObject(parent), m_prefs(Preferences::shared()), m_content(new ContentView(m_prefs, this)), m_cover(new OpenModeCoverState(*this)),
      m_library(new LibraryScreenState(m_content->vm(), OpenRouter::quizFileNameFilters(), this)),
      m_subjectQuiz(new SubjectQuizState(m_content->vm(), this))
{
    connect(&m_prefs, &Preferences::valueChanged, this, &ContentViewState::onPreferenceChanged);
    connect(&AppNotifications::shared(), &AppNotifications::switchTabRequested, this, &ContentViewState::handleSwitchTab);
    // The lambda connections name this as context object, so Qt drops them when this state is
    // destroyed, even though the shared notifications object is not its child.
    connect(&AppNotifications::shared(), &AppNotifications::filesChanged, this,
            [this] { vm()->library().loadFiles(); });
    connect(m_content, &ContentView::showDebugEverythingChanged, this, &ContentViewState::showDebugEverythingChanged);
    connect(m_content, &ContentView::explorerRequested, this, &ContentViewState::explorerRequested);

    connect(m_library, &LibraryScreenState::librarySearchTextChanged, this,
            [this] { checkDebugCode(m_library->librarySearchText()); });
    connect(m_library, &LibraryScreenState::openInQuizRequested, this, &ContentViewState::openInQuiz);
    connect(m_library, &LibraryScreenState::openInStudyRequested, this, &ContentViewState::openInStudy);
    connect(m_library, &LibraryScreenState::openVoiceRequested, this, &ContentViewState::openVoice);
    connect(m_library, &LibraryScreenState::openAnswerKeyRequested, this, &ContentViewState::openAnswerKey);
    connect(m_library, &LibraryScreenState::hostQuizFromFileRequested, this, &ContentViewState::hostQuizFromFile);
    connect(m_library, &LibraryScreenState::wholeLibraryQuizRequested, this, &ContentViewState::openWholeLibraryQuiz);
    connect(m_library, &LibraryScreenState::settingsRequested, this, &ContentViewState::openSettings);

    // A finished subject quiz is presented under the same path as the whole-library quiz, so both
    // have the same kind and file in the active mode.
    connect(m_subjectQuiz, &SubjectQuizState::quizReady, this, [this] {
        setActiveMode(LibraryOpenMode{LibraryOpenMode::Kind::quiz, QString::fromLatin1(LibraryModes::WholeLibraryPath)});
    });
    LumoretViewModel *model = vm();
    connect(model, &LumoretViewModel::libraryBusyChanged, this, [this] { m_library->setBusy(vm()->libraryBusy()); });
    // Voice quizzes depend on the model being available, and voiceQuizEnabled has settingsChanged
    // as its NOTIFY signal, so availability is passed on as if it were a setting.
    connect(&model->checker(), &AnswerChecker::modelAvailabilityChanged, this, &ContentViewState::settingsChanged);
    connect(model->run(), &QuizSession::quizActiveChanged, this, &ContentViewState::quizActiveChanged);
    // Both signals have the same member-pointer type, which is what lets one initializer list hold
    // them. quizActiveChanged is therefore connected twice: once to this class's signal of that
    // name and once to coverChanged.
    for (auto signal : {&QuizSession::quizActiveChanged, &QuizSession::wlpModeChanged})
        connect(model->run(), signal, this, &ContentViewState::coverChanged);
    connect(model, &LumoretViewModel::selectedFileChanged, this, &ContentViewState::coverChanged);
    connect(model->setup(), &RunSetup::cramModeChanged, this, &ContentViewState::coverChanged);
    // The inputs of the cover meet in coverChanged, which this passes on to the cover state. The
    // two connections below feed it mode and setting changes, so code that already emits
    // activeModeChanged or settingsChanged need not emit coverChanged as well.
    connect(this, &ContentViewState::coverChanged, m_cover, &OpenModeCoverState::changed);
    connect(this, &ContentViewState::activeModeChanged, this, &ContentViewState::coverChanged);
    connect(this, &ContentViewState::settingsChanged, this, &ContentViewState::coverChanged);
    // This signal can also answer a build that openWholeLibraryQuiz() did not ask for; the pending
    // flag tells them apart. It is cleared before anything opens, so one request is answered at
    // most once.
    connect(model, &LumoretViewModel::wholeLibraryQuizBuilt, this, [this](bool installed) {
        if (!m_wholeLibraryPending)
            return;
        m_wholeLibraryPending = false;
        // Only a quiz the build made opens: a failed build leaves the loaded quiz as it was, and the
        // cover must not show it under the whole library's name.
        const QString leftOut = vm()->leftOutOfMerge();
        // All three must hold: the build installed its result, the session is in whole-library
        // mode, and there is a quiz to show. Otherwise the error branch runs and the active mode
        // is left alone.
        if (installed && vm()->session().wlpMode() && vm()->hasQuiz()) {
            setActiveMode(LibraryOpenMode{LibraryOpenMode::Kind::quiz, QString::fromLatin1(LibraryModes::WholeLibraryPath)});
            // The notice is set after setActiveMode() because that call clears it. By then the
            // cover has been told of the new mode with an empty notice, so coverChanged is emitted
            // once more to show the text.
            m_coverNotice = leftOut;
            emit coverChanged();
        } else {
            // An empty error message is replaced by the general "no quizzes" text, and the files
            // left out follow on a new line. The library therefore gets an explanation even when
            // the build gave no reason.
            const QString error = vm()->errorMessage().isEmpty() ? LumoretViewModel::noQuizzesMessage()
                                                                 : vm()->errorMessage();
            m_library->setLibraryError(leftOut.isEmpty() ? error : error + u'\n' + leftOut);
        }
    });
}

ContentViewState::~ContentViewState() = default;

LumoretViewModel *ContentViewState::vm() const
{
    return m_content->vm();
}

bool ContentViewState::flag(const char *key) const
{
    return ABFlags::isOn(m_prefs, QString::fromLatin1(key));
}

// ---- Layout and tabs ---------------------------------------------------------------------------------

void ContentViewState::setTab(int tab)
{
    // Selecting the current tab again emits nothing and logs no view. The tab shown at start is
    // set by the member's initial value, so it does not pass through here and is not logged by
    // this method.
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
    logTabView(tab);
}

bool ContentViewState::kidsLayout() const
{
    return LibraryModes::isSimpleMode(m_prefs);
}

QVariantList ContentViewState::tabs() const
{
    // The simple layout returns before the other flags are read, so trophies and debug switches
    // have no effect on its two tabs.
    if (kidsLayout())
        return {tabEntry(LibraryTag, tr("Tests"), "questionmark.text.page.fill"),
                tabEntry(TrophiesTag, tr("Stars"), "star.fill")};
    // The plain layout of this platform: no Search tab; the library carries its own search field.
    const LibraryMode mode = storedLibraryMode(m_prefs);
    // The order of the appends is the order on screen. With trophies on and Anki and debug off,
    // normal mode gives tags 0, 6, 5, 13, 4, while teacher mode gives 0, 5, 9, 12, 4: no trophies
    // or analytics, but the converter and the web builder. The debug tab, when on, comes just
    // before Analytics or Maker.
    const bool teacher = mode == LibraryMode::teacher;
    QVariantList list{tabEntry(LibraryTag, tr("Library"), "folder")};
    if (!flag(ShellKeys::AnkiMode) && flag(ShellKeys::TrophiesOn) && !teacher)
        list.append(tabEntry(TrophiesTag, tr("Trophies"), "trophy"));
    list.append(tabEntry(PlannerTag, tr("Planner"), "calendar"));
    if (teacher) {
        list.append(tabEntry(ConverterTag, tr("Converter"), "doc.on.doc.fill"));
        list.append(tabEntry(WebBuilderTag, tr("Web Builder"), "globe"));
    }
    if (flag(ShellKeys::DebugMeEverything))
        list.append(tabEntry(DebugTag, QStringLiteral("dme"), "battery.100percent.bolt"));
    if (mode == LibraryMode::normal)
        list.append(tabEntry(AnalyticsTag, tr("Analytics"), "chart.xyaxis.line"));
    list.append(tabEntry(MakerTag, tr("Maker"), "hammer.fill"));
    return list;
}

QList<int> ContentViewState::tabTags() const
{
    QList<int> tags;
    // Taken from tabs() itself, so the tags follow the same order and conditions as the tabs
    // shown.
    for (const QVariant &entry : tabs())
        tags.append(entry.toMap().value(QStringLiteral("tag")).toInt());
    return tags;
}

bool ContentViewState::showsActivityBanner() const
{
    return ActivityStatusCenter::bannerAllowed(storedLibraryMode(m_prefs));
}

bool ContentViewState::quizActive() const
{
    return vm()->session().quizActive();
}

bool ContentViewState::hasLibraryBackground() const
{
    return LibraryModes::hasLibraryBackground(m_prefs);
}

bool ContentViewState::makerredesign() const
{
    return flag(ABFlags::MakerRedesign);
}

QString ContentViewState::myDisplayName() const
{
    return ClassroomHost::teacherName(m_prefs);
}

QString ContentViewState::quizNotice(int tag) const
{
    if (!quizActive())
        return {};
    // Tags without a case, such as the library, analytics and debug tabs, get an empty notice and
    // so keep their screen while a quiz runs.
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
    // Presenting the mode that is already active, or closing when none is, ends here: no signal,
    // and the current notice stays. A real change drops the notice, since it belonged to the
    // previous cover.
    if (m_activeMode == mode)
        return;
    m_activeMode = mode;
    m_coverNotice.clear();
    emit activeModeChanged();
}

void ContentViewState::clearCoverNotice()
{
    m_coverNotice.clear();
    emit coverChanged();
}

// Returns true when the open failed, the reverse of its argument, so callers can leave early. A
// success also wipes the error of an earlier attempt.
bool ContentViewState::prepareFailed(bool loaded, const QString &path)
{
    if (loaded) {
        m_library->setLibraryError({});
        return false;
    }
    const QString why = vm()->loadError();
    // Passing both values to one arg() call fills them in a single pass, so a file name that
    // itself contains "%2" is not replaced. When the view model gives no reason, trimmed() removes
    // the space left at the end.
    m_library->setLibraryError(tr("“%1” couldn’t be opened. %2").arg(LibraryScreenState::displayName(path), why).trimmed());
    return true;
}

bool ContentViewState::openInQuiz(const QString &fileOrUrl)
{
    const LibraryOpenMode mode = LibraryOpenMode::make(LibraryOpenMode::Kind::quiz, fileOrUrl);
    Analytics::shared().track(QStringLiteral("quiz_open"));
    // The lambda keeps its own copy of the mode, because the load may finish after this method has
    // returned. On this path the result is that of openQuizInBackground(), and the success or
    // failure of the load is handled in the callback.
    if (LumoretViewModel::opensInBackground(mode.path)) {
        // The cover opens once the quiz is in; meanwhile the library shows it is busy.
        return m_content->openQuizInBackground(mode.path, [this, mode](bool loaded) {
            if (!prepareFailed(loaded, mode.path))
                setActiveMode(mode);
        });
    }
    if (prepareFailed(m_content->openQuiz(mode.path), mode.path))
        return false;
    setActiveMode(mode);
    return true;
}

bool ContentViewState::openInStudy(const QString &fileOrUrl)
{
    const LibraryOpenMode mode = LibraryOpenMode::make(LibraryOpenMode::Kind::study, fileOrUrl);
    m_content->openStudy(mode.path);
    // The result of the open is read from the view model. Both tests are needed: a different
    // selected file means this one was not taken, and a load error rules out a file that is
    // selected but could not be read.
    if (prepareFailed(vm()->selectedFile() == mode.path && vm()->loadError().isEmpty(), mode.path))
        return false;
    setActiveMode(mode);
    return true;
}

bool ContentViewState::openVoice(const QString &fileOrUrl)
{
    const LibraryOpenMode mode = LibraryOpenMode::make(LibraryOpenMode::Kind::voice, fileOrUrl);
    // The voice cover uses the same openQuiz() call as the quiz cover, but has no background
    // branch: the mode is set directly after the call returns.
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
    // A build already under way (a subject quiz too) answers nothing to this request: waiting for an
    // answer would open the cover on a later, unrelated build.
    if (vm()->libraryBusy())
        return;
    // Set before the build starts, so that an answer arriving during the call below would still
    // find the request pending.
    m_wholeLibraryPending = true;
    vm()->buildWholeLibraryQuiz();
}

void ContentViewState::closeActiveMode()
{
    if (!m_activeMode)
        return;
    // The session is reset for quiz and voice only; study cards and the answer key just lose their
    // cover. A new kind needs a case here, as there is no default and its cover would stay open.
    switch (m_activeMode->kind) {
    case LibraryOpenMode::Kind::quiz: closeQuizCover(); break;
    case LibraryOpenMode::Kind::voice: leaveVoiceCover(); break;
    case LibraryOpenMode::Kind::study:
    case LibraryOpenMode::Kind::answerKey: closeOpenModeCover(); break;
    }
}

void ContentViewState::closeQuizCover()
{
    // The mode is cleared first, so whatever reacts to the signals of the session reset already
    // finds no active cover.
    setActiveMode(std::nullopt);
    vm()->session().resetQuiz();
}

void ContentViewState::closeOpenModeCover()
{
    setActiveMode(std::nullopt);
}

void ContentViewState::toggleTeacherShowAnswers()
{
    m_content->toggleTeacherShowAnswers();
}

bool ContentViewState::ankiMode() const
{
    return flag(ShellKeys::AnkiMode);
}

bool ContentViewState::voiceQuizEnabled() const
{
    // Whether a user can take a voice quiz is no A/B matter: the model is all it needs.
    return vm()->checker().modelAvailable();
}

bool ContentViewState::teacherMode() const
{
    return LibraryModes::isTeacherMode(m_prefs);
}

bool ContentViewState::openSettings()
{
    WindowManager *windows = WindowManager::shared();
    return windows && windows->openSettings();
}

// ---- Covers and sheets -------------------------------------------------------------------------------

bool ContentViewState::showLibrarySheet(int sheet)
{
    // Refused before any sheet opens. An unknown sheet number also returns false, before setTab(),
    // so a failed request leaves the selected tab as it was.
    if (kidsLayout())
        return false;
    switch (MacRootView::LibrarySheet(sheet)) {
    case MacRootView::StatsSheet: m_library->openSheet(LibraryScreenState::Sheet::Stats); break;
    case MacRootView::TrophiesSheet: m_library->openSheet(LibraryScreenState::Sheet::Trophies); break;
    case MacRootView::SampleLibrarySheet: m_library->openSheet(LibraryScreenState::Sheet::SampleLibrary); break;
    case MacRootView::ImportSheet: m_library->openSheet(LibraryScreenState::Sheet::Importer); break;
    default: return false;
    }
    setTab(LibraryTag);
    return true;
}

void ContentViewState::threeFingerPress()
{
    if (m_tab == LibraryTag)
        m_library->openSheet(LibraryScreenState::Sheet::RecentlyDeleted);
}

bool ContentViewState::showDebugEverything() const
{
    return m_content->showDebugEverything();
}

void ContentViewState::showDebugCover(bool shown)
{
    m_content->showDebugCover(shown);
}

void ContentViewState::showExplorer()
{
    m_content->showExplorer();
}

bool ContentViewState::hostQuizFromFile(const QString &fileOrUrl)
{
    const QString path = LibraryOpenMode::make(LibraryOpenMode::Kind::quiz, fileOrUrl).path;
    // Only a single-file quiz can be hosted; the host screen loads it the same way.
    auto loaded = LoadedQuiz::load(path);
    if (!loaded) {
        // The loader's sentence speaks of "this file"; the library's message line names it.
        const QString name = LibraryScreenState::displayName(path);
        if (loaded.failure().is(QuizError::Code::Decode))
            m_library->setLibraryError(tr("“%1” can’t be hosted: it is damaged or in an unknown format.").arg(name));
        else if (loaded.failure().is(QuizError::Code::TooLarge))
            m_library->setLibraryError(tr("“%1” can’t be hosted: it is larger than any quiz Lumoret can open.").arg(name));
        else
            m_library->setLibraryError(loaded.error());
        return false;
    }
    m_hostQuizFile = path;
    m_hostQuizTitle = LibraryStorage::deletingPathExtension(QFileInfo(path).fileName());
    emit hostQuizChanged();
    return true;
}

void ContentViewState::endHosting()
{
    // An empty path means nothing is hosted, so a second call emits no further hostQuizChanged.
    if (m_hostQuizFile.isEmpty())
        return;
    m_hostQuizFile.clear();
    m_hostQuizTitle.clear();
    emit hostQuizChanged();
}

// ---- Hooks -------------------------------------------------------------------------------------------

QString ContentViewState::tabName(int tag)
{
    return ContentView::tabName(tag);
}

void ContentViewState::logTabView(int tag)
{
    ContentView::logTabView(tabName(tag));
}

void ContentViewState::handleSwitchTab(AppNotifications::Tab tab)
{
    setTab(ContentView::switchTabTag(tab));
}

void ContentViewState::consumePendingShortcut()
{
    QuickActionManager::shared().consumePendingShortcutItem();
}

void ContentViewState::onFirstAppear()
{
    // Runs before the test below because that test can return early, and the pending action must
    // be handled in that case too. For a window with a standalone file, the short-circuit also
    // means present() is not called.
    consumePendingShortcut();
    if (!m_content->standaloneFile().isEmpty() || !WelcomeCover::shared().present(m_prefs, this))
        return;
    if (!m_showWelcome) {
        m_showWelcome = true;
        emit showWelcomeChanged();
    }
}

void ContentViewState::onShown()
{
    m_content->vm()->browser()->loadFilesIfChanged();
}

void ContentViewState::finishWelcome()
{
    // The completion is recorded even when this state is not showing the pages; the signal is sent
    // only when the visible flag really changes.
    WelcomeCover::shared().finish(m_prefs);
    if (m_showWelcome) {
        m_showWelcome = false;
        emit showWelcomeChanged();
    }
}

void ContentViewState::checkDebugCode(const QString &text)
{
    // Called for every change of the search text. The typed text is lowered before the comparison,
    // so the constant must itself be lower case to match.
    if (text.toLower() != QLatin1String(DebugUnlockCode))
        return;
    m_prefs.setBool(QString::fromLatin1(ShellKeys::DebugMeEverything), true);
    // Clearing the field can bring the changed signal back into this method, where the cleared
    // text no longer matches and the call ends. The preference set above is a chrome key, so its
    // change signal makes the tabs refresh.
    m_library->setLibrarySearchText(QString());
}

void ContentViewState::onPreferenceChanged(const QString &key)
{
    // settingsChanged already leads to coverChanged through the constructor's connection, so the
    // else loses nothing. Showing the teacher's answers affects the cover alone and leaves the
    // tabs untouched.
    if (ClassroomClient::isDisplayNameKey(key) || isChromeKey(key))
        emit settingsChanged();
    else if (key == QLatin1String(CoreKeys::TeacherShowAnswers))
        emit coverChanged();
}
