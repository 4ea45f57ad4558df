#pragma once

#include "LanguageModel.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

// The three requests to the on-device model: grading an explanation, grading HTML/CSS/JS code, and
// picking the library questions that fit a subject. Only the texts and schemas live here; the view model
// sends them through LanguageModel.
namespace AnswerGrading {

// A question offered to the picker: merged key and question text.
using Candidate = std::pair<QString, QString>;

// The picker sends at most this many candidates.
constexpr qsizetype MaxCandidates = 400;

QString explainInstructions();
QString htmlInstructions();
QString subjectInstructions();

QString explainPrompt(const QString &question, const QString &reference, const QString &answer);
QString htmlPrompt(const QString &question, const QString &reference, const QString &code);
QString subjectPrompt(const QString &subject, const QList<Candidate> &candidates);

// Schema property names.
inline constexpr const char *IsCorrect = "isCorrect";
inline constexpr const char *SelectedKeys = "selectedKeys";

LanguageModel::Request explainRequest(const QString &question, const QString &reference, const QString &answer);
LanguageModel::Request htmlRequest(const QString &question, const QString &reference, const QString &code);
LanguageModel::Request subjectRequest(const QString &subject, const QList<Candidate> &candidates);

// What a screen says when a request got no answer: that no model is set up (nothing was asked) or the one at
// modelUrl didn't answer, how long it was waited for, else the model's own error after the task's lead. The
// voice quiz says the same.
QString gradingFailure(const Failure &failure, const QUrl &modelUrl);
QString selectionFailure(const Failure &failure, const QUrl &modelUrl);

// The lines printed when a request fails.
inline constexpr const char *ExplainFailure = "Explain question AI evaluation failed:";
inline constexpr const char *HtmlFailure = "HTML question AI evaluation failed:";
inline constexpr const char *SubjectFailure = "Subject quiz AI selection failed:";

} // namespace AnswerGrading
