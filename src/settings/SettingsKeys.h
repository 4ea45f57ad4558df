#pragma once

#include "CoreKeys.h"
#include "PlatformKeys.h"

// Preference keys the settings and onboarding screens read or write. The texts are what stored preference
// files hold: never change them. Keys that belong to subsystems beside this one (library, player, shell) are
// spelled again here because settings may not include their headers; the texts must stay equal.
namespace SettingsKeys {

inline constexpr const char *LibraryMode = CoreKeys::LibraryMode;
inline constexpr const char *CustomAccentColor = PlatformKeys::CustomAccentColor;
inline constexpr const char *LibraryBackground = CoreKeys::LibraryBackground;
// Raised by one each time a new background photo is stored, so open backdrops reload the same file name.
inline constexpr const char *LibraryBackgroundRev = "libraryBackgroundRev";
inline constexpr const char *QuizLibraryBackground = CoreKeys::QuizLibraryBackground;
inline constexpr const char *DebugMeEverything = "debugMeEverything";
inline constexpr const char *UseListLayout = "useListLayout";
inline constexpr const char *StudyFlashcards = "studyflashcards";
inline constexpr const char *AnalyticsOptOut = "analyticsOptOut";
inline constexpr const char *ShareDisplayName = "shareDisplayName";
inline constexpr const char *TrophiesOn = "trophieson";
inline constexpr const char *Apkg = "apkg";

} // namespace SettingsKeys
