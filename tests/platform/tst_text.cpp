/*
 * Checks text shortened for messages, string comparison and sorting, trimming, and splitting text
 * into grapheme clusters. Several slots come in pairs: the _data slot fills rows, and the slot of
 * the same name runs once per row and reads the columns back with QFETCH, so a column's name and
 * type must agree on both sides. The localized functions follow the process-wide default QLocale,
 * so a slot that changes it puts the C locale back before it ends. Some results are compared with
 * values written out by hand, others with a second way of computing the same thing.
 */
#include "MessageText.h"
#include "TextOrder.h"

#include <QLocale>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QThread>

#include <algorithm>
#include <vector>

using namespace TextOrder;

namespace {
// The rows expect -1, 0 or 1, while a comparison may return another number of the same sign. For 7
// this gives 1 - 0 = 1, for -3 it gives 0 - 1 = -1, and 0 stays 0.
int sign(int v) { return (v > 0) - (v < 0); }
}

class Tst_text : public QObject
{
    Q_OBJECT
private slots:
    // Outside text quoted in a message stays on one line and within its length.
    void quotedText_data()
    {
        // The limit counts UTF-16 units of the finished text: an escape costs its written length,
        // so a newline takes two, and the ellipsis takes one.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "Paris" << 60 << "Paris";
        QTest::newRow("newline and tab") << "a\nb\tc" << 60 << "a\\nb\\tc";
        QTest::newRow("unit separator") << QStringLiteral("x\x1fy") << 60 << "x\\u001fy";
        // Five units into a limit of five: nothing is cut, so no ellipsis may appear.
        QTest::newRow("exact fit") << "abcde" << 5 << "abcde";
        // The ellipsis counts towards the limit: 4 letters + 1 = 5.
        QTest::newRow("cut") << "abcdefgh" << 5 << QStringLiteral("abcd\u2026");
        // "abc" and the escaped newline would fill all 5 units and leave no room for the ellipsis.
        // The escape is dropped as a whole, since half of it would leave a lone backslash, and the
        // result is 4 units long.
        QTest::newRow("escape not split") << "abc\ndef" << 5 << QStringLiteral("abc\u2026");
        // With one unit kept for the ellipsis, 3 are left: "a", "b" and the first half of the
        // emoji. Half a pair is not valid text, so the cut moves back to 2 units.
        QTest::newRow("surrogate pair kept whole") << QStringLiteral("ab\U0001F600cd") << 4
                                                   << QStringLiteral("ab\u2026");
    }
    void quotedText()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, expected);
        QCOMPARE(MessageText::quoted(text, max), expected);
    }
    void longMessageIsOneShortLine()
    {
        // The input is 100000 + 1 + 1 = 100002 units long. At the expected size of 200 the
        // ellipsis takes the last place and 199 units remain for the text, so the newline lies far
        // behind the cut.
        const QString line = MessageText::oneLine(QString(QString(100000, u'k') + u'\n' + u'x'));
        QCOMPARE(line.size(), 200);
        QVERIFY(!line.contains(u'\n'));
        QVERIFY(line.endsWith(QChar(0x2026)));
    }

    void plainOrder_data();
    void plainOrder();
    void plainSortIsNotUtf16Sort();
    void localizedOrders_data();
    void localizedOrders();
    void localizedTiesAreDeterministic();
    void localizedOrderOfAListMatchesItsComparisons();
    void localizedFollowsDefaultLocale();
    void collatorOnOtherThreads();
    void trimming_data();
    void trimming();
    void whitespaceIsExactlyTheUnicodeSet();
    void graphemes_data();
    void graphemes();
    void graphemePrefixes();
    void graphemesOfEarlyCharacters();
};

