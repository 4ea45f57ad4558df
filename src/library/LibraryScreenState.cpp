#include "LibraryScreenState.h"

#include "CardAppearance.h"
#include "CoreKeys.h"
#include "FileMenus.h"
#include "FilePaths.h"
#include "LibraryContent.h"
#include "LibraryKeys.h"
#include "LibraryModes.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MessageText.h"
#include "Preferences.h"
#include "QuizTagStore.h"
#include "TextOrder.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const QString modeKey = QString::fromLatin1(CoreKeys::LibraryMode);

using Action = FileMenus::Action;
// The names QML passes back to runFileAction.
const QList<std::pair<Action, QString>> actionNames{
    {Action::toggleExpanded, QStringLiteral("toggleExpanded")}, {Action::cycleColor, QStringLiteral("cycleColor")},
    {Action::cycleSecondColor, QStringLiteral("cycleSecondColor")}, {Action::cycleSymbol, QStringLiteral("cycleSymbol")},
    {Action::editTags, QStringLiteral("editTags")},
    {Action::togglePin, QStringLiteral("togglePin")}, {Action::share, QStringLiteral("share")},
    {Action::move, QStringLiteral("move")}, {Action::archive, QStringLiteral("archive")},
    {Action::unarchive, QStringLiteral("unarchive")}, {Action::remove, QStringLiteral("delete")},
};

QString actionName(Action action)
{
    for (const auto &[known, name] : actionNames)
        if (known == action)
            return name;
    return {};
}

bool startsWith(const QString &key, const char *prefix)
{
    return key.startsWith(QLatin1String(prefix));
}

QString samePath(const QString &path)
{
    return FilePaths::cleanAbsolute(path);
}

QString localPath(const QVariant &value)
{
    if (value.canConvert<QUrl>() && value.metaType().id() == QMetaType::QUrl)
        return value.toUrl().toLocalFile();
    const QString text = value.toString();
    return text.startsWith(u"file:", Qt::CaseInsensitive) ? QUrl(text).toLocalFile() : text;
}

// A quiz of that name anywhere in the library, the Archive included (the walk from the root skips it).
bool libraryHasFileNamed(const QString &name)
{
    const auto named = [&name](const QString &file) { return FilePaths::lastComponent(file) == name; };
    for (const QString &top : {LibraryStorage::libraryRoot(), LibraryStorage::archiveFolder()}) {
        const QStringList files = LumoretViewModel::collectQuizFiles(top);
        if (std::any_of(files.cbegin(), files.cend(), named))
            return true;
    }
    return false;
}

} // namespace

