#include "KahootFormat.h"

#include "QuizDocument.h"
#include "TextOrder.h"
#include "XLSX.h"

#include <QChar>
#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace Converter {

namespace {

const QString kShortenedNote = QStringLiteral(": text was shortened to Kahoot's character limits.");
constexpr qint64 kQuestionLimit = 95;
constexpr qint64 kAnswerLimit = 60;
// What a template may hold: a real Kahoot or Blooket sheet has a few hundred questions, each naming one
// correct answer or a few. Past either cap the import fails with "This file is too large to import.".
constexpr qsizetype kMaxQuestions = 50000;
constexpr qint64 kMaxCorrectAnswers = 4 * kMaxQuestions;


// A run of number characters as a plain decimal integer of ASCII digits; a run holding anything else
// (digits of other scripts, ½, 三) does not parse.
std::optional<qint64> decimalInteger(const QString &run)
{
    if (run.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : run) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A grapheme takes at least one UTF-16 unit, so a text no longer than the limit in units fits without
// counting graphemes.
bool overLimit(const QString &text, qint64 limit)
{
    return text.size() > limit && TextOrder::graphemeCount(text) > limit;
}

QString shortened(const QString &text, qint64 limit)
{
    if (!overLimit(text, limit))
        return text;
    return TextOrder::graphemePrefix(text, limit - 1) + QChar(0x2026);
}

// The cells as the template reads them: trimmed texts, header forms (lower-cased and trimmed) while looking
// for the header row, and the numbers of time and correct cells. Cells of a spreadsheet that show the same
// shared string share its storage, so a long text is worked on once, however many cells show it; a short
// one costs less to redo than to look up.
class TemplateCells
{
public:
    // Header cells are only ever tested for a start of at most headLength characters.
    explicit TemplateCells(qsizetype headLength) : m_headLength(headLength) {}

    QString at(const QStringList &row, qsizetype column)
    {
        if (column < 0 || column >= row.size())
            return QString();
        return remembered(m_trimmed, row.at(column), TextOrder::trimWhitespaceAndNewlines);
    }

    qsizetype columnStarting(const QStringList &header, const QString &prefix)
    {
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (remembered(m_heads, header.at(i), [this](const QString &cell) { return headStart(cell); })
                    .startsWith(prefix))
                return i;
        }
        return -1;
    }

    // The numbers a trimmed correct cell names, in order: a fraction of zeros removed (spreadsheet numbers
    // such as 1.0, or 1.00 in a two-decimal format), then each run of number characters that reads as a
    // decimal integer.
    QList<qint64> correctNumbers(const QString &cell)
    {
        return remembered(m_numbers, cell, [](QString text) {
            static const QRegularExpression zeroFraction(QStringLiteral("\\.0+(?![0-9])"));
            text.remove(zeroFraction);
            QList<qint64> numbers;
            for (const QString &run : splitOnNonDigits(text)) {
                if (const auto number = decimalInteger(run))
                    numbers.append(*number);
            }
            return numbers;
        });
    }

    std::optional<qint64> time(const QString &cell) { return remembered(m_times, cell, templateTime); }

private:
    using Key = std::pair<const QChar *, qsizetype>;
    static constexpr qsizetype kRememberedLength = 64;

    template <typename T, typename F>
    static T remembered(QHash<Key, T> &memo, const QString &text, F form)
    {
        if (text.size() <= kRememberedLength)
            return form(text);
        const Key key{text.constData(), text.size()};
        if (const auto it = memo.constFind(key); it != memo.cend())
            return it.value();
        return memo.insert(key, form(text)).value();
    }

    // The first headLength units of the header form. Lower-casing maps each character on its own to one or
    // more units, and a tested start never ends in white space, so only the start of the text is needed.
    QString headStart(const QString &cell) const
    {
        qsizetype begin = 0;
        while (begin < cell.size() && TextOrder::isWhitespaceOrNewline(cell.at(begin).unicode()))
            ++begin;
        return QStringView(cell).sliced(begin).left(m_headLength + 1).toString().toLower().left(m_headLength);
    }

    qsizetype m_headLength;
    QHash<Key, QString> m_trimmed;
    QHash<Key, QString> m_heads;
    QHash<Key, QList<qint64>> m_numbers;
    QHash<Key, std::optional<qint64>> m_times;
};

qint64 kahootTime(qint64 limit)
{
    static constexpr qint64 allowed[] = {5, 10, 20, 30, 60, 90, 120, 240};
    for (const qint64 t : allowed) {
        if (t >= limit)
            return t;
    }
    return 240;
}

} // namespace

