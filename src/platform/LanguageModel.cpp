#include "LanguageModel.h"

#include <QTimer>

void LanguageModel::ask(LanguageModel *model, const Request &request, QObject *context, Callback callback)
{
    if (model) {
        model->respond(request, context, std::move(callback));
        return;
    }
    // Answered later, as a model would; without a context nobody is told, as with a model.
    if (!context)
        return;
    QTimer::singleShot(0, context, [callback = std::move(callback)] { callback(unavailableFailure()); });
}

Failure LanguageModel::unavailableFailure()
{
    return Failure{QStringLiteral("The on-device AI isn't available."), Code::Unavailable};
}

#include "moc_LanguageModel.cpp"
