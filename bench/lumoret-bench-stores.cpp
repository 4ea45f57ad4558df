// lumoret-bench-stores: the driver's operations on the statistics, usage events, reminders, the web builder,
// the classroom and the stores a kill may cut short, run by lumoret-bench.
#include "ABManager.h"
#include "AppPaths.h"
#include "AppServices.h"
#include "Analytics.h"
#include "BenchOperations.h"
#include "CalendarStore.h"
#include "ClassroomAssignmentStore.h"
#include "ClassroomBench.h"
#include "ConverterModel.h"
#include "DesktopReminderCenter.h"
#include "ExamStore.h"
#include "FilePaths.h"
#include "ImportDispatch.h"
#include "MakerQuizFile.h"
#include "PlannerKeys.h"
#include "Preferences.h"
#include "QuizStatsStore.h"
#include "QuizTagStore.h"
#include "SafeFileName.h"
#include "SaveLeftovers.h"
#include "StatsScreen.h"
#include "SubsystemWiring.h"
#include "WebBuilderOptions.h"
#include "WebImport.h"
#include "WebPage.h"
#include "WorkFolder.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Bench::put;
using Bench::usage;

// Records COUNT usage events on top of a full queue (2,000 pending, mirrored to its file) and reports the cost
// of one track() call on the calling thread; the service is a closed loopback port, so nothing is sent.
int track(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const qint64 count = args[0].toLongLong();
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    const ABConfig service{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("0123456789abcdef0123456789abcdef")};
    ABManager flags(prefs, service);
    flags.applyFlags();
    Analytics analytics({&prefs, &flags, service, dir.filePath(QStringLiteral("analytics-queue.json")), QStringLiteral("1 (1)")});
    for (qsizetype i = 0; i < Analytics::MaxPending; ++i)
        analytics.record(QStringLiteral("question_answered"), {{QStringLiteral("i"), QString::number(i)}});
    analytics.waitForWrites();

    QElapsedTimer timer;
    std::vector<qint64> calls;
    calls.reserve(size_t(count));
    timer.start();
    for (qint64 i = 0; i < count; ++i) {
        const qint64 before = timer.nsecsElapsed();
        analytics.track(QStringLiteral("question_answered"),
                        {{QStringLiteral("correct"), true}, {QStringLiteral("type"), QStringLiteral("2choice")},
                         {QStringLiteral("seconds"), 4.2}});
        calls.push_back(timer.nsecsElapsed() - before);
    }
    const qint64 tracking = timer.nsecsElapsed();
    analytics.waitForWrites();
    const qint64 drained = timer.nsecsElapsed();
    std::printf("pending: %lld\n", static_cast<long long>(analytics.recordedEvents().size()));
    std::sort(calls.begin(), calls.end());
    auto at = [&calls](double q) { return calls.empty() ? 0.0 : double(calls[size_t(q * double(calls.size() - 1))]) / 1000.0; };
    std::fprintf(stderr,
                 "track: %.1f us per call (median %.1f, 99th percentile %.1f, slowest %.1f us); queue file written "
                 "%.1f ms after the last call\n",
                 count ? double(tracking) / double(count) / 1000.0 : 0.0, at(0.5), at(0.99), at(1.0),
                 double(drained - tracking) / 1e6);
    return 0;
}


