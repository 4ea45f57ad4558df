#pragma once

#include "PreferenceKeys.h"
#include <QString>

#include <array>

class Preferences;

// The A/B flags as the screens read them: Booleans in the preferences store under their own keys. The
// start-up pass of ABManager assigns them; three flags are switched on at every launch, and until that pass
// runs they read as on whenever nothing is stored, so every reader of those keys goes through isOn().
namespace ABFlags {

// Each flag's raw text, from the key table; the screens' key headers name them from here.
inline constexpr const char *ShowGearVariant = PreferenceKeys::ShowGearVariant.text;
inline constexpr const char *WorksheetScanLibrary = PreferenceKeys::WorksheetScanLibrary.text;
inline constexpr const char *RefreshInToolbar = PreferenceKeys::RefreshInToolbar.text;
inline constexpr const char *MakerRedesign = PreferenceKeys::MakerRedesign.text;
inline constexpr const char *Engagement = PreferenceKeys::Engagement.text;
inline constexpr const char *FolderNavigation = PreferenceKeys::FolderNavigation.text;
inline constexpr const char *NonScroll = PreferenceKeys::NonScroll.text;
inline constexpr const char *SymbolsPlus = PreferenceKeys::SymbolsPlus.text;
inline constexpr const char *CardExpand = PreferenceKeys::CardExpand.text;
inline constexpr const char *CardExpandRe = PreferenceKeys::CardExpandRe.text;
inline constexpr const char *CircleList = PreferenceKeys::CircleList.text;
inline constexpr const char *ToolbarAssist = PreferenceKeys::ToolbarAssist.text;
inline constexpr const char *ToolTeacher = PreferenceKeys::ToolTeacher.text;
inline constexpr const char *Relayout = PreferenceKeys::Relayout.text;
inline constexpr const char *GlassyScan = PreferenceKeys::GlassyScan.text;
inline constexpr const char *GlassyAnki = PreferenceKeys::GlassyAnki.text;
inline constexpr const char *UseRedesignedScanner = PreferenceKeys::UseRedesignedScanner.text;
inline constexpr const char *LiquidGlassFolderCards = PreferenceKeys::LiquidGlassFolderCards.text;
inline constexpr const char *QuizLibraryBackground = PreferenceKeys::QuizLibraryBackgroundFlag.text;
// Assigned and reported as the others are; no question kind or voice quiz depends on its bucket.
inline constexpr const char *ExplanationUnsupported = PreferenceKeys::ExplanationUnsupported.text;
inline constexpr const char *TrophiesOn = PreferenceKeys::TrophiesOn.text;

// One of the flags that launch forces on.
bool isForcedOn(const QString &key);

// Stores the forced flags as on, so a switch turned off in the debug screen lasts until the next launch only.
void forceOnAtLaunch(Preferences &prefs);

// The stored Boolean (a value set during the session, e.g. by the debug screen, wins); with nothing
// stored, on for the forced flags and the key table's default for every other key.
bool isOn(const Preferences &prefs, const QString &key);

} // namespace ABFlags

// The 21 flags in their fixed order. A flag's raw text is its preference key, its key in the remote
// configuration and in the events' "variants", and the text hashed for its bucket.
enum class ABFlag {
    showGearVariant,
    worksheetscanlibrary,
    refreshintoolbar,
    makerredesign,
    engagement,
    foldernavi,
    nonscroll,
    symbolsplus,
    cardexpand,
    cardexpandre,
    circlelist,
    toolbarassist,
    toolteacher,
    relayout,
    glassyscan,
    glassyanki,
    useRedesignedScanner,
    liquidGlassFolderCards,
    quizLibraryBackground,
    explanationunsup,
    trophieson,
};

namespace ABFlags {

inline constexpr int Count = 21;

// Every flag, in table order.
const std::array<ABFlag, Count> &all();
// The flag's raw text ("AB_showGearVariant", "glassyscan", "ab_liquidGlassFolderCards", …).
QString rawText(ABFlag flag);
// Switched on at every launch, whatever the remote configuration says.
bool isForcedOn(ABFlag flag);

} // namespace ABFlags
