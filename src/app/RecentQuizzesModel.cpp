/*
 * Presents the recent quizzes to QML as a flat list: setEntries replaces the whole list, and rows,
 * roles and count are read from that copy.
 */
#include "RecentQuizzesModel.h"

int RecentQuizzesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant RecentQuizzesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RecentQuiz &entry = m_entries.at(index.row());
    switch (role) {
    case TitleRole: return entry.title;
    case FileNameRole: return entry.fileName;
    case PathRole: return entry.path;
    default: return {};
    }
}

QHash<int, QByteArray> RecentQuizzesModel::roleNames() const
{
    return {{TitleRole, "title"}, {FileNameRole, "fileName"}, {PathRole, "path"}};
}

void RecentQuizzesModel::setEntries(const QList<RecentQuiz> &entries)
{
    // An equal list causes no reset, so views keep their rows when a rebuild changed nothing.
    if (entries == m_entries)
        return;
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = entries;
    endResetModel();
    // Sent after the reset, when count already gives the new size.
    if (countChanges)
        emit countChanged();
}
