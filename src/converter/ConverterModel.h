#pragma once

#include "Result.h"
#include "Json.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QIODevice>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// The converter's neutral quiz: every reader produces one, every writer consumes one.

namespace Converter {
// A random (version 4) id from the process's fast generator: readers make one per question, and an id shown
// on screen needs no fresh system entropy (asking the system for it costs microseconds each).
QUuid freshId();
} // namespace Converter

struct ConverterQuestion
{
    QUuid id = Converter::freshId(); // for on-screen lists only; never stored
    QString text;
    QStringList answers;
    // 0-based positions in answers, in the order the reader found them. Consumers re-check each position
    // before indexing: a template question without answers carries [0].
    QList<qint64> correct;
    qint64 timeLimit = 20; // seconds
    QString explanation;

    friend bool operator==(const ConverterQuestion &, const ConverterQuestion &) = default;
};
// Every member moves by a plain copy of its bytes: a growing list of questions (a deck's, read one note at
// a time) is reallocated in place rather than moved one question at a time into fresh memory.
Q_DECLARE_TYPEINFO(ConverterQuestion, Q_RELOCATABLE_TYPE);

struct ConverterQuiz
{
    QUuid id = Converter::freshId();
    QString title;
    QList<ConverterQuestion> questions; // play order

    friend bool operator==(const ConverterQuiz &, const ConverterQuiz &) = default;
};

size_t qHash(const ConverterQuestion &question, size_t seed = 0) noexcept;
size_t qHash(const ConverterQuiz &quiz, size_t seed = 0) noexcept;

// Listed in this order wherever formats are offered.
enum class ConverterFormat { lumoret, kahoot, blooket, anki };

struct ConverterOptions
{
    qint64 defaultTime = 20;        // for template and Anki questions without a readable time
    bool shuffleAnswers = false;    // shuffle every question's answers between import and export
    bool flashcardsToChoice = true; // Anki reader: plain flashcards become multiple choice

    friend bool operator==(const ConverterOptions &, const ConverterOptions &) = default;
};

// What a reader returns: the quiz and the notes of what the conversion changed.
struct ConverterImport
{
    ConverterQuiz quiz;
    QStringList notes;
};

// What a writer returns: the file's bytes and the notes of what the conversion changed or dropped.
struct ConverterExport
{
    QByteArray bytes;
    QStringList notes;
};

namespace Converter {


const QList<ConverterFormat> &allFormats();
// "lumoret", "kahoot", "blooket", "anki".
QString formatText(ConverterFormat format);
std::optional<ConverterFormat> formatFromText(const QString &text);
// Lower-case extensions without the dot.
QStringList inputExtensions(ConverterFormat format);
QString outputExtension(ConverterFormat format);

// The format read from a file with this extension (compared lower-cased); nullopt for any other.
std::optional<ConverterFormat> formatForURL(const QUrl &url);
std::optional<ConverterFormat> formatForPath(const QString &path);

// The question with its answers in a fresh random order and its correct positions following them
// (sorted ascending; positions naming no answer are dropped).
ConverterQuestion shuffleAnswers(const ConverterQuestion &question);
ConverterQuiz shuffleAllAnswers(const ConverterQuiz &quiz);

// At most max answers: the first max correct ones, filled up with the lowest-numbered others. When anything
// was dropped, appends a note naming the question and the dropped answers:
// <label>: "<question text>" lost "<answer>", "<answer>" and "<answer>" (only <max> answers fit).
ConverterQuestion fitAnswers(const ConverterQuestion &question, qint64 max, const QString &label, QStringList &notes);

// The records' JSON form: "title", "questions"; "text", "answers", "correct", "timeLimit", "explanation".
// Identifiers are not written; reading makes fresh ones and needs every key.
Json::Value toJson(const ConverterQuestion &question);
Json::Value toJson(const ConverterQuiz &quiz);
Result<ConverterQuiz> quizFromJson(const QJsonObject &object);

// The writer of the target format. Memory running out while writing gives "This quiz is too large to convert.".
Result<ConverterExport> exportQuiz(const ConverterQuiz &quiz, ConverterFormat target);

// The failure code of a conversion written into a device that refused bytes (its errorString() says why).
enum class ExportCode { WriteRefused = 1 };
constexpr const char *failureDomain(ExportCode) { return "Converter"; }

// convertQuiz written into out as it is made, returning the export's notes: the Blooket sheet a block
// at a time (a large deck's CSV needs no buffer of its whole size), the other formats whole. Fails with
// the writer's message, "This quiz is too large to convert." when memory runs out, or ExportCode::WriteRefused.
Result<QStringList> convertQuizInto(const ConverterQuiz &quiz, const ConverterOptions &options,
                                    ConverterFormat target, QIODevice &out);

// One whole conversion. Import notes and export notes are kept apart: the screen shows both.
struct Conversion
{
    ConverterQuiz quiz; // as imported, never the shuffled copy
    QStringList importNotes;
    ConverterExport output;
};

// Import, shuffle when the options ask for it, then export with the target's writer. A failed export
// drops the import's result; a caller that keeps it (the converter screen) runs importQuiz and
// convertQuiz itself.
Result<Conversion> convert(const QByteArray &data, ConverterFormat from, const QString &name,
                               const ConverterOptions &options, ConverterFormat target);
// The same for a quiz already read (a library quiz): no import step. Memory running out while writing gives
// "This quiz is too large to convert.".
Result<Conversion> convertQuiz(const ConverterQuiz &quiz, const ConverterOptions &options, ConverterFormat target);

} // namespace Converter
