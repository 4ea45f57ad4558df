#pragma once

#include "QuizDocument.h"
#include "Result.h"
#include "WebBuilderQuestion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reading one file into web page questions: quiz files as the library reads them (every kind it opens,
// the classic maker's files included), Kahoot and Blooket templates as the converter reads them (.xlsx or
// comma-, semicolon- or tab-separated), other such spreadsheets (a header row with a question column, or two
// columns; the encoding as CSV::decode finds it) and text with "q:" and "a:" lines. Other spreadsheets and
// text are read leniently: what is not understood is skipped; a file that yields no question is refused,
// and so is one that is no text at all.
namespace WebImport {

struct Imported
{
    QString title;
    QList<WebBuilderQuestion> questions; // never empty
    // What was left out on the way, for the import panel; empty when everything came through.
    QStringList notes;
};

// Every byte of a spreadsheet or text can end up in the page, so a larger one is refused; a quiz file,
// whose clips the page leaves out, may be up to MaxFileBytes.
inline constexpr qint64 MaxTextBytes = qint64(16) << 20;
inline constexpr qint64 MaxFileBytes = qint64(256) << 20;

// "Couldn't read that file.": no reason at hand (no file was named).
QString cantReadMessage();
// "Couldn't read that file: " and the reason, a clause without its full stop ("it is empty").
QString cantReadMessage(const QString &reason);
// The same with the reason that the file is neither a quiz, a spreadsheet nor text (a picture, a program).
QString notQuizMessage();

// The library's quiz files for the builder (".lumoretn" in any case), sorted by name with case mattering.
// A folder that cannot be listed gives an empty list.
QStringList loadLocalFiles(const QString &folder);

// Fails with cantReadMessage(reason), notQuizMessage(), a sentence naming the limit a file is larger than
// (MaxTextBytes for a spreadsheet or text, MaxFileBytes for a quiz file; code QuizError::Code::TooLarge),
// QuizError::tooLarge() when memory runs out, the library loader's or the spreadsheet reader's own sentence.
Result<Imported> importFile(const QString &path);
Result<Imported> loadQuizFile(const QByteArray &bytes, const QString &fileName);
// An .xlsx workbook's first tab, read by the converter's spreadsheet reader; title is the file's base name.
Result<Imported> fromSpreadsheet(const QByteArray &bytes, const QString &title);
// A quiz as the library loaded it; fallbackTitle stands in for a missing or empty title. Fails with
// cantReadMessage(reason) when it yields no question.
Result<Imported> fromQuiz(const LumoretData &data, const std::optional<QString> &title,
                          const QString &fallbackTitle);
// The separator as CSV::separatorOf finds it in the header row. Fails with cantReadMessage(reason) or, for
// a template past the converter's limits, QuizError::tooLarge().
Result<Imported> parseCSV(const QString &text, const QString &fallbackTitle);

// CSV::parseRows without its limits, every field trimmed of spaces and tabs.
QList<QStringList> splitCSVRows(const QString &text, QChar separator);
QStringList splitNumbers(const QString &text);
// Every Unicode space separator and tab removed at both ends; line breaks stay.
QString trimSpacesAndTabs(const QString &text);

} // namespace WebImport
