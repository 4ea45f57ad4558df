// The quiz session: starting a run (with or without groups), the countdown, checking answers, the end
// of a run, reset and "Redo Missed".

#include "QuizSession.h"

#include "AnswerChecker.h"
#include "Assign.h"
#include "Clock.h"
#include "CoreEvents.h"
#include "Percentage.h"
#include "PointsLedger.h"
#include "QuestionKinds.h"
#include "SeededShuffle.h"
#include "TextOrder.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

// Keeps references to the checker and the ledger, so both must outlive the session. The countdown
// is only set up here; startTimer starts it.
QuizSession::QuizSession(AnswerChecker &checker, PointsLedger &points, QObject *parent)
    : QObject(parent)
    , m_checker(checker)
    , m_points(points)
{
    m_quizStartedAt = Clock::current().now();
    m_questionShownAt = m_quizStartedAt;
    // One timeout is one second of m_timeRemaining, so the interval and the subtraction in
    // timerTick have to change together.
    m_countdown.setInterval(1000);
    // Qt's default coarse timer may be off by about 5 percent of the interval, which would add up
    // over a long countdown.
    m_countdown.setTimerType(Qt::PreciseTimer);
    connect(&m_countdown, &QTimer::timeout, this, &QuizSession::timerTick);
    // Passes the checker's signal straight on, so bindings to gradingPending are read again
    // although the state lives in the checker.
    connect(&m_checker, &AnswerChecker::pendingChanged, this, &QuizSession::gradingPendingChanged);
}

bool QuizSession::gradingPending() const
{
    return m_checker.pending();
}

QuizSession::~QuizSession()
{
    m_countdown.stop();
}

// ---- State setters --------------------------------------------------------------------------------

void QuizSession::setWlpMode(bool on)
{
    if (assignChanged(m_wlpMode, on))
        emit wlpModeChanged();
}

void QuizSession::setSelectedChoice(const QString &choice)
{
    if (assignChanged(m_selectedChoice, choice))
        emit selectedChoiceChanged();
}

// Every move between questions comes through here. The grading error is cleared even when the
// index stays the same, as when resetQuiz sets 0 on the first question.
void QuizSession::setCurrentIndex(int index)
{
    // A failed grade belongs to the question it was asked for.
    setGradingError(QString());
    if (assignChanged(m_currentIndex, index))
        emit currentIndexChanged();
}

void QuizSession::setGradingError(const QString &message)
{
    if (assignChanged(m_gradingError, message))
        emit gradingErrorChanged();
}

void QuizSession::setUserAnswer(const QString &answer)
{
    if (assignChanged(m_userAnswer, answer))
        emit userAnswerChanged();
}

void QuizSession::setQuizActive(bool on)
{
    if (assignChanged(m_quizActive, on))
        emit quizActiveChanged();
}

void QuizSession::setQuizFinished(bool on)
{
    if (assignChanged(m_quizFinished, on))
        emit quizFinishedChanged();
}

void QuizSession::setQuizStarted(bool on)
{
    if (assignChanged(m_quizStarted, on))
        emit quizStartedChanged();
}

// Builds m_unanswered from the current index, so the index must still point at the question on
// screen when this is called with true. With 10 questions and index 7, entries 7, 8 and 9 are
// looked at.
void QuizSession::setTimedOut(bool on)
{
    // A repeated value returns before the list is touched, so a second true keeps the questions
    // already collected.
    if (m_timedOut == on)
        return;
    m_timedOut = on;
    // The results list what the countdown cut off as missed, so "Redo Missed" brings it back. A question
    // the run would have passed over ungraded is no more missed than one passed over before the time ran out.
    m_unanswered.clear();
    if (on && m_currentIndex >= 0) {
        // Asked once before the loop, so the whole list is judged by the same answer. With a model
        // every remaining question counts as missed; without one only the kinds isGraded accepts
        // do.
        const bool modelGrades = m_checker.modelAvailable();
        for (qsizetype i = m_currentIndex; i < m_questions.size(); ++i) {
            if (modelGrades || isGraded(checkingKind(m_questions[i].second)))
                m_unanswered.append(m_questions[i]);
        }
    }
    // Sent after the list is filled, so whoever reacts to the signal reads the finished
    // unansweredQuestions.
    emit timedOutChanged();
}

