#pragma once

#include "PlatformKeys.h"

// Preference keys the core owns and the subsystems above it read too. The texts are what stored
// preference files hold: never change them.
namespace CoreKeys {

inline constexpr const char *LibraryMode = PlatformKeys::LibraryMode;
// The library's background picture ("none" for none).
inline constexpr const char *LibraryBackground = "libraryBackground";
// Teacher mode: answers shown while a quiz runs.
inline constexpr const char *TeacherShowAnswers = "teacherShowAnswers";
inline constexpr const char *DisplayName = "displayName";
// A/B flag: the library background behind quiz and maker screens too.
inline constexpr const char *QuizLibraryBackground = "AB_quizLibraryBackground";
// The library folder the user chose (its path as UTF-8).
inline constexpr const char *LibraryFolderBookmark = "macLibraryFolderBookmark";
inline constexpr const char *RecentlyDeletedMetadata = "recentlyDeletedMetadata";
inline constexpr const char *QuizPoints = "quizPoints";
// Followed by a trophy's id: a trophy switched on or off by hand.
inline constexpr const char *TrophyOverridePrefix = "trophyOverride-";

} // namespace CoreKeys
