#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// The running tally of one question of one quiz file.
struct QuizStatEntry
{
    qint64 attempts = 0;
    qint64 correct = 0;
    QStringList type; // the question's kinds as passed with the latest attempt

    friend bool operator==(const QuizStatEntry &, const QuizStatEntry &) = default;
};

// One graded answer in the attempt log.
struct QuizAttemptRecord
{
    QDateTime date;
    QString deck;
    QString questionKey;
    QString prompt;
    QStringList type;
    bool isCorrect = false;

    friend bool operator==(const QuizAttemptRecord &, const QuizAttemptRecord &) = default;
};

// The per-question statistics and the attempt log. Screen models are handed the one the application made
// (QuizStatsStore); one handed nothing shows no statistics and records nothing. Safe to call from any thread.
class StatsStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Missing or undecodable statistics read as empty.
    virtual QMap<QString, QuizStatEntry> loadStats() const = 0;
    virtual QList<QuizAttemptRecord> loadAttemptLog() const = 0;
    // The log's records dated on or after the calendar day `days` days before now, in stored order.
    virtual QList<QuizAttemptRecord> recentAttempts(int days) const = 0;
    // Counts the answer in the tallies and appends it to the log.
    virtual void recordAttempt(const QString &deck, const QString &questionKey, const QString &prompt,
                               const QStringList &type, bool isCorrect) = 0;
};
