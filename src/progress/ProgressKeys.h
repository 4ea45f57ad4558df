#pragma once

#include "PreferenceKeys.h"

// Preference keys of the question statistics. The texts are what stored preference files hold: never change them.
namespace ProgressKeys {

inline constexpr const char *QuestionStats = PreferenceKeys::QuestionStats.text;
inline constexpr const char *AttemptLog = PreferenceKeys::AttemptLog.text;

} // namespace ProgressKeys
