#pragma once

#include "ABFlags.h"
#include "CoreKeys.h"
#include "MakerKeys.h"

// Preference keys the debug screen switches. Those another subsystem below owns are named through its
// header; the rest are read by the shell, library and player, which the debug tools may not include, so
// their texts are repeated here. The texts are what stored preference files hold: never change them.
namespace DebugKeys {

inline constexpr const char *DebugMeEverything = "debugMeEverything";
inline constexpr const char *Apkg = "apkg";
inline constexpr const char *AB = "AB";
inline constexpr const char *RelayoutOverride = "AB_relayout_override";

inline constexpr const char *ShowGearVariant = "AB_showGearVariant";
inline constexpr const char *WorksheetScanLibrary = "AB_worksheetscanlibrary";
inline constexpr const char *RefreshInToolbar = ABFlags::RefreshInToolbar;
inline constexpr const char *MakerRedesign = ABFlags::MakerRedesign;
inline constexpr const char *Relayout = ABFlags::Relayout;
inline constexpr const char *Engagement = "AB_engagement";
inline constexpr const char *FolderNavigation = "AB_foldernavi";
inline constexpr const char *NonScroll = "AB_nonscroll";
inline constexpr const char *SymbolsPlus = "AB_symbolsplus";
inline constexpr const char *CardExpand = "AB_cardexpand";
inline constexpr const char *CardExpandRe = "AB_cardexpandre";
inline constexpr const char *CircleList = "AB_circlelist";
inline constexpr const char *ToolbarAssist = MakerKeys::ToolbarAssist;
inline constexpr const char *ToolTeacher = "AB_toolteacher";
inline constexpr const char *ScannerRedesign = "AB_scannerredesign";
inline constexpr const char *LiquidGlassFolderCards = "ab_liquidGlassFolderCards";
inline constexpr const char *GlassyScan = "glassyscan";
inline constexpr const char *GlassyApkg = "glassyapkg";
inline constexpr const char *QuizLibraryBackground = CoreKeys::QuizLibraryBackground;
inline constexpr const char *ExplanationUnsupported = MakerKeys::ExplanationUnsupported;
inline constexpr const char *TrophiesOn = "trophieson";

} // namespace DebugKeys
