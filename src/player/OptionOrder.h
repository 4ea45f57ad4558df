#pragma once

#include "QuizDocument.h"

#include <QStringList>
#include <cstdint>

// The options of a multiple-choice question and the stable per-window order they are shown in.
namespace OptionOrder {

// checkanswers before wronganswers, split at commas, trimmed; blank pieces are dropped.
QStringList choiceOptions(const Question &question);

// The seeded order: seed = windowSeed + djb2(prompt) + index * 7919 (wrapping), then SplitMix64 Fisher-Yates.
QStringList shuffledOptions(const QStringList &options, const QString &prompt, std::uint64_t windowSeed, int index);

// Both steps for the question at a position of the run.
QStringList displayedOptions(const Question &question, std::uint64_t windowSeed, int index);

} // namespace OptionOrder
