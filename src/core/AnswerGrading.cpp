/*
 * Puts together what the on-device model is asked, and the sentence shown when no answer comes
 * back. A request joins three parts: fixed instructions, a prompt that sets the caller's texts
 * under headings, and a schema with a single property for the reply. The grading prompts' headings
 * use the instructions' own words, so the two have to change together. Both failure functions go
 * through one helper that chooses the wording by failure code.
 */
#include "AnswerGrading.h"

#include "MessageText.h"

#include <QCoreApplication>
#include <QStringList>

namespace AnswerGrading {

namespace {

// One line break goes between neighbouring parts and none after the last; an empty part leaves a
// blank line, so "a", "", "b" becomes "a\n\nb".
QString lines(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *p : parts)
        list.append(QString::fromUtf8(p));
    return list.join(QLatin1Char('\n'));
}

// notSetUp and failed come in already translated; failed has to hold a %1, in its translations
// too, or the failure's message has nowhere to go. In the body the name failure means the
// parameter, which hides this function.
QString failure(const Failure &failure, const QUrl &modelUrl, const QString &notSetUp, const QString &failed)
{
    // One code covers two cases, told apart by the address: an empty one means nothing is set up,
    // otherwise the sentence names the address that gave no answer.
    if (failure.is(LanguageModel::Code::Unavailable)) {
        return modelUrl.isEmpty() ? notSetUp
                                  : QCoreApplication::translate("AnswerGrading", "The on-device AI at %1 didn't answer.")
                                        .arg(MessageText::quoted(modelUrl.toDisplayString()));
    }
    // A sentence of its own: what happened and how long it was waited for.
    if (failure.is(LanguageModel::Code::TimedOut))
        return failure.message;
    return failed.arg(MessageText::oneLine(failure.message, 160));
}

} // namespace

// The sentences are literals inside translate here, not in the shared helper, because Qt's lupdate
// collects only texts written in the call itself.
QString gradingFailure(const Failure &failed, const QUrl &modelUrl)
{
    return failure(failed, modelUrl, QCoreApplication::translate("AnswerGrading", "No on-device AI is set up to grade the answer."),
                   QCoreApplication::translate("AnswerGrading", "The answer couldn't be graded: %1"));
}

// Takes the same path as gradingFailure with two other sentences, so a new failure code is handled
// once, in the helper.
QString selectionFailure(const Failure &failed, const QUrl &modelUrl)
{
    return failure(failed, modelUrl, QCoreApplication::translate("AnswerGrading", "No on-device AI is set up to pick the questions."),
                   QCoreApplication::translate("AnswerGrading", "The questions couldn't be picked: %1"));
}

// Written for the model, not for a screen, so it isn't passed through translate. The evaluation
// its last line asks for is the property declared in explainRequest.
QString explainInstructions()
{
    return lines({
        "You are grading an educational explanation question.",
        "",
        "Decide whether the student's answer demonstrates that they",
        "understand and correctly answer the question.",
        "",
        "The student's answer does NOT need to use the same wording as",
        "the reference answer.",
        "",
        "Accept:",
        "- Correct facts expressed in different words.",
        "- Concise answers that contain the important information.",
        "- Answers that contain only part of the reference answer if that",
        "  part directly and correctly answers the question.",
        "- Minor spelling, grammar, or wording mistakes that do not change",
        "  the meaning.",
        "- Not having every single piece of information from the original",
        "  if the explanation doesn't explicitly specify it has to.",
        "",
        "Reject:",
        "- Factually incorrect answers.",
        "- Answers that contradict the reference answer.",
        "- Answers that are unrelated to the question.",
        "- Answers that are too vague to demonstrate understanding.",
        "",
        "Do not require the student to reproduce the reference answer.",
        "Judge semantic correctness and whether the answer actually",
        "satisfies the question.",
        "",
        "Return only the structured evaluation.",
    });
}

QString htmlInstructions()
{
    return lines({
        "You are grading an HTML/CSS/JS coding question.",
        "",
        "Decide whether the student's code correctly implements what",
        "the question asked for. Use the reference code only as one",
        "example solution - the student's code can use different tags,",
        "attribute order, variable names, or structure as long as it",
        "is functionally equivalent.",
        "",
        "Accept:",
        "- Functionally equivalent code, even if written differently.",
        "- Minor differences in formatting, whitespace, or quote style.",
        "",
        "Reject:",
        "- Code that doesn't fulfill the request.",
        "- Invalid or unparsable HTML.",
        "- Code unrelated to the question.",
        "",
        "Return only the structured evaluation.",
    });
}

