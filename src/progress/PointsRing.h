#pragma once

#include <QString>

// The points ring's figures: a level every 1000 points. Division truncates toward zero and the
// remainder keeps the sign of the points, so negative totals (possible through the debug screen) read
// "Lv 0" and "-500 / 1000 XP"; the arc itself never goes below empty.
namespace PointsRing {

inline constexpr qint64 PointsPerLevel = 1000;

qint64 level(qint64 points);
qint64 pointsIntoLevel(qint64 points);
// pointsIntoLevel / 1000: the ring's progress as a number (may be negative).
double progress(qint64 points);
// The drawn arc: progress clamped to 0..1.
double arcFraction(qint64 points);
QString levelText(qint64 points);   // "Lv 3"
QString captionText(qint64 points); // "500 / 1000 XP"

} // namespace PointsRing
