#include "QuizTagStore.h"

#include "Json.h"
#include "Preferences.h"
#include "TextOrder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

namespace {

std::optional<QList<QuizTag>> decodeTags(const QByteArray &bytes)
{
    const Result<QJsonArray> array = Json::parseArray(bytes);
    if (!array)
        return std::nullopt;
    QList<QuizTag> tags;
    for (const QJsonValue &value : *array) {
        if (!value.isObject())
            return std::nullopt;
        Json::Reader reader(value.toObject());
        QuizTag tag;
        tag.id = reader.requiredUuid(QStringLiteral("id"));
        tag.name = reader.requiredString(QStringLiteral("name"));
        tag.colorIndex = reader.requiredInt(QStringLiteral("colorIndex"));
        if (!reader.ok())
            return std::nullopt;
        tags.append(tag);
    }
    return tags;
}

// The stored order, unsorted; nullopt when present but unreadable.
std::optional<QList<QuizTag>> storedTags(Preferences &prefs)
{
    const std::optional<QByteArray> bytes = prefs.bytesValue(QString::fromLatin1(QuizTagStore::AllTagsKey));
    if (!bytes)
        return QList<QuizTag>{};
    return decodeTags(*bytes);
}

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
    if (const std::optional<QByteArray> bytes = array.compact())
        prefs.setBytes(QString::fromLatin1(QuizTagStore::AllTagsKey), *bytes);
}

QString fileName(const QString &file)
{
    return file.section(QLatin1Char('/'), -1);
}

} // namespace

namespace QuizTagStore {

QList<QuizTag> allTags(Preferences &prefs)
{
    QList<QuizTag> tags = storedTags(prefs).value_or(QList<QuizTag>{});
    std::stable_sort(tags.begin(), tags.end(), [](const QuizTag &a, const QuizTag &b) {
        return TextOrder::localizedCaseInsensitiveLess(a.name, b.name);
    });
    return tags;
}

bool allTagsUnreadable(Preferences &prefs)
{
    return !storedTags(prefs).has_value();
}

std::optional<QuizTag> createTag(Preferences &prefs, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || allTagsUnreadable(prefs))
        return std::nullopt;
    QList<QuizTag> tags = allTags(prefs);
    QSet<qint64> used;
    for (const QuizTag &tag : tags)
        used.insert(tag.colorIndex);
    qint64 color = -1;
    for (qint64 i = 0; i < PaletteSize && color < 0; ++i)
        if (!used.contains(i))
            color = i;
    if (color < 0)
        color = QRandomGenerator::global()->bounded(PaletteSize);
    const QuizTag tag{QUuid::createUuid(), trimmed, color};
    tags.append(tag);
    saveAllTags(prefs, tags);
    return tag;
}

bool renameTag(Preferences &prefs, const QUuid &id, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || allTagsUnreadable(prefs))
        return false;
    QList<QuizTag> tags = allTags(prefs);
    for (QuizTag &tag : tags) {
        if (tag.id == id) {
            tag.name = trimmed;
            saveAllTags(prefs, tags);
            return true;
        }
    }
    return false;
}

bool setColor(Preferences &prefs, qint64 colorIndex, const QUuid &id)
{
    if (allTagsUnreadable(prefs))
        return false;
    QList<QuizTag> tags = allTags(prefs);
    for (QuizTag &tag : tags) {
        if (tag.id == id) {
            tag.colorIndex = colorIndex;
            saveAllTags(prefs, tags);
            return true;
        }
    }
    return false;
}

bool deleteTag(Preferences &prefs, const QUuid &id)
{
    if (allTagsUnreadable(prefs))
        return false;
    QList<QuizTag> tags = allTags(prefs);
    tags.removeIf([&](const QuizTag &tag) { return tag.id == id; });
    saveAllTags(prefs, tags);
    QMap<QString, QList<QUuid>> assignments = loadAssignments(prefs);
    for (QList<QUuid> &ids : assignments)
        ids.removeAll(id);
    saveAssignments(prefs, assignments);
    return true;
}

QMap<QString, QList<QUuid>> loadAssignments(Preferences &prefs)
{
    QMap<QString, QList<QUuid>> result;
    const std::optional<QByteArray> bytes = prefs.bytesValue(QString::fromLatin1(AssignmentsKey));
    if (!bytes)
        return result;
    const Result<QJsonObject> object = Json::parseObject(*bytes);
    if (!object)
        return {};
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it->isArray())
            return {};
        QList<QUuid> ids;
        for (const QJsonValue &value : it->toArray()) {
            const QUuid id = QUuid::fromString(value.toString());
            if (!value.isString() || id.isNull())
                return {};
            ids.append(id);
        }
        result.insert(it.key(), ids);
    }
    return result;
}

