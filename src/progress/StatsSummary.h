#pragma once

#include "QuizStatsStore.h"

#include <QList>
#include <QMap>
#include <QString>

// One row of the stats screen: a quiz (by display name) or a question kind, with its accuracy.
struct StatsSummaryRow
{
    QString name;
    QString deck; // the deck as recorded; empty for question kinds
    double accuracy = 0; // orders the rows
    qint64 attempts = 0;
    qint64 correct = 0;

    friend bool operator==(const StatsSummaryRow &, const StatsSummaryRow &) = default;
};

// The figures of the stats screen, computed from the per-question tallies.
namespace StatsSummary {

inline constexpr int SectionSize = 5;

// The deck of a stat key: everything before the first "||", so decks with single bars stay apart.
QString deckOf(const QString &statKey);
// The deck read as a file path: its last component without the extension.
QString displayName(const QString &deck);
// The kind's row: "Explanation Question", "Typed Question", "Fill in the Blank", "HTML Code" or "Multiple Choice"
// (which takes any other word too).
QString typeLabel(const QStringList &type);
// "67% · 3 tries": the whole percentage of right answers, rounded as the quiz score is.
QString detailText(qint64 correct, qint64 attempts);

// One row per deck, lowest accuracy first.
QList<StatsSummaryRow> quizSummaries(const QMap<QString, QuizStatEntry> &stats);
// One row per type label, highest accuracy first.
QList<StatsSummaryRow> typeSummaries(const QMap<QString, QuizStatEntry> &stats);

// The first five of the ascending list.
QList<StatsSummaryRow> weakest(const QList<StatsSummaryRow> &ascending);
// The last five, highest first.
QList<StatsSummaryRow> strongest(const QList<StatsSummaryRow> &ascending);

} // namespace StatsSummary
