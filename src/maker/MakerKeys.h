#pragma once

#include "PreferenceKeys.h"

// Preference keys of the quiz maker. The texts are what stored preference files hold: never change them.
namespace MakerKeys {

// Set once the device said it can't write explanations: the maker stops offering them.
inline constexpr const char *ExplanationUnsupported = PreferenceKeys::ExplanationUnsupported.text;
// A/B flag: the question assistant in the editor's toolbar.
inline constexpr const char *ToolbarAssist = PreferenceKeys::ToolbarAssist.text;

} // namespace MakerKeys
