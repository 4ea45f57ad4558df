/*
 * Loads the debug screens from their QML modules and operates them as a user would, through
 * clicks, card signals and changed preferences, then reads item properties back. Each test wraps a
 * short QML snippet in a ScreenTest::Screen and looks items up by name. Where pages are stacked,
 * it waits for the new page and for the stack's "busy" to end before clicking on. Each test closes
 * by requiring that the QML engine gave no warnings.
 */
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "PointsLedger.h"
#include "Preferences.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QTest>

// Statically linked QML plugins must be named in the program, or the linker may drop them and the
// imports in the snippets fail at run time.
Q_IMPORT_QML_PLUGIN(LumoretDebugPlugin)
Q_IMPORT_QML_PLUGIN(LumoretMakerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using namespace Qt::StringLiterals;

namespace {

using ScreenTest::click;

} // namespace

// The debug screen and the trophy debug screen loaded offscreen from the real module.
class Tst_debugviews : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first screen is built, since a Qt Quick Controls style can't be
    // changed after controls have loaded.
    void initTestCase() { ScreenTest::useAppStyle(); }
    // The tests store a flag and a server address that must not reach the next one.
    void init()
    {
        Preferences &prefs = Preferences::shared();
        TestSupport::clearPreferences(prefs);
    }

    void debugScreenSwitches()
    {
        ScreenTest::Screen screen("import Lumoret.Debug", "DebugMeEverythingView { anchors.fill: parent }");
        QVERIFY(screen.root);
        QVERIFY(screen.visibleItem(u"abOverrideBox"_s));
        QCOMPARE(screen.visibleItem(u"copyDummy"_s)->property("text").toString(), u"Copy Orlen Quist"_s);
        QCOMPARE(screen.visibleItem(u"debugStatus"_s)->property("text").toString(), u"Click a button"_s);
        // "A/B" off hides the override box at once, and on brings it back.
        Preferences::shared().setBool(u"AB"_s, false);
        QVERIFY(!screen.visibleItem(u"abOverrideBox"_s));
        Preferences::shared().setBool(u"AB"_s, true);
        QVERIFY(screen.visibleItem(u"abOverrideBox"_s));

        // The trophy card opens the trophy debug screen; "Close" comes back.
        auto *stack = screen.find<QQuickItem>(u"debugMeEverythingView"_s)->property("stack").value<QQuickItem *>();
        QVERIFY(stack);
        // Emits the card's signal by name instead of sending a mouse event, so it doesn't matter
        // where the card lies in the window.
        QMetaObject::invokeMethod(screen.find<QQuickItem>(u"trophyCard"_s), "clicked");
        QTRY_VERIFY(screen.visibleItem(u"debugTrophiesView"_s));
        // The page is already visible while it slides in; a click aimed at a moving button could
        // miss.
        QTRY_VERIFY(!stack->property("busy").toBool());
        click(screen.window, screen.visibleItem(u"debugTrophiesClose"_s));
        QTRY_VERIFY(!screen.visibleItem(u"debugTrophiesView"_s));
        QVERIFY(screen.visibleItem(u"trophyCard"_s));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.engine.warningText()));
    }

    // The maker chooser card leads to the editor, whose assistant button opens the assistant itself.
    void makerChooserAssistant()
    {
        // The assistant is offered only while the model's server answers.
        FakeModelServer server;
        // The address is stored before the client is made and asked for its health. Server and
        // client are declared ahead of the screen, so they also outlive it.
        Preferences::shared().setText(QString::fromLatin1(LanguageModelClient::UrlPreference), server.url().toString());
        LanguageModelClient model;
        model.checkHealth();
        QTRY_VERIFY_WITH_TIMEOUT(model.isAvailable(), 20000);
        ScreenTest::Screen screen({&model}, "import Lumoret.Debug", "DebugMeEverythingView { anchors.fill: parent }", QSize(700, 900));
        QVERIFY(screen.root);
        auto *stack = screen.find<QQuickItem>(u"debugMeEverythingView"_s)->property("stack").value<QQuickItem *>();
        QMetaObject::invokeMethod(screen.find<QQuickItem>(u"makerChooserCard"_s), "clicked");
        QTRY_VERIFY(screen.visibleItem(u"manualQuizCard"_s));
        QTRY_VERIFY(!stack->property("busy").toBool());
        // Two stacks can be moving, the debug screen's own and the one inside the chooser, so both
        // must be at rest.
        QTRY_VERIFY(!screen.find<QQuickItem>(u"chooserStack"_s)->property("busy").toBool());
        click(screen.window, screen.visibleItem(u"manualQuizCard"_s));
        QTRY_VERIFY(screen.visibleItem(u"quizMakerView"_s));
        QTRY_VERIFY(!screen.find<QQuickItem>(u"chooserStack"_s)->property("busy").toBool());
        // Shown once the server has answered its health check.
        QQuickItem *button = nullptr;
        // The button sits in the toolbar or floats, and either will do. The expression is
        // evaluated again at each poll, leaving in button whichever was found, or null until then.
        QTRY_VERIFY_WITH_TIMEOUT((button = screen.visibleItem(u"toolbarAssistantButton"_s))
                                     || (button = screen.visibleItem(u"floatingAssistantButton"_s)),
                                 20000);
        click(screen.window, button);
        QTRY_VERIFY(screen.visibleItem(u"questionAssistantView"_s));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.engine.warningText()));
    }

    void trophyDebugScreen()
    {
        PointsLedger ledger;
        ledger.setPoints(1200);
        // The ledger goes in as an initial property and is the very object the screen changes, so
        // its points can be read right after a click.
        ScreenTest::Screen screen("import Lumoret.Debug\nimport Lumoret.Core",
                                  "property PointsLedger points\nDebugTrophiesView { anchors.fill: parent; pointsLedger: points }",
                                  QSize(600, 760), {{u"points"_s, QVariant::fromValue(&ledger)}});
        QVERIFY(screen.root);
        QCOMPARE(screen.visibleItem(u"pointsField"_s)->property("text").toString(), u"1200"_s);
        QCOMPARE(screen.visibleItem(u"adjustLabel"_s)->property("text").toString(), u"Adjust: 1200"_s);
        QVERIFY(screen.visibleItem(u"trophySwitch_1"_s)->property("checked").toBool());
        click(screen.window, screen.visibleItem(u"pointsUp"_s));
        QCOMPARE(ledger.points(), 1300);
        QCOMPARE(screen.visibleItem(u"adjustLabel"_s)->property("text").toString(), u"Adjust: 1300"_s);
        // At 1300 points this trophy is reached, so the click stores an override that turns it
        // off. Clearing the overrides lets the points decide again and the switch returns to on.
        click(screen.window, screen.visibleItem(u"trophySwitch_1"_s));
        QVERIFY(!screen.visibleItem(u"trophySwitch_1"_s)->property("checked").toBool());
        click(screen.window, screen.visibleItem(u"clearOverrides"_s));
        QVERIFY(screen.visibleItem(u"trophySwitch_1"_s)->property("checked").toBool());
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.engine.warningText()));
    }
};

QTEST_MAIN(Tst_debugviews)
#include "tst_debugviews.moc"
