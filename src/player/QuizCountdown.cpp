#include "QuizCountdown.h"

#include "LumoretViewModel.h"
#include "PlayerTexts.h"
#include "QuizLooks.h"

QuizCountdown::QuizCountdown(const QuizLooks &looks, QObject *parent) : QObject(parent), m_looks(looks)
{
    connect(&looks, &QuizLooks::changed, this, &QuizCountdown::changed);
}

void QuizCountdown::setViewModel(LumoretViewModel *vm)
{
    m_vm = vm;
    emit changed();
}

bool QuizCountdown::shown() const { return m_vm && m_vm->timerActive() && !m_looks.simpleMode(); }

QString QuizCountdown::text() const { return PlayerTexts::countdown(m_vm ? m_vm->timeRemaining() : 0); }

bool QuizCountdown::warning() const { return m_vm && m_vm->timeRemaining() <= 30; }

bool QuizCountdown::pulsing() const { return m_looks.engagement() && m_vm && m_vm->timeRemaining() <= 10; }

#include "moc_QuizCountdown.cpp"
