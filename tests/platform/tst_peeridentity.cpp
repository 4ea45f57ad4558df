#include "PeerIdentity.h"
#include "Preferences.h"
#include "TrustedDevices.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

class TestPeerIdentity : public QObject
{
    Q_OBJECT

private slots:
    void createdOnceThenReused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("peer-identity.key"));
        bool replaced = true;
        const auto first = PeerIdentity::loadOrCreate(path, &replaced);
        QVERIFY(first);
        QVERIFY(!replaced);
        QVERIFY(PeerIdentity::isPublicKey(first->publicKey()));
        QCOMPARE(modeOf(path), mode_t(0600));
        const QByteArray stored = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const auto again = PeerIdentity::loadOrCreate(path, &replaced);
        QVERIFY(again);
        QVERIFY(!replaced);
        QCOMPARE(again->publicKey(), first->publicKey());
        // Reading does not rewrite the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);

        // The reloaded secret is the same: what one signs, the other's public key accepts.
        const QByteArray message("transcript");
        QVERIFY(PeerIdentity::verify(first->publicKey(), message, again->sign(message)));
        QVERIFY(!PeerIdentity::verify(PeerIdentity::generate().publicKey(), message, again->sign(message)));
        QVERIFY(!PeerIdentity::verify(first->publicKey(), message + 'x', again->sign(message)));
    }

    void loosePermissionsAreTightened()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("key"));
        const auto first = PeerIdentity::loadOrCreate(path);
        QVERIFY(first);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const auto again = PeerIdentity::loadOrCreate(path);
        QVERIFY(again);
        QCOMPARE(again->publicKey(), first->publicKey());
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    void damagedFileIsReplaced_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty") << "empty";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("longer") << "longer";
        QTest::newRow("wrong magic") << "magic";
        QTest::newRow("seed bit flipped") << "seed";
        QTest::newRow("public key bit flipped") << "public";
        QTest::newRow("a FIFO") << "fifo";
    }

    void damagedFileIsReplaced()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("peer-identity.key"));
        const auto original = PeerIdentity::loadOrCreate(path);
        QVERIFY(original);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        QCOMPARE(bytes.size(), 72);
        if (damage == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(path));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            if (damage == QLatin1String("empty"))
                bytes.clear();
            else if (damage == QLatin1String("truncated"))
                bytes.chop(1);
            else if (damage == QLatin1String("longer"))
                bytes.append('\n');
            else if (damage == QLatin1String("magic"))
                bytes[0] = 'X';
            else if (damage == QLatin1String("seed"))
                bytes[10] = char(bytes[10] ^ 1);
            else if (damage == QLatin1String("public"))
                bytes[60] = char(bytes[60] ^ 1);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
        }

        bool replaced = false;
        const auto loaded = PeerIdentity::loadOrCreate(path, &replaced);
        QVERIFY(loaded);
        QVERIFY(replaced);
        QVERIFY(PeerIdentity::isPublicKey(loaded->publicKey()));
        QVERIFY(loaded->publicKey() != original->publicKey());
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).size(), 72);
        QCOMPARE(modeOf(path), mode_t(0600));
        // The new pair is kept from now on.
        const auto again = PeerIdentity::loadOrCreate(path, &replaced);
        QVERIFY(again);
        QVERIFY(!replaced);
        QCOMPARE(again->publicKey(), loaded->publicKey());
    }

    void unsavableKeyFails()
    {
        const auto loaded = PeerIdentity::loadOrCreate(QStringLiteral("/proc/nonexistent/peer-identity.key"));
        QVERIFY(!loaded);
        QVERIFY(loaded.error().endsWith(QLatin1Char('.')));
    }

    // Trust is per device key: a confirmed device is known under any name; its name on another key is a new
    // device with a warning, and stays one until that key is confirmed too. Kept across a restart.
    void trustedDevicesKnowKeysNotNames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trusted-devices.json"));
        const QByteArray first = PeerIdentity::generate().publicKey();
        const QByteArray second = PeerIdentity::generate().publicKey();
        {
            Preferences store(path);
            TrustedDevices devices(store);
            QVERIFY(!devices.isKnown(first));
            QVERIFY(!devices.isNewDeviceOfKnownName(QStringLiteral("Ms Lee"), first));
            QVERIFY(devices.warning(QStringLiteral("Ms Lee"), first).isEmpty());
            devices.remember(QStringLiteral("Ms Lee"), first);
            devices.remember(QStringLiteral("Ms Lee"), QByteArray("short")); // not a key: ignored
            QVERIFY(store.flush());
        }
        Preferences store(path);
        TrustedDevices devices(store);
        QVERIFY(devices.isKnown(first));
        QVERIFY(!devices.isNewDeviceOfKnownName(QStringLiteral("Renamed"), first));
        QVERIFY(devices.isNewDeviceOfKnownName(QStringLiteral("Ms Lee"), second));
        QVERIFY(devices.warning(QStringLiteral("Ms Lee"), second).contains(QLatin1String("New device")));
        QVERIFY(!devices.isNewDeviceOfKnownName(QStringLiteral("Mr Tan"), second));
        devices.remember(QStringLiteral("Ms Lee"), second);
        QVERIFY(!devices.isNewDeviceOfKnownName(QStringLiteral("Ms Lee"), second));
    }
};

QTEST_GUILESS_MAIN(TestPeerIdentity)
#include "tst_peeridentity.moc"
