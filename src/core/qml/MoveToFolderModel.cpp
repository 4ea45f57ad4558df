/*
 * Lets the user walk the library's folders and move one file into the folder reached. appear()
 * puts the walk at the library root, openFolder() and goBack() step down and up, and a step ends
 * in loadSubfolders(), so the rows follow m_browseFolder. The folders left behind form a stack
 * that goBack() unwinds. moveHere() then hands the file and m_browseFolder to the bound browser
 * and turns a refusal into errorMessage.
 */
#include "MoveToFolderModel.h"

#include "FilePaths.h"
#include "LibraryStorage.h"
#include "MessageText.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The same folder, also when reached through a link or written differently.
bool sameFolder(const QString &a, const QString &b)
{
    if (FilePaths::cleanAbsolute(a) == FilePaths::cleanAbsolute(b))
        return true;
    // canonicalFilePath() resolves links but returns an empty string for a path that doesn't
    // exist, so the empty check keeps two missing folders from counting as the same one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A link whose target is gone fails QFileInfo::exists(), yet it still takes up its name in the
// folder, so it counts as present here.
bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

MoveToFolderModel::MoveToFolderModel(QObject *parent)
    : QAbstractListModel(parent), m_browseFolder(LibraryStorage::libraryRoot())
{
}

void MoveToFolderModel::setFile(const QString &file)
{
    if (m_file == file)
        return;
    m_file = file;
    emit fileChanged();
}

void MoveToFolderModel::setBrowser(LibraryBrowser *browser)
{
    if (m_browser.bind(browser))
        emit browserChanged();
}

bool MoveToFolderModel::atLibraryRoot() const
{
    return FilePaths::cleanAbsolute(m_browseFolder) == FilePaths::cleanAbsolute(LibraryStorage::libraryRoot());
}

QString MoveToFolderModel::folderName() const
{
    return FilePaths::lastComponent(m_browseFolder);
}

int MoveToFolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_subfolders.size());
}

QVariant MoveToFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_subfolders.size())
        return {};
    const QString &path = m_subfolders.at(index.row());
    switch (role) {
    case PathRole:
        return path;
    case Qt::DisplayRole:
    case NameRole:
        return FilePaths::lastComponent(path);
    default:
        return {};
    }
}

QHash<int, QByteArray> MoveToFolderModel::roleNames() const
{
    return {{PathRole, "path"}, {NameRole, "name"}};
}

void MoveToFolderModel::appear()
{
    setErrorMessage(QString());
    setBreadcrumbs({});
    setBrowseFolder(LibraryStorage::libraryRoot());
    loadSubfolders();
}

void MoveToFolderModel::loadSubfolders()
{
    QStringList folders = LibraryStorage::moveTargets(m_browseFolder);
    // The old count is kept so that countChanged goes out after the reset has ended, when a
    // handler already sees the new rows, and stays silent when a folder with 3 subfolders follows
    // another with 3.
    const int before = count();
    beginResetModel();
    m_subfolders = std::move(folders);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void MoveToFolderModel::openFolder(const QString &folder)
{
    setErrorMessage(QString());
    QStringList breadcrumbs = m_breadcrumbs;
    // The current folder is pushed before setBrowseFolder() overwrites it. From root R into A and
    // then B the trail is [R, A]; goBack() takes A off the end, shows it and leaves [R].
    breadcrumbs.append(m_browseFolder);
    setBreadcrumbs(breadcrumbs);
    setBrowseFolder(folder);
    loadSubfolders();
}

void MoveToFolderModel::goBack()
{
    if (m_breadcrumbs.isEmpty())
        return;
    setErrorMessage(QString());
    QStringList breadcrumbs = m_breadcrumbs;
    const QString previous = breadcrumbs.takeLast();
    setBreadcrumbs(breadcrumbs);
    setBrowseFolder(previous);
    loadSubfolders();
}

bool MoveToFolderModel::moveHere()
{
    setErrorMessage(QString());
    const QString name = FilePaths::lastComponent(m_file);
    const QString shown = MessageText::quoted(name);
    if (m_file.isEmpty() || !exists(m_file)) {
        setErrorMessage(tr("\u201C%1\u201D is no longer in the library.").arg(shown));
        return false;
    }
    // Already there: nothing to move, and nothing went wrong.
    if (sameFolder(QFileInfo(m_file).absolutePath(), m_browseFolder))
        return true;
    if (!m_browser) {
        setErrorMessage(tr("\u201C%1\u201D can\u2019t be moved from here.").arg(shown));
        return false;
    }
    const Result<QString> moved = m_browser->moveFile(m_file, m_browseFolder);
    if (moved)
        return true;
    // A name already taken there reads better in the sheet's words; any other refusal is the store's own.
    if (exists(QDir(m_browseFolder).filePath(name))) {
        // The root goes by the label "Library" here, not by its directory name.
        const QString destination = MessageText::quoted(atLibraryRoot() ? tr("Library") : folderName());
        // Both names go in through one arg() call, which fills the places in a single pass, so a
        // file name that itself contains "%2" is left as it is.
        setErrorMessage(tr("\u201C%2\u201D already has an item named \u201C%1\u201D.").arg(shown, destination));
    } else {
        setErrorMessage(moved.error());
    }
    return false;
}

void MoveToFolderModel::setBrowseFolder(const QString &folder)
{
    if (m_browseFolder == folder)
        return;
    m_browseFolder = folder;
    emit browseFolderChanged();
}

void MoveToFolderModel::setBreadcrumbs(const QStringList &breadcrumbs)
{
    if (m_breadcrumbs == breadcrumbs)
        return;
    m_breadcrumbs = breadcrumbs;
    emit breadcrumbsChanged();
}

void MoveToFolderModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}
