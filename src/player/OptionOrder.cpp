/*
 * Collects a question's options and shuffles them with a seed built from the window, the prompt
 * and the position, so equal inputs repeat the same order.
 */
#include "OptionOrder.h"

#include "ChoiceOptions.h"
#include "SeededShuffle.h"

namespace OptionOrder {

QStringList choiceOptions(const Question &question)
{
    return ChoiceOptions::all(question);
}

QStringList shuffledOptions(const QStringList &options, const QString &prompt, std::uint64_t windowSeed, int index)
{
    // A negative index counts as 0; index 2 adds 15838.
    const std::uint64_t seed = windowSeed + SeededShuffle::djb2(prompt)
                               + static_cast<std::uint64_t>(qMax(0, index)) * 7919u;
    return SeededShuffle::shuffled(options, seed);
}

QStringList displayedOptions(const Question &question, std::uint64_t windowSeed, int index)
{
    return shuffledOptions(choiceOptions(question), question.prompts.value(0), windowSeed, index);
}

} // namespace OptionOrder
