/*
 * Keeps one save state for the whole process and signals only when a new value differs.
 */
#include "QuizSaveActivity.h"

QuizSaveActivity &QuizSaveActivity::shared()
{
    static QuizSaveActivity activity;
    return activity;
}

void QuizSaveActivity::set(const std::optional<State> &state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}

#include "moc_QuizSaveActivity.cpp"
