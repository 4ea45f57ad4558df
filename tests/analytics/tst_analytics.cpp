/*
 * Follows analytics events from the call that records them, through the in-memory queue and its
 * JSON file, to the POST that uploads them. Each test that needs an install builds its own on a
 * temporary directory, so tests share no state. Writes happen behind the caller's back, so a test
 * calls waitForWrites() before it reads the queue file, while memory can be checked straight after
 * recording. Uploads need the event loop, which the tests turn with QTRY macros, signal spies or
 * short waits. Tests of the queue alone point at a local port and expect no reply.
 */
#include "ABManager.h"
#include "Analytics.h"
#include "Clock.h"
#include "FakeHttpServer.h"
#include "Preferences.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString ingestKey = u"0123456789abcdef0123456789abcdef"_s;
// Matches the bare form 8-4-4-4-12 in upper case. QUuid's default text, lower case and in braces,
// would fail.
const QRegularExpression upperUuid(u"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s);

// One install with its own preferences, flags, queue file and service.
struct Install
{
    // Member order matters: prefs takes its path from dir, flags refers to prefs and service, and
    // analytics gets pointers to prefs and flags. Members are destroyed in reverse, so analytics
    // goes first and the directory last.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(u"prefs.json"_s)};
    ABConfig service;
    ABManager flags;
    std::unique_ptr<Analytics> analytics;

    Install(const QUrl &url, const QString &key) : service{url, key}, flags(prefs, service) { relaunch(); }
    QString queueFile() const { return dir.filePath(u"analytics-queue.json"_s); }
    // A new process on the same files.
    void relaunch()
    {
        // The old object has to be gone before the new one is built. Assigning alone would
        // construct the new one first, leaving two instances on the same queue file for a moment.
        analytics.reset();
        analytics = std::make_unique<Analytics>(Analytics::Setup{&prefs, &flags, service, queueFile(), u"1.2 (7)"_s});
    }
};

// A file that is missing, unreadable or not a JSON array gives an empty array, so a size of 0
// alone does not prove that an empty queue was written.
QJsonArray fileEvents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Unlike the queue file, whose top level is the array itself, a request body is an object with the
// array under "events". A body of another shape gives an empty array.
QJsonArray postedEvents(const FakeHttpServer::Seen &seen)
{
    return QJsonDocument::fromJson(seen.body).object().value(u"events"_s).toArray();
}

} // namespace

// Qt Test runs the private slots as test functions, except that a slot ending in _data supplies
// the rows for the function it is named after. make() stays outside that section so that it is not
// run as a test.
class Tst_analytics : public QObject
{
    Q_OBJECT

    static std::unique_ptr<Install> make(const QUrl &url, const QString &key = ingestKey)
    {
        // Analytics holds pointers into the Install, so the Install has to keep its address.
        // Handing it out on the heap ensures that.
        return std::make_unique<Install>(url, key);
    }

private slots:
    void propertiesTravelAsText()
    {
        QCOMPARE(Analytics::text(7), u"7"_s);
        QCOMPARE(Analytics::text(qint64(-12345678901)), u"-12345678901"_s);
        QCOMPARE(Analytics::text(true), u"true"_s);
        QCOMPARE(Analytics::text(false), u"false"_s);
        QCOMPARE(Analytics::text(u"quiz"_s), u"quiz"_s);
        QCOMPARE(Analytics::text(2.5), u"2.5"_s);
        // A whole double keeps its ".0", so 3.0 stays distinguishable from the integer 3, while a
        // very small one goes to exponent form.
        QCOMPARE(Analytics::text(3.0), u"3.0"_s);
        QCOMPARE(Analytics::text(0.00001), u"1e-05"_s);
        QCOMPARE(Analytics::appVersionText(QString(), u"12"_s), u"? (12)"_s);
        QCOMPARE(Analytics::appVersionText(u"1.2"_s, QString()), u"1.2 (?)"_s);
    }

