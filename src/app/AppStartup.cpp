#include "AppStartup.h"

#include "AppNotifications.h"
#include "AppTheme.h"
#include "Preferences.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>

namespace AppStartup {

template <typename T>
static T *shared(T *object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

void configureApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Lumoret"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ulv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMORET_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumoret"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void housekeeping()
{
    WorkFolder::cleanLeftovers();
}

void registerQmlTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Process-wide objects shared by every engine (tests and tools may make more than one), so they are
    // handed out by callbacks with C++ ownership rather than bound to a single engine.
    qmlRegisterSingletonType<Preferences>("Lumoret.Platform", 1, 0, "Preferences",
                                          [](QQmlEngine *, QJSEngine *) { return shared(&Preferences::standard()); });
    qmlRegisterSingletonType<AppNotifications>(
        "Lumoret.Platform", 1, 0, "AppNotifications",
        [](QQmlEngine *, QJSEngine *) { return shared(&AppNotifications::instance()); });
    qmlRegisterSingletonType<AppTheme>("Lumoret.Platform", 1, 0, "AppTheme", [](QQmlEngine *, QJSEngine *) {
        static AppTheme *theme = new AppTheme(qApp);
        return shared(theme);
    });
}

QUrl mainWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Lumoret/qml/Main.qml"));
}

} // namespace AppStartup