void Tst_text::plainOrder_data()
{
    // Each row is stated for (a, b) only; the test derives the reversed comparison from it.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("less") << QStringLiteral("apple") << QStringLiteral("banana") << -1;
    QTest::newRow("prefix") << QStringLiteral("ab") << QStringLiteral("abc") << -1;
    QTest::newRow("empty") << QString() << QStringLiteral("a") << -1;
    // By code point "a" (U+0061) comes after "B" (U+0042), so this order is neither alphabetical
    // nor blind to case.
    QTest::newRow("case matters") << QStringLiteral("a") << QStringLiteral("B") << 1;
    QTest::newRow("equal") << QStringLiteral("Quiz") << QStringLiteral("Quiz") << 0;
    // UTF-16 puts the surrogate pair (0xD83D...) before U+FFFD; code points put U+1F600 after it.
    QTest::newRow("astral after BMP") << QStringLiteral("\U0001F600") << QStringLiteral("\uFFFD") << 1;
    // In UTF-16 the second text continues with 0xE000 and the first with the surrogate 0xD800,
    // which is smaller. By code point 0x10000 is the larger one, hence 1.
    QTest::newRow("astral after U+E000") << QStringLiteral("x\U00010000") << QStringLiteral("x\uE000") << 1;
    // Both emoji share the high surrogate 0xD83D, so the low ones decide: 0xDE00 is before 0xDE01.
    QTest::newRow("two astral") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F601") << -1;
    // Zero here means that plain order treats canonically equivalent texts as the same, though
    // their units differ.
    QTest::newRow("NFC equals NFD") << QStringLiteral("\u00E9t\u00E9") << QStringLiteral("e\u0301te\u0301") << 0;
    // Decomposed, "A" + ring sorts before "B"; composed it is U+00C5, after it.
    QTest::newRow("compared composed") << QStringLiteral("A\u030A") << QStringLiteral("B") << 1;
}

void Tst_text::plainOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(sign(plainCompare(a, b)), expected);
    // Swapping the arguments must flip the sign, or the function could not serve as a sort order.
    QCOMPARE(sign(plainCompare(b, a)), -expected);
    QCOMPARE(plainLess(a, b), expected < 0);
}

void Tst_text::plainSortIsNotUtf16Sort()
{
    // The first letters give the expected order: "z" is U+007A, the composed ring letter U+00C5,
    // then U+FFFD and U+1F600. The two ring words agree up to "ng" and differ at "e" against "s".
    QStringList list{QStringLiteral("\U0001F600 smile"), QStringLiteral("\uFFFD"), QStringLiteral("zebra"),
                     QStringLiteral("\u00C5ngstr\u00F6m"), QStringLiteral("A\u030Angel")};
    std::sort(list.begin(), list.end(), plainLess);
    // The NFD text sorts as its composed form, next to the other U+00C5 word.
    QCOMPARE(list, (QStringList{QStringLiteral("zebra"), QStringLiteral("A\u030Angel"),
                                QStringLiteral("\u00C5ngstr\u00F6m"), QStringLiteral("\uFFFD"),
                                QStringLiteral("\U0001F600 smile")}));
}

void Tst_text::localizedOrders_data()
{
    // One pair of texts is judged by both localized orders, so a row shows at once where they
    // differ.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("caseInsensitive");
    QTest::addColumn<int>("standard");
    // Only the standard order reads digits as a number. There 2 is less than 10, while the
    // case-insensitive order compares "2" with "1" and puts "Quiz 2" last.
    QTest::newRow("numbers") << QStringLiteral("Quiz 2") << QStringLiteral("Quiz 10") << 1 << -1;
    QTest::newRow("numbers, case") << QStringLiteral("quiz 2") << QStringLiteral("QUIZ 10") << 1 << -1;
    QTest::newRow("case ignored") << QStringLiteral("apple") << QStringLiteral("Banana") << -1 << -1;
    // By code point "Z" (U+005A) would come before "a" (U+0061); both localized orders go by the
    // letter instead.
    QTest::newRow("upper first ignored") << QStringLiteral("Zoo") << QStringLiteral("apple") << 1 << 1;
    // A collator, unlike code points, files accented letters with their base letter.
    QTest::newRow("accent near base") << QStringLiteral("\u00E4pfel") << QStringLiteral("Birne") << -1 << -1;
    QTest::newRow("accent, NFD") << QStringLiteral("a\u0308pfel") << QStringLiteral("Birne") << -1 << -1;
}

