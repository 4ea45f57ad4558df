/*
 * Runs the converter screen: holds the chosen quizzes as list rows, converts them to the target
 * format on a worker thread and saves imported ones into the library. Adding an item or changing
 * the target ends in convertAll(), which snapshots the rows into jobs for runJobs(); each result
 * comes back through a queued call to applyResult(), and finishRun() closes the run. The rows are
 * touched on the model's thread alone. The worker shares just a run number, which voids outdated
 * work, and the list of output folders to remove. Library listing has its own pool and its own run
 * number.
 */
#include "ConverterViewModel.h"
#include "MessageText.h"

#include "FilePaths.h"
#include "ImportDispatch.h"
#include "LibraryStorage.h"
#include "NativeFormat.h"
#include "QuizFileLoader.h"
#include "SafeFileName.h"
#include "TextOrder.h"
#include "WorkFolder.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>

namespace {

// Both separators carry their own spaces, so subtitle() joins its parts without adding any.
const QString arrow = QStringLiteral(" \u2192 ");
const QString middleDot = QStringLiteral(" \u00B7 ");

// Names the extension rather than the file, so two files of the same unsupported kind give the
// same sentence.
QString cantReadMessage(const QString &fileName)
{
    return QCoreApplication::translate("ConverterViewModel", "Can't read .") + LibraryStorage::pathExtension(fileName) + QStringLiteral(" files.");
}

// A quiz of the library as the library opens it, whatever its kind; the loader's own sentence when it can't.
Result<ConverterQuiz> readLibraryQuiz(const QString &path, const QString &name)
{
    // Loading may unpack an archive into a work folder, which then belongs to this function. It is
    // removed before the conversion below, so neither outcome of fromQuizData() can leave it
    // behind.
    Result<LoadedQuizFile> loaded = QuizFileLoader::load(path);
    if (!loaded)
        return loaded.failure();
    // Nothing here needs the pictures an archive was unpacked for.
    if (!loaded->workFolder.isEmpty())
        WorkFolder::removeFolder(loaded->workFolder);
    Result<ConverterImport> read = Converter::fromQuizData(loaded->data, loaded->title, name);
    if (!read)
        return read.failure();
    // The quiz is moved out of the temporary result instead of copied; nothing else of the import
    // is passed on.
    return std::move(read).value().quiz;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// ConverterItemList

ConverterItemList::ConverterItemList(QObject *parent) : QAbstractListModel(parent) {}

int ConverterItemList::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent would be a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ConverterItemList::data(const QModelIndex &index, int role) const
{
    // A view may still ask with an index from before a removal, so the row is checked against the
    // current size.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const ConverterItem &item = m_items[index.row()];
    switch (role) {
    case ItemIdRole:
        return item.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case SubtitleRole:
        return subtitle(item);
    case ErrorRole:
        return item.error.value_or(QString());
    case NotesRole:
        return item.importNotes + item.exportNotes;
    case OutputPathRole:
        return item.outputPath;
    case OutputNameRole:
        return item.outputPath.isEmpty() ? QString() : QFileInfo(item.outputPath).fileName();
    case CanAddToLibraryRole:
        // The same two conditions saveToLibrary() checks. A library item has a quiz but no format,
        // so it isn't offered a save into the place it came from.
        return item.quiz.has_value() && item.format.has_value();
    case ConvertingRole:
        return item.converting;
    }
    return {};
}

QHash<int, QByteArray> ConverterItemList::roleNames() const
{
    // This replaces the base class's names, so QML delegates see just these roles. Qt::DisplayRole
    // is answered in data() but has no name here.
    return {
        {ItemIdRole, "itemId"},
        {NameRole, "name"},
        {SubtitleRole, "subtitle"},
        {ErrorRole, "error"},
        {NotesRole, "notes"},
        {OutputPathRole, "outputPath"},
        {OutputNameRole, "outputName"},
        {CanAddToLibraryRole, "canAddToLibrary"},
        {ConvertingRole, "converting"},
    };
}

int ConverterItemList::indexOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id)
            return int(i);
    }
    return -1;
}

const ConverterItem *ConverterItemList::find(const QUuid &id) const
{
    const int row = indexOf(id);
    // The pointer leads into m_items and is good only until the list next changes; callers must
    // not keep it across an append, replace or removal.
    return row < 0 ? nullptr : &m_items[row];
}

