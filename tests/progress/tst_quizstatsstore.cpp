/*
 * Checks how quiz answers are counted per question and logged, both through the store's own
 * readers and in the raw values under its two preference keys. A test usually fixes the clock,
 * puts a starting value straight into the preferences, records answers, and then compares what the
 * store returns with what the stored bytes decode to. The store keeps decoded values in memory, so
 * much of this is about memory and stored bytes agreeing: after writes from elsewhere, after
 * unreadable values, and while a background decoding is running. One store object serves all the
 * tests, and only the preferences are cleared between them.
 */
#include "Clock.h"
#include "Diagnostics.h"
#include "Json.h"
#include "Preferences.h"
#include "QuizStatsStore.h"
#include "TestSupport.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Taken from the store's own constants, so values planted or read directly by the tests are the
// very entries the store works on.
const QString StatsKey = QString::fromLatin1(QuizStatsStore::StatsKey);
const QString LogKey = QString::fromLatin1(QuizStatsStore::AttemptLogKey);

// Records made here differ only in date and question key, so the key alone is enough to tell which
// ones survived trimming.
QuizAttemptRecord record(const QDateTime &date, const QString &questionKey)
{
    return {date, u"Deck.lumoret"_s, questionKey, u"Prompt"_s, {u"typed"_s}, true};
}

// Writes the log past the store, as another writer would. The records need valid dates, because a
// log with an unset date can't be encoded and there would be no value to take.
void storeLog(const QList<QuizAttemptRecord> &log)
{
    Preferences::shared().setBytes(LogKey, QuizStatsStore::encodeAttemptLog(log).value());
}

} // namespace

class Tst_quizstatsstore : public QObject
{
    Q_OBJECT

    QuizStatsStore store;

    // A fixed moment in UTC, so the stored dates don't depend on when or where the tests run.
    const QDateTime start = QDateTime(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC);

private slots:
    // Runs before each test function and each data row. The store isn't reset, so whatever it
    // remembers from the previous run must give way to the emptied preferences.
    void init()
    {
        Preferences &prefs = Preferences::shared();
        TestSupport::clearPreferences(prefs);
    }

    void countsAnswersPerQuestion()
    {
        // Dates are stored as seconds since the start of 2001 in UTC, so midnight on the second of
        // January comes out as 86400 in the log below. The clock is declared before the scope that
        // uses it and therefore outlives it.
        ManualClock clock(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC));
        ScopedClock scoped(clock);

        store.recordAttempt(u"Deck.lumoret"_s, u"q1"_s, u"What?"_s, {u"2choice"_s}, true);
        // Compared byte for byte, so the order of the fields and the compact spacing matter as
        // well as the values. The tally's key is the deck and the question key joined by two bars.
        QCOMPARE(Preferences::shared().bytesValue(StatsKey).value(),
                 R"({"Deck.lumoret||q1":{"attempts":1,"correct":1,"type":["2choice"]}})"_ba);
        QCOMPARE(Preferences::shared().bytesValue(LogKey).value(),
                 R"([{"date":86400,"deck":"Deck.lumoret","questionKey":"q1","prompt":"What?","type":["2choice"],"isCorrect":true}])"_ba);

        // Counting goes on; the latest type list replaces the old one.
        store.recordAttempt(u"Deck.lumoret"_s, u"q1"_s, u"What?"_s, {u"typed"_s, u"blank"_s}, false);
        // With this the first question has three answers, right, wrong and right: 3 attempts, 2
        // correct, and the type list of the last answer only.
        store.recordAttempt(u"Deck.lumoret"_s, u"q1"_s, u"What?"_s, {u"typed"_s}, true);
        // The question key is the same but the deck differs, so this has to open a second tally
        // and leave the first alone.
        store.recordAttempt(u"unknown"_s, u"q1"_s, QString(), {u"explain"_s}, false);

        const auto stats = store.loadStats();
        QCOMPARE(stats.size(), 2);
        QCOMPARE(stats.value(u"Deck.lumoret||q1"_s), (QuizStatEntry{3, 2, {u"typed"_s}}));
        QCOMPARE(stats.value(u"unknown||q1"_s), (QuizStatEntry{1, 0, {u"explain"_s}}));

