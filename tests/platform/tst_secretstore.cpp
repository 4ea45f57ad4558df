// Runs under tests/with-keyring.sh: a private session bus with an unlocked GNOME Keyring. secret-tool, the
// keyring's own client, judges what is stored.
#include "SecretStore.h"
#include "TestSupport.h"

#include <QTest>

using namespace TestSupport;

namespace {

const QString Service = QStringLiteral("lumoret-test");

ProcessResult secretTool(const QStringList &args)
{
    return run(QStringLiteral("secret-tool"), args);
}

// The items secret-tool finds for the pair, as their "secret = ..." lines.
QList<QByteArray> storedSecrets(const QString &account)
{
    const ProcessResult r = secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                                        Service, QStringLiteral("account"), account});
    QList<QByteArray> secrets;
    for (const QByteArray &line : r.out.split('\n'))
        if (line.startsWith("secret = "))
            secrets.append(line.mid(9));
    return secrets;
}

// Locks the keyring's default collection through the Secret Service's own interface.
bool lockKeyring()
{
    return run(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")})
               .exitCode
        == 0;
}

} // namespace

class TestSecretStore : public QObject
{
    Q_OBJECT

private slots:
    void saveReplaceRemove()
    {
        const QString account = QStringLiteral("first");
        QCOMPARE(storedSecrets(account), QList<QByteArray>{});
        auto missing = SecretStore::read(Service, account);
        QVERIFY_OK(missing);
        QVERIFY(!missing->has_value());

        QVERIFY(SecretStore::save(Service, account, QStringLiteral("Test secret"), QStringLiteral("k1")).ok());
        QCOMPARE(storedSecrets(account), QList<QByteArray>{"k1"});
        QCOMPARE(SecretStore::read(Service, account).value(), std::optional<QString>(QStringLiteral("k1")));

        // Saving again replaces the item instead of adding a second one.
        const QString other = QStringLiteral("s\u00e9cr\u00eat \u2713");
        QVERIFY(SecretStore::save(Service, account, QStringLiteral("Test secret"), other).ok());
        QCOMPARE(storedSecrets(account), QList<QByteArray>{other.toUtf8()});
        QCOMPARE(SecretStore::read(Service, account).value(), std::optional<QString>(other));

        // Another account is a separate secret, untouched by removing this one.
        QVERIFY(SecretStore::save(Service, QStringLiteral("second"), QStringLiteral("Test secret"),
                                  QStringLiteral("k2")).ok());
        QVERIFY(SecretStore::remove(Service, account).ok());
        QCOMPARE(storedSecrets(account), QList<QByteArray>{});
        QCOMPARE(secretTool({QStringLiteral("lookup"), QStringLiteral("service"), Service,
                             QStringLiteral("account"), account}).exitCode, 1);
        QVERIFY(!SecretStore::read(Service, account).value().has_value());
        QCOMPARE(storedSecrets(QStringLiteral("second")), QList<QByteArray>{"k2"});

        // Removing what is not there is no failure.
        QVERIFY(SecretStore::remove(Service, account).ok());
    }

    // A call that gives up (here at once) is cancelled and left behind; the next ones still work.
    void givesUpInTime()
    {
        const QString account = QStringLiteral("slow");
        QVERIFY(SecretStore::save(Service, account, QStringLiteral("Test secret"), QStringLiteral("k3")).ok());
        const auto late = SecretStore::read(Service, account, 0);
        QVERIFY(!late.ok());
        QCOMPARE(late.code(), SecretStore::Code::TimedOut);
        QCOMPARE(SecretStore::read(Service, account).value(), std::optional<QString>(QStringLiteral("k3")));
        QVERIFY(SecretStore::remove(Service, account).ok());
        QCOMPARE(storedSecrets(account), QList<QByteArray>{});
    }

    void readsItemsOtherToolsStored()
    {
        const ProcessResult stored = run(QStringLiteral("secret-tool"),
                                         {QStringLiteral("store"), QStringLiteral("--label=by hand"),
                                          QStringLiteral("service"), Service, QStringLiteral("account"),
                                          QStringLiteral("by-hand")},
                                         "typed elsewhere");
        QCOMPARE(stored.exitCode, 0);
        QCOMPARE(SecretStore::read(Service, QStringLiteral("by-hand")).value(),
                 std::optional<QString>(QStringLiteral("typed elsewhere")));
    }

    // Last, as it locks the keyring: with no prompt to unlock it (no display), calls fail with a reason.
    void lockedKeyringRefuses()
    {
        QVERIFY(SecretStore::save(Service, QStringLiteral("locked"), QStringLiteral("Test secret"),
                                  QStringLiteral("k4")).ok());
        QVERIFY(lockKeyring());
        const auto saved = SecretStore::save(Service, QStringLiteral("locked"), QStringLiteral("Test secret"),
                                             QStringLiteral("k5"));
        QVERIFY(!saved.ok());
        QCOMPARE(saved.code(), SecretStore::Code::Refused);
        QCOMPARE(saved.error(), QStringLiteral("The keyring refused the request."));
        // The keyring skips a locked item without an error: the secret is still there, and removing says so.
        const Result<void> removed = SecretStore::remove(Service, QStringLiteral("locked"));
        QVERIFY(!removed.ok());
        QCOMPARE(removed.code(), SecretStore::Code::Refused);
        QCOMPARE(removed.error(), QStringLiteral("The keyring is locked."));
        // Nothing there to keep: removing still succeeds.
        QVERIFY(SecretStore::remove(Service, QStringLiteral("never stored")).ok());
    }

};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
