#pragma once

#include "Preferences.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// Writing the accent colour setting ("customAccentColor"); reading it is AccentColor::resolve, which every
// window's tint uses too.
namespace AccentSettings {

// "#RRGGBB" in upper case. Components outside 0..1 are clamped first, so a stored colour always reads back
// as itself; nothing for an invalid colour.
std::optional<QString> accentHexString(const QColor &color);
// Stores accentHexString, or "system" when there is none.
void setAccentColor(const QColor &color, Preferences &prefs = Preferences::shared());
void resetAccentColor(Preferences &prefs = Preferences::shared());
// The reset button shows for any stored text but exactly "system" (an empty or broken one too).
bool isCustom(const Preferences &prefs = Preferences::shared());

// One choice of the application icon list. Here only the window icon exists, so nothing switches icons;
// the list and the current choice are kept for the screens that name them.
struct AppIconChoice
{
    QString id;
    QString title;
    std::optional<QString> iconName;
    QString previewImage;
};
QList<AppIconChoice> appIconChoices();
// The id of the first choice whose iconName equals the current alternate icon (none: the primary icon),
// or "default".
QString currentAlternateIconID(const std::optional<QString> &currentIconName = std::nullopt);

} // namespace AccentSettings
