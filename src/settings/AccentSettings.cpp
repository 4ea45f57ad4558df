/*
 * Keeps the accent colour as text under one preference key, either "#RRGGBB" or the word "system"
 * for no custom colour, and lists the app icons on offer. Both setters and isCustom() share the
 * exact spelling "system", so it must change in all three together.
 */
#include "AccentSettings.h"

#include "SettingsKeys.h"


namespace AccentSettings {

namespace {
const QString accentKey = QString::fromLatin1(SettingsKeys::CustomAccentColor);

// QColor keeps 16 bits a component (n * 257 for an 8-bit n): scaled to 255 and truncated, n comes back
// exactly and a half (0.5) gives 127.
int byteOf(quint16 component)
{
    return int(component) * 255 / 65535;
}
} // namespace

std::optional<QString> accentHexString(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // toRgb clamps an out-of-gamut (extended) colour to 0..1, so the text always has two digits a component.
    const QRgba64 rgb = color.toRgb().rgba64();
    // Qt writes hexadecimal digits in lower case, hence toUpper(); width 2 with a '0' fill turns 5
    // into "05". Red 255, green 128 and blue 0 give "#FF8000", and alpha is dropped.
    return QStringLiteral("#%1%2%3")
        .arg(byteOf(rgb.red()), 2, 16, QLatin1Char('0'))
        .arg(byteOf(rgb.green()), 2, 16, QLatin1Char('0'))
        .arg(byteOf(rgb.blue()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void setAccentColor(const QColor &color, Preferences &prefs)
{
    // An invalid colour has no text and so is stored as "system", the same as a reset.
    prefs.setText(accentKey, accentHexString(color).value_or(QStringLiteral("system")));
}

void resetAccentColor(Preferences &prefs)
{
    prefs.setText(accentKey, QStringLiteral("system"));
}

bool isCustom(const Preferences &prefs)
{
    return prefs.text(accentKey) != QLatin1String("system");
}

QList<AppIconChoice> appIconChoices()
{
    return {{QStringLiteral("default"), QStringLiteral("Default"), std::nullopt, QStringLiteral("IconPreview-Default")},
            {QStringLiteral("pink"), QStringLiteral("Pink"), QStringLiteral("AppIconPink"), QStringLiteral("IconPreview-Pink")},
            {QStringLiteral("classic"), QStringLiteral("Classic"), QStringLiteral("AppIconClassic"), QStringLiteral("Classy")},
            {QStringLiteral("dark"), QStringLiteral("Dark"), QStringLiteral("AppIconDark"), QStringLiteral("IconPreview-Dark")},
            {QStringLiteral("mint"), QStringLiteral("Mint"), QStringLiteral("AppIconMint"), QStringLiteral("IconPreview-Mint")},
            {QStringLiteral("sunset"), QStringLiteral("Sunset"), QStringLiteral("AppIconSunset"), QStringLiteral("IconPreview-Sunset")},
            {QStringLiteral("flat"), QStringLiteral("iOS 15"), QStringLiteral("AppIconFlat"), QStringLiteral("flatty")},
            {QStringLiteral("skeo"), QStringLiteral("iOS 6"), QStringLiteral("AppIcon6"), QStringLiteral("sixy")}};
}

QString currentAlternateIconID(const std::optional<QString> &currentIconName)
{
    // The default choice has no icon name, and two empty optionals compare equal, so an absent
    // current name finds "default" in the loop; a name not in the list falls through to the same
    // id. "AppIcon6" gives "skeo".
    for (const AppIconChoice &choice : appIconChoices())
        if (choice.iconName == currentIconName)
            return choice.id;
    return QStringLiteral("default");
}

} // namespace AccentSettings
