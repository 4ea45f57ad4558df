#pragma once

#include "PreferenceKeys.h"

// Preference keys of the quiz and study screens. The texts are what stored preference files hold: never
// change them.
namespace PlayerKeys {

// A/B flag: feedback and celebration while answering.
inline constexpr const char *Engagement = PreferenceKeys::Engagement.text;
// Study as flashcards rather than as a list.
inline constexpr const char *StudyFlashcards = PreferenceKeys::StudyFlashcards.text;

} // namespace PlayerKeys
