/*
 * Backs a window's content: it makes the view model, loads quiz files through it and passes on the
 * stored settings the screen shows. Loads go through load() or openQuizInBackground(), which both
 * raise m_loadCount; openQuiz() and the background path then finish in opened(), which records
 * successes as recent. A window with a file of its own is given it by setStandaloneFile() before
 * singleFileOnAppear(), which may run at every showing. Preference changes, tab requests and the
 * quiz's active state arrive through connections made in the constructor and leave as signals.
 */
#include "ContentView.h"

#include "ActivityStatusCenter.h"
#include "AppNotifications.h"
#include "Analytics.h"
#include "CoreKeys.h"
#include "AppServices.h"
#include "AppStartup.h"
#include "LibraryFolder.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "PlayerKeys.h"
#include "Preferences.h"
#include "FilePaths.h"
#include "RecentFiles.h"
#include "SubsystemWiring.h"
#include "WindowManager.h"

#include <QFileInfo>

namespace {

// A window's view model, with the subsystems listening before its constructor scans the library.
LumoretViewModel *windowViewModel(QObject *parent)
{
    SubsystemWiring::install();
    auto *vm = new LumoretViewModel(parent);
    vm->checker().setLanguageModel(&AppServices::languageModel());
    vm->setRecentlyDeletedBin(&AppServices::recentlyDeletedBin());
    // Another folder chosen for the library is listed at once, not at the next start.
    LibraryFolder &folder = LibraryFolder::shared();
    vm->browser()->setRoot(folder.root());
    // The view model is the connection's context object, so the lambda is dropped with it and
    // never runs on a destroyed one.
    QObject::connect(&folder, &LibraryFolder::rootChanged, vm,
                     [vm, &folder] { vm->browser()->setRoot(folder.root()); });
    return vm;
}

} // namespace

ContentView::ContentView(QObject *parent) : ContentView(Preferences::shared(), parent) {}

ContentView::ContentView(Preferences &prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_vm(windowViewModel(this))
{
    AppStartup::makeNotificationDelegateCurrent();
    AppStartup::runLaunchTasksOnce();
    connect(m_vm->run(), &QuizSession::quizActiveChanged, this, &ContentView::modePickerEnabledChanged);
    // Read before the connection below, so the first change is compared with the mode the window
    // started in and an unchanged mode is not logged as a change.
    m_lastMode = libraryModeRaw();
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &key) {
        // The key alone is no proof of a new mode: only a differing text is logged, while
        // settingsChanged below goes out for either key regardless.
        if (key == QLatin1String(CoreKeys::LibraryMode) && libraryModeRaw() != m_lastMode) {
            m_lastMode = libraryModeRaw();
            logModeChange(m_lastMode);
        }
        if (key == QLatin1String(CoreKeys::LibraryMode) || key == QLatin1String(CoreKeys::TeacherShowAnswers))
            emit settingsChanged();
    });
    // The tabbed root keeps its own tab; a quiz window's content follows the request all the same.
    connect(&AppNotifications::shared(), &AppNotifications::switchTabRequested, this, [this](AppNotifications::Tab tab) {
        const int tag = switchTabTag(tab);
        // Without a standalone file the request is ignored here. A request for the tab already
        // shown is neither signalled nor logged again.
        if (m_standaloneFile.isEmpty() || tag == m_tab)
            return;
        m_tab = tag;
        emit tabChanged();
        logTabView(tabName(m_tab));
    });
}

ContentView::~ContentView() = default;

void ContentView::setStandaloneFile(const QString &path)
{
    if (m_standaloneFile == path)
        return;
    m_standaloneFile = path;
    emit standaloneFileChanged();
}

QString ContentView::displayName() const
{
    return LibraryStorage::displayName(m_standaloneFile);
}

void ContentView::setStandaloneMode(int mode)
{
    // The mode can't change under a running quiz.
    if (m_standaloneMode == mode || m_vm->session().quizActive())
        return;
    m_standaloneMode = mode;
    emit standaloneModeChanged();
    // Mode 0 is logged as the quiz tab, every other value as study.
    logTabView(mode == 0 ? QStringLiteral("quiz") : QStringLiteral("study"));
}

QString ContentView::tabName(int tag)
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
    // A tag without a name is logged as its number, so 3 gives "3".
    default: return QString::number(tag);
    }
}

int ContentView::switchTabTag(AppNotifications::Tab tab)
{
    // Every tab other than Maker leads to 5, the planner; a value added to the enum would land
    // there too until it gets a case of its own.
    return tab == AppNotifications::Tab::Maker ? 4 : 5;
}

void ContentView::showDebugCover(bool shown)
{
    if (m_showDebugEverything == shown)
        return;
    m_showDebugEverything = shown;
    emit showDebugEverythingChanged();
}

void ContentView::logTabView(const QString &tab)
{
    Analytics::shared().track(QStringLiteral("tab_view"), {{QStringLiteral("tab"), tab}});
}

