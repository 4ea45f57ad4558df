#pragma once

// Preference keys of the question statistics. The texts are what stored preference files hold: never change them.
namespace ProgressKeys {

inline constexpr const char *QuestionStats = "lumoretQuestionStats";
inline constexpr const char *AttemptLog = "lumoretAttemptLog";

} // namespace ProgressKeys
