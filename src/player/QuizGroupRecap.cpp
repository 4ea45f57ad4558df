#include "QuizGroupRecap.h"

void QuizGroupRecap::show(const GroupRecap &recap)
{
    m_recap = recap;
    emit changed();
}

void QuizGroupRecap::dismiss()
{
    if (!m_recap)
        return;
    m_recap.reset();
    emit changed();
}

#include "moc_QuizGroupRecap.cpp"
