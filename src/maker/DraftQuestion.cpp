/*
 * Answers what the quiz maker needs to know about a draft: its kind's words, its options and what
 * it still lacks. One table ties each kind to its file word and its label, and the lookups in both
 * directions read it. correctOptions is the base for the choice kind: shuffledOptions and
 * missingParts both rely on its list never being empty. canSave then asks every draft whether
 * missingParts found nothing.
 */
#include "DraftQuestion.h"

#include "ChoiceOptions.h"
#include "QuizFileLoader.h"
#include "SeededShuffle.h"
#include "TextOrder.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>

namespace {

QString trimmed(const QString &text) { return TextOrder::trimWhitespaceAndNewlines(text); }
bool filled(const QString &text) { return !trimmed(text).isEmpty(); }

// The text is the word fromText matches exactly, while the label is only for display and can be
// reworded without touching files.
struct TypeInfo
{
    DraftQuestionType type;
    const char *text;
    const char *label;
};

// The row order is the order all() returns, and the first row is what info falls back to. A new
// kind needs a row here, or it would pass for a typed one.
constexpr TypeInfo typeTable[] = {
    {DraftQuestionType::typed, "typed", "Typed Answer"},
    {DraftQuestionType::twoChoice, "2choice", "Multiple Choice"},
    {DraftQuestionType::explain, "explain", "Explanation Question"},
    {DraftQuestionType::blank, "blank", "Fill in the Blank"},
    {DraftQuestionType::html, "html", "HTML Code"},
};

const TypeInfo &info(DraftQuestionType type)
{
    for (const TypeInfo &entry : typeTable) {
        if (entry.type == type)
            return entry;
    }
    return typeTable[0];
}

} // namespace

namespace DraftQuestionTypes {

QList<DraftQuestionType> all()
{
    QList<DraftQuestionType> list;
    for (const TypeInfo &entry : typeTable)
        list.append(entry.type);
    return list;
}

QString text(DraftQuestionType type) { return QString::fromLatin1(info(type).text); }

std::optional<DraftQuestionType> fromText(const QString &text)
{
    for (const TypeInfo &entry : typeTable) {
        if (text == QLatin1String(entry.text))
            return entry.type;
    }
    return std::nullopt;
}

QString label(DraftQuestionType type) { return QString::fromLatin1(info(type).label); }

} // namespace DraftQuestionTypes

DraftQuestion DraftQuestion::create()
{
    DraftQuestion draft;
    draft.id = QUuid::createUuid();
    // Kept in the draft, so the options come out in the same order each time they are shuffled.
    draft.shuffleSeed = QRandomGenerator::system()->generate64();
    return draft;
}

QStringList DraftQuestion::correctOptions() const
{
    // The first entry goes in even when blank, so callers can use first() without a check.
    QStringList options{ChoiceOptions::shown(trimmed(correctAnswer))};
    for (const QString &more : moreCorrectAnswers) {
        if (filled(more))
            options.append(ChoiceOptions::shown(trimmed(more)));
    }
    // A blank first field gives way once another is filled: "" with "B" becomes just "B", while
    // nothing filled at all stays one empty entry.
    if (options.size() > 1 && options.first().isEmpty())
        options.removeFirst();
    return options;
}

ShuffledOptions DraftQuestion::shuffledOptions() const
{
    // The options a player sees of the saved question: the correct ones whole, the wrong ones split.
    const QStringList correct = correctOptions();
    ShuffledOptions result;
    result.options = SeededShuffle::shuffled(correct + ChoiceOptions::pieces(QStringList{wrongAnswers}), shuffleSeed);
    for (const QString &option : std::as_const(correct)) {
        // Equal options share the first position found: with "A" entered twice as correct, both
        // lookups give the same index, and it is listed once.
        const qsizetype at = result.options.indexOf(option);
        if (!result.correctIndices.contains(at))
            result.correctIndices.append(at);
    }
    std::sort(result.correctIndices.begin(), result.correctIndices.end());
    // There is at least one index, because correctOptions never returns an empty list.
    result.correctIndex = result.correctIndices.first();
    return result;
}

QStringList DraftQuestion::missingParts() const
{
    QStringList missing;
    const auto need = [&missing](const QString &text, const char *part) {
        if (!filled(text))
            missing.append(QString::fromLatin1(part));
    };
    // A fill-in question has no prompt of its own; the text around the blank takes its place. The
    // text after the blank is not required, since a blank may end the sentence.
    if (type != DraftQuestionType::blank)
        need(prompt, "a prompt");
    switch (type) {
    case DraftQuestionType::blank:
        need(blankStart, "the text before the blank");
        need(blankAnswer, "the answer for the blank");
        break;
    case DraftQuestionType::typed:
        need(typedAnswer, "a correct answer");
        break;
    case DraftQuestionType::twoChoice: {
        // Several correct answers make a question of their own, wrong answers or not.
        const QStringList correct = correctOptions();
        // The first entry is empty only when no correct field is filled.
        if (correct.first().isEmpty())
            missing.append(QStringLiteral("a correct answer"));
        if (correct.size() < 2)
            need(wrongAnswers, "wrong answers");
        break;
    }
    case DraftQuestionType::explain:
        need(explanationAnswer, "an ideal answer");
        break;
    case DraftQuestionType::html:
        need(htmlReference, "reference code");
        break;
    }
    return missing;
}

QString DraftQuestion::pictureName() const
{
    // The leading :: picks the free function, which this method's own name would otherwise hide.
    return source ? ::pictureName(source->question) : QString();
}

std::optional<QString> DraftQuestion::picturePath() const
{
    // Found as the player finds it, so the sheet prints the picture the quiz shows.
    return source ? QuizFileLoader::questionImagePath(source->folder, source->question) : std::nullopt;
}

bool canSave(const QString &title, const QList<DraftQuestion> &drafts)
{
    // The empty list needs its own test, because all_of is true for no drafts.
    if (!filled(title) || drafts.isEmpty())
        return false;
    return std::all_of(drafts.begin(), drafts.end(), [](const DraftQuestion &d) { return d.isComplete(); });
}

QString displayTitle(const QString &title)
{
    const QString t = trimmed(title);
    return t.isEmpty() ? QCoreApplication::translate("DraftQuestion", "Untitled Quiz") : t;
}
