/*
 * Passes menu commands on to whatever carries them out: the notification hub, the library folder,
 * the window manager or the preferences. The debug flag is read from the preferences each time,
 * and their change signal keeps the menu title current.
 */
#include "MacCommands.h"

#include "AppNotifications.h"
#include "LibraryFolder.h"
#include "Preferences.h"
#include "WindowManager.h"

MacCommands::MacCommands(QObject *parent) : MacCommands(Preferences::shared(), parent) {}

MacCommands::MacCommands(Preferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
    // The preferences report a change of any key, so the others are filtered out here.
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(DebugKey))
            emit debugMeEverythingChanged();
    });
}

bool MacCommands::debugMeEverything() const
{
    return m_prefs.flag(QString::fromLatin1(DebugKey));
}

QString MacCommands::toggleDebugToolsTitle() const
{
    return debugMeEverything() ? tr("Disable Debug Tools") : tr("Enable Debug Tools");
}

void MacCommands::postSwitchTab(AppNotifications::Tab tab)
{
    emit AppNotifications::shared().switchTabRequested(tab);
}

void MacCommands::openQuiz()
{
    emit AppNotifications::shared().openQuizPanelRequested();
}

void MacCommands::importQuizzes()
{
    emit AppNotifications::shared().importQuizzesRequested();
}

void MacCommands::showQuizzesInFinder()
{
    LibraryFolder::shared().showQuizzesInFinder();
}

void MacCommands::openSettings()
{
    // There may be no window manager, and then the command does nothing.
    if (WindowManager *windows = WindowManager::shared())
        windows->openSettings();
}

void MacCommands::openDebugMeEverything()
{
    if (!debugMeEverything())
        return;
    if (WindowManager *windows = WindowManager::shared())
        windows->openDebug();
}

void MacCommands::toggleDebugTools()
{
    // No signal is sent here: the menu learns of the new value through the valueChanged connection
    // made in the constructor.
    m_prefs.setBool(QString::fromLatin1(DebugKey), !debugMeEverything());
}
