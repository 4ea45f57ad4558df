#include "ClassroomHost.h"
#include "FullDisk.h"
#include "ModelTester.h"
#include "WorkFolder.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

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
    // fullDisk: the host's work folder is on it, filled once the host is made; handOutError: what the host said.
    QStringList play(bool handOut, const QString &library, const QString &quizPath = QString(),
        FullDisk *fullDisk = nullptr, QString *handOutError = nullptr)
    {
        auto quiz = LoadedQuiz::load(quizPath.isEmpty() ? m_quizPath : quizPath);
        if (!quiz)
            return {};
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (fullDisk)
            qputenv("XDG_RUNTIME_DIR", fullDisk->path().toUtf8());
        ClassroomHost host(*quiz, QString());
        checkModel(host.joinedModel(), host.topFiveModel(), host.topTenModel());
        host.setIdentity(PeerIdentity::generate()); // the students' processes share this one's data folder
        qputenv("XDG_RUNTIME_DIR", runtime); // the student's own stays where it was
        if (fullDisk && !fullDisk->fill())
            return {QStringLiteral("disk not filled")};
        const auto said = qScopeGuard([&] {
            if (handOutError)
                *handOutError = host.handOutError();
        });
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

        // The game goes on by the phase button's steps, as the host screen plays it.
        QTest::qWait(200); // the lobby message reaches the student before the question
        host.advance();
        if (!QTest::qWaitFor([&] { return host.phase() == ClassroomHost::Phase::Reveal; }, 15000))
            return QStringList{QStringLiteral("never revealed")} + lines(*student);
        if (!host.running() || host.finished())
            return {QStringLiteral("not running while revealing")};
        host.advance();
        if (!finishes(*student))
            return QStringList{QStringLiteral("student hung")} + lines(*student);
        host.advance(); // finished: the button exports from now on, and the game stays over
        if (host.running() || !host.finished())
            return {QStringLiteral("not finished")};
        return intruderSaid + lines(*student);
    }

    // A quiz too big for one message.
    QString bigQuiz()
    {
        const QString big = m_dir.filePath(QStringLiteral("Big.lumoret"));
        QFile file(big);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"],"refrence":[")"
            + QByteArray(3 * 1024 * 1024, 'x') + R"("]}}})");
        return big;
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
        const QString big = bigQuiz();
        const QString library = m_dir.filePath(QStringLiteral("library-big"));
        QVERIFY(QDir().mkpath(library));
        const QStringList said = play(true, library, big);
        QCOMPARE(said.last(), QStringLiteral("saved ") + library + QStringLiteral("/Big.lumoretn"));
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/cmp"), {big, library + QStringLiteral("/Big.lumoretn")}), 0);
    }

    // A big quiz is sealed once for the class, and every student gets the very same file.
    void bigQuizToSeveralStudents()
    {
        const QString big = bigQuiz();
        auto quiz = LoadedQuiz::load(big);
        QVERIFY(quiz);
        ClassroomHost host(*quiz, QString());
        checkModel(host.joinedModel(), host.topFiveModel(), host.topTenModel());
        host.setIdentity(PeerIdentity::generate());
        host.settings()->setAllowStudentSave(true);
        const QStringList names{QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Cy")};
        std::vector<std::unique_ptr<QProcess>> students;
        QStringList libraries;
        for (const QString &name : names) {
            libraries.append(m_dir.filePath(QStringLiteral("library-class-") + name));
            QVERIFY(QDir().mkpath(libraries.last()));
            students.push_back(startStudent({name, QStringLiteral(" 4 "), libraries.last()}));
        }
        host.beginHosting();
        QVERIFY(QTest::qWaitFor([&] { return host.nearby().size() == names.size(); }, 15000));
        host.inviteAll();
        QVERIFY(QTest::qWaitFor([&] { return host.players().size() == names.size(); }, 15000));
        QTest::qWait(200);
        host.start();
        QVERIFY(QTest::qWaitFor([&] { return host.phase() == ClassroomHost::Phase::Reveal; }, 15000));
        host.next();
        for (size_t i = 0; i < students.size(); ++i) {
            QVERIFY(finishes(*students[i]));
            const QString saved = libraries.at(qsizetype(i)) + QStringLiteral("/Big.lumoretn");
            QCOMPARE(lines(*students[i]).last(), QStringLiteral("saved ") + saved);
            QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/cmp"), {big, saved}), 0);
        }
        QCOMPARE(host.handOutError(), QString());
    }

    // The quiz can't be written for the hand-out: the teacher is told why, and the students are not told a
    // quiz follows that never comes.
    void bigQuizOnAFullDisk()
    {
        FullDisk disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString library = m_dir.filePath(QStringLiteral("library-full"));
        QVERIFY(QDir().mkpath(library));
        QString error;
        const QStringList said = play(true, library, bigQuiz(), &disk, &error);
        QCOMPARE(said.last(), QStringLiteral("no quiz"));
        QVERIFY(QDir(library).isEmpty());
        QVERIFY2(error.startsWith(QStringLiteral("The quiz couldn’t be handed out to the students: "))
                     && error.contains(QStringLiteral("there isn't enough space on the disk")),
            qPrintable(error));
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
