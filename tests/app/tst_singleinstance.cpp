/*
 * Checks the handover between launches at three levels: message encoding in memory, a server in
 * this process fed raw bytes over a local socket, and the real program run as child processes. The
 * child tests share one pattern: start a first instance and wait for its ready line, launch a
 * second that should hand over and exit, then look for the opened file in the first one's output.
 * Reading a child's output uses it up, so callers keep one growing buffer per process and pass it
 * to each helper. Sockets made here and quiz files live in one temporary folder.
 */
#include "AppStartup.h"
#include "Diagnostics.h"
#include "SingleInstance.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <unistd.h>

using namespace Qt::StringLiterals;

// One Lumoret per user: later launches hand their arguments over; malformed messages are dropped.
class TstSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // On Unix a full path given as the server name is used as it is, so the socket lies in the
    // test's own folder; the tag keeps servers apart.
    QString serverName(const QString &tag) { return m_dir.filePath(QStringLiteral("sock-") + tag); }

    // The length prefix as four big-endian bytes: 5 becomes 00 00 00 05. It is built separately
    // from the body so that tests can announce a length that does not match.
    static QByteArray header(quint32 length)
    {
        QByteArray h(4, '\0');
        qToBigEndian<quint32>(length, h.data());
        return h;
    }

    // Sends raw bytes the way a confused or hostile client might, then waits for the server to end it.
    QByteArray sendRaw(const QString &name, const QByteArray &bytes, bool closeAfter)
    {
        QLocalSocket socket;
        socket.connectToServer(name);
        // Returned as if it were the answer, so the caller's comparison fails and shows this text.
        if (!socket.waitForConnected(2000))
            return "no connection";
        socket.write(bytes);
        socket.flush();
        // Leaves without waiting for an answer. The short wait runs the event loop, so the server
        // can notice that the client has gone.
        if (closeAfter) {
            socket.disconnectFromServer();
            QTest::qWait(50);
            return {};
        }
        QByteArray answer;
        QElapsedTimer timer;
        timer.start();
        // Ends when the server hangs up, when the two bytes of "OK" have arrived, or after eight
        // seconds.
        while (socket.state() != QLocalSocket::UnconnectedState && answer.size() < 2 && timer.elapsed() < 8000) {
            QTest::qWait(20); // the server lives on this thread's event loop
            answer += socket.readAll();
        }
        return answer;
    }

    struct Running
    {
        QProcess *process = nullptr;
        QByteArray out;
    };

    // runtimeFolder: another session's XDG_RUNTIME_DIR (created 0700), or the test's own when empty.
    QProcessEnvironment environment(const QString &runtimeFolder = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the program create its windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The program's start-up and launch lines, silent unless asked for, are what these tests read.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumoret.app.info=true"));
        if (!runtimeFolder.isEmpty()) {
            const QString path = m_dir.filePath(runtimeFolder);
            // Succeeds also when the folder is already there, so a test may prepare it first, as
            // the silent server's test does.
            QDir().mkpath(path);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path);
        }
        return env;
    }

    // Starts the real application and waits until it listens for other launches.
    bool startPrimary(QProcess &process, QByteArray &out, const QString &runtimeFolder = QString())
    {
        process.setProcessEnvironment(environment(runtimeFolder));
        // Keeps standard error out of the buffer that is searched for the program's lines.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(LUMORET_BINARY), {});
        if (!process.waitForStarted(30000))
            return false;
        QElapsedTimer timer;
        timer.start();
        // The whole buffer is searched each time, because a line can arrive split over two reads.
        while (!out.contains("Lumoret: ready") && timer.elapsed() < 60000) {
            process.waitForReadyRead(500);
            out += process.readAllStandardOutput();
            // A program that has ended will print no more, so this gives up at once and does not
            // sit out the minute. Its last output has already been collected for the failure
            // message.
            if (process.state() == QProcess::NotRunning)
                return false;
        }
        return out.contains("Lumoret: ready");
    }

    // Text already in the buffer counts too: a line that was read during an earlier wait is found
    // at once.
    bool waitForLine(QProcess &process, QByteArray &out, const QByteArray &line)
    {
        QElapsedTimer timer;
        timer.start();
        while (!out.contains(line) && timer.elapsed() < 30000) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        return out.contains(line);
    }

    // Runs a launch to its end. This suits launches that hand over and exit; one that becomes the
    // running instance would stay until the time limit.
    TestSupport::ProcessResult launchSecond(const QStringList &args, const QString &workingDirectory,
                                            const QString &runtimeFolder = QString())
    {
        QProcess p;
        p.setProcessEnvironment(environment(runtimeFolder));
        p.setWorkingDirectory(workingDirectory);
        p.start(QStringLiteral(LUMORET_BINARY), args);
        TestSupport::ProcessResult r;
        if (!p.waitForStarted(30000) || !p.waitForFinished(60000))
            return r;
        // An exit code means nothing after a crash, so a crash is reported as -1 and cannot pass
        // for the 0 of a successful handover.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    // Kills the process outright, giving it no chance to tidy up, which is how the takeover test
    // gets its abandoned socket. Waiting for the end makes sure it is gone before another is
    // started.
    static void stop(QProcess &process)
    {
        process.kill();
        process.waitForFinished(10000);
    }

private slots:
    void messagesRoundTripAndGarbageIsRefused()
    {
        const SingleInstance::Message message{{"a.lumoret", "--quick-action", "x"}, "/home/u"};
        const QByteArray framed = SingleInstance::frame(message);
        // The prefix counts the body alone, without its own four bytes: a body of 60 bytes makes a
        // frame of 64.
        QCOMPARE(qFromBigEndian<quint32>(framed.constData()), quint32(framed.size() - 4));
        // decode() takes the body, so the prefix is cut off first.
        const Result<SingleInstance::Message> decoded = SingleInstance::decode(framed.mid(4));
        QVERIFY(decoded);
        QCOMPARE(*decoded, message);

        const QList<std::pair<QByteArray, QString>> refused{
            {"not json", u"The data could not be read: not valid JSON (illegal value at offset 1)."_s},
            {"[]", u"The data could not be read: expected a JSON object at the top level."_s},
            {"{\"cwd\":\"/\"}", u"key \"args\" is missing"_s},
            {"{\"cwd\":\"relative\",\"args\":[]}", u"the working directory is not an absolute path"_s},
            {"{\"cwd\":\"/\",\"args\":[1]}", u"key \"args\": expected an array of strings, found an array"_s},
        };
        for (const auto &[bad, failure] : refused) {
            const Result<SingleInstance::Message> decoded = SingleInstance::decode(bad);
            QVERIFY2(!decoded, bad.constData());
            QCOMPARE(decoded.error(), failure);
        }
    }

    void serverIgnoresMalformedMessages()
    {
        SingleInstance server(serverName(QStringLiteral("garbage")));
        // Nobody else listens under this name, so start() makes this object the primary one and
        // the message passed in goes nowhere.
        const Result<SingleInstance::Role> role = server.start({{}, QStringLiteral("/")});
        QVERIFY(role);
        QCOMPARE(*role, SingleInstance::Role::Primary);
        QVERIFY(server.isListening());
        QSignalSpy received(&server, &SingleInstance::messageReceived);
        // Has to exist before the first bad message, as the dropped ones are counted from the
        // lines it collects.
        Diagnostics::Capture capture;

        // Too big, empty, not JSON, cut short: each is dropped with a line, the server goes on.
        QCOMPARE(sendRaw(server.serverName(), header(SingleInstance::MaxMessageSize + 1) + "xx", false), QByteArray());
        QCOMPARE(sendRaw(server.serverName(), header(0), false), QByteArray());
        // "{oops" is exactly the five bytes announced, so the frame is complete and it is the JSON
        // that fails.
        QCOMPARE(sendRaw(server.serverName(), header(5) + "{oops", false), QByteArray());
        // Announces 100 bytes, sends six and leaves. The server can tell that the message is cut
        // short only when the connection closes.
        sendRaw(server.serverName(), header(100) + "{\"cwd\"", true);
        // Retried for a while, because the last client's departure may be handled after sendRaw()
        // has returned.
        QTRY_COMPARE(capture.lines().filter(QStringLiteral("Lumoret: ignored a message from another launch")).size(), 4);
        QCOMPARE(received.size(), 0);

        const SingleInstance::Message message{{"x.lumoret"}, "/tmp"};
        // The same server still answers a good message after four bad ones, and the signal has
        // been emitted by the time the answer is in.
        QCOMPARE(sendRaw(server.serverName(), SingleInstance::frame(message), false), QByteArray("OK"));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().value<SingleInstance::Message>(), message);
    }

    void secondLaunchForwardsToTheRunningOne()
    {
        const QString folder = m_dir.filePath(QStringLiteral("quizzes"));
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/Biology.lumoret"), "{\"questions\":{}}"));
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/Cells.lumoret"), "{\"questions\":{}}"));

        QProcess first;
        QByteArray firstOut;
        QVERIFY2(startPrimary(first, firstOut), firstOut.constData());

        // A relative file name is taken from the second launch's own folder.
        const TestSupport::ProcessResult second = launchSecond({QStringLiteral("Biology.lumoret")}, folder);
        // The second launch ends with 0 once its arguments are handed over; the file itself is
        // opened by the first.
        QVERIFY2(second.exitCode == 0, second.err.constData());
        QVERIFY(waitForLine(first, firstOut, "Lumoret: opening " + folder.toUtf8() + "/Biology.lumoret"));

        // A crash leaves the socket behind; the next launch takes over and is reachable in turn.
        stop(first);
        // A new process with a new buffer, so a line printed by the killed instance cannot satisfy
        // the checks below.
        QProcess next;
        QByteArray nextOut;
        QVERIFY2(startPrimary(next, nextOut), nextOut.constData());
        // This time the path is absolute and the launch starts in another folder, so the working
        // directory must not affect the result.
        const TestSupport::ProcessResult third = launchSecond({folder + QStringLiteral("/Cells.lumoret")}, m_dir.path());
        QVERIFY2(third.exitCode == 0, third.err.constData());
        QVERIFY(waitForLine(next, nextOut, "Lumoret: opening " + folder.toUtf8() + "/Cells.lumoret"));
        stop(next);
    }

    // A launch from another session (its own XDG_RUNTIME_DIR) still reaches the running instance.
    void launchFromAnotherRuntimeFolderFindsTheRunningOne()
    {
        const QString folder = m_dir.filePath(QStringLiteral("session"));
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/Atoms.lumoret"), "{\"questions\":{}}"));

        QProcess first;
        QByteArray firstOut;
        QVERIFY2(startPrimary(first, firstOut, QStringLiteral("runtime-a")), firstOut.constData());
        const TestSupport::ProcessResult second
            = launchSecond({QStringLiteral("Atoms.lumoret")}, folder, QStringLiteral("runtime-b"));
        QVERIFY2(second.exitCode == 0, second.err.constData());
        // Exit code 0 alone would not say how the launch ended; this line shows that it reached
        // the other instance despite the different runtime folder.
        QVERIFY2(second.out.contains("Lumoret: handed over to the running instance"), second.out.constData());
        QVERIFY(waitForLine(first, firstOut, "Lumoret: opening " + folder.toUtf8() + "/Atoms.lumoret"));
        stop(first);
    }

    // A running Lumoret that takes the connection but never answers (hung, or being killed): the new launch
    // says so in a window, not only on stderr, and stays until that window is closed.
    void aSilentRunningOneIsToldInAWindow()
    {
        const QString runtime = m_dir.filePath(QStringLiteral("runtime-silent"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QLocalServer silent;
        // The program looks for its socket under this name, which ends in the user's id.
        // Connections succeed, but no code here reads from them or replies.
        QVERIFY(silent.listen(runtime + QStringLiteral("/lumoret-") + QString::number(::getuid())));

        QProcess second;
        second.setProcessEnvironment(environment(QStringLiteral("runtime-silent")));
        second.start(QStringLiteral(LUMORET_BINARY), {});
        QVERIFY(second.waitForStarted(30000));
        // Declared after the process, so it runs before the process object is destroyed. It also
        // covers the early returns of failed checks, which matters because the program is expected
        // to stay open.
        const auto stopSecond = qScopeGuard([&] { stop(second); });
        QByteArray err;
        QElapsedTimer timer;
        timer.start();
        // Stops early if the program exits, since no further text could come.
        while (!err.contains("did not answer") && second.state() == QProcess::Running && timer.elapsed() < 60000) {
            second.waitForReadyRead(500);
            err += second.readAllStandardError();
        }
        QVERIFY2(err.contains("Lumoret is already running but did not answer."), err.constData());
        // The window holds the process: before, it ended as it printed.
        second.waitForFinished(2000);
        QCOMPARE(second.state(), QProcess::Running);
    }
};

// A core application is enough here, as this process needs only an event loop for its sockets;
// windows belong to the child processes.
int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QCoreApplication app(argc, argv);
    // QSignalSpy keeps signal arguments as QVariant values, so the message type is registered
    // before any test runs.
    qRegisterMetaType<SingleInstance::Message>();
    TstSingleInstance t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_singleinstance.moc"
