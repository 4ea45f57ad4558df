/*
 * Turns a quiz file's path into preference keys, each a prefix plus the last path component, and
 * resolves the stored numbers into colours, a symbol and a pin. The reads that draw a card go
 * through storedIndex(); where it finds nothing usable they write a default back, so those getters
 * can change the store. Colour writes go through setColorSlot(), which keeps the accent entry in
 * step with the index. The default second colour is derived from the first, so a card's first
 * colour has to be resolved before it. Files of the same name in different folders share one look.
 */
#include "CardAppearance.h"

#include "ABFlags.h"
#include "AccentColor.h"
#include "FilePaths.h"
#include "LibraryKeys.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "QuizTagStore.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

QString keyText(const char *name) { return QString::fromLatin1(name); }

} // namespace

namespace {

// The kept accent that goes with a colour index's key.
const char *accentPrefixOf(const char *colorPrefix)
{
    // Compares the text, not the pointer. Whatever is not the second colour's prefix gets the
    // first colour's accent key, so pass only one of the two colour prefixes.
    return std::strcmp(colorPrefix, LibraryKeys::QuizColor2Prefix) == 0 ? LibraryKeys::QuizAccentColor2Prefix
                                                                         : LibraryKeys::QuizAccentColorPrefix;
}

} // namespace

QColor CardStyle::color(const QList<QColor> &palette) const
{
    // Without a valid kept accent the accent's slot falls back to the palette entry, the accent of
    // now. value() yields an invalid colour for an index outside the list, where at() would
    // assert.
    return colorIndex == CardAppearance::AccentIndex && keptAccent.isValid() ? keptAccent : palette.value(colorIndex);
}

QColor CardStyle::secondColor(const QList<QColor> &palette) const
{
    return secondColorIndex == CardAppearance::AccentIndex && keptAccent2.isValid() ? keptAccent2
                                                                                     : palette.value(secondColorIndex);
}

CardAppearance::CardAppearance(Preferences &prefs, QRandomGenerator *random) : m_prefs(prefs), m_random(random) {}

QList<QColor> CardAppearance::cardPalette() const
{
    // The platform's twelve named colours, as the tags have them.
    QList<QColor> palette;
    palette.reserve(PaletteSize);
    // Exactly twelve names have to come before the accent, so that it lands at AccentIndex (12); a
    // shorter list would shift it to a lower index.
    for (const QString &named : QuizTag::palette().mid(0, AccentIndex))
        palette.append(QColor(named));
    palette.append(currentAccent());
    return palette;
}

QColor CardAppearance::currentAccent() const
{
    return AccentColor::resolve(m_prefs.text(keyText(LibraryKeys::CustomAccentColor)));
}

void CardAppearance::setColorSlot(const char *prefix, const QString &path, int index)
{
    // Index and accent entry are written together. The mask drops the alpha byte, so 0xff3366cc is
    // stored as 0x3366cc, inside the range keptAccent() accepts. For any other index a leftover
    // accent is removed; otherwise a later return to the slot by another route could show an old
    // colour.
    setQuizIndex(prefix, path, index);
    const QString accentKey = key(accentPrefixOf(prefix), path);
    if (index == AccentIndex)
        m_prefs.setInt(accentKey, qint64(currentAccent().rgb() & 0xffffff));
    else if (m_prefs.contains(accentKey))
        m_prefs.remove(accentKey);
}

QColor CardAppearance::keptAccent(const char *accentPrefix, const QString &path)
{
    const QString accentKey = key(accentPrefix, path);
    const std::optional<qint64> kept = m_prefs.intValue(accentKey);
    // The stored number has no alpha, so full opacity is put back: 0x3366cc becomes 0xff3366cc. A
    // number outside 24 bits is treated like a missing one and overwritten below.
    if (kept && *kept >= 0 && *kept <= 0xffffff)
        return QColor::fromRgb(QRgb(*kept) | 0xff000000u);
    // A card stored before the accent was kept with it: it keeps the accent it shows now.
    const QColor now = currentAccent();
    m_prefs.setInt(accentKey, qint64(now.rgb() & 0xffffff));
    return now;
}

