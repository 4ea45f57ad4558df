#pragma once

#include "ConverterModel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace CSV {

// Rows of fields. Byte order marks are dropped wherever they stand; a line feed, a carriage return or
// the pair ends a row; a double quote anywhere in a field starts quoted mode, where "" is one quote.
// A final line break adds no row. Never fails: malformed quoting only changes how fields split.
QList<QStringList> parseRows(const QString &text);

// A field as written: quoted (with quotes doubled) when it holds a comma, a quote or a line break.
QString quoteField(const QString &field);

} // namespace CSV

namespace Converter {

// The quiz laid out as Blooket's CSV import template (UTF-8, line feeds, no byte order mark): at most four
// answers a question, times clamped to 5…300 seconds. Never fails.
ConvExport writeBlooket(const CQuiz &quiz);

} // namespace Converter
