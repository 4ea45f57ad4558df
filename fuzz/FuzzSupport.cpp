/*
 * Gives a fuzz target a throwaway environment and turns a reader's bad outcomes into aborts that
 * libFuzzer records. initialize() has to run first: it sets the file-wide privateFolder, under
 * which writeInput() builds its paths and which the exit handler deletes. checkMessage() passes a
 * refusal through report() before judging it, so a verbose run shows the text even when the
 * process then aborts.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace FuzzSupport {
namespace {

QString privateFolder;

// Longer than any message the readers should give (about 200 characters), far shorter than a quoted input.
constexpr qsizetype MaxMessageLength = 300;

// Fatal messages still go to stderr and abort, so a qFatal in a reader counts as a crash.
void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

void removePrivateFolder()
{
    // An empty path would make QDir mean the working directory, and that would be deleted instead.
    if (!privateFolder.isEmpty())
        QDir(privateFolder).removeRecursively();
}

// A crashing input ends the process without exit handlers, so the next target removes what such runs left.
void removeFoldersOfEndedRuns()
{
    const QDir tmp(QStringLiteral("/tmp"));
    for (const QString &name : tmp.entryList({QStringLiteral("lumoret-fuzz-*")}, QDir::Dirs | QDir::NoSymLinks)) {
        bool ok = false;
        // Field 2 is the process id initialize() put in the name: "lumoret-fuzz-1234-AbCdEf" gives
        // 1234.
        const pid_t pid = pid_t(name.section(u'-', 2, 2).toInt(&ok));
        const QString path = tmp.filePath(name);
        // Signal 0 only probes. ESRCH means the process is gone, while EPERM would mean it lives
        // under another user, so that folder stays.
        if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH && QFileInfo(path).ownerId() == ::getuid())
            QDir(path).removeRecursively();
    }
}

} // namespace

void initialize(int *argc, char ***argv)
{
    removeFoldersOfEndedRuns();
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable buffer; afterwards
    // it holds the real path.
    QByteArray pattern = "/tmp/lumoret-fuzz-" + QByteArray::number(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    privateFolder = QString::fromLocal8Bit(pattern);
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = privateFolder + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::setenv(name, QFile::encodeName(path).constData(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Registered after privateFolder was constructed, so it runs before that string is destroyed.
    std::atexit(removePrivateFolder);

    // The readers print diagnostics lines on stdout; libFuzzer reports on stderr.
    if (!std::freopen("/dev/null", "w", stdout))
        std::perror("freopen");
    qInstallMessageHandler(dropMessage);
    // Kept for the whole process, as the application keeps its own.
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
}

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString writeInput(const uint8_t *data, size_t size, const QString &suffix)
{
    // One file per suffix: the next input with the same suffix overwrites it, so a returned path
    // is good only until then.
    const QString path = privateFolder + QStringLiteral("/input.") + suffix;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size) || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

void checkMessage(const QString &message)
{
    report(QStringLiteral("refused: ") + message);
    const bool breaksLine = message.contains(u'\n') || message.contains(u'\r');
    // 300 characters still pass and 301 abort; a blank message aborts too.
    if (breaksLine || message.size() > MaxMessageLength || message.trimmed().isEmpty()) {
        std::fprintf(stderr, "bad failure message (%lld characters%s): %s\n", static_cast<long long>(message.size()),
                     breaksLine ? ", several lines" : "", qPrintable(message.left(500)));
        std::abort();
    }
}

void report(const QString &outcome)
{
    static const bool verbose = qEnvironmentVariableIsSet("LUMORET_FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "outcome: %s\n", qPrintable(outcome.left(300)));
}

} // namespace FuzzSupport
