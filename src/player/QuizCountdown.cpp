/*
 * Derives the countdown's display state from the bound run and the current looks, storing no time
 * itself. Changes in the run's timer or in the looks are all forwarded as one changed signal,
 * after which the getters compute afresh.
 */
#include "QuizCountdown.h"

#include "PlayerTexts.h"
#include "QuizLooks.h"

QuizCountdown::QuizCountdown(const QuizLooks &looks, QObject *parent)
    : QObject(parent),
      m_looks(looks),
      m_run(
          [this](QuizSession &run) {
              for (auto signal : {&QuizSession::timerActiveChanged, &QuizSession::timeRemainingChanged})
                  m_run.follow(&run, signal, this, &QuizCountdown::changed);
          },
          [this] { emit changed(); })
{
    // The looks are held by reference and must outlive this object.
    connect(&looks, &QuizLooks::changed, this, &QuizCountdown::changed);
}

void QuizCountdown::setRun(QuizSession *run)
{
    m_run.bind(run);
}

bool QuizCountdown::shown() const { return m_run && m_run->timerActive() && !m_looks.simpleMode(); }

// Without a run this reads "00:00".
QString QuizCountdown::text() const { return PlayerTexts::countdown(m_run ? m_run->timeRemaining() : 0); }

// Holds at 30 and below, zero included, whether or not the timer is active; shown() covers that.
bool QuizCountdown::warning() const { return m_run && m_run->timeRemaining() <= 30; }

bool QuizCountdown::pulsing() const { return m_looks.engagement() && m_run && m_run->timeRemaining() <= 10; }

#include "moc_QuizCountdown.cpp"
