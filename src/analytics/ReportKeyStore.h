#pragma once

#include <QString>

#include <optional>

// Where the report key the user typed is kept: the desktop keyring when one answers, else the process
// only. Either way never the preferences, a file or a log.
class ReportKeyStore
{
public:
    virtual ~ReportKeyStore() = default;
    virtual std::optional<QString> read() const = 0;
    virtual void save(const QString &key) = 0; // replaces any earlier key
    virtual void remove() = 0;
    // Whether the key held now, or the next one saved, outlives the process.
    virtual bool keepsAcrossLaunches() const = 0;

    // The store every report screen shares (a KeyringReportKeyStore).
    static ReportKeyStore &shared();
};

// Kept in memory until the process ends.
class SessionReportKeyStore final : public ReportKeyStore
{
public:
    std::optional<QString> read() const override { return m_key; }
    void save(const QString &key) override { m_key = key; }
    void remove() override { m_key.reset(); }
    bool keepsAcrossLaunches() const override { return false; }

private:
    std::optional<QString> m_key;
};

// One Secret Service item (service "Lumoret", account "lumoretReportKey") when the keyring answers at
// creation; otherwise, or when the keyring refuses a save, the key is kept in memory for this run, like
// SessionReportKeyStore, and never anywhere else.
class KeyringReportKeyStore final : public ReportKeyStore
{
public:
    static const QString Service;
    static const QString Account;

    KeyringReportKeyStore();

    std::optional<QString> read() const override;
    void save(const QString &key) override;
    void remove() override;
    // False after the keyring refused a save, until the key is forgotten.
    bool keepsAcrossLaunches() const override { return m_keyring && !m_session.read(); }

private:
    bool m_keyring = false;
    SessionReportKeyStore m_session;
};
