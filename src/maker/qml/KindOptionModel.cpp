/*
 * Serves a list of options, fixed at construction, as rows with a value and a label for QML.
 */
#include "KindOptionModel.h"

KindOptionModel::KindOptionModel(QList<Option> options, QObject *parent)
    : QAbstractListModel(parent), m_options(std::move(options))
{
}

int KindOptionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant KindOptionModel::data(const QModelIndex &index, int role) const
{
    // checkIndex refuses an invalid index, a child index and a row outside the list, so at() below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Option &option = m_options.at(index.row());
    switch (role) {
    case ValueRole: return option.value;
    case LabelRole: return option.label;
    default: return {};
    }
}

QHash<int, QByteArray> KindOptionModel::roleNames() const
{
    return {{ValueRole, "value"}, {LabelRole, "label"}};
}