void saveAssignments(Preferences &prefs, const QMap<QString, QList<QUuid>> &assignments)
{
    Json::Value object = Json::Value::object();
    for (auto it = assignments.begin(); it != assignments.end(); ++it) {
        Json::Value ids = Json::Value::array();
        for (const QUuid &id : it.value())
            ids.append(Json::Value::uuid(id));
        object.insert(it.key(), ids);
    }
    if (const std::optional<QByteArray> bytes = object.compact())
        prefs.setBytes(QString::fromLatin1(AssignmentsKey), *bytes);
}

QList<QUuid> tagIDs(Preferences &prefs, const QString &file)
{
    return loadAssignments(prefs).value(fileName(file));
}

QList<QuizTag> tags(Preferences &prefs, const QString &file)
{
    const QList<QUuid> ids = tagIDs(prefs, file);
    QList<QuizTag> result;
    for (const QuizTag &tag : allTags(prefs))
        if (ids.contains(tag.id))
            result.append(tag);
    return result;
}

void setTagIDs(Preferences &prefs, const QList<QuizTag> &tags, const QString &file)
{
    QMap<QString, QList<QUuid>> assignments = loadAssignments(prefs);
    QList<QUuid> ids;
    for (const QuizTag &tag : tags)
        ids.append(tag.id);
    assignments.insert(fileName(file), ids);
    saveAssignments(prefs, assignments);
}

QStringList files(Preferences &prefs, const QUuid &id, const QStringList &candidates)
{
    const QMap<QString, QList<QUuid>> assignments = loadAssignments(prefs);
    QStringList result;
    for (const QString &file : candidates)
        if (assignments.value(fileName(file)).contains(id))
            result.append(file);
    return result;
}

} // namespace QuizTagStore

QuizTags::QuizTags(QObject *parent) : QObject(parent), m_prefs(Preferences::shared())
{
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(QuizTagStore::AllTagsKey) || key == QLatin1String(QuizTagStore::AssignmentsKey))
            emit changed();
    });
}

QVariantList QuizTags::all() const
{
    QVariantList list;
    for (const QuizTag &tag : QuizTagStore::allTags(m_prefs))
        list.append(QVariantMap{{QStringLiteral("id"), tag.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("name"), tag.name},
                                {QStringLiteral("colorIndex"), tag.colorIndex},
                                {QStringLiteral("color"), colorName(tag.colorIndex)}});
    return list;
}

QStringList QuizTags::fileTagIds(const QString &file) const
{
    QStringList ids;
    for (const QUuid &id : QuizTagStore::tagIDs(m_prefs, file))
        ids.append(id.toString(QUuid::WithoutBraces));
    return ids;
}

void QuizTags::toggle(const QString &file, const QString &tagId)
{
    const QUuid id = QUuid::fromString(tagId);
    QList<QuizTag> current = QuizTagStore::tags(m_prefs, file);
    const qsizetype removed = current.removeIf([&](const QuizTag &tag) { return tag.id == id; });
    if (removed == 0) {
        for (const QuizTag &tag : QuizTagStore::allTags(m_prefs))
            if (tag.id == id)
                current.append(tag);
    }
    QuizTagStore::setTagIDs(m_prefs, current, file);
}

bool QuizTags::create(const QString &name, const QString &file)
{
    if (name.trimmed().isEmpty())
        return false;
    const std::optional<QuizTag> tag = QuizTagStore::createTag(m_prefs, name);
    if (!tag) {
        setError(tr("The stored tags could not be read, so no tag was added. Your tags are kept as they are."));
        return false;
    }
    setError({});
    if (!file.isEmpty()) {
        QList<QuizTag> current = QuizTagStore::tags(m_prefs, file);
        current.append(*tag);
        QuizTagStore::setTagIDs(m_prefs, current, file);
    }
    return true;
}

bool QuizTags::rename(const QString &tagId, const QString &name)
{
    return QuizTagStore::renameTag(m_prefs, QUuid::fromString(tagId), name);
}

void QuizTags::cycleColor(const QString &tagId)
{
    const QUuid id = QUuid::fromString(tagId);
    for (const QuizTag &tag : QuizTagStore::allTags(m_prefs))
        if (tag.id == id)
            QuizTagStore::setColor(m_prefs, (tag.colorIndex + 1) % QuizTagStore::PaletteSize, id);
}

void QuizTags::remove(const QString &tagId)
{
    QuizTagStore::deleteTag(m_prefs, QUuid::fromString(tagId));
}

QString QuizTags::colorName(qint64 colorIndex)
{
    static const char *const palette[] = {"#ff3b30", "#ff9500", "#ffcc00", "#34c759", "#00c7be", "#30b0c7", "#32ade6",
                                          "#007aff", "#5856d6", "#af52de", "#ff2d55", "#a2845e", "#8e8e93"};
    if (colorIndex < 0 || colorIndex >= QuizTagStore::PaletteSize)
        return QString::fromLatin1(palette[12]);
    return QString::fromLatin1(palette[colorIndex]);
}

void QuizTags::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}
