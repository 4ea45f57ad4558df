/*
 * Holds the quiz being edited and turns the screen's calls into changes of the draft list, the
 * alerts and the share item. A change of title or drafts goes through changed(), which counts a
 * revision and lets refreshDerived announce just the derived values that moved. Loading, clip
 * reading and saving run on worker threads, and a QFutureWatcher's finished handler brings each
 * result back to this object. m_mediaTargetId decides whether the importer's result is a clip for
 * one question or a whole quiz. Comparing m_revision with m_savedRevision tells whether edits are
 * unsaved.
 */
#include "QuizEditorModel.h"

#include "AppNotifications.h"
#include "FilePaths.h"
#include "LibraryStorage.h"
#include "LanguageModel.h"
#include "MakerQuizFile.h"
#include "QmlServices.h"
#include "QuizSaveActivity.h"
#include "ShareActions.h"
#include "TextOrder.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QRandomGenerator64>
#include <QQmlEngine>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString trimmed(const QString &text) { return TextOrder::trimWhitespaceAndNewlines(text); }

// An empty type equals neither of the compared ones, so such a suggestion becomes a typed
// question, as does a type without a branch here. Missing keys come through as empty strings, and
// the draft is still made.
DraftQuestion draftFromSuggestion(const QVariantMap &s)
{
    DraftQuestion draft = DraftQuestion::create();
    const std::optional<DraftQuestionType> type = DraftQuestionTypes::fromText(s.value(QStringLiteral("type")).toString());
    const QString prompt = s.value(QStringLiteral("prompt")).toString();
    const QString answer = s.value(QStringLiteral("answer")).toString();
    if (type == DraftQuestionType::twoChoice) {
        draft.type = DraftQuestionType::twoChoice;
        draft.prompt = prompt;
        draft.correctAnswer = answer;
        draft.wrongAnswers = s.value(QStringLiteral("wrongAnswers")).toString();
    } else if (type == DraftQuestionType::blank) {
        draft.type = DraftQuestionType::blank;
        const QString start = s.value(QStringLiteral("blankStart")).toString();
        // Without a blankStart the prompt stands in: the prompt "The capital is" with the answer
        // "Rome" gives blankStart "The capital is" and blankAnswer "Rome".
        draft.blankStart = start.isEmpty() ? prompt : start;
        draft.blankAnswer = answer;
        draft.blankEnd = s.value(QStringLiteral("blankEnd")).toString();
    } else {
        draft.type = DraftQuestionType::typed;
        draft.prompt = prompt;
        draft.typedAnswer = answer;
    }
    return draft;
}

} // namespace

QuizEditorModel::QuizEditorModel(QObject *parent)
    : QObject(parent), m_questions(new DraftQuestionList(this)), m_offers(new EditorOffers(this)),
      m_alerts(new EditorAlerts(this)), m_share(new EditorShareItem(this))
{
    // Edits made directly in the list reach changed() through this signal, so they count as
    // revisions without passing through a method of this class.
    connect(m_questions, &DraftQuestionList::draftsChanged, this, &QuizEditorModel::changed);
    connect(m_questions, &DraftQuestionList::countChanged, this, &QuizEditorModel::questionsChanged);
    // The needs of the empty quiz are stored up front, because saveNeeds() returns this cached
    // text and refreshDerived runs only after a change.
    m_lastSaveNeeds = MakerQuizFile::saveNeeds(m_quizTitle, drafts()).join(QStringLiteral(" \u00B7 "));
}

void QuizEditorModel::setLanguageModel(LanguageModel *model) { m_offers->setLanguageModel(model); }

void QuizEditorModel::classBegin()
{
    // A model set beforehand is kept; the engine's is looked up only without one.
    if (!m_offers->languageModel())
        setLanguageModel(&QmlServices::required<LanguageModel>(this, "language model", "it would show the on-device AI as unavailable"));
}

// The watchers are children of this object and their handlers go with them, so a read or save that
// ends later calls nothing here.
QuizEditorModel::~QuizEditorModel()
{
    // A save still running finishes on its own; the banner no longer has anyone to report it.
    if (m_saveActivityShown)
        QuizSaveActivity::shared().set(std::nullopt);
}

void QuizEditorModel::changed()
{
    // The count has to rise before refreshDerived, which reads it through hasUnsavedChanges.
    ++m_revision;
    refreshDerived();
}

// The revision is a parameter because a save covers the drafts as they were when it began. If it
// began at 5 and an edit made it 6 meanwhile, 5 is marked, and 6 against 5 still reads as unsaved.
void QuizEditorModel::markSaved(quint64 revision)
{
    m_savedRevision = revision;
    refreshDerived();
}