void Tst_text::localizedOrders()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, caseInsensitive);
    QFETCH(int, standard);
    QCOMPARE(sign(localizedCaseInsensitiveCompare(a, b)), caseInsensitive);
    QCOMPARE(sign(localizedCaseInsensitiveCompare(b, a)), -caseInsensitive);
    QCOMPARE(sign(localizedStandardCompare(a, b)), standard);
    QCOMPARE(sign(localizedStandardCompare(b, a)), -standard);
    // The Less forms must agree with the sign of their Compare forms, because sorting uses the one
    // and these rows state the other.
    QCOMPARE(localizedStandardLess(a, b), standard < 0);
    QCOMPARE(localizedCaseInsensitiveLess(a, b), caseInsensitive < 0);
}

void Tst_text::localizedTiesAreDeterministic()
{
    // Texts the collator calls equal still get one fixed order, so a sort never depends on input order.
    const QStringList tied{QStringLiteral("quiz"), QStringLiteral("Quiz"), QStringLiteral("QUIZ"),
                           QStringLiteral("qUiz")};
    // The braced list deduces a single function pointer type, so both functions must keep the same
    // signature.
    for (const auto &cmp : {localizedCaseInsensitiveCompare, localizedStandardCompare}) {
        QCOMPARE(cmp(QStringLiteral("Quiz"), QStringLiteral("Quiz")), 0);
        // Differing only by case is a tie for the collator, yet the result must not be 0: zero is
        // left for texts that are really equal.
        QVERIFY(cmp(QStringLiteral("quiz"), QStringLiteral("Quiz")) != 0);
        QStringList first = tied;
        QStringList second = tied;
        // Sorting the same four texts from opposite starting orders exposes a missing tie-break:
        // texts that compared as 0 could end up in different places.
        std::reverse(second.begin(), second.end());
        const auto less = [cmp](const QString &x, const QString &y) { return cmp(x, y) < 0; };
        std::sort(first.begin(), first.end(), less);
        std::sort(second.begin(), second.end(), less);
        QCOMPARE(first, second);
    }
}

void Tst_text::localizedOrderOfAListMatchesItsComparisons()
{
    // A list ordered by collation keys comes out as a stable sort by the comparison does: ties by case,
    // accents (composed and not), digits, symbols, emoji, empty and repeated names, in two locales.
    const QStringList names{QStringLiteral("quiz"), QStringLiteral("Quiz 10.lumoret"), QStringLiteral("Quiz 2.lumoret"),
                            QStringLiteral("QUIZ"), QStringLiteral("\u00F6l"), QStringLiteral("o\u0308l"),
                            QStringLiteral("zebra"), QString(), QStringLiteral("\U0001F600 smile"),
                            QStringLiteral("_under"), QStringLiteral("apple"), QStringLiteral("Apple"),
                            QStringLiteral("quiz"), QStringLiteral("\u00C5ngstr\u00F6m"), QStringLiteral("a-b"),
                            QStringLiteral("ab"), QStringLiteral("\uFFFD"), QStringLiteral("Birne")};
    // The default locale is set first in each round, since the comparison and the key-based order
    // both take their rules from it.
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Swedish, QLocale::Sweden)}) {
        QLocale::setDefault(locale);
        QStringList expected = names;
        // A stable sort keeps names that compare as 0 in their input order, which gives one
        // definite list to compare with.
        std::stable_sort(expected.begin(), expected.end(), localizedCaseInsensitiveLess);
        QStringList ordered;
        // The function returns positions in the input list, not the names, so the ordered list is
        // put together from them here.
        for (const qsizetype i : localizedCaseInsensitiveOrder(names))
            ordered.append(names.at(i));
        QCOMPARE(ordered, expected);
    }
    // The default locale outlives this slot, and without the reset later slots would sort by
    // Swedish rules.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(localizedCaseInsensitiveOrder({}), QList<qsizetype>());
    // "a" stands at position 1 and comes first, so the result is 1, 0.
    QCOMPARE(localizedCaseInsensitiveOrder({QStringLiteral("b"), QStringLiteral("a")}), (QList<qsizetype>{1, 0}));
}

