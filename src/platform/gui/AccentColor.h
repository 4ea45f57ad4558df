#pragma once

#include <QColor>
#include <QString>

// The accent colour setting: "system" means the platform's accent (the palette highlight); otherwise a
// colour written "#RRGGBB". Every reader turns the stored text into a colour with resolve(), so windows,
// cards and the settings screen agree.
namespace AccentColor {
QColor platformAccent();
// Exactly "system" is the platform accent. Otherwise the text is trimmed, every "#" is dropped, and six
// hexadecimal digits (an optional leading "+" counts as one of the six) give the colour; anything else
// is the platform accent.
QColor resolve(const QString &stored);
} // namespace AccentColor