bool QuizEditorModel::hasUnsavedChanges() const
{
    if (m_revision == m_savedRevision)
        return false;
    // A cleared editor can differ from the saved revision, yet a blank title with no drafts holds
    // nothing to lose.
    return !trimmed(m_quizTitle).isEmpty() || !drafts().isEmpty();
}

// Each value is compared with the last one announced, so another letter in the title doesn't emit
// canSaveChanged again. The new value is stored before its signal goes out, so a handler that
// edits the quiz in turn meets an up-to-date cache.
void QuizEditorModel::refreshDerived()
{
    const bool unsaved = hasUnsavedChanges();
    if (unsaved != m_lastUnsaved) {
        m_lastUnsaved = unsaved;
        emit hasUnsavedChangesChanged();
    }
    const bool save = canSave();
    if (save != m_lastCanSave) {
        m_lastCanSave = save;
        emit canSaveChanged();
    }
    const QString needs = MakerQuizFile::saveNeeds(m_quizTitle, drafts()).join(QStringLiteral(" \u00B7 "));
    if (needs != m_lastSaveNeeds) {
        m_lastSaveNeeds = needs;
        emit saveNeedsChanged();
    }
    const QStringList groups = existingGroups();
    if (groups != m_lastGroups) {
        m_lastGroups = groups;
        emit existingGroupsChanged();
    }
}

// The scanned text doesn't go through changed(): it is no part of what a save writes, so it can't
// make the quiz unsaved.
void QuizEditorModel::setScannedText(const QString &text)
{
    if (text == m_scannedText)
        return;
    m_scannedText = text;
    emit scannedTextChanged();
}

void QuizEditorModel::setQuizTitle(const QString &title)
{
    // An unchanged title stops here, so a binding that writes it back neither loops nor counts as
    // an edit.
    if (title == m_quizTitle)
        return;
    m_quizTitle = title;
    emit quizTitleChanged();
    changed();
}

// The leading :: picks the free function; without it the name would find this member, which takes
// no arguments.
bool QuizEditorModel::canSave() const { return ::canSave(m_quizTitle, drafts()); }

QStringList QuizEditorModel::existingGroups() const { return ::existingGroups(drafts()); }

void QuizEditorModel::setShowImporter(bool show)
{
    if (show == m_showImporter)
        return;
    m_showImporter = show;
    emit importerChanged();
}

QString QuizEditorModel::mediaTargetIdText() const
{
    // A null QUuid would print as a row of zeros, so having no target gives an empty string.
    return m_mediaTargetId.isNull() ? QString() : m_mediaTargetId.toString(QUuid::WithoutBraces);
}

void QuizEditorModel::setShowAI(bool show)
{
    if (show == m_showAI)
        return;
    m_showAI = show;
    emit showAIChanged();
}

// Questions

void QuizEditorModel::addQuestion() { m_questions->append({DraftQuestion::create()}); }

void QuizEditorModel::deleteQuestion(int row) { deleteQuestions({row}); }

void QuizEditorModel::deleteQuestions(const QList<int> &rows) { m_questions->remove(rows); }

bool QuizEditorModel::moveQuestion(int from, int to) { return m_questions->move(from, to); }

void QuizEditorModel::setGroup(int row, const QString &name) { m_questions->setField(row, QStringLiteral("group"), name); }

void QuizEditorModel::removeMedia(int row)
{
    // A row out of range or a question without a clip is left alone, so no needless update reaches
    // the list.
    if (row < 0 || row >= drafts().size() || !drafts().at(row).media)
        return;
    // drafts() is read-only, so the draft is copied, changed and handed back through the list,
    // which can then tell its views.
    DraftQuestion draft = drafts().at(row);
    draft.media.reset();
    m_questions->update(row, draft);
}

void QuizEditorModel::addSuggestedQuestions(const QVariantList &suggestions)
{
    // Collected first and appended in one call, so the list isn't changed once per suggestion.
    QList<DraftQuestion> added;
    for (const QVariant &s : suggestions)
        added << draftFromSuggestion(s.toMap());
    m_questions->append(added);
}

void QuizEditorModel::clearEditor()
{
    setQuizTitle(QString());
    m_questions->setDrafts({});
}

// Loading and clips

void QuizEditorModel::openQuizImporter()
{
    // A target left from chooseMedia would make handleImport take the chosen quiz file for a clip,
    // so it is dropped before the importer shows.
    if (!m_mediaTargetId.isNull()) {
        m_mediaTargetId = QUuid();
        emit importerChanged();
    }
    setShowImporter(true);
}

