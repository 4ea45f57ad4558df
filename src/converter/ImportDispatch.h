#pragma once

#include "Result.h"
#include "ConverterModel.h"

#include <QByteArray>
#include <QString>

namespace Converter {

// The converter's one import entry: runs the reader of format over data. name is the source name shown
// for the file, the title wherever the source has none. Readers' errors pass through unchanged; memory
// running out on the way gives "This file is too large to import.".
Result<ConverterImport> importQuiz(const QByteArray &data, ConverterFormat format, const QString &name,
                                  const ConverterOptions &options);

} // namespace Converter
