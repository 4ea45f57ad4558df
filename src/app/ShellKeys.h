#pragma once

#include "ABFlags.h"
#include "PreferenceKeys.h"

// Preference keys of the application shell: windows, the tabbed root, menus and start-up. The texts are
// what stored preference files hold: never change them.
namespace ShellKeys {

// Unlocks the hidden debug tab and menu.
inline constexpr const char *DebugMeEverything = PreferenceKeys::DebugMeEverything.text;
inline constexpr const char *HasShownWelcome = PreferenceKeys::HasShownWelcome.text;
inline constexpr const char *CustomAccentColor = PreferenceKeys::CustomAccentColor.text;
inline constexpr const char *RecentQuizzes = PreferenceKeys::RecentQuizzes.text;
inline constexpr const char *MacRecentQuizzes = PreferenceKeys::MacRecentQuizzes.text;
// Switches the tabbed root and its toolbar read (the A/B flags among them).
inline constexpr const char *AnkiMode = PreferenceKeys::AnkiMode.text;
inline constexpr const char *TrophiesOn = ABFlags::TrophiesOn;
inline constexpr const char *AB = PreferenceKeys::AB.text;
inline constexpr const char *WorksheetScanLibrary = ABFlags::WorksheetScanLibrary;
inline constexpr const char *ShowGearVariant = ABFlags::ShowGearVariant;
inline constexpr const char *Apkg = PreferenceKeys::Apkg.text;
inline constexpr const char *GlassyScan = ABFlags::GlassyScan;
inline constexpr const char *GlassyAnki = ABFlags::GlassyAnki;

} // namespace ShellKeys