LibraryScreenState::LibraryScreenState(LumoretViewModel *vm, const QStringList &quizFileNameFilters, QObject *parent)
    : QObject(parent), m_prefs(Preferences::shared()), m_vm(vm), m_fileNameFilters(quizFileNameFilters),
      m_rows(new LibraryListModel(this)), m_grid(new LibraryListModel(this)), m_projects(new ProjectListModel(m_prefs, QString(), this)),
      m_tagFilterBar(new TagFilterBarModel(this)), m_looksModel(new LibraryLooks(m_prefs, this)),
      m_toolbar(new LibraryToolbar(m_prefs, this)), m_emptyOffers(new EmptyLibraryOffers(this))
{
    // Every project change has already read the projects again.
    connect(m_projects, &ProjectListModel::projectsVersionChanged, this, &LibraryScreenState::updateProjectRows);
    connect(m_projects, &ProjectListModel::errorMessageChanged, this, [this] {
        if (!m_projects->errorMessage().isEmpty())
            setLibraryError(m_projects->errorMessage());
    });
    const auto looks = [this](const LibraryListModel::Row &row) { return rowLook(row); };
    m_grid->setLookSource(looks);
    m_rows->setLookSource(looks);
    connect(m_tagFilterBar, &TagFilterBarModel::selectedChanged, this, [this] { refreshVisibleFiles(true); });
    // The content's choice follows each of its inputs.
    for (auto signal : {&LibraryScreenState::visibleFilesChanged, &LibraryScreenState::folderRowsChanged,
                        &LibraryScreenState::projectsChanged, &LibraryScreenState::modeChanged,
                        &LibraryScreenState::layoutChanged, &LibraryScreenState::librarySearchTextChanged})
        connect(this, signal, this, &LibraryScreenState::contentChanged);
    // The list's rows are made when it comes to show, before the view reads them.
    connect(this, &LibraryScreenState::contentChanged, this, [this] {
        if (m_listStale && libraryContent() == int(LibraryContent::Kind::List))
            updateListRows();
    });
    connect(&m_prefs, &Preferences::valueChanged, this, &LibraryScreenState::onPreferenceChanged);
    connect(m_vm->browser(), &LibraryBrowser::filesChanged, this, &LibraryScreenState::refreshFiles);
    connect(m_vm->browser(), &LibraryBrowser::foldersChanged, this, &LibraryScreenState::refreshFolders);
    connect(m_vm->browser(), &LibraryBrowser::currentFolderChanged, this, [this] {
        refreshFolders();
        refreshProjects();
    });
    // The Subject Quiz entry shows only while the on-device model answers.
    connect(&m_vm->checker(), &AnswerChecker::modelAvailabilityChanged, this, &LibraryScreenState::updateRows);
    refreshTags();
    refreshTagChips();
    // The view model scanned the library when it was made. The rows are built once, from all three.
    {
        const QScopedValueRollback gathering(m_gathering, true);
        refreshFiles();
        refreshFolders();
        refreshProjects();
    }
    updateRows();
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
    const LibraryMode mode = storedLibraryMode(m_prefs);
    return mode != LibraryMode::simple && mode != LibraryMode::clean && !m_tagFilterBar->isEmpty();
}

void LibraryScreenState::refreshTags()
{
    m_tagFilterBar->setTags(QuizTagStore::allTags(m_prefs));
    emit tagFilterBarChanged();
}

bool LibraryScreenState::filtersEnabled() const
{
    return storedLibraryMode(m_prefs) != LibraryMode::clean;
}

void LibraryScreenState::refreshFiles()
{
    // Name order is the library's own, applied once per scan (on a worker in the app) rather than at every
    // keystroke; so are the cards' texts, which a keystroke only copies. The search's folded names are made on a worker: the
    // tab shows without waiting for them, and a user's first key comes after they are done.
    const QStringList paths = m_vm->browser()->filesByName();
    m_files.clear();
    m_files.reserve(paths.size());
    QStringList stems;
    stems.reserve(paths.size());
    for (const QString &path : std::as_const(paths)) {
        const QString fileName = path.sliced(path.lastIndexOf(u'/') + 1);
        LibraryListModel::Row card{LibraryListModel::Kind::File, path, displayName(path), fileName};
        card.extension = FileMenus::extensionLabel(path);
        stems.append(LibraryStorage::deletingPathExtension(fileName));
        m_files.append({std::move(card)});
    }
    m_searchKeys.clear();
    m_foldedKeys = QtConcurrent::run([stems = std::move(stems)] {
        QStringList keys;
        keys.reserve(stems.size());
        for (const QString &stem : stems)
            keys.append(TextOrder::searchFolded(stem));
        return keys;
    });
    // A rescan follows every move, delete and import anywhere in the library.
    refreshPinned();
    refreshVisibleFiles(true);
}

const QStringList &LibraryScreenState::searchKeys()
{
    // A fold not yet started runs here instead of waiting for a free worker.
    if (m_searchKeys.size() != m_files.size() && m_foldedKeys.isValid()) {
        m_searchKeys = m_foldedKeys.result();
        m_foldedKeys = {};
    }
    return m_searchKeys;
}

