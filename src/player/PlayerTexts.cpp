/*
 * Turns questions, counts and scores into the strings the screens display. The question texts
 * first pick a branch by the question's kind and then read the matching optional lists through two
 * small helpers, so a missing list yields empty text. Nothing is stored between calls.
 */
#include "PlayerTexts.h"
#include "MessageText.h"

#include "AnswerGrading.h"
#include "ChoiceOptions.h"
#include "LibraryStorage.h"
#include "TextOrder.h"

#include <QCoreApplication>


namespace PlayerTexts {

namespace {

// Both an absent list and an empty one give an empty string, so callers need no check of their
// own.
QString first(const std::optional<QStringList> &list)
{
    return list ? list->value(0) : QString();
}

QString joined(const std::optional<QStringList> &list, const QString &separator)
{
    return list ? list->join(separator) : QString();
}

} // namespace

QString quizTitle(const QString &selectedFile)
{
    return selectedFile.isEmpty() ? QStringLiteral("Quiz") : LibraryStorage::displayName(selectedFile);
}

QString questionCount(qint64 n)
{
    return MessageText::counted(n, QStringLiteral("1 question"), QStringLiteral("%1 questions"));
}

QString minuteCount(qint64 n)
{
    return MessageText::counted(n, QStringLiteral("1 minute"), QStringLiteral("%1 minutes"));
}

QString timeUpNote(qint64 unanswered)
{
    // Zero or less gets the plain sentence, which keeps "0 questions unanswered" off the screen.
    if (unanswered <= 0)
        return QCoreApplication::translate("PlayerTexts", "Time ran out.");
    return MessageText::counted(unanswered, QCoreApplication::translate("PlayerTexts", "Time ran out with 1 question unanswered."),
                                QCoreApplication::translate("PlayerTexts", "Time ran out with %1 questions unanswered."));
}

QString gradingUnavailableNote()
{
    return QCoreApplication::translate("PlayerTexts", "On-device AI is not available, so this question can't be graded and will be skipped.");
}

QString recapScore(int correct, int total)
{
    // Checked first so that an ungraded group never reads "0 / 0 correct".
    if (total <= 0)
        return QCoreApplication::translate("PlayerTexts", "Not scored");
    return QStringLiteral("%1 / %2 correct").arg(correct).arg(total);
}

QString recapUngradedNote()
{
    return QCoreApplication::translate("PlayerTexts", "Nothing in this group was graded, so it has no score.");
}

QString blankMarker()
{
    // Looked up in the QuestionBody context, unlike the other texts here, so its translation has
    // to be kept there.
    return QCoreApplication::translate("QuestionBody", "  \u2581\u2581\u2581\u2581\u2581  ");
}

QString blankPromptMarkup(const QString &start, const QString &end, const QString &accentColor)
{
    const QString marker = blankMarker();
    // One arg() call fills all four places in a single pass; chained calls would also replace a
    // "%2" typed in the question. The pre-wrap style keeps the runs of spaces that rich text would
    // otherwise collapse.
    return QStringLiteral("<span style=\"white-space: pre-wrap\">%1<font color=\"%2\">%3</font>%4</span>")
        .arg(start.toHtmlEscaped(), accentColor.toHtmlEscaped(), marker.toHtmlEscaped(), end.toHtmlEscaped());
}

QString countdown(qint64 seconds)
{
    // Negative time is held at zero. 125 seconds gives 125 / 60 = 2 and 125 % 60 = 5, hence
    // "02:05".
    const qint64 t = qMax<qint64>(0, seconds);
    return QStringLiteral("%1:%2").arg(t / 60, 2, 10, QLatin1Char('0')).arg(t % 60, 2, 10, QLatin1Char('0'));
}

QString displayQuestion(const QString &key, const Question *question)
{
    // A null question falls through to the key, as does a prompt of white space alone. A usable
    // prompt is returned untrimmed.
    if (question) {
        const QString prompt = question->prompts.value(0);
        if (!TextOrder::trimWhitespaceAndNewlines(prompt).isEmpty())
            return prompt;
    }
    return key;
}

// One non-blank side is enough to show the sentence; the other side may be empty.
QString studyQuestion(const QString &key, const Question &question)
{
    // A blank question's prompt is only its heading: the card asks the sentence itself.
    if (answerKind(question) == QuestionKind::Blank && (!isBlank(first(question.start)) || !isBlank(first(question.end))))
        return first(question.start) + blankMarker() + first(question.end);
    return displayQuestion(key, &question);
}

QString teacherQuestionText(const Question &question)
{
    // Uses plain underscores instead of blankMarker(), and does so even when start and end are
    // both empty, with no fallback to the prompt.
    if (answerKind(question) == QuestionKind::Blank)
        return first(question.start) + QStringLiteral(" ____ ") + first(question.end);
    return question.prompts.value(0);
}

// Lists every accepted answer, so blanks "a" and "b" read "a / b"; a code question gives just its
// first reference. Choice leaves the switch and takes its correct options from ChoiceOptions.
QString teacherAnswerText(const Question &question)
{
    const QString slash = QStringLiteral(" / ");
    switch (answerKind(question)) {
    case QuestionKind::Blank: return joined(question.blank, slash);
    case QuestionKind::Code: return first(question.refrence);
    case QuestionKind::Typed:
    case QuestionKind::Explain: return joined(question.answers, slash);
    case QuestionKind::Choice: break;
    }
    return ChoiceOptions::correct(question).join(slash);
}

QStringList teacherWrongOptions(const Question &question)
{
    return ChoiceOptions::wrong(question);
}

std::optional<QString> graderInstructions(const Question &question, bool modelAvailable)
{
    if (!modelAvailable)
        return std::nullopt;
    // Branches on checkingKind(), where the display texts use answerKind(). Kinds other than
    // Explain and Code get no instructions.
    switch (checkingKind(question)) {
    case QuestionKind::Explain: return AnswerGrading::explainInstructions();
    case QuestionKind::Code: return AnswerGrading::htmlInstructions();
    default: return std::nullopt;
    }
}

// Shows the first accepted entry alone, where teacherAnswerText() joins them all.
QString studyAnswerText(const Question &question)
{
    switch (answerKind(question)) {
    case QuestionKind::Blank: return first(question.blank);
    case QuestionKind::Code: return first(question.refrence);
    default: break;
    }
    // The space is added unconditionally, so without answers the text ends in a space.
    return ChoiceOptions::shown(first(question.checkanswers)) + QLatin1Char(' ') + first(question.answers);
}

bool isBlank(const QString &text)
{
    return TextOrder::trimWhitespaceAndNewlines(text).isEmpty();
}

} // namespace PlayerTexts
