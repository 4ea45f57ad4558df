/*
 * Keeps the accent colour resolved from its preference, once at construction and again at each
 * change of that key.
 */
#include "AppTheme.h"

#include "AccentColor.h"
#include "ShellKeys.h"
#include "Preferences.h"

namespace {
const QString accentKey = QString::fromLatin1(ShellKeys::CustomAccentColor);
}

AppTheme::AppTheme(QObject *parent) : QObject(parent)
{
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == accentKey)
            refresh();
    });
    refresh();
}

void AppTheme::refresh()
{
    const QColor next = AccentColor::resolve(Preferences::shared().textOr(accentKey, QStringLiteral("system")));
    // A rewritten setting that resolves to the same colour emits nothing.
    if (next != m_accent) {
        m_accent = next;
        emit accentChanged();
    }
}
