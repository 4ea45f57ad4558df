/*
 * Keeps the recent quizzes as a JSON array in one preference value. Each change loads the list,
 * alters it and saves it whole; add and clear then have the quick actions rebuilt, which reads the
 * shared store again, so saving must come first.
 */
#include "RecentQuizzesStore.h"

#include "Json.h"
#include "Preferences.h"
#include "QuickActionManager.h"

#include <QCoreApplication>
#include <QFileInfo>

RecentQuizzesStore &RecentQuizzesStore::shared()
{
    static RecentQuizzesStore store(Preferences::shared());
    return store;
}

// Holds the preferences by reference, so they must outlive the store.
RecentQuizzesStore::RecentQuizzesStore(Preferences &prefs, const QString &key) : m_prefs(prefs), m_key(key)
{
}

QList<RecentQuiz> RecentQuizzesStore::load() const
{
    const std::optional<QByteArray> bytes = m_prefs.bytesValue(m_key);
    if (!bytes)
        return {};
    return decode(*bytes).valueOr(QList<RecentQuiz>());
}

void RecentQuizzesStore::add(const QString &title, const QString &fileName, const QString &path)
{
    QList<RecentQuiz> list = load();
    // Removing the old entry first makes a reopened file move instead of appearing twice: adding c
    // to a, b, c, d, e gives c, a, b, d, e, while adding f gives f, a, b, c, d.
    list.removeIf([&](const RecentQuiz &entry) { return entry.fileName == fileName; });
    list.prepend(RecentQuiz{title, fileName, path});
    if (list.size() > Limit)
        list.resize(Limit);
    save(list);
    QuickActionManager::shared().updateShortcutItems();
}

void RecentQuizzesStore::clear()
{
    save({});
    QuickActionManager::shared().updateShortcutItems();
}

std::optional<QString> RecentQuizzesStore::existingPath(const QString &fileName) const
{
    for (const RecentQuiz &entry : load()) {
        // The list is newest first, so the first match is the newest. Entries without a path, or
        // whose file is gone, are passed over.
        if (entry.fileName == fileName && !entry.path.isEmpty() && QFileInfo::exists(entry.path))
            return entry.path;
    }
    return std::nullopt;
}

void RecentQuizzesStore::save(const QList<RecentQuiz> &list)
{
    if (const Result<QByteArray> bytes = encode(list))
        m_prefs.setBytes(m_key, *bytes);
}

// All or nothing: one unreadable entry fails the whole list, and load then returns an empty one.
Result<QList<RecentQuiz>> RecentQuizzesStore::decode(const QByteArray &json)
{
    const auto sentence = [](const QString &why) {
        return QCoreApplication::translate("RecentQuizzesStore", "The recent quizzes can't be read: %1.").arg(why);
    };
    const auto unreadable = [&](const QString &why) { return Failure{sentence(why)}; };
    const Result<QJsonArray> array = Json::parseArray(json, sentence);
    if (!array)
        return array.failure();
    QList<RecentQuiz> list;
    for (qsizetype i = 0; i < array->size(); ++i) {
        // The place in the array, for the message, not a file path: a number as second element
        // gives "[1]: expected an object".
        const QString path = QStringLiteral("[%1]").arg(i);
        if (!array->at(i).isObject())
            return unreadable(path + QStringLiteral(": expected an object"));
        Json::Reader reader(array->at(i).toObject(), path);
        RecentQuiz entry;
        entry.title = reader.requiredString(QStringLiteral("title"));
        entry.fileName = reader.requiredString(QStringLiteral("fileName"));
        entry.path = reader.optionalString(QStringLiteral("path")).value_or(QString());
        if (!reader.ok())
            return unreadable(reader.error());
        list.append(entry);
    }
    return list;
}

Result<QByteArray> RecentQuizzesStore::encode(const QList<RecentQuiz> &list)
{
    Json::Value array = Json::Value::array();
    for (const RecentQuiz &entry : list) {
        Json::Value object = Json::Value::object();
        object.insert(QStringLiteral("title"), entry.title);
        object.insert(QStringLiteral("fileName"), entry.fileName);
        // An empty path is left out, and decode reads a missing one back as empty, so the entry
        // survives the round trip unchanged.
        if (!entry.path.isEmpty())
            object.insert(QStringLiteral("path"), entry.path);
        array.append(object);
    }
    return array.compact();
}
