// A second Lumoret for the two-instance test: COUNT times, sets the preference PREFIX-i, adds the exam
// "PREFIX-i" (deleting every fourth one it added again) and records an answer to the shared question, each
// saved at the end of its turn as the application saves them (on a worker), the last one by the quit.
// With --answers-only it records the COUNT answers alone, straight after start-up, and quits.
#include "CalendarStore.h"
#include "DesktopReminderCenter.h"
#include "ExamStore.h"
#include "PlannerKeys.h"
#include "Preferences.h"
#include "QuizStatsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumoret"));
    const QStringList args = app.arguments();
    bool ok = false;
    const bool answersOnly = args.size() == 4 && args.at(3) == QLatin1String("--answers-only");
    const int count = args.size() == 3 || answersOnly ? args.at(2).toInt(&ok) : 0;
    if (!ok) {
        std::fprintf(stderr, "usage: store-writer PREFIX COUNT [--answers-only]\n");
        return 2;
    }
    const QString prefix = args.at(1);
    Preferences &prefs = Preferences::shared();
    prefs.setSavesInBackground(true);
    // The exam list is the application's; its reminders and calendar are this writer's own.
    QTemporaryDir own;
    DesktopReminderCenter reminders(own.filePath(QStringLiteral("reminders.json")));
    CalendarStore calendar(own.filePath(QStringLiteral("exams.ics")));
    ExamStore planner(QString::fromLatin1(PlannerKeys::PlannerExams), reminders, calendar);
    planner.load();
    QuizStatsStore stats;
    stats.decodeInBackground();
    for (int i = 0; answersOnly && i < count; ++i) {
        stats.recordAttempt(QStringLiteral("Deck"), QStringLiteral("shared"), QStringLiteral("Prompt"),
                            {QStringLiteral("typed")}, i % 2 == 0);
    }
    for (int i = 0; !answersOnly && i < count; ++i) {
        const QString name = prefix + u'-' + QString::number(i);
        prefs.setInt(name, i);
        Exam exam;
        exam.title = name;
        exam.examDate = QDateTime::currentDateTimeUtc().addDays(10 + i);
        if (!planner.addExam(exam, false)) {
            std::fprintf(stderr, "%s\n", qPrintable(planner.failureMessage()));
            return 1;
        }
        if (i % 4 == 3 && !planner.deleteExam(exam))
            return 1;
        stats.recordAttempt(QStringLiteral("Deck"), QStringLiteral("shared"), QStringLiteral("Prompt"),
                            {QStringLiteral("typed")}, i % 2 == 0);
        QCoreApplication::processEvents();
    }
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    app.exec();
    return prefs.lastSaveError().isEmpty() ? 0 : 1;
}
