#pragma once

#include "AppNotifications.h"
#include "ClassroomClient.h"
#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "MacSectionModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Preferences;

// The main window's sidebar sections, in sidebar order. "library" shows the tabbed root (library
// browser, trophies, stats and the rest), which has no window of its own on the desktop.
enum class MacSection { home, library, maker, planner, converter, webBuilder, classroom, analytics };

namespace MacSections {
QString rawValue(MacSection section);
// Exactly one of the raw values; anything else is no section.
std::optional<MacSection> fromRawValue(const QString &text);
QString title(MacSection section);
QString systemImage(MacSection section);
} // namespace MacSections

// The state behind the main window: which sidebar sections the library mode shows, the selected one,
// the two panels the Home pane asks for, and the notifications the main window answers
// (`openQuizPanelRequested`, `switchTabRequested`). `openFileRequested` is left to the router.
class MacRootView : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The sidebar's rows; they follow the library mode.
    Q_PROPERTY(MacSectionModel *visibleSections READ sectionModel CONSTANT)
    // A raw section value; empty when the user cleared the selection (the Home pane shows then).
    Q_PROPERTY(QString selection READ selectionText WRITE setSelectionText NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool showsActivityBanner READ showsActivityBanner NOTIFY settingsChanged)
    Q_PROPERTY(QString myDisplayName READ myDisplayName NOTIFY settingsChanged)
    Q_PROPERTY(bool makerredesign READ makerredesign NOTIFY settingsChanged)
    Q_PROPERTY(bool libraryBackgroundActive READ libraryBackgroundActive NOTIFY settingsChanged)
    Q_PROPERTY(bool showOpenPanel READ showOpenPanel WRITE setShowOpenPanel NOTIFY showOpenPanelChanged)
    Q_PROPERTY(bool showFolderPanel READ showFolderPanel WRITE setShowFolderPanel NOTIFY showFolderPanelChanged)
    Q_PROPERTY(QStringList quizFileNameFilters READ quizFileNameFilters CONSTANT)
    // The application's student in live classes (its invitation alert and cover sit on the main window).
    Q_PROPERTY(ClassroomClient *classroom READ classroom CONSTANT)
    // The View menu opens the library's sheets over the Library section, in every mode but "simple".
    Q_PROPERTY(bool offersLibrarySheets READ offersLibrarySheets NOTIFY settingsChanged)
    // The welcome pages cover the window (a new install's first launch, until finished).
    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)
    // Why the settings file was set aside at start-up, until the user has seen it; else empty.
    Q_PROPERTY(QString settingsNotice READ settingsNotice NOTIFY settingsNoticeChanged)
    // What start-up did to this device's key for nearby devices (set aside, made anew), until seen; else empty.
    Q_PROPERTY(QString deviceKeyNotice READ deviceKeyNotice NOTIFY deviceKeyNoticeChanged)

public:
    // The sheets of the Library section the View menu (and File's "Import Quizzes…") opens.
    enum LibrarySheet { StatsSheet, TrophiesSheet, SampleLibrarySheet, ImportSheet };
    Q_ENUM(LibrarySheet)

    static constexpr const char *LibraryModeKey = CoreKeys::LibraryMode;

    explicit MacRootView(QObject *parent = nullptr);
    MacRootView(Preferences &prefs, QObject *parent = nullptr);

    // Home, Library, Maker, Planner; then Converter, Web Builder, Classroom for "teacher", or Analytics
    // for "normal".
    static QList<MacSection> visibleSections(LibraryMode mode);
    QList<MacSection> visibleSections() const { return visibleSections(storedLibraryMode(m_prefs)); }
    MacSectionModel *sectionModel() const { return m_sectionModel; }

    std::optional<MacSection> selection() const { return m_selection; }
    void setSelection(std::optional<MacSection> section);
    QString selectionText() const;
    void setSelectionText(const QString &text); // unknown text is ignored
    QString selectionTitle() const;

    bool showsActivityBanner() const;
    QString myDisplayName() const;
    ClassroomClient *classroom() const { return &ClassroomClient::shared(); }
    bool makerredesign() const;
    bool libraryBackgroundActive() const;
    bool offersLibrarySheets() const;

    bool showOpenPanel() const { return m_showOpenPanel; }
    void setShowOpenPanel(bool shown);
    bool showFolderPanel() const { return m_showFolderPanel; }
    void setShowFolderPanel(bool shown);
    static QStringList quizFileNameFilters();
    bool showWelcome() const { return m_showWelcome; }
    QString settingsNotice() const;
    // The alert was closed: it does not come back in this run.
    Q_INVOKABLE void dismissSettingsNotice();
    QString deviceKeyNotice() const;
    Q_INVOKABLE void dismissDeviceKeyNotice();

    // The window came on screen: the welcome pages show when they were never finished.
    Q_INVOKABLE void onFirstAppear();
    // The pager's last button.
    Q_INVOKABLE void finishWelcome();

    // "tab" = "maker" or "planner" selects that section; anything else changes nothing.
    void handleSwitchTab(AppNotifications::Tab tab);
    // A section the library mode no longer shows gives way to Home.
    Q_INVOKABLE void resetHiddenSelection();

    // The Home pane's actions.
    Q_INVOKABLE void openPanelFromHome() { setShowOpenPanel(true); }
    Q_INVOKABLE void folderPanelFromHome() { setShowFolderPanel(true); }
    // Records the file in the recents and opens its quiz window.
    Q_INVOKABLE void openRecentFile(const QString &path);
    // A click on a recent entry: opens its file; else why not ("“NAME” is no longer there."), for the
    // window to say and offer the entry's removal. Empty when opened.
    Q_INVOKABLE QString openRecent(const QString &id);

    // The panels' results.
    Q_INVOKABLE void openFiles(const QList<QUrl> &urls);
    Q_INVOKABLE bool chooseFolder(const QUrl &folder);

signals:
    void visibleSectionsChanged();
    void selectionChanged();
    void settingsChanged();
    void showOpenPanelChanged();
    void showFolderPanelChanged();
    void showWelcomeChanged();
    void settingsNoticeChanged();
    void deviceKeyNoticeChanged();
    // `importQuizzesRequested` arrived (not in the "simple" mode): the window opens the Library section's sheet.
    void librarySheetRequested(int sheet);

private:
    void onValueChanged(const QString &key);

    Preferences &m_prefs;
    MacSectionModel *m_sectionModel;
    std::optional<MacSection> m_selection = MacSection::home;
    bool m_showOpenPanel = false;
    bool m_showFolderPanel = false;
    bool m_showWelcome = false;
};
