/*
 * Keeps the list of recently opened quizzes, newest first, and stores it as JSON bytes under one
 * preferences key. The constructor loads the list; after that, add, remove and clear change the
 * copy in memory and then save the whole of it. A stored list that can't be decoded shows as empty
 * with loadError set, and the next save moves it aside before writing. Opening an entry goes
 * through its bookmark, which tells whether the file still exists.
 */
#include "MacRecentQuizzes.h"


#include "FilePaths.h"
#include "Json.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFileInfo>

MacRecentQuizzes &MacRecentQuizzes::shared()
{
    static MacRecentQuizzes *store = new MacRecentQuizzes(Preferences::shared(), QCoreApplication::instance());
    return *store;
}

MacRecentQuizzes::MacRecentQuizzes(Preferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
    load();
}

void MacRecentQuizzes::setItems(const QList<MacRecentQuiz> &items)
{
    if (items == m_items)
        return;
    m_items = items;
    emit itemsChanged();
}

void MacRecentQuizzes::load()
{
    QList<MacRecentQuiz> items;
    QString error;
    // A missing key is an ordinary empty list without an error; loadError is set just for bytes
    // that are there but can't be decoded.
    if (const std::optional<QByteArray> bytes = m_prefs.bytesValue(QString::fromLatin1(Key))) {
        Result<QList<MacRecentQuiz>> decoded = decode(*bytes);
        if (decoded)
            items = std::move(decoded).value();
        else
            error = decoded.error();
    }
    setItems(items);
    setLoadError(error);
}

void MacRecentQuizzes::setLoadError(const QString &error)
{
    if (error == m_loadError)
        return;
    m_loadError = error;
    emit loadErrorChanged();
}

std::optional<MacRecentQuizzes::Resolved> MacRecentQuizzes::resolveBookmark(const QByteArray &bookmark)
{
    // Same bookmark form as the library folder's; a file is stale when nothing exists at its path.
    const std::optional<LibraryRoot::Resolved> resolved = LibraryRoot::resolveBookmark(bookmark);
    if (!resolved)
        return std::nullopt;
    return Resolved{resolved->path, !QFileInfo::exists(resolved->path)};
}

// Returns false and leaves the list alone for an empty path or a file that doesn't exist.
bool MacRecentQuizzes::add(const QString &filePath)
{
    if (filePath.isEmpty())
        return false;
    const QString path = FilePaths::cleanAbsolute(filePath);
    if (!QFileInfo::exists(path))
        return false;
    QList<MacRecentQuiz> items = m_items;
    // Paths are compared in their cleaned form. Opening a listed file again drops the old entry,
    // so it moves to the front with a new id and date instead of appearing twice.
    items.removeIf([&](const MacRecentQuiz &entry) { return entry.path == path; });
    const QString fileName = QFileInfo(path).fileName();
    items.prepend(MacRecentQuiz{QUuid::createUuid(), LibraryStorage::deletingPathExtension(fileName), path,
                                LibraryRoot::bookmarkData(path), Clock::current().now()});
    // The newest entry is at the front, so cutting the end drops the oldest.
    if (items.size() > Limit)
        items.resize(Limit);
    setItems(items);
    save();
    return true;
}

void MacRecentQuizzes::remove(const QUuid &id)
{
    QList<MacRecentQuiz> items = m_items;
    items.removeIf([&](const MacRecentQuiz &entry) { return entry.id == id; });
    setItems(items);
    save();
}

void MacRecentQuizzes::remove(const QString &id)
{
    // QUuid reads the form without braces that itemsForQml hands out, in either letter case.
    remove(QUuid::fromString(id));
}

void MacRecentQuizzes::clear()
{
    setItems({});
    save();
}

void MacRecentQuizzes::save()
{
    const Result<QByteArray> bytes = encode(m_items);
    // When encoding fails, the stored bytes stay as they were.
    if (!bytes)
        return;
    const QString key = QString::fromLatin1(Key);
    // This must come before setBytes, which would overwrite the unreadable list. Clearing the
    // error afterwards means the next save doesn't set the newly written list aside as well.
    if (!m_loadError.isEmpty()) {
        // The list that could not be read stays under a free key of its own instead of being replaced.
        m_prefs.keepAside(key);
        setLoadError(QString());
    }
    m_prefs.setBytes(key, *bytes);
}

