/*
 * Loads progress screens offscreen from QML source strings and checks them by the text a user
 * could read. A test prepares its data in the statistics store or a points ledger, hands those C++
 * objects to a new screen, then walks the item tree with visibleTexts() and looks for whole
 * strings in the flat list it returns. Texts that appear later are polled for with QTRY_VERIFY,
 * and the list is then gathered again for the remaining checks. The tests share one store and the
 * application-wide preferences, so init() clears the preferences before each run.
 */
#include "FakeLanguageModel.h"
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "PointsLedger.h"
#include "Preferences.h"
#include "QuizStatsStore.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>

// Imports the static QML plugins. The modules are named only inside QML strings, so no C++
// reference would otherwise pull them into a static link.
Q_IMPORT_QML_PLUGIN(LumoretProgressPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using namespace Qt::StringLiterals;

namespace {

// Walks the item tree depth first, a parent's text before its children's. A control and the label
// inside it can both report the same text, so the list may hold duplicates; the tests only ask
// whether it contains a string.
QStringList visibleTexts(QQuickItem *item)
{
    QStringList texts;
    // In Qt Quick an item below an invisible parent is itself not visible, so stopping here skips
    // the whole branch without losing any shown text.
    if (!item->isVisible())
        return texts;
    // The property is read by name because labels, buttons and other items share no C++ text
    // interface; an item without it gives an invalid variant.
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        texts << text.toString();
    for (QQuickItem *child : item->childItems())
        texts << visibleTexts(child);
    return texts;
}

} // namespace

// The stats screen, the trophies list and the points ring loaded offscreen from the real module.
class Tst_progressviews : public QObject
{
    Q_OBJECT

    FakeLanguageModel offline; // there, and never available
    // Lives as long as the test object, across all test functions. The exact counts of tries
    // expected below hold only because each run starts from cleared preferences.
    QuizStatsStore stats;

private slots:
    // Runs once, ahead of the first screen: Qt Quick Controls needs its style chosen before QML
    // that uses the controls is loaded.
    void initTestCase() { ScreenTest::useAppStyle(); }
    void init()
    {
        Preferences &prefs = Preferences::shared();
        TestSupport::clearPreferences(prefs);
    }

    void statsViewEmptyAndFilled()
    {
        {
            // The inner block destroys this window and its engine before anything is recorded, so
            // the filled state further down comes from a newly loaded view, not from a live
            // update.
            ScreenTest::Screen screen({&offline, &stats}, "import Lumoret.Progress", "StatsView { anchors.fill: parent }");
            QVERIFY(screen.root);
            const QStringList texts = visibleTexts(screen.window->contentItem());
            QVERIFY2(texts.contains(u"No Stats Yet"_s), qPrintable(texts.join(u'|')));
            QVERIFY(texts.contains(u"Take a quiz to start tracking accuracy."_s));
            QVERIFY(!texts.contains(u"Strongest Quizzes"_s));
            QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.engine.warningText()));
        }
        // Two of three answers are right: 2/3 is 66.7 percent, shown as 67%. The second question
        // is answered twice, and both answers count as tries.
        stats.recordAttempt(u"Algebra.lumoretn"_s, u"1"_s, u"x+1=2?"_s, {u"typed"_s}, true);
        stats.recordAttempt(u"Algebra.lumoretn"_s, u"2"_s, u"x+2=4?"_s, {u"typed"_s}, false);
        stats.recordAttempt(u"Algebra.lumoretn"_s, u"2"_s, u"x+2=4?"_s, {u"typed"_s}, true);
        ScreenTest::Screen screen({&offline, &stats}, "import Lumoret.Progress", "StatsView { anchors.fill: parent }");
        QVERIFY(screen.root);
        QTRY_VERIFY(visibleTexts(screen.window->contentItem()).contains(u"Strongest Quizzes"_s));
        const QStringList texts = visibleTexts(screen.window->contentItem());
        // Whole strings are compared, so "Algebra" also proves that the deck's file extension is
        // dropped. With a single deck recorded, both the strongest and the weakest heading are
        // still expected.
        for (const QString &expected : {u"Strongest Quizzes"_s, u"Weakest Quizzes"_s, u"By Question Type"_s,
                                        u"Algebra"_s, u"67% · 3 tries"_s, u"Typed Question"_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected + u" in "_s + texts.join(u'|')));
        QVERIFY(!texts.contains(u"No Stats Yet"_s));
        // Without a model the subject sections are not offered.
        QVERIFY(!texts.contains(u"Strongest Subjects (Last 30 Days)"_s));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.engine.warningText()));
    }

    // The subject sections are offered only while the model's server answers; then they analyse once.
    void subjectSectionsFollowTheServer_data()
    {
        QTest::addColumn<bool>("up");
        QTest::newRow("server up") << true;
        QTest::newRow("server down") << false;
    }

    void subjectSectionsFollowTheServer()
    {
        QFETCH(bool, up);
        FakeModelServer server;
        // Only one reply is queued, and the request count checked later must be exactly 1, so a
        // view that analysed again on its own would be noticed.
        server.queueContent(R"({"weakSubjects": ["Fractions"], "strongSubjects": ["Linear equations"]})");
        Preferences::shared().setText(u"localModelURL"_s, up ? server.url().toString() : u"http://127.0.0.1:9"_s);
        // The server, client and store are all declared before the screen. Destruction runs in
        // reverse, so the QML goes first, while the objects it was given still exist.
        LanguageModelClient model;
        stats.recordAttempt(u"Algebra.lumoretn"_s, u"1"_s, u"x+1=2?"_s, {u"typed"_s}, true);
        stats.recordAttempt(u"Algebra.lumoretn"_s, u"2"_s, u"1/2+1/4?"_s, {u"typed"_s}, false);
        ScreenTest::Screen screen({&model, &stats}, "import Lumoret.Progress", "StatsView { anchors.fill: parent }");
        QVERIFY(screen.root);
        if (up) {
            QTRY_VERIFY(visibleTexts(screen.window->contentItem()).contains(u"Linear equations"_s));
            const QStringList texts = visibleTexts(screen.window->contentItem());
            QVERIFY(texts.contains(u"Strongest Subjects (Last 30 Days)"_s));
            QVERIFY(texts.contains(u"Fractions"_s));
            QCOMPARE(server.chatRequests(), 1);
        } else {
            // A missing text can't be polled for, since the condition would hold at once. The test
            // waits for the availability check to end, then gives the view 50 ms to react to it.
            QTRY_VERIFY(!model.isChecking());
            QTest::qWait(50);
            const QStringList texts = visibleTexts(screen.window->contentItem());
            // This heading shows that the view was filled, so the absences checked next don't
            // merely come from a blank screen.
            QVERIFY(texts.contains(u"Strongest Quizzes"_s));
            QVERIFY2(!texts.contains(u"Strongest Subjects (Last 30 Days)"_s), qPrintable(texts.join(u'|')));
            QVERIFY(!texts.contains(u"On-device AI isn't available on this device."_s));
        }
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.engine.warningText()));
        Preferences::shared().remove(u"localModelURL"_s);
    }

    // Each question kind has its own row, under the name the user knows it by.
    void everyKindHasItsRow()
    {
        // The first two questions get one answer each, giving 100% and 0% with the singular "try".
        // The third is answered once right and once wrong, giving 50% over 2 tries.
        stats.recordAttempt(u"Mix.lumoretn"_s, u"1"_s, u"Fill it"_s, {u"blank"_s}, true);
        stats.recordAttempt(u"Mix.lumoretn"_s, u"2"_s, u"Code it"_s, {u"html"_s}, false);
        stats.recordAttempt(u"Mix.lumoretn"_s, u"3"_s, u"Pick it"_s, {u"2choice"_s}, true);
        stats.recordAttempt(u"Mix.lumoretn"_s, u"3"_s, u"Pick it"_s, {u"2choice"_s}, false);
        ScreenTest::Screen screen({&offline, &stats}, "import Lumoret.Progress", "StatsView { anchors.fill: parent }");
        QVERIFY(screen.root);
        QTRY_VERIFY(visibleTexts(screen.window->contentItem()).contains(u"By Question Type"_s));
        const QStringList texts = visibleTexts(screen.window->contentItem());
        // The text list has no rows, so a rate isn't tied to its kind's name here; three different
        // rates at least show that the kinds are counted apart.
        for (const QString &expected : {u"Fill in the Blank"_s, u"100% · 1 try"_s, u"HTML Code"_s, u"0% · 1 try"_s,
                                        u"Multiple Choice"_s, u"50% · 2 tries"_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected + u" in "_s + texts.join(u'|')));
    }

    // A Refresh that fails keeps the subjects already shown and the Refresh button, with the reason beside
    // them: an error from the server, or the server gone altogether.
    void failedRefreshKeepsTheSubjects_data()
    {
        QTest::addColumn<bool>("serverGone");
        QTest::newRow("server error") << false;
        QTest::newRow("server gone") << true;
    }

    void failedRefreshKeepsTheSubjects()
    {
        QFETCH(bool, serverGone);
        // Held by pointer so that one row can destroy the server in the middle of the test.
        auto server = std::make_unique<FakeModelServer>();
        server->queueContent(R"({"weakSubjects": ["Fractions"], "strongSubjects": ["Linear equations"]})");
        Preferences::shared().setText(u"localModelURL"_s, server->url().toString());
        LanguageModelClient model;
        stats.recordAttempt(u"Algebra.lumoretn"_s, u"1"_s, u"x+1=2?"_s, {u"typed"_s}, true);
        stats.recordAttempt(u"Algebra.lumoretn"_s, u"2"_s, u"1/2+1/4?"_s, {u"typed"_s}, false);
        ScreenTest::Screen screen({&model, &stats}, "import Lumoret.Progress", "StatsView { anchors.fill: parent }");
        QVERIFY(screen.root);
        QQuickItem *content = screen.window->contentItem();
        // The first analysis must have finished before the refresh: it uses up the queued reply
        // and puts on screen the subjects that have to survive.
        QTRY_VERIFY(visibleTexts(content).contains(u"Fractions"_s));
        auto *refresh = qobject_cast<QQuickItem *>(ScreenTest::findNamed(content, u"refreshInsight"_s));
        QVERIFY(refresh && refresh->isVisible());

        if (serverGone)
            server.reset();
        else
            server->queueStatus(500);
        ScreenTest::click(screen.window, refresh);
        // Looked up once, straight after the click, so the item has to exist by then even if
        // hidden. Only its visibility is polled.
        auto *reason = qobject_cast<QQuickItem *>(ScreenTest::findNamed(content, u"insightUnavailable"_s));
        QTRY_VERIFY(reason && reason->isVisible());
        if (serverGone)
            QTRY_VERIFY(!model.isAvailable()); // the client has learnt the server is gone
        // Leaves time for a late update that might still clear the subjects or hide the button.
        QTest::qWait(50);
        QVERIFY2(!reason->property("text").toString().isEmpty(), "the reason is shown");
        const QStringList texts = visibleTexts(content);
        // The reason is taken from the item itself, so the two kinds of failure may be worded
        // differently.
        for (const QString &kept : {u"Fractions"_s, u"Linear equations"_s, u"Refresh"_s, reason->property("text").toString()})
            QVERIFY2(texts.contains(kept), qPrintable(kept + u" in "_s + texts.join(u'|')));
        QVERIFY(refresh->isVisible());
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.engine.warningText()));
        Preferences::shared().remove(u"localModelURL"_s);
    }

    void trophiesViewShowsRingAndTrophies()
    {
        // Declared before the screen, whose root property points at it, so the ledger outlives the
        // QML that reads it.
        PointsLedger ledger;
        ledger.setPoints(2500);
        ScreenTest::Screen screen("import Lumoret.Progress\nimport Lumoret.Core",
                                  "property PointsLedger points\nTrophiesView { anchors.fill: parent; ledger: points }",
                                  QSize(700, 760), {{u"points"_s, QVariant::fromValue(&ledger)}});
        QVERIFY(screen.root);
        QStringList texts = visibleTexts(screen.window->contentItem());
        // 2500 points are two full thousands and 500 over, which gives level 3 and 500 of 1000 XP.
        for (const QString &expected : {u"Lv 3"_s, u"500 / 1000 XP"_s, u"2500"_s, u"Start the grind!"_s,
                                        u"Reach 1,000 quiz points."_s, u"Quiz Points"_s, u"Stats"_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected + u" in "_s + texts.join(u'|')));
        QVERIFY(!texts.contains(u"No Trophies Yet"_s));

        // Negative points: no trophies, the ring empty, the texts as computed.
        ledger.setPoints(-1500);
        // Read without waiting, so the bindings must follow setPoints() at once. The expected
        // texts match division that truncates toward zero: -1500 / 1000 is -1, plus 1 gives level
        // 0, and the remainder is -500.
        texts = visibleTexts(screen.window->contentItem());
        for (const QString &expected : {u"Lv 0"_s, u"-500 / 1000 XP"_s, u"-1500"_s, u"No Trophies Yet"_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected + u" in "_s + texts.join(u'|')));
        QVERIFY(!texts.contains(u"Start the grind!"_s));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.engine.warningText()));
    }
};

// The tests open windows, so they need a GUI application object and not just a core one.
QTEST_MAIN(Tst_progressviews)
#include "tst_progressviews.moc"
