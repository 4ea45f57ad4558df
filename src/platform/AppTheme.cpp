/*
 * Keeps the window accent in step with its preference: a change to that key resolves the setting
 * again, and accentChanged goes out only if the colour differs.
 */
#include "AppTheme.h"

#include "AccentColor.h"
#include "PreferenceKeys.h"
#include "Preferences.h"

#include <QCoreApplication>

namespace {
const QString accentKey = QString::fromLatin1(PreferenceKeys::CustomAccentColor.text);
}

AppTheme &AppTheme::shared()
{
    static AppTheme *theme = new AppTheme(qApp);
    return *theme;
}

AppTheme::AppTheme(QObject *parent) : QObject(parent)
{
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == accentKey)
            refresh();
    });
    // The connection reports later changes only, so the starting colour is read here.
    refresh();
}

void AppTheme::refresh()
{
    const QColor next = AccentColor::resolve(Preferences::shared().textOr(accentKey, QStringLiteral("system")));
    if (next != m_accent) {
        m_accent = next;
        emit accentChanged();
    }
}

#include "moc_AppTheme.cpp"
