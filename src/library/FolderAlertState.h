#pragma once

#include "LibraryBrowser.h"
#include "ViewModelBinding.h"

#include <QObject>
#include <QString>

// The "New Folder" and "Rename Folder" alerts: what they show and what their buttons do. The names go to
// the window's library as typed; trimming, the blank name and the name checks are the library store's. A refused
// name keeps its alert open with the store's reason, so the user can mend what they typed.
class FolderAlertState : public QObject
{
    Q_OBJECT

    Q_PROPERTY(LibraryBrowser *browser READ browser WRITE setBrowser NOTIFY browserChanged)
    Q_PROPERTY(bool showNewFolderAlert READ showNewFolderAlert WRITE setShowNewFolderAlert NOTIFY changed)
    Q_PROPERTY(QString newFolderName READ newFolderName WRITE setNewFolderName NOTIFY changed)
    // The folder being renamed; the alert shows while it is set.
    Q_PROPERTY(QString renameFolderTarget READ renameFolderTarget NOTIFY changed)
    Q_PROPERTY(QString renameFolderName READ renameFolderName WRITE setRenameFolderName NOTIFY changed)
    // Why the last "Create" or "Rename" was refused ("" when it was not).
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    explicit FolderAlertState(QObject *parent = nullptr);

    LibraryBrowser *browser() const { return m_browser.get(); }
    void setBrowser(LibraryBrowser *browser);
    bool showNewFolderAlert() const { return m_showNewFolderAlert; }
    void setShowNewFolderAlert(bool shown);
    QString newFolderName() const { return m_newFolderName; }
    void setNewFolderName(const QString &name);
    QString renameFolderTarget() const { return m_renameFolderTarget; }
    QString renameFolderName() const { return m_renameFolderName; }
    void setRenameFolderName(const QString &name);
    QString failure() const { return m_failure; }

    // The New Folder card: an empty name each time, then the alert.
    Q_INVOKABLE void beginNewFolder();
    // "Create": in the folder shown; the alert closes unless the name was refused (false).
    Q_INVOKABLE bool createFolder();
    // A folder's "Rename": the field starts with the folder's current name.
    Q_INVOKABLE void beginRenameFolder(const QString &folder);
    // "Rename": the target is cleared unless the name was refused (false).
    Q_INVOKABLE bool renameFolder();
    // "Cancel", or the alert closed some other way.
    Q_INVOKABLE void cancelRename();

signals:
    void browserChanged();
    void changed();

private:
    ViewModelBinding<LibraryBrowser> m_browser;
    bool m_showNewFolderAlert = false;
    QString m_newFolderName;
    QString m_renameFolderTarget;
    QString m_renameFolderName;
    QString m_failure;
};