void QuizSession::setTimerActive(bool on)
{
    if (assignChanged(m_timerActive, on))
        emit timerActiveChanged();
}

void QuizSession::setTimeRemaining(int seconds)
{
    if (assignChanged(m_timeRemaining, seconds))
        emit timeRemainingChanged();
}

void QuizSession::setCramMode(bool on)
{
    if (assignChanged(m_cramMode, on))
        emit cramModeChanged();
}

void QuizSession::setShuffleQuestions(bool on)
{
    if (assignChanged(m_shuffleQuestions, on))
        emit shuffleQuestionsChanged();
}

void QuizSession::setTimerEnabled(bool on)
{
    if (assignChanged(m_timerEnabled, on))
        emit timerEnabledChanged();
}

void QuizSession::setTimerOption(TimerOption option)
{
    if (assignChanged(m_timerOption, option))
        emit timerOptionChanged();
}

void QuizSession::setCustomTimerMinutes(int minutes)
{
    if (assignChanged(m_customTimerMinutes, minutes))
        emit customTimerMinutesChanged();
}

void QuizSession::setResultsPerGroup(bool on)
{
    if (assignChanged(m_resultsPerGroup, on))
        emit resultsPerGroupChanged();
}

#undef SESSION_SET

// Replaces the play list and signals without comparing. The groups are announced too, because
// sourceQuestions falls back to this list while m_fullQuestions is empty.
void QuizSession::setQuestions(const PlayList &questions)
{
    m_questions = questions;
    emit questionsChanged();
    emit groupsChanged();
}

void QuizSession::setFullQuestions(const PlayList &questions)
{
    // Only the step from empty to empty is silent; any other call signals, even with an equal
    // list.
    if (m_fullQuestions.isEmpty() && questions.isEmpty())
        return;
    m_fullQuestions = questions;
    emit groupsChanged();
}

void QuizSession::setResults(const QList<QuizResult> &results)
{
    if (m_results.isEmpty() && results.isEmpty())
        return;
    m_results = results;
    emit resultsChanged();
}

void QuizSession::setSkippedGroups(const QSet<QString> &groups)
{
    if (m_skippedGroups == groups)
        return;
    m_skippedGroups = groups;
    emit skippedGroupsChanged();
    // The groups themselves are the same, but activeQuestionCount depends on which are skipped, so
    // the setup form has to read it again.
    emit groupsChanged();
}

QStringList QuizSession::skippedGroupList() const
{
    QStringList list(m_skippedGroups.begin(), m_skippedGroups.end());
    // A QSet has no fixed order; sorting gives the same list for the same set.
    list.sort();
    return list;
}

void QuizSession::setGroupSkipped(const QString &name, bool skipped)
{
    // Works on a copy, so setSkippedGroups can compare old with new and stay silent when nothing
    // changed.
    QSet<QString> groups = m_skippedGroups;
    if (skipped)
        groups.insert(name);
    else
        groups.remove(name);
    setSkippedGroups(groups);
}

// These texts are also what timerOptionFromText looks up, so a changed wording no longer matches
// texts stored or passed in the old form.
QString QuizSession::timerOptionText(TimerOption option)
{
    switch (option) {
    case TimerOption::TenMinutes: return QStringLiteral("10 min");
    case TimerOption::TwentyMinutes: return QStringLiteral("20 min");
    case TimerOption::Custom: return QStringLiteral("Custom");
    }
    return QString();
}

// Tries each option's own text, so the two directions can't drift apart. The match is exact: "20
// min" gives TwentyMinutes, "20 Min" gives nullopt. A new option must be added to this list as
// well.
std::optional<QuizSession::TimerOption> QuizSession::timerOptionFromText(const QString &text)
{
    for (TimerOption option : {TimerOption::TenMinutes, TimerOption::TwentyMinutes, TimerOption::Custom}) {
        if (timerOptionText(option) == text)
            return option;
    }
    return std::nullopt;
}

QStringList QuizSession::timerOptionTexts()
{
    return {timerOptionText(TimerOption::TenMinutes), timerOptionText(TimerOption::TwentyMinutes),
            timerOptionText(TimerOption::Custom)};
}

// In play order. A key can appear more than once, since Exam Lock appends a missed question again.
QStringList QuizSession::questionKeys() const
{
    QStringList keys;
    keys.reserve(m_questions.size());
    for (const QuestionEntry &entry : m_questions)
        keys.append(entry.first);
    return keys;
}

