#include "ClassroomClient.h"
#include "Preferences.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The client's own rules, without a host: advertising, invitations and what it refuses to do alone.
class TstClassroomClient : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("registry")));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(QStringLiteral("registry")).toUtf8());
    }

    void advertisingFollowsTheName()
    {
        ClassroomClient client;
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
        client.startAdvertising(QStringLiteral("Ann"));
        client.receiveInvitation(PeerInvitation{1, PeerId(QStringLiteral("Ms Lee")), context});
        QVERIFY(client.hasInvite());
        QTEST(client.inviteTitle(), "title");
        QCOMPARE(client.inviteMessage(), QStringLiteral("Ms Lee invited you to \"%1\"").arg(client.inviteTitle()));

        // A second invitation while one is pending is turned down; the first stays.
        client.receiveInvitation(PeerInvitation{2, PeerId(QStringLiteral("Mr Bo")), QByteArray("Other")});
        QCOMPARE(client.inviteHostName(), QStringLiteral("Ms Lee"));
        client.declineInvite();
        QVERIFY(!client.hasInvite());
        QCOMPARE(client.phase(), ClassroomClient::Phase::idle);
    }

    // Without a connected host an answer is not "locked in", and an accepted invitation whose host never
    // connects is given up after the join time-out.
    void nothingHappensWithoutTheHost()
    {
        ClassroomClient client;
        client.startAdvertising(QStringLiteral("Ann"));
        client.receiveInvitation(PeerInvitation{1, PeerId(QStringLiteral("Ms Lee")), QByteArray("Maths")});
        client.acceptInvite();
        QCOMPARE(client.phase(), ClassroomClient::Phase::joining);
        // A packet from a peer that is not the inviting host changes nothing.
        client.receiveData(R"({"finished":{"leaderboard":[],"title":"Forged"}})", PeerId(QStringLiteral("Ms Lee")));
        QCOMPARE(client.phase(), ClassroomClient::Phase::joining);
        client.submitAnswer(QStringLiteral("4"));
        QVERIFY(!client.hasAnswered());
        client.reset();
        QCOMPARE(client.phase(), ClassroomClient::Phase::idle);
        QVERIFY(client.isAdvertising());
    }

    // The classroom's name: its own "displayName" first, else the sharing name Settings offers (trimmed),
    // so a student who typed a name in Settings can be invited.
    void displayNameFallsBackToTheSharingName_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << QString() << QString() << QString();
        QTest::newRow("sharing name") << QString() << QStringLiteral("  Ada \n") << QStringLiteral("Ada");
        QTest::newRow("own name wins") << QStringLiteral("Room 12") << QStringLiteral("Ada") << QStringLiteral("Room 12");
        QTest::newRow("blank own name") << QStringLiteral("  ") << QStringLiteral("Ada") << QStringLiteral("Ada");
    }
    void displayNameFallsBackToTheSharingName()
    {
        QFETCH(QString, own);
        QFETCH(QString, share);
        QFETCH(QString, expected);
        Preferences &prefs = Preferences::shared();
        prefs.setText(QStringLiteral("displayName"), own);
        prefs.setText(QStringLiteral("shareDisplayName"), share);
        QCOMPARE(ClassroomClient::displayName(prefs), expected);
        QVERIFY(ClassroomClient::isDisplayNameKey(QStringLiteral("shareDisplayName")));
    }
};

QTEST_GUILESS_MAIN(TstClassroomClient)
#include "tst_classroomclient.moc"
