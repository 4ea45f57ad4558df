/*
 * Builds the onboarding and scanner views from short QML snippets in a real window and drives them
 * as a user would, with synthetic clicks and keys. A click changes the screen or the shared
 * Preferences store, and the tests compare both. Since that store outlives each screen, it is
 * cleared before every test. Items are found by object name, so renaming one in the QML breaks the
 * lookup here. A screen must be exposed before it gets input, and a page must finish sliding
 * before its items are clicked.
 */
#include "Preferences.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QTest>

// A statically linked QML plugin is registered only when something refers to it. Without these two
// lines the import statements in the snippets below could fail to find their modules.
Q_IMPORT_QML_PLUGIN(LumoretSettingsPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

// The welcome pager as a user meets it (the pages, the button, the rows storing at once, the style picker and
// preview following the stored mode), the style choice page and the placeholder worksheet scanner.
class TstOnboardingScreen : public QObject
{
    Q_OBJECT

private:
    static Preferences &prefs() { return Preferences::shared(); }
    // Mouse events go to the window, not to an item, so the item's centre is mapped to scene
    // coordinates first. An item of 100 by 40 is hit at its local point (50, 20). The item is
    // dereferenced unchecked, so a failed lookup must be caught before this call.
    static void click(ScreenTest::Screen &screen, QQuickItem *item)
    {
        QTest::mouseClick(screen.window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Gives the page the pager holds as current, so a search can be confined to it: names such as
    // welcomePageTitle and onboardingPageSymbol occur on more than one page.
    static QQuickItem *currentPage(ScreenTest::Screen &screen)
    {
        return screen.find("welcomePages")->property("currentItem").value<QQuickItem *>();
    }

private slots:
    void initTestCase() { ScreenTest::useAppStyle(); }
    // Qt Test calls this before each test function, so a mode or name stored by one test can't
    // decide what the next one sees.
    void init()
    {
        TestSupport::clearPreferences(prefs());
    }

    void stepsThroughAndStoresOnlyThroughRows()
    {
        // Stored before the screen is built, because "normal" is the valid mode the style picker
        // rewrites. Any other valid mode would stay the same and hide whether and when the rewrite
        // happens.
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("normal"));
        ScreenTest::Screen screen("import Lumoret.Settings",
                                  "property int finishedCount: 0\n"
                                  "WelcomeOnboardingView { anchors.fill: parent; onFinished: finishedCount++ }",
                                  QSize(640, 720));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QQuickItem *button = screen.find("welcomeButton");
        QCOMPARE(screen.find("welcomePageTitle")->property("text").toString(), QStringLiteral("Welcome to Lumoret"));
        // Not yet on screen: the stored "normal" stays.
        QCOMPARE(prefs().textValue(QStringLiteral("libraryMode")), QStringLiteral("normal"));

        QStringList labels;
        // Four rounds but three clicks: the label is read before the click, so the last round only
        // records the button of the final page. The expected index is capped to match: rounds 0, 1
        // and 2 expect 1, 2 and 3, and round 3 expects 3 again.
        for (int page = 0; page < 4; ++page) {
            labels << button->property("text").toString();
            if (page < 3)
                click(screen, button);
            QTRY_COMPARE(screen.find("welcomePages")->property("currentIndex").toInt(), page + 1 > 3 ? 3 : page + 1);
            // The index changes before the slide ends. Clicking at once could map an item to a
            // point it is still moving away from.
            QTest::qWait(400); // the page slides in
            // The variable still holds the number of this round while the pager has already moved
            // on, so page 1 here means the page at index 2 is showing.
            if (page == 1) {
                // The style page: the picker rewrites "normal" as it comes on screen, its caption is
                // projects'; the preview follows the stored mode.
                QTRY_COMPARE(prefs().textValue(QStringLiteral("libraryMode")), QStringLiteral("projects"));
                QQuickItem *caption = screen.visibleItem(QStringLiteral("onboardingModeCaption"));
                QVERIFY(caption);
                QTRY_COMPARE(caption->property("text").toString(),
                             QStringLiteral("Create quizzes and group them with Documents or Folders."));
                QVERIFY(!screen.visibleItem(QStringLiteral("segment_normal")));
                QQuickItem *teacher = nullptr;
                // The assignment sits inside the macro so that the lookup itself is repeated until
                // the segment is there, and the pointer is then ready for the click.
                QTRY_VERIFY((teacher = screen.visibleItem(QStringLiteral("segment_teacher"))));
                click(screen, teacher);
                // Compared without a retry: the row has to store the mode by the time the click
                // returns. The preview below may follow later and is therefore waited for.
                QCOMPARE(prefs().textValue(QStringLiteral("libraryMode")), QStringLiteral("teacher"));
                QTRY_VERIFY(screen.visibleItem(QStringLiteral("previewTab_Web Builder")));
                QVERIFY(!screen.visibleItem(QStringLiteral("previewLargeTitle")));
                click(screen, screen.visibleItem(QStringLiteral("segment_simple")));
                QTRY_VERIFY(screen.visibleItem(QStringLiteral("previewTab_Stars")));
                QQuickItem *title = screen.visibleItem(QStringLiteral("previewLargeTitle"));
                QVERIFY(title);
                QCOMPARE(title->property("text").toString(), QStringLiteral("Tests"));
            }
        }
        QCOMPARE(labels, (QStringList{"Next", "Next", "Next", "Get Started"}));

        // The last page: the name is stored as typed, the switch fills both keys.
        QCOMPARE(prefs().boolValue(QStringLiteral("studyflashcards")), std::optional<bool>(false));
        QCOMPARE(prefs().boolValue(QStringLiteral("apkg")), std::optional<bool>(false));
        QQuickItem *name = screen.visibleItem(QStringLiteral("nameFieldRowField"));
        QVERIFY(name);
        // Key events sent to the window go to the item with active focus, so without this the
        // typed characters would not reach the name field.
        name->forceActiveFocus();
        // The blanks at both ends are the point of this input: trimming on the way to the store
        // would turn " Ana " into "Ana" and fail the comparison.
        for (char c : QByteArray(" Ana "))
            QTest::keyClick(screen.window, c);
        QCOMPARE(prefs().textValue(QStringLiteral("shareDisplayName")), QStringLiteral(" Ana "));
        click(screen, screen.visibleItem(QStringLiteral("multiKeySwitch")));
        QCOMPARE(prefs().boolValue(QStringLiteral("studyflashcards")), std::optional<bool>(true));
        QCOMPARE(prefs().boolValue(QStringLiteral("apkg")), std::optional<bool>(true));

        // The view only signals that it is finished and leaves the rest to its owner. Each click
        // on the last page signals again, so two clicks count 2 while the index stays at 3.
        click(screen, button);
        click(screen, button);
        QCOMPARE(screen.root->property("finishedCount").toInt(), 2);
        QCOMPARE(screen.find("welcomePages")->property("currentIndex").toInt(), 3);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // Checks which pages have the large symbol and which show a message. The four values gathered
    // stand in page order, so a failure points at the page by its position in the list.
    void pageSymbolsAndMessages()
    {
        ScreenTest::Screen screen("import Lumoret.Settings", "WelcomeOnboardingView { anchors.fill: parent }",
                                  QSize(480, 560));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QList<qreal> sizes;
        QList<bool> messages;
        for (int page = 0; page < 4; ++page) {
            // Moves the pager by its index instead of the button, and reads the properties without
            // waiting for the slide, since no click depends on positions here.
            screen.find("welcomePages")->setProperty("currentIndex", page);
            QQuickItem *shown = currentPage(screen);
            QVERIFY(shown);
            sizes << ScreenTest::findNamed(shown, QStringLiteral("onboardingPageSymbol"))->property("size").toReal();
            messages << ScreenTest::findNamed(shown, QStringLiteral("welcomePageMessage"))->property("visible").toBool();
        }
        QCOMPARE(sizes, (QList<qreal>{64, 64, 44, 44}));
        QCOMPARE(messages, (QList<bool>{true, true, false, false}));
        // The button was never clicked, so its label must follow the pager's index, which the loop
        // has left at 3.
        QCOMPARE(screen.find("welcomeButton")->property("text").toString(), QStringLiteral("Get Started"));
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // The compact pager's "Pick Your Style" lists all five modes, "Developer" included, ticks the stored one
    // (a text that is no mode shows as projects and stays until a pick) and stores a tap at once.
    void compactPagerStyleChoice()
    {
        // A stored text that matches no mode. It lets the test tell apart what the page shows,
        // projects, from what the store still holds.
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("odd"));
        ScreenTest::Screen screen("import Lumoret.Settings",
                                  "property int finishedCount: 0\n"
                                  "WelcomeOnboardingView { compact: true; anchors.fill: parent; onFinished: finishedCount++ }",
                                  QSize(520, 820));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QQuickItem *button = screen.find("welcomeButton");
        QStringList titles;
        for (int page = 0; page < 3; ++page) {
            // Each title is read before the click that leaves its page. Three rounds give the
            // titles of pages 0 to 2 and end on index 3, the page with the style rows.
            titles << ScreenTest::findNamed(currentPage(screen), QStringLiteral("welcomePageTitle"))->property("text").toString();
            click(screen, button);
            QTRY_COMPARE(screen.find("welcomePages")->property("currentIndex").toInt(), page + 1);
        }
        QTest::qWait(400); // the page slides in
        QCOMPARE(titles, (QStringList{"Welcome to Lumoret", "Your Library", "Make and Study"}));
        QCOMPARE(button->property("text").toString(), QStringLiteral("Get Started"));
        for (const char *mode : {"simple", "normal", "projects", "clean", "teacher"})
            QVERIFY2(screen.visibleItem(QStringLiteral("styleRow_") + QLatin1String(mode)), mode);
        QVERIFY(screen.find("styleRow_projects")->property("selected").toBool());
        // Showing the page must not write. This differs from the wide pager, whose picker rewrites
        // some stored texts as it comes on screen.
        QCOMPARE(prefs().textValue(QStringLiteral("libraryMode")), QStringLiteral("odd"));
        click(screen, screen.find("styleRow_normal"));
        QCOMPARE(prefs().textValue(QStringLiteral("libraryMode")), QStringLiteral("normal"));
        click(screen, screen.find("styleRow_clean"));
        QCOMPARE(prefs().textValue(QStringLiteral("libraryMode")), QStringLiteral("clean"));
        QTRY_VERIFY(screen.find("styleRow_clean")->property("selected").toBool());
        QVERIFY(!screen.find("styleRow_normal")->property("selected").toBool());
        click(screen, button);
        QCOMPARE(screen.root->property("finishedCount").toInt(), 1);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // In the smallest window the style page's preview runs below the fold, where nothing takes the keys: Down
    // scrolls the page to its tab bar, whose labels read whole, and Up scrolls back, the page staying.
    void stylePreviewReachedByKeys()
    {
        ScreenTest::Screen screen("import Lumoret.Settings", "WelcomeOnboardingView { anchors.fill: parent }",
                                  QSize(640, 520));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        // On to the page with the style preview.
        QQuickItem *page = nullptr;
        // Looks for the style page by its content rather than a fixed number, so moving the page
        // doesn't break the test. The variable next is also the index expected after each click,
        // and the search ends at the last page, index 3.
        for (int next = 1; next < 4 && !page; ++next) {
            click(screen, screen.find("welcomeButton"));
            QTRY_COMPARE(screen.find("welcomePages")->property("currentIndex").toInt(), next);
            QTest::qWait(400); // the page slides in
            if (ScreenTest::findNamed(currentPage(screen), QStringLiteral("appStylePreview")))
                page = currentPage(screen);
        }
        QVERIFY(page);
        // Kept so the end of the test can show that the arrow keys scrolled within the page and
        // did not turn it.
        const int styleIndex = screen.find("welcomePages")->property("currentIndex").toInt();
        // The mode with the most tabs.
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("previewTab_Web Builder")));

        auto *scroller = qobject_cast<QQuickItem *>(ScreenTest::findNamed(page, QStringLiteral("welcomePageScroller")));
        QQuickItem *tabs = screen.visibleItem(QStringLiteral("previewTabs"));
        QVERIFY(scroller && tabs);
        // Maps the tab bar into the scroller's coordinates on every call, so the answer changes as
        // the content moves. In a scroller 400 high, a bar from 380 to 430 is not in sight;
        // scrolled by 40 it lies from 340 to 390 and is.
        const auto tabsInSight = [&] {
            const QRectF place = tabs->mapRectToItem(scroller, QRectF(0, 0, tabs->width(), tabs->height()));
            return place.top() >= 0 && place.bottom() <= scroller->height();
        };
        QVERIFY2(!tabsInSight(), "the tab bar starts below the fold");
        // The limit of 12 presses makes a page that doesn't scroll fail the check after the loop
        // instead of hanging the test. The short wait lets each scroll step take effect before the
        // next look.
        for (int i = 0; i < 12 && !tabsInSight(); ++i) {
            QTest::keyClick(screen.window, Qt::Key_Down);
            QTest::qWait(50);
        }
        QVERIFY(tabsInSight());

        QStringList labels;
        // Returning false lets the walk go on, so all the tabs are gathered. A shortened label
        // gets " (cut)" added, which makes the comparison below fail and name the tab that doesn't
        // fit.
        ScreenTest::visitObjects(tabs, [&](QObject *object) {
            if (object->objectName().startsWith(u"previewTab_")) {
                labels << object->property("text").toString();
                if (object->property("truncated").toBool())
                    labels.last() += QStringLiteral(" (cut)");
            }
            return false;
        });
        QCOMPARE(labels, (QStringList{"Library", "Planner", "Converter", "Web Builder", "Maker"}));

        for (int i = 0; i < 12 && scroller->property("contentY").toReal() > 0; ++i)
            QTest::keyClick(screen.window, Qt::Key_Up);
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        QCOMPARE(screen.find("welcomePages")->property("currentIndex").toInt(), styleIndex);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // The count starts at 0 and each click adds one. Both clicks are compared without a retry, so
    // the label must be up to date when the second one returns.
    void worksheetScannerCounts()
    {
        ScreenTest::Screen screen("import Lumoret.Settings", "WorksheetScannerView { anchors.fill: parent }",
                                  QSize(400, 300));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QCOMPARE(screen.find("worksheetCount")->property("text").toString(), QStringLiteral("Count: 0"));
        click(screen, screen.find("worksheetIncrement"));
        click(screen, screen.find("worksheetIncrement"));
        QCOMPARE(screen.find("worksheetCount")->property("text").toString(), QStringLiteral("Count: 2"));
    }
};

// Supplies main() with an application object, which the windows need. The class is declared in a
// source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TstOnboardingScreen)
#include "tst_onboardingscreen.moc"
