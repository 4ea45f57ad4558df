#pragma once

#include "LibraryStorage.h"
#include "Preferences.h"

#include <QList>
#include <QString>
#include <QStringList>

// How the library modes are presented and how each screen reads the stored "libraryMode". Every screen that
// applies one of these readings calls the function of that name, so the screens never disagree.
namespace LibraryModeRules {

// The mode table: "normal" is titled "Developer" and "projects" "Normal".
QString titleText(LibraryMode mode);
QString captionText(LibraryMode mode);
QString symbolName(LibraryMode mode);

// The settings screen: an absent key reads "projects"; a text that is no mode reads as normal.
LibraryMode settingsSelection(const Preferences &prefs = Preferences::shared());
// The modes the settings picker offers: normal ("Developer") only in developer mode.
QList<LibraryMode> settingsModes(bool developerMode);

// The onboarding picker: "normal", an invalid text and an absent key all read as projects.
LibraryMode pickerSelection(const Preferences &prefs = Preferences::shared());
// The compact welcome pager's mode page: an absent key and a text that is no mode both read as normal.
LibraryMode compactPagerSelection(const Preferences &prefs = Preferences::shared());
// The modes the onboarding picker offers: every mode but normal.
QList<LibraryMode> pickerModes();
// Run when the onboarding picker comes on screen: "normal" or an invalid text is rewritten to "projects";
// a valid mode and an absent key are left alone.
void normalizeStoredMode(Preferences &prefs = Preferences::shared());

// The style preview: an invalid text or absent key shows projects; normal shows as normal.
LibraryMode previewSelection(const Preferences &prefs = Preferences::shared());

// One sample tab of the style preview.
struct PreviewTab
{
    QString title;
    QString symbol;
    bool operator==(const PreviewTab &) const = default;
};
// The preview's sample tabs for a mode; trophies adds "Trophies" after "Library" (not in simple mode).
QList<PreviewTab> previewTabs(LibraryMode mode, bool trophies);
// Simple mode's preview pages show large titles.
bool previewLargeTitles(LibraryMode mode);
// Changes whenever the preview must be rebuilt: the mode's raw value and the trophies flag.
QString previewIdentity(LibraryMode mode, bool trophies);

} // namespace LibraryModeRules
