#include "LibraryScreenState.h"

#include "CardAppearance.h"
#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MessageText.h"
#include "Preferences.h"
#include "QuizTagStore.h"
#include "TextOrder.h"

#include <QFileInfo>
#include <QUuid>

namespace {

const QString modeKey = QString::fromLatin1(CoreKeys::LibraryMode);

QString localPath(const QVariant &value)
{
    if (value.canConvert<QUrl>() && value.metaType().id() == QMetaType::QUrl)
        return value.toUrl().toLocalFile();
    const QString text = value.toString();
    return text.startsWith(u"file:", Qt::CaseInsensitive) ? QUrl(text).toLocalFile() : text;
}

} // namespace

LibraryScreenState::LibraryScreenState(LumoretViewModel *vm, const QStringList &quizFileNameFilters, QObject *parent)
    : QObject(parent), m_prefs(Preferences::shared()), m_vm(vm), m_fileNameFilters(quizFileNameFilters),
      m_rows(new LibraryListModel(this)), m_projects(new ProjectListModel(m_prefs, QString(), this)),
      m_tagFilterBar(new TagFilterBarModel(this))
{
    // Every project change has already read the projects again.
    connect(m_projects, &ProjectListModel::projectsVersionChanged, this, &LibraryScreenState::updateProjectRows);
    connect(m_projects, &ProjectListModel::errorMessageChanged, this, [this] {
        if (!m_projects->errorMessage().isEmpty())
            setLibraryError(m_projects->errorMessage());
    });
    connect(m_tagFilterBar, &TagFilterBarModel::selectedChanged, this, [this] { refreshVisibleFiles(true); });
    connect(&m_prefs, &Preferences::valueChanged, this, &LibraryScreenState::onPreferenceChanged);
    connect(m_vm, &LumoretViewModel::filesChanged, this, &LibraryScreenState::refreshFiles);
    connect(m_vm, &LumoretViewModel::foldersChanged, this, &LibraryScreenState::refreshFolders);
    connect(m_vm, &LumoretViewModel::currentFolderChanged, this, [this] {
        refreshFolders();
        refreshProjects();
    });
    refreshTags();
    // The view model scanned the library when it was made.
    refreshFiles();
    refreshFolders();
    refreshProjects();
}

LibraryScreenState::~LibraryScreenState() = default;

void LibraryScreenState::setLibrarySearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit librarySearchTextChanged();
    refreshVisibleFiles(false);
}

bool LibraryScreenState::showsTagFilterBar() const
{
    const std::optional<LibraryMode> mode = libraryModeFromText(m_prefs.textOr(modeKey, QStringLiteral("projects")));
    return mode != LibraryMode::simple && mode != LibraryMode::clean && !m_tagFilterBar->isEmpty();
}

void LibraryScreenState::refreshTags()
{
    m_tagFilterBar->setTags(QuizTagStore::allTags(m_prefs));
    emit tagFilterBarChanged();
}

bool LibraryScreenState::filtersEnabled() const
{
    return libraryModeFromText(m_prefs.textOr(modeKey, QStringLiteral("projects"))) != LibraryMode::clean;
}

void LibraryScreenState::refreshFiles()
{
    // Name order is the library's own, applied once per scan rather than at every keystroke.
    QStringList paths = m_vm->files();
    LibraryStorage::sortByName(paths);
    m_files.clear();
    m_files.reserve(paths.size());
    for (const QString &path : std::as_const(paths)) {
        const QString fileName = path.sliced(path.lastIndexOf(u'/') + 1);
        m_files.append({path, fileName, displayName(path),
                        TextOrder::searchFolded(LibraryStorage::deletingPathExtension(fileName))});
    }
    refreshVisibleFiles(true);
}

