/*
 * Serves the sidebar sections to QML as a flat list, taking each row's texts from MacSections and
 * resetting as a whole when the list changes.
 */
#include "MacSectionModel.h"

#include "MacRootView.h"

MacSectionModel::MacSectionModel(QObject *parent) : QAbstractListModel(parent) {}

int MacSectionModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant MacSectionModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, so the at() below cannot run past the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MacSection section = m_sections.at(index.row());
    switch (role) {
    case SectionRole: return MacSections::rawValue(section);
    case TitleRole: return MacSections::title(section);
    case SystemImageRole: return MacSections::systemImage(section);
    default: return {};
    }
}

QHash<int, QByteArray> MacSectionModel::roleNames() const
{
    return {{SectionRole, "section"}, {TitleRole, "title"}, {SystemImageRole, "systemImage"}};
}

void MacSectionModel::setSections(const QList<MacSection> &sections)
{
    if (sections == m_sections)
        return;
    beginResetModel();
    m_sections = sections;
    endResetModel();
}
