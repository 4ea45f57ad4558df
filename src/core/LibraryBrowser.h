#pragma once

#include "LibraryStorage.h"
#include "Result.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

// The library folder a window shows: its files and subfolders, the back stack, and the folder edits.
// The file-system work lives in LibraryStorage; this keeps the window's lists in step with it, including
// changes made outside the app (a download, a file manager): the shown folder is watched while listed.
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
    ~LibraryBrowser() override;

    QStringList files() const { return m_files; }
    // The files sorted by name (LibraryStorage::sortByName): made on a worker after each scan when sorting
    // ahead, else here on first asking.
    QStringList filesByName();
    // Whether every scan of the process starts that sort (off by default: a process that never shows the
    // Library section would sort for nothing).
    static void setSortsAhead(bool on);
    QStringList folders() const { return m_folders; }
    QString currentFolder() const { return m_currentFolder; }
    QStringList folderStack() const { return m_folderStack; }
    bool canGoBack() const { return !m_folderStack.isEmpty(); }

    // Rescans the current folder.
    Q_INVOKABLE void loadFiles();
    // Rescans the current folder if it changed since it was listed: for a window coming to show, which
    // must not wait for the watch's report of a change made a moment ago.
    void loadFilesIfChanged();
    // A new window's first listing: another window's listing of the same folder in this process while the
    // folder has not changed since (the main window and its Library section list a large library once),
    // otherwise a scan. Reported as a scan either way.
    void loadFilesOrReuse();
    Q_INVOKABLE void openFolder(const QString &folder);
    Q_INVOKABLE void goBack();
    // The root the browser starts from. Another root (a folder the user chose) drops the back stack and
    // lists the new root at once; the same root changes nothing.
    QString root() const { return m_root; }
    void setRoot(const QString &root);
    // Each rescans when it changed something; a refusal is printed and returned for the screen that asked.
    Result<void> createFolder(const QString &name);
    Result<void> renameFolder(const QString &folder, const QString &newName);
    Result<void> deleteFolder(const QString &folder);
    // The file's new path, or why it stayed where it was (printed as the folder edits' refusals are).
    Result<QString> moveFile(const QString &file, const QString &destinationFolder);

signals:
    void filesChanged();
    void foldersChanged();
    void currentFolderChanged();
    // Announced before the rescan, so a window can follow its selected file.
    void fileMoved(const QString &from, const QString &to);

public:
    // What a folder's entries were when it was listed: adding, removing or renaming an entry, or changing
    // the folder's permissions, moves its change times.
    struct FolderStamp
    {
        quint64 device = 0, inode = 0;
        qint64 modifiedNs = 0, changedNs = 0;
        bool operator==(const FolderStamp &) const = default;
    };
    // One listing of a folder, made on any thread.
    struct Listing
    {
        QString folder;
        std::optional<FolderStamp> stamp; // taken just before the scan
        qint64 stampedAtMs = 0;
        Result<LibraryScan> scan = LibraryScan();
    };
    static Listing list(const QString &folder);

private:
    void setCurrentFolder(const QString &folder);
    void apply(const Listing &listing);
    void show(const QStringList &files, const QStringList &folders, bool ok, const QFuture<QStringList> &filesByName);
    void watch(const QString &folder);
    void folderChangedOutside(const QString &folder);
    void rescanInBackground();

    PointsSource m_points;
    QStringList m_files;
    QFuture<QStringList> m_filesByName; // m_files in name order, or invalid until asked for
    QStringList m_folders;
    QString m_root;
    QString m_currentFolder;
    QStringList m_folderStack;
    // The last listing's stamp and when it was taken, for loadFilesIfChanged.
    std::optional<FolderStamp> m_listedStamp;
    qint64 m_listedAtMs = 0;
    bool m_listedOk = false;
    QString m_watched;
    // A burst of changes (a save writes a temporary file, then renames it) is listed once, off this thread.
    QTimer m_settle;
    QFutureWatcher<Listing> m_background;
    quint64 m_generation = 0; // moves with every listing, so an older background one is dropped
    quint64 m_backgroundGeneration = 0;
};
