#include "Analytics.h"
#include "Clock.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class Tst_analytics : public QObject
{
    Q_OBJECT

private slots:
    void init() { Analytics::shared().clearRecordedEvents(); }

    void propertiesTravelAsText()
    {
        const QDateTime when(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
        ManualClock clock(when);
        ScopedClock scoped(clock);
        Analytics &analytics = Analytics::shared();
        QCOMPARE(&analytics, &Analytics::shared());

        analytics.track(u"quiz_complete"_s, {{u"score"_s, 7}, {u"points"_s, qint64(-12345678901)},
                                             {u"exam_lock"_s, true}, {u"wlp"_s, false}, {u"mode"_s, u"quiz"_s},
                                             {u"seconds"_s, 2.5}, {u"whole"_s, 3.0}, {u"tiny"_s, 0.00001}});
        analytics.track(u"quiz_open"_s);

        const auto events = analytics.recordedEvents();
        QCOMPARE(events.size(), 2);
        const Analytics::Event &e = events.first();
        QCOMPARE(e.name, u"quiz_complete"_s);
        QCOMPARE(e.props, (QMap<QString, QString>{{u"score"_s, u"7"_s}, {u"points"_s, u"-12345678901"_s},
                                                  {u"exam_lock"_s, u"true"_s}, {u"wlp"_s, u"false"_s},
                                                  {u"mode"_s, u"quiz"_s}, {u"seconds"_s, u"2.5"_s},
                                                  {u"whole"_s, u"3.0"_s}, {u"tiny"_s, u"1e-05"_s}}));
        QCOMPARE(e.ts, when);
        QCOMPARE(e.session, analytics.sessionID());
        static const QRegularExpression upperUuid(u"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s);
        QVERIFY(upperUuid.match(e.id).hasMatch());
        QVERIFY(upperUuid.match(e.session).hasMatch());
        QVERIFY(events.last().props.isEmpty());
        QVERIFY(e.id != events.last().id);

        analytics.clearRecordedEvents();
        QVERIFY(analytics.recordedEvents().isEmpty());
    }

    void keepsTheNewestEvents()
    {
        Analytics &analytics = Analytics::shared();
        for (int i = 0; i <= Analytics::MaxPending; ++i)
            analytics.record(u"e"_s, {{u"i"_s, QString::number(i)}});
        const auto events = analytics.recordedEvents();
        QCOMPARE(events.size(), Analytics::MaxPending);
        QCOMPARE(events.first().props.value(u"i"_s), u"1"_s);
        QCOMPARE(events.last().props.value(u"i"_s), QString::number(Analytics::MaxPending));
    }

    void tracksFromManyThreads()
    {
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back(QThread::create([t] {
                for (int i = 0; i < 100; ++i)
                    Analytics::shared().track(u"question_answered"_s, {{u"thread"_s, t}, {u"i"_s, i}});
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait(60000));
        QCOMPARE(Analytics::shared().recordedEvents().size(), 400);
    }
};

QTEST_GUILESS_MAIN(Tst_analytics)
#include "tst_analytics.moc"
