#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

// What an alert's button does, said on the button (`AlertButton.effect: AlertButton.Destroys`) and read by
// AlertDialog: one that destroys or discards the user's things, or lets another device be trusted, is never
// the button Return presses or the keys start on, however it is styled or whatever its role.
class AlertButton : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Attached to an alert's buttons.")
    QML_ATTACHED(AlertButton)
    Q_PROPERTY(Effect effect READ effect WRITE setEffect NOTIFY effectChanged)

public:
    enum Effect {
        Safe, // cancels, keeps, acknowledges or does what can be undone
        Destroys, // deletes, discards or replaces what the user has
        Trusts, // lets another device be known or send in
    };
    Q_ENUM(Effect)

    using QObject::QObject;

    Effect effect() const { return m_effect; }
    void setEffect(Effect effect)
    {
        if (effect == m_effect)
            return;
        m_effect = effect;
        emit effectChanged();
    }

    static AlertButton *qmlAttachedProperties(QObject *button) { return new AlertButton(button); }

signals:
    void effectChanged();

private:
    Effect m_effect = Safe;
};
