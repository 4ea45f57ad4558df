#include "AppServices.h"

#include "LanguageModelClient.h"
#include "QmlServices.h"
#include "QuizStatsStore.h"

namespace AppServices {

LanguageModel &languageModel()
{
    static LanguageModelClient *instance = new LanguageModelClient(); // lives for the whole process
    return *instance;
}

StatsStore &statsStore()
{
    static QuizStatsStore *instance = new QuizStatsStore(); // lives for the whole process
    return *instance;
}

void provideTo(QQmlEngine &engine)
{
    QmlServices::provide(engine, &languageModel());
    QmlServices::provide(engine, &statsStore());
}

} // namespace AppServices