void ConverterItemList::append(const ConverterItem &item)
{
    // First and last row are both the old size because one row goes in at the end: with 3 items
    // the new row is 3. The begin call has to come before the list changes and the end call after
    // it, or attached views lose count.
    beginInsertRows(QModelIndex(), int(m_items.size()), int(m_items.size()));
    m_items.append(item);
    endInsertRows();
    emit countChanged();
}

void ConverterItemList::replace(int row, const ConverterItem &item)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    // No roles are given, which tells views that everything in the row may have changed.
    emit dataChanged(index(row), index(row));
}

void ConverterItemList::removeAt(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_items.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void ConverterItemList::setTargetLabel(const QString &label)
{
    if (label == m_targetLabel)
        return;
    m_targetLabel = label;
    // Only the subtitle contains the target, so only that role is announced. An empty list is left
    // out because its last row would be -1, which is no valid index.
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {SubtitleRole});
}

QString ConverterItemList::subtitle(const ConverterItem &item) const
{
    const QString source =
        item.format ? ConverterViewModel::formatLabel(*item.format) : tr("Lumoret library");
    // An item whose quiz hasn't been read yet counts as 0 questions until its result arrives.
    const qsizetype count = item.quiz ? item.quiz->questions.size() : 0;
    return source + arrow + m_targetLabel + middleDot
           + MessageText::counted(count, QStringLiteral("1 question"), QStringLiteral("%1 questions"));
}

// ---------------------------------------------------------------------------------------------------------
// ConverterViewModel

// What the worker and the model share: the current run's number (a newer run voids older results and
// stops an older worker between items) and every output folder made and not yet removed, so none is
// left behind when the model goes, applied or not.
struct ConverterViewModel::Shared
{
    std::atomic<quint64> generation{0};
    // Guards folders, which the worker and the model's thread both change. The run number is
    // atomic and is read without the lock.
    QMutex mutex;
    QStringList folders;

    void addFolder(const QString &folder)
    {
        QMutexLocker lock(&mutex);
        folders.append(folder);
    }
    void forgetFolder(const QString &folder)
    {
        QMutexLocker lock(&mutex);
        folders.removeAll(folder);
    }
    QStringList takeFolders()
    {
        QMutexLocker lock(&mutex);
        // Leaves an empty list behind, so a folder is handed out for removal once.
        return std::exchange(folders, {});
    }
};

// A copy of what one item needs for its conversion, so the worker never reads the rows while the
// model's thread changes them. Filled by convertAll() in this field order.
struct ConverterViewModel::Job
{
    QUuid id;
    QString name;
    QString sourcePath;
    QString libraryPath;
    std::optional<QByteArray> data;
    std::optional<ConverterFormat> format;
    std::optional<ConverterQuiz> quiz;
};

// What one job produced, applied to the row by applyResult(). The flags say which parts are new:
// bytes or a quiz the item already held are not reported as read again.
struct ConverterViewModel::ItemResult
{
    QUuid id;
    std::optional<QByteArray> data; // read during this run
    bool unreadable = false;        // the file could not be read: the item becomes an unreadable file
    bool imported = false;
    bool readFromLibrary = false;   // quiz holds the library quiz read during this run
    ConverterQuiz quiz;
    QStringList importNotes;
    QStringList exportNotes;
    QString outputPath;
    QString outputFolder;
    std::optional<QString> error;
};

ConverterViewModel::ConverterViewModel(QObject *parent)
    : QObject(parent), m_items(this), m_shared(std::make_shared<Shared>())
{
    // With one thread, a newer run waits in the queue until the older one has noticed its outdated
    // number and returned, so two runs never overlap.
    m_pool.setMaxThreadCount(1);
    m_libraryPool.setMaxThreadCount(1);
    // The list starts with an empty label, and setTarget() returns early for the initial target,
    // so the first label has to be set here.
    m_items.setTargetLabel(targetLabel());
}

ConverterViewModel::~ConverterViewModel()
{
    // Void every run, let the one in progress stop after its current item, then remove every output.
    ++m_shared->generation;
    // Waiting comes before takeFolders() because a worker may still add a folder while it finishes
    // its item. It also keeps the model alive for as long as the background tasks use their
    // pointer to it.
    m_pool.waitForDone();
    m_libraryPool.waitForDone();
    for (const QString &folder : m_shared->takeFolders())
        WorkFolder::removeFolder(folder);
}

