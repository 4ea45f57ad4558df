#include "NativeFormat.h"
#include "MessageText.h"

#include "ChoiceOptions.h"
#include "SeededShuffle.h"
#include "Json.h"
#include "TextOrder.h"
#include "UniqueKeys.h"

#include <QCoreApplication>

namespace Converter {

namespace {

const QString kInvalidFile = QCoreApplication::translate("NativeFormat", "That doesn't look like a valid Lumoret quiz file.");
const QString kNoQuestions = QCoreApplication::translate("NativeFormat", "No questions found in this file.");

QString first(const QStringList &list)
{
    return list.isEmpty() ? QString() : list.first();
}

QString first(const std::optional<QStringList> &list)
{
    return list ? first(*list) : QString();
}

// The accepted answers past the first of the list a typed-answer question is made from: the converter's
// question has one answer where the file's could take several.
QStringList otherAccepted(const std::optional<QStringList> &list)
{
    QStringList others;
    if (!list)
        return others;
    for (qsizetype i = 1; i < list->size(); ++i) {
        if (!TextOrder::trimWhitespaceAndNewlines(list->at(i)).isEmpty())
            others.append(list->at(i));
    }
    return others;
}

// Returns whether the question was turned from another kind into a plain typed-answer one. Only a choice
// question sets correct: every other kind has its one answer at 0. lost gets the accepted answers that
// didn't fit.
bool fillQuestion(const QString &key, const Question &source, ConverterQuestion &out, QStringList &lost)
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
        lost = otherAccepted(source.blank);
        return true;
    }
    if (kind == QuestionKind::Code) {
        out.text = base;
        out.answers = {first(source.refrence)};
        lost = otherAccepted(source.refrence);
        return true;
    }
    if (kind == QuestionKind::Explain || kind == QuestionKind::Typed) {
        out.text = base;
        out.answers = {first(source.answers)};
        lost = otherAccepted(source.answers);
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

// A quiz file keeps right and wrong options apart, so it holds no order for them: they are mixed with a
// generator seeded by the quiz and the question, so the right one isn't always first and the same file
// converts the same way every time.
void mixOptions(ConverterQuestion &question, const QString &quiz, const QString &key)
{
    const qsizetype n = question.answers.size();
    if (n < 2)
        return;
    QList<qsizetype> from(n);
    for (qsizetype i = 0; i < n; ++i)
        from[i] = i;
    SplitMix64 rng(SeededShuffle::djb2(quiz + QLatin1Char('\n') + key));
    SeededShuffle::shuffle(from, rng);
    QStringList answers;
    QList<qint64> correct;
    for (qsizetype i = 0; i < n; ++i) {
        answers.append(question.answers.at(from.at(i)));
        if (question.correct.contains(from.at(i)))
            correct.append(i);
    }
    question.answers = std::move(answers);
    question.correct = std::move(correct);
}

QString quotedList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted.append(QLatin1Char('"') + MessageText::quoted(text) + QLatin1Char('"'));
    return MessageText::listed(quoted);
}

} // namespace

