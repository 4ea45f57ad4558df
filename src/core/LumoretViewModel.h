#pragma once

#include "AnswerChecker.h"
#include "LibraryBrowser.h"
#include "PointsLedger.h"
#include "QuizDocument.h"
#include "QuizSession.h"
#include "RunSetup.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

struct LoadedQuizFile;

struct DeletedFileInfo;
class RecentlyDeletedBin;

// The state of one window as its screens bind to it: the loaded quiz, and in front of the parts that do
// the work, the library folder it shows (LibraryBrowser), the run (QuizSession), answer checking
// (AnswerChecker) and the lifetime points (PointsLedger). Every window makes its own; they share only the
// preferences and the library files; the language model and the recently deleted bin are handed in by whoever
// makes it (one made by QML takes its engine's, which must have both). Lives on the GUI thread.
class LumoretViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

    // Library: the folder shown, and the loaded quiz
    Q_PROPERTY(LibraryBrowser *browser READ browser CONSTANT)
    Q_PROPERTY(QString selectedFile READ selectedFile WRITE setSelectedFile NOTIFY selectedFileChanged)
    Q_PROPERTY(QString bundleFolder READ bundleFolder NOTIFY bundleFolderChanged)
    Q_PROPERTY(bool hasQuiz READ hasQuiz NOTIFY dataChanged)
    Q_PROPERTY(bool wlpMode READ wlpMode NOTIFY wlpModeChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool libraryBusy READ libraryBusy NOTIFY libraryBusyChanged)

    // Run
    Q_PROPERTY(int questionCount READ questionCount NOTIFY questionsChanged)
    Q_PROPERTY(QStringList questionKeys READ questionKeys NOTIFY questionsChanged)
    Q_PROPERTY(QString selectedChoice READ selectedChoice WRITE setSelectedChoice NOTIFY selectedChoiceChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString userAnswer READ userAnswer WRITE setUserAnswer NOTIFY userAnswerChanged)
    Q_PROPERTY(bool quizActive READ quizActive NOTIFY quizActiveChanged)
    Q_PROPERTY(bool quizFinished READ quizFinished NOTIFY quizFinishedChanged)
    Q_PROPERTY(bool quizStarted READ quizStarted NOTIFY quizStartedChanged)
    Q_PROPERTY(bool gradingPending READ gradingPending NOTIFY gradingPendingChanged)
    // Why the answer on screen got no grade; it stays to be graded again or skipped.
    Q_PROPERTY(QString gradingError READ gradingError NOTIFY gradingErrorChanged)
    Q_PROPERTY(qint64 quizPoints READ quizPoints NOTIFY quizPointsChanged)

    // The setup form's choices and the countdown, each a small model of its own.
    Q_PROPERTY(RunSetup *setup READ setup CONSTANT)
    Q_PROPERTY(RunCountdown *countdown READ countdown CONSTANT)
    // The parts a screen takes when it needs only one of them: the run and the points.
    Q_PROPERTY(QuizSession *run READ run CONSTANT)
    Q_PROPERTY(PointsLedger *ledger READ pointsLedger CONSTANT)

