/*
 * Keeps deleted library items in a bin folder with an index of them in the preferences, and works
 * out how long an item may still stay. Folder and index can drift apart, so a load merges the two:
 * the stored entries first, then the items found only in the folder. A change acts on the file
 * first, then loads the index, edits the list and saves it whole; no list is kept between calls.
 * Names read from the index are checked before they become paths, and the look of a card travels
 * with its entry from deletion to restoration.
 */
#include "RecentlyDeletedStore.h"

#include "Clock.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "Json.h"
#include "MessageText.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

const QString metadataKey = QString::fromLatin1(RecentlyDeletedStore::MetadataKey);

// A UUID text, "-", then at least one character of the former name.
constexpr qsizetype UuidLength = 36;

// The path of a bin item named by the index. The name must be one plain component (an index entry
// can't point anywhere else); a symlink item is the link itself, which is moved or removed, never followed.
std::optional<QString> binItemPath(const QString &bin, const QString &name)
{
    const std::optional<QString> component = SafeFileName::component(name);
    // A name with a folder in it differs from its last component, so it is refused here rather
    // than shortened to the name of some other item.
    if (!component || *component != name)
        return std::nullopt;
    const QString path = FilePaths::joined(bin, name);
    if (QFileInfo(path).isSymLink())
        return path;
    return SafeFileName::resolveInside(bin, name);
}

// Gives back what binName put after the UUID, or nothing for a file that was not named that way.
// The shortest accepted name has 38 characters: 36 for the UUID, the "-" and one more. The result
// can be shorter than the real former name, since binName cuts long ones.
std::optional<QString> originalNameOfBinItem(const QString &name)
{
    if (name.size() <= UuidLength + 1 || name.at(UuidLength) != u'-')
        return std::nullopt;
    if (QUuid::fromString(QStringView(name).left(UuidLength)).isNull())
        return std::nullopt;
    return name.mid(UuidLength + 1);
}

// When the item arrived in the bin, as far as the file system knows: a move keeps the modification time,
// but changes the status time, so the later of the two never dates an item too early.
QDateTime arrivalTime(const QFileInfo &info)
{
    const QDateTime modified = info.lastModified();
    const QDateTime changed = info.metadataChangeTime();
    if (!changed.isValid())
        return modified;
    if (!modified.isValid())
        return changed;
    // A file last edited in January and moved here in March is dated March, so its 30 days don't
    // start in January.
    return std::max(modified, changed);
}

// Adds an entry for every bin item that the index doesn't know.
QList<DeletedFileInfo> withUnindexedItems(QList<DeletedFileInfo> entries, const QString &root)
{
    const QString bin = FilePaths::joined(root, QString::fromLatin1(LibraryStorage::RecentlyDeletedName));
    if (!QFileInfo(bin).isDir())
        return entries;
    // Entries are matched to items by bin name alone; an entry whose item is gone stays in the
    // list.
    QSet<QString> known;
    for (const DeletedFileInfo &entry : std::as_const(entries))
        known.insert(entry.fileName);
    QList<DeletedFileInfo> found;
    // Hidden and system entries are asked for too, as a deleted item may have a name starting with
    // a dot, and on Unix a broken link is listed only with System.
    const QFileInfoList items =
        QDir(bin).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : items) {
        const QString name = item.fileName();
        if (known.contains(name))
            continue;
        const std::optional<QString> original = originalNameOfBinItem(name);
        const QDateTime date = arrivalTime(item);
        // Files that don't follow the naming scheme are left out, so they are neither shown nor
        // purged.
        if (original && date.isValid())
            found.append({name, *original, date.toUTC()});
    }
    // Only the newly found items are sorted, oldest first; the stored entries keep their order in
    // front of them.
    std::stable_sort(found.begin(), found.end(), [](const DeletedFileInfo &a, const DeletedFileInfo &b) {
        return a.deletedDate < b.deletedDate;
    });
    entries.append(found);
    return entries;
}

} // namespace

RecentlyDeletedStore::RecentlyDeletedStore(QString root, Preferences &prefs, QObject *parent)
    : RecentlyDeletedBin(parent), m_root(std::move(root)), m_prefs(prefs)
{
}

QString RecentlyDeletedStore::libraryRoot() const
{
    return m_root.isEmpty() ? LibraryRoot::root() : m_root;
}

// Drops every entry with this bin name. As the list comes from loadMetadata, saving it also writes
// down items that had no entry until now.
void RecentlyDeletedStore::removeEntries(const QString &fileName)
{
    QList<DeletedFileInfo> entries = loadMetadata();
    entries.removeIf([&](const DeletedFileInfo &e) { return e.fileName == fileName; });
    saveMetadata(entries);
}