QString ConverterViewModel::formatLabel(ConverterFormat format)
{
    switch (format) {
    case ConverterFormat::lumoret:
        return QStringLiteral("Lumoretn");
    case ConverterFormat::kahoot:
        return QStringLiteral("Kahoot");
    case ConverterFormat::blooket:
        return QStringLiteral("Blooket");
    case ConverterFormat::anki:
        return tr("Anki (.apkg)");
    }
    return QString();
}

QString ConverterViewModel::formatDescription(ConverterFormat format)
{
    switch (format) {
    case ConverterFormat::lumoret:
        return tr("A .lumoret file you can open in Lumoret or share with other teachers.");
    case ConverterFormat::kahoot:
        return tr("Upload the .xlsx with Kahoot's spreadsheet import when creating a kahoot.");
    case ConverterFormat::blooket:
        return tr("Use Blooket's import-from-spreadsheet option when creating a set.");
    case ConverterFormat::anki:
        return tr("Open the .apkg in Anki or AnkiMobile to import it as a deck.");
    }
    return QString();
}

QStringList ConverterViewModel::fileNameFilters()
{
    // Extensions a and b become "*.a *.b" inside the parentheses, the pattern list Qt's file
    // dialogs expect.
    QStringList patterns;
    for (ConverterFormat format : Converter::allFormats()) {
        for (const QString &extension : Converter::inputExtensions(format))
            patterns.append(QStringLiteral("*.") + extension);
    }
    return {tr("All files (*)"), tr("Quiz files (%1)").arg(patterns.join(u' '))};
}

QVariantList ConverterViewModel::formats() const
{
    // The order is that of Converter::allFormats(), which setTarget() indexes too; the two must
    // stay in step or the screen would pick another format than the one shown.
    QVariantList list;
    for (ConverterFormat format : Converter::allFormats()) {
        QString icon;
        QString badge;
        switch (format) {
        case ConverterFormat::lumoret:
            icon = QStringLiteral("graduationcap");
            break;
        case ConverterFormat::kahoot:
            icon = QStringLiteral("k.square");
            badge = QStringLiteral("K"); // a lettered square: the icon font has no letters
            break;
        case ConverterFormat::blooket:
            icon = QStringLiteral("b.square");
            badge = QStringLiteral("B");
            break;
        case ConverterFormat::anki:
            icon = QStringLiteral("rectangle.stack");
            break;
        }
        list.append(QVariantMap{
            {QStringLiteral("key"), Converter::formatText(format)},
            {QStringLiteral("label"), formatLabel(format)},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("description"), formatDescription(format)},
            {QStringLiteral("extension"), Converter::outputExtension(format)},
        });
    }
    return list;
}

void ConverterViewModel::setTarget(int index)
{
    const QList<ConverterFormat> &all = Converter::allFormats();
    // Choosing the current target again does nothing, so finished outputs aren't thrown away and
    // made anew.
    if (index < 0 || index >= all.size() || all[index] == m_target)
        return;
    m_target = all[index];
    m_items.setTargetLabel(targetLabel());
    emit targetChanged();
    convertAll();
}

QStringList ConverterViewModel::libraryNames() const
{
    // Keeps the order of m_library, since addFromLibrary() takes a position in this list.
    QStringList names;
    for (const LibraryEntry &entry : m_library)
        names.append(entry.id);
    return names;
}

void ConverterViewModel::setShowAlert(bool show)
{
    if (show == m_showAlert)
        return;
    m_showAlert = show;
    emit alertChanged();
}

void ConverterViewModel::alert(const QString &text)
{
    m_alertText = text;
    m_showAlert = true;
    // Emitted even when an alert is already showing, because the text may be new.
    emit alertChanged();
}

void ConverterViewModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QUrl ConverterViewModel::libraryFolder() const
{
    return QUrl::fromLocalFile(libraryRoot());
}

QString ConverterViewModel::libraryRoot() const
{
    return m_libraryRoot.isEmpty() ? LibraryRoot::root() : m_libraryRoot;
}

void ConverterViewModel::setLibraryRoot(const QString &root)
{
    if (root == m_libraryRoot)
        return;
    const QString before = libraryRoot();
    m_libraryRoot = root;
    // Compares the folders in effect, not the stored strings: going from empty to the very path
    // the default gives changes nothing and starts no listing.
    if (libraryRoot() != before)
        loadLibrary(); // announces the new folder with its list
}