void QuizEditorModel::chooseMedia(int row)
{
    if (row < 0 || row >= drafts().size())
        return;
    // The question is remembered by its id, not its row, since rows can move or go while the
    // importer is open or the clip is being read.
    m_mediaTargetId = drafts().at(row).id;
    // Announced before the importer shows, so bindings on importingMedia already see a clip import
    // when it opens.
    emit importerChanged();
    setShowImporter(true);
}

void QuizEditorModel::handleImport(const QList<QUrl> &urls)
{
    setShowImporter(false);
    // With a question waiting, the files are taken as clips even if the quiz is empty. Otherwise
    // the first URL is a quiz: it loads straight into an editor with a blank title and no drafts,
    // and in other cases the user is asked before anything is replaced.
    if (!m_mediaTargetId.isNull()) {
        importMedia(urls, false, QString());
        return;
    }
    if (urls.isEmpty())
        return;
    const QUrl url = urls.first();
    if (trimmed(m_quizTitle).isEmpty() && drafts().isEmpty()) {
        loadQuiz(url.toLocalFile());
        return;
    }
    m_alerts->askOverwrite(url);
}

void QuizEditorModel::importFailed(const QString &description)
{
    setShowImporter(false);
    if (!m_mediaTargetId.isNull()) {
        importMedia({}, false, description);
        return;
    }
    m_alerts->showLoadFailure(tr("Could not open file: ") + description);
}

void QuizEditorModel::importCancelled()
{
    setShowImporter(false);
    if (!m_mediaTargetId.isNull())
        importMedia({}, true, QString());
}

void QuizEditorModel::confirmPendingImport()
{
    const QUrl url = m_alerts->takePendingImport();
    if (!url.isEmpty())
        loadQuiz(url.toLocalFile());
}

void QuizEditorModel::cancelPendingImport() { m_alerts->takePendingImport(); }

void QuizEditorModel::loadQuiz(const QString &path)
{
    // Reading and decoding a large quiz takes a second or more: the window keeps turning meanwhile, and
    // only the finished drafts are handed over here.
    using Watcher = QFutureWatcher<Result<MakerQuizFile::EditorQuiz>>;
    auto *watcher = new Watcher(this);
    connect(watcher, &Watcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        // m_load names the watcher whose result still counts. After cancelLoad it is null and
        // after a newer loadQuiz it is another watcher, so the old read runs to its end and its
        // drafts are thrown away.
        if (m_load != watcher)
            return; // cancelled or replaced
        // Cleared first, so loading is already false when the title and drafts change or a failure
        // is shown.
        setLoad(nullptr);
        loadFinished(watcher->result());
    });
    // The lambda holds its own copy of the path and doesn't capture this, so the worker touches
    // nothing of the editor.
    watcher->setFuture(QtConcurrent::run([path] { return MakerQuizFile::loadQuiz(path); }));
    // finished arrives through the event loop, so m_load is set before the handler compares it,
    // even if the read ends at once.
    setLoad(watcher);
}

void QuizEditorModel::cancelLoad() { setLoad(nullptr); }

void QuizEditorModel::setLoad(QObject *load)
{
    if (m_load == load)
        return;
    m_load = load;
    emit loadingChanged();
    emit busyChanged();
}

void QuizEditorModel::loadFinished(const Result<MakerQuizFile::EditorQuiz> &result)
{
    if (!result) {
        m_alerts->showLoadFailure(result.error());
        return;
    }
    // Both setters have to run before markSaved: a new title raises m_revision, and marking
    // earlier would leave a freshly loaded quiz looking edited.
    setQuizTitle(result->title);
    m_questions->setDrafts(result->drafts);
    // What was just read is on disk as it stands.
    markSaved(m_revision);
}

