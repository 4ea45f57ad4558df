#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Text comparison and trimming rules. Every place that orders or trims text uses one of these, so the
// same list sorts the same way everywhere.
namespace TextOrder {

// "Plain" (Unicode) order: NFC-normalise both texts, then compare code points. <0, 0, >0.
int plainCompare(const QString &a, const QString &b);
inline bool plainLess(const QString &a, const QString &b) { return plainCompare(a, b) < 0; }

// Localized, case-insensitive order (file names in a list).
int localizedCaseInsensitiveCompare(const QString &a, const QString &b);
inline bool localizedCaseInsensitiveLess(const QString &a, const QString &b)
{
    return localizedCaseInsensitiveCompare(a, b) < 0;
}
// The same collation with ties left as ties: "Math" and "math" compare 0, so a stable sort keeps the order
// they came in (user-made names whose stored order matters).
int localizedCaseInsensitiveCollate(const QString &a, const QString &b);
// The positions of texts in localizedCaseInsensitiveLess order (ties keep their order): each text's
// collation key is made once, so a long list costs one key per text rather than collations per comparison.
QList<qsizetype> localizedCaseInsensitiveOrder(const QStringList &texts);

// Localized "standard" order as a file manager sorts: case-insensitive, digits compared as numbers
// ("Quiz 2" before "Quiz 10").
int localizedStandardCompare(const QString &a, const QString &b);
inline bool localizedStandardLess(const QString &a, const QString &b)
{
    return localizedStandardCompare(a, b) < 0;
}

// Localized, case-insensitive containment, as a search field tests it: both texts are case-folded with
// the current locale's full case mapping ("STRASSE" finds "Straße", Turkish dotted and dotless i follow
// the locale) and put in NFC, so diacritics count. An empty needle is contained in every text.
bool localizedCaseInsensitiveContains(const QString &text, const QString &needle);
// The folded form that test compares: a list searched at every keystroke folds its texts once and tests
// searchFolded(text).contains(searchFolded(needle)).
QString searchFolded(const QString &text);

// Trims spaces and tabs only (U+0020, U+0009) from both ends.
QString trimSpacesAndTabs(const QString &text);
// Trims white space and line breaks from both ends (every Unicode White_Space character, including
// U+00A0, U+2028 and the line separators), which QString::trimmed() does not fully cover.
QString trimWhitespaceAndNewlines(const QString &text);
bool isWhitespaceOrNewline(char32_t c);

// User-perceived characters (extended grapheme clusters): "👩‍👩‍👧" counts 1, "é" (e + U+0301) counts 1.
qsizetype graphemeCount(const QString &text);
// The first n graphemes of text (all of it when it has no more than n).
QString graphemePrefix(const QString &text, qsizetype n);
// The longest run of whole graphemes from the start whose UTF-8 form fits in maxBytes (file names).
QString graphemePrefixUtf8(const QString &text, qsizetype maxBytes);

} // namespace TextOrder
