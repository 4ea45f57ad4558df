#pragma once

#include "QuizDocument.h"

// The kind rules screens ask by one type word ("2choice" or "choice", "typed", "blank", "html", "explain").

// The kind one word names; a word that names none ("2choice", "choice", anything else) is Choice.
inline QuestionKind kindOfWord(const QString &word)
{
    return checkingKind(QStringList{word});
}
// Explanation and code questions are not scored; every other kind is.
inline bool isGraded(QuestionKind kind)
{
    return kind != QuestionKind::Explain && kind != QuestionKind::Code;
}
// Typed and fill-in-the-blank questions take their answer in one text field.
inline bool takesTextAnswer(QuestionKind kind)
{
    return kind == QuestionKind::Typed || kind == QuestionKind::Blank;
}
