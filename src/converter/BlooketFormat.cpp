#include "BlooketFormat.h"

#include "ByteWriter.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Converter {

namespace {

// The field as CSV::quoteField gives it, written straight into out: a deck's million fields make no
// strings of their own.
void writeField(ByteWriter &out, QStringView field)
{
    CSV::writeQuoted(field, CSV::quotingOf(field), [&out](QStringView piece) { out.utf8(piece); });
}

// The sheet, straight into UTF-8: per-field and per-line lists, and a whole-sheet QString converted
// afterwards, cost more than the texts. Returns the notes.
QStringList writeSheet(const ConverterQuiz &quiz, ByteWriter &out)
{
    out.add("\"Blooket\nImport Template\",,,,,,,\n"
            "Question #,Question Text,Answer 1,Answer 2,Answer 3 (Optional),"
            "Answer 4 (Optional),Time Limit (sec),Correct Answer(s)\n");

    QStringList notes;
    QVarLengthArray<qint64, 8> correct;
    constexpr qsizetype kAhead = 8;
    for (qsizetype i = 0; i < quiz.questions.size(); ++i) {
        // The label only for a note: most questions need none.
        const auto label = [i]() -> QString { return QStringLiteral("Q") + QString::number(i + 1); };
        const auto writeRow = [&](const ConverterQuestion &question) {
            if (question.answers.size() < 2)
                notes.append(label() + QStringLiteral(": Blooket needs at least 2 answers."));

            // Only positions that name a written answer: a number pointing at an empty column would mislead.
            correct.clear();
            for (const qint64 c : question.correct) {
                if (c >= 0 && c < question.answers.size())
                    correct.append(c);
            }
            std::sort(correct.begin(), correct.end());

            out.number(i + 1);
            out.add(',');
            writeField(out, question.text);
            for (qsizetype a = 0; a < 4; ++a) {
                out.add(',');
                if (a < question.answers.size())
                    writeField(out, question.answers.at(a));
            }
            out.add(',');
            out.number(std::clamp<qint64>(question.timeLimit, 5, 300));
            out.add(',');
            // The positions, comma-separated: a digit first is never guarded, and a comma needs the quotes.
            if (correct.size() > 1)
                out.add('"');
            for (qsizetype c = 0; c < correct.size(); ++c) {
                if (c > 0)
                    out.add(',');
                out.number(correct[c] + 1);
            }
            if (correct.size() > 1)
                out.add('"');
            out.add('\n');
        };
        // Answers shared between questions (an Anki deck's wrong answers) lie all over the quiz's memory:
        // they are fetched a few rows ahead rather than waited for one at a time.
        if (i + kAhead < quiz.questions.size()) {
            for (const QString &answer : quiz.questions.at(i + kAhead).answers)
                __builtin_prefetch(answer.constData());
        }
        // A question of four answers or fewer is written as it is, without a copy.
        const ConverterQuestion &question = quiz.questions.at(i);
        if (question.answers.size() > 4)
            writeRow(fitAnswers(question, 4, label(), notes));
        else
            writeRow(question);
    }
    return notes;
}

} // namespace

ConverterExport writeBlooket(const ConverterQuiz &quiz)
{
    // One buffer sized up front.
    qsizetype size = 256;
    for (const ConverterQuestion &question : quiz.questions) {
        size += 48 + 3 * question.text.size();
        for (const QString &answer : question.answers)
            size += 3 * answer.size() + 3;
    }
    ByteWriter out(size);
    QStringList notes = writeSheet(quiz, out);
    return ConverterExport{out.take(), std::move(notes)};
}

Result<QStringList> writeBlooketTo(const ConverterQuiz &quiz, QIODevice &device)
{
    // A buffer of its own size for a deck's sheet would be tens of megabytes of fresh pages, written once
    // and copied out again; a small one is reused, still in the cache.
    ByteWriter out(256 << 10, &device);
    QStringList notes = writeSheet(quiz, out);
    if (!out.flush())
        return Failure{device.errorString(), ExportCode::WriteRefused};
    return notes;
}

} // namespace Converter