    // The queue file as an outside JSON reader sees it.
    void eventsCarryTheWholeSchema()
    {
        const QDateTime when(QDate(2024, 5, 1), QTime(9, 30, 15, 250), Qt::UTC);
        ManualClock clock(when);
        ScopedClock scoped(clock);
        auto install = make(QUrl(u"http://127.0.0.1:9"_s));
        // Both preferences have to be set before track(), because the event takes its mode and
        // variants from the state at the time it is recorded.
        install->prefs.setText(u"libraryMode"_s, u"teacher"_s);
        install->prefs.setBool(u"glassyscan"_s, true);
        install->analytics->track(u"quiz_complete"_s, {{u"score"_s, 7}, {u"exam_lock"_s, true}, {u"seconds"_s, 2.5}});
        install->analytics->waitForWrites();

        const QJsonArray events = fileEvents(install->queueFile());
        QCOMPARE(events.size(), 1);
        const QJsonObject e = events[0].toObject();
        QStringList keys = e.keys();
        keys.sort();
        // Comparing the whole sorted list makes an added key fail as well as a missing one.
        QCOMPARE(keys, (QStringList{u"appVersion"_s, u"id"_s, u"install"_s, u"mode"_s, u"name"_s, u"os"_s,
                                    u"props"_s, u"session"_s, u"ts"_s, u"variants"_s}));
        QVERIFY(upperUuid.match(e[u"id"_s].toString()).hasMatch());
        QVERIFY(upperUuid.match(e[u"session"_s].toString()).hasMatch());
        QCOMPARE(e[u"install"_s].toString(), install->prefs.textValue(u"abInstallID"_s).value());
        QCOMPARE(e[u"name"_s].toString(), u"quiz_complete"_s);
        // Seconds since the epoch with the milliseconds as a fraction: 09:30:15.250 UTC on 1 May
        // 2024 is 1714521600 + 34215 + 0.25.
        QCOMPARE(e[u"ts"_s].toDouble(), 1714555815.25);
        QCOMPARE(e[u"props"_s].toObject(),
                 (QJsonObject{{u"score"_s, u"7"_s}, {u"exam_lock"_s, u"true"_s}, {u"seconds"_s, u"2.5"_s}}));
        const QJsonObject variants = e[u"variants"_s].toObject();
        QCOMPARE(variants.size(), 21);
        // The flag turned on in the preferences reads true, and the one left alone reads false.
        // Both must be JSON booleans, not text as in props.
        QCOMPARE(variants[u"glassyscan"_s], QJsonValue(true));
        QCOMPARE(variants[u"trophieson"_s], QJsonValue(false));
        QCOMPARE(e[u"appVersion"_s].toString(), u"1.2 (7)"_s);
        QVERIFY(!e[u"os"_s].toString().isEmpty());
        QCOMPARE(e[u"mode"_s].toString(), u"teacher"_s);

        // Nothing stored reads as the key's default; a reader handed in decides instead.
        install->prefs.remove(u"libraryMode"_s);
        install->analytics->record(u"quiz_open"_s, {});
        QCOMPARE(install->analytics->recordedEvents().last().mode, u"projects"_s);
        install->prefs.setText(u"libraryMode"_s, u"Teacher"_s);
        // This reader compares exactly, so the stored "Teacher" with a capital does not match and
        // gives "projects". The next event must use it without a relaunch.
        install->analytics->setLibraryModeReader([](const Preferences &prefs) {
            return prefs.textValue(u"libraryMode"_s) == u"teacher"_s ? u"teacher"_s : u"projects"_s;
        });
        install->analytics->record(u"quiz_open"_s, {});
        QCOMPARE(install->analytics->recordedEvents().last().mode, u"projects"_s);
    }

    // 2,001 events offline keep the newest 2,000, in memory and on disk.
    void keepsTheNewestEvents()
    {
        auto install = make(QUrl(u"http://127.0.0.1:9"_s));
        Analytics &analytics = *install->analytics;
        // The inclusive bound records one event more than the cap, numbered 0 to 2000. Event 0 is
        // the one dropped, so the survivors run from 1 to 2000.
        for (int i = 0; i <= Analytics::MaxPending; ++i)
            analytics.record(u"e"_s, {{u"i"_s, QString::number(i)}});
        const auto events = analytics.recordedEvents();
        QCOMPARE(events.size(), Analytics::MaxPending);
        QCOMPARE(events.first().props.value(u"i"_s), u"1"_s);
        QCOMPARE(events.last().props.value(u"i"_s), QString::number(Analytics::MaxPending));
        analytics.waitForWrites();
        const QJsonArray file = fileEvents(install->queueFile());
        QCOMPARE(file.size(), Analytics::MaxPending);
        QCOMPARE(file.first()[u"props"_s][u"i"_s].toString(), u"1"_s);
    }

