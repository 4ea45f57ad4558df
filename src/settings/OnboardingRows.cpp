/*
 * Keeps one switch position for a group of Boolean preferences, filled in by create() and written
 * to each key by setIsOn().
 */
#include "OnboardingRows.h"

#include "Preferences.h"

MultiKeyToggleState::MultiKeyToggleState(QObject *parent) : QObject(parent), m_prefs(Preferences::shared()) {}

void MultiKeyToggleState::setKeys(const QStringList &keys)
{
    if (keys != m_keys) {
        m_keys = keys;
        emit keysChanged();
    }
}

void MultiKeyToggleState::setDefaultValue(bool value)
{
    if (value != m_defaultValue) {
        m_defaultValue = value;
        emit keysChanged();
    }
}

void MultiKeyToggleState::create()
{
    // Fills only missing keys. With the first key stored true, the second absent and a false
    // default, the second becomes false while the switch shows on.
    for (const QString &key : std::as_const(m_keys))
        if (!m_prefs.contains(key))
            m_prefs.setBool(key, m_defaultValue);
    const bool start = m_keys.isEmpty() ? m_defaultValue : m_prefs.boolValue(m_keys.first()).value_or(m_defaultValue);
    if (start != m_isOn) {
        m_isOn = start;
        emit isOnChanged();
    }
}

void MultiKeyToggleState::setIsOn(bool on)
{
    if (on == m_isOn)
        return;
    m_isOn = on;
    setAll(on);
    // Sent last, so listeners find the keys already written.
    emit isOnChanged();
}

void MultiKeyToggleState::setAll(bool on)
{
    for (const QString &key : std::as_const(m_keys))
        m_prefs.setBool(key, on);
}

#include "moc_OnboardingRows.cpp"