QList<CardSymbol> CardAppearance::cardSymbols(bool symbolsPlus)
{
    using Kind = CardSymbol::Kind;
    const auto system = [](const char *name) { return CardSymbol{Kind::system, QString::fromLatin1(name)}; };
    // This platform takes the branch of systems from 17 up to 26: the square root comes with the
    // application, the other symbols are the system's own.
    QList<CardSymbol> symbols{system("book.fill"),
                              CardSymbol{Kind::custom, QStringLiteral("radicand.squareroot")},
                              system("gamecontroller.fill"),
                              system("apple.terminal.fill"),
                              system("atom"),
                              system("music.note"),
                              system("sparkles")};
    // A position in this list is what the store holds for a card, so reordering or inserting would
    // change the symbols of existing cards. The further 17 are appended, so 0 to 6 mean the same
    // with the flag on or off; "keyboard.fill", for example, is both 14 and 20.
    if (!symbolsPlus)
        return symbols;
    // The four computer symbols stand twice; each position is its own choice.
    for (const char *name : {"map.fill", "sun.max.fill", "camera.fill", "car.fill", "lock.fill", "person.fill",
                             "network", "keyboard.fill", "printer.fill", "desktopcomputer", "laptopcomputer", "figure",
                             "figure.2", "keyboard.fill", "printer.fill", "desktopcomputer", "laptopcomputer"})
        symbols.append(system(name));
    return symbols;
}

bool CardAppearance::symbolsPlus() const
{
    return ABFlags::isOn(m_prefs, keyText(LibraryKeys::SymbolsPlus));
}

QList<CardSymbol> CardAppearance::cardSymbols() const
{
    return cardSymbols(symbolsPlus());
}

QString CardAppearance::key(const char *prefix, const QString &path)
{
    return QLatin1String(prefix) + FilePaths::lastComponent(path);
}

std::optional<int> CardAppearance::storedIndex(const char *prefix, const QString &path, int bound) const
{
    const std::optional<qint64> value = m_prefs.intValue(key(prefix, path));
    // The range is checked on the 64-bit value before it is narrowed, so a huge number cannot wrap
    // into a valid index. The bound is exclusive: with 13, a stored 12 passes and 13 reads as
    // nothing.
    if (!value || *value < 0 || *value >= bound)
        return std::nullopt;
    return int(*value);
}

CardAppearance::StoredIndices CardAppearance::storedIndices(const QString &path) const
{
    return storedIndicesOfName(FilePaths::lastComponent(path));
}

CardAppearance::StoredIndices CardAppearance::storedIndicesOfName(QStringView name) const
{
    // A widget snapshot reads the three keys for every file of a large library: the name is written once,
    // each prefix ends where it starts, and the keys are looked up without a string of their own.
    constexpr qsizetype room = 16;
    // The name starts at position 16 and each prefix is written right up against it: one of 10
    // characters starts at 6. A prefix has to fit into the 16, as the std::min below would cut a
    // longer one and a different key would be looked up.
    QVarLengthArray<char16_t, 256> buffer(room + name.size());
    std::memcpy(buffer.data() + room, name.utf16(), size_t(name.size()) * sizeof(char16_t));
    const auto stored = [&](const char *prefix) {
        const qsizetype size = std::min(qsizetype(std::strlen(prefix)), room);
        char16_t *start = buffer.data() + room - size;
        std::copy(prefix, prefix + size, start);
        // The string borrows the buffer without copying it. It holds only for this lookup, because
        // the next prefix overwrites the same characters.
        return m_prefs.integer(QString::fromRawData(reinterpret_cast<const QChar *>(start), size + name.size()));
    };
    return {stored(LibraryKeys::QuizColorPrefix), stored(LibraryKeys::QuizColor2Prefix),
            stored(LibraryKeys::QuizSymbolPrefix)};
}

void CardAppearance::setQuizIndex(const char *prefix, const QString &path, int index)
{
    m_prefs.setInt(key(prefix, path), index);
}

int CardAppearance::randomColorIndex() const
{
    // bounded() excludes its argument, so a draw is 0 to 12 and can land on the accent.
    return int(m_random->bounded(PaletteSize));
}

