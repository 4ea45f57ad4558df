#pragma once

#include "GroupRecap.h"

#include <QAbstractListModel>
#include <QList>

// The missed questions of a group recap: what was asked and the correct answers.
class MissedLineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { QuestionRole = Qt::UserRole + 1, AnswerRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MissedLine> &rows() const { return m_rows; }
    void setRows(const QList<MissedLine> &rows);

private:
    QList<MissedLine> m_rows;
};
