#pragma once

#include <QString>

#include <optional>

// Where the report key the user typed is kept. This build has no secret store to put it in, so the key
// lives in the process only (never in the preferences, a file or a log) and is asked for again after a
// restart; a keyring backend goes behind the same three calls.
class ReportKeyStore
{
public:
    virtual ~ReportKeyStore() = default;
    virtual std::optional<QString> read() const = 0;
    virtual void save(const QString &key) = 0; // replaces any earlier key
    virtual void remove() = 0;
    // Whether a saved key outlives the process.
    virtual bool keepsAcrossLaunches() const = 0;

    // The store every report screen shares.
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