void ContentView::logModeChange(const QString &mode)
{
    Analytics::shared().track(QStringLiteral("mode_change"), {{QStringLiteral("mode"), mode}});
}

bool ContentView::modePickerEnabled() const
{
    // The same condition makes setStandaloneMode() refuse a change; the constructor ties its
    // notification to quizActiveChanged.
    return !m_vm->session().quizActive();
}

void ContentView::setShowHTMLPreview(bool shown)
{
    if (m_showHTMLPreview == shown)
        return;
    m_showHTMLPreview = shown;
    emit showHTMLPreviewChanged();
}

void ContentView::setActiveMode(const QString &mode)
{
    if (m_activeMode == mode)
        return;
    m_activeMode = mode;
    emit activeModeChanged();
}

QString ContentView::libraryModeRaw() const
{
    // The text as stored, used to compare and log modes; decisions such as isTeacherMode() go
    // through storedLibraryMode() instead.
    return m_prefs.text(QString::fromLatin1(CoreKeys::LibraryMode));
}

bool ContentView::isTeacherMode() const
{
    return storedLibraryMode(m_prefs) == LibraryMode::teacher;
}

bool ContentView::teacherShowAnswers() const
{
    return m_prefs.flag(QString::fromLatin1(CoreKeys::TeacherShowAnswers));
}

QString ContentView::teacherEyeSymbol() const
{
    return teacherShowAnswers() ? QStringLiteral("eye.fill") : QStringLiteral("eye.slash.fill");
}

bool ContentView::showsActivityBanner() const
{
    return ActivityStatusCenter::bannerAllowed(storedLibraryMode(m_prefs));
}

void ContentView::singleFileOnAppear()
{
    if (WindowManager *windows = WindowManager::shared())
        windows->setMinimumWindowSize(WindowManager::MinimumWidth, WindowManager::MinimumHeight);
    // Nothing to do without an own file, when it is already the selected one, or while its
    // background load is still running; the last keeps a second showing from starting another
    // load.
    if (m_standaloneFile.isEmpty() || m_vm->selectedFile() == m_standaloneFile || m_ownFileLoading)
        return;
    // A file that failed to load is not read again at every showing (the view model went back to what
    // it had); only another file loaded since then gives way to the window's own file.
    if (m_failedWith && *m_failedWith == m_vm->selectedFile())
        return;
    m_failedWith.reset();
    // A file named on the command line may be large, or only claim to be (a sparse one): reading it
    // must not hold the window.
    if (LumoretViewModel::opensInBackground(m_standaloneFile)) {
        // The result says whether a background load was taken on. If not, control falls through to
        // the direct openQuiz() below.
        m_ownFileLoading = openQuizInBackground(m_standaloneFile, [this](bool opened) {
            m_ownFileLoading = false;
            if (!opened)
                m_failedWith = m_vm->selectedFile();
            emit loadCountChanged();
            emit ownFileOpened(opened);
        });
        if (m_ownFileLoading) {
            emit loadCountChanged();
            return;
        }
    }
    if (!openQuiz(m_standaloneFile))
        m_failedWith = m_vm->selectedFile();
    // load() already signalled once, but before m_failedWith was set; this second signal follows
    // with the outcome recorded and the count unchanged.
    emit loadCountChanged();
}

bool ContentView::load(const QString &path)
{
    m_vm->setSelectedFile(path);
    const bool loaded = m_vm->loadQuiz(path);
    // Counts attempts, so a failed load raises it as well.
    ++m_loadCount;
    emit loadCountChanged();
    return loaded;
}

bool ContentView::openQuiz(const QString &path)
{
    return opened(path, load(path));
}

bool ContentView::openQuizInBackground(const QString &path, std::function<void(bool)> done)
{
    return m_vm->openQuizInBackground(path, [this, path, done = std::move(done)](bool loaded) {
        // Counted when the answer arrives, not when the load is requested. The file is then
        // recorded as recent before done hears the result.
        ++m_loadCount;
        emit loadCountChanged();
        done(opened(path, loaded));
    });
}

bool ContentView::opened(const QString &path, bool loaded)
{
    if (!loaded)
        return false;
    RecentFiles::record(path);
    return true;
}

void ContentView::openStudy(const QString &path)
{
    const bool flashcards = m_prefs.flag(QString::fromLatin1(PlayerKeys::StudyFlashcards));
    Analytics::shared().track(QStringLiteral("study_open"), {{QStringLiteral("flashcards"), flashcards}});
    // Calls load() rather than openQuiz(), so this path does not pass through opened() and its
    // recent-files entry.
    load(path);
    setActiveMode(QStringLiteral("study"));
}

void ContentView::openAnswerKey(const QString &path)
{
    load(path);
    setActiveMode(QStringLiteral("answerKey"));
}

void ContentView::toggleTeacherShowAnswers()
{
    // No signal is emitted here: the constructor's valueChanged handler turns a change of this key
    // into settingsChanged, wherever the change was made.
    m_prefs.setBool(QString::fromLatin1(CoreKeys::TeacherShowAnswers), !teacherShowAnswers());
}