void Tst_text::localizedFollowsDefaultLocale()
{
    // Swedish files "ö" after "z"; German files it with "o".
    const QString z = QStringLiteral("zebra");
    const QString o = QStringLiteral("\u00F6l");
    // The two calls below run on one thread with a locale change between them. A collator set up
    // for Swedish must therefore not go on serving once the default is German.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    const int swedish = localizedStandardCompare(o, z);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int german = localizedStandardCompare(o, z);
    // A failed QVERIFY returns from the slot at once, so both results are stored and the locale is
    // reset before either is checked.
    QLocale::setDefault(QLocale::c());
    QVERIFY(swedish > 0);
    QVERIFY(german < 0);
}

void Tst_text::collatorOnOtherThreads()
{
    // Each thread builds (and at exit destroys) its own collator.
    std::vector<int> results(4, 0);
    // The results vector has its full size before the first thread starts and is not resized
    // later. Each thread writes its own element, so no lock is needed.
    QList<QThread *> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value, because the loop goes on changing i while earlier
        // threads run.
        threads.append(QThread::create([&results, i] {
            int ok = 1;
            for (int k = 0; k < 200; ++k) {
                // One wrong answer in the 200 rounds clears ok for good, as &= cannot set it
                // again.
                ok &= localizedStandardCompare(QStringLiteral("Quiz 2"), QStringLiteral("Quiz 10")) < 0;
                ok &= localizedCaseInsensitiveCompare(QStringLiteral("b"), QStringLiteral("A")) > 0;
            }
            results[i] = ok;
        }));
        threads.last()->start();
    }
    // Waiting comes first for two reasons: a QThread must not be deleted while it runs, and the
    // results may be read only after their writers have finished.
    for (QThread *t : threads) {
        QVERIFY(t->wait(60000));
        delete t;
    }
    // The elements start at 0, so a thread that stored nothing fails here too.
    QVERIFY(results == std::vector<int>(4, 1));
}

void Tst_text::trimming_data()
{
    // Each input has two expected results, one for the narrow trim (space and tab) and one for the
    // full whitespace set.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("spacesAndTabs");
    QTest::addColumn<QString>("whitespace");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("only blanks") << QStringLiteral(" \t \t") << QString() << QString();
    QTest::newRow("spaces and tabs") << QStringLiteral(" \tQuiz one\t ") << QStringLiteral("Quiz one")
                                     << QStringLiteral("Quiz one");
    // A newline at either end stops the narrow trim at once, so even the space behind it stays.
    QTest::newRow("newlines") << QStringLiteral("\n Quiz \r\n") << QStringLiteral("\n Quiz \r\n")
                              << QStringLiteral("Quiz");
    // Here the outer spaces go and the trim then stops at the newlines.
    QTest::newRow("newline inside spaces") << QStringLiteral(" \nQuiz\n ") << QStringLiteral("\nQuiz\n")
                                           << QStringLiteral("Quiz");
    QTest::newRow("vertical tab, form feed") << QStringLiteral("\u000BQuiz\u000C") << QStringLiteral("\u000BQuiz\u000C")
                                             << QStringLiteral("Quiz");
    QTest::newRow("no-break spaces") << QStringLiteral("\u00A0Quiz\u202F") << QStringLiteral("\u00A0Quiz\u202F")
                                     << QStringLiteral("Quiz");
    QTest::newRow("NEL, ideographic") << QStringLiteral("\u0085Quiz\u3000") << QStringLiteral("\u0085Quiz\u3000")
                                      << QStringLiteral("Quiz");
    QTest::newRow("line, paragraph sep") << QStringLiteral("\u2028Quiz\u2029") << QStringLiteral("\u2028Quiz\u2029")
                                         << QStringLiteral("Quiz");
    QTest::newRow("ogham, math space") << QStringLiteral("\u1680Quiz\u205F") << QStringLiteral("\u1680Quiz\u205F")
                                       << QStringLiteral("Quiz");
    QTest::newRow("en quad, hair space") << QStringLiteral("\u2000Quiz\u200A") << QStringLiteral("\u2000Quiz\u200A")
                                         << QStringLiteral("Quiz");
    // Zero width space is invisible but lacks the White_Space property, so both trims leave it.
    QTest::newRow("zero width space kept") << QStringLiteral("\u200BQuiz\u200B") << QStringLiteral("\u200BQuiz\u200B")
                                           << QStringLiteral("\u200BQuiz\u200B");
    QTest::newRow("hangul filler kept") << QStringLiteral("\u3164Quiz") << QStringLiteral("\u3164Quiz")
                                        << QStringLiteral("\u3164Quiz");
    QTest::newRow("inner blanks kept") << QStringLiteral(" a \n b ") << QStringLiteral("a \n b")
                                       << QStringLiteral("a \n b");
    // The narrow trim removes the leading space and leaves the newline; the emoji's surrogate pair
    // must come through whole.
    QTest::newRow("astral kept") << QStringLiteral(" \U0001F600\n") << QStringLiteral("\U0001F600\n")
                                 << QStringLiteral("\U0001F600");
}

