#pragma once

#include "ABFlags.h"
#include "CoreKeys.h"
#include "PreferenceKeys.h"

// Preference keys the library screens read and write. The texts are what stored preference files hold:
// never change them.
namespace LibraryKeys {

inline constexpr const char *LibraryMode = CoreKeys::LibraryMode;
inline constexpr const char *LibraryBackground = CoreKeys::LibraryBackground;
inline constexpr const char *CustomAccentColor = PreferenceKeys::CustomAccentColor.text;
inline constexpr const char *UseListLayout = PreferenceKeys::UseListLayout.text;

// Each followed by a quiz's file name (extension included, no folder): files of the same name share one
// appearance, which survives a move or an archive but not a rename. The widget data reads them too.
inline constexpr const char *QuizColorPrefix = PreferenceKeys::QuizColorPrefix.text;   // integer, palette index of the first colour
inline constexpr const char *QuizColor2Prefix = PreferenceKeys::QuizColor2Prefix.text; // integer, palette index of the second colour
inline constexpr const char *QuizSymbolPrefix = PreferenceKeys::QuizSymbolPrefix.text; // integer, index into the card symbols
inline constexpr const char *QuizPinnedPrefix = PreferenceKeys::QuizPinnedPrefix.text; // Boolean
// Integer 0xRRGGBB: the accent a colour index of 12 (the accent's slot) stands for on this card, kept from
// when the card took it, so a later accent change leaves the card as it was. Older stores lack it: the
// first read keeps the accent of that moment.
inline constexpr const char *QuizAccentColorPrefix = PreferenceKeys::QuizAccentColorPrefix.text;
inline constexpr const char *QuizAccentColor2Prefix = PreferenceKeys::QuizAccentColor2Prefix.text;

// A/B flags the library reads.
inline constexpr const char *SymbolsPlus = ABFlags::SymbolsPlus;
inline constexpr const char *CardExpand = ABFlags::CardExpand;
inline constexpr const char *CardExpandRe = ABFlags::CardExpandRe;
inline constexpr const char *CircleList = ABFlags::CircleList;
inline constexpr const char *LiquidGlassFolderCards = ABFlags::LiquidGlassFolderCards;
inline constexpr const char *RefreshInToolbar = ABFlags::RefreshInToolbar;
inline constexpr const char *Relayout = ABFlags::Relayout;
// Plain settings, not A/B flags.
inline constexpr const char *AB = PreferenceKeys::AB.text;
inline constexpr const char *Apkg = PreferenceKeys::Apkg.text;

} // namespace LibraryKeys
