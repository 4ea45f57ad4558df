#include "AppServices.h"

#include "LanguageModelClient.h"
#include "QmlServices.h"

namespace AppServices {

LanguageModel &languageModel()
{
    static LanguageModelClient *instance = new LanguageModelClient(); // lives for the whole process
    return *instance;
}

void provideTo(QQmlEngine &engine)
{
    QmlServices::provide(engine, &languageModel());
}

} // namespace AppServices