void LibraryScreenState::refreshVisibleFiles(bool retag)
{
    if (retag) {
        m_taggedFiles.clear();
        m_taggedFiles.reserve(m_files.size());
        const std::optional<QuizTag> &selected = m_tagFilterBar->selected();
        if (filtersEnabled() && selected) {
            QStringList paths;
            paths.reserve(m_files.size());
            for (const FileEntry &entry : std::as_const(m_files))
                paths.append(entry.card.path);
            const QStringList tagged = QuizTagStore::files(m_prefs, selected->id, paths);
            // Both lists are in the same order, so one pass picks the entries.
            qsizetype next = 0;
            for (int i = 0; i < m_files.size() && next < tagged.size(); ++i)
                if (tagged.at(next) == m_files.at(i).card.path) {
                    m_taggedFiles.append(i);
                    ++next;
                }
        } else {
            for (int i = 0; i < m_files.size(); ++i)
                m_taggedFiles.append(i);
        }
    }
    // The clean mode ignores the tag but not the search.
    const QString needle = m_searchText.isEmpty() ? QString() : TextOrder::searchFolded(m_searchText);
    if (needle.isEmpty()) {
        m_visibleFiles = m_taggedFiles;
    } else {
        // A longer search only narrows: the files it keeps are among those shown now. Anything else (a
        // shorter or different text, a new scan, another tag or mode) filters the tagged files afresh.
        const bool narrowing = !retag && !m_shownNeedle.isEmpty() && needle.contains(m_shownNeedle);
        const QList<int> from = narrowing ? m_visibleFiles : m_taggedFiles;
        const QStringList &keys = searchKeys();
        m_visibleFiles.clear();
        for (const int i : from)
            if (keys.at(i).contains(needle))
                m_visibleFiles.append(i);
    }
    m_shownNeedle = needle;
    updateRows();
    emit visibleFilesChanged();
}

void LibraryScreenState::refreshFolders()
{
    // Once per folder change: naming the Archive folder creates it.
    m_archiveOpen = samePath(m_vm->library().currentFolder()) == samePath(LibraryStorage::archiveFolder());
    m_folderRows.clear();
    for (const QString &folder : m_vm->library().folders()) {
        const QString name = QFileInfo(folder).fileName();
        // The bin has its own toolbar entry; projects have their own section.
        if (name == QLatin1String(LibraryStorage::RecentlyDeletedName)
            || (showsProjects() && name == QLatin1String(LibraryStorage::ProjectsName)))
            continue;
        m_folderRows.append({LibraryListModel::Kind::Folder, folder, name, QString(), 0});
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
                {LibraryListModel::Kind::Project, project.folder, project.name, QString(), project.colorIndex});
    }
    updateRows();
    emit projectsChanged();
}

void LibraryScreenState::refreshEmptyStateOffers()
{
    // Only an empty library looks at the disk; naming the folders creates them, as the Archive entry does.
    const auto holdsAnything = [](const QString &folder) { return !QDir(folder).isEmpty(); };
    const bool empty = m_files.isEmpty() && m_folderRows.isEmpty() && m_projectRows.isEmpty();
    const bool archive = empty && !m_archiveOpen && holdsAnything(LibraryStorage::archiveFolder());
    const bool bin = empty && holdsAnything(LibraryStorage::recentlyDeletedFolder());
    m_emptyOffers->setOffers(archive, bin);
}

void LibraryScreenState::updateRows()
{
    if (m_gathering)
        return;
    refreshEmptyStateOffers();
    // Everything here was read when the folder, the tags or the looks changed: a search keystroke only
    // filters and copies. The simple mode shows its big tiles instead of the grid: the visible files alone.
    QList<LibraryListModel::Row> rows;
    if (!simpleMode()) {
        LibraryContentInput input = contentInput();
        rows = rowsOf(LibraryLayout::gridContent(input), true);
    }
    appendFileRows(rows, true);
    m_grid->setRows(rows);
    m_listStale = true;
    if (libraryContent() == int(LibraryContent::Kind::List))
        updateListRows();
}

LibraryContentInput LibraryScreenState::contentInput() const
{
    // Without the visible files: both the grid and the list end with them, added as rows straight away.
    LibraryContentInput input;
    input.searchText = m_searchText;
    input.libraryMode = storedLibraryMode(m_prefs);
    input.subjectQuizAvailable = m_vm->checker().modelAvailable();
    input.archiveOpen = m_archiveOpen;
    for (const LibraryListModel::Row &row : std::as_const(m_projectRows))
        input.projectFolders.append(row.path);
    for (const LibraryListModel::Row &row : std::as_const(m_folderRows))
        input.folders.append(row.path);
    input.pinnedFiles = m_pinnedFiles;
    return input;
}

