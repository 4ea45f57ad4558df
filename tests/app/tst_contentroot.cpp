/*
 * Loads the content root's QML into a real window and checks what a user would meet there: tabs,
 * covers, sheets, the explorer window, shown text and layout. Before each test a new engine builds
 * a small window around TabbedRoot; the test takes the ContentViewState from that root, calls it
 * or clicks items, then polls the item tree by object name until the result appears. QML warnings
 * gathered on the way fail the test in cleanup. The temporary library folder and the stored
 * preferences outlive the engines, so tests that change them put them back at their end. Two tests
 * build a second engine, for the main window and for a root loaded in slices.
 */
#include "ActivityStatusCenter.h"
#include "AppNotifications.h"
#include "AppServices.h"
#include "AppStartup.h"
#include "ContentViewState.h"
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "ObjectInspector.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Preferences.h"
#include "QuizTagStore.h"
#include "ScreenPlugins.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {
// The alias makes the TabbedRoot readable from C++ as the window's "root" property, which is where
// state() begins. Without it no test could reach the view state.
const QByteArray rootWindow = R"(
import QtQuick
import QtQuick.Controls
import Lumoret.Content
ApplicationWindow {
    width: 1000
    height: 700
    visible: true
    property alias root: root
    TabbedRoot { id: root; anchors.fill: parent }
}
)";

// The library section as the main window makes it ahead: in slices, behind a loader.
const QByteArray slicedRootWindow = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 1000
    height: 700
    visible: true
    property alias loader: loader
    Loader { id: loader; anchors.fill: parent; asynchronous: true; source: "qrc:/Lumoret/Content/qml/TabbedRoot.qml" }
}
)";

// One object per turn of the event loop: the finest slicing the slowest machine would give, every run.
class OneObjectPerTurn : public QQmlIncubationController
{
    QTimer m_timer;

public:
    // A zero-interval timer fires each time the event loop has dealt with its pending events, and
    // the zero time budget ends each incubation step as early as it can. The lambda captures this
    // with no context object; that holds because the timer is a member and dies with the
    // controller.
    OneObjectPerTurn()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { incubateFor(0); });
        m_timer.start(0);
    }
};

// One small quiz written under several file names, so the tests tell quizzes apart by name and
// never by content.
const QByteArray quizJson = R"({"questions": {"1": {"type": ["2choice"], "prompts": ["Two plus two?"],
    "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";
} // namespace

// Qt Test runs initTestCase once, then init, a test slot and cleanup in turn, and repeats that
// trio for each row of a data-driven test. So no test sees another's window, only its leftovers on
// disk and in the preferences.
class TstContentRoot : public QObject
{
    Q_OBJECT

private:
    // Declared before the engine, so it is destroyed after it and the folder is still there while
    // QML objects go away.
    QTemporaryDir m_library;
    // Owns the window and everything in it. Pointers got from find() or state() are dead once
    // cleanup resets it.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Filled from the warnings signal of the test engine, and of the second engine in
    // tabsMadeInSlicesMarkTheChosenTab, so that cleanup judges both.
    QList<QQmlError> m_warnings;
    // Borrowed from m_engine, which deletes its root objects with itself. Valid from init until
    // the reset in cleanup.
    QQuickWindow *m_window = nullptr;

    // Goes from the window's alias to the TabbedRoot and from there to its "state" property. It
    // gives null if either step fails; init checks that once, so the tests use the result without
    // checking.
    ContentViewState *state() const
    {
        auto *root = m_window->property("root").value<QQuickItem *>();
        return root ? root->property("state").value<ContentViewState *>() : nullptr;
    }

