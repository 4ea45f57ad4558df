#pragma once

#include "RecentQuizzesStore.h"

#include <QAbstractListModel>
#include <QList>

// The recent quizzes as the File menu's "Open Recent" lists them, newest first. The quick-action manager
// refills it whenever it rebuilds the quick actions, that is after every change of the recent quizzes.
class RecentQuizzesModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, FileNameRole, PathRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    const QList<RecentQuiz> &entries() const { return m_entries; }
    void setEntries(const QList<RecentQuiz> &entries);

signals:
    void countChanged();

private:
    QList<RecentQuiz> m_entries;
};
