#pragma once

#include "CoreKeys.h"
#include "LibraryStorage.h"
#include "Preferences.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One item of the recently deleted bin.
struct DeletedFileInfo
{
    QString fileName;     // its name inside "RecentlyDeleted": "<UUID>-<originalName>"
    QString originalName; // its name before it was deleted
    QDateTime deletedDate;

    bool operator==(const DeletedFileInfo &other) const = default;

    // The moment the item is purged: 30 calendar days after deletion.
    QDateTime expiry() const;
    // Whole days until expiry() from Clock::current(), never below 0; an item deleted a moment ago has 29.
    int daysRemaining() const;
};

// The bin: items moved to "RecentlyDeleted" inside the library root, indexed under the preference
// "recentlyDeletedMetadata", restored into the root or purged after 30 days. Every operation reads,
// changes and writes the whole index within one call.
class RecentlyDeletedStore
{
public:
    static constexpr const char *MetadataKey = CoreKeys::RecentlyDeletedMetadata;
    static constexpr int RetentionDays = 30;

    // The index as stored: a failure when the data is not a list of complete entries.
    static Result<QList<DeletedFileInfo>> decode(const QByteArray &json);
    static QByteArray encode(const QList<DeletedFileInfo> &entries);

    // The index, plus an entry for every bin item named "<UUID>-<name>" that has none (dated by the
    // item's file times), so nothing in the bin is invisible or kept forever. An index that can't be
    // decoded is kept under "recentlyDeletedMetadataUnreadable-<seconds>" and rebuilt from the bin.
    static QList<DeletedFileInfo> loadMetadata(Preferences &prefs = Preferences::shared(),
                                               const QString &root = LibraryRoot::root());
    static void saveMetadata(const QList<DeletedFileInfo> &entries, Preferences &prefs = Preferences::shared());

    // The bin name of an item: a new upper-case UUID, "-", and the name (shortened to fit a file name;
    // the index keeps the whole one).
    static QString binName(const QString &originalName);

    // Purges, then moves the item into the bin and records it. Returns the bin name; on failure prints
    // "Failed to move file to Recently Deleted: <error>", returns why and leaves the index alone.
    static Result<QString> moveToRecentlyDeleted(const QString &path, const QString &root = LibraryRoot::root(),
                                                 Preferences &prefs = Preferences::shared());
    // Removes the items deleted more than 30 days ago and their entries.
    static void purgeRecentlyDeleted(const QString &root = LibraryRoot::root(),
                                     Preferences &prefs = Preferences::shared());
    // Moves the item back into the library root under its former name, or "<name> restored.<ext>" when
    // that is taken; never replaces a file. Returns the restored path; on failure prints
    // "Failed to restore file: <error>", returns why and keeps the entry.
    static Result<QString> restoreFromRecentlyDeleted(const DeletedFileInfo &entry,
                                                      const QString &root = LibraryRoot::root(),
                                                      Preferences &prefs = Preferences::shared());
    // Removes the item for good (failures ignored) and drops its entry.
    static void deletePermanently(const DeletedFileInfo &entry, const QString &root = LibraryRoot::root(),
                                  Preferences &prefs = Preferences::shared());
};