QDateTime DeletedFileInfo::expiry() const
{
    // Added in local time, so the expiry falls at the same clock time even when daylight saving
    // changes in between. An invalid date stays invalid, which daysRemaining reports as 0.
    return deletedDate.toLocalTime().addDays(RecentlyDeletedStore::RetentionDays);
}

int DeletedFileInfo::daysRemaining() const
{
    const QDateTime end = expiry();
    const QDateTime now = Clock::current().now().toLocalTime();
    if (!end.isValid() || end <= now)
        return 0;
    // Whole calendar days: the largest n with now + n days not after the expiry.
    qint64 days = now.date().daysTo(end.date());
    // The date difference ignores the time of day and can be one too many. Deleted on 1 March at
    // 10:00, an item expires on 31 March at 10:00; at 10:01 on 1 March the dates are 30 days
    // apart, but now plus 30 days is past the expiry, so the result is 29.
    while (days > 0 && now.addDays(days) > end)
        --days;
    return int(std::max<qint64>(days, 0));
}

namespace {

// Only the look's own keys, each with a value of the type its key stores: anything else in a hand-edited
// index is dropped rather than written into the preferences.
QJsonObject lookOf(const QJsonObject &stored)
{
    QJsonObject look;
    for (const char *prefix : CoreKeys::QuizLookPrefixes) {
        const QString key = QString::fromLatin1(prefix);
        const QJsonValue value = stored.value(key);
        const bool flag = key == QLatin1String(PreferenceKeys::QuizPinnedPrefix.text);
        // A number must be whole: 2.0 passes, while 2.5 doesn't equal its integer reading and is
        // dropped.
        if (flag ? value.isBool() : value.isDouble() && value.toDouble() == double(value.toInteger()))
            look.insert(key, value);
    }
    return look;
}

} // namespace

// Reads the preferences kept under prefix + name, but files the values under the prefix alone, so
// that giveLook can attach them to another name. A preference that is not set leaves no key
// behind.
QJsonObject RecentlyDeletedStore::savedLook(const QString &name) const
{
    QJsonObject look;
    for (const char *prefix : CoreKeys::QuizLookPrefixes) {
        const QString key = QLatin1String(prefix) + name;
        if (key.startsWith(QLatin1String(PreferenceKeys::QuizPinnedPrefix.text))) {
            if (const std::optional<bool> flag = m_prefs.boolValue(key))
                look.insert(QLatin1String(prefix), *flag);
        } else if (const std::optional<qint64> value = m_prefs.intValue(key)) {
            look.insert(QLatin1String(prefix), *value);
        }
    }
    return look;
}

void RecentlyDeletedStore::giveLook(const QJsonObject &look, const QString &name)
{
    // The JSON type picks the setter, which relies on lookOf and savedLook letting in only flags
    // and whole numbers. Keys missing from the look are not touched in the preferences.
    for (auto it = look.begin(); it != look.end(); ++it) {
        const QString key = it.key() + name;
        if (it->isBool())
            m_prefs.setBool(key, it->toBool());
        else
            m_prefs.setInt(key, it->toInteger());
    }
}

// One bad entry fails the whole list; loadMetadata then sets the value aside instead of going on
// with a part of it.
Result<QList<DeletedFileInfo>> RecentlyDeletedStore::decode(const QByteArray &json)
{
    const Result<QJsonArray> array = Json::parseArray(json);
    if (!array)
        return array.failure();
    QList<DeletedFileInfo> entries;
    for (qsizetype i = 0; i < array->size(); ++i) {
        const QString path = QStringLiteral("[%1]").arg(i);
        if (!array->at(i).isObject())
            return Failure{path + QStringLiteral(": expected an object")};
        Json::Reader reader(array->at(i).toObject(), path);
        DeletedFileInfo entry;
        entry.fileName = reader.requiredString(QStringLiteral("fileName"));
        entry.originalName = reader.requiredString(QStringLiteral("originalName"));
        entry.deletedDate = reader.requiredDate(QStringLiteral("deletedDate"));
        entry.look = lookOf(reader.optionalObject(QStringLiteral("look")).value_or(QJsonObject()));
        // Checked once after all the fields, and before the entry is added, so a half-read entry
        // never reaches the list.
        if (!reader.ok())
            return Failure{reader.error()};
        entries.append(entry);
    }
    return entries;
}

