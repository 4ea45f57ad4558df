/*
 * Asks the language model which subjects a student is weak and strong in. analyze() has split()
 * part the attempt log into missed and correct question texts, request() joins the fixed
 * instructions, the prompt built from those texts and the schema, and the JSON answer is turned
 * into a SubjectInsight. The reply handler ends in exactly one call of done on each of its paths,
 * with the lists or with a failure.
 */
#include "SubjectInsights.h"

#include "Diagnostics.h"

#include <QJsonArray>

namespace SubjectInsights {

QString instructions()
{
    return QStringLiteral("You are analyzing a student's recent quiz activity to identify\n"
                          "which academic subjects or topics they are weakest in and which\n"
                          "they have a strong grasp of.\n"
                          "\n"
                          "Group related questions into broader subject areas rather than\n"
                          "restating individual questions. Focus on the underlying topic,\n"
                          "not the quiz file it came from.\n"
                          "\n"
                          "A subject should only be called \"strong\" if it's backed by\n"
                          "genuine understanding, not a single lucky guess.\n"
                          "\n"
                          "Return only the structured result.");
}

QList<LanguageModel::Property> schema()
{
    using Kind = LanguageModel::Property::Kind;
    // The two names are the keys analyze() reads back from the answer, so they must change
    // together. A key missing there gives an empty list rather than an error.
    return {
        {QStringLiteral("weakSubjects"), Kind::StringList,
         QStringLiteral("3 to 6 short academic subjects or topics (a few words each, e.g. 'Cell biology', 'French "
                        "verb conjugation') the student appears to be struggling with, inferred from the questions "
                        "they got wrong. Order from weakest to least weak. Empty if there isn't enough missed "
                        "material to judge.")},
        {QStringLiteral("strongSubjects"), Kind::StringList,
         QStringLiteral("3 to 6 short academic subjects or topics the student appears to have a strong grasp of, "
                        "inferred from the questions they answered correctly, especially ones answered correctly "
                        "multiple times. Order from strongest to least strong. Empty if there isn't enough correct "
                        "material to judge.")},
    };
}

std::pair<QStringList, QStringList> split(const QList<QuizAttemptRecord> &log)
{
    QStringList missed;
    QStringList correct;
    // Repeated questions are kept, so one missed twice is listed twice and one answered both ways
    // appears in both lists.
    for (const QuizAttemptRecord &record : log)
        (record.isCorrect ? correct : missed).append(record.prompt);
    return {missed, correct};
}

QString prompt(const QStringList &missed, const QStringList &correct)
{
    const auto joined = [](const QStringList &texts) {
        // Only the first 60 texts go in, which bounds the number of entries: of 75 missed prompts
        // the last 15 in log order are left out. The "- " of the first entry stands in the
        // surrounding text, so an empty list reads "- (none)".
        const QString text = texts.mid(0, MaxTexts).join(QStringLiteral("\n- "));
        return text.isEmpty() ? QStringLiteral("(none)") : text;
    };
    // The 30 days are written out here and must agree with Days, by which the caller picks the
    // log.
    return QStringLiteral("Questions the student answered INCORRECTLY in the last 30 days:\n- ") + joined(missed)
           + QStringLiteral("\n\nQuestions the student answered CORRECTLY in the last 30 days:\n- ")
           + joined(correct)
           + QStringLiteral("\n\nIdentify the subjects or topics they're weakest in and the subjects\n"
                            "or topics they're strongest in.");
}

LanguageModel::Request request(const QStringList &missed, const QStringList &correct)
{
    return {instructions(), prompt(missed, correct), schema()};
}

void analyze(LanguageModel &model, const QList<QuizAttemptRecord> &log, QObject *context,
             std::function<void(Result<SubjectInsight>)> done)
{
    const auto [missed, correct] = split(log);
    if (missed.isEmpty() && correct.isEmpty()) {
        // Runs before analyze() returns, so a caller must have its own state ready before the
        // call.
        done(SubjectInsight());
        return;
    }
    // An unavailable model answers nothing, after asking its server when it had not answered yet.
    model.respond(request(missed, correct), context, [done](const Result<QJsonObject> &answer) {
        // Tested ahead of the general failure so that an unavailable model gives the fixed
        // sentence and prints nothing here.
        if (answer.is(LanguageModel::Code::Unavailable)) {
            done(Failure{QString::fromLatin1(UnavailableText)});
            return;
        }
        if (!answer) {
            Diagnostics::print(Diagnostics::ai(), QStringLiteral("Subject insight AI analysis failed:"), answer.error());
            done(answer.failure());
            return;
        }
        const auto list = [&](const char *name) {
            QStringList texts;
            for (const QJsonValue &value : answer->value(QLatin1String(name)).toArray())
                texts.append(value.toString());
            return texts;
        };
        done(SubjectInsight{list("weakSubjects"), list("strongSubjects")});
    });
}

} // namespace SubjectInsights
