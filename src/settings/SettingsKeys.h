#pragma once

#include "CoreKeys.h"
#include "PreferenceKeys.h"

// Preference keys the settings and onboarding screens read or write, picked out of the one key table
// (PreferenceKeys.h), keys of the library, player and shell among them.
namespace SettingsKeys {

inline constexpr const char *LibraryMode = CoreKeys::LibraryMode;
inline constexpr const char *CustomAccentColor = PreferenceKeys::CustomAccentColor.text;
inline constexpr const char *LibraryBackground = CoreKeys::LibraryBackground;
// Raised by one each time a new background photo is stored, so open backdrops reload the same file name.
inline constexpr const char *LibraryBackgroundRev = PreferenceKeys::LibraryBackgroundRev.text;
inline constexpr const char *QuizLibraryBackground = CoreKeys::QuizLibraryBackground;
inline constexpr const char *DebugMeEverything = PreferenceKeys::DebugMeEverything.text;
inline constexpr const char *UseListLayout = PreferenceKeys::UseListLayout.text;
inline constexpr const char *StudyFlashcards = PreferenceKeys::StudyFlashcards.text;
inline constexpr const char *AnalyticsOptOut = PreferenceKeys::AnalyticsOptOut.text;
inline constexpr const char *ShareDisplayName = PreferenceKeys::ShareDisplayName.text;
// The name a student goes by in live classes (and a teacher's name when hosting one).
inline constexpr const char *DisplayName = CoreKeys::DisplayName;
inline constexpr const char *TrophiesOn = PreferenceKeys::TrophiesOn.text;
inline constexpr const char *Apkg = PreferenceKeys::Apkg.text;
// The on-device model server's address, typed in the "On-device AI" section.
inline constexpr const char *LocalModelUrl = PreferenceKeys::LocalModelUrl.text;

} // namespace SettingsKeys
