/*
 * Lists one folder as a flat model, folders first and then the files that pass the name filter,
 * and keeps a selection of files in it. Changing the folder, the filter or the folders-only switch
 * leads to refresh(), which rebuilds the rows and drops the selection, since that is stored as row
 * numbers. Clicks go through select() or activate() and a typed path through goTo(), and they all
 * end in setSelection() or setFolder(). DialogFolders separately remembers where the last dialog
 * ended, for as long as the process runs.
 */
#include "FilePickerModel.h"

#include "FilePaths.h"
#include "LibraryStorage.h"

#include <QDir>
#include <QRegularExpression>

int FilePickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FilePickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QFileInfo &info = m_rows.at(index.row());
    switch (role) {
    case NameRole: return info.fileName();
    case PathRole: return info.absoluteFilePath();
    case IsFolderRole: return info.isDir();
    case SelectedRole: return m_selected.contains(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> FilePickerModel::roleNames() const
{
    return {{NameRole, "name"}, {PathRole, "path"}, {IsFolderRole, "isFolder"}, {SelectedRole, "selected"}};
}

void FilePickerModel::setFolder(const QString &folder)
{
    // Cleaning lets different spellings of one folder compare equal: "/home/a/../b/" becomes
    // "/home/b". An empty name stays empty, because QDir would take it for the working directory.
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    if (cleaned == m_folder)
        return;
    m_folder = cleaned;
    setPathError({});
    emit folderChanged();
    refresh();
}

bool FilePickerModel::canGoUp() const
{
    return !m_folder.isEmpty() && !QDir(m_folder).isRoot();
}

void FilePickerModel::setNameFilter(const QString &filter)
{
    if (filter == m_nameFilter)
        return;
    m_nameFilter = filter;
    emit nameFilterChanged();
    refresh();
}

// Takes the patterns from inside the first parentheses, so "Images (*.png *.jpg)" gives "*.png"
// and "*.jpg". Without parentheses the whole text is split at its spaces. An empty result makes
// QDir list every file.
QStringList FilePickerModel::globs(const QString &nameFilter)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    const QRegularExpressionMatch match = inParentheses.match(nameFilter);
    const QString words = match.hasMatch() ? match.captured(1) : nameFilter;
    return words.split(u' ', Qt::SkipEmptyParts);
}

QString FilePickerModel::filterTitle(const QString &nameFilter)
{
    return FilePaths::nameFilterLabel(nameFilter);
}

void FilePickerModel::setFoldersOnly(bool only)
{
    if (only == m_foldersOnly)
        return;
    m_foldersOnly = only;
    emit foldersOnlyChanged();
    refresh();
}

namespace {
QString &lastDialogFolder()
{
    static QString folder;
    return folder;
}
} // namespace

// Tries the remembered folder, then the fallback, and ends at the library root. The first two must
// still be existing folders, as either may have been removed since.
QUrl DialogFolders::start(const QUrl &fallback)
{
    const QString last = lastDialogFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return QUrl::fromLocalFile(last);
    if (fallback.isLocalFile() && QFileInfo(fallback.toLocalFile()).isDir())
        return fallback;
    return QUrl::fromLocalFile(LibraryRoot::root());
}

void DialogFolders::remember(const QUrl &chosen, bool isFolder)
{
    if (!chosen.isLocalFile())
        return;
    const QFileInfo info(chosen.toLocalFile());
    // For a chosen file the folder around it is kept, as start() accepts only folders.
    lastDialogFolder() = isFolder ? info.absoluteFilePath() : info.absolutePath();
}

void FilePickerModel::goUp()
{
    if (canGoUp())
        setFolder(QFileInfo(m_folder).absolutePath());
}

void FilePickerModel::refresh()
{
    // Noted before the rows are cleared, so that countChanged is left out only when the list was
    // empty and stays empty.
    const bool counted = !m_rows.isEmpty();
    beginResetModel();
    m_rows.clear();
    m_selected.clear();
    m_anchor = -1;
    if (!m_folder.isEmpty()) {
        const QDir dir(m_folder);
        const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
        // AllDirs lists folders whatever the name filter says, so one can still walk through
        // folders that hold no matching file.
        m_rows = dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot, order);
        // The library's bin is reached through Recently Deleted, never browsed.
        const QString bin = FilePaths::cleanAbsolute(
            FilePaths::joined(LibraryRoot::root(), QString::fromLatin1(LibraryStorage::RecentlyDeletedName)));
        m_rows.removeIf([&bin](const QFileInfo &info) { return FilePaths::cleanAbsolute(info.absoluteFilePath()) == bin; });
        const QStringList patterns = globs(m_nameFilter);
        if (!m_foldersOnly)
            m_rows += dir.entryInfoList(patterns, QDir::Files, order);
    }
    endResetModel();
    if (counted || !m_rows.isEmpty())
        emit countChanged();
    emit selectionChanged();
}

