#pragma once

#include "AppNotifications.h"
#include "ContentView.h"
#include "LibraryOpenMode.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "LibraryScreenState.h"
#include "LumoretViewModel.h"
#include "OpenModeCoverState.h"
#include "SubjectQuizState.h"

class Preferences;

// The tabbed root of a content view without a file: which tabs show, the selected tab, the open modes,
// class hosting, the toolbar flags, the hooks (tab and mode analytics, `switchTabRequested`, the pending quick
// action, the welcome pages, the hidden debug unlock). It owns the Library tab's state and carries out what
// that state asks for. It builds on the window's ContentView, whose view model and open actions it uses.
class ContentViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(LumoretViewModel *vm READ vm CONSTANT)

    // Layout and tabs
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool kidsLayout READ kidsLayout NOTIFY settingsChanged)
    // {tag, title, symbol} in the order shown.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY settingsChanged)
    Q_PROPERTY(bool showsActivityBanner READ showsActivityBanner NOTIFY settingsChanged)
    Q_PROPERTY(bool quizActive READ quizActive NOTIFY quizActiveChanged)
    Q_PROPERTY(bool hasLibraryBackground READ hasLibraryBackground NOTIFY settingsChanged)
    Q_PROPERTY(QString myDisplayName READ myDisplayName NOTIFY settingsChanged)

    // The Library tab's own state.
    Q_PROPERTY(LibraryScreenState *library READ library CONSTANT)
    // The subject quiz's picker, build and failure alert; a built quiz opens in the quiz cover.
    Q_PROPERTY(SubjectQuizState *subjectQuiz READ subjectQuiz CONSTANT)
    // The two conditions of the open-options dialog that live outside the library.
    Q_PROPERTY(bool ankiMode READ ankiMode NOTIFY settingsChanged)
    Q_PROPERTY(bool voiceQuizEnabled READ voiceQuizEnabled NOTIFY settingsChanged)

    // Open modes
    Q_PROPERTY(QString activeModeKind READ activeModeKind NOTIFY activeModeChanged)
    Q_PROPERTY(QString activeModeId READ activeModeId NOTIFY activeModeChanged)
    // The open-mode cover's title and toolbar.
    Q_PROPERTY(OpenModeCoverState *cover READ cover CONSTANT)
    // The window's content view, whose debug cover and explorer this state shows.
    Q_PROPERTY(ContentView *content READ content CONSTANT)

    // Toolbar
    Q_PROPERTY(bool teacherMode READ teacherMode NOTIFY settingsChanged)

    // Covers and sheets
    Q_PROPERTY(bool showDebugEverything READ showDebugEverything WRITE showDebugCover NOTIFY showDebugEverythingChanged)
    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)
    Q_PROPERTY(QString hostQuizFile READ hostQuizFile NOTIFY hostQuizChanged)
    Q_PROPERTY(QString hostQuizTitle READ hostQuizTitle NOTIFY hostQuizChanged)

