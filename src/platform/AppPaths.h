#pragma once

#include <QString>

// Where the application's files live on this machine.
namespace AppPaths {

// ~/.config/Lumoret: the preferences file.
QString configFolder();
// ~/.local/share/Lumoret: small stores of the application (suite preferences, classroom store…).
QString dataFolder();
// ~/Documents/Lumoret: the library when the user has not chosen a folder. Created on first use.
QString documentsLibrary();

} // namespace AppPaths