void LibraryScreenState::updateListRows()
{
    m_listStale = false;
    QList<LibraryListModel::Row> rows;
    for (const LibrarySection &section : LibraryLayout::listSections(contentInput())) {
        if (!section.header.isEmpty())
            rows.append({LibraryListModel::Kind::Header, QString(), section.header});
        rows.append(rowsOf(section.entries, false));
    }
    appendFileRows(rows, false);
    m_rows->setRows(rows);
}

LibraryListModel *LibraryScreenState::libraryRows()
{
    if (m_listStale)
        updateListRows();
    return m_rows;
}

void LibraryScreenState::appendFileRows(QList<LibraryListModel::Row> &rows, bool grid) const
{
    rows.reserve(rows.size() + m_visibleFiles.size());
    for (const int i : m_visibleFiles) {
        const FileEntry &file = m_files.at(i);
        rows.append(file.card);
        // The list's titles are made only while the list shows.
        if (!grid)
            rows.last().title = FileMenus::rowTitle(file.card.path);
    }
}

QList<LibraryListModel::Row> LibraryScreenState::rowsOf(const QList<LibraryEntry> &entries, bool grid) const
{
    using Kind = LibraryListModel::Kind;
    using Entry = LibraryEntry::Kind;
    QList<LibraryListModel::Row> rows;
    rows.reserve(entries.size());
    for (const LibraryEntry &entry : entries) {
        switch (entry.kind) {
        case Entry::newProject: rows.append({Kind::NewProject, QString(), tr("New Project")}); break;
        case Entry::project:
            for (const LibraryListModel::Row &project : m_projectRows)
                if (project.path == entry.path) {
                    rows.append(project);
                    break;
                }
            break;
        case Entry::allQuizzes: rows.append({Kind::AllQuizzes, QString(), grid ? tr("All Quizzes") : tr("All")}); break;
        case Entry::subjectQuiz: rows.append({Kind::SubjectQuiz, QString(), tr("Subject Quiz")}); break;
        case Entry::archive: rows.append({Kind::Archive, QString(), tr("Archive")}); break;
        case Entry::newFolder: rows.append({Kind::NewFolder, QString(), tr("New Folder")}); break;
        case Entry::folder: rows.append({Kind::Folder, entry.path, FilePaths::lastComponent(entry.path)}); break;
        case Entry::pinnedFile: rows.append(fileRow(Kind::PinnedFile, entry.path, grid)); break;
        case Entry::file: rows.append(fileRow(Kind::File, entry.path, grid)); break;
        }
    }
    return rows;
}

LibraryListModel::Row LibraryScreenState::fileRow(LibraryListModel::Kind kind, const QString &path, bool grid) const
{
    LibraryListModel::Row row{kind, path, grid ? CardAppearance::displayName(path) : FileMenus::rowTitle(path),
                              FilePaths::lastComponent(path)};
    row.extension = FileMenus::extensionLabel(path);
    return row;
}

LibraryListModel::Look LibraryScreenState::rowLook(const LibraryListModel::Row &row)
{
    const Look &look = lookOf(row.path);
    LibraryListModel::Look shown{look.first, look.second, look.symbol.name,
                                 look.symbol.kind == CardSymbol::Kind::custom, look.pinned, {}};
    if (filtersEnabled())
        shown.tags = m_tagChips.value(row.fileName);
    return shown;
}

const LibraryScreenState::Look &LibraryScreenState::lookOf(const QString &path)
{
    auto it = m_looks.find(path);
    if (it == m_looks.end()) {
        const QScopedValueRollback reading(m_readingLooks, true);
        const CardStyle style = CardAppearance(m_prefs).style(path, int(m_symbols.size()));
        it = m_looks.insert(path, {style.color(m_palette), style.secondColor(m_palette),
                                   m_symbols.value(style.symbolIndex), style.pinned});
    }
    return *it;
}

void LibraryScreenState::redrawLooks()
{
    m_grid->looksChanged();
    m_rows->looksChanged();
}

