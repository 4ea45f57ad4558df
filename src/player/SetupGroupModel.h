#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// One group switch of the setup form.
struct SetupGroup
{
    QString name;  // empty for the questions without a group
    QString label; // what the row shows: the name, or "Ungrouped"
    int count = 0;
    bool on = true;

    bool operator==(const SetupGroup &) const = default;
};

class SetupGroupModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole + 1, LabelRole, CountRole, IsOnRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<SetupGroup> &rows() const { return m_rows; }
    void setRows(const QList<SetupGroup> &rows);

private:
    QList<SetupGroup> m_rows;
};
