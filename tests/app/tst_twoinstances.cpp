/*
 * Starts the STORE_WRITER program as separate processes and judges them by the preferences.json
 * they leave behind. The first test runs two writers at once and reads the file after both have
 * exited; the second seeds the file, runs one writer and reads it again. Both tests use the same
 * path, so their order matters and the second begins by removing the file. Expected values are
 * worked out here from the prefixes and counts passed on the command line, so they must stay in
 * step with what the writer does with those arguments.
 */
#include "AppPaths.h"
#include "Exam.h"
#include "PlannerKeys.h"
#include "Preferences.h"
#include "QuizStatsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <sched.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Two Lumoret processes saving at the same moment: the preferences, the exam list and the statistics
// keep what each of them wrote.
class TstTwoInstances : public QObject
{
    Q_OBJECT

private slots:
    // Set before the first test asks for a path, since Qt derives its per-application folders from
    // this name.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Lumoret")); }

    // Beside a busy loop on every core, so that a save's work on its worker thread, the other process and the
    // window's thread interleave in as many ways as a loaded machine (or the sanitizer build) makes them.
    void twoWritersLoseNothing()
    {
        constexpr int perWriter = 150;
        std::atomic<bool> busy{true};
        std::vector<std::thread> loops;
        // One per core this test may run on (hardware_concurrency counts the machine's, not ours).
        cpu_set_t cores;
        // sched_getaffinity returns 0 on success; if it fails, one loop is still started.
        const int coreCount = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
        for (int i = 0; i < std::max(1, coreCount); ++i)
            loops.emplace_back([&busy] {
                // Relaxed order is enough: the flag guards no other data, and join() does the
                // synchronising.
                while (busy.load(std::memory_order_relaxed)) {
                }
            });
        // A failing QVERIFY returns from the function at once, and destroying a thread that is
        // still joinable ends the program. Declared after busy and loops, the guard runs before
        // either is destroyed.
        const auto stopLoops = qScopeGuard([&] {
            busy = false;
            for (std::thread &loop : loops)
                loop.join();
        });
        const QStringList prefixes{QStringLiteral("a"), QStringLiteral("b")};
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const QString &prefix : prefixes) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Both writers are started before either is waited for to the end, so that their saves
            // overlap.
            writers.back()->start(QStringLiteral(STORE_WRITER), {prefix, QString::number(perWriter)});
            QVERIFY(writers.back()->waitForStarted(10000));
        }
        for (auto &writer : writers) {
            QVERIFY(writer->waitForFinished(600000));
            QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
            QCOMPARE(writer->exitCode(), 0);
        }

        const Preferences stored(AppPaths::configFolder() + QStringLiteral("/preferences.json"));
        QVERIFY2(stored.loadError().isEmpty(), qPrintable(stored.loadError()));
        QStringList expectedExams;
        for (const QString &prefix : prefixes)
            for (int i = 0; i < perWriter; ++i) {
                const QString name = prefix + u'-' + QString::number(i);
                QCOMPARE(stored.intValue(name), i);
                // Every fourth number, 3, 7 up to 147, must be absent from the exams although its
                // preference is stored. That is 37 of 150, leaving 113 titles for each writer and
                // 226 in all.
                if (i % 4 != 3)
                    expectedExams.append(name);
            }

        const Result<ExamCoding::Decoded> exams =
            ExamCoding::decode(stored.bytesValue(QString::fromLatin1(PlannerKeys::PlannerExams)).value_or("[]"));
        QVERIFY(exams && exams->skipped.isEmpty());
        QStringList titles;
        for (const Exam &exam : exams->exams)
            titles.append(exam.title);
        // The order in which the two processes' exams interleave differs from run to run, so both
        // lists are sorted. A lost or doubled title still shows.
        titles.sort();
        expectedExams.sort();
        QCOMPARE(titles, expectedExams);

        const auto tallies = QuizStatsStore::decodeStats(stored.bytesValue(QString::fromLatin1(QuizStatsStore::StatsKey)).value_or("{}"));
        QVERIFY(tallies);
        const QuizStatEntry shared = tallies->value(QuizStatsStore::statKey(QStringLiteral("Deck"), QStringLiteral("shared")));
        // Both writers count under one key, so the totals must add up to 300 attempts. A process
        // that saved its own count over the other's would leave fewer.
        QCOMPARE(shared.attempts, qint64(2 * perWriter));
        QCOMPARE(shared.correct, qint64(perWriter));
        const auto log = QuizStatsStore::decodeAttemptLog(stored.bytesValue(QString::fromLatin1(QuizStatsStore::AttemptLogKey)).value_or("[]"));
        QVERIFY(log);
        QCOMPARE(log->size(), 2 * perWriter);
    }

    // A Lumoret that answers and quits while it is still decoding a large map at start-up writes those
    // answers with the quit, and keeps every tally it found.
    void answersDuringStartUpDecodingSurviveTheQuit()
    {
        const QString path = AppPaths::configFolder() + QStringLiteral("/preferences.json");
        // The test above leaves 300 shared attempts in this file, which would spoil the count of 3
        // expected below.
        QFile::remove(path);
        constexpr int tallies = 100000;
        {
            QMap<QString, QuizStatEntry> stats;
            for (int i = 0; i < tallies; ++i)
                stats.insert(QuizStatsStore::statKey(QStringLiteral("Big"), QString::number(i)), {2, 1, {QStringLiteral("typed")}});
            // Lives in its own block, so it is flushed and gone before the writer opens the file.
            Preferences seeded(path);
            seeded.setBytes(QString::fromLatin1(QuizStatsStore::StatsKey), QuizStatsStore::encodeStats(stats).value());
            QVERIFY(seeded.flush());
        }
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(STORE_WRITER), {QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("--answers-only")});
        QVERIFY(writer.waitForFinished(180000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);

        const Preferences stored(path);
        QVERIFY2(stored.loadError().isEmpty(), qPrintable(stored.loadError()));
        const auto stats = QuizStatsStore::decodeStats(stored.bytesValue(QString::fromLatin1(QuizStatsStore::StatsKey)).value_or("{}"));
        QVERIFY(stats);
        // The 100000 seeded tallies plus the one shared key the writer adds.
        QCOMPARE(stats->size(), tallies + 1);
        const QuizStatEntry shared = stats->value(QuizStatsStore::statKey(QStringLiteral("Deck"), QStringLiteral("shared")));
        QCOMPARE(shared.attempts, qint64(3));
        QCOMPARE(shared.correct, qint64(2));
        const auto log = QuizStatsStore::decodeAttemptLog(stored.bytesValue(QString::fromLatin1(QuizStatsStore::AttemptLogKey)).value_or("[]"));
        QVERIFY(log);
        QCOMPARE(log->size(), 3);
        QCOMPARE(log->last().isCorrect, true);
    }
};

QTEST_GUILESS_MAIN(TstTwoInstances)
#include "tst_twoinstances.moc"
