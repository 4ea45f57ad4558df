#pragma once

#include <QColor>
#include <QString>

// The accent colour setting: "system" means the platform's accent (the palette highlight); otherwise
// "#RRGGBB". Anything unreadable falls back to the platform accent.
namespace AccentColor {
QColor platformAccent();
QColor resolve(const QString &stored);
} // namespace AccentColor
