#include "Json.h"
#include "Preferences.h"
#include "SharedWidgetData.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

const QByteArray TwoQuizzes =
    R"({"quizzes":[{"fileName":"Unit 1.lumoret","displayName":"Unit 1","colorIndex":3,"secondaryColorIndex":-1,"symbolIndex":12},)"
    R"({"fileName":"Zoo.json","displayName":"Zoo","colorIndex":0,"secondaryColorIndex":0,"symbolIndex":0}],"quizPoints":1234567890123})"_ba;

class Tst_sharedwidgetdata : public QObject
{
    Q_OBJECT

    static std::optional<QByteArray> stored(const char *key)
    {
        return Preferences::suite().bytesValue(QString::fromLatin1(key));
    }

private slots:
    void quizSnapshotInFieldOrder()
    {
        SharedWidgetData::writeToAppGroup({}, 0);
        QCOMPARE(stored(SharedWidgetData::Key).value(), R"({"quizzes":[],"quizPoints":0})"_ba);

        SharedWidgetData::writeToAppGroup({{u"Unit 1.lumoret"_s, u"Unit 1"_s, 3, -1, 12},
                                           {u"Zoo.json"_s, u"Zoo"_s, 0, 0, 0}},
                                          1234567890123);
        QCOMPARE(stored(SharedWidgetData::Key).value(),
                 TwoQuizzes);
        // Only the shared suite holds it.
        QVERIFY(!Preferences::shared().contains(QString::fromLatin1(SharedWidgetData::Key)));
    }

    // Names that need escaping come out exactly as the general JSON writer puts them.
    void quizSnapshotEscapesLikeTheWriter()
    {
        const QList<SharedQuizInfo> quizzes = {
            {u"say \"hi\".lumoret"_s, u"say \"hi\""_s, 1, 2, 3},
            {u"a/b\\c.lumoret"_s, u"a/b\\c"_s, 0, 0, 0},
            {u"tab\tnew\nline\u0001.lumoret"_s, u"tab\tnew\nline\u0001"_s, -7, 0, 9},
            {u"Ärger €\U0001F600.lumoret"_s, u"Ärger €\U0001F600"_s, 0, 0, 0},
            {QString(), QString(), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0},
        };
        Json::Value list = Json::Value::array();
        for (const SharedQuizInfo &quiz : quizzes) {
            Json::Value entry = Json::Value::object();
            entry.insert(u"fileName"_s, quiz.fileName);
            entry.insert(u"displayName"_s, quiz.displayName);
            entry.insert(u"colorIndex"_s, quiz.colorIndex);
            entry.insert(u"secondaryColorIndex"_s, quiz.secondaryColorIndex);
            entry.insert(u"symbolIndex"_s, quiz.symbolIndex);
            list.append(entry);
        }
        Json::Value snapshot = Json::Value::object();
        snapshot.insert(u"quizzes"_s, list);
        snapshot.insert(u"quizPoints"_s, qint64(-5));

        const QByteArray bytes = SharedWidgetData{quizzes, -5}.toJson();
        QCOMPARE(bytes, snapshot.compact().value());
        QVERIFY(bytes.contains(R"("a\/b\\c.lumoret")"));
    }

    void examSnapshot()
    {
        const QUuid id = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s);
        const QDateTime date(QDate(2001, 1, 2), QTime(0, 0, 1, 500), Qt::UTC);
        QVERIFY(SharedExam::writeAllToAppGroup({{id, u"Finals"_s, date, u"Bio.lumoret"_s}, {id, u"Oral"_s, date, std::nullopt}}));
        QCOMPARE(stored(SharedExam::Key).value(),
                 R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"Finals","examDate":86401.5,"quizFileName":"Bio.lumoret"},)"
                 R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"Oral","examDate":86401.5}])"_ba);

        // A list that can't be encoded leaves the previous one and says why.
        const Result<void> broken = SharedExam::writeAllToAppGroup({{id, u"Broken"_s, QDateTime(), std::nullopt}});
        QVERIFY(!broken);
        QCOMPARE(broken.error(), u"It holds a number that isn't finite (such as an unset date), so it can't be written as JSON."_s);
        QVERIFY(stored(SharedExam::Key).value().contains("Finals"));
        QVERIFY(SharedExam::writeAllToAppGroup({}));
        QCOMPARE(stored(SharedExam::Key).value(), "[]"_ba);
    }

    void reloadRequestsAreRecorded()
    {
        WidgetCenter::resetReloadRequests();
        QCOMPARE(WidgetCenter::reloadRequestCount(), 0);
        SharedWidgetData::writeToAppGroup({}, 5);
        WidgetCenter::reloadTimelines(u"UpcomingExamsWidget"_s);
        QCOMPARE(WidgetCenter::reloadRequestCount(), 1);
        QCOMPARE(WidgetCenter::lastReloadedKind(), u"UpcomingExamsWidget"_s);
        WidgetCenter::reloadAllTimelines();
        QCOMPARE(WidgetCenter::reloadRequestCount(), 2);
        QVERIFY(WidgetCenter::lastReloadedKind().isEmpty());

        // A reload writes the suite out, so the widgets can read the snapshot from disk.
        Preferences onDisk(Preferences::suite().filePath());
        QCOMPARE(onDisk.bytesValue(QString::fromLatin1(SharedWidgetData::Key)).value(), R"({"quizzes":[],"quizPoints":5})"_ba);
    }
};

QTEST_GUILESS_MAIN(Tst_sharedwidgetdata)
#include "tst_sharedwidgetdata.moc"
