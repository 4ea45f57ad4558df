#pragma once

#include "Result.h"

#include "LanguageModel.h"
#include "QuizStatsStore.h"

#include <QStringList>

#include <optional>

// The strong and weak subjects the on-device model names from the last 30 days of answers.
struct SubjectInsight
{
    QStringList weak;
    QStringList strong;

    friend bool operator==(const SubjectInsight &, const SubjectInsight &) = default;
};

namespace SubjectInsights {

inline constexpr int Days = 30;
inline constexpr int MaxTexts = 60;

QString instructions();
QList<LanguageModel::Property> schema();
// The prompts of the missed and of the correct answers, in log order.
std::pair<QStringList, QStringList> split(const QList<QuizAttemptRecord> &log);
QString prompt(const QStringList &missed, const QStringList &correct);
LanguageModel::Request request(const QStringList &missed, const QStringList &correct);

// The sentence shown when no model answers.
inline constexpr const char *UnavailableText = "On-device AI isn't available on this device.";

// Runs one analysis over the log; done gets the outcome, or why there is none (the model is unavailable,
// or its own sentence for a failed request, which also prints one line). An empty log answers two empty
// lists at once, without the model.
void analyze(LanguageModel &model, const QList<QuizAttemptRecord> &log, QObject *context,
             std::function<void(Result<SubjectInsight>)> done);

} // namespace SubjectInsights