Result<QString> MacRecentQuizzes::reachableFile(const QUuid &id) const
{
    const auto entry = std::find_if(m_items.cbegin(), m_items.cend(), [&](const MacRecentQuiz &e) { return e.id == id; });
    // An unknown id fails with an empty message, unlike a missing file, which is named in the
    // text.
    if (entry == m_items.cend())
        return Failure{QString()};
    // The bookmark decides where the file is, not the path kept for display, and it is resolved at
    // each call because the file may have gone since the list was loaded.
    const std::optional<Resolved> resolved = resolveBookmark(entry->bookmark);
    if (!resolved || resolved->stale)
        return Failure{tr("\u201C%1\u201D is no longer there.").arg(entry->name)};
    return resolved->path;
}

QVariantList MacRecentQuizzes::itemsForQml() const
{
    QVariantList list;
    for (const MacRecentQuiz &entry : m_items) {
        list.append(QVariantMap{{QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces).toUpper()},
                                {QStringLiteral("name"), entry.name},
                                {QStringLiteral("path"), entry.path},
                                {QStringLiteral("date"), entry.date}});
    }
    return list;
}

Result<QList<MacRecentQuiz>> MacRecentQuizzes::decode(const QByteArray &json)
{
    // Shared by parseArray and the entry checks below, so both kinds of failure read alike.
    const auto sentence = [](const QString &why) {
        return QCoreApplication::translate("MacRecentQuizzes", "The recent files can't be read: %1.").arg(why);
    };
    const auto unreadable = [&](const QString &why) { return Failure{sentence(why)}; };
    const Result<QJsonArray> array = Json::parseArray(json, sentence);
    if (!array)
        return array.failure();
    // One bad entry fails the whole list. Skipping it would leave loadError empty, and the next
    // save would then overwrite the stored list without that entry.
    QList<MacRecentQuiz> items;
    for (qsizetype i = 0; i < array->size(); ++i) {
        // The index starts at zero, so a fault in the third entry is reported at "[2]".
        const QString path = QStringLiteral("[%1]").arg(i);
        if (!array->at(i).isObject())
            return unreadable(path + QStringLiteral(": expected an object"));
        Json::Reader reader(array->at(i).toObject(), path);
        MacRecentQuiz entry;
        entry.id = reader.requiredUuid(QStringLiteral("id"));
        entry.name = reader.requiredString(QStringLiteral("name"));
        entry.path = reader.requiredString(QStringLiteral("path"));
        entry.bookmark = reader.requiredBytes(QStringLiteral("bookmark"));
        entry.date = reader.requiredDate(QStringLiteral("date"));
        // The reader is asked once, after the five fields are read, so entry may be incomplete
        // until this point and must not be used earlier.
        if (!reader.ok())
            return unreadable(reader.error());
        items.append(entry);
    }
    return items;
}

Result<QByteArray> MacRecentQuizzes::encode(const QList<MacRecentQuiz> &items)
{
    // The keys and value forms here must match what decode() requires, since a missing field makes
    // the stored list unreadable at the next start.
    Json::Value array = Json::Value::array();
    for (const MacRecentQuiz &entry : items) {
        Json::Value object = Json::Value::object();
        object.insert(QStringLiteral("id"), Json::Value::uuid(entry.id));
        object.insert(QStringLiteral("name"), entry.name);
        object.insert(QStringLiteral("path"), entry.path);
        object.insert(QStringLiteral("bookmark"), Json::Value::bytes(entry.bookmark));
        object.insert(QStringLiteral("date"), Json::Value::date(entry.date));
        array.append(object);
    }
    return array.compact();
}

QString MacRecentQuizzes::relativeDate(const QDateTime &date, const QDateTime &now)
{
    const auto count = [](qint64 n, const char *unit) {
        const QString one = QStringLiteral("1 %1 ago").arg(QLatin1String(unit));
        // The unit is joined on with + so that %1 stays in the text for the number.
        return MessageText::counted(n, one, QStringLiteral("%1 ") + QLatin1String(unit) + QStringLiteral("s ago"));
    };
    const qint64 seconds = date.secsTo(now);
    // A date from a clock that was ahead reads as now.
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return count(seconds / 60, "minute");
    // Counts changes of the local calendar date, not spans of 24 hours. From 23:00 to 01:00 is
    // 7200 seconds but one day, so it reads "yesterday" and not "2 hours ago".
    const qint64 days = date.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (seconds < 24 * 3600 && days == 0)
        return count(seconds / 3600, "hour");
    // Zero days can still get here when the clocks go back, as that date lasts 25 hours.
    if (days <= 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return count(days, "day");
    // Whole weeks, rounded down: 13 days give 1 and 30 days give 4.
    if (days < 31)
        return count(days / 7, "week");
    // A month counts as 30 days, so 31 days give 1 and 364 give 12.
    if (days < 365)
        return count(std::max<qint64>(1, days / 30), "month");
    return count(days / 365, "year");
}
