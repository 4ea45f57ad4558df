#pragma once

#include "Result.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Where the report key the user typed is kept: the desktop keyring when one answers, else the process
// only. Either way never the preferences, a file or a log.
class ReportKeyStore : public QObject
{
    Q_OBJECT

public:
    // The key, none, or why the keyring could not be asked for one (a keyring that is there but refused).
    virtual Result<std::optional<QString>> read() const = 0;
    virtual void save(const QString &key) = 0; // replaces any earlier key
    // Forgets the key; fails with why when the keyring keeps it. A keyring that answers after this returned
    // tells its refusal through removeRefused().
    virtual Result<void> remove() = 0;
    // Whether the key held now, or the next one saved, outlives the process.
    virtual bool keepsAcrossLaunches() const = 0;

    // The store every report screen shares (a KeyringReportKeyStore).
    static ReportKeyStore &shared();

signals:
    // An answer came after the call that asked for it had returned: what read() or keepsAcrossLaunches()
    // say may be different now.
    void changed();
    // The keyring refused a remove() that had returned before it answered: why, as remove() fails.
    void removeRefused(const QString &why);
};

// Kept in memory until the process ends.
class SessionReportKeyStore final : public ReportKeyStore
{
public:
    Result<std::optional<QString>> read() const override { return m_key; }
    void save(const QString &key) override { m_key = key; }
    Result<void> remove() override
    {
        forget();
        return {};
    }
    void forget() { m_key.reset(); }
    bool keepsAcrossLaunches() const override { return false; }
    const std::optional<QString> &key() const { return m_key; }

private:
    std::optional<QString> m_key;
};

// One Secret Service item (service "Lumoret", account "lumoretReportKey") when the keyring answers at
// creation; otherwise, or when the keyring refuses a save, the key is kept in memory for this run, like
// SessionReportKeyStore, and never anywhere else.
// The keyring is asked on a thread of its own, one call after another, and waited for however long it
// takes: its prompt may be open while the user types their keyring password. The calling thread waits up to
// waitMs for the answer and then goes on with what it knew; the answer is taken when it comes (changed()).
// Meanwhile a key just saved is held in memory, so it works at once. Use it from the GUI thread.
class KeyringReportKeyStore final : public ReportKeyStore
{
public:
    static const QString Service;
    static const QString Account;
    // Long enough for a keyring that needs no prompt, short enough not to stall the screen.
    static constexpr int DefaultWaitMs = 500;

    explicit KeyringReportKeyStore(int waitMs = DefaultWaitMs);

    Result<std::optional<QString>> read() const override;
    void save(const QString &key) override;
    Result<void> remove() override;
    // False once the keyring refused the key held (or there is none), until the key is forgotten. True while
    // the keyring is still to answer.
    bool keepsAcrossLaunches() const override { return m_keyring && (!m_session.key() || m_saving > 0); }

private:
    template <typename T>
    void ask(std::function<T()> call, std::function<void(const T &)> take) const;
    // The keyring's answer to a read asked for at generation.
    void takeRead(const Result<std::optional<QString>> &key, int generation) const;

    int m_waitMs;
    bool m_keyring = true; // until the first answer says otherwise
    int m_saving = 0;      // saves the keyring has not answered yet
    // Bumped by every save and remove, so an answer read before them does not bring back an older key.
    int m_generation = 0;
    mutable bool m_reading = false;
    mutable std::optional<QString> m_stored; // what the keyring held at its last answer
    mutable std::optional<Failure> m_readRefused; // why the keyring's last answer to a read was no key
    SessionReportKeyStore m_session;              // typed here and not (yet) taken by the keyring
};
