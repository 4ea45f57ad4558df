/*
 * Gathers under one namespace the key names that the debug screen reads, writes and compares, so
 * its code need not know which header owns a key. The constants are compile-time pointers to text
 * defined elsewhere, and no string is spelled here, so a text changed at its owner is followed
 * without an edit. DebugMeEverything.cpp turns them into QString before it asks Preferences.
 */
#pragma once

#include "ABFlags.h"
#include "CoreKeys.h"
#include "MakerKeys.h"
#include "PreferenceKeys.h"

// Preference keys the debug screen switches: the A/B flags and the keys another subsystem below owns are
// named through their headers; every text is the key table's (PreferenceKeys.h).
namespace DebugKeys {

// These four belong to the screen's own switches, not to rows of the flag list. RelayoutOverride
// is only written and removed there, never read back.
inline constexpr const char *DebugMeEverything = PreferenceKeys::DebugMeEverything.text;
inline constexpr const char *Apkg = PreferenceKeys::Apkg.text;
inline constexpr const char *AB = PreferenceKeys::AB.text;
inline constexpr const char *RelayoutOverride = PreferenceKeys::RelayoutOverride.text;

inline constexpr const char *ShowGearVariant = ABFlags::ShowGearVariant;
inline constexpr const char *WorksheetScanLibrary = ABFlags::WorksheetScanLibrary;
inline constexpr const char *RefreshInToolbar = ABFlags::RefreshInToolbar;
inline constexpr const char *MakerRedesign = ABFlags::MakerRedesign;
// Used twice: as a row of the flag list and as the screen's separate relayout switch, so both act
// on one stored value.
inline constexpr const char *Relayout = ABFlags::Relayout;
inline constexpr const char *Engagement = ABFlags::Engagement;
inline constexpr const char *FolderNavigation = ABFlags::FolderNavigation;
inline constexpr const char *NonScroll = ABFlags::NonScroll;
inline constexpr const char *SymbolsPlus = ABFlags::SymbolsPlus;
inline constexpr const char *CardExpand = ABFlags::CardExpand;
inline constexpr const char *CardExpandRe = ABFlags::CardExpandRe;
inline constexpr const char *CircleList = ABFlags::CircleList;
inline constexpr const char *ToolbarAssist = MakerKeys::ToolbarAssist;
inline constexpr const char *ToolTeacher = ABFlags::ToolTeacher;
inline constexpr const char *ScannerRedesign = PreferenceKeys::ScannerRedesign.text;
inline constexpr const char *LiquidGlassFolderCards = ABFlags::LiquidGlassFolderCards;
inline constexpr const char *GlassyScan = ABFlags::GlassyScan;
inline constexpr const char *GlassyApkg = PreferenceKeys::GlassyApkg.text;
inline constexpr const char *QuizLibraryBackground = CoreKeys::QuizLibraryBackground;
inline constexpr const char *ExplanationUnsupported = MakerKeys::ExplanationUnsupported;
inline constexpr const char *TrophiesOn = ABFlags::TrophiesOn;

} // namespace DebugKeys
