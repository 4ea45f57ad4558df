/*
 * Moves quizzes between formats: a format is picked from a name or a file extension, the bytes are
 * read into a ConverterQuiz, and that model is written out by the target's own writer. convert()
 * runs the whole path; convertQuiz() and convertQuizInto() start from a quiz already read and end
 * in memory or in a device. Writers with fewer answer slots trim questions through fitAnswers(),
 * which reports losses as notes. Answers and their correct positions are parallel data here: a
 * step that reorders or removes answers must renumber the positions too. The JSON functions give
 * the model a plain object form and read it back.
 */
#include "ConverterModel.h"

#include "AnkiFormat.h"
#include "BlooketFormat.h"
#include "ImportDispatch.h"
#include "MessageText.h"
#include "KahootFormat.h"
#include "NativeFormat.h"
#include "SeededShuffle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <new>

// Equal values must hash equal, so a field that operator== ignores must not be added here. The id
// takes part: two questions with the same texts but different ids normally hash differently.
size_t qHash(const ConverterQuestion &question, size_t seed) noexcept
{
    return qHashMulti(seed, question.id, question.text, question.answers, question.correct, question.timeLimit,
                      question.explanation);
}

size_t qHash(const ConverterQuiz &quiz, size_t seed) noexcept
{
    return qHashMulti(seed, quiz.id, quiz.title, quiz.questions);
}

