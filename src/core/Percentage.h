#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

// Whole percentages of counts (a score, an accuracy), computed in integers: a fraction taken through a
// double can land just below the whole number (29 of 100 gave 28.999…%).
namespace Percentage {

// part of whole as a whole percentage, rounded to the nearest with halves away from zero (2 of 3 is 67,
// 1 of 8 is 13); 0 when whole is 0 or less.
constexpr qint64 of(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 0;
    // 128 bits, so no stored count can overflow on the way.
    const __int128 twice = __int128(part) * 200;
    const __int128 rounded = (twice >= 0 ? twice + whole : twice - whole) / (__int128(whole) * 2);
    return qint64(std::clamp<__int128>(rounded, std::numeric_limits<qint64>::min(),
                                       std::numeric_limits<qint64>::max()));
}

} // namespace Percentage
