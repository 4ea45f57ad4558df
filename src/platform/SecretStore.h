#pragma once

#include "Result.h"

#include <QString>

#include <optional>

// Secrets kept in the desktop's Secret Service (GNOME Keyring, KWallet) over D-Bus, one text per
// (service, account) pair, never in the preferences, a log or a file. A call is bounded in time: with no
// session bus, no keyring, or a keyring that does not answer (a pending unlock prompt), it returns a Failure
// after at most timeoutMs instead of hanging, and it never logs; with NoTimeout it waits for the answer
// however long the user takes over the keyring's prompt. Calls block the calling thread while the keyring
// answers (call those without a limit off the GUI thread); any thread may call.
namespace SecretStore {

constexpr int DefaultTimeoutMs = 5000;
constexpr int NoTimeout = -1;

enum class Code {
    Unreachable = 1, // no session bus or no Secret Service on it
    TimedOut,        // the keyring did not answer in time
    Refused,         // it answered with an error (locked, dismissed prompt)
};
constexpr const char *failureDomain(Code) { return "SecretStore"; }

// The stored text, or nothing when no such secret exists (or it is not UTF-8 text).
Result<std::optional<QString>> read(const QString &service, const QString &account,
                                    int timeoutMs = DefaultTimeoutMs);
// Stores secret under the pair, replacing any earlier one; label is what keyring managers show.
Result<void> save(const QString &service, const QString &account, const QString &label, const QString &secret,
                  int timeoutMs = DefaultTimeoutMs);
// Deletes the pair's secret; deleting one that does not exist succeeds. One in a locked keyring fails
// (Refused), as the keyring keeps it.
Result<void> remove(const QString &service, const QString &account, int timeoutMs = DefaultTimeoutMs);

} // namespace SecretStore