public:
    using TimerOption = QuizSession::TimerOption;
    using GradeCallback = AnswerChecker::GradeCallback;
    using SelectionCallback = AnswerChecker::SelectionCallback;

    explicit LumoretViewModel(QObject *parent = nullptr);
    ~LumoretViewModel() override;

    // The model that grades written answers and picks subject questions; the window's screens use it too.
    void setLanguageModel(LanguageModel *model) { m_checker.setLanguageModel(model); }
    LanguageModel *languageModel() const { return m_checker.languageModel(); }
    bool modelAvailable() const { return m_checker.modelAvailable(); }
    // Where deleted quizzes go; one handed none deletes nothing.
    void setRecentlyDeletedBin(RecentlyDeletedBin *bin) { m_bin = bin; }
    RecentlyDeletedBin *recentlyDeletedBin() const { return m_bin; }
    void classBegin() override;
    void componentComplete() override {}

    // The parts behind the front.
    LibraryBrowser &library() { return m_library; }
    QuizSession &session() { return m_session; }
    AnswerChecker &checker() { return m_checker; }
    PointsLedger &ledger() { return m_ledger; }
    LibraryBrowser *browser() { return &m_library; }
    RunSetup *setup() { return &m_setup; }
    RunCountdown *countdown() { return &m_countdown; }
    QuizSession *run() { return &m_session; }
    PointsLedger *pointsLedger() { return &m_ledger; }

    // ---- Library and loading ----------------------------------------------------------------------
    QStringList files() const { return m_library.files(); }
    QStringList folders() const { return m_library.folders(); }
    QString currentFolder() const { return m_library.currentFolder(); }
    QStringList folderStack() const { return m_library.folderStack(); }
    bool canGoBack() const { return m_library.canGoBack(); }
    QString selectedFile() const { return m_selectedFile; }
    // Every assignment, even of the same file, empties fullQuestions and skippedGroups.
    void setSelectedFile(const QString &path);
    QString bundleFolder() const { return m_bundleFolder; }
    const std::optional<LumoretData> &data() const { return m_session.data(); }
    bool hasQuiz() const { return data().has_value(); }
    bool wlpMode() const { return m_session.wlpMode(); }
    QString loadError() const { return m_loadError; }
    QString errorMessage() const { return m_errorMessage; }
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(QString()); }
    bool libraryBusy() const { return m_libraryBusy; }

    // Opens one quiz file (any kind) into the view model. On failure the previous quiz stays loaded,
    // selectedFile goes back to it, and loadError says why. Returns whether the file was opened.
    Q_INVOKABLE bool loadQuiz(const QString &path);
    // selectedFile = path, then loadQuiz.
    Q_INVOKABLE bool openQuiz(const QString &path);
    // openQuiz with the file read and decoded on a worker while libraryBusy holds; the quiz is installed
    // on this thread in one step, then done(opened) runs. False, and done is not called, while the
    // library is busy with another job.
    bool openQuizInBackground(const QString &path, std::function<void(bool)> done);
    // Whether a file is large enough to be opened on a worker; a small one opens at once, without a
    // busy bar flashing by.
    static bool opensInBackground(const QString &path);
    // The play list in key order, from data.
    void rebuildQuestions() { m_session.rebuildQuestions(); }

    // The library scan and the file operations of the library store.
    Q_INVOKABLE void loadFiles() { m_library.loadFiles(); }
    Q_INVOKABLE void openFolder(const QString &folder) { m_library.openFolder(folder); }
    Q_INVOKABLE void goBack() { m_library.goBack(); }
    Result<void> createFolder(const QString &name) { return m_library.createFolder(name); }
    Result<void> renameFolder(const QString &folder, const QString &newName) { return m_library.renameFolder(folder, newName); }
    Result<void> deleteFolder(const QString &folder) { return m_library.deleteFolder(folder); }
    Result<QString> moveFile(const QString &file, const QString &destinationFolder) { return m_library.moveFile(file, destinationFolder); }
    // The recently deleted bin (none of them rescans).
    Result<QString> moveToRecentlyDeleted(const QString &path);
    void purgeRecentlyDeleted();
    Result<QString> restoreFromRecentlyDeleted(const DeletedFileInfo &entry);
    void deletePermanently(const DeletedFileInfo &entry);
    // The library root, worked out afresh at every use.
    static QString libraryRootPath();

    // Seconds since the current question appeared, to one decimal; restarts the per-question clock.
    double secondsSinceQuestionShown() { return m_session.secondsSinceQuestionShown(); }

    // ---- Session --------------------------------------------------------------------------------
    const PlayList &questions() const { return m_session.questions(); }
    const PlayList &fullQuestions() const { return m_session.fullQuestions(); }
    const QList<QuizResult> &results() const { return m_session.results(); }
    const QMap<QString, int> &cramWrongCounts() const { return m_session.cramWrongCounts(); }
    const QSet<QString> &skippedGroupSet() const { return m_session.skippedGroupSet(); }
    void setSkippedGroups(const QSet<QString> &groups) { m_session.setSkippedGroups(groups); }
    QStringList skippedGroupList() const { return m_session.skippedGroupList(); }
    void setSkippedGroupList(const QStringList &groups) { m_setup.setSkippedGroupList(groups); }
    void setGroupSkipped(const QString &name, bool skipped) { m_session.setGroupSkipped(name, skipped); }
    int questionCount() const { return int(questions().size()); }
    QStringList questionKeys() const { return m_session.questionKeys(); }
    int resultCount() const { return int(results().size()); }
    int correctCount() const { return m_session.correctCount(); }
    QString selectedChoice() const { return m_session.selectedChoice(); }
    void setSelectedChoice(const QString &choice) { m_session.setSelectedChoice(choice); }
    int currentIndex() const { return m_session.currentIndex(); }
    QString userAnswer() const { return m_session.userAnswer(); }
    void setUserAnswer(const QString &answer) { m_session.setUserAnswer(answer); }
    bool quizActive() const { return m_session.quizActive(); }
    bool quizFinished() const { return m_session.quizFinished(); }
    bool quizStarted() const { return m_session.quizStarted(); }
    // The countdown ran out during the current run.
    bool timedOut() const { return m_session.timedOut(); }
    // The questions the countdown cut off (the one on screen and those after it), in play order.
    const PlayList &unansweredQuestions() const { return m_session.unansweredQuestions(); }
    // The results plus the questions the countdown cut off; the run's percentage of right answers.
    qsizetype scoredCount() const { return m_session.scoredCount(); }
    qint64 runScore() const { return m_session.runScore(); }
    bool countsForClassKit() const { return m_session.countsForClassKit(); }
    QDateTime quizStartedAt() const { return m_session.quizStartedAt(); }
    QDateTime questionShownAt() const { return m_session.questionShownAt(); }

    bool cramMode() const { return m_session.cramMode(); }
    void setCramMode(bool on) { m_session.setCramMode(on); }
    bool shuffleQuestions() const { return m_session.shuffleQuestions(); }
    void setShuffleQuestions(bool on) { m_session.setShuffleQuestions(on); }
    bool timerEnabled() const { return m_session.timerEnabled(); }
    void setTimerEnabled(bool on) { m_session.setTimerEnabled(on); }
    TimerOption timerOption() const { return m_session.timerOption(); }
    void setTimerOption(TimerOption option) { m_session.setTimerOption(option); }
    QString timerOptionText() const { return timerOptionText(timerOption()); }
    void setTimerOptionText(const QString &text) { m_setup.setTimerOptionText(text); } // unknown texts are ignored
    static QString timerOptionText(TimerOption option) { return QuizSession::timerOptionText(option); }
    static std::optional<TimerOption> timerOptionFromText(const QString &text) { return QuizSession::timerOptionFromText(text); }
    static QStringList timerOptionTexts() { return QuizSession::timerOptionTexts(); }
    int customTimerMinutes() const { return m_session.customTimerMinutes(); }
    void setCustomTimerMinutes(int minutes) { m_session.setCustomTimerMinutes(minutes); }
    bool timerActive() const { return m_session.timerActive(); }
    int timeRemaining() const { return m_session.timeRemaining(); }
    bool resultsPerGroup() const { return m_session.resultsPerGroup(); }
    void setResultsPerGroup(bool on) { m_session.setResultsPerGroup(on); }

    Q_INVOKABLE void startQuiz() { m_session.startQuiz(); }
    Q_INVOKABLE void startQuizWithGroups() { m_session.startQuizWithGroups(); }
    void startTimer() { m_session.startTimer(); }
    // One countdown tick; the 1000 ms timer calls it.
    void timerTick() { m_session.timerTick(); }
    Q_INVOKABLE void resetQuiz() { m_session.resetQuiz(); }
    // "Redo Missed": a run of the given keys, in the given order.
    Q_INVOKABLE void retryQuiz(const QStringList &keys) { m_session.retryQuiz(keys); }

    // Group queries of the setup form.
    const PlayList &sourceQuestions() const { return m_session.sourceQuestions(); }
    bool hasGroups() const { return m_session.hasGroups(); }
    QStringList groupNames() const { return m_session.groupNames(); }
    static bool compareGroupNames(const QString &a, const QString &b) { return QuizSession::compareGroupNames(a, b); }
    int groupQuestionCount(const QString &name) const { return m_session.groupQuestionCount(name); }
    int activeQuestionCount() const { return m_session.activeQuestionCount(); }

    // Tests pin the shuffle; nullopt draws a fresh seed for each run.
    void setShuffleSeed(std::optional<quint64> seed) { m_session.setShuffleSeed(seed); }

    // ---- Checking -------------------------------------------------------------------------------
    Q_INVOKABLE void submitAnswer() { m_session.submitAnswer(); }
    Q_INVOKABLE void advance() { m_session.advance(); }
    void finishQuiz() { m_session.finishQuiz(); }
    void recordOutsideResult(const QuizResult &result) { m_session.recordOutsideResult(result); }
    void endRunQuietly() { m_session.endRunQuietly(); }
    bool gradingPending() const { return m_checker.pending(); }
    QString gradingError() const { return m_session.gradingError(); }
    // The bundle picture of the current question as a file URL for QML; empty when there is none.
    Q_INVOKABLE QString currentQuestionImageUrl() const;
    static QStringList acceptedAnswers(const Question &question) { return AnswerChecker::acceptedAnswers(question); }
    static QString normalizedAnswer(const QString &text) { return AnswerChecker::normalizedAnswer(text); }
    static bool matches(const QString &answer, const QStringList &accepted) { return AnswerChecker::matches(answer, accepted); }

    // The on-device graders and picker. Each answers a failure when the model can't be used or fails.
    void evaluateExplainAnswer(const QString &question, const QString &reference, const QString &answer,
                               GradeCallback done)
    {
        m_checker.evaluateExplainAnswer(question, reference, answer, std::move(done));
    }
    void evaluateHTMLAnswer(const QString &question, const QString &reference, const QString &code,
                            GradeCallback done)
    {
        m_checker.evaluateHTMLAnswer(question, reference, code, std::move(done));
    }
    void selectSubjectQuestions(const QString &subject, const QList<AnswerGrading::Candidate> &candidates,
                                SelectionCallback done)
    {
        m_checker.selectSubjectQuestions(subject, candidates, std::move(done));
    }

    // ---- Points and trophies ------------------------------------------------------------------
    qint64 quizPoints() const { return m_ledger.points(); }
    // Adds to the stored total (read afresh, so other windows' points are kept), saturating.
    Q_INVOKABLE void addPoints(qint64 points) { m_ledger.addPoints(points); }
    Q_INVOKABLE void setPoints(qint64 points) { m_ledger.setPoints(points); }
    Q_INVOKABLE void setTrophyOverride(const QString &title, bool earned) { m_ledger.setTrophyOverride(title, earned); }
    static const QList<TrophyDefinition> &trophyDefinitions() { return PointsLedger::trophyDefinitions(); }
    std::optional<Trophy> earnedTrophy(const TrophyDefinition &definition) const { return m_ledger.earnedTrophy(definition); }
    QList<Trophy> earnedTrophies() const { return m_ledger.earnedTrophies(); }
    // For QML: maps with "id", "title", "subtitle", "color".
    Q_INVOKABLE QVariantList earnedTrophyList() const { return m_ledger.earnedTrophyList(); }

    // ---- Whole library and subject quizzes ----------------------------------------------------
    // Every quiz file and bundle folder below folder, depth first.
    static QStringList collectQuizFiles(const QString &folder);
    // Every quiz of the library, in its folders and the Archive too, by name and once per file name: what an
    // exam can be linked to (it keeps the name alone).
    Q_INVOKABLE QStringList libraryQuizFiles() const;
    // One quiz file of any kind as a document; sets no view-model state and leaves no work folder.
    static Result<LumoretData> loadQuizData(const QString &path);
    // All questions of all quiz files below root, under "<base name> - <key>" keys, and a sentence for
    // each file that could not be read: its path below root and why.
    struct LibraryMerge
    {
        QMap<QString, Question> questions;
        QStringList leftOut;
    };
    static LibraryMerge mergeLibrary(const QString &root);
    // The files the last whole-library quiz left out, a sentence each on its own line; empty when none.
    QString leftOutOfMerge() const { return m_leftOutOfMerge; }

    // Builds the whole-library quiz off the GUI thread; wholeLibraryQuizBuilt reports the outcome.
    Q_INVOKABLE void buildWholeLibraryQuiz();
    // Builds a quiz of the library questions the model picks for subject; subjectQuizBuilt reports it.
    Q_INVOKABLE void buildSubjectQuiz(const QString &subject);

    static QString noQuizzesMessage();