int QuizSession::correctCount() const
{
    return int(std::count_if(m_results.begin(), m_results.end(), [](const QuizResult &r) { return r.isCorrect; }));
}

qsizetype QuizSession::scoredCount() const
{
    return m_results.size();
}

qint64 QuizSession::runScore() const
{
    return Percentage::of(correctCount(), scoredCount());
}

// Questions cut off by the countdown widen the divisor here, unlike in runScore. With 4 right of 5
// answered and 5 cut off, the score is 80 but the points are 40. The floor of 1 applies even with
// nothing right, so callers check for empty results first.
qint64 QuizSession::runPoints() const
{
    return std::max<qint64>(Percentage::of(correctCount(), m_results.size() + m_unanswered.size()), 1);
}

void QuizSession::rebuildQuestions()
{
    if (!m_data)
        return;
    // The list is about to hold the whole quiz again, so it no longer counts as a "Redo Missed"
    // subset.
    m_retryPlayList = false;
    setQuestions(playOrder(*m_data));
}

double QuizSession::secondsSinceQuestionShown()
{
    const QDateTime now = Clock::current().now();
    const double elapsed = double(m_questionShownAt.msecsTo(now)) / 1000.0;
    // Reading the time restarts it, so this may be called only once per answer; a second call
    // would measure from the first.
    m_questionShownAt = now;
    // Rounds to tenths: 12340 ms is 12.34 s, times 10 is 123.4, rounded 123, which gives 12.3.
    return std::round(elapsed * 10.0) / 10.0;
}

// ---- Runs ----------------------------------------------------------------------------------------

void QuizSession::restoreFullPlayList()
{
    if (m_retryPlayList)
        rebuildQuestions();
}

// Starts a run on the play list as it stands, after undoing a "Redo Missed" subset. Results, index
// and typed answer are not touched here; resetQuiz is what puts them back to the start.
void QuizSession::startQuiz()
{
    restoreFullPlayList();
    // Has to come before the list changes: the grading callback compares only the index, and the
    // same index could mean another question after a shuffle.
    m_checker.cancel();
    setGradingError(QString());
    if (m_shuffleQuestions && m_questions.size() > 1) {
        // A pinned seed gives the same sequence of random numbers for each run; otherwise a new
        // one is drawn.
        SplitMix64 rng(m_shuffleSeed.value_or(QRandomGenerator::global()->generate64()));
        PlayList shuffled = m_questions;
        SeededShuffle::shuffle(shuffled, rng);
        setQuestions(shuffled);
    }
    setTimedOut(false);
    setQuizFinished(false);
    setQuizStarted(true);
    setQuizActive(true);
    m_quizStartedAt = Clock::current().now();
    m_questionShownAt = m_quizStartedAt;
    // Set again for each full run, because retryQuiz turns it off.
    m_countsForClassKit = true;
    emit CoreEvents::shared().quizStarted(m_deckFile.isEmpty() ? QString() : QFileInfo(m_deckFile).fileName(),
                                          m_questions.size(), m_timerEnabled, m_shuffleQuestions, m_cramMode,
                                          m_wlpMode);
    startTimer();
}

// Filters out the skipped groups, lets startQuiz shuffle and start the run, then gathers the
// questions by group. A shuffled B2, A1, B1, A2 becomes A1, A2, B2, B1: groups in name order,
// questions still shuffled within each.
void QuizSession::startQuizWithGroups()
{
    restoreFullPlayList();
    // Keeps the unfiltered list before the first filtering. Later starts filter from it, so a
    // group that was skipped once can come back.
    if (m_fullQuestions.isEmpty())
        setFullQuestions(m_questions);
    const bool grouped = hasGroups();
    if (grouped) {
        PlayList filtered;
        for (const QuestionEntry &entry : m_fullQuestions) {
            if (!m_skippedGroups.contains(groupName(entry.second)))
                filtered.append(entry);
        }
        setQuestions(filtered);
    } else {
        setQuestions(m_fullQuestions);
    }
    startQuiz();
    if (grouped) {
        PlayList ordered;
        ordered.reserve(m_questions.size());
        // The names come from the full list and include skipped groups, which simply match no
        // entry. Each remaining question has its name among them, so none is lost in the
        // regrouping.
        for (const QString &name : groupNames()) {
            for (const QuestionEntry &entry : m_questions) {
                if (groupName(entry.second) == name)
                    ordered.append(entry);
            }
        }
        setQuestions(ordered);
    }
}

