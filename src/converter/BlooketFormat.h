#pragma once

#include "ConverterModel.h"
#include "CsvText.h"

namespace Converter {

// The quiz laid out as Blooket's CSV import template (UTF-8, line feeds, no byte order mark): at most four
// answers a question, times clamped to 5…300 seconds; texts are written with CSV::quoteField, so one that
// starts like a formula gets a "'" before it. Never fails.
ConverterExport writeBlooket(const ConverterQuiz &quiz);

} // namespace Converter
