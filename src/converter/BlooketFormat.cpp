#include "BlooketFormat.h"

#include "ByteWriter.h"

#include <algorithm>

namespace Converter {

ConverterExport writeBlooket(const ConverterQuiz &quiz)
{
    // The sheet goes straight into UTF-8 in one buffer sized up front: per-field and per-line lists, and a
    // whole-sheet QString converted afterwards, cost more than the texts.
    qsizetype size = 256;
    for (const ConverterQuestion &question : quiz.questions) {
        size += 48 + 3 * question.text.size();
        for (const QString &answer : question.answers)
            size += 3 * answer.size() + 3;
    }
    ByteWriter out(size);
    out.add("\"Blooket\nImport Template\",,,,,,,\n"
            "Question #,Question Text,Answer 1,Answer 2,Answer 3 (Optional),"
            "Answer 4 (Optional),Time Limit (sec),Correct Answer(s)\n");

    ConverterExport result;
    QString numbers;
    for (qsizetype i = 0; i < quiz.questions.size(); ++i) {
        const QString label = QStringLiteral("Q") + QString::number(i + 1);
        const ConverterQuestion question = fitAnswers(quiz.questions.at(i), 4, label, result.notes);
        if (question.answers.size() < 2)
            result.notes.append(label + QStringLiteral(": Blooket needs at least 2 answers."));

        // Only positions that name a written answer: a number pointing at an empty column would mislead.
        QList<qint64> correct;
        for (const qint64 c : question.correct) {
            if (c >= 0 && c < question.answers.size())
                correct.append(c);
        }
        std::sort(correct.begin(), correct.end());
        numbers.clear();
        for (const qint64 c : correct) {
            if (!numbers.isEmpty())
                numbers += u',';
            numbers += QString::number(c + 1);
        }

        out.number(i + 1);
        out.add(',');
        out.utf8(CSV::quoteField(question.text));
        for (qsizetype a = 0; a < 4; ++a) {
            out.add(',');
            if (a < question.answers.size())
                out.utf8(CSV::quoteField(question.answers.at(a)));
        }
        out.add(',');
        out.number(std::clamp<qint64>(question.timeLimit, 5, 300));
        out.add(',');
        out.utf8(CSV::quoteField(numbers));
        out.add('\n');
    }
    result.bytes = out.take();
    return result;
}

} // namespace Converter
