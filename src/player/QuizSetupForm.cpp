/*
 * Presents the run settings as texts and group switches, and writes the user's choices back to the
 * session. The session holds the groups that are off, not those that are on, so each switch action
 * builds a new skipped set and stores it whole. The form does not update itself after a write: the
 * settings' signals come back as changed, which rebuilds the rows.
 */
#include "QuizSetupForm.h"

#include "LumoretViewModel.h"
#include "PlayerTexts.h"

QuizSetupForm::QuizSetupForm(QObject *parent)
    : QObject(parent),
      m_groupRows(this),
      m_vm(
          [this](LumoretViewModel &vm) {
              m_vm.follow(&vm, &LumoretViewModel::selectedFileChanged, this, &QuizSetupForm::changed);
              m_vm.follow(vm.run(), &QuizSession::questionsChanged, this, &QuizSetupForm::changed);
              for (auto signal : {&RunSetup::groupsChanged, &RunSetup::skippedGroupsChanged,
                                  &RunSetup::customTimerMinutesChanged, &RunSetup::timerEnabledChanged,
                                  &RunSetup::timerOptionChanged})
                  m_vm.follow(vm.setup(), signal, this, &QuizSetupForm::changed);
          },
          [this] { emit changed(); })
{
    // Being the first connection to changed, it refills the rows before outside listeners are
    // called.
    connect(this, &QuizSetupForm::changed, this, [this] { m_groupRows.setRows(quizGroups()); });
}

void QuizSetupForm::setViewModel(LumoretViewModel *vm)
{
    m_vm.bind(vm);
}

QString QuizSetupForm::title() const
{
    return PlayerTexts::quizTitle(m_vm ? m_vm->selectedFile() : QString());
}

QString QuizSetupForm::allQuestionsText() const
{
    return PlayerTexts::questionCount(m_vm ? m_vm->session().questionCount() : 0);
}

QString QuizSetupForm::activeQuestionsText() const
{
    return PlayerTexts::questionCount(m_vm ? m_vm->session().activeQuestionCount() : 0);
}

QList<SetupGroup> QuizSetupForm::quizGroups() const
{
    QList<SetupGroup> groups;
    if (!m_vm || !m_vm->session().hasGroups())
        return groups;
    const QSet<QString> &skipped = m_vm->session().skippedGroupSet();
    for (const QString &name : m_vm->session().groupNames()) {
        // The empty group name stays as the key and only the label says "Ungrouped", so setGroupOn
        // gets back the name the session knows.
        groups.append({name, name.isEmpty() ? QStringLiteral("Ungrouped") : name,
                       m_vm->session().groupQuestionCount(name), !skipped.contains(name)});
    }
    return groups;
}

QString QuizSetupForm::customMinutesText() const
{
    return PlayerTexts::minuteCount(m_vm ? m_vm->session().customTimerMinutes() : 0);
}

bool QuizSetupForm::showsCustomMinutes() const
{
    return m_vm && m_vm->session().timerEnabled() && m_vm->session().timerOption() == QuizSession::TimerOption::Custom;
}

void QuizSetupForm::setGroupOn(const QString &name, bool on)
{
    if (!m_vm)
        return;
    // Works on a copy, so the session receives the finished set in one call.
    QSet<QString> skipped = m_vm->session().skippedGroupSet();
    if (on)
        skipped.remove(name);
    else
        skipped.insert(name);
    m_vm->session().setSkippedGroups(skipped);
}

void QuizSetupForm::selectAllGroups()
{
    // Nothing skipped means every group is on.
    if (m_vm)
        m_vm->session().setSkippedGroups({});
}

void QuizSetupForm::selectNoGroups()
{
    if (!m_vm)
        return;
    // Kept in a local because begin() and end() must come from the same list; two groupNames()
    // calls could return two separate ones.
    const QStringList names = m_vm->session().groupNames();
    m_vm->session().setSkippedGroups(QSet<QString>(names.begin(), names.end()));
}

void QuizSetupForm::onlyThisGroup(const QString &name)
{
    if (!m_vm)
        return;
    QStringList names = m_vm->session().groupNames();
    // With groups A, B and C, choosing B leaves A and C to be skipped.
    names.removeAll(name);
    m_vm->session().setSkippedGroups(QSet<QString>(names.begin(), names.end()));
}

void QuizSetupForm::startFromSimpleCard()
{
    if (!m_vm || m_vm->session().questionCount() == 0)
        return;
    // Both settings must be in place before startQuiz. They are written to the session, so they
    // replace what the setup form had.
    m_vm->session().setShuffleQuestions(true);
    m_vm->session().setTimerEnabled(false);
    m_vm->session().startQuiz();
}

void QuizSetupForm::startFromSetup()
{
    // Tests the active count, not the full one, because this start leaves out the skipped groups.
    if (!m_vm || m_vm->session().activeQuestionCount() == 0)
        return;
    m_vm->session().startQuizWithGroups();
}

#include "moc_QuizSetupForm.cpp"
