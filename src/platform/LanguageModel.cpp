/*
 * Implements what does not depend on the concrete model: asking when there may be none, tracking
 * watchers, and wording the model's state. Watchers are plain pointers that leave the list through
 * unwatch(), called directly or by their destroyed signal. Status texts are built afresh on each
 * call from the typed address and the model's current answers.
 */
#include "LanguageModel.h"

#include "Preferences.h"
#include "PreferenceKeys.h"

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
    // With context as the timer's receiver, the callback is dropped if context is destroyed before
    // the event loop gets to it.
    QTimer::singleShot(0, context, [callback = std::move(callback)] { callback(unavailableFailure()); });
}

Failure LanguageModel::unavailableFailure()
{
    return Failure{tr("The on-device AI isn't available."), Code::Unavailable};
}

void LanguageModel::watch(QObject *watcher)
{
    if (!watcher || m_watchers.contains(watcher))
        return;
    m_watchers.append(watcher);
    connect(watcher, &QObject::destroyed, this, [this, watcher] { unwatch(watcher); });
    // A size of 1 right after appending means the list was empty; a second watcher makes it 2 and
    // signals nothing.
    if (m_watchers.size() == 1)
        watchedChanged();
}

void LanguageModel::unwatch(QObject *watcher)
{
    if (!m_watchers.removeOne(watcher))
        return;
    // Without this, watching again after an unwatch would leave two destroyed connections for one
    // watcher.
    disconnect(watcher, &QObject::destroyed, this, nullptr);
    if (m_watchers.isEmpty())
        watchedChanged();
}

QString LanguageModel::typedAddress()
{
    return PreferenceKeys::LocalModelUrl.read(Preferences::shared()).trimmed();
}

QString LanguageModel::statusLine(const LanguageModel *model)
{
    const QString typed = typedAddress();
    const QString found = model ? model->baseUrl().toString() : QString();
    const bool checking = model && model->isChecking();
    if (found.isEmpty()) {
        // A typed address wins even when it is not one the model can use.
        if (!typed.isEmpty())
            return tr("No server answers at %1: it is not an http:// or https:// address").arg(typed);
        if (checking)
            return tr("Looking for a local model server…");
        return tr("Not set");
    }
    // The address as the user gave it; one found by looking as the model uses it.
    const QString where = typed.isEmpty() ? found : typed;
    // model can't be null from here on: a null one leaves found empty and has returned above.
    if (model->isAvailable())
        return tr("Connected to %1 at %2").arg(model->modelName(), where);
    if (checking)
        return tr("Checking %1…").arg(where);
    if (model->answersOtherwise())
        return tr("%1 answers, but not as a language model server").arg(where);
    const QString error = model->healthError();
    // Neither available nor failed means no verdict yet, so it reads as a running check.
    if (error.isEmpty())
        return tr("Checking %1…").arg(where);
    return tr("No server answers at %1: %2").arg(where, error);
}

QString LanguageModel::unavailableReason(const LanguageModel *model)
{
    if (typedAddress().isEmpty() && (!model || model->baseUrl().isEmpty()))
        return QString();
    return statusLine(model);
}

#include "moc_LanguageModel.cpp"
