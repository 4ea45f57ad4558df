/*
 * Holds the light and dark colour sets, follows the accent setting and works out which text or
 * tint stays readable on a background. Preferences reports a changed key, refresh() resolves the
 * stored text again, and accentChanged() goes out only when the colour really differs. textOn()
 * and readableTint() both rest on contrastRatio(), which compares two relative luminances.
 */
#include "AppTheme.h"

#include "AccentColor.h"
#include "PreferenceKeys.h"
#include "Preferences.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {
const QString accentKey = QString::fromLatin1(PreferenceKeys::CustomAccentColor.text);

// The order is that of the list in namedColors(), which named() indexes with these values: Green
// is 3, and the fourth entry is "#34c759". Reordering one without the other gives wrong colours
// with no error.
enum Named { Red, Orange, Yellow, Green, Mint, Teal, Cyan, Blue, Indigo, Purple, Pink, Brown, Gray };

QColor named(Named which)
{
    return QColor(AppTheme::namedColors().at(which));
}
} // namespace

// The numbers are 0xRRGGBB. This QColor constructor ignores the alpha byte, so the colours are
// opaque although that byte is zero.
ThemeColors::ThemeColors(bool dark, QObject *parent)
    : QObject(parent),
      pageBackground(dark ? 0x1c1c1e : 0xf2f2f7),
      libraryBackground(dark ? 0x1c1c1e : 0xf4f4f7),
      sectionBackground(dark ? 0x2c2c2e : 0xffffff),
      formSectionBackground(dark ? 0x2a2a2e : 0xffffff),
      groupBackground(dark ? 0x2c2c2e : 0xececf0),
      barBackground(dark ? 0x232325 : 0xfbfbfd),
      swatchBorder(dark ? 0x48484a : 0xd1d1d6),
      background(dark ? 0x000000 : 0xffffff),
      label(dark ? 0xffffff : 0x000000),
      secondaryLabel(dark ? 0xaeaeb2 : 0x636366),
      correct(dark ? 0x30d158 : 0x1a7431),
      incorrect(dark ? 0xff6b6b : 0xc62828),
      warning(dark ? 0xff9f0a : 0xa65300),
      error(dark ? 0xff6b6b : 0xc62828)
{
}

AppTheme &AppTheme::shared()
{
    // The application object owns the theme: the first call has to come after it is created, and
    // no call may follow its destruction.
    static AppTheme *theme = new AppTheme(qApp);
    return *theme;
}

const QStringList &AppTheme::namedColors()
{
    static const QStringList colors{
        QStringLiteral("#ff3b30"), QStringLiteral("#ff9500"), QStringLiteral("#ffcc00"), QStringLiteral("#34c759"),
        QStringLiteral("#00c7be"), QStringLiteral("#30b0c7"), QStringLiteral("#32ade6"), QStringLiteral("#007aff"),
        QStringLiteral("#5856d6"), QStringLiteral("#af52de"), QStringLiteral("#ff2d55"), QStringLiteral("#a2845e"),
        QStringLiteral("#8e8e93")};
    return colors;
}

QColor AppTheme::red() const { return named(Red); }
QColor AppTheme::orange() const { return named(Orange); }
QColor AppTheme::yellow() const { return named(Yellow); }
QColor AppTheme::green() const { return named(Green); }
QColor AppTheme::blue() const { return named(Blue); }
QColor AppTheme::pink() const { return named(Pink); }
QColor AppTheme::gray() const { return named(Gray); }

AppTheme::AppTheme(QObject *parent)
    : QObject(parent), m_light(new ThemeColors(false, this)), m_dark(new ThemeColors(true, this))
{
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == accentKey)
            refresh();
    });
    // Gives m_accent its first value. Nobody can be connected during construction, so this first
    // signal goes unheard.
    refresh();
}

void AppTheme::refresh()
{
    const QColor next = AccentColor::resolve(Preferences::shared().text(accentKey));
    if (next != m_accent) {
        m_accent = next;
        emit accentChanged();
    }
}

double AppTheme::relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const auto linear = [](double channel) {
        // Undoes the sRGB curve, a straight line near black and a power curve above it: a channel
        // of 0.5 gives about 0.214.
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white comes out as 1.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double AppTheme::contrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    // The 0.05 keeps the division defined for black. Black and white give 1.05 / 0.05 = 21, in
    // either argument order.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor AppTheme::textOn(const QColor &fill)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black. The fill "#007aff" has a luminance of about 0.21, so black reaches
    // about 5.2 and white about 4.0, and black is chosen.
    return contrastRatio(fill, black) >= contrastRatio(fill, white) ? black : white;
}

QColor AppTheme::readableTint(const QColor &tint, bool dark, double minimum)
{
    // Built on first use and without a parent, so this static method needs no AppTheme.
    static const ThemeColors light(false);
    static const ThemeColors darkColors(true);
    const ThemeColors *theme = dark ? &darkColors : &light;
    // The style's own window and dialog colours too: many screens draw on them.
    const QColor surfaces[] = {theme->pageBackground, theme->libraryBackground, theme->sectionBackground,
                               theme->formSectionBackground, theme->groupBackground, theme->barBackground,
                               theme->background, QColor(dark ? 0x303030 : 0xfafafa),
                               QColor(dark ? 0x424242 : 0xffffff)};
    const QColor toward = theme->label;
    const QColor from = tint.toRgb();
    // Twenty steps of a straight mix: the last one is the label colour itself, which always reads.
    for (int step = 0; step <= 20; ++step) {
        // Step 0 is the tint unchanged. At step 5 t is 0.25, and in the dark theme a channel of
        // 0.2 moves to 0.2 + 0.8 * 0.25 = 0.4.
        const double t = step / 20.0;
        QColor mixed = QColor::fromRgbF(float(from.redF() + (toward.redF() - from.redF()) * t),
                                        float(from.greenF() + (toward.greenF() - from.greenF()) * t),
                                        float(from.blueF() + (toward.blueF() - from.blueF()) * t));
        const bool reads = std::all_of(std::begin(surfaces), std::end(surfaces),
                                       [&](const QColor &surface) { return contrastRatio(mixed, surface) >= minimum; });
        if (reads) {
            // The contrast was measured on the opaque mix; the tint's own alpha returns only on
            // the result.
            mixed.setAlphaF(from.alphaF());
            return mixed;
        }
    }
    // Reached when minimum asks for more than the label colour gives, such as 22, which is above
    // the highest possible ratio.
    return toward;
}

#include "moc_AppTheme.cpp"
