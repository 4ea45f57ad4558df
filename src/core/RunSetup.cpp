/*
 * Connects two small objects to a quiz session, so that a form and a countdown display can follow
 * it. The session's change signals are passed on as signals of these objects, and values set in
 * the form go straight to the session, converted from text or list where the types differ.
 */
#include "RunSetup.h"

RunSetup::RunSetup(QuizSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    connect(&session, &QuizSession::cramModeChanged, this, &RunSetup::cramModeChanged);
    connect(&session, &QuizSession::shuffleQuestionsChanged, this, &RunSetup::shuffleQuestionsChanged);
    connect(&session, &QuizSession::timerEnabledChanged, this, &RunSetup::timerEnabledChanged);
    connect(&session, &QuizSession::timerOptionChanged, this, &RunSetup::timerOptionChanged);
    connect(&session, &QuizSession::customTimerMinutesChanged, this, &RunSetup::customTimerMinutesChanged);
    connect(&session, &QuizSession::resultsPerGroupChanged, this, &RunSetup::resultsPerGroupChanged);
    connect(&session, &QuizSession::skippedGroupsChanged, this, &RunSetup::skippedGroupsChanged);
    connect(&session, &QuizSession::groupsChanged, this, &RunSetup::groupsChanged);
}

void RunSetup::setTimerOptionText(const QString &text)
{
    // An unknown text changes nothing, so no change signal comes from here.
    if (const std::optional<QuizSession::TimerOption> option = QuizSession::timerOptionFromText(text))
        m_session.setTimerOption(*option);
}

void RunSetup::setSkippedGroupList(const QStringList &groups)
{
    // The whole selection is replaced; duplicate names in the list collapse in the set.
    m_session.setSkippedGroups(QSet<QString>(groups.begin(), groups.end()));
}

RunCountdown::RunCountdown(QuizSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    connect(&session, &QuizSession::timerActiveChanged, this, &RunCountdown::activeChanged);
    connect(&session, &QuizSession::timeRemainingChanged, this, &RunCountdown::timeRemainingChanged);
    connect(&session, &QuizSession::timedOutChanged, this, &RunCountdown::timedOutChanged);
}
