/*
 * Maps each library mode to what the screens show for it (title, caption, symbol, sample tabs) and
 * works out which mode each picker marks as selected. The selection functions go through
 * storedLibraryMode and differ only in how they treat normal. Of the functions here only
 * normalizeStoredMode writes to the preferences; the others compute their result on each call and
 * keep no state.
 */
#include "LibraryModeRules.h"

#include "SettingsKeys.h"

#include <QCoreApplication>

namespace LibraryModeRules {

namespace {
const QString modeKey = QString::fromLatin1(SettingsKeys::LibraryMode);

QString storedOrProjects(const Preferences &prefs)
{
    return prefs.text(modeKey);
}

// The functions here belong to no QObject, so this stands in for QObject::tr under a fixed context
// name. Translations are looked up under that name, so changing it detaches the existing ones. The
// lookup runs at call time, so a text follows the translator installed then.
QString tr(const char *text)
{
    return QCoreApplication::translate("LibraryModeRules", text);
}
} // namespace

// The switch has no default branch: a mode added to the enum yields an empty string until it gets
// a case here, in captionText and in symbolName.
QString titleText(LibraryMode mode)
{
    switch (mode) {
    case LibraryMode::simple: return tr("Simple");
    case LibraryMode::normal: return tr("Developer");
    case LibraryMode::projects: return tr("Normal");
    case LibraryMode::clean: return tr("Clean");
    case LibraryMode::teacher: return tr("Teacher");
    }
    return {};
}

QString captionText(LibraryMode mode)
{
    switch (mode) {
    case LibraryMode::simple: return tr("Features larger buttons. Created to test on simple material for 6-8 year olds.");
    case LibraryMode::normal: return tr("Developer Features. Why are you here.");
    case LibraryMode::projects: return tr("Create quizzes and group them with Documents or Folders.");
    case LibraryMode::clean: return tr("Removes certain things from the UI.");
    case LibraryMode::teacher: return tr("Additional Teacher-Specific Features.");
    }
    return {};
}

QString symbolName(LibraryMode mode)
{
    switch (mode) {
    case LibraryMode::simple: return QStringLiteral("face.smiling.fill");
    case LibraryMode::normal: return QStringLiteral("chevron.left.slash.chevron.right");
    case LibraryMode::projects: return QStringLiteral("folder.fill");
    case LibraryMode::clean: return QStringLiteral("bubbles.and.sparkles");
    case LibraryMode::teacher: return QStringLiteral("person.fill");
    }
    return {};
}

LibraryMode settingsSelection(const Preferences &prefs)
{
    return storedLibraryMode(prefs);
}

QList<LibraryMode> settingsModes(bool developerMode)
{
    QList<LibraryMode> modes = allLibraryModes();
    // Filters the local copy, so the remaining modes keep their declaration order.
    if (!developerMode)
        modes.removeAll(LibraryMode::normal);
    return modes;
}

LibraryMode compactPagerSelection(const Preferences &prefs)
{
    return storedLibraryMode(prefs);
}

LibraryMode pickerSelection(const Preferences &prefs)
{
    const LibraryMode mode = storedLibraryMode(prefs);
    // pickerModes() leaves normal out, so returning it would select an entry the picker does not
    // list. This only changes what is shown; the stored text stays until normalizeStoredMode runs.
    return mode == LibraryMode::normal ? LibraryMode::projects : mode;
}

QList<LibraryMode> pickerModes()
{
    return settingsModes(false);
}

void normalizeStoredMode(Preferences &prefs)
{
    // An absent key must stay absent, whatever text() returns for it, so merely showing the picker
    // does not store a choice.
    if (!prefs.contains(modeKey))
        return;
    const QString stored = storedOrProjects(prefs);
    if (stored == QLatin1String("normal") || !libraryModeFromText(stored))
        prefs.setText(modeKey, QStringLiteral("projects"));
}

LibraryMode previewSelection(const Preferences &prefs)
{
    return storedLibraryMode(prefs);
}

QList<PreviewTab> previewTabs(LibraryMode mode, bool trophies)
{
    // Returns before the flag is looked at, so simple mode has the same two tabs with trophies on
    // or off.
    if (mode == LibraryMode::simple)
        return {{tr("Tests"), QStringLiteral("questionmark.text.page.fill")}, {tr("Stars"), QStringLiteral("star.fill")}};
    QList<PreviewTab> tabs{{tr("Library"), QStringLiteral("folder.fill")}};
    if (trophies)
        tabs.append({tr("Trophies"), QStringLiteral("trophy")});
    tabs.append({tr("Planner"), QStringLiteral("calendar")});
    if (mode == LibraryMode::normal)
        tabs.append({tr("Analytics"), QStringLiteral("chart.xyaxis.line")});
    if (mode == LibraryMode::teacher) {
        tabs.append({tr("Converter"), QStringLiteral("doc.on.doc.fill")});
        tabs.append({tr("Web Builder"), QStringLiteral("globe")});
    }
    // Maker closes the list in each mode but simple. Teacher with trophies gives Library,
    // Trophies, Planner, Converter, Web Builder, Maker; clean without them gives Library, Planner,
    // Maker.
    tabs.append({tr("Maker"), QStringLiteral("hammer.fill")});
    return tabs;
}

bool previewLargeTitles(LibraryMode mode)
{
    return mode == LibraryMode::simple;
}

QString previewIdentity(LibraryMode mode, bool trophies)
{
    return libraryModeText(mode) + u'-' + (trophies ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace LibraryModeRules
