#pragma once

#include <QString>

#include <array>

class Preferences;

// The A/B flags as the screens read them: Booleans in the preferences store under their own keys. The
// start-up pass of ABManager assigns them; three flags are switched on at every launch, and until that pass
// runs they read as on whenever nothing is stored, so every reader of those keys goes through isOn().
namespace ABFlags {

// Each flag's raw text: the one place these keys are spelt; the screens' key headers name them from here.
inline constexpr const char *ShowGearVariant = "AB_showGearVariant";
inline constexpr const char *WorksheetScanLibrary = "AB_worksheetscanlibrary";
inline constexpr const char *RefreshInToolbar = "AB_refreshintoolbar";
inline constexpr const char *MakerRedesign = "AB_makerredesign";
inline constexpr const char *Engagement = "AB_engagement";
inline constexpr const char *FolderNavigation = "AB_foldernavi";
inline constexpr const char *NonScroll = "AB_nonscroll";
inline constexpr const char *SymbolsPlus = "AB_symbolsplus";
inline constexpr const char *CardExpand = "AB_cardexpand";
inline constexpr const char *CardExpandRe = "AB_cardexpandre";
inline constexpr const char *CircleList = "AB_circlelist";
inline constexpr const char *ToolbarAssist = "AB_toolbarassist";
inline constexpr const char *ToolTeacher = "AB_toolteacher";
inline constexpr const char *Relayout = "AB_relayout";
inline constexpr const char *GlassyScan = "glassyscan";
inline constexpr const char *GlassyAnki = "glassyanki";
inline constexpr const char *UseRedesignedScanner = "useRedesignedScanner";
inline constexpr const char *LiquidGlassFolderCards = "ab_liquidGlassFolderCards";
inline constexpr const char *QuizLibraryBackground = "quizLibraryBackground";
inline constexpr const char *ExplanationUnsupported = "explanationunsup";
inline constexpr const char *TrophiesOn = "trophieson";

// One of the flags that launch forces on.
bool isForcedOn(const QString &key);

// Stores the forced flags as on, so a switch turned off in the debug screen lasts until the next launch only.
void forceOnAtLaunch(Preferences &prefs);

// The stored Boolean (a value set during the session, e.g. by the debug screen, wins); with nothing
// stored, on for the forced flags and `fallback` for every other key.
bool isOn(const Preferences &prefs, const QString &key, bool fallback = false);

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
