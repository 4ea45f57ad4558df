#pragma once

class QuizSession;

// Leaving a quiz before its end (Escape, Done): the one rule every host of the quiz screen follows.
namespace QuizLeaving {

// A run under Exam Lock is left only by finishing it; everything else may be left.
bool allowed(const QuizSession *run);
// Leaving would drop answers: a run still going that has answers handed in, or one chosen or typed.
bool losesAnswers(const QuizSession *run);

} // namespace QuizLeaving
