#pragma once

#include "QuizDocument.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <optional>

class AnswerChecker;
class PointsLedger;

// One run through the loaded quiz: the play list (with groups and "Redo Missed"), the run options,
// the countdown, the answers given and the end of the run. Answers are judged by the checker; the
// points of a finished run go to the ledger.
class QuizSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int questionCount READ questionCount NOTIFY questionsChanged)
    Q_PROPERTY(QStringList questionKeys READ questionKeys NOTIFY questionsChanged)
    Q_PROPERTY(QString selectedChoice READ selectedChoice WRITE setSelectedChoice NOTIFY selectedChoiceChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString userAnswer READ userAnswer WRITE setUserAnswer NOTIFY userAnswerChanged)
    Q_PROPERTY(bool quizActive READ quizActive NOTIFY quizActiveChanged)
    Q_PROPERTY(bool quizFinished READ quizFinished NOTIFY quizFinishedChanged)
    Q_PROPERTY(bool quizStarted READ quizStarted NOTIFY quizStartedChanged)
    Q_PROPERTY(bool wlpMode READ wlpMode NOTIFY wlpModeChanged)
    Q_PROPERTY(bool gradingPending READ gradingPending NOTIFY gradingPendingChanged)
    // Why the answer on screen got no grade; it stays to be graded again or skipped.
    Q_PROPERTY(QString gradingError READ gradingError NOTIFY gradingErrorChanged)

public:
    enum class TimerOption { TenMinutes, TwentyMinutes, Custom };

    QuizSession(AnswerChecker &checker, PointsLedger &points, QObject *parent = nullptr);
    ~QuizSession() override;

    // The document the runs come from; setting it does not rebuild the play list.
    const std::optional<LumoretData> &data() const { return m_data; }
    void setData(LumoretData data) { m_data = std::move(data); }
    // The quiz file the run is reported under; empty for merged quizzes.
    void setDeckFile(const QString &path) { m_deckFile = path; }
    // The play list in key order, from data.
    void rebuildQuestions();

    const PlayList &questions() const { return m_questions; }
    int questionCount() const { return int(m_questions.size()); }
    const PlayList &fullQuestions() const { return m_fullQuestions; }
    void setFullQuestions(const PlayList &questions);
    const QList<QuizResult> &results() const { return m_results; }
    int resultCount() const { return int(m_results.size()); }
    const QMap<QString, int> &cramWrongCounts() const { return m_cramWrongCounts; }
    const QSet<QString> &skippedGroupSet() const { return m_skippedGroups; }
    void setSkippedGroups(const QSet<QString> &groups);
    QStringList skippedGroupList() const;
    void setGroupSkipped(const QString &name, bool skipped);
    QStringList questionKeys() const;
    int correctCount() const;
    QString selectedChoice() const { return m_selectedChoice; }
    void setSelectedChoice(const QString &choice);
    int currentIndex() const { return m_currentIndex; }
    QString userAnswer() const { return m_userAnswer; }
    void setUserAnswer(const QString &answer);
    bool quizActive() const { return m_quizActive; }
    bool quizFinished() const { return m_quizFinished; }
    bool quizStarted() const { return m_quizStarted; }
    // A merged quiz of the whole library or a subject; a reset ends it.
    bool wlpMode() const { return m_wlpMode; }
    void setWlpMode(bool on);
    // The countdown ran out during the current run.
    bool timedOut() const { return m_timedOut; }
    // The questions the countdown cut off (the one on screen and those after it), in play order; those the
    // run would have passed over ungraded are not among them.
    const PlayList &unansweredQuestions() const { return m_unanswered; }
    // What the run is scored on: the answers given. A question the countdown cut off is no attempt, as in
    // the statistics: the results list it as unanswered and "Redo Missed" brings it back.
    qsizetype scoredCount() const;
    // The run's percentage of the answers given (1 right of 8 is 13).
    qint64 runScore() const;
    bool countsForClassKit() const { return m_countsForClassKit; }
    QDateTime quizStartedAt() const { return m_quizStartedAt; }
    QDateTime questionShownAt() const { return m_questionShownAt; }
    // Seconds since the current question appeared, to one decimal; restarts the per-question clock.
    double secondsSinceQuestionShown();

    bool cramMode() const { return m_cramMode; }
    void setCramMode(bool on);
    bool shuffleQuestions() const { return m_shuffleQuestions; }
    void setShuffleQuestions(bool on);
    bool timerEnabled() const { return m_timerEnabled; }
    void setTimerEnabled(bool on);
    TimerOption timerOption() const { return m_timerOption; }
    void setTimerOption(TimerOption option);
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

    // Checks the answer on screen (userAnswer) and moves on; written answers wait for the grader.
    Q_INVOKABLE void submitAnswer();
    // Why the grader gave the answer on screen no verdict; the answer stays, to be graded again or passed
    // over. Empty otherwise.
    QString gradingError() const { return m_gradingError; }
    // A written answer is with the grader.
    bool gradingPending() const;
    // Passes over the question on screen.
    Q_INVOKABLE void advance();
    // Ends the run once every question is behind it.
    void finishQuiz();
    // An answer graded outside the session (the voice quiz): the result is appended and the next question
    // comes up. Nothing is reported and no run ends here.
    void recordOutsideResult(const QuizResult &result);
    // Ends the run without the session's own end step: no completion report, no assignment result, no
    // points. The voice quiz adds its points itself.
    void endRunQuietly();

    // Group queries of the setup form.
    const PlayList &sourceQuestions() const;
    bool hasGroups() const;
    QStringList groupNames() const;
    static bool compareGroupNames(const QString &a, const QString &b);
    int groupQuestionCount(const QString &name) const;
    int activeQuestionCount() const;

    // Tests pin the shuffle; nullopt draws a fresh seed for each run.
    void setShuffleSeed(std::optional<quint64> seed) { m_shuffleSeed = seed; }

