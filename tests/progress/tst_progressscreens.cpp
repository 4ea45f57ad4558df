/*
 * Checks the statistics and trophies screens together with the code beneath them: tally storage,
 * summary rows, the subject-insight request and the points ring's texts. Tallies reach the
 * preferences either as a whole encoded map or through recorded attempts. They are then read back
 * through the store, straight into summaries or by way of a screen's list models. The insight
 * tests put the address of a local fake server into the preferences, let the screen send its
 * request, and inspect both the body received and the state the screen ends in. Since the
 * preferences are shared between tests, they are cleared before every test function and data row.
 */
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "PointsRing.h"
#include "Preferences.h"
#include "QuizStatsStore.h"
#include "StatsScreen.h"
#include "StatsSummary.h"
#include "SubjectInsights.h"
#include "TestSupport.h"
#include "TrophiesScreen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The three summary lists, each under Qt's model checker.
void checkModels(StatsScreen &screen)
{
    checkModel(screen.strongest(), screen.weakest(), screen.byType());
}

// Takes attempts before correct, the reverse of StatsSummary::detailText, so entry(4, 1) is one
// right answer in four. The default type makes it a multiple choice question.
QuizStatEntry entry(qint64 attempts, qint64 correct, const QStringList &type = {u"2choice"_s})
{
    return {attempts, correct, type};
}

// Replaces the whole stored map at once, which lets a test set exact counts instead of recording
// attempts one at a time. The key is the one the store itself uses, so a following loadStats()
// sees these entries.
void storeStats(const QMap<QString, QuizStatEntry> &stats)
{
    Preferences::shared().setBytes(QString::fromLatin1(QuizStatsStore::StatsKey),
                                   QuizStatsStore::encodeStats(stats).value());
}

// Keeps the order and any repeated names, so a comparison with the result also checks sorting and
// whether rows were merged.
QStringList names(const QList<StatsSummaryRow> &rows)
{
    QStringList list;
    for (const StatsSummaryRow &row : rows)
        list << row.name;
    return list;
}

// Reads through the model's roles, as a view would, and joins name and detail with a space: "Bio
// 100% · 1 try".
QStringList modelNames(SummaryListModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.data(model.index(row), SummaryListModel::NameRole).toString() + u" "_s
                    + model.data(model.index(row), SummaryListModel::DetailRole).toString();
    return list;
}

// The user message the model server received.
QString sentPrompt(const QByteArray &body)
{
    const QJsonArray messages = QJsonDocument::fromJson(body).object().value(u"messages"_s).toArray();
    // A body that isn't JSON, or has no messages, parses down to an empty array and gives an empty
    // string, so the caller's text check fails instead of this helper.
    return messages.isEmpty() ? QString() : messages.last().toObject().value(u"content"_s).toString();
}

// The instructions are expected in the first message and the prompt in the last. With a single
// message both helpers would return the same text.
QString sentInstructions(const QByteArray &body)
{
    const QJsonArray messages = QJsonDocument::fromJson(body).object().value(u"messages"_s).toArray();
    return messages.isEmpty() ? QString() : messages.first().toObject().value(u"content"_s).toString();
}

// The number goes into both the key and the prompt, so the attempts stay separate questions, m0,
// m1 and so on, in the order recorded. They are written through a temporary store and later read
// through the fixture's own, so the data has to live in the preferences and not in a store object.
void recordPrompts(const QString &prefix, int count, bool correct)
{
    for (int i = 0; i < count; ++i)
        QuizStatsStore().recordAttempt(u"Deck.lumoretn"_s, prefix + QString::number(i), prefix + QString::number(i),
                                      {u"typed"_s}, correct);
}

} // namespace

class Tst_progressscreens : public QObject
{
    Q_OBJECT

    QuizStatsStore stats;

private slots:
    // Qt Test calls this before each test function and again before each data row, so tallies and
    // the model address from one case can't reach the next.
    void init() { TestSupport::clearPreferences(); }

