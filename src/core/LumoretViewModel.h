#pragma once

#include "CoreKeys.h"
#include "AnswerGrading.h"
#include "QuizDocument.h"

#include <QColor>
#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <variant>

struct DeletedFileInfo;

// A points trophy as the screens show it. The id is new every time the trophy is reported.
struct Trophy
{
    QUuid id;
    QString title;
    QString subtitle;
    QColor color;
};

// One entry of the fixed trophy table.
struct TrophyDefinition
{
    QString title;
    QString subtitle;
    QColor color;
    qint64 threshold = 0;
};

// The state of one window: the library folder it shows, the loaded quiz, the run with its countdown,
// the results and the lifetime points. Every window makes its own; they share only the preferences and
// the library files. Lives on the GUI thread.
class LumoretViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Library
    Q_PROPERTY(QStringList files READ files NOTIFY filesChanged)
    Q_PROPERTY(QStringList folders READ folders NOTIFY foldersChanged)
    Q_PROPERTY(QString currentFolder READ currentFolder NOTIFY currentFolderChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY currentFolderChanged)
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
    Q_PROPERTY(int resultCount READ resultCount NOTIFY resultsChanged)
    Q_PROPERTY(int correctCount READ correctCount NOTIFY resultsChanged)
    Q_PROPERTY(QString selectedChoice READ selectedChoice WRITE setSelectedChoice NOTIFY selectedChoiceChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString userAnswer READ userAnswer WRITE setUserAnswer NOTIFY userAnswerChanged)
    Q_PROPERTY(bool quizActive READ quizActive NOTIFY quizActiveChanged)
    Q_PROPERTY(bool quizFinished READ quizFinished NOTIFY quizFinishedChanged)
    Q_PROPERTY(bool quizStarted READ quizStarted NOTIFY quizStartedChanged)
    Q_PROPERTY(bool timedOut READ timedOut NOTIFY timedOutChanged)
    Q_PROPERTY(bool gradingPending READ gradingPending NOTIFY gradingPendingChanged)
    Q_PROPERTY(qint64 quizPoints READ quizPoints NOTIFY quizPointsChanged)

    // Run options (the setup form)
    Q_PROPERTY(bool cramMode READ cramMode WRITE setCramMode NOTIFY cramModeChanged)
    Q_PROPERTY(bool shuffleQuestions READ shuffleQuestions WRITE setShuffleQuestions NOTIFY shuffleQuestionsChanged)
    Q_PROPERTY(bool timerEnabled READ timerEnabled WRITE setTimerEnabled NOTIFY timerEnabledChanged)
    Q_PROPERTY(QString timerOption READ timerOptionText WRITE setTimerOptionText NOTIFY timerOptionChanged)
    Q_PROPERTY(QStringList timerOptions READ timerOptionTexts CONSTANT)
    Q_PROPERTY(int customTimerMinutes READ customTimerMinutes WRITE setCustomTimerMinutes NOTIFY customTimerMinutesChanged)
    Q_PROPERTY(bool timerActive READ timerActive NOTIFY timerActiveChanged)
    Q_PROPERTY(int timeRemaining READ timeRemaining NOTIFY timeRemainingChanged)
    Q_PROPERTY(bool resultsPerGroup READ resultsPerGroup WRITE setResultsPerGroup NOTIFY resultsPerGroupChanged)
    Q_PROPERTY(QStringList skippedGroups READ skippedGroupList WRITE setSkippedGroupList NOTIFY skippedGroupsChanged)
    Q_PROPERTY(bool hasGroups READ hasGroups NOTIFY groupsChanged)
    Q_PROPERTY(QStringList groupNames READ groupNames NOTIFY groupsChanged)
    Q_PROPERTY(int activeQuestionCount READ activeQuestionCount NOTIFY groupsChanged)

