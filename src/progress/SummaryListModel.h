/*
 * Holds one finished list of summary rows for a view and replaces it as a whole through setRows().
 * It neither sorts nor limits the rows, so the order shown is the order given.
 */
#pragma once

#include "StatsSummary.h"

#include <QAbstractListModel>

// Rows of one stats section: name, the "66% · 3 tries" detail, accuracy and attempts.
class SummaryListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Starting past Qt::UserRole keeps these clear of Qt's own roles, of which data() answers only
    // DisplayRole, with the name.
    enum Role { NameRole = Qt::UserRole + 1, DetailRole, AccuracyRole, AttemptsRole, DeckRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<StatsSummaryRow> &rows() const { return m_rows; }
    void setRows(const QList<StatsSummaryRow> &rows);

signals:
    void countChanged();

private:
    QList<StatsSummaryRow> m_rows;
};
