#include "CsvText.h"

#include "QuizDocument.h"

#include <QCoreApplication>
#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace CSV {

QString windows1252Note()
{
    return QCoreApplication::translate("CsvText", "The file isn’t UTF-8, so it was read as Windows-1252 (Western European).");
}

QString fromWindows1252(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid())
        return decoder.decode(bytes);
    // A Qt built without ICU knows no Windows-1252: Latin-1 with the 0x80-0x9F block put right.
    static constexpr std::array<char16_t, 32> block = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text = QString::fromLatin1(bytes);
    for (QChar &c : text) {
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = QChar(block[c.unicode() - 0x80]);
    }
    return text;
}

DecodedText decode(const QByteArray &bytes)
{
    // A byte order mark names the encoding; the decoder drops the mark itself.
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        return {decoder.decode(bytes), QString()};
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {std::move(text), QString()};
    return {fromWindows1252(bytes), windows1252Note()};
}

QChar separatorOf(QStringView text)
{
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\t') {
            return c;
        } else if (c == u',') {
            ++commas;
        } else if (c == u';') {
            ++semicolons;
        } else if ((c == u'\n' || c == u'\r') && (commas > 0 || semicolons > 0)) {
            break;
        }
    }
    return semicolons > commas ? QChar(u';') : QChar(u',');
}

bool startsLikeFormula(QStringView field)
{
    if (field.isEmpty())
        return false;
    const char16_t c = field.front().unicode();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

namespace {

// A formula character, or "'"s before one: a text that already starts with the guard gets one more, so
// taking one off on reading gives it back.
bool needsGuard(QStringView field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == u'\'')
        ++i;
    return startsLikeFormula(field.sliced(i));
}

} // namespace

bool isPlainNumber(QStringView field)
{
    // A sign, digits with at most one decimal point (at least one digit), then an optional exponent.
    qsizetype i = 0;
    const qsizetype n = field.size();
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && field[i] >= u'0' && field[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < n && (field[i] == u'+' || field[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && field[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (field[i] == u'e' || field[i] == u'E')) {
        ++i;
        if (i < n && (field[i] == u'+' || field[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

Result<QList<QStringList>> parseRows(const QString &text)
{
    return parseRows(text, separatorOf(text));
}

Result<QList<QStringList>> parseRows(const QString &input, QChar separator, Limits limits)
{
    const QChar byteOrderMark(0xFEFF);
    QString text = input;
    if (text.contains(byteOrderMark))
        text.remove(byteOrderMark);

    // Every empty line is the same row: one shared list, no memory of its own.
    const QStringList emptyLine{QString()};
    QList<QStringList> rows;
    QStringList row;
    QString field;
    qsizetype fields = 0;
    bool quoted = false;
    const auto endField = [&] {
        if (row.size() >= limits.fieldsPerRow || fields >= limits.fields)
            return false;
        ++fields;
        // Our own guard against formulas comes off again, so the text reads back as it was.
        if (field.startsWith(u'\'') && needsGuard(QStringView(field).sliced(1)))
            field.remove(0, 1);
        row.append(std::move(field));
        field = QString();
        return true;
    };
    const auto endRow = [&] {
        if (!endField())
            return false;
        if (row.size() == 1 && row.first().isEmpty())
            rows.append(emptyLine);
        else
            rows.append(std::move(row));
        // A fresh list: a cleared one would keep the capacity of the widest row for every row after it.
        row = QStringList();
        return true;
    };

    // Separators and quotes are told apart by code unit, not by user-perceived character: a separator or
    // a quote followed by a combining mark must still split, as in every other CSV reader. Only the
    // carriage-return-plus-line-feed pair is taken as one.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            if (!endField())
                return QuizError::tooLarge();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            if (!endRow())
                return QuizError::tooLarge();
        } else {
            field += c;
        }
    }
    if ((!field.isEmpty() || !row.isEmpty()) && !endRow())
        return QuizError::tooLarge();
    return rows;
}

Quoting quotingOf(QStringView field, Quotes quotes)
{
    // A plain number ("-5", "+0.5") cannot be a formula, and a guard would show in every reader.
    const bool guarded = needsGuard(field) && !isPlainNumber(field);
    // Semicolons and tabs too: a reader that guesses the separator must not take one in a text for it. All
    // six are below U+0040, so one bit test a character tells (a converted deck quotes a million fields).
    constexpr quint64 quoting = (1ull << ',') | (1ull << ';') | (1ull << '\t') | (1ull << '"') | (1ull << '\n')
                                | (1ull << '\r');
    const bool quoted = quotes == Quotes::Always || std::any_of(field.begin(), field.end(), [](QChar c) {
        return c.unicode() < 64 && ((quoting >> c.unicode()) & 1);
    });
    return {guarded, quoted};
}

QString quoteField(const QString &field, Quotes quotes)
{
    const Quoting quoting = quotingOf(field, quotes);
    if (!quoting.guarded && !quoting.quoted)
        return field;
    QString written;
    written.reserve(field.size() + 4);
    writeQuoted(field, quoting, [&written](QStringView piece) { written += piece; });
    return written;
}

} // namespace CSV
