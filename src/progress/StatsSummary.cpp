/*
 * Turns per-question tallies into the rows of the statistics screen. quizSummaries() groups them
 * by the deck part of the key, typeSummaries() by the label of the question kind, and both add up
 * the counts before dividing, so a much-tried question weighs more than one tried once. weakest()
 * and strongest() only cut from the list they are given and rely on the ascending order
 * quizSummaries() returns.
 */
#include "StatsSummary.h"
#include "MessageText.h"

#include "Percentage.h"
#include "QuizDocument.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>

namespace {

struct Tally
{
    qint64 attempts = 0;
    qint64 correct = 0;
};

// Holds a sum at the end of the range, as signed overflow is undefined. Only operands of the same
// sign can overflow, so the sign of b tells which end: the maximum plus 1 stays the maximum.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// No attempts count as 0.0, which avoids 0/0, a NaN that would break the ordering the sorts rely
// on.
double accuracyOf(const Tally &tally)
{
    return tally.attempts == 0 ? 0.0 : double(tally.correct) / double(tally.attempts);
}

} // namespace

namespace StatsSummary {

QString deckOf(const QString &statKey)
{
    const qsizetype split = statKey.indexOf(QLatin1String("||"));
    return split < 0 ? statKey : statKey.left(split);
}

QString displayName(const QString &deck)
{
    // For example "notes/bio.v2.json" gives "bio.v2", as only the last extension goes, while
    // ".bio" stays whole because its dot is at 0.
    const QString name = QFileInfo(deck).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot is part of the name, as with hidden files.
    return dot > 0 ? name.left(dot) : name;
}

QString typeLabel(const QStringList &type)
{
    switch (screenKind(type)) {
    case QuestionKind::Explain: return QCoreApplication::translate("StatsSummary", "Explanation Question");
    case QuestionKind::Typed: return QCoreApplication::translate("StatsSummary", "Typed Question");
    case QuestionKind::Blank: return QCoreApplication::translate("StatsSummary", "Fill in the Blank");
    case QuestionKind::Code: return QCoreApplication::translate("StatsSummary", "HTML Code");
    case QuestionKind::Choice: break;
    }
    return QCoreApplication::translate("StatsSummary", "Multiple Choice");
}

QString detailText(qint64 correct, qint64 attempts)
{
    return QCoreApplication::translate("StatsSummary", "%1% \u00B7 ").arg(Percentage::of(correct, attempts))
           + MessageText::counted(attempts, QStringLiteral("1 try"), QStringLiteral("%1 tries"));
}

QList<StatsSummaryRow> quizSummaries(const QMap<QString, QuizStatEntry> &stats)
{
    // Keys are sorted, so one deck's keys are mostly neighbours: keep the last deck's row at hand.
    QHash<QString, Tally> tallies;
    // The hash has no dependable order, so this list keeps decks as first met, which fixes the
    // order of equal accuracies after the stable sort.
    QList<QString> order;
    QString lastDeck;
    Tally *last = nullptr;
    for (auto it = stats.constBegin(); it != stats.constEnd(); ++it) {
        const QString deck = deckOf(it.key());
        if (!last || deck != lastDeck) {
            auto found = tallies.find(deck);
            // A deck can come up again: the keys "A", "A b||q" and "A||q" sort in that order, and
            // the first and third both belong to deck "A".
            if (found == tallies.end()) {
                found = tallies.insert(deck, Tally());
                order.append(deck);
            }
            // An insertion may move the hash's values, so the pointer is taken anew after it and
            // never used across one.
            last = &found.value();
            lastDeck = deck;
        }
        last->attempts = saturatingAdd(last->attempts, it->attempts);
        last->correct = saturatingAdd(last->correct, it->correct);
    }
    QList<StatsSummaryRow> rows;
    rows.reserve(order.size());
    for (const QString &deck : order) {
        const Tally &tally = tallies[deck];
        rows.append({displayName(deck), deck, accuracyOf(tally), tally.attempts, tally.correct});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StatsSummaryRow &a, const StatsSummaryRow &b) { return a.accuracy < b.accuracy; });
    return rows;
}

QList<StatsSummaryRow> typeSummaries(const QMap<QString, QuizStatEntry> &stats)
{
    // One tally per label, in the order labels are first met.
    QList<QString> labels;
    QList<Tally> tallies;
    for (const QuizStatEntry &entry : stats) {
        const QString label = typeLabel(entry.type);
        qsizetype index = labels.indexOf(label);
        if (index < 0) {
            index = labels.size();
            labels.append(label);
            tallies.append(Tally());
        }
        tallies[index].attempts = saturatingAdd(tallies[index].attempts, entry.attempts);
        tallies[index].correct = saturatingAdd(tallies[index].correct, entry.correct);
    }
    QList<StatsSummaryRow> rows;
    for (qsizetype i = 0; i < labels.size(); ++i)
        rows.append({labels[i], QString(), accuracyOf(tallies[i]), tallies[i].attempts, tallies[i].correct});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StatsSummaryRow &a, const StatsSummaryRow &b) { return a.accuracy > b.accuracy; });
    return rows;
}

QList<StatsSummaryRow> weakest(const QList<StatsSummaryRow> &ascending)
{
    return ascending.mid(0, SectionSize);
}

// Walks back from the end, so equal accuracies come out in reverse order. With fewer than ten rows
// the two sections overlap: of 7 rows, weakest() takes 0 to 4 and this takes 6 to 2, sharing 2, 3
// and 4.
QList<StatsSummaryRow> strongest(const QList<StatsSummaryRow> &ascending)
{
    QList<StatsSummaryRow> rows;
    for (qsizetype i = ascending.size() - 1; i >= 0 && rows.size() < SectionSize; --i)
        rows.append(ascending[i]);
    return rows;
}

} // namespace StatsSummary
