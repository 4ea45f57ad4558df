#pragma once

#include "Preferences.h"

#include <QColor>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// A card's symbol: a named system symbol, or an image shipped with the application under that name.
struct CardSymbol
{
    enum class Kind { system, custom };
    Kind kind = Kind::system;
    QString name;

    bool operator==(const CardSymbol &other) const = default;
};

// What one quiz card shows, read once per card per build: palette indices, symbol index and pin.
struct CardStyle
{
    int colorIndex = 0;
    int secondColorIndex = 1;
    int symbolIndex = 0;
    bool pinned = false;
    // The accent the card keeps for an index of the accent's slot; invalid for any other index.
    QColor keptAccent = {};
    QColor keptAccent2 = {};

    // The two colours as shown: a palette entry, or the kept accent for the accent's slot.
    QColor color(const QList<QColor> &palette) const;
    QColor secondColor(const QList<QColor> &palette) const;

    bool operator==(const CardStyle &other) const = default;
};

// The colours, symbol and pin of quiz cards, kept in the preferences store under a prefix plus the file's
// name (see LibraryKeys). The first read of a card's colours and symbol stores their defaults, so a card
// keeps the random colour it was first drawn with. A colour in the accent's slot keeps the accent it had
// then as well (stored beside the index), so changing the accent later recolours no card. Stored values are checked on every read: a colour
// index outside the palette counts as absent, a symbol index outside the list as 0, and a value of
// another type as absent, so a hand-edited store never reaches outside a list.
class CardAppearance
{
public:
    static constexpr int PaletteSize = 13;
    static constexpr int AccentIndex = 12; // the user's accent colour follows the twelve named ones
    static constexpr int BaseSymbolCount = 7;
    static constexpr int AllSymbolCount = 24;

    explicit CardAppearance(Preferences &prefs = Preferences::shared(),
                            QRandomGenerator *random = QRandomGenerator::global());

    // The twelve named colours, then the accent colour of "customAccentColor".
    QList<QColor> cardPalette() const;
    // 7 symbols, or 24 while "AB_symbolsplus" is on.
    QList<CardSymbol> cardSymbols() const;
    static QList<CardSymbol> cardSymbols(bool symbolsPlus);
    bool symbolsPlus() const;

    // "quizColor-" + the path's last component, and so on.
    static QString key(const char *prefix, const QString &path);

    // Card reads; each stores its default when nothing usable is stored.
    int firstColorIndex(const QString &path);
    int resolvedSecondColorIndex(const QString &path);
    int resolvedSymbolIndex(const QString &path, int symbolCount);
    QColor color(const QString &path);
    QColor secondColor(const QString &path);
    // The tile's gradient from its top-leading to its bottom-trailing corner: first colour, second colour.
    QList<QColor> cardFill(const QString &path);
    CardSymbol symbol(const QString &path);
    // All of a card at once, for building many cards: the flag is read by the caller once per build.
    CardStyle style(const QString &path, int symbolCount);

    // The three indices exactly as stored for the file, 0 where nothing (or no integer) is stored; never
    // checked against a list nor stored. Other programs' copy (the widgets), which use palettes of their own.
    struct StoredIndices
    {
        qint64 color = 0;
        qint64 secondColor = 0;
        qint64 symbol = 0;
    };
    StoredIndices storedIndices(const QString &path) const;
    // The same for a file's name (its path's last component).
    StoredIndices storedIndicesOfName(QStringView name) const;

    // The customise panel's marks; they never store anything. -1: no usable colour stored (no swatch
    // marked); the symbol reads 0 when nothing usable is stored, which is what the card shows.
    int colorIndex(const QString &path) const;
    int secondColorIndex(const QString &path) const;
    int symbolIndex(const QString &path) const;
    bool isPinned(const QString &path) const;

    // The panel's choices. An index outside the palette or the symbol list is ignored.
    void setColorIndex(int index, const QString &path);
    void setSecondColorIndex(int index, const QString &path);
    void setSymbolIndex(int index, const QString &path);

    // The menu's steps to the next palette entry or symbol, wrapping round.
    void cycleColor(const QString &path);
    void cycleSecondColor(const QString &path);
    void cycleSymbol(const QString &path);
    void togglePin(const QString &path);

    // Removes all the look's keys of the file's name (a deleted quiz).
    void forget(const QString &path);

    // The pinned quiz files of the whole library under root, in the order of the recursive library scan
    // (archive and recently-deleted folders skipped).
    QStringList pinnedFiles(const QString &root) const;

    // The file's title: its name without extension; a sample quiz's trailing U+3164 goes with the blanks
    // around it.
    static QString displayName(const QString &path);

private:
    // The stored integer when it lies in 0 ..< bound, else nothing.
    std::optional<int> storedIndex(const char *prefix, const QString &path, int bound) const;
    void setQuizIndex(const char *prefix, const QString &path, int index);
    // A colour index written: the accent's slot keeps the accent of now, any other drops a kept one.
    void setColorSlot(const char *prefix, const QString &path, int index);
    // The accent kept for the card's colour (accentPrefix), stored now when the card has none yet.
    QColor keptAccent(const char *accentPrefix, const QString &path);
    QColor currentAccent() const;
    int randomColorIndex() const;

    Preferences &m_prefs;
    QRandomGenerator *m_random;
};