int CardAppearance::firstColorIndex(const QString &path)
{
    if (const std::optional<int> stored = storedIndex(LibraryKeys::QuizColorPrefix, path, PaletteSize))
        return *stored;
    const int drawn = randomColorIndex();
    // Stored through setColorSlot(), not setQuizIndex(), so that a drawn 12 keeps its accent at
    // once.
    setColorSlot(LibraryKeys::QuizColorPrefix, path, drawn);
    return drawn;
}

int CardAppearance::resolvedSecondColorIndex(const QString &path)
{
    if (const std::optional<int> second = storedIndex(LibraryKeys::QuizColor2Prefix, path, PaletteSize))
        return *second;
    // The palette neighbour after the first colour; a first colour not stored yet is drawn, not stored.
    const std::optional<int> stored = storedIndex(LibraryKeys::QuizColorPrefix, path, PaletteSize);
    const int first = stored ? *stored : randomColorIndex();
    // Wraps at the end: a first colour of 12 gives (12 + 1) % 13 = 0. If the first colour was only
    // drawn here, a later firstColorIndex() draws again and the two need not be neighbours, which
    // is why style() and cardFill() resolve the first one before calling this.
    const int second = (first + 1) % PaletteSize;
    setColorSlot(LibraryKeys::QuizColor2Prefix, path, second);
    return second;
}

int CardAppearance::resolvedSymbolIndex(const QString &path, int symbolCount)
{
    // The bound is the caller's list size: a stored 15 is returned while there are 24 symbols, but
    // with 7 this read overwrites it with 0. symbolIndex() reads the same key without writing.
    if (const std::optional<int> stored = storedIndex(LibraryKeys::QuizSymbolPrefix, path, symbolCount))
        return *stored;
    // Also an index left too large by the symbol flag going off: reset for good.
    setQuizIndex(LibraryKeys::QuizSymbolPrefix, path, 0);
    return 0;
}

QColor CardAppearance::color(const QString &path)
{
    const int index = firstColorIndex(path);
    // For the accent's slot the palette would give the accent of now, not the one this card was
    // given.
    return index == AccentIndex ? keptAccent(LibraryKeys::QuizAccentColorPrefix, path) : cardPalette().at(index);
}

QColor CardAppearance::secondColor(const QString &path)
{
    const int index = resolvedSecondColorIndex(path);
    return index == AccentIndex ? keptAccent(LibraryKeys::QuizAccentColor2Prefix, path) : cardPalette().at(index);
}

QList<QColor> CardAppearance::cardFill(const QString &path)
{
    // A statement of its own, to fix the order: on a new card this stores the draw, say 4, from
    // which secondColor() then derives 5.
    const QColor first = color(path);
    return {first, secondColor(path)};
}

CardSymbol CardAppearance::symbol(const QString &path)
{
    const QList<CardSymbol> symbols = cardSymbols();
    // The index is resolved against the size of the very list it selects from, so it cannot fall
    // outside it.
    return symbols.at(resolvedSymbolIndex(path, int(symbols.size())));
}

CardStyle CardAppearance::style(const QString &path, int symbolCount)
{
    CardStyle style;
    // The first colour before the second: the second's default follows the stored first.
    style.colorIndex = firstColorIndex(path);
    style.secondColorIndex = resolvedSecondColorIndex(path);
    style.symbolIndex = resolvedSymbolIndex(path, symbolCount);
    style.pinned = isPinned(path);
    if (style.colorIndex == AccentIndex)
        style.keptAccent = keptAccent(LibraryKeys::QuizAccentColorPrefix, path);
    if (style.secondColorIndex == AccentIndex)
        style.keptAccent2 = keptAccent(LibraryKeys::QuizAccentColor2Prefix, path);
    return style;
}

int CardAppearance::colorIndex(const QString &path) const
{
    return storedIndex(LibraryKeys::QuizColorPrefix, path, PaletteSize).value_or(-1);
}

int CardAppearance::secondColorIndex(const QString &path) const
{
    return storedIndex(LibraryKeys::QuizColor2Prefix, path, PaletteSize).value_or(-1);
}

int CardAppearance::symbolIndex(const QString &path) const
{
    return storedIndex(LibraryKeys::QuizSymbolPrefix, path, int(cardSymbols().size())).value_or(0);
}

