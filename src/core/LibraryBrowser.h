#pragma once

#include "Result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The library folder a window shows: its files and subfolders, the back stack, and the folder edits.
// The file-system work lives in LibraryStorage; this keeps the window's lists in step with it.
class LibraryBrowser : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList files READ files NOTIFY filesChanged)
    Q_PROPERTY(QStringList folders READ folders NOTIFY foldersChanged)
    Q_PROPERTY(QString currentFolder READ currentFolder NOTIFY currentFolderChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY currentFolderChanged)
    // The window's owner keeps it on the folder the user chose.
    Q_PROPERTY(QString root READ root WRITE setRoot NOTIFY currentFolderChanged)

public:
    // The lifetime points that go with each scan's report.
    using PointsSource = std::function<qint64()>;

    explicit LibraryBrowser(PointsSource points, QObject *parent = nullptr);

    QStringList files() const { return m_files; }
    // The same files in name order (LibraryStorage::sortByName), sorted once per listing: collating the
    // names of a large folder costs more than listing it.
    QStringList filesByName() const;
    QStringList folders() const { return m_folders; }
    QString currentFolder() const { return m_currentFolder; }
    QStringList folderStack() const { return m_folderStack; }
    bool canGoBack() const { return !m_folderStack.isEmpty(); }

    // Rescans the current folder.
    void loadFiles();
    // A new window's first listing: another window's listing of the same folder in this process while the
    // folder has not changed since (the main window and its Library section list a large library once),
    // otherwise a scan. Reported as a scan either way.
    void loadFilesOrReuse();
    void openFolder(const QString &folder);
    void goBack();
    // The root the browser starts from. Another root (a folder the user chose) drops the back stack and
    // lists the new root at once; the same root changes nothing.
    QString root() const { return m_root; }
    void setRoot(const QString &root);
    // Each rescans when it changed something; a refusal is printed and returned for the screen that asked.
    Result<void> createFolder(const QString &name);
    Result<void> renameFolder(const QString &folder, const QString &newName);
    Result<void> deleteFolder(const QString &folder);
    // The file's new path, or why it stayed where it was.
    Result<QString> moveFile(const QString &file, const QString &destinationFolder);

signals:
    void filesChanged();
    void foldersChanged();
    void currentFolderChanged();
    // Announced before the rescan, so a window can follow its selected file.
    void fileMoved(const QString &from, const QString &to);

private:
    void setCurrentFolder(const QString &folder);
    void show(const QStringList &files, const QStringList &folders, bool ok);

    PointsSource m_points;
    QStringList m_files;
    mutable std::optional<QStringList> m_filesByName;
    QStringList m_folders;
    QString m_root;
    QString m_currentFolder;
    QStringList m_folderStack;
};
