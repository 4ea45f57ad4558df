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
    qsizetype correctIndex = 0;          // the first of correctIndices
    QList<qsizetype> correctIndices;     // every correct option, ascending
};

// A question as it was read from a file. The editor shows only the first entry of each list (a choice
// question's options all, joined with commas); the rest (extra accepted answers, the exact "type" list,
// the option entries as the file split them) is written back from here as long as the teacher has not
// changed what the editor showed.
struct DraftSource
{
    QString key;
    Question question;
    // The folder of the file it was read from: a bundle keeps its questions' pictures beside its quiz file.
    QString folder;
};

struct DraftQuestion
{
    QUuid id;
    std::uint64_t shuffleSeed = 0; // option order; never written to a file
    QString prompt;
    DraftQuestionType type = DraftQuestionType::typed;
    QString typedAnswer;
    QString correctAnswer; // one option, whole: a comma in it is part of the option
    QStringList moreCorrectAnswers; // the other correct options, each whole; blank ones are not options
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

    // The correct options (each whole and trimmed) followed by the wrong ones (split at commas as the
    // player splits them: trimmed, blank pieces dropped), shuffled with SplitMix64 seeded by shuffleSeed. A
    // blank correct field still gives one (empty) correct option; each correct option is found at the first
    // equal text. Look-alike commas show as commas.
    ShuffledOptions shuffledOptions() const;
    // The correct options as the player offers them: correctAnswer and every filled moreCorrectAnswers
    // entry, trimmed, look-alike commas shown as commas.
    QStringList correctOptions() const;

    // The fields the draft's kind needs that are still blank, as a teacher would name them ("a prompt",
    // "a correct answer", ...), in the editor's order.
    QStringList missingParts() const;
    // Filled (non-blank) in every field the draft's kind needs.
    bool isComplete() const { return missingParts().isEmpty(); }

    // The picture a loaded question shows (the file's "bun", trimmed); empty when it shows none.
    QString pictureName() const;
    // That picture's file beside the quiz it was read from, when the name is a safe one and the file is there.
    std::optional<QString> picturePath() const;
};

// Whether a quiz may be saved, shared or exported: a non-blank title, at least one draft, every draft
// complete.
bool canSave(const QString &title, const QList<DraftQuestion> &drafts);

// The title trimmed, or "Untitled Quiz" when nothing is left.
QString displayTitle(const QString &title);
