#include "TextOrder.h"

#include <QCollator>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>
#include <vector>

namespace TextOrder {

namespace {

// UTF-16 units compare in code point order once surrogates are lifted above U+E000..U+FFFF: at the first
// differing unit of two well-formed texts, a surrogate always starts (or continues) a scalar above U+FFFF.
// Ill-formed texts (lone surrogates) still get a total, deterministic order.
int codePointOrderKey(char16_t u)
{
    if (u >= 0xD800)
        return u >= 0xE000 ? u - 0x800 : u + 0x2000;
    return u;
}

int codePointCompare(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return codePointOrderKey(x) < codePointOrderKey(y) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// QCollator is not safe to share between threads, so each thread keeps its own pair, rebuilt when the
// default locale changes. The C locale would make QCollator fall back to UTF-16 comparison and drop
// numeric mode, so it collates as the Unicode root order does (en_US uses the root rules).
struct Collators
{
    QLocale locale{QLocale::c()};
    bool ready = false;
    QCollator caseInsensitive;
    QCollator standard;

    void refresh()
    {
        const QLocale current;
        if (ready && current == locale)
            return;
        locale = current;
        ready = true;
        const QLocale collation = current.language() == QLocale::C
                                      ? QLocale(QLocale::English, QLocale::UnitedStates)
                                      : current;
        caseInsensitive = QCollator(collation);
        caseInsensitive.setCaseSensitivity(Qt::CaseInsensitive);
        caseInsensitive.setNumericMode(false);
        caseInsensitive.setIgnorePunctuation(false);
        standard = QCollator(collation);
        standard.setCaseSensitivity(Qt::CaseInsensitive);
        standard.setNumericMode(true);
        standard.setIgnorePunctuation(false);
    }
};

Collators &collators()
{
    thread_local Collators c;
    c.refresh();
    return c;
}

// The collator calls "a" and "A" equal; breaking such ties by plain order keeps every sort deterministic
// (the same list always comes out in the same order, whatever order it went in).
int collatedCompare(const QCollator &collator, const QString &a, const QString &b)
{
    const int r = collator.compare(a, b);
    if (r != 0)
        return r < 0 ? -1 : 1;
    return plainCompare(a, b);
}

constexpr bool isSpaceOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

template <typename Pred>
QString trimWith(const QString &text, Pred pred)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && pred(text.at(begin).unicode()))
        ++begin;
    while (end > begin && pred(text.at(end - 1).unicode()))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

// Calls f(start, end) for every grapheme cluster of text until f returns false.
template <typename F>
void forEachGrapheme(const QString &text, F f)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1 && end > start; end = finder.toNextBoundary()) {
        if (!f(start, end))
            return;
        start = end;
    }
}

// Below U+0300 every character but CR is a grapheme of its own: no extending, joining or prepending
// character comes that early, and CR joins a following LF. Such texts (most quiz texts) need no finder.
bool oneUnitGraphemes(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x300 && ch != u'\r'; });
}

} // namespace

int plainCompare(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    return codePointCompare(a.normalized(QString::NormalizationForm_C),
                            b.normalized(QString::NormalizationForm_C));
}

int localizedCaseInsensitiveCompare(const QString &a, const QString &b)
{
    return collatedCompare(collators().caseInsensitive, a, b);
}

int localizedStandardCompare(const QString &a, const QString &b)
{
    return collatedCompare(collators().standard, a, b);
}

QList<qsizetype> localizedCaseInsensitiveOrder(const QStringList &texts)
{
    const QCollator &collator = collators().caseInsensitive;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        keys.push_back(collator.sortKey(text));
    QList<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // The keys order as the collator compares; equal keys fall back to plain order, as collatedCompare does.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int r = keys[size_t(a)].compare(keys[size_t(b)]);
        return r != 0 ? r < 0 : plainCompare(texts.at(a), texts.at(b)) < 0;
    });
    return order;
}

int localizedCaseInsensitiveCollate(const QString &a, const QString &b)
{
    const int r = collators().caseInsensitive.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QString searchFolded(const QString &text)
{
    // Upper then lower case: the full mappings fold "ß" and "SS" alike, which lower case alone does not.
    const QLocale locale;
    return locale.toLower(locale.toUpper(text)).normalized(QString::NormalizationForm_C);
}

bool localizedCaseInsensitiveContains(const QString &text, const QString &needle)
{
    return searchFolded(text).contains(searchFolded(needle));
}

QString trimSpacesAndTabs(const QString &text)
{
    return trimWith(text, isSpaceOrTab);
}

bool isWhitespaceOrNewline(char32_t c)
{
    // The Unicode White_Space property written out, so the rule does not move with QChar::isSpace().
    switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x0020: case 0x0085: case 0x00A0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QString trimWhitespaceAndNewlines(const QString &text)
{
    // Every White_Space character is in the BMP, so a surrogate never matches.
    return trimWith(text, [](char16_t c) { return isWhitespaceOrNewline(c); });
}

qsizetype graphemeCount(const QString &text)
{
    if (oneUnitGraphemes(text))
        return text.size();
    qsizetype count = 0;
    forEachGrapheme(text, [&count](qsizetype, qsizetype) {
        ++count;
        return true;
    });
    return count;
}

QString graphemePrefix(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (oneUnitGraphemes(text))
        return n >= text.size() ? text : text.left(n);
    qsizetype taken = 0;
    qsizetype cut = 0;
    forEachGrapheme(text, [&](qsizetype, qsizetype end) {
        cut = end;
        return ++taken < n;
    });
    return cut == text.size() ? text : text.left(cut);
}

QString graphemePrefixUtf8(const QString &text, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return QString();
    qsizetype bytes = 0;
    qsizetype cut = 0;
    forEachGrapheme(text, [&](qsizetype start, qsizetype end) {
        bytes += QStringView(text).sliced(start, end - start).toUtf8().size();
        if (bytes > maxBytes)
            return false;
        cut = end;
        return true;
    });
    return cut == text.size() ? text : text.left(cut);
}

} // namespace TextOrder
