// Quizzes made of every quiz in the library: "All Quizzes" and the subject quiz.

#include "LumoretViewModel.h"

#include "Diagnostics.h"
#include "MessageText.h"
#include "QuizFileLoader.h"
#include "TextOrder.h"
#include "UniqueKeys.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Expects the extension in lower case and without its dot. Bundles are missing from the set
// because they are folders, which collectInto recognises by name.
bool isQuizFileExtension(const QString &ext)
{
    static const QSet<QString> kinds{QStringLiteral("lumoretstudent"), QStringLiteral("lumoretstudentn"),
                                     QStringLiteral("lumoret"), QStringLiteral("lumbun"),
                                     QStringLiteral("lumoretn"), QStringLiteral("apkg")};
    return kinds.contains(ext);
}

// Appends the quizzes below folder in name order, going into each subfolder as it comes up.
// visited holds the canonical path of every folder entered, so one reached a second time through a
// link is not listed twice. A folder that does not exist has no canonical path and adds nothing.
void collectInto(const QString &folder, QStringList &found, QSet<QString> &visited)
{
    // A link back up the tree must not send the walk round forever.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString lower = name.toLower();
        if (!entry.isDir()) {
            if (isQuizFileExtension(entry.suffix().toLower()))
                found.append(entry.filePath());
            continue;
        }
        // A bundle is one quiz, so it is taken whole and not walked into; quiz files inside it
        // would otherwise be listed as quizzes of their own.
        if (lower.endsWith(QLatin1String(".lumoretbundle"))) {
            found.append(entry.filePath());
            continue;
        }
        // These folders are passed over at any depth and in any letter case. The test is on
        // entries, not on the folder the walk starts from, which is why libraryQuizFiles can still
        // walk the Archive by starting there.
        if (lower == QLatin1String("recentlydeleted") || lower == QLatin1String("archive")
            || name.startsWith(QLatin1Char('.')))
            continue;
        collectInto(entry.filePath(), found, visited);
    }
}

// Declared ahead because loadQuizData calls it; the definition stands in a later unnamed
// namespace, which is the same one within a source file.
Result<LumoretData> loadByKind(const QString &path);

} // namespace

QStringList LumoretViewModel::collectQuizFiles(const QString &folder)
{
    QStringList found;
    QSet<QString> visited;
    collectInto(folder, found, visited);
    return found;
}

// Reads the folders afresh at each call, on the calling thread. The Archive is added here, while
// mergeLibrary leaves it out, so an exam can be linked to a quiz whose questions are not in the
// whole-library quiz.
QStringList LumoretViewModel::libraryQuizFiles() const
{
    const QString root = m_library.root();
    if (root.isEmpty())
        return {};
    // The walk from the root skips the Archive; it is read only when there (asking for it would make it).
    QStringList found = collectQuizFiles(root);
    const QString archive = QDir(root).filePath(QString::fromLatin1(LibraryStorage::ArchiveName));
    if (QFileInfo(archive).isDir())
        found += collectQuizFiles(archive);
    LibraryStorage::sortByName(found);
    const QDir library(root);
    for (QString &path : found)
        path = library.relativeFilePath(path);
    return found;
}

Result<LumoretData> LumoretViewModel::loadQuizData(const QString &path)
{
    // One file too large to hold is left out of the merge like any unreadable file, not a crash.
    try {
        return loadByKind(path);
    } catch (const std::bad_alloc &) {
        return QuizError::tooLarge();
    }
}

namespace {

// Picks the reader by the last suffix, in any letter case: "Quiz.v2.APKG" is read as an Anki
// package. Only the document is kept; folders and other details of the loaded file are dropped.
Result<LumoretData> loadByKind(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("lumoret") || ext == QLatin1String("lumoretn") || ext == QLatin1String("lumoretstudent")
        || ext == QLatin1String("lumoretstudentn"))
        return QuizFileLoader::readQuizJson(path);
    if (ext == QLatin1String("lumoretbundle")) {
        Result<LoadedQuizFile> loaded = QuizFileLoader::loadBundle(path);
        if (!loaded)
            return loaded.failure();
        return std::move(loaded->data);
    }
    if (ext == QLatin1String("lumbun")) {
        Result<LoadedQuizFile> loaded = QuizFileLoader::openBundleArchive(path);
        if (!loaded) {
            // An archive without a bundle is reported as a library error of its own; other
            // failures pass on unchanged.
            if (loaded.is(QuizError::Code::NoBundle))
                return QuizError::library(QuizError::Library::NoBundle);
            return loaded.failure();
        }
        LoadedQuizFile &file = *loaded;
        // Merged quizzes show no bundle pictures, so nothing unpacked is needed after reading.
        if (!file.workFolder.isEmpty())
            WorkFolder::removeFolder(file.workFolder);
        return std::move(file.data);
    }
    if (ext == QLatin1String("apkg")) {
        Result<QuestionTable> read = QuizFileLoader::questionsFromAnkiPackage(path);
        if (!read)
            return read.failure();
        // An Anki package gives only a question table, so the other fields of the document keep
        // their defaults.
        return LumoretData{std::move(*read)};
    }
    return QuizError::library(QuizError::Library::UnknownKind);
}

} // namespace

