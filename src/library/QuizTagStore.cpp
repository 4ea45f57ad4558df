/*
 * Keeps quiz tags and their links to files as two JSON values in the preferences: a list of tags,
 * and a map from file name to tag ids. Nothing is cached; reads decode the stored value, and a
 * change writes it back whole. Reading treats a value that can't be decoded as empty, so changes
 * fetch theirs through tagsForWriting() or assignmentsForWriting(), which refuse such a value
 * before it can be replaced. QuizTags puts these functions behind string ids for the screens,
 * keeps the text of the last failure and relays preference changes as changed().
 */
#include "QuizTagStore.h"

#include "AppTheme.h"
#include "FilePaths.h"
#include "Json.h"
#include "Preferences.h"
#include "TextOrder.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

namespace {

const QString allTagsKey = QString::fromLatin1(QuizTagStore::AllTagsKey);
const QString assignmentsKey = QString::fromLatin1(QuizTagStore::AssignmentsKey);

Failure unreadableTags()
{
    return Failure{QCoreApplication::translate(
        "QuizTagStore", "The stored tags could not be read, so nothing was changed. Your tags are kept as they are.")};
}

Failure unreadableAssignments()
{
    return Failure{QCoreApplication::translate(
        "QuizTagStore",
        "The stored tag assignments could not be read, so nothing was changed. They are kept as they are.")};
}

// One bad entry rejects the whole list. Skipping it would look harmless when reading, but the next
// change writes back what was decoded and would erase the skipped tag for good.
std::optional<QList<QuizTag>> decodeTags(const QByteArray &bytes)
{
    const Result<QJsonArray> array = Json::parseArray(bytes);
    if (!array)
        return std::nullopt;
    QList<QuizTag> tags;
    tags.reserve(array->size());
    for (const QJsonValue &value : *array) {
        if (!value.isObject())
            return std::nullopt;
        Json::Reader reader(value.toObject());
        QuizTag tag;
        tag.id = reader.requiredUuid(QStringLiteral("id"));
        tag.name = reader.requiredString(QStringLiteral("name"));
        tag.colorIndex = reader.requiredInt(QStringLiteral("colorIndex"));
        // The reader is asked once, after the three fields, so a failure in any of them rejects
        // the entry.
        if (!reader.ok())
            return std::nullopt;
        tags.append(tag);
    }
    return tags;
}

// The stored order, unsorted; nullopt when present but unreadable.
std::optional<QList<QuizTag>> storedTags(Preferences &prefs)
{
    const std::optional<QByteArray> bytes = prefs.bytesValue(allTagsKey);
    // No bytes can mean two things: the key is absent, which is an ordinary empty list, or it
    // holds something other than bytes, which counts as unreadable.
    if (!bytes)
        return prefs.contains(allTagsKey) ? std::nullopt : std::optional<QList<QuizTag>>(QList<QuizTag>{});
    return decodeTags(*bytes);
}

using Assignments = QMap<QString, QList<QUuid>>;

// Follows the rules of storedTags() and decodeTags(): an absent key is an empty map, and one wrong
// value makes the whole map unreadable.
std::optional<Assignments> storedAssignments(Preferences &prefs)
{
    const std::optional<QByteArray> bytes = prefs.bytesValue(assignmentsKey);
    if (!bytes)
        return prefs.contains(assignmentsKey) ? std::nullopt : std::optional<Assignments>(Assignments{});
    const Result<QJsonObject> object = Json::parseObject(*bytes);
    if (!object)
        return std::nullopt;
    Assignments result;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it->isArray())
            return std::nullopt;
        const QJsonArray array = it->toArray();
        QList<QUuid> ids;
        ids.reserve(array.size());
        for (const QJsonValue &value : array) {
            const std::optional<QUuid> id = Json::uuidFromText(value.toString());
            // toString() gives an empty string for a value of another type, so the type is tested
            // as well as the id.
            if (!value.isString() || !id)
                return std::nullopt;
            ids.append(*id);
        }
        result.insert(it.key(), ids);
    }
    return result;
}

// The list allTags() gives, or the failure that keeps an unreadable one from being replaced.
Result<QList<QuizTag>> tagsForWriting(Preferences &prefs)
{
    // allTags() can't tell an unreadable list from an empty one, so the question has to be asked
    // before it is called.
    if (QuizTagStore::allTagsUnreadable(prefs))
        return unreadableTags();
    return QuizTagStore::allTags(prefs);
}