void LibraryScreenState::refreshVisibleFiles(bool retag)
{
    if (retag) {
        m_taggedFiles = m_files;
        const std::optional<QuizTag> &selected = m_tagFilterBar->selected();
        if (filtersEnabled() && selected) {
            QStringList paths;
            paths.reserve(m_files.size());
            for (const FileEntry &entry : std::as_const(m_files))
                paths.append(entry.path);
            const QStringList tagged = QuizTagStore::files(m_prefs, selected->id, paths);
            // Both lists are in the same order, so one pass picks the entries.
            m_taggedFiles.clear();
            qsizetype next = 0;
            for (const FileEntry &entry : std::as_const(m_files))
                if (next < tagged.size() && tagged.at(next) == entry.path) {
                    m_taggedFiles.append(entry);
                    ++next;
                }
        }
    }
    m_visibleFiles = m_taggedFiles;
    // The clean mode ignores the tag but not the search.
    if (!m_searchText.isEmpty()) {
        const QString needle = TextOrder::searchFolded(m_searchText);
        m_visibleFiles.removeIf([&needle](const FileEntry &entry) { return !entry.searchKey.contains(needle); });
    }
    updateRows();
    emit visibleFilesChanged();
}

void LibraryScreenState::refreshFolders()
{
    m_folderRows.clear();
    for (const QString &folder : m_vm->folders()) {
        const QString name = QFileInfo(folder).fileName();
        // The bin has its own toolbar entry; projects have their own section.
        if (name == QLatin1String(LibraryStorage::RecentlyDeletedName)
            || (showsProjects() && name == QLatin1String(LibraryStorage::ProjectsName)))
            continue;
        m_folderRows.append({LibraryListModel::Kind::folder, folder, name, QString(), 0});
    }
    updateRows();
    emit folderRowsChanged();
}

void LibraryScreenState::refreshProjects()
{
    // Records and counts are read again: something else may have changed a project.
    if (showsProjects())
        m_projects->reload();
    updateProjectRows();
}

void LibraryScreenState::updateProjectRows()
{
    m_projectRows.clear();
    if (showsProjects()) {
        for (const ProjectListModel::Project &project : m_projects->projects())
            m_projectRows.append(
                {LibraryListModel::Kind::project, project.folder, project.name, QString(), project.colorIndex});
    }
    updateRows();
    emit projectsChanged();
}

void LibraryScreenState::updateRows()
{
    using Kind = LibraryListModel::Kind;
    QList<LibraryListModel::Row> rows;
    rows.reserve(m_projectRows.size() + m_folderRows.size() + m_visibleFiles.size() + 5);
    if (showsProjects()) {
        rows.append({Kind::header, QString(), tr("Projects"), QString(), 0});
        rows.append(m_projectRows);
        rows.append({Kind::newProject, QString(), tr("New Project…"), QString(), 0});
    }
    if (!m_folderRows.isEmpty()) {
        rows.append({Kind::header, QString(), tr("Folders"), QString(), 0});
        rows.append(m_folderRows);
    }
    if (!m_visibleFiles.isEmpty()) {
        rows.append({Kind::header, QString(), tr("Quizzes"), QString(), 0});
        for (const FileEntry &entry : std::as_const(m_visibleFiles))
            rows.append({Kind::file, entry.path, entry.title, entry.fileName, 0});
    }
    m_rows->setRows(rows);
}

QStringList LibraryScreenState::visibleFilePaths() const
{
    QStringList paths;
    paths.reserve(m_visibleFiles.size());
    for (const FileEntry &entry : m_visibleFiles)
        paths.append(entry.path);
    return paths;
}

QString LibraryScreenState::folderTitle() const
{
    return m_vm->canGoBack() ? QFileInfo(m_vm->currentFolder()).fileName() : tr("Library");
}

QUrl LibraryScreenState::currentFolderUrl() const
{
    return QUrl::fromLocalFile(m_vm->currentFolder());
}

bool LibraryScreenState::showsProjects() const
{
    return libraryModeFromText(m_prefs.textOr(modeKey, QStringLiteral("projects"))).value_or(LibraryMode::projects)
               == LibraryMode::projects
           && !m_vm->canGoBack();
}

QString LibraryScreenState::projectName(const QString &folder)
{
    return ProjectMeta::loadOrCreate(folder).name;
}

void LibraryScreenState::setLibraryError(const QString &error)
{
    if (m_libraryError == error)
        return;
    m_libraryError = error;
    emit libraryErrorChanged();
}

QString LibraryScreenState::displayName(const QString &path)
{
    return CardAppearance::displayName(path);
}

