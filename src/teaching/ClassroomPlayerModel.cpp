/*
 * Serves a list of players to item views, one row each. setPlayers() swaps in a whole new list,
 * its ranks and the viewer's name under one model reset, and data() answers from those stored
 * values by role.
 */
#include "ClassroomPlayerModel.h"

int ClassroomPlayerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_players.size());
}

QVariant ClassroomPlayerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ClassroomPlayer &player = m_players.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return player.name;
    case ScoreRole:
        return player.score;
    case RankRole:
        // Falls back to the row's position, counted from 1, when no rank is stored for it.
        return m_ranks.value(index.row(), index.row() + 1);
    case MineRole:
        // An empty m_me, the default, marks no row, not even one whose name is empty.
        return !m_me.isEmpty() && player.name == m_me;
    }
    return {};
}

QHash<int, QByteArray> ClassroomPlayerModel::roleNames() const
{
    return {{NameRole, "name"}, {ScoreRole, "score"}, {RankRole, "rank"}, {MineRole, "mine"}};
}

void ClassroomPlayerModel::setPlayers(const QList<ClassroomPlayer> &players, const QString &me, int limit)
{
    const QList<ClassroomPlayer> kept = limit >= 0 ? players.mid(0, limit) : players;
    // Ranks only for lists in score order (the joined list keeps the order of arrival and shows none).
    const QList<int> ranks = classroomRanks(kept);
    if (kept == m_players && me == m_me)
        return;
    // Compared before the assignment below, while m_players still holds the old list.
    const bool countChanges = kept.size() != m_players.size();
    beginResetModel();
    m_players = kept;
    m_ranks = ranks;
    m_me = me;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

#include "moc_ClassroomPlayerModel.cpp"
