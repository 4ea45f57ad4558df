// The Secret Service out of reach: every call fails with a clear reason instead of hanging or crashing.
#include "SecretStore.h"

#include <QDir>
#include <QTest>

class TestSecretStoreNoBus : public QObject
{
    Q_OBJECT

private slots:
    void fails_data()
    {
        QTest::addColumn<QByteArray>("address");
        // A socket that does not exist; and no address at all (no session bus started, nothing to find).
        QTest::newRow("address pointing nowhere") << QDir::home().filePath("no-bus").prepend("unix:path=").toUtf8();
        QTest::newRow("no address") << QByteArray();
    }
    void fails()
    {
        QFETCH(QByteArray, address);
        if (address.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qunsetenv("DISPLAY");

        // A generous time-out: failing by it instead of at once would show as TimedOut.
        const int timeoutMs = 20000;
        const auto read = SecretStore::read(QStringLiteral("lumoret-test"), QStringLiteral("a"), timeoutMs);
        QVERIFY(!read.ok());
        QCOMPARE(read.code(), SecretStore::Code::Unreachable);
        QCOMPARE(read.error(), QStringLiteral("No keyring is available on this computer."));

        const auto saved = SecretStore::save(QStringLiteral("lumoret-test"), QStringLiteral("a"),
                                             QStringLiteral("Test secret"), QStringLiteral("k1"), timeoutMs);
        QVERIFY(!saved.ok());
        QCOMPARE(saved.code(), SecretStore::Code::Unreachable);

        const auto removed = SecretStore::remove(QStringLiteral("lumoret-test"), QStringLiteral("a"), timeoutMs);
        QVERIFY(!removed.ok());
        QCOMPARE(removed.code(), SecretStore::Code::Unreachable);
    }
};

QTEST_GUILESS_MAIN(TestSecretStoreNoBus)
#include "tst_secretstore_nobus.moc"
