/*
 * Connects the model server section of the settings screen to two sources: the stored address in
 * Preferences and the health state of a LanguageModel. Changes from either side end in the single
 * changed() signal, after which the properties are read afresh. The model comes from the
 * constructor or, failing that, from the engine in classBegin.
 */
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
    // Ends the watch on the old model first, because m_model is handed to follow() next and may
    // point elsewhere afterwards.
    if (m_model)
        m_model->unwatch(this);
    if (!LanguageModel::follow(this, m_model, model, &ModelServerSettings::changed) || !model)
        return;
    // The status line is on screen while this section is.
    model->watch(this);
    connect(model, &LanguageModel::statusChanged, this, &ModelServerSettings::changed);
    connect(model, &LanguageModel::healthChecked, this, &ModelServerSettings::changed);
}

void ModelServerSettings::classBegin()
{
    // QML calls this after construction and before it sets properties. A model given to the
    // constructor is kept.
    if (!m_model)
        setLanguageModel(&QmlServices::required<LanguageModel>(this, "language model", "it would show the on-device AI as unavailable"));
}

QString ModelServerSettings::address() const
{
    return Preferences::shared().text(addressKey);
}

void ModelServerSettings::setAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    Preferences &prefs = Preferences::shared();
    // Equal text is not enough to skip the write: a key stored with an empty text reads the same
    // as an empty input, yet must still be removed. No signal is sent here; the valueChanged
    // connection from the constructor does that.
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
    return LanguageModel::statusLine(m_model);
}

void ModelServerSettings::checkAgain()
{
    if (m_model)
        m_model->checkAgain();
}

#include "moc_ModelServerSettings.cpp"
