/*
 * Turns a quiz question and a student's answer into one yes-or-no request to a language model and
 * hands the verdict to a callback. The caller first derives the question text, the accepted
 * answers and the style from the question, then passes them to gradeAnswer, which builds the
 * request from instructions() and prompt(). Nothing is kept between calls except the constant base
 * text. The verdict travels under the IsCorrect key, which the schema and the reply handler share.
 */
#include "VoiceGrading.h"

#include "AnswerGrading.h"
#include "ChoiceOptions.h"
#include "Diagnostics.h"

#include <QPointer>

namespace VoiceGrading {

// A blank question is shown as start, gap and end joined by spaces. A start of "Water boils at"
// with no end gives "Water boils at _____", as trimming drops the trailing space. Other kinds use
// the first prompt, or the key when there is none.
QString questionText(const Question &question, const QString &key)
{
    if (voiceKind(question) == QuestionKind::Blank) {
        // Both halves are optional, and a list that is present but empty counts as missing.
        const QString start = question.start && !question.start->isEmpty() ? question.start->first() : QString();
        const QString end = question.end && !question.end->isEmpty() ? question.end->first() : QString();
        const QString text = QString(start + u' ' + Blank + u' ' + end).trimmed();
        // With neither half the text is the bare gap, which asks nothing, so the key stands in.
        return text == Blank ? key : text;
    }
    return question.prompts.isEmpty() ? key : question.prompts.first();
}

QString spokenText(const QString &questionText)
{
    // replace() edits in place, so it works on a copy. "Add _____ now" becomes "Add , blank,
    // now": the spaces around the gap stay.
    QString text = questionText;
    return text.replace(Blank, SpokenBlank);
}

QStringList acceptableAnswers(const Question &question)
{
    // The first source with entries wins: blank for blank questions, then answers, then the pieces
    // of checkanswers. An empty list falls through to the next source.
    if (voiceKind(question) == QuestionKind::Blank && question.blank && !question.blank->isEmpty())
        return *question.blank;
    if (question.answers && !question.answers->isEmpty())
        return *question.answers;
    // A piece that is only spaces stays, as an empty answer: the grader reads the list as it was typed.
    return ChoiceOptions::pieces(question.checkanswers, ChoiceOptions::BlankPieces::Keep);
}

VoiceQuestionStyle style(const QStringList &types)
{
    // Every kind other than Blank and Explain shares the standard instructions.
    switch (voiceKind(types)) {
    case QuestionKind::Blank: return VoiceQuestionStyle::blank;
    case QuestionKind::Explain: return VoiceQuestionStyle::explain;
    default: return VoiceQuestionStyle::standard;
    }
}

QString baseInstructions()
{
    // Built once, on the first call. The joined text has no newline at its end, so instructions()
    // adds one before its addendum.
    static const QString text = QStringList{
        QStringLiteral("You are grading an educational quiz."),
        QString(),
        QStringLiteral("Determine whether the student's answer deserves credit."),
        QString(),
        QStringLiteral("The student's answer does NOT need to use the same wording as"),
        QStringLiteral("an acceptable answer."),
        QString(),
        QStringLiteral("Accept:"),
        QStringLiteral("- Correct answers expressed in different words."),
        QStringLiteral("- Synonyms."),
        QStringLiteral("- Different sentence structures."),
        QStringLiteral("- Concise answers containing the essential information."),
        QStringLiteral("- Minor spelling or grammar mistakes that do not change meaning."),
        QStringLiteral("- Answers that are semantically equivalent to an acceptable answer."),
        QString(),
        QStringLiteral("Reject:"),
        QStringLiteral("- Factually incorrect answers."),
        QStringLiteral("- Answers that contradict the acceptable answers."),
        QStringLiteral("- Unrelated answers."),
        QStringLiteral("- Answers that are too vague to demonstrate knowledge."),
        QStringLiteral("- Answers that merely repeat the question without answering it."),
        QString(),
        QStringLiteral("For multiple-answer questions, determine whether the student's"),
        QStringLiteral("answer identifies a valid answer from the acceptable answers."),
        QString(),
        QStringLiteral("Be reasonably forgiving about natural spoken language because"),
        QStringLiteral("the student's answer may have been produced by speech recognition."),
        QString(),
        QStringLiteral("Do not require exact wording."),
        QString(),
        QStringLiteral("Return only the structured evaluation."),
    }.join(u'\n');
    return text;
}

QString instructions(VoiceQuestionStyle style)
{
    switch (style) {
    case VoiceQuestionStyle::standard:
        return baseInstructions();
    case VoiceQuestionStyle::blank:
        return baseInstructions() + u'\n'
               + QStringList{
                   QStringLiteral("This is a fill-in-the-blank question. The question shows a sentence"),
                   QStringLiteral("with a blank (____). The student may say only the missing word or"),
                   QStringLiteral("phrase, OR repeat the whole sentence with the blank filled in."),
                   QStringLiteral("Give credit if the word or phrase they supplied for the blank matches"),
                   QStringLiteral("or is semantically equivalent to an acceptable answer."),
                   QStringLiteral("Ignore the surrounding sentence words when judging."),
               }.join(u'\n');
    case VoiceQuestionStyle::explain:
        return baseInstructions() + u'\n'
               + QStringList{
                   QStringLiteral("This is an open-ended question asking the student to say something"),
                   QStringLiteral("true. The reference answer is only ONE example of valid facts, not the"),
                   QStringLiteral("only valid answer. Give credit if the student states something"),
                   QStringLiteral("factually true and relevant to the topic, even if it is not mentioned"),
                   QStringLiteral("in the reference answer. Reject statements that are false, unrelated,"),
                   QStringLiteral("or too vague to be meaningful."),
               }.join(u'\n');
    }
    // Reached only by a value outside the three enumerators, which gets the base text without an
    // addendum.
    return baseInstructions();
}

QString prompt(const QString &questionText, const QStringList &answers, const QString &studentAnswer)
{
    // Only an empty list gets the placeholder; a list holding one empty answer joins to an empty
    // line. Several answers go one per line.
    const QString reference =
        answers.isEmpty() ? QStringLiteral("(No reference answer was supplied.)") : answers.join(u'\n');
    return QStringLiteral("Question:\n") + questionText + QStringLiteral("\n\nAcceptable/reference answers:\n")
           + reference + QStringLiteral("\n\nStudent's answer:\n") + studentAnswer
           + QStringLiteral("\n\nDecide whether the student's answer should receive credit.");
}

LanguageModel::Request request(const QString &questionText, const QStringList &answers, const QString &studentAnswer,
                               VoiceQuestionStyle style)
{
    LanguageModel::Request request;
    request.instructions = instructions(style);
    request.prompt = prompt(questionText, answers, studentAnswer);
    // The reply is described as a single boolean. Its name must stay the one gradeAnswer reads, or
    // the verdict would not be found.
    request.schema = {{QLatin1String(IsCorrect), LanguageModel::Property::Kind::Boolean,
                       QStringLiteral("Whether the student's answer correctly answers the question.")}};
    return request;
}

void gradeAnswer(LanguageModel *model, QObject *context, const QString &questionText, const QStringList &answers,
                 const QString &studentAnswer, VoiceQuestionStyle style, GradeCallback done)
{
    // The model can be destroyed before the callback runs, so the callback holds a guarded pointer
    // and falls back to an empty URL.
    QPointer<LanguageModel> asked(model);
    LanguageModel::ask(model, request(questionText, answers, studentAnswer, style), context,
                  [done, asked](const Result<QJsonObject> &answer) {
                      if (!answer) {
                          if (!answer.is(LanguageModel::Code::Unavailable))
                              Diagnostics::print(Diagnostics::ai(), QLatin1String(FailureLine), answer.error());
                          done(Failure{AnswerGrading::gradingFailure(answer.failure(), asked ? asked->baseUrl() : QUrl())});
                          // Leaving here keeps done to one call per reply and keeps the value of a
                          // failed result from being read.
                          return;
                      }
                      // A missing or non-boolean value reads as false, the same as a rejected
                      // answer.
                      done(answer->value(QLatin1String(IsCorrect)).toBool());
                  });
}

} // namespace VoiceGrading
