#include "AddExamForm.h"
#include "AppNotifications.h"
#include "AppPaths.h"
#include "CalendarStore.h"
#include "Clock.h"
#include "Diagnostics.h"
#include "ExamStore.h"
#include "FakeReminderCenter.h"
#include "ICalendarEvents.h"
#include "Json.h"
#include "LumoretNotificationDelegate.h"
#include "MessageText.h"
#include "ModelTester.h"
#include "PlannerViewState.h"
#include "Preferences.h"
#include "DesktopReminderCenter.h"
#include "SharedWidgetData.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <time.h>

using namespace Qt::StringLiterals;

// Reminder days are local days: the cases below are written for UTC. No session bus either, so the
// reminder centre keeps what falls due (an address that leads nowhere: without one, libdbus would start
// a bus of its own on an X display).
static const bool environment = [] {
    qputenv("TZ", "UTC");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumoret-test-bus");
    return true;
}();

// The local time zone changed for one test.
struct ScopedZone
{
    explicit ScopedZone(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedZone()
    {
        qputenv("TZ", "UTC");
        tzset();
    }
};

static QDateTime utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// One planner on files of its own: a reminder centre, a calendar file and a preferences key.
struct Fixture
{
    QTemporaryDir dir;
    DesktopReminderCenter reminders{dir.filePath(u"reminders.json"_s)};
    CalendarStore calendar{dir.filePath(u"exams.ics"_s)};
    QString key = u"plannerTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ExamStore planner{key, reminders, calendar};

    QJsonArray stored() const
    {
        return QJsonDocument::fromJson(Preferences::shared().bytesValue(key).value_or(QByteArray())).array();
    }
};

static Exam exam(const QString &title, const QDateTime &date, std::optional<QString> quiz = std::nullopt)
{
    Exam e;
    e.title = title;
    e.examDate = date;
    e.quizFileName = std::move(quiz);
    return e;
}

class Tst_planner : public QObject
{
    Q_OBJECT

private slots:
    // The stored record as the form saves it: upper-case id, seconds since 2001 (the start of tomorrow, as the
    // date is left), absent optionals left out.
    void formSavesTheStoredRecord()
    {
        ManualClock clock(utc(2025, 3, 14, 9, 30));
        ScopedClock scoped(clock);
        Fixture f;
        AddExamForm form(f.planner);
        checkModel(form.quizChoices());
        QVERIFY(!form.canSave());
        form.setTitle(u"  Biology "_s);
        QVERIFY(form.canSave());
        QVERIFY(form.save());

        const QJsonArray list = f.stored();
        QCOMPARE(list.size(), 1);
        const QJsonObject record = list[0].toObject();
        QCOMPARE(record.value("examDate").toDouble(), 763689600.0);
        QVERIFY(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(record.value("id").toString())
                    .hasMatch());
        QCOMPARE(record.value("title").toString(), u"  Biology "_s);
        QVERIFY(!record.contains("quizFileName"));
        QVERIFY(!record.contains("calendarEventID"));
        QCOMPARE(record.value("notificationHour").toInteger(), 18);
        QCOMPARE(record.value("notificationMinute").toInteger(), 0);
        QCOMPARE(record.value("remindersEnabled").toBool(), true);
        QCOMPARE(record.value("addedToCalendar").toBool(), true);
        QCOMPARE(record.size(), 7);
    }

    void saveRuleTrimsOnlySpacesAndTabs_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces and tabs") << u" \t \u00a0\u2003"_s << false;
        QTest::newRow("line breaks") << u"\n\n"_s << true;
        QTest::newRow("padded") << u"  Maths  "_s << true;
    }
    void saveRuleTrimsOnlySpacesAndTabs()
    {
        QFETCH(QString, title);
        QFETCH(bool, canSave);
        QCOMPARE(!AddExamForm::titleIsBlank(title), canSave);
    }

