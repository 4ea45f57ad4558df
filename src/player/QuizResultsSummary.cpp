#include "QuizResultsSummary.h"

#include "LumoretViewModel.h"
#include "PlayerTexts.h"
#include "QuizLooks.h"

QuizResultsSummary::QuizResultsSummary(const QuizLooks &looks, QObject *parent) : QObject(parent), m_looks(looks)
{
    connect(&looks, &QuizLooks::changed, this, &QuizResultsSummary::changed);
}

void QuizResultsSummary::setViewModel(LumoretViewModel *vm)
{
    m_vm = vm;
    emit changed();
}

const Question *QuizResultsSummary::questionFor(const QString &key) const
{
    if (!m_vm)
        return nullptr;
    for (const QuestionEntry &entry : m_vm->questions()) {
        if (entry.first == key)
            return &entry.second;
    }
    if (m_vm->data()) {
        const auto it = m_vm->data()->questions.constFind(key);
        if (it != m_vm->data()->questions.constEnd())
            return &it.value();
    }
    return nullptr;
}

QVariantList QuizResultsSummary::reviewCards() const
{
    QVariantList cards;
    if (!m_vm)
        return cards;
    int position = 0;
    for (const QuizResult &r : m_vm->results()) {
        cards.append(QVariantMap{{QStringLiteral("id"), r.id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("position"), position++},
                                 {QStringLiteral("question"), PlayerTexts::displayQuestion(r.question, questionFor(r.question))},
                                 {QStringLiteral("userAnswer"), r.userAnswer},
                                 {QStringLiteral("correctAnswers"), r.correctAnswers.join(QStringLiteral(", "))},
                                 {QStringLiteral("isCorrect"), r.isCorrect},
                                 {QStringLiteral("unanswered"), false}});
    }
    for (const QuestionEntry &entry : m_vm->unansweredQuestions()) {
        cards.append(QVariantMap{{QStringLiteral("id"), QStringLiteral("unanswered-%1").arg(position)},
                                 {QStringLiteral("position"), position++},
                                 {QStringLiteral("question"), PlayerTexts::displayQuestion(entry.first, &entry.second)},
                                 {QStringLiteral("userAnswer"), QString()},
                                 {QStringLiteral("correctAnswers"),
                                  LumoretViewModel::acceptedAnswers(entry.second).join(QStringLiteral(", "))},
                                 {QStringLiteral("isCorrect"), false},
                                 {QStringLiteral("unanswered"), true}});
    }
    return cards;
}

double QuizResultsSummary::scoreFraction() const
{
    // Questions the countdown cut off count as wrong, as in the score and the points.
    if (!m_vm || m_vm->scoredCount() == 0)
        return 0;
    return double(m_vm->correctCount()) / double(m_vm->scoredCount());
}

int QuizResultsSummary::scorePercent() const
{
    return m_vm ? int(m_vm->runScore()) : 0;
}

int QuizResultsSummary::missedCount() const
{
    if (!m_vm)
        return 0;
    return int(m_vm->results().size()) - m_vm->correctCount() + int(m_vm->unansweredQuestions().size());
}

QString QuizResultsSummary::title() const
{
    if (m_looks.simpleMode())
        return QStringLiteral("Great Job! 🎉");
    return m_vm && m_vm->quizFinished() ? QStringLiteral("Your Results") : QStringLiteral("Done!");
}

QString QuizResultsSummary::timeUpText() const
{
    if (!m_vm || !m_vm->timedOut())
        return QString();
    return PlayerTexts::timeUpNote(m_vm->unansweredQuestions().size());
}

void QuizResultsSummary::redoMissed()
{
    if (!m_vm)
        return;
    QStringList keys;
    for (const QuizResult &r : m_vm->results()) {
        if (!r.isCorrect)
            keys.append(r.question);
    }
    for (const QuestionEntry &entry : m_vm->unansweredQuestions())
        keys.append(entry.first);
    if (!keys.isEmpty())
        m_vm->retryQuiz(keys);
}

#include "moc_QuizResultsSummary.cpp"
