// The quiz session: starting a run (with or without groups), the countdown, reset and "Redo Missed".

#include "LumoretViewModel.h"

#include "Clock.h"
#include "CoreEvents.h"
#include "SeededShuffle.h"
#include "TextOrder.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <limits>

void LumoretViewModel::bumpGeneration()
{
    // A grade still on its way belongs to a run that no longer exists.
    setPendingGrade(std::nullopt);
}

// Acts only after retryQuiz has put the missed questions in place of the play list; otherwise the
// list stays as it is.
void LumoretViewModel::restoreFullPlayList()
{
    if (m_retryPlayList)
        rebuildQuestions();
}

void LumoretViewModel::startQuiz()
{
    restoreFullPlayList();
    bumpGeneration();
    // Shuffles a copy and sets it as a whole. A set m_shuffleSeed gives the same order for the
    // same list; without one, the seed is drawn at random for each start.
    if (m_shuffleQuestions && m_questions.size() > 1) {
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
    // The first question counts as shown at the very moment the run starts, so both times come
    // from one clock reading.
    m_questionShownAt = m_quizStartedAt;
    m_countsForClassKit = true;
    emit CoreEvents::shared().quizStarted(m_selectedFile.isEmpty() ? QString() : QFileInfo(m_selectedFile).fileName(),
                                          m_questions.size(), m_timerEnabled, m_shuffleQuestions, m_cramMode,
                                          m_wlpMode);
    startTimer();
}

void LumoretViewModel::startQuizWithGroups()
{
    restoreFullPlayList();
    // Keeps the unfiltered list before setQuestions narrows the play list below. Later starts
    // filter from this full list, so a group skipped in one run can come back in the next.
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
    // startQuiz may shuffle the whole list, so grouping has to come after it. Gathering the
    // questions name by name keeps their shuffled order inside each group: B2, A1, B1, A2 becomes
    // A1, A2, B2, B1. groupNames reads the full list and may name skipped groups too, but those
    // match nothing in m_questions and add nothing.
    startQuiz();
    if (grouped) {
        PlayList ordered;
        ordered.reserve(m_questions.size());
        for (const QString &name : groupNames()) {
            for (const QuestionEntry &entry : m_questions) {
                if (groupName(entry.second) == name)
                    ordered.append(entry);
            }
        }
        setQuestions(ordered);
    }
}

void LumoretViewModel::stopCountdown()
{
    m_countdown.stop();
    setTimerActive(false);
}

// Starts over from the full time, stopping a countdown that still runs. With the timer switched
// off it ends there, leaving no countdown active.
void LumoretViewModel::startTimer()
{
    stopCountdown();
    if (!m_timerEnabled)
        return;
    qint64 minutes = 10;
    switch (m_timerOption) {
    case TimerOption::TenMinutes: minutes = 10; break;
    case TimerOption::TwentyMinutes: minutes = 20; break;
    // A custom time of zero or less becomes one minute.
    case TimerOption::Custom: minutes = std::max(m_customTimerMinutes, 1); break;
    }
    // Keeps the seconds within an int. With a 32-bit int the cap is 35791394 minutes, which makes
    // 2147483640 seconds, just under the limit of 2147483647.
    minutes = std::min<qint64>(minutes, std::numeric_limits<int>::max() / 60);
    setTimeRemaining(int(minutes * 60));
    setTimerActive(true);
    m_countdown.start();
}

void LumoretViewModel::timerTick()
{
    if (!m_timerActive)
        return;
    // A tick with 1 second left only brings the display to 0; the tick after that ends the run.
    if (m_timeRemaining >= 1) {
        setTimeRemaining(m_timeRemaining - 1);
        return;
    }
    stopCountdown();
    bumpGeneration();
    setQuizActive(false);
    setQuizFinished(true);
    setTimedOut(true);
    emit CoreEvents::shared().quizTimedOut(m_results.size(), m_questions.size());
    // The run is over: the screen turns to the results instead of leaving the question up.
    setUserAnswer(QString());
    // An index equal to the size lies one past the last question: with 5 questions, numbered 0 to
    // 4, it becomes 5.
    setCurrentIndex(int(m_questions.size()));
}

void LumoretViewModel::resetQuiz()
{
    // Has to run before the members below are cleared, since it reports the results and start time
    // of the run. A run that timed out is already inactive and finished, so it is not reported as
    // abandoned as well.
    if (m_quizActive && !m_quizFinished) {
        emit CoreEvents::shared().quizAbandoned(m_results.size(), m_questions.size(),
                                                m_quizStartedAt.secsTo(Clock::current().now()));
    }
    stopCountdown();
    bumpGeneration();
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
    restoreFullPlayList();
}

// Builds a run from the given keys in their given order. Keys the loaded data no longer holds are
// dropped, and without loaded data nothing changes.
void LumoretViewModel::retryQuiz(const QStringList &keys)
{
    if (!m_data)
        return;
    PlayList missed;
    for (const QString &key : keys) {
        const auto it = m_data->questions.constFind(key);
        if (it != m_data->questions.constEnd())
            missed.append({key, *it});
    }
    bumpGeneration();
    setQuestions(missed);
    // Marks the play list as partial, so that the next startQuiz or resetQuiz rebuilds the full
    // one through restoreFullPlayList.
    m_retryPlayList = true;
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

const PlayList &LumoretViewModel::sourceQuestions() const
{
    // The full list is empty until one has been set, so group queries fall back to the play list
    // itself.
    return m_fullQuestions.isEmpty() ? m_questions : m_fullQuestions;
}

bool LumoretViewModel::hasGroups() const
{
    const PlayList &source = sourceQuestions();
    return std::any_of(source.begin(), source.end(),
                       [](const QuestionEntry &entry) { return !groupName(entry.second).isEmpty(); });
}

bool LumoretViewModel::compareGroupNames(const QString &a, const QString &b)
{
    // When just one of the two names is empty, the named one sorts first: "Unit 2" against an
    // empty name gives true, and the reverse gives false. Two empty names go on to the text
    // comparison.
    if (a.isEmpty() != b.isEmpty())
        return b.isEmpty(); // named groups first, the ungrouped questions last
    return TextOrder::localizedStandardLess(a, b);
}

QStringList LumoretViewModel::groupNames() const
{
    QStringList names;
    QSet<QString> seen;
    for (const QuestionEntry &entry : sourceQuestions()) {
        const QString name = groupName(entry.second);
        // Each name is taken once, at its first appearance. Ungrouped questions add a single empty
        // name, which the sort then puts last.
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    std::stable_sort(names.begin(), names.end(), &LumoretViewModel::compareGroupNames);
    return names;
}

int LumoretViewModel::groupQuestionCount(const QString &name) const
{
    const PlayList &source = sourceQuestions();
    return int(std::count_if(source.begin(), source.end(),
                             [&name](const QuestionEntry &entry) { return groupName(entry.second) == name; }));
}

int LumoretViewModel::activeQuestionCount() const
{
    const PlayList &source = sourceQuestions();
    // Without groups m_skippedGroups is ignored, just as startQuizWithGroups ignores it. With
    // groups both apply the same test, so the count matches the run: groups of 4, 3 and 2
    // questions with the second skipped give 6.
    if (!hasGroups())
        return int(source.size());
    return int(std::count_if(source.begin(), source.end(), [this](const QuestionEntry &entry) {
        return !m_skippedGroups.contains(groupName(entry.second));
    }));
}
