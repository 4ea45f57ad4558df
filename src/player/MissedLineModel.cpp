/*
 * Exposes the missed questions of a recap to Qt views by role name, replacing the whole list on
 * each change.
 */
#include "MissedLineModel.h"

int MissedLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MissedLineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MissedLine &line = m_rows[index.row()];
    switch (role) {
    case QuestionRole: return line.question;
    case AnswerRole: return line.answer;
    }
    return {};
}

QHash<int, QByteArray> MissedLineModel::roleNames() const
{
    return {{QuestionRole, "question"}, {AnswerRole, "answer"}};
}

void MissedLineModel::setRows(const QList<MissedLine> &rows)
{
    // Equality includes each line's id, and recaps get fresh ids, so the same questions from a new
    // recap still reset the model. Two empty lists compare equal.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

#include "moc_MissedLineModel.cpp"
