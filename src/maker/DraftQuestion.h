#pragma once

#include "QuizDocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <optional>

// The quiz maker's questions while a quiz is being written: one flat record per question that can hold
// the fields of every kind at once, so switching kinds never loses typed text.

// Raw values are the question-kind words of the quiz files.
enum class DraftQuestionType { typed, twoChoice, explain, blank, html };

namespace DraftQuestionTypes {
// In declaration order.
QList<DraftQuestionType> all();
QString text(DraftQuestionType type); // "typed", "2choice", "explain", "blank", "html"
// Exactly one of the five words (case-sensitive, no trimming); anything else is no kind.
std::optional<DraftQuestionType> fromText(const QString &text);
QString label(DraftQuestionType type); // "Typed Answer", "Multiple Choice", ...
} // namespace DraftQuestionTypes

// The options of a multiple-choice draft in the order they are printed, and where the correct one is.
struct ShuffledOptions
{
    QStringList options;
    qsizetype correctIndex = 0;
};

// A question as it was read from a file. The editor shows only the first entry of each list; the rest
// (extra accepted answers, several correct options, the exact "type" list) is written back from here as
// long as the teacher has not changed what the editor showed.
struct DraftSource
{
    QString key;
    Question question;
};

struct DraftQuestion
{
    QUuid id;
    std::uint64_t shuffleSeed = 0; // option order; never written to a file
    QString prompt;
    DraftQuestionType type = DraftQuestionType::typed;
    QString typedAnswer;
    QString correctAnswer;
    QString wrongAnswers; // all wrong options in one text, separated by commas
    QString explanationAnswer;
    QString blankStart;
    QString blankAnswer;
    QString blankEnd;
    QString htmlReference;
    std::optional<QuestionMedia> media;
    QString group; // empty: no group
    std::optional<DraftSource> source; // set when the draft was loaded from a file

    // A new typed draft with a fresh id and a seed from the system's random source; every text empty.
    static DraftQuestion create();

    // The trimmed correct answer followed by the trimmed, non-empty comma-separated wrong answers,
    // shuffled with SplitMix64 seeded by shuffleSeed. The correct answer is always in the list (even when
    // empty); correctIndex is the first option equal to it.
    ShuffledOptions shuffledOptions() const;

    // The fields the draft's kind needs that are still blank, as a teacher would name them ("a prompt",
    // "a correct answer", ...), in the editor's order.
    QStringList missingParts() const;
    // Filled (non-blank) in every field the draft's kind needs.
    bool isComplete() const { return missingParts().isEmpty(); }
};

// Whether a quiz may be saved, shared or exported: a non-blank title, at least one draft, every draft
// complete.
bool canSave(const QString &title, const QList<DraftQuestion> &drafts);

// The title trimmed, or "Untitled Quiz" when nothing is left.
QString displayTitle(const QString &title);