    // Items made by repeaters and popups hang off the visual tree, not always the object tree.
    static QObject *findIn(QQuickItem *item, const QString &name)
    {
        // The recursion below passes real children, so this serves callers whose cast gave null,
        // such as makerTabRouting looking into a tool slot that has not been made yet.
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        // Searches the object children at any depth, which also reaches things that are not items,
        // such as popups and dialogs.
        if (auto *found = item->findChild<QObject *>(name))
            return found;
        // Then the visual children, whose object parent may be somewhere else. The search goes
        // depth first and stops at the first hit, so a name used in several places gives whichever
        // comes first.
        for (QQuickItem *child : item->childItems())
            if (QObject *found = findIn(child, name))
                return found;
        return nullptr;
    }
    // Null means that nothing by that name exists at the moment, and the tests use this to prove
    // that a screen was not created or has been destroyed. A hidden item is still found, so
    // visibility has to be asked for separately.
    QObject *find(const char *name) const
    {
        return findIn(topItem(m_window), QString::fromLatin1(name));
    }
    // Climbs to the item without a parent, so that whatever sits beside or above the content item,
    // an overlay with popups for instance, is searched as well.
    static QQuickItem *topItem(QQuickWindow *window)
    {
        QQuickItem *top = window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        return top;
    }
    // Every item below item (itself included) that passes the test.
    static void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &test, QList<QQuickItem *> &out)
    {
        // Adds to the list without clearing it, parents before their children, and goes into
        // hidden items too. Callers that want only visible items must say so in their test.
        if (test(item))
            out.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child, test, out);
    }
    // The explorer is a top-level window of its own, out of reach of find(), which stays inside
    // m_window. Visibility is asked for because a closed window can still be listed.
    static QQuickWindow *inspectorWindow()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->objectName() == u"inspectorWindow" && window->isVisible())
                return qobject_cast<QQuickWindow *>(window);
        return nullptr;
    }
    static int inspectorWindowCount()
    {
        int count = 0;
        // Each comparison adds 0 or 1, so two visible explorers give 2 where inspectorWindow()
        // would return just the first.
        for (QWindow *window : QGuiApplication::topLevelWindows())
            count += window->objectName() == u"inspectorWindow" && window->isVisible();
        return count;
    }

