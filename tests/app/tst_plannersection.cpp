#include "AppNotifications.h"
#include "AppPaths.h"
#include "AppServices.h"
#include "CalendarStore.h"
#include "Clock.h"
#include "DesktopReminderCenter.h"
#include "ExamStore.h"
#include "FreshLaunch.h"
#include "ICalendarEvents.h"
#include "Json.h"
#include "LibraryStorage.h"
#include "OpenRouter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using ScreenTest::click;

// ScreenTest.h would import the platform's module a second time: the window's objects are found by name here.
QQuickItem *named(QQuickWindow *window, const QString &name)
{
    return window->findChild<QQuickItem *>(name);
}

// The day cell of the month shown (the grid also shows the ends of the months around it, faded).
QQuickItem *dayCell(QQuickItem *item, int day)
{
    if (item->property("text").toString() == QString::number(day) && item->opacity() == 1.0
        && item->inherits("QQuickText"))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = dayCell(child, day))
            return found;
    return nullptr;
}

// Next month's 20th, as the add-exam sheet's month grid reaches it from the day it starts on (tomorrow).
QDate nextMonthsTwentieth()
{
    const QDate tomorrow = QDate::currentDate().addDays(1);
    return QDate(tomorrow.year(), tomorrow.month(), 20).addMonths(1);
}

// On the open add-exam sheet: the title typed, next month's 20th clicked on the month grid, then Save.
// beforeSave: what else the test chooses on the sheet.
void addExam(QQuickWindow *window, const QByteArray &title, const std::function<void()> &beforeSave = {})
{
    QTRY_VERIFY(named(window, u"examTitleField"_s) && named(window, u"examTitleField"_s)->hasActiveFocus());
    for (const char c : title)
        QTest::keyClick(window, c);
    click(window, named(window, u"nextMonth"_s));
    QTRY_VERIFY(dayCell(named(window, u"monthGrid"_s), 20));
    click(window, dayCell(named(window, u"monthGrid"_s), 20));
    QTRY_COMPARE(named(window, u"examDateText"_s)->property("text").toString(),
                 QLocale().toString(nextMonthsTwentieth(), u"dddd d MMMM yyyy"_s));
    if (beforeSave) {
        beforeSave();
        if (QTest::currentTestFailed())
            return;
    }
    click(window, named(window, u"addExamSave"_s));
}

// The add-exam sheet's quiz choices as the list shows them.
QStringList choiceLabels(QQuickItem *picker)
{
    QStringList labels;
    for (int row = 0; row < picker->property("count").toInt(); ++row) {
        QString label;
        QMetaObject::invokeMethod(picker, "textAt", Q_RETURN_ARG(QString, label), Q_ARG(int, row));
        labels << label;
    }
    return labels;
}

} // namespace

