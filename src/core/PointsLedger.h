#pragma once

#include "CoreKeys.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <optional>

// A points trophy as the screens show it. The id is new every time the trophy is reported.
struct Trophy
{
    QUuid id;
    QString title;
    QString subtitle;
    QString color; // "#rrggbb", which QML takes as a colour (core links no Qt Gui)
};

// One entry of the fixed trophy table.
struct TrophyDefinition
{
    QString title;
    QString subtitle;
    QString color;
    qint64 threshold = 0;
};

// The lifetime points and the trophies that follow from them. The stored values are shared by every
// window, so each ledger follows the preferences store rather than keeping its own count.
class PointsLedger : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 points READ points NOTIFY pointsChanged)

public:
    static constexpr const char *PointsKey = CoreKeys::QuizPoints;
    static constexpr const char *TrophyOverridePrefix = CoreKeys::TrophyOverridePrefix;

    explicit PointsLedger(QObject *parent = nullptr);

    qint64 points() const { return m_points; }
    // Adds to the stored total (read afresh, so other windows' points are kept), saturating.
    Q_INVOKABLE void addPoints(qint64 points);
    Q_INVOKABLE void setPoints(qint64 points);
    Q_INVOKABLE void setTrophyOverride(const QString &title, bool earned);

    static const QList<TrophyDefinition> &trophyDefinitions();
    std::optional<Trophy> earnedTrophy(const TrophyDefinition &definition) const;
    QList<Trophy> earnedTrophies() const;
    // For QML: maps with "id", "title", "subtitle", "color".
    Q_INVOKABLE QVariantList earnedTrophyList() const;

signals:
    void pointsChanged();
    void trophiesChanged();

private:
    void setPointsValue(qint64 points);
    void onPreferenceChanged(const QString &key);

    qint64 m_points = 0;
    bool m_settingOverride = false;
};
