#pragma once

#include "Result.h"
#include "ConverterModel.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The application's own single-file quiz JSON, as far as the converter reads and writes it: "title" and
// per question "type", "prompts", "answers", "checkanswers", "wronganswers", "start", "blank", "end" and
// "refrence". Every other key is ignored on reading and never written.
namespace Converter {

// Questions in key order (plain order), each with correct [0] and 20 seconds. name is the title when the
// file's own is absent or blank. Fails with "That doesn't look like a valid Lumoret quiz file." or
// "No questions found in this file.".
Result<ConvImport> readNative(const QByteArray &data, const QString &name);
// readNative's two ways, for tests: straight from the bytes, which answers nullopt for anything it does
// not take as it is (every failure included) and throws std::bad_alloc when it has no memory for the
// parse, and through Qt's JSON classes, which word every failure.
std::optional<ConvImport> readNativeDirect(const QByteArray &data, const QString &name);
Result<ConvImport> readNativeWithQt(const QByteArray &data, const QString &name);

// Pretty-printed JSON for a ".lumoretn" file. Questions without a usable correct answer are skipped with
// a note; keys are made unique with " (2)", " (3)"…; commas in wrong answers become semicolons because
// readers split wrong answers on commas.
Result<ConvExport> writeNative(const CQuiz &quiz);

} // namespace Converter
