#pragma once

#include "ABFlags.h"
#include "CoreKeys.h"
#include "PlatformKeys.h"

// Preference keys the library screens read and write. The texts are what stored preference files hold:
// never change them.
namespace LibraryKeys {

inline constexpr const char *LibraryMode = CoreKeys::LibraryMode;
inline constexpr const char *LibraryBackground = CoreKeys::LibraryBackground;
inline constexpr const char *CustomAccentColor = PlatformKeys::CustomAccentColor;
inline constexpr const char *UseListLayout = "useListLayout";

// Each followed by a quiz's file name (extension included, no folder): files of the same name share one
// appearance, which survives a move or an archive but not a rename. The widget data reads them too.
inline constexpr const char *QuizColorPrefix = "quizColor-";   // integer, palette index of the first colour
inline constexpr const char *QuizColor2Prefix = "quizColor2-"; // integer, palette index of the second colour
inline constexpr const char *QuizSymbolPrefix = "quizSymbol-"; // integer, index into the card symbols
inline constexpr const char *QuizPinnedPrefix = "quizPinned-"; // Boolean

// A/B flags the library reads.
inline constexpr const char *SymbolsPlus = ABFlags::SymbolsPlus;
inline constexpr const char *CardExpand = ABFlags::CardExpand;
inline constexpr const char *CardExpandRe = ABFlags::CardExpandRe;
inline constexpr const char *CircleList = ABFlags::CircleList;
inline constexpr const char *LiquidGlassFolderCards = ABFlags::LiquidGlassFolderCards;
inline constexpr const char *RefreshInToolbar = ABFlags::RefreshInToolbar;
inline constexpr const char *Relayout = ABFlags::Relayout;
// Plain settings, not A/B flags (the shell's keys header names the same texts).
inline constexpr const char *AB = "AB";
inline constexpr const char *Apkg = "apkg";

} // namespace LibraryKeys