// The question statistics with N tallies and a full 2,000-record log: the time of one recorded answer
// (read, count and write both blobs), of the preferences save that follows it at the end of the event-loop
// turn, and of the stats screen's summaries (read the tallies, group, sort), each the median of a few runs,
// of the first answer after the start-up's background decoding, of that decoding, and of an answer right
// after another process's blobs were taken in (it waits for their decoding), on stderr. Prints the tally
// count and the rows.
int stats(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const qint64 count = args[0].toLongLong();
    if (count < 1)
        return usage();
    QMap<QString, QuizStatEntry> tallies;
    const QStringList kinds{QStringLiteral("2choice"), QStringLiteral("typed"), QStringLiteral("explain"),
                            QStringLiteral("blank")};
    for (qint64 i = 0; i < count; ++i) {
        tallies.insert(QuizStatsStore::statKey(QStringLiteral("Quiz %1.lumoretn").arg(i / 40),
                                               QStringLiteral("Question %1").arg(i)),
                       {10 + i % 7, i % 11, {kinds[int(i % kinds.size())]}});
    }
    QList<QuizAttemptRecord> log;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < QuizStatsStore::LogLimit; ++i) {
        log.append({now.addSecs(-i), QStringLiteral("Quiz %1.lumoretn").arg(i % 50), QStringLiteral("Question %1").arg(i),
                    QStringLiteral("What is the answer to question number %1 of the quiz?").arg(i),
                    {QStringLiteral("typed")}, i % 3 != 0});
    }
    Preferences &prefs = Preferences::shared();
    prefs.setBytes(QString::fromLatin1(QuizStatsStore::StatsKey), *QuizStatsStore::encodeStats(tallies));
    prefs.setBytes(QString::fromLatin1(QuizStatsStore::AttemptLogKey), *QuizStatsStore::encodeAttemptLog(log));

    const auto median = [](QList<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    if (const auto done = prefs.flush(); !done) {
        std::fprintf(stderr, "%s\n", qPrintable(done.error()));
        return 1;
    }
    QList<double> record;
    QList<double> save;
    QList<double> summary;
    qint64 rows = 0;
    QuizStatsStore store;
    // As the application starts: the blobs are decoded on a worker while the window opens.
    QElapsedTimer decoding;
    decoding.start();
    store.decodeInBackground();
    const double handedOff = decoding.nsecsElapsed() / 1e6;
    store.decodedInMemory();
    const double decoded = decoding.nsecsElapsed() / 1e6;
    // As the application saves: at the end of the turn, on a worker.
    prefs.setSavesInBackground(true);
    QList<double> turn;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        store.recordAttempt(QStringLiteral("Quiz 0.lumoretn"), QStringLiteral("Question %1").arg(run),
                            QStringLiteral("Prompt"), {QStringLiteral("typed")}, run % 2 == 0);
        record.append(timer.nsecsElapsed() / 1e6);
        // The end of the turn hands the save to the worker.
        QCoreApplication::processEvents();
        turn.append(timer.nsecsElapsed() / 1e6);
        // Until the answer is on disk, the save included.
        if (const auto done = prefs.flush(); !done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error()));
            return 1;
        }
        save.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        StatsScreen screen(nullptr, nullptr, &store);
        summary.append(timer.nsecsElapsed() / 1e6);
        rows = screen.strongest()->count() + screen.weakest()->count() + screen.byType()->count();
    }
    // Another process's blobs taken in: the answer right after waits for their decoding on the worker.
    prefs.setBytes(QString::fromLatin1(QuizStatsStore::StatsKey), *QuizStatsStore::encodeStats(tallies));
    prefs.setBytes(QString::fromLatin1(QuizStatsStore::AttemptLogKey), *QuizStatsStore::encodeAttemptLog(log));
    QElapsedTimer timer;
    timer.start();
    store.recordAttempt(QStringLiteral("Quiz 0.lumoretn"), QStringLiteral("Question 0"), QStringLiteral("Prompt"),
                        {QStringLiteral("typed")}, true);
    const double afterOthers = timer.nsecsElapsed() / 1e6;
    std::fprintf(stderr,
                 "recordAttempt: %.2f ms\nfirst recordAttempt: %.2f ms\n"
                 "answer on the GUI thread, end of turn included: %.2f ms (longest %.2f ms)\n"
                 "answer written (worker save): %.2f ms\nfirst answer written: %.2f ms\n"
                 "summary: %.2f ms\nbackground decoding: %.2f ms (handed off in %.2f ms)\n"
                 "recordAttempt right after another's blobs: %.2f ms\n",
                 median(record), record.first(), median(turn), *std::max_element(turn.begin(), turn.end()),
                 median(save), save.first(), median(summary), decoded, handedOff,
                 afterOthers);
    put(QStringLiteral("tallies: %1\nrows: %2\n").arg(store.loadStats().size()).arg(rows));
    return 0;
}


// Imports a quiz for the web builder and writes its page with default options; prints the sizes.
int webpage(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    QElapsedTimer timer;
    timer.start();
    const auto imported = WebImport::importFile(args[0]);
    const qint64 importMs = timer.restart();
    if (!imported) {
        std::fprintf(stderr, "%s\n", qPrintable(imported.error()));
        return 1;
    }
    const WebBuilderOptions options;
    const QByteArray page = WebPage::buildHTML(imported->title, imported->questions, options).toUtf8();
    const qint64 buildMs = timer.elapsed();
    QSaveFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit()) {
        std::fputs("Export failed\n", stderr);
        return 1;
    }
    std::printf("questions: %lld\nbytes: %lld\nimport ms: %lld\nbuild ms: %lld\n",
                static_cast<long long>(imported->questions.size()), static_cast<long long>(page.size()),
                static_cast<long long>(importMs), static_cast<long long>(buildMs));
    return 0;
}

