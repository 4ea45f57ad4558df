/*
 * Serves the group switches to the view as a flat list; it only shows their state, and a switch is
 * changed through the form.
 */
#include "SetupGroupModel.h"

int SetupGroupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SetupGroupModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SetupGroup &group = m_rows[index.row()];
    switch (role) {
    case NameRole: return group.name;
    case LabelRole: return group.label;
    case CountRole: return group.count;
    case IsOnRole: return group.on;
    }
    return {};
}

QHash<int, QByteArray> SetupGroupModel::roleNames() const
{
    return {{NameRole, "name"}, {LabelRole, "label"}, {CountRole, "count"}, {IsOnRole, "isOn"}};
}

void SetupGroupModel::setRows(const QList<SetupGroup> &rows)
{
    // A reset rebuilds the delegates, so it is skipped when no name, label, count or switch
    // differs.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

#include "moc_SetupGroupModel.cpp"