    // Four threads with 100 events each make 400, well under the cap, so a smaller count means an
    // event was lost in a race and not trimmed.
    void tracksFromManyThreads()
    {
        auto install = make(QUrl(u"http://127.0.0.1:9"_s));
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 4; ++t) {
            // t is captured by value because the loop changes it while earlier threads may still
            // be starting. The install is shared by reference, which is the point of the test.
            threads.emplace_back(QThread::create([&install, t] {
                for (int i = 0; i < 100; ++i)
                    install->analytics->track(u"question_answered"_s, {{u"thread"_s, t}, {u"i"_s, i}});
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait(60000));
        // wait() does not turn this thread's event loop, so events tracked elsewhere must be
        // visible here without one.
        QCOMPARE(install->analytics->recordedEvents().size(), 400);
        install->analytics->waitForWrites();
        QCOMPARE(fileEvents(install->queueFile()).size(), 400);
    }

    // 250 pending and a service that accepts: 100, 100 and 50, oldest first, one at a time; the file ends empty.
    void backlogDrainsInBatchesOfAHundred()
    {
        FakeHttpServer service;
        auto install = make(service.url());
        Analytics &analytics = *install->analytics;
        for (int i = 0; i < 250; ++i)
            analytics.record(u"e"_s, {{u"i"_s, QString::number(i)}});
        bool done = false;
        // The callback has to come after the last batch, not the first: the checks below run as
        // soon as done is set and expect three requests and an empty queue.
        analytics.flush([&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);

        QCOMPARE(service.requests().size(), 3);
        QCOMPARE(service.mostOpenAtOnce(), 1);
        // Counts on across the requests, so the batches must carry 0 to 99, 100 to 199 and 200 to
        // 249, with no gap, repeat or change of order.
        int next = 0;
        for (int r = 0; r < 3; ++r) {
            const FakeHttpServer::Seen &seen = service.requests()[r];
            QCOMPARE(seen.method, "POST"_ba);
            QCOMPARE(seen.path, "/ingest"_ba);
            QCOMPARE(seen.headers.value("x-app-key"), ingestKey.toLatin1());
            QCOMPARE(seen.headers.value("content-type"), "application/json"_ba);
            const QJsonArray events = postedEvents(seen);
            QCOMPARE(events.size(), r < 2 ? 100 : 50);
            for (const QJsonValue &e : events)
                QCOMPARE(e[u"props"_s][u"i"_s].toString(), QString::number(next++));
        }
        QVERIFY(analytics.recordedEvents().isEmpty());
        analytics.waitForWrites();
        // Compares the document itself, since fileEvents() would also give an empty array for a
        // missing file. Here a missing file reads as "null", which does not equal an empty array.
        QCOMPARE(QJsonDocument::fromJson([&] {
                     QFile f(install->queueFile());
                     return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("null");
                 }()),
                 QJsonDocument(QJsonArray()));
    }

    // The 20th pending event sends at once; 19 wait.
    void twentyPendingTriggerAnUpload()
    {
        FakeHttpServer service;
        auto install = make(service.url());
        QSignalSpy uploads(install->analytics.get(), &Analytics::uploadFinished);
        for (int i = 0; i < 19; ++i)
            install->analytics->record(u"e"_s, {});
        // Turns the event loop long enough for an upload sent too early to reach the service.
        // Without it the count of 0 would prove nothing.
        QTest::qWait(200);
        QCOMPARE(service.requests().size(), 0);
        install->analytics->record(u"e"_s, {});
        QVERIFY(uploads.wait(5000));
        // value(0) gives an empty request if none arrived, so the test fails on the size and does
        // not index out of range.
        QCOMPARE(postedEvents(service.requests().value(0)).size(), 20);
    }

    // A 500 keeps the batch; the next trigger sends the same ids. An event recorded while a request is out
    // survives that request's success.
    void failedUploadsKeepEventsAndRetry()
    {
        FakeHttpServer service;
        auto install = make(service.url());
        Analytics &analytics = *install->analytics;
        for (int i = 0; i < 5; ++i)
            analytics.record(u"e"_s, {});
        // Only the first request gets the 500; the retry further down is accepted.
        service.queueReply(500);
        QSignalSpy uploads(&analytics, &Analytics::uploadFinished);
        analytics.flush();
        QVERIFY(uploads.wait(5000));
        QCOMPARE(uploads.takeFirst().value(0).toBool(), false);
        QVERIFY(!analytics.inFlight());
        QCOMPARE(analytics.recordedEvents().size(), 5);
        analytics.waitForWrites();
        QCOMPARE(fileEvents(install->queueFile()).size(), 5);

        // Holding the reply keeps the second request open, so the extra flush() and the late event
        // certainly fall while it is in flight.
        service.hold();
        analytics.flush();
        QTRY_COMPARE(service.requests().size(), 2);
        // Whole events are compared, ids included, so a retry must not build them anew.
        QCOMPARE(postedEvents(service.requests()[1]), postedEvents(service.requests()[0]));
        analytics.flush(); // in flight: nothing more goes out
        analytics.record(u"late"_s, {});
        service.release();
        QVERIFY(uploads.wait(5000));
        // Nothing triggers an upload after release(), so the late event has to follow by itself in
        // this time.
        QTest::qWait(100);
        QCOMPARE(service.requests().size(), 3); // the late one, after the success
        QCOMPARE(postedEvents(service.requests()[2]).size(), 1);
        QCOMPARE(postedEvents(service.requests()[2])[0][u"name"_s].toString(), u"late"_s);
    }

    // Silenced: nothing queued, nothing sent, the queue file untouched.
    void silencedInstallsRecordNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("configured");
        QTest::newRow("opted out") << u"analyticsOptOut"_s << QVariant(true) << true;
        QTest::newRow("simple mode") << u"libraryMode"_s << QVariant(u"simple"_s) << true;
        QTest::newRow("debug mode") << u"debugMeEverything"_s << QVariant(true) << true;
        QTest::newRow("tracking off") << u"abRemoteConfigCache"_s << QVariant(R"({"trackingEnabled":false})"_ba) << true;
        // This row sets no preference; the install is built without an ingest key and is therefore
        // silenced from the start.
        QTest::newRow("no service") << QString() << QVariant() << false;
    }
    // Takes the queue in memory and the bytes on disk as a baseline after one event, then expects
    // neither to change. The baseline is measured, not assumed, because the row without a service
    // may have nothing queued.
    void silencedInstallsRecordNothing()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, configured);
        FakeHttpServer service;
        auto install = make(service.url(), configured ? ingestKey : QString());
        install->analytics->record(u"before"_s, {});
        install->analytics->waitForWrites();
        const QByteArray before = [&] {
            QFile f(install->queueFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Set after Analytics was built, so isEnabled() must look at the current preferences and
        // not at a value taken at start-up.
        if (!key.isEmpty())
            install->prefs.setValue(key, value);
        QVERIFY(!install->analytics->isEnabled());
        const auto pending = install->analytics->recordedEvents().size();
        // 25 events are more than the 20 that would trigger an upload, so a leak would show at the
        // service too.
        for (int i = 0; i < 25; ++i)
            install->analytics->track(u"quiz_open"_s);
        install->analytics->becameActive();
        install->analytics->enteredBackground();
        // With nothing to send, flush() must still call back, and before it returns: done is
        // checked without turning the event loop. A caller waiting for the callback would
        // otherwise hang.
        bool done = false;
        install->analytics->flush([&done] { done = true; });
        QVERIFY(done);
        QTest::qWait(100);
        install->analytics->waitForWrites();
        QCOMPARE(install->analytics->recordedEvents().size(), pending);
        QCOMPARE(service.requests().size(), 0);
        QFile f(install->queueFile());
        QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), before);

        // Tracking back on once a configuration without the switch is cached.
        if (key == u"abRemoteConfigCache"_s) {
            install->prefs.setBytes(key, "{}");
            QVERIFY(install->analytics->isEnabled());
        }
    }