// COUNT exams 120 days ahead, 90 pending reminders each: scheduling them one by one (the last one with all
// the others pending), removing one exam's, and a reminder centre starting on all of them (reading the file
// and arming its timer).
int reminders(const QStringList &args)
{
    const int count = args.value(0).toInt();
    if (count <= 0)
        return usage();
    // A folder of this run's own, so runs side by side do not share the file.
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString store = folder.filePath(QStringLiteral("bench-reminders.json"));
    DesktopReminderCenter center(store);
    CalendarStore calendar(folder.filePath(QStringLiteral("bench-exams.ics")));
    ExamStore planner(QStringLiteral("benchExams"), center, calendar);
    const QDateTime start = QDateTime::currentDateTimeUtc();
    QElapsedTimer timer;
    timer.start();
    qint64 lastMs = 0;
    for (int i = 0; i < count; ++i) {
        Exam exam;
        exam.title = QStringLiteral("Exam %1").arg(i);
        exam.examDate = start.addDays(120).addSecs(i);
        exam.notificationHour = 23;
        exam.notificationMinute = 59;
        QElapsedTimer one;
        one.start();
        if (const auto done = planner.addExam(exam, false); !done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error()));
            return 1;
        }
        if (i == count - 1)
            center.flush();
        lastMs = one.elapsed();
    }
    const qint64 scheduleMs = timer.elapsed();
    const int pending = center.pendingCount();
    timer.restart();
    if (const auto done = planner.removePendingReminders(center.pendingIdentifiers(), planner.exams().first().id); !done) {
        std::fprintf(stderr, "%s\n", qPrintable(done.error()));
        return 1;
    }
    center.flush();
    const qint64 removeMs = timer.elapsed();
    timer.restart();
    DesktopReminderCenter restarted(store);
    restarted.start();
    const qint64 startMs = timer.elapsed();
    std::printf("pending: %d\nschedule all: %lld ms (the last exam, written: %lld ms)\nremove one exam, written: %lld ms\n"
                "start: %lld ms (%d pending)\n",
                pending, static_cast<long long>(scheduleMs), static_cast<long long>(lastMs),
                static_cast<long long>(removeMs), static_cast<long long>(startMs), restarted.pendingCount());
    return 0;
}

// The stores a kill may cut short (bench/hostile/kill-stores). store-loop writes one over and over until
// it is killed, every version whole and telling which it is; store-check runs the start-up cleanup, then
// reads the store back and says "ok" or what is wrong. Both need LUMORET_BENCH_KEEP_HOME, so the files
// outlive the process. The maker and the converter write into FOLDER; the maker resaves QUIZ.
constexpr const char *killKey = "benchKillVersion";

QByteArray versionBlob(qint64 version)
{
    // Big enough that a write takes a while; every piece names the version, so a mix shows.
    return QByteArray("v" + QByteArray::number(version) + ";").repeated(20000);
}

// The converter's export of version: a Kahoot sheet whose first question names it, among 300 more.
QByteArray converterVersion(qint64 version)
{
    ConverterQuiz quiz;
    quiz.title = QStringLiteral("Export");
    for (int i = 0; i <= 300; ++i) {
        ConverterQuestion question;
        question.text = i == 0 ? QStringLiteral("Version %1").arg(version) : QStringLiteral("Question %1 of the export").arg(i);
        question.answers = {QStringLiteral("Right"), QStringLiteral("Wrong"), QStringLiteral("Also wrong")};
        question.correct = {0};
        quiz.questions.append(question);
    }
    const auto exported = Converter::exportQuiz(quiz, ConverterFormat::kahoot);
    return exported ? exported->bytes : QByteArray();
}

constexpr const char *tagPrefix = "Bench tag ";

