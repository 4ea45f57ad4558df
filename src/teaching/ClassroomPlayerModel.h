#pragma once

#include "ClassroomProtocol.h"

#include <QAbstractListModel>

// Players as the classroom screens list them: name, score, rank (equal scores share one, classroomRanks)
// and whether the row is the viewer's own.
class ClassroomPlayerModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, ScoreRole, RankRole, MineRole };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_players.size()); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Keeps at most limit players (all when negative); nothing is signalled when nothing changed.
    void setPlayers(const QList<ClassroomPlayer> &players, const QString &me = QString(), int limit = -1);

signals:
    void countChanged();

private:
    QList<ClassroomPlayer> m_players;
    QList<int> m_ranks;
    QString m_me;
};
