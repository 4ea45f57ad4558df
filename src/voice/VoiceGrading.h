#pragma once

#include "LanguageModel.h"
#include "QuizDocument.h"
#include "Result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Which addendum the grading instructions get, from the question's type list.
enum class VoiceQuestionStyle { standard, blank, explain };

// The voice quiz's three pieces of a grade: the question as heard and shown, the answers it accepts,
// and the request that asks the on-device model whether a spoken answer deserves credit.
namespace VoiceGrading {

// The fill-in-the-blank gap as shown; spoken as SpokenBlank.
inline constexpr QLatin1String Blank("_____");
inline constexpr QLatin1String SpokenBlank(", blank, ");
inline constexpr const char *IsCorrect = "isCorrect";
inline constexpr const char *FailureLine = "Voice quiz AI grading failed:";

QString questionText(const Question &question, const QString &key);
// The question text as read aloud: every gap, left to right, becomes ", blank, ".
QString spokenText(const QString &questionText);
QStringList acceptableAnswers(const Question &question);
VoiceQuestionStyle style(const QStringList &types);

QString baseInstructions();
QString instructions(VoiceQuestionStyle style);
QString prompt(const QString &questionText, const QStringList &answers, const QString &studentAnswer);
LanguageModel::Request request(const QString &questionText, const QStringList &answers, const QString &studentAnswer,
                               VoiceQuestionStyle style);

// done gets the verdict, or the sentence saying why there is none.
using GradeCallback = std::function<void(Result<bool>)>;
// Asks a fresh session of the model; done gets the verdict, or a failure when the model is unavailable or
// none was handed in (nothing printed) or the request failed (one diagnostic line). done is dropped with
// context.
void gradeAnswer(LanguageModel *model, QObject *context, const QString &questionText, const QStringList &answers,
                 const QString &studentAnswer, VoiceQuestionStyle style, GradeCallback done);

} // namespace VoiceGrading
