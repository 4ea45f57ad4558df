#include "NativeFormat.h"
#include "MessageText.h"

#include "ChoiceOptions.h"
#include "Json.h"
#include "TextOrder.h"
#include "UniqueKeys.h"

namespace Converter {

namespace {

const QString kInvalidFile = QStringLiteral("That doesn't look like a valid Lumoret quiz file.");
const QString kNoQuestions = QStringLiteral("No questions found in this file.");

QString first(const QStringList &list)
{
    return list.isEmpty() ? QString() : list.first();
}

QString first(const std::optional<QStringList> &list)
{
    return list ? first(*list) : QString();
}

// Returns whether the question was turned from another kind into a plain typed-answer one. Only a choice
// question sets correct: every other kind has its one answer at 0.
bool fillQuestion(const QString &key, const Question &source, ConverterQuestion &out)
{
    const QString prompt = first(source.prompts);
    const QString base = prompt.isEmpty() ? key : prompt;
    const QuestionKind kind = answerKind(source);

    if (kind == QuestionKind::Blank) {
        QStringList parts;
        if (const QString before = first(source.start); !before.isEmpty())
            parts.append(before);
        parts.append(QStringLiteral("_____"));
        if (const QString after = first(source.end); !after.isEmpty())
            parts.append(after);
        out.text = parts.join(QLatin1Char(' '));
        out.answers = {first(source.blank)};
        return true;
    }
    if (kind == QuestionKind::Code) {
        out.text = base;
        out.answers = {first(source.refrence)};
        return true;
    }
    if (kind == QuestionKind::Explain || kind == QuestionKind::Typed) {
        out.text = base;
        out.answers = {first(source.answers)};
        return kind == QuestionKind::Explain;
    }
    // The options the player offers: every correct one, then every wrong one.
    out.text = base;
    out.answers = ChoiceOptions::correct(source);
    out.correct.clear();
    for (qsizetype i = 0; i < out.answers.size(); ++i)
        out.correct.append(i);
    out.answers += ChoiceOptions::wrong(source);
    return false;
}

} // namespace

Result<ConverterImport> fromQuizData(const LumoretData &data, const std::optional<QString> &title, const QString &name)
{
    ConverterImport result;
    result.quiz.questions.reserve(data.questions.size());
    qint64 converted = 0;
    for (const auto &[key, source] : playOrder(data)) {
        ConverterQuestion question;
        question.correct = {0};
        if (fillQuestion(key, source, question))
            ++converted;
        question.timeLimit = 20;
        result.quiz.questions.append(std::move(question));
    }
    if (result.quiz.questions.isEmpty())
        return Failure{kNoQuestions};
    if (converted > 0) {
        result.notes.append(QString::number(converted)
                            + QStringLiteral(" fill-in-the-blank, HTML or explanation questions were turned into "
                                             "plain typed-answer questions."));
    }
    const QString fileTitle = TextOrder::trimWhitespaceAndNewlines(title.value_or(QString()));
    result.quiz.title = fileTitle.isEmpty() ? name : fileTitle;
    return result;
}

Result<ConverterImport> readNative(const QByteArray &data, const QString &name)
{
    const Result<TitledQuiz> quiz = QuizDocument::decodeTitled(data);
    if (!quiz)
        return Failure{kInvalidFile};
    return fromQuizData(quiz->data, quiz->title, name);
}

Result<ConverterExport> writeNative(const ConverterQuiz &quiz)
{
    ConverterExport result;
    Json::Value entries = Json::Value::object();
    // Keys are compared in composed form: two spellings of the same text would otherwise become two keys
    // that other readers (and people) take for one.
    UniqueKeys keys(UniqueKeys::Compare::Composed);
    qint64 severalCorrect = 0;
    qint64 withCommas = 0;
    qint64 withExplanation = 0;

    for (qsizetype i = 0; i < quiz.questions.size(); ++i) {
        const ConverterQuestion &question = quiz.questions.at(i);
        const QString label = QStringLiteral("Q") + QString::number(i + 1);
        if (question.correct.isEmpty() || question.correct.first() < 0
            || question.correct.first() >= question.answers.size()) {
            result.notes.append(label + QStringLiteral(": no correct answer, skipped."));
            continue;
        }
        if (question.correct.size() > 1)
            ++severalCorrect;
        if (!question.explanation.isEmpty())
            ++withExplanation;

        QString base = TextOrder::trimWhitespaceAndNewlines(question.text);
        if (base.isEmpty())
            base = QStringLiteral("Question ") + QString::number(i + 1);
        const QString key = keys.take(base);

        const qsizetype correctAt = static_cast<qsizetype>(question.correct.first());
        const QString correctAnswer = question.answers.at(correctAt);
        QStringList wrong;
        bool hadComma = false;
        for (qsizetype a = 0; a < question.answers.size(); ++a) {
            if (a == correctAt)
                continue;
            QString answer = question.answers.at(a);
            hadComma = hadComma || answer.contains(QLatin1Char(','));
            answer.replace(QLatin1Char(','), QLatin1Char(';'));
            wrong.append(answer);
        }

        Json::Value entry = Json::Value::object();
        if (wrong.isEmpty()) {
            entry.insert(QuestionKeys::type, QStringList{QStringLiteral("typed")})
                .insert(QuestionKeys::prompts, QStringList{base})
                .insert(QuestionKeys::answers, QStringList{correctAnswer});
        } else {
            if (hadComma)
                ++withCommas;
            entry.insert(QuestionKeys::type, QStringList{QStringLiteral("2choice")})
                .insert(QuestionKeys::prompts, QStringList{base})
                .insert(QuestionKeys::checkanswers, QStringList{correctAnswer})
                .insert(QuestionKeys::wronganswers, QStringList{wrong.join(QStringLiteral(", "))});
        }
        entries.insert(key, std::move(entry));
    }

    if (severalCorrect > 0) {
        result.notes.append(MessageText::counted(
            severalCorrect,
            QStringLiteral("1 question had several correct answers; Lumoret supports one, so only the first was kept."),
            QStringLiteral("%1 questions had several correct answers; Lumoret supports one, so only the first was "
                           "kept.")));
    }
    if (withCommas > 0) {
        result.notes.append(QStringLiteral("Commas in wrong answers were replaced with semicolons, because "
                                           ".lumoretn splits wrong answers on commas."));
    }
    if (withExplanation > 0)
        result.notes.append(QStringLiteral("Explanations aren't stored in .lumoretn files."));

    const Json::Value document = Json::Value::object()
                                     .insert(QStringLiteral("title"), quiz.title)
                                     .insert(QStringLiteral("questions"), std::move(entries));
    const auto bytes = document.pretty();
    if (!bytes)
        return Failure{QStringLiteral("Couldn't encode the quiz file.")};
    result.bytes = *bytes;
    return result;
}

} // namespace Converter
