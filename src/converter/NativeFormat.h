#pragma once

#include "Result.h"
#include "ConverterModel.h"
#include "QuizDocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The application's own quiz files. They are read as the library reads them (QuizDocument, which takes
// the classic maker's files too); the converter keeps per question "type", "prompts", "answers",
// "checkanswers", "wronganswers", "start", "blank", "end" and "refrence", and writes only those and "title".
namespace Converter {

// Questions in play order, each with correct [0] and 20 seconds. name is the title when the file's own is
// absent or blank. Fails with "That doesn't look like a valid Lumoret quiz file." or "No questions found in
// this file.".
Result<ConverterImport> readNative(const QByteArray &data, const QString &name);
// The same for a quiz the library's loader has read (any file the library lists): title is the file's own.
Result<ConverterImport> fromQuizData(const LumoretData &data, const std::optional<QString> &title, const QString &name);

// Pretty-printed JSON for a ".lumoretn" file. Questions without a usable correct answer are skipped with
// a note; keys are made unique with " (2)", " (3)"…. A single answer makes a typed question; otherwise
// every correct answer is a "checkanswers" entry and the rest one "wronganswers" entry. Readers split
// choices at commas, so a comma in a choice is written as U+201A, with a note naming the answers.
Result<ConverterExport> writeNative(const ConverterQuiz &quiz);

} // namespace Converter
