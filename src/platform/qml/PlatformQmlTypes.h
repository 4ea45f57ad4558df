#pragma once

#include "AppNotifications.h"
#include "AppTheme.h"
#include "MenuText.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QtQml/qqml.h>

// The process-wide platform objects as singletons of "Lumoret.Platform". Every engine (tests and tools
// may make more than one) gets the same object, kept by C++, so an engine going away never deletes it.
namespace PlatformQml {
template <typename T>
T *shared(T &object)
{
    QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
    return &object;
}
} // namespace PlatformQml

struct PreferencesForeign
{
    Q_GADGET
    QML_FOREIGN(Preferences)
    QML_NAMED_ELEMENT(Preferences)
    QML_SINGLETON

public:
    static Preferences *create(QQmlEngine *, QJSEngine *) { return PlatformQml::shared(Preferences::shared()); }
};

struct AppNotificationsForeign
{
    Q_GADGET
    QML_FOREIGN(AppNotifications)
    QML_NAMED_ELEMENT(AppNotifications)
    QML_SINGLETON

public:
    static AppNotifications *create(QQmlEngine *, QJSEngine *)
    {
        return PlatformQml::shared(AppNotifications::shared());
    }
};

struct AppThemeForeign
{
    Q_GADGET
    QML_FOREIGN(AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON

public:
    static AppTheme *create(QQmlEngine *, QJSEngine *)
    {
        AppTheme *theme = PlatformQml::shared(AppTheme::shared());
        PlatformQml::shared(*theme->colors(false));
        PlatformQml::shared(*theme->colors(true));
        return theme;
    }
};

struct ThemeColorsForeign
{
    Q_GADGET
    QML_FOREIGN(ThemeColors)
    QML_NAMED_ELEMENT(ThemeColors)
    QML_UNCREATABLE("The theme's colours come from AppTheme.colors().")
};

struct MenuTextForeign
{
    Q_GADGET
    QML_FOREIGN(MenuText)
    QML_NAMED_ELEMENT(MenuText)
    QML_SINGLETON

public:
    static MenuText *create(QQmlEngine *, QJSEngine *)
    {
        static MenuText *text = new MenuText(qApp);
        return PlatformQml::shared(*text);
    }
};
