/*
 * Makes the progress classes known to QML and adds a small model for the points ring. Each Foreign
 * struct is only a carrier for the registration macros: QML_FOREIGN points them at the real class,
 * which needs no registration macros of its own. PointsRingModel keeps one total and works out its
 * texts and arc from it at each read.
 */
#pragma once

#include "PointsRing.h"
#include "StatsScreen.h"
#include "TrophiesScreen.h"

#include <QObject>
#include <QtQml/qqml.h>

// The progress screens' state lives in lumoret_progress, which is not a QML module; these make the
// classes types of "Lumoret.Progress".
struct StatsScreenForeign
{
    Q_GADGET
    QML_FOREIGN(StatsScreen)
    QML_NAMED_ELEMENT(StatsScreen)
};

struct TrophiesScreenForeign
{
    Q_GADGET
    QML_FOREIGN(TrophiesScreen)
    QML_NAMED_ELEMENT(TrophiesScreen)
};

// Uncreatable, yet registered, so that QML knows the type of the stats screen's strongest, weakest
// and byType properties.
struct SummaryListModelForeign
{
    Q_GADGET
    QML_FOREIGN(SummaryListModel)
    QML_NAMED_ELEMENT(SummaryListModel)
    QML_UNCREATABLE("Summary rows belong to the stats screen.")
};

struct TrophyListModelForeign
{
    Q_GADGET
    QML_FOREIGN(TrophyListModel)
    QML_NAMED_ELEMENT(TrophyListModel)
    QML_UNCREATABLE("Trophy rows belong to the trophies screen.")
};

// The points ring's texts and arc for one total.
class PointsRingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 quizPoints READ quizPoints WRITE setQuizPoints NOTIFY changed)
    Q_PROPERTY(QString levelText READ levelText NOTIFY changed)
    Q_PROPERTY(QString captionText READ captionText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(double arcFraction READ arcFraction NOTIFY changed)

public:
    using QObject::QObject;
    qint64 quizPoints() const { return m_points; }
    void setQuizPoints(qint64 points)
    {
        if (points == m_points)
            return;
        m_points = points;
        // One signal serves all five properties, as each is derived from m_points; an unchanged
        // total returns above and causes no re-reading.
        emit changed();
    }
    QString levelText() const { return PointsRing::levelText(m_points); }
    QString captionText() const { return PointsRing::captionText(m_points); }
    QString totalText() const { return QString::number(m_points); }
    double arcFraction() const { return PointsRing::arcFraction(m_points); }

signals:
    void changed();

private:
    qint64 m_points = 0;
};
