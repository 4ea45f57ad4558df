// lumoret-bench classroom N: a host in this process and N students, each a process of its own (this
// program again, "classroom-student"), on 127.0.0.1 with the registry discovery. Times are read from the
// monotonic clock, which every process on the machine shares.
#include "ClassroomBench.h"

#include "ClassroomClient.h"
#include "ClassroomHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The questions written in full; the padding entry in the quiz file comes on top of them.
constexpr int Questions = 10;
constexpr qint64 DefaultHandOutMiB = 5;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the event loop until done() answers true, or gives up after ms. The condition is tested
// before the clock, so one that comes true during the last pass still counts. With a condition
// that is never true it serves as a pause during which the host goes on handling its messages.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// The process's own peak and present resident memory in kB (/proc/self/status: VmHWM, VmRSS), which start
// afresh at exec, unlike getrusage's, which a child forked from a large host inherits.
std::pair<qint64, qint64> residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Stays -1 when the file can't be opened or lacks the line.
    qint64 peak = -1, now = -1;
    if (status.open(QIODevice::ReadOnly)) {
        // Both labels are six characters long, hence mid(6): "VmHWM:   20480 kB" becomes "20480
        // kB" after trimming, and its first word gives 20480.
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("VmRSS:"))
                now = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return {peak, now};
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Takes the value at the nearest rank of the sorted copy, so the caller's order is untouched. With
// 100 values, 0.99 gives 0.99 * 99 + 0.5 = 98.51, so index 98, one below the largest. With few
// values the p99 is simply the largest. An empty list gives 0.
qint64 percentile(std::vector<qint64> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

} // namespace

// Plays one student without a user and reports on stdout, one event a line: "question INDEX NS",
// "answered NS", "reveal NS", "memory PEAK HELD" and "finished NS BYTES". classroomBench tells the
// lines apart by first word and field count, so a change of format has to be made in both
// functions.
int classroomBenchStudent(const QStringList &args)
{
    if (args.size() != 1)
        return 2;
    ClassroomClient client;
    QObject::connect(client.invitation(), &ClassroomInvitation::changed, &client, [&] {
        if (client.invitation()->isPending())
            client.acceptInvite();
    });
    // The end of the game counts once the quiz is here, also when it follows the message as a resource.
    bool reported = false;
    // Called from two signals, since either the end of the game or the quiz may come last; the
    // flag keeps the lines from being printed twice.
    const auto report = [&] {
        if (reported || client.phase() != ClassroomClient::Phase::Finished || client.sharedQuiz()->isPending())
            return;
        reported = true;
        const auto [peakKb, heldKb] = residentKb();
        std::printf("memory %lld %lld\n", static_cast<long long>(peakKb), static_cast<long long>(heldKb));
        std::printf("finished %lld %lld\n", static_cast<long long>(nowNs()),
            static_cast<long long>(client.sharedQuiz()->fileBytes()));
        std::fflush(stdout);
        // A moment for the confirmation of the file to leave before the process ends.
        QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(0); });
    };
    QObject::connect(&client, &ClassroomClient::gameChanged, &client, report);
    QObject::connect(&client, &ClassroomClient::phaseChanged, &client, [&] {
        // Read before anything is printed or answered, so the student's own work doesn't count
        // towards the delivery time.
        const qint64 at = nowNs();
        switch (client.phase()) {
        case ClassroomClient::Phase::Question:
            std::printf("question %lld %lld\n", static_cast<long long>(client.question()->index),
                static_cast<long long>(at));
            client.submitAnswer(QStringLiteral("4"));
            std::printf("answered %lld\n", static_cast<long long>(nowNs()));
            break;
        case ClassroomClient::Phase::Reveal:
            std::printf("reveal %lld\n", static_cast<long long>(at));
            break;
        case ClassroomClient::Phase::Finished:
            report();
            break;
        default:
            break;
        }
        std::fflush(stdout);
    });
    // Comes after the connections, so that no invitation or change of phase can arrive unheard.
    client.startAdvertising(args.first());
    return QCoreApplication::exec();
}