void FilePickerModel::select(int row, int modifiers)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).isDir())
        return;
    QList<int> rows = m_selected;
    // Shift selects from the anchor to this row, leaving out folders, and drops the earlier
    // selection unless Control is held too. With the anchor at 2, row 5 gives rows 2 to 5. The
    // anchor stays put, so a following Shift click on row 3 shrinks the range to 2 and 3.
    if ((modifiers & Qt::ShiftModifier) && m_anchor >= 0) {
        if (!(modifiers & Qt::ControlModifier))
            rows.clear();
        for (int i = qMin(m_anchor, row); i <= qMax(m_anchor, row); ++i) {
            if (!m_rows.at(i).isDir() && !rows.contains(i))
                rows.append(i);
        }
        setSelection(rows);
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        if (rows.contains(row))
            rows.removeOne(row);
        else
            rows.append(row);
    } else {
        rows = {row};
    }
    m_anchor = row;
    setSelection(rows);
}

// Returns true only when a folder was opened. False covers both a file, which is now selected, and
// a row out of range.
bool FilePickerModel::activate(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    if (m_rows.at(row).isDir()) {
        setFolder(m_rows.at(row).absoluteFilePath());
        return true;
    }
    select(row);
    return false;
}

QList<QUrl> FilePickerModel::selectedUrls() const
{
    QList<QUrl> urls;
    for (int row : m_selected)
        urls.append(QUrl::fromLocalFile(m_rows.at(row).absoluteFilePath()));
    return urls;
}

void FilePickerModel::setSelection(const QList<int> &rows)
{
    // Sorted rows make the comparison independent of the order of clicks, and selectedUrls()
    // returns the files in the order they are listed.
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == m_selected)
        return;
    const QList<int> before = m_selected;
    m_selected = sorted;
    for (int row = 0; row < m_rows.size(); ++row) {
        // Only rows whose state flipped are announced: going from rows 1 and 2 to rows 2 and 3
        // updates 1 and 3.
        if (before.contains(row) != m_selected.contains(row))
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
    emit selectionChanged();
}

Result<QFileInfo> FilePickerModel::resolvePath(const QString &typed, const QString &from)
{
    QString path = typed.trimmed();
    if (path.isEmpty())
        return Failure{tr("Type the path of a folder or a file.")};
    // mid(1) keeps the slash, so "~/Docs" becomes the home path followed by "/Docs". A form like
    // "~name" is not expanded and is looked up as an ordinary name.
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    // A relative path is resolved against the given folder, or the home folder if there is none;
    // an absolute path is used as it stands.
    const QFileInfo info(QDir(from.isEmpty() ? QDir::homePath() : from), path);
    if (!info.exists())
        return Failure{tr("There is no folder or file at \u201c%1\u201d.").arg(typed.trimmed())};
    if (info.isDir() && !info.isReadable())
        return Failure{tr("The folder \u201c%1\u201d can't be opened: you don't have permission to read it.")
                           .arg(typed.trimmed())};
    return QFileInfo(QDir::cleanPath(info.absoluteFilePath()));
}

// Returns true only when the path named a file that is now selected. Opening a folder returns
// false without an error, while a failure returns false with pathError set.
bool FilePickerModel::goTo(const QString &typed)
{
    const Result<QFileInfo> target = resolvePath(typed, m_folder);
    if (!target) {
        setPathError(target.error());
        return false;
    }
    if (target->isDir()) {
        setFolder(target->absoluteFilePath());
        // setFolder returns early when the folder is already the current one, so an old error has
        // to be cleared here as well.
        setPathError({});
        return false;
    }
    // The file's folder is opened first because select() works on row numbers, and the rows
    // searched below must be those of that folder.
    setFolder(target->absolutePath());
    setPathError({});
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).absoluteFilePath() == target->absoluteFilePath()) {
            select(row);
            return true;
        }
    }
    // There, but not among the files the chosen filter lists.
    setPathError(tr("\u201c%1\u201d is not one of the kinds of file this panel opens.").arg(target->fileName()));
    return false;
}

void FilePickerModel::setPathError(const QString &error)
{
    if (error == m_pathError)
        return;
    m_pathError = error;
    emit pathErrorChanged();
}
