/*
 * Answers the cover's properties by reading the content view state afresh on each call and passing
 * the values to LibraryOpenMode's rules. Nothing is cached and no getter emits changed(), so
 * bindings refresh only when it is emitted from elsewhere.
 */
#include "OpenModeCoverState.h"

#include "ContentView.h"
#include "ContentViewState.h"
#include "QuizLeaving.h"

// The state is both QObject parent and the source of every value, held by reference, so it must
// outlive this object.
OpenModeCoverState::OpenModeCoverState(ContentViewState &state) : QObject(&state), m_state(state) {}

QString OpenModeCoverState::title() const
{
    const auto mode = m_state.activeMode();
    if (!mode)
        return {};
    const QString file = m_state.vm()->selectedFile();
    // An empty selection stays empty, which lets coverTitle() fall back to the mode's own word.
    return LibraryOpenMode::coverTitle(mode->kind, m_state.vm()->session().wlpMode(),
                                       file.isEmpty() ? QString() : LibraryScreenState::displayName(file));
}

bool OpenModeCoverState::showsDone() const
{
    LumoretViewModel *vm = m_state.vm();
    return LibraryOpenMode::quizCoverShowsDone(vm->session().quizActive(), QuizLeaving::allowed(vm->run()),
                                               m_state.teacherMode());
}

bool OpenModeCoverState::showsExit() const
{
    return LibraryOpenMode::quizCoverShowsExit(m_state.vm()->session().quizActive(), m_state.teacherMode());
}

bool OpenModeCoverState::dismissible() const
{
    const auto mode = m_state.activeMode();
    // Without an open mode the cover is dismissible, and the short circuit keeps the empty mode
    // from being dereferenced.
    return !mode || LibraryOpenMode::coverDismissible(mode->kind, m_state.vm()->session().quizActive());
}

bool OpenModeCoverState::teacherShowAnswers() const
{
    return m_state.content()->teacherShowAnswers();
}

QString OpenModeCoverState::teacherEyeSymbol() const
{
    return m_state.content()->teacherEyeSymbol();
}

QString OpenModeCoverState::notice() const
{
    return m_state.coverNotice();
}
