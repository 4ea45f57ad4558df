/*
 * Decides when a run crosses from one question group to another and tallies the results of a
 * group. Group membership comes from comparing group names, looked up through the question key
 * each result carries.
 */
#include "GroupRecap.h"

#include "PlayerTexts.h"

#include <QHash>

namespace GroupRecaps {

bool groupChangedAt(const PlayList &questions, int newIndex)
{
    // Index 0 has no predecessor to compare with, so the first question never counts as a change.
    if (newIndex < 1 || newIndex >= questions.size())
        return false;
    return groupName(questions[newIndex - 1].second) != groupName(questions[newIndex].second);
}

GroupRecap make(const PlayList &questions, const QList<QuizResult> &results, int k)
{
    GroupRecap recap;
    recap.id = QUuid::createUuid();
    // Out of range, the recap carries just its id, with an empty name and zero counts.
    if (k < 0 || k >= questions.size())
        return recap;
    const QString name = groupName(questions[k].second);
    // A key asked more than once keeps the group of its last occurrence.
    QHash<QString, const Question *> byKey;
    for (const QuestionEntry &entry : questions)
        byKey.insert(entry.first, &entry.second.get());
    // Results whose key is not among the questions are skipped. Three right and two wrong give
    // total 5, correct 3 and two missed lines.
    for (const QuizResult &result : results) {
        const auto it = byKey.constFind(result.question);
        if (it == byKey.constEnd() || groupName(**it) != name)
            continue;
        ++recap.total;
        if (result.isCorrect) {
            ++recap.correct;
        } else {
            recap.missed.append(MissedLine{QUuid::createUuid(), PlayerTexts::displayQuestion(result.question, *it),
                                           result.correctAnswers.join(QStringLiteral(", "))});
        }
    }
    // Substituted after the matching above, which needs the raw, possibly empty name.
    recap.name = name.isEmpty() ? QStringLiteral("Ungrouped") : name;
    return recap;
}

} // namespace GroupRecaps