public:
    // Tags of the tools; the same tag is the same tool in every layout.
    enum Tag { LibraryTag = 0, MakerTag = 4, PlannerTag = 5, TrophiesTag = 6, SearchTag = 7, DebugTag = 8,
               ConverterTag = 9, WebBuilderTag = 12, AnalyticsTag = 13 };
    Q_ENUM(Tag)

    static constexpr const char *DebugUnlockCode = "wemblo";

    explicit ContentViewState(QObject *parent = nullptr);
    ~ContentViewState() override;

    ContentView *content() const { return m_content; }
    LumoretViewModel *vm() const;

    int tab() const { return m_tab; }
    void setTab(int tab); // sends "tab_view" for every change
    bool kidsLayout() const;
    QVariantList tabs() const;
    QList<int> tabTags() const;
    bool showsActivityBanner() const;
    bool quizActive() const;
    bool hasLibraryBackground() const;
    bool makerredesign() const;
    QString myDisplayName() const;
    // While a quiz runs: the notice of a tool that is disabled meanwhile; empty when it shows its screen.
    Q_INVOKABLE QString quizNotice(int tag) const;

    LibraryScreenState *library() const { return m_library; }
    SubjectQuizState *subjectQuiz() const { return m_subjectQuiz; }
    bool ankiMode() const;
    // A language model answers to grade the spoken answers.
    bool voiceQuizEnabled() const;

    std::optional<LibraryOpenMode> activeMode() const { return m_activeMode; }
    QString activeModeKind() const;
    QString activeModeFile() const;
    QString activeModeId() const;
    // Each prepares the view model, then presents the file; a file that can't be read presents nothing
    // and says why in libraryError.
    Q_INVOKABLE bool openInQuiz(const QString &path);
    Q_INVOKABLE bool openInStudy(const QString &path);
    Q_INVOKABLE bool openVoice(const QString &path);
    Q_INVOKABLE bool openAnswerKey(const QString &path);
    // The whole-library quiz: built off the GUI thread, presented only when the build made a quiz;
    // otherwise libraryError says so and the quiz loaded before stays. Files it left out are named with
    // why: on the cover (coverNotice), or in libraryError when nothing opens.
    Q_INVOKABLE void openWholeLibraryQuiz();
    // What the cover tells besides its screen; empty for most. It goes with the cover.
    QString coverNotice() const { return m_coverNotice; }
    Q_INVOKABLE void clearCoverNotice();
    // Closes the cover the way its mode closes: the quiz and the voice quiz end the session, the study
    // cards and the answer key keep the loaded quiz.
    Q_INVOKABLE void closeActiveMode();
    // "Done" or "Exit" of the quiz cover: the session is reset ("quiz_abandoned" when it was unfinished).
    Q_INVOKABLE void closeQuizCover();
    Q_INVOKABLE void leaveVoiceCover() { closeQuizCover(); }
    // The study cover's "Done", the answer key's done, a keyboard dismissal: only the cover goes.
    Q_INVOKABLE void closeOpenModeCover();

    OpenModeCoverState *cover() const { return m_cover; }
    Q_INVOKABLE void toggleTeacherShowAnswers();

    bool teacherMode() const;
    // The settings window of the application, when there is one.
    Q_INVOKABLE bool openSettings();

    // The View menu's statistics, trophies and sample quizzes and File's importer (a MacRootView::LibrarySheet): the Library tab
    // and that sheet, whatever the toolbar shows; nothing in the "simple" layout (false).
    Q_INVOKABLE bool showLibrarySheet(int sheet);
    // The three-finger press: Recently Deleted, on the Library tab only.
    Q_INVOKABLE void threeFingerPress();
    // The debug cover and the explorer are the window's ContentView's.
    bool showDebugEverything() const;
    Q_INVOKABLE void showDebugCover(bool shown);
    // The five-finger press.
    Q_INVOKABLE void showExplorer();
    bool showWelcome() const { return m_showWelcome; }

    QString hostQuizFile() const { return m_hostQuizFile; }
    QString hostQuizTitle() const { return m_hostQuizTitle; }
    // Loads the file as a quiz to host; when it can't be read nothing is hosted and libraryError says why.
    Q_INVOKABLE bool hostQuizFromFile(const QString &path);
    Q_INVOKABLE void endHosting();

    // Hooks
    void logTabView(int tag);
    void handleSwitchTab(AppNotifications::Tab tab);
    Q_INVOKABLE void consumePendingShortcut();
    // Each time the root appears: the pending quick action, then the welcome pages until completed once.
    Q_INVOKABLE void onFirstAppear();
    // Each time the root shows: a quiz saved into the shown folder from outside a moment ago (a download) is
    // listed now, before the watch on the folder reports it.
    Q_INVOKABLE void onShown();
    Q_INVOKABLE void finishWelcome();
    void checkDebugCode(const QString &text);
    static QString tabName(int tag);

signals:
    void tabChanged();
    void settingsChanged();
    void quizActiveChanged();
    void activeModeChanged();
    void coverChanged();
    void showDebugEverythingChanged();
    void showWelcomeChanged();
    void hostQuizChanged();
    void explorerRequested();

private:
    void setActiveMode(const std::optional<LibraryOpenMode> &mode);
    void onPreferenceChanged(const QString &key);
    bool flag(const char *key) const;
    bool prepareFailed(bool loaded, const QString &path);

    Preferences &m_prefs;
    ContentView *m_content;
    OpenModeCoverState *m_cover;
    LibraryScreenState *m_library;
    SubjectQuizState *m_subjectQuiz;
    int m_tab = LibraryTag;
    std::optional<LibraryOpenMode> m_activeMode;
    bool m_showWelcome = false;
    QString m_hostQuizFile;
    QString m_hostQuizTitle;
    bool m_wholeLibraryPending = false;
    QString m_coverNotice;
};
