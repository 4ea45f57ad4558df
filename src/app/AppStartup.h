#pragma once

#include <QUrl>

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

// What every process that shows Lumoret's windows does first: application identity, the Material style,
// the platform objects QML reaches, and start-up housekeeping.
namespace AppStartup {

// Before QGuiApplication exists: style and identity.
void configureApplication();
// Once the application exists: the windows' icon.
void setWindowIcon();
// Once the application exists: leftovers of earlier runs go away.
void housekeeping();
// Before the first engine: the subsystems listen to core before the main window's view model (made by QML)
// scans. The QML types themselves come with their modules' plugins.
void registerQmlTypes();
// Lets an engine find the application's QML modules (compiled into the resources).
void prepareEngine(QQmlEngine &engine);
// The main window's QML file.
QUrl mainWindowUrl();
// Why a launch stopped before its main window, in a window of its own (whoever started Lumoret from a menu
// sees no terminal); closing it closes the window. Null when even that window cannot be made.
QQuickWindow *showLaunchFailure(QQmlApplicationEngine &engine, const QString &message);

// The application's initialiser, in this order: the accent colour setting is read, the reminder
// notification delegate is made current, the chosen library folder is restored (before any view model
// scans the library) and each scan's files are sorted by name on a worker, the launch tasks run once per process, the ClassKit manager is made, the student is
// advertised, the activity banner is wired, and the quick actions are published.
void startUp();

// The classroom's student, advertised under the display name from launch on and again whenever the name
// changes, so teachers find it whatever screen is open. Once per process.
void startClassroomStudent();

// The activity banner's sources in the lower subsystems (nearby sending, background saves), connected once.
void wireActivityBanner();

// The reminder notifications' delegate; repeated by every quiz window's content.
void makeNotificationDelegateCurrent();

// The launch tasks (A/B flags, analytics), at most once per process, whichever of the initialiser and the
// first quiz window's content comes first. True when this call ran them.
bool runLaunchTasksOnce();
bool launchTasksStarted();

} // namespace AppStartup
