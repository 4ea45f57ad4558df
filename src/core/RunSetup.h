/*
 * Gives QML properties for setting up a quiz run and for watching its countdown, without holding
 * any of the values. A read goes straight to the session, and so does a write; the session's own
 * signal then comes back through these objects and makes the bindings read again. Both classes
 * hold the session by reference, so it has to outlive them.
 */
#pragma once

#include "QuizSession.h"

#include <QObject>
#include <QStringList>

// What the setup form binds: the choices for the next run and the quiz's groups they pick from. The session
// keeps them; this is the form's face on it, so the window's model stays small.
class RunSetup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool cramMode READ cramMode WRITE setCramMode NOTIFY cramModeChanged)
    Q_PROPERTY(bool shuffleQuestions READ shuffleQuestions WRITE setShuffleQuestions NOTIFY shuffleQuestionsChanged)
    Q_PROPERTY(bool timerEnabled READ timerEnabled WRITE setTimerEnabled NOTIFY timerEnabledChanged)
    Q_PROPERTY(QString timerOption READ timerOptionText WRITE setTimerOptionText NOTIFY timerOptionChanged)
    Q_PROPERTY(QStringList timerOptions READ timerOptionTexts CONSTANT)
    Q_PROPERTY(int customTimerMinutes READ customTimerMinutes WRITE setCustomTimerMinutes NOTIFY customTimerMinutesChanged)
    Q_PROPERTY(bool resultsPerGroup READ resultsPerGroup WRITE setResultsPerGroup NOTIFY resultsPerGroupChanged)
    Q_PROPERTY(QStringList skippedGroups READ skippedGroupList WRITE setSkippedGroupList NOTIFY skippedGroupsChanged)
    Q_PROPERTY(bool hasGroups READ hasGroups NOTIFY groupsChanged)
    Q_PROPERTY(QStringList groupNames READ groupNames NOTIFY groupsChanged)
    Q_PROPERTY(int activeQuestionCount READ activeQuestionCount NOTIFY groupsChanged)

public:
    // Connects the session's signals to the ones below, so a change made elsewhere in the session
    // reaches the form as well.
    explicit RunSetup(QuizSession &session, QObject *parent = nullptr);

    bool cramMode() const { return m_session.cramMode(); }
    void setCramMode(bool on) { m_session.setCramMode(on); }
    bool shuffleQuestions() const { return m_session.shuffleQuestions(); }
    void setShuffleQuestions(bool on) { m_session.setShuffleQuestions(on); }
    bool timerEnabled() const { return m_session.timerEnabled(); }
    void setTimerEnabled(bool on) { m_session.setTimerEnabled(on); }
    // The form deals in the option's text; the enum stays on the session's side and is converted
    // here and in setTimerOptionText.
    QString timerOptionText() const { return QuizSession::timerOptionText(m_session.timerOption()); }
    // Unknown texts are ignored.
    void setTimerOptionText(const QString &text);
    static QStringList timerOptionTexts() { return QuizSession::timerOptionTexts(); }
    int customTimerMinutes() const { return m_session.customTimerMinutes(); }
    void setCustomTimerMinutes(int minutes) { m_session.setCustomTimerMinutes(minutes); }
    bool resultsPerGroup() const { return m_session.resultsPerGroup(); }
    void setResultsPerGroup(bool on) { m_session.setResultsPerGroup(on); }
    QStringList skippedGroupList() const { return m_session.skippedGroupList(); }
    void setSkippedGroupList(const QStringList &groups);
    // Changes one group and leaves the others alone, whereas setSkippedGroupList replaces the
    // whole selection.
    Q_INVOKABLE void setGroupSkipped(const QString &name, bool skipped) { m_session.setGroupSkipped(name, skipped); }
    bool hasGroups() const { return m_session.hasGroups(); }
    QStringList groupNames() const { return m_session.groupNames(); }
    // A call rather than a property, as it needs a name; a binding that uses it isn't renewed by a
    // notify signal of its own.
    Q_INVOKABLE int groupQuestionCount(const QString &name) const { return m_session.groupQuestionCount(name); }
    int activeQuestionCount() const { return m_session.activeQuestionCount(); }

signals:
    void cramModeChanged();
    void shuffleQuestionsChanged();
    void timerEnabledChanged();
    void timerOptionChanged();
    void customTimerMinutesChanged();
    void resultsPerGroupChanged();
    void skippedGroupsChanged();
    // Notifies for hasGroups, groupNames and activeQuestionCount together, so a binding to one of
    // them is renewed only when the session emits this.
    void groupsChanged();

private:
    QuizSession &m_session;
};

// The run's countdown as the running screen shows it, and whether it ran out; the session ticks it.
class RunCountdown : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int timeRemaining READ timeRemaining NOTIFY timeRemainingChanged)
    Q_PROPERTY(bool timedOut READ timedOut NOTIFY timedOutChanged)

public:
    // Only listens: the object has no setters, and starting or stopping the countdown is left to
    // the session.
    explicit RunCountdown(QuizSession &session, QObject *parent = nullptr);

    bool active() const { return m_session.timerActive(); }
    int timeRemaining() const { return m_session.timeRemaining(); }
    // It ran out during the current run.
    bool timedOut() const { return m_session.timedOut(); }

signals:
    void activeChanged();
    void timeRemainingChanged();
    void timedOutChanged();

private:
    QuizSession &m_session;
};
