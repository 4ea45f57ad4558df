#pragma once

#include <QObject>
#include <QStringList>

class Preferences;

// The onboarding switch that sets several Boolean preferences at once. When it is created (all properties
// set) every key without a value gets defaultValue; isOn starts from the first key when that holds a
// Boolean, else from defaultValue. Later changes of the keys elsewhere do not move it.
class MultiKeyToggleState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList keys READ keys WRITE setKeys NOTIFY keysChanged)
    Q_PROPERTY(bool defaultValue READ defaultValue WRITE setDefaultValue NOTIFY keysChanged)
    // Set by the switch: stores the value under every key.
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged)

public:
    explicit MultiKeyToggleState(QObject *parent = nullptr);

    QStringList keys() const { return m_keys; }
    void setKeys(const QStringList &keys);
    bool defaultValue() const { return m_defaultValue; }
    void setDefaultValue(bool value);
    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);

    // The creation step, run once the keys and default are set (in QML: Component.onCompleted).
    Q_INVOKABLE void create();
    Q_INVOKABLE void setAll(bool on);

signals:
    void keysChanged();
    void isOnChanged();

private:
    Preferences &m_prefs;
    QStringList m_keys;
    bool m_defaultValue = false;
    bool m_isOn = false;
};
