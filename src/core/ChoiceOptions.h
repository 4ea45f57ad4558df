#pragma once

#include "QuizDocument.h"

#include <QStringList>
#include <optional>

// The options of a multiple-choice question, read one way by everything that shows, checks, prints or
// exports them: each entry of checkanswers and wronganswers may hold several options separated by commas.
namespace ChoiceOptions {

// What becomes of a piece that is blank once trimmed (the " " of "a, ,b").
enum class BlankPieces {
    Drop, // a typing slip, not an option: offering it would accept an empty answer
    Keep, // kept as an empty text, where a grader reads the pieces as they were typed
};

// Entries split at every comma; empty pieces dropped, the rest trimmed of white space and line breaks.
QStringList pieces(const QStringList &entries, BlankPieces blanks = BlankPieces::Drop);
QStringList pieces(const std::optional<QStringList> &entries, BlankPieces blanks = BlankPieces::Drop);

// The correct options (checkanswers), the wrong ones (wronganswers), and both in that order.
QStringList correct(const Question &question);
QStringList wrong(const Question &question);
QStringList all(const Question &question);

} // namespace ChoiceOptions