    void formRecordsTimeAndQuizEvenWithRemindersOff()
    {
        Fixture f;
        AddExamForm form(f.planner);
        checkModel(form.quizChoices());
        // Paths inside the library, as the walk lists them; shown by name as the library sorts them, letter case
        // aside, one name's quizzes in folders after the root's, labelled with their folder. What is no path
        // inside the library is no choice.
        form.setQuizFiles({u"Unit.lumoret"_s, u"Unit 2/Unit.lumoret"_s, u"Archive/Unit.lumoret"_s, u"Unit.apkg"_s,
                           u"Cells.lumoretbundle/"_s, u"algebra.lumoret"_s, u"/lib/Other.lumoret"_s,
                           u"../Other.lumoret"_s});
        QuizFileChoiceModel *choices = form.quizChoices();
        QStringList labels, paths;
        for (int row = 0; row < choices->rowCount(); ++row) {
            labels << choices->index(row).data(QuizFileChoiceModel::LabelRole).toString();
            paths << choices->pathAt(row);
        }
        QCOMPARE(labels, (QStringList{u"None"_s, u"algebra"_s, u"Cells"_s, u"Unit"_s, u"Unit"_s,
                                      u"Unit \u2014 Archive"_s, u"Unit \u2014 Unit 2"_s}));
        QCOMPARE(paths, (QStringList{QString(), u"algebra.lumoret"_s, u"Cells.lumoretbundle"_s, u"Unit.apkg"_s,
                                     u"Unit.lumoret"_s, u"Archive/Unit.lumoret"_s, u"Unit 2/Unit.lumoret"_s}));

        form.setTitle(u"History"_s);
        form.setSelectedFileName(choices->pathAt(3));
        form.setNotificationHour(7);
        form.setNotificationMinute(45);
        form.setRemindersEnabled(false);
        form.setAddToCalendar(false);
        QVERIFY(form.save());
        const Exam saved = f.planner.exams().value(0);
        QCOMPARE(saved.quizFileName, u"Unit.apkg"_s);
        QCOMPARE(saved.notificationHour, 7);
        QCOMPARE(saved.notificationMinute, 45);
        QVERIFY(!saved.remindersEnabled);
        QVERIFY(!saved.addedToCalendar);
        QCOMPARE(f.reminders.pendingCount(), 0); // nothing scheduled, nothing asked of the calendar
        QCoreApplication::processEvents();
        QVERIFY(f.calendar.events().isEmpty());
    }

    // Sorted by date as soon as it is added; equal dates keep the order they were added in, across a reload.
    void listIsSortedStablyAcrossSaveAndLoad()
    {
        Fixture f;
        const QDateTime noon = utc(2030, 5, 1, 12, 0);
        for (const QString &title : {u"B1"_s, u"B2"_s, u"B3"_s}) {
            Exam e = exam(title, noon);
            e.remindersEnabled = false;
            QVERIFY(f.planner.addExam(e, false));
        }
        Exam first = exam(u"A"_s, noon.addDays(-3));
        first.remindersEnabled = false;
        QVERIFY(f.planner.addExam(first, false));
        QCOMPARE(f.planner.exams().first().title, u"A"_s);

        ExamStore other(f.key, f.reminders, f.calendar);
        other.load();
        QStringList titles;
        for (const Exam &e : other.exams())
            titles << e.title;
        QCOMPARE(titles, (QStringList{u"A"_s, u"B1"_s, u"B2"_s, u"B3"_s}));
        QCOMPARE(other.exams(), f.planner.exams());
    }

    // One bad record is skipped and logged; the stored value is kept aside before a save replaces it.
    void badRecordIsSkippedAndKeptAside()
    {
        Fixture f;
        const QByteArray blob =
            R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"Good","examDate":763723800,"notificationHour":18,)"
            R"("notificationMinute":0,"remindersEnabled":false,"addedToCalendar":false,"extra":1},)"
            R"({"id":"11111111-2222-3333-4444-555555555555","title":"No calendar flag","examDate":763723800,)"
            R"("notificationHour":18,"notificationMinute":0,"remindersEnabled":false},)"
            R"({"id":"AAAAAAAA-2222-3333-4444-555555555555","title":"Later","examDate":763800000,"quizFileName":"Q.lumoret",)"
            R"("notificationHour":9,"notificationMinute":5,"remindersEnabled":true,"addedToCalendar":true,"calendarEventID":"ev"}])"_ba;
        Preferences::shared().setBytes(f.key, blob);
        Diagnostics::Capture capture;
        f.planner.load();
        QCOMPARE(f.planner.count(), 2);
        QCOMPARE(f.planner.exams()[1].quizFileName, u"Q.lumoret"_s);
        QCOMPARE(f.planner.exams()[1].calendarEventID, u"ev"_s);
        QVERIFY(capture.contains(u"addedToCalendar"_s));