// The 10 to 30 questions and the unchanged keys are asked for in words only: the schema in
// subjectRequest asks for a list of strings and sets neither.
QString subjectInstructions()
{
    return lines({
        "You are helping a student build a quick study quiz.",
        "",
        "You will be given a subject the student wants to study and a",
        "list of question keys with their prompt text, pulled from the",
        "student's own quiz decks.",
        "",
        "Pick the questions that are most relevant to the requested",
        "subject. Aim for 10 to 30 questions total, but only include",
        "questions that are genuinely related to the subject - if fewer",
        "than 10 relevant questions exist, return only those, even if",
        "that means returning fewer than 10.",
        "",
        "Only return keys exactly as they were given to you. Never",
        "invent, rename, or reformat a key.",
    });
}

// The texts are joined with + instead of arg(), so a "%1" inside a question or an answer stays as
// typed. An empty answer still gets its heading, with nothing below it.
QString explainPrompt(const QString &question, const QString &reference, const QString &answer)
{
    return QStringLiteral("Question:\n") + question + QStringLiteral("\n\nReference answer:\n") + reference
           + QStringLiteral("\n\nStudent's answer:\n") + answer
           + QStringLiteral("\n\nDetermine whether the student's answer should receive credit.");
}

// Tags, quotes and line breaks of the code go in unescaped, so the model reads the code as the
// caller passed it.
QString htmlPrompt(const QString &question, const QString &reference, const QString &code)
{
    return QStringLiteral("Question:\n") + question + QStringLiteral("\n\nReference code:\n") + reference
           + QStringLiteral("\n\nStudent's code:\n") + code
           + QStringLiteral("\n\nDetermine whether the student's code should receive credit.");
}

QString subjectPrompt(const QString &subject, const QList<Candidate> &candidates)
{
    QStringList candidateLines;
    // Past the limit the rest is left out: of 450 candidates the first 400 are listed, so the
    // caller's order decides which ones the model can pick from.
    const qsizetype n = qMin(candidates.size(), MaxCandidates);
    for (qsizetype i = 0; i < n; ++i)
        candidateLines.append(candidates[i].first + QStringLiteral(": ") + candidates[i].second);
    return QStringLiteral("Subject: ") + subject + QStringLiteral("\n\nCandidate questions:\n")
           + candidateLines.join(QLatin1Char('\n'))
           + QStringLiteral("\n\nReturn only the selected keys, most relevant first.");
}

LanguageModel::Request explainRequest(const QString &question, const QString &reference, const QString &answer)
{
    // The fields are filled by position: instructions, prompt, then the property list, whose outer
    // braces are the list and inner ones its single property. The name comes from the IsCorrect
    // constant, so code reading the reply can use the same one.
    return {explainInstructions(), explainPrompt(question, reference, answer),
            {{QString::fromLatin1(IsCorrect), LanguageModel::Property::Kind::Boolean,
              QStringLiteral("Whether the student's answer correctly answers the question using the reference "
                             "answer as the standard.")}}};
}

LanguageModel::Request htmlRequest(const QString &question, const QString &reference, const QString &code)
{
    return {htmlInstructions(), htmlPrompt(question, reference, code),
            {{QString::fromLatin1(IsCorrect), LanguageModel::Property::Kind::Boolean,
              QStringLiteral("Whether the student's HTML/CSS/JS code correctly fulfills the request, using the "
                             "reference code only as a guide to expected behavior, not exact wording.")}}};
}

LanguageModel::Request subjectRequest(const QString &subject, const QList<Candidate> &candidates)
{
    // The order, most relevant first, is asked for both here and at the end of the prompt; change
    // it in both places.
    return {subjectInstructions(), subjectPrompt(subject, candidates),
            {{QString::fromLatin1(SelectedKeys), LanguageModel::Property::Kind::StringList,
              QStringLiteral("The keys of the questions that are most relevant to the requested subject, ordered "
                             "from most to least relevant. Only include keys that were actually given in the list "
                             "of candidate questions - never invent new ones.")}}};
}

} // namespace AnswerGrading