void QuizEditorModel::importMedia(const QList<QUrl> &urls, bool cancelled, const QString &failure)
{
    const QUuid target = m_mediaTargetId;
    if (target.isNull() || m_questions->indexOf(target) < 0)
        return;
    // Cleared before the result is looked at, so a cancel clears it too.
    m_mediaTargetId = QUuid();
    emit importerChanged();
    if (cancelled)
        return;
    if (!failure.isEmpty()) {
        m_alerts->showLoadFailure(tr("Could not open file: ") + failure);
        return;
    }
    if (urls.isEmpty())
        return;

    // Reading and Base64 of up to 10 MB would stall the window: done on a worker, the result goes to
    // whichever draft still has this id when it is ready.
    const QString path = urls.first().toLocalFile();
    // A count and not a flag, because clips for several questions can be read at once: with two
    // running, the first to finish leaves 1 and busy stays true.
    ++m_pendingClips;
    emit busyChanged();
    m_questions->setAttaching(target, true);
    auto *watcher = new QFutureWatcher<Result<QuestionMedia>>(this);
    // The handler carries the target's id itself, since m_mediaTargetId is already cleared and may
    // name another question by then.
    connect(watcher, &QFutureWatcher<Result<QuestionMedia>>::finished, this, [this, watcher, target] {
        watcher->deleteLater();
        attachClipFinished(target, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([path] { return MediaAttachment::load(path); }));
}

void QuizEditorModel::attachClipFinished(const QUuid &target, const Result<QuestionMedia> &result)
{
    // The count and the attaching mark are undone before the result is looked at, so neither a
    // failed read nor a question deleted meanwhile leaves them behind.
    --m_pendingClips;
    emit busyChanged();
    m_questions->setAttaching(target, false);
    if (!result) {
        m_alerts->showLoadFailure(result.error());
    } else if (const int row = m_questions->indexOf(target); row >= 0) {
        // Fetched afresh rather than kept from the start of the read, so edits made to the
        // question in the meantime survive. If the question is gone, the clip is dropped without
        // an alert.
        DraftQuestion draft = drafts().at(row);
        draft.media = *result;
        m_questions->update(row, draft);
    }
    emit mediaImportFinished();
}

// Saving, sharing and export

bool QuizEditorModel::saveQuiz()
{
    // A second save is refused while one runs, because m_savingRevision, m_savingTitle and
    // m_saveProgress describe a single save.
    if (!canSave() || m_saving)
        return false;
    // A maker file has no room for a bundle's pictures: said before anything is written.
    if (const qsizetype pictures = MakerQuizFile::pictureCount(drafts()); pictures > 0) {
        m_alerts->askPicturesDropped(MakerQuizFile::picturesDroppedMessage(pictures));
        return true;
    }
    startSave();
    return true;
}

void QuizEditorModel::confirmSaveWithoutPictures()
{
    // With the question not open the call does nothing, so saveEnded isn't emitted for a save that
    // wasn't waiting.
    if (!m_alerts->showPicturesDropped())
        return;
    m_alerts->closePicturesDropped();
    // The quiz may have changed while the question stood open, so both conditions are checked
    // again. saveEnded(false) settles the request that saveQuiz had answered with true.
    if (!canSave() || m_saving) {
        emit saveEnded(false);
        return;
    }
    startSave();
}

void QuizEditorModel::cancelSaveWithoutPictures()
{
    if (!m_alerts->showPicturesDropped())
        return;
    m_alerts->closePicturesDropped();
    emit saveEnded(false);
}

bool QuizEditorModel::explainNotReady()
{
    const QString reason = MakerQuizFile::notReadyMessage(m_quizTitle, drafts());
    if (reason.isEmpty())
        return false;
    m_alerts->showSaveFailure(reason);
    return true;
}

void QuizEditorModel::startSave()
{
    // A quiz of large clips takes a while to write: the window stays responsive and the banner shows how
    // far the file got. The drafts' texts and clips are shared with the worker, not copied.
    m_saving = true;
    // Revision and title are remembered now, since editing goes on during the write and the file
    // gets the quiz as it is at this moment.
    m_savingRevision = m_revision;
    m_savingTitle = TextOrder::trimWhitespaceAndNewlines(m_quizTitle);
    setSaveProgress(0);
    emit savingChanged();
    emit busyChanged();
    auto *watcher = new QFutureWatcher<Result<MakerQuizFile::SavedQuiz>>(this);
    // Progress travels as whole thousandths because a future's progress is an int: a fraction of
    // 0.4567 is sent as 456 and arrives here as 0.456.
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this](int permille) { setSaveProgress(permille / 1000.0); });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        saveFinished(watcher->result());
    });
    // Title, drafts and folder are captured on this thread, so later edits don't reach the file
    // being written. The lambda doesn't capture this, which lets the write go on after the editor
    // is gone.
    watcher->setFuture(QtConcurrent::run(
        [title = m_quizTitle, drafts = drafts(), folder = MakerQuizFile::saveFolder()](
            QPromise<Result<MakerQuizFile::SavedQuiz>> &promise) {
            promise.setProgressRange(0, 1000);
            promise.addResult(MakerQuizFile::saveQuiz(title, drafts, folder, [&promise](double fraction) {
                promise.setProgressValue(int(fraction * 1000));
            }));
        }));
    // Quick saves come and go without the banner flashing.
    QTimer::singleShot(300, this, [this] {
        // m_saving is looked at when the timer fires, so a save that ended within the 300 ms shows
        // nothing. A longer one is published at once with the progress it has reached.
        if (m_saving && !m_saveActivityShown) {
            m_saveActivityShown = true;
            publishSaveActivity();
        }
    });
}

