#pragma once

#include "PointsLedger.h"
#include "ViewModelBinding.h"

#include <QAbstractListModel>
#include <QObject>

// Trophies as rows: title, subtitle, colour; kept in the order given.
class TrophyListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, ColorRole, IdRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_trophies.size()); }
    void setTrophies(const QList<Trophy> &trophies);

signals:
    void countChanged();

private:
    QList<Trophy> m_trophies;
};

// The trophies tab: the window's earned trophies and lifetime points, with the ring's texts. It takes
// only the window's points ledger, shows what it gives and follows its changes.
class TrophiesScreen : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PointsLedger *ledger READ ledger WRITE setLedger NOTIFY ledgerChanged)
    Q_PROPERTY(TrophyListModel *trophies READ trophies CONSTANT)
    Q_PROPERTY(qint64 quizPoints READ quizPoints NOTIFY pointsChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY pointsChanged)

public:
    explicit TrophiesScreen(QObject *parent = nullptr);

    PointsLedger *ledger() const { return m_ledger.get(); }
    void setLedger(PointsLedger *ledger);
    TrophyListModel *trophies() { return &m_trophies; }
    qint64 quizPoints() const;
    QString pointsText() const { return QString::number(quizPoints()); }

signals:
    void ledgerChanged();
    void pointsChanged();

private:
    void refresh();

    TrophyListModel m_trophies;
    ViewModelBinding<PointsLedger> m_ledger;
};
