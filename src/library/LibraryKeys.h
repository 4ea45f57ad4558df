#pragma once

// Preference keys the library browser reads. The texts are what stored preference files hold: never
// change them.
namespace LibraryKeys {

// A/B flag: the longer card symbol list.
inline constexpr const char *SymbolsPlus = "AB_symbolsplus";

} // namespace LibraryKeys
