/*
 * Keeps one window's quiz state in step with its parts. A load has two halves: QuizFileLoader
 * reads the file, on this thread or on a worker, and installLoaded then puts the result in place
 * or goes back to the quiz that was there. install swaps the data and its folders together, after
 * which the session rebuilds its questions and resets the run. m_selectedFile is what the screens
 * name and m_loadedFile is where the data came from; the two can differ while an open is under
 * way.
 */
#include "LumoretViewModel.h"

#include "Assign.h"
#include "Diagnostics.h"
#include "LibraryStorage.h"
#include "QmlServices.h"
#include "QuizFileLoader.h"
#include "RecentlyDeletedBin.h"
#include "WorkFolder.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

// The library gets a callback instead of a number, so it reads the points as they stand at each
// call. m_ledger is declared before m_library and so exists by then.
LumoretViewModel::LumoretViewModel(QObject *parent)
    : QObject(parent)
    , m_library([this] { return m_ledger.points(); })
    , m_session(m_checker, m_ledger)
{
    // The selected file follows a move.
    connect(&m_library, &LibraryBrowser::fileMoved, this, [this](const QString &from, const QString &to) {
        // The loaded name follows too, since a later failed load puts the selection back to it.
        if (m_loadedFile == from)
            m_loadedFile = to;
        if (m_selectedFile == from)
            setSelectedFile(to);
    });

    m_library.loadFilesOrReuse();
}

LumoretViewModel::~LumoretViewModel()
{
    removeWorkFolder();
}

void LumoretViewModel::classBegin()
{
    // Only what was not handed in is taken from the engine; a model or bin set earlier stays.
    if (!m_checker.languageModel())
        m_checker.setLanguageModel(
            &QmlServices::required<LanguageModel>(this, "language model", "it would show the on-device AI as unavailable"));
    if (!m_bin)
        m_bin = &QmlServices::required<RecentlyDeletedBin>(this, "Recently Deleted bin",
                                                        "it would say there is no Recently Deleted here");
}

// ---- State setters --------------------------------------------------------------------------------

void LumoretViewModel::setBundleFolder(const QString &folder)
{
    if (assignChanged(m_bundleFolder, folder))
        emit bundleFolderChanged();
}

void LumoretViewModel::setLoadError(const QString &message)
{
    if (assignChanged(m_loadError, message))
        emit loadErrorChanged();
}

void LumoretViewModel::setErrorMessage(const QString &message)
{
    if (assignChanged(m_errorMessage, message))
        emit errorMessageChanged();
}

void LumoretViewModel::setLibraryBusy(bool busy)
{
    if (assignChanged(m_libraryBusy, busy))
        emit libraryBusyChanged();
}

#undef LUMORET_SET

// Changes the name alone and leaves the play list and skipped groups as they are, unlike
// setSelectedFile. The session gets the path before the signal, so a slot finds both in agreement.
void LumoretViewModel::assignSelectedFile(const QString &path)
{
    if (m_selectedFile == path)
        return;
    m_selectedFile = path;
    m_session.setDeckFile(path);
    emit selectedFileChanged();
}

void LumoretViewModel::setSelectedFile(const QString &path)
{
    assignSelectedFile(path);
    // Opening a file always starts with no group filter.
    m_session.setFullQuestions({});
    m_session.setSkippedGroups({});
}

// ---- Loading --------------------------------------------------------------------------------------

bool LumoretViewModel::openQuiz(const QString &path)
{
    setSelectedFile(path);
    return loadQuiz(path);
}

bool LumoretViewModel::loadQuiz(const QString &path)
{
    return installLoaded(path, QuizFileLoader::load(path));
}

bool LumoretViewModel::openQuizInBackground(const QString &path, std::function<void(bool)> done)
{
    if (m_libraryBusy)
        return false;
    setLibraryBusy(true);
    auto *watcher = new QFutureWatcher<Result<LoadedQuizFile>>(this);
    // Connected before setFuture, so a quick load cannot finish unnoticed. With this as context,
    // the slot does not run once the view model is gone.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, done = std::move(done)] {
        watcher->deleteLater();
        // Busy ends before done runs, so done may start the next library job.
        setLibraryBusy(false);
        // What openQuiz does before loading, done here so a failure leaves nothing changed meanwhile.
        setSelectedFile(path);
        done(installLoaded(path, watcher->result()));
    });
    // A large quiz (clips of many megabytes) takes seconds to read; the window keeps responding.
    watcher->setFuture(QtConcurrent::run(&QuizFileLoader::load, path));
    return true;
}