void LibraryScreenState::refreshPinned()
{
    m_pinnedFiles = CardAppearance(m_prefs).pinnedFiles(LibraryStorage::libraryRoot());
    refreshLooks();
}

void LibraryScreenState::refreshLooks()
{
    // Only through CardAppearance: indices outside the palette or the symbol list never reach a card. The
    // cards are read again as they show, not all at once: a large folder shows a few dozen.
    CardAppearance cards(m_prefs);
    m_palette = cards.cardPalette();
    m_symbols = cards.cardSymbols();
    m_looks.clear();
    redrawLooks();
}

void LibraryScreenState::refreshTagChips()
{
    // The chips of every assigned file name: the tags that still exist, in the store's order.
    const QList<QuizTag> all = QuizTagStore::allTags(m_prefs);
    const QMap<QString, QList<QUuid>> assignments = QuizTagStore::loadAssignments(m_prefs);
    m_tagChips.clear();
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it) {
        QVariantList chips;
        for (const QuizTag &tag : all)
            if (it.value().contains(tag.id))
                chips.append(QVariantMap{{QStringLiteral("name"), tag.name},
                                         {QStringLiteral("color"), QuizTag::color(tag.colorIndex)}});
        if (!chips.isEmpty())
            m_tagChips.insert(it.key(), chips);
    }
    redrawLooks();
}

QStringList LibraryScreenState::visibleFilePaths() const
{
    QStringList paths;
    paths.reserve(m_visibleFiles.size());
    for (const int i : m_visibleFiles)
        paths.append(m_files.at(i).card.path);
    return paths;
}

QString LibraryScreenState::folderTitle() const
{
    if (m_vm->library().canGoBack())
        return QFileInfo(m_vm->library().currentFolder()).fileName();
    return simpleMode() ? tr("My Quizzes") : tr("Library");
}

QUrl LibraryScreenState::currentFolderUrl() const
{
    return QUrl::fromLocalFile(m_vm->library().currentFolder());
}

bool LibraryScreenState::showsProjects() const
{
    return LibraryModes::showsProjects(m_prefs);
}

QString LibraryScreenState::projectName(const QString &folder)
{
    return ProjectMeta::loadOrCreate(folder).name;
}

void LibraryScreenState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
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
    m_vm->library().loadFiles();
    // A rescan that finds the same files says nothing, yet the bin may have been emptied meanwhile, and a
    // project folder added or removed behind the app's back changes no file of the current folder.
    refreshProjects();
    refreshEmptyStateOffers();
}

bool LibraryScreenState::importFiles(const QVariantList &files)
{
    QStringList failed;
    for (const QVariant &value : files) {
        const QString source = localPath(value);
        const Result<QString> copy = LibraryStorage::importCopy(source, m_vm->library().currentFolder());
        if (!copy)
            failed.append(copy.error());
    }
    m_vm->library().loadFiles();
    if (!failed.isEmpty()) {
        // Short however many files failed: the first one's sentence, and how many more.
        QStringList said{failed.first()};
        if (failed.size() > 1)
            said.append(tr("%n more file(s) couldn’t be imported either.", nullptr, int(failed.size() - 1)));
        setLibraryError(said.join(u' '));
        return false;
    }
    return true;
}

void LibraryScreenState::openFolder(const QString &folder)
{
    m_vm->library().openFolder(folder);
}

void LibraryScreenState::goBack()
{
    m_vm->library().goBack();
}

ProjectNameAlertModel *LibraryScreenState::openNewProject()
{
    auto *alert = new ProjectNameAlertModel(m_projects, QString(), QString(), this);
    emit projectNameAlertOpened(alert);
    return alert;
}

ProjectNameAlertModel *LibraryScreenState::openRenameProject(const QString &folder)
{
    // Its record is gone with the folder: the alert would offer the folder's id as the name to change.
    if (!projectStillThere(folder))
        return nullptr;
    auto *alert = new ProjectNameAlertModel(m_projects, folder, projectName(folder), this);
    emit projectNameAlertOpened(alert);
    return alert;
}