    // A session id exists from construction, but the first becameActive() replaces it. After that,
    // the time spent in the background decides whether the id is kept.
    void sessionsFollowForegroundAndBackground()
    {
        ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
        ScopedClock scoped(clock);
        auto install = make(QUrl(u"http://127.0.0.1:9"_s));
        Analytics &analytics = *install->analytics;
        const QString created = analytics.sessionID();

        analytics.becameActive();
        const QString first = analytics.sessionID();
        QVERIFY(first != created);
        // 95.9 seconds in the foreground must be reported as "95": the fraction is cut off, not
        // rounded.
        clock.setNow(clock.now().addMSecs(95900));
        analytics.enteredBackground();
        auto events = analytics.recordedEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].name, u"session_start"_s);
        QCOMPARE(events[0].session, first);
        QCOMPARE(events[1].name, u"foreground_end"_s);
        QCOMPARE(events[1].props, (QMap<QString, QString>{{u"seconds"_s, u"95"_s}}));

        // The limit is inclusive: a pause of 1800 resumes the session without a new event, and the
        // pause of 1801 further down starts another.
        clock.advance(1800);
        analytics.becameActive();
        QCOMPARE(analytics.sessionID(), first);
        QCOMPARE(analytics.recordedEvents().size(), 2);

        analytics.enteredBackground();
        clock.advance(1801);
        analytics.becameActive();
        QVERIFY(analytics.sessionID() != first);
        events = analytics.recordedEvents();
        QCOMPARE(events.last().name, u"session_start"_s);
        QCOMPARE(events.last().session, analytics.sessionID());
        // The clock did not move between the resume and the second enteredBackground(), so the
        // length is 0. Foreground time is counted from the latest becameActive(), even when the
        // session goes on; from the first one it would include the pause.
        QCOMPARE(events[2].props.value(u"seconds"_s), u"0"_s);
    }

    // The file's events come first; an extra key is fine; a missing key rejects the file, which is set aside.
    void queueFileLoadsOrIsSetAside()
    {
        auto install = make(QUrl(u"http://127.0.0.1:9"_s));
        install->analytics->record(u"old"_s, {{u"k"_s, u"v"_s}});
        install->analytics->waitForWrites();
        QFile f(install->queueFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonArray stored = QJsonDocument::fromJson(f.readAll()).array();
        f.close();
        // toObject() returns a copy, so the changed object has to be put back into the array.
        QJsonObject withExtra = stored[0].toObject();
        withExtra.insert(u"newerKey"_s, 1);
        stored[0] = withExtra;
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(stored).toJson());
        f.close();

        install->relaunch();
        install->analytics->record(u"new"_s, {});
        install->analytics->loadQueueFile();
        auto events = install->analytics->recordedEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].name, u"old"_s);
        QCOMPARE(events[0].props.value(u"k"_s), u"v"_s);
        QCOMPARE(events[1].name, u"new"_s);
        install->analytics->waitForWrites();
        // The file now holds "new" too: reading it again (an event recorded and written before the start-up
        // read) keeps each event once.
        install->analytics->loadQueueFile();
        QCOMPARE(install->analytics->recordedEvents().size(), 2);

        QJsonObject missing = stored[0].toObject();
        missing.remove(u"os"_s);
        const QByteArray broken = QJsonDocument(QJsonArray{missing}).toJson();
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(broken);
        f.close();
        // The file was replaced while the old instance was alive, so destroying that instance must
        // not write its queue back. Otherwise the broken bytes would be gone before the new one
        // reads them.
        install->relaunch();
        install->analytics->loadQueueFile();
        QVERIFY(install->analytics->recordedEvents().isEmpty());
        install->analytics->record(u"after"_s, {});
        install->analytics->waitForWrites();
        QFile aside(install->queueFile() + u".unreadable"_s);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), broken);
        // The queue starts afresh after a rejected file: only "after" is in it, and nothing is
        // salvaged from the broken array.
        QCOMPARE(fileEvents(install->queueFile()).size(), 1);

        // A second bad file does not replace the first one set aside.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[");
        f.close();
        install->relaunch();
        install->analytics->loadQueueFile();
        QFile second(install->queueFile() + u".unreadable.2"_s);
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("["));
        QCOMPARE(QFile(install->queueFile() + u".unreadable"_s).size(), broken.size());
    }

    // Here the test never calls loadQueueFile() itself. A write that stored only what is in memory
    // would replace "old" with "new" and lose the backlog.
    void eventsBeforeTheStartUpReadKeepTheBacklog()
    {
        auto install = make(QUrl(u"http://127.0.0.1:9"_s));
        install->analytics->record(u"old"_s, {});
        install->analytics->waitForWrites();
        install->relaunch();
        // Recorded and written before anything read the file: the write reads it first.
        install->analytics->record(u"new"_s, {});
        install->analytics->waitForWrites();
        const QJsonArray stored = fileEvents(install->queueFile());
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].toObject().value(u"name"_s).toString(), u"old"_s);
        QCOMPARE(stored[1].toObject().value(u"name"_s).toString(), u"new"_s);
    }

    // Quitting while the service does not answer still ends, and keeps the events.
    void quittingIsBounded()
    {
        // Declared before the install, so the service outlives the client that talks to it.
        FakeHttpServer service;
        service.hold();
        auto install = make(service.url());
        install->analytics->record(u"e"_s, {});
        QElapsedTimer timer;
        timer.start();
        install->analytics->finishForQuit(300);
        // The bound is far above the 300 ms allowed, which leaves room for a slow machine but
        // still catches a wait for the held reply.
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(install->analytics->recordedEvents().size(), 1);
        // Read without waitForWrites(): finishForQuit() must have the event on disk by the time it
        // returns, as the process may end right after.
        QCOMPARE(fileEvents(install->queueFile()).size(), 1);
        service.release();
    }
};

// Gives the tests a QCoreApplication, enough for the event loop and networking, so they run
// without a display.
QTEST_GUILESS_MAIN(Tst_analytics)
#include "tst_analytics.moc"