void Tst_text::trimming()
{
    QFETCH(QString, input);
    QFETCH(QString, spacesAndTabs);
    QFETCH(QString, whitespace);
    QCOMPARE(trimSpacesAndTabs(input), spacesAndTabs);
    QCOMPARE(trimWhitespaceAndNewlines(input), whitespace);
}

void Tst_text::whitespaceIsExactlyTheUnicodeSet()
{
    // Unicode's White_Space property has exactly 25 code points.
    int count = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        count += isWhitespaceOrNewline(c);
    // The count alone would miss one code point swapped for another, so the near misses below are
    // checked by name: invisible or control characters outside the set.
    QCOMPARE(count, 25);
    for (char32_t c : {U'\u180E', U'\u200B', U'\u2060', U'\uFEFF', U'\u3164', U'\u001C'})
        QVERIFY2(!isWhitespaceOrNewline(c), qPrintable(QString::number(c, 16)));
}

void Tst_text::graphemes_data()
{
    // count is the number of user-visible characters, and first is the text of the first one,
    // however many code points it takes.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("first");
    QTest::newRow("empty") << QString() << qsizetype(0) << QString();
    QTest::newRow("ascii") << QStringLiteral("abc") << qsizetype(3) << QStringLiteral("a");
    QTest::newRow("combining acute") << QStringLiteral("e\u0301x") << qsizetype(2) << QStringLiteral("e\u0301");
    QTest::newRow("two combining marks") << QStringLiteral("a\u0301\u0302b") << qsizetype(2)
                                         << QStringLiteral("a\u0301\u0302");
    // CR LF is a single cluster, so "x" is the second.
    QTest::newRow("CR LF") << QStringLiteral("\r\nx") << qsizetype(2) << QStringLiteral("\r\n");
    // The zero width joiners (U+200D) bind three emoji, 8 UTF-16 units in all, into one cluster.
    QTest::newRow("family ZWJ") << QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467") << qsizetype(1)
                                << QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
    QTest::newRow("family of four, then x")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466x") << qsizetype(2)
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    QTest::newRow("flag") << QStringLiteral("\U0001F1EA\U0001F1EA") << qsizetype(1)
                          << QStringLiteral("\U0001F1EA\U0001F1EA");
    // Regional indicators pair up from the left: four of them make two flags, not one cluster of
    // four.
    QTest::newRow("two flags") << QStringLiteral("\U0001F1EA\U0001F1EA\U0001F1EB\U0001F1EE") << qsizetype(2)
                               << QStringLiteral("\U0001F1EA\U0001F1EA");
    QTest::newRow("skin tone") << QStringLiteral("\U0001F44D\U0001F3FD!") << qsizetype(2)
                               << QStringLiteral("\U0001F44D\U0001F3FD");
    QTest::newRow("tone + ZWJ") << QStringLiteral("\U0001F9D1\U0001F3FD\u200D\U0001F4BB") << qsizetype(1)
                                << QStringLiteral("\U0001F9D1\U0001F3FD\u200D\U0001F4BB");
    QTest::newRow("rainbow flag") << QStringLiteral("\U0001F3F3\uFE0F\u200D\U0001F308") << qsizetype(1)
                                  << QStringLiteral("\U0001F3F3\uFE0F\u200D\U0001F308");
    // The three jamo form one syllable; the precomposed syllable after them starts a new cluster.
    QTest::newRow("hangul jamo") << QStringLiteral("\u1100\u1161\u11A8\uAC01") << qsizetype(2)
                                 << QStringLiteral("\u1100\u1161\u11A8");
}

