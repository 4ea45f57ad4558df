/*
 * Serves the review cards to the view as a flat, read-only list that setRows replaces as a whole.
 */
#include "ReviewCardModel.h"

int ReviewCardModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has rows only under the invalid root; a card itself has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReviewCardModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes out of range or from another model before m_rows is accessed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReviewCard &card = m_rows[index.row()];
    switch (role) {
    case PositionRole: return card.position;
    case QuestionRole: return card.question;
    case UserAnswerRole: return card.userAnswer;
    case CorrectAnswersRole: return card.correctAnswers;
    case IsCorrectRole: return card.isCorrect;
    case UnansweredRole: return card.unanswered;
    }
    return {};
}

QHash<int, QByteArray> ReviewCardModel::roleNames() const
{
    return {{PositionRole, "position"},           {QuestionRole, "question"},   {UserAnswerRole, "userAnswer"},
            {CorrectAnswersRole, "correctAnswers"}, {IsCorrectRole, "isCorrect"}, {UnansweredRole, "unanswered"}};
}

void ReviewCardModel::setRows(const QList<ReviewCard> &rows)
{
    // Equal cards cause no reset, so the view keeps its delegates and scroll position when changed
    // fires without new results.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

#include "moc_ReviewCardModel.cpp"