QByteArray RecentlyDeletedStore::encode(const QList<DeletedFileInfo> &entries)
{
    Json::Value array = Json::Value::array();
    for (const DeletedFileInfo &entry : entries) {
        Json::Value record = Json::Value::object()
                                 .insert(QStringLiteral("fileName"), entry.fileName)
                                 .insert(QStringLiteral("originalName"), entry.originalName)
                                 .insert(QStringLiteral("deletedDate"), Json::Value::date(entry.deletedDate));
        // Left out when empty, so an index without looks is written as before. Older readers skip it.
        if (!entry.look.isEmpty())
            record.insert(QStringLiteral("look"), Json::Value::fromQt(entry.look));
        array.append(std::move(record));
    }
    // Empty bytes stand for a failed encoding; an empty list still gives a JSON array.
    // saveMetadata relies on this difference.
    return array.compact().valueOr(QByteArray());
}

QList<DeletedFileInfo> RecentlyDeletedStore::loadMetadata()
{
    const QString root = libraryRoot();
    // No index yet is not an error: the list is whatever the folder holds, and it is not saved
    // here.
    if (!m_prefs.contains(metadataKey))
        return withUnindexedItems({}, root);
    const std::optional<QByteArray> data = m_prefs.bytesValue(metadataKey);
    QString error = QStringLiteral("the value is not data");
    if (data) {
        const Result<QList<DeletedFileInfo>> entries = decode(*data);
        if (entries)
            return withUnindexedItems(*entries, root);
        error = entries.error();
    }

    // Never replaced by an empty list: the unreadable value stays under a key of its own, and the
    // index is rebuilt from what is in the bin.
    const QString base =
        QStringLiteral("%1Unreadable-%2").arg(metadataKey).arg(Clock::current().now().toSecsSinceEpoch());
    QString asideKey = base;
    // Two unreadable values within the same second must not overwrite each other: the second key
    // ends in "-2", the third in "-3".
    for (int n = 2; m_prefs.contains(asideKey); ++n)
        asideKey = base + u'-' + QString::number(n);
    // The copy has to be made before saveMetadata below overwrites the original key.
    m_prefs.setValue(asideKey, m_prefs.value(metadataKey));
    Diagnostics::print(Diagnostics::library(), QStringLiteral("Recently Deleted: the index could not be read (%1); kept it as %2 and "
                                      "rebuilt it from the bin folder")
                           .arg(error, asideKey));
    const QList<DeletedFileInfo> rebuilt = withUnindexedItems({}, root);
    saveMetadata(rebuilt);
    return rebuilt;
}

void RecentlyDeletedStore::saveMetadata(const QList<DeletedFileInfo> &entries)
{
    const QByteArray data = encode(entries);
    // If encoding failed, the index already stored is kept rather than replaced by nothing.
    if (!data.isEmpty())
        m_prefs.setBytes(metadataKey, data);
}

QString RecentlyDeletedStore::binName(const QString &originalName)
{
    const QString prefix = Json::uuidText(QUuid::createUuid()) + u'-';
    // The limit is 255 bytes of UTF-8, not characters. The UUID and "-" take 37 of them, which
    // leaves 218 for the name.
    return prefix + TextOrder::graphemePrefixUtf8(originalName, 255 - prefix.toUtf8().size());
}

Result<QString> RecentlyDeletedStore::moveToRecentlyDeleted(const QString &path)
{
    purgeRecentlyDeleted();
    const QString original = FilePaths::lastComponent(path);
    const QString name = binName(original);
    // An empty last component, as in a path that ends in no name, fails before any file is
    // touched. The rename doesn't replace an existing file.
    const Result<void> moved = original.isEmpty()
        ? Result<void>(Failure{tr("\u201C%1\u201D is not a file.").arg(MessageText::quoted(path))})
        : SafeFileName::renameNoReplace(path, FilePaths::joined(LibraryStorage::recentlyDeletedFolder(libraryRoot()), name));
    if (!moved) {
        Diagnostics::print(Diagnostics::library(), QStringLiteral("Failed to move file to Recently Deleted:"), moved.error());
        // Why the move failed is in the log line above: the sentence says what became of the file.
        return Failure{QCoreApplication::translate("RecentlyDeletedStore", "\u201C%1\u201D couldn\u2019t be moved to Recently "
                                                                           "Deleted, so it was not deleted.")
                           .arg(MessageText::quoted(original))};
    }
    // Loaded only after the move succeeded, so a failed move never adds an entry.
    QList<DeletedFileInfo> entries = loadMetadata();
    // The item is already in the bin, so the load may have listed it as unindexed.
    entries.removeIf([&](const DeletedFileInfo &e) { return e.fileName == name; });
    // The entry keeps the full former name even when the bin name was shortened. The look is
    // copied; the preferences under the old name stay as they are.
    entries.append({name, original, Clock::current().now(), savedLook(original)});
    saveMetadata(entries);
    return name;
}

