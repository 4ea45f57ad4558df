/*
 * Shows one project folder as rows, links before files, and carries out what the user does with
 * them: open, preview, share, add and delete. setFolder() drops what belonged to the former folder
 * and calls reload(), which reads the record and the folder and replaces m_entries in one model
 * reset; adding and deleting end in reload() as well. Actions on a row take a path or link id and
 * look it up in m_entries first, so a stale or foreign value does nothing. Opening a quiz, an
 * address or another program is only requested by signal, for the receiver to do.
 * QuizPickListModel is a plain list of paths that loadQuizPicks() refills.
 */
#include "ProjectBoardModel.h"

#include "FilePaths.h"
#include "Json.h"
#include "QuizTagStore.h"
#include "LumoretViewModel.h"
#include "MessageText.h"
#include "TextOrder.h"
#include "WebLink.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

#include <limits>

namespace {

// Lower case and without the dot, as kindOf() looks them up.
const QSet<QString> &imageExtensions()
{
    static const QSet<QString> set{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("gif"),
                                   QStringLiteral("bmp"),  QStringLiteral("tiff")};
    return set;
}

// isDir() follows symbolic links, so the second test is what keeps a link to a folder from
// counting as one. deleteFile() then treats it like a file and doesn't ask about the contents of
// the folder it points to.
bool isRealDirectory(const QFileInfo &info)
{
    return info.isDir() && !info.isSymLink();
}

QString localPath(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QUrl>())
        return value.toUrl().toLocalFile();
    const QString text = value.toString();
    return text.startsWith(u"file:", Qt::CaseInsensitive) ? QUrl(text).toLocalFile() : text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The board

ProjectBoardModel::ProjectBoardModel(QObject *parent)
    : QAbstractListModel(parent), m_quizPicks(new QuizPickListModel(this)), m_preview(new BoardFilePreview(this))
{
}

int ProjectBoardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ProjectBoardModel::data(const QModelIndex &index, int role) const
{
    // A valid index has no negative row, so only the upper end is left to test.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case KindRole:
        return QVariant::fromValue(entry.kind);
    case PathRole:
        return entry.path;
    case Qt::DisplayRole:
    case CaptionRole:
        return entry.caption;
    case SymbolRole:
        return symbolName(entry.kind);
    case TileColorRole:
        return tileColor(entry.kind);
    case SymbolColorRole:
        return symbolColor(entry.kind);
    case LinkIdRole:
        // A file's entry carries a default link too; the test keeps that link's id from being
        // shown as a real one.
        return entry.kind == Kind::link ? Json::uuidText(entry.link.id) : QString();
    case UrlTextRole:
        return entry.link.urlString;
    case OpensRole:
        // The same test as in openLink(), so the role and the tap agree.
        return entry.kind == Kind::link && WebLink::openable(entry.link.urlString).has_value();
    case StudyRole:
        return entry.kind == Kind::quiz;
    case IsFolderRole:
        return entry.isFolder;
    case IsLinkRole:
        return entry.kind == Kind::link;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectBoardModel::roleNames() const
{
    return {{KindRole, "kind"},           {PathRole, "path"},         {CaptionRole, "caption"},
            {SymbolRole, "symbol"},       {TileColorRole, "tileColor"}, {SymbolColorRole, "symbolColor"}, {LinkIdRole, "linkId"},
            {UrlTextRole, "urlText"},     {OpensRole, "opens"},       {StudyRole, "opensStudy"},
            {IsFolderRole, "isFolder"}, {IsLinkRole, "isLink"}};
}

void ProjectBoardModel::setFolder(const QString &folder)
{
    // Setting the same folder again reads nothing; reload() is the way to refresh.
    if (m_folder == folder)
        return;
    m_folder = folder;
    // A board starts empty each time it is shown.
    cancelDelete();
    clearShare();
    closePreview();
    setError(QString());
    // Listeners called here still see the former rows and title; reloaded() tells when the new
    // ones are in place.
    emit folderChanged();
    reload();
}

// Goes by the name alone and tests for a quiz first: "Photo.JPG" is an image, and a folder named
// "x.jpg" would be one as well. Code that needs a real file has to check that itself, as
// previewKindOf() does.
ProjectBoardModel::Kind ProjectBoardModel::kindOf(const QString &fileName)
{
    // The library's own quiz test, as for a file: a bundle folder is no quiz here.
    if (LibraryStorage::classify(fileName, false) == LibraryStorage::EntryKind::QuizFile)
        return Kind::quiz;
    const QString extension = LibraryStorage::pathExtension(fileName).toLower();
    if (imageExtensions().contains(extension))
        return Kind::image;
    if (extension == u"pdf")
        return Kind::pdf;
    return Kind::other;
}

QString ProjectBoardModel::symbolName(Kind kind)
{
    switch (kind) {
    case Kind::quiz:
        return QStringLiteral("graduationcap.fill");
    case Kind::image:
        return QStringLiteral("photo.fill");
    case Kind::pdf:
        return QStringLiteral("doc.richtext.fill");
    case Kind::other:
        return QStringLiteral("doc.fill");
    case Kind::link:
        return QStringLiteral("link");
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can warn
    // when a new kind is left out.
    return QStringLiteral("doc.fill");
}

// A new name also needs an entry in the table of tileColor(), which otherwise falls back to gray.
QString ProjectBoardModel::tileColorName(Kind kind)
{
    switch (kind) {
    case Kind::quiz:
        return QStringLiteral("indigo");
    case Kind::image:
        return QStringLiteral("teal");
    case Kind::pdf:
        return QStringLiteral("red");
    case Kind::other:
        return QStringLiteral("gray");
    case Kind::link:
        return QStringLiteral("blue");
    }
    return QStringLiteral("gray");
}

QColor ProjectBoardModel::tileColor(Kind kind)
{
    // Positions in the platform's standard colours, the palette the tags use.
    static const QHash<QString, int> named{{QStringLiteral("red"), 0},    {QStringLiteral("teal"), 5},
                                           {QStringLiteral("blue"), 7},   {QStringLiteral("indigo"), 8},
                                           {QStringLiteral("gray"), 12}};
    // A quiz goes from "indigo" to position 8; a link goes from "blue" to 7 and is then made 18
    // percent opaque below.
    QColor color(QuizTag::color(named.value(tileColorName(kind), 12)));
    if (kind == Kind::link)
        color.setAlphaF(0.18f);
    return color;
}

QColor ProjectBoardModel::symbolColor(Kind kind)
{
    if (kind != Kind::link)
        return QColor(Qt::white);
    QColor color = tileColor(kind);
    // tileColor() returned the light tint; full opacity makes the symbol stand out on a tile of
    // the same blue.
    color.setAlphaF(1.0f);
    return color;
}

// Reads everything into locals first, so the reset is short and rows, title and link count change
// together. Without a folder the board becomes empty. Pointers from entryForPath() are invalid
// afterwards.
void ProjectBoardModel::reload()
{
    QList<Entry> entries;
    QString title;
    int links = 0;
    if (!m_folder.isEmpty()) {
        const ProjectMeta meta = ProjectMeta::loadOrCreate(m_folder);
        title = meta.name;
        for (const ProjectItemLink &link : meta.links)
            entries.append({Kind::link, QString(), link.title, link, false});
        // Taken before the files are appended, because fileCount() is the total less this number:
        // 2 links and 3 files give 5 entries and a file count of 3.
        links = int(entries.size());
        for (const QString &path : LibraryStorage::listFolder(m_folder)) {
            const QFileInfo info(path);
            const QString name = info.fileName();
            entries.append({kindOf(name), path, LibraryStorage::deletingPathExtension(name), {},
                            isRealDirectory(info)});
        }
    }
    beginResetModel();
    m_entries = std::move(entries);
    m_linkCount = links;
    m_title = title;
    endResetModel();
    emit reloaded();
}

// The path must equal a listed one character for character. The pointer leads into m_entries, so
// use it before the next reload().
const ProjectBoardModel::Entry *ProjectBoardModel::entryForPath(const QString &path) const
{
    // Only what the board lists: a path from elsewhere is never opened or deleted from here.
    for (const Entry &entry : m_entries)
        if (entry.kind != Kind::link && entry.path == path)
            return &entry;
    return nullptr;
}

// Returns a copy, so that callers such as deleteLink() can still use the link after reload() has
// replaced the list.
std::optional<ProjectItemLink> ProjectBoardModel::link(const QString &linkId) const
{
    const QUuid id = QUuid::fromString(linkId);
    for (const Entry &entry : m_entries)
        if (entry.kind == Kind::link && entry.link.id == id)
            return entry.link;
    return std::nullopt;
}

void ProjectBoardModel::setError(const QString &error)
{
    // A failure worded like the last one is news all the same.
    if (m_error == error && error.isEmpty())
        return;
    m_error = error;
    emit errorMessageChanged();
}

// The path is captured by value because the caller's string may be gone when the timer fires. With
// this object as context, the call is dropped if the board is destroyed first.
void ProjectBoardModel::openQuiz(const QString &path, bool study)
{
    emit closeRequested();
    // After the board has begun to close, so the quiz's own presentation starts on a free window.
    QTimer::singleShot(0, this, [this, path, study] {
        if (study)
            emit openInStudyRequested(path);
        else
            emit openInQuizRequested(path);
    });
}

void ProjectBoardModel::openItem(const QString &path)
{
    // Links are not found here, since entryForPath() skips them; they open through openLink().
    const Entry *entry = entryForPath(path);
    if (!entry)
        return;
    if (entry->kind == Kind::quiz)
        openQuiz(path, false);
    else
        showPreview(path);
}

void ProjectBoardModel::openStudyItem(const QString &path)
{
    const Entry *entry = entryForPath(path);
    if (entry && entry->kind == Kind::quiz)
        openQuiz(path, true);
}

// True means that the request was emitted, not that anything opened. An unknown id fails silently,
// while an address that may not be opened also sets the error message.
bool ProjectBoardModel::openLink(const QString &linkId)
{
    const std::optional<ProjectItemLink> found = link(linkId);
    if (!found)
        return false;
    const std::optional<QUrl> url = WebLink::openable(found->urlString);
    if (!url) {
        setError(tr("“%1” isn’t a web or mail address, so it isn’t opened.").arg(MessageText::quoted(found->urlString)));
        return false;
    }
    emit openUrlRequested(*url);
    return true;
}

// Changes the three values together under one signal, so a listener never sees the kind of one
// share with the address of another.
void ProjectBoardModel::setShare(ShareKind kind, const QUrl &url, const QString &text)
{
    if (m_shareKind == kind && m_shareUrl == url && m_shareText == text)
        return;
    m_shareKind = kind;
    m_shareUrl = url;
    m_shareText = text;
    emit shareChanged();
}

// For an address both forms are kept: the URL that WebLink made of it, and the stored text, which
// is what copyShareText() puts on the clipboard.
void ProjectBoardModel::shareLink(const QString &linkId)
{
    const std::optional<ProjectItemLink> found = link(linkId);
    if (!found)
        return;
    // A text that is no address is shared as what it is: never as a file, a folder or a program to run.
    if (const std::optional<QUrl> url = WebLink::openable(found->urlString))
        setShare(ShareKind::link, *url, found->urlString);
    else
        setShare(ShareKind::text, QUrl(), found->urlString);
}

void ProjectBoardModel::shareFile(const QString &path)
{
    if (entryForPath(path))
        setShare(ShareKind::file, QUrl::fromLocalFile(path), QString());
}

void ProjectBoardModel::clearShare()
{
    setShare(ShareKind::none, QUrl(), QString());
}

bool ProjectBoardModel::copyShareText()
{
    // The cast gives null in a process without a GUI application, which has no clipboard to write
    // to.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (m_shareKind == ShareKind::none || !app)
        return false;
    // A file is copied as its local path, not as a file URL.
    app->clipboard()->setText(m_shareKind == ShareKind::file ? m_shareUrl.toLocalFile() : m_shareText);
    return true;
}

void ProjectBoardModel::deleteLink(const QString &linkId)
{
    const std::optional<ProjectItemLink> found = link(linkId);
    // A link that is no longer on the board counts as removed without an error; the reload below
    // still brings the rows up to date.
    const Result<void> removed = found ? ProjectMeta::updateLinks(found->id, m_folder) : Result<void>();
    reload();
    if (!removed)
        setError(removed.error());
    if (found)
        emit contentChanged();
}

bool ProjectBoardModel::canAddLink(const QString &urlText)
{
    return !TextOrder::trimWhitespaceAndNewlines(urlText).isEmpty();
}

// Returns false without a message when the address is blank or no folder is set, and with one when
// the record could not be updated. The board is read again in either outcome of the update.
bool ProjectBoardModel::addLink(const QString &title, const QString &urlText)
{
    const QString url = TextOrder::trimWhitespaceAndNewlines(urlText);
    if (url.isEmpty() || m_folder.isEmpty())
        return false;
    const QString trimmedTitle = TextOrder::trimWhitespaceAndNewlines(title);
    const auto added = ProjectMeta::addLink(trimmedTitle.isEmpty() ? url : trimmedTitle, url, m_folder);
    reload();
    if (!added) {
        setError(added.error());
        return false;
    }
    emit contentChanged();
    return true;
}

// False can mean that the path is not on the board, that the deletion now waits for
// confirmDelete(), or that the item is still there after the attempt. Only the last sets the error
// message.
bool ProjectBoardModel::deleteFile(const QString &path)
{
    // A new request replaces an unanswered one, so at most one deletion waits.
    cancelDelete();
    const Entry *entry = entryForPath(path);
    if (!entry)
        return false;
    // A bundle is a folder on disk but one quiz to the user, so it goes without a question. Other
    // folders are asked about only if their plan calls for it; the rest fall through to the
    // removal.
    if (entry->isFolder && LibraryStorage::classify(QFileInfo(path).fileName(), true)
                               != LibraryStorage::EntryKind::QuizFile) {
        const DeletePlan plan = DeletePlan::forFolder(path, QFileInfo(path).fileName());
        if (plan.needsConfirmation()) {
            m_pending = plan;
            emit pendingDeleteChanged();
            return false;
        }
    }
    LibraryStorage::removeItem(path);
    // Success is judged by whether the name is still there, not by an answer from removeItem().
    const bool removed = !FilePaths::nameTaken(path);
    if (!removed)
        setError(tr("“%1” couldn’t be deleted.").arg(MessageText::quoted(QFileInfo(path).fileName())));
    reload();
    // Sent after a failure too, since part of a folder may already be gone.
    emit contentChanged();
    return removed;
}

bool ProjectBoardModel::confirmDelete()
{
    if (!m_pending)
        return false;
    // Copied out first, because the reset below destroys the plan that holds the path.
    const QString path = m_pending->path;
    m_pending.reset();
    emit pendingDeleteChanged();
    // The board may have been read again while the question was open; an item no longer listed is
    // left alone.
    if (!entryForPath(path))
        return false;
    LibraryStorage::removeItem(path);
    const bool removed = !FilePaths::nameTaken(path);
    if (!removed)
        setError(tr("Not everything in “%1” could be deleted.").arg(MessageText::quoted(QFileInfo(path).fileName())));
    reload();
    emit contentChanged();
    return removed;
}

// Does nothing when no deletion waits, so setFolder() and deleteFile() can call it without asking
// first.
void ProjectBoardModel::cancelDelete()
{
    if (!m_pending)
        return;
    m_pending.reset();
    emit pendingDeleteChanged();
}

// Hands a failure back to the caller and leaves the error message alone; importFile() is the one
// that shows it. The board is read again even when the copy failed.
Result<QString> ProjectBoardModel::addCopy(const QString &source)
{
    if (m_folder.isEmpty())
        return Failure{tr("No project is open.")};
    const Result<QString> copy = LibraryStorage::importCopy(source, m_folder);
    reload();
    if (copy)
        emit contentChanged();
    return copy;
}

bool ProjectBoardModel::importFile(const QVariant &source)
{
    const Result<QString> copy = addCopy(localPath(source));
    if (!copy)
        setError(copy.error());
    return bool(copy);
}

QStringList ProjectBoardModel::availableQuizFiles(const QString &root)
{
    return LumoretViewModel::collectQuizFiles(root);
}

void ProjectBoardModel::loadQuizPicks()
{
    m_quizPicks->setFiles(availableQuizFiles());
}

// ---------------------------------------------------------------------------------------------------------
// Preview

ProjectBoardModel::PreviewKind ProjectBoardModel::previewKindOf(const QString &path)
{
    const QFileInfo info(path);
    // Comes before the kind, which is told by name only: a folder or pipe named "x.png" would
    // otherwise be taken for an image.
    if (!info.isFile())
        return PreviewKind::none;
    switch (kindOf(info.fileName())) {
    case Kind::image:
        return PreviewKind::image;
    case Kind::pdf:
        return PreviewKind::pdf;
    case Kind::quiz:
    case Kind::link:
        return PreviewKind::none;
    case Kind::other:
        break;
    }
    static const QMimeDatabase mimes;
    // inherits() also accepts types derived from plain text, such as source code, and not just
    // "text/plain" itself.
    return mimes.mimeTypeForFile(info).inherits(QStringLiteral("text/plain")) ? PreviewKind::text
                                                                               : PreviewKind::none;
}

void ProjectBoardModel::showPreview(const QString &path)
{
    if (!entryForPath(path))
        return;
    PreviewKind kind = previewKindOf(path);
    QString text;
    bool truncated = false;
    if (kind == PreviewKind::text) {
        QFile file(path);
        // Only the start of a regular file is read: a FIFO in the project would hold the open.
        if (FilePaths::openRegular(file, std::numeric_limits<qint64>::max())) {
            // One byte more than the limit shows whether the file goes on: 262144 bytes are shown
            // whole, while a longer file yields 262145, counts as truncated and loses the extra
            // byte below.
            const QByteArray bytes = file.read(PreviewTextLimit + 1);
            truncated = bytes.size() > PreviewTextLimit;
            // The cut can fall inside a character of several bytes. The decoder holds back such an
            // incomplete end instead of turning it into a replacement character.
            QStringDecoder decode(QStringDecoder::Utf8);
            text = decode(bytes.left(PreviewTextLimit));
        } else {
            // A file that can't be opened is shown as having no preview, not as an empty text.
            kind = PreviewKind::none;
        }
    }
    m_preview->show(path, kind, symbolName(kindOf(QFileInfo(path).fileName())), text, truncated);
}

void ProjectBoardModel::closePreview()
{
    m_preview->clear();
}

void ProjectBoardModel::openPreviewWithDefaultApplication()
{
    // Takes the file from the preview and no path from the caller, so only what is being previewed
    // can be handed over.
    if (!m_preview->path().isEmpty())
        emit openExternallyRequested(m_preview->url());
}

// ---------------------------------------------------------------------------------------------------------
// The Add Quiz list

QuizPickListModel::QuizPickListModel(QObject *parent) : QAbstractListModel(parent) {}

int QuizPickListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant QuizPickListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    if (role == PathRole)
        return m_files.at(index.row());
    if (role == TitleRole || role == Qt::DisplayRole)
        return title(m_files.at(index.row()));
    return {};
}

QHash<int, QByteArray> QuizPickListModel::roleNames() const
{
    return {{PathRole, "path"}, {TitleRole, "title"}};
}

void QuizPickListModel::setFiles(const QStringList &files)
{
    beginResetModel();
    m_files = files;
    endResetModel();
    // Sent after the reset, when rowCount() already gives the new number, and even if that number
    // is the same.
    emit countChanged();
}

// "/quizzes/Biology.lumoretn" is listed as "Biology"; files of the same name in different folders
// get the same title and differ only by PathRole.
QString QuizPickListModel::title(const QString &path)
{
    return LibraryStorage::deletingPathExtension(FilePaths::lastComponent(path));
}

QString QuizPickListModel::emptyText()
{
    return tr("You don't have any quizzes in your library yet.");
}

#include "moc_ProjectBoardModel.cpp"