void ConverterViewModel::loadLibrary()
{
    // Makes any listing still under way outdated. After two quick calls the numbers are 1 and 2,
    // and the result of 1 is dropped on arrival. A plain integer will do, as it is read and
    // changed on the model's thread only.
    const quint64 generation = ++m_libraryGeneration;
    const QString root = libraryRoot(); // read afresh each time; on this thread only
    if (!m_libraryLoading) {
        m_libraryLoading = true;
        emit libraryLoadingChanged();
    }
    m_listing = QtConcurrent::run(&m_libraryPool, [this, root, generation] {
        QList<LibraryEntry> entries;
        // What the library lists, readable or not: the quizzes are read when chosen.
        for (const QString &path : LibraryStorage::quizFiles(root)) {
            const QString name = QFileInfo(path).fileName();
            entries.append(LibraryEntry{LibraryStorage::deletingPathExtension(name), path});
        }
        // Sorted by the name without its extension. Two files that compare equal keep the order in
        // which the library listed them.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const LibraryEntry &a, const LibraryEntry &b) { return TextOrder::plainLess(a.id, b.id); });
        QMetaObject::invokeMethod(
            this,
            [this, generation, entries = std::move(entries)] {
                // The loading flag stays set here, since the newer listing will clear it.
                if (generation != m_libraryGeneration)
                    return; // a newer listing is on its way
                m_library = entries;
                m_libraryLoading = false;
                emit libraryLoadingChanged();
                emit libraryChanged();
            },
            Qt::QueuedConnection);
    });
}

void ConverterViewModel::addFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    // A URL that isn't local is passed on as text. It is no absolute path, so addPaths() turns it
    // into an unreadable item with a message instead of dropping it silently.
    for (const QUrl &url : urls)
        paths.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    addPaths(paths);
}

void ConverterViewModel::addPaths(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QString fileName = QFileInfo(path).fileName();
        ConverterItem item;
        item.name = LibraryStorage::deletingPathExtension(fileName);
        // The format is decided by the file name alone; the contents are first looked at in
        // runJobs().
        const std::optional<ConverterFormat> format = Converter::formatForPath(fileName);
        // Only local files are read; anything else is as unreadable as an unknown extension.
        if (format && QFileInfo(path).isAbsolute()) {
            item.format = format;
            item.sourcePath = path; // read by the run below, off this thread
        } else {
            item.error = cantReadMessage(fileName);
        }
        m_items.append(item);
    }
    // Starts a run over every convertible item, not just the new ones, because a new run voids the
    // one before it.
    convertAll();
}

void ConverterViewModel::addFromLibrary(int index)
{
    if (index < 0 || index >= m_library.size())
        return;
    ConverterItem item;
    item.name = m_library[index].id;
    item.libraryPath = m_library[index].path;
    // Each item gets a fresh id, so the same quiz can be chosen twice and the two rows stay
    // distinct.
    m_items.append(item);
    convertAll();
}

void ConverterViewModel::removeItem(const QString &itemId)
{
    // Text that is no valid id parses to the null id, which no item carries, so the call does
    // nothing.
    const int row = m_items.indexOf(QUuid::fromString(itemId));
    if (row >= 0)
        removeItems({row});
}

void ConverterViewModel::removeItems(const QList<int> &rows)
{
    QList<int> sorted = rows;
    // Highest row first, duplicates dropped: {1, 3, 1} becomes {3, 1}. Removing row 3 leaves row 1
    // where it was, while the other way round row 3 would by then be a different item.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int row : sorted) {
        if (row < 0 || row >= m_items.count())
            continue;
        // Has to come before removeAt(), as the row holds the folder's path.
        dropOutput(m_items.items()[row].outputFolder);
        m_items.removeAt(row);
    }
    // A run still working on a removed item finds it gone and drops its output.
}

void ConverterViewModel::dropOutput(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // The folder stays on the shared list until it has been removed, so the destructor still knows
    // of it up to then.
    WorkFolder::removeFolder(folder);
    m_shared->forgetFolder(folder);
}

