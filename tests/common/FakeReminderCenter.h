#pragma once

#include "ReminderCenter.h"

#include <QMap>

// A reminder centre in the test's own process: pending requests in memory, nothing shown, every change it
// was asked for kept in order. Told to fail, each change answers with that sentence, as a centre whose file
// can't be written does, and is still made in memory as the contract says. Tests of the desktop centre
// itself (its file, D-Bus) use DesktopReminderCenter.
class FakeReminderCenter final : public ReminderCenter
{
public:
    struct Change
    {
        QStringList removed;
        QList<ReminderRequest> added;
    };

    explicit FakeReminderCenter(bool available = false, QObject *parent = nullptr)
        : ReminderCenter(parent), m_available(available)
    {
    }

    // The sentence every later change fails with; empty: changes succeed again.
    void failWith(const QString &why) { m_failure = why; }
    void setAvailable(bool available)
    {
        if (available == m_available)
            return;
        m_available = available;
        emit availableChanged();
    }
    const QList<Change> &changes() const { return m_changes; }
    QList<ReminderRequest> pendingRequests() const { return m_pending.values(); }

    QList<ReminderRequest> pendingRequests(const QString &prefix) const override
    {
        QList<ReminderRequest> found;
        for (auto it = m_pending.lowerBound(prefix); it != m_pending.end() && it.key().startsWith(prefix); ++it)
            found.append(*it);
        return found;
    }
    QStringList pendingIdentifiers(const QString &prefix = QString()) const override
    {
        QStringList found;
        for (const ReminderRequest &request : pendingRequests(prefix))
            found.append(request.identifier);
        return found;
    }
    Result<void> removePending(const QStringList &identifiers) override { return replace(identifiers, {}); }
    Result<void> replace(const QStringList &removed, const QList<ReminderRequest> &added) override
    {
        m_changes.append({removed, added});
        for (const QString &identifier : removed)
            m_pending.remove(identifier);
        for (const ReminderRequest &request : added)
            m_pending.insert(request.identifier, request);
        if (!m_failure.isEmpty())
            return Failure{m_failure};
        return {};
    }
    void start() override {}
    bool available() const override { return m_available; }

private:
    QMap<QString, ReminderRequest> m_pending;
    QList<Change> m_changes;
    QString m_failure;
    bool m_available;
};