void QuizSession::stopCountdown()
{
    m_countdown.stop();
    setTimerActive(false);
}

void QuizSession::startTimer()
{
    // Stops an earlier countdown first, so a run without a timer doesn't inherit the one before
    // it.
    stopCountdown();
    if (!m_timerEnabled)
        return;
    qint64 minutes = 10;
    switch (m_timerOption) {
    case TimerOption::TenMinutes: minutes = 10; break;
    case TimerOption::TwentyMinutes: minutes = 20; break;
    // Zero or negative minutes become 1, a countdown of 60 seconds.
    case TimerOption::Custom: minutes = std::max(m_customTimerMinutes, 1); break;
    }
    // Caps the minutes so that the seconds fit an int: at most 35791394 minutes, which is
    // 2147483640 seconds.
    minutes = std::min<qint64>(minutes, std::numeric_limits<int>::max() / 60);
    setTimeRemaining(int(minutes * 60));
    setTimerActive(true);
    m_countdown.start();
}

// Counts down to 0 and ends the run on the tick after that, so 0 stays up for one interval. The
// end is handled here and not in finishQuiz, so a timeout sends quizTimedOut and no quizCompleted
// or assignment result.
void QuizSession::timerTick()
{
    if (!m_timerActive)
        return;
    if (m_timeRemaining >= 1) {
        setTimeRemaining(m_timeRemaining - 1);
        return;
    }
    stopCountdown();
    // A written answer still with the grader is dropped, or its verdict could be recorded after
    // the run has ended.
    m_checker.cancel();
    setQuizActive(false);
    setQuizFinished(true);
    // Must come before the index moves to the end below; from there setTimedOut would find no
    // question left to list as unanswered.
    setTimedOut(true);
    emit CoreEvents::shared().quizTimedOut(m_results.size(), m_questions.size());
    // What the countdown cut off is no attempt (the statistics hold answers given); it earns no points below.
    // The run is over: the screen turns to the results instead of leaving the question up.
    setUserAnswer(QString());
    setCurrentIndex(int(m_questions.size()));
    // Without this check the floor in runPoints would pay 1 point for a run with no answer.
    if (!m_results.isEmpty())
        m_points.addPoints(runPoints());
}

void QuizSession::resetQuiz()
{
    // Reported before anything is cleared, since the event carries the number of results and the
    // time since the start. A finished run is not reported as abandoned.
    if (m_quizActive && !m_quizFinished) {
        emit CoreEvents::shared().quizAbandoned(m_results.size(), m_questions.size(),
                                                m_quizStartedAt.secsTo(Clock::current().now()));
    }
    stopCountdown();
    m_checker.cancel();
    setWlpMode(false);
    setResults({});
    setCurrentIndex(0);
    setUserAnswer(QString());
    setQuizActive(false);
    setQuizFinished(false);
    setQuizStarted(false);
    setTimedOut(false);
    setCramMode(false);
    m_cramWrongCounts.clear();
    // After a "Redo Missed" run the setup form would otherwise count only the missed questions.
    restoreFullPlayList();
}

// Builds the run from the document and not from the play list, so keys are found even when their
// group was skipped. Keys the document doesn't hold are dropped. It doesn't go through startQuiz,
// so the given order is kept and no countdown is started.
void QuizSession::retryQuiz(const QStringList &keys)
{
    if (!m_data)
        return;
    PlayList missed;
    for (const QString &key : keys) {
        const auto it = m_data->questions.constFind(key);
        if (it != m_data->questions.constEnd())
            missed.append({key, *it});
    }
    m_checker.cancel();
    setQuestions(missed);
    // Tells the next start or reset to rebuild the whole play list.
    m_retryPlayList = true;
    // A repeat of missed questions sends no assignment result from finishQuiz.
    m_countsForClassKit = false;
    setResults({});
    setCurrentIndex(0);
    setUserAnswer(QString());
    setSelectedChoice(QString());
    setTimedOut(false);
    setQuizFinished(false);
    setQuizActive(true);
    setQuizStarted(true);
    m_cramWrongCounts.clear();
    m_quizStartedAt = Clock::current().now();
    m_questionShownAt = m_quizStartedAt;
    emit CoreEvents::shared().quizRetried(m_questions.size(), m_wlpMode);
}

