/*
 * Answers from a run's state whether it may be left and whether that costs answers; no run means
 * yes and no.
 */
#include "QuizLeaving.h"

#include "QuizSession.h"

namespace QuizLeaving {

bool allowed(const QuizSession *run)
{
    return !run || !(run->quizActive() && run->cramMode());
}

bool losesAnswers(const QuizSession *run)
{
    if (!run || !run->quizActive())
        return false;
    // White space alone does not count as a typed answer.
    return run->resultCount() > 0 || !run->cramWrongCounts().isEmpty() || !run->userAnswer().trimmed().isEmpty();
}

} // namespace QuizLeaving
