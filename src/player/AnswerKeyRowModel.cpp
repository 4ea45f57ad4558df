/*
 * Presents a list of answer-key rows to Qt views as a flat, read-only list and replaces it
 * wholesale when the content differs.
 */
#include "AnswerKeyRowModel.h"

int AnswerKeyRowModel::rowCount(const QModelIndex &parent) const
{
    // A flat list gives its items no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AnswerKeyRowModel::data(const QModelIndex &index, int role) const
{
    // Stops an invalid or out-of-range index before it subscripts m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AnswerKeyRow &row = m_rows[index.row()];
    switch (role) {
    case NumberRole: return row.number;
    case QuestionRole: return row.question;
    case AnswerRole: return row.answer;
    case IsCodeRole: return row.isCode;
    case GraderLogicRole: return row.graderLogic;
    }
    return {};
}

QHash<int, QByteArray> AnswerKeyRowModel::roleNames() const
{
    return {{NumberRole, "number"}, {QuestionRole, "question"}, {AnswerRole, "answer"}, {IsCodeRole, "isCode"},
            {GraderLogicRole, "graderLogic"}};
}

void AnswerKeyRowModel::setRows(const QList<AnswerKeyRow> &rows)
{
    if (rows == m_rows)
        return;
    // The assignment must sit between the two reset calls, which make views discard indexes into
    // the old rows.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

#include "moc_AnswerKeyRowModel.cpp"
