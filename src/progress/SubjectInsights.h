#pragma once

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

// Runs one analysis over the log; done gets the outcome, or nothing when the model is unavailable or
// fails (a failure prints one line). An empty log answers two empty lists at once, without the model.
void analyze(LanguageModel &model, const QList<QuizAttemptRecord> &log, QObject *context,
             std::function<void(std::optional<SubjectInsight>)> done);

} // namespace SubjectInsights