public:
    enum class TimerOption { TenMinutes, TwentyMinutes, Custom };

    static constexpr const char *PointsKey = CoreKeys::QuizPoints;
    static constexpr const char *TrophyOverridePrefix = CoreKeys::TrophyOverridePrefix;

    explicit LumoretViewModel(QObject *parent = nullptr);
    ~LumoretViewModel() override;

    // ---- Library and loading ----------------------------------------------------------------------
    QStringList files() const { return m_files; }
    QStringList folders() const { return m_folders; }
    QString currentFolder() const { return m_currentFolder; }
    QStringList folderStack() const { return m_folderStack; }
    bool canGoBack() const { return !m_folderStack.isEmpty(); }
    QString selectedFile() const { return m_selectedFile; }
    // Every assignment, even of the same file, empties fullQuestions and skippedGroups.
    void setSelectedFile(const QString &path);
    QString bundleFolder() const { return m_bundleFolder; }
    const std::optional<LumoretData> &data() const { return m_data; }
    bool hasQuiz() const { return m_data.has_value(); }
    bool wlpMode() const { return m_wlpMode; }
    QString loadError() const { return m_loadError; }
    QString errorMessage() const { return m_errorMessage; }
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(QString()); }
    bool libraryBusy() const { return m_libraryBusy; }

    // Opens one quiz file (any kind) into the view model. On failure the previous quiz stays loaded,
    // selectedFile goes back to it, and loadError says why. Returns whether the file was opened.
    Q_INVOKABLE bool loadQuiz(const QString &path);
    // selectedFile = path, then loadQuiz.
    Q_INVOKABLE bool openQuiz(const QString &path);
    // The play list in key order, from data.
    void rebuildQuestions();

    // The library scan and the file operations of the library store.
    Q_INVOKABLE void loadFiles();
    Q_INVOKABLE void openFolder(const QString &folder);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void createFolder(const QString &name);
    Q_INVOKABLE void renameFolder(const QString &folder, const QString &newName);
    Q_INVOKABLE void deleteFolder(const QString &folder);
    Q_INVOKABLE void moveFile(const QString &file, const QString &destinationFolder);
    // The recently deleted bin (no view-model state; none of them rescans).
    static std::optional<QString> moveToRecentlyDeleted(const QString &path);
    static void purgeRecentlyDeleted();
    static std::optional<QString> restoreFromRecentlyDeleted(const DeletedFileInfo &entry);
    static void deletePermanently(const DeletedFileInfo &entry);
    // The library root, worked out afresh at every use.
    static QString libraryRootPath();

    // Seconds since the current question appeared, to one decimal; restarts the per-question clock.
    double secondsSinceQuestionShown();

    // ---- Session --------------------------------------------------------------------------------
    const PlayList &questions() const { return m_questions; }
    const PlayList &fullQuestions() const { return m_fullQuestions; }
    const QList<QuizResult> &results() const { return m_results; }
    const QMap<QString, int> &cramWrongCounts() const { return m_cramWrongCounts; }
    const QSet<QString> &skippedGroupSet() const { return m_skippedGroups; }
    void setSkippedGroups(const QSet<QString> &groups);
    QStringList skippedGroupList() const;
    void setSkippedGroupList(const QStringList &groups) { setSkippedGroups(QSet<QString>(groups.begin(), groups.end())); }
    Q_INVOKABLE void setGroupSkipped(const QString &name, bool skipped);
    int questionCount() const { return int(m_questions.size()); }
    QStringList questionKeys() const;
    int resultCount() const { return int(m_results.size()); }
    int correctCount() const;
    QString selectedChoice() const { return m_selectedChoice; }
    void setSelectedChoice(const QString &choice);
    int currentIndex() const { return m_currentIndex; }
    QString userAnswer() const { return m_userAnswer; }
    void setUserAnswer(const QString &answer);
    bool quizActive() const { return m_quizActive; }
    bool quizFinished() const { return m_quizFinished; }
    bool quizStarted() const { return m_quizStarted; }
    // The countdown ran out during the current run.
    bool timedOut() const { return m_timedOut; }
    // The questions the countdown cut off (the one on screen and those after it), in play order.
    const PlayList &unansweredQuestions() const { return m_unanswered; }
    bool countsForClassKit() const { return m_countsForClassKit; }
    QDateTime quizStartedAt() const { return m_quizStartedAt; }
    QDateTime questionShownAt() const { return m_questionShownAt; }

    bool cramMode() const { return m_cramMode; }
    void setCramMode(bool on);
    bool shuffleQuestions() const { return m_shuffleQuestions; }
    void setShuffleQuestions(bool on);
    bool timerEnabled() const { return m_timerEnabled; }
    void setTimerEnabled(bool on);
    TimerOption timerOption() const { return m_timerOption; }
    void setTimerOption(TimerOption option);
    QString timerOptionText() const { return timerOptionText(m_timerOption); }
    void setTimerOptionText(const QString &text); // unknown texts are ignored
    static QString timerOptionText(TimerOption option);
    static std::optional<TimerOption> timerOptionFromText(const QString &text);
    static QStringList timerOptionTexts();
    int customTimerMinutes() const { return m_customTimerMinutes; }
    void setCustomTimerMinutes(int minutes);
    bool timerActive() const { return m_timerActive; }
    int timeRemaining() const { return m_timeRemaining; }
    bool resultsPerGroup() const { return m_resultsPerGroup; }
    void setResultsPerGroup(bool on);

    Q_INVOKABLE void startQuiz();
    Q_INVOKABLE void startQuizWithGroups();
    void startTimer();
    // One countdown tick; the 1000 ms timer calls it.
    void timerTick();
    Q_INVOKABLE void resetQuiz();
    // "Redo Missed": a run of the given keys, in the given order.
    Q_INVOKABLE void retryQuiz(const QStringList &keys);

    // Group queries of the setup form.
    const PlayList &sourceQuestions() const;
    bool hasGroups() const;
    QStringList groupNames() const;
    static bool compareGroupNames(const QString &a, const QString &b);
    Q_INVOKABLE int groupQuestionCount(const QString &name) const;
    int activeQuestionCount() const;

    // Tests pin the shuffle; nullopt draws a fresh seed for each run.
    void setShuffleSeed(std::optional<quint64> seed) { m_shuffleSeed = seed; }

    // ---- Checking -------------------------------------------------------------------------------
    Q_INVOKABLE void submitAnswer();
    Q_INVOKABLE void advance();
    void finishQuiz();
    bool gradingPending() const { return m_pendingGrade.has_value(); }
    // The bundle picture of the current question.
    std::optional<QImage> currentQuestionImage() const;
    // The same picture as a file URL for QML; empty when there is none.
    Q_INVOKABLE QString currentQuestionImageUrl() const;
    // The accepted answers of a question, as checking uses them and results store them.
    static QStringList acceptedAnswers(const Question &question);
    // Trimmed of white space and line breaks, then lower-cased (full Unicode mapping) and NFC-normalised.
    static QString normalizedAnswer(const QString &text);
    // Whether answer matches one of the accepted answers.
    static bool matches(const QString &answer, const QStringList &accepted);
    // Score of a run: correct / total as a percentage, rounded half away from zero.
    static qint64 score(qsizetype correct, qsizetype total);

    // The on-device graders and picker. Each answers nothing (nullopt) when the model can't be used.
    using GradeCallback = std::function<void(std::optional<bool>)>;
    using SelectionCallback = std::function<void(std::optional<QStringList>)>;
    void evaluateExplainAnswer(const QString &question, const QString &reference, const QString &answer,
                               GradeCallback done);
    void evaluateHTMLAnswer(const QString &question, const QString &reference, const QString &code,
                            GradeCallback done);
    void selectSubjectQuestions(const QString &subject, const QList<AnswerGrading::Candidate> &candidates,
                                SelectionCallback done);

    // QML views of the run.
    Q_INVOKABLE QVariantMap questionAt(int index) const;
    Q_INVOKABLE QVariantList resultList() const;

    // ---- Points and trophies ------------------------------------------------------------------
    qint64 quizPoints() const { return m_quizPoints; }
    // Adds to the stored total (read afresh, so other windows' points are kept), saturating.
    Q_INVOKABLE void addPoints(qint64 points);
    Q_INVOKABLE void setPoints(qint64 points);
    Q_INVOKABLE void setTrophyOverride(const QString &title, bool earned);
    static const QList<TrophyDefinition> &trophyDefinitions();
    std::optional<Trophy> earnedTrophy(const TrophyDefinition &definition) const;
    QList<Trophy> earnedTrophies() const;
    // For QML: maps with "id", "title", "subtitle", "color".
    Q_INVOKABLE QVariantList earnedTrophyList() const;

    // ---- Whole library and subject quizzes ----------------------------------------------------
    // Every quiz file and bundle folder below folder, depth first.
    static QStringList collectQuizFiles(const QString &folder);
    // One quiz file of any kind as a document; sets no view-model state and leaves no work folder.
    static Result<LumoretData> loadQuizData(const QString &path);
    // All questions of all quiz files below root, under "<base name> - <key>" keys.
    static QMap<QString, Question> mergeLibrary(const QString &root);
    static QString mergedKey(const QString &file, const QString &key, const QMap<QString, Question> &taken);

    // Builds the whole-library quiz off the GUI thread; wholeLibraryQuizBuilt reports the outcome.
    Q_INVOKABLE void buildWholeLibraryQuiz();
    // Builds a quiz of the library questions the model picks for subject; subjectQuizBuilt reports it.
    Q_INVOKABLE void buildSubjectQuiz(const QString &subject);

    static QString noQuizzesMessage();

