#include "ClassroomClient.h"

#include <QSignalSpy>
#include <QTest>

class TstClassroomClient : public QObject
{
    Q_OBJECT

private slots:
    void classroom()
    {
        QCOMPARE(ClassroomClient::inviteMessage(QString(), QStringLiteral("Maths")),
                 QStringLiteral(" invited you to \"Maths\""));
        ClassroomClient client;
        client.startAdvertising(QString());
        QVERIFY(!client.isAdvertising());
        client.startAdvertising(QStringLiteral("Ann"));
        QSignalSpy restarted(&client, &ClassroomClient::advertisingChanged);
        client.startAdvertising(QStringLiteral("Ann"));
        QCOMPARE(restarted.size(), 0);
        client.receiveInvite(QStringLiteral("Mr B"), QStringLiteral("Maths"));
        QCOMPARE(client.inviteMessage(), QStringLiteral("Mr B invited you to \"Maths\""));
        client.acceptInvite();
        QVERIFY(!client.hasInvite());
        QCOMPARE(client.phase(), ClassroomClient::Phase::joining);
        client.reset();
        QCOMPARE(client.phase(), ClassroomClient::Phase::idle);
        QVERIFY(client.isAdvertising());
    }
};

QTEST_MAIN(TstClassroomClient)
#include "tst_classroomclient.moc"
