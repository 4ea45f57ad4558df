#pragma once

#include "Clock.h"
#include "FilePaths.h"
#include "RecentlyDeletedBin.h"

#include <QHash>

// A Recently Deleted bin in the test's own process: it keeps entries for what it was asked to take and
// leaves the files where they are. Told to fail, a move or restore answers with that sentence and changes
// nothing. Tests of the bin's folder and index use RecentlyDeletedStore.
class FakeRecentlyDeletedBin final : public RecentlyDeletedBin
{
public:
    using RecentlyDeletedBin::RecentlyDeletedBin;

    // The sentence later moves and restores fail with; empty: they succeed again.
    void failWith(const QString &why) { m_failure = why; }
    // Every path a move was asked for, refused ones too.
    const QStringList &asked() const { return m_asked; }

    QList<DeletedFileInfo> loadMetadata() override { return m_entries; }
    Result<QString> moveToRecentlyDeleted(const QString &path) override
    {
        m_asked.append(path);
        if (!m_failure.isEmpty())
            return Failure{m_failure};
        const QString original = FilePaths::lastComponent(path);
        const QString name = QString::number(m_asked.size()) + u'-' + original;
        m_entries.append({name, original, Clock::current().now()});
        m_paths.insert(name, path);
        return name;
    }
    void purgeRecentlyDeleted() override {}
    Result<QString> restoreFromRecentlyDeleted(const DeletedFileInfo &entry) override
    {
        if (!m_failure.isEmpty())
            return Failure{m_failure};
        if (!m_entries.removeOne(entry))
            return Failure{QStringLiteral("It is no longer in Recently Deleted.")};
        return m_paths.take(entry.fileName);
    }
    void deletePermanently(const DeletedFileInfo &entry) override
    {
        m_entries.removeOne(entry);
        m_paths.remove(entry.fileName);
    }

private:
    QList<DeletedFileInfo> m_entries;
    QHash<QString, QString> m_paths; // bin name -> where it came from
    QStringList m_asked;
    QString m_failure;
};
