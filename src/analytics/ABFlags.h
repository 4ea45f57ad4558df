#pragma once

#include <QString>

class Preferences;

// The A/B flags as the screens read them: Booleans in the preferences store under their own keys.
// Three flags are switched on at every launch by the flag pass; until that pass runs at start-up they
// read as on whenever nothing is stored, so every reader of those keys goes through isOn().
namespace ABFlags {

inline constexpr const char *RefreshInToolbar = "AB_refreshintoolbar";
inline constexpr const char *MakerRedesign = "AB_makerredesign";
inline constexpr const char *Relayout = "AB_relayout";

// One of the flags that launch forces on.
bool isForcedOn(const QString &key);

// The launch pass: stores the forced flags as on, so a switch turned off in the debug screen lasts until
// the next launch only.
void forceOnAtLaunch(Preferences &prefs);

// The stored Boolean (a value set during the session, e.g. by the debug screen, wins); with nothing
// stored, on for the forced flags and `fallback` for every other key.
bool isOn(const Preferences &prefs, const QString &key, bool fallback = false);

} // namespace ABFlags
