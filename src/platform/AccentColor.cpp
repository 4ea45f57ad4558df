/*
 * Turns the stored accent setting into a colour, using the palette only when a GUI application
 * exists and a fixed blue otherwise.
 */
#include "AccentColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

namespace AccentColor {

QColor platformAccent()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return QColor(0x30, 0x8c, 0xc6);
}

QColor resolve(const QString &stored)
{
    // Anchored to exactly six digits, so short forms and colour names such as "#fff" or "red" give
    // the platform accent.
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (stored != QLatin1String("system") && hex.match(stored).hasMatch())
        return QColor(stored);
    return platformAccent();
}

} // namespace AccentColor