void LibraryScreenState::reload()
{
    m_vm->loadFiles();
}

bool LibraryScreenState::importFiles(const QVariantList &files)
{
    QStringList failed;
    for (const QVariant &value : files) {
        const QString source = localPath(value);
        const Result<QString> copy = LibraryStorage::importCopy(source, m_vm->currentFolder());
        if (!copy)
            failed.append(QStringLiteral("%1: %2")
                .arg(MessageText::quoted(QFileInfo(source).fileName()), copy.error()));
    }
    m_vm->loadFiles();
    if (!failed.isEmpty()) {
        // One line however many files failed.
        setLibraryError(
            MessageText::oneLine(tr("Some files couldn’t be imported. %1").arg(failed.join(QStringLiteral("; ")))));
        return false;
    }
    return true;
}

void LibraryScreenState::openFolder(const QString &folder)
{
    m_vm->openFolder(folder);
}

void LibraryScreenState::goBack()
{
    m_vm->goBack();
}

void LibraryScreenState::setShowRecentlyDeleted(bool shown)
{
    if (m_showRecentlyDeleted == shown)
        return;
    m_showRecentlyDeleted = shown;
    emit showRecentlyDeletedChanged();
}

#define SHEET_SETTER(Setter, member, Type)                                                                   \
    void LibraryScreenState::Setter(Type value)                                                              \
    {                                                                                                        \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        emit sheetsChanged();                                                                                \
    }

SHEET_SETTER(setShowStats, m_showStats, bool)
SHEET_SETTER(setShowImporter, m_showImporter, bool)
SHEET_SETTER(setTagPickerFile, m_tagPickerFile, const QString &)
SHEET_SETTER(setShowTagManager, m_showTagManager, bool)
SHEET_SETTER(setMoveFileTarget, m_moveFileTarget, const QString &)
SHEET_SETTER(setShowNewProjectAlert, m_showNewProjectAlert, bool)
SHEET_SETTER(setNewProjectName, m_newProjectName, const QString &)
SHEET_SETTER(setRenameProjectTarget, m_renameProjectTarget, const QString &)
SHEET_SETTER(setRenameProjectName, m_renameProjectName, const QString &)
SHEET_SETTER(setOpenProject, m_openProject, const QString &)
#undef SHEET_SETTER

void LibraryScreenState::createProject()
{
    m_projects->createProject(m_newProjectName);
}

bool LibraryScreenState::renameProject()
{
    const QString target = m_renameProjectTarget;
    setRenameProjectTarget(QString());
    if (target.isEmpty())
        return true;
    return m_projects->renameProject(target, m_renameProjectName);
}

bool LibraryScreenState::requestDeleteFolder(const QString &folder)
{
    cancelDeleteFolder();
    const DeletePlan plan = DeletePlan::forFolder(folder, QFileInfo(folder).fileName());
    if (plan.needsConfirmation()) {
        m_pendingFolderDelete = plan;
        emit sheetsChanged();
        return false;
    }
    m_vm->deleteFolder(folder);
    return true;
}

void LibraryScreenState::confirmDeleteFolder()
{
    if (!m_pendingFolderDelete)
        return;
    const QString folder = m_pendingFolderDelete->path;
    m_pendingFolderDelete.reset();
    emit sheetsChanged();
    m_vm->deleteFolder(folder);
}

void LibraryScreenState::cancelDeleteFolder()
{
    if (!m_pendingFolderDelete)
        return;
    m_pendingFolderDelete.reset();
    emit sheetsChanged();
}

void LibraryScreenState::tagsChanged()
{
    m_vm->loadFiles();
    refreshVisibleFiles(true);
}

void LibraryScreenState::onPreferenceChanged(const QString &key)
{
    if (key == modeKey) {
        emit tagFilterBarChanged();
        refreshVisibleFiles(true);
        refreshFolders();
        refreshProjects();
        emit modeChanged();
    }
    if (key == QLatin1String(QuizTagStore::AllTagsKey))
        refreshTags();
    if (key == QLatin1String(QuizTagStore::AssignmentsKey))
        refreshVisibleFiles(true);
}
