/*
 * Clicks through the app's own window to the question editor's kind picker and checks what it
 * shows. Both tests take one path: start over with the flag forced, pass the welcome, open the
 * maker, add a question and click its row. One then runs over the flag's values and looks at
 * editors and the grading note; the other runs over window sizes and measures the picker's labels.
 */
#include "FreshLaunch.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The question editor offers every kind of question in both buckets of "explanationunsup", and says when
// the kinds a model grades would be passed over. From the state a new user is in, with no model server.
class TstEditorKinds : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every row, so the address is in the environment before start-up and before
    // a window exists.
    void initTestCase()
    {
        // A server address nothing answers at: no model, whatever runs on this machine.
        qputenv("LUMORET_MODEL_URL", "http://127.0.0.1:1/v1");
        FreshLaunch::startUp();
    }

    void everyKindInEveryBucket_data()
    {
        QTest::addColumn<bool>("flagOn");
        QTest::newRow("explanationunsup on") << true;
        QTest::newRow("explanationunsup off") << false;
    }
    void everyKindInEveryBucket()
    {
        QFETCH(bool, flagOn);
        FreshLaunch::startOver(FreshLaunch::flagForced(ABFlag::explanationunsup, flagOn));
        // An empty optional does not equal one holding false, so the "off" row also fails if the
        // preference was never set.
        QCOMPARE(Preferences::shared().boolValue(u"explanationunsup"_s), std::optional<bool>(flagOn));

        FreshLaunch::MainWindow main;
        QVERIFY(QTest::qWaitForWindowExposed(main.window()));
        QVERIFY(main.passWelcome());
        QVERIFY(main.openMaker());
        QTRY_VERIFY(main.shown(u"quizMakerView"_s));
        QVERIFY(main.click(u"addQuestionButton"_s));
        QVERIFY(main.click(u"rowSummary"_s));
        QTRY_VERIFY(main.shown(u"kindPicker"_s));

        const struct { const char *kind; const char *label; const char *editor; bool graded; } kinds[] = {
            {"explain", "Explanation Question", "explanationEditor", true},
            {"html", "HTML Code", "htmlEditor", true},
            {"typed", "Typed Answer", "typedAnswerField", false},
        };
        // The kinds are clicked in turn in one window. "typed" comes last, so its check also shows
        // that the note seen for "html" has gone.
        for (const auto &k : kinds) {
            const QString segment = u"kind_"_s + QLatin1String(k.kind);
            QVERIFY2(main.shown(segment), k.kind);
            QCOMPARE(main.shown(segment)->property("text").toString(), QLatin1String(k.label));
            QVERIFY(main.click(segment));
            QTRY_VERIFY2(main.shown(QLatin1String(k.editor)), k.editor);
            // Read once, without waiting: the note has to be right as soon as the kind's editor is
            // shown.
            QCOMPARE(main.shown(u"gradingNote"_s) != nullptr, k.graded);
            if (k.graded)
                QCOMPARE(main.shown(u"gradingNote"_s)->property("text").toString(),
                         u"If the model is unavailable, the question is skipped and not counted."_s);
        }
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    void everyKindReadsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest window") << QSize(640, 520);
        QTest::newRow("default window") << QSize(1100, 720);
        QTest::newRow("large window") << QSize(1600, 1000);
    }
    // Five kinds side by side do not fit a small window: each label still reads whole, inside the editor.
    void everyKindReadsWhole()
    {
        QFETCH(QSize, size);
        FreshLaunch::startOver(FreshLaunch::flagForced(ABFlag::explanationunsup, false));
        FreshLaunch::MainWindow main;
        QVERIFY(QTest::qWaitForWindowExposed(main.window()));
        QVERIFY(main.passWelcome());
        main.window()->resize(size);
        // A resize may take effect later, so the size is awaited before anything is measured.
        QTRY_COMPARE(main.window()->size(), size);
        QVERIFY(main.openMaker());
        QTRY_VERIFY(main.shown(u"quizMakerView"_s));
        QVERIFY(main.click(u"addQuestionButton"_s));
        QVERIFY(main.click(u"rowSummary"_s));
        QQuickItem *picker = nullptr;
        // Each retry assigns picker again, so it holds the item found once the wait succeeds.
        QTRY_VERIFY((picker = main.shown(u"kindPicker"_s)));
        // Scene coordinates make rectangles of items with different parents comparable.
        const auto inScene = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        for (const char *kind : {"typed", "2choice", "blank", "explain", "html"}) {
            QQuickItem *segment = main.shown(u"kind_"_s + QLatin1String(kind));
            QVERIFY2(segment, kind);
            auto *label = segment->property("contentItem").value<QQuickItem *>();
            QVERIFY(label);
            QTRY_VERIFY2(!label->property("truncated").toBool(), kind);
            // Half a pixel of slack absorbs fractional layout: with the picker's right edge at
            // 300, a segment ending at 300.4 passes and one at 300.6 fails. Both rectangles are
            // taken afresh on each retry.
            QTRY_VERIFY2(inScene(picker).adjusted(-0.5, -0.5, 0.5, 0.5).contains(inScene(segment)),
                         qPrintable(QDebug::toString(inScene(segment)) + QDebug::toString(inScene(picker))));
        }
    }
};

QTEST_MAIN(TstEditorKinds)
#include "tst_editorkinds.moc"
