#pragma once

#include "PointsLedger.h"
#include "ViewModelBinding.h"

#include <QAbstractListModel>
#include <QObject>

#include <optional>

// The trophy switches: one row per trophy definition, on while the ledger counts it earned.
class TrophySwitchModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::UserRole + 1, OnRole };

    explicit TrophySwitchModel(QObject *parent = nullptr);

    void setLedger(PointsLedger *ledger);
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<bool> m_on;
    ViewModelBinding<PointsLedger> m_ledger;
};

// The trophy debug screen: sets the lifetime points on the window's ledger it is given and forces
// trophies on or off. All changes go through the ledger's re-reading operations.
class DebugTrophies : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PointsLedger *ledger READ ledger WRITE setLedger NOTIFY ledgerChanged)
    Q_PROPERTY(QString pointsText READ pointsText WRITE setPointsText NOTIFY pointsTextChanged)
    Q_PROPERTY(QString adjustLabel READ adjustLabel NOTIFY pointsChanged)
    Q_PROPERTY(bool canIncrement READ canIncrement NOTIFY pointsChanged)
    Q_PROPERTY(bool canDecrement READ canDecrement NOTIFY pointsChanged)
    Q_PROPERTY(TrophySwitchModel *trophies READ trophies CONSTANT)

public:
    static constexpr qint64 StepperMinimum = 0;
    static constexpr qint64 StepperMaximum = 1000000000;
    static constexpr qint64 Step = 100;

    explicit DebugTrophies(QObject *parent = nullptr);

    PointsLedger *ledger() const { return m_ledger.get(); }
    void setLedger(PointsLedger *ledger);
    QString pointsText() const { return m_pointsText; }
    void setPointsText(const QString &text);
    QString adjustLabel() const;
    bool canIncrement() const;
    bool canDecrement() const;
    TrophySwitchModel *trophies() { return &m_trophies; }

    // An optional sign and digits only, within the signed 64-bit range; anything else is no number.
    static std::optional<qint64> parsePoints(const QString &text);

    // The field shows the current points (each time the screen appears).
    Q_INVOKABLE void fillPointsText();
    // "Set Points": text that does not parse changes nothing.
    Q_INVOKABLE void setPointsFromText();
    // The stepper: +/-100 within 0...1,000,000,000.
    Q_INVOKABLE void stepPoints(int direction);
    Q_INVOKABLE void setTrophyOverride(int row, bool on);
    // Removes the override of every defined trophy; others' keys stay.
    Q_INVOKABLE void clearAllOverrides();

signals:
    void ledgerChanged();
    void pointsTextChanged();
    void pointsChanged();

private:
    qint64 points() const;

    QString m_pointsText;
    TrophySwitchModel m_trophies;
    ViewModelBinding<PointsLedger> m_ledger;
};
