#pragma once

#include "LibraryBrowser.h"
#include "ViewModelBinding.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The state of the move-to-folder sheet: the folder on screen (the move's destination), the folders
// inside it, and the way back. The rows are those subfolders.
class MoveToFolderModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)
    // The window's library: it moves the file and is rescanned.
    Q_PROPERTY(LibraryBrowser *browser READ browser WRITE setBrowser NOTIFY browserChanged)
    Q_PROPERTY(QString browseFolder READ browseFolder NOTIFY browseFolderChanged)
    Q_PROPERTY(bool atLibraryRoot READ atLibraryRoot NOTIFY browseFolderChanged)
    Q_PROPERTY(QString folderName READ folderName NOTIFY browseFolderChanged)
    Q_PROPERTY(QStringList breadcrumbs READ breadcrumbs NOTIFY breadcrumbsChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY breadcrumbsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, NameRole };

    explicit MoveToFolderModel(QObject *parent = nullptr);

    QString file() const { return m_file; }
    void setFile(const QString &file);
    LibraryBrowser *browser() const { return m_browser.get(); }
    void setBrowser(LibraryBrowser *browser);
    QString browseFolder() const { return m_browseFolder; }
    // Compared with the library root as it is now, since the user may choose another one at any time.
    bool atLibraryRoot() const;
    QString folderName() const;
    QStringList breadcrumbs() const { return m_breadcrumbs; }
    bool canGoBack() const { return !m_breadcrumbs.isEmpty(); }
    QStringList subfolders() const { return m_subfolders; }
    int count() const { return int(m_subfolders.size()); }
    QString errorMessage() const { return m_errorMessage; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The sheet appeared: start over at the library root with no way back.
    Q_INVOKABLE void appear();
    // Refills the rows from browseFolder; a folder that can't be listed has none.
    Q_INVOKABLE void loadSubfolders();
    // Shows a folder of the list, remembering the current one for "Back".
    Q_INVOKABLE void openFolder(const QString &folder);
    Q_INVOKABLE void goBack();
    // Moves the file into browseFolder through the window's library. True when the sheet is done: the file was
    // moved, or it already lies there. False when the move failed; errorMessage says why and the file
    // stays where it was.
    Q_INVOKABLE bool moveHere();
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(QString()); }

signals:
    void fileChanged();
    void browserChanged();
    void browseFolderChanged();
    void breadcrumbsChanged();
    void countChanged();
    void errorMessageChanged();

private:
    void setBrowseFolder(const QString &folder);
    void setBreadcrumbs(const QStringList &breadcrumbs);
    void setErrorMessage(const QString &message);

    QString m_file;
    ViewModelBinding<LibraryBrowser> m_browser;
    QString m_browseFolder;
    QStringList m_breadcrumbs;
    QStringList m_subfolders;
    QString m_errorMessage;
};
