#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "HostileArchive.h"
#include "LibraryStorage.h"
#include "QuizDocument.h"
#include "QuizFileLoader.h"
#include "TrustedDevices.h"
#include "PeerTransportWire.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

using namespace std::chrono_literals;

// Classroom peers that do what an honest one would not, written by hand in this process (registry
// discovery, 127.0.0.1): a student forging answers, a host pushing resources nobody asked for or a quiz
// that is an archive bomb, and two students under one name.
class TstClassroomHostile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_quizPath;
    QString m_area;    // the library folder and its surroundings, which must not change
    QString m_library;
    QString m_temp;    // where the transport keeps what is on its way in
    QString m_sources; // what the hostile peers send

    QStringList filesAround() const { return HostileArchive::filesUnder(m_area); }

    QStringList incomingLeftovers() const
    {
        return QDir(m_temp).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QString makeArchive(const QString &kind)
    {
        return HostileArchive::make(kind, m_sources, m_area + QStringLiteral("/escaped-absolute.txt"));
    }

    static QByteArray contentsOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The host's side written by hand: it invites Ann's client and then says what the test makes it say.
    struct HostileHost
    {
        PeerId me{QStringLiteral("Ms Lee")};
        PeerBrowser browser{me, QLatin1String(ClassroomWire::ServiceType)};
        PeerSession session{me};
        PeerId student;

        bool join(ClassroomClient &client)
        {
            QSignalSpy found(&browser, &PeerBrowser::peerFound);
            client.startAdvertising(QStringLiteral("Ann"));
            browser.start();
            if (!QTest::qWaitFor([&] { return !found.isEmpty(); }, 10000))
                return false;
            student = found.first().at(0).value<PeerId>();
            browser.invitePeer(student, &session, QByteArray("Class"), 10s);
            if (!QTest::qWaitFor([&] { return client.invitation()->isPending(); }, 10000))
                return false;
            client.acceptInvite();
            return QTest::qWaitFor([&] {
                return session.state(student) == PeerSession::State::Connected
                    && client.phase() == ClassroomClient::Phase::Lobby;
            }, 10000);
        }

        void say(const ClassroomMessage &message) { QVERIFY(session.send(*ClassroomWire::encode(message), {student})); }

        // The sender's outcome: empty when the student took the file, else the student's refusal.
        QString push(const QString &path, const std::optional<PeerSealedFile> &sealed = std::nullopt)
        {
            const QString name = QLatin1String(ClassroomWire::QuizResourceName);
            auto transfer = sealed ? session.sendSealed(*sealed, name, student) : session.sendResource(path, name, student);
            if (!transfer)
                return QStringLiteral("not sent: ") + transfer.error();
            std::optional<QString> outcome;
            QObject::connect(*transfer, &PeerTransfer::finished, &session, [&](const QString &e) { outcome = e; });
            if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 30000))
                return QStringLiteral("no answer");
            return *outcome;
        }
    };

    // A student's side written by hand, joining whatever invites it and answering the way the test says.
    struct HostileStudent
    {
        PeerId me;
        PeerAdvertiser advertiser;
        PeerSession session;
        PeerId host;
        std::function<void(const ClassroomMessage &)> onMessage;

        explicit HostileStudent(const QString &name)
            : me(name), advertiser(me, {}, QLatin1String(ClassroomWire::ServiceType)), session(me)
        {
            QObject::connect(&advertiser, &PeerAdvertiser::invitationReceived, &advertiser,
                [this](const PeerInvitation &invitation) {
                    host = invitation.peer;
                    advertiser.answerInvitation(invitation.id, &session);
                });
            QObject::connect(&session, &PeerSession::dataReceived, &session, [this](const QByteArray &data) {
                if (const auto message = ClassroomWire::decodeMessage(data); message && onMessage)
                    onMessage(*message);
            });
            advertiser.start();
        }

        void answer(qint64 index, const QString &text)
        {
            (void)session.send(*ClassroomWire::encode(ClassroomAnswer{index, text}), {host}); // the host's state tells
        }
    };

    std::unique_ptr<ClassroomHost> hostQuiz()
    {
        auto quiz = LoadedQuiz::load(m_quizPath);
        if (!quiz)
            return nullptr;
        auto host = std::make_unique<ClassroomHost>(*quiz, QStringLiteral("Ms Lee"));
        host->setIdentity(PeerIdentity::generate()); // another computer than the students in this process
        host->beginHosting();
        return host;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("registry")));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(QStringLiteral("registry")).toUtf8());
        m_area = m_dir.filePath(QStringLiteral("area"));
        m_library = m_area + QStringLiteral("/library");
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        m_sources = m_dir.filePath(QStringLiteral("sources"));
        for (const QString &folder : {m_library, m_temp, m_sources})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile(m_area + QStringLiteral("/neighbour.lumoret")).open(QIODevice::WriteOnly));
        qputenv("TMPDIR", m_temp.toUtf8());
        LibraryRoot::setCustomLibraryFolder(m_library);
        m_quizPath = m_sources + QStringLiteral("/Sums.lumoret");
        // Two questions with one answer, in whatever order the host shuffles them.
        writeFile(m_quizPath, R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]},)"
                              R"("q2":{"type":["typed"],"prompts":["3 + 1 = ?"],"answers":["4"]}}})");
    }

    // Mallory answers a question that does not exist, the current one twice (wrong, then right), again
    // after the reveal, and offers the host a file. None of it counts; Ann's class goes on and is scored.
    void forgedAnswersAreNotCounted()
    {
        auto host = hostQuiz();
        QVERIFY(host);
        ClassroomClient ann;
        ann.startAdvertising(QStringLiteral("Ann"));
        HostileStudent mallory(QStringLiteral("Mallory"));
        QString offered = QStringLiteral("none yet");
        bool lateSent = false;
        mallory.onMessage = [&](const ClassroomMessage &message) {
            if (const auto *q = std::get_if<ClassroomMessages::Question>(&message)) {
                if (q->question.index == 0) {
                    for (const qint64 index : {qint64(5), qint64(-1), qint64(2)})
                        mallory.answer(index, QStringLiteral("4"));
                    mallory.answer(0, QStringLiteral("nope"));
                    mallory.answer(0, QStringLiteral("4"));
                    auto transfer = mallory.session.sendResource(m_quizPath, QStringLiteral("x"), mallory.host);
                    if (transfer)
                        connect(*transfer, &PeerTransfer::finished, this, [&](const QString &e) { offered = e; });
                } else {
                    mallory.answer(q->question.index, QStringLiteral("nope"));
                }
            } else if (std::holds_alternative<ClassroomMessages::Reveal>(message) && !lateSent) {
                lateSent = true;
                mallory.answer(0, QStringLiteral("4"));
            }
        };
        QTRY_COMPARE_WITH_TIMEOUT(host->nearby().size(), 2, 10000);
        host->inviteAll();
        QTRY_VERIFY_WITH_TIMEOUT(ann.invitation()->isPending(), 10000);
        ann.acceptInvite();
        QTRY_COMPARE_WITH_TIMEOUT(host->playerCount(), 2, 10000);
        QTRY_COMPARE(ann.phase(), ClassroomClient::Phase::Lobby);
        host->start();

        for (int question = 0; question < 2; ++question) {
            QTRY_COMPARE(ann.phase(), ClassroomClient::Phase::Question);
            QCOMPARE(ann.questionIndex(), question);
            ann.submitAnswer(QStringLiteral("4"));
            // Mallory's one answer and Ann's: the question ends without waiting for the clock.
            QTRY_COMPARE(host->phase(), ClassroomHost::Phase::Reveal);
            QCOMPARE(host->answeredCount(), 2);
            QTRY_COMPARE(ann.phase(), ClassroomClient::Phase::Reveal);
            QCOMPARE(ann.verdict()->wasCorrect(), std::optional<bool>(true));
            host->next();
        }
        QTRY_COMPARE(ann.phase(), ClassroomClient::Phase::Finished);
        QCOMPARE(offered, QStringLiteral("The receiver did not ask for this resource."));
        const QList<ClassroomPlayer> ranked = host->rankedPlayers();
        QCOMPARE(ranked.size(), 2);
        QCOMPARE(ranked.at(0).name, QStringLiteral("Ann"));
        QVERIFY(ranked.at(0).score >= 2 * ClassroomHost::points(0, 20));
        QCOMPARE(ranked.at(1), (ClassroomPlayer{QStringLiteral("Mallory"), 0}));
    }

    // A relay posing as the teacher dials Ann again and again from fresh keys, to learn codes until one matches the
    // teacher's chip. Her screen draws each alert at once; she reads it, and says no. A code goes out only once an
    // alert was up for a second, and then at one pace for every device she does not know: a relay that gives up
    // within the second learns nothing, and one that waits learns a code per alert she had time to read, no
    // faster than that pace.
    void grindingRelayLearnsCodesOnlyFromReadAlerts_data()
    {
        QTest::addColumn<int>("readMs");   // how long each alert stays before she declines it
        QTest::addColumn<int>("giveUpMs"); // the relay's time-out
        QTest::addColumn<int>("mostCodes");
        QTest::newRow("the relay hangs up within the second") << 300 << 1000 << 0;
        QTest::newRow("she reads for a second and a half") << 1500 << 5000 << 3 + 1;
    }
    void grindingRelayLearnsCodesOnlyFromReadAlerts()
    {
        QFETCH(int, readMs);
        QFETCH(int, giveUpMs);
        QFETCH(int, mostCodes);
        ClassroomClient ann;
        ann.setIdentity(PeerIdentity::generate());
        QSet<quint64> alerts;
        connect(ann.invitation(), &ClassroomInvitation::changed, &ann, [&] {
            if (!ann.invitation()->isPending() || alerts.contains(ann.invitation()->invitation()->id))
                return;
            alerts.insert(ann.invitation()->invitation()->id);
            ann.invitationPresented(); // drawn at once
            QTimer::singleShot(readMs, &ann, [&ann] { ann.declineInvite(); });
        });

        const PeerId relay(QStringLiteral("Ms Lee"));
        PeerBrowser browser(relay, QLatin1String(ClassroomWire::ServiceType));
        QSignalSpy found(&browser, &PeerBrowser::peerFound);
        ann.startAdvertising(QStringLiteral("Ann"));
        browser.start();
        QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty(), 10000);
        const PeerId student = found.first().at(0).value<PeerId>();

        int tries = 0;
        int codes = 0;
        std::array<std::unique_ptr<PeerSession>, 4> grinders;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            for (auto &grinder : grinders) {
                if (grinder && grinder->state(student) != PeerSession::State::NotConnected)
                    continue;
                grinder = std::make_unique<PeerSession>(relay);
                grinder->setIdentity(PeerIdentity::generate());
                connect(grinder.get(), &PeerSession::verificationCodeKnown, this, [&codes] { ++codes; });
                browser.invitePeer(student, grinder.get(), QByteArray("Class"), std::chrono::milliseconds(giveUpMs));
                ++tries;
            }
            QTest::qWait(10);
        }
        qInfo("%d tries, %d codes learned, %lld alerts shown", tries, codes, qlonglong(alerts.size()));
        QVERIFY(tries > 20);
        QVERIFY(!alerts.isEmpty());
        // Three at once, then one per 30 s, however many names and machines it tries from.
        QVERIFY2(codes <= mostCodes, qPrintable(QString::number(codes)));
        QVERIFY(codes <= alerts.size());
        if (mostCodes > 0)
            QVERIFY(codes >= 1); // it does learn the codes of the alerts she read
    }

    // Two devices under "Student 1" (the second an impostor in a process with a key of its own) are two
    // students: both listed, told apart by their codes, both invited and each scored for its own answer.
    void sameNameTwoStudents()
    {
        auto host = hostQuiz();
        QVERIFY(host);
        ClassroomClient real;
        real.startAdvertising(QStringLiteral("Student 1"));
        QTRY_COMPARE_WITH_TIMEOUT(host->nearby().size(), 1, 10000);
        const QString home = m_dir.filePath(QStringLiteral("impostor"));
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *key : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.insert(QLatin1String(key), home + QLatin1Char('/') + QLatin1String(key));
        QProcess impostor;
        impostor.setProcessEnvironment(env);
        impostor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        impostor.start(QStringLiteral(CLASSROOM_STUDENT), {QStringLiteral("Student 1"), QStringLiteral("nope"), home});
        QVERIFY(impostor.waitForStarted());
        const auto stop = qScopeGuard([&] {
            impostor.kill();
            impostor.waitForFinished();
        });
        QTRY_COMPARE_WITH_TIMEOUT(host->nearby(), QStringList(2, QStringLiteral("Student 1")), 10000);
        host->inviteAll();
        QTRY_VERIFY_WITH_TIMEOUT(real.invitation()->isPending(), 10000);
        real.acceptInvite();
        QTRY_COMPARE_WITH_TIMEOUT(host->playerCount(), 2, 10000);
        QCOMPARE(host->nearbyLabelsModel()->stringList(), QStringList(2, QStringLiteral("\u2713 Student 1")));
        const QStringList codes = host->nearbyCodes();
        QCOMPARE(codes.size(), 2);
        QCOMPARE(codes.at(0), real.verificationCode());
        QVERIFY(!codes.at(1).isEmpty() && codes.at(1) != codes.at(0));
        // Joining remembered neither device; the teacher confirms the real student's code, and the impostor under
        // that name is a new device beside its code from then on, joined as it is.
        QVERIFY(!TrustedDevices::shared().isKnown(real.identity().publicKey()));
        QCOMPARE(host->nearbyNotes(), QStringList(2, QString()));
        QVERIFY(host->confirmCodeAt(0));
        QCOMPARE(host->nearbyNotes(), (QStringList{QString(), QStringLiteral("new device")}));
        QCOMPARE(host->nearbyCodes(), codes);

        QTRY_COMPARE(real.phase(), ClassroomClient::Phase::Lobby);
        host->start();
        QTRY_COMPARE(real.phase(), ClassroomClient::Phase::Question);
        real.submitAnswer(QStringLiteral("4"));
        QTRY_COMPARE_WITH_TIMEOUT(host->phase(), ClassroomHost::Phase::Reveal, 10000);
        QTRY_COMPARE(real.verdict()->wasCorrect(), std::optional<bool>(true));
        // Ranked: the real student's right answer first, the impostor's wrong one scoring nothing.
        const QList<ClassroomPlayer> ranked = host->rankedPlayers();
        QCOMPARE(ranked.size(), 2);
        QCOMPARE(ranked.at(0).name, QStringLiteral("Student 1"));
        QVERIFY(ranked.at(0).score > 0);
        QCOMPARE(ranked.at(1), (ClassroomPlayer{QStringLiteral("Student 1"), 0}));
        QString said;
        QTRY_VERIFY((said += QString::fromUtf8(impostor.readAllStandardOutput())).contains(u"result false 0 0"));
    }

    // What a host pushes at a student: a resource only once it said the quiz follows, one, within a
    // quiz's size, and only a quiz the reader takes. Nothing else lands anywhere.
    // A class that ends under the student, not by the host's finish, says why once the cover is gone.
    void classLostIsSaid()
    {
        ClassroomClient client;
        HostileHost host;
        QVERIFY(host.join(client));
        QCOMPARE(client.invitation()->lostReason(), QString());
        host.session.disconnectPeers();
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::Idle);
        QCOMPARE(client.invitation()->lostReason(), PeerSession::closedByPeer());
        client.invitation()->dismissLostReason();
        QCOMPARE(client.invitation()->lostReason(), QString());
    }

    void studentTakesOnlyTheAnnouncedQuiz_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("pushed");      // the first push's outcome at the host
        QTest::addColumn<QString>("errorShown");  // the student's finished screen; "reader" for the reader's
        QTest::addColumn<bool>("offeredToSave");
        const QString notAsked = QStringLiteral("The receiver did not ask for this resource.");
        const QString tooLarge = QStringLiteral("The resource is larger than the receiver takes.");
        QTest::newRow("resource in the lobby") << "lobby" << notAsked << QString() << false;
        QTest::newRow("larger than any quiz") << "huge" << tooLarge
                                              << tooLarge << false;
        QTest::newRow("zip bomb as the quiz") << "bomb" << QString() << "reader" << false;
        QTest::newRow("entries climbing out") << "dotdot" << QString() << "reader" << false;
        QTest::newRow("zip bomb in the message") << "inline bomb" << QString() << "reader" << false;
        QTest::newRow("a second quiz after the first") << "second" << QString() << QString() << true;
        QTest::newRow("finished twice, two quizzes") << "finished twice" << QString() << QString() << true;
    }

    void studentTakesOnlyTheAnnouncedQuiz()
    {
        QFETCH(QString, attack);
        QFETCH(QString, pushed);
        QFETCH(QString, errorShown);
        QFETCH(bool, offeredToSave);
        const QStringList before = filesAround();
        ClassroomClient client;
        HostileHost host;
        QVERIFY(host.join(client));

        QString path = m_quizPath;
        if (attack == u"huge") {
            path = m_sources + QStringLiteral("/huge");
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(QuizFileLoader::MaxQuizJsonBytes + 1));
        } else if (attack.endsWith(u"bomb") || attack == u"dotdot") {
            path = makeArchive(attack == u"dotdot" ? attack : QStringLiteral("bomb"));
            QVERIFY(!path.isEmpty());
        }
        if (attack == u"inline bomb") {
            host.say(ClassroomMessages::Finished{{}, QStringLiteral("Class"), contentsOf(path), false});
        } else if (attack != u"lobby") {
            for (int i = 0; i < (attack == u"finished twice" ? 2 : 1); ++i)
                host.say(ClassroomMessages::Finished{{}, QStringLiteral("Class"), std::nullopt, true});
            QTRY_COMPARE(client.phase(), ClassroomClient::Phase::Finished);
        }
        if (attack != u"inline bomb")
            QCOMPARE(host.push(path), pushed);
        if (attack == u"second" || attack == u"finished twice" || attack == u"lobby")
            QCOMPARE(host.push(path), QStringLiteral("The receiver did not ask for this resource."));
        QTRY_VERIFY(!client.sharedQuiz()->isPending());
        QTRY_COMPARE(client.phase(),
            attack == u"lobby" ? ClassroomClient::Phase::Lobby : ClassroomClient::Phase::Finished);

        if (errorShown == u"reader")
            errorShown = QuizDocument::decode(contentsOf(path)).error();
        QCOMPARE(client.sharedQuiz()->errorText(), errorShown);
        QCOMPARE(client.sharedQuiz()->hasFile(), offeredToSave);
        if (offeredToSave)
            QCOMPARE(*client.sharedQuiz()->file(), contentsOf(m_quizPath));
        QCOMPARE(host.session.state(host.student), PeerSession::State::Connected);
        QCOMPARE(filesAround(), before);
        QTRY_COMPARE(incomingLeftovers(), QStringList());
    }

    // A hand-out sealed once for the class, altered on its way to one student: that student is told so and
    // keeps nothing, and stays in the class.
    void studentRefusesAnAlteredHandOut_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("refusal"); // the transport's
        QTest::addColumn<QString>("said");    // what the student's screen says
        QTest::newRow("as sealed") << QString() << QString() << QString();
        QTest::newRow("a chunk altered") << "altered" << PeerSession::alteredResource() << PeerSession::alteredResource();
        QTest::newRow("cut short") << "truncated" << PeerSession::truncatedResource()
                                   << PeerSession::truncatedResource();
        QTest::newRow("another key") << "key" << PeerSession::alteredResource() << PeerSession::alteredResource();
        // Sealed as sent, but no quiz: read up to its first NUL, not whole, and refused as the library's reader
        // refuses it.
        QTest::newRow("zeros") << "zeros" << QString() << QStringLiteral("as the library says");
    }

    void studentRefusesAnAlteredHandOut()
    {
        QFETCH(QString, fault);
        QFETCH(QString, refusal);
        QFETCH(QString, said);
        const QStringList before = filesAround();
        ClassroomClient client;
        HostileHost host;
        QVERIFY(host.join(client));
        // Two chunks and more, so the stream can be cut after a whole one.
        QByteArray quiz = fault == u"zeros"
            ? QByteArray(16 * 1024 * 1024, '\0')
            : "{\"questions\":{\"q1\":{\"type\":[\"typed\"],\"prompts\":[\"2 + 2 = ?\"],\"answers\":[\"4\"],"
              "\"refrence\":[\""
                + QByteArray(600 * 1024, 'x') + "\"]}}}";
        QTemporaryDir dir;
        if (said == u"as the library says") {
            const QString copy = dir.filePath(QStringLiteral("copy.lumoretn"));
            writeFile(copy, quiz);
            const auto read = QuizFileLoader::readQuizJson(copy);
            QVERIFY(!read);
            said = read.error();
        }
        QBuffer source(&quiz);
        QVERIFY(source.open(QIODevice::ReadOnly));
        auto sealed = PeerSealedFile::seal(source, dir.filePath(QStringLiteral("sealed")));
        QVERIFY(sealed.ok());
        {
            QFile file(sealed->path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (fault == u"altered") {
                file.seek(PeerWire::ChunkBytes + 500);
                const char c = file.peek(1).at(0);
                file.write(QByteArray(1, char(c ^ 0x20)));
            } else if (fault == u"truncated") {
                QVERIFY(file.resize(2 * PeerWire::SealedChunkBytes));
            }
        }
        if (fault == u"key")
            sealed->key = QByteArray(PeerWire::SealedKeyBytes, '\x07');
        host.say(ClassroomMessages::Finished{{}, QStringLiteral("Class"), std::nullopt, true});
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::Finished);
        QCOMPARE(host.push(QString(), *sealed), refusal);
        QTRY_VERIFY(!client.sharedQuiz()->isPending());
        QCOMPARE(client.sharedQuiz()->errorText(),
            said);
        QCOMPARE(client.sharedQuiz()->hasFile(), said.isEmpty());
        if (said.isEmpty())
            QCOMPARE(*client.sharedQuiz()->file(), quiz);
        QCOMPARE(host.session.state(host.student), PeerSession::State::Connected);
        QCOMPARE(filesAround(), before);
        QTRY_COMPARE(incomingLeftovers(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstClassroomHostile)
#include "tst_classroomhostile.moc"
