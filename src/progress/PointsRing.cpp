/*
 * Derives the ring's level, remainder, arc and texts from a point total by dividing by
 * PointsPerLevel.
 */
#include "PointsRing.h"

#include <algorithm>
#include <limits>

namespace PointsRing {

qint64 level(qint64 points)
{
    // Levels count from 1: 2500 points hold 2 whole levels, so the level is 3, with 500 points
    // into it.
    const qint64 whole = points / PointsPerLevel;
    return whole == std::numeric_limits<qint64>::max() ? whole : whole + 1;
}

qint64 pointsIntoLevel(qint64 points)
{
    return points % PointsPerLevel;
}

double progress(qint64 points)
{
    return double(pointsIntoLevel(points)) / double(PointsPerLevel);
}

double arcFraction(qint64 points)
{
    return std::clamp(progress(points), 0.0, 1.0);
}

QString levelText(qint64 points)
{
    return QStringLiteral("Lv %1").arg(level(points));
}

QString captionText(qint64 points)
{
    return QStringLiteral("%1 / 1000 XP").arg(pointsIntoLevel(points));
}

} // namespace PointsRing
