#include "LibraryScreenState.h"

#include "CardAppearance.h"
#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MessageText.h"
#include "Preferences.h"
#include "QuizTagStore.h"

#include <QFile>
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
      m_rows(new LibraryListModel(this))
{
    connect(&m_prefs, &Preferences::valueChanged, this, &LibraryScreenState::onPreferenceChanged);
    connect(m_vm, &LumoretViewModel::filesChanged, this, &LibraryScreenState::refreshFiles);
    connect(m_vm, &LumoretViewModel::foldersChanged, this, &LibraryScreenState::refreshFolders);
    connect(m_vm, &LumoretViewModel::currentFolderChanged, this, [this] {
        refreshFolders();
        refreshProjects();
    });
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

void LibraryScreenState::setSelectedTagFilter(const QString &tagId)
{
    if (m_tagFilter == tagId)
        return;
    m_tagFilter = tagId;
    refreshVisibleFiles(true);
}

bool LibraryScreenState::filtersEnabled() const
{
    return libraryModeFromText(m_prefs.textOr(modeKey, QStringLiteral("projects"))) != LibraryMode::clean;
}

void LibraryScreenState::refreshFiles()
{
    // Name order is the library's own, applied once per scan rather than at every keystroke; so are the
    // texts the search compares.
    QStringList paths = m_vm->files();
    LibraryStorage::sortByName(paths);
    m_files.clear();
    m_files.reserve(paths.size());
    m_searchable = LibraryFilter::files(paths);
    for (const LibraryFilter::File &file : std::as_const(m_searchable))
        m_files.append({file.path, file.fileName, displayName(file.path)});
    refreshVisibleFiles(true);
}

void LibraryScreenState::refreshVisibleFiles(bool retag)
{
    if (retag) {
        // One read of the assignments per change, not one per file.
        m_taggedNames.reset();
        if (!m_tagFilter.isEmpty())
            m_taggedNames = LibraryFilter::namesWithTag(QuizTagStore::loadAssignments(m_prefs),
                                                        QUuid::fromString(m_tagFilter));
    }
    m_visibleFiles.clear();
    // The clean mode drops the tag filter but keeps the search.
    for (const qsizetype i :
         LibraryFilter::visibleIndices(m_searchable, m_taggedNames, m_searchText, !filtersEnabled()))
        m_visibleFiles.append(m_files.at(i));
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
    m_projectRows.clear();
    if (showsProjects()) {
        for (const QString &folder : LibraryStorage::projectFolders()) {
            qint64 color = 0;
            QFile file(folder + QLatin1Char('/') + QLatin1String(ProjectMeta::FileName));
            if (file.open(QIODevice::ReadOnly))
                if (const Result<ProjectMeta> meta = ProjectMeta::decode(file.readAll()))
                    color = meta->colorIndex;
            m_projectRows.append({LibraryListModel::Kind::project, folder, projectName(folder), QString(), color});
        }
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
    QFile file(folder + QLatin1Char('/') + QLatin1String(ProjectMeta::FileName));
    if (file.open(QIODevice::ReadOnly))
        if (const Result<ProjectMeta> meta = ProjectMeta::decode(file.readAll()))
            return meta->name;
    return QFileInfo(folder).fileName();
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
    LibraryStorage::createProject(m_newProjectName);
    ++m_projectsVersion;
    refreshProjects();
}

bool LibraryScreenState::renameProject()
{
    bool ok = true;
    if (!m_renameProjectTarget.isEmpty()) {
        const QString target = m_renameProjectTarget;
        const QFileInfo metaFile(target + QLatin1Char('/') + QLatin1String(ProjectMeta::FileName));
        if (!QFileInfo(target).isDir()) {
            ok = false;
            setLibraryError(tr("The project “%1” no longer exists.")
                .arg(MessageText::quoted(QFileInfo(target).fileName())));
        } else if (metaFile.exists() && !metaFile.isReadable()) {
            // Never write over a file that could not even be read.
            ok = false;
            setLibraryError(tr("The project couldn’t be renamed: its “project.json” can’t be read."));
        } else {
            ProjectMeta meta = ProjectMeta::loadOrCreate(target);
            meta.name = m_renameProjectName;
            ok = meta.save(target);
            if (!ok)
                setLibraryError(tr("The project couldn’t be renamed: “project.json” could not be written."));
        }
    }
    setRenameProjectTarget(QString());
    ++m_projectsVersion;
    refreshProjects();
    return ok;
}

void LibraryScreenState::tagsChanged()
{
    m_vm->loadFiles();
    refreshVisibleFiles(true);
}

void LibraryScreenState::onPreferenceChanged(const QString &key)
{
    if (key == modeKey) {
        refreshVisibleFiles(true);
        refreshFolders();
        refreshProjects();
        emit modeChanged();
    }
    if (key == QLatin1String(QuizTagStore::AssignmentsKey))
        refreshVisibleFiles(true);
}
