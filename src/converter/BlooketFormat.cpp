#include "BlooketFormat.h"

#include "ByteWriter.h"

#include "QuizDocument.h"

#include <algorithm>

namespace CSV {

Result<QList<QStringList>> parseRows(const QString &input)
{
    const QChar byteOrderMark(0xFEFF);
    QString text = input;
    if (text.contains(byteOrderMark))
        text.remove(byteOrderMark);

    // Every empty line is the same row: one shared list, no memory of its own.
    const QStringList emptyLine{QString()};
    QList<QStringList> rows;
    QStringList row;
    QString field;
    qsizetype fields = 0;
    bool quoted = false;
    const auto endField = [&] {
        if (row.size() >= kMaxFieldsPerRow || fields >= kMaxFields)
            return false;
        ++fields;
        row.append(std::move(field));
        field = QString();
        return true;
    };
    const auto endRow = [&] {
        if (!endField())
            return false;
        if (row.size() == 1 && row.first().isEmpty())
            rows.append(emptyLine);
        else
            rows.append(std::move(row));
        // A fresh list: a cleared one would keep the capacity of the widest row for every row after it.
        row = QStringList();
        return true;
    };

    // Separators and quotes are told apart by code unit, not by user-perceived character: a comma or a
    // quote followed by a combining mark must still split, as in every other CSV reader. Only the
    // carriage-return-plus-line-feed pair is taken as one.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            if (!endField())
                return QuizError::tooLarge();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            if (!endRow())
                return QuizError::tooLarge();
        } else {
            field += c;
        }
    }
    if ((!field.isEmpty() || !row.isEmpty()) && !endRow())
        return QuizError::tooLarge();
    return rows;
}

namespace {

bool needsQuotes(QStringView field)
{
    return std::any_of(field.begin(), field.end(),
                       [](QChar c) { return c == u',' || c == u'"' || c == u'\n' || c == u'\r'; });
}

} // namespace

QString quoteField(const QString &field)
{
    if (!needsQuotes(field))
        return field;
    QString doubled = field;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

void appendField(ByteWriter &out, QStringView field)
{
    if (!needsQuotes(field)) {
        out.utf8(field);
        return;
    }
    out.add('"');
    // Each run up to and including a quote, then the next run starting at that quote: it is written twice.
    qsizetype from = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u'"') {
            out.utf8(field.sliced(from, i + 1 - from));
            from = i;
        }
    }
    out.utf8(field.sliced(from));
    out.add('"');
}

} // namespace CSV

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
        CSV::appendField(out, question.text);
        for (qsizetype a = 0; a < 4; ++a) {
            out.add(',');
            if (a < question.answers.size())
                CSV::appendField(out, question.answers.at(a));
        }
        out.add(',');
        out.number(std::clamp<qint64>(question.timeLimit, 5, 300));
        out.add(',');
        CSV::appendField(out, numbers);
        out.add('\n');
    }
    result.bytes = out.take();
    return result;
}

} // namespace Converter
