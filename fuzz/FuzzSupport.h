#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private home for the process and the checks on a reader's outcome.
namespace FuzzSupport {

// Points HOME and the XDG folders at a fresh private folder (removed at exit), makes the QCoreApplication
// the readers expect, and silences Qt's messages and the diagnostics lines. Call from LLVMFuzzerInitialize.
void initialize(int *argc, char ***argv);

QByteArray bytes(const uint8_t *data, size_t size);

// Writes the input to "input.<suffix>" in the private folder, for readers that take a path.
QString writeInput(const uint8_t *data, size_t size, const QString &suffix);

// A failure reaches the user as one line of reasonable length: a message that breaks the line or runs
// past the limit aborts, so the fuzzer keeps the input.
void checkMessage(const QString &message);

// With LUMORET_FUZZ_VERBOSE set, prints what the reader made of the input (for the regression runs).
void report(const QString &outcome);

} // namespace FuzzSupport