void ConverterViewModel::convertAll()
{
    // Raised before the rows are touched: from here on, results of the previous run that are still
    // queued fail the check in applyResult() and can't overwrite the state set below.
    const quint64 generation = ++m_shared->generation;
    QList<Job> jobs;
    for (int row = 0; row < m_items.count(); ++row) {
        ConverterItem item = m_items.items()[row];
        if (item.isUnreadable())
            continue;
        // Each run writes a new output; the one it replaces is of no further use.
        dropOutput(item.outputFolder);
        item.outputFolder.clear();
        item.outputPath.clear();
        item.exportNotes.clear();
        item.error.reset();
        item.converting = true;
        m_items.replace(row, item);
        // Bytes and quiz go along when an earlier run has delivered them, so the worker needn't
        // read the source again.
        jobs.append(Job{item.id, item.name, item.sourcePath, item.libraryPath, item.data, item.format, item.quiz});
    }
    // The run just voided will not report its end, so it has to be announced here or the screen
    // would stay busy.
    if (jobs.isEmpty()) {
        setBusy(false);
        emit conversionFinished();
        return;
    }
    setBusy(true);
    m_conversion = QtConcurrent::run(&m_pool, &ConverterViewModel::runJobs, m_shared, std::move(jobs), generation,
                                     m_target, m_options, this);
}

void ConverterViewModel::runJobs(std::shared_ptr<Shared> shared, QList<Job> jobs, quint64 generation,
                                 ConverterFormat target, ConverterOptions options, QObject *receiver)
{
    // Used inside the queued calls only, which run on the model's thread; the worker itself never
    // touches the model's members.
    auto *model = static_cast<ConverterViewModel *>(receiver);
    for (const Job &job : jobs) {
        // Checked between items, not within one. An item in progress is finished and posted, and
        // applyResult() then discards it along with its output.
        if (shared->generation != generation)
            return; // voided by a newer run or by the model going away
        ItemResult result;
        result.id = job.id;
        std::optional<QByteArray> data = job.data;
        std::optional<ConverterQuiz> quiz = job.quiz;

        // First run of a file item. Later runs find the bytes in the job and skip the disk, so
        // changes made to the file meanwhile aren't seen.
        if (job.format && !data) {
            Result<QByteArray> read = FilePaths::readRegular(job.sourcePath, MaxInputBytes);
            if (!read) {
                result.unreadable = true;
                result.error = read.is(FilePaths::ReadCode::OverCap)
                                   ? tr("This file is too large to convert.")
                                   : cantReadMessage(QFileInfo(job.sourcePath).fileName());
            } else {
                data = std::move(read).value();
                result.data = data;
            }
        }

        if (!job.format && !quiz && !job.libraryPath.isEmpty()) {
            auto read = readLibraryQuiz(job.libraryPath, job.name);
            if (read) {
                result.readFromLibrary = true;
                // Copied before the next line moves the quiz out of the same result; the order
                // matters.
                result.quiz = read.value();
                quiz = std::move(read).value();
            } else {
                result.unreadable = true;
                result.error = read.error();
            }
        }

        // Imports from the held bytes on every run, replacing any quiz that came with the job.
        if (!result.unreadable && job.format && data) {
            auto imported = Converter::importQuiz(*data, *job.format, job.name, options);
            if (imported) {
                result.imported = true;
                result.quiz = imported.value().quiz;
                result.importNotes = imported.value().notes;
                quiz = std::move(imported).value().quiz;
            } else {
                result.error = imported.error();
                quiz.reset(); // no export from a failed import
            }
        }

        // Reached with a fresh import, a library quiz just read or one kept from an earlier run.
        // An item whose reading or importing failed skips the export and reports its error.
        if (!result.error && quiz) {
            const QString title = quiz->title.isEmpty() ? job.name : quiz->title;
            const QString fileName = SafeFileName::fromTitle(title) + u'.' + Converter::outputExtension(target);
            const Result<QString> created = WorkFolder::create();
            if (!created) {
                result.error = created.error();
            } else {
                const QString &folder = *created;
                // Registered before anything is written, so the folder is known for clean-up even
                // if this run is voided or the model goes before the result is applied.
                shared->addFolder(folder);
                // Written as it is made: a large sheet needs no buffer of its own size beside the quiz.
                QSaveFile file(folder + u'/' + fileName);
                // Captures the file by reference and builds the message when called, so it
                // describes the failure that has just happened.
                const auto writeError = [&file] {
                    return tr("Couldn't write the converted file: %1")
                        .arg(WriteError::describe(file.fileName(), file.size(), file.errorString()));
                };
                if (!file.open(QIODevice::WriteOnly)) {
                    result.error = writeError();
                } else if (auto converted = Converter::convertQuizInto(*quiz, options, target, file); !converted) {
                    // A refused write is explained by the file's own error; other failures come
                    // with the converter's sentence.
                    result.error = converted.is(Converter::ExportCode::WriteRefused) ? writeError() : converted.error();
                } else if (!WriteError::commitWhole(file)) {
                    result.error = writeError();
                } else {
                    // Set only after the commit, so an output path in a result always names a
                    // completely written file.
                    result.outputPath = file.fileName();
                    result.outputFolder = folder;
                    result.exportNotes = std::move(converted).value();
                }
                // Any failed step above ends here. The folder goes at once, and the result carries
                // an error with an empty output path and folder.
                if (result.error) {
                    file.cancelWriting();
                    WorkFolder::removeFolder(folder);
                    shared->forgetFolder(folder);
                }
            }
        }

        QMetaObject::invokeMethod(
            receiver, [model, generation, result] { model->applyResult(generation, result); }, Qt::QueuedConnection);
    }
    // Posted after the results from the same thread, and Qt delivers such events in order, so the
    // run is finished only once its last result has been handled.
    QMetaObject::invokeMethod(receiver, [model, generation] { model->finishRun(generation); }, Qt::QueuedConnection);
}

