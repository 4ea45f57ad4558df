#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

class OpenRouter;
class QQmlApplicationEngine;
class QQmlComponent;
#include <QQuickWindow>

// All windows of the process, made by one QML engine: the main window, one "quiz" window per file
// (raised when that file's window is already open), and the single "settings" and "dme" windows.
class WindowManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 640;
    static constexpr int MinimumHeight = 520;

    explicit WindowManager(QObject *parent = nullptr);
    ~WindowManager() override;

    // The manager of this process, for QML; null before one exists.
    static WindowManager *shared();

    QQmlApplicationEngine &engine() { return *m_engine; }

    static QUrl quizWindowUrl();
    static QUrl settingsWindowUrl();
    static QUrl debugWindowUrl();

    // Loads the main window. False when it could not be created.
    bool showMainWindow();
    // Opens the windows the router asks for and says what it could not open.
    void serve(OpenRouter &router);

    // Opens a window by identifier: "quiz" with a file path as value, "settings", "dme".
    Q_INVOKABLE bool openWindow(const QString &id, const QString &value = QString());
    // remember: a file the window could read goes into the Home pane's recents; one it could not read
    // stays out of them.
    Q_INVOKABLE bool openQuiz(const QString &path, bool remember = false);
    Q_INVOKABLE bool openSettings();
    Q_INVOKABLE bool openDebug();
    // Brings the main window forward.
    Q_INVOKABLE void raiseMainWindow();
    // A quiz that could not be opened, said in the "Couldn't Open Quiz" alert of the main window, or of a quiz
    // window when the main window is closed, brought forward.
    void showOpenFailure(const QString &message);

    QQuickWindow *mainWindow() const { return m_main; }
    QQuickWindow *quizWindow(const QString &path) const;
    QQuickWindow *settingsWindow() const { return m_settings; }
    QQuickWindow *debugWindow() const { return m_debug; }
    int quizWindowCount() const;

    // Every open window refuses to shrink below this size (never below its own content's minimum).
    void setMinimumWindowSize(int width, int height);

    static QString windowKey(const QString &path);

    // The files of the sections the main window makes ahead (the Library, where most visits go): each such
    // section's `screen` and the `nestedScreens` its screen loads inside it. They are compiled, with the modules
    // they import, on the QML loader's thread once the main window has shown its first frame. When they are
    // done, the main window's `prepareSections` turns true and those sections are made between frames, so a
    // first showing only draws them. Empty before the main window exists.
    QList<QUrl> compiledAheadUrls() const;
    // Those files' compilations, once started: each is Ready or has its errors when done.
    const QList<QQmlComponent *> &compiledAhead() const { return m_compiledAhead; }

signals:
    void quizWindowOpened(const QString &path);

protected:
    // Closing a window that would take work with it (the last window: everything) asks first.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void guardClosing(QQuickWindow *window);
    bool othersShown(const QQuickWindow *window) const;
    QQuickWindow *create(const QUrl &url, const QVariantMap &properties);
    void track(QQuickWindow *window);
    void raise(QQuickWindow *window);
    // Keeps a window about to be shown for the first time, frame included, inside its screen's free area (no
    // panels or docks); its content scrolls. Until the window manager has framed it, room is left for a frame
    // like the others' (or a usual title bar); once framed, the window takes the size its frame leaves and
    // moves inside.
    void fitIntoScreen(QQuickWindow *window);
    void fitFramed(QQuickWindow *window, QSize wanted);
    QMargins likelyFrame(const QQuickWindow *window) const;
    static bool readItsFile(QQuickWindow *quizWindow);
    void compileAhead();
    void prepareWhenCompiled();

    QQmlApplicationEngine *m_engine;
    QPointer<QQuickWindow> m_main;
    QList<QQmlComponent *> m_compiledAhead;
    QPointer<QQuickWindow> m_settings;
    QPointer<QQuickWindow> m_debug;
    QHash<QString, QPointer<QQuickWindow>> m_quizWindows;
    QHash<QQuickWindow *, QSize> m_ownMinimum;
    // A window shown but not yet framed: the size it asked for and the one it was given until its frame is
    // known (both none once it was fitted without a frame).
    struct Unframed
    {
        QSize wanted;
        QSize guessed;
    };
    QHash<QQuickWindow *, Unframed> m_unframed;
    QSize m_appMinimum;
    // Windows whose close was agreed to: the next close goes through.
    QList<QPointer<QQuickWindow>> m_closeAgreed;
    // The quit was agreed to: the windows it closes close without asking again.
    bool m_quitting = false;
};