// ---- Group queries ------------------------------------------------------------------------------

const PlayList &QuizSession::sourceQuestions() const
{
    return m_fullQuestions.isEmpty() ? m_questions : m_fullQuestions;
}

bool QuizSession::hasGroups() const
{
    const PlayList &source = sourceQuestions();
    return std::any_of(source.begin(), source.end(),
                       [](const QuestionEntry &entry) { return !groupName(entry.second).isEmpty(); });
}

bool QuizSession::compareGroupNames(const QString &a, const QString &b)
{
    if (a.isEmpty() != b.isEmpty())
        return b.isEmpty(); // named groups first, the ungrouped questions last
    return TextOrder::localizedStandardLess(a, b);
}

// Lists each name once in order of first appearance, then sorts stably, so names that compare
// equal keep that order. Ungrouped questions are listed under the empty name.
QStringList QuizSession::groupNames() const
{
    QStringList names;
    QSet<QString> seen;
    for (const QuestionEntry &entry : sourceQuestions()) {
        const QString name = groupName(entry.second);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    std::stable_sort(names.begin(), names.end(), &QuizSession::compareGroupNames);
    return names;
}

int QuizSession::groupQuestionCount(const QString &name) const
{
    const PlayList &source = sourceQuestions();
    return int(std::count_if(source.begin(), source.end(),
                             [&name](const QuestionEntry &entry) { return groupName(entry.second) == name; }));
}

int QuizSession::activeQuestionCount() const
{
    const PlayList &source = sourceQuestions();
    // Skipped groups are ignored when no question has a group, just as startQuizWithGroups then
    // plays the full list.
    if (!hasGroups())
        return int(source.size());
    return int(std::count_if(source.begin(), source.end(), [this](const QuestionEntry &entry) {
        return !m_skippedGroups.contains(groupName(entry.second));
    }));
}

// ---- Checking ------------------------------------------------------------------------------------

QString QuizSession::deckName() const
{
    return m_deckFile.isEmpty() ? QStringLiteral("unknown") : QFileInfo(m_deckFile).fileName();
}

// Exact-match questions are judged and recorded at once; Explain and Code questions go to
// startGrading and move on only when a verdict arrives.
void QuizSession::submitAnswer()
{
    // After a timeout the run is over, and one question is graded at a time.
    if (m_timedOut || m_checker.pending())
        return;
    // After the last question the index equals the list size, so this also stops a submission once
    // the run is over.
    if (m_currentIndex < 0 || m_currentIndex >= m_questions.size())
        return;
    // Copies, because recordVerdict may replace m_questions while key and question are still in
    // use.
    const QString key = m_questions[m_currentIndex].first;
    const Question question = m_questions[m_currentIndex].second;
    const QuestionKind kind = checkingKind(question);

    if (kind == QuestionKind::Explain || kind == QuestionKind::Code) {
        // Without a model these questions can't be graded, so they are passed over (the screen says so). An
        // answer whose grade failed is asked again: the model may be back, and if not the reason stays.
        if (!m_checker.modelAvailable() && m_gradingError.isEmpty()) {
            advance();
            return;
        }
        // An answer of nothing but whitespace is not sent to the grader; the question stays up.
        const QString answer = TextOrder::trimWhitespaceAndNewlines(m_userAnswer);
        if (answer.isEmpty())
            return;
        setQuizActive(true);
        startGrading(key, question, answer);
        return;
    }

    setQuizActive(true);
    const QStringList accepted = AnswerChecker::acceptedAnswers(question);
    recordVerdict(key, question, m_userAnswer, AnswerChecker::matches(m_userAnswer, accepted), accepted, deckName());
}

// Everything the verdict needs is captured by value, since the grade may come back after
// submitAnswer has returned.
void QuizSession::startGrading(const QString &key, const Question &question, const QString &answer)
{
    const int index = m_currentIndex;
    const QStringList accepted = AnswerChecker::acceptedAnswers(question);
    const QString deck = deckName();
    // A reset, another load, a skip or a timeout since the submission makes the grade stale: the
    // checker drops it then.
    setGradingError(QString());
    m_checker.grade(question, answer, [this, index, key, question, answer, accepted, deck](Result<bool> verdict) {
        // A second guard beside cancel: a verdict for a question that is no longer on screen is
        // ignored.
        if (m_currentIndex != index)
            return;
        // The answer stays on screen with the reason, to be graded again or skipped.
        if (!verdict) {
            // The index and typed answer stay as they are. The stored error also makes
            // submitAnswer ask again instead of passing the question over.
            setGradingError(verdict.error());
            return;
        }
        recordVerdict(key, question, answer, *verdict, accepted, deck);
    });
}

// The common end of both kinds of checking: reports the answer, stores it or puts the question
// back, then moves on and lets finishQuiz decide whether the run is over.
void QuizSession::recordVerdict(const QString &key, const Question &question, const QString &answer,
                                bool isCorrect, const QStringList &accepted, const QString &deck)
{
    emit CoreEvents::shared().answerChecked(deck, key, statsPrompt(key, question), question.type, isCorrect,
                                            secondsSinceQuestionShown());

    if (m_cramMode && !isCorrect) {
        // Exam Lock: the question comes back after the others.
        m_cramWrongCounts[key] += 1;
        // The list grows before the index moves, so missing the last question doesn't end the run:
        // with 3 questions and index 2, the size becomes 4 and the index 3. A wrong try is counted
        // in m_cramWrongCounts and leaves no entry in the results.
        PlayList list = m_questions;
        list.append({key, question});
        setQuestions(list);
    } else {
        QList<QuizResult> results = m_results;
        results.append(QuizResult{QUuid::createUuid(), key, answer, accepted, isCorrect, question.type});
        setResults(results);
    }
    // Only after the result is stored: for exact-match questions the answer parameter refers to
    // m_userAnswer itself and would be empty after this.
    setUserAnswer(QString());
    setSelectedChoice(QString());
    setCurrentIndex(m_currentIndex + 1);
    finishQuiz();
}

QString QuizSession::statsPrompt(const QString &key, const Question &question)
{
    if (!question.prompts.isEmpty())
        return question.prompts.first();
    const QuestionKind kind = checkingKind(question);
    return kind == QuestionKind::Explain || kind == QuestionKind::Code ? QString() : key;
}

// Leaves no result, so a question passed over counts neither for nor against the score.
void QuizSession::advance()
{
    if (m_timedOut || m_currentIndex >= m_questions.size())
        return;
    // Drops a grade still under way for the question being left.
    m_checker.cancel();
    setUserAnswer(QString());
    setSelectedChoice(QString());
    setCurrentIndex(m_currentIndex + 1);
    // Passing over the last question still ends the run with the points of what was answered.
    finishQuiz();
}

// Doesn't call finishQuiz even after the last question; the caller has to end the run, for example
// with endRunQuietly.
void QuizSession::recordOutsideResult(const QuizResult &result)
{
    QList<QuizResult> results = m_results;
    results.append(result);
    setResults(results);
    setCurrentIndex(m_currentIndex + 1);
}

void QuizSession::endRunQuietly()
{
    stopCountdown();
    setQuizActive(false);
    setQuizFinished(true);
}

// Called after each step and does nothing until the index has passed the whole list, including
// questions Exam Lock has appended.
void QuizSession::finishQuiz()
{
    if (m_currentIndex < m_questions.size())
        return;
    // The run is over; a countdown left running would report a timeout that never happened.
    stopCountdown();
    setQuizActive(false);
    setQuizFinished(true);
    // When every question was passed over, the run is finished but neither reported nor paid.
    if (m_results.isEmpty())
        return;
    const qsizetype correct = correctCount();
    const qsizetype total = m_results.size();
    const qint64 points = runPoints();
    emit CoreEvents::shared().quizCompleted(runScore(), correct, total, m_quizStartedAt.secsTo(Clock::current().now()),
                                            m_cramMode, m_wlpMode, points);
    m_points.addPoints(points);
    // Only a full run of a single quiz file is reported; "Redo Missed" runs and merged quizzes are
    // left out.
    if (m_countsForClassKit && !m_wlpMode && !m_deckFile.isEmpty()) {
        // Adds the wrong tries of Exam Lock, which are not in the results: 5 questions with one
        // missed twice make 5 correct in 7 attempts.
        qint64 attempts = total;
        for (int wrong : std::as_const(m_cramWrongCounts))
            attempts += wrong;
        emit CoreEvents::shared().assignmentResult(deckName(), correct, attempts);
    }
}

#include "moc_QuizSession.cpp"
