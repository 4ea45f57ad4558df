/*
 * Tests the path of the analytics report from JSON bytes to the rows on screen. ABReport::decode
 * turns a body into a report or an error text, ABReportRows::build flattens the report with any
 * error and the loading state into a single list, and the formatters write the numbers in it.
 * AnalyticsReportModel drives this over HTTP with a key from a key store, and keeps its last
 * report when a reload fails. The model tests use a local fake server or addresses that give no
 * answer, and wait for loadFinished where a request is under way.
 */
#include "ABReport.h"
#include "AnalyticsReportModel.h"
#include "FakeHttpServer.h"
#include "ModelTester.h"
#include "ReportKeyStore.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Part of the service configuration only. The report request is authorised with the key from the
// key store, as the "Bearer k1" check shows.
const QString ingestKey = u"0123456789abcdef0123456789abcdef"_s;

// Holds the edge cases that the tests rely on: a day that is not a date, a missing and a null
// mode, null and absent metrics, variants with 100 and 99 users on either side of the greying
// limit, an experiment with no rows and an empty lift, and an unknown member at the end.
const QByteArray goodReport = R"({
  "totals": {"users": 1234, "events": 56789},
  "dau": [{"day": "2025-03-09", "users": 40}, {"day": "x", "users": 0}],
  "top_events_7d": [{"name": "quiz_start", "n": 900}],
  "users_by_mode": [{"mode": "teacher", "users": 12}, {"users": 3}, {"mode": null, "users": 1}],
  "experiments": [
    {"name": "AB_engagement", "rows": [
       {"variant": "ON", "users": 100, "sessions_per_user": 1.5, "active_days_per_user": 2, "quizzes_per_user": null,
        "completion_rate": 0.456, "abandon_rate": 0.1, "avg_score": 87.24, "avg_stint_sec": 42.6},
       {"variant": "OFF", "users": 99, "avg_score": null}],
     "lift": {"sessions": 0.123, "days": -0.034}},
    {"name": "glassyscan", "rows": [], "lift": {}}
  ],
  "extra": true
})"_ba;

} // namespace

