/*
 * Drives the desktop shell through the real window manager and QML engine, and checks what a user
 * would see: sections, shortcuts, menus, quiz windows, recents, alerts, the activity banner and
 * classroom hosting. A fresh WindowManager and OpenRouter are built before each test function and
 * data row and torn down after it, while preferences, recents, analytics and activity state live
 * in process-wide singletons that have to be reset by hand. Objects are looked up by objectName,
 * then clicked or read by property. Where a result arrives through an animation, a resize or
 * delayed creation the check polls with the QTRY macros; a plain comparison right after an action
 * demands that the change is immediate. QML warnings raised on the window manager's engine fail
 * the case in cleanup().
 */
#include "ActivityStatusCenter.h"
#include "AppNotifications.h"
#include "Analytics.h"
#include "AppStartup.h"
#include "ContentView.h"
#include "DesktopApps.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MacClassroomPane.h"
#include "MacCommands.h"
#include "MacRecentQuizzes.h"
#include "MacRootView.h"
#include "OpenedUrls.h"
#include "OpenRouter.h"
#include "Preferences.h"
#include "QuizSaveActivity.h"
#include "QuizShareService.h"
#include "RecentQuizzesStore.h"
#include "ScreenPlugins.h"
#include "TestSupport.h"
#include "WindowManager.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QDir>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <memory>

namespace {

// Every object below root: QObject children, visual children and popup contents.
QList<QObject *> everything(QObject *root)
{
    // Walks breadth first and includes root itself. An item is often both a QObject child and a
    // visual child of the same parent, so "seen" keeps it from being listed twice and stops any
    // cycle between the two kinds of link.
    QList<QObject *> all;
    QList<QObject *> queue{root};
    QSet<QObject *> seen;
    while (!queue.isEmpty()) {
        QObject *o = queue.takeFirst();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        all << o;
        queue << o->children();
        if (auto *item = qobject_cast<QQuickItem *>(o)) {
            for (QQuickItem *child : item->childItems())
                queue << child;
        }
        // A window's content item is queued explicitly so that the visual tree is entered even
        // when the search starts at the window itself.
        if (auto *window = qobject_cast<QQuickWindow *>(o))
            queue << window->contentItem();
    }
    return all;
}

// Finds a named object anywhere below root.
QObject *find(QObject *root, const QString &name)
{
    // The tree is walked anew on each call, which lets callers repeat the search inside
    // QTRY_VERIFY until a lazily made object turns up. Where several objects share a name, the one
    // nearest to root wins, so a search for a repeated name such as "activityPill" has to start
    // from a narrower root. Gives null when nothing matches.
    for (QObject *o : everything(root))
        if (o->objectName() == name)
            return o;
    return nullptr;
}

// Builds a quiz of typed questions numbered from one: quizJson(2) holds "q1" and "q2", with the
// prompts "Question 1" and "Question 2" and the answers "Answer 1" and "Answer 2". The count
// passed in is what the tests later expect from questionCount().
QByteArray quizJson(int questions)
{
    QJsonObject all;
    for (int i = 1; i <= questions; ++i) {
        all.insert(QStringLiteral("q%1").arg(i),
                   QJsonObject{{QStringLiteral("type"), QJsonArray{QStringLiteral("typed")}},
                               {QStringLiteral("prompts"), QJsonArray{QStringLiteral("Question %1").arg(i)}},
                               {QStringLiteral("answers"), QJsonArray{QStringLiteral("Answer %1").arg(i)}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("questions"), all}}).toJson();
}

// Keeps the order of the sections, so comparing the result with an expected list checks the order
// of the sidebar as well as its content.
QStringList sectionNames(const QList<MacSection> &sections)
{
    QStringList names;
    for (MacSection section : sections)
        names << MacSections::rawValue(section);
    return names;
}

// Gives null both when the name is missing and when the object is not a visual item. Popups, menus
// and dialogs are plain QObjects in Qt Quick, so the tests fetch those with find() and the buttons
// inside them with item().
QQuickItem *item(QObject *root, const QString &name)
{
    return qobject_cast<QQuickItem *>(find(root, name));
}

// Scene coordinates match the window's content area, so the centre of this rectangle can be handed
// directly to QTest::mouseClick. The item must not be null.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Texts a user would see cut short: a shown entry narrower than its content asks for.
QStringList cutShortEntries(QObject *menu)
{
    // itemAt is called by name through the meta-object, because the C++ classes behind the
    // controls are not public. A failed call leaves entry null and that index is skipped, as are
    // hidden entries. The half pixel of slack absorbs rounding: an entry that asks for 120.4 in a
    // width of 120 is not reported, one that asks for 121 is.
    QStringList cut;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, i));
        if (entry && entry->isVisible() && entry->implicitWidth() > entry->width() + 0.5)
            cut << entry->property("text").toString();
    }
    return cut;
}

// The rendered text asks for the width of every character given, tags included.
bool showsAsPlainText(QQuickItem *label, const QString &text)
{
    // If the label read the tags as markup they would take no room. For "<u>Cells<u>" the plain
    // text needs the width of 11 characters, while rich text would need about 5, so the label's
    // implicit width tells the two apart. One pixel is allowed for rounding.
    return label->implicitWidth() >= QFontMetricsF(label->property("font").value<QFont>()).horizontalAdvance(text) - 1;
}

} // namespace

// The main window's sidebar, commands and Home pane, the quiz window's screen, the classroom pane and the
// activity banner, driven through real windows on the offscreen platform.
class TstShellScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir m_library;
    // Owns the windows and the QML engine of the running case. It is null outside the span from
    // init() to cleanup(), so the helpers below that dereference it may be called only within that
    // span.
    std::unique_ptr<WindowManager> m_windows;
    // Its quizWindowRequested signal is connected to m_windows in init(). That link is what turns
    // openRecentFile() into an open window, and cleanup() drops the router before the windows it
    // drives.
    std::unique_ptr<OpenRouter> m_router;
    // Filled by the engine's warnings signal during a case and checked in cleanup(), so a broken
    // binding fails the case even if its own checks pass.
    QList<QQmlError> m_warnings;

    // Puts the bytes in the temporary library as they are, without checking that they form a quiz;
    // the tests also use it for broken JSON and for other file types. The folder lasts as long as
    // the test object, so files stay behind for later cases, and a case should write the files it
    // depends on itself.
    QString writeQuiz(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_library.filePath(name);
        TestSupport::writeFile(path, bytes);
        return path;
    }

    // Asked from the window manager each time instead of being stored, since init() replaces the
    // manager and its window for each case.
    QQuickWindow *mainWindow() const { return m_windows->mainWindow(); }

    // A window made from QML text by the application's engine, gone at the end of the test.
    std::unique_ptr<QQuickWindow> windowFrom(const QByteArray &qml)
    {
        // Uses the window manager's engine, so warnings from the given QML land in m_warnings too.
        // The caller holds the window in a local variable, which destroys it before cleanup()
        // takes the engine away.
        QQmlComponent component(&m_windows->engine());
        component.setData(qml, QUrl());
        auto *window = qobject_cast<QQuickWindow *>(component.create());
        if (!window)
            qWarning() << component.errorString();
        // Null if the text did not compile or its root is not a window. The error has been printed
        // by then, and callers check the pointer before using it.
        return std::unique_ptr<QQuickWindow>(window);
    }
    // Reads the view from the QML window's property on each call, so it follows the window of the
    // current case.
    MacRootView *rootView() const { return mainWindow()->property("rootView").value<MacRootView *>(); }
    // The Maker section's chooser shown: its Manual Quiz card chosen.
    void chooseManualQuiz() const
    {
        // The card is searched for again on each retry, as the chooser may not exist yet when the
        // section has just been selected. Invoking "clicked" emits the card's signal without a
        // mouse event, so its place on screen does not matter. A failed QTRY_VERIFY returns from
        // this helper and not from its caller, which is why callers go on to wait for the editor
        // themselves.
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = item(mainWindow(), QStringLiteral("manualQuizCard"))) && card->isVisible());
        QMetaObject::invokeMethod(card, "clicked");
    }

