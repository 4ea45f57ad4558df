#pragma once

#include "Preferences.h"
#include "Result.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

// Small helpers shared by the tests.
namespace TestSupport {

// Debian's python3: the outside tools (zipfile, sqlite3, openpyxl) are judged with it, and another Python
// may come first on the PATH.
inline QString python3() { return QStringLiteral("/usr/bin/python3"); }

// Every stored setting removed, so a test starts from a fresh install's store.
inline void clearPreferences(Preferences &prefs = Preferences::shared())
{
    for (const QString &key : prefs.keys())
        prefs.remove(key);
}

// A result's failure sentence for a test's message; empty when it succeeded.
template <typename R>
QString whyNot(const R &result)
{
    return result.ok() ? QString() : result.error();
}

struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input = {},
                         int timeoutMs = 120000)
{
    QProcess p;
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(timeoutMs)) {
        r.err = "could not start " + program.toUtf8();
        return r;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(timeoutMs);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs a python3 script given as text, with extra argv.
inline ProcessResult runPython(const QString &script, const QStringList &args = {})
{
    return run(python3(), QStringList{QStringLiteral("-c"), script} + args);
}

// The names a file dialog's filter "Name (*.a *.b)" lets through, judged by Python's fnmatchcase: the
// patterns compared case by case, as the desktop's dialog compares them.
inline QStringList namesFilterPasses(const QString &filter, const QStringList &names)
{
    const ProcessResult r = runPython(QStringLiteral(
        "import fnmatch, re, sys\n"
        "globs = re.search(r'\\(([^)]*)\\)', sys.argv[1]).group(1).split()\n"
        "for name in sys.argv[2:]:\n"
        "    if any(fnmatch.fnmatchcase(name, g) for g in globs): print(name)\n"), QStringList{filter} + names);
    if (r.exitCode != 0)
        return {QStringLiteral("python3 failed: ") + QString::fromUtf8(r.err)};
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Starts a private session bus in `dir` and points DBUS_SESSION_BUS_ADDRESS at it. It can start no service
// of its own (no service folders), so a notification daemon or screen saver installed on the machine never
// answers in place of the test's mock. Returns the error, empty on success.
inline QString startPrivateSessionBus(QProcess &bus, const QString &dir)
{
    const QString config = dir + QStringLiteral("/session-bus.conf");
    const QByteArray text = QByteArrayLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    if (!writeFile(config, text))
        return QStringLiteral("cannot write ") + config;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted())
        return QStringLiteral("dbus-daemon is missing (scripts/install-deps)");
    while (!bus.canReadLine()) {
        if (!bus.waitForReadyRead(10000))
            return QStringLiteral("dbus-daemon printed no address");
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    return {};
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Texts to compare two implementations on: the given ones, every piece alone, in pairs and in threes,
// and 20000 random runs of 4 to 13 pieces drawn from a generator seeded with seed.
inline QStringList pieceSamples(const QStringList &pieces, QStringList samples, quint32 seed)
{
    for (const QString &a : pieces) {
        samples.append(a);
        for (const QString &b : pieces) {
            samples.append(a + b);
            for (const QString &c : pieces)
                samples.append(a + b + c);
        }
    }
    QRandomGenerator random(seed);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        for (int k = int(random.bounded(4, 14)); k > 0; --k)
            text += pieces.at(random.bounded(int(pieces.size())));
        samples.append(text);
    }
    return samples;
}

// Runs work with the address space limited to headroom bytes beyond what the process maps now, so that a
// large allocation fails as on a machine out of memory. False, with work not run, under the address
// sanitizer, which maps far more than such a limit leaves.
inline bool withLittleMemory(qint64 headroom, const std::function<void()> &work)
{
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(headroom);
    Q_UNUSED(work);
    return false;
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    rlimit before{};
    if (!statm.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &before) != 0)
        return false;
    const qint64 mapped = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
    const rlimit tight{rlim_t(mapped + headroom), before.rlim_max};
    if (setrlimit(RLIMIT_AS, &tight) != 0)
        return false;
    work();
    setrlimit(RLIMIT_AS, &before);
    return true;
#endif
}

// How far the process's peak resident memory rose above its size before work ran, in bytes; -1 when the
// system keeps no resettable peak. A file read whole shows as its size here even when it takes no disk.
inline qint64 peakMemoryGrowth(const std::function<void()> &work)
{
    const auto statusKiB = [](const QByteArray &field) -> qint64 {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(QByteArray(field + ':')))
                return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    };
    // Heap memory that earlier work freed goes back to the system now, not by chance while work runs.
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // "5" sets the peak back to what is resident now.
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return -1;
    clearRefs.close();
    // The peak just reset, not the resident size: memory another thread frees meanwhile lowers the one
    // but not the other, and would count as growth.
    const qint64 before = statusKiB("VmHWM");
    work();
    const qint64 peak = statusKiB("VmHWM");
    return before < 0 || peak < 0 ? -1 : (peak - before) * 1024;
}

} // namespace TestSupport

// How QCOMPARE shows a failure's code: its domain and number.
inline char *toString(const FailureCode &code)
{
    if (code.isNone())
        return qstrdup("no code");
    return qstrdup(QByteArray(QByteArray(code.domain()) + ' ' + QByteArray::number(code.number())).constData());
}

// Fails the test with the result's own sentence unless it succeeded.
#define QVERIFY_OK(result) QVERIFY2((result).ok(), qPrintable(TestSupport::whyNot(result)))
