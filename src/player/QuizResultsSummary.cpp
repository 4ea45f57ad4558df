/*
 * Derives the score, the title and the review cards from a finished or cut-off run. Hardly
 * anything is cached: the getters read the run on each call, and only the cards are copied into a
 * model. Signals of the run and of the looks all lead to changed, which refills the cards and
 * tells the screen to read again.
 */
#include "QuizResultsSummary.h"

#include "AnswerChecker.h"
#include "PlayerTexts.h"
#include "QuizLooks.h"

QuizResultsSummary::QuizResultsSummary(const QuizLooks &looks, QObject *parent)
    : QObject(parent),
      m_looks(looks),
      m_reviewCards(this),
      m_run(
          [this](QuizSession &run) {
              for (auto signal : {&QuizSession::resultsChanged, &QuizSession::quizFinishedChanged,
                                  &QuizSession::timedOutChanged})
                  m_run.follow(&run, signal, this, &QuizResultsSummary::changed);
          },
          [this] { emit changed(); })
{
    // Connected in the constructor, before outside listeners can connect. Qt calls slots in
    // connection order, so the cards are already new when those listeners hear of the change.
    connect(this, &QuizResultsSummary::changed, this, [this] { m_reviewCards.setRows(runCards()); });
    connect(&looks, &QuizLooks::changed, this, &QuizResultsSummary::changed);
}

void QuizResultsSummary::setRun(QuizSession *run)
{
    m_run.bind(run);
}

// Looks in the run's own questions first, then in the loaded data, and gives nullptr if neither
// has the key. The pointer leads into those containers, so use it at once and do not keep it.
const Question *QuizResultsSummary::questionFor(const QString &key) const
{
    if (!m_run)
        return nullptr;
    for (const QuestionEntry &entry : m_run->questions()) {
        if (entry.first == key)
            return &entry.second.get();
    }
    if (m_run->data()) {
        const auto it = m_run->data()->questions.constFind(key);
        if (it != m_run->data()->questions.constEnd())
            return &it.value();
    }
    return nullptr;
}

QList<ReviewCard> QuizResultsSummary::runCards() const
{
    QList<ReviewCard> cards;
    if (!m_run)
        return cards;
    // Runs on through both loops: three results and two unanswered questions get 0 to 2 and 3 to
    // 4.
    int position = 0;
    for (const QuizResult &r : m_run->results()) {
        cards.append({position++, PlayerTexts::displayQuestion(r.question, questionFor(r.question)), r.userAnswer,
                      r.correctAnswers.join(QStringLiteral(", ")), r.isCorrect, false});
    }
    for (const QuestionEntry &entry : m_run->unansweredQuestions()) {
        cards.append({position++, PlayerTexts::displayQuestion(entry.first, &entry.second.get()), QString(),
                      AnswerChecker::acceptedAnswers(entry.second).join(QStringLiteral(", ")), false, true});
    }
    return cards;
}

double QuizResultsSummary::scoreFraction() const
{
    // The answers given: a question the countdown cut off is listed and redone, but no attempt (as in the
    // statistics); the note above the cards says how many there were.
    if (!m_run || m_run->scoredCount() == 0)
        return 0;
    // Converted first, since integer division would turn 6 of 8 into 0 instead of 0.75.
    return double(m_run->correctCount()) / double(m_run->scoredCount());
}

int QuizResultsSummary::scorePercent() const
{
    return m_run ? int(m_run->runScore()) : 0;
}

int QuizResultsSummary::missedCount() const
{
    if (!m_run)
        return 0;
    // Ten results with seven correct, plus two unanswered questions, give 10 - 7 + 2 = 5.
    return int(m_run->results().size()) - m_run->correctCount() + int(m_run->unansweredQuestions().size());
}

QString QuizResultsSummary::title() const
{
    if (m_looks.simpleMode())
        return tr("Great Job! 🎉");
    return m_run && m_run->quizFinished() ? tr("Your Results") : QStringLiteral("Done!");
}

QString QuizResultsSummary::timeUpText() const
{
    if (!m_run || !m_run->timedOut())
        return QString();
    return PlayerTexts::timeUpNote(m_run->unansweredQuestions().size());
}

void QuizResultsSummary::redoMissed()
{
    if (!m_run)
        return;
    // The keys are gathered in a list of their own before retryQuiz, so the loops never walk
    // results that the call may replace.
    QStringList keys;
    for (const QuizResult &r : m_run->results()) {
        if (!r.isCorrect)
            keys.append(r.question);
    }
    for (const QuestionEntry &entry : m_run->unansweredQuestions())
        keys.append(entry.first);
    if (!keys.isEmpty())
        m_run->retryQuiz(keys);
}

#include "moc_QuizResultsSummary.cpp"