signals:
    // The language model was handed in, or became available or unavailable.
    void modelAvailabilityChanged();
    void selectedFileChanged();
    void bundleFolderChanged();
    void dataChanged();
    void wlpModeChanged();
    void loadErrorChanged();
    void errorMessageChanged();
    void libraryBusyChanged();
    void questionsChanged();
    void resultsChanged();
    void selectedChoiceChanged();
    void currentIndexChanged();
    void userAnswerChanged();
    void quizActiveChanged();
    void quizFinishedChanged();
    void quizStartedChanged();
    void gradingPendingChanged();
    void gradingErrorChanged();
    void quizPointsChanged();
    void trophiesChanged();
    void wholeLibraryQuizBuilt(bool installed);
    // failure: why nothing was installed, as the user reads it; empty when installed.
    void subjectQuizBuilt(bool installed, const QString &failure);

private:
    // Names the selected file everywhere it is reported, announcing a change.
    void assignSelectedFile(const QString &path);
    void setBundleFolder(const QString &folder);
    void setLoadError(const QString &message);
    void setErrorMessage(const QString &message);
    void setLibraryBusy(bool busy);
    // loadQuiz's second half: installs what the loader gave, or reports why it failed.
    bool installLoaded(const QString &path, Result<LoadedQuizFile> loaded);
    // Installs an opened quiz: data, bundle folder and the work folder it owns.
    void install(LumoretData data, const QString &bundleFolder, const QString &workFolder);
    // Installs a merged quiz with no file selected.
    void installMerged(QMap<QString, Question> questions);
    void removeWorkFolder();
    // Merges the library off the GUI thread, then hands the table to apply on the GUI thread.
    void startMerge(std::function<void(LibraryMerge)> apply);

    // In this order: the browser and the session use the ledger and the checker.
    PointsLedger m_ledger;
    AnswerChecker m_checker;
    RecentlyDeletedBin *m_bin = nullptr;
    LibraryBrowser m_library;
    QuizSession m_session;
    RunSetup m_setup{m_session};
    RunCountdown m_countdown{m_session};

    QString m_selectedFile;
    QString m_loadedFile; // the file data came from; empty for merged quizzes and before any load
    QString m_bundleFolder;
    QString m_workFolder; // unpacked folder owned by the loaded quiz
    QString m_loadError;
    QString m_errorMessage;
    QString m_leftOutOfMerge;
    bool m_libraryBusy = false;
};
