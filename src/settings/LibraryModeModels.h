#pragma once

#include "LibraryStorage.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>

class Preferences;

// The stored library mode as each screen reads it (LibraryModeRules), following every change of
// "libraryMode", "debugMeEverything" and "trophieson", whichever window made it.
class LibraryModeSetting : public QObject
{
    Q_OBJECT
    // The settings picker's selection: the mode in force.
    Q_PROPERTY(QString settingsSelection READ settingsSelection NOTIFY modeChanged)
    Q_PROPERTY(QString settingsCaption READ settingsCaption NOTIFY modeChanged)
    // The onboarding picker's selection: "normal" and invalid texts read "projects".
    Q_PROPERTY(QString pickerSelection READ pickerSelection NOTIFY modeChanged)
    Q_PROPERTY(QString pickerCaption READ pickerCaption NOTIFY modeChanged)
    // What the style preview shows: invalid reads "projects", "normal" stays.
    Q_PROPERTY(QString previewSelection READ previewSelection NOTIFY modeChanged)
    Q_PROPERTY(bool developerMode READ developerMode NOTIFY developerModeChanged)
    // Where Recently Deleted is found: the simple mode's library has no trash button.
    Q_PROPERTY(QString recentlyDeletedHint READ recentlyDeletedHint NOTIFY modeChanged)
    Q_PROPERTY(bool trophies READ trophies NOTIFY trophiesChanged)

public:
    explicit LibraryModeSetting(QObject *parent = nullptr);

    QString settingsSelection() const;
    QString settingsCaption() const;
    QString pickerSelection() const;
    QString pickerCaption() const;
    QString previewSelection() const;
    bool developerMode() const;
    QString recentlyDeletedHint() const;
    bool trophies() const;

    // Stores a mode's raw value; anything but the five mode words is ignored.
    Q_INVOKABLE void setMode(const QString &raw);
    // The onboarding picker's rewrite of "normal" and invalid texts, run when it comes on screen.
    Q_INVOKABLE void normalizeStoredMode();

signals:
    void modeChanged();
    void developerModeChanged();
    void trophiesChanged();

private:
    Preferences &m_prefs;
};

// The modes a picker lists, in declaration order, with their table texts.
class LibraryModeListModel : public QAbstractListModel
{
    Q_OBJECT
    // Every mode (the style page); otherwise normal only in developer mode.
    Q_PROPERTY(bool everyMode READ everyMode WRITE setEveryMode NOTIFY modesChanged)
    Q_PROPERTY(bool developerMode READ developerMode WRITE setDeveloperMode NOTIFY modesChanged)
    Q_PROPERTY(int count READ count NOTIFY modesChanged)

public:
    enum Role { ModeRole = Qt::UserRole + 1, TitleRole, CaptionRole, SymbolRole };
    explicit LibraryModeListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool everyMode() const { return m_everyMode; }
    void setEveryMode(bool on);
    bool developerMode() const { return m_developerMode; }
    void setDeveloperMode(bool on);
    int count() const { return int(m_modes.size()); }
    // The row of a raw value, -1 when it is not listed.
    Q_INVOKABLE int indexOf(const QString &raw) const;
    Q_INVOKABLE QString modeAt(int row) const;

signals:
    void modesChanged();

private:
    void rebuild();
    bool m_everyMode = false;
    bool m_developerMode = false;
    QList<LibraryMode> m_modes;
};

// The sample tabs of the style preview for one mode.
class PreviewTabModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY tabsChanged)
    Q_PROPERTY(bool trophies READ trophies WRITE setTrophies NOTIFY tabsChanged)
    Q_PROPERTY(bool largeTitles READ largeTitles NOTIFY tabsChanged)
    Q_PROPERTY(QString identity READ identity NOTIFY tabsChanged)
    Q_PROPERTY(int count READ count NOTIFY tabsChanged)
    // The first tab's title: the page the preview shows.
    Q_PROPERTY(QString firstTitle READ firstTitle NOTIFY tabsChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, SymbolRole };
    explicit PreviewTabModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString mode() const;
    void setMode(const QString &raw); // a text that is no mode shows projects
    bool trophies() const { return m_trophies; }
    void setTrophies(bool on);
    bool largeTitles() const;
    QString identity() const;
    int count() const { return int(m_tabs.size()); }
    QString firstTitle() const { return m_tabs.isEmpty() ? QString() : m_tabs.first().title; }

signals:
    void tabsChanged();

private:
    void rebuild();
    LibraryMode m_mode = LibraryMode::projects;
    bool m_trophies = false;
    struct Tab { QString title, symbol; };
    QList<Tab> m_tabs;
};
