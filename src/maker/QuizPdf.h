#pragma once

#include "DraftQuestion.h"
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Printable quiz sheets and answer keys on US Letter pages.

enum class PDFExportKind { quiz, answerKey, quizAndAnswerKey };

namespace QuizPdf {

// "Quiz", "Answer Key", "Quiz + Answer Key": the end of the file name.
QString suffix(PDFExportKind kind);

// Option letters: "A" .. "Z", then "AA", "AB", ... so a long option list never repeats a letter.
QString optionLetter(qsizetype index);

// The text of each section (quiz sheet, then answer key, as the kind asks), as printed.
QStringList sectionTexts(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind);

// The PDF document; each section starts on a page of its own. Empty when it could not be made. The sheet
// prints each question's picture below its prompt; one that can't be read is left out, and notes (when
// given) is told which, a sentence each, for the screen.
QByteArray render(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind,
                  QStringList *notes = nullptr);

// "<safe title> - <suffix>", the title being the display title (trimmed, "Untitled Quiz" when blank).
QString baseFileName(const QString &title, PDFExportKind kind);

// Writes baseName + ".pdf" into folder (the private share folder unless given), replacing an earlier
// file of that name. The path, or "Could not create the PDF." when it could not be made or written.
Result<QString> makePDF(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind,
                        const QString &baseName, const QString &folder = QString(), QStringList *notes = nullptr);

// The editor's export: the display title on the page and in the file name.
Result<QString> exportPDF(const QString &quizTitle, const QList<DraftQuestion> &drafts, PDFExportKind kind,
                          QStringList *notes = nullptr);

} // namespace QuizPdf