void RecentlyDeletedStore::purgeRecentlyDeleted()
{
    // Counted in local time like expiry(). On 31 March at 10:00 the cutoff is 1 March at 10:00: an
    // item deleted at 09:59 goes, one deleted at exactly 10:00 stays.
    QDateTime cutoff = Clock::current().now().toLocalTime().addDays(-RetentionDays);
    if (!cutoff.isValid())
        cutoff = Clock::current().now();
    const QString bin = LibraryStorage::recentlyDeletedFolder(libraryRoot());
    for (const DeletedFileInfo &entry : loadMetadata()) {
        if (entry.deletedDate < cutoff) {
            // An entry whose name is refused has no file removed for it, but is still dropped from
            // the index below.
            if (const std::optional<QString> item = binItemPath(bin, entry.fileName))
                LibraryStorage::removeItem(*item);
        }
    }
    // Filtered with the same cutoff as the loop, so the entries dropped are the ones just handled.
    // Saving also fixes the dates of items that had no entry.
    QList<DeletedFileInfo> entries = loadMetadata();
    entries.removeIf([&](const DeletedFileInfo &e) { return e.deletedDate < cutoff; });
    saveMetadata(entries);
}

Result<QString> RecentlyDeletedStore::restoreFromRecentlyDeleted(const DeletedFileInfo &entry)
{
    const QString root = libraryRoot();
    const auto fail = [](const QString &error) -> Result<QString> {
        Diagnostics::print(Diagnostics::library(), QStringLiteral("Failed to restore file:"), error);
        return Failure{error};
    };
    const std::optional<QString> source = binItemPath(LibraryStorage::recentlyDeletedFolder(root), entry.fileName);
    // A name that passes the check may still belong to an item that has since vanished from the
    // folder.
    if (!source || !FilePaths::nameTaken(*source))
        return fail(tr("\u201C%1\u201D is no longer in Recently Deleted.")
                        .arg(MessageText::quoted(entry.originalName)));
    // The stored name comes from outside: only its last component is used, and only inside the root.
    const std::optional<QString> name = SafeFileName::component(entry.originalName);
    std::optional<QString> destination = name ? SafeFileName::resolveInside(root, *name) : std::nullopt;
    if (destination && FilePaths::nameTaken(*destination)) {
        // "Quiz.json" becomes "Quiz restored.json". Only this one alternative is tried; if it is
        // taken too, the restore fails and the item stays in the bin.
        const QString restored = LibraryStorage::deletingPathExtension(*name) + QStringLiteral(" restored.")
                                 + LibraryStorage::pathExtension(*name);
        destination = SafeFileName::resolveInside(root, restored);
        if (destination && FilePaths::nameTaken(*destination))
            return fail(QStringLiteral("\u201C%1\u201D can\u2019t be restored: the library already holds \u201C%2\u201D "
                                       "and \u201C%3\u201D.")
                            .arg(MessageText::quoted(entry.originalName), MessageText::quoted(*name),
                                 MessageText::quoted(restored)));
    }
    if (!destination)
        return fail(tr("\u201C%1\u201D can\u2019t be restored under that name.")
                        .arg(MessageText::quoted(entry.originalName)));
    // The earlier checks only choose the name; the rename itself refuses to replace a file that
    // turned up in the meantime.
    if (const Result<void> moved = SafeFileName::renameNoReplace(*source, *destination); !moved)
        return fail(moved.error());
    // Uses the name the file really got, so a file restored as "Quiz restored.json" doesn't change
    // the look of the "Quiz.json" already there. Look and entry are touched only after the move
    // has succeeded.
    giveLook(entry.look, FilePaths::lastComponent(*destination));
    removeEntries(entry.fileName);
    return *destination;
}

void RecentlyDeletedStore::deletePermanently(const DeletedFileInfo &entry)
{
    if (const std::optional<QString> item =
            binItemPath(LibraryStorage::recentlyDeletedFolder(libraryRoot()), entry.fileName))
        LibraryStorage::removeItem(*item);
    // The entry goes whether or not the file could be removed. An item left behind is listed again
    // by the next load, dated by its file times, if its name still fits the scheme.
    removeEntries(entry.fileName);
}

#include "moc_RecentlyDeletedStore.cpp"
