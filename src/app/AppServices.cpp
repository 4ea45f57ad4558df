#include "AppServices.h"

#include "AppPaths.h"
#include "DesktopReminderCenter.h"
#include "CalendarStore.h"
#include "ExamStore.h"
#include "LanguageModelClient.h"
#include "PlannerKeys.h"
#include "QmlServices.h"
#include "QuizStatsStore.h"
#include "RecentlyDeletedStore.h"

namespace AppServices {

LanguageModel &languageModel()
{
    static LanguageModelClient *instance = new LanguageModelClient(); // lives for the whole process
    return *instance;
}

StatsStore &statsStore()
{
    static QuizStatsStore *instance = [] {
        auto *made = new QuizStatsStore();
        // Made with the first window's engine: the tallies are decoded before the first answer needs them.
        made->decodeInBackground();
        return made;
    }(); // lives for the whole process
    return *instance;
}

RecentlyDeletedBin &recentlyDeletedBin()
{
    static RecentlyDeletedStore *instance = new RecentlyDeletedStore(); // lives for the whole process
    return *instance;
}

ReminderCenter &reminderCenter()
{
    static ReminderCenter *instance = new DesktopReminderCenter(AppPaths::dataFolder()
                                                                + QStringLiteral("/reminders.json")); // for the process
    return *instance;
}

ExamStore &examStore()
{
    static ExamStore *instance = [] {
        auto *made = new ExamStore(QString::fromLatin1(PlannerKeys::PlannerExams), reminderCenter(),
                                   CalendarStore::shared());
        made->load();
        return made;
    }(); // lives for the whole process
    return *instance;
}

void provideTo(QQmlEngine &engine)
{
    QmlServices::provide(engine, &languageModel());
    QmlServices::provide(engine, &statsStore());
    QmlServices::provide(engine, &recentlyDeletedBin());
    QmlServices::provide(engine, &examStore());
}

} // namespace AppServices
