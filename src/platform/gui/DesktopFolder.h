#pragma once

#include "Result.h"

#include <QString>

// Showing a folder in the desktop's file manager, the one way every screen does it. Qt hands a folder to
// xdg-open, which it counts as shown once started, even when no program on the machine opens folders and
// nothing appears: so a file manager is looked for first, as xdg-open would find one.
namespace DesktopFolder {

// Whether a program that opens folders is installed: a desktop entry declaring inode/directory in the
// applications folders of XDG_DATA_HOME and XDG_DATA_DIRS.
bool fileManagerInstalled();

// Opens folder in the file manager; when none is installed or it could not be started, a sentence naming
// the folder, so the user can still find it.
Result<void> show(const QString &folder);

} // namespace DesktopFolder
