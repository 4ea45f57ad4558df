/*
 * Tests what a quiz card shows (two colours, a symbol, a pin, a name) and what it leaves in the
 * preferences, together with the panel's choice model and the library-wide modes. Before a test or
 * a table row runs, init() builds a new preferences file, a generator with a fixed seed and a
 * CardAppearance on top of both. The card tests then write raw values under keys made of a prefix
 * and a file name, call the card or the model, and compare the answer with the store. Random
 * colours stay predictable because expected() turns two special table values into the seeded draw.
 * The mode test is the exception: it works on the shared preferences, which init() leaves alone.
 */
#include "AccentColor.h"
#include "CardAppearance.h"
#include "CardChoiceModel.h"
#include "LibraryKeys.h"
#include "LibraryModes.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "Symbols.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Any fixed value would do, as long as m_random and the throwaway generator in init() both start
// from it.
constexpr quint32 Seed = 7;
// Stand-ins in the tables for "the colour the seeded generator draws first" and its palette neighbour.
constexpr int Drawn = 100;
// Both values lie outside the palette's positions 0 to 12, so expected() can't mistake a real
// index for one of them.
constexpr int DrawnNext = 101;
const QString File = QStringLiteral("/lib/sub/Biology.lumoret");

// Goes through CardAppearance's own key function, so the tests write exactly where the card reads;
// only keysAreTheFileName() spells the resulting text out.
QString key(const char *prefix) { return CardAppearance::key(prefix, File); }

} // namespace

class TstCardAppearance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The order of these three members matters: members are destroyed in reverse, so at the end
    // m_cards goes before the generator and the preferences it was built on.
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<QRandomGenerator> m_random;
    std::unique_ptr<CardAppearance> m_cards;
    // The palette position, 0 to 12, that a new generator with this seed yields first; init() sets
    // it before expected() is used.
    int m_drawn = 0;

    Preferences &prefs() { return *m_prefs; }
    // The neighbour wraps round the 13 colours: a draw of 5 gives 6, a draw of 12 gives 0. Other
    // values pass through unchanged, so plain indices and the two special ones can share a table
    // column.
    int expected(int value) const { return value == Drawn ? m_drawn : value == DrawnNext ? (m_drawn + 1) % 13 : value; }
    // Stores a table's value by its type; an invalid variant stores nothing.
    void put(const char *prefix, const QVariant &value)
    {
        if (value.isValid())
            prefs().setValue(key(prefix), value);
    }

