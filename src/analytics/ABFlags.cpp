/*
 * Maps each ABFlag to its raw text and decides which keys read as on, with the forced trio written
 * out once by enum value and twice by key text, so the three lists have to change together.
 */
#include "ABFlags.h"

#include "Preferences.h"

namespace ABFlags {

namespace {

// Indexed by the numeric value of ABFlag, so the order must match the enum; two swapped entries
// would store each flag under the other's key.
constexpr std::array<const char *, Count> rawTexts = {
    ShowGearVariant, WorksheetScanLibrary, RefreshInToolbar, MakerRedesign, Engagement, FolderNavigation, NonScroll,
    SymbolsPlus, CardExpand, CardExpandRe, CircleList, ToolbarAssist, ToolTeacher, Relayout, GlassyScan, GlassyAnki,
    UseRedesignedScanner, LiquidGlassFolderCards, QuizLibraryBackground, ExplanationUnsupported, TrophiesOn,
};

} // namespace

const std::array<ABFlag, Count> &all()
{
    static const std::array<ABFlag, Count> flags = [] {
        std::array<ABFlag, Count> list{};
        for (int i = 0; i < Count; ++i)
            list[size_t(i)] = ABFlag(i);
        return list;
    }();
    return flags;
}

QString rawText(ABFlag flag)
{
    return QLatin1String(rawTexts[size_t(flag)]);
}

bool isForcedOn(ABFlag flag)
{
    return flag == ABFlag::refreshintoolbar || flag == ABFlag::makerredesign || flag == ABFlag::relayout;
}

bool isForcedOn(const QString &key)
{
    return key == QLatin1String(RefreshInToolbar) || key == QLatin1String(MakerRedesign)
           || key == QLatin1String(Relayout);
}

void forceOnAtLaunch(Preferences &prefs)
{
    for (const char *key : {RefreshInToolbar, MakerRedesign, Relayout})
        prefs.setBool(QLatin1String(key), true);
}

bool isOn(const Preferences &prefs, const QString &key)
{
    // Asks whether a value is missing, not whether it is false: a stored false goes on to flag()
    // and reads as off.
    if (isForcedOn(key) && !prefs.boolValue(key))
        return true;
    return prefs.flag(key);
}

} // namespace ABFlags
