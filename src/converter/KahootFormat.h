#pragma once

#include "Result.h"
#include "ConverterModel.h"
#include "XLSX.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The Kahoot/Blooket import template: the row reader both formats share, and the Kahoot .xlsx writer.
namespace Converter {

// Rows of texts (a missing cell reads as empty) into a quiz. keyword is the lower-case start of the
// question column's header: "question" for Kahoot, "question text" for Blooket; name becomes the title.
// unsavedFormulas (a spreadsheet's, XLSX::SheetRows) are cells whose text is empty only because their value
// was never saved: a row whose question or correct-answer cell is one is skipped, another such answer or
// time cell stays empty, each with a note naming the sheet's row.
// Fails with "Couldn't find the header row. Is this a Kahoot/Blooket template?",
// "Missing question or answer columns.", "No questions found in this file." or, past 50,000 questions (or
// correct answers named four times as often), "This file is too large to import.".
Result<ConverterImport> readTemplateRows(const QList<QStringList> &rows, const QString &keyword,
                                        const QString &name, qint64 defaultTime,
                                        const QList<XLSX::CellPosition> &unsavedFormulas = {});

// A template cell that reads as empty only because its formula's value was never saved.
enum class UnsavedCell { Question, CorrectAnswer, Answer, Time };
// What the teacher is told of it: "Row 5: the correct-answer cell holds a formula whose value the spreadsheet
// program didn't save; the question was skipped." (a question or correct-answer cell skips the question, an
// answer cell leaves that answer out, a time cell gives the default time). row is 0-based; answer counts
// from 1 and names an answer cell.
QString unsavedFormulaNote(qsizetype row, UnsavedCell cell, int answer = 0);

// The maximal runs of characters with a Unicode numeric type (digits of every script, fractions, Roman
// numerals, CJK numerals), in order; every other character separates.
QStringList splitOnNonDigits(const QString &text);

// A time cell as seconds: a decimal or hexadecimal floating-point number (optionally signed, inf and nan
// included) truncated toward zero. nullopt when the text is not a number, or the number is not finite
// or does not fit a signed 64-bit integer once truncated.
std::optional<qint64> templateTime(const QString &cell);

// The quiz laid out as Kahoot's spreadsheet template (.xlsx bytes) with the notes of what changed.
// Fails only when the workbook would pass the ZIP format's limits.
Result<ConverterExport> writeKahoot(const ConverterQuiz &quiz);

} // namespace Converter
