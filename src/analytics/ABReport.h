#pragma once

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The service's aggregated usage and A/B report. Decoded strictly: a required key missing or any value of
// the wrong type rejects the whole report; unknown keys are ignored; null counts as absent.
struct ABReport
{
    struct Totals
    {
        qint64 users = 0;
        qint64 events = 0;
    };
    struct Day
    {
        QString day;
        qint64 users = 0;
    };
    struct EventCount
    {
        QString name;
        qint64 n = 0;
    };
    struct ModeCount
    {
        std::optional<QString> mode;
        qint64 users = 0;
        QString id() const { return mode.value_or(QStringLiteral("unknown")); }
    };
    struct Row
    {
        QString variant;
        qint64 users = 0;
        std::optional<double> sessionsPerUser;
        std::optional<double> activeDaysPerUser;
        std::optional<double> quizzesPerUser;
        std::optional<double> completionRate;
        std::optional<double> abandonRate;
        std::optional<double> avgScore;
        std::optional<double> avgStintSec;
    };
    struct Lift
    {
        std::optional<double> sessions;
        std::optional<double> days;
        std::optional<double> quizzes;
    };
    struct Experiment
    {
        QString name;
        QList<Row> rows;
        Lift lift;
    };

    Totals totals;
    QList<Day> dau;
    QList<EventCount> topEvents7d;
    QList<ModeCount> usersByMode;
    QList<Experiment> experiments;

    // The failure names the first key that is wrong.
    static Result<ABReport> decode(const QByteArray &body);

    // "–" (en dash) for an absent, infinite or NaN value in all three.
    // A signed whole percentage: 0.123 → "+12%", -0.034 → "-3%", -0.004 → "+0%".
    static QString formatLift(std::optional<double> value);
    // Fixed notation with `places` decimals and "." as the point: (2.0, 2) → "2.00".
    static QString formatDecimal(std::optional<double> value, int places);
    // A whole percentage without sign: 0.456 → "46%".
    static QString formatPercent(std::optional<double> value);
};
