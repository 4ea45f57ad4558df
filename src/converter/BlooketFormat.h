#pragma once

#include "ConverterModel.h"

#include <QList>
#include <QString>
#include <QStringList>

class ByteWriter;

namespace CSV {

// Past these no quiz sheet goes: no spreadsheet is wider than 16,384 columns, and a Blooket sheet holds a
// few thousand rows of eight fields. Every row can become a question, so the total also bounds the memory
// an import takes.
inline constexpr qsizetype kMaxFieldsPerRow = 16384;
inline constexpr qsizetype kMaxFields = 200000;

// Rows of fields. Byte order marks are dropped wherever they stand; a line feed, a carriage return or
// the pair ends a row; a double quote anywhere in a field starts quoted mode, where "" is one quote.
// A final line break adds no row; an empty line gives a row with one empty field. Malformed quoting only
// changes how fields split. Fails only with "This file is too large to import." when a row holds more
// than kMaxFieldsPerRow fields or the rows more than kMaxFields in all (an empty line counts as one).
Result<QList<QStringList>> parseRows(const QString &text);

// A field as written: quoted (with quotes doubled) when it holds a comma, a quote or a line break.
QString quoteField(const QString &field);
// The same, appended to out as UTF-8.
void appendField(ByteWriter &out, QStringView field);

} // namespace CSV

namespace Converter {

// The quiz laid out as Blooket's CSV import template (UTF-8, line feeds, no byte order mark): at most four
// answers a question, times clamped to 5…300 seconds. Never fails.
ConverterExport writeBlooket(const ConverterQuiz &quiz);

} // namespace Converter