Result<Assignments> assignmentsForWriting(Preferences &prefs)
{
    std::optional<Assignments> assignments = storedAssignments(prefs);
    if (!assignments)
        return unreadableAssignments();
    return std::move(*assignments);
}

// Assignments are keyed by the last path component alone. A file therefore keeps its tags when its
// folder is moved or renamed, and two files of the same name in different folders share one entry.
// Code that reads or writes the map by path has to go through here, or its keys won't match.
QString fileName(const QString &file)
{
    return FilePaths::lastComponent(file);
}

} // namespace

const QStringList &QuizTag::palette()
{
    return AppTheme::namedColors();
}

QString QuizTag::color(qint64 colorIndex)
{
    const QStringList &colors = palette();
    // An index outside 0 to PaletteSize - 1 shows the last colour, so a stored number of any size
    // can be drawn.
    return colors.at(colorIndex >= 0 && colorIndex < PaletteSize ? colorIndex : PaletteSize - 1);
}

qint64 QuizTag::nextColorIndex(qint64 colorIndex)
{
    // index + 1 can only overflow for a non-negative index, where reducing first gives the same remainder.
    if (colorIndex < 0)
        return (colorIndex + 1) % PaletteSize;
    // PaletteSize - 1 goes on to 0. The largest qint64 is reduced before 1 is added, so it doesn't
    // overflow; in the branch above, -1 becomes 0.
    return (colorIndex % PaletteSize + 1) % PaletteSize;
}

size_t qHash(const QuizTag &tag, size_t seed) noexcept
{
    return qHashMulti(seed, tag.id, tag.name, tag.colorIndex);
}