namespace Converter {

namespace {

// Correct positions count from 0 and can hold any integer, since quizFromJson accepts them without
// a range check. With four answers, 0 to 3 pass, while -1 and 4 don't.
bool namesAnswer(qint64 position, const ConverterQuestion &question)
{
    return position >= 0 && position < question.answers.size();
}


} // namespace

// formatFromText and formatForPath search this list, so a format left out of it can be written by
// exportQuiz but never recognised by name or extension. The list is built once, on the first call,
// and the returned reference stays valid afterwards.
const QList<ConverterFormat> &allFormats()
{
    static const QList<ConverterFormat> formats = {ConverterFormat::lumoret, ConverterFormat::kahoot, ConverterFormat::blooket,
                                              ConverterFormat::anki};
    return formats;
}

QString formatText(ConverterFormat format)
{
    switch (format) {
    case ConverterFormat::lumoret:
        return QStringLiteral("lumoret");
    case ConverterFormat::kahoot:
        return QStringLiteral("kahoot");
    case ConverterFormat::blooket:
        return QStringLiteral("blooket");
    case ConverterFormat::anki:
        return QStringLiteral("anki");
    }
    // Reached only by a value outside the enumerators. With no default label, compilers that warn
    // about switches can point out a newly added format that has no case.
    return QString();
}

// The comparison is exact and case-sensitive: "kahoot" is found, "Kahoot" gives nullopt.
std::optional<ConverterFormat> formatFromText(const QString &text)
{
    for (const ConverterFormat format : allFormats()) {
        if (formatText(format) == text)
            return format;
    }
    return std::nullopt;
}

QStringList inputExtensions(ConverterFormat format)
{
    switch (format) {
    case ConverterFormat::lumoret:
        return {QStringLiteral("lumoretn"), QStringLiteral("lumoret"), QStringLiteral("json")};
    case ConverterFormat::kahoot:
        return {QStringLiteral("xlsx")};
    case ConverterFormat::blooket:
        return {QStringLiteral("csv")};
    case ConverterFormat::anki:
        return {QStringLiteral("apkg")};
    }
    return {};
}

// Each extension returned here is also in inputExtensions for the same format, so formatForPath
// recognises an exported file again. Keep the two in step.
QString outputExtension(ConverterFormat format)
{
    switch (format) {
    case ConverterFormat::lumoret:
        return QStringLiteral("lumoretn");
    case ConverterFormat::kahoot:
        return QStringLiteral("xlsx");
    case ConverterFormat::blooket:
        return QStringLiteral("csv");
    case ConverterFormat::anki:
        return QStringLiteral("apkg");
    }
    return QString();
}

std::optional<ConverterFormat> formatForPath(const QString &path)
{
    // Only the part after the last dot counts, in lower case: "Unit.2.XLSX" gives "xlsx" and so
    // kahoot. The file's content is not looked at.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty())
        return std::nullopt;
    for (const ConverterFormat format : allFormats()) {
        if (inputExtensions(format).contains(extension))
            return format;
    }
    return std::nullopt;
}

std::optional<ConverterFormat> formatForURL(const QUrl &url)
{
    // path() leaves out the query and fragment, so "deck.apkg?x=1" is still seen as apkg.
    return formatForPath(url.path());
}

// order[i] holds the old position of the answer that lands at i. With order {2, 0, 1}, answers A,
// B, C become C, A, B, and correct {0, 2} maps to {1, 0}, sorted to {0, 1}. Positions that name no
// answer are dropped.
ConverterQuestion shuffleAnswers(const ConverterQuestion &question)
{
    const qsizetype n = question.answers.size();
    QList<qsizetype> order(n);
    for (qsizetype i = 0; i < n; ++i)
        order[i] = i;
    SeededShuffle::shuffleUnseeded(order);

    ConverterQuestion out = question;
    out.answers.clear();
    for (const qsizetype from : order)
        out.answers.append(question.answers.at(from));
    out.correct.clear();
    for (const qint64 c : question.correct) {
        if (!namesAnswer(c, question))
            continue;
        // indexOf inverts the permutation: it finds where the old position went. It always
        // succeeds, because order holds each position once and c was checked just before.
        out.correct.append(order.indexOf(static_cast<qsizetype>(c)));
    }
    std::sort(out.correct.begin(), out.correct.end());
    return out;
}

ConverterQuiz shuffleAllAnswers(const ConverterQuiz &quiz)
{
    ConverterQuiz out = quiz;
    for (ConverterQuestion &question : out.questions)
        question = shuffleAnswers(question);
    return out;
}

// Cuts a question to max answers and adds one note naming what was lost. For six answers, max 4
// and correct {5, 1}, kept starts as {5, 1}, is filled with 0 and 2 and sorted to {0, 1, 2, 5};
// correct becomes {3, 1}, in its old order. A question that already fits comes back unchanged,
// without a note and with any out-of-range positions still in it.
ConverterQuestion fitAnswers(const ConverterQuestion &question, qint64 max, const QString &label, QStringList &notes)
{
    if (question.answers.size() <= max)
        return question;

    // Correct positions first, then the lowest-numbered others. A correct entry naming no answer takes
    // no place: it would only push out a real answer.
    QList<qint64> kept;
    for (const qint64 c : question.correct) {
        // With more correct answers than places, the ones listed first win and the rest are lost
        // like wrong ones.
        if (kept.size() >= max)
            break;
        if (namesAnswer(c, question) && !kept.contains(c))
            kept.append(c);
    }
    for (qint64 p = 0; p < question.answers.size() && kept.size() < max; ++p) {
        if (!kept.contains(p))
            kept.append(p);
    }
    // Sorting restores the original answer order, and an index in kept is from here on the
    // answer's new position.
    std::sort(kept.begin(), kept.end());

    ConverterQuestion out = question;
    out.answers.clear();
    for (const qint64 p : kept)
        out.answers.append(question.answers.at(p));
    out.correct.clear();
    for (const qint64 c : question.correct) {
        // -1 means the entry was cut or never named an answer; keeping it would mark nothing, so
        // it is left out.
        const qsizetype at = kept.indexOf(c);
        if (at >= 0)
            out.correct.append(at);
    }
    // The teacher has to mend the quiz in the target tool: say which question and which options.
    QStringList dropped;
    for (qsizetype p = 0; p < question.answers.size(); ++p) {
        if (!kept.contains(p))
            dropped.append(QLatin1Char('"') + MessageText::quoted(question.answers.at(p)) + QLatin1Char('"'));
    }
    notes.append(label + QStringLiteral(": \"") + MessageText::quoted(question.text) + QStringLiteral("\" lost ")
                 + MessageText::listed(dropped) + QStringLiteral(" (only ") + QString::number(max)
                 + QStringLiteral(" answers fit)."));
    return out;
}

// The id is not written, so a question read back by quizFromJson does not carry it over. The keys
// must match the ones read there.
Json::Value toJson(const ConverterQuestion &question)
{
    Json::Value correct = Json::Value::array();
    for (const qint64 c : question.correct)
        correct.append(Json::Value(c));
    return Json::Value::object()
        .insert(QStringLiteral("text"), question.text)
        .insert(QStringLiteral("answers"), question.answers)
        .insert(QStringLiteral("correct"), correct)
        .insert(QStringLiteral("timeLimit"), question.timeLimit)
        .insert(QStringLiteral("explanation"), question.explanation);
}

Json::Value toJson(const ConverterQuiz &quiz)
{
    Json::Value questions = Json::Value::array();
    for (const ConverterQuestion &question : quiz.questions)
        questions.append(toJson(question));
    return Json::Value::object()
        .insert(QStringLiteral("title"), quiz.title)
        .insert(QStringLiteral("questions"), questions);
}

// Every key is required, and the first failure ends the loop. Ranges are not checked: positions
// and time limits are taken as they stand, and code that uses them must filter or clamp, as
// writeBlooket does.
Result<ConverterQuiz> quizFromJson(const QJsonObject &object)
{
    Json::Reader reader(object);
    ConverterQuiz quiz;
    quiz.title = reader.requiredString(QStringLiteral("title"));
    const QJsonArray questions = reader.requiredArray(QStringLiteral("questions"));
    for (qsizetype i = 0; reader.ok() && i < questions.size(); ++i) {
        if (!questions.at(i).isObject()) {
            reader.fail(QStringLiteral("questions[%1]: expected an object").arg(i));
            break;
        }
        // q is never asked for ok() itself; the loop condition and the final check ask reader, so
        // they rely on it knowing of a child's failure. The path given here, such as questions[2],
        // places the error.
        Json::Reader q = reader.child(QStringLiteral("questions[%1]").arg(i), questions.at(i).toObject());
        ConverterQuestion question;
        question.text = q.requiredString(QStringLiteral("text"));
        question.answers = q.requiredStringList(QStringLiteral("answers"));
        const QJsonArray correct = q.requiredArray(QStringLiteral("correct"));
        for (const QJsonValue &c : correct) {
            const auto position = Json::toInteger(c);
            if (!position) {
                q.fail(QStringLiteral("key \"correct\": expected integers"));
                // Leaves only the inner loop. The rest of this question is still read and
                // appended, and the final check then discards the whole quiz.
                break;
            }
            question.correct.append(*position);
        }
        question.timeLimit = q.requiredInt(QStringLiteral("timeLimit"));
        question.explanation = q.requiredString(QStringLiteral("explanation"));
        quiz.questions.append(std::move(question));
    }
    if (!reader.ok())
        return Failure{reader.error()};
    return quiz;
}

// Of the 128 random bits, 122 survive: four give way to the version and two to the variant. A top
// byte of 0xFF in low, for example, becomes 0xBF.
QUuid freshId()
{
    QRandomGenerator *random = QRandomGenerator::global();
    const quint64 high = random->generate64();
    const quint64 low = random->generate64();
    // The version (4, random) and variant (RFC 4122) bits, as QUuid::createUuid sets them.
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0FFF) | 0x4000),
                 uchar(((low >> 56) & 0x3F) | 0x80), uchar(low >> 48), uchar(low >> 40), uchar(low >> 32),
                 uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