    // The percentage is the quiz score's: whole, rounded, computed from the counts.
    void detailTextPercentage_data()
    {
        QTest::addColumn<qint64>("correct");
        QTest::addColumn<qint64>("attempts");
        QTest::addColumn<QString>("text");
        // 2 / 3 is 66.67 percent and has to round up, while 1 / 3 in the next row rounds down.
        QTest::newRow("two of three") << qint64(2) << qint64(3) << u"67% · 3 tries"_s;
        QTest::newRow("one of three") << qint64(1) << qint64(3) << u"33% · 3 tries"_s;
        // 29, 57 and 58 of 100 are counts where going through a fraction goes wrong: in doubles
        // 0.29 * 100 is slightly under 29, so cutting off the decimals would show 28%.
        QTest::newRow("29 of 100") << qint64(29) << qint64(100) << u"29% · 100 tries"_s;
        QTest::newRow("57 of 100") << qint64(57) << qint64(100) << u"57% · 100 tries"_s;
        QTest::newRow("58 of 100") << qint64(58) << qint64(100) << u"58% · 100 tries"_s;
        // 99.5 rounds up, so 100% can appear although one answer was wrong.
        QTest::newRow("199 of 200") << qint64(199) << qint64(200) << u"100% · 200 tries"_s;
        // A single attempt reads "try", any other count here "tries".
        QTest::newRow("one wrong answer") << qint64(0) << qint64(1) << u"0% · 1 try"_s;
        QTest::newRow("all right") << qint64(7) << qint64(7) << u"100% · 7 tries"_s;
    }
    void detailTextPercentage()
    {
        QFETCH(qint64, correct);
        QFETCH(qint64, attempts);
        QFETCH(QString, text);
        storeStats({{u"Deck.lumoret||q"_s, entry(attempts, correct)}});
        const QList<StatsSummaryRow> rows = StatsSummary::quizSummaries(stats.loadStats());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(StatsSummary::detailText(rows[0].correct, rows[0].attempts), text);
    }

    void typeLabels_data()
    {
        QTest::addColumn<QStringList>("type");
        QTest::addColumn<QString>("label");
        // When several known words are present, a fixed priority decides and not their position:
        // explain goes before typed, and typed before blank.
        QTest::newRow("explain wins") << QStringList{u"typed"_s, u"explain"_s} << u"Explanation Question"_s;
        QTest::newRow("typed") << QStringList{u"typed"_s} << u"Typed Question"_s;
        QTest::newRow("choice") << QStringList{u"2choice"_s} << u"Multiple Choice"_s;
        QTest::newRow("blank") << QStringList{u"blank"_s} << u"Fill in the Blank"_s;
        QTest::newRow("html") << QStringList{u"html"_s} << u"HTML Code"_s;
        QTest::newRow("typed beats blank") << QStringList{u"blank"_s, u"typed"_s} << u"Typed Question"_s;
        // Matching is exact in case and length. "Typed" and "explained" are therefore unknown
        // words, and those get the choice label, as an empty list does.
        QTest::newRow("case matters") << QStringList{u"Typed"_s} << u"Multiple Choice"_s;
        QTest::newRow("whole elements only") << QStringList{u"explained"_s} << u"Multiple Choice"_s;
        QTest::newRow("empty") << QStringList{} << u"Multiple Choice"_s;
    }
    void typeLabels()
    {
        QFETCH(QStringList, type);
        QFETCH(QString, label);
        QCOMPARE(StatsSummary::typeLabel(type), label);
    }

    void decksSplitAtTheFirstDoubleBar()
    {
        // Single bars belong to the deck's name; the question key may hold bars of its own.
        storeStats({{u"a|b.lumoret||q1"_s, entry(2, 2)},
                    {u"a|c.lumoret||q1"_s, entry(2, 0)},
                    {u"a|c.lumoret||q||2"_s, entry(2, 1)},
                    {u"unknown||x"_s, entry(1, 1)},
                    {u"Algebra.lumoret||1"_s, entry(4, 1)},
                    {u"Algebra.lumoretn||1"_s, entry(4, 3)},
                    {u"/odd/path/Geo.lumoret||1"_s, entry(1, 0)}});
        const QList<StatsSummaryRow> rows = StatsSummary::quizSummaries(stats.loadStats());
        // Rows run from lowest to highest accuracy: Geo 0, Algebra and a|c 0.25, the second
        // Algebra 0.75, a|b and unknown 1. Within a tie the deck names are in code order, capitals
        // first. Algebra appears twice because the two file extensions are different decks, even
        // though the shown name drops folder and extension.
        QCOMPARE(names(rows),
                 (QStringList{u"Geo"_s, u"Algebra"_s, u"a|c"_s, u"Algebra"_s, u"a|b"_s, u"unknown"_s}));
        QCOMPARE(rows[2].attempts, 4);
        // The two a|c questions are summed before dividing: (0 + 1) / (2 + 2).
        QCOMPARE(rows[2].accuracy, 0.25);
        // The deck field keeps the extension that the shown name has lost.
        QCOMPARE(rows[2].deck, u"a|c.lumoret"_s);
    }