Result<ConverterImport> fromQuizData(const LumoretData &data, const std::optional<QString> &title, const QString &name)
{
    ConverterImport result;
    const QString fileTitle = TextOrder::trimWhitespaceAndNewlines(title.value_or(QString()));
    result.quiz.title = fileTitle.isEmpty() ? name : fileTitle;
    result.quiz.questions.reserve(data.questions.size());
    qint64 converted = 0;
    qint64 pictures = 0;
    QStringList groups;
    for (const auto &[key, source] : playOrder(data)) {
        ConverterQuestion question;
        question.correct = {0};
        QStringList lost;
        if (fillQuestion(key, source, question, lost))
            ++converted;
        else if (answerKind(source) == QuestionKind::Choice)
            mixOptions(question, result.quiz.title, key);
        question.timeLimit = 20;
        if (!lost.isEmpty()) {
            result.notes.append(QStringLiteral("Q") + QString::number(result.quiz.questions.size() + 1)
                                + QStringLiteral(": \"") + MessageText::quoted(question.text)
                                + (lost.size() == 1 ? QStringLiteral("\" lost its other accepted answer ")
                                                    : QStringLiteral("\" lost its other accepted answers "))
                                + quotedList(lost)
                                + QStringLiteral(" (only one fits)."));
        }
        if (const QString group = groupName(source); !group.isEmpty() && !groups.contains(group))
            groups.append(group);
        if (!pictureName(source).isEmpty())
            ++pictures;
        result.quiz.questions.append(std::move(question));
    }
    if (result.quiz.questions.isEmpty())
        return Failure{kNoQuestions};
    if (converted > 0) {
        result.notes.append(QString::number(converted)
                            + QStringLiteral(" fill-in-the-blank, HTML or explanation questions were turned into "
                                             "plain typed-answer questions."));
    }
    if (pictures > 0) {
        result.notes.append(MessageText::counted(pictures,
                                                 QStringLiteral("1 question's picture isn't kept: pictures aren't converted."),
                                                 QStringLiteral("%1 questions' pictures aren't kept: pictures aren't "
                                                                "converted.")));
    }
    if (!groups.isEmpty()) {
        result.notes.append(groups.size() == 1
                                ? QCoreApplication::translate("NativeFormat", "The group ") + quotedList(groups)
                                      + QStringLiteral(" isn't kept: its questions are converted ungrouped.")
                                : QCoreApplication::translate("NativeFormat", "The groups ") + quotedList(groups)
                                      + QStringLiteral(" aren't kept: their questions are converted ungrouped."));
    }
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
    qint64 withExplanation = 0;
    // Keys sort by text, so each question carries its place: the file plays in the order it was read.
    qint64 order = 0;

    for (qsizetype i = 0; i < quiz.questions.size(); ++i) {
        const ConverterQuestion &question = quiz.questions.at(i);
        const QString label = QStringLiteral("Q") + QString::number(i + 1);
        if (question.correct.isEmpty() || question.correct.first() < 0
            || question.correct.first() >= question.answers.size()) {
            result.notes.append(label + QStringLiteral(": no correct answer, skipped."));
            continue;
        }
        if (!question.explanation.isEmpty())
            ++withExplanation;

        QString base = TextOrder::trimWhitespaceAndNewlines(question.text);
        if (base.isEmpty())
            base = QStringLiteral("Question ") + QString::number(i + 1);
        const QString key = keys.take(base);

        Json::Value entry = Json::Value::object();
        if (question.answers.size() == 1) {
            // A typed question's answers are never split, so its text stays as it is.
            entry.insert(QuestionKeys::type, QStringList{QStringLiteral("typed")})
                .insert(QuestionKeys::prompts, QStringList{base})
                .insert(QuestionKeys::answers, QStringList{question.answers.first()})
                .insert(QuestionKeys::order, order++);
            entries.insert(key, std::move(entry));
            continue;
        }

        // Every correct answer stays correct, in the order the reader found them; positions naming no
        // answer are passed over.
        const ChoiceOptions::Stored options = ChoiceOptions::storedOptions(question.answers, question.correct);
        if (!options.withCommas.isEmpty())
            result.notes.append(ChoiceOptions::commaNote(label, options.withCommas));

        entry.insert(QuestionKeys::type, QStringList{QStringLiteral("2choice")})
            .insert(QuestionKeys::prompts, QStringList{base})
            .insert(QuestionKeys::checkanswers, options.right);
        if (options.wrong)
            entry.insert(QuestionKeys::wronganswers, *options.wrong);
        entry.insert(QuestionKeys::order, order++);
        entries.insert(key, std::move(entry));
    }

    if (withExplanation > 0)
        result.notes.append(QCoreApplication::translate("NativeFormat", "Explanations aren't stored in .lumoretn files."));

    const Json::Value document = Json::Value::object()
                                     .insert(QStringLiteral("title"), quiz.title)
                                     .insert(QStringLiteral("questions"), std::move(entries));
    const auto bytes = document.pretty();
    if (!bytes)
        return bytes.failure();
    result.bytes = *bytes;
    return result;
}

} // namespace Converter
