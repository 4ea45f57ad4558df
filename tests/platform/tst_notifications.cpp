/*
 * Checks three services shared by a whole process: what is emitted on the bus reaches spies on
 * this thread and a receiver on another, a pinned clock replaces the current one for a scope, and
 * captured diagnostics come back as joined lines. The slots share process-wide state, so each
 * undoes its own change.
 */
#include "AppNotifications.h"
#include "Clock.h"
#include "Diagnostics.h"

#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

// The small process-wide services: the notification bus, the injectable clock, diagnostics on stdout.
class TstNotifications : public QObject
{
    Q_OBJECT

private slots:
    // Queued to another thread's receiver too: the tab travels as its registered type.
    void busDeliversTypedRequests()
    {
        AppNotifications &bus = AppNotifications::shared();
        QSignalSpy opened(&bus, &AppNotifications::openFileRequested);
        QSignalSpy switched(&bus, &AppNotifications::switchTabRequested);
        QThread other;
        QObject receiver;
        receiver.moveToThread(&other);
        QList<AppNotifications::Tab> received;
        QMutex lock;
        connect(&bus, &AppNotifications::switchTabRequested, &receiver, [&](AppNotifications::Tab tab) {
            QMutexLocker locked(&lock);
            received.append(tab);
        });
        other.start();
        emit bus.openFileRequested(QStringLiteral("Bio.lumoret"), QString());
        emit bus.switchTabRequested(AppNotifications::Tab::Planner);
        // The spies record during the emit itself, so no waiting is needed here, unlike for the
        // receiver below.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0], (QVariantList{QStringLiteral("Bio.lumoret"), QString()}));
        QCOMPARE(switched[0][0].value<AppNotifications::Tab>(), AppNotifications::Tab::Planner);
        // The lambda runs on the other thread, so the list is copied under the lock and polled
        // until the queued call has landed.
        QTRY_COMPARE([&] { QMutexLocker locked(&lock); return received; }(), QList{AppNotifications::Tab::Planner});
        other.quit();
        other.wait();
    }

    void clockCanBePinned()
    {
        const QDateTime fixed(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
        ManualClock manual(fixed);
        {
            ScopedClock scope(manual);
            QCOMPARE(Clock::current().now(), fixed);
            // 86400 seconds make exactly one day, which the next check expects.
            manual.advance(86400);
            QCOMPARE(Clock::current().now(), fixed.addDays(1));
        }
        // Leaving the scope brings real time back; five seconds allow for a slow run.
        QVERIFY(qAbs(Clock::current().now().secsTo(QDateTime::currentDateTimeUtc())) < 5);
    }

    void diagnosticsAreCaptured()
    {
        Diagnostics::Capture capture;
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Decode error:"), QStringLiteral("bad"));
        QCOMPARE(capture.lines(), QStringList{QStringLiteral("Decode error: bad")});
    }
};

QTEST_GUILESS_MAIN(TstNotifications)
#include "tst_notifications.moc"
