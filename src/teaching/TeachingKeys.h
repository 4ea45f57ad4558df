#pragma once

#include "PreferenceKeys.h"

// Preference keys of the classroom assignments. The texts are what stored preference files hold: never change them.
namespace TeachingKeys {

inline constexpr const char *ClassKitAssignments = PreferenceKeys::ClassKitAssignments.text;
inline constexpr const char *ShareDisplayName = PreferenceKeys::ShareDisplayName.text; // the name nearby sending advertises

} // namespace TeachingKeys
