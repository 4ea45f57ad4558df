#include "QuizLeaving.h"

#include "LumoretViewModel.h"

namespace QuizLeaving {

bool allowed(const LumoretViewModel *vm)
{
    return !vm || !(vm->quizActive() && vm->cramMode());
}

bool losesAnswers(const LumoretViewModel *vm)
{
    if (!vm || !vm->quizActive())
        return false;
    return vm->resultCount() > 0 || !vm->cramWrongCounts().isEmpty() || !vm->userAnswer().trimmed().isEmpty();
}

} // namespace QuizLeaving