namespace QuizTagStore {

QList<QuizTag> allTags(Preferences &prefs)
{
    QList<QuizTag> tags = storedTags(prefs).value_or(QList<QuizTag>{});
    // The sort is stable, so names that collate as equal keep their stored order. Changes to the
    // tags start from this list, so they also store it in name order.
    std::stable_sort(tags.begin(), tags.end(), [](const QuizTag &a, const QuizTag &b) {
        return TextOrder::localizedCaseInsensitiveCollate(a.name, b.name) < 0;
    });
    return tags;
}

// Replaces the stored list without looking at it. Call it with a list from tagsForWriting(), or an
// unreadable value is lost.
void saveAllTags(Preferences &prefs, const QList<QuizTag> &tags)
{
    Json::Value array = Json::Value::array();
    for (const QuizTag &tag : tags) {
        Json::Value object = Json::Value::object();
        object.insert(QStringLiteral("id"), Json::Value::uuid(tag.id));
        object.insert(QStringLiteral("name"), tag.name);
        object.insert(QStringLiteral("colorIndex"), tag.colorIndex);
        array.append(object);
    }
    if (const Result<QByteArray> bytes = array.compact())
        prefs.setBytes(allTagsKey, *bytes);
}

bool allTagsUnreadable(Preferences &prefs)
{
    return !storedTags(prefs).has_value();
}

bool assignmentsUnreadable(Preferences &prefs)
{
    return !storedAssignments(prefs).has_value();
}

Result<QuizTag> createTag(Preferences &prefs, const QString &name, std::optional<qint64> colorIndex)
{
    Result<QList<QuizTag>> tags = tagsForWriting(prefs);
    if (!tags)
        return tags.failure();
    // -1 means no colour has been picked yet; the search loop stops as soon as the value is 0 or
    // more. A colour passed in by the caller is stored as it is.
    qint64 color = -1;
    if (colorIndex) {
        color = *colorIndex;
    } else {
        QSet<qint64> used;
        for (const QuizTag &tag : *tags)
            used.insert(tag.colorIndex);
        // Takes the lowest free index: with 0, 1 and 3 in use, a new tag gets 2. A stored index
        // outside the palette sits in the set but takes up no place.
        for (qint64 i = 0; i < PaletteSize && color < 0; ++i)
            if (!used.contains(i))
                color = i;
        // With the whole palette in use, any entry from 0 to PaletteSize - 1 may repeat.
        if (color < 0)
            color = QRandomGenerator::system()->bounded(PaletteSize);
    }
    const QuizTag tag{QUuid::createUuid(), name, color};
    // Appended after the sorted tags, so the stored list may be out of order until allTags() sorts
    // it again.
    tags->append(tag);
    saveAllTags(prefs, *tags);
    return tag;
}

Result<void> renameTag(Preferences &prefs, const QUuid &id, const QString &name)
{
    const QString trimmed = TextOrder::trimWhitespaceAndNewlines(name);
    // A blank name is no failure: the tag keeps its old name and the caller gets success.
    if (trimmed.isEmpty())
        return {};
    Result<QList<QuizTag>> tags = tagsForWriting(prefs);
    if (!tags)
        return tags.failure();
    for (QuizTag &tag : *tags) {
        if (tag.id == id) {
            tag.name = trimmed;
            saveAllTags(prefs, *tags);
            // Saving inside the loop means an id that matches no tag writes nothing, and that too
            // counts as success.
            break;
        }
    }
    return {};
}

// The index is stored unreduced; QuizTag::color() deals with one outside the palette.
Result<void> setColor(Preferences &prefs, qint64 colorIndex, const QUuid &id)
{
    Result<QList<QuizTag>> tags = tagsForWriting(prefs);
    if (!tags)
        return tags.failure();
    for (QuizTag &tag : *tags) {
        if (tag.id == id) {
            tag.colorIndex = colorIndex;
            saveAllTags(prefs, *tags);
            break;
        }
    }
    return {};
}

Result<void> deleteTags(Preferences &prefs, const QUuid &id)
{
    // Both values are checked first, so a refusal leaves the two consistent.
    Result<QList<QuizTag>> tags = tagsForWriting(prefs);
    if (!tags)
        return tags.failure();
    Result<Assignments> assignments = assignmentsForWriting(prefs);
    if (!assignments)
        return assignments.failure();
    tags->removeIf([&](const QuizTag &tag) { return tag.id == id; });
    saveAllTags(prefs, *tags);
    // Takes the id out of the files' lists as well, so no assignment keeps naming the deleted tag.
    // A list emptied this way stays in the map as an empty array.
    for (QList<QUuid> &ids : *assignments)
        ids.removeAll(id);
    saveAssignments(prefs, *assignments);
    return {};
}

QMap<QString, QList<QUuid>> loadAssignments(Preferences &prefs)
{
    return storedAssignments(prefs).value_or(Assignments{});
}

// Overwrites the stored map unchecked, so the map should come from assignmentsForWriting().
void saveAssignments(Preferences &prefs, const QMap<QString, QList<QUuid>> &assignments)
{
    Json::Value object = Json::Value::object();
    for (auto it = assignments.begin(); it != assignments.end(); ++it) {
        Json::Value ids = Json::Value::array();
        for (const QUuid &id : it.value())
            ids.append(Json::Value::uuid(id));
        object.insert(it.key(), ids);
    }
    if (const Result<QByteArray> bytes = object.compact())
        prefs.setBytes(assignmentsKey, *bytes);
}

QList<QUuid> tagIDs(Preferences &prefs, const QString &file)
{
    return loadAssignments(prefs).value(fileName(file));
}

QList<QuizTag> tags(Preferences &prefs, const QString &file)
{
    const QList<QUuid> stored = tagIDs(prefs, file);
    if (stored.isEmpty())
        return {};
    // The result follows the name order of allTags(), not the order in which the ids were
    // assigned. An id without a matching tag is passed over.
    const QSet<QUuid> ids(stored.begin(), stored.end());
    QList<QuizTag> result;
    for (const QuizTag &tag : allTags(prefs))
        if (ids.contains(tag.id))
            result.append(tag);
    return result;
}

// Replaces the file's whole list rather than adding to it, so callers pass the tags to keep along
// with the new ones. An empty list leaves an empty entry; removeFile() takes the entry out.
Result<void> setTagIDs(Preferences &prefs, const QList<QuizTag> &tags, const QString &file)
{
    Result<Assignments> assignments = assignmentsForWriting(prefs);
    if (!assignments)
        return assignments.failure();
    QList<QUuid> ids;
    ids.reserve(tags.size());
    for (const QuizTag &tag : tags)
        ids.append(tag.id);
    assignments->insert(fileName(file), ids);
    saveAssignments(prefs, *assignments);
    return {};
}

Result<void> removeFile(Preferences &prefs, const QString &file)
{
    Result<Assignments> assignments = assignmentsForWriting(prefs);
    if (!assignments)
        return assignments.failure();
    assignments->remove(fileName(file));
    saveAssignments(prefs, *assignments);
    return {};
}

QStringList files(Preferences &prefs, const QUuid &id, const QStringList &candidates)
{
    // One decode for the whole list: the map can't change while this runs on the main thread.
    const Assignments assignments = loadAssignments(prefs);
    QStringList result;
    for (const QString &file : candidates) {
        // The lookup uses the bare name, but the candidate is returned as it was passed in, in the
        // order of the candidates. constFind() reads the ids in place, where value() would return
        // a copy of the list.
        const auto it = assignments.constFind(fileName(file));
        if (it != assignments.cend() && it->contains(id))
            result.append(file);
    }
    return result;
}

} // namespace QuizTagStore