private slots:
    void initTestCase()
    {
        // The order matters: the QML types must be registered before an engine loads a document
        // that uses them, and the library folder must be set before createProject, which is given
        // a name and no path.
        QVERIFY(m_library.isValid());
        AppStartup::registerQmlTypes();
        LibraryRoot::setCustomLibraryFolder(m_library.path());
        // loadsTheLibraryWithoutWarnings counts these four, once as files and again within the
        // grid's ten entries, so a change here needs a change there.
        for (const char *name : {"Algebra.lumoret", "Biology Basics.lumoret", "Capitals of Europe.lumoret", "World History.lumoret"})
            TestSupport::writeFile(m_library.filePath(QString::fromLatin1(name)), quizJson);
        QDir(m_library.path()).mkpath(QStringLiteral("Languages"));
        QVERIFY(LibraryStorage::createProject(QStringLiteral("Final Exams")));
        // The welcome pages were seen, so the library itself shows.
        Preferences::shared().setBool(QStringLiteral("hasShownWelcome"), true);
    }

    void init()
    {
        // If a check in here fails, Qt Test skips the test slot, so the tests can rely on an
        // exposed window and a state that is not null.
        m_warnings.clear();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        AppStartup::prepareEngine(*m_engine);
        // Connected before loadData, otherwise warnings given while the document is being built
        // would go unnoticed.
        connect(m_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &w) { m_warnings += w; });
        m_engine->loadData(rootWindow);
        // loadData returns nothing, so an empty root list is how a document that failed to load
        // shows itself.
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        // Simulated clicks and measured positions mean little until the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(state());
    }

    void cleanup()
    {
        for (const QQmlError &e : std::as_const(m_warnings))
            qWarning() << e.toString();
        // The engine goes before the check, so warnings raised while the objects are torn down
        // count against the test as well.
        m_engine.reset();
        QVERIFY(m_warnings.isEmpty());
    }

    void loadsTheLibraryWithoutWarnings()
    {
        QCOMPARE(state()->vm()->library().files().size(), 4);
        // The grid: "New Project" and one project, All Quizzes and Archive, "New Folder" and Languages, four quizzes.
        QTRY_COMPARE(find("libraryGrid")->property("count").toInt(), 2 + 2 + 2 + 4);
        QCOMPARE(find("folderTitle")->property("text").toString(), QStringLiteral("Library"));

        // LUMORET_HOLD=seconds keeps the window up for a screenshot.
        if (const int hold = qEnvironmentVariableIntValue("LUMORET_HOLD"); hold > 0)
            QTest::qWait(hold * 1000);
    }

    void tabsAndCovers()
    {
        // Every tool builds without warnings, in the teacher layout too.
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        // The teacher layout is set first because the tags come from the stored mode. Each tag
        // names its slot: tag 12 gives "toolSlot_12".
        for (int tag : state()->tabTags()) {
            state()->setTab(tag);
            const QByteArray slot = "toolSlot_" + QByteArray::number(tag);
            // The slot may not exist at first, and its "item" stays null until the tool is built,
            // so both are polled.
            QTRY_VERIFY(find(slot.constData()) && find(slot.constData())->property("item").value<QObject *>());
        }
        state()->setTab(0);

        const QString file = state()->vm()->library().files().first();
        QVERIFY(state()->openInQuiz(file));
        QTRY_VERIFY(find("openModeScreen")->property("item").value<QObject *>());
        // Study and then the answer key are opened with no close between them, so replacing the
        // screen under an open cover is tried too.
        QVERIFY(state()->openInStudy(file));
        QVERIFY(state()->openAnswerKey(file));
        QTRY_VERIFY(find("answerKeyRows"));
        state()->closeActiveMode();

        state()->library()->openSheet(LibraryScreenState::Sheet::RecentlyDeleted);
        // A popup's "opened" turns true only when its enter transition is over, which is later
        // than "visible". Closing is likewise awaited before the next sheet is asked for.
        QTRY_VERIFY(find("recentlyDeletedSheet")->property("opened").toBool());
        QMetaObject::invokeMethod(find("recentlyDeletedSheet"), "close");
        QTRY_VERIFY(!find("recentlyDeletedSheet")->property("visible").toBool());
        // This sheet needs the file it is to move. Unlike the one above, which is merely hidden
        // after closing, it must be gone from the tree altogether.
        state()->library()->openSheet(LibraryScreenState::Sheet::Move, file);
        QTRY_VERIFY(find("moveToFolderSheet") && find("moveToFolderSheet")->property("opened").toBool());
        QMetaObject::invokeMethod(find("moveToFolderSheet"), "close");
        QTRY_VERIFY(!find("moveToFolderSheet"));
        // Preferences outlive the engine, so a mode left behind would change the tabs in the tests
        // that follow.
        Preferences::shared().remove(QStringLiteral("libraryMode"));
    }

    // The Maker tab's manual card and assistant button lead to the real screens, clicked as a user would.
    void makerTabRouting()
    {
        Preferences &prefs = Preferences::shared();
        prefs.setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        // Lives until the end of the test and thus longer than the preference pointing at it,
        // which is removed in the last lines.
        FakeModelServer server;
        prefs.setText(QString::fromLatin1(LanguageModelClient::UrlPreference), server.url().toString());
        QTRY_VERIFY(AppServices::languageModel().isAvailable());
        // Clicked once the maker's page stack has finished sliding.
        const auto clickVisible = [this](const char *name) {
            // Looks only inside slot 4, the Maker tab's, so a button of the same name in another
            // tab is not taken by mistake. While the stack is busy the item is still moving, and a
            // click aimed at it could land beside it. False means the wait ran out.
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] {
                    item = qobject_cast<QQuickItem *>(findIn(qobject_cast<QQuickItem *>(find("toolSlot_4")), QString::fromLatin1(name)));
                    const QObject *stack = find("chooserStack");
                    return item && item->isVisible() && item->width() > 0 && stack && !stack->property("busy").toBool();
                }))
                return false;
            // The click goes to the item's centre in scene coordinates: an item 200 by 50 placed
            // at (100, 300) is clicked at (200, 325).
            QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
            return true;
        };

        // Nothing stored: the redesign flag is on, so the card opens the editor, whose assistant works.
        QVERIFY(state()->tabTags().contains(4));
        state()->setTab(4);
        QVERIFY(clickVisible("manualQuizCard"));
        QTRY_VERIFY(find("quizMakerView"));
        // find() also sees hidden items, so null proves that the classic maker was not created,
        // not just that it is out of sight.
        QVERIFY(!find("classicMakerView"));
        // The assistant's button is either in the toolbar or floating. Asking which one shows
        // keeps the test independent of the window's width.
        QVERIFY(clickVisible(find("toolbarAssistantButton")->property("visible").toBool() ? "toolbarAssistantButton"
                                                                                           : "floatingAssistantButton"));
        QTRY_VERIFY(find("questionAssistantView"));
        QMetaObject::invokeMethod(find("assistantSheet"), "close");
        // An open sheet could take the click meant for the back button, so it has to be gone
        // first.
        QTRY_VERIFY(!find("assistantSheet")->property("visible").toBool());
        QVERIFY(clickVisible("backButton"));
        // Back on the chooser, the editor kept out of sight for the card's next choice.
        QTRY_VERIFY(!qobject_cast<QQuickItem *>(find("quizMakerView"))->isVisible());

        // Turned off: the same card opens the classic maker.
        prefs.setBool(QStringLiteral("AB_makerredesign"), false);
        // The flag changed while the window was open and the editor still existed, so the card has
        // to read it at the click and not when the tab was built.
        QVERIFY(clickVisible("manualQuizCard"));
        QTRY_VERIFY(find("classicMakerView"));

        // Removed rather than set to true, because "nothing stored" is the case this test starts
        // from.
        prefs.remove(QStringLiteral("AB_makerredesign"));
        prefs.remove(QString::fromLatin1(LanguageModelClient::UrlPreference));
        prefs.remove(QStringLiteral("libraryMode"));
    }

    // The quiz cover's toolbar follows the run; the subject quiz's sheets follow their flags.
    void coverToolbarAndSubjectSheets()
    {
        const QString file = state()->vm()->library().files().first();
        QVERIFY(state()->openInQuiz(file));
        QTRY_VERIFY(find("coverDone"));
        QCOMPARE(find("coverTitle")->property("text").toString(), LibraryScreenState::displayName(file));
        QVERIFY(find("coverDone")->property("visible").toBool());
        // Centred on the cover with "Done" on one side only.
        const auto *title = qobject_cast<QQuickItem *>(find("coverTitle"));
        // Both centres are compared in scene coordinates, rounded to whole pixels: a title 120
        // wide at x 440 is centred at 500, the middle of a cover 1000 wide. Polled, since the
        // layout may need another pass.
        const auto *cover = qobject_cast<QQuickItem *>(find("openModeScreen"));
        QTRY_COMPARE(qRound(title->mapToScene(QPointF(title->width() / 2, 0)).x()),
                     qRound(cover->mapToScene(QPointF(cover->width() / 2, 0)).x()));
        state()->vm()->session().startQuiz();
        QVERIFY(find("coverDone")->property("visible").toBool());
        QVERIFY(!find("coverExit")->property("visible").toBool());
        // 0 is Popup.NoAutoClose, so a press outside does not close the cover either.
        QCOMPARE(find("openModeCover")->property("closePolicy").toInt(), 0); // Escape goes to the quiz itself
        // Closing the cover has to end the run as well, which the check on quizActive() shows.
        state()->closeQuizCover();
        QTRY_VERIFY(!find("openModeCover")->property("visible").toBool());
        QVERIFY(!state()->quizActive());

        SubjectQuizState *subject = state()->subjectQuiz();
        subject->openSubjectQuizPicker();
        QTRY_VERIFY(find("subjectQuizPicker")->property("opened").toBool());
        subject->buildSubjectQuiz(QStringLiteral("  ")); // a blank subject fails
        // The failure must leave the alert alone on screen, with the picker and the building
        // overlay both gone. Clearing the flag is then enough to close the alert.
        QTRY_VERIFY(find("subjectQuizFailedAlert")->property("opened").toBool());
        QVERIFY(!find("subjectQuizPicker")->property("visible").toBool());
        QVERIFY(!find("buildingOverlay")->property("visible").toBool());
        subject->setSubjectQuizFailed(false);
        QTRY_VERIFY(!find("subjectQuizFailedAlert")->property("visible").toBool());
    }

    // The library's Subject Quiz card, a subject typed in the picker and Start: when the model fails, the alert
    // says what the model said instead of guessing.
    void subjectQuizFailureSaysWhy()
    {
        Preferences &prefs = Preferences::shared();
        FakeModelServer server;
        prefs.setText(QString::fromLatin1(LanguageModelClient::UrlPreference), server.url().toString());
        QTRY_VERIFY(AppServices::languageModel().isAvailable());
        // Like the click helper in makerTabRouting, but it searches the whole window and waits for
        // no page stack. It also waits until the item is enabled, as a disabled button would
        // ignore the click.
        const auto clickShown = [this](const char *name) {
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] {
                    item = qobject_cast<QQuickItem *>(find(name));
                    return item && item->isVisible() && item->width() > 0 && item->isEnabled();
                }))
                return false;
            QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
            return true;
        };
        QVERIFY(clickShown("subjectQuizCard"));
        QTRY_VERIFY(find("subjectQuizPicker")->property("opened").toBool());
        QVERIFY(clickShown("subjectField"));
        // Key events go to the item with the focus, so the click on the field has to come first.
        for (const char c : QByteArray("cells"))
            QTest::keyClick(m_window, c);
        // Queued only after the model counted as available and just before Start, so that the
        // failure meets the request for this quiz.
        server.queueStatus(500);
        QVERIFY(clickShown("subjectStart"));
        QObject *alert = nullptr;
        // The assignment inside the poll looks the alert up again on each try and keeps the
        // pointer for the lines below.
        QTRY_VERIFY((alert = find("subjectQuizFailedAlert")) && alert->property("opened").toBool());
        // Read from the alert's own content item, so this is the text on screen and not just a
        // string in the state. It must hold both the fixed lead-in and the part about the server's
        // reply.
        const QString shown = alert->property("contentItem").value<QObject *>()->property("text").toString();
        QVERIFY2(shown.startsWith(QStringLiteral("The questions couldn't be picked: ")) && shown.contains(QStringLiteral("server replied")),
                 qPrintable(shown));
        // One request in all: a failed one is not repeated behind the user's back.
        QCOMPARE(server.chatRequests(), 1);
        state()->subjectQuiz()->setSubjectQuizFailed(false);
        QTRY_VERIFY(!alert->property("visible").toBool());
        prefs.remove(QString::fromLatin1(LanguageModelClient::UrlPreference));
    }

    // The hidden debug screen covers the window until its own "Done"; it exists only while shown.
    void debugCoverOpensAndCloses()
    {
        QVERIFY(!find("debugCover"));
        state()->showDebugCover(true);
        QObject *cover = nullptr;
        QTRY_VERIFY((cover = find("debugCover")) && cover->property("opened").toBool());
        auto *done = qobject_cast<QQuickItem *>(find("debugDone"));
        QVERIFY(done && done->isVisible());
        // It covers the whole window.
        auto *content = cover->property("contentItem").value<QQuickItem *>();
        QVERIFY(content);
        // mapRectToScene takes scaling into account: a cover still growing at 0.9 would measure
        // 900 by 630 in a window of 1000 by 700. That is why "opened" is awaited above.
        QCOMPARE(content->mapRectToScene(QRectF(0, 0, content->width(), content->height())).size(),
                 QSizeF(m_window->width(), m_window->height()));
        QTRY_VERIFY(find("debugMeEverythingView"));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, done->mapToScene(QPointF(done->width() / 2, done->height() / 2)).toPoint());
        // The button has to clear the state's flag too. Were only the popup closed, the state
        // would go on claiming that the cover is shown.
        QTRY_VERIFY(!state()->showDebugEverything());
        QTRY_VERIFY(!find("debugCover"));
    }

    // The library's stats sheet holds the stats screen the root gives it, made afresh each time it opens.
    void statsSheetShowsTheStatsScreen()
    {
        QVERIFY(!find("statsView"));
        state()->library()->openSheet(LibraryScreenState::Sheet::Stats);
        QTRY_VERIFY(find("statsView"));
        QVERIFY(qobject_cast<QQuickItem *>(find("statsView"))->isVisible());
        QMetaObject::invokeMethod(find("statsSheet"), "close");
        QTRY_VERIFY(!find("statsView"));
    }

    // Five fingers: the object explorer opens in a window of its own, listing the live object tree;
    // asking again raises that window rather than making a second one.
    void objectExplorerOpensOnce()
    {
        QVERIFY(!inspectorWindow());
        state()->showExplorer();
        QTRY_VERIFY(inspectorWindow());
        QQuickWindow *explorer = inspectorWindow();
        QCOMPARE(explorer->title(), QStringLiteral("Object Explorer"));
        auto *inspector = explorer->findChild<ObjectInspector *>();
        QVERIFY(inspector);
        QStringList names;
        // Each row is a variant map. Finding both the root and the grid inside the library shows
        // that the listing goes down into the tree and does not stop at the top.
        for (const QVariant &row : inspector->rows())
            names.append(row.toMap().value(QStringLiteral("objectName")).toString());
        QVERIFY(names.contains(QStringLiteral("tabbedRoot")));
        QVERIFY(names.contains(QStringLiteral("libraryGrid")));

        state()->showExplorer();
        // The expected outcome is that nothing changes, which cannot be polled for, so a second
        // window is given a moment to appear before counting.
        QTest::qWait(50);
        QCOMPARE(inspectorWindowCount(), 1);
        QCOMPARE(inspectorWindow(), explorer);
        explorer->close();
        QTRY_VERIFY(!inspectorWindow());
    }

    // Names that look like markup are shown as the characters they are, on the cards and the tag chips.
    void markupNamesShowAsPlainText()
    {
        const QStringList names{QStringLiteral("<b>x"), QStringLiteral("<img src=pic.png>")};
        for (const QString &name : names)
            TestSupport::writeFile(m_library.filePath(name + QStringLiteral(".lumoret")), quizJson);
        // The files were written straight to disk, so the list has to be told to read the folder
        // again.
        state()->library()->reload();
        QObject *tags = find("libraryTab")->property("tagStore").value<QObject *>();
        QVERIFY(tags);
        QVERIFY(QMetaObject::invokeMethod(tags, "create", Q_ARG(QString, QStringLiteral("<i>Exam</i>")), Q_ARG(QString, QString())));
        state()->library()->setLibrarySearchText(QStringLiteral("<")); // both rows in view

        QList<QQuickItem *> texts;
        const auto looksLikeMarkup = [](QQuickItem *item) {
            return item->inherits("QQuickText") && item->property("text").toString().contains(u'<');
        };
        // The list is cleared on each try; otherwise one text found on three tries would pass for
        // three texts. Three are needed: two quiz titles and the tag chip.
        QTRY_VERIFY((texts.clear(), collect(topItem(m_window), looksLikeMarkup, texts), texts.size() >= 3));
        QStringList shown;
        for (QQuickItem *text : std::as_const(texts)) {
            // 0 is Text.PlainText. The default, AutoText, would look at the string and might
            // render it as markup.
            QVERIFY2(text->property("textFormat").toInt() == 0, qPrintable(text->property("text").toString()));
            shown.append(text->property("text").toString());
        }
        for (const QString &name : names)
            QVERIFY(shown.contains(name)); // the title
        QVERIFY(shown.contains(QStringLiteral("<i>Exam</i>")));

        // The extra quizzes and the tag would upset later tests that count the library's entries,
        // so everything is undone and the list read once more.
        state()->library()->setLibrarySearchText(QString());
        for (const QString &name : names)
            QFile::remove(m_library.filePath(name + QStringLiteral(".lumoret")));
        Preferences::shared().remove(QString::fromLatin1(QuizTagStore::AllTagsKey));
        state()->library()->reload();
    }

    // However narrow the window, a tab's label stays inside its tab: elided, or gone with the symbol left.
    void tabLabelsStayInTheirTabs_data()
    {
        // allLabelsWhole says whether labels must be readable in full at this width. Where it is
        // false a label may be elided or hidden, but it still may not stick out of its tab.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("allLabelsWhole");
        QTest::newRow("main window at its minimum, beside the sidebar") << 415 << false;
        QTest::newRow("minimum window width") << 640 << false;
        QTest::newRow("wide") << 1600 << true;
    }

    void tabLabelsStayInTheirTabs()
    {
        QFETCH(int, width);
        QFETCH(bool, allLabelsWhole);
        // The teacher layout with the debug tab has the most tabs.
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        Preferences::shared().setBool(QStringLiteral("debugMeEverything"), true);
        m_window->resize(width, 520);
        QCOMPARE(state()->tabTags().size(), 6);
        // The window system may apply a new size later, so the width is polled, and the short wait
        // after it lets the layout follow.
        QTRY_COMPARE(m_window->width(), width);
        QTest::qWait(20);
        for (int tag : state()->tabTags()) {
            const QByteArray name = "tab_" + QByteArray::number(tag);
            auto *tab = qobject_cast<QQuickItem *>(find(name.constData()));
            QVERIFY2(tab, name.constData());
            // Tabs share the object name "tabLabel", so the search starts at the tab itself and
            // must give exactly one.
            QList<QQuickItem *> labels;
            collect(tab, [](QQuickItem *item) { return item->objectName() == u"tabLabel"; }, labels);
            QCOMPARE(labels.size(), 1);
            QQuickItem *label = labels.first();
            if (!label->isVisible()) {
                QVERIFY(!allLabelsWhole);
                continue;
            }
            const QRectF inTab = label->mapRectToItem(tab, QRectF(0, 0, label->width(), label->height()));
            // Half a pixel is allowed on the right for fractional widths: in a tab 100.4 wide a
            // label may end at 100.8 but not at 101.
            QVERIFY2(inTab.left() >= 0 && inTab.right() <= tab->width() + 0.5,
                     qPrintable(QStringLiteral("%1 at %2..%3 in a tab %4 wide").arg(label->property("text").toString())
                                    .arg(inTab.left()).arg(inTab.right()).arg(tab->width())));
            // An elided label fits its tab as well, so the position alone does not prove that the
            // text is whole.
            if (allLabelsWhole)
                QVERIFY2(!label->property("truncated").toBool(),
                         qPrintable(QStringLiteral("%1: %2 of %3").arg(label->property("text").toString())
                                        .arg(label->width()).arg(label->implicitWidth())));
        }
        // The library toolbar keeps its last button in the window; once wide again, the folder title is whole.
        auto *title = qobject_cast<QQuickItem *>(find("folderTitle"));
        auto *more = qobject_cast<QQuickItem *>(find("libraryMoreButton"));
        QVERIFY(title && more);
        // A button that has been hidden cannot stick out, so only a visible one is measured. At
        // width 640 its right edge may reach 640.5.
        if (more->isVisible())
            QVERIFY(more->mapToScene(QPointF(more->width(), 0)).x() <= width + 0.5);
        if (allLabelsWhole && title->isVisible())
            QVERIFY2(!title->property("truncated").toBool(), qPrintable(QString::number(title->width())));
        Preferences::shared().remove(QStringLiteral("libraryMode"));
        Preferences::shared().remove(QStringLiteral("debugMeEverything"));
        m_window->resize(1000, 700);
    }

    // The importer's file dialog opens in the folder the library shows.
    void importerStartsInTheLibraryFolder()
    {
        QObject *dialog = find("importDialog");
        QVERIFY(dialog);
        // The dialog is closed after each check, so the second opening must set the folder anew.
        // Two different folders are tried, because one left over from the first opening would
        // otherwise pass.
        const auto openAndCheck = [&](const QString &folder) {
            state()->library()->openSheet(LibraryScreenState::Sheet::Importer);
            QTRY_VERIFY(dialog->property("visible").toBool());
            QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder));
            QMetaObject::invokeMethod(dialog, "close");
            QTRY_VERIFY(!dialog->property("visible").toBool());
        };
        openAndCheck(m_library.path());
        const QString languages = m_library.filePath(QStringLiteral("Languages"));
        state()->library()->openFolder(languages);
        openAndCheck(languages);
        state()->library()->goBack();
    }

    // While a quiz is sent, the library section shows one activity banner.
    void oneActivityBannerInTheLibrarySection()
    {
        // The window made in init holds the tabs alone, while this test needs the whole main
        // window around the library section, where a second banner could come from.
        QQmlApplicationEngine engine;
        AppStartup::prepareEngine(engine);
        engine.load(AppStartup::mainWindowUrl());
        // value(0) gives null for an empty list, so a failed load ends in the check below and not
        // in a crash.
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        window->property("rootView").value<QObject *>()->setProperty("selection", QStringLiteral("library"));
        QTRY_VERIFY(findIn(topItem(window), QStringLiteral("tabbedRoot")));
        ActivityStatusCenter::shared().setSending(
            ActivityStatusCenter::Activity{ActivityStatusCenter::Kind::sending, QStringLiteral("Sending to Pat…"), 0.5});
        // Counts visible texts equal to the message within this window only, so a banner drawn by
        // both the window and the section would give 2.
        const auto banners = [&] {
            QList<QQuickItem *> shown;
            collect(topItem(window), [](QQuickItem *item) {
                return item->isVisible() && item->inherits("QQuickText") && item->property("text").toString() == u"Sending to Pat…";
            }, shown);
            return shown.size();
        };
        QTRY_COMPARE(banners(), 1);
        // The poll above already succeeds when the first of two banners appears, hence the wait
        // and the second count.
        QTest::qWait(400); // both would be in by now
        QCOMPARE(banners(), 1);
        // The status belongs to a shared object that outlives this engine, so it has to be cleared
        // here.
        ActivityStatusCenter::shared().setSending(std::nullopt);
        QTRY_COMPARE(banners(), 0);
    }

    // The Maker and Planner commands arrive while the library's tabs are still being made: the bar marks the
    // chosen tab once they are in, and no binding loops on the way.
    void tabsMadeInSlicesMarkTheChosenTab()
    {
        QQmlApplicationEngine engine;
        AppStartup::prepareEngine(engine);
        // The engine does not take ownership of the controller, which must therefore live as long
        // as the loading goes on. It is set before loadData so that it drives the loader from the
        // beginning.
        OneObjectPerTurn incubation;
        engine.setIncubationController(&incubation);
        connect(&engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &w) { m_warnings += w; });
        engine.loadData(slicedRootWindow);
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        auto *loader = window->property("loader").value<QObject *>();
        QVERIFY(loader);
        int turn = 0;
        // Odd turns ask for the Maker and even ones for the Planner, so the choice keeps changing
        // under the half-made bar. The limit of 5000 ends the loop if loading never finishes, and
        // the status check then fails.
        while (loader->property("status").toInt() == 2 /* Loader.Loading */ && turn < 5000) {
            emit AppNotifications::shared().switchTabRequested(++turn % 2 ? AppNotifications::Tab::Maker
                                                                          : AppNotifications::Tab::Planner);
            QCoreApplication::processEvents();
        }
        QCOMPARE(loader->property("status").toInt(), 1 /* Loader.Ready */);
        auto *root = loader->property("item").value<QQuickItem *>();
        auto *bar = qobject_cast<QQuickItem *>(findIn(root, QStringLiteral("contentTabBar")));
        QVERIFY(bar);
        const int tab = root->property("state").value<ContentViewState *>()->tab();
        // How many turns loading takes is not fixed, so either tab may be the last one asked for.
        // Still being on the library tab would mean that no request got through.
        QVERIFY(tab == ContentViewState::MakerTag || tab == ContentViewState::PlannerTag);
        QVariant index;
        // A tag is not a position: with tabs 0, 5, 4 the Maker's tag 4 is at index 2. The QML
        // function takes and returns QVariant, and if the call failed the empty variant would read
        // as 0 and fail the next check.
        QMetaObject::invokeMethod(root, "tagIndex", Q_RETURN_ARG(QVariant, index), Q_ARG(QVariant, tab));
        QVERIFY(index.toInt() > 0);
        QTRY_COMPARE(bar->property("currentIndex").toInt(), index.toInt());
        // The index alone could be right while the bar marks another item, so the current item's
        // name is compared too.
        QCOMPARE(bar->property("currentItem").value<QObject *>()->objectName(), QStringLiteral("tab_%1").arg(tab));
    }

    void welcomeCoverShowsOnce()
    {
        // init built the window with the welcome already seen, so the flag is removed and the
        // first appearance is run by hand. Finishing stores the flag again, as the other tests
        // need it.
        Preferences::shared().remove(QStringLiteral("hasShownWelcome"));
        state()->onFirstAppear();
        QTRY_VERIFY(find("welcomePager"));
        state()->finishWelcome();
        QVERIFY(Preferences::shared().flag(QStringLiteral("hasShownWelcome")));
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc file has to be included below for the
// slots to be found and linked.
QTEST_MAIN(TstContentRoot)
#include "tst_contentroot.moc"
