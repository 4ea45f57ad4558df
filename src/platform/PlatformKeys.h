#pragma once

// Preference keys of the platform layers. The texts are what stored preference files hold: never change them.
namespace PlatformKeys {

// Where the on-device language model answers, and which model it runs.
inline constexpr const char *LocalModelUrl = "localModelURL";
inline constexpr const char *LocalModelName = "localModelName";

} // namespace PlatformKeys
