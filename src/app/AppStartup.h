#pragma once

#include <QUrl>

class QQmlEngine;

// What every process that shows Lumoret's windows does first: application identity, the Material style,
// the platform objects QML reaches, and start-up housekeeping.
namespace AppStartup {

// Before QGuiApplication exists: style and identity.
void configureApplication();
// Once the application exists: leftovers of earlier runs go away.
void housekeeping();
// Makes Preferences, AppNotifications and the accent colour reachable from QML ("Lumoret.Platform").
void registerQmlTypes();
// The main window's QML file.
QUrl mainWindowUrl();

} // namespace AppStartup
