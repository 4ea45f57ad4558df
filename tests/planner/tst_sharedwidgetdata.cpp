/*
 * Checks the exam list that goes to the widgets as JSON, and the record of their reload requests.
 * The tests write through SharedExam, then read the raw bytes back from the suite, which both
 * tests share, so each one stores what it needs before it compares. The second also opens the
 * suite's file anew to see what reached the disk.
 */
#include "Preferences.h"
#include "SharedWidgetData.h"

#include <QTest>

using namespace Qt::StringLiterals;

class Tst_sharedwidgetdata : public QObject
{
    Q_OBJECT

    static std::optional<QByteArray> stored(const char *key)
    {
        return Preferences::suite().bytesValue(QString::fromLatin1(key));
    }

private slots:
    void examSnapshot()
    {
        const QUuid id = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s);
        // One day, one second and 500 ms after the start of 2001 in UTC: 86400 + 1.5 gives the
        // 86401.5 expected below, so the fraction must survive.
        const QDateTime date(QDate(2001, 1, 2), QTime(0, 0, 1, 500), Qt::UTC);
        QVERIFY(SharedExam::writeAllToAppGroup({{id, u"Finals"_s, date, u"Bio.lumoret"_s}, {id, u"Oral"_s, date, std::nullopt}}));
        // Compared byte for byte: key order, capital letters in the id and no quizFileName key at
        // all when there is no quiz.
        QCOMPARE(stored(SharedExam::Key).value(),
                 R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"Finals","examDate":86401.5,"quizFileName":"Bio.lumoret"},)"
                 R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"Oral","examDate":86401.5}])"_ba);

        // A list that can't be encoded leaves the previous one and says why.
        const Result<void> broken = SharedExam::writeAllToAppGroup({{id, u"Broken"_s, QDateTime(), std::nullopt}});
        QVERIFY(!broken);
        QCOMPARE(broken.error(), u"A record holds a number that isn't finite (such as an unset date), so it can't be written as JSON."_s);
        QVERIFY(stored(SharedExam::Key).value().contains("Finals"));
        // An empty list is a valid value and replaces the old exams with "[]".
        QVERIFY(SharedExam::writeAllToAppGroup({}));
        QCOMPARE(stored(SharedExam::Key).value(), "[]"_ba);
    }

    void reloadRequestsAreRecorded()
    {
        // The count outlasts a single test, so it starts from zero here.
        WidgetCenter::resetReloadRequests();
        QCOMPARE(WidgetCenter::reloadRequestCount(), 0);
        // A quiz snapshot an earlier version left in the suite goes with the next write.
        Preferences::suite().setBytes(QString::fromLatin1(PlannerKeys::WidgetData), R"({"quizzes":[]})"_ba);
        QVERIFY(SharedExam::writeAllToAppGroup({}));
        WidgetCenter::reloadTimelines(u"UpcomingExamsWidget"_s);
        QCOMPARE(WidgetCenter::reloadRequestCount(), 1);
        QCOMPARE(WidgetCenter::lastReloadedKind(), u"UpcomingExamsWidget"_s);

        // A reload writes the suite out, so the widgets can read the exams from disk.
        Preferences onDisk(Preferences::suite().filePath());
        QCOMPARE(onDisk.bytesValue(QString::fromLatin1(SharedExam::Key)).value(), "[]"_ba);
        QVERIFY(!onDisk.contains(QString::fromLatin1(PlannerKeys::WidgetData)));
    }
};

QTEST_GUILESS_MAIN(Tst_sharedwidgetdata)
#include "tst_sharedwidgetdata.moc"