private slots:
    // Qt Test calls this before each test function and, for a function with a table, before each
    // row, so no row sees what an earlier one stored in prefs().
    void init()
    {
        // Static, so the count goes on across calls and the files are prefs-1.json, prefs-2.json
        // and so on; a reused name would load the values of an earlier test.
        static int n = 0;
        m_prefs = std::make_unique<Preferences>(m_dir.filePath(QStringLiteral("prefs-%1.json").arg(++n)));
        m_random = std::make_unique<QRandomGenerator>(Seed);
        m_cards = std::make_unique<CardAppearance>(*m_prefs, m_random.get());
        // Repeats the card's first draw on a separate generator. Drawing from m_random here would
        // use up the number the card is meant to get. It also fixes how the card draws: one
        // bounded(13) call as the first use of the generator.
        m_drawn = int(QRandomGenerator(Seed).bounded(13));
    }

    // The keys are the prefix and the file name alone: same-named files in other folders share them.
    void keysAreTheFileName()
    {
        QCOMPARE(key(LibraryKeys::QuizColorPrefix), QStringLiteral("quizColor-Biology.lumoret"));
        // The slash at the end of a bundle's path must not leave the file name empty.
        QCOMPARE(CardAppearance::key(LibraryKeys::QuizColor2Prefix, QStringLiteral("/a/Deck.lumoretbundle/")),
                 QStringLiteral("quizColor2-Deck.lumoretbundle"));
        // Written through one path and read through another, so the sharing is shown in behaviour
        // and not only in the key's text.
        m_cards->setColorIndex(4, File);
        m_cards->togglePin(File);
        const QString twin = QStringLiteral("/elsewhere/Biology.lumoret");
        QCOMPARE(m_cards->colorIndex(twin), 4);
        QVERIFY(m_cards->isPinned(twin));
    }

    // A card's first read: what it shows and what it leaves stored, for stored values of every kind.
    void firstRead_data()
    {
        QTest::addColumn<QVariant>("color");
        QTest::addColumn<QVariant>("color2");
        QTest::addColumn<QVariant>("symbol");
        QTest::addColumn<bool>("symbolsPlus");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("symbolIndex");
        const QVariant none;
        // Too large for an int: cut down to 32 bits it would become -1, and adding one to it in 64
        // bits would overflow. The range has to be checked on the full 64-bit value.
        const QVariant huge = QVariant::fromValue(std::numeric_limits<qint64>::max());
        QTest::newRow("nothing stored") << none << none << none << false << Drawn << DrawnNext << 0;
        QTest::newRow("stored values") << QVariant(3) << QVariant(9) << QVariant(5) << false << 3 << 9 << 5;
        // With no second colour stored, the card takes the position after the first, modulo 13:
        // (12 + 1) % 13 = 0.
        QTest::newRow("accent first, red second") << QVariant(12) << none << none << false << 12 << 0 << 0;
        // An unusable second colour counts as absent, so it follows the first one: 3 gives 4.
        QTest::newRow("second out of range") << QVariant(3) << QVariant(40) << none << false << 3 << 4 << 0;
        QTest::newRow("second negative") << QVariant(3) << QVariant(-2) << none << false << 3 << 4 << 0;
        QTest::newRow("first out of range") << QVariant(13) << none << none << false << Drawn << DrawnNext << 0;
        QTest::newRow("first negative") << QVariant(-1) << none << none << false << Drawn << DrawnNext << 0;
        QTest::newRow("first at INT64_MAX") << huge << huge << huge << true << Drawn << DrawnNext << 0;
        // Values of the wrong type are not converted: the text "5" and the double 5.0 below count
        // as nothing stored, and a colour is drawn.
        QTest::newRow("first stored as text") << QVariant(QStringLiteral("5")) << none << none << false << Drawn
                                              << DrawnNext << 0;
        QTest::newRow("first stored as double") << QVariant(5.0) << none << none << false << Drawn << DrawnNext << 0;
        // The short list has 7 symbols and the long one 24, so the same stored 20 falls back to 0
        // here and is used as it is in the next row.
        QTest::newRow("symbol past the short list") << QVariant(1) << none << QVariant(20) << false << 1 << 2 << 0;
        QTest::newRow("symbol in the long list") << QVariant(1) << none << QVariant(20) << true << 1 << 2 << 20;
        QTest::newRow("last short symbol") << QVariant(1) << none << QVariant(6) << false << 1 << 2 << 6;
        QTest::newRow("symbol negative") << QVariant(1) << none << QVariant(-3) << true << 1 << 2 << 0;
        // A conversion to a number would turn true into 1; the expected 0 shows that only stored
        // integers count.
        QTest::newRow("symbol as Boolean") << QVariant(1) << none << QVariant(true) << true << 1 << 2 << 0;
    }

    // The order is the point: cardFill() and symbol() run first on the raw stored values, then the
    // store is checked, and only then are style() and the index getters asked, which must agree
    // with what was settled.
    void firstRead()
    {
        QFETCH(QVariant, color);
        QFETCH(QVariant, color2);
        QFETCH(QVariant, symbol);
        QFETCH(bool, symbolsPlus);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, symbolIndex);
        put(LibraryKeys::QuizColorPrefix, color);
        put(LibraryKeys::QuizColor2Prefix, color2);
        put(LibraryKeys::QuizSymbolPrefix, symbol);
        prefs().setBool(QString::fromLatin1(LibraryKeys::SymbolsPlus), symbolsPlus);

        // Both lists are fetched after the symbols switch is stored, because the switch decides
        // how long the symbol list is.
        const QList<QColor> palette = m_cards->cardPalette();
        const QList<CardSymbol> symbols = m_cards->cardSymbols();
        QCOMPARE(m_cards->cardFill(File), (QList<QColor>{palette.at(expected(first)), palette.at(expected(second))}));
        QCOMPARE(m_cards->symbol(File), symbols.at(symbolIndex));
        // Reading a card's look must not pin it.
        QVERIFY(!m_cards->isPinned(File));
        // What was shown is stored, so the next read and the panel's marks agree with it.
        QCOMPARE(prefs().intValue(key(LibraryKeys::QuizColorPrefix)), std::optional<qint64>(expected(first)));
        QCOMPARE(prefs().intValue(key(LibraryKeys::QuizColor2Prefix)), std::optional<qint64>(expected(second)));
        QCOMPARE(prefs().intValue(key(LibraryKeys::QuizSymbolPrefix)), std::optional<qint64>(symbolIndex));
        const CardStyle style = m_cards->style(File, int(symbols.size()));
        // The accent's slot also keeps the accent of the moment it was read.
        const QColor accent = m_cards->cardPalette().at(CardAppearance::AccentIndex);
        // Gives the accent for position 12 and an invalid QColor, meaning nothing kept, for the
        // others. It is applied to both colours, since either can land on the accent: a first
        // colour of 11 makes the second 12.
        const auto kept = [&](int index) { return index == CardAppearance::AccentIndex ? accent : QColor(); };
        QCOMPARE(style, (CardStyle{expected(first), expected(second), symbolIndex, false, kept(expected(first)),
                                   kept(expected(second))}));
        QCOMPARE(m_cards->colorIndex(File), expected(first));
        QCOMPARE(m_cards->secondColorIndex(File), expected(second));
        QCOMPARE(m_cards->symbolIndex(File), symbolIndex);
    }

    // The panel's marks and the widgets' copy read without writing: an unusable colour marks no swatch,
    // an unusable symbol marks the first cell, as the card shows it; the copy is the stored integer as it is.
    void panelMarksNeverWrite_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("colorMark");
        QTest::addColumn<int>("symbolMark");
        QTest::addColumn<qint64>("widgetCopy");
        // The same value goes under all three keys, so one row covers both colours and the symbol.
        // For an absent value the colour mark is -1, while the symbol mark is 0 and the widgets'
        // copy is 0.
        QTest::newRow("absent") << QVariant() << -1 << 0 << qint64(0);
        QTest::newRow("in range") << QVariant(6) << 6 << 6 << qint64(6);
        // 12 is the last palette position but past the 7 symbols of the short list, which is in
        // use here as the switch is not set.
        QTest::newRow("accent / past the symbols") << QVariant(12) << 12 << 0 << qint64(12);
        QTest::newRow("past the palette") << QVariant(13) << -1 << 0 << qint64(13);
        QTest::newRow("negative") << QVariant(-1) << -1 << 0 << qint64(-1);
        // Text is not an integer, so the copy is 0 and not 6; the out-of-range integers 13 and -1
        // above are copied unchanged.
        QTest::newRow("text") << QVariant(QStringLiteral("6")) << -1 << 0 << qint64(0);
    }

    void panelMarksNeverWrite()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, colorMark);
        QFETCH(int, symbolMark);
        QFETCH(qint64, widgetCopy);
        put(LibraryKeys::QuizColorPrefix, stored);
        put(LibraryKeys::QuizColor2Prefix, stored);
        put(LibraryKeys::QuizSymbolPrefix, stored);
        // Taken after the values are stored and before the first read, so a key added by one of
        // the reads shows up in the comparison below.
        const QStringList before = prefs().keys();
        QCOMPARE(m_cards->colorIndex(File), colorMark);
        QCOMPARE(m_cards->secondColorIndex(File), colorMark);
        QCOMPARE(m_cards->symbolIndex(File), symbolMark);
        // Asked with a path in another folder, which finds the same values because the keys hold
        // only the file name.
        const CardAppearance::StoredIndices copy = m_cards->storedIndices(QStringLiteral("/elsewhere/Biology.lumoret"));
        QCOMPARE(copy.color, widgetCopy);
        QCOMPARE(copy.secondColor, widgetCopy);
        QCOMPARE(copy.symbol, widgetCopy);
        QCOMPARE(prefs().keys(), before);
        // The key list alone would miss a value replaced under its old key, such as 13 corrected
        // to a drawn colour, so the first colour's value is compared too, with its type.
        if (stored.isValid())
            QCOMPARE(prefs().value(key(LibraryKeys::QuizColorPrefix)), stored);
    }

    // A choice in the panel stores exactly its position; a position outside the lists stores nothing.
    void panelChoices()
    {
        m_cards->setColorIndex(12, File);
        QCOMPARE(m_cards->colorIndex(File), 12);
        QCOMPARE(m_cards->color(File), m_cards->cardPalette().at(12));
        m_cards->setColorIndex(12, File); // twice: nothing toggles off
        QCOMPARE(m_cards->colorIndex(File), 12);
        m_cards->setSecondColorIndex(0, File);
        QCOMPARE(m_cards->secondColorIndex(File), 0);
        // 13 and -1 are the nearest positions outside the palette. Both calls must be ignored, not
        // clamped, so 12 and 0 stay stored.
        m_cards->setColorIndex(13, File);
        m_cards->setSecondColorIndex(-1, File);
        QCOMPARE(m_cards->colorIndex(File), 12);
        QCOMPARE(m_cards->secondColorIndex(File), 0);

        m_cards->setSymbolIndex(20, File); // the short list has no position 20
        // Checks the store and not symbolIndex(), which would return 0 whether nothing or an
        // unusable value was stored.
        QVERIFY(!prefs().contains(key(LibraryKeys::QuizSymbolPrefix)));
        prefs().setBool(QString::fromLatin1(LibraryKeys::SymbolsPlus), true);
        m_cards->setSymbolIndex(20, File); // the second "keyboard.fill", its own choice
        QCOMPARE(m_cards->symbolIndex(File), 20);
        QCOMPARE(m_cards->symbol(File).name, QStringLiteral("keyboard.fill"));
    }

    // The panel's rows: the mark shows what is stored and follows every write, the panel's own and others.
    void choiceRows()
    {
        // Without a call to setChoice() the model stands for the first colour. It works on the
        // same preferences as m_cards, which is how a change made through the card reaches its
        // mark.
        CardChoiceModel colors(prefs());
        checkModel(&colors);
        colors.setFile(File);
        QCOMPARE(colors.rowCount(), 13);
        QCOMPARE(colors.markedIndex(), -1); // nothing stored: no swatch
        colors.choose(12);
        QCOMPARE(prefs().intValue(key(LibraryKeys::QuizColorPrefix)), std::optional<qint64>(12));
        QCOMPARE(colors.markedIndex(), 12);
        colors.choose(12); // again: still chosen, nothing toggles off
        QCOMPARE(colors.markedIndex(), 12);
        m_cards->cycleColor(File); // the card's menu
        // The accent at 12 is the last position, so one step wraps to 0. The model was not told of
        // it: it has to notice the write in the preferences.
        QCOMPARE(colors.markedIndex(), 0);
        QVERIFY(colors.data(colors.index(0), CardChoiceModel::MarkedRole).toBool());
        QVERIFY(!colors.data(colors.index(12), CardChoiceModel::MarkedRole).toBool());
        QCOMPARE(colors.data(colors.index(12), CardChoiceModel::ColorRole).value<QColor>(), m_cards->cardPalette().at(12));

        CardChoiceModel second(prefs());
        checkModel(&second);
        second.setChoice(CardChoiceModel::Choice::SecondColor);
        // Stored before setFile(), so the unusable 40 is already there when the model first looks
        // at this file; it marks no swatch, and a later choice replaces it.
        prefs().setInt(key(LibraryKeys::QuizColor2Prefix), 40);
        second.setFile(File);
        QCOMPARE(second.markedIndex(), -1);
        second.choose(3);
        QCOMPARE(second.markedIndex(), 3);
        QCOMPARE(colors.markedIndex(), 0); // the other row keeps its own mark

        CardChoiceModel symbols(prefs());
        checkModel(&symbols);
        symbols.setChoice(CardChoiceModel::Choice::Symbol);
        symbols.setFile(File);
        QCOMPARE(symbols.rowCount(), 7);
        QCOMPARE(symbols.markedIndex(), 0); // "book.fill", as the card shows
        QVERIFY(symbols.data(symbols.index(1), CardChoiceModel::CustomSymbolRole).toBool());
        // The model is already showing the file, so its rows must grow from 7 to 24 by the
        // preference change alone.
        prefs().setBool(QString::fromLatin1(LibraryKeys::SymbolsPlus), true);
        QCOMPARE(symbols.rowCount(), 24);
        symbols.choose(20);
        QCOMPARE(symbols.markedIndex(), 20);
        QCOMPARE(symbols.data(symbols.index(20), CardChoiceModel::SymbolNameRole).toString(), QStringLiteral("keyboard.fill"));
        // Positions 14 and 20 hold equal symbols. Marking by symbol instead of by position would
        // mark both.
        QVERIFY(!symbols.data(symbols.index(14), CardChoiceModel::MarkedRole).toBool());
        symbols.choose(24); // past the list: nothing stored
        QCOMPARE(symbols.markedIndex(), 20);
        prefs().setBool(QString::fromLatin1(LibraryKeys::SymbolsPlus), false);
        QCOMPARE(symbols.rowCount(), 7);
        // 20 is past the seven rows left, so the mark falls back to the first cell, as it does for
        // other unusable symbols.
        QCOMPARE(symbols.markedIndex(), 0);
    }

    void cycles_data()
    {
        QTest::addColumn<QString>("which"); // color, second, symbol
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("symbolsPlus");
        QTest::addColumn<int>("after");
        QTest::newRow("first colour steps") << "color" << QVariant(5) << false << 6;
        QTest::newRow("first colour wraps from the accent") << "color" << QVariant(12) << false << 0;
        // Cycling an unset colour first settles on the drawn one and then steps, so the result is
        // the draw's neighbour and not position 0 or 1.
        QTest::newRow("first colour unset") << "color" << QVariant() << false << DrawnNext;
        QTest::newRow("first colour out of range") << "color" << QVariant(99) << false << DrawnNext;
        QTest::newRow("second colour wraps") << "second" << QVariant(12) << false << 0;
        // The first colour is 3 in these rows, so an unusable second colour shows as 3 + 1 = 4,
        // and one step on gives 5. The unset row below ends at 5 in the same way.
        QTest::newRow("second colour out of range") << "second" << QVariant(40) << false << (3 + 2) % 13;
        QTest::newRow("second colour unset") << "second" << QVariant() << false << 5;
        QTest::newRow("symbol unset") << "symbol" << QVariant() << false << 1;
        QTest::newRow("symbol wraps in the short list") << "symbol" << QVariant(6) << false << 0;
        // The same stored 6 wraps to 0 with 7 symbols and goes on to 7 with 24, so the step
        // depends on the list in use.
        QTest::newRow("symbol goes on in the long list") << "symbol" << QVariant(6) << true << 7;
        QTest::newRow("symbol wraps in the long list") << "symbol" << QVariant(23) << true << 0;
        // 40 is past the long list too, so the card shows symbol 0 and the step leads to 1.
        QTest::newRow("symbol out of range") << "symbol" << QVariant(40) << true << 1;
    }

    // Each row cycles once, from the state its table values describe. The symbols switch is set
    // first because it decides where a symbol wraps.
    void cycles()
    {
        QFETCH(QString, which);
        QFETCH(QVariant, stored);
        QFETCH(bool, symbolsPlus);
        QFETCH(int, after);
        prefs().setBool(QString::fromLatin1(LibraryKeys::SymbolsPlus), symbolsPlus);
        if (which == u"color") {
            put(LibraryKeys::QuizColorPrefix, stored);
            m_cards->cycleColor(File);
            QCOMPARE(m_cards->colorIndex(File), expected(after));
        } else if (which == u"second") {
            // A fixed first colour keeps the random draw out of the second one's fallback, which
            // is why the result is compared below without expected().
            prefs().setInt(key(LibraryKeys::QuizColorPrefix), 3);
            put(LibraryKeys::QuizColor2Prefix, stored);
            m_cards->cycleSecondColor(File);
            QCOMPARE(m_cards->secondColorIndex(File), after);
        } else {
            put(LibraryKeys::QuizSymbolPrefix, stored);
            m_cards->cycleSymbol(File);
            QCOMPARE(m_cards->symbolIndex(File), after);
        }
    }

    // The second colour steps from the colour it shows, found by value: an accent equal to a named colour
    // counts as that colour's position.
    void secondColourCyclesFromItsShownColour()
    {
        prefs().setText(QString::fromLatin1(LibraryKeys::CustomAccentColor), QStringLiteral("#007aff")); // blue, 7
        // With 11 as the first colour and no second stored, the second becomes 12, the accent. Its
        // value equals the blue at 7, so the step leads to 8; stepping from the position would
        // give 0.
        prefs().setInt(key(LibraryKeys::QuizColorPrefix), 11);
        m_cards->cycleSecondColor(File); // shows the accent (12), which is blue
        QCOMPARE(m_cards->secondColorIndex(File), 8);
    }

    // A card in the accent's slot keeps the accent it took it with: a later accent change recolours no card,
    // whether the slot was chosen, drawn at random, or stored by an older version without the colour.
    void accentSlotKeepsItsColour_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("chosen") << "chosen";
        QTest::newRow("second colour chosen") << "second";
        QTest::newRow("older store") << "older";
        QTest::newRow("cycled into") << "cycled";
    }

    void accentSlotKeepsItsColour()
    {
        QFETCH(QString, how);
        const QString accentKey = QString::fromLatin1(LibraryKeys::CustomAccentColor);
        // Also one of the palette's possible looks is not what matters here: what counts is that
        // it differs from the accent set later, so a card that followed the change would be
        // caught.
        const QColor green(0x34, 0xc7, 0x59);
        prefs().setText(accentKey, green.name());
        // Starts the first colour away from the accent, so the slot is entered by the way the row
        // names.
        prefs().setInt(key(LibraryKeys::QuizColorPrefix), 4);
        if (how == QLatin1String("chosen")) {
            m_cards->setColorIndex(CardAppearance::AccentIndex, File);
        } else if (how == QLatin1String("second")) {
            m_cards->setSecondColorIndex(CardAppearance::AccentIndex, File);
        } else if (how == QLatin1String("older")) {
            // Writes the index straight into the store, past the card's setters, so no colour is
            // kept with it yet; the first shown() has to add it.
            prefs().setInt(key(LibraryKeys::QuizColorPrefix), CardAppearance::AccentIndex);
        } else {
            // One step before the accent, so cycleColor() moves from 11 to 12 and must keep the
            // colour as a direct choice does.
            prefs().setInt(key(LibraryKeys::QuizColorPrefix), CardAppearance::AccentIndex - 1);
            m_cards->cycleColor(File);
        }
        const bool second = how == QLatin1String("second");
        // Collects the colour in three ways: from the style applied to a palette, from the card's
        // own getter and from the fill. All must agree, or the same card would look different
        // depending on who draws it.
        const auto shown = [&] {
            const CardStyle style = m_cards->style(File, CardAppearance::BaseSymbolCount);
            const QList<QColor> palette = m_cards->cardPalette();
            const QColor viaStyle = second ? style.secondColor(palette) : style.color(palette);
            const QColor viaCard = second ? m_cards->secondColor(File) : m_cards->color(File);
            const QList<QColor> fill = m_cards->cardFill(File);
            return QList<QColor>{viaStyle, viaCard, fill.at(second ? 1 : 0)};
        };
        // This read must come before the accent changes: in the row with a bare index, it is the
        // moment the card takes green as its own.
        QCOMPARE(shown(), QList<QColor>(3, green));
        prefs().setText(accentKey, QStringLiteral("#ff2d55"));
        QCOMPARE(shown(), QList<QColor>(3, green));
        // The palette itself does follow the new accent; only cards already in the slot hold on to
        // the old one.
        QCOMPARE(m_cards->cardPalette().at(CardAppearance::AccentIndex), QColor(0xff, 0x2d, 0x55));
        // Leaving the slot drops the kept colour; taking it again keeps the accent of then.
        if (second)
            m_cards->setSecondColorIndex(2, File);
        else
            m_cards->setColorIndex(2, File);
        // The kept colour has a key of its own for each of the two colours. Were it left behind, a
        // return to the slot could bring back the old green.
        QVERIFY(!prefs().contains(key(second ? LibraryKeys::QuizAccentColor2Prefix : LibraryKeys::QuizAccentColorPrefix)));
        if (second)
            m_cards->setSecondColorIndex(CardAppearance::AccentIndex, File);
        else
            m_cards->setColorIndex(CardAppearance::AccentIndex, File);
        QCOMPARE(shown(), QList<QColor>(3, QColor(0xff, 0x2d, 0x55)));
    }

    void pinsToggleAndForgetRemovesAllKeys()
    {
        prefs().setInt(key(LibraryKeys::QuizPinnedPrefix), 1); // only a Boolean pins
        QVERIFY(!m_cards->isPinned(File));
        prefs().remove(key(LibraryKeys::QuizPinnedPrefix));
        m_cards->togglePin(File);
        QVERIFY(m_cards->isPinned(File));
        m_cards->togglePin(File);
        // Unpinning stores false and leaves the key in place, so the key's presence alone does not
        // mean pinned.
        QCOMPARE(prefs().boolValue(key(LibraryKeys::QuizPinnedPrefix)), std::optional<bool>(false));
        m_cards->togglePin(File);
        // Called for its side effect: it settles and stores the colours and the symbol, so
        // forget() has more to remove than the pin.
        m_cards->style(File, CardAppearance::BaseSymbolCount);
        // Belongs to another file and has a prefix that forget() also clears. The full key list
        // below shows both that it survives and that nothing of File is left.
        prefs().setInt(QStringLiteral("quizColor-Other.lumoret"), 2);
        m_cards->forget(File);
        QCOMPARE(prefs().keys(), QStringList{QStringLiteral("quizColor-Other.lumoret")});
    }

    // The whole library's pinned files, subfolders and projects included, the archive and the bin (any
    // depth, any case) and hidden folders left out, in the scan's order.
    void pinnedFilesOfTheWholeLibrary()
    {
        QTemporaryDir root;
        // All of these but the last get pinned, including those in the left-out folders, so their
        // absence from the result comes from the folder and not from a missing pin.
        const QStringList files{"a.lumoret", "sub/b.lumoretn", "sub/deep/c.apkg", "Projects/P1/d.lumoret",
                                "Archive/e.lumoret", "sub/archive/f.lumoret", "sub/RECENTLYDELETED/g.lumoret",
                                ".hidden/h.lumoret", "z.lumoret", "unpinned.lumoret"};
        for (const QString &file : files) {
            QVERIFY(TestSupport::writeFile(root.filePath(file), "{}"));
            if (!file.startsWith(u"unpinned"))
                m_cards->togglePin(file);
        }
        // A bundle is a folder, yet it is listed like a file. Its pin is set by the bare name,
        // which is enough as keys ignore the folder.
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("sub/Deck.lumoretbundle")));
        m_cards->togglePin(QStringLiteral("Deck.lumoretbundle"));
        QStringList found = m_cards->pinnedFiles(root.path());
        for (QString &path : found)
            path = QDir(root.path()).relativeFilePath(path);
        // Paths sort by character code, capitals before small letters: "Projects" comes before
        // "a", and "sub/Deck" before "sub/b".
        QCOMPARE(found, (QStringList{"Projects/P1/d.lumoret", "a.lumoret", "sub/Deck.lumoretbundle", "sub/b.lumoretn",
                                     "sub/deep/c.apkg", "z.lumoret"}));
    }

    void paletteAndSymbols()
    {
        QList<QColor> palette = m_cards->cardPalette();
        QCOMPARE(palette.size(), 13);
        QCOMPARE(palette.at(0), QColor(0xff3b30)); // red first, brown last of the named ones
        QCOMPARE(palette.at(11), QColor(0xa2845e));
        // With no custom accent stored, the last slot is the platform's; the text stored next
        // replaces it, and a newly fetched palette shows that at once.
        QCOMPARE(palette.at(12), AccentColor::platformAccent());
        prefs().setText(QString::fromLatin1(LibraryKeys::CustomAccentColor), QStringLiteral("#123456"));
        QCOMPARE(m_cards->cardPalette().at(12), QColor(0x123456));

        const QList<CardSymbol> few = m_cards->cardSymbols();
        QCOMPARE(few.size(), 7);
        QCOMPARE(few.at(0), (CardSymbol{CardSymbol::Kind::system, QStringLiteral("book.fill")}));
        QCOMPARE(few.at(1).kind, CardSymbol::Kind::custom);
        QCOMPARE(few.at(6).name, QStringLiteral("sparkles"));
        prefs().setBool(QString::fromLatin1(LibraryKeys::SymbolsPlus), true);
        const QList<CardSymbol> all = m_cards->cardSymbols();
        QCOMPARE(all.size(), 24);
        // The long list begins with the short one, so a stored position from 0 to 6 means the same
        // symbol whichever list is in use.
        QCOMPARE(all.mid(0, 7), few);
        // Positions 14 to 17 repeat at 20 to 23. The repeats belong to the list: removing them
        // would shift the positions that cards have stored.
        for (int i = 14; i < 18; ++i)
            QCOMPARE(all.at(i), all.at(i + 6));
        QCOMPARE(all.at(7).name, QStringLiteral("map.fill"));
        QCOMPARE(all.at(19).name, QStringLiteral("figure.2"));
        for (const CardSymbol &symbol : all) // every symbol can be drawn
            QVERIFY2(!Symbols::glyph(symbol.name).isEmpty(), qPrintable(symbol.name));
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("extension goes") << "/l/Cells.lumoret" << "Cells";
        QTest::newRow("sample marker") << QStringLiteral("/l/Cells \u3164.lumoret") << "Cells";
        QTest::newRow("marker with tabs") << QStringLiteral("/l/\tCells\t\u3164.lumoret") << "Cells";
        // Spaces are cut only from names that carry the marker U+3164; without it, the name keeps
        // them.
        QTest::newRow("no marker, no trim") << "/l/ Cells .lumoret" << " Cells ";
        QTest::newRow("last extension only") << "/l/Notes.part2.lumoret" << "Notes.part2";
        QTest::newRow("bundle folder") << "/l/Deck.lumoretbundle/" << "Deck";
        // Even with the marker, only spaces and tabs go. QString::trimmed() would remove the line
        // break as well.
        QTest::newRow("line break kept") << QStringLiteral("/l/A\n\u3164.lumoret") << "A\n";
    }

    void displayName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(CardAppearance::displayName(path), name);
    }

    void modes_data()
    {
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QString>("expected"); // simple teacher clean projects
        // An absent, unknown or wrongly typed mode counts as "projects", while "normal" turns all
        // four off. The match is exact: a capital letter or a leading space makes the text
        // unknown.
        QTest::newRow("absent") << QVariant() << "- - - projects";
        QTest::newRow("projects") << QVariant("projects") << "- - - projects";
        QTest::newRow("normal") << QVariant("normal") << "- - - -";
        QTest::newRow("simple") << QVariant("simple") << "simple - - -";
        QTest::newRow("teacher") << QVariant("teacher") << "- teacher - -";
        QTest::newRow("clean") << QVariant("clean") << "- - clean -";
        QTest::newRow("capitalised") << QVariant("Teacher") << "- - - projects";
        QTest::newRow("empty") << QVariant("") << "- - - projects";
        QTest::newRow("padded") << QVariant(" clean") << "- - - projects";
        QTest::newRow("not a text") << QVariant(3) << "- - - projects";
    }

    // The mode functions take no preferences and read the shared ones, which init() does not
    // reset. So a row has to store its value or remove the key itself, or it would see the mode of
    // the row before.
    void modes()
    {
        QFETCH(QVariant, mode);
        QFETCH(QString, expected);
        if (mode.isValid())
            Preferences::shared().setValue(QString::fromLatin1(LibraryKeys::LibraryMode), mode);
        else
            Preferences::shared().remove(QString::fromLatin1(LibraryKeys::LibraryMode));
        const QStringList got{LibraryModes::isSimpleMode() ? "simple" : "-", LibraryModes::isTeacherMode() ? "teacher" : "-",
                              LibraryModes::isCleanMode() ? "clean" : "-", LibraryModes::showsProjects() ? "projects" : "-"};
        QCOMPARE(got.join(u' '), expected);
    }

    void background_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("none") << QVariant("none") << false;
        // Only a missing value or exactly "none" means no background; an empty text and "None"
        // both count as one.
        QTest::newRow("empty") << QVariant("") << true;
        QTest::newRow("None") << QVariant("None") << true;
        QTest::newRow("a picture") << QVariant("waves") << true;
    }

    void background()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        // Nothing needs removing for the absent row, unlike in modes(), because
        // hasLibraryBackground() is given this test's own new preferences.
        if (stored.isValid())
            prefs().setValue(QString::fromLatin1(LibraryKeys::LibraryBackground), stored);
        QCOMPARE(LibraryModes::hasLibraryBackground(prefs()), shown);
    }

    void wholeLibraryUrl()
    {
        // Checked first because toLocalFile() returns an empty string for a URL that is not a
        // local file, which would make a failure below harder to read.
        QVERIFY(LibraryModes::wholeLibraryUrl().isLocalFile());
        QCOMPARE(LibraryModes::wholeLibraryUrl().toLocalFile(), QStringLiteral("/wlp-mode"));
    }
};

// Supplies main(). The .moc file has to be included after the class because a Q_OBJECT class
// defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TstCardAppearance)
#include "tst_cardappearance.moc"
