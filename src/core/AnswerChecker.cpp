/*
 * Compares answers with a question's accepted ones by normalised text, and passes written answers
 * to a language model for a verdict. A graded submission gets a serial number, goes out as an
 * explanation or code request, and reaches its callback only while that serial is still the
 * pending one. Picking questions for a subject uses the same model but stays outside the pending
 * state, so cancel() does not stop it.
 */
#include "AnswerChecker.h"

#include "ChoiceOptions.h"

#include "Diagnostics.h"
#include "LanguageModel.h"
#include "TextOrder.h"

#include <QJsonArray>
#include <algorithm>

QString AnswerChecker::normalizedAnswer(const QString &text)
{
    return TextOrder::trimWhitespaceAndNewlines(text).toLower().normalized(QString::NormalizationForm_C);
}

bool AnswerChecker::matches(const QString &answer, const QStringList &accepted)
{
    // Both sides go through the same normalisation, so " Paris" matches "paris " while inner
    // spacing still counts. An empty accepted list matches nothing.
    const QString given = normalizedAnswer(answer);
    return std::any_of(accepted.begin(), accepted.end(),
                       [&given](const QString &candidate) { return normalizedAnswer(candidate) == given; });
}

QStringList AnswerChecker::acceptedAnswers(const Question &question)
{
    switch (checkingKind(question)) {
    case QuestionKind::Explain:
    case QuestionKind::Typed:
        return question.answers.value_or(QStringList());
    case QuestionKind::Code:
        return question.refrence.value_or(QStringList());
    case QuestionKind::Blank:
        return question.blank.value_or(QStringList());
    case QuestionKind::Choice:
        break;
    }
    // Only Choice gets here: its accepted answers are derived from the options, while the other
    // kinds use a stored list, empty when unset.
    return ChoiceOptions::correct(question);
}

void AnswerChecker::setPending(std::optional<quint64> serial)
{
    // The signal follows the change between idle and waiting, not the serial: replacing pending 4
    // with 5 emits nothing.
    const bool was = m_pendingSerial.has_value();
    m_pendingSerial = serial;
    if (was != m_pendingSerial.has_value())
        emit pendingChanged();
}

void AnswerChecker::grade(const Question &question, const QString &answer, GradeCallback done)
{
    const quint64 serial = ++m_serial;
    setPending(serial);
    const QString text = question.prompts.value(0);
    // The model sees only the first accepted answer as its reference, or an empty string when
    // there is none.
    const QString reference = acceptedAnswers(question).value(0);
    auto verdict = [this, serial, done](Result<bool> isCorrect) {
        // If submission 2 starts before 1 is answered, the pending serial is 2 and the verdict for
        // 1 is dropped. After cancel() the optional is empty and equals no serial.
        if (m_pendingSerial != serial)
            return;
        // Cleared before the callback, so a grade() started from inside done keeps its own pending
        // serial.
        setPending(std::nullopt);
        done(std::move(isCorrect));
    };
    if (checkingKind(question) == QuestionKind::Code)
        evaluateHTMLAnswer(text, reference, answer, verdict);
    else
        evaluateExplainAnswer(text, reference, answer, verdict);
}

// ---- On-device requests ---------------------------------------------------------------------------

void AnswerChecker::setLanguageModel(LanguageModel *model)
{
    LanguageModel::follow(this, m_model, model, &AnswerChecker::modelAvailabilityChanged);
}

namespace {

void askForVerdict(LanguageModel *model, QObject *context, const LanguageModel::Request &request,
                   const char *failure, AnswerChecker::GradeCallback done)
{
    const QString label = QString::fromLatin1(failure);
    // The model may be destroyed before the answer arrives; the guarded pointer then reads null
    // and the failure is built with an empty URL.
    QPointer<LanguageModel> asked(model);
    LanguageModel::ask(model, request, context, [label, asked, done](const Result<QJsonObject> &answer) {
        if (!answer) {
            // An unavailable model is left out of the log, but the caller still hears the failure.
            if (!answer.is(LanguageModel::Code::Unavailable))
                Diagnostics::print(Diagnostics::ai(), label, answer.error());
            done(Failure{AnswerGrading::gradingFailure(answer.failure(), asked ? asked->baseUrl() : QUrl())});
            return;
        }
        done(answer->value(QLatin1String(AnswerGrading::IsCorrect)).toBool());
    });
}

} // namespace

void AnswerChecker::evaluateExplainAnswer(const QString &question, const QString &reference, const QString &answer,
                                          GradeCallback done)
{
    askForVerdict(m_model, this, AnswerGrading::explainRequest(question, reference, answer), AnswerGrading::ExplainFailure,
                  std::move(done));
}

void AnswerChecker::evaluateHTMLAnswer(const QString &question, const QString &reference, const QString &code,
                                       GradeCallback done)
{
    askForVerdict(m_model, this, AnswerGrading::htmlRequest(question, reference, code), AnswerGrading::HtmlFailure,
                  std::move(done));
}

void AnswerChecker::selectSubjectQuestions(const QString &subject, const QList<AnswerGrading::Candidate> &candidates,
                                           SelectionCallback done)
{
    QPointer<LanguageModel> asked(m_model);
    LanguageModel::ask(
        m_model, AnswerGrading::subjectRequest(subject, candidates), this, [asked, done](const Result<QJsonObject> &answer) {
            if (!answer) {
                if (!answer.is(LanguageModel::Code::Unavailable))
                    Diagnostics::print(Diagnostics::ai(), QString::fromLatin1(AnswerGrading::SubjectFailure), answer.error());
                done(Failure{AnswerGrading::selectionFailure(answer.failure(), asked ? asked->baseUrl() : QUrl())});
                return;
            }
            // A reply without a key array yields an empty list as a success, not a failure. Keys
            // are passed on without being compared with the candidates.
            QStringList keys;
            for (const QJsonValue &key : answer->value(QLatin1String(AnswerGrading::SelectedKeys)).toArray())
                keys.append(key.toString());
            done(keys);
        });
}

#include "moc_AnswerChecker.cpp"
