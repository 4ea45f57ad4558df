#pragma once

#include <QAbstractListModel>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Result.h"

// The rows of the files panel: one folder's subfolders (not the library's Recently Deleted), then its files
// that match the chosen name filter,
// with a selection of several files made as file managers make it (a click picks one, Ctrl+click adds or
// removes one, Shift+click takes the run from the last picked one). Folders are entered, never picked.
class FilePickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl WRITE setFolderUrl NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    // A file-dialog name filter, such as "Quiz files (*.lumoret *.json)"; empty: every file.
    Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter NOTIFY nameFilterChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // Folders only, for choosing a folder: the panel then chooses the folder it shows.
    Q_PROPERTY(bool foldersOnly READ foldersOnly WRITE setFoldersOnly NOTIFY foldersOnlyChanged)
    // Why the last typed path was not gone to, as the panel shows it; empty once a folder is shown again.
    Q_PROPERTY(QString pathError READ pathError NOTIFY pathErrorChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsFolderRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QUrl folderUrl() const { return QUrl::fromLocalFile(m_folder); }
    void setFolderUrl(const QUrl &url) { setFolder(url.toLocalFile()); }
    bool canGoUp() const;
    QString nameFilter() const { return m_nameFilter; }
    void setNameFilter(const QString &filter);
    int count() const { return int(m_rows.size()); }
    int selectedCount() const { return int(m_selected.size()); }
    QString pathError() const { return m_pathError; }
    bool foldersOnly() const { return m_foldersOnly; }
    void setFoldersOnly(bool only);

    // The globs of a name filter: the words inside its parentheses, or the whole text when it has none.
    static QStringList globs(const QString &nameFilter);
    // What the filter list shows of a name filter: its name and its extensions as typed ("Quiz files
    // (*.lumoretn …)" for "Quiz files (*.[lL][uU]…)"), never the patterns that match them in any case.
    Q_INVOKABLE static QString filterTitle(const QString &nameFilter);

    Q_INVOKABLE void goUp();
    Q_INVOKABLE void refresh();
    // A click on a row with the keyboard modifiers held (Qt.ControlModifier, Qt.ShiftModifier).
    Q_INVOKABLE void select(int row, int modifiers = 0);
    // A double click: a folder is entered (true); a file is picked alone (false: the caller accepts).
    Q_INVOKABLE bool activate(int row);
    // The picked files, in the order the folder lists them.
    Q_INVOKABLE QList<QUrl> selectedUrls() const;
    Q_INVOKABLE bool isFolder(int row) const { return row >= 0 && row < m_rows.size() && m_rows.at(row).isDir(); }
    // Moving along the rows by key with nothing held: no file stays picked on a folder row.
    Q_INVOKABLE void clearSelection() { setSelection({}); }
    // A path typed into the panel ("~" for the home folder, else from the folder shown): a folder is shown,
    // a file is shown picked alone in its folder (true: the caller accepts it). Otherwise pathError says why.
    Q_INVOKABLE bool goTo(const QString &typed);
    // The typed path as it would be gone to, or the sentence the panel shows instead.
    static Result<QFileInfo> resolvePath(const QString &typed, const QString &from);

signals:
    void folderChanged();
    void nameFilterChanged();
    void countChanged();
    void selectionChanged();
    void pathErrorChanged();
    void foldersOnlyChanged();

private:
    void setSelection(const QList<int> &rows);
    void setPathError(const QString &error);
    QString m_pathError;
    QString m_folder;
    QString m_nameFilter;
    QList<QFileInfo> m_rows;
    QList<int> m_selected; // sorted rows, files only
    int m_anchor = -1;
    bool m_foldersOnly = false;
};

// Where the folder chooser and the file dialogs that call it start: the folder one of them last chose from
// (one memory for them all, for this run), while it is still there; else the dialog's own fallback when it
// is a folder; else the library. Never the process's working folder.
class DialogFolders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QUrl start(const QUrl &fallback = {});
    // A dialog chose this file (its folder is kept) or this folder.
    Q_INVOKABLE static void remember(const QUrl &chosen, bool isFolder);
};