bool CardAppearance::isPinned(const QString &path) const
{
    return m_prefs.flag(key(LibraryKeys::QuizPinnedPrefix, path));
}

void CardAppearance::setColorIndex(int index, const QString &path)
{
    if (index >= 0 && index < PaletteSize)
        setColorSlot(LibraryKeys::QuizColorPrefix, path, index);
}

void CardAppearance::setSecondColorIndex(int index, const QString &path)
{
    if (index >= 0 && index < PaletteSize)
        setColorSlot(LibraryKeys::QuizColor2Prefix, path, index);
}

void CardAppearance::setSymbolIndex(int index, const QString &path)
{
    // The limit is the list in force now: with the symbol flag off it has 7 entries, and 7 or more
    // is ignored.
    if (index >= 0 && index < cardSymbols().size())
        setQuizIndex(LibraryKeys::QuizSymbolPrefix, path, index);
}

void CardAppearance::cycleColor(const QString &path)
{
    // A card without a usable colour steps on from a random one. After 12 comes 0, and leaving 12
    // also drops the kept accent.
    const std::optional<int> stored = storedIndex(LibraryKeys::QuizColorPrefix, path, PaletteSize);
    const int current = stored ? *stored : randomColorIndex();
    setColorSlot(LibraryKeys::QuizColorPrefix, path, (current + 1) % PaletteSize);
}

void CardAppearance::cycleSecondColor(const QString &path)
{
    // The step taken when the shown colour is not found in the palette, as if the first entry were
    // showing.
    int next = 1;
    if (const std::optional<int> stored = storedIndex(LibraryKeys::QuizColor2Prefix, path, PaletteSize)) {
        next = *stored + 1;
    } else {
        // The colour shown now, found by value: an accent equal to a named colour counts as that one.
        const QColor shown = secondColor(path);
        // secondColor() has already stored the default by now. With a first colour of 4 it stores
        // and shows 5, the search finds 5, and the card moves on to 6.
        const QList<QColor> palette = cardPalette();
        const qsizetype at = palette.indexOf(shown);
        if (at >= 0)
            next = int(at) + 1;
    }
    setColorSlot(LibraryKeys::QuizColor2Prefix, path, next % PaletteSize);
}

void CardAppearance::cycleSymbol(const QString &path)
{
    const int count = int(cardSymbols().size());
    // Nothing usable stored counts as symbol 0, the one the card shows, so the first step leads to
    // 1. The last symbol is followed by 0.
    const int current = storedIndex(LibraryKeys::QuizSymbolPrefix, path, count).value_or(0);
    setQuizIndex(LibraryKeys::QuizSymbolPrefix, path, (current + 1) % count);
}

void CardAppearance::togglePin(const QString &path)
{
    // Unpinning stores false and leaves the key in place, so pinnedFiles() has to check the value
    // as well as the prefix.
    m_prefs.setBool(key(LibraryKeys::QuizPinnedPrefix, path), !isPinned(path));
}

void CardAppearance::forget(const QString &path)
{
    // Only the prefixes in this list are removed. A new kind of look key has to be added there, or
    // it would stay behind and be picked up by a later file of the same name.
    for (const char *prefix : CoreKeys::QuizLookPrefixes)
        m_prefs.remove(key(prefix, path));
}

QStringList CardAppearance::pinnedFiles(const QString &root) const
{
    // The pinned names come from the store in one pass; with none, the walk of the library is skipped.
    const QLatin1String prefix(LibraryKeys::QuizPinnedPrefix);
    QSet<QString> names;
    for (const QString &key : m_prefs.keys())
        if (key.startsWith(prefix) && m_prefs.flag(key))
            names.insert(key.sliced(prefix.size()));
    if (names.isEmpty())
        return {};
    QStringList pinned = LumoretViewModel::collectQuizFiles(root);
    // Matching is by name alone: files of one pinned name in several folders are all listed, and a
    // pinned name without a file under root drops out.
    pinned.removeIf([&](const QString &file) { return !names.contains(FilePaths::lastComponent(file)); });
    return pinned;
}

QString CardAppearance::displayName(const QString &path)
{
    return LibraryStorage::displayName(path);
}
