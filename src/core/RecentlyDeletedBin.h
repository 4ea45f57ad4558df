#pragma once

#include "Result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// One item of the recently deleted bin.
struct DeletedFileInfo
{
    QString fileName;     // its name inside "RecentlyDeleted": "<UUID>-<originalName>"
    QString originalName; // its name before it was deleted
    QDateTime deletedDate;
    // The card's look as it was (the per-file look keys' values by prefix, CoreKeys::QuizLookPrefixes),
    // handed to the restored file so it comes back as it went; empty when it had none.
    QJsonObject look = {};

    bool operator==(const DeletedFileInfo &other) const = default;

    // The moment the item is purged: 30 calendar days after deletion.
    QDateTime expiry() const;
    // Whole days until expiry() from Clock::current(), never below 0; an item deleted a moment ago has 29.
    int daysRemaining() const;
};

// The recently deleted bin: a deleted item waits there to be restored or purged. The library's models are
// handed the one the application made (RecentlyDeletedStore); tests hand in one on a folder of their own.
class RecentlyDeletedBin : public QObject
{
    Q_OBJECT

public:
    static constexpr int RetentionDays = 30;

    using QObject::QObject;

    // The index, in stored order.
    virtual QList<DeletedFileInfo> loadMetadata() = 0;
    // Purges, then moves the item into the bin and records it. Returns the bin name, or why it stays.
    virtual Result<QString> moveToRecentlyDeleted(const QString &path) = 0;
    // Removes the items deleted more than RetentionDays ago and their entries.
    virtual void purgeRecentlyDeleted() = 0;
    // Moves the item back into the library. Returns the restored path, or why the entry stays.
    virtual Result<QString> restoreFromRecentlyDeleted(const DeletedFileInfo &entry) = 0;
    // Removes the item for good (failures ignored) and drops its entry.
    virtual void deletePermanently(const DeletedFileInfo &entry) = 0;
};
