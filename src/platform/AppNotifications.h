#pragma once

#include <QObject>
#include <QString>

// The in-process requests that connect the windows of one process. Each is a typed signal: whoever asks
// emits it (emit AppNotifications::shared().filesChanged()), src/app connects the windows to it, and QML
// calls or handles it by name (onFilesChanged).
class AppNotifications : public QObject
{
    Q_OBJECT

public:
    // The sections a request can switch the window to.
    enum class Tab { Maker, Planner };
    Q_ENUM(Tab)

    static AppNotifications &shared();

signals:
    // Open a quiz of the library by its file name; path, when not empty, is where it was opened from (a recent
    // quiz), tried first.
    void openFileRequested(const QString &fileName, const QString &path);
    // Open the quiz at this path inside the library ("Unit 2/Quiz.lumoret"; a bare name is at its root), as a
    // study reminder links it. One that is not there is said on screen, never swapped for another of its name.
    void openLibraryQuizRequested(const QString &libraryPath);
    void switchTabRequested(AppNotifications::Tab tab);
    // The main window's open-quiz panel.
    void openQuizPanelRequested();
    // The library folder's files changed (a quiz was received or saved): the lists read it again.
    void filesChanged();
    // The main window's library importer.
    void importQuizzesRequested();

private:
    using QObject::QObject;
};