bool LibraryScreenState::projectStillThere(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    // Named as the list showed it: once refreshed, the list knows it no more.
    const QString name = m_projects->shownName(folder);
    refreshProjects();
    setLibraryError(tr("The project \u201C%1\u201D is no longer in the library.").arg(MessageText::quoted(name)));
    return false;
}

bool LibraryScreenState::openProjectBoard(const QString &folder)
{
    if (!projectStillThere(folder))
        return false;
    openSheet(Sheet::ProjectBoard, folder);
    return true;
}

bool LibraryScreenState::requestDeleteFolder(const QString &folder)
{
    const DeletePlan plan = DeletePlan::forFolder(folder, QFileInfo(folder).fileName());
    if (plan.needsConfirmation()) {
        auto *alert = new DeleteFolderAlertModel(plan, this);
        connect(alert, &DeleteFolderAlertModel::confirmed, this, &LibraryScreenState::deleteFolderNow);
        emit deleteFolderAlertOpened(alert);
        return false;
    }
    return deleteFolderNow(folder);
}

bool LibraryScreenState::deleteFolderNow(const QString &folder)
{
    const Result<void> deleted = m_vm->library().deleteFolder(folder);
    if (!deleted)
        setLibraryError(deleted.error());
    return deleted.ok();
}

void LibraryScreenState::tagsChanged()
{
    m_vm->library().loadFiles();
    refreshVisibleFiles(true);
}

void LibraryScreenState::onPreferenceChanged(const QString &key)
{
    if (key == modeKey) {
        emit tagFilterBarChanged();
        redrawLooks(); // the clean mode shows no tag chips
        refreshVisibleFiles(true);
        refreshFolders();
        refreshProjects();
        emit modeChanged();
    }
    if (key == QLatin1String(QuizTagStore::AllTagsKey)) {
        refreshTags();
        refreshTagChips();
        updateRows();
    }
    if (key == QLatin1String(QuizTagStore::AssignmentsKey)) {
        refreshTagChips();
        refreshVisibleFiles(true);
    }
    if (key == QLatin1String(LibraryKeys::UseListLayout))
        emit layoutChanged();
    // The first read of a card stores its colours: nothing to redraw for those.
    if (m_readingLooks)
        return;
    if (startsWith(key, LibraryKeys::QuizPinnedPrefix)) {
        refreshPinned();
        updateRows();
    } else if (startsWith(key, LibraryKeys::QuizColorPrefix) || startsWith(key, LibraryKeys::QuizColor2Prefix)
               || startsWith(key, LibraryKeys::QuizSymbolPrefix) || key == QLatin1String(LibraryKeys::SymbolsPlus)
               || key == QLatin1String(LibraryKeys::CustomAccentColor)) {
        refreshLooks();
        updateRows();
    }
}

bool LibraryScreenState::useListLayout() const
{
    return m_prefs.flag(QLatin1String(LibraryKeys::UseListLayout));
}

void LibraryScreenState::setUseListLayout(bool on)
{
    if (useListLayout() != on)
        m_prefs.setBool(QLatin1String(LibraryKeys::UseListLayout), on);
}

void LibraryScreenState::setExpandedFile(const QString &path)
{
    if (m_expandedFile == path)
        return;
    m_expandedFile = path;
    emit expandedFileChanged();
}

void LibraryScreenState::toggleExpanded(const QString &path)
{
    setExpandedFile(m_expandedFile == path ? QString() : path);
}

void LibraryScreenState::openArchive()
{
    m_vm->library().openFolder(LibraryStorage::archiveFolder());
}

bool LibraryScreenState::isArchived(const QString &path)
{
    return samePath(QFileInfo(path).absolutePath()) == samePath(LibraryStorage::archiveFolder());
}

void LibraryScreenState::archive(const QString &path)
{
    if (const Result<QString> moved = m_vm->library().moveFile(path, LibraryStorage::archiveFolder()); !moved)
        setLibraryError(moved.error());
}

void LibraryScreenState::unarchive(const QString &path)
{
    if (const Result<QString> moved = m_vm->library().moveFile(path, LibraryStorage::libraryRoot()); !moved)
        setLibraryError(moved.error());
}

