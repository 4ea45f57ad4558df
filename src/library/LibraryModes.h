#pragma once

#include "Preferences.h"

#include <QString>
#include <QUrl>

// The library mode and background tests every library screen shares, on the mode in force
// (storedLibraryMode: nothing stored, or a text that is no mode, is projects).
namespace LibraryModes {

// Stands for "no single file" when a quiz is built from the whole library or a subject.
inline constexpr const char *WholeLibraryPath = "/wlp-mode";
// The same as a file URL, made once.
QUrl wholeLibraryUrl();

bool isSimpleMode(const Preferences &prefs = Preferences::shared());
bool isTeacherMode(const Preferences &prefs = Preferences::shared());
bool isCleanMode(const Preferences &prefs = Preferences::shared());
// The "Projects" card and section: in the projects mode, and for a text that is no mode at all.
bool showsProjects(const Preferences &prefs = Preferences::shared());
// "libraryBackground" is anything but exactly "none" (the empty text included).
bool hasLibraryBackground(const Preferences &prefs = Preferences::shared());

} // namespace LibraryModes
