// The report key in the desktop keyring. Runs under tests/with-keyring.sh (a private session bus with an
// unlocked GNOME Keyring); secret-tool, the keyring's own client, judges what is stored.
#include "AnalyticsReportModel.h"
#include "ReportKeyStore.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LumoretAnalyticsPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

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

// The key the store reads, or its failure in angle brackets; empty when it has none.
QString keyIn(const ReportKeyStore &keys)
{
    const Result<std::optional<QString>> key = keys.read();
    return key ? key->value_or(QString()) : QStringLiteral("<") + key.error() + QStringLiteral(">");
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
        QTRY_VERIFY(!model.keyKeptAcrossLaunches());
        model.saveKey(u"  memory-only-key\n"_s);
        QVERIFY(model.hasKey());
        QCOMPARE(keyIn(keys), u"memory-only-key"_s);
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);

        QCOMPARE(storedKeys(), QList<QByteArray>{});
        QVERIFY(!inAnyFile("memory-only-key"));
        model.forgetKey();
        QCOMPARE(keyIn(keys), QString());
    }

    void savedTrimmedAndForgotten()
    {
        KeyringReportKeyStore keys;
        AnalyticsReportModel model(service, keys);
        QVERIFY(model.keyKeptAcrossLaunches());
        QVERIFY(!model.hasKey());

        model.saveKey(u"  kept-report-key-1\n"_s);
        QVERIFY(model.hasKey());
        QTRY_COMPARE(storedKeys(), QList<QByteArray>{"kept-report-key-1"});
        // A second save replaces the item.
        model.saveKey(u"kept-report-key-2"_s);
        QTRY_COMPARE(storedKeys(), QList<QByteArray>{"kept-report-key-2"});
        QVERIFY(!inAnyFile("kept-report-key"));

        // The next launch finds it.
        KeyringReportKeyStore nextLaunch;
        AnalyticsReportModel next(service, nextLaunch);
        QTRY_VERIFY(next.hasKey());
        QCOMPARE(keyIn(nextLaunch), u"kept-report-key-2"_s);

        next.forgetKey();
        QVERIFY(!next.hasKey());
        QTRY_COMPARE(storedKeys(), QList<QByteArray>{});
        QTRY_COMPARE(keyIn(keys), QString());
        QVERIFY(!AnalyticsReportModel(service, keys).hasKey());
    }

    // A keyring that answers after the store stopped waiting (here it does not wait at all, as for a prompt
    // the user is still typing their keyring password into) is still heard: a key saved goes into it and is
    // never called kept for this session only, and a launch that finds the key late shows it is there.
    void lateAnswersAreTaken()
    {
        KeyringReportKeyStore keys(0);
        QSignalSpy answers(&keys, &ReportKeyStore::changed);
        AnalyticsReportModel model(service, keys);
        QSignalSpy kept(&model, &AnalyticsReportModel::keyKeptAcrossLaunchesChanged);
        model.saveKey(u"late-report-key"_s);
        QVERIFY(model.hasKey());
        QCOMPARE(keyIn(keys), u"late-report-key"_s);
        QVERIFY(model.keyKeptAcrossLaunches());
        QTRY_COMPARE(storedKeys(), QList<QByteArray>{"late-report-key"});
        // The first look and the save, both answered after the wait.
        QTRY_COMPARE(answers.count(), 2);
        QVERIFY(model.keyKeptAcrossLaunches());
        QCOMPARE(kept.count(), 0);

        KeyringReportKeyStore nextLaunch(0);
        AnalyticsReportModel next(service, nextLaunch);
        QTRY_VERIFY(next.hasKey());
        QCOMPARE(keyIn(nextLaunch), u"late-report-key"_s);
        next.forgetKey();
        QTRY_COMPARE(storedKeys(), QList<QByteArray>{});
    }

    // Last, as it locks the keyring: a key the keyring refuses (no prompt can unlock it here) still works
    // for this run, only in memory, and the screen says so once the key is saved; a key it refuses to
    // forget is named on the key form with the keyring's reason.
    void refusedKeyKeptForThisRun()
    {
        ScreenTest::useAppStyle();
        KeyringReportKeyStore keys;
        AnalyticsReportModel model(service, keys);
        ScreenTest::Screen screen("import Lumoret.Analytics",
                                  "property AnalyticsReportModel injected\n"
                                  "  AnalyticsReportView { anchors.fill: parent; model: injected }",
                                  QSize(640, 700), {{u"injected"_s, QVariant::fromValue(&model)}});
        QVERIFY(screen.root);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        const auto click = [&screen](const QString &name) {
            QQuickItem *item = screen.visibleItem(name);
            QVERIFY2(item, qPrintable(name));
            QTest::mouseClick(screen.window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        const auto saveKey = [&](const QString &key) {
            click(u"reportKeyField"_s);
            for (const QChar c : key)
                QTest::keyClick(screen.window, c.toLatin1());
            click(u"saveKeyButton"_s);
        };

        // While the keyring takes it, the key outlives the session and nothing says otherwise.
        saveKey(u"first-report-key"_s);
        QTRY_VERIFY(screen.visibleItem(u"reportList"_s));
        QTRY_COMPARE(storedKeys(), QList<QByteArray>{"first-report-key"});
        QVERIFY(!screen.visibleItem(u"sessionKeyNote"_s));

        // Locked, the keyring refuses the delete: the key form says the key is still there, and why.
        QVERIFY(lockKeyring());
        click(u"reportMenuButton"_s);
        QTRY_VERIFY(screen.visibleItem(u"forgetKeyItem"_s));
        click(u"forgetKeyItem"_s);
        QTRY_VERIFY(screen.visibleItem(u"keyForm"_s));
        QQuickItem *why = nullptr;
        QTRY_VERIFY((why = screen.visibleItem(u"keyError"_s)));
        QCOMPARE(why->property("text").toString(),
                 u"The report key is still in the keyring, which refused to remove it (it may be locked), so it may be back at the next launch."_s);

        // It refuses the next key too; the key typed last is the one used.
        saveKey(u"refused-report-key"_s);
        QTRY_VERIFY(screen.visibleItem(u"reportList"_s));
        QCOMPARE(keyIn(keys), u"refused-report-key"_s);
        QTRY_VERIFY(!model.keyKeptAcrossLaunches());
        QQuickItem *note = nullptr;
        QTRY_VERIFY((note = screen.visibleItem(u"sessionKeyNote"_s)));
        QCOMPARE(note->property("text").toString(),
                 u"The report key is kept for this session only: no keyring stored it."_s);
        QVERIFY(!inAnyFile("refused-report-key"));

        model.forgetKey();
        QVERIFY(!screen.visibleItem(u"sessionKeyNote"_s));
        QVERIFY(model.keyKeptAcrossLaunches()); // the next key is offered to the keyring again
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }
};

QTEST_MAIN(TestReportKeyStore)
#include "tst_reportkeystore.moc"
