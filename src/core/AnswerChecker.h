#pragma once

#include "AnswerGrading.h"
#include "QuizDocument.h"
#include "Result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Whether an answer is right: the exact match for typed, choice and blank questions, and the hand-off
// of written explanations and code to the on-device grader, one submission at a time.
class AnswerChecker : public QObject
{
    Q_OBJECT

public:
    // The verdict, or the sentence saying why there is none.
    using GradeCallback = std::function<void(Result<bool>)>;
    // The keys the model picked, or the sentence saying why there are none.
    using SelectionCallback = std::function<void(Result<QStringList>)>;

    using QObject::QObject;

    // The accepted answers of a question, as checking uses them and results store them.
    static QStringList acceptedAnswers(const Question &question);
    // Trimmed of white space and line breaks, then lower-cased (full Unicode mapping) and NFC-normalised.
    static QString normalizedAnswer(const QString &text);
    // Whether answer matches one of the accepted answers.
    static bool matches(const QString &answer, const QStringList &accepted);

    // The model that grades and picks; without one nothing is graded or picked.
    void setLanguageModel(LanguageModel *model);
    LanguageModel *languageModel() const { return m_model; }
    bool modelAvailable() const { return LanguageModel::availableIn(m_model); }

    // Hands a written answer (explanation or code) to the grader. done hears the verdict, or why the model
    // gave none, unless cancel() or another grade() came first.
    void grade(const Question &question, const QString &answer, GradeCallback done);
    bool pending() const { return m_pendingSerial.has_value(); }
    // Drops the grade on its way: it belongs to a run or question that no longer exists.
    void cancel() { setPending(std::nullopt); }

    // The on-device graders and picker. Each answers a failure when the model can't be used or fails.
    void evaluateExplainAnswer(const QString &question, const QString &reference, const QString &answer,
                               GradeCallback done);
    void evaluateHTMLAnswer(const QString &question, const QString &reference, const QString &code,
                            GradeCallback done);
    void selectSubjectQuestions(const QString &subject, const QList<AnswerGrading::Candidate> &candidates,
                                SelectionCallback done);

signals:
    void pendingChanged();
    // A model was handed in, or the one in use became available or unavailable.
    void modelAvailabilityChanged();

private:
    void setPending(std::optional<quint64> serial);

    QPointer<LanguageModel> m_model;
    quint64 m_serial = 0;
    std::optional<quint64> m_pendingSerial; // which submission the awaited grade answers
};