int storeLoop(const QStringList &args)
{
    const QString store = args.value(0);
    Preferences &prefs = Preferences::shared();
    qint64 version = prefs.intValue(QString::fromLatin1(killKey)).value_or(0);
    if (store == QLatin1String("preferences")) {
        for (;;) {
            ++version;
            prefs.setBytes(QStringLiteral("benchKillBlob"), versionBlob(version));
            prefs.setInt(QString::fromLatin1(killKey), version);
            if (!prefs.flush())
                return 1;
        }
    }
    if (store == QLatin1String("exams")) {
        ExamStore &planner = AppServices::examStore();
        for (;;) {
            Exam exam;
            exam.title = QStringLiteral("Exam %1").arg(++version);
            exam.examDate = QDateTime::currentDateTimeUtc().addDays(30);
            if (planner.count() >= 200 && !planner.deleteExam(planner.exams().first()))
                return 1;
            if (!planner.addExam(exam, false))
                return 1;
        }
    }
    if (store == QLatin1String("statistics")) {
        QuizStatsStore stats;
        // Written as the application writes it at the end of each event-loop turn.
        for (qint64 attempt = 0;; ++attempt) {
            stats.recordAttempt(QStringLiteral("Bench"), QStringLiteral("q%1").arg(attempt % 500),
                                QStringLiteral("Prompt"), {QStringLiteral("typed")}, attempt % 2 == 0);
            if (!prefs.flush())
                return 1;
        }
    }
    if (store == QLatin1String("tags")) {
        // Tags come and go as a user makes and deletes them; the newest names the version.
        for (;;) {
            const QList<QuizTag> tags = QuizTagStore::allTags(prefs);
            if (tags.size() >= 40 && !QuizTagStore::deleteTags(prefs, tags.first().id))
                return 1;
            if (!QuizTagStore::createTag(prefs, QString::fromLatin1(tagPrefix) + QString::number(++version)))
                return 1;
            prefs.setInt(QString::fromLatin1(killKey), version);
            if (!prefs.flush())
                return 1;
        }
    }
    if (store == QLatin1String("assignments")) {
        ClassroomAssignmentStore &assignments = ClassroomAssignmentStore::shared();
        assignments.setDelegate([](const QString &identifier, const QStringList &) {
            // A long title, so a write takes a while.
            ClassKitContext context;
            context.title = identifier + QString(20000, u'x');
            return std::optional<ClassKitContext>(context);
        });
        const QStringList path{QStringLiteral("Bench.lumoretn")};
        if (!assignments.descendantMatchingIdentifierPath(path))
            return 1;
        const QList<ClassroomActivity> before = assignments.activities();
        for (const ClassroomActivity &activity : before)
            version = std::max(version, qint64(activity.score.value_or(0)));
        const int activity = assignments.startActivity(path);
        for (;;) {
            assignments.setScore(activity, double(++version), 1e12);
            if (!assignments.save())
                return 1;
        }
    }
    if (store == QLatin1String("converter")) {
        // As the converter screen keeps its output: each in a work folder of its own, the older one
        // removed once the newer is whole.
        QString previous;
        for (;;) {
            const QByteArray bytes = converterVersion(++version);
            const Result<QString> folder = WorkFolder::create();
            if (bytes.isEmpty() || !folder)
                return 1;
            QSaveFile file(*folder + QStringLiteral("/Export.xlsx"));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !WriteError::commitWhole(file))
                return 1;
            if (!previous.isEmpty())
                WorkFolder::removeFolder(previous);
            previous = *folder;
        }
    }
    if (store == QLatin1String("maker") && args.size() == 3) {
        const auto loaded = MakerQuizFile::loadQuiz(args[1]);
        if (!loaded)
            return 1;
        for (;;) {
            const auto saved = MakerQuizFile::saveQuiz(loaded->title, loaded->drafts, args[2]);
            if (!saved)
                return 1;
            QFile::remove(saved->path); // the folder keeps only what a kill leaves
        }
    }
    return usage();
}