void Tst_text::graphemes()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, count);
    QFETCH(QString, first);
    QCOMPARE(graphemeCount(text), count);
    QCOMPARE(graphemePrefix(text, 1), first);
    // Asking for exactly as many clusters as there are, or for more, returns the whole text. In
    // the "empty" row count is 0, which makes this the same call as the one for 0 below.
    QCOMPARE(graphemePrefix(text, count), text);
    QCOMPARE(graphemePrefix(text, count + 5), text);
    QCOMPARE(graphemePrefix(text, 0), QString());
}

void Tst_text::graphemesOfEarlyCharacters()
{
    // Texts of characters below U+0300 are counted without the boundary finder: it must agree with them,
    // and with the first characters past that range.
    const auto finderCount = [](const QString &text) {
        // toNextBoundary returns the next position, or -1 past the end. The start at 0 is not
        // reported, so each positive result closes one cluster.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype count = 0;
        while (finder.toNextBoundary() > 0)
            ++count;
        return count;
    };
    // The loop runs on to U+030F, so the combining marks from U+0300 test the step from one way of
    // counting to the other.
    for (char16_t c = 0; c < 0x310; ++c) {
        // The character is placed after a letter, around a newline and doubled. For CR the
        // clusters are "a", CR LF, CR, CR, which is 4. For U+0301 they are "a" with its mark, the
        // newline, and the two marks together, which is 3.
        const QString text = QStringLiteral("a") + QChar(c) + QStringLiteral("\n") + QChar(c) + QChar(c);
        QCOMPARE(graphemeCount(text), finderCount(text));
        const QString first = graphemePrefix(text, 2);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        // The first boundary is skipped; the second, read below, is where two clusters end.
        finder.toNextBoundary();
        QCOMPARE(first, text.left(finder.toNextBoundary()));
    }
    QCOMPARE(graphemeCount(QStringLiteral("\r\n\r")), 2);
    QCOMPARE(graphemePrefix(QStringLiteral("ab\r\nc"), 3), QStringLiteral("ab\r\n"));
}

void Tst_text::graphemePrefixes()
{
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467"); // 18 UTF-8 bytes
    // In UTF-8 this adds up to 1 + 2 + 18 + 1 + 2 = 24 bytes, with cluster ends at 1, 3, 21 and
    // 24. The byte limits further down sit on and just below these ends.
    const QString text = QStringLiteral("a\u00E9") + family + QStringLiteral("e\u0301");
    QCOMPARE(graphemePrefix(text, 2), QStringLiteral("a\u00E9"));
    QCOMPARE(graphemePrefix(text, 3), QStringLiteral("a\u00E9") + family);
    // A negative count is treated like 0.
    QCOMPARE(graphemePrefix(text, -1), QString());

    const struct
    {
        qsizetype bytes;
        QString expected;
    } cuts[] = {
        {0, QString()},
        {1, QStringLiteral("a")},
        {2, QStringLiteral("a")},
        {3, QStringLiteral("a\u00E9")},
        {20, QStringLiteral("a\u00E9")}, // never half a family
        {21, QStringLiteral("a\u00E9") + family},
        {23, QStringLiteral("a\u00E9") + family}, // nor an "e" without its accent
        {24, text},
        {1000, text},
    };
    // The byte limit is an upper bound: the result may be shorter, but it ends at a cluster
    // boundary.
    for (const auto &cut : cuts)
        QCOMPARE(graphemePrefixUtf8(text, cut.bytes), cut.expected);
}

// This main sets up no GUI application, so the tests run without a display. The Q_OBJECT class is
// defined in a source file, hence the moc include after it.
QTEST_GUILESS_MAIN(Tst_text)
#include "tst_text.moc"
