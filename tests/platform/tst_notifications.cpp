#include "AppNotifications.h"
#include "Clock.h"
#include "Diagnostics.h"

#include <QSignalSpy>
#include <QTest>

// The small process-wide services: the notification bus, the injectable clock, diagnostics on stdout.
class TstNotifications : public QObject
{
    Q_OBJECT

private slots:
    void busDeliversNameAndUserInfo()
    {
        QSignalSpy spy(&AppNotifications::shared(), &AppNotifications::posted);
        AppNotifications::shared().post(QString::fromLatin1(AppNotifications::OpenFile),
                                          {{QStringLiteral("fileName"), QStringLiteral("Bio.lumoret")}});
        AppNotifications::shared().post(QString::fromLatin1(AppNotifications::SwitchTab),
                                          {{QStringLiteral("tab"), QStringLiteral("planner")}});
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[0][0].toString(), QStringLiteral("lumoretOpenFile"));
        QCOMPARE(spy[0][1].toMap().value(QStringLiteral("fileName")).toString(), QStringLiteral("Bio.lumoret"));
        QCOMPARE(spy[1][1].toMap().value(QStringLiteral("tab")).toString(), QStringLiteral("planner"));
    }

    void clockCanBePinned()
    {
        const QDateTime fixed(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
        ManualClock manual(fixed);
        {
            ScopedClock scope(manual);
            QCOMPARE(Clock::current().now(), fixed);
            manual.advance(86400);
            QCOMPARE(Clock::current().now(), fixed.addDays(1));
        }
        QVERIFY(qAbs(Clock::current().now().secsTo(QDateTime::currentDateTimeUtc())) < 5);
    }

    void diagnosticsAreCaptured()
    {
        Diagnostics::Capture capture;
        Diagnostics::print(QStringLiteral("Decode error:"), QStringLiteral("bad"));
        QCOMPARE(capture.lines(), QStringList{QStringLiteral("Decode error: bad")});
    }
};

QTEST_GUILESS_MAIN(TstNotifications)
#include "tst_notifications.moc"
