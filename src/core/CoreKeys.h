#pragma once

#include "PreferenceKeys.h"

// Preference keys the core owns and the subsystems above it read too. The texts are what stored
// preference files hold: never change them.
namespace CoreKeys {

inline constexpr const char *LibraryMode = PreferenceKeys::LibraryMode.text;
// The library's background picture ("none" for none).
inline constexpr const char *LibraryBackground = PreferenceKeys::LibraryBackground.text;
// Teacher mode: answers shown while a quiz runs.
inline constexpr const char *TeacherShowAnswers = PreferenceKeys::TeacherShowAnswers.text;
inline constexpr const char *DisplayName = PreferenceKeys::DisplayName.text;
// A/B flag: the library background behind quiz and maker screens too.
inline constexpr const char *QuizLibraryBackground = PreferenceKeys::QuizLibraryBackground.text;
// The library folder the user chose (its path as UTF-8).
inline constexpr const char *LibraryFolderBookmark = PreferenceKeys::LibraryFolderBookmark.text;
inline constexpr const char *RecentlyDeletedMetadata = PreferenceKeys::RecentlyDeletedMetadata.text;
inline constexpr const char *QuizPoints = PreferenceKeys::QuizPoints.text;
// Followed by a trophy's id: a trophy switched on or off by hand.
inline constexpr const char *TrophyOverridePrefix = PreferenceKeys::TrophyOverridePrefix.text;
// The per-file keys of a quiz card's look (a prefix, then the file's name): the bin keeps their values with a
// deleted file and gives them back to the file it restores.
inline constexpr const char *QuizLookPrefixes[] = {
    PreferenceKeys::QuizColorPrefix.text,       PreferenceKeys::QuizColor2Prefix.text,
    PreferenceKeys::QuizSymbolPrefix.text,      PreferenceKeys::QuizPinnedPrefix.text,
    PreferenceKeys::QuizAccentColorPrefix.text, PreferenceKeys::QuizAccentColor2Prefix.text};

} // namespace CoreKeys