    void weakestAndStrongest()
    {
        // Three quizzes appear in both sections; seven show five each, three of them twice.
        QMap<QString, QuizStatEntry> three{{u"A.lumoret||1"_s, entry(10, 1)},
                                           {u"B.lumoret||1"_s, entry(10, 5)},
                                           {u"C.lumoret||1"_s, entry(10, 9)}};
        QList<StatsSummaryRow> rows = StatsSummary::quizSummaries(three);
        QCOMPARE(names(StatsSummary::weakest(rows)), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        QCOMPARE(names(StatsSummary::strongest(rows)), (QStringList{u"C"_s, u"B"_s, u"A"_s}));

        QMap<QString, QuizStatEntry> seven;
        for (int i = 0; i < 7; ++i)
            seven.insert(QStringLiteral("Q%1.lumoret||k").arg(i), entry(10, i));
        rows = StatsSummary::quizSummaries(seven);
        // Accuracy runs from 0/10 for Q0 to 6/10 for Q6. Each list stops at five and starts at its
        // own end, so Q2, Q3 and Q4 are in both.
        QCOMPARE(names(StatsSummary::weakest(rows)), (QStringList{u"Q0"_s, u"Q1"_s, u"Q2"_s, u"Q3"_s, u"Q4"_s}));
        QCOMPARE(names(StatsSummary::strongest(rows)), (QStringList{u"Q6"_s, u"Q5"_s, u"Q4"_s, u"Q3"_s, u"Q2"_s}));
    }

    void typeSummariesGroupAndSortDescending()
    {
        // Every kind has a row of its own; unknown words count with the choice questions.
        storeStats({{u"D||1"_s, entry(4, 4, {u"typed"_s})},
                    {u"D||2"_s, entry(2, 0, {u"explain"_s})},
                    {u"D||3"_s, entry(3, 1, {u"blank"_s})},
                    {u"D||4"_s, entry(4, 3, {u"html"_s})},
                    {u"E||1"_s, entry(1, 1, {u"2choice"_s})},
                    {u"E||2"_s, entry(1, 0, {u"odd"_s})}});
        const QList<StatsSummaryRow> rows = StatsSummary::typeSummaries(stats.loadStats());
        // Questions are grouped across decks and sorted by accuracy: 4/4, 3/4, 1/2, 1/3, 0/2. The
        // choice row's 1/2 joins the "2choice" and "odd" entries of deck E.
        QCOMPARE(names(rows), (QStringList{u"Typed Question"_s, u"HTML Code"_s, u"Multiple Choice"_s,
                                           u"Fill in the Blank"_s, u"Explanation Question"_s}));
        QCOMPARE(rows[2].attempts, 2);
        QCOMPARE(StatsSummary::detailText(rows[2].correct, rows[2].attempts), u"50% · 2 tries"_s);
    }

    // The keys hold what JSON has to escape or encode: a quote, a backslash, a newline, a control
    // character and non-ASCII text. The values add an empty type list and the largest qint64.
    void statsBlobReadsInPython()
    {
        // The tally map is written member by member: Python's json must read it as the same map.
        const QMap<QString, QuizStatEntry> stats{
            {u"Quo\"te\\.lumoret||k\n1"_s, entry(3, 2, {u"typed"_s, u"é✓"_s})},
            {u"日本.lumoretn||\u0001"_s, entry(std::numeric_limits<qint64>::max(), 0, {})},
            {u"a||b"_s, entry(1, 1)}};
        const QByteArray bytes = QuizStatsStore::encodeStats(stats).value();
        QProcess process;
        // The script reads raw bytes and prints plain ASCII, so the encoding of Python's standard
        // streams has no influence on the result.
        process.start(TestSupport::python3(),
                      {u"-c"_s, u"import json, sys\n"
                                "d = json.loads(sys.stdin.buffer.read())\n"
                                "print(json.dumps(sorted([k, v['attempts'], v['correct'], v['type']] for k, v in d.items()), ensure_ascii=True))"_s});
        QVERIFY(process.waitForStarted());
        process.write(bytes);
        // Python reads until end of input, so without closing the channel it would keep waiting
        // and waitForFinished() would time out.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
        const QJsonArray rows = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
        // If the script fails, its output is empty and parses to an empty array, which is caught
        // here before any row is indexed.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toArray()[0].toString(), u"Quo\"te\\.lumoret||k\n1"_s);
        QCOMPARE(rows[0].toArray()[3].toArray().toVariantList(), (QVariantList{u"typed"_s, u"é✓"_s}));
        // Python sorts by code point, "Q" before "a" before "日", so this key is in the last row.
        QCOMPARE(rows[2].toArray()[0].toString(), u"日本.lumoretn||\u0001"_s);
        // The round trip must also keep the attempts count of 9223372036854775807, which a double
        // can't hold exactly.
        QCOMPARE(QuizStatsStore::decodeStats(bytes), std::optional(stats));
    }

    void statsScreenReadsTheStore()
    {
        // Nothing stored, or a blob that does not decode: the empty state.
        LanguageModelClient model;
        StatsScreen empty(nullptr, &model, &stats);
        checkModels(empty);
        QVERIFY(empty.isEmpty());
        // This is valid JSON, but the value under "x" is a number and not a tally.
        Preferences::shared().setBytes(QString::fromLatin1(QuizStatsStore::StatsKey), "{\"x\": 1}");
        empty.reload();
        QVERIFY(empty.isEmpty());

        // The undecodable blob is still stored at this point. Recording starts over from an empty
        // map, so just these two quizzes show up below.
        stats.recordAttempt(u"unknown"_s, u"k"_s, u"p"_s, {u"typed"_s}, false);
        stats.recordAttempt(u"Bio.lumoretn"_s, u"k"_s, u"p"_s, {u"typed"_s}, true);
        // Built after the recordings and read without a reload() call: the constructor loads the
        // tallies itself.
        StatsScreen screen(nullptr, &model, &stats);
        checkModels(screen);
        QVERIFY(!screen.isEmpty());
        QCOMPARE(modelNames(*screen.weakest()), (QStringList{u"unknown 0% · 1 try"_s, u"Bio 100% · 1 try"_s}));
        QCOMPARE(modelNames(*screen.strongest()), (QStringList{u"Bio 100% · 1 try"_s, u"unknown 0% · 1 try"_s}));
        // One wrong and one right typed answer from two different decks make a single row, 1/2.
        QCOMPARE(modelNames(*screen.byType()), (QStringList{u"Typed Question 50% · 2 tries"_s}));

        // Reading the same tallies again (as after an analysis) remakes no row; a new answer does.
        QSignalSpy resets(screen.strongest(), &QAbstractItemModel::modelReset);
        screen.reload();
        // A reset makes attached views drop their selection and rebuild, so it should happen for
        // changed rows alone.
        QCOMPARE(resets.count(), 0);
        stats.recordAttempt(u"Bio.lumoretn"_s, u"k"_s, u"p"_s, {u"typed"_s}, false);
        screen.reload();
        QCOMPARE(resets.count(), 1);
        // Bio falls from 1/1 to 1/2 but stays ahead of unknown at 0/1.
        QCOMPARE(modelNames(*screen.strongest()), (QStringList{u"Bio 50% · 2 tries"_s, u"unknown 0% · 1 try"_s}));
    }

    void insightInstructionsAndPrompt()
    {
        // Pins the wording by its length, so an edit to the instructions that changes their length
        // needs a new number here.
        QCOMPARE(SubjectInsights::instructions().size(), 459);
        QVERIFY(!SubjectInsights::instructions().endsWith(u'\n'));
        // An empty list is written as "- (none)", so its heading is never left without an entry.
        QCOMPARE(SubjectInsights::prompt({u"m1"_s, u"m2"_s}, {}),
                 u"Questions the student answered INCORRECTLY in the last 30 days:\n- m1\n- m2\n\n"
                 "Questions the student answered CORRECTLY in the last 30 days:\n- (none)\n\n"
                 "Identify the subjects or topics they're weakest in and the subjects\n"
                 "or topics they're strongest in."_s);
        const QList<LanguageModel::Property> schema = SubjectInsights::schema();
        // These names are the keys of the JSON replies that the fake server queues in the next
        // test.
        QCOMPARE(schema.size(), 2);
        QCOMPARE(schema[0].name, u"weakSubjects"_s);
        QCOMPARE(schema[1].name, u"strongSubjects"_s);
    }

    void insightRequestAgainstTheModel()
    {
        FakeModelServer server;
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString());
        LanguageModelClient model;
        recordPrompts(u"m"_s, 100, false);
        StatsScreen screen(nullptr, &model, &stats);
        checkModels(screen);

        // Holding the reply keeps the analysis running while the request is awaited and counted.
        // The reply is queued before the request starts, and release() then lets it through.
        server.hold();
        server.queueContent(R"({"weakSubjects": ["Algebra", "Cells"], "strongSubjects": []})");
        screen.analyzeOnce();
        QVERIFY(screen.isAnalyzing());
        QVERIFY(!screen.hasInsight());
        QTRY_COMPARE(server.chatRequests(), 1);
        server.release();
        QTRY_VERIFY(!screen.isAnalyzing());
        QVERIFY(screen.hasInsight());
        QVERIFY(!screen.insightUnavailable());
        QCOMPARE(screen.insight()->weak, (QStringList{u"Algebra"_s, u"Cells"_s}));
        QCOMPARE(screen.insight()->strong, QStringList());
        QCOMPARE(screen.strongSubjects()->rowCount(), 0);

        // The oldest 60 missed prompts, m0..m59, and "(none)" for the correct ones.
        const QByteArray body = server.requests().last().body;
        const QString prompt = sentPrompt(body);
        QVERIFY2(prompt.contains(u":\n- m0\n- m1\n"_s), qPrintable(prompt));
        // The blank line after m59 shows that the list ends there, so of the 100 missed prompts
        // m60 to m99 are left out.
        QVERIFY(prompt.contains(u"\n- m59\n\n"_s));
        QVERIFY(!prompt.contains(u"m60"_s));
        // This text would also match the end of the INCORRECTLY heading, but the check above has
        // shown that m0 follows that one.
        QVERIFY(prompt.contains(u"CORRECTLY in the last 30 days:\n- (none)\n\n"_s));
        QVERIFY(sentInstructions(body).startsWith(SubjectInsights::instructions()));

        // Once per screen by itself; the buttons always run. A failing refresh keeps the earlier outcome.
        screen.analyzeOnce();
        QCOMPARE(server.chatRequests(), 1);
        server.queueStatus(500);
        screen.runSubjectInsight();
        QTRY_VERIFY(!screen.isAnalyzing());
        // One request from the first analysis and one from the refresh. The second analyzeOnce()
        // added none, not even a late one.
        QCOMPARE(server.chatRequests(), 2);
        QVERIFY(screen.insightUnavailable());
        QVERIFY2(screen.insightFailure().contains(u"server replied"_s), qPrintable(screen.insightFailure()));
        // Failure and insight can be present together: the screen reports the failed refresh and
        // still has the lists from the first reply.
        QVERIFY(screen.hasInsight());
        QCOMPARE(screen.insight()->weak, (QStringList{u"Algebra"_s, u"Cells"_s}));
    }