signals:
    void filesChanged();
    void foldersChanged();
    void currentFolderChanged();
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
    void timedOutChanged();
    void gradingPendingChanged();
    void quizPointsChanged();
    void cramModeChanged();
    void shuffleQuestionsChanged();
    void timerEnabledChanged();
    void timerOptionChanged();
    void customTimerMinutesChanged();
    void timerActiveChanged();
    void timeRemainingChanged();
    void resultsPerGroupChanged();
    void skippedGroupsChanged();
    void groupsChanged();
    void trophiesChanged();
    void wholeLibraryQuizBuilt(bool installed);
    void subjectQuizBuilt(bool installed);

private:
    struct PendingGrade
    {
        quint64 serial = 0; // which submission the grade answers
        int index = 0;      // the question it was submitted on
    };

    // State setters that announce changes.
    void setFiles(const QStringList &files);
    void setFolders(const QStringList &folders);
    void setCurrentFolder(const QString &folder);
    void setBundleFolder(const QString &folder);
    void setWlpMode(bool on);
    void setLoadError(const QString &message);
    void setErrorMessage(const QString &message);
    void setLibraryBusy(bool busy);
    void setQuestions(const PlayList &questions);
    void setFullQuestions(const PlayList &questions);
    void setResults(const QList<QuizResult> &results);
    void setCurrentIndex(int index);
    void setQuizActive(bool on);
    void setQuizFinished(bool on);
    void setQuizStarted(bool on);
    // Ends the run by the countdown, keeping the questions it cut off; false clears them.
    void setTimedOut(bool on);
    void setTimerActive(bool on);
    void setTimeRemaining(int seconds);
    void setQuizPointsValue(qint64 points);
    void setPendingGrade(std::optional<PendingGrade> pending);

    // Installs an opened quiz: data, bundle folder and the work folder it owns.
    void install(LumoretData data, const QString &bundleFolder, const QString &workFolder);
    // Installs a merged quiz with no file selected.
    void installMerged(QMap<QString, Question> questions);
    void removeWorkFolder();
    // Merges the library off the GUI thread, then hands the table to apply on the GUI thread.
    void startMerge(std::function<void(QMap<QString, Question>)> apply);
    void stopCountdown();
    // A "Redo Missed" run leaves only the missed questions in the play list; starting over needs all.
    void restoreFullPlayList();
    // Invalidates every grade still on its way.
    void bumpGeneration();
    QString deckName() const;
    void recordVerdict(const QString &key, const Question &question, const QString &answer, bool isCorrect,
                       const QStringList &accepted, bool graded, const QString &deck);
    void startGrading(const QString &key, const Question &question, const QString &answer, bool code);
    void onPreferenceChanged(const QString &key);

    QStringList m_files;
    std::optional<LumoretData> m_data;
    QString m_selectedFile;
    QString m_loadedFile; // the file data came from; empty for merged quizzes and before any load
    QString m_bundleFolder;
    QString m_workFolder; // unpacked folder owned by the loaded quiz
    bool m_wlpMode = false;
    QString m_currentFolder;
    QStringList m_folders;
    QStringList m_folderStack;
    PlayList m_questions;
    QList<QuizResult> m_results;
    QString m_selectedChoice;
    int m_currentIndex = 0;
    QString m_userAnswer;
    bool m_quizActive = false;
    bool m_quizFinished = false;
    bool m_quizStarted = false;
    qint64 m_quizPoints = 0;
    bool m_cramMode = false;
    QMap<QString, int> m_cramWrongCounts;
    bool m_shuffleQuestions = true;
    bool m_timerEnabled = false;
    TimerOption m_timerOption = TimerOption::TenMinutes;
    int m_customTimerMinutes = 15;
    bool m_timerActive = false;
    int m_timeRemaining = 0;
    PlayList m_fullQuestions;
    QSet<QString> m_skippedGroups;
    bool m_resultsPerGroup = false;

    QTimer m_countdown;
    QDateTime m_quizStartedAt;
    bool m_countsForClassKit = true;
    QDateTime m_questionShownAt;

    bool m_timedOut = false;
    PlayList m_unanswered;
    bool m_retryPlayList = false; // questions holds a "Redo Missed" subset
    quint64 m_gradeSerial = 0;
    std::optional<PendingGrade> m_pendingGrade;
    std::optional<quint64> m_shuffleSeed;
    QString m_loadError;
    QString m_errorMessage;
    bool m_libraryBusy = false;
    bool m_settingOverride = false;
};
