#include "ClassroomHost.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A host in this process plays a one-question typed quiz with students in separate processes; discovery
// through a registry folder, connections on 127.0.0.1.
class TstClassroomGame : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_quizPath;

    std::unique_ptr<QProcess> startStudent(const QStringList &args)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(CLASSROOM_STUDENT), args);
        process->waitForStarted();
        return process;
    }

    // Waits with the event loop running: the host's sockets only write from it.
    static bool finishes(QProcess &process)
    {
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000);
    }

    static QStringList lines(QProcess &process)
    {
        return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Plays the game with one student answering "4"; returns what the student printed.
    QStringList play(bool handOut, const QString &library, const QString &quizPath = QString())
    {
        auto quiz = LoadedQuiz::load(quizPath.isEmpty() ? m_quizPath : quizPath);
        if (!quiz)
            return {};
        ClassroomHost host(*quiz, QString());
        host.settings()->setAllowStudentSave(handOut);
        auto student = startStudent({QStringLiteral("Ann"), QStringLiteral(" 4 "), library});
        host.beginHosting();
        if (!QTest::qWaitFor([&] { return host.nearby().contains(QStringLiteral("Ann")); }, 15000))
            return {QStringLiteral("never found")};
        host.invite(QStringLiteral("Ann"));
        if (!QTest::qWaitFor([&] { return host.players().size() == 1; }, 15000))
            return {QStringLiteral("never joined")};

        // A stranger calling itself the teacher is turned away while the game runs.
        auto intruder = startStudent({QStringLiteral("--intrude"), host.myPeer().displayName()});
        if (!finishes(*intruder))
            return QStringList{QStringLiteral("intruder hung")} + lines(*intruder);
        const QStringList intruderSaid = lines(*intruder);

        QTest::qWait(200); // the lobby message reaches the student before the question
        host.start();
        if (!QTest::qWaitFor([&] { return host.phase() == ClassroomHost::Phase::reveal; }, 15000))
            return QStringList{QStringLiteral("never revealed")} + lines(*student);
        host.next();
        if (!finishes(*student))
            return QStringList{QStringLiteral("student hung")} + lines(*student);
        return intruderSaid + lines(*student);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("registry"));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(QStringLiteral("registry")).toUtf8());
        m_quizPath = m_dir.filePath(QStringLiteral("Sums.lumoret"));
        QFile file(m_quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})" "\n");
    }

    void oneQuestionGame()
    {
        const QString library = m_dir.filePath(QStringLiteral("library"));
        QVERIFY(QDir().mkpath(library));
        const QStringList said = play(true, library);
        const QString saved = library + QStringLiteral("/Sums.lumoretn");
        QCOMPARE(said, (QStringList{"intruder refused", "advertising", "invited Sums", "lobby", "question 0 1 20",
                            "result true 1000 1000", "reveal 4", "leaderboard Ann:1000", "finished Sums Ann:1000",
                            "saved " + saved}));
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/cmp"), {m_quizPath, saved}), 0);

        // A second class of the same quiz saves beside the first without replacing it.
        QCOMPARE(play(true, library).last(), QStringLiteral("saved ") + library + QStringLiteral("/Sums 2.lumoretn"));
    }

    // A quiz too big for one message reaches the student whole all the same.
    void bigQuizHandedOut()
    {
        const QString big = m_dir.filePath(QStringLiteral("Big.lumoret"));
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"],"refrence":[")"
            + QByteArray(3 * 1024 * 1024, 'x') + R"("]}}})");
        file.close();
        const QString library = m_dir.filePath(QStringLiteral("library-big"));
        QVERIFY(QDir().mkpath(library));
        const QStringList said = play(true, library, big);
        QCOMPARE(said.last(), QStringLiteral("saved ") + library + QStringLiteral("/Big.lumoretn"));
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/cmp"), {big, library + QStringLiteral("/Big.lumoretn")}), 0);
    }

    void handOutOff()
    {
        const QString library = m_dir.filePath(QStringLiteral("library-off"));
        QVERIFY(QDir().mkpath(library));
        const QStringList said = play(false, library);
        QCOMPARE(said.last(), QStringLiteral("no quiz"));
        QVERIFY(QDir(library).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstClassroomGame)
#include "tst_classroomgame.moc"