QuizTags::QuizTags(QObject *parent) : QObject(parent), m_prefs(Preferences::shared())
{
    // Listening to the preferences rather than to the methods below also catches changes made
    // through QuizTagStore directly. With this as the context object, the connection ends when the
    // object is destroyed.
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(QuizTagStore::AllTagsKey) || key == QLatin1String(QuizTagStore::AssignmentsKey))
            emit changed();
    });
}

QVariantList QuizTags::all() const
{
    QVariantList list;
    // Ids go out as text made by Json::uuidText(), here and in fileTagIds(), so a screen can
    // compare the two as strings.
    for (const QuizTag &tag : QuizTagStore::allTags(m_prefs))
        list.append(QVariantMap{{QStringLiteral("id"), Json::uuidText(tag.id)},
                                {QStringLiteral("name"), tag.name},
                                {QStringLiteral("colorIndex"), tag.colorIndex},
                                {QStringLiteral("color"), tag.color()}});
    return list;
}

QStringList QuizTags::fileTagIds(const QString &file) const
{
    QStringList ids;
    for (const QUuid &id : QuizTagStore::tagIDs(m_prefs, file))
        ids.append(Json::uuidText(id));
    return ids;
}

void QuizTags::toggle(const QString &file, const QString &tagId)
{
    const QUuid id = QUuid::fromString(tagId);
    QList<QuizTag> current = QuizTagStore::tags(m_prefs, file);
    // Removal is tried first, and its count tells which way to toggle: 0 means the file didn't
    // have the tag, so it is looked up and added. An id that names no tag adds nothing.
    const qsizetype removed = current.removeIf([&](const QuizTag &tag) { return tag.id == id; });
    if (removed == 0) {
        for (const QuizTag &tag : QuizTagStore::allTags(m_prefs))
            if (tag.id == id) {
                current.append(tag);
                break;
            }
    }
    report(QuizTagStore::setTagIDs(m_prefs, current, file));
}

bool QuizTags::create(const QString &name, const QString &file)
{
    const QString trimmed = TextOrder::trimWhitespaceAndNewlines(name);
    if (trimmed.isEmpty())
        return false;
    // The tag is stored before it is attached. If attaching fails, the method returns false but
    // the tag exists.
    const Result<QuizTag> tag = QuizTagStore::createTag(m_prefs, trimmed);
    if (!tag)
        return report(tag.failure());
    // Without a file the new tag is the whole job; reporting an empty success clears an earlier
    // error.
    if (file.isEmpty())
        return report(Result<void>());
    QList<QuizTag> current = QuizTagStore::tags(m_prefs, file);
    current.append(*tag);
    return report(QuizTagStore::setTagIDs(m_prefs, current, file));
}

bool QuizTags::rename(const QString &tagId, const QString &name)
{
    // A blank name or an unknown id also returns true, because renameTag() treats both as nothing
    // to do.
    return report(QuizTagStore::renameTag(m_prefs, QUuid::fromString(tagId), name));
}

void QuizTags::cycleColor(const QString &tagId)
{
    const QUuid id = QUuid::fromString(tagId);
    for (const QuizTag &tag : QuizTagStore::allTags(m_prefs))
        if (tag.id == id) {
            // The next index is worked out from the stored one, so the colour must be read before
            // setColor() writes. An unknown id ends the loop with nothing written and the error
            // text untouched.
            report(QuizTagStore::setColor(m_prefs, QuizTag::nextColorIndex(tag.colorIndex), id));
            return;
        }
}

void QuizTags::remove(const QString &tagId)
{
    report(QuizTagStore::deleteTags(m_prefs, QUuid::fromString(tagId)));
}

bool QuizTags::report(const Result<void> &result)
{
    // Success clears the message, so errorMessage-style text from an earlier failure doesn't
    // outlive the next action that works.
    setError(result ? QString() : result.error());
    return result.ok();
}

void QuizTags::setError(const QString &error)
{
    // The signal is sent only when the text differs, so repeated successes, or the same failure
    // twice running, stay quiet.
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

#include "moc_QuizTagStore.cpp"