Result<ConverterExport> exportQuiz(const ConverterQuiz &quiz, ConverterFormat target)
{
    switch (target) {
    case ConverterFormat::lumoret:
        return writeNative(quiz);
    case ConverterFormat::kahoot:
        return writeKahoot(quiz);
    case ConverterFormat::blooket:
        return writeBlooket(quiz);
    case ConverterFormat::anki:
        return writeApkg(quiz);
    }
    return Failure{QCoreApplication::translate("ConverterModel", "Unknown target format.")};
}

Result<Conversion> convertQuiz(const ConverterQuiz &quiz, const ConverterOptions &options, ConverterFormat target)
{
    // Only the exported copy is shuffled; the quiz as read stays for saving into the library. Running out
    // of memory on the way must not end the app.
    try {
        auto written = exportQuiz(options.shuffleAnswers ? shuffleAllAnswers(quiz) : quiz, target);
        if (!written)
            return written.failure();
        // The import notes stay empty here; convert() fills them in, as only it has read a source.
        return Conversion{quiz, {}, std::move(written).value()};
    } catch (const std::bad_alloc &) {
        return Failure{QCoreApplication::translate("ConverterModel", "This quiz is too large to convert.")};
    }
}

// Returns the export notes, while the bytes go to out, which must be open for writing. After a
// failure out may already hold part of the file, so its content must not be taken as complete.
Result<QStringList> convertQuizInto(const ConverterQuiz &quiz, const ConverterOptions &options,
                                    ConverterFormat target, QIODevice &out)
{
    try {
        const ConverterQuiz written = options.shuffleAnswers ? shuffleAllAnswers(quiz) : quiz;
        // Blooket sheets are streamed block by block; the other formats are built whole in memory
        // first and then written in one call.
        if (target == ConverterFormat::blooket)
            return writeBlooketTo(written, out);
        auto exported = exportQuiz(written, target);
        if (!exported)
            return exported.failure();
        const QByteArray &bytes = exported.value().bytes;
        // A short write counts as a refusal too, as the file would be cut off.
        if (out.write(bytes) != bytes.size())
            return Failure{out.errorString(), ExportCode::WriteRefused};
        return std::move(exported).value().notes;
    } catch (const std::bad_alloc &) {
        return Failure{QCoreApplication::translate("ConverterModel", "This quiz is too large to convert.")};
    }
}

Result<Conversion> convert(const QByteArray &data, ConverterFormat from, const QString &name,
                               const ConverterOptions &options, ConverterFormat target)
{
    auto imported = importQuiz(data, from, name, options);
    if (!imported)
        return imported.failure();
    auto conversion = convertQuiz(imported.value().quiz, options, target);
    if (!conversion)
        return conversion.failure();
    // Import notes tell what reading changed or skipped and stay apart from the export's own
    // notes.
    conversion.value().importNotes = std::move(imported.value().notes);
    return conversion;
}

} // namespace Converter