        const auto log = store.loadAttemptLog();
        QCOMPARE(log.size(), 4);
        // The clock hasn't been moved, so the record's date can be compared with the current
        // reading.
        QCOMPARE(log.last(), (QuizAttemptRecord{clock.now(), u"unknown"_s, u"q1"_s, QString(), {u"explain"_s}, false}));
        // Unlike the tally, the log keeps the type list that each answer was given with.
        QCOMPARE(log.at(1).type, (QStringList{u"typed"_s, u"blank"_s}));
    }

    void countsStopAtTheLargestInteger()
    {
        // Adding 1 to this value would overflow a signed integer, so both counts must stay where
        // they are. It also has to pass through JSON exactly; a double can't hold
        // 9223372036854775807.
        const qint64 max = std::numeric_limits<qint64>::max();
        Preferences::shared().setBytes(StatsKey, QuizStatsStore::encodeStats({{u"D||q"_s, {max, max, {u"typed"_s}}}}).value());
        store.recordAttempt(u"D"_s, u"q"_s, u"p"_s, {u"typed"_s}, true);
        QCOMPARE(store.loadStats().value(u"D||q"_s), (QuizStatEntry{max, max, {u"typed"_s}}));
    }

    void logKeepsThirtyCalendarDays()
    {
        ManualClock clock(start);
        ScopedClock scoped(clock);
        // The limit is 30 calendar days in local time, here 14 February 2024, as that year's
        // February has 29 days. Across a daylight saving change this isn't the same as 30 times 24
        // hours, so it is computed from the local time and not from the UTC start.
        const QDateTime cutoff = start.toLocalTime().addDays(-30);
        // The two middle records lie one millisecond apart around the limit. The one exactly on it
        // counts as recent, so the limit is inclusive, and the stored dates must keep milliseconds
        // for this to work.
        storeLog({record(start.addDays(-31), u"old"_s), record(cutoff.addMSecs(-1), u"justBefore"_s),
                  record(cutoff, u"atCutoff"_s), record(start.addDays(-1), u"recent"_s)});

        // Readers filter for themselves; the stored log is only trimmed while recording.
        QCOMPARE(store.loadAttemptLog().size(), 4);
        QList<QString> recent;
        for (const auto &r : store.recentAttempts(30))
            recent.append(r.questionKey);
        QCOMPARE(recent, (QList<QString>{u"atCutoff"_s, u"recent"_s}));
        // The newest record is a day old, so a span of zero days leaves none.
        QCOMPARE(store.recentAttempts(0).size(), 0);

        // Recording drops the two records before the limit for good and appends the new one at the
        // end.
        store.recordAttempt(u"Deck.lumoret"_s, u"new"_s, u"p"_s, {u"typed"_s}, true);
        QList<QString> kept;
        for (const auto &r : store.loadAttemptLog())
            kept.append(r.questionKey);
        QCOMPARE(kept, (QList<QString>{u"atCutoff"_s, u"recent"_s, u"new"_s}));
    }

    void recentAttemptsOfNoLog()
    {
        // Covers a missing log first and then a stored empty list; both must read as no attempts.
        QVERIFY(store.recentAttempts(30).isEmpty());
        storeLog({});
        QVERIFY(store.recentAttempts(30).isEmpty());
        // Far outside the calendar: no cutoff at all rather than a failure.
        storeLog({record(start, u"a"_s)});
        // The test sets no clock of its own, so the record counts because the span is so long, not
        // because of today's date.
        QCOMPARE(store.recentAttempts(std::numeric_limits<int>::max()).size(), 1);
    }

    void logKeepsAtMostTwoThousand_data()
    {
        // The columns are the records stored beforehand, the number left after one more answer,
        // and the question key that should then be the oldest.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("first");
        QTest::newRow("1999 gain one") << 1999 << 2000 << u"r0"_s;
        QTest::newRow("2000 lose the oldest") << 2000 << 2000 << u"r1"_s;
        // One more answer makes 2501 records; the oldest 501, r0 to r500, have to go in a single
        // step.
        QTest::newRow("2500 from an older build") << 2500 << 2000 << u"r501"_s;
    }

    void logKeepsAtMostTwoThousand()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        QFETCH(QString, first);
        ManualClock clock(start);
        ScopedClock scoped(clock);
        QList<QuizAttemptRecord> log;
        // The records start one day before the clock's time and are a second apart, so even 2500
        // of them span less than an hour. All lie well within thirty days, and only the limit on
        // their number can remove one.
        for (int i = 0; i < stored; ++i)
            log.append(record(start.addSecs(-86400 + i), u"r"_s + QString::number(i)));
        storeLog(log);

        store.recordAttempt(u"Deck.lumoret"_s, u"new"_s, u"p"_s, {u"typed"_s}, false);
        const auto kept = store.loadAttemptLog();
        QCOMPARE(kept.size(), expected);
        QCOMPARE(kept.first().questionKey, first);
        QCOMPARE(kept.last().questionKey, u"new"_s);
    }

    // Recording keeps what it wrote in memory; a value someone else puts under either key in between must
    // be what the next answer counts on, never the remembered one.
    void writesByOthersAreSeen_data()
    {
        // An invalid variant in the second column means that the key is removed. The last two
        // columns are the attempts of the first question and the length of the log after one more
        // answer.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<qint64>("attempts");
        QTest::addColumn<int>("logSize");
        const QString stats = StatsKey;
        const QString log = LogKey;
        // Same length as the stored tally, so only the content tells them apart.
        QTest::newRow("stats: other count") << stats << QVariant(R"({"D||q":{"attempts":7,"correct":1,"type":["typed"]}})"_ba) << qint64(8) << 2;
        // The other writer's value lacks the question that was answered, so its count starts again
        // at 1 even though the store had already counted one answer.
        QTest::newRow("stats: other tally") << stats << QVariant(R"({"D||r":{"attempts":4,"correct":0,"type":[]}})"_ba) << qint64(1) << 2;
        QTest::newRow("stats: removed") << stats << QVariant() << qint64(1) << 2;
        // Only the log is replaced here: the tally goes on to 2, while the log holds just the next
        // answer.
        QTest::newRow("log: emptied") << log << QVariant("[]"_ba) << qint64(2) << 1;
        QTest::newRow("log: removed") << log << QVariant() << qint64(2) << 1;
    }

    void writesByOthersAreSeen()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, written);
        QFETCH(qint64, attempts);
        QFETCH(int, logSize);
        ManualClock clock(start);
        ScopedClock scoped(clock);
        Preferences &prefs = Preferences::shared();
        store.recordAttempt(u"D"_s, u"q"_s, u"p"_s, {u"typed"_s}, true);
        QCOMPARE(store.loadStats().value(u"D||q"_s).attempts, 1);

        // Goes straight to the preferences, so the store isn't told through any call of its own.
        if (written.isValid())
            prefs.setValue(key, written);
        else
            prefs.remove(key);
        // Checked before the next answer, so reading alone must already notice the change. A
        // removed key stands for an empty map.
        QCOMPARE(store.loadStats(), QuizStatsStore::decodeStats(prefs.bytesValue(StatsKey).value_or("{}"_ba)).value());
        store.recordAttempt(u"D"_s, u"q"_s, u"p"_s, {u"typed"_s}, false);
        QCOMPARE(store.loadStats().value(u"D||q"_s).attempts, attempts);
        QCOMPARE(store.loadAttemptLog().size(), logSize);
        if (key == StatsKey && written.isValid())
            QCOMPARE(store.loadStats().size(), attempts == 1 ? 2 : 1); // their other tallies stay
    }

    // What the store hands out after recording is what decoding the stored bytes gives, to the last detail,
    // texts that don't survive encoding included.
    void readsAfterRecordingMatchTheStoredBytes()
    {
        // The milliseconds and the local time specification are details that a record held in
        // memory could keep differently from one decoded again from its bytes.
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0, 123), Qt::LocalTime));
        ScopedClock scoped(clock);
        // Half of a surrogate pair has no valid UTF-8 form, so encoding alters this text. The key
        // and prompt in memory must change in the same way, or they would differ from the stored
        // ones.
        const QString lone = u"q"_s + QChar(0xd800);
        // New tallies land first, between and last in key order; known ones change length.
        const QList<QStringList> calls{{u"Deck.lumoret"_s, u"q1"_s, u"Plain"_s},
                                       {u"Fächer/Bio.lumoret"_s, u"q\\😀\""_s, u"Tab\there"_s},
                                       {u"A"_s, u"q0"_s, u"p"_s},
                                       {u"E"_s, u"m"_s, u"Middle"_s},
                                       {u"A"_s, u"q0"_s, u"Longer prompt"_s},
                                       {u"D"_s, lone, lone},
                                       {u"Deck.lumoret"_s, u"q1"_s, u"Again"_s},
                                       {u"E"_s, u"m"_s, QString()}};
        for (const QStringList &call : calls) {
            // The prompt is also passed as a second type, so the awkward texts reach the tallies
            // too, and a tally's length changes when its question is answered again.
            store.recordAttempt(call[0], call[1], call[2], {u"typed"_s, call[2]}, true);
            clock.advance(2);
            const QByteArray bytes = Preferences::shared().bytesValue(StatsKey).value();
            const auto stored = QuizStatsStore::decodeStats(bytes);
            QCOMPARE(store.loadStats(), stored.value());
            // Encoding the decoded map again must give the same bytes, so however the store
            // updates its value, the result has to equal a full encoding, key order included.
            QCOMPARE(bytes, QuizStatsStore::encodeStats(*stored).value());
            const auto log = QuizStatsStore::decodeAttemptLog(Preferences::shared().bytesValue(LogKey).value()).value();
            const auto loaded = store.loadAttemptLog();
            QCOMPARE(loaded, log);
            // Comparing two QDateTime values only compares the moment they stand for, so a
            // differing time specification would slip through the check above.
            QCOMPARE(loaded.last().date.timeSpec(), log.last().date.timeSpec());
        }
        // Eight calls reach five different tallies, as three of the questions are answered twice.
        QCOMPARE(store.loadStats().size(), 5);
        QCOMPARE(store.loadStats().value(u"A||q0"_s).attempts, 2);
        QCOMPARE(store.loadStats().value(u"Deck.lumoret||q1"_s).attempts, 2);
    }

    // A record that can't be written names itself, so the caller knows which answer would be lost.
    void encodingTheLogNamesTheRecordItCantWrite()
    {
        // An unset date can't be written. The message counts from one, so the second record is
        // called record 2, and its question key and deck are named too.
        const auto encoded =
            QuizStatsStore::encodeAttemptLog({record(start, u"fine"_s), record(QDateTime(), u"undated"_s)});
        QVERIFY(!encoded);
        QCOMPARE(encoded.error(), u"The attempt log can't be saved: record 2 (\u201Cundated\u201D in "
                                  "\u201CDeck.lumoret\u201D) can't be written, because its date is unset."_s);
    }

    void unreadableBlobsAreSetAside_data()
    {
        QTest::addColumn<QString>("key");
        // A variant and not plain bytes, because one row stores a value of another type.
        QTest::addColumn<QVariant>("stored");
        const QString stats = StatsKey;
        const QString log = LogKey;
        QTest::newRow("stats: malformed") << stats << QVariant(R"({"D||q":{"attempts":1)"_ba);
        QTest::newRow("stats: missing field") << stats << QVariant(R"({"D||q":{"attempts":1,"type":["typed"]}})"_ba);
        // Counts have to be whole numbers; 1.5 makes the entire value unreadable instead of being
        // rounded.
        QTest::newRow("stats: fractional count") << stats << QVariant(R"({"D||q":{"attempts":1.5,"correct":1,"type":[]}})"_ba);
        QTest::newRow("stats: array") << stats << QVariant(R"([])"_ba);
        // The text itself would be an empty JSON object, but it is stored as a string and not as
        // bytes, which already counts as unreadable.
        QTest::newRow("stats: stored as text") << stats << QVariant(u"{}"_s);
        QTest::newRow("log: wrong type") << log << QVariant(R"([{"date":"today","deck":"D","questionKey":"q","prompt":"","type":[],"isCorrect":true}])"_ba);
        // The literal's suffix passes its length along, so the leading null byte is part of the
        // value and doesn't end it.
        QTest::newRow("log: garbage") << log << QVariant("\x00\xff garbage"_ba);
    }

    void unreadableBlobsAreSetAside()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        Preferences &prefs = Preferences::shared();
        prefs.setValue(key, stored);
        const QString aside = key + u".unreadable"_s;
        // The first name for a set-aside copy is taken on purpose, so the store has to move on to
        // the one ending in 2 and leave this copy as it is.
        prefs.setBytes(aside, "an earlier damaged copy"_ba);

        // An unreadable value reads as empty. Each row damages one key only, and the second half
        // of the condition restricts the check to that key.
        QVERIFY(store.loadStats().isEmpty() || key != StatsKey);
        QVERIFY(store.loadAttemptLog().isEmpty() || key != LogKey);

        // Capturing starts after the reads, so the message looked for below must come from the
        // recording.
        Diagnostics::Capture capture;
        store.recordAttempt(u"D"_s, u"q"_s, u"p"_s, {u"typed"_s}, true);
        // Both the tallies and the log end up with one entry: the damaged value is started afresh
        // and the other key was empty anyway.
        QCOMPARE(store.loadStats().size(), 1);
        QCOMPARE(store.loadAttemptLog().size(), 1);
        // The damaged value is kept whole, next to the earlier copy, and said so.
        QCOMPARE(prefs.value(aside + u".2"_s), stored);
        QCOMPARE(prefs.bytesValue(aside).value(), "an earlier damaged copy"_ba);
        QVERIFY(capture.contains(key + u" -> "_s + aside + u".2"_s));
        // A readable blob is simply replaced.
        store.recordAttempt(u"D"_s, u"q"_s, u"p"_s, {u"typed"_s}, true);
        QVERIFY(!prefs.contains(aside + u".3"_s));
        QCOMPARE(store.loadStats().value(u"D||q"_s).attempts, 2);
    }

    // Start-up decodes what is stored on a worker thread, and again when another process's value is taken
    // in; the answer after it counts on exactly the stored value, never on one decoded before it.
    void decodesAheadOfTheFirstAnswer_data()
    {
        QTest::addColumn<QByteArray>("stored"); // null: nothing stored
        QTest::addColumn<QByteArray>("theirs"); // what another process then wrote; null: nothing
        QTest::addColumn<qint64>("attempts");
        QTest::addColumn<int>("tallies");
        const QByteArray ours = R"({"D||q":{"attempts":4,"correct":1,"type":["typed"]},"D||r":{"attempts":2,"correct":2,"type":[]}})"_ba;
        QTest::newRow("nothing stored") << QByteArray() << QByteArray() << qint64(1) << 1;
        QTest::newRow("stored") << ours << QByteArray() << qint64(5) << 2;
        // The other process raised the count to 9 and replaced the second tally with its own. The
        // next answer makes 10, and the tally that only the older value had is gone, leaving two.
        QTest::newRow("theirs taken in") << ours << R"({"D||q":{"attempts":9,"correct":1,"type":["typed"]},"E||s":{"attempts":1,"correct":0,"type":[]}})"_ba
                                         << qint64(10) << 2;
        // Nothing can be taken over from a truncated value, and the count of 4 decoded earlier
        // must not return, so the answer is the first one.
        QTest::newRow("theirs unreadable") << ours << R"({"D||q":{"attempts":9)"_ba << qint64(1) << 1;
    }

    void decodesAheadOfTheFirstAnswer()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, theirs);
        QFETCH(qint64, attempts);
        QFETCH(int, tallies);
        ManualClock clock(start);
        ScopedClock scoped(clock);
        Preferences &prefs = Preferences::shared();
        if (!stored.isNull())
            prefs.setBytes(StatsKey, stored);
        // One record from a minute earlier, so the log must hold two after the answer, whichever
        // row is running.
        storeLog({record(start.addSecs(-60), u"earlier"_s)});

        store.decodeInBackground();
        if (!theirs.isNull())
            prefs.setBytes(StatsKey, theirs);
        // Nothing is left for the answer to decode, but a value that can't be read.
        QCOMPARE(store.decodedInMemory(), theirs.isNull() || QuizStatsStore::decodeStats(theirs).has_value());

        store.recordAttempt(u"D"_s, u"q"_s, u"p"_s, {u"typed"_s}, true);
        const QByteArray bytes = prefs.bytesValue(StatsKey).value();
        const auto written = QuizStatsStore::decodeStats(bytes);
        QVERIFY(written);
        QCOMPARE(bytes, QuizStatsStore::encodeStats(*written).value());
        QCOMPARE(store.loadStats(), *written);
        QCOMPARE(written->value(u"D||q"_s).attempts, attempts);
        QCOMPARE(written->size(), tallies);
        QCOMPARE(store.loadAttemptLog().size(), 2);
        // Holds in the unreadable row as well, since the recording has replaced the value with one
        // the store knows.
        QVERIFY(store.decodedInMemory());
    }

    // Answers given while a large map is still being decoded (as right after launch) are counted in the
    // order given, in memory and, through a flush straight after them, on disk.
    void answersDuringDecodingAreKept_data()
    {
        // What happens right after the answers: a read through the store, an immediate flush, or
        // neither, with only the event loop running.
        QTest::addColumn<QString>("then");
        QTest::newRow("read after the decoding") << u"read"_s;
        QTest::newRow("flushed during it") << u"flush"_s;
        QTest::newRow("the event loop runs on") << u"turn"_s;
    }
    void answersDuringDecodingAreKept()
    {
        QFETCH(QString, then);
        ManualClock clock(start);
        ScopedClock scoped(clock);
        Preferences &prefs = Preferences::shared();
        QMap<QString, QuizStatEntry> tallies;
        // Large enough that the decoding is still running when the answers come (tens of milliseconds in
        // the optimised build), small enough that the sanitizer build on a loaded machine stays in its time.
        for (int i = 0; i < 30000; ++i)
            tallies.insert(QuizStatsStore::statKey(u"Big.lumoret"_s, QString::number(i)), {3, 1, {u"typed"_s}});
        tallies.insert(u"D||q1"_s, {4, 2, {u"typed"_s}});
        prefs.setBytes(StatsKey, QuizStatsStore::encodeStats(tallies).value());
        storeLog({record(start, u"earlier"_s)});
        // Puts the starting value on disk first, so the later comparison shows what the answers
        // added to it.
        QVERIFY(prefs.flush());

        store.decodeInBackground();
        // One question comes twice with another in between, so the order in the log can be
        // checked. Answers at even positions are right: both for q1, none for q2 and q3.
        const QStringList keys{u"q1"_s, u"q2"_s, u"q1"_s, u"q3"_s};
        for (qsizetype i = 0; i < keys.size(); ++i)
            store.recordAttempt(u"D"_s, keys[i], u"p"_s, {u"typed"_s}, i % 2 == 0);
        if (then == u"read"_s)
            QVERIFY(store.decodedInMemory());
        // Applied at the end of the decoding, with no reader asking.
        if (then == u"turn"_s)
            QTRY_VERIFY_WITH_TIMEOUT(prefs.bytesValue(LogKey).value_or(QByteArray()).contains("\"q3\""), 120000);
        // In the flush row this is the first call after the answers, so flushing must itself bring
        // in those still waiting for the decoding.
        QVERIFY(prefs.flush());

        // A second object reading the same file, so it shows what reached the disk and not what
        // the shared preferences hold in memory.
        const Preferences onDisk(prefs.filePath());
        // The cast gives both pointers one type; the braced list can't be deduced from a const and
        // a non-const pointer.
        for (const Preferences *where : {static_cast<const Preferences *>(&prefs), &onDisk}) {
            const auto stats = QuizStatsStore::decodeStats(where->bytesValue(StatsKey).value_or(QByteArray()));
            QVERIFY(stats);
            // Two questions are new to the map. The known one goes from 4 attempts and 2 correct
            // to 6 and 4.
            QCOMPARE(stats->size(), tallies.size() + 2);
            QCOMPARE(stats->value(u"D||q1"_s).attempts, 6);
            QCOMPARE(stats->value(u"D||q1"_s).correct, 4);
            QCOMPARE(stats->value(u"D||q2"_s).attempts, 1);
            QCOMPARE(stats->value(u"D||q3"_s).correct, 0);
            const auto log = QuizStatsStore::decodeAttemptLog(where->bytesValue(LogKey).value_or(QByteArray()));
            QVERIFY(log);
            QStringList logged;
            for (const QuizAttemptRecord &entry : *log)
                logged.append(entry.questionKey);
            // The earlier record comes first, then the answers in the order given, the repeated
            // question included.
            QCOMPARE(logged, QStringList{u"earlier"_s} + keys);
        }
        QCOMPARE(store.loadStats().value(u"D||q1"_s).attempts, 6);
    }
};

// No windows are opened, so a core application is enough; it still provides the event loop that
// one of the rows waits on.
QTEST_GUILESS_MAIN(Tst_quizstatsstore)
#include "tst_quizstatsstore.moc"
