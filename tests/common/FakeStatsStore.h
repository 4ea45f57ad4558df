#pragma once

#include "Clock.h"
#include "QuizStatsStore.h"

#include <QMutex>

// A statistics store in the test's own process: the answers it was given, in order, dated by
// Clock::current(); nothing reaches the preferences. Tests of the stored tallies and log use QuizStatsStore.
class FakeStatsStore final : public StatsStore
{
public:
    using StatsStore::StatsStore;

    QMap<QString, QuizStatEntry> loadStats() const override
    {
        QMap<QString, QuizStatEntry> stats;
        for (const QuizAttemptRecord &record : loadAttemptLog()) {
            QuizStatEntry &entry = stats[QuizStatsStore::statKey(record.deck, record.questionKey)];
            ++entry.attempts;
            entry.correct += record.isCorrect ? 1 : 0;
            entry.type = record.type;
        }
        return stats;
    }
    QList<QuizAttemptRecord> loadAttemptLog() const override
    {
        const QMutexLocker lock(&m_mutex);
        return m_log;
    }
    QList<QuizAttemptRecord> recentAttempts(int days) const override
    {
        const QDateTime from = Clock::current().now().toLocalTime().date().addDays(-days).startOfDay();
        QList<QuizAttemptRecord> recent;
        for (const QuizAttemptRecord &record : loadAttemptLog())
            if (record.date >= from)
                recent.append(record);
        return recent;
    }
    void recordAttempt(const QString &deck, const QString &questionKey, const QString &prompt,
                       const QStringList &type, bool isCorrect) override
    {
        const QMutexLocker lock(&m_mutex);
        m_log.append({Clock::current().now(), deck, questionKey, prompt, type, isCorrect});
    }

private:
    mutable QMutex m_mutex; // the interface may be called from any thread
    QList<QuizAttemptRecord> m_log;
};
