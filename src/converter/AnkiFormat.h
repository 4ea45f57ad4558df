#pragma once

#include "Result.h"
#include "ConverterModel.h"
#include "Json.h"
#include "ZipArchive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

// Anki packages (.apkg): a ZIP archive holding one SQLite collection of the Anki 2 layout (schema
// version 11) and a media map.
namespace Converter {

// The package's notes as questions: a deck this converter wrote (AnkiNote::written) comes back as the quiz
// it was made from, in order; elsewhere cards laid out as it writes them come back as multiple-choice
// questions, first, and other front/back cards follow as flashcards (multiple choice when options.flashcardsToChoice); cloze cards are
// skipped. The collection is outside input: it is opened read-only with its schema distrusted.
Result<ConverterImport> readAnki(const QByteArray &data, const QString &name, const ConverterOptions &options);

// A package Anki can import: one note type "Lumoret Card", one deck named after the quiz, one note and
// one card per question.
Result<ConverterExport> writeApkg(const ConverterQuiz &quiz);

// Creates the collection database at path (which must not exist yet); now is seconds since 1970.
// All rows are inserted with bound values inside one transaction.
Result<void> writeAnkiCollection(const ConverterQuiz &quiz, const QString &path, qint64 now);

// Recognises a multiple-choice card written by writeAnkiCollection from its two fields as plain text
// (AnkiReader::choiceCard).
std::optional<ConverterQuestion> parseExportedAnkiCard(const QString &front, const QString &back, qint64 defaultTime);

// Runs fixed SQL text; fails with SQLite's message, or "SQLite error" when it gives none.
Result<void> sqlExec(const char *sql, sqlite3 *db);

// Compact JSON; empty when the value can't be serialised.
QString jsonText(const Json::Value &value);

Json::Value ankiField(const QString &name, qint64 ord);
Json::Value ankiDeck(qint64 id, const QString &name, qint64 modified);
// "A" .. "H"; every position from 7 on takes "H".
const QStringList &ankiLetters();

// The front and back HTML of one question's card.
struct AnkiCardTexts
{
    QString front;
    QString back;
};
AnkiCardTexts ankiCardTexts(const ConverterQuestion &question);
// First four bytes of the SHA-1 of the sort field's UTF-8, as an unsigned big-endian number.
qint64 ankiChecksum(const QString &sortField);

// The archive of the given entries, or an error when they pass the ZIP format's limits.
Result<QByteArray> zipOrError(const ZipArchive::EntryList &entries);

} // namespace Converter