// Returns 2 for bad arguments, 1 when a step fails or times out, and 0 when the quiz arrived in
// full size. On an early return the students are destroyed before the host and the folder, and
// destroying a QProcess kills its process.
int classroomBench(const QStringList &args)
{
    bool ok = false;
    const int count = !args.isEmpty() && args.size() <= 2 ? args.first().toInt(&ok) : 0;
    bool sized = true;
    // "classroom 30 8" means 30 students and 8 * 1024 * 1024 = 8388608 bytes. The minimum of 1 MiB
    // below leaves room for the questions, so the padding length can't turn negative.
    const qint64 handOutBytes = (args.size() == 2 ? args.at(1).toLongLong(&sized) : DefaultHandOutMiB) * 1024 * 1024;
    if (!ok || count < 1 || !sized || handOutBytes < 1024 * 1024)
        return 2;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("registry"));
    // Set before the host and the students are made: the child processes inherit the variable and
    // so meet in this run's own registry.
    qputenv("LUMORET_PEER_REGISTRY", dir.filePath(QStringLiteral("registry")).toUtf8());

    // Typed questions accepting "4"; a reference text nobody is sent pads the file to the hand-out size.
    QByteArray quiz = "{\"questions\":{";
    // Each entry may end in a comma because the padding entry follows the last one.
    for (int i = 0; i < Questions; ++i)
        quiz += "\"q" + QByteArray::number(i) + "\":{\"type\":[\"typed\"],\"prompts\":[\"2 + 2\"],\"answers\":[\"4\"]},";
    quiz += "\"pad\":{\"type\":[\"typed\"],\"prompts\":[\"2 + 2\"],\"answers\":[\"4\"],\"refrence\":[\"";
    // The 5 is the length of the closing characters, which brings the file to exactly
    // handOutBytes.
    quiz += QByteArray(handOutBytes - quiz.size() - 5, 'x') + "\"]}}}";
    const QString path = dir.filePath(QStringLiteral("Bench.lumoret"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(quiz) != quiz.size())
        return 1;
    file.close();
    auto loaded = LoadedQuiz::load(path);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.error()));
        return 1;
    }
    ClassroomHost host(*loaded, QStringLiteral("Bench Host"));

    std::vector<std::unique_ptr<QProcess>> students;
    for (int i = 0; i < count; ++i) {
        auto process = std::make_unique<QProcess>();
        // Errors of the students show up at once, while their stdout is kept in the QProcess until
        // it is parsed after the game.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("classroom-student"), QStringLiteral("Student %1").arg(i + 1)});
        students.push_back(std::move(process));
    }
    host.beginHosting();
    if (!waitUntil([&] { return host.nearby().size() >= count; }, 60000)) {
        std::fputs("Not every student was found.\n", stderr);
        return 1;
    }
    host.inviteAll();
    if (!waitUntil([&] { return host.players().size() >= count; }, 60000)) {
        std::fputs("Not every student joined.\n", stderr);
        return 1;
    }
    waitUntil([] { return false; }, 300); // the lobby messages settle

    std::vector<qint64> questionSent;
    // Taken from the loaded quiz instead of Questions, as the file also holds the padding entry.
    const int played = int(host.quiz().questions.size());
    for (int q = 0; q < played; ++q) {
        // Stamped before the call, so the fan-out includes the host's own work of sending. The
        // position in this list has to match the index the students print.
        questionSent.push_back(nowNs());
        if (q == 0)
            host.start();
        else
            host.next();
        // The students answer by themselves, which ends the question. The phase is tested at once,
        // so this relies on next() having left the previous Reveal by the time it returns.
        if (!waitUntil([&] { return host.phase() == ClassroomHost::Phase::Reveal; }, 60000)) {
            std::fputs("A question never ended.\n", stderr);
            return 1;
        }
        waitUntil([] { return false; }, 50);
    }
    const qint64 finishSent = nowNs();
    host.next();
    // The host's part of the hand-out ends when every student has confirmed the whole file, before each
    // student's own check of the quiz it received. The transfers start once the quiz is sealed, on a worker.
    QSet<PeerTransfer *> transfers;
    qint64 confirmedAt = 0;
    qsizetype confirmed = 0;
    // Transfers appear one by one, so this is repeated on every turn of the wait below. The set
    // keeps a transfer from being connected twice, which would count its confirmation twice.
    const auto follow = [&] {
        for (PeerTransfer *transfer : host.findChildren<PeerTransfer *>()) {
            if (transfers.contains(transfer))
                continue;
            transfers.insert(transfer);
            QObject::connect(transfer, &PeerTransfer::finished, &host, [&](const QString &error) {
                if (!error.isEmpty())
                    std::fprintf(stderr, "%s\n", qPrintable(error));
                // A failed transfer isn't counted, so confirmedAt then stays 0 and the report
                // shows -1 for that time.
                if (error.isEmpty() && ++confirmed == count)
                    confirmedAt = nowNs();
            });
        }
    };
    const bool allDone = waitUntil([&] {
        follow();
        return std::all_of(students.begin(), students.end(),
            [](const auto &p) { return p->state() == QProcess::NotRunning; });
    }, 120000);
    if (!allDone) {
        std::fputs("Not every student received the end of the game.\n", stderr);
        return 1;
    }

    // Fan-out: question sent -> received, per student and question. Reveal: the last answer of a question
    // leaving a student -> the reveal arriving, per student.
    std::vector<qint64> fanOut;
    std::vector<qint64> lastAnswer(static_cast<size_t>(played), 0);
    std::vector<std::vector<qint64>> reveals(static_cast<size_t>(played));
    qint64 handOut = 0;
    qint64 handedBytes = -1;
    qint64 peakKb = 0;
    qint64 heldKb = 0;
    for (const auto &process : students) {
        // Answer and reveal lines carry no index; they belong to the last question line of the
        // same student, and are skipped before the first one.
        int current = -1;
        const QList<QByteArray> lines = process->readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 3 && f[0] == "question") {
                current = f[1].toInt();
                if (current >= 0 && current < played)
                    fanOut.push_back(f[2].toLongLong() - questionSent[size_t(current)]);
            } else if (f.size() == 2 && f[0] == "answered" && current >= 0 && current < played) {
                lastAnswer[size_t(current)] = std::max(lastAnswer[size_t(current)], f[1].toLongLong());
            } else if (f.size() == 2 && f[0] == "reveal" && current >= 0 && current < played) {
                reveals[size_t(current)].push_back(f[1].toLongLong());
            } else if (f.size() == 3 && f[0] == "memory") {
                peakKb = std::max(peakKb, f[1].toLongLong());
                heldKb = std::max(heldKb, f[2].toLongLong());
            } else if (f.size() == 3 && f[0] == "finished") {
                handOut = std::max(handOut, f[1].toLongLong() - finishSent);
                // Keeps the smallest size reported, so a single short file fails the run; -1 means
                // that nobody has reported yet.
                handedBytes = handedBytes < 0 ? f[2].toLongLong() : std::min(handedBytes, f[2].toLongLong());
            }
        }
    }
    // Needs a second pass, because the last answer to a question is known only once every
    // student's output is read. With answers at 100 and 140 and reveals at 150 and 155, the lags
    // are 10 and 15.
    std::vector<qint64> revealLag;
    for (int q = 0; q < played; ++q) {
        for (const qint64 at : reveals[size_t(q)])
            revealLag.push_back(at - lastAnswer[size_t(q)]);
    }
    std::printf("students: %d, questions: %d\n", count, played);
    std::printf("question fan-out: median %.2f ms, p99 %.2f ms (%zu deliveries)\n", ms(percentile(fanOut, 0.5)),
        ms(percentile(fanOut, 0.99)), fanOut.size());
    std::printf("last answer to reveal: median %.2f ms, p99 %.2f ms\n", ms(percentile(revealLag, 0.5)),
        ms(percentile(revealLag, 0.99)));
    std::printf("hand-out of %lld bytes to every student: %.2f ms\n", static_cast<long long>(handedBytes), ms(handOut));
    std::printf("of which every student holding the file: %.2f ms (%lld of %lld confirmed)\n",
        confirmedAt > 0 ? ms(confirmedAt - finishSent) : -1.0, static_cast<long long>(confirmed),
        static_cast<long long>(count));
    // The kernel's kB are units of 1024 bytes and the MB printed are decimal: 204800 kB shows as
    // 210 MB.
    std::printf("student memory: largest peak %.0f MB, largest held once the quiz is here %.0f MB\n",
        double(peakKb) * 1024 / 1e6, double(heldKb) * 1024 / 1e6);
    host.stop();
    return handedBytes == quiz.size() ? 0 : 1;
}