QStringList splitOnNonDigits(const QString &text)
{
    QStringList runs;
    QString current;
    const auto codePoints = text.toUcs4();
    for (const char32_t c : codePoints) {
        // The numeric type, not the category: CJK numerals such as 三 are letters that carry a value.
        if (u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
            current += QString::fromUcs4(&c, 1);
        } else if (!current.isEmpty()) {
            runs.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        runs.append(current);
    return runs;
}

std::optional<qint64> templateTime(const QString &cell)
{
    const QByteArray utf8 = cell.toUtf8();
    const char *first = utf8.constData();
    const char *last = first + utf8.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars takes a minus of its own; only the one sign handled above is allowed.
    if (first == last || *first == '+' || *first == '-')
        return std::nullopt;
    auto format = std::chars_format::general;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        first += 2;
        format = std::chars_format::hex;
        if (*first == '+' || *first == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value, format);
    if (result.ec != std::errc() || result.ptr != last)
        return std::nullopt;
    if (negative)
        value = -value;
    // Truncating an infinity, a NaN or a value past the 64-bit range is undefined: those take the default.
    const double truncated = std::trunc(value);
    if (!std::isfinite(truncated) || truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

QString unsavedFormulaNote(qsizetype row, UnsavedCell cell, int answer)
{
    QString name;
    QString outcome = QStringLiteral("the question was skipped");
    switch (cell) {
    case UnsavedCell::Question:
        name = QStringLiteral("question");
        break;
    case UnsavedCell::CorrectAnswer:
        name = QStringLiteral("correct-answer");
        break;
    case UnsavedCell::Answer:
        name = QStringLiteral("answer %1").arg(answer);
        outcome = QStringLiteral("the answer was left out");
        break;
    case UnsavedCell::Time:
        name = QStringLiteral("time");
        outcome = QStringLiteral("the default time was used");
        break;
    }
    return QCoreApplication::translate("KahootFormat", "Row %1: the %2 cell holds a formula whose value the spreadsheet program didn't save; %3.")
        .arg(QString::number(row + 1), name, outcome);
}

Result<ConverterImport> readTemplateRows(const QList<QStringList> &rows, const QString &keyword,
                                        const QString &name, qint64 defaultTime,
                                        const QList<XLSX::CellPosition> &unsavedFormulas)
{
    const QString answerPrefixes[4] = {QStringLiteral("answer 1"), QStringLiteral("answer 2"),
                                       QStringLiteral("answer 3"), QStringLiteral("answer 4")};
    const QString timePrefix = QStringLiteral("time");
    const QString correctPrefix = QStringLiteral("correct");
    TemplateCells cells(std::max({keyword.size(), answerPrefixes[0].size(), timePrefix.size(), correctPrefix.size()}));

    qsizetype headerIndex = -1;
    for (qsizetype r = 0; r < rows.size() && headerIndex < 0; ++r) {
        const QStringList &row = rows.at(r);
        if (cells.columnStarting(row, keyword) >= 0 && cells.columnStarting(row, answerPrefixes[0]) >= 0)
            headerIndex = r;
    }
    if (headerIndex < 0)
        return Failure{QStringLiteral("Couldn't find the header row. Is this a Kahoot/Blooket template?")};

    const QStringList &header = rows.at(headerIndex);
    const qsizetype questionColumn = cells.columnStarting(header, keyword);
    const qsizetype answerColumns[4] = {
        cells.columnStarting(header, answerPrefixes[0]), cells.columnStarting(header, answerPrefixes[1]),
        cells.columnStarting(header, answerPrefixes[2]), cells.columnStarting(header, answerPrefixes[3])};
    const qsizetype timeColumn = cells.columnStarting(header, timePrefix);
    const qsizetype correctColumn = cells.columnStarting(header, correctPrefix);
    if (questionColumn < 0 || answerColumns[0] < 0 || answerColumns[1] < 0)
        return Failure{QCoreApplication::translate("KahootFormat", "Missing question or answer columns.")};

    ConverterQuiz quiz;
    quiz.title = name;
    // At most one question a row below the header, and never more than the cap.
    quiz.questions.reserve(std::min<qsizetype>(rows.size() - headerIndex - 1, kMaxQuestions));
    QStringList notes;
    // The cells are in row order, and so is the walk below.
    auto unsaved = unsavedFormulas.cbegin();
    const auto unsavedAt = [&](qsizetype r, qsizetype column) {
        for (auto it = unsaved; it != unsavedFormulas.cend() && it->row == r; ++it) {
            if (column >= 0 && it->column == column)
                return true;
        }
        return false;
    };
    qint64 correctCount = 0;
    for (qsizetype r = headerIndex + 1; r < rows.size(); ++r) {
        while (unsaved != unsavedFormulas.cend() && unsaved->row < r)
            ++unsaved;
        const QStringList &row = rows.at(r);
        ConverterQuestion question;
        question.text = cells.at(row, questionColumn);
        if (question.text.isEmpty()) {
            if (unsavedAt(r, questionColumn))
                notes.append(unsavedFormulaNote(r, UnsavedCell::Question));
            continue;
        }
        // Guessing the value would give the question a wrong key without a word.
        if (unsavedAt(r, correctColumn)) {
            notes.append(unsavedFormulaNote(r, UnsavedCell::CorrectAnswer));
            continue;
        }
        if (quiz.questions.size() == kMaxQuestions)
            return QuizError::tooLarge();

        qint64 templateNumbers[4] = {};
        for (int k = 0; k < 4; ++k) {
            const QString answer = cells.at(row, answerColumns[k]);
            if (answer.isEmpty() && unsavedAt(r, answerColumns[k]))
                notes.append(unsavedFormulaNote(r, UnsavedCell::Answer, k + 1));
            if (answer.isEmpty())
                continue;
            templateNumbers[question.answers.size()] = k + 1;
            question.answers.append(answer);
        }

        for (const qint64 number : cells.correctNumbers(cells.at(row, correctColumn))) {
            for (qsizetype a = 0; a < question.answers.size(); ++a) {
                if (templateNumbers[a] == number)
                    question.correct.append(a);
            }
        }
        // A real cell names an answer or two; one shared string naming thousands, shown on every row, would
        // take memory far beyond the file's size.
        correctCount += question.correct.size();
        if (correctCount > kMaxCorrectAnswers)
            return QuizError::tooLarge();
        if (question.correct.isEmpty()) {
            notes.append(QCoreApplication::translate("KahootFormat", "Question %1: no correct answer found, defaulted to answer 1.")
                             .arg(quiz.questions.size() + 1));
            question.correct = {0};
        }

        if (unsavedAt(r, timeColumn))
            notes.append(unsavedFormulaNote(r, UnsavedCell::Time));
        question.timeLimit = cells.time(cells.at(row, timeColumn)).value_or(defaultTime);
        quiz.questions.append(std::move(question));
    }
    if (quiz.questions.isEmpty())
        return Failure{QCoreApplication::translate("KahootFormat", "No questions found in this file.")};
    return ConverterImport{std::move(quiz), std::move(notes)};
}

Result<ConverterExport> writeKahoot(const ConverterQuiz &quiz)
{
    const QChar enDash(0x2013);
    QList<XLSX::Row> rows;
    rows.reserve(8 + quiz.questions.size());
    rows.append({XLSX::Cell::text(QStringLiteral("Created with Lumoret"))});
    for (int i = 0; i < 6; ++i)
        rows.append(XLSX::Row());
    rows.append({XLSX::Cell::text(QString()), XLSX::Cell::text(QStringLiteral("Question - max 95 characters")),
                 XLSX::Cell::text(QStringLiteral("Answer 1 - max 60 characters")),
                 XLSX::Cell::text(QStringLiteral("Answer 2 - max 60 characters")),
                 XLSX::Cell::text(QStringLiteral("Answer 3 - max 60 characters")),
                 XLSX::Cell::text(QStringLiteral("Answer 4 - max 60 characters")),
                 XLSX::Cell::text(QStringLiteral("Time limit (sec) ") + enDash
                                  + QStringLiteral(" 5, 10, 20, 30, 60, 90, 120, 240 secs")),
                 XLSX::Cell::text(QStringLiteral("Correct answer(s) ") + enDash
                                  + QStringLiteral(" choose at least one"))});

    QStringList notes;
    for (qsizetype i = 0; i < quiz.questions.size(); ++i) {
        const QString label = QStringLiteral("Q") + QString::number(i + 1);
        const ConverterQuestion question = fitAnswers(quiz.questions.at(i), 4, label, notes);
        if (question.answers.size() < 2)
            notes.append(label + QStringLiteral(": Kahoot needs at least 2 answers."));
        bool tooLong = overLimit(question.text, kQuestionLimit);
        for (const QString &answer : question.answers)
            tooLong = tooLong || overLimit(answer, kAnswerLimit);
        if (tooLong)
            notes.append(label + kShortenedNote);

        XLSX::Row row;
        row.reserve(8);
        row.append(XLSX::Cell::num(i + 1));
        row.append(XLSX::Cell::text(shortened(question.text, kQuestionLimit)));
        for (qsizetype a = 0; a < 4; ++a)
            row.append(XLSX::Cell::text(a < question.answers.size() ? shortened(question.answers.at(a), kAnswerLimit)
                                                                    : QString()));
        row.append(XLSX::Cell::num(kahootTime(question.timeLimit)));

        // Only positions that name a written answer: a number pointing at no answer would mislead Kahoot.
        QList<qint64> correct;
        for (const qint64 c : question.correct) {
            if (c >= 0 && c < question.answers.size())
                correct.append(c);
        }
        std::sort(correct.begin(), correct.end());
        if (correct.size() == 1) {
            row.append(XLSX::Cell::num(correct.first() + 1));
        } else {
            QStringList numbers;
            for (const qint64 c : correct)
                numbers.append(QString::number(c + 1));
            row.append(XLSX::Cell::text(numbers.join(QLatin1Char(','))));
        }
        rows.append(std::move(row));
    }

    // The sheet has room for so many rows; the writer would drop the rest without a word.
    QByteArray bytes = rows.size() <= XLSX::kMaxRows ? XLSX::write(rows) : QByteArray();
    if (bytes.isEmpty())
        return Failure{QCoreApplication::translate("KahootFormat", "This quiz is too large for a Kahoot spreadsheet.")};
    return ConverterExport{std::move(bytes), std::move(notes)};
}

} // namespace Converter
