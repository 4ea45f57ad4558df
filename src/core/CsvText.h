#pragma once

#include "Result.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Comma-, semicolon- and tab-separated text as spreadsheets save it: the one reader and the one field writer
// of every CSV file the application reads or writes.
namespace CSV {

// Past these no quiz sheet goes: no spreadsheet is wider than 16,384 columns, and a Blooket sheet holds a
// few thousand rows of eight fields. Every row can become a question, so the total also bounds the memory
// an import takes.
inline constexpr qsizetype kMaxFieldsPerRow = 16384;
inline constexpr qsizetype kMaxFields = 200000;

struct Limits
{
    qsizetype fieldsPerRow = kMaxFieldsPerRow;
    qsizetype fields = kMaxFields;
};

struct DecodedText
{
    QString text;
    // Empty, or the sentence saying the file was read in another encoding than it claimed.
    QString note;
};

// A file's text: UTF-8 with or without a byte order mark, UTF-16 or UTF-32 with one; a file that is not
// valid UTF-8 is read as Windows-1252 (what spreadsheets on Windows save), with windows1252Note().
DecodedText decode(const QByteArray &bytes);
QString windows1252Note();
// Bytes as Windows-1252: Latin-1 but for the 27 printable characters at 0x80-0x9F; the five bytes it
// leaves undefined stay the C1 controls of the same number.
QString fromWindows1252(const QByteArray &bytes);

// The separator of the first row that holds a comma, a semicolon or a tab outside quotes: a tab when it
// holds one (commas and semicolons are common in text, tabs are not), else the one of the other two it holds
// more, a comma on a tie. A comma when no row holds any.
QChar separatorOf(QStringView text);

// Rows of fields, split at separator (separatorOf(text) when none is given). Byte order marks are dropped
// wherever they stand; a line feed, a carriage return or the pair ends a row; a double quote anywhere in a
// field starts quoted mode, where "" is one quote. A final line break adds no row; an empty line gives a
// row with one empty field. Malformed quoting only changes how fields split. A field that quoteField
// guarded ("'"s, then a formula character) is read without its first "'". Fails only with "This file is too
// large to import." when a row holds more than limits.fieldsPerRow fields or the rows more than
// limits.fields in all (an empty line counts as one).
Result<QList<QStringList>> parseRows(const QString &text);
Result<QList<QStringList>> parseRows(const QString &text, QChar separator, Limits limits = {});

// Whether a spreadsheet would take the text as a formula: it starts with '=', '+', '-', '@', a tab or a
// carriage return.
bool startsLikeFormula(QStringView field);
// Whether the whole text is a decimal number: an optional sign, ASCII digits with at most one ".", an
// optional exponent ("-5", "+5", "-0.5", "-.5", "1e3"); never a formula, whatever it starts with.
bool isPlainNumber(QStringView field);
// A text field as written, comma-separated: a "'" before it when it starts like a formula and is not a
// plain number, or with "'"s before such a start (so it stays text in a spreadsheet, and parseRows gives the
// text back), then quoted (quotes doubled) when it holds a comma, a semicolon, a tab, a quote or a line break,
// or always.
// Numbers the application writes itself are written as they are, so spreadsheets keep them numbers.
enum class Quotes { WhenNeeded, Always };
QString quoteField(const QString &field, Quotes quotes = Quotes::WhenNeeded);
// What quoteField adds to the field: the "'" (guarded) and the quotes round it, whose inner quotes are
// doubled.
struct Quoting
{
    bool guarded = false;
    bool quoted = false;
};
Quoting quotingOf(QStringView field, Quotes quotes = Quotes::WhenNeeded);
// The field as quoteField writes it with quoting, handed to put a piece (a QStringView) at a time: writers
// that put fields straight into their output make no string of each.
template <typename Put>
void writeQuoted(QStringView field, Quoting quoting, Put &&put)
{
    if (quoting.quoted)
        put(QStringView(u"\""));
    if (quoting.guarded)
        put(QStringView(u"'"));
    if (!quoting.quoted) {
        put(field);
        return;
    }
    // Up to and with each inner quote, then the quote once more.
    for (qsizetype at; (at = field.indexOf(u'"')) >= 0; field = field.sliced(at + 1)) {
        put(field.first(at + 1));
        put(QStringView(u"\""));
    }
    put(field);
    put(QStringView(u"\""));
}

} // namespace CSV
