#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>

// The colours of one theme (light or dark) that the screens draw their surfaces and texts with.
class ThemeColors : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground CONSTANT)
    Q_PROPERTY(QColor libraryBackground MEMBER libraryBackground CONSTANT)
    Q_PROPERTY(QColor sectionBackground MEMBER sectionBackground CONSTANT)
    Q_PROPERTY(QColor formSectionBackground MEMBER formSectionBackground CONSTANT)
    Q_PROPERTY(QColor groupBackground MEMBER groupBackground CONSTANT)
    Q_PROPERTY(QColor barBackground MEMBER barBackground CONSTANT)
    Q_PROPERTY(QColor swatchBorder MEMBER swatchBorder CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor label MEMBER label CONSTANT)
    Q_PROPERTY(QColor secondaryLabel MEMBER secondaryLabel CONSTANT)
    Q_PROPERTY(QColor correct MEMBER correct CONSTANT)
    Q_PROPERTY(QColor incorrect MEMBER incorrect CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)

public:
    explicit ThemeColors(bool dark, QObject *parent = nullptr);

    QColor pageBackground;        // behind a screen's grouped sections
    QColor libraryBackground;     // behind the library tab
    QColor sectionBackground;     // a section or card on the page
    QColor formSectionBackground; // a form section of the quiz editor
    QColor groupBackground;       // a group of switches on the debug screen
    QColor barBackground;         // the editors' tool bars
    QColor swatchBorder;          // the ring round a colour swatch
    QColor background;            // a window with no page colour
    QColor label;
    // Hints, dates, placeholders: quieter than the label, yet 4.5:1 on every surface and on a dialog.
    QColor secondaryLabel;
    // Texts and symbols of a status, drawn on the theme's surfaces: each reads at 4.5:1 on all of them.
    QColor correct;   // a right answer, the answer key
    QColor incorrect; // a wrong answer, time up
    QColor warning;   // a note that something was changed or left out
    QColor error;     // a failure said in a line of its own
};

// The window tint that follows the "customAccentColor" setting in every window, and every other colour
// the screens use: a screen draws with these names, never with colour values of its own.
class AppTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)

    // The platform's standard named colours that the screens use on their own.
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor yellow READ yellow CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor pink READ pink CONSTANT)
    Q_PROPERTY(QColor gray READ gray CONSTANT)

    // Colours of one role, the same in both themes.
    // The live class's answer tiles, white text on each at 4.5:1: red, blue, orange and green in turn.
    Q_PROPERTY(QColor tileRed MEMBER m_tileRed CONSTANT)
    Q_PROPERTY(QColor tileBlue MEMBER m_tileBlue CONSTANT)
    Q_PROPERTY(QColor tileOrange MEMBER m_tileOrange CONSTANT)
    Q_PROPERTY(QColor tileGreen MEMBER m_tileGreen CONSTANT)
    Q_PROPERTY(QColor countdownWarning MEMBER m_countdownWarning CONSTANT) // the last seconds of a countdown
    Q_PROPERTY(QColor starred MEMBER m_starred CONSTANT)                   // simple mode's star for a right answer
    Q_PROPERTY(QColor retry MEMBER m_retry CONSTANT)                       // simple mode's mark for a wrong one
    Q_PROPERTY(QColor celebrationYellow MEMBER m_celebrationYellow CONSTANT) // the burst after a right answer
    Q_PROPERTY(QColor celebrationGreen MEMBER m_celebrationGreen CONSTANT)
    Q_PROPERTY(QColor celebrationOrange MEMBER m_celebrationOrange CONSTANT)
    Q_PROPERTY(QColor folderTint MEMBER m_folderTint CONSTANT)             // the folder symbol of list rows
    Q_PROPERTY(QColor remindersTint MEMBER m_remindersTint CONSTANT)       // the planner's reminders label
    Q_PROPERTY(QColor chooserCardTint MEMBER m_chooserCardTint CONSTANT)   // the debug screen's maker chooser card

public:
    // The one theme of the process, shared by every window and QML engine.
    static AppTheme &shared();

    // The platform's standard named colours as "#rrggbb", in the order the palettes offer them: red,
    // orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink, brown, grey.
    static const QStringList &namedColors();

    explicit AppTheme(QObject *parent = nullptr);
    QColor accent() const { return m_accent; }

    // The light or the dark theme's colours; QML asks with the Material theme in force where it draws:
    // AppTheme.colors(item.Material.theme === Material.Dark).pageBackground.
    Q_INVOKABLE ThemeColors *colors(bool dark) const { return dark ? m_dark : m_light; }

    // Text drawn on a filled colour (the accent behind a highlighted button or a selected row): black or
    // white, whichever contrasts more by WCAG's relative luminance. One of them always reaches 4.5:1.
    // QML passes the fill, so a binding follows the accent: AppTheme.textOn(Material.accent).
    Q_INVOKABLE static QColor textOn(const QColor &fill);
    // A tint used as text or a symbol on the theme's surfaces (the accent of a flat button, a selected
    // tab): the tint itself where it reads at `minimum` on every surface, else the tint moved the least step
    // toward the theme's label colour that does, so a light accent stays a hue rather than a blur. Text
    // wants 4.5:1; a focus ring, not text, 3:1 (WCAG's non-text contrast).
    Q_INVOKABLE static QColor readableTint(const QColor &tint, bool dark, double minimum = 4.5);

    // WCAG 2 relative luminance (0 black, 1 white) and contrast ratio (1 to 21); alpha is ignored.
    static double relativeLuminance(const QColor &color);
    static double contrastRatio(const QColor &a, const QColor &b);

    QColor red() const;
    QColor orange() const;
    QColor yellow() const;
    QColor green() const;
    QColor blue() const;
    QColor pink() const;
    QColor gray() const;

signals:
    void accentChanged();

private:
    void refresh();
    QColor m_accent;
    ThemeColors *m_light;
    ThemeColors *m_dark;

    QColor m_tileRed{0xd7, 0x00, 0x15};
    QColor m_tileBlue{0x00, 0x62, 0xcc};
    QColor m_tileOrange{0xb3, 0x5c, 0x00};
    QColor m_tileGreen{0x1a, 0x7f, 0x37};
    QColor m_countdownWarning{0xe5, 0x39, 0x35};
    QColor m_starred{0xf9, 0xa8, 0x25};
    QColor m_retry{0xef, 0x6c, 0x00};
    QColor m_celebrationYellow{0xfd, 0xd8, 0x35};
    QColor m_celebrationGreen{0x43, 0xa0, 0x47};
    QColor m_celebrationOrange{0xfb, 0x8c, 0x00};
    QColor m_folderTint{0x0a, 0x84, 0xff};
    QColor m_remindersTint{0x34, 0x78, 0xf6};
    QColor m_chooserCardTint{0x7e, 0xd9, 0x57};
};