bool LibraryScreenState::deleteQuiz(const QString &path)
{
    // The look and the tags go only with the file: a file that stays keeps them.
    if (const Result<QString> binned = m_vm->moveToRecentlyDeleted(path); !binned) {
        setLibraryError(binned.error());
        return false;
    }
    // Looks and tags are stored by file name: another quiz of that name still wears them.
    if (!libraryHasFileNamed(FilePaths::lastComponent(path))) {
        // The rescan below redraws; until then the gone file's card must not store its look again.
        const QScopedValueRollback quiet(m_readingLooks, true);
        CardAppearance(m_prefs).forget(path);
        if (const Result<void> untagged = QuizTagStore::removeFile(m_prefs, path); !untagged)
            setLibraryError(untagged.error());
    }
    if (m_vm->selectedFile() == path) {
        m_vm->setSelectedFile(QString());
        m_vm->session().resetQuiz();
    }
    if (m_expandedFile == path)
        setExpandedFile(QString());
    m_vm->library().loadFiles();
    return true;
}

QVariantList LibraryScreenState::fileMenu(const QString &path, bool gridCard) const
{
    FileMenus::FileState state;
    state.cardExpand = m_looksModel->cardExpand();
    state.useListLayout = useListLayout();
    state.pinned = CardAppearance(m_prefs).isPinned(path);
    state.archived = isArchived(path);
    state.expanded = m_expandedFile == path;
    QList<FileMenus::Entry> menu = gridCard ? FileMenus::gridCardMenu(state) : FileMenus::listRowMenu(state);
    if (!gridCard) {
        // A mouse has no swipe: the row's swipe actions follow its menu entries, each action once.
        for (const FileMenus::Entry &swiped : FileMenus::leadingSwipe(state) + FileMenus::trailingSwipe(state))
            if (std::none_of(menu.cbegin(), menu.cend(),
                             [&swiped](const FileMenus::Entry &shown) { return shown.action == swiped.action; }))
                menu.append(swiped);
    }
    QVariantList entries;
    for (const FileMenus::Entry &entry : std::as_const(menu))
        entries.append(QVariantMap{{QStringLiteral("action"), actionName(entry.action)},
                                   {QStringLiteral("title"), entry.title},
                                   {QStringLiteral("symbol"), entry.symbol},
                                   {QStringLiteral("destructive"), entry.destructive}});
    return entries;
}

void LibraryScreenState::runFileAction(const QString &action, const QString &path)
{
    CardAppearance cards(m_prefs);
    for (const auto &[known, name] : actionNames) {
        if (name != action)
            continue;
        switch (known) {
        case Action::toggleExpanded: toggleExpanded(path); break;
        case Action::cycleColor: cards.cycleColor(path); break;
        case Action::cycleSecondColor: cards.cycleSecondColor(path); break;
        case Action::cycleSymbol: cards.cycleSymbol(path); break;
        case Action::editTags: openSheet(Sheet::TagPicker, path); break;
        case Action::togglePin: cards.togglePin(path); break;
        case Action::share: openSheet(Sheet::Share, path); break;
        case Action::move: openSheet(Sheet::Move, path); break;
        case Action::archive: archive(path); break;
        case Action::unarchive: unarchive(path); break;
        case Action::remove: deleteQuiz(path); break;
        }
        return;
    }
}

bool LibraryScreenState::simpleMode() const
{
    return LibraryModes::isSimpleMode(m_prefs);
}

void LibraryScreenState::setRegularWidth(bool regular)
{
    if (m_regularWidth == regular)
        return;
    m_regularWidth = regular;
    emit contentChanged();
}

int LibraryScreenState::libraryContent() const
{
    LibraryContent::Input input;
    input.libraryMode = storedLibraryMode(m_prefs);
    input.hasFiles = !m_files.isEmpty();
    input.hasFolders = !m_folderRows.isEmpty();
    input.hasProjects = !m_projectRows.isEmpty();
    input.hasVisibleFiles = !m_visibleFiles.isEmpty();
    input.searchText = m_searchText;
    input.regularWidth = m_regularWidth;
    input.useListLayout = useListLayout();
    return int(LibraryContent::choose(input));
}

#include "moc_LibraryScreenState.cpp"
