#include "AppStartup.h"

#include "ActivityStatusCenter.h"
#include "ABManager.h"
#include "Analytics.h"
#include "AppPaths.h"
#include "AppTheme.h"
#include "ClassKitManager.h"
#include "ClassroomClient.h"
#include "CodePreviewWeb.h"
#include "ExamStore.h"
#include "IconFontFile.h"
#include "AppServices.h"
#include "LanguageModel.h"
#include "LibraryBrowser.h"
#include "LibraryFolder.h"
#include "LumoretNotificationDelegate.h"
#include "MacRecentQuizzes.h"
#include "Preferences.h"
#include "QuickActionManager.h"
#include "QuizSaveActivity.h"
#include "QuizShareService.h"
#include "ReminderCenter.h"
#include "SaveLeftovers.h"
#include "SubsystemWiring.h"
#include "WindowManager.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickStyle>

namespace AppStartup {

void configureApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Lumoret"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ulv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMORET_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.ulv.lumoret"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    IconFontFile::preferPlainFile();
    // The code preview's web view shares the windows' OpenGL context, settled before the application
    // object exists; Qt WebEngine itself is loaded only with the first preview.
    CodePreviewWeb::initialize();
}

void setWindowIcon()
{
    // The files are named PNG: a file added by name alone is probed, which loads every image plugin.
    QIcon icon;
    for (const int size : {32, 48, 64, 256})
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/lumoret-%1.png").arg(size), "PNG"));
    QGuiApplication::setWindowIcon(icon);
}

void housekeeping()
{
    WorkFolder::cleanLeftovers();
    SaveLeftovers::remove(AppPaths::configFolder());
    SaveLeftovers::remove(AppPaths::dataFolder());
    SaveLeftovers::remove(QDir::tempPath());
}

void registerQmlTypes()
{
    // The main window's view model is made by QML; the subsystems must listen before it scans.
    SubsystemWiring::install();
}

namespace {
bool launchTasksFlag = false;
}

void startUp()
{
    // The statistics and logs kept in the preferences make a save take longer than a frame.
    Preferences::shared().setSavesInBackground(true);
    AppTheme::shared();
    makeNotificationDelegateCurrent();
    // After the missed reminders were shown: re-scheduling drops the pending ones it replaces.
    // No screen is open to show a failure: the planner re-schedules as it appears and shows it then.
    (void)AppServices::examStore().refreshReminders();
    LibraryFolder::restoreMacLibraryFolder(Preferences::shared());
    // The Library section opens on the order sorted meanwhile rather than collating every name at the click.
    LibraryBrowser::setSortsAhead(true);
    runLaunchTasksOnce();
    // What offers the on-device model shows it only once its server has answered; with no address set,
    // this is the one look for a server at the usual local addresses.
    AppServices::languageModel().checkAgain();
    ClassKitManager::shared();
    startClassroomStudent();
    wireActivityBanner();
    QuickActionManager::shared().updateShortcutItems();
}

void startClassroomStudent()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Preferences &prefs = Preferences::shared();
    ClassroomClient &client = ClassroomClient::shared();
    QObject::connect(&prefs, &Preferences::valueChanged, &client, [&prefs, &client](const QString &key) {
        if (ClassroomClient::isDisplayNameKey(key))
            client.startAdvertising(ClassroomClient::displayName(prefs));
    });
    client.startAdvertising(ClassroomClient::displayName(prefs));
}

void wireActivityBanner()
{
    // The services cannot see the shell: an outgoing nearby send and a quiz the maker is writing in the
    // background reach the banner through here.
    static bool wired = false;
    if (wired)
        return;
    wired = true;
    QObject::connect(&QuizShareService::shared(), &QuizShareService::sendingActivityChanged,
                     &ActivityStatusCenter::shared(), [] {
                         const auto &activity = QuizShareService::shared().sendingActivity();
                         if (!activity)
                             ActivityStatusCenter::shared().setSending(std::nullopt);
                         else
                             ActivityStatusCenter::shared().setSending(ActivityStatusCenter::Activity{
                                 ActivityStatusCenter::Kind::sending, activity->text, activity->progress});
                     });
    QObject::connect(&QuizSaveActivity::shared(), &QuizSaveActivity::changed, &ActivityStatusCenter::shared(), [] {
        const auto &state = QuizSaveActivity::shared().state();
        ActivityStatusCenter::shared().setSaving(
            state ? std::optional(ActivityStatusCenter::Activity{ActivityStatusCenter::Kind::saving, state->text,
                                                                 state->progress})
                  : std::nullopt);
    });
}

void makeNotificationDelegateCurrent()
{
    // Reminder taps reach `openFileRequested`; the first call also starts the centre, which shows what was missed.
    LumoretNotificationDelegate::shared().makeCurrent(AppServices::reminderCenter());
}

bool runLaunchTasksOnce()
{
    if (launchTasksFlag)
        return false;
    // Set before the tasks run, so a task that opens a window can't start them again.
    launchTasksFlag = true;
    ABManager::shared().applyFlagsAndRefresh();
    Analytics::shared().start();
    return true;
}

bool launchTasksStarted()
{
    return launchTasksFlag;
}

void prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    AppServices::provideTo(engine);
}

QUrl mainWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Lumoret/qml/Main.qml"));
}

QQuickWindow *showLaunchFailure(QQmlApplicationEngine &engine, const QString &message)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("message"), message}});
    engine.load(QUrl(QStringLiteral("qrc:/Lumoret/qml/LaunchFailureWindow.qml")));
    const QList<QObject *> roots = engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constLast());
}

} // namespace AppStartup
