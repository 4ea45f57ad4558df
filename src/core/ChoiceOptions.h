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

// A comma inside one option is stored as the single low quote U+201A, which looks the same and is never
// split; it is a comma again wherever the option is shown, checked or written for another format.
inline constexpr char16_t unsplitComma = u'\u201A';
// The option as stored in a quiz file: each comma becomes the look-alike.
QString stored(const QString &option);
// The option as people see it: each look-alike is a comma again.
QString shown(const QString &option);

// What a writer says of the options of one question whose commas it stored as look-alikes: label is how
// the note names the question ("Q3"), options the options as they were written (with their commas).
QString commaNote(const QString &label, const QStringList &options);

// Options as a quiz file keeps them: every right one an entry of checkanswers, in the order right names them
// (positions naming no option, or one named before, passed over); the others joined into the one entry of
// wronganswers, which is absent when there are none. Each comma is stored as the look-alike; withCommas
// lists the options that held one, as they were.
struct Stored
{
    QStringList right;
    std::optional<QStringList> wrong;
    QStringList withCommas;
};
Stored storedOptions(const QStringList &options, const QList<qint64> &right);

// Entries split at every comma; empty pieces dropped, the rest trimmed of white space and line breaks and
// shown (their look-alikes commas again).
QStringList pieces(const QStringList &entries, BlankPieces blanks = BlankPieces::Drop);
QStringList pieces(const std::optional<QStringList> &entries, BlankPieces blanks = BlankPieces::Drop);

// The correct options (checkanswers), the wrong ones (wronganswers), and both in that order.
QStringList correct(const Question &question);
QStringList wrong(const Question &question);
QStringList all(const Question &question);

} // namespace ChoiceOptions
