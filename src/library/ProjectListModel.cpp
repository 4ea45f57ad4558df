/*
 * Builds the rows of a project list from the folders on disk and carries out the changes made to
 * them. reload() reads the folders, the palette and the symbols into memory, and data(), project()
 * and shownName() answer from that copy until the next reload. The changing methods work on a
 * folder or its "project.json" and then call changed(), which reloads and announces the new
 * version. The methods that return a Result leave errorMessage alone; their callers here pass a
 * failure on to setError(). Deletion may take two calls, with the plan held in m_pending between
 * them.
 */
#include "ProjectListModel.h"

#include "FilePaths.h"
#include "MessageText.h"
#include "Preferences.h"
#include "TextOrder.h"

#include <QFileInfo>

ProjectListModel::ProjectListModel(Preferences &prefs, const QString &root, QObject *parent)
    : QAbstractListModel(parent), m_prefs(prefs), m_root(root)
{
}

int ProjectListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_projects.size());
}

QVariant ProjectListModel::data(const QModelIndex &index, int role) const
{
    // An index made before a reset can lie past the end of a list that has since shrunk; it gets
    // an empty value.
    if (!index.isValid() || index.row() >= m_projects.size())
        return {};
    const Project &project = m_projects.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return project.name;
    case PathRole:
        return project.folder;
    case ColorIndexRole:
        return project.colorIndex;
    case SymbolIndexRole:
        return project.symbolIndex;
    case ItemCountRole:
        return project.itemCount;
    case ItemCountTextRole:
        return itemCountText(project.itemCount);
    case ColorRole:
        // wrappedIndex() gives 0 for an empty list too, so even a wrapped index has to be checked
        // before at().
        return project.colorIndex < m_palette.size() ? m_palette.at(project.colorIndex) : QColor();
    case SymbolRole:
        return project.symbolIndex < m_symbols.size() ? m_symbols.at(project.symbolIndex).name : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectListModel::roleNames() const
{
    return {{PathRole, "path"},
            {NameRole, "name"},
            {ColorIndexRole, "colorIndex"},
            {SymbolIndexRole, "symbolIndex"},
            {ItemCountRole, "itemCount"},
            {ItemCountTextRole, "itemCountText"},
            {ColorRole, "color"},
            {SymbolRole, "symbol"}};
}

// Goes through roleNames(), so the map's keys are the very names a delegate sees, and a role added
// there turns up here as well. The folder must match the stored string exactly.
QVariantMap ProjectListModel::project(const QString &folder) const
{
    for (qsizetype row = 0; row < m_projects.size(); ++row) {
        if (m_projects.at(row).folder != folder)
            continue;
        QVariantMap roles;
        const QHash<int, QByteArray> names = roleNames();
        for (auto role = names.cbegin(); role != names.cend(); ++role)
            roles.insert(QString::fromLatin1(role.value()), data(index(int(row)), role.key()));
        return roles;
    }
    return {};
}

QString ProjectListModel::shownName(const QString &folder) const
{
    // A project's folder is named by an id; the user knows it by the name in its record.
    for (const Project &project : m_projects) {
        if (project.folder == folder)
            return project.name;
    }
    return FilePaths::lastComponent(folder);
}

qint64 ProjectListModel::wrappedIndex(qint64 value, qint64 size)
{
    // A remainder by zero is undefined, so an empty list yields 0, which is then no valid position
    // in it.
    if (size <= 0)
        return 0;
    // % keeps the sign of value and never overflows for a positive size; adding size once more can't
    // overflow either, the remainder being smaller than size.
    const qint64 rest = value % size;
    // With size 5, a value of 7 gives 2; -1 leaves the remainder -1 and gives 4; -5 gives 0.
    return rest < 0 ? rest + size : rest;
}

qint64 ProjectListModel::paletteSize() const
{
    // Asks the preferences afresh instead of using m_palette, which is only as new as the last
    // reload.
    return CardAppearance(m_prefs).cardPalette().size();
}

qint64 ProjectListModel::symbolCount() const
{
    return CardAppearance(m_prefs).cardSymbols().size();
}

QString ProjectListModel::itemCountText(qint64 count)
{
    return MessageText::counted(count, tr("1 item"), tr("%1 items"));
}

QString ProjectListModel::root() const
{
    return m_root.isEmpty() ? LibraryRoot::root() : m_root;
}

void ProjectListModel::reload()
{
    const CardAppearance appearance(m_prefs);
    QList<QColor> palette = appearance.cardPalette();
    QList<CardSymbol> symbols = appearance.cardSymbols();
    QList<Project> projects;
    for (const LibraryStorage::Project &found : LibraryStorage::projects(root())) {
        // The indices are wrapped against the same lists that are stored below, so rows and
        // palette fit together. Only the copy in memory is wrapped; the record on disk keeps its
        // number.
        projects.append({found.folder, found.meta.name, wrappedIndex(found.meta.colorIndex, palette.size()),
                         wrappedIndex(found.meta.symbolIndex, symbols.size()),
                         qint64(LibraryStorage::listFolder(found.folder).size())});
    }
    // The folders have been read by now, so the reset covers nothing but the swap. Rows, palette
    // and symbols change together inside it, and no view can pair new indices with old colours.
    beginResetModel();
    m_projects = std::move(projects);
    m_palette = std::move(palette);
    m_symbols = std::move(symbols);
    endResetModel();
}

void ProjectListModel::changed()
{
    // The counter moves before the reload and the signal comes last, so whoever reacts to it finds
    // both the new version and the new rows.
    ++m_version;
    reload();
    emit projectsVersionChanged();
}

void ProjectListModel::setError(const QString &error)
{
    // A failure worded like the last one is news all the same.
    if (m_error == error && error.isEmpty())
        return;
    m_error = error;
    emit errorMessageChanged();
}

bool ProjectListModel::isProject(const QString &folder) const
{
    // Only a real folder directly inside "Projects": a path handed in from a screen never reaches further.
    const QFileInfo info(folder);
    // isDir() follows a link to its target, so links have to be ruled out separately.
    if (!info.isDir() || info.isSymLink())
        return false;
    const QString projects = QFileInfo(LibraryStorage::projectsFolder(root())).canonicalFilePath();
    // Comparing the canonical parent lets a library root reached through a link match, while a
    // folder two levels down does not. canonicalFilePath() is empty for a path that doesn't exist,
    // and a missing projects folder must match nothing.
    return !projects.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == projects;
}

void ProjectListModel::cycleColor(const QString &folder)
{
    if (isProject(folder)) {
        const qint64 colors = paletteSize();
        ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
        // Wrapping first makes the step start from the colour on show: with 5 colours a stored -3
        // is shown as 2 and becomes 3, where -3 + 1 would stay negative. It also keeps the + 1
        // from overflowing.
        meta.colorIndex = (wrappedIndex(meta.colorIndex, colors) + 1) % colors;
        if (!meta.save(folder))
            setError(tr("The project’s colour couldn’t be saved: “project.json” could not be written."));
    }
    // Runs for a folder that failed the check as well, so a project that has vanished leaves the
    // list.
    changed();
}

void ProjectListModel::cycleSymbol(const QString &folder)
{
    if (isProject(folder)) {
        const qint64 symbols = symbolCount();
        ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
        meta.symbolIndex = (wrappedIndex(meta.symbolIndex, symbols) + 1) % symbols;
        if (!meta.save(folder))
            setError(tr("The project’s symbol couldn’t be saved: “project.json” could not be written."));
    }
    changed();
}

Result<QString> ProjectListModel::create(const QString &name)
{
    Result<QString> folder = LibraryStorage::createProject(name, root());
    changed();
    return folder;
}

QString ProjectListModel::createProject(const QString &name)
{
    const Result<QString> folder = create(name);
    if (!folder) {
        // A blank name returns "" without a message; other failures are reported.
        if (!folder.is(LibraryStorage::ProjectCode::NameBlank))
            setError(folder.error());
        return QString();
    }
    return *folder;
}

Result<void> ProjectListModel::rename(const QString &folder, const QString &name)
{
    // As typed, but never blank: a project without a name could not be found again.
    if (TextOrder::trimWhitespaceAndNewlines(name).isEmpty())
        return {};
    if (!isProject(folder))
        return Failure{tr("The project “%1” no longer exists.").arg(MessageText::quoted(shownName(folder)))};
    // A folder with no record passes the test below; only one that is there but is no readable
    // file stops the rename.
    const QFileInfo record(FilePaths::joined(folder, QString::fromLatin1(ProjectMeta::FileName)));
    // Never write over a record that could not even be read.
    if (FilePaths::nameTaken(record.filePath()) && (!record.isFile() || !record.isReadable()))
        return Failure{tr("The project couldn’t be renamed: its “project.json” can’t be read.")};
    ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
    meta.name = name;
    if (!meta.save(folder))
        return Failure{tr("The project couldn’t be renamed: “project.json” could not be written.")};
    return {};
}

bool ProjectListModel::renameProject(const QString &folder, const QString &name)
{
    // rename() words its failure with shownName(), which needs the old rows, so changed() has to
    // wait until after it. A blank name counts as success and returns true.
    const Result<void> renamed = rename(folder, name);
    if (!renamed)
        setError(renamed.error());
    changed();
    return bool(renamed);
}

DeletePlan ProjectListModel::deletePlan(const QString &folder)
{
    const ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
    DeletePlan plan = DeletePlan::forFolder(folder, meta.name, true);
    // The links are listed in the record, so their number is taken from there.
    plan.links = meta.links.size();
    return plan;
}

Result<void> ProjectListModel::removeProject(const QString &folder)
{
    // Checked again here because the folder may have gone while the question was waiting for an
    // answer.
    if (!isProject(folder))
        return Failure{tr("The project “%1” no longer exists.").arg(MessageText::quoted(shownName(folder)))};
    return LibraryStorage::deleteFolder(folder, root());
}

bool ProjectListModel::requestDelete(const QString &folder)
{
    // A new request drops the earlier question, so at most one plan waits at a time.
    cancelDelete();
    if (!isProject(folder)) {
        // The message is built before changed(): after the reload the row is gone, and shownName()
        // could offer only the folder's own name.
        setError(tr("The project “%1” no longer exists.").arg(MessageText::quoted(shownName(folder))));
        changed();
        return false;
    }
    const DeletePlan plan = deletePlan(folder);
    if (plan.needsConfirmation()) {
        m_pending = plan;
        emit pendingDeleteChanged();
        return false;
    }
    const Result<void> removed = removeProject(folder);
    if (!removed)
        setError(removed.error());
    changed();
    return bool(removed);
}

bool ProjectListModel::confirmDelete()
{
    if (!m_pending)
        return false;
    // The path is copied out first because reset() destroys the plan that holds it. Clearing the
    // plan before deleting means a second confirmation finds nothing pending and returns false.
    const QString folder = m_pending->path;
    m_pending.reset();
    emit pendingDeleteChanged();
    const Result<void> removed = removeProject(folder);
    if (!removed)
        setError(removed.error());
    changed();
    return bool(removed);
}

void ProjectListModel::cancelDelete()
{
    if (!m_pending)
        return;
    m_pending.reset();
    emit pendingDeleteChanged();
}

#include "moc_ProjectListModel.cpp"
