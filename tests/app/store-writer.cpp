// A second Lumoret for the two-instance test: COUNT times, sets the preference PREFIX-i, adds the exam
// "PREFIX-i" (deleting every fourth one it added again) and records an answer to the shared question, each
// saved at once as the application saves them.
#include "ExamPlannerViewModel.h"
#include "Preferences.h"
#include "QuizStatsStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumoret"));
    const QStringList args = app.arguments();
    bool ok = false;
    const int count = args.size() == 3 ? args.at(2).toInt(&ok) : 0;
    if (!ok) {
        std::fprintf(stderr, "usage: store-writer PREFIX COUNT\n");
        return 2;
    }
    const QString prefix = args.at(1);
    Preferences &prefs = Preferences::shared();
    ExamPlannerViewModel &planner = ExamPlannerViewModel::shared();
    QuizStatsStore stats;
    stats.decodeInBackground();
    for (int i = 0; i < count; ++i) {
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
        if (!prefs.flush())
            return 1;
    }
    return 0;
}
