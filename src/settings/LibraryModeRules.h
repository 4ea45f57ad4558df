#pragma once

#include "LibraryStorage.h"
#include "Preferences.h"

#include <QList>
#include <QString>
#include <QStringList>

// How the library modes are presented. Every screen reads the mode in force the one way (storedLibraryMode:
// nothing stored, or a text that is no mode, is projects); the pickers only differ in what they offer.
namespace LibraryModeRules {

// The mode table: "normal" is titled "Developer" and "projects" "Normal".
QString titleText(LibraryMode mode);
QString captionText(LibraryMode mode);
QString symbolName(LibraryMode mode);

// The settings screen: the mode in force.
LibraryMode settingsSelection(const Preferences &prefs = Preferences::shared());
// The modes the settings picker offers: normal ("Developer") only in developer mode.
QList<LibraryMode> settingsModes(bool developerMode);

// The onboarding picker, which never offers normal: the mode in force, normal showing as projects.
LibraryMode pickerSelection(const Preferences &prefs = Preferences::shared());
// The compact welcome pager's mode page: the mode in force.
LibraryMode compactPagerSelection(const Preferences &prefs = Preferences::shared());
// The modes the onboarding picker offers: every mode but normal.
QList<LibraryMode> pickerModes();
// Run when the onboarding picker comes on screen: "normal" or an invalid text is rewritten to "projects";
// a valid mode and an absent key are left alone.
void normalizeStoredMode(Preferences &prefs = Preferences::shared());

// The style preview: the mode in force; normal shows as normal.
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
