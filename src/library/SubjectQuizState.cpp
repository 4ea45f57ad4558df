#include "SubjectQuizState.h"

#include "LanguageModel.h"
#include "LumoretViewModel.h"

SubjectQuizState::SubjectQuizState(LumoretViewModel *vm, QObject *parent) : QObject(parent), m_vm(vm)
{
    if (!vm)
        return;
    connect(&vm->checker(), &AnswerChecker::modelAvailabilityChanged, this, &SubjectQuizState::availableChanged);
    // A model handed in later is watched as the one before was.
    connect(&vm->checker(), &AnswerChecker::modelAvailabilityChanged, this, &SubjectQuizState::updateWatch);
    connect(vm, &LumoretViewModel::subjectQuizBuilt, this, &SubjectQuizState::onBuilt);
}

bool SubjectQuizState::available() const
{
    return m_vm && m_vm->checker().modelAvailable();
}

void SubjectQuizState::setShowSubjectQuizPicker(bool shown)
{
    if (m_showPicker == shown)
        return;
    m_showPicker = shown;
    // A server gone since start-up takes the card away now rather than failing the build later.
    if (shown && m_vm && m_vm->checker().languageModel())
        m_vm->checker().languageModel()->checkHealth();
    emit changed();
}

void SubjectQuizState::setOnScreen(bool shown)
{
    if (m_onScreen == shown)
        return;
    m_onScreen = shown;
    updateWatch();
    emit onScreenChanged();
}

void SubjectQuizState::updateWatch()
{
    LanguageModel *model = m_onScreen && m_vm ? m_vm->checker().languageModel() : nullptr;
    if (m_watched == model)
        return;
    if (m_watched)
        m_watched->unwatch(this);
    m_watched = model;
    if (model)
        model->watch(this);
}

void SubjectQuizState::setSubjectQuizFailed(bool failed)
{
    if (m_failed == failed)
        return;
    m_failed = failed;
    emit changed();
}

void SubjectQuizState::buildSubjectQuiz(const QString &subject)
{
    // One build at a time: the overlay covers the library until it ends.
    if (m_generating)
        return;
    m_showPicker = false;
    m_generating = true;
    m_failed = false;
    m_failureMessage.clear();
    emit changed();
    if (m_vm)
        m_vm->buildSubjectQuiz(subject);
    else
        onBuilt(false, QString());
}

void SubjectQuizState::onBuilt(bool installed, const QString &failure)
{
    // Builds started elsewhere in the window are not this screen's.
    if (!m_generating)
        return;
    m_generating = false;
    const bool ready = installed && m_vm && m_vm->hasQuiz();
    if (!ready) {
        m_failed = true;
        m_failureMessage = failure.isEmpty() ? tr("The quiz couldn't be built.") : failure;
    }
    emit changed();
    if (ready)
        emit quizReady();
}

#include "moc_SubjectQuizState.cpp"
