/*
 * Checks that ScreenAwake keeps one screen saver inhibition for however many holders it has, and
 * hands its cookie back when the last one leaves. initTestCase starts a private bus with a mock
 * screen saver on it; the tests then drive ScreenAwake directly or through ScreenAwakeHold and
 * read the mock's log to see which calls went out. That log and the mock's cookie counter last for
 * the whole run, so order matters: the first test expects cookies 101 and 102, while the later
 * ones work from counts taken at their start.
 */
#include "ScreenAwake.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The screen saver is python3-dbusmock on a private session bus (dbus-daemon): a bare object with Inhibit
// handing out a new cookie each time and UnInhibit; its log records every call with its arguments.
class TstScreenAwake : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_mock;
    QString m_log;

    // Picks the calls to one method out of the log, oldest first, each as its argument text, or as
    // an empty string when it had none. The name must follow the timestamp directly, so asking for
    // Inhibit doesn't also count UnInhibit. A log that can't be opened reads as no calls.
    QStringList calls(const QString &method) const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList found;
        const QRegularExpression line(u"^[0-9.]+ "_s + method + u"( (.*))?$"_s);
        for (const QString &text : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (const auto match = line.match(text); match.hasMatch())
                found.append(match.captured(2));
        }
        return found;
    }

    static void addMethod(const QString &name, const QString &in, const QString &out, const QString &code)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.ScreenSaver"_s,
            u"/org/freedesktop/ScreenSaver"_s, u"org.freedesktop.DBus.Mock"_s, u"AddMethod"_s);
        call << u"org.freedesktop.ScreenSaver"_s << name << in << out << code;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCoreApplication::setApplicationName(u"Lumoret"_s);
        // The bus has to be up before the first use of sessionBus(), since Qt opens that
        // connection once and then hands out the same one.
        const QString busError = TestSupport::startPrivateSessionBus(m_bus, m_dir.path());
        QVERIFY2(busError.isEmpty(), qPrintable(busError));
        m_log = m_dir.filePath(u"screensaver.log"_s);
        m_mock.setProcessChannelMode(QProcess::ForwardedChannels);
        m_mock.start(u"/usr/bin/python3"_s, {u"-m"_s, u"dbusmock"_s, u"--session"_s, u"-l"_s, m_log,
                                             u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
                                             u"org.freedesktop.ScreenSaver"_s});
        QVERIFY(m_mock.waitForStarted());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // A started process doesn't own its bus name yet, and AddMethod reaches the mock only once
        // it does.
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     u"org.freedesktop.ScreenSaver"_s),
                                 20000);
        // The counter lives on the mock object and starts from 100, so the first Inhibit of the
        // run returns 101.
        addMethod(u"Inhibit"_s, u"ss"_s, u"u"_s,
                  u"self.cookie = getattr(self, 'cookie', 100) + 1\nret = dbus.UInt32(self.cookie)"_s);
        addMethod(u"UnInhibit"_s, u"u"_s, QString(), QString());
    }

    void cleanupTestCase()
    {
        // The mock goes first, while its bus still runs; waiting for each keeps a QProcess from
        // being destroyed with its process alive.
        m_mock.terminate();
        m_mock.waitForFinished();
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    // Two holders make one Inhibit; only the last release hands that cookie back, and the next round asks
    // for (and returns) a cookie of its own.
    void holdersShareOneInhibition()
    {
        ScreenAwake awake(QDBusConnection::sessionBus());
        QStringList inhibits = calls(u"Inhibit"_s);
        ScreenAwakeHold host(u"A class is being hosted"_s, &awake);
        ScreenAwakeHold student(u"A class is being played"_s, &awake);
        host.hold();
        host.hold(); // a hold counts once
        student.hold();
        QCOMPARE(awake.holderCount(), 2);
        QTRY_VERIFY(awake.isInhibited());
        // The pause gives a second, unwanted Inhibit time to reach the log before the comparison.
        QTest::qWait(100);
        QCOMPARE(calls(u"Inhibit"_s), inhibits << u"\"Lumoret\" \"A class is being hosted\""_s);

        host.release();
        QTest::qWait(200);
        QVERIFY(awake.isInhibited());
        // Expects an empty list, which holds only while no earlier test has given back a cookie.
        QCOMPARE(calls(u"UnInhibit"_s), QStringList());
        student.release();
        student.release();
        // The state must drop at once, but the mock logs in its own process, so its log has to be
        // polled.
        QVERIFY(!awake.isInhibited());
        QTRY_COMPARE(calls(u"UnInhibit"_s), QStringList{u"101"_s});

        {
            ScreenAwakeHold again(u"Again"_s, &awake);
            again.hold();
            QTRY_VERIFY(awake.isInhibited());
        } // released by going away
        QTRY_COMPARE(calls(u"UnInhibit"_s), (QStringList{u"101"_s, u"102"_s}));
        QCOMPARE(calls(u"Inhibit"_s).size(), 2);
        awake.release(); // more releases than holders
        QCOMPARE(awake.holderCount(), 0);
    }

    // Holders that leave before the screen saver answers still get the cookie handed back, and one that
    // comes back before the answer keeps it without asking twice.
    void releaseBeforeTheAnswer()
    {
        ScreenAwake awake(QDBusConnection::sessionBus());
        const qsizetype inhibits = calls(u"Inhibit"_s).size();
        const qsizetype uninhibits = calls(u"UnInhibit"_s).size();
        awake.acquire(u"Quick"_s);
        // No event loop runs between these two calls, so the only holder leaves before an answer
        // is handled.
        awake.release();
        QTRY_COMPARE(calls(u"UnInhibit"_s).size(), uninhibits + 1);
        QCOMPARE(calls(u"Inhibit"_s).size(), inhibits + 1);
        // Cookies count up with the Inhibit calls: after the two of the test above, this one gets
        // 100 + 2 + 1 = 103.
        QCOMPARE(calls(u"UnInhibit"_s).last(), QString::number(100 + inhibits + 1));
        QVERIFY(!awake.isInhibited());

        awake.acquire(u"Back"_s);
        awake.release();
        awake.acquire(u"Back"_s);
        QTRY_VERIFY(awake.isInhibited());
        QTest::qWait(100);
        QCOMPARE(calls(u"Inhibit"_s).size(), inhibits + 2);
        QCOMPARE(calls(u"UnInhibit"_s).size(), uninhibits + 1);
        awake.release();
        QTRY_COMPARE(calls(u"UnInhibit"_s).last(), QString::number(100 + inhibits + 2));
    }

    // No bus: holders are counted and nothing else happens.
    void nothingWithoutABus()
    {
        // A name that no connection was registered under gives a QDBusConnection that isn't
        // connected.
        ScreenAwake awake(QDBusConnection(u"no such bus"_s));
        const qsizetype inhibits = calls(u"Inhibit"_s).size();
        ScreenAwakeHold hold(u"Hosting"_s, &awake);
        hold.hold();
        QCOMPARE(awake.holderCount(), 1);
        QTest::qWait(100);
        QVERIFY(!awake.isInhibited());
        hold.release();
        QCOMPARE(awake.holderCount(), 0);
        QCOMPARE(calls(u"Inhibit"_s).size(), inhibits);
    }
};

QTEST_GUILESS_MAIN(TstScreenAwake)
#include "tst_screenawake.moc"
