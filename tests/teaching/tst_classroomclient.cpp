#include "AccountName.h"
#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "LibraryStorage.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "QuizDocument.h"
#include "ScreenAwake.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The client's own rules: advertising, invitations and what it refuses to do alone; then with a host in
// this process (registry discovery, 127.0.0.1), what it does when the host's part goes wrong.
class TstClassroomClient : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_quizPath;
    QString m_library;

    // Hosts the quiz (its bytes replaced by raw when given) and brings Ann's client to the first question.
    struct Game
    {
        std::unique_ptr<ClassroomHost> host;
        ClassroomClient client;
        Game() { checkModel(client.lobbyModel(), client.leaderboardModel()); }
    };
    void startGame(Game &game, const std::optional<QByteArray> &raw = std::nullopt)
    {
        auto quiz = LoadedQuiz::load(m_quizPath);
        QVERIFY(quiz);
        if (raw)
            quiz->raw = *raw;
        game.host = std::make_unique<ClassroomHost>(*quiz, QStringLiteral("Ms Lee"));
        game.host->setIdentity(PeerIdentity::generate()); // another computer than the student's
        game.host->beginHosting();
        game.client.startAdvertising(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(game.host->nearby().contains(QStringLiteral("Ann")), 10000);
        game.host->invite(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(game.client.invitation()->isPending(), 10000);
        game.client.acceptInvite();
        QTRY_COMPARE_WITH_TIMEOUT(game.client.phase(), ClassroomClient::Phase::Lobby, 10000);
        QTRY_COMPARE(game.host->playerCount(), 1);
        game.host->start();
        QTRY_COMPARE(game.client.phase(), ClassroomClient::Phase::Question);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("registry")));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(QStringLiteral("registry")).toUtf8());
        m_quizPath = m_dir.filePath(QStringLiteral("Sums.lumoret"));
        QFile file(m_quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})");
        m_library = m_dir.filePath(QStringLiteral("library"));
        QVERIFY(QDir().mkpath(m_library));
        LibraryRoot::setCustomLibraryFolder(m_library);
    }

    void advertisingFollowsTheName()
    {
        ClassroomClient client;
        checkModel(client.lobbyModel(), client.leaderboardModel());
        client.startAdvertising(QString());
        QVERIFY(!client.isAdvertising());
        client.startAdvertising(QStringLiteral("Ann"));
        QVERIFY(client.isAdvertising());
        QCOMPARE(client.advertisedName(), QStringLiteral("Ann"));
        client.startAdvertising(QStringLiteral("Bo"));
        QCOMPARE(client.advertisedName(), QStringLiteral("Bo"));
    }

    void invitations_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("context");
        QTest::addColumn<QString>("title");
        QTest::newRow("no context") << std::optional<QByteArray>() << QStringLiteral("a class");
        QTest::newRow("UTF-8 title") << std::optional<QByteArray>("Unit 3 \xc3\xa9") << QStringLiteral("Unit 3 \u00e9");
        QTest::newRow("empty title") << std::optional<QByteArray>("") << QString();
        QTest::newRow("not UTF-8") << std::optional<QByteArray>("\xff\xfe") << QStringLiteral("a class");
    }

    void invitations()
    {
        QFETCH(std::optional<QByteArray>, context);
        ClassroomClient client;
        checkModel(client.lobbyModel(), client.leaderboardModel());
        client.startAdvertising(QStringLiteral("Ann"));
        client.receiveInvitation(PeerInvitation{1, PeerId(QStringLiteral("Ms Lee")), context, QString()});
        QVERIFY(client.invitation()->isPending());
        QTEST(client.invitation()->title(), "title");
        QCOMPARE(client.invitation()->message(),
            QStringLiteral("Ms Lee invited you to \"%1\"").arg(client.invitation()->title()));

        // A second invitation while one is pending is turned down; the first stays.
        client.receiveInvitation(PeerInvitation{2, PeerId(QStringLiteral("Mr Bo")), QByteArray("Other"), QString()});
        QCOMPARE(client.invitation()->hostName(), QStringLiteral("Ms Lee"));
        client.declineInvite();
        QVERIFY(!client.invitation()->isPending());
        QCOMPARE(client.phase(), ClassroomClient::Phase::Idle);
    }

    // The teacher's chip shows the code only once Ann's alert was drawn and had a second to be read. A second
    // teacher inviting while her alert is up hears that her device is busy, not that she said no, and may try
    // again.
    void codeFollowsTheDrawnAlertAndOthersHearBusy()
    {
        auto quiz = LoadedQuiz::load(m_quizPath);
        QVERIFY(quiz);
        ClassroomHost lee(*quiz, QStringLiteral("Ms Lee"));
        lee.setIdentity(PeerIdentity::generate());
        lee.beginHosting();
        ClassroomHost bo(*quiz, QStringLiteral("Mr Bo"));
        bo.setIdentity(PeerIdentity::generate());
        bo.beginHosting();
        ClassroomClient client;
        client.startAdvertising(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(lee.nearby().contains(QStringLiteral("Ann")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bo.nearby().contains(QStringLiteral("Ann")), 10000);
        lee.invite(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(client.invitation()->isPending(), 10000);
        QTest::qWait(1500);
        QCOMPARE(lee.verificationCode(QStringLiteral("Ann")), QString()); // not drawn yet
        QElapsedTimer sinceDrawn;
        sinceDrawn.start();
        client.invitationPresented();
        QTRY_VERIFY(!lee.verificationCode(QStringLiteral("Ann")).isEmpty());
        QVERIFY2(sinceDrawn.elapsed() >= 1000, qPrintable(QString::number(sinceDrawn.elapsed())));
        QCOMPARE(lee.verificationCode(QStringLiteral("Ann")), client.invitation()->invitation()->verificationCode);

        bo.invite(QStringLiteral("Ann"));
        QTRY_COMPARE_WITH_TIMEOUT(bo.inviteError(),
            QStringLiteral("Ann could not be invited. The student's device is busy. Try again in a moment."), 10000);
        QTRY_COMPARE(bo.invitedNames(), QStringList()); // free to invite again
        QCOMPARE(client.invitation()->hostName(), QStringLiteral("Ms Lee"));
        QCOMPARE(lee.inviteError(), QString());
    }

    // Without a connected host an answer is not "locked in", and an accepted invitation whose host never
    // connects is given up after the join time-out.
    void nothingHappensWithoutTheHost()
    {
        ClassroomClient client;
        checkModel(client.lobbyModel(), client.leaderboardModel());
        client.startAdvertising(QStringLiteral("Ann"));
        client.receiveInvitation(PeerInvitation{1, PeerId(QStringLiteral("Ms Lee")), QByteArray("Maths"), QString()});
        client.acceptInvite();
        QCOMPARE(client.phase(), ClassroomClient::Phase::Joining);
        // A packet from a peer that is not the inviting host changes nothing.
        client.receiveData(R"({"finished":{"leaderboard":[],"title":"Forged"}})", PeerId(QStringLiteral("Ms Lee")));
        QCOMPARE(client.phase(), ClassroomClient::Phase::Joining);
        client.submitAnswer(QStringLiteral("4"));
        QVERIFY(!client.hasAnswered());
        client.reset();
        QCOMPARE(client.phase(), ClassroomClient::Phase::Idle);
        QVERIFY(client.isAdvertising());
    }

    // An answer the session could not send (too big for one message) is not "locked in": the student
    // answers again and that one counts. Hosting and playing keep the screen awake, each until it ends.
    void unsentAnswerCanBeGivenAgain()
    {
        QCOMPARE(ScreenAwake::shared().holderCount(), 0);
        Game game;
        startGame(game);
        QCOMPARE(ScreenAwake::shared().holderCount(), 2);
        game.client.submitAnswer(QString(PeerTransport::maxDataBytes(), QLatin1Char('4')));
        QVERIFY(!game.client.hasAnswered());
        game.client.submitAnswer(QStringLiteral("4"));
        QVERIFY(game.client.hasAnswered());
        QTRY_COMPARE(game.host->answeredCount(), 1);
        QTRY_COMPARE(game.client.verdict()->wasCorrect(), std::optional<bool>(true));

        game.client.reset();
        QCOMPARE(ScreenAwake::shared().holderCount(), 1);
        game.host->stop();
        QCOMPARE(ScreenAwake::shared().holderCount(), 0);
    }

    // A handed-out quiz that is not a quiz, or a library that cannot take it, is refused on saving with the
    // reason; nothing lands in the library.
    void sharedQuizThatCannotBeSavedSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("libraryIsAFile");
        QTest::addColumn<QString>("reason");
        const QByteArray notAQuiz("{\"not\": \"a quiz\"");
        QTest::newRow("not a quiz") << notAQuiz << false << QuizDocument::decode(notAQuiz).error();
        QTest::newRow("library is a file")
            << QByteArray(R"({"questions":{"q1":{"type":["typed"],"prompts":["1 + 1 = ?"],"answers":["2"]}}})") << true
            << QStringLiteral("it is a file, not a folder.");
    }

    void sharedQuizThatCannotBeSavedSaysWhy()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, libraryIsAFile);
        QFETCH(QString, reason);
        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        if (libraryIsAFile) {
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
            LibraryRoot::setCustomLibraryFolder(blocked);
        }
        const auto restore = qScopeGuard([&] {
            LibraryRoot::setCustomLibraryFolder(m_library);
            QFile::remove(blocked);
        });
        Game game;
        startGame(game, raw);
        game.host->reveal();
        game.host->next();
        QTRY_COMPARE(game.client.phase(), ClassroomClient::Phase::Finished);
        // What the reader refuses is refused on arrival: there is nothing to save.
        QCOMPARE(game.client.sharedQuiz()->hasFile(), libraryIsAFile);
        game.client.sharedQuiz()->save();
        const QString error = game.client.sharedQuiz()->errorText();
        QVERIFY2(error.endsWith(reason), qPrintable(error));
        QVERIFY(!game.client.sharedQuiz()->saved());
        QCOMPARE(QDir(m_library).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // A student is found under the name given anywhere: the class name, else the name the welcome pages
    // ask for (the sharing name), else the account's; never left out for want of the Live Class field. A
    // teacher's computer (the Teacher style) is a student only under a class name given on purpose. The
    // account's name waits for the welcome pages, where the student may still give one.
    void advertisedUnderTheNameGiven_data()
    {
        QTest::addColumn<bool>("welcomePassed");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("expected");
        const QString account = AccountName::personOrMachine(QStringLiteral("Student"));
        QTest::newRow("no name given") << true << QString() << QString() << QString() << account;
        QTest::newRow("no name, welcome pages still up") << false << QString() << QString() << QString() << QString();
        QTest::newRow("welcome name only") << true << QString() << QString() << QStringLiteral("Alice Reed") << QStringLiteral("Alice Reed");
        QTest::newRow("blank class name") << true << QString() << QStringLiteral("  ") << QStringLiteral("Bob") << QStringLiteral("Bob");
        QTest::newRow("class name first") << true << QString() << QStringLiteral("Ada") << QStringLiteral("Room 12") << QStringLiteral("Ada");
        QTest::newRow("teacher, welcome name") << true << QStringLiteral("teacher") << QString() << QStringLiteral("Ms Lee") << QString();
        QTest::newRow("teacher, nothing") << true << QStringLiteral("teacher") << QString() << QString() << QString();
        QTest::newRow("teacher, class name") << true << QStringLiteral("teacher") << QStringLiteral("Ada") << QString() << QStringLiteral("Ada");
    }
    void advertisedUnderTheNameGiven()
    {
        QFETCH(bool, welcomePassed);
        QFETCH(QString, mode);
        QFETCH(QString, own);
        QFETCH(QString, share);
        QFETCH(QString, expected);
        QVERIFY(!expected.trimmed().isEmpty() || mode == u"teacher" || !welcomePassed);
        Preferences &prefs = Preferences::shared();
        prefs.setBool(QStringLiteral("hasShownWelcome"), welcomePassed);
        prefs.setText(QStringLiteral("libraryMode"), mode.isEmpty() ? QStringLiteral("projects") : mode);
        prefs.setText(QStringLiteral("displayName"), own);
        prefs.setText(QStringLiteral("shareDisplayName"), share);
        QCOMPARE(ClassroomClient::displayName(prefs), expected);
        for (const char *key : {"displayName", "shareDisplayName", "libraryMode", "hasShownWelcome"})
            QVERIFY2(ClassroomClient::isDisplayNameKey(QLatin1String(key)), key);

        ClassroomClient client;
        checkModel(client.lobbyModel(), client.leaderboardModel());
        client.startAdvertising(QStringLiteral("Someone"));
        client.startAdvertising(ClassroomClient::displayName(prefs));
        QCOMPARE(client.isAdvertising(), !expected.isEmpty());
        QCOMPARE(client.advertisedName(), expected);
        prefs.setText(QStringLiteral("libraryMode"), QStringLiteral("projects"));
    }

    // A teacher's own computer advertised as a student is never listed in that teacher's lobby, whatever
    // name it goes by; another computer's student is, even under the teacher's own name.
    void ownComputerIsNeverListed_data()
    {
        QTest::addColumn<QString>("ownName");
        QTest::addColumn<QString>("otherName");
        QTest::newRow("own under another name") << QStringLiteral("Room 12") << QStringLiteral("Bo");
        QTest::newRow("own under the teacher's name") << QStringLiteral("Ms Lee") << QStringLiteral("Bo");
        QTest::newRow("another under the teacher's name") << QStringLiteral("Room 12") << QStringLiteral("Ms Lee");
    }
    void ownComputerIsNeverListed()
    {
        QFETCH(QString, ownName);
        QFETCH(QString, otherName);
        auto quiz = LoadedQuiz::load(m_quizPath);
        QVERIFY(quiz);
        ClassroomHost host(*quiz, QStringLiteral("Ms Lee"));
        checkModel(host.joinedModel(), host.topFiveModel(), host.topTenModel());
        ClassroomClient own;
        checkModel(own.lobbyModel(), own.leaderboardModel());
        own.startAdvertising(ownName);
        ClassroomClient other;
        checkModel(other.lobbyModel(), other.leaderboardModel());
        other.setIdentity(PeerIdentity::generate());
        other.startAdvertising(otherName);
        // Both are advertised before the host looks, so its first look sees both.
        host.beginHosting();
        QTRY_VERIFY_WITH_TIMEOUT(host.nearby().contains(otherName), 10000);
        QCOMPARE(host.nearby(), QStringList{otherName});
        host.inviteAll();
        QTRY_VERIFY_WITH_TIMEOUT(other.invitation()->isPending(), 10000);
        QVERIFY(!own.invitation()->isPending());
        host.stop();
    }

    // A class judges typed answers by the solo player's rule: case, white space around the answer and the
    // form an accent is typed in (one character or a letter and a combining mark) do not count; a missing
    // accent or a space inside does. The accepted answer is stored decomposed.
    void classJudgesAsTheSoloPlayer()
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Cafe.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["Coffee in French?"],"answers":["cafe\u0301"]}}})");
        file.close();
        struct Row
        {
            const char *name;
            QString answer;
            bool correct;
        };
        const QList<Row> rows{
            {"Ann", QStringLiteral("caf\u00e9"), true},
            {"Bo", QStringLiteral("CAF\u00c9"), true},
            {"Cy", QStringLiteral(" \tCafe\u0301\n"), true},
            {"Di", QStringLiteral("cafe"), false},
            {"Ed", QStringLiteral("ca f\u00e9"), false},
        };
        auto quiz = LoadedQuiz::load(quizPath);
        QVERIFY(quiz);
        ClassroomHost host(*quiz, QStringLiteral("Ms Lee"));
        checkModel(host.joinedModel(), host.topFiveModel(), host.topTenModel());
        host.setIdentity(PeerIdentity::generate());
        host.beginHosting();
        std::vector<std::unique_ptr<ClassroomClient>> students;
        for (const Row &row : rows) {
            students.push_back(std::make_unique<ClassroomClient>());
            students.back()->startAdvertising(QLatin1String(row.name));
        }
        QTRY_COMPARE_WITH_TIMEOUT(host.nearby().size(), rows.size(), 10000);
        host.inviteAll();
        for (auto &student : students) {
            QTRY_VERIFY_WITH_TIMEOUT(student->invitation()->isPending(), 10000);
            student->acceptInvite();
        }
        QTRY_COMPARE_WITH_TIMEOUT(host.playerCount(), int(rows.size()), 10000);
        for (auto &student : students)
            QTRY_COMPARE(student->phase(), ClassroomClient::Phase::Lobby);
        host.start();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QTRY_COMPARE(students[i]->phase(), ClassroomClient::Phase::Question);
            students[i]->submitAnswer(rows[i].answer);
        }
        QTRY_COMPARE(host.phase(), ClassroomHost::Phase::Reveal);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QTRY_COMPARE(students[i]->phase(), ClassroomClient::Phase::Reveal);
            QVERIFY2(students[i]->verdict()->wasCorrect() == std::optional<bool>(rows[i].correct), rows[i].name);
        }
        host.stop();
    }

    // The hand-out that stopped arriving names the host it stopped coming from; other refusals keep the transport's
    // own words.
    void handOutThatStoppedNamesTheHost()
    {
        ClassroomSharedQuiz quiz;
        quiz.setFinished(QStringLiteral("Sums"), std::nullopt, true);
        QVERIFY(quiz.isPending());
        quiz.receive(QString(), PeerSession::stalledResource(), QStringLiteral("Ms <b>Lee</b>"));
        QVERIFY(!quiz.isPending());
        QCOMPARE(quiz.errorText(), QStringLiteral("The quiz stopped arriving from Ms <b>Lee</b>."));
        QVERIFY(!quiz.hasFile());

        quiz.setFinished(QStringLiteral("Sums"), std::nullopt, true);
        quiz.receive(QString(), PeerSession::truncatedResource(), QStringLiteral("Ms Lee"));
        QCOMPARE(quiz.errorText(), PeerSession::truncatedResource());
    }
};

QTEST_GUILESS_MAIN(TstClassroomClient)
#include "tst_classroomclient.moc"
