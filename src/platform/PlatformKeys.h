#pragma once

// Preference keys of the platform layers. The texts are what stored preference files hold: never change them.
namespace PlatformKeys {

// Where the on-device language model answers, and which model it runs.
inline constexpr const char *LocalModelUrl = "localModelURL";
inline constexpr const char *LocalModelName = "localModelName";

// The library style as its text ("simple", "normal", "projects", "clean", "teacher"): read by subsystems on
// both sides of the core, so it is spelled here.
inline constexpr const char *LibraryMode = "libraryMode";

// The accent colour every window takes ("system" or a colour text).
inline constexpr const char *CustomAccentColor = "customAccentColor";

} // namespace PlatformKeys
