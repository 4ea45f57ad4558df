#pragma once

#include <utility>

// The one "set and report" step of a notifying property: stores value in member and returns true when it
// differs from what was there, so the caller emits its change signal only then.
//     if (assignChanged(m_title, title)) emit titleChanged();
template <typename T, typename U>
bool assignChanged(T &member, U &&value)
{
    if (member == value)
        return false;
    member = std::forward<U>(value);
    return true;
}
