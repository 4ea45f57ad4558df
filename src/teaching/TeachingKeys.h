#pragma once

// Preference keys of the classroom assignments. The texts are what stored preference files hold: never change them.
namespace TeachingKeys {

inline constexpr const char *ClassKitAssignments = "classKitAssignments";
inline constexpr const char *ShareDisplayName = "shareDisplayName"; // the name nearby sending advertises

} // namespace TeachingKeys
