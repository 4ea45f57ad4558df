#pragma once

#include <QtQml/qqmlextensionplugin.h>

#define LUMORET_SCREEN_PLUGINS_IMPORTED

// The QML modules the application's windows are made of; a program that shows those windows includes
// this once and links ${LUMORET_SCREEN_PLUGINS}.
Q_IMPORT_QML_PLUGIN(LumoretPlugin)
Q_IMPORT_QML_PLUGIN(LumoretPlatformPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)
Q_IMPORT_QML_PLUGIN(LumoretPlayerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretMakerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretConverterPlugin)
Q_IMPORT_QML_PLUGIN(LumoretLibraryPlugin)
Q_IMPORT_QML_PLUGIN(LumoretSettingsPlugin)
Q_IMPORT_QML_PLUGIN(LumoretDebugPlugin)
Q_IMPORT_QML_PLUGIN(LumoretProgressPlugin)
Q_IMPORT_QML_PLUGIN(LumoretTeachingPlugin)
Q_IMPORT_QML_PLUGIN(LumoretVoicePlugin)
Q_IMPORT_QML_PLUGIN(LumoretPlannerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretAnalyticsPlugin)
Q_IMPORT_QML_PLUGIN(LumoretContentPlugin)