// The Planner section of the main window, as a new user meets it. Reminders go to python3-dbusmock's
// notification service on a private session bus, and come back from it as a click would.
class Tst_plannersection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_busDir;
    QProcess m_bus;
    QProcess m_mock;

    QString mockLog() const
    {
        QFile file(m_busDir.filePath(u"notify.log"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A click on the notification the service numbered id, as the service reports it.
    static void clickNotification(uint id)
    {
        QDBusMessage signal = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
                                                             u"/org/freedesktop/Notifications"_s,
                                                             u"org.freedesktop.DBus.Mock"_s, u"EmitSignal"_s);
        signal << u"org.freedesktop.Notifications"_s << u"ActionInvoked"_s << u"us"_s
               << QVariant(QVariantList{QVariant::fromValue(id), u"default"_s});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(signal);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

private slots:
    void initTestCase()
    {
        // The bus first: the application's reminder centre connects to it as it starts.
        QVERIFY(m_busDir.isValid());
        const QString busError = TestSupport::startPrivateSessionBus(m_bus, m_busDir.path());
        QVERIFY2(busError.isEmpty(), qPrintable(busError));
        m_mock.setProcessChannelMode(QProcess::ForwardedChannels);
        m_mock.start(u"/usr/bin/python3"_s, {u"-m"_s, u"dbusmock"_s, u"--session"_s, u"-t"_s,
                                             u"notification_daemon"_s, u"-l"_s, m_busDir.filePath(u"notify.log"_s)});
        QVERIFY(m_mock.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     u"org.freedesktop.Notifications"_s),
                                 20000);
        FreshLaunch::startUp();
    }

    void cleanupTestCase()
    {
        m_mock.terminate();
        m_mock.waitForFinished();
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    // Quizzes that reach the library after the Planner was first shown can be linked, listed by name; the
    // exam keeps the chosen day (local time), its calendar event is that whole day.
    void addExamOffersTheLibraryAsItIsNow()
    {
        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        main.select(u"planner"_s);
        QTRY_VERIFY(named(window, u"plannerView"_s));

        // Saved into the library folder, then the rescan the application does after a quiz is saved there.
        const QString root = LibraryRoot::root();
        for (const QString &name : {u"Zoology.lumoret"_s, u"algebra.lumoret"_s})
            QVERIFY(TestSupport::writeFile(root + u'/' + name, R"({"questions":[]})"));
        emit AppNotifications::shared().filesChanged();

        click(window, named(window, u"addExamButton"_s));
        QQuickItem *picker = nullptr;
        QTRY_VERIFY((picker = named(window, u"quizFilePicker"_s)) && picker->isVisible());
        QCOMPARE(choiceLabels(picker), (QStringList{u"None"_s, u"algebra"_s, u"Zoology"_s}));

        const QDate chosen = nextMonthsTwentieth();
        addExam(window, "Biology", [&] {
            // The quiz: the third choice, picked with the keyboard in the open list.
            click(window, picker);
            QTRY_VERIFY(picker->property("popup").value<QObject *>()->property("opened").toBool());
            QTest::keyClick(window, Qt::Key_Down);
            QTest::keyClick(window, Qt::Key_Down);
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE(picker->property("currentText").toString(), u"Zoology"_s);
        });
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(AppServices::examStore().count(), 1);

        const Exam exam = AppServices::examStore().exams().first();
        QCOMPARE(exam.title, u"Biology"_s);
        QCOMPARE(exam.quizFileName, u"Zoology.lumoret"_s);
        QCOMPARE(exam.examDate, chosen.startOfDay(Qt::LocalTime));
        QTRY_VERIFY(AppServices::examStore().exams().first().calendarEventID.has_value());
        // The store the screen saved into schedules the study reminders, with the application's centre.
        QVERIFY(!AppServices::reminderCenter().pendingIdentifiers(ExamStore::reminderPrefix(exam.id)).isEmpty());
        const QJsonArray events = icalendarEvents(CalendarStore::shared().filePath());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].toObject().value("summary").toString(), u"Biology"_s);
        QCOMPARE(events[0].toObject().value("start").toString(), chosen.toString(Qt::ISODate));
        QCOMPARE(events[0].toObject().value("end").toString(), chosen.addDays(1).toString(Qt::ISODate));
        QVERIFY2(main.warningText().isEmpty(), qPrintable(main.warningText()));
    }

    // A teacher keeps quizzes in folders and archives old ones: the sheet offers them all, wherever the Library
    // section was left, and never what was deleted.
    void addExamOffersQuizzesInFoldersAndTheArchive()
    {
        const QString root = LibraryRoot::root();
        const auto cleanUp = qScopeGuard([&] {
            for (const QString &folder : {u"/Term 2"_s, u"/Archive"_s, u"/RecentlyDeleted"_s})
                QDir(root + folder).removeRecursively();
            QFile::remove(root + u"/Quiz.lumoret"_s);
        });
        for (const QString &file : {u"/Term 2/Week 3/fractions.lumoret"_s, u"/Archive/Last year.lumoret"_s,
                                    u"/RecentlyDeleted/thrown away.lumoret"_s, u"/Term 2/Quiz.lumoret"_s,
                                    u"/Quiz.lumoret"_s}) {
            QVERIFY(QDir().mkpath(QFileInfo(root + file).absolutePath()));
            QVERIFY(TestSupport::writeFile(root + file, R"({"questions":[]})"));
        }

        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        main.select(u"planner"_s);
        QTRY_VERIFY(named(window, u"addExamButton"_s) && named(window, u"addExamButton"_s)->isVisible());
        click(window, named(window, u"addExamButton"_s));
        QQuickItem *picker = nullptr;
        QTRY_VERIFY((picker = named(window, u"quizFilePicker"_s)) && picker->isVisible());
        const QStringList labels = choiceLabels(picker);
        // Two quizzes of one name are two choices, told apart by their folder.
        for (const QString &label : {u"fractions \u2014 Term 2/Week 3"_s, u"Last year \u2014 Archive"_s, u"Quiz"_s,
                                     u"Quiz \u2014 Term 2"_s})
            QVERIFY2(labels.count(label) == 1, qPrintable(labels.join(u", ")));
        QVERIFY2(!labels.join(u'|').contains(u"thrown away"_s), qPrintable(labels.join(u", ")));

        // The folder's one, picked with the keyboard in the open list: the exam keeps where it is.
        addExam(window, "Geometry", [&] {
            click(window, picker);
            QTRY_VERIFY(picker->property("popup").value<QObject *>()->property("opened").toBool());
            for (int row = 0; row < labels.indexOf(u"Quiz \u2014 Term 2"_s); ++row)
                QTest::keyClick(window, Qt::Key_Down);
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE(picker->property("currentText").toString(), u"Quiz \u2014 Term 2"_s);
        });
        if (QTest::currentTestFailed())
            return;
        const auto geometry = [] {
            for (const Exam &exam : AppServices::examStore().exams())
                if (exam.title == u"Geometry")
                    return exam.quizFileName;
            return std::optional<QString>();
        };
        QTRY_COMPARE(geometry(), u"Term 2/Quiz.lumoret"_s);
        QVERIFY2(main.warningText().isEmpty(), qPrintable(main.warningText()));
    }

    // Pending reminders that can't be written: the exam is still added, and the Planner says why its
    // reminders are not kept.
    void reminderFileThatCannotBeWrittenIsSaid()
    {
        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        main.select(u"planner"_s);
        QTRY_VERIFY(named(window, u"addExamButton"_s) && named(window, u"addExamButton"_s)->isVisible());
        const QString reminders = AppPaths::dataFolder() + u"/reminders.json"_s;
        QFile::remove(reminders);
        QVERIFY(QDir().mkpath(reminders));
        const auto restore = qScopeGuard([&] { QDir(reminders).removeRecursively(); });
        const int before = AppServices::examStore().count();

        click(window, named(window, u"addExamButton"_s));
        addExam(window, "Chemistry");
        if (QTest::currentTestFailed())
            return;

        QTRY_COMPARE(AppServices::examStore().count(), before + 1);
        QTRY_VERIFY(named(window, u"plannerFailureText"_s) && named(window, u"plannerFailureText"_s)->isVisible());
        QCOMPARE(named(window, u"plannerFailureText"_s)->property("text").toString(),
                 u"Nothing could be written to “reminders.json”: it is a folder, not a file."_s);
    }

    // With no program to open the calendar folder, the screen says so and where the file is.
    void subscribeSaysWhenNothingOpensTheFolder()
    {
        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        main.select(u"planner"_s);
        QTRY_VERIFY(named(window, u"subscribeCalendarButton"_s));
        QTRY_VERIFY(named(window, u"subscribeCalendarButton"_s)->isVisible());

        QTemporaryDir noPrograms;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", noPrograms.path().toUtf8());
        click(window, named(window, u"subscribeCalendarButton"_s));
        qputenv("PATH", path);

        QObject *alert = window->findChild<QObject *>(u"subscribeFailedAlert"_s);
        QVERIFY(alert);
        QTRY_VERIFY(alert->property("opened").toBool());
        const QString message = alert->property("message").toString();
        QVERIFY2(message.startsWith(u"No program could open the calendar folder."_s), qPrintable(message));
        QVERIFY(message.endsWith(CalendarStore::shared().filePath()));
        QVERIFY(QFile::exists(CalendarStore::shared().filePath())); // there to subscribe to by hand
    }

    // A click on a study reminder opens the exam's own quiz, never another of its name; one whose quiz was
    // moved away says so. A quiz of the same name sits at the library's root in every case.
    void reminderClickOpensTheExamsOwnQuiz_data()
    {
        QTest::addColumn<QString>("linked");  // the exam's quiz
        QTest::addColumn<bool>("movedAway");  // before the click
        QTest::addColumn<QString>("opened");  // the quiz window's file, below the root; empty: none
        QTest::addColumn<QString>("said");
        QTest::newRow("quiz in a folder") << u"Unit 2/Quiz.lumoret"_s << false << u"Unit 2/Quiz.lumoret"_s << QString();
        QTest::newRow("bare name, as stored before") << u"Quiz.lumoret"_s << false << u"Quiz.lumoret"_s << QString();
        QTest::newRow("moved away") << u"Unit 2/Quiz.lumoret"_s << true << QString()
                                    << u"The quiz \u201CUnit 2/Quiz.lumoret\u201D is no longer in your library: it was "
                                       "moved or deleted."_s;
    }
    void reminderClickOpensTheExamsOwnQuiz()
    {
        QFETCH(QString, linked);
        QFETCH(bool, movedAway);
        QFETCH(QString, opened);
        QFETCH(QString, said);
        const QString root = LibraryRoot::root();
        QVERIFY(QDir().mkpath(root + u"/Unit 2"_s));
        for (const QString &file : {u"/Quiz.lumoret"_s, u"/Unit 2/Quiz.lumoret"_s})
            QVERIFY(TestSupport::writeFile(root + file, FreshLaunch::twoQuestions));
        const auto cleanUp = qScopeGuard([&] {
            QDir(root + u"/Unit 2"_s).removeRecursively();
            QFile::remove(root + u"/Quiz.lumoret"_s);
        });

        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        OpenRouter router;
        main.windows->serve(router);
        auto &center = static_cast<DesktopReminderCenter &>(AppServices::reminderCenter());
        QTRY_VERIFY_WITH_TIMEOUT(center.available(), 20000);

        // Reminders at 09:00 local time, the first of them due by 10:00.
        ManualClock clock(QDateTime(QDate(2025, 3, 10), QTime(8, 0), Qt::LocalTime));
        ScopedClock scoped(clock);
        Exam exam;
        exam.title = u"Reminded %1"_s.arg(QTest::currentDataTag());
        exam.examDate = QDate(2025, 3, 12).startOfDay(Qt::LocalTime);
        exam.quizFileName = linked;
        exam.notificationHour = 9;
        QVERIFY(AppServices::examStore().addExam(exam, false));
        const auto forget = qScopeGuard([&] { (void)AppServices::examStore().deleteExam(exam); });
        if (movedAway)
            QVERIFY(QFile::rename(root + u"/Unit 2/Quiz.lumoret"_s, root + u"/Moved.lumoret"_s));
        const auto unmove = qScopeGuard([&] { QFile::remove(root + u"/Moved.lumoret"_s); });

        const int shown = int(mockLog().count(u"Notify"_s));
        QSignalSpy delivered(&center, &DesktopReminderCenter::delivered);
        clock.advance(2 * 3600);
        center.deliverDue();
        QTRY_COMPARE(delivered.size(), 1);
        // The service numbers its notifications from 1.
        QTRY_COMPARE(int(mockLog().count(u"Notify"_s)), shown + 1);
        QVERIFY(mockLog().contains(u"\"Study for %1\" \"2 days until your exam.\""_s.arg(exam.title)));
        clickNotification(uint(shown + 1));

        if (!opened.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(main.windows->quizWindow(root + u'/' + opened), 10000);
            QCOMPARE(main.windows->quizWindowCount(), 1);
            main.windows->quizWindow(root + u'/' + opened)->close();
            QTRY_COMPARE(main.windows->quizWindowCount(), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(main.popupOpen(u"openRecentFailedAlert"_s), 10000);
            QObject *alert = ScreenTest::findNamed(window->contentItem(), u"openRecentFailedAlert"_s);
            QCOMPARE(alert->property("message").toString(), said);
            QCOMPARE(alert->property("title").toString(), u"Couldn't Open Quiz"_s);
            QTest::qWait(300);
            QCOMPARE(main.windows->quizWindowCount(), 0);
        }
        QVERIFY2(main.warningText().isEmpty(), qPrintable(main.warningText()));
    }
};

int main(int argc, char **argv)
{
    // Far from UTC, so a day taken in UTC instead of local time shows; ctest runs it in other zones too.
    const QByteArray zone = qgetenv("LUMORET_TEST_TZ");
    qputenv("TZ", zone.isEmpty() ? QByteArray("Pacific/Kiritimati") : zone);
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    Tst_plannersection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plannersection.moc"