        const QStringList aside = QDir(AppPaths::dataFolder()).entryList({u"planner-exams-unreadable-*.json"_s});
        QCOMPARE(aside.size(), 1);
        QFile kept(AppPaths::dataFolder() + u'/' + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), blob);
        // The planner screen says so, and where the copy is.
        PlannerViewState state(f.planner);
        checkModel(&state);
        QCOMPARE(state.failureMessage(),
                 u"1 exam could not be read and is left out; a copy was kept in \"%1\"."_s.arg(
                     MessageText::quoted(kept.fileName())));

        QVERIFY(f.planner.deleteExam(f.planner.exams()[0]));
        QCOMPARE(f.stored().size(), 1);

        // Not an array at all: the list stays as it was.
        Preferences::shared().setBytes(f.key, "{}"_ba);
        f.planner.load();
        QCOMPARE(f.planner.count(), 1);
        QFile::remove(kept.fileName());
    }

    // A stored exam's quiz is a path inside the library; a bare name (as exams stored before hold) is one at
    // its root. A path that leads out of the library, or names it from outside, makes the record a bad one.
    void storedQuizPathStaysInsideTheLibrary_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("kept");
        QTest::newRow("bare name, stored before") << u"Cells.lumoret"_s << true;
        QTest::newRow("in a folder") << u"Unit 2/Cells.lumoret"_s << true;
        QTest::newRow("in the Archive") << u"Archive/Old/Cells.lumoretbundle"_s << true;
        QTest::newRow("present but empty") << QString() << true;
        QTest::newRow("parent") << u"../Cells.lumoret"_s << false;
        QTest::newRow("out through a folder") << u"Unit 2/../../Cells.lumoret"_s << false;
        QTest::newRow("absolute") << u"/home/someone/Cells.lumoret"_s << false;
        QTest::newRow("backslash") << u"..\\Cells.lumoret"_s << false;
        QTest::newRow("dot part") << u"./Cells.lumoret"_s << false;
        QTest::newRow("empty part") << u"Unit 2//Cells.lumoret"_s << false;
        QTest::newRow("line break") << u"Unit 2/\nCells.lumoret"_s << false;
    }
    void storedQuizPathStaysInsideTheLibrary()
    {
        QFETCH(QString, path);
        QFETCH(bool, kept);
        QJsonObject record{{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}, {"title", "Linked"},
                           {"examDate", 763723800},  {"quizFileName", path},
                           {"notificationHour", 18}, {"notificationMinute", 0},
                           {"remindersEnabled", true}, {"addedToCalendar", false}};
        const Result<ExamCoding::Decoded> decoded =
            ExamCoding::decode(QJsonDocument(QJsonArray{record}).toJson(QJsonDocument::Compact));
        QVERIFY(decoded);
        QCOMPARE(decoded->exams.size(), kept ? 1 : 0);
        if (kept) {
            QCOMPARE(decoded->exams[0].quizFileName, path);
        } else {
            QCOMPARE(decoded->skipped.size(), 1);
            QVERIFY2(decoded->skipped[0].contains(u"quizFileName"_s), qPrintable(decoded->skipped[0]));
        }
    }

    // An exam linked to a quiz in a folder: every reminder, the widgets' list and the stored record carry that
    // path, not the name alone; the calendar event is the exam's day under its title, as for any exam.
    void quizInAFolderTravelsWithTheExam()
    {
        ManualClock clock(utc(2025, 3, 10, 8, 0));
        ScopedClock scoped(clock);
        Fixture f;
        PlannerViewState state(f.planner);
        checkModel(&state);
        Exam e = exam(u"Biology"_s, utc(2025, 3, 12, 0, 0), u"Unit 2/Quiz.lumoret"_s);
        e.addedToCalendar = true;
        QVERIFY(f.planner.addExam(e, true));

        const QList<ReminderRequest> reminders = f.reminders.pendingRequests(ExamStore::reminderPrefix(e.id));
        QCOMPARE(reminders.size(), 3);
        for (const ReminderRequest &request : reminders)
            QCOMPARE(request.userInfo.value(u"quizFileName"_s).toString(), u"Unit 2/Quiz.lumoret"_s);
        QCOMPARE(f.stored()[0].toObject().value("quizFileName").toString(), u"Unit 2/Quiz.lumoret"_s);

        state.syncWidget();
        const QJsonArray shared = QJsonDocument::fromJson(*Preferences::suite().bytesValue(u"sharedExams"_s)).array();
        QCOMPARE(shared.size(), 1);
        QCOMPARE(shared[0].toObject().value("quizFileName").toString(), u"Unit 2/Quiz.lumoret"_s);
        QCOMPARE(shared[0].toObject().value("title").toString(), u"Biology"_s);

        QTRY_VERIFY(f.planner.exams().value(0).calendarEventID.has_value());
        const QJsonArray events = icalendarEvents(f.calendar.filePath());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].toObject().value("summary").toString(), u"Biology"_s);
        QCOMPARE(events[0].toObject().value("description").toString(), u"Added from Lumoret"_s);
        QCOMPARE(events[0].toObject().value("start").toString(), u"2025-03-12"_s);
        QCOMPARE(events[0].toObject().value("end").toString(), u"2025-03-13"_s);
    }

    // Exams another process saved and this one took in with an unrelated save stay when this list saves
    // next: the list follows the stored value instead of taking their absence for a removal.
    void examsTakenInByAnotherSaveAreKept_data()
    {
        QTest::addColumn<bool>("heardBeforeAdding");
        QTest::newRow("the list heard of the take-in") << true;
        // The application saves on a worker: its news reaches the list after the next exam is added.
        QTest::newRow("next exam added before the news arrives") << false;
    }

    void examsTakenInByAnotherSaveAreKept()
    {
        QFETCH(bool, heardBeforeAdding);
        Fixture f;
        QVERIFY(f.planner.addExam(exam(u"Mine 1"_s, utc(2031, 3, 1, 9, 0)), false));
        {
            Preferences other(Preferences::shared().filePath()); // the other process's store
            Result<ExamCoding::Decoded> theirs = ExamCoding::decode(other.bytesValue(f.key).value_or(QByteArray()));
            QVERIFY(theirs);
            theirs->exams.append(exam(u"Theirs"_s, utc(2031, 3, 2, 9, 0)));
            const Result<QByteArray> bytes = ExamCoding::encode(theirs->exams);
            QVERIFY(bytes);
            other.setBytes(f.key, *bytes);
            QVERIFY(other.flush());
        }
        Preferences::shared().setInt(f.key + u"-unrelated"_s, 1);
        // Reads the other's file and takes its exams in.
        bool flushed = false;
        std::thread worker([&flushed] { flushed = bool(Preferences::shared().flush()); });
        worker.join();
        QVERIFY(flushed);
        if (heardBeforeAdding)
            QTRY_COMPARE(f.planner.count(), 2);
        QVERIFY(f.planner.addExam(exam(u"Mine 2"_s, utc(2031, 3, 3, 9, 0)), false));
        QStringList titles;
        for (const QJsonValue &record : f.stored())
            titles.append(record.toObject().value(u"title"_s).toString());
        QCOMPARE(titles, (QStringList{u"Mine 1"_s, u"Theirs"_s, u"Mine 2"_s}));
    }

    void reminderDays_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("examDate");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<QStringList>("bodies");
        const QDateTime morning = utc(2025, 3, 10, 8, 0);
        QTest::newRow("today, time ahead") << morning << utc(2025, 3, 10, 12, 0) << QStringList{u"0"_s}
                                           << QStringList{u"Exam is today!"_s};
        QTest::newRow("tomorrow, time past") << utc(2025, 3, 10, 19, 0) << utc(2025, 3, 11, 9, 0)
                                             << QStringList{u"1"_s} << QStringList{u"Exam is today!"_s};
        QTest::newRow("two days") << morning << utc(2025, 3, 12, 9, 30) << QStringList{u"0"_s, u"1"_s, u"2"_s}
                                  << QStringList{u"2 days until your exam."_s, u"1 day until your exam."_s,
                                                 u"Exam is today!"_s};
        QTest::newRow("yesterday") << morning << utc(2025, 3, 9, 9, 0) << QStringList() << QStringList();
    }
    void reminderDays()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, examDate);
        QFETCH(QStringList, offsets);
        QFETCH(QStringList, bodies);
        const Exam e = exam(u"Chemistry"_s, examDate);
        const QList<ReminderRequest> requests = ExamStore::reminderRequests(e, now);
        QStringList gotOffsets, gotBodies;
        const QString prefix = u"exam-"_s + Json::uuidText(e.id) + u'-';
        for (const ReminderRequest &r : requests) {
            QVERIFY(r.identifier.startsWith(prefix));
            gotOffsets << r.identifier.mid(prefix.size());
            gotBodies << r.body;
            QCOMPARE(r.title, u"Study for Chemistry"_s);
            QCOMPARE(r.fireTime.time(), QTime(18, 0));
            QCOMPARE(r.userInfo.value(u"quizFileName"_s), QVariant(QString()));
            QCOMPARE(r.userInfo.value(u"examID"_s).toString(), Json::uuidText(e.id));
        }
        QCOMPARE(gotOffsets, offsets);
        QCOMPARE(gotBodies, bodies);
    }

    // Reminder changes the centre can't keep: each says the centre's words on the planner screen, and the
    // exam itself stays added or deleted. The store still asked for the right change each time.
    void reminderWriteFailureIsSaid()
    {
        ManualClock clock(utc(2025, 1, 1, 8, 0));
        ScopedClock scoped(clock);
        QTemporaryDir dir;
        FakeReminderCenter reminders;
        CalendarStore calendar(dir.filePath(u"exams.ics"_s));
        ExamStore planner(u"plannerTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces), reminders, calendar);
        PlannerViewState state(planner);
        checkModel(&state);
        Exam kept = exam(u"Finals"_s, utc(2025, 1, 20, 9, 0));
        QVERIFY(planner.addExam(kept, false));
        kept = planner.exams().first();
        const QString why = u"The reminders could not be saved in \u201Creminders.json\u201D: the disk is read-only."_s;
        reminders.failWith(why);

        QVERIFY(planner.addExam(exam(u"Algebra"_s, utc(2025, 1, 10, 9, 0)), false));
        QCOMPARE(planner.count(), 2);
        QCOMPARE(state.failureMessage(), why);
        const auto algebra = std::find_if(planner.exams().cbegin(), planner.exams().cend(),
                                          [](const Exam &e) { return e.title == u"Algebra"_s; });
        QVERIFY(algebra != planner.exams().cend());
        const QList<ReminderRequest> asked = reminders.changes().last().added;
        QVERIFY(!asked.isEmpty());
        for (const ReminderRequest &request : asked)
            QVERIFY(request.identifier.startsWith(ExamStore::reminderPrefix(algebra->id)));

        // A refresh returns its failure to whoever asked: the screen that appears shows it, the store keeps no copy.
        state.dismissFailure();
        clock.advance(86400);
        const Result<void> refreshed = planner.refreshReminders();
        QVERIFY(!refreshed);
        QCOMPARE(refreshed.error(), why);
        QVERIFY(planner.failureMessage().isEmpty());
        QVERIFY(state.failureMessage().isEmpty());
        state.appear();
        QCOMPARE(state.failureMessage(), refreshed.error());

        state.dismissFailure();
        const QStringList finals = reminders.pendingIdentifiers(ExamStore::reminderPrefix(kept.id));
        QVERIFY(!finals.isEmpty());
        QVERIFY(planner.deleteExam(kept));
        QCOMPARE(planner.count(), 1);
        QCOMPARE(state.failureMessage(), why);
        QCOMPARE(reminders.changes().last().removed, finals);
    }

    // Ninety days at most when added; re-scheduling later moves the window, so the last days get theirs.
    void farExamGetsItsLastDaysOnRefresh()
    {
        ManualClock clock(utc(2025, 1, 1, 8, 0));
        ScopedClock scoped(clock);
        Fixture f;
        Exam far = exam(u"Finals"_s, utc(2025, 1, 1, 9, 0).addDays(120), u"Finals.lumoret"_s);
        QVERIFY(f.planner.addExam(far, false));
        QList<ReminderRequest> pending = f.reminders.pendingRequests();
        QCOMPARE(pending.size(), 90);
        QCOMPARE(pending.first().body, u"120 days until your exam."_s);
        QCOMPARE(pending.last().body, u"31 days until your exam."_s);
        QVERIFY(pending.last().identifier.endsWith(u"-89"_s));
        QCOMPARE(pending.first().userInfo.value(u"quizFileName"_s).toString(), u"Finals.lumoret"_s);

        clock.advance(40 * 86400);
        QVERIFY(f.planner.refreshReminders());
        pending = f.reminders.pendingRequests();
        // The 40 that fell due with no bus to show them on stay, ahead of the new window.
        QCOMPARE(pending.size(), 40 + 81);
        QVERIFY(pending[0].identifier.endsWith(u"--40"_s));
        QVERIFY(pending[39].fireTime <= clock.now());
        QCOMPARE(pending[40].body, u"80 days until your exam."_s);
        QVERIFY(pending[40].identifier.endsWith(u"-0"_s));
        QCOMPARE(pending.last().body, u"Exam is today!"_s);

        // Kept in the file: a centre started later finds them all.
        f.reminders.flush();
        DesktopReminderCenter reopened(f.reminders.storePath());
        QCOMPARE(reopened.pendingRequests(), pending);
    }

    // Files another version or a hand wrote: what the reader took before it still takes, a request without
    // an identifier is skipped and the others kept, user info of another shape reads as before.
    void pendingFileShapes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("identifiers");
        QTest::addColumn<QStringList>("quizzes"); // each request's user info "quiz"
        const QByteArray a = R"({"identifier":"a","title":"Study","body":"Two days","fireTime":1,"userInfo":{"quiz":"Q.lumoret"}})";
        const QByteArray b = R"({"identifier":"b","title":"Study","body":"One day","fireTime":2.5,"userInfo":{"quiz":"Q.lumoret"}})";
        QTest::newRow("as written") << QByteArray("[" + a + "," + b + "]") << QStringList{u"a"_s, u"b"_s} << QStringList{u"Q.lumoret"_s, u"Q.lumoret"_s};
        QTest::newRow("out of order, spaced") << QByteArray("[ " + b + " ,\n " + a + " ]") << QStringList{u"a"_s, u"b"_s}
                                              << QStringList{u"Q.lumoret"_s, u"Q.lumoret"_s};
        QTest::newRow("no identifier: skipped")
            << QByteArray("[" + a + R"(,{"title":"Study","body":"x","fireTime":3})" + "," + b + "]") << QStringList{u"a"_s, u"b"_s}
            << QStringList{u"Q.lumoret"_s, u"Q.lumoret"_s};
        QTest::newRow("user info absent, not an object, not text")
            << R"([{"identifier":"a","title":"","body":"","fireTime":1},)"
               R"({"identifier":"b","title":"","body":"","fireTime":1,"userInfo":[1]},)"
               R"({"identifier":"c","title":"","body":"","fireTime":1,"userInfo":{"quiz":7}}])"_ba
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{QString(), QString(), QString()};
        QTest::newRow("not JSON: nothing") << "[{"_ba << QStringList{} << QStringList{};
    }

    void pendingFileShapes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, identifiers);
        QFETCH(QStringList, quizzes);
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath(u"reminders.json"_s), file));
        Diagnostics::Capture capture;
        const DesktopReminderCenter center(dir.filePath(u"reminders.json"_s));
        QCOMPARE(center.pendingIdentifiers(), identifiers);
        QStringList gotQuizzes;
        for (const QString &identifier : identifiers) {
            const ReminderRequest request = center.pendingRequests(identifier).value(0);
            gotQuizzes.append(request.userInfo.value(u"quiz"_s).toString());
            QVERIFY(request.fireTime.isValid());
        }
        QCOMPARE(gotQuizzes, quizzes);
        if (identifiers.size() == 2) {
            const ReminderRequest b = center.pendingRequests(u"b"_s).value(0);
            QCOMPARE(b.title, u"Study"_s);
            QCOMPARE(b.body, u"One day"_s);
            QCOMPARE(b.fireTime, Json::fromReferenceSeconds(2.5));
        }
    }

    void deleteRemovesOnlyThatExamsReminders()
    {
        ManualClock clock(utc(2025, 3, 10, 8, 0));
        ScopedClock scoped(clock);
        Fixture f;
        QVERIFY(f.planner.addExam(exam(u"One"_s, utc(2025, 3, 12, 9, 0)), false));
        QVERIFY(f.planner.addExam(exam(u"Two"_s, utc(2025, 3, 13, 9, 0)), false));
        QCOMPARE(f.reminders.pendingCount(), 3 + 4);
        // Scheduling again replaces, never doubles.
        QVERIFY(f.planner.scheduleReminders(f.planner.exams()[0]));
        QCOMPARE(f.reminders.pendingCount(), 7);

        const QUuid two = f.planner.exams()[1].id;
        QVERIFY(f.planner.deleteExam(f.planner.exams()[0]));
        const QList<ReminderRequest> left = f.reminders.pendingRequests();
        QCOMPARE(left.size(), 4);
        for (const ReminderRequest &r : left)
            QVERIFY(r.identifier.startsWith(ExamStore::reminderPrefix(two)));
    }

    // Without a session bus nothing pops up: due reminders stay pending and the planner says so.
    void withoutSessionBusRemindersAreKept()
    {
        ManualClock clock(utc(2025, 3, 10, 8, 0));
        ScopedClock scoped(clock);
        Fixture f;
        QVERIFY(f.planner.addExam(exam(u"One"_s, utc(2025, 3, 12, 9, 0)), false));
        clock.advance(2 * 86400);
        QSignalSpy delivered(&f.reminders, &DesktopReminderCenter::delivered);
        f.reminders.start();
        QVERIFY(!f.reminders.available());
        QCOMPARE(f.reminders.pendingCount(), 3);
        QCOMPARE(delivered.size(), 0);
        PlannerViewState state(f.planner);
        checkModel(&state);
        QVERIFY(state.notificationsOff());
    }

    // Re-scheduling (start-up, the planner appearing) keeps what fell due unshown; today's window takes the
    // identifiers from today on, so those missed are renamed by their own day, and a second refresh changes nothing.
    void refreshKeepsDueRemindersNotShown()
    {
        ManualClock clock(utc(2025, 3, 10, 8, 0));
        ScopedClock scoped(clock);
        Fixture f;
        QVERIFY(f.planner.addExam(exam(u"One"_s, utc(2025, 3, 15, 9, 0)), false));
        QCOMPARE(f.reminders.pendingCount(), 6);
        const QString prefix = ExamStore::reminderPrefix(f.planner.exams()[0].id);
        clock.advance(2 * 86400); // 12 March, 08:00: those of the 10th and 11th went unshown
        f.reminders.start();
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(f.planner.refreshReminders());
            const QList<ReminderRequest> pending = f.reminders.pendingRequests();
            QStringList got;
            for (const ReminderRequest &r : pending)
                got << r.identifier.mid(prefix.size()) + u' ' + r.fireTime.toString(u"d"_s) + u' ' + r.body;
            QCOMPARE(got, QStringList({u"-2 10 5 days until your exam."_s, u"-1 11 4 days until your exam."_s,
                                       u"0 12 3 days until your exam."_s, u"1 13 2 days until your exam."_s,
                                       u"2 14 1 day until your exam."_s, u"3 15 Exam is today!"_s}));
        }
        // Deleting the exam takes the kept ones too.
        QVERIFY(f.planner.deleteExam(f.planner.exams()[0]));
        QCOMPARE(f.reminders.pendingCount(), 0);
    }

    // The event as a calendar program reads it: the exam's day, all day, also for an exam stored earlier with
    // a time of day. Deleting the exam removes it again.
    void calendarEventIsWrittenAndRemoved()
    {
        Fixture f;
        Exam e = exam(u"Physics, part 2; \"final\""_s, utc(2025, 3, 15, 9, 30));
        e.remindersEnabled = false;
        e.addedToCalendar = true;
        QVERIFY(f.planner.addExam(e, true));
        QTRY_VERIFY(f.planner.exams().value(0).calendarEventID.has_value());
        const QString uid = *f.planner.exams()[0].calendarEventID;
        QCOMPARE(f.stored()[0].toObject().value("calendarEventID").toString(), uid);

        const QJsonArray events = icalendarEvents(f.calendar.filePath());
        QCOMPARE(events.size(), 1);
        const QJsonObject event = events[0].toObject();
        QCOMPARE(event.value("uid").toString(), uid);
        QCOMPARE(event.value("summary").toString(), e.title);
        QCOMPARE(event.value("description").toString(), u"Added from Lumoret"_s);
        QCOMPARE(event.value("start").toString(), u"2025-03-15"_s);
        QCOMPARE(event.value("end").toString(), u"2025-03-16"_s);

        // A second exam, then the first deleted: only the second's event is left.
        QVERIFY(f.planner.addExam(exam(u"Other"_s, utc(2025, 4, 1, 9, 0)), true));
        QTRY_COMPARE(f.calendar.events().size(), 2);
        QVERIFY(f.planner.deleteExam(f.planner.exams()[0]));
        const QJsonArray left = icalendarEvents(f.calendar.filePath());
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].toObject().value("summary").toString(), u"Other"_s);

        // An event the user already removed: the exam is still deleted, without a message.
        QVERIFY(f.calendar.remove(*f.planner.exams()[0].calendarEventID));
        Diagnostics::Capture capture;
        QVERIFY(f.planner.deleteExam(f.planner.exams()[0]));
        QCOMPARE(f.planner.count(), 0);
        QVERIFY(capture.lines().isEmpty());
    }

    // The chosen day is kept as its start in local time and its event is that local day: east of UTC the day
    // starts on the day before in UTC.
    void chosenDayIsALocalDay()
    {
        const ScopedZone zone("Pacific/Auckland"); // +13:00 in March
        ManualClock clock(utc(2025, 3, 14, 12, 30)); // 01:30 on the 15th there: tomorrow is the 16th
        ScopedClock scoped(clock);
        Fixture f;
        AddExamForm form(f.planner);
        checkModel(form.quizChoices());
        QCOMPARE(form.examDay(), 16);
        form.setExamDay(2025, 2, 20);
        QCOMPARE(form.examDateText(), QLocale().toString(QDate(2025, 3, 20), u"dddd d MMMM yyyy"_s));
        form.setTitle(u"Chemistry"_s);
        form.setRemindersEnabled(false);
        QVERIFY(form.save());
        QCOMPARE(f.stored()[0].toObject().value("examDate").toDouble(),
                 Json::toReferenceSeconds(utc(2025, 3, 19, 11, 0)));

        QTRY_VERIFY(f.planner.exams().value(0).calendarEventID.has_value());
        const QJsonArray events = icalendarEvents(f.calendar.filePath());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].toObject().value("start").toString(), u"2025-03-20"_s);
        QCOMPARE(events[0].toObject().value("end").toString(), u"2025-03-21"_s);
        QCOMPARE(f.calendar.events().value(0).start, utc(2025, 3, 19, 11, 0));
    }

    // A calendar file that cannot be written: the exam stays, and the planner screen says why it has no event.
    void calendarFailureIsShownOnTheScreen()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(u"blocked"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DesktopReminderCenter reminders(dir.filePath(u"reminders.json"_s));
        CalendarStore calendar(dir.filePath(u"blocked/exams.ics"_s));
        const QString key = u"plannerTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        ExamStore planner(key, reminders, calendar);
        PlannerViewState state(planner);
        checkModel(&state);
        AddExamForm form(planner);
        checkModel(form.quizChoices());
        form.setTitle(u"Chemistry"_s);
        form.setRemindersEnabled(false);
        QVERIFY(form.save());
        QVERIFY(form.failureMessage().isEmpty());
        QTRY_VERIFY(!state.failureMessage().isEmpty());
        const QString prefix = u"Couldn't add \"Chemistry\" to the calendar: "_s;
        QVERIFY2(state.failureMessage().startsWith(prefix) && state.failureMessage().size() > prefix.size(),
                 qPrintable(state.failureMessage()));
        QCOMPARE(planner.count(), 1);
        QVERIFY(!planner.exams()[0].calendarEventID);
        state.dismissFailure();
        QVERIFY(state.failureMessage().isEmpty());
    }

    // An exam list that cannot be written keeps what was stored: the new exam is not kept, and the form that
    // asked says why (the planner screen behind it does not say it again).
    void unencodableExamIsRefusedWithItsReason()
    {
        Fixture f;
        PlannerViewState state(f.planner);
        checkModel(&state);
        Exam kept = exam(u"Kept"_s, utc(2031, 1, 1, 9, 0));
        kept.remindersEnabled = false;
        QVERIFY(f.planner.addExam(kept, false));
        const QJsonArray before = f.stored();

        Exam broken = exam(u"Undated"_s, QDateTime());
        const Result<void> added = f.planner.addExam(broken, true);
        const QString sentence = u"Couldn't save the exams: the exam \"Undated\" has no valid date."_s;
        QVERIFY(!added.ok());
        QCOMPARE(added.error(), sentence);
        QVERIFY(state.failureMessage().isEmpty());
        QCOMPARE(f.planner.count(), 1);
        QCOMPARE(state.rowCount(), 1);
        QCOMPARE(f.stored(), before);
        QCOMPARE(f.reminders.pendingCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(f.calendar.events().isEmpty());
    }

    // An exam deleted before the calendar answered gets no event.
    void examDeletedBeforeCalendarAnswerGetsNoEvent()
    {
        Fixture f;
        Exam e = exam(u"Gone"_s, utc(2025, 3, 15, 9, 30));
        e.remindersEnabled = false;
        QVERIFY(f.planner.addExam(e, true));
        QVERIFY(f.planner.deleteExam(e));
        QTest::qWait(50);
        QVERIFY(f.calendar.events().isEmpty());
        QCOMPARE(f.planner.count(), 0);
    }

    void calendarTextRoundTrips()
    {
        const QList<CalendarEvent> events{
            {u"A"_s, QString(u"Long title with ünïcödé "_s).repeated(6) + u"\\ , ; \n end"_s,
             utc(2025, 1, 2, 3, 4), utc(2025, 1, 2, 4, 4), u"Added from Lumoret"_s},
            {u"B"_s, u"All day"_s, utc(2025, 1, 2, 0, 0), utc(2025, 1, 4, 0, 0), QString(), true}};
        const QByteArray text = CalendarStore::toICalendar(events);
        for (const QByteArray &line : text.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets plus the CR
        QCOMPARE(CalendarStore::fromICalendar(text), events);
        QVERIFY(CalendarStore::fromICalendar("BEGIN:VEVENT\r\nUID:x\r\nDTSTART:garbage\r\nEND:VEVENT\r\n").isEmpty());

        // A bare CR in another program's file reads as the line break a save writes for it.
        const QList<CalendarEvent> read = CalendarStore::fromICalendar(
            "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:a\rb\\\rc\r\nDTSTART:20250102T030400Z\r\nDTEND:20250102T040400Z\r\n"
            "END:VEVENT\r\n");
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().title, u"a\nb\nc"_s);
        QCOMPARE(CalendarStore::fromICalendar(CalendarStore::toICalendar(read)), read);

        // An all-day event that ends where it starts lasts its day, as a save writes it.
        const QList<CalendarEvent> day = CalendarStore::fromICalendar(
            "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20270115\r\nDTEND;VALUE=DATE:20270115\r\nEND:VEVENT\r\n");
        QCOMPARE(day.size(), 1);
        QCOMPARE(day.first().end.toLocalTime().date(), QDate(2027, 1, 16));
        QCOMPARE(CalendarStore::fromICalendar(CalendarStore::toICalendar(day)), day);
    }

    void tapOpensOnlyALinkedQuiz()
    {
        QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::openLibraryQuizRequested);
        LumoretNotificationDelegate::handleResponse({{u"quizFileName"_s, u""_s}, {u"examID"_s, u"X"_s}});
        LumoretNotificationDelegate::handleResponse({{u"quizFileName"_s, 42}});
        LumoretNotificationDelegate::handleResponse({});
        QCOMPARE(posted.size(), 0);
        LumoretNotificationDelegate::handleResponse({{u"quizFileName"_s, u"Unit 2/Unit 1.lumoret"_s}});
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted[0], (QVariantList{u"Unit 2/Unit 1.lumoret"_s}));
    }

    // Appearing writes the widgets' exam list (empty too); deleting rows deletes exactly those exams and
    // writes it again. Adding does not.
    void screenStateSyncsTheWidgetList()
    {
        Fixture f;
        PlannerViewState state(f.planner);
        checkModel(&state);
        WidgetCenter::resetReloadRequests();
        QVERIFY(state.empty());
        state.appear();
        QCOMPARE(Preferences::suite().bytesValue(u"sharedExams"_s), "[]"_ba);
        QCOMPARE(WidgetCenter::lastReloadedKind(), u"UpcomingExamsWidget"_s);

        QSignalSpy emptyChanged(&state, &PlannerViewState::emptyChanged);
        for (int i = 0; i < 4; ++i) {
            Exam e = exam(u"E%1"_s.arg(i), utc(2031, 1, 1 + i, 9, 0), i == 1 ? std::optional(u"Q.lumoret"_s) : std::nullopt);
            e.remindersEnabled = false;
            QVERIFY(f.planner.addExam(e, false));
        }
        QCOMPARE(emptyChanged.size(), 1);
        QCOMPARE(state.rowCount(), 4);
        QCOMPARE(Preferences::suite().bytesValue(u"sharedExams"_s), "[]"_ba);
        QCOMPARE(state.index(1).data(PlannerViewState::QuizFileNameRole).toString(), u"Q.lumoret"_s);

        state.deleteExams({3, 1});
        QCOMPARE(state.rowCount(), 2);
        QCOMPARE(state.index(0).data(PlannerViewState::TitleRole).toString(), u"E0"_s);
        QCOMPARE(state.index(1).data(PlannerViewState::TitleRole).toString(), u"E2"_s);
        const QJsonArray shared = QJsonDocument::fromJson(*Preferences::suite().bytesValue(u"sharedExams"_s)).array();
        QCOMPARE(shared.size(), 2);
        QCOMPARE(shared[1].toObject().value("title").toString(), u"E2"_s);
        QVERIFY(!shared[1].toObject().contains("quizFileName"));

        // A second screen on the same store sees what the first one changes.
        PlannerViewState second(f.planner);
        checkModel(&second);
        state.deleteExams({0, 1});
        QVERIFY(second.empty());
        QVERIFY(state.empty());
    }
};

QTEST_GUILESS_MAIN(Tst_planner)
#include "tst_planner.moc"
