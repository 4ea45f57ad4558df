#include "AppNotifications.h"
#include "CalendarStore.h"
#include "Clock.h"
#include "ExamStore.h"
#include "LumoretNotificationDelegate.h"
#include "DesktopReminderCenter.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Reminders reach a real notification service: a private session bus (dbus-daemon) with python3-dbusmock's
// notification daemon, whose log records every Notify call. Clicks are sent as the service would send them.
class Tst_reminderdbus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_mock;
    QString m_log;

    QString mockLog() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static void click(uint id, const QString &action)
    {
        QDBusMessage emit_ = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
                                                            u"/org/freedesktop/Notifications"_s,
                                                            u"org.freedesktop.DBus.Mock"_s, u"EmitSignal"_s);
        emit_ << u"org.freedesktop.Notifications"_s << u"ActionInvoked"_s << u"us"_s
              << QVariant(QVariantList{QVariant::fromValue(id), action});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(emit_);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    void startMock()
    {
        m_mock.setProcessChannelMode(QProcess::ForwardedChannels);
        m_mock.start(u"/usr/bin/python3"_s, {u"-m"_s, u"dbusmock"_s, u"--session"_s, u"-t"_s,
                                             u"notification_daemon"_s, u"-l"_s, m_log});
        QVERIFY(m_mock.waitForStarted());
    }

    // Gives the mock service's Notify other code (a Python snippet run for each call).
    static void setNotify(const QString &code)
    {
        QDBusMessage add = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
                                                          u"/org/freedesktop/Notifications"_s,
                                                          u"org.freedesktop.DBus.Mock"_s, u"AddMethod"_s);
        add << u"org.freedesktop.Notifications"_s << u"Notify"_s << u"susssasa{sv}i"_s << u"u"_s << code;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(add);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    // Puts one exam's reminders in a centre, moves the clock past the first and starts the centre.
    struct Run
    {
        QTemporaryDir dir;
        DesktopReminderCenter center{dir.filePath(u"reminders.json"_s)};
        CalendarStore calendar{dir.filePath(u"exams.ics"_s)};
        ExamStore planner{u"dbusTest"_s, center, calendar};
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString busError = TestSupport::startPrivateSessionBus(m_bus, m_dir.path());
        QVERIFY2(busError.isEmpty(), qPrintable(busError));
        m_log = m_dir.filePath(u"notify.log"_s);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        startMock();
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     u"org.freedesktop.Notifications"_s),
                                 20000);
    }

    void cleanupTestCase()
    {
        m_mock.terminate();
        m_mock.waitForFinished();
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    // A due reminder is shown with its title and body; a click on it opens the linked quiz.
    void dueReminderIsShownAndItsClickOpensTheQuiz()
    {
        ManualClock clock(QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::LocalTime));
        ScopedClock scoped(clock);
        Run run;
        QVERIFY(run.center.available());
        LumoretNotificationDelegate::shared().makeCurrent(run.center);
        Exam exam;
        exam.title = u"Biology"_s;
        exam.examDate = QDateTime(QDate(2025, 3, 12), QTime(9, 0), Qt::LocalTime);
        exam.quizFileName = u"Cells.lumoret"_s;
        QVERIFY(run.planner.addExam(exam, false));
        QCOMPARE(run.center.pendingCount(), 3);

        QSignalSpy delivered(&run.center, &DesktopReminderCenter::delivered);
        clock.advance(11 * 3600); // 19:00, past the first reminder
        run.center.deliverDue();
        QTRY_COMPARE(delivered.size(), 1);
        QVERIFY(delivered[0][0].toString().endsWith(u"-0"_s));
        QCOMPARE(run.center.pendingCount(), 2);
        QTRY_VERIFY(mockLog().contains(u"Notify"_s));
        const QString log = mockLog();
        QVERIFY2(log.contains(u"\"Study for Biology\" \"2 days until your exam.\""_s), qPrintable(log));
        QVERIFY(log.contains(u"\"default\""_s));

        QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::openLibraryQuizRequested);
        QSignalSpy responses(&run.center, &DesktopReminderCenter::responseReceived);
        click(1, u"default"_s);
        QTRY_COMPARE(posted.size(), 1);
        QCOMPARE(posted[0][0].toString(), u"Cells.lumoret"_s);
        QCOMPARE(responses.size(), 1);
        // Another program's notification is not ours.
        click(999, u"default"_s);
        QTest::qWait(200);
        QCOMPARE(responses.size(), 1);
    }

    // Missed while the application was closed: shown once at the next start, the latest of each title only;
    // a click on a reminder without a linked quiz opens nothing.
    void missedRemindersAreShownOnceAtStart()
    {
        ManualClock clock(QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::LocalTime));
        ScopedClock scoped(clock);
        Run run;
        Exam exam;
        exam.title = u"History"_s;
        exam.examDate = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::LocalTime);
        QVERIFY(run.planner.addExam(exam, false));
        QCOMPARE(run.center.pendingCount(), 5);

        clock.advance(3 * 86400); // 13 March, 08:00: three reminders missed
        run.center.flush();
        DesktopReminderCenter restarted(run.center.storePath());
        QSignalSpy delivered(&restarted, &DesktopReminderCenter::delivered);
        QSignalSpy responses(&restarted, &DesktopReminderCenter::responseReceived);
        const int before = int(mockLog().count(u"Notify"_s));
        LumoretNotificationDelegate::shared().makeCurrent(restarted); // starts it
        QTRY_COMPARE(delivered.size(), 1);
        QVERIFY(delivered[0][0].toString().endsWith(u"-2"_s));
        QCOMPARE(restarted.pendingCount(), 2);
        QTRY_VERIFY2(int(mockLog().count(u"Notify"_s)) == before + 1, qPrintable(mockLog()));
        QVERIFY(mockLog().contains(u"\"Study for History\" \"2 days until your exam.\""_s));
        restarted.start();
        QTest::qWait(200);
        QCOMPARE(delivered.size(), 1);

        QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::openLibraryQuizRequested);
        click(uint(before + 1), u"default"_s);
        QTRY_COMPARE(responses.size(), 1);
        QCOMPARE(posted.size(), 0);
    }

    // A refused Notify keeps the request, is not retried at once, and is tried again a minute later.
    // (Last: it changes the mock's Notify for the rest of the run.)
    void refusedReminderIsKeptForTheNextTry()
    {
        ManualClock clock(QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::LocalTime));
        ScopedClock scoped(clock);
        Run run;
        Exam exam;
        exam.title = u"Chemistry"_s;
        exam.examDate = QDateTime(QDate(2025, 3, 12), QTime(9, 0), Qt::LocalTime);
        QVERIFY(run.planner.addExam(exam, false));
        run.center.start();
        setNotify(u"raise dbus.exceptions.DBusException('busy', name='org.freedesktop.DBus.Error.Failed')"_s);
        const auto calls = [this] { return int(mockLog().count(u"Notify raised"_s)); };

        QSignalSpy delivered(&run.center, &DesktopReminderCenter::delivered);
        clock.advance(11 * 3600);
        run.center.deliverDue();
        QTRY_COMPARE(calls(), 1);
        QTest::qWait(200);
        QCOMPARE(run.center.pendingCount(), 3);
        run.center.deliverDue();
        QTest::qWait(200);
        QCOMPARE(calls(), 1);

        setNotify(u"ret = 77"_s);
        clock.advance(61);
        run.center.deliverDue();
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(run.center.pendingCount(), 2);
        QCOMPARE(calls(), 1);
    }

    // A notification service that comes after the start is noticed by its name appearing, and what fell due
    // meanwhile is shown then. (Restarts the mock service.)
    void serviceAppearingLaterShowsWhatFellDue()
    {
        m_mock.terminate();
        QVERIFY(m_mock.waitForFinished());
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.Notifications"_s));
        ManualClock clock(QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::LocalTime));
        ScopedClock scoped(clock);
        Run run;
        Exam exam;
        exam.title = u"Art"_s;
        exam.examDate = QDateTime(QDate(2025, 3, 12), QTime(9, 0), Qt::LocalTime);
        QVERIFY(run.planner.addExam(exam, false));
        clock.advance(11 * 3600);
        QSignalSpy available(&run.center, &DesktopReminderCenter::availableChanged);
        QSignalSpy delivered(&run.center, &DesktopReminderCenter::delivered);
        run.center.start();
        QTest::qWait(200);
        QVERIFY(!run.center.available());
        QCOMPARE(run.center.pendingCount(), 3);

        startMock();
        QTRY_VERIFY_WITH_TIMEOUT(run.center.available(), 20000);
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(run.center.pendingCount(), 2);
        QTRY_VERIFY(mockLog().contains(u"\"Study for Art\" \"2 days until your exam.\""_s));
    }
};

QTEST_GUILESS_MAIN(Tst_reminderdbus)
#include "tst_reminderdbus.moc"