// Keeps no state between tests: each one that needs a key store, model or server builds its own,
// with the store declared before the model so that it outlives it.
class Tst_abreport : public QObject
{
    Q_OBJECT

private slots:
    void formatters_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("lift");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("twoPlaces");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("0.123") << 0.123 << u"+12%"_s << u"12%"_s << u"0.12"_s;
        // 0.125 is exact in binary, so this is a true tie. Percentages round it away from zero,
        // 12.5 to 13, while two decimals give 0.12 and not 0.13.
        QTest::newRow("0.125") << 0.125 << u"+13%"_s << u"13%"_s << u"0.12"_s;
        QTest::newRow("-0.125") << -0.125 << u"-13%"_s << u"-13%"_s << u"-0.12"_s;
        QTest::newRow("-0.034") << -0.034 << u"-3%"_s << u"-3%"_s << u"-0.03"_s;
        // The lift's sign is chosen after rounding: -0.4 becomes 0 and shows as "+0%". The plain
        // decimal keeps the minus of the value it was given.
        QTest::newRow("-0.004") << -0.004 << u"+0%"_s << u"0%"_s << u"-0.00"_s;
        QTest::newRow("0") << 0.0 << u"+0%"_s << u"0%"_s << u"0.00"_s;
        QTest::newRow("0.456") << 0.456 << u"+46%"_s << u"46%"_s << u"0.46"_s;
        QTest::newRow("1.0") << 1.0 << u"+100%"_s << u"100%"_s << u"1.00"_s;
        QTest::newRow("2.0") << 2.0 << u"+200%"_s << u"200%"_s << u"2.00"_s;
        // Values that are not finite show the same en dash as absent ones, so "nan" or "inf" does
        // not reach the screen.
        QTest::newRow("nan") << nan << u"\u2013"_s << u"\u2013"_s << u"\u2013"_s;
        QTest::newRow("inf") << inf << u"\u2013"_s << u"\u2013"_s << u"\u2013"_s;
    }
    void formatters()
    {
        QFETCH(double, value);
        QFETCH(QString, lift);
        QFETCH(QString, percent);
        QFETCH(QString, twoPlaces);
        QCOMPARE(ABReport::formatLift(value), lift);
        QCOMPARE(ABReport::formatPercent(value), percent);
        QCOMPARE(ABReport::formatDecimal(value, 2), twoPlaces);
    }
    void formattersOfAbsentAndPlaces()
    {
        QCOMPARE(ABReport::formatLift(std::nullopt), u"\u2013"_s);
        QCOMPARE(ABReport::formatPercent(std::nullopt), u"\u2013"_s);
        QCOMPARE(ABReport::formatDecimal(std::nullopt, 1), u"\u2013"_s);
        // Thousands are not grouped, and the fraction is rounded away: 1234.25 gives "1234".
        QCOMPARE(ABReport::formatDecimal(1234.25, 0), u"1234"_s);
        QCOMPARE(ABReport::formatDecimal(87.24, 1), u"87.2"_s);
        QCOMPARE(ABReport::formatDecimal(42.6, 0), u"43"_s);
        QCOMPARE(ABReport::formatPercent(0.004), u"0%"_s);
    }

    void decodingIsStrict_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("fault"); // empty: decodes
        // Leaves out top_events_7d, so that a row can close the object without it or append its
        // own version.
        const QByteArray base = R"("totals":{"users":1,"events":2},"dau":[],"users_by_mode":[],"experiments":[])";
        QTest::newRow("good") << goodReport << QString();
        QTest::newRow("no top events") << "{" + base + "}" << u"top_events_7d"_s;
        QTest::newRow("users as text") << R"({"totals":{"users":"1","events":2},"dau":[],"top_events_7d":[],"users_by_mode":[],"experiments":[]})"_ba
                                       << u"users"_s;
        // Counts must be whole numbers: 1.5 is refused, not rounded.
        QTest::newRow("fractional count") << "{" + base + R"(,"top_events_7d":[{"name":"a","n":1.5}]})" << u"n"_s;
        // The variant's name is required, unlike the metrics, which the OFF row in goodReport
        // mostly omits.
        QTest::newRow("row without variant")
            << R"({"totals":{"users":1,"events":2},"dau":[],"top_events_7d":[],"users_by_mode":[],"experiments":[{"name":"x","rows":[{"users":1}],"lift":{}}]})"_ba
            << u"variant"_s;
        // "lift" itself must be there even when it has nothing to say; goodReport passes with an
        // empty object for glassyscan.
        QTest::newRow("lift missing")
            << R"({"totals":{"users":1,"events":2},"dau":[],"top_events_7d":[],"users_by_mode":[],"experiments":[{"name":"x","rows":[]}]})"_ba
            << u"lift"_s;
        QTest::newRow("not json") << "<html>"_ba << u"could not be read"_s;
    }
    void decodingIsStrict()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, fault);
        const auto report = ABReport::decode(body);
        QCOMPARE(report.ok(), fault.isEmpty());
        // The error has to name the member at fault, so that a mismatch between server and client
        // can be traced from the message alone.
        if (!report.ok())
            QVERIFY2(report.error().contains(fault), qPrintable(report.error()));
    }

    void rowsFollowTheReport()
    {
        const auto report = ABReport::decode(goodReport);
        QVERIFY(report.ok());
        // The second entry has no "mode" at all. It decodes, and id() supplies "unknown" in its
        // place.
        QCOMPARE(report.value().usersByMode[1].id(), u"unknown"_s);
        QList<QStringList> got;
        // Turns each entry into a list of strings so that one comparison covers the rows and their
        // order. Loading is passed as true, yet no loading row is expected, since there is a
        // report to show.
        for (const ABReportRows::Entry &e : ABReportRows::build(report.value(), u"Wrong report key."_s, true)) {
            QStringList row{QString::number(int(e.kind)), e.label, e.value};
            // The extra columns are added just for the kinds that use them, so the other rows in
            // the expected list stay at three.
            if (e.kind == ABReportRows::Variant)
                row << e.metrics << e.outcomes << (e.greyed ? u"grey"_s : u"-"_s) << (e.badgeOn ? u"green"_s : u"-"_s);
            if (e.kind == ABReportRows::Day)
                row << QString::number(e.fraction);
            got << row;
        }
        using R = ABReportRows;
        const QString dot = u" \u00B7 "_s;
        // The error comes first and does not hide the report. A day's fraction is its users over
        // the peak: 40 of 40 is 1 and 0 of 40 is 0. "2025-03-09" is shortened to "03-09", while
        // "x" stays as it is. 100 users is not greyed but 99 is. An experiment without rows gets
        // "No data yet" and still has its lift line. The two entries without a mode stay separate,
        // not summed.
        const QList<QStringList> expected{
            {QString::number(R::ErrorRow), u"Wrong report key."_s, {}},
            {QString::number(R::Header), u"Overview"_s, {}},
            {QString::number(R::Stat), u"Installs"_s, u"1234"_s},
            {QString::number(R::Stat), u"Events"_s, u"56789"_s},
            {QString::number(R::Header), u"Installs by library mode"_s, {}},
            {QString::number(R::Stat), u"Teacher"_s, u"12"_s},
            {QString::number(R::Stat), u"Unknown"_s, u"3"_s},
            {QString::number(R::Stat), u"Unknown"_s, u"1"_s},
            {QString::number(R::Header), u"Active installs per day"_s, {}},
            {QString::number(R::Day), u"03-09"_s, u"40"_s, u"1"_s},
            {QString::number(R::Day), u"x"_s, u"0"_s, u"0"_s},
            {QString::number(R::Header), u"AB_engagement"_s, {}},
            {QString::number(R::Variant), u"ON"_s, u"100 users"_s,
             u"Sessions/user 1.50"_s + dot + u"Days/user 2.00"_s + dot + u"Quizzes/user \u2013"_s,
             u"Complete 46%"_s + dot + u"Abandon 10%"_s + dot + u"Score 87.2"_s + dot + u"Stint 43s"_s, u"-"_s,
             u"green"_s},
            {QString::number(R::Variant), u"OFF"_s, u"99 users"_s,
             u"Sessions/user \u2013"_s + dot + u"Days/user \u2013"_s + dot + u"Quizzes/user \u2013"_s,
             u"Complete \u2013"_s + dot + u"Abandon \u2013"_s + dot + u"Score \u2013"_s + dot + u"Stint \u2013s"_s,
             u"grey"_s, u"-"_s},
            {QString::number(R::LiftLine),
             u"Lift ON vs OFF: sessions +12%"_s + dot + u"days -3%"_s + dot
                 + u"quizzes \u2013. Greyed = under 100 users."_s,
             {}},
            {QString::number(R::Header), u"glassyscan"_s, {}},
            {QString::number(R::NoData), u"No data yet"_s, {}},
            {QString::number(R::LiftLine),
             u"Lift ON vs OFF: sessions \u2013"_s + dot + u"days \u2013"_s + dot
                 + u"quizzes \u2013. Greyed = under 100 users."_s,
             {}},
            {QString::number(R::Header), u"Top events (7 days)"_s, {}},
            {QString::number(R::Stat), u"quiz_start"_s, u"900"_s},
        };
        QCOMPARE(got, expected);

        // Loading with no report: the single row; a bare "Top events" header for an empty report.
        const auto loadingOnly = ABReportRows::build(std::nullopt, QString(), true);
        QCOMPARE(loadingOnly.size(), 1);
        QCOMPARE(loadingOnly[0].label, u"Loading\u2026"_s);
        ABReport empty;
        const auto bare = ABReportRows::build(empty, QString(), false);
        // The four are the Overview header, its two totals and the Top events header. The sections
        // for modes and days drop their headers when empty.
        QCOMPARE(bare.size(), 4);
        QCOMPARE(bare.last().label, u"Top events (7 days)"_s);
        // All days at zero: the peak is 1.
        empty.dau = {{u"2025-01-01"_s, 0}};
        // Index 4 is the day itself, after the Overview header, two totals and the days header. A
        // peak of 0 would make this 0/0, which is not a number.
        QCOMPARE(ABReportRows::build(empty, QString(), false)[4].fraction, 0.0);
    }

    void keyIsTrimmedAndRequired()
    {
        SessionReportKeyStore keys;
        AnalyticsReportModel model({QUrl(u"http://127.0.0.1:9"_s), ingestKey}, keys);
        checkModel(model.rows());
        QVERIFY(!model.hasKey());
        model.saveKey(u" \n\t"_s);
        QVERIFY(!model.hasKey());
        // canSave() applies the same trimming as saveKey(), so it agrees with what saving would
        // do.
        QVERIFY(!model.canSave(u"  \n"_s));
        model.saveKey(u"  k1\n"_s);
        QVERIFY(model.hasKey());
        QCOMPARE(keys.key(), u"k1"_s);
        model.saveKey(u"k2"_s);
        QCOMPARE(keys.key(), u"k2"_s);
        // A second model on the same store finds the key at once: the key belongs to the store,
        // not to the model that saved it.
        AnalyticsReportModel second({QUrl(u"http://127.0.0.1:9"_s), ingestKey}, keys);
        checkModel(second.rows());
        QVERIFY(second.hasKey());
        model.forgetKey();
        QVERIFY(!model.hasKey());
        QVERIFY(!keys.key());
        QVERIFY(model.keyError().isEmpty());
    }

    // The request, the outcomes, and the report kept through failed reloads.
    void loadsWithTheKeyAndKeepsTheLastReport()
    {
        FakeHttpServer service;
        SessionReportKeyStore keys;
        AnalyticsReportModel model({service.url(), ingestKey}, keys);
        checkModel(model.rows());
        QSignalSpy finished(&model, &AnalyticsReportModel::loadFinished);

        model.load(); // no key: nothing sent
        QCOMPARE(finished.size(), 0);
        // Runs the event loop for a moment, so that a request sent by mistake would have time to
        // reach the server before the count is checked.
        QTest::qWait(50);
        QCOMPARE(service.requests().size(), 0);

        model.saveKey(u"  k1\n"_s);
        service.queueReply(200, goodReport);
        model.load();
        // load() returns before the answer is handled, so the in-between state can be checked
        // here. With no report yet, this counts as loading but not as refreshing.
        QVERIFY(model.loading());
        QCOMPARE(model.rows()->rowCount(), 1); // "Loading…"
        QVERIFY(!model.refreshing());
        QVERIFY(finished.wait(5000));
        QVERIFY(!model.loading());
        QCOMPARE(service.requests()[0].method, "GET"_ba);
        QCOMPARE(service.requests()[0].path, "/report?format=json"_ba);
        // The header carries the trimmed key; the newline typed after it would not be valid in an
        // HTTP header value.
        QCOMPARE(service.requests()[0].headers.value("authorization"), "Bearer k1"_ba);
        QVERIFY(model.hasReport());
        QCOMPARE(model.report()->totals.users, 1234);
        QVERIFY(model.error().isEmpty());

        // Three ways to fail, matched by index with the messages below: a refused key, another
        // status, and a 200 whose body does not decode for lack of top_events_7d.
        const auto cases = std::vector<std::pair<int, QByteArray>>{
            {401, "{}"}, {503, "{}"}, {200, R"({"totals":{"users":1,"events":2},"dau":[],"users_by_mode":[],"experiments":[]})"}};
        const QStringList messages{u"Wrong report key."_s, u"Server returned 503."_s, u"top_events_7d"_s};
        for (size_t i = 0; i < cases.size(); ++i) {
            service.queueReply(cases[i].first, cases[i].second);
            model.load();
            QVERIFY(model.refreshing()); // the report stays under a spinner
            QVERIFY(finished.wait(5000));
            QVERIFY2(model.error().contains(messages[int(i)]), qPrintable(model.error()));
            QCOMPARE(model.report()->totals.users, 1234);
            // Even a 401 leaves the key stored; it is up to the user to replace or forget it.
            QVERIFY(model.hasKey());
            QCOMPARE(model.rows()->entries().first().kind, ABReportRows::ErrorRow);
        }

        // An answer that arrives after the key was forgotten shows nothing.
        service.queueReply(200, goodReport);
        model.load();
        // The event loop has not run since load(), so the answer cannot have been handled yet.
        // loadFinished still comes, but the answer is dropped, and the report loaded earlier is
        // gone as well.
        model.forgetKey();
        QVERIFY(finished.wait(5000));
        QVERIFY(!model.hasReport());
        QVERIFY(model.error().isEmpty());
        QVERIFY(!model.loading());
        QCOMPARE(model.rows()->rowCount(), 0);
    }

    void transportFailuresBecomeMessages()
    {
        SessionReportKeyStore keys;
        // Stored before the model is built, because without a key nothing would be sent and there
        // would be no failure to see.
        keys.save(u"k"_s);
        // A port nobody listens on.
        AnalyticsReportModel model({QUrl(u"http://127.0.0.1:9"_s), ingestKey}, keys);
        checkModel(model.rows());
        QSignalSpy finished(&model, &AnalyticsReportModel::loadFinished);
        // Showing the screen starts a load by itself when a key is stored; load() is not called
        // here.
        model.shown();
        QVERIFY(finished.wait(10000));
        QCOMPARE(model.error(), QStringLiteral("Connection refused"));
        QVERIFY(!model.loading());
        QVERIFY(!model.hasReport());
    }

    void notConfiguredSendsNothing()
    {
        SessionReportKeyStore keys;
        // With a key present, the missing service is the one reason left for not sending.
        keys.save(u"k"_s);
        AnalyticsReportModel model({QUrl(), QString()}, keys);
        checkModel(model.rows());
        QVERIFY(!model.configured());
        model.load();
        QVERIFY(!model.loading());
        // The message is set before load() returns, so there is no signal to wait for.
        QCOMPARE(model.error(), QStringLiteral("The analytics service is not configured."));
    }
};

// A QCoreApplication is enough here, since the rows are read straight from the model and no view
// is created.
QTEST_GUILESS_MAIN(Tst_abreport)
#include "tst_abreport.moc"
