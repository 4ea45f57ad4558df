#pragma once

#include "ABFlags.h"
#include "PlatformKeys.h"

// Preference keys of the application shell: windows, the tabbed root, menus and start-up. The texts are
// what stored preference files hold: never change them.
namespace ShellKeys {

// Unlocks the hidden debug tab and menu.
inline constexpr const char *DebugMeEverything = "debugMeEverything";
inline constexpr const char *HasShownWelcome = "hasShownWelcome";
inline constexpr const char *CustomAccentColor = PlatformKeys::CustomAccentColor;
inline constexpr const char *RecentQuizzes = "recentQuizzes";
inline constexpr const char *MacRecentQuizzes = "macRecentQuizzes";
// Switches the tabbed root and its toolbar read (the A/B flags among them).
inline constexpr const char *AnkiMode = "ankimode";
inline constexpr const char *TrophiesOn = ABFlags::TrophiesOn;
inline constexpr const char *AB = "AB";
inline constexpr const char *WorksheetScanLibrary = ABFlags::WorksheetScanLibrary;
inline constexpr const char *ShowGearVariant = ABFlags::ShowGearVariant;
inline constexpr const char *Apkg = "apkg";
inline constexpr const char *GlassyScan = ABFlags::GlassyScan;
inline constexpr const char *GlassyAnki = ABFlags::GlassyAnki;

} // namespace ShellKeys
