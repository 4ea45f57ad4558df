#include "AppTheme.h"

#include "AccentColor.h"
#include "Preferences.h"

#include <QCoreApplication>

namespace {
const QString accentKey = QStringLiteral("customAccentColor");
}

AppTheme &AppTheme::shared()
{
    static AppTheme *theme = new AppTheme(qApp);
    return *theme;
}

AppTheme::AppTheme(QObject *parent) : QObject(parent)
{
    connect(&Preferences::standard(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == accentKey)
            refresh();
    });
    refresh();
}

void AppTheme::refresh()
{
    const QColor next = AccentColor::resolve(Preferences::standard().textOr(accentKey, QStringLiteral("system")));
    if (next != m_accent) {
        m_accent = next;
        emit accentChanged();
    }
}
