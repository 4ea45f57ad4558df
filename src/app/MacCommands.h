#pragma once

#include "AppNotifications.h"
#include "ShellKeys.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Preferences;

// The application's menu commands. They never touch a screen: they post in-app notifications the main
// window answers, open windows by id, show the library folder, or flip the debug tools flag.
class MacCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool debugMeEverything READ debugMeEverything NOTIFY debugMeEverythingChanged)
    Q_PROPERTY(QString toggleDebugToolsTitle READ toggleDebugToolsTitle NOTIFY debugMeEverythingChanged)

public:
    static constexpr const char *DebugKey = ShellKeys::DebugMeEverything;

    explicit MacCommands(QObject *parent = nullptr);
    MacCommands(Preferences &prefs, QObject *parent = nullptr);

    bool debugMeEverything() const;
    QString toggleDebugToolsTitle() const;

    // Emits `switchTabRequested` for the tab.
    static void postSwitchTab(AppNotifications::Tab tab);

    Q_INVOKABLE void newQuiz() { postSwitchTab(AppNotifications::Tab::Maker); }
    Q_INVOKABLE void openQuiz();
    // Emits `importQuizzesRequested`: the main window's Library section opens its importer.
    Q_INVOKABLE void importQuizzes();
    Q_INVOKABLE void showQuizzesInFinder();
    Q_INVOKABLE void openPlanner() { postSwitchTab(AppNotifications::Tab::Planner); }
    Q_INVOKABLE void openSettings();
    // Only while the debug tools are on.
    Q_INVOKABLE void openDebugMeEverything();
    Q_INVOKABLE void toggleDebugTools();

signals:
    void debugMeEverythingChanged();

private:
    Preferences &m_prefs;
};