void QuizEditorModel::setSaveProgress(double fraction)
{
    // qFuzzyCompare is relative and doesn't work against 0, so both sides are shifted by 1: two
    // zeros are compared as 1 and 1.
    if (qFuzzyCompare(fraction + 1, m_saveProgress + 1))
        return;
    m_saveProgress = fraction;
    emit saveProgressChanged();
    publishSaveActivity();
}

// Until the timer turns the banner on, progress stays out of the shared activity. While it is on,
// a running save publishes its title and fraction, and an ended one publishes nullopt, which takes
// the banner away.
void QuizEditorModel::publishSaveActivity()
{
    if (!m_saveActivityShown)
        return;
    QuizSaveActivity::shared().set(m_saving ? std::optional(QuizSaveActivity::State{
                                                  QStringLiteral("Saving ") + m_savingTitle + QStringLiteral("\u2026"),
                                                  m_saveProgress})
                                            : std::nullopt);
}

void QuizEditorModel::saveFinished(const Result<MakerQuizFile::SavedQuiz> &result)
{
    // The order matters: publishSaveActivity needs m_saving false and m_saveActivityShown still
    // true to clear the banner. Lowering the second flag first would make it return early and
    // leave the banner up.
    m_saving = false;
    publishSaveActivity();
    m_saveActivityShown = false;
    emit savingChanged();
    emit busyChanged();
    if (!result) {
        m_alerts->showSaveFailure(result.error());
        emit saveEnded(false);
        return;
    }
    markSaved(m_savingRevision);
    m_alerts->showSaved(result->fileName, result->note);
    emit saved(result->path);
    // Open libraries pick the new file up.
    emit AppNotifications::shared().filesChanged();
    emit saveEnded(true);
}

void QuizEditorModel::acknowledgeSaved()
{
    m_alerts->setShowSavedAlert(false);
    clearEditor();
}

bool QuizEditorModel::shareQuizFile()
{
    if (!canSave())
        return false;
    // Unlike saveQuiz, this runs on the calling thread, so true means the file is made and the
    // share item already set.
    const auto path = MakerQuizFile::shareQuizFile(m_quizTitle, drafts());
    if (!path) {
        m_alerts->showSaveFailure(path.error());
        return false;
    }
    m_share->setItem(*path);
    return true;
}

bool QuizEditorModel::exportPDF(int kind)
{
    // kind is a plain int, so values outside the enum are refused here; the mapping below would
    // otherwise take a 7 for quizAndAnswerKey.
    if (!canSave() || kind < QuizSheet || kind > QuizAndAnswerKey)
        return false;
    const auto pdfKind = kind == QuizSheet ? PDFExportKind::quiz
                         : kind == AnswerKey ? PDFExportKind::answerKey
                                             : PDFExportKind::quizAndAnswerKey;
    QStringList notes;
    const auto path = QuizPdf::exportPDF(m_quizTitle, drafts(), pdfKind, &notes);
    if (!path) {
        m_alerts->showSaveFailure(path.error());
        return false;
    }
    m_share->setItem(*path);
    // The PDF is made; what it had to leave out is said.
    if (!notes.isEmpty())
        m_alerts->showPrintedWithout(notes.join(u' '));
    return true;
}

void QuizEditorModel::dismissShare() { m_share->clear(); }

bool QuizEditorModel::fileChooserAvailable() const
{
    return ShareActions::fileChooserAvailable(qmlEngine(this));
}

QStringList QuizEditorModel::importerNameFilters() const
{
    // handleImport routes the result by the same test, so the file types offered match what is
    // done with the choice.
    if (!m_mediaTargetId.isNull())
        return {FilePaths::nameFilter(tr("Audio or video"),
                                      QStringLiteral("mp3 m4a aac wav ogg oga opus flac mp4 m4v mov webm mkv avi").split(u' ')),
                tr("All files (*)")};
    return {FilePaths::nameFilter(tr("Quiz files"), {QStringLiteral("lumoretn"), QStringLiteral("lumoret"),
                                                                QStringLiteral("json")}),
            tr("All files (*)")};
}

QUrl QuizEditorModel::importerFolder() const
{
    return QUrl::fromLocalFile(importingMedia() ? LibraryRoot::root() : MakerQuizFile::saveFolder());
}
