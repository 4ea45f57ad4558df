#include "SummaryListModel.h"

int SummaryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SummaryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StatsSummaryRow &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return row.name;
    case DetailRole: return StatsSummary::detailText(row.correct, row.attempts);
    case AccuracyRole: return row.accuracy;
    case AttemptsRole: return row.attempts;
    case DeckRole: return row.deck;
    }
    return {};
}

QHash<int, QByteArray> SummaryListModel::roleNames() const
{
    return {{NameRole, "name"}, {DetailRole, "detail"}, {AccuracyRole, "accuracy"}, {AttemptsRole, "attempts"},
            {DeckRole, "deck"}};
}

void SummaryListModel::setRows(const QList<StatsSummaryRow> &rows)
{
    // A reload after an analysis mostly finds the same rows: a reset would remake every delegate, and the
    // old ones linger until their deferred deletion, drawn beside the new.
    if (rows == m_rows)
        return;
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

#include "moc_SummaryListModel.cpp"