namespace {

// Why a file was left out of the merge, by what its reader met.
QString leftOutLine(const QString &name, const Failure &failure)
{
    // The first match decides. Anki errors of every kind read as damage, library errors (an
    // unknown kind, an archive without a bundle) as holding no quiz, and whatever matches nothing
    // gets the last, general sentence.
    if (failure.is(QuizError::Code::Decode) || failure.code.as<QuizError::Anki>())
        return QCoreApplication::translate("LumoretViewModel", "\u201C%1\u201D was left out: it is damaged or in an unknown format.").arg(name);
    if (failure.is(QuizError::Code::TooLarge))
        return QCoreApplication::translate("LumoretViewModel", "\u201C%1\u201D was left out: it is too large to import.").arg(name);
    if (failure.code.as<QuizError::Library>() || failure.is(QuizError::Code::NoBundle))
        return QCoreApplication::translate("LumoretViewModel", "\u201C%1\u201D was left out: it holds no quiz.").arg(name);
    return QCoreApplication::translate("LumoretViewModel", "\u201C%1\u201D was left out: it could not be read.").arg(name);
}

} // namespace

// Runs on a worker when called from startMerge, so it is static and touches no view-model state. A
// file that fails costs only its own questions: it gets a line in leftOut and the loop goes on.
LumoretViewModel::LibraryMerge LumoretViewModel::mergeLibrary(const QString &root)
{
    LibraryMerge merged;
    // Quizzes of one name in several folders give "Name - key (2)" and on.
    UniqueKeys keys;
    QList<QuestionTable::Entry> entries;
    const QDir rootDir(root);
    for (const QString &file : collectQuizFiles(root)) {
        const Result<LumoretData> loaded = loadQuizData(file);
        if (!loaded) {
            // Left out, but not in silence: the user would otherwise look for its questions in vain.
            // One line per file, in the merge's words; the reader's own sentence goes to the log.
            const QString name = MessageText::quoted(rootDir.relativeFilePath(file));
            Diagnostics::print(Diagnostics::library(), QStringLiteral("Whole library: left out %1:").arg(name), loaded.error());
            merged.leftOut.append(leftOutLine(name, loaded.failure()));
            continue;
        }
        // completeBaseName drops only the last suffix, so question "1" of "Unit.2.lumoret" becomes
        // "Unit.2 - 1". If a "Unit.2.lumoret" in another folder also has a question "1", keys.take
        // makes the second one "Unit.2 - 1 (2)".
        const QString prefix = QFileInfo(file).completeBaseName() + QStringLiteral(" - ");
        for (auto it = loaded->questions.constBegin(); it != loaded->questions.constEnd(); ++it)
            entries.append({keys.take(prefix + it.key()), it.value()});
    }
    merged.questions = QuestionTable::fromEntries(std::move(entries));
    return merged;
}

QString LumoretViewModel::noQuizzesMessage()
{
    return tr("No quizzes found in your library.");
}

// Follows the order of installLoaded: the data goes in first, then the questions are rebuilt and
// the run reset. The empty folder names make install remove the work folder of the quiz being
// replaced.
void LumoretViewModel::installMerged(QuestionTable questions)
{
    // With no file behind the data, a later failed load puts the selection back to empty instead
    // of to a quiz that is gone.
    m_loadedFile.clear();
    install(LumoretData{std::move(questions)}, QString(), QString());
    // Called even when no file was selected, since it also empties the play list and skipped
    // groups left from the last quiz.
    setSelectedFile(QString());
    m_session.rebuildQuestions();
    m_session.resetQuiz();
    m_session.setWlpMode(true);
}

