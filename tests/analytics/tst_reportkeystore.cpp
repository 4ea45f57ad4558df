// The report key in the desktop keyring. Runs under tests/with-keyring.sh (a private session bus with an
// unlocked GNOME Keyring); secret-tool, the keyring's own client, judges what is stored.
#include "AnalyticsReportModel.h"
#include "ReportKeyStore.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

const ABConfig service{QUrl(u"http://127.0.0.1:9"_s), u"0123456789abcdef0123456789abcdef"_s};

// The report key items secret-tool finds, as their secrets.
QList<QByteArray> storedKeys()
{
    const ProcessResult r = run(u"secret-tool"_s, {u"search"_s, u"--all"_s, u"service"_s, u"Lumoret"_s,
                                                   u"account"_s, u"lumoretReportKey"_s});
    QList<QByteArray> keys;
    for (const QByteArray &line : r.out.split('\n'))
        if (line.startsWith("secret = "))
            keys.append(line.mid(9));
    return keys;
}

// Whether any file in the test's home holds text in the clear (the keyring's own file is encrypted).
bool inAnyFile(const QByteArray &text)
{
    QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (readFile(it.next()).contains(text))
            return true;
    return false;
}

// Locks the keyring's default collection through the Secret Service's own interface.
bool lockKeyring()
{
    return run(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.secrets"_s,
                                u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service.Lock"_s,
                                u"array:objpath:/org/freedesktop/secrets/collection/login"_s})
               .exitCode
        == 0;
}

} // namespace

class TestReportKeyStore : public QObject
{
    Q_OBJECT

private slots:
    // First, while GDBus has no connection cached: with the bus out of reach the key lives in memory.
    void withoutKeyringKeptForThisRunOnly()
    {
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(!bus.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir::home().filePath(u"no-bus"_s).toUtf8());
        KeyringReportKeyStore keys;
        AnalyticsReportModel model(service, keys);
        QVERIFY(!model.keyKeptAcrossLaunches());
        model.saveKey(u"  memory-only-key\n"_s);
        QVERIFY(model.hasKey());
        QCOMPARE(keys.read(), u"memory-only-key"_s);
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);

        QCOMPARE(storedKeys(), QList<QByteArray>{});
        QVERIFY(!inAnyFile("memory-only-key"));
        model.forgetKey();
        QVERIFY(!keys.read());
    }

    void savedTrimmedAndForgotten()
    {
        KeyringReportKeyStore keys;
        AnalyticsReportModel model(service, keys);
        QVERIFY(model.keyKeptAcrossLaunches());
        QVERIFY(!model.hasKey());

        model.saveKey(u"  kept-report-key-1\n"_s);
        QVERIFY(model.hasKey());
        QCOMPARE(storedKeys(), QList<QByteArray>{"kept-report-key-1"});
        // A second save replaces the item.
        model.saveKey(u"kept-report-key-2"_s);
        QCOMPARE(storedKeys(), QList<QByteArray>{"kept-report-key-2"});
        QVERIFY(!inAnyFile("kept-report-key"));

        // The next launch finds it.
        KeyringReportKeyStore nextLaunch;
        AnalyticsReportModel next(service, nextLaunch);
        QVERIFY(next.hasKey());
        QCOMPARE(nextLaunch.read(), u"kept-report-key-2"_s);

        next.forgetKey();
        QVERIFY(!next.hasKey());
        QCOMPARE(storedKeys(), QList<QByteArray>{});
        QVERIFY(!keys.read());
        QVERIFY(!AnalyticsReportModel(service, keys).hasKey());
    }

    // Last, as it locks the keyring: a key the keyring refuses (no prompt can unlock it here) still works
    // for this run, and only in memory.
    void refusedKeyKeptForThisRun()
    {
        KeyringReportKeyStore keys;
        AnalyticsReportModel model(service, keys);
        QVERIFY(model.keyKeptAcrossLaunches());
        QVERIFY(lockKeyring());
        model.saveKey(u"refused-report-key"_s);
        QVERIFY(model.hasKey());
        QCOMPARE(keys.read(), u"refused-report-key"_s);
        QVERIFY(!inAnyFile("refused-report-key"));
        model.forgetKey();
        QVERIFY(!keys.read());
    }
};

QTEST_GUILESS_MAIN(TestReportKeyStore)
#include "tst_reportkeystore.moc"