int storeCheck(const QStringList &args)
{
    const QString store = args.value(0);
    const int leftovers = SaveLeftovers::remove(AppPaths::configFolder(), 0) + SaveLeftovers::remove(AppPaths::dataFolder(), 0);
    Preferences &prefs = Preferences::shared();
    if (!prefs.loadError().isEmpty()) {
        std::printf("torn preferences: %s\n", qPrintable(prefs.loadError()));
        return 1;
    }
    if (store == QLatin1String("preferences")) {
        const qint64 version = prefs.intValue(QString::fromLatin1(killKey)).value_or(0);
        if (version > 0 && prefs.bytesValue(QStringLiteral("benchKillBlob")) != versionBlob(version)) {
            std::printf("torn: the blob is not version %lld\n", static_cast<long long>(version));
            return 1;
        }
        std::printf("ok version %lld, %d leftovers removed\n", static_cast<long long>(version), leftovers);
        return 0;
    }
    if (store == QLatin1String("exams")) {
        const std::optional<QByteArray> bytes = prefs.bytesValue(QString::fromLatin1(PlannerKeys::PlannerExams));
        const Result<ExamCoding::Decoded> decoded = ExamCoding::decode(bytes.value_or("[]"));
        if (!decoded || !decoded->skipped.isEmpty()) {
            std::printf("torn exam list\n");
            return 1;
        }
        std::printf("ok %lld exams, %d leftovers removed\n", static_cast<long long>(decoded->exams.size()), leftovers);
        return 0;
    }
    if (store == QLatin1String("statistics")) {
        const QuizStatsStore stats;
        std::printf("ok %lld statistics, %lld attempts, %d leftovers removed\n",
                    static_cast<long long>(stats.loadStats().size()),
                    static_cast<long long>(stats.loadAttemptLog().size()), leftovers);
        return 0;
    }
    if (store == QLatin1String("tags")) {
        if (QuizTagStore::allTagsUnreadable(prefs) || QuizTagStore::assignmentsUnreadable(prefs)) {
            std::printf("torn tags\n");
            return 1;
        }
        const qint64 version = prefs.intValue(QString::fromLatin1(killKey)).value_or(0);
        qint64 newest = 0;
        for (const QuizTag &tag : QuizTagStore::allTags(prefs))
            if (tag.name.startsWith(QLatin1String(tagPrefix)))
                newest = std::max(newest, tag.name.mid(int(std::strlen(tagPrefix))).toLongLong());
        if (newest != version) {
            std::printf("torn: the newest tag is %lld, the version %lld\n", static_cast<long long>(newest),
                        static_cast<long long>(version));
            return 1;
        }
        std::printf("ok version %lld, %d leftovers removed\n", static_cast<long long>(version), leftovers);
        return 0;
    }
    if (store == QLatin1String("assignments")) {
        ClassroomAssignmentStore &assignments = ClassroomAssignmentStore::shared();
        const QList<ClassroomActivity> activities = assignments.activities();
        if (!assignments.loadError().isEmpty()) {
            std::printf("torn assignments: %s\n", qPrintable(assignments.loadError()));
            return 1;
        }
        qint64 version = 0;
        for (const ClassroomActivity &activity : activities)
            version = std::max(version, qint64(activity.score.value_or(0)));
        std::printf("ok version %lld, %d leftovers removed\n", static_cast<long long>(version), leftovers);
        return 0;
    }
    if (store == QLatin1String("converter")) {
        // The newest whole export; the start-up cleanup then empties the work folders.
        qint64 version = 0;
        const QDir root(WorkFolder::root());
        for (const QString &job : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString path = root.filePath(job + QStringLiteral("/Export.xlsx"));
            if (!QFileInfo::exists(path))
                continue;
            const Result<QByteArray> bytes = FilePaths::readRegular(path, 64LL * 1024 * 1024);
            const auto read = bytes ? Converter::importQuiz(*bytes, ConverterFormat::kahoot, QStringLiteral("Export"), {})
                                    : Result<ConverterImport>(Failure{bytes.error()});
            if (!read || read->quiz.questions.size() != 301
                || !read->quiz.questions.first().text.startsWith(QLatin1String("Version "))) {
                std::printf("torn export %s: %s\n", qPrintable(job), read ? "questions missing" : qPrintable(read.error()));
                return 1;
            }
            version = std::max(version, read->quiz.questions.first().text.mid(8).toLongLong());
        }
        const int jobs = int(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size());
        WorkFolder::cleanLeftovers();
        if (const QStringList left = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); !left.isEmpty()) {
            std::printf("leftovers in the work folder after the start-up cleanup: %s\n", qPrintable(left.join(u',')));
            return 1;
        }
        std::printf("ok %lld, %d leftovers removed\n", static_cast<long long>(version), leftovers + jobs);
        return 0;
    }
    if (store == QLatin1String("maker") && args.size() == 2) {
        const QDir folder(args[1]);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            const QString path = folder.filePath(name);
            if (SafeFileName::isTemporaryName(name, false)) {
                QFile::remove(path); // what the library's own cleanup takes away
                continue;
            }
            if (const auto loaded = MakerQuizFile::loadQuiz(path); !loaded) {
                std::printf("torn quiz %s: %s\n", qPrintable(name), qPrintable(loaded.error()));
                return 1;
            }
            QFile::remove(path);
        }
        std::printf("ok\n");
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::runOperation(argc, argv, {{"track", track}, {"stats", stats}, {"webpage", webpage}, {"reminders", reminders}, {"classroom", classroomBench},
        {"classroom-student", classroomBenchStudent}, {"store-loop", storeLoop}, {"store-check", storeCheck}}, SubsystemWiring::install);
}
