#pragma once

#include "Result.h"

#include <QObject>
#include <QString>
#include <QUrl>

class Preferences;

// The user's choice of library folder: restoring it at launch, choosing another one from the folder
// panel, and showing the library in the file manager. The root itself lives in LibraryRoot.
class LibraryFolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString root READ root NOTIFY rootChanged)
    // Where the open panels start.
    Q_PROPERTY(QUrl rootUrl READ rootUrl NOTIFY rootChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    static LibraryFolder &shared();
    explicit LibraryFolder(Preferences &prefs, QObject *parent = nullptr);

    QString root() const;
    QUrl rootUrl() const { return QUrl::fromLocalFile(root()); }
    QString lastError() const { return m_lastError; }

    // At launch, before any view model: the bookmarked folder becomes the root when it is still there.
    static bool restoreMacLibraryFolder(Preferences &prefs);

    // Fails, saying why, when a folder can't hold the library (missing, not a folder, not writable).
    static Result<void> checkUsable(const QString &folder);

    // The folder panel's result. The folder is checked before it replaces the current one: a folder that
    // can't hold the library leaves the old choice and its bookmark in place and sets lastError.
    bool chooseMacLibraryFolder(const QString &folder);
    Q_INVOKABLE bool chooseMacLibraryFolder(const QUrl &folder);

    // Opens the library root in the desktop file manager. When none could be started, false and
    // showFailed() with where the library is, so the user can still find it.
    Q_INVOKABLE bool showQuizzesInFinder();

signals:
    void rootChanged();
    void lastErrorChanged();
    void showFailed(const QString &message);

private:
    void setLastError(const QString &error);
    Preferences &m_prefs;
    QString m_lastError;
};