private slots:
    // Runs once, before the first init(). The QML types have to be registered before an engine
    // loads QML that imports them, and the library is pointed at the temporary folder so that no
    // case works on the user's own. That setting outlasts the clearing of preferences in init():
    // openPanelStartsInTheLibrary still finds m_library as the root.
    void initTestCase()
    {
        QVERIFY(m_library.isValid());
        AppStartup::registerQmlTypes();
        LibraryRoot::setCustomLibraryFolder(m_library.path());
    }

    // Runs before each test function and each data row. Stored state is reset first, so that the
    // window about to be made starts from known preferences.
    void init()
    {
        TestSupport::clearPreferences();
        // The welcome pages of a first launch would cover the window (tst_firstlaunch goes through them).
        Preferences::shared().setBool(QStringLiteral("hasShownWelcome"), true);
        // This list is a process-wide singleton. Without clearing it, entries from an earlier case
        // would spoil the counts and the empty state that homePaneRecents checks.
        MacRecentQuizzes::shared().clear();
        m_warnings.clear();
        m_windows = std::make_unique<WindowManager>();
        m_router = std::make_unique<OpenRouter>();
        connect(m_router.get(), &OpenRouter::quizWindowRequested, m_windows.get(), &WindowManager::openQuiz);
        // Connected before showMainWindow(), so warnings raised while the main window loads are
        // collected as well.
        connect(&m_windows->engine(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &w) { m_warnings += w; });
        QVERIFY(m_windows->showMainWindow());
        // Key and mouse events are sent to the window in the cases, so it has to be on screen
        // before they start.
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    }

    // Runs after failed cases too. The resets come before QVERIFY2, because a failing check
    // returns at once and would leave the windows and the shared activity state to the next case.
    // Checking last also counts warnings raised while the windows are being destroyed.
    void cleanup()
    {
        for (const QQmlError &e : std::as_const(m_warnings))
            qWarning() << e.toString();
        m_router.reset();
        m_windows.reset();
        // Both activities live in singletons that survive the window manager. A leftover one would
        // show the banner in the next case, where activityBannerShowsAndHides expects none at the
        // start.
        ActivityStatusCenter::shared().setSending(std::nullopt);
        QuizSaveActivity::shared().set(std::nullopt);
        QVERIFY2(m_warnings.isEmpty(), "QML warnings");
    }

    void sectionsFollowTheLibraryMode_data()
    {
        // A QVariant column can tell "nothing stored" from a stored empty text; a QString column
        // compared by isEmpty() could not.
        QTest::addColumn<QVariant>("mode"); // null: nothing stored
        QTest::addColumn<QStringList>("expected");
        // The four sections shown in every mode, in sidebar order. "normal" adds analytics,
        // "teacher" adds three others but not analytics, and a text that is no exact mode name
        // gives the same list as nothing stored.
        const QStringList base{"home", "library", "maker", "planner"};
        QTest::newRow("nothing stored") << QVariant() << base;
        QTest::newRow("normal") << QVariant("normal") << base + QStringList{"analytics"};
        QTest::newRow("simple") << QVariant("simple") << base;
        QTest::newRow("projects") << QVariant("projects") << base;
        QTest::newRow("clean") << QVariant("clean") << base;
        QTest::newRow("teacher") << QVariant("teacher") << base + QStringList{"converter", "webBuilder", "classroom"};
        QTest::newRow("capitalised is no mode") << QVariant("Teacher") << base;
        QTest::newRow("empty is no mode") << QVariant("") << base;
    }

    void sectionsFollowTheLibraryMode()
    {
        QFETCH(QVariant, mode);
        QFETCH(QStringList, expected);
        // A null row writes nothing, so the key stays absent as init() left it, while the "" row
        // does store a value. The two rows reach the same result from different stored states.
        if (!mode.isNull())
            Preferences::shared().setText(QStringLiteral("libraryMode"), mode.toString());
        // Checks the static mapping from mode to sections first. The live view is compared next
        // without waiting, so it has to follow the preference as soon as it is written.
        QCOMPARE(sectionNames(MacRootView::visibleSections(storedLibraryMode())), expected);
        // The sidebar of the live window shows the same rows, with Home selected.
        QCOMPARE(sectionNames(rootView()->visibleSections()), expected);
        // Finding the rows proves that the expected ones were made; that no others are listed is
        // covered by the exact list comparison above.
        for (const QString &section : expected)
            QVERIFY2(find(mainWindow(), QStringLiteral("section_") + section), qPrintable(section));
        QCOMPARE(rootView()->selectionText(), QStringLiteral("home"));
        QVERIFY(find(mainWindow(), QStringLiteral("homePane")));
    }

    void hiddenSelectionFallsBackToHome()
    {
        Preferences &prefs = Preferences::shared();
        prefs.setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        // The classroom section exists in "teacher" mode and not in "normal", so leaving "teacher"
        // removes the selected section itself.
        rootView()->setSelectionText(QStringLiteral("classroom"));
        QTRY_VERIFY(find(mainWindow(), QStringLiteral("classroomPane")));
        prefs.setText(QStringLiteral("libraryMode"), QStringLiteral("normal"));
        // The selection has to be corrected in the same call that changes the mode. The pane may
        // follow later, which is why the next line polls.
        QCOMPARE(rootView()->selectionText(), QStringLiteral("home"));
        QTRY_VERIFY(find(mainWindow(), QStringLiteral("homePane")));

        // Maker is in every mode: no change of mode moves it.
        rootView()->setSelectionText(QStringLiteral("maker"));
        // "bogus" is no mode and falls back to the base sections, which contain the Maker as well.
        // The selection is compared after each step, so a brief jump to another section would not
        // go unnoticed at the next comparison.
        for (const char *mode : {"teacher", "simple", "clean", "bogus"}) {
            prefs.setText(QStringLiteral("libraryMode"), QString::fromLatin1(mode));
            QCOMPARE(rootView()->selectionText(), QStringLiteral("maker"));
        }
    }

    void switchTabNotification()
    {
        AppNotifications &bus = AppNotifications::shared();
        // Emitted directly on the shared bus, as a sender elsewhere in the application would do
        // it. The comparison follows without an event loop in between, so the root view has to
        // react within the emit; a queued connection would fail here.
        emit bus.switchTabRequested(AppNotifications::Tab::Planner);
        QCOMPARE(rootView()->selectionText(), QStringLiteral("planner"));
        emit bus.switchTabRequested(AppNotifications::Tab::Maker);
        QCOMPARE(rootView()->selectionText(), QStringLiteral("maker"));
    }

    void shortcutsWorkInEveryWindow()
    {
        // The spy separates two steps: the shortcut posting its request once, and the root view
        // answering that request by opening the panel.
        QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::openQuizPanelRequested);
        QTest::keyClick(mainWindow(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(posted.size(), 1);
        QVERIFY(rootView()->showOpenPanel());
        QObject *panel = find(mainWindow(), QStringLiteral("openPanel"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->property("visible").toBool());
        // Closing the panel itself has to reset showOpenPanel in the view. Waiting for that also
        // matters further down: otherwise the flag could still be true from this first opening,
        // and Ctrl+O from the quiz window would prove nothing.
        QMetaObject::invokeMethod(panel, "close");
        QTRY_VERIFY(!rootView()->showOpenPanel());

        // From a quiz window the commands still reach the main window.
        const QString path = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(2));
        QVERIFY(m_windows->openQuiz(path));
        QQuickWindow *quiz = m_windows->quizWindow(path);
        QVERIFY(QTest::qWaitForWindowExposed(quiz));
        // The key goes to the quiz window while the selection is read from the main window. It
        // starts at Home, so Maker and then Planner can only come from these two shortcuts.
        QTest::keyClick(quiz, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(rootView()->selectionText(), QStringLiteral("maker"));
        QTest::keyClick(quiz, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(rootView()->selectionText(), QStringLiteral("planner"));
        QTest::keyClick(quiz, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(rootView()->showOpenPanel());
        QMetaObject::invokeMethod(panel, "close");

        QTest::keyClick(mainWindow(), Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(m_windows->settingsWindow());
        QCOMPARE(m_windows->settingsWindow()->title(), QStringLiteral("Settings"));
    }

    void debugMenuFollowsTheFlag()
    {
        // The preferences were cleared in init(), so the debug flag starts unset. The case takes
        // it through on, off and on again with Ctrl+Alt+M, and uses Ctrl+Shift+M to try the debug
        // window in the off and the on state.
        auto *commands = mainWindow()->property("commands").value<MacCommands *>();
        QVERIFY(commands);
        QObject *menu = find(mainWindow(), QStringLiteral("debugMenu"));
        QVERIFY(menu);
        // The shortcuts work before the menu ever opened. The debug window stays shut while the tools are off.
        QTest::keyClick(mainWindow(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!m_windows->debugWindow());
        QTest::keyClick(mainWindow(), Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        // Compared as an optional so that a stored true is required; an absent value would be
        // std::nullopt and fail.
        QCOMPARE(Preferences::shared().boolValue(QStringLiteral("debugMeEverything")), std::optional<bool>(true));
        QTest::keyClick(mainWindow(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_windows->debugWindow());
        QCOMPARE(m_windows->debugWindow()->title(), QStringLiteral("Debug"));

        QMetaObject::invokeMethod(menu, "open");
        // A Qt Quick popup counts as "opened" once its enter transition has ended, which is later
        // than "visible". Waiting for it means the entries below are read from a menu that has
        // settled.
        QTRY_VERIFY(menu->property("opened").toBool());
        QObject *item = find(menu, QStringLiteral("debugMeEverythingItem"));
        QObject *toggle = find(menu, QStringLiteral("toggleDebugToolsItem"));
        QVERIFY(item && toggle);
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("Disable Debug Tools"));
        QVERIFY(item->property("visible").toBool());
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("visible").toBool());
        // "shown" is what the item's visibility follows while the menu is shut.
        QTest::keyClick(mainWindow(), Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        // The entry names what the next use would do, so it reads "Enable" while the tools are off
        // and "Disable" while they are on.
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("Enable Debug Tools"));
        QVERIFY(!item->property("shown").toBool());
        QTest::keyClick(mainWindow(), Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(item->property("shown").toBool());
    }

    void quizWindowLoadsItsOwnFile()
    {
        const QString biology = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(2));
        const QString cells = writeQuiz(QStringLiteral("Cells\u3164.lumoretn"), quizJson(3));
        QVERIFY(m_windows->openQuiz(biology));
        QVERIFY(m_windows->openQuiz(cells));
        // Reads the screen from the window on each call. Comparing two results for the same path
        // therefore shows whether the window kept its screen or was given a new one.
        auto content = [this](const QString &path) {
            return m_windows->quizWindow(path)->property("content").value<ContentView *>();
        };
        ContentView *first = content(biology);
        ContentView *second = content(cells);
        QVERIFY(first && second);
        // Each window needs a view model of its own. With a shared one, opening the second quiz
        // would replace the file and the questions of the first.
        QVERIFY(first->vm() != second->vm());
        QCOMPARE(first->vm()->selectedFile(), biology);
        QCOMPARE(first->vm()->session().questionCount(), 2);
        QCOMPARE(second->vm()->session().questionCount(), 3);
        QCOMPARE(second->displayName(), QStringLiteral("Cells"));
        QCOMPARE(qobject_cast<QQuickItem *>(find(m_windows->quizWindow(cells), QStringLiteral("quizTitle")))
                     ->property("text").toString(),
                 QStringLiteral("Cells"));
        // Recorded with the title, the full file name and where it is.
        QCOMPARE(RecentQuizzesStore::shared().load().first(),
                 (RecentQuiz{QStringLiteral("Cells\u3164"), QStringLiteral("Cells\u3164.lumoretn"), cells}));

        // Showing the screen again loads nothing again; nor does switching modes.
        first->singleFileOnAppear();
        // Goes to study mode and back. The load count has to stay at 1, since another load would
        // replace the session behind the window.
        first->setStandaloneMode(1);
        first->setStandaloneMode(0);
        QCOMPARE(first->loadCount(), 1);
        // Opening the same file raises its window: still one load.
        QVERIFY(m_windows->openQuiz(biology));
        // The same ContentView pointer shows that the second openQuiz() reused the window instead
        // of building another one for the path.
        QCOMPARE(content(biology), first);
        QCOMPARE(first->loadCount(), 1);
    }

    void modePickerIsLockedWhileAQuizRuns()
    {
        const QString path = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(2));
        QVERIFY(m_windows->openQuiz(path));
        QQuickWindow *window = m_windows->quizWindow(path);
        ContentView *content = window->property("content").value<ContentView *>();
        auto *picker = qobject_cast<QQuickItem *>(find(window, QStringLiteral("modePicker")));
        auto *modeContent = find(window, QStringLiteral("modeContent"));
        QVERIFY(picker && modeContent);
        QVERIFY(picker->isEnabled());

        // Started on the session directly, without the start button, because the subject here is
        // how the picker reacts to quizActive.
        content->vm()->session().startQuiz();
        QVERIFY(content->vm()->session().quizActive());
        QVERIFY(!picker->isEnabled());
        // Calls the setter past the disabled picker, so the lock must also hold in ContentView and
        // not just in the button's enabled state.
        content->setStandaloneMode(1); // refused
        QCOMPARE(content->standaloneMode(), 0);

        content->vm()->session().resetQuiz();
        QVERIFY(!content->vm()->session().quizActive());
        QVERIFY(picker->isEnabled());
        auto *study = qobject_cast<QQuickItem *>(find(window, QStringLiteral("studyModeButton")));
        QVERIFY(study);
        // After the reset the mode is changed by a real click on the button's centre, which also
        // proves that the picker accepts input again.
        QTest::mouseClick(window, Qt::LeftButton, {}, study->mapToScene(QPointF(study->width() / 2, study->height() / 2)).toPoint());
        QCOMPARE(content->standaloneMode(), 1);
        auto *studyBody = qobject_cast<QQuickItem *>(find(window, QStringLiteral("studyBody")));
        auto *quizTab = qobject_cast<QQuickItem *>(find(window, QStringLiteral("quizTab")));
        QVERIFY(studyBody && quizTab);
        // Both bodies exist at the same time and the mode decides which one is visible. That is
        // why the check is on visibility and not on whether the object can be found.
        QVERIFY(studyBody->isVisible());
        QVERIFY(!quizTab->isVisible());
    }

    void unreadableFileSaysWhyAndIsNotRetried()
    {
        const QString path = writeQuiz(QStringLiteral("Broken.lumoret"), "{ not json");
        // Goes through the router, which asks for the window by signal. The window is fetched on
        // the next line without waiting, so it has to open within this call, even for a file that
        // cannot be parsed.
        m_router->openRecentFile(path);
        QQuickWindow *window = m_windows->quizWindow(path);
        QVERIFY(window);
        ContentView *content = window->property("content").value<ContentView *>();
        QVERIFY(!content->vm()->hasQuiz());
        // The full text is compared, including the parser's own words and the offset for the bytes
        // written above. If those bytes change, this sentence changes with them.
        QCOMPARE(content->vm()->loadError(),
                 QStringLiteral("This quiz file is damaged or in an unknown format (not valid JSON (unterminated object at offset 3))."));
        QCOMPARE(window->title(), QStringLiteral("Broken"));
        // Only the error: no mode picker, no empty quiz form under it.
        QTRY_VERIFY(item(window, QStringLiteral("loadErrorBanner"))->isVisible());
        QVERIFY(!item(window, QStringLiteral("modePicker"))->isVisible());
        QVERIFY(!item(window, QStringLiteral("modeContent"))->isVisible());
        // Neither recent list keeps a file that could not be opened, also when it is asked for again.
        m_router->openRecentFile(path);
        // Two separate lists are checked, the shared store and the one behind the Home pane. Both
        // must stay empty after the first and the second attempt.
        QVERIFY(RecentQuizzesStore::shared().load().isEmpty());
        QVERIFY(MacRecentQuizzes::shared().items().isEmpty());
        // A second showing does not read the file again.
        content->singleFileOnAppear();
        // Still one load after the first showing, the second request through the router and the
        // direct call above. A failed load therefore counts as done and is not started again.
        QCOMPARE(content->loadCount(), 1);

        // A readable file goes into both, and its window shows no error.
        const QString good = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(1));
        // The counterpart to the broken file: the same route with a valid quiz adds one entry to
        // each list, so the empty lists above are due to the failed load and not to recording
        // being off.
        m_router->openRecentFile(good);
        QCOMPARE(RecentQuizzesStore::shared().load().size(), 1);
        QCOMPARE(MacRecentQuizzes::shared().items().size(), 1);
        QCOMPARE(MacRecentQuizzes::shared().items().first().path, good);
        QQuickWindow *goodWindow = m_windows->quizWindow(good);
        QVERIFY(!item(goodWindow, QStringLiteral("loadErrorBanner"))->isVisible());
        QVERIFY(item(goodWindow, QStringLiteral("modeContent"))->isVisible());
    }

    void ctrlWClosesAQuizWindow()
    {
        const QString path = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(1));
        QVERIFY(m_windows->openQuiz(path));
        // The QPointer turns null when the window is deleted, so the wait below requires
        // destruction and not mere hiding. It polls because the deletion may take place only once
        // events are handled.
        QPointer<QQuickWindow> quiz = m_windows->quizWindow(path);
        QVERIFY(QTest::qWaitForWindowExposed(quiz));
        QTest::keyClick(quiz, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!quiz);
        QCOMPARE(m_windows->quizWindowCount(), 0);
        // The main window is no quiz window: it stays.
        QTest::keyClick(mainWindow(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(mainWindow()->isVisible());
    }

    void quizWindowsReportTabsAndModes()
    {
        const QString biology = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(1));
        const QString history = writeQuiz(QStringLiteral("History.lumoret"), quizJson(1));
        QVERIFY(m_windows->openQuiz(biology));
        QVERIFY(m_windows->openQuiz(history));
        // Cleared after both windows are open, so that whatever was recorded while opening them
        // does not mix with the reports of the clicks.
        Analytics::shared().clearRecordedEvents();
        // Collects one property from the recorded events of the given name, in the order they were
        // recorded. Comparing the list checks the number and the order of the reports together.
        const auto events = [](const QString &name, const QString &property) {
            QStringList values;
            for (const Analytics::Event &event : Analytics::shared().recordedEvents())
                if (event.name == name)
                    values << event.props.value(property);
            return values;
        };
        QQuickWindow *window = m_windows->quizWindow(biology);
        QQuickItem *study = item(window, QStringLiteral("studyModeButton"));
        // The window starts in quiz mode, so study is clicked first and quiz second. Both clicks
        // are real changes and give the list "study", "quiz".
        QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(study).center().toPoint());
        QQuickItem *quiz = item(window, QStringLiteral("quizModeButton"));
        QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(quiz).center().toPoint());
        QCOMPARE(events(QStringLiteral("tab_view"), QStringLiteral("tab")), (QStringList{"study", "quiz"}));
        // One report per open window, none for setting the same mode again.
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        // Two quiz windows are open, so the first write gives two "teacher" reports and the
        // repeated write adds none. Four entries would mean that the unchanged value was reported
        // again.
        QCOMPARE(events(QStringLiteral("mode_change"), QStringLiteral("mode")), (QStringList{"teacher", "teacher"}));
    }

    void dataShowsAsPlainText()
    {
        // The name is a legal file name on Linux and also looks like markup. It has to appear
        // literally in the quiz window's title and in the recents row of the Home pane.
        const QString name = QStringLiteral("<u>Cells<u>");
        const QString path = writeQuiz(name + QStringLiteral(".lumoret"), quizJson(1));
        m_router->openRecentFile(path);
        QVERIFY(showsAsPlainText(item(m_windows->quizWindow(path), QStringLiteral("quizTitle")), name));
        QObject *list = find(mainWindow(), QStringLiteral("recentList"));
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QQuickItem *row = nullptr;
        // Polled although the count is already 1: a list view can know its count before the
        // delegate for the row has been made.
        QTRY_VERIFY((row = item(list, QStringLiteral("recentName"))));
        QVERIFY(showsAsPlainText(row, name));
    }

    void homeFitsTheSmallestWindow()
    {
        rootView()->setSelectionText(QStringLiteral("home"));
        QQuickItem *open = item(mainWindow(), QStringLiteral("openQuizButton"));
        QQuickItem *choose = item(mainWindow(), QStringLiteral("chooseFolderButton"));
        QQuickItem *more = item(mainWindow(), QStringLiteral("homeMoreButton"));
        QVERIFY(open && choose && more);
        // Visible alone is not enough, as a button pushed past the edge still counts as visible.
        // Its whole rectangle has to lie within the window's content.
        const auto inside = [this](QQuickItem *button) {
            return button->isVisible() && mainWindow()->contentItem()->boundingRect().contains(sceneRect(button));
        };
        // Wide: every button in the toolbar.
        QTRY_VERIFY(inside(open) && inside(choose));
        QVERIFY(!more->isVisible());

        mainWindow()->resize(WindowManager::MinimumWidth, WindowManager::MinimumHeight);
        // The resize reaches the content item through the event loop. Measuring the buttons before
        // that would test the old, wide layout.
        QTRY_COMPARE(mainWindow()->contentItem()->width(), qreal(WindowManager::MinimumWidth));
        QTRY_VERIFY(inside(open));
        // At the smallest size the folder button leaves the toolbar and its action moves to the
        // "more" menu, while the button that opens a quiz keeps its place.
        QVERIFY(!choose->isVisible());
        QVERIFY(inside(more));
        QObject *menu = find(mainWindow(), QStringLiteral("homeMoreMenu"));
        QTest::mouseClick(mainWindow(), Qt::LeftButton, {}, sceneRect(more).center().toPoint());
        QTRY_VERIFY(menu->property("opened").toBool());
        QQuickItem *chooseEntry = item(menu, QStringLiteral("chooseFolderItem"));
        QVERIFY(chooseEntry && chooseEntry->isVisible());
        QCOMPARE(cutShortEntries(menu), QStringList());
        // The menu must fit in the small window as well; an entry outside the content could not be
        // reached by the click that follows.
        QVERIFY(mainWindow()->contentItem()->boundingRect().contains(sceneRect(chooseEntry)));
        QTest::mouseClick(mainWindow(), Qt::LeftButton, {}, sceneRect(chooseEntry).center().toPoint());
        QTRY_VERIFY(rootView()->showFolderPanel());
        QMetaObject::invokeMethod(find(mainWindow(), QStringLiteral("folderPanel")), "close");
    }

    void menusAreAsWideAsTheirEntries()
    {
        for (const char *name : {"fileMenu", "debugMenu"}) {
            QObject *menu = find(mainWindow(), QLatin1String(name));
            QVERIFY2(menu, name);
            // Opened one after the other, each closed before the next. The entries are measured
            // while the menu is open, because cutShortEntries() skips hidden ones.
            QMetaObject::invokeMethod(menu, "open");
            QTRY_VERIFY(menu->property("opened").toBool());
            QCOMPARE(cutShortEntries(menu), QStringList());
            QMetaObject::invokeMethod(menu, "close");
            QTRY_VERIFY(!menu->property("visible").toBool());
        }

        // The share menu, with an entry longer than the menu's default width.
        const QString file = writeQuiz(QStringLiteral("Quiz + Answer Key for the whole year.pdf"), "%PDF");
        // The alias publishes the sheet as a property of the window, which is how the test gets
        // hold of it from C++.
        auto window = windowFrom("import QtQuick\nimport QtQuick.Controls\nimport Lumoret.Core\n"
                                 "ApplicationWindow { width: 640; height: 520; visible: true\n"
                                 "  property alias sheet: sheet\n  ShareSheet { id: sheet } }");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QObject *sheet = window->property("sheet").value<QObject *>();
        sheet->setProperty("items", QStringList{file});
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(cutShortEntries(sheet), QStringList());
        // The sheet may grow to fit its longest entry, but not beyond the 640 pixels of this
        // window.
        QVERIFY(sheet->property("width").toReal() <= window->width());

        // "Save a Copy…" asks where with a "Save" button.
        QQuickItem *save = item(sheet, QStringLiteral("saveCopy"));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, sceneRect(save).center().toPoint());
        QObject *dialog = find(sheet, QStringLiteral("saveCopyDialog"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QStringList buttons;
        // The button classes are private to Qt Quick, so they are recognised by class name, and
        // only visible buttons directly inside a dialog's button box count. This reads the labels
        // of the dialog's own accept and cancel buttons and leaves out other buttons in the
        // window.
        for (QObject *o : everything(window.get())) {
            if (o->inherits("QQuickAbstractButton") && o->property("visible").toBool() && o->parent()
                && o->parent()->inherits("QQuickDialogButtonBox"))
                buttons << o->property("text").toString();
        }
        QVERIFY2(buttons.contains(QStringLiteral("Save")) && !buttons.contains(QStringLiteral("Open")),
                 qPrintable(buttons.join(u',')));
        QMetaObject::invokeMethod(dialog, "close");
    }

    void openPanelStartsInTheLibrary()
    {
        // Made when first asked for.
        QTest::keyClick(mainWindow(), Qt::Key_O, Qt::ControlModifier);
        // The pointer is assigned inside the polled condition, so the search repeats until the
        // panel has been made and shown.
        QObject *panel = nullptr;
        QTRY_VERIFY((panel = find(mainWindow(), QStringLiteral("openPanel"))) && panel->property("visible").toBool());
        QMetaObject::invokeMethod(panel, "close");
        QTRY_VERIFY(!rootView()->showOpenPanel());
        // Wherever the user went the last time, the panel comes back to the library.
        panel->setProperty("currentFolder", QUrl::fromLocalFile(QDir::tempPath()));
        // The folder was changed while the panel was closed, to stand for a user who browsed away.
        // This second opening has to set it back, so currentFolder cannot be something assigned
        // just once at creation.
        QTest::keyClick(mainWindow(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(panel->property("visible").toBool());
        QCOMPARE(panel->property("currentFolder").toUrl(), QUrl::fromLocalFile(m_library.path()));
        QMetaObject::invokeMethod(panel, "close");
    }

    // A launch that stops before its main window (the running Lumoret does not answer) says why in a window:
    // the sentence as plain text, and Return closes it.
    void aLaunchThatStopsSaysWhy()
    {
        // The tags are there to show that the sentence reaches the alert unchanged, as the
        // comparison with its message property requires.
        const QString why = QStringLiteral("Lumoret is already running but did not answer. <b>Wait</b> a moment.");
        // Has an engine of its own, as a launch that stops this early has no main window to borrow
        // one from. Its warnings are not connected to m_warnings. The engine is a local of this
        // case and is gone before cleanup() runs.
        QQmlApplicationEngine engine;
        QQuickWindow *window = AppStartup::showLaunchFailure(engine, why);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QObject *alert = find(window, QStringLiteral("launchFailureAlert"));
        QVERIFY(alert);
        QTRY_VERIFY(alert->property("opened").toBool());
        QCOMPARE(alert->property("message").toString(), why);
        QQuickItem *ok = item(window, QStringLiteral("launchFailureOk"));
        // Return goes to the item with the focus, so the key is not sent until the button has it.
        QTRY_VERIFY(ok->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(!window->isVisible());
    }

    void noFileManagerIsToldToTheUser_data()
    {
        QTest::addColumn<bool>("fileManager");
        QTest::addColumn<QString>("sentence");
        // The offscreen platform starts no programs, so even an installed file manager does not open.
        QTest::newRow("none starts") << true << QStringLiteral("No file manager could be opened to show the folder \"%1\".");
        // None installed: xdg-open would start and show nothing, which Qt counts as shown.
        QTest::newRow("none installed") << false << QStringLiteral("No file manager is installed to show the folder \"%1\".");
    }

    // Runs once for each reason a folder cannot be shown. The click and the alert are the same in
    // both rows; just the sentence differs.
    void noFileManagerIsToldToTheUser()
    {
        QFETCH(bool, fileManager);
        QFETCH(QString, sentence);
        // Tells the application, for the length of this case, whether a file manager is installed,
        // independent of the machine the test runs on.
        DesktopApps apps(fileManager);
        // The launch counts as started, as xdg-open's does, unless a file manager is missing.
        OpenedUrls opened(fileManager ? QStringList() : QStringList{QStringLiteral("file")});
        // The window's alerts are made when first needed, not with the first frame, and then kept.
        for (const char *alertName : {"showFolderFailedAlert", "settingsResetAlert", "deviceKeyAlert",
                                      "openRecentFailedAlert", "classSaveFailedAlert"})
            QVERIFY2(!find(mainWindow(), QString::fromLatin1(alertName)), alertName);
        QQuickItem *button = item(mainWindow(), QStringLiteral("showInFileManagerButton"));
        QObject *first = nullptr;
        // The first round has to create the alert and the second has to reuse it. "first" is null
        // in round one, so the comparison of the pointers takes effect from round two.
        for (int time = 0; time < 2; ++time) {
            QTest::mouseClick(mainWindow(), Qt::LeftButton, {}, sceneRect(button).center().toPoint());
            QObject *alert = nullptr;
            QTRY_VERIFY((alert = find(mainWindow(), QStringLiteral("showFolderFailedAlert"))));
            QTRY_VERIFY(alert->property("opened").toBool());
            // The expected sentence holds the library's path with native separators, so it names
            // the folder that the button stands for.
            QCOMPARE(alert->property("message").toString(), sentence.arg(QDir::toNativeSeparators(m_library.path())));
            QVERIFY(!first || alert == first);
            first = alert;
            QMetaObject::invokeMethod(alert, "close");
            QTRY_VERIFY(!alert->property("visible").toBool());
        }
        // Nothing may have been recorded as opened in either row, since the user has been told
        // that the folder could not be shown.
        QVERIFY(opened.urls.isEmpty());
    }

    void sectionsKeepTheirStateWhenSwitching()
    {
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        rootView()->setSelectionText(QStringLiteral("maker"));
        // The Maker section starts with its chooser, and the title field belongs to the editor
        // behind it. The field can therefore be waited for only after this step.
        chooseManualQuiz();
        // Guarded pointers turn null if the section is unloaded, so testing title later shows that
        // the same field survived and not that an equal one was made.
        QPointer<QQuickItem> title;
        QTRY_VERIFY((title = item(mainWindow(), QStringLiteral("titleField"))));
        title->setProperty("text", QStringLiteral("Half-written quiz"));
        rootView()->setSelectionText(QStringLiteral("converter"));
        QPointer<QQuickItem> converter;
        QTRY_VERIFY((converter = item(mainWindow(), QStringLiteral("converterScreen"))));
        QTRY_VERIFY(converter->isVisible());
        QVERIFY(!title->isVisible());

        // Passes through another section before returning, so the half-written title has to
        // outlast more than one change of selection.
        rootView()->setSelectionText(QStringLiteral("home"));
        rootView()->setSelectionText(QStringLiteral("maker"));
        QVERIFY(title);
        QTRY_VERIFY(title->isVisible());
        QCOMPARE(title->property("text").toString(), QStringLiteral("Half-written quiz"));
        rootView()->setSelectionText(QStringLiteral("converter"));
        // Pointer equality: the converter has to be the very item from before, not a rebuilt
        // screen with the same name.
        QCOMPARE(item(mainWindow(), QStringLiteral("converterScreen")), converter.data());
    }

    void welcomePagerStartsAtTheBeginning()
    {
        auto window = windowFrom("import QtQuick\nimport QtQuick.Controls\nimport Lumoret.Settings\n"
                                 "ApplicationWindow { width: 640; height: 520; visible: true\n"
                                 "  WelcomeOnboardingView { anchors.fill: parent } }");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QObject *pages = find(window.get(), QStringLiteral("welcomePages"));
        QCOMPARE(pages->property("currentIndex").toInt(), 0);
        // The titles are searched below the current page and not below the window, because other
        // pages may hold an object of the same name.
        auto *current = pages->property("currentItem").value<QQuickItem *>();
        QVERIFY(current);
        QTRY_COMPARE(find(current, QStringLiteral("welcomePageTitle"))->property("text").toString(),
                     QStringLiteral("Welcome to Lumoret"));

        QQuickItem *button = item(window.get(), QStringLiteral("welcomeButton"));
        // Three clicks lead from page 0 to page 3. The label is compared before each click, so a
        // button that changed to "Get Started" too early would be caught. That last button is not
        // clicked here.
        for (const char *label : {"Next", "Next", "Next"}) {
            QCOMPARE(button->property("text").toString(), QLatin1String(label));
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, sceneRect(button).center().toPoint());
        }
        QCOMPARE(button->property("text").toString(), QStringLiteral("Get Started"));
        QCOMPARE(pages->property("currentIndex").toInt(), 3);
    }

    void teacherEyeButton()
    {
        const QString path = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(1));
        QVERIFY(m_windows->openQuiz(path));
        QQuickWindow *window = m_windows->quizWindow(path);
        ContentView *content = window->property("content").value<ContentView *>();
        auto *eye = qobject_cast<QQuickItem *>(find(window, QStringLiteral("teacherEyeButton")));
        QVERIFY(eye);
        QVERIFY(!eye->isVisible()); // "projects" while nothing is stored
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        QVERIFY(eye->isVisible());
        // With no stored choice the answers count as shown, which gives the open eye. One click
        // stores false and gives the crossed-out eye.
        QCOMPARE(content->teacherEyeSymbol(), QStringLiteral("eye.fill"));
        QMetaObject::invokeMethod(eye, "clicked");
        QCOMPARE(content->teacherEyeSymbol(), QStringLiteral("eye.slash.fill"));
        // The stored value is compared as an optional, so the click must have written false; a
        // missing entry would not pass.
        QCOMPARE(Preferences::shared().boolValue(QStringLiteral("teacherShowAnswers")), std::optional<bool>(false));
    }

    void activityBannerShowsAndHides()
    {
        const QString path = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(1));
        QVERIFY(m_windows->openQuiz(path));
        QQuickWindow *window = m_windows->quizWindow(path);
        auto *pill = qobject_cast<QQuickItem *>(find(window, QStringLiteral("activityPill")));
        QVERIFY(pill);
        // "shown" is the state asked for and changes at once, while the item's visibility may lag
        // behind a transition. That is why the one is compared directly and the other polled
        // throughout this case.
        QVERIFY(!pill->property("shown").toBool());
        QTRY_VERIFY(!pill->isVisible()); // no empty capsule

        ActivityStatusCenter &center = ActivityStatusCenter::shared();
        using Activity = ActivityStatusCenter::Activity;
        // 0.456 has to read "45%": the percentage is cut off and not rounded, which would give 46.
        center.setSending(Activity{ActivityStatusCenter::Kind::sending, QStringLiteral("Sending to Pixel\u2026"), 0.456});
        QVERIFY(pill->property("shown").toBool());
        QTRY_VERIFY(pill->isVisible());
        QCOMPARE(find(pill, QStringLiteral("activityText"))->property("text").toString(), QStringLiteral("Sending to Pixel\u2026"));
        QCOMPARE(find(pill, QStringLiteral("activityPercent"))->property("text").toString(), QStringLiteral("45%"));
        QVERIFY(find(pill, QStringLiteral("activityRing"))->property("visible").toBool());
        QVERIFY(!find(pill, QStringLiteral("activitySpinner"))->property("visible").toBool());

        // Without progress: the spinner, no percentage.
        center.setSending(Activity{ActivityStatusCenter::Kind::sending, QStringLiteral("Sending to Pixel\u2026"), std::nullopt});
        // Replacing the activity by one without progress has to swap the ring's counterpart in
        // place, with the same pill still on screen.
        QVERIFY(find(pill, QStringLiteral("activitySpinner"))->property("visible").toBool());
        QVERIFY(!find(pill, QStringLiteral("activityPercent"))->property("visible").toBool());

        // The "simple" mode never shows it.
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("simple"));
        QVERIFY(!pill->property("shown").toBool());
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("normal"));
        // The activity was never cleared, so leaving "simple" brings the banner back without
        // another call to setSending(). The mode hides the banner but does not end the activity.
        QVERIFY(pill->property("shown").toBool());

        center.setSending(std::nullopt);
        QVERIFY(!pill->property("shown").toBool());
        QTRY_VERIFY(!pill->isVisible());
    }

    // In the Library section the banner sits under the library's bar: at any width it leaves the title and
    // the search field uncovered.
    void libraryBannerLeavesTitleAndSearchFree_data()
    {
        QTest::addColumn<int>("width");
        // Each width becomes a data row of its own, named after the width, so a failure tells at
        // which size the banner got in the way.
        for (const int width : {760, 1000, 1400})
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void libraryBannerLeavesTitleAndSearchFree()
    {
        QFETCH(int, width);
        mainWindow()->resize(width, 720);
        rootView()->setSelectionText(QStringLiteral("library"));
        QPointer<QQuickItem> title, search;
        // The title and the search field are waited for first, because their rectangles are
        // compared with the banner at the end.
        QTRY_VERIFY((title = item(mainWindow(), QStringLiteral("folderTitle"))) && title->isVisible());
        QTRY_VERIFY((search = item(mainWindow(), QStringLiteral("librarySearchField"))) && search->isVisible());
        ActivityStatusCenter::shared().setSending(ActivityStatusCenter::Activity{
            ActivityStatusCenter::Kind::sending, QStringLiteral("Sending \u201CRivers of Europe\u201D to Pixel\u2026"), 0.5});
        QList<QQuickItem *> shown;
        // Other sections can hold a pill of their own, so the visible ones are counted over the
        // whole window. Exactly one may show: a second would mean that two banners were stacked
        // for the same activity.
        const auto bannersShown = [&] {
            shown.clear();
            for (QObject *o : everything(mainWindow()))
                if (auto *i = qobject_cast<QQuickItem *>(o); i && o->objectName() == u"activityPill" && i->isVisible())
                    shown << i;
            return shown.size();
        };
        QTRY_COMPARE(bannersShown(), 1);
        QQuickItem *pill = shown.first();
        // The capsule springs down into place.
        QQuickItem *capsule = pill->childItems().first();
        // Eight pixels below the top of the pill is the capsule's place of rest. Measured before
        // it settles, the rectangle would belong to a moment of the animation and could miss an
        // overlap, or report one that does not last.
        QTRY_VERIFY(qAbs(capsule->y() - 8.0) < 0.5);
        const QRectF banner = sceneRect(capsule);
        QVERIFY2(!banner.intersects(sceneRect(title)), qPrintable(QStringLiteral("title %1").arg(width)));
        QVERIFY2(!banner.intersects(sceneRect(search)), qPrintable(QStringLiteral("search %1").arg(width)));
        QVERIFY(QRectF(QPointF(0, 0), mainWindow()->size()).contains(banner));
    }

    void makerSectionShowsABackgroundSave()
    {
        // This case calls the wiring itself, as neither init() nor main() does. The save set below
        // through QuizSaveActivity then has to appear in the pill.
        AppStartup::wireActivityBanner();
        rootView()->setSelectionText(QStringLiteral("maker"));
        chooseManualQuiz();
        QPointer<QQuickItem> maker;
        QTRY_VERIFY((maker = item(mainWindow(), QStringLiteral("quizMakerView"))) && maker->isVisible());
        // Over the section, the chooser and the editor it opened alike.
        auto *pill = qobject_cast<QQuickItem *>(find(item(mainWindow(), QStringLiteral("quizCreationChooserDeb")),
                                                     QStringLiteral("activityPill")));
        // The pill was looked up below the chooser, not below the window, so a pill that belongs
        // to another section cannot be taken by mistake.
        QVERIFY(pill);
        QVERIFY(!pill->property("shown").toBool());

        // The text contains tags to check that it is passed on unchanged, and 0.25 has to come out
        // as "25%".
        QuizSaveActivity::shared().set(QuizSaveActivity::State{QStringLiteral("Saving <b>Rivers</b>\u2026"), 0.25});
        QTRY_VERIFY(pill->isVisible());
        QCOMPARE(find(pill, QStringLiteral("activityText"))->property("text").toString(),
                 QStringLiteral("Saving <b>Rivers</b>\u2026"));
        QCOMPARE(find(pill, QStringLiteral("activityPercent"))->property("text").toString(), QStringLiteral("25%"));
        // A nearby send in the meantime takes the banner; the save comes back when it ends.
        ActivityStatusCenter::shared().setSending(
            ActivityStatusCenter::Activity{ActivityStatusCenter::Kind::sending, QStringLiteral("Sending to Pat\u2026"), 0.5});
        // Sending goes before saving: the text changes at once when the send starts. The save is
        // not lost meanwhile, as it returns below without being set again.
        QCOMPARE(find(pill, QStringLiteral("activityText"))->property("text").toString(), QStringLiteral("Sending to Pat\u2026"));
        ActivityStatusCenter::shared().setSending(std::nullopt);
        QCOMPARE(find(pill, QStringLiteral("activityText"))->property("text").toString(),
                 QStringLiteral("Saving <b>Rivers</b>\u2026"));

        QuizSaveActivity::shared().set(std::nullopt);
        QVERIFY(!pill->property("shown").toBool());
        QTRY_VERIFY(!pill->isVisible());
    }

    void homePaneRecents()
    {
        const QString biology = writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(1));
        const QString history = writeQuiz(QStringLiteral("History.lumoret"), quizJson(1));
        QVERIFY(find(mainWindow(), QStringLiteral("emptyState"))->property("visible").toBool());
        QVERIFY(!find(mainWindow(), QStringLiteral("clearButton"))->property("visible").toBool());

        // Listens on the router although the calls go through the root view, which shows that the
        // Home pane asks for windows by way of the router.
        QSignalSpy requested(m_router.get(), &OpenRouter::quizWindowRequested);
        rootView()->openRecentFile(biology);
        rootView()->openRecentFile(history);
        QCOMPARE(requested.size(), 2);
        QCOMPARE(m_windows->quizWindowCount(), 2);
        QCOMPARE(MacRecentQuizzes::shared().items().size(), 2);
        QObject *list = find(mainWindow(), QStringLiteral("recentList"));
        QVERIFY(list->property("visible").toBool());
        QCOMPARE(list->property("count").toInt(), 2);
        QVERIFY(find(mainWindow(), QStringLiteral("clearButton"))->property("visible").toBool());

        // A click on an entry whose file is gone says so and opens nothing; the entry stays until removed.
        const QString goneId = MacRecentQuizzes::shared().items().first().id.toString();
        QVERIFY(QFile::remove(history));
        requested.clear();
        // openRecent() returns the message to show, or an empty text when the file was opened.
        // Here it has to return before asking for a window, and it must leave the entry in the
        // list.
        QCOMPARE(rootView()->openRecent(goneId), QStringLiteral("\u201CHistory\u201D is no longer there."));
        QCOMPARE(requested.size(), 0);
        QCOMPARE(list->property("count").toInt(), 2);
        MacRecentQuizzes::shared().remove(goneId);
        QCOMPARE(list->property("count").toInt(), 1);
        // A click on a reachable one opens it again, at the top.
        QCOMPARE(rootView()->openRecent(MacRecentQuizzes::shared().items().first().id.toString()), QString());
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), biology);

        // A folder that can't be the library is refused with a message, and the library stays.
        const QString before = LibraryRoot::root();
        // The folder does not exist, so the call returns false and the root compared below must be
        // the one read before.
        QVERIFY(!rootView()->chooseFolder(QUrl::fromLocalFile(m_library.filePath(QStringLiteral("missing")))));
        QCOMPARE(LibraryRoot::root(), before);
        QTRY_VERIFY(find(mainWindow(), QStringLiteral("folderErrorBanner"))->property("visible").toBool());
        // A cancelled panel changes nothing.
        QVERIFY(!rootView()->chooseFolder(QUrl()));
        QCOMPARE(LibraryRoot::root(), before);
    }

    void relativeDates_data()
    {
        // Offsets are seconds before a fixed time, and a negative one lies in the future. Examples
        // of the rounding down: 15 days are two full weeks and a day, and 70 days before 15 June
        // 2024 is 6 April, two full months and nine days.
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("future") << qint64(-300) << "just now";
        QTest::newRow("seconds") << qint64(30) << "just now";
        QTest::newRow("one minute") << qint64(60) << "1 minute ago";
        QTest::newRow("minutes") << qint64(59 * 60) << "59 minutes ago";
        QTest::newRow("days") << qint64(3 * 86400) << "3 days ago";
        QTest::newRow("weeks") << qint64(15 * 86400) << "2 weeks ago";
        QTest::newRow("months") << qint64(70 * 86400) << "2 months ago";
        QTest::newRow("years") << qint64(800 * 86400) << "2 years ago";
    }

    void relativeDates()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // A fixed "now" keeps the results the same on whatever day the test runs; months and years
        // depend on the calendar.
        const QDateTime now(QDate(2024, 6, 15), QTime(12, 0));
        // 23:00 on the day before is 13 hours before noon, yet has to read "yesterday", while
        // 09:00 on the same day reads as 3 hours. The change of date decides, not the number of
        // hours.
        QCOMPARE(MacRecentQuizzes::relativeDate(now.addSecs(-secondsAgo), now), expected);
        // Calendar days: late yesterday is "yesterday", not hours.
        QCOMPARE(MacRecentQuizzes::relativeDate(QDateTime(QDate(2024, 6, 14), QTime(23, 0)), now), QStringLiteral("yesterday"));
        QCOMPARE(MacRecentQuizzes::relativeDate(QDateTime(QDate(2024, 6, 15), QTime(9, 0)), now), QStringLiteral("3 hours ago"));
    }

    void classroomPaneHostsOnlyQuizJson()
    {
        // The classroom section is offered in "teacher" mode, so the mode has to be stored before
        // the section can be selected.
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        rootView()->setSelectionText(QStringLiteral("classroom"));
        QObject *pane = nullptr;
        QTRY_VERIFY((pane = find(mainWindow(), QStringLiteral("classroomPane"))));
        auto *classroom = pane->property("classroom").value<MacClassroomPane *>();
        QVERIFY(classroom);
        // "displayName" unset: the class is hosted under the name a quiz is sent under, never none.
        QVERIFY(!classroom->hostName().isEmpty());
        QCOMPARE(classroom->hostName(), QuizShareService::shareName());

        // Not a quiz, an Anki package, a missing file: refused with a message, the pane stays idle.
        for (const QString &name : {QStringLiteral("notes.json"), QStringLiteral("Deck.apkg")})
            writeQuiz(name, "PK\x03\x04 not a quiz");
        // The third name was never written, which covers the missing file. Each refusal has to
        // name the file in its message and must not start hosting.
        for (const QString &name : {QStringLiteral("notes.json"), QStringLiteral("Deck.apkg"), QStringLiteral("gone.lumoret")}) {
            QVERIFY(!classroom->loadPickedQuiz(QUrl::fromLocalFile(m_library.filePath(name))));
            QVERIFY(!classroom->hosting());
            QVERIFY2(classroom->errorMessage().contains(name), qPrintable(classroom->errorMessage()));
        }
        // Cancelled: nothing changes.
        QVERIFY(!classroom->loadPickedQuiz(QUrl()));

        const QString quiz = writeQuiz(QStringLiteral("Chemistry.lumoret"), quizJson(4));
        QVERIFY(classroom->loadPickedQuiz(QUrl::fromLocalFile(quiz)));
        QVERIFY(classroom->hosting());
        // The message from the last refusal has to be gone once a quiz loads, otherwise an old
        // error would stand beside a running class.
        QVERIFY(classroom->errorMessage().isEmpty());
        QCOMPARE(classroom->hostQuizTitle(), QStringLiteral("Chemistry"));
        QCOMPARE(classroom->hostQuizQuestionCount(), 4);
        auto *sheet = find(mainWindow(), QStringLiteral("hostSheet"));
        QTRY_VERIFY(sheet->property("visible").toBool());
        // The teacher's screen fills the window, at its smallest size too: it is what the projector shows.
        const QSize before = mainWindow()->size();
        mainWindow()->resize(mainWindow()->minimumSize());
        QQuickItem *hostView = nullptr;
        QTRY_VERIFY((hostView = qobject_cast<QQuickItem *>(find(mainWindow(), QStringLiteral("classroomHostView")))));
        // The host view has to cover the window exactly, from the top left corner to its full
        // size. Fitting inside the window would not be enough.
        QTRY_COMPARE(hostView->mapRectToScene(hostView->boundingRect()),
                     QRectF(QPointF(0, 0), QSizeF(mainWindow()->minimumSize())));
        mainWindow()->resize(before);
        // Closing the sheet ends hosting; another quiz can be chosen.
        QMetaObject::invokeMethod(sheet, "close");
        // Polled, because hosting ends as a result of the sheet closing. The next quiz is loaded
        // only after that, so the two sessions do not overlap.
        QTRY_VERIFY(!classroom->hosting());
        QVERIFY(classroom->loadPickedQuiz(QUrl::fromLocalFile(quiz)));
        QTRY_VERIFY(sheet->property("visible").toBool());

        // Picked in the files panel where Qt would show its own dialog: its filter named by the extensions
        // as typed, and one quiz only, Ctrl held or not.
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!classroom->hosting());
        writeQuiz(QStringLiteral("Biology.lumoret"), quizJson(2));
        // Clicks the centre of an item, optionally with keys held. A null or non-visual object
        // fails the check, which returns from the lambda before the click is sent; the case is
        // then marked as failed although its next lines still run.
        const auto clickOn = [this](QObject *object, Qt::KeyboardModifiers modifiers = {}) {
            auto *item = qobject_cast<QQuickItem *>(object);
            QVERIFY(item);
            QTest::mouseClick(mainWindow(), Qt::LeftButton, modifiers, sceneRect(item).center().toPoint());
        };
        clickOn(find(mainWindow(), QStringLiteral("chooseQuizToHostButton")));
        // Other screens hold a files panel of their own: this one is the host picker's.
        QObject *picker = find(mainWindow(), QStringLiteral("hostQuizPicker"));
        QVERIFY(picker);
        QObject *panel = find(picker, QStringLiteral("filePickerDialog"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->property("opened").toBool());
        QCOMPARE(find(panel, QStringLiteral("filePickerFilter"))->property("displayText").toString(),
                 QStringLiteral("Quiz files (*.lumoretn *.lumoret *.lumoretstudent *.lumoretstudentn *.lumbun *.apkg *.json)"));
        // The rows may be filled in after the panel has opened, so the click waits for one of them
        // to appear.
        QTRY_VERIFY(find(panel, QStringLiteral("filePickerRow_Chemistry.lumoret")));
        clickOn(find(panel, QStringLiteral("filePickerRow_Biology.lumoret")));
        clickOn(find(panel, QStringLiteral("filePickerRow_Chemistry.lumoret")), Qt::ControlModifier);
        // Biology was clicked first, then Chemistry with Ctrl held. One selected file means that
        // the second click replaced the first instead of adding to it, and the title checked below
        // confirms that Chemistry was kept.
        QCOMPARE(panel->property("picker").value<QObject *>()->property("selectedCount").toInt(), 1);
        clickOn(find(panel, QStringLiteral("filePickerOpen")));
        QTRY_VERIFY(classroom->hosting());
        QCOMPARE(classroom->hostQuizTitle(), QStringLiteral("Chemistry"));
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!classroom->hosting());
    }
};

// Written out instead of using QTEST_MAIN because configureApplication() has to run before the
// QGuiApplication is constructed. The test object is declared after the application and so is
// destroyed before it, along with its temporary library.
int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstShellScreens t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_shellscreens.moc"
