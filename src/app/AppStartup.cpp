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
    qmlRegisterSingletonInstance("Lumoret.Platform", 1, 0, "Preferences", &Preferences::standard());
    qmlRegisterSingletonInstance("Lumoret.Platform", 1, 0, "AppNotifications", &AppNotifications::instance());
    qmlRegisterSingletonInstance("Lumoret.Platform", 1, 0, "AppTheme", new AppTheme(qApp));
}

QUrl mainWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Lumoret/qml/Main.qml"));
}

} // namespace AppStartup
