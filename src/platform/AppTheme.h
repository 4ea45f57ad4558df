#pragma once

#include <QColor>
#include <QObject>

// The window tint that follows the "customAccentColor" setting in every window.
class AppTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)

public:
    // The one theme of the process, shared by every window and QML engine.
    static AppTheme &shared();

    explicit AppTheme(QObject *parent = nullptr);
    QColor accent() const { return m_accent; }

signals:
    void accentChanged();

private:
    void refresh();
    QColor m_accent;
};