bool LumoretViewModel::opensInBackground(const QString &path)
{
    // Takes a tenth of a second or more to read and decode.
    constexpr qint64 largeQuizBytes = 8 * 1024 * 1024;
    // The limit is 8,388,608 bytes: a file of exactly that size counts as large, one byte less as
    // small. A missing file has size 0 and counts as small.
    return QFileInfo(path).size() >= largeQuizBytes;
}

bool LumoretViewModel::installLoaded(const QString &path, Result<LoadedQuizFile> loaded)
{
    if (!loaded) {
        Diagnostics::print(Diagnostics::library(), QStringLiteral("Decode error:"), QuizError::description(loaded.failure()));
        setLoadError(loaded.error());
        // The previous quiz stays loaded, so selectedFile must keep naming it.
        assignSelectedFile(m_loadedFile);
        return false;
    }
    LoadedQuizFile &file = *loaded;
    // Another file clears the play list and the skipped groups. Loading the selected file again
    // through loadQuiz clears only the play list, so the skipped groups outlive a reload.
    if (m_selectedFile != path)
        setSelectedFile(path);
    else
        m_session.setFullQuestions({}); // a copy of the previous document's play list
    m_loadedFile = path;
    install(std::move(file.data), file.bundleFolder, file.workFolder);
    setLoadError(QString());
    m_session.rebuildQuestions();
    m_session.resetQuiz();
    m_library.loadFiles();
    return true;
}

void LumoretViewModel::install(LumoretData data, const QString &bundleFolder, const QString &workFolder)
{
    // The old folder goes only when the new quiz does not use the same one; otherwise the files
    // just installed would be deleted.
    if (m_workFolder != workFolder)
        removeWorkFolder();
    m_workFolder = workFolder;
    m_session.setData(std::move(data));
    setBundleFolder(bundleFolder);
    m_checker.cancel();
    // Emitted last, so bindings that read hasQuiz or the bundle folder already find the new quiz.
    emit dataChanged();
}

void LumoretViewModel::removeWorkFolder()
{
    // Empty means no folder is owned. The path is cleared after removal, so a second call, as from
    // the destructor, does nothing.
    if (m_workFolder.isEmpty())
        return;
    WorkFolder::removeFolder(m_workFolder);
    m_workFolder.clear();
}

QString LumoretViewModel::currentQuestionImageUrl() const
{
    const int index = m_session.currentIndex();
    const PlayList &questions = m_session.questions();
    // An index outside the list, such as -1, or 10 for ten questions, gives no picture, and
    // neither does a quiz without a bundle folder.
    if (index < 0 || index >= questions.size() || m_bundleFolder.isEmpty())
        return QString();
    const std::optional<QString> path = QuizFileLoader::questionImagePath(m_bundleFolder, questions[index].second);
    // A file that is there but is no readable image counts as no picture, so QML is not handed a
    // URL it cannot show.
    if (!path || !QImageReader(*path).canRead())
        return QString();
    return QUrl::fromLocalFile(*path).toString();
}

// ---- The library store and the recently deleted bin ------------------------------------------------

QString LumoretViewModel::libraryRootPath()
{
    return LibraryStorage::libraryRoot();
}

Result<QString> LumoretViewModel::moveToRecentlyDeleted(const QString &path)
{
    // Without a bin this is an error the user can read and the file stays; there is no fallback to
    // deleting it outright.
    if (!m_bin)
        return Failure{tr("There is no Recently Deleted here, so nothing was deleted.")};
    return m_bin->moveToRecentlyDeleted(path);
}

void LumoretViewModel::purgeRecentlyDeleted()
{
    if (m_bin)
        m_bin->purgeRecentlyDeleted();
}

Result<QString> LumoretViewModel::restoreFromRecentlyDeleted(const DeletedFileInfo &entry)
{
    if (!m_bin)
        return Failure{tr("There is no Recently Deleted here, so nothing was restored.")};
    return m_bin->restoreFromRecentlyDeleted(entry);
}

void LumoretViewModel::deletePermanently(const DeletedFileInfo &entry)
{
    if (m_bin)
        m_bin->deletePermanently(entry);
}

#include "moc_LumoretViewModel.cpp"
