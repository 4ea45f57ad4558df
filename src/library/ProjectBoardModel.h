#pragma once

#include "BoardFilePreview.h"
#include "DeletePlan.h"
#include "LibraryStorage.h"
#include "Result.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <optional>
#include <QUrl>
#include <QUuid>
#include <QVariant>

// The Add Quiz sheet's list: the library's quiz files, each by its name without extension.
class QuizPickListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)

public:
    enum Role { PathRole = Qt::UserRole + 1, TitleRole };

    explicit QuizPickListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setFiles(const QStringList &files);
    const QStringList &files() const { return m_files; }
    // The last path component without its extension.
    static QString title(const QString &path);
    static QString emptyText();

signals:
    void countChanged();

private:
    QStringList m_files;
};

// A project's board: its links (in the order they were added), then its files (every entry of the folder
// but "project.json", in name order), each with the kind that decides its tile, its tap and its menu.
// Nothing is cached: every change the board makes is written at once and the board reads the folder and the
// record again.
//
// What leaves the application is guarded here, since "project.json" may come from a synced folder: a link
// opens only as a web or mail address (openUrlRequested), a link that is no such address is shared as its
// text, and a file is shown inside the application; only "Open with Default Application" hands it to
// another program (openExternallyRequested).
class ProjectBoardModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString title READ title NOTIFY reloaded)
    Q_PROPERTY(int linkCount READ linkCount NOTIFY reloaded)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY reloaded)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY reloaded)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

    Q_PROPERTY(ShareKind shareKind READ shareKind NOTIFY shareChanged)
    Q_PROPERTY(QUrl shareUrl READ shareUrl NOTIFY shareChanged)
    Q_PROPERTY(QString shareText READ shareText NOTIFY shareChanged)

    // The file shown in the preview.
    Q_PROPERTY(BoardFilePreview *preview READ preview CONSTANT)

    Q_PROPERTY(QString pendingDeletePath READ pendingDeletePath NOTIFY pendingDeleteChanged)
    Q_PROPERTY(QString pendingDeleteQuestion READ pendingDeleteQuestion NOTIFY pendingDeleteChanged)

    // The Add Quiz sheet's list, filled by loadQuizPicks() each time the sheet opens.
    Q_PROPERTY(QuizPickListModel *quizPicks READ quizPicks CONSTANT)

