#include "ABFlags.h"

#include "Preferences.h"

namespace ABFlags {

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

bool isOn(const Preferences &prefs, const QString &key, bool fallback)
{
    return prefs.boolOr(key, isForcedOn(key) || fallback);
}

} // namespace ABFlags
