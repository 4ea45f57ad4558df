#include "AppStartup.h"
#include "Diagnostics.h"
#include "LaunchArguments.h"
#include "OpenRouter.h"
#include "QuickActionManager.h"
#include "ScreenPlugins.h"
#include "SingleInstance.h"
#include "VoiceAudio.h"
#include "WindowManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    AppStartup::configureApplication();

    // The command line is checked before the display is needed, so --help and mistakes work anywhere.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString workingDirectory = QDir::currentPath();
    LaunchArguments launch = LaunchArguments::parse(arguments, workingDirectory);
    if (launch.error.isEmpty() && launch.helpRequested) {
        std::fputs(qPrintable(launch.helpText), stdout);
        return 0;
    }
    if (launch.error.isEmpty() && launch.versionRequested) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }

    QGuiApplication app(argc, argv);
    AppStartup::setWindowIcon();
    // Qt's own options (-platform, -style…) are gone from the application's arguments.
    if (!launch.error.isEmpty()) {
        arguments = app.arguments();
        launch = LaunchArguments::parse(arguments, workingDirectory);
        if (!launch.error.isEmpty()) {
            std::fprintf(stderr, "lumoret: %s\n\n%s", qPrintable(launch.error), qPrintable(launch.helpText));
            return 2;
        }
    }

    // A later launch hands everything to the running instance and leaves.
    SingleInstance instance(SingleInstance::defaultServerName(), SingleInstance::defaultAddressFile());
    const Result<SingleInstance::Role> role = instance.start({arguments.mid(1), workingDirectory});
    if (!role) {
        std::fprintf(stderr, "lumoret: %s\n", qPrintable(role.error()));
        QQmlApplicationEngine failureEngine;
        if (AppStartup::showLaunchFailure(failureEngine, role.error()))
            app.exec();
        return 1;
    }
    if (*role == SingleInstance::Role::Forwarded) {
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: handed over to the running instance"));
        return 0;
    }

    // Only the first instance's own command line: a forwarded launch does not change what is heard.
    VoiceAudio::setInputFile(launch.voiceInput);
    AppStartup::housekeeping();
    AppStartup::registerQmlTypes();
    AppStartup::startUp();

    WindowManager windows;
    OpenRouter router;
    windows.serve(router);
    QObject::connect(&windows.engine(), &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    if (!windows.showMainWindow()) {
        std::fputs("Lumoret: the main window could not be created\n", stderr);
        return 1;
    }

    QObject::connect(&instance, &SingleInstance::messageReceived, &router, [&router](const SingleInstance::Message &message) {
        router.handle(LaunchArguments::parse(QStringList{QStringLiteral("lumoret")} + message.arguments,
                                             message.workingDirectory),
                      false);
    });
    router.handle(launch, true);
    // The quick action this launch came with runs once the windows are up to receive it.
    QTimer::singleShot(0, &app, [] { QuickActionManager::shared().consumePendingShortcutItem(); });
    if (instance.isListening())
        Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: ready"));
    return app.exec();
}