public:
    enum class Kind { quiz, image, pdf, other, link };
    Q_ENUM(Kind)
    enum class ShareKind { none, file, link, text };
    Q_ENUM(ShareKind)
    using PreviewKind = BoardFilePreview::Kind;

    // A text preview shows at most this much of the file.
    static constexpr qint64 PreviewTextLimit = 256 * 1024;

    enum Role
    {
        KindRole = Qt::UserRole + 1,
        PathRole,     // files
        CaptionRole,  // a file's name without extension, a link's title
        SymbolRole,
        TileColorRole,   // the tile's fill
        SymbolColorRole, // the symbol on it
        LinkIdRole,   // links
        UrlTextRole,  // links, as stored
        OpensRole,    // links: the text is an address that may be opened
        StudyRole,    // files: "Open in Study" is offered
        IsFolderRole, // files
        IsLinkRole,
    };

    struct Entry
    {
        Kind kind = Kind::other;
        QString path;
        QString caption;
        ProjectItemLink link;
        bool isFolder = false;
    };

    explicit ProjectBoardModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString title() const { return m_title; }
    const QList<Entry> &entries() const { return m_entries; }
    int linkCount() const { return m_linkCount; }
    int fileCount() const { return int(m_entries.size()) - m_linkCount; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QString errorMessage() const { return m_error; }
    Q_INVOKABLE void clearErrorMessage() { setError(QString()); }

    // The kind of a file on a board, from its lower-cased extension (bundle folders are other files).
    static Kind kindOf(const QString &fileName);
    static QString symbolName(Kind kind);
    // The tile's colour by its name: "indigo", "teal", "red", "gray", "blue".
    static QString tileColorName(Kind kind);
    // The named colour itself, from the platform's standard colours; a link's tile is a light tint of it.
    static QColor tileColor(Kind kind);
    static QColor symbolColor(Kind kind);

    Q_INVOKABLE void reload();

    // A tap: a quiz opens in the player, every other file in the preview.
    Q_INVOKABLE void openItem(const QString &path);
    Q_INVOKABLE void openStudyItem(const QString &path);

    // Links. openLink emits openUrlRequested only for a web or mail address (a bare host opens as https).
    Q_INVOKABLE bool openLink(const QString &linkId);
    Q_INVOKABLE void shareLink(const QString &linkId);
    Q_INVOKABLE void deleteLink(const QString &linkId);
    // The Add Link form: "Add" stays disabled while the trimmed address is empty.
    Q_INVOKABLE static bool canAddLink(const QString &urlText);
    // Trims both texts; a blank title becomes the address. The address is stored as typed.
    Q_INVOKABLE bool addLink(const QString &title, const QString &urlText);

    // Files.
    Q_INVOKABLE void shareFile(const QString &path);
    Q_INVOKABLE void clearShare();
    // A shared text goes to the clipboard as text: it is never read as a path or an address.
    Q_INVOKABLE bool copyShareText();
    // A file (or bundle) goes at once and for good; a folder that holds anything waits for confirmDelete().
    // True when something was deleted now.
    Q_INVOKABLE bool deleteFile(const QString &path);
    Q_INVOKABLE bool confirmDelete();
    Q_INVOKABLE void cancelDelete();
    QString pendingDeletePath() const { return m_pending ? m_pending->path : QString(); }
    QString pendingDeleteQuestion() const { return m_pending ? m_pending->question() : QString(); }
    // A copy of a chosen file (a path or a file URL) or of a library quiz; the original stays where it is.
    Result<QString> addCopy(const QString &source);
    Q_INVOKABLE bool importFile(const QVariant &source);
    // The library's quiz files offered by the Add Quiz sheet.
    static QStringList availableQuizFiles(const QString &root = LibraryRoot::root());
    QuizPickListModel *quizPicks() const { return m_quizPicks; }
    // Read when the sheet opens, as the library is then.
    Q_INVOKABLE void loadQuizPicks();

    ShareKind shareKind() const { return m_shareKind; }
    QUrl shareUrl() const { return m_shareUrl; }
    QString shareText() const { return m_shareText; }

    BoardFilePreview *preview() const { return m_preview; }
    Q_INVOKABLE void showPreview(const QString &path);
    Q_INVOKABLE void closePreview();
    // The one way a board file reaches another program: the user asked for it.
    Q_INVOKABLE void openPreviewWithDefaultApplication();
    // How a file is previewed (regular files only: a pipe or device is never read).
    static PreviewKind previewKindOf(const QString &path);

signals:
    void folderChanged();
    void reloaded();
    void errorMessageChanged();
    void shareChanged();
    void pendingDeleteChanged();
    // The board changed the project (an item or a link came or went): the library's counts are stale.
    void contentChanged();
    // The board closes, then (on the next turn of the event loop) the quiz opens.
    void closeRequested();
    void openInQuizRequested(const QString &path);
    void openInStudyRequested(const QString &path);
    void openUrlRequested(const QUrl &url);
    void openExternallyRequested(const QUrl &url);

private:
    const Entry *entryForPath(const QString &path) const;
    std::optional<ProjectItemLink> link(const QString &linkId) const;
    void openQuiz(const QString &path, bool study);
    void setShare(ShareKind kind, const QUrl &url, const QString &text);
    void setError(const QString &error);

    QString m_folder;
    QString m_title;
    QList<Entry> m_entries;
    int m_linkCount = 0;
    QString m_error;
    ShareKind m_shareKind = ShareKind::none;
    QUrl m_shareUrl;
    QString m_shareText;
    std::optional<DeletePlan> m_pending;
    QuizPickListModel *m_quizPicks;
    BoardFilePreview *m_preview;
};
