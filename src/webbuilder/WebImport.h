#pragma once

#include "WBQuestion.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reading one file into web page questions: the native quiz JSON, comma- or tab-separated spreadsheets
// (a header row with a question column, or two columns) and text with "q:" and "a:" lines. Lenient:
// what is not understood is skipped; a file that yields no question gives nothing.
namespace WebImport {

struct Result
{
    QString title;
    QList<WBQuestion> questions; // never empty
    // What was left out on the way, for the import panel; empty when everything came through.
    QStringList notes;
};

// The library's quiz files for the builder (".lumoretn" in any case), sorted by name with case mattering.
// A folder that cannot be listed gives an empty list.
QStringList loadLocalFiles(const QString &folder);
QStringList loadLocalFiles(); // of the library root

std::optional<Result> importFile(const QString &path);
std::optional<Result> loadQuizFile(const QByteArray &bytes, const QString &fileName);
std::optional<Result> parseQuizJSON(const QJsonValue &value, const QString &fallbackTitle);
std::optional<Result> parseCSV(const QString &text, const QString &fallbackTitle);

QStringList stringList(const QJsonValue &value);
QList<QStringList> splitCSVRows(const QString &text, QChar separator);
QStringList splitNumbers(const QString &text);
// Every Unicode space separator and tab removed at both ends; line breaks stay.
QString trimSpacesAndTabs(const QString &text);

} // namespace WebImport
