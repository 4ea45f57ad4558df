#pragma once

#include "QuizDocument.h"

#include <QList>
#include <QString>
#include <QUuid>

// One missed question of a finished group.
struct MissedLine
{
    QUuid id;
    QString question; // what the recap shows: the prompt, or the key without one
    QString answer;   // the correct answers joined with ", "

    bool operator==(const MissedLine &) const = default;
};

// The summary of one finished question group.
struct GroupRecap
{
    QUuid id;
    QString name; // "Ungrouped" for the empty group
    int correct = 0;
    int total = 0;
    QList<MissedLine> missed;
};

namespace GroupRecaps {

// Whether stepping to newIndex leaves a group and so calls for a recap.
bool groupChangedAt(const PlayList &questions, int newIndex);

// The recap of the group of the question at position k: every result of that group so far in the run.
GroupRecap make(const PlayList &questions, const QList<QuizResult> &results, int k);

} // namespace GroupRecaps
