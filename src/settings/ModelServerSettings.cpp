#include "ModelServerSettings.h"

#include "LanguageModel.h"
#include "Preferences.h"
#include "QmlServices.h"
#include "SettingsKeys.h"

namespace {
const QString addressKey = QString::fromLatin1(SettingsKeys::LocalModelUrl);
} // namespace

ModelServerSettings::ModelServerSettings(QObject *parent, LanguageModel *model) : QObject(parent)
{
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == addressKey)
            emit changed();
    });
    setLanguageModel(model);
}

void ModelServerSettings::setLanguageModel(LanguageModel *model)
{
    if (!LanguageModel::follow(this, m_model, model, &ModelServerSettings::changed) || !model)
        return;
    connect(model, &LanguageModel::statusChanged, this, &ModelServerSettings::changed);
    connect(model, &LanguageModel::healthChecked, this, &ModelServerSettings::changed);
}

void ModelServerSettings::classBegin()
{
    if (!m_model)
        setLanguageModel(&QmlServices::required<LanguageModel>(this, "language model", "it would show the on-device AI as unavailable"));
}

QString ModelServerSettings::address() const
{
    return Preferences::shared().textOr(addressKey, QString());
}

void ModelServerSettings::setAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    Preferences &prefs = Preferences::shared();
    if (trimmed == address() && prefs.contains(addressKey) == !trimmed.isEmpty())
        return;
    if (trimmed.isEmpty())
        prefs.remove(addressKey);
    else
        prefs.setText(addressKey, trimmed);
}

bool ModelServerSettings::connected() const
{
    return LanguageModel::availableIn(m_model);
}

bool ModelServerSettings::checking() const
{
    return m_model && m_model->isChecking();
}

QString ModelServerSettings::status() const
{
    const QString typed = address().trimmed();
    const QString found = m_model ? m_model->baseUrl().toString() : QString();
    if (found.isEmpty()) {
        // A typed address wins even when it is not one the model can use.
        if (!typed.isEmpty())
            return tr("No server answers at %1: it is not an http:// or https:// address").arg(typed);
        if (checking())
            return tr("Looking for a local model server…");
        return tr("Not set");
    }
    // The address as the user gave it; one found by looking as the model uses it.
    const QString where = typed.isEmpty() ? found : typed;
    if (connected())
        return tr("Connected to %1 at %2").arg(m_model->modelName(), where);
    if (checking())
        return tr("Checking %1…").arg(where);
    if (m_model->answersOtherwise())
        return tr("%1 answers, but not as a language model server").arg(where);
    const QString error = m_model->healthError();
    if (error.isEmpty())
        return tr("Checking %1…").arg(where);
    return tr("No server answers at %1: %2").arg(where, error);
}

void ModelServerSettings::checkAgain()
{
    if (m_model)
        m_model->checkAgain();
}

#include "moc_ModelServerSettings.cpp"
