/*
 * Keeps the current recap, if there is one, and mirrors its missed lines into the list model.
 */
#include "QuizGroupRecap.h"

#include "PlayerTexts.h"

QuizGroupRecap::QuizGroupRecap(QObject *parent)
    : QObject(parent),
      m_missed(this)
{
}

QString QuizGroupRecap::scoreText() const
{
    return m_recap ? PlayerTexts::recapScore(m_recap->correct, m_recap->total) : QString();
}

QString QuizGroupRecap::ungradedNote() const
{
    return m_recap && m_recap->total == 0 ? PlayerTexts::recapUngradedNote() : QString();
}

void QuizGroupRecap::show(const GroupRecap &recap)
{
    // Recap and rows are both in place before changed is emitted, so listeners never see a mix of
    // two recaps.
    m_recap = recap;
    m_missed.setRows(recap.missed);
    emit changed();
}

void QuizGroupRecap::dismiss()
{
    // Repeated dismissals emit nothing.
    if (!m_recap)
        return;
    m_recap.reset();
    m_missed.setRows({});
    emit changed();
}

#include "moc_QuizGroupRecap.cpp"