    void insightWithoutRecentAnswersOrModel()
    {
        // No answers in the window: two empty lists and no request, even with a model.
        FakeModelServer server;
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString());
        LanguageModelClient model;
        StatsScreen screen(nullptr, &model, &stats);
        checkModels(screen);
        screen.runSubjectInsight();
        // With nothing to ask about, the run is over before the call returns, so no waiting is
        // needed.
        QVERIFY(!screen.isAnalyzing());
        QVERIFY(screen.hasInsight());
        QCOMPARE(*screen.insight(), SubjectInsight());
        // Runs the event loop for a moment, so that a request sent by mistake would arrive and be
        // counted.
        QTest::qWait(50);
        QCOMPARE(server.chatRequests(), 0);

        // Answers but no model: unavailable, nothing asked.
        Preferences::shared().remove(u"localModelURL"_s);
        // With recent answers stored, the shortcut for an empty window no longer applies and the
        // run has to ask for a model.
        recordPrompts(u"c"_s, 2, true);
        LanguageModelClient none;
        StatsScreen offline(nullptr, &none, &stats);
        checkModels(offline);
        offline.runSubjectInsight();
        QTRY_VERIFY(!offline.isAnalyzing());
        QVERIFY(offline.insightUnavailable());
        QCOMPARE(offline.insightFailure(), u"On-device AI isn't available on this device."_s);
        // This screen has no earlier outcome to keep, unlike the failed refresh in the test above.
        QVERIFY(!offline.hasInsight());
    }

    void ringTexts_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("arc");
        QTest::newRow("0") << qint64(0) << u"Lv 1"_s << u"0 / 1000 XP"_s << 0.0;
        QTest::newRow("999") << qint64(999) << u"Lv 1"_s << u"999 / 1000 XP"_s << 0.999;
        QTest::newRow("1000") << qint64(1000) << u"Lv 2"_s << u"0 / 1000 XP"_s << 0.0;
        QTest::newRow("2500") << qint64(2500) << u"Lv 3"_s << u"500 / 1000 XP"_s << 0.5;
        // Division truncates toward zero: -1500 / 1000 is -1, plus one gives level 0, and the
        // remainder is -500. The arc can't go below zero, so it stays empty.
        QTest::newRow("-1500 draws from empty") << qint64(-1500) << u"Lv 0"_s << u"-500 / 1000 XP"_s << 0.0;
        QTest::newRow("-5") << qint64(-5) << u"Lv 1"_s << u"-5 / 1000 XP"_s << 0.0;
        // 9223372036854775807 splits into 9223372036854775 full levels, plus one, and a remainder
        // of 807. The sum must not be formed in a way that overflows.
        QTest::newRow("max") << std::numeric_limits<qint64>::max() << u"Lv 9223372036854776"_s
                             << u"807 / 1000 XP"_s << 0.807;
    }
    void ringTexts()
    {
        QFETCH(qint64, points);
        QFETCH(QString, level);
        QFETCH(QString, caption);
        QFETCH(double, arc);
        QCOMPARE(PointsRing::levelText(points), level);
        QCOMPARE(PointsRing::captionText(points), caption);
        QCOMPARE(PointsRing::arcFraction(points), arc);
    }

    void trophiesFollowTheViewModel()
    {
        // Declared before the screen and so destroyed after it, which keeps the ledger alive for
        // as long as the screen uses it.
        LumoretViewModel vm;
        TrophiesScreen screen;
        checkModel(screen.trophies());
        screen.setLedger(vm.pointsLedger());
        QCOMPARE(screen.trophies()->count(), 0);
        // The ledger is changed after it was handed over, and the screen has to follow without
        // another setLedger() call.
        vm.ledger().setPoints(1000);
        QCOMPARE(screen.quizPoints(), 1000);
        QCOMPARE(screen.trophies()->count(), 2);
        QCOMPARE(screen.trophies()->data(screen.trophies()->index(1), TrophyListModel::TitleRole).toString(),
                 u"10 Day course"_s);
        // An override set elsewhere shows at once, in definition order.
        vm.ledger().setTrophyOverride(u"Too much!!"_s, true);
        // The points are still 1000, so the third trophy comes from the override alone.
        QCOMPARE(screen.trophies()->count(), 3);
        QCOMPARE(screen.trophies()->data(screen.trophies()->index(2), TrophyListModel::TitleRole).toString(),
                 u"Too much!!"_s);
    }
};

// Runs with a QCoreApplication: the event loop needed for the server and the timed waits is there,
// but no display is required. The moc include below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(Tst_progressscreens)
#include "tst_progressscreens.moc"