signals:
    void questionsChanged();
    void resultsChanged();
    void selectedChoiceChanged();
    void currentIndexChanged();
    void userAnswerChanged();
    void quizActiveChanged();
    void quizFinishedChanged();
    void quizStartedChanged();
    void wlpModeChanged();
    void timedOutChanged();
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
    void gradingErrorChanged();
    void gradingPendingChanged();

private:
    void setQuestions(const PlayList &questions);
    void setResults(const QList<QuizResult> &results);
    void setCurrentIndex(int index);
    void setGradingError(const QString &message);
    void setQuizActive(bool on);
    void setQuizFinished(bool on);
    void setQuizStarted(bool on);
    // Ends the run by the countdown, keeping the questions it cut off; false clears them.
    void setTimedOut(bool on);
    void setTimerActive(bool on);
    void setTimeRemaining(int seconds);
    void stopCountdown();
    // A "Redo Missed" run leaves only the missed questions in the play list; starting over needs all.
    void restoreFullPlayList();
    QString deckName() const;
    // The prompt the statistics keep: the first one; without any, the key for exact-match kinds and
    // nothing for graded ones.
    static QString statsPrompt(const QString &key, const Question &question);
    // The points a run with results earns: its right answers over the answers given and the questions the
    // countdown cut off, at least 1, so letting the time run out never pays more than answering.
    qint64 runPoints() const;
    void recordVerdict(const QString &key, const Question &question, const QString &answer, bool isCorrect,
                       const QStringList &accepted, const QString &deck);
    void startGrading(const QString &key, const Question &question, const QString &answer);

    AnswerChecker &m_checker;
    PointsLedger &m_points;
    std::optional<LumoretData> m_data;
    QString m_deckFile;
    PlayList m_questions;
    QList<QuizResult> m_results;
    QString m_selectedChoice;
    int m_currentIndex = 0;
    QString m_userAnswer;
    QString m_gradingError;
    bool m_quizActive = false;
    bool m_quizFinished = false;
    bool m_quizStarted = false;
    bool m_wlpMode = false;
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
    std::optional<quint64> m_shuffleSeed;
};
