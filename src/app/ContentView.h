#pragma once

#include "AppNotifications.h"
#include "LumoretViewModel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Preferences;

// The state of one quiz window's content: its own view model, the file it was opened with, the
// Quiz/Study choice, and the open actions that load a file into the view model. Making one repeats two
// start-up steps: the reminder delegate becomes current again, and the launch tasks run if nothing
// has run them in this process yet.
class ContentView : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(LumoretViewModel *vm READ vm CONSTANT)
    Q_PROPERTY(QString standaloneFile READ standaloneFile WRITE setStandaloneFile NOTIFY standaloneFileChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY standaloneFileChanged)
    // 0 shows the quiz, any other value the study content; a change sends "tab_view".
    Q_PROPERTY(int standaloneMode READ standaloneMode WRITE setStandaloneMode NOTIFY standaloneModeChanged)
    Q_PROPERTY(bool modePickerEnabled READ modePickerEnabled NOTIFY modePickerEnabledChanged)
    Q_PROPERTY(bool showHTMLPreview READ showHTMLPreview WRITE setShowHTMLPreview NOTIFY showHTMLPreviewChanged)
    // "", "study" or "answerKey": how the library asked for the loaded file to be shown.
    Q_PROPERTY(QString activeMode READ activeMode NOTIFY activeModeChanged)
    Q_PROPERTY(bool isTeacherMode READ isTeacherMode NOTIFY settingsChanged)
    Q_PROPERTY(bool teacherShowAnswers READ teacherShowAnswers NOTIFY settingsChanged)
    Q_PROPERTY(QString teacherEyeSymbol READ teacherEyeSymbol NOTIFY settingsChanged)
    // The activity banner sits on top of the content, except in the "simple" library mode.
    Q_PROPERTY(bool showsActivityBanner READ showsActivityBanner NOTIFY settingsChanged)
    // How often a file was loaded into the view model by this content.
    Q_PROPERTY(int loadCount READ loadCount NOTIFY loadCountChanged)
    // The window's own file could not be read: the window shows why, and nothing else.
    Q_PROPERTY(bool ownFileFailed READ ownFileFailed NOTIFY loadCountChanged)
    // The window's own file is being read on a worker (a large one); the window answers meanwhile.
    Q_PROPERTY(bool ownFileLoading READ ownFileLoading NOTIFY loadCountChanged)
    // The tool a `switchTabRequested` asked for; a quiz window shows no tools, so only the event tells.
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    // The hidden debug screen covers the window (the four-finger press; its "Done" clears it).
    Q_PROPERTY(bool showDebugEverything READ showDebugEverything WRITE showDebugCover NOTIFY showDebugEverythingChanged)

public:
    explicit ContentView(QObject *parent = nullptr);
    ContentView(Preferences &prefs, QObject *parent = nullptr);
    ~ContentView() override;

    LumoretViewModel *vm() const { return m_vm; }

    QString standaloneFile() const { return m_standaloneFile; }
    // Given once, when the window is made.
    void setStandaloneFile(const QString &path);
    QString displayName() const;

    int standaloneMode() const { return m_standaloneMode; }
    void setStandaloneMode(int mode); // refused while a quiz runs
    bool modePickerEnabled() const;
    bool showHTMLPreview() const { return m_showHTMLPreview; }
    void setShowHTMLPreview(bool shown);
    QString activeMode() const { return m_activeMode; }

    // The text as stored, for the mode-change event (sent unchanged); screens read storedLibraryMode.
    QString libraryModeRaw() const;
    bool isTeacherMode() const;
    bool teacherShowAnswers() const;
    QString teacherEyeSymbol() const;
    bool showsActivityBanner() const;
    int loadCount() const { return m_loadCount; }
    bool ownFileFailed() const { return m_failedWith.has_value(); }
    bool ownFileLoading() const { return m_ownFileLoading; }

    // The analytics of every content view: "tab_view" for a change of the screen shown, "mode_change" for
    // a change of the library mode (sent by each content view, so once per open window).
    static void logTabView(const QString &tab);
    static void logModeChange(const QString &mode);
    // The name "tab_view" sends for a tool's tag (the tag in decimal when it has none).
    static QString tabName(int tag);
    // The tab a switchTabRequested notice asks for.
    static int switchTabTag(AppNotifications::Tab tab);

    int tab() const { return m_tab; }
    bool showDebugEverything() const { return m_showDebugEverything; }
    Q_INVOKABLE void showDebugCover(bool shown);
    // The five-finger press.
    Q_INVOKABLE void showExplorer() { emit explorerRequested(); }

    // Each time the screen comes on screen: the minimum window size, and the window's own file loaded
    // unless it already is.
    Q_INVOKABLE void singleFileOnAppear();
    // Loads the file and, when it could be read, records it in the recent quizzes. False when the file
    // could not be read; the view model's loadError says why.
    Q_INVOKABLE bool openQuiz(const QString &path);
    // openQuiz with the file read on a worker; done(opened) follows. False while another open runs.
    bool openQuizInBackground(const QString &path, std::function<void(bool)> done);
    // Loads the file for studying; reports "study_open"; no recent entry.
    Q_INVOKABLE void openStudy(const QString &path);
    // Loads the file for the teacher's answer key; no event, no recent entry.
    Q_INVOKABLE void openAnswerKey(const QString &path);
    Q_INVOKABLE void toggleTeacherShowAnswers();

signals:
    void standaloneFileChanged();
    void standaloneModeChanged();
    void modePickerEnabledChanged();
    void showHTMLPreviewChanged();
    void activeModeChanged();
    void settingsChanged();
    void loadCountChanged();
    // The window's own file was read on a worker: opened is whether it could be read.
    void ownFileOpened(bool opened);
    void tabChanged();
    void showDebugEverythingChanged();
    void explorerRequested();

private:
    bool load(const QString &path);
    // The recent quizzes learn of a file that opened; passes loaded on.
    bool opened(const QString &path, bool loaded);
    void setActiveMode(const QString &mode);

    Preferences &m_prefs;
    LumoretViewModel *m_vm;
    QString m_standaloneFile;
    int m_standaloneMode = 0;
    bool m_showHTMLPreview = false;
    QString m_activeMode;
    int m_loadCount = 0;
    std::optional<QString> m_failedWith; // what the view model held after the own file failed
    bool m_ownFileLoading = false;
    QString m_lastMode; // the library mode last reported
    int m_tab = 0;
    bool m_showDebugEverything = false;
};