void ConverterViewModel::applyResult(quint64 generation, const ItemResult &result)
{
    const int row = m_items.indexOf(result.id);
    // The run is outdated or the item was removed, and no row will take over the output, so it is
    // deleted here. Bytes read by a voided run are lost too, but the item still has its path and
    // the next run reads it again.
    if (generation != m_shared->generation || row < 0) {
        dropOutput(result.outputFolder);
        return;
    }
    ConverterItem item = m_items.items()[row];
    item.converting = false;
    // Without format, quiz and library path the item counts as unreadable, and convertAll() passes
    // over it from now on.
    if (result.unreadable) {
        item.format.reset();
        item.sourcePath.clear();
    }
    item.libraryPath.clear(); // read by now, or unreadable
    if (result.readFromLibrary)
        item.quiz = result.quiz;
    // The bytes take the place of the path; from now on each run works from them.
    if (result.data) {
        item.data = result.data;
        item.sourcePath.clear();
    }
    if (result.imported) {
        item.quiz = result.quiz;
        item.importNotes = result.importNotes;
    }
    item.error = result.error;
    item.outputPath = result.outputPath;
    item.outputFolder = result.outputFolder;
    item.exportNotes = result.exportNotes;
    m_items.replace(row, item);
}

void ConverterViewModel::finishRun(quint64 generation)
{
    // A voided run stays silent, as the newer one will announce the end.
    if (generation != m_shared->generation)
        return;
    setBusy(false);
    emit conversionFinished();
}

void ConverterViewModel::saveToLibrary(const QString &itemId)
{
    const ConverterItem *item = m_items.find(QUuid::fromString(itemId));
    // Only quizzes imported from files: a library quiz is already there.
    if (!item || !item->quiz || !item->format)
        return;
    const auto written = Converter::writeNative(*item->quiz);
    if (!written) {
        alert(written.error());
        return;
    }
    // Named after the quiz's own title, not the item's name, and trimmed first.
    const QString base = SafeFileName::fromTitle(TextOrder::trimWhitespaceAndNewlines(item->quiz->title),
                                                 SafeFileName::Target::Library);
    // Never replaces a file: a name taken meanwhile moves on to the next number.
    const Result<QString> path =
        SafeFileName::createUnique(libraryRoot(), base, QStringLiteral("lumoretn"), written.value().bytes);
    if (!path) {
        alert(path.error());
        return;
    }
    alert(tr("Saved as ") + QFileInfo(*path).fileName()
          + QStringLiteral(". You'll find it in your Library."));
    // The list was read before this file existed, so it is read again in the background;
    // savedToLibrary() is emitted without waiting for it.
    loadLibrary();
    emit savedToLibrary(*path);
}

QString ConverterViewModel::outputPath(const QString &itemId) const
{
    const ConverterItem *item = m_items.find(QUuid::fromString(itemId));
    // An id that is no longer in the list gives the same empty answer as an item without output.
    return item ? item->outputPath : QString();
}
