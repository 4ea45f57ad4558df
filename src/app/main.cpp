#include "AppStartup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(LumoretPlugin)

int main(int argc, char *argv[])
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    AppStartup::housekeeping();
    AppStartup::registerQmlTypes();

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(AppStartup::mainWindowUrl());
    if (engine.rootObjects().isEmpty()) {
        std::fputs("Lumoret: the main window could not be created\n", stderr);
        return 1;
    }
    return app.exec();
}
