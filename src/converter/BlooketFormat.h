#pragma once

#include "ConverterModel.h"
#include "CsvText.h"

#include <QIODevice>

namespace Converter {

// The quiz laid out as Blooket's CSV import template (UTF-8, line feeds, no byte order mark): at most four
// answers a question, times clamped to 5…300 seconds; texts are written with CSV::quoteField, so one that
// starts like a formula gets a "'" before it. Never fails.
ConverterExport writeBlooket(const ConverterQuiz &quiz);
// The same sheet written into device a block at a time; notes as writeBlooket gives them. Fails with
// ExportCode::WriteRefused and the device's error text when it refuses bytes.
Result<QStringList> writeBlooketTo(const ConverterQuiz &quiz, QIODevice &device);

} // namespace Converter
