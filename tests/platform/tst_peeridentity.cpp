/*
 * Exercises the key file that identifies a device, the list of confirmed devices and the names
 * shown for them. The key tests put something at a path, call loadOrCreate and then look at three
 * things: the returned identity, the change text, and what lies on disk. An empty change text
 * means nothing was replaced. The trust tests remember a name with a key, then ask about another
 * name or key, so the answer shows which of the two counted. Temporary folders keep the slots
 * independent of each other.
 */
#include "AccountName.h"
#include "PeerIdentity.h"
#include "Preferences.h"
#include "TrustedDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Gives the permission bits, or 0 when stat fails, so a missing file can't pass a comparison with
// 0600. It follows links, and it doesn't open the file, so a FIFO can't block it.
mode_t modeOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

using namespace Qt::StringLiterals;

class TestPeerIdentity : public QObject
{
    Q_OBJECT

private slots:
    void createdOnceThenReused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("peer-identity.key"));
        // Starts non-empty, so the check below proves that the call cleared it rather than left it
        // alone.
        QString change = QStringLiteral("unset");
        const auto first = PeerIdentity::loadOrCreate(path, &change);
        QVERIFY(first);
        QVERIFY(change.isEmpty());
        QVERIFY(PeerIdentity::isPublicKey(first->publicKey()));
        QCOMPARE(modeOf(path), mode_t(0600));
        // Read before the second load, to compare with the file afterwards.
        const QByteArray stored = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const auto again = PeerIdentity::loadOrCreate(path, &change);
        QVERIFY(again);
        QVERIFY(change.isEmpty());
        QCOMPARE(again->publicKey(), first->publicKey());
        // Reading does not rewrite the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);

        // The reloaded secret is the same: what one signs, the other's public key accepts.
        const QByteArray message("transcript");
        QVERIFY(PeerIdentity::verify(first->publicKey(), message, again->sign(message)));
        // The two refusals show that verify really depends on the key and the message: one that
        // accepted everything would pass the line above.
        QVERIFY(!PeerIdentity::verify(PeerIdentity::generate().publicKey(), message, again->sign(message)));
        QVERIFY(!PeerIdentity::verify(first->publicKey(), message + 'x', again->sign(message)));
    }

    void loosePermissionsAreTightened()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("key"));
        const auto first = PeerIdentity::loadOrCreate(path);
        QVERIFY(first);
        // Makes the mode 0604. The load has to bring it back to 0600 and still return the same
        // key: a loose mode is not damage, so no new pair is made.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const auto again = PeerIdentity::loadOrCreate(path);
        QVERIFY(again);
        QCOMPARE(again->publicKey(), first->publicKey());
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    void damagedFileIsReplaced_data()
    {
        QTest::addColumn<QString>("damage");
        // The left text names the row in the output; the right one picks the branch that does the
        // damage.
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
        // The damage below writes at fixed offsets up to 60, so the layout's size is pinned first.
        QCOMPARE(bytes.size(), 72);
        if (damage == QLatin1String("fifo")) {
            // The regular file has to go first, as mkfifo fails on a name in use. Opening a FIFO
            // for reading blocks until a writer comes, so a load that simply opened the path would
            // hang here.
            QVERIFY(QFile::remove(path));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // Empty, truncated and longer change the size (0, 71 and 73 bytes). The other three
            // keep all 72 bytes and alter one of them, so a check of the size alone would miss
            // them.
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
            // Closing flushes the buffered bytes, so the load below sees the damaged file whole.
            file.close();
        }

        QString change;
        const auto loaded = PeerIdentity::loadOrCreate(path, &change);
        QVERIFY(loaded);
        QVERIFY2(change.contains(QLatin1String("new key")), qPrintable(change));
        QVERIFY(PeerIdentity::isPublicKey(loaded->publicKey()));
        // What was there is kept aside, unopened when it was a FIFO, byte for byte otherwise.
        const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("peer-identity.key.bad-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
        // Exactly one entry: the old file is set aside once. The System filter is what lets the
        // listing include a FIFO.
        QCOMPARE(kept.size(), 1);
        QVERIFY(change.contains(kept.first()));
        if (damage == QLatin1String("fifo")) {
            QVERIFY(modeOf(dir.filePath(kept.first())) != 0);
            struct stat st{};
            // lstat describes the entry itself without opening it, so the type can be checked with
            // no writer at the other end.
            QCOMPARE(::lstat(QFile::encodeName(dir.filePath(kept.first())).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        } else {
            QFile aside(dir.filePath(kept.first()));
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), bytes);
        }
        // Holds for every row, even where one bit of the public key alone was flipped: the old
        // pair is not repaired but replaced.
        QVERIFY(loaded->publicKey() != original->publicKey());
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).size(), 72);
        QCOMPARE(modeOf(path), mode_t(0600));
        // The new pair is kept from now on.
        const auto again = PeerIdentity::loadOrCreate(path, &change);
        QVERIFY(again);
        // The same string held the replacement message a moment ago, so empty means this load
        // cleared it and found nothing to replace.
        QVERIFY(change.isEmpty());
        QCOMPARE(again->publicKey(), loaded->publicKey());
    }

    // A link in the key's place is never read or written through: whatever it names stays as it was, the
    // link itself is kept aside, and a new key is made in a regular file of its own.
    void linkIsSetAsideNotWrittenThrough_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a notes file") << "notes";
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a device") << "device";
        QTest::newRow("nothing (dangling)") << "dangling";
    }

    void linkIsSetAsideNotWrittenThrough()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("peer-identity.key"));
        const QString linked = dir.filePath(QStringLiteral("linked"));
        const QByteArray notes("My notes: buy milk.\n");
        const QByteArray linkedName = QFile::encodeName(linked);
        // The dangling row matches no branch, so nothing is created and the link names a missing
        // path.
        if (target == QLatin1String("notes")) {
            QFile file(linked);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(notes);
        } else if (target == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(linkedName.constData(), 0600), 0);
        } else if (target == QLatin1String("device")) {
            // A node of its own for /dev/null's device, so nothing outside the test can be harmed.
            if (::mknod(linkedName.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("making a device node needs root");
        }
        // The first argument is what the link points to, the second the link's own name. A
        // symbolic link can be made to a missing target, which the dangling row relies on.
        QVERIFY(QFile::link(linked, path));

        QString change;
        const auto loaded = PeerIdentity::loadOrCreate(path, &change);
        QVERIFY2(loaded, qPrintable(loaded ? QString() : loaded.error()));
        QVERIFY(PeerIdentity::isPublicKey(loaded->publicKey()));

        struct stat st{};
        // Looks at the target's own name, not through the key's path, so the checks below tell
        // what became of the target.
        const int found = ::lstat(linkedName.constData(), &st);
        if (target == QLatin1String("notes")) {
            QFile file(linked);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), notes);
        } else if (target == QLatin1String("fifo")) {
            QVERIFY(found == 0 && S_ISFIFO(st.st_mode));
        } else if (target == QLatin1String("device")) {
            QVERIFY(found == 0 && S_ISCHR(st.st_mode));
        } else {
            // Opening a dangling link for writing with creation allowed would make its target. The
            // name must still be missing, which shows that the new key was not written that way.
            QVERIFY(found != 0);
        }

        const QFileInfo key(path);
        // Has to be checked as well: isFile, size and modeOf all follow links, so a link to a good
        // key file would pass those three.
        QVERIFY(!key.isSymLink());
        QVERIFY(key.isFile());
        QCOMPARE(key.size(), 72);
        QCOMPARE(modeOf(path), mode_t(0600));
        const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("peer-identity.key.link-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(QFileInfo(dir.filePath(kept.first())).symLinkTarget(), linked);
        // The message must say that a link was found and give the name it was kept under, so the
        // user can find it.
        QVERIFY2(change.contains(QLatin1String("link")) && change.contains(kept.first()), qPrintable(change));

        const auto again = PeerIdentity::loadOrCreate(path, &change);
        QVERIFY(again);
        QVERIFY(change.isEmpty());
        QCOMPARE(again->publicKey(), loaded->publicKey());
    }

    // A folder in the key's place can't be moved aside as a file would: the key isn't saved, and says so.
    void folderInThePlaceIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("peer-identity.key"));
        // The inner folder makes the one in the key's place non-empty, and the last check uses it
        // to show that the refusal deleted nothing.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        const auto loaded = PeerIdentity::loadOrCreate(path);
        QVERIFY(!loaded);
        QVERIFY2(loaded.error().contains(QLatin1String("is a folder")), qPrintable(loaded.error()));
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    }

    void unsavableKeyFails()
    {
        // Folders can't be created under /proc, not even by root, so saving fails whoever runs the
        // test.
        const auto loaded = PeerIdentity::loadOrCreate(QStringLiteral("/proc/nonexistent/peer-identity.key"));
        QVERIFY(!loaded);
        // The error is worded as a sentence, closing full stop included.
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
            // The inner scope ends before the file is read again, so the second store can only
            // know what was flushed to disk.
            Preferences store(path);
            TrustedDevices devices(store);
            QVERIFY(!devices.isKnown(first));
            // With nothing confirmed yet, an unknown key alone is no reason to warn: the name must
            // have been confirmed before on another key.
            QVERIFY(!devices.isNewDeviceOfKnownName(QStringLiteral("Ms Lee"), first));
            QVERIFY(devices.warning(QStringLiteral("Ms Lee"), first).isEmpty());
            devices.remember(QStringLiteral("Ms Lee"), first);
            devices.remember(QStringLiteral("Ms Lee"), QByteArray("short")); // not a key: ignored
            QVERIFY(store.flush());
        }
        Preferences store(path);
        TrustedDevices devices(store);
        QVERIFY(devices.isKnown(first));
        // Equality with a set of one also shows that the "short" key was not stored.
        QCOMPARE(devices.keys(), QSet<QByteArray>{first}); // what an advertiser keeps through a flood
        QVERIFY(!devices.isNewDeviceOfKnownName(QStringLiteral("Renamed"), first));
        QVERIFY(devices.isNewDeviceOfKnownName(QStringLiteral("Ms Lee"), second));
        QCOMPARE(devices.warning(QStringLiteral("Ms Lee"), second),
                 QStringLiteral("New device: \"Ms Lee\" was confirmed before on another device. Go on only if that "
                                "person is beside you and sees the same code."));
        // The key is still unknown here, but so is the name, so there is nothing to warn of.
        QVERIFY(!devices.isNewDeviceOfKnownName(QStringLiteral("Mr Tan"), second));
        devices.remember(QStringLiteral("Ms Lee"), second);
        QVERIFY(!devices.isNewDeviceOfKnownName(QStringLiteral("Ms Lee"), second));
    }

    // A name that reads as a confirmed one is that name: another script's look-alike letters, case and spacing
    // do not make a stranger of it.
    void lookAlikeNamesAreKnownNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("newDevice");
        QTest::newRow("the same") << "Ms Host" << true;
        QTest::newRow("a Cyrillic о") << u"Ms H\u043Est"_s << true;
        QTest::newRow("a Greek Μ") << u"\u039Cs Host"_s << true;
        QTest::newRow("lower case, spaces") << "ms  host " << true;
        QTest::newRow("no space") << "MsHost" << true;
        QTest::newRow("a zero-width space") << u"Ms Ho\u200Bst"_s << true;
        QTest::newRow("full-width letters") << u"\uFF2Ds Host"_s << true;
        // The control row: one different letter must still make another name, or a comparison that
        // matched everything would pass.
        QTest::newRow("another name") << "Ms Hart" << false;
    }

    void lookAlikeNamesAreKnownNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, newDevice);
        QTemporaryDir dir;
        Preferences store(dir.filePath(QStringLiteral("trusted-devices.json")));
        TrustedDevices devices(store);
        devices.remember(QStringLiteral("Ms Host"), PeerIdentity::generate().publicKey());
        // Both keys are freshly generated, so the key is unknown in every row and the answer turns
        // on the name alone.
        QCOMPARE(devices.isNewDeviceOfKnownName(name, PeerIdentity::generate().publicKey()), newDevice);
        // The warning names the name as it came, less what can't be seen.
        if (newDevice)
            QVERIFY(devices.warning(name, PeerIdentity::generate().publicKey()).contains(name.remove(u'\u200B')));
    }

    // Marks and blank letters that draw nothing are no part of a name: "Ms Lee" with any of them is the known
    // "Ms Lee" (a new device is warned of, and shares its pace), and is drawn as "Ms Lee".
    void invisibleCharactersAreNotAName_data()
    {
        QTest::addColumn<QString>("invisible");
        // One row per code point. Those above U+FFFF, such as U+E0100, become two UTF-16 units, so
        // stripping unit by unit would miss them.
        for (const char32_t c : {0xFE00, 0xFE0F, 0x034F, 0x17B4, 0x17B5, 0x180B, 0xE0100, 0x2800, 0x3164, 0xFFA0,
                 0x115F, 0x1160, 0x200D, 0x2060, 0xE0001})
            QTest::addRow("U+%04X", unsigned(c)) << QString::fromUcs4(&c, 1);
    }

    void invisibleCharactersAreNotAName()
    {
        QFETCH(QString, invisible);
        QTemporaryDir dir;
        Preferences store(dir.filePath(QStringLiteral("trusted-devices.json")));
        TrustedDevices devices(store);
        devices.remember(QStringLiteral("Ms Lee"), PeerIdentity::generate().publicKey());
        const QByteArray key = PeerIdentity::generate().publicKey();
        // Three placements: at the end, in the middle after the space, and at the start plus
        // doubled inside a word.
        const QStringList names{u"Ms Lee"_s + invisible, u"Ms "_s + invisible + u"Lee"_s,
            invisible + u"M"_s + invisible + invisible + u"s Lee"_s};
        for (const QString &name : names) {
            // nameAsRead gives the form names are compared in, nameAsShown the one that is drawn;
            // both have to drop the character.
            QCOMPARE(TrustedDevices::nameAsRead(name), TrustedDevices::nameAsRead(u"Ms Lee"_s));
            QCOMPARE(TrustedDevices::nameAsShown(name), u"Ms Lee"_s);
            QVERIFY(devices.isNewDeviceOfKnownName(name, key));
            QVERIFY(devices.warning(name, key).startsWith(u"New device: \"Ms Lee\" was"_s));
        }
        // A name made only of such characters comes out empty, so a caller has to be ready for
        // that.
        QCOMPARE(TrustedDevices::nameAsShown(invisible + invisible), QString());
    }

    // Ordinary names lose nothing: accents as separate marks, other scripts.
    void ordinaryNamesReadAsThemselves_data()
    {
        // The second column is the name less its last mark, letter or syllable, which must stay a
        // different name. In the jamo row the three parts compose to 김, and without the final
        // consonant to 기.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("other");
        QTest::newRow("Zoë, decomposed") << u"Zoe\u0308"_s << u"Zoe"_s;
        QTest::newRow("José, decomposed") << u"Jose\u0301"_s << u"Jose"_s;
        QTest::newRow("Chinese") << u"李老师"_s << u"李老"_s;
        QTest::newRow("Hangul") << u"김 선생님"_s << u"김 선생"_s;
        QTest::newRow("Hangul in jamo") << u"\u1100\u1175\u11B7 선생님"_s << u"\u1100\u1175 선생님"_s;
    }

    void ordinaryNamesReadAsThemselves()
    {
        QFETCH(QString, name);
        QFETCH(QString, other);
        // Shown exactly as given: a decomposed accent is not even composed for display.
        QCOMPARE(TrustedDevices::nameAsShown(name), name);
        // For comparison, both spellings of an accent are equal: "e" followed by U+0308 reads the
        // same as the single letter ë.
        QCOMPARE(TrustedDevices::nameAsRead(name), TrustedDevices::nameAsRead(name.normalized(QString::NormalizationForm_C)));
        // Guards against stripping too much: if combining marks were dropped like the invisible
        // ones, Zoë would read as Zoe.
        QVERIFY(TrustedDevices::nameAsRead(name) != TrustedDevices::nameAsRead(other));
        QTemporaryDir dir;
        Preferences store(dir.filePath(QStringLiteral("trusted-devices.json")));
        TrustedDevices devices(store);
        devices.remember(name, PeerIdentity::generate().publicKey());
        // The same two rules seen through the trust list: the composed spelling is the confirmed
        // name, the shortened one a stranger.
        QVERIFY(devices.isNewDeviceOfKnownName(name.normalized(QString::NormalizationForm_C), PeerIdentity::generate().publicKey()));
        QVERIFY(!devices.isNewDeviceOfKnownName(other, PeerIdentity::generate().publicKey()));
    }

    // A host without a class name goes by the person's full name, else the machine's: two such teachers are not
    // both "Teacher".
    void unnamedHostsAreToldApart_data()
    {
        QTest::addColumn<QString>("gecos");
        QTest::addColumn<QString>("fullName");
        // The full name is what stands before the first comma, with outer spaces trimmed and inner
        // runs made one: "  Ann   Lee " gives "Ann Lee", and ",Room 4,," gives nothing.
        QTest::newRow("name and room") << "Ann Lee,Room 4,," << "Ann Lee";
        QTest::newRow("name alone") << "  Ann   Lee " << "Ann Lee";
        QTest::newRow("only the other fields") << ",Room 4,," << "";
        QTest::newRow("nothing") << "" << "";
    }

    void unnamedHostsAreToldApart()
    {
        QFETCH(QString, gecos);
        QFETCH(QString, fullName);
        QCOMPARE(AccountName::fullNameOf(gecos), fullName);
        // Depends on the account and machine running the test, not on the row, so only loose
        // checks follow.
        const QString name = AccountName::personOrMachine(QStringLiteral("Teacher"));
        QVERIFY(!name.isEmpty());
        // The generic word is ruled out only where the machine has a telling name; an empty one or
        // "localhost" tells no two hosts apart.
        if (!QSysInfo::machineHostName().isEmpty() && QSysInfo::machineHostName() != u"localhost")
            QVERIFY(name != u"Teacher");
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc included below carries the
// meta-object code for the class, which is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPeerIdentity)
#include "tst_peeridentity.moc"
