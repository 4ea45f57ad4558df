#pragma once

#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "RecentlyDeletedBin.h"

#include <QByteArray>
#include <optional>

// The bin: items moved to "RecentlyDeleted" inside the library root, indexed under the preference
// "recentlyDeletedMetadata", restored into the root or purged after 30 days. Every operation reads,
// changes and writes the whole index within one call.
class RecentlyDeletedStore : public RecentlyDeletedBin
{
    Q_OBJECT

public:
    static constexpr const char *MetadataKey = CoreKeys::RecentlyDeletedMetadata;

    // The bin of the library at root, indexed in prefs; an empty root is the library root at the time of
    // each call (the user may move the library).
    explicit RecentlyDeletedStore(QString root = {}, Preferences &prefs = Preferences::shared(),
                                  QObject *parent = nullptr);

    // The index as stored: a failure when the data is not a list of complete entries.
    static Result<QList<DeletedFileInfo>> decode(const QByteArray &json);
    static QByteArray encode(const QList<DeletedFileInfo> &entries);

    // The index, plus an entry for every bin item named "<UUID>-<name>" that has none (dated by the
    // item's file times), so nothing in the bin is invisible or kept forever. An index that can't be
    // decoded is kept under "recentlyDeletedMetadataUnreadable-<seconds>" and rebuilt from the bin.
    QList<DeletedFileInfo> loadMetadata() override;
    void saveMetadata(const QList<DeletedFileInfo> &entries);

    // The bin name of an item: a new upper-case UUID, "-", and the name (shortened to fit a file name;
    // the index keeps the whole one).
    static QString binName(const QString &originalName);

    // On failure prints "Failed to move file to Recently Deleted: <error>" and leaves the index alone.
    Result<QString> moveToRecentlyDeleted(const QString &path) override;
    void purgeRecentlyDeleted() override;
    // Into the library root under its former name, or "<name> restored.<ext>" when that is taken; never
    // replaces a file. On failure prints "Failed to restore file: <error>".
    Result<QString> restoreFromRecentlyDeleted(const DeletedFileInfo &entry) override;
    void deletePermanently(const DeletedFileInfo &entry) override;

private:
    QString libraryRoot() const;
    // The card look stored under a file name, and writing one back under another.
    QJsonObject savedLook(const QString &name) const;
    void giveLook(const QJsonObject &look, const QString &name);
    void removeEntries(const QString &fileName);

    QString m_root;
    Preferences &m_prefs;
};