// Sets libraryBusy but does not clear it: apply must do so on every path, or the library would
// stay busy. This lets the subject quiz hold it until the model has answered.
void LumoretViewModel::startMerge(std::function<void(LibraryMerge)> apply)
{
    setLibraryBusy(true);
    auto *watcher = new QFutureWatcher<LibraryMerge>(this);
    // Connected before the future is set, so a short merge cannot finish unnoticed. The context
    // object brings apply back to the GUI thread and drops the call if the view model is gone.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, apply] {
        watcher->deleteLater();
        apply(watcher->result());
    });
    // Reading every quiz of the library can take a while; the window stays responsive meanwhile.
    watcher->setFuture(QtConcurrent::run(&LumoretViewModel::mergeLibrary, libraryRootPath()));
}

void LumoretViewModel::buildWholeLibraryQuiz()
{
    // A call while the library is busy does nothing and emits no signal; buildSubjectQuiz answers
    // such a call with a reason.
    if (m_libraryBusy)
        return;
    startMerge([this](LibraryMerge merged) {
        setLibraryBusy(false);
        // Stored before either signal, so a slot can read what was left out even when no quiz came
        // of it.
        m_leftOutOfMerge = merged.leftOut.join(QLatin1Char('\n'));
        // The quiz that was loaded stays in place; installMerged is reached only with at least one
        // question.
        if (merged.questions.isEmpty()) {
            Diagnostics::print(Diagnostics::library(), QStringLiteral("Whole-library quiz:"), noQuizzesMessage());
            setErrorMessage(noQuizzesMessage());
            emit wholeLibraryQuizBuilt(false);
            return;
        }
        installMerged(std::move(merged.questions));
        emit wholeLibraryQuizBuilt(true);
    });
}

void LumoretViewModel::buildSubjectQuiz(const QString &subject)
{
    const QString trimmed = TextOrder::trimWhitespaceAndNewlines(subject);
    // An empty subject is reported ahead of a busy library: spaces alone ask for a subject even
    // while a job runs.
    const QString refused = trimmed.isEmpty() ? tr("Type a subject to build a quiz on.")
                            : m_libraryBusy   ? tr("The library is busy. Try again in a moment.")
                                              : QString();
    if (!refused.isEmpty()) {
        // Queued, so the refusal arrives after this call has returned, as the outcome of a real
        // build does.
        QMetaObject::invokeMethod(this, [this, refused] { emit subjectQuizBuilt(false, refused); }, Qt::QueuedConnection);
        return;
    }
    startMerge([this, trimmed](LibraryMerge libraryMerge) {
        QuestionTable merged = std::move(libraryMerge.questions);
        if (merged.isEmpty()) {
            setLibraryBusy(false);
            emit subjectQuizBuilt(false, noQuizzesMessage());
            return;
        }
        QList<AnswerGrading::Candidate> candidates;
        candidates.reserve(merged.size());
        // The model is shown the first prompt of each question; one without prompts is shown by
        // its key, so it can still be picked.
        for (auto it = merged.constBegin(); it != merged.constEnd(); ++it)
            candidates.append({it.key(), it->prompts.isEmpty() ? it.key() : it->prompts.first()});
        // The table is captured by value because the answer may come after the enclosing function
        // has returned. Busy is cleared inside the callback, which keeps other library jobs out
        // while the model chooses.
        m_checker.selectSubjectQuestions(trimmed, candidates, [this, merged, trimmed](Result<QStringList> keys) {
            setLibraryBusy(false);
            if (!keys) {
                emit subjectQuizBuilt(false, keys.error());
                return;
            }
            QuestionTable chosen;
            // The keys are the model's answer, so each is looked up in the merged table and one
            // that is not there is skipped. If none is left, the user is told that nothing fits
            // and the loaded quiz stays.
            for (const QString &key : *keys) {
                const auto it = merged.constFind(key);
                if (it != merged.constEnd())
                    chosen.insert(key, *it);
            }
            if (chosen.isEmpty()) {
                emit subjectQuizBuilt(false, tr("No questions in your library fit %1.")
                                                 .arg(MessageText::quoted(trimmed)));
                return;
            }
            installMerged(std::move(chosen));
            emit subjectQuizBuilt(true, QString());
        });
    });
}
