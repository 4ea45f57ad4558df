#include "QuizStatsStore.h"

#include "Clock.h"
#include "Diagnostics.h"
#include "Json.h"
#include "Preferences.h"

#include <QMutex>

#include <limits>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Recording is a read-change-write of two blobs; two callers at once would lose a count.
QMutex recordMutex;

enum class Stored { Missing, Readable, Unreadable };

template <typename T>
struct Loaded
{
    T value;
    Stored state = Stored::Missing;
};

template <typename T, typename Decode>
Loaded<T> load(const Preferences &prefs, const QString &name, Decode decode)
{
    if (!prefs.contains(name))
        return {};
    const std::optional<QByteArray> bytes = prefs.bytesValue(name); // a value of another type is unreadable too
    if (!bytes)
        return {T(), Stored::Unreadable};
    std::optional<T> decoded = decode(*bytes);
    if (!decoded)
        return {T(), Stored::Unreadable};
    return {std::move(*decoded), Stored::Readable};
}

// An unreadable blob would be replaced by the next write; keep it under a free key of its own first so
// nothing the user recorded is lost for good.
void setAside(Preferences &prefs, const QString &name)
{
    const QString base = name + QStringLiteral(".unreadable");
    QString aside = base;
    for (int n = 2; prefs.contains(aside); ++n)
        aside = base + QLatin1Char('.') + QString::number(n);
    prefs.setValue(aside, prefs.value(name));
    Diagnostics::print(QStringLiteral("Unreadable statistics set aside:"), name + QStringLiteral(" -> ") + aside);
}

qint64 increment(qint64 value)
{
    return value == std::numeric_limits<qint64>::max() ? value : value + 1;
}

// The calendar day `days` days before now, in the user's time zone; nullopt when the calendar can't
// produce it (then nothing is cut).
std::optional<QDateTime> cutoff(int days)
{
    const QDateTime now = Clock::current().now();
    if (!now.isValid())
        return std::nullopt;
    // Day arithmetic on the date alone: QDateTime::addDays() wraps around silently for huge counts.
    const QDateTime local = now.toLocalTime();
    const QDate day = local.date().addDays(-qint64(days));
    const QDateTime date(day, local.time(), Qt::LocalTime);
    if (!day.isValid() || !date.isValid() || date.date() != day)
        return std::nullopt;
    return date;
}

QList<QuizAttemptRecord> since(const QList<QuizAttemptRecord> &log, const std::optional<QDateTime> &from)
{
    if (!from)
        return log;
    // As instants: comparing a local cutoff with each stored UTC date would convert every time.
    const qint64 cutoffMs = from->toMSecsSinceEpoch();
    QList<QuizAttemptRecord> kept;
    kept.reserve(log.size());
    for (const QuizAttemptRecord &record : log) {
        if (record.date.toMSecsSinceEpoch() >= cutoffMs)
            kept.append(record);
    }
    return kept;
}

} // namespace

QString QuizStatsStore::statKey(const QString &deck, const QString &questionKey)
{
    return deck + QStringLiteral("||") + questionKey;
}

std::optional<QMap<QString, QuizStatEntry>> QuizStatsStore::decodeStats(const QByteArray &bytes)
{
    const Result<QJsonObject> object = Json::parseObject(bytes);
    if (!object)
        return std::nullopt;
    // The map grows with every question ever answered and is read on every answer: the entries are
    // checked field by field here rather than through a Reader each, and the keys arrive sorted.
    static const QString attemptsKey = QStringLiteral("attempts");
    static const QString correctKey = QStringLiteral("correct");
    static const QString typeKey = QStringLiteral("type");
    QMap<QString, QuizStatEntry> stats;
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const QJsonObject fields = it.value().toObject();
        const std::optional<qint64> attempts = Json::toInteger(fields.value(attemptsKey));
        const std::optional<qint64> correct = Json::toInteger(fields.value(correctKey));
        const QJsonValue type = fields.value(typeKey);
        if (!attempts || !correct || !type.isArray())
            return std::nullopt;
        QuizStatEntry entry{*attempts, *correct, {}};
        const QJsonArray kinds = type.toArray();
        entry.type.reserve(kinds.size());
        for (const QJsonValue &kind : kinds) {
            if (!kind.isString())
                return std::nullopt;
            entry.type.append(kind.toString());
        }
        stats.insert(stats.cend(), it.key(), std::move(entry));
    }
    return stats;
}

std::optional<QList<QuizAttemptRecord>> QuizStatsStore::decodeAttemptLog(const QByteArray &bytes)
{
    const Result<QJsonArray> array = Json::parseArray(bytes);
    if (!array)
        return std::nullopt;
    // Read on every answer, up to 2000 records: fields are checked one by one, as for the tallies.
    static const QString dateKey = QStringLiteral("date");
    static const QString deckKey = QStringLiteral("deck");
    static const QString questionKey = QStringLiteral("questionKey");
    static const QString promptKey = QStringLiteral("prompt");
    static const QString typeKey = QStringLiteral("type");
    static const QString isCorrectKey = QStringLiteral("isCorrect");
    QList<QuizAttemptRecord> log;
    log.reserve(array->size());
    for (const QJsonValue &element : *array) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject fields = element.toObject();
        const QJsonValue date = fields.value(dateKey);
        const QJsonValue deck = fields.value(deckKey);
        const QJsonValue key = fields.value(questionKey);
        const QJsonValue prompt = fields.value(promptKey);
        const QJsonValue type = fields.value(typeKey);
        const QJsonValue isCorrect = fields.value(isCorrectKey);
        if (!date.isDouble() || !deck.isString() || !key.isString() || !prompt.isString() || !type.isArray()
            || !isCorrect.isBool())
            return std::nullopt;
        QuizAttemptRecord record;
        record.date = Json::fromReferenceSeconds(date.toDouble());
        if (!record.date.isValid())
            return std::nullopt;
        record.deck = deck.toString();
        record.questionKey = key.toString();
        record.prompt = prompt.toString();
        for (const QJsonValue &kind : type.toArray()) {
            if (!kind.isString())
                return std::nullopt;
            record.type.append(kind.toString());
        }
        record.isCorrect = isCorrect.toBool();
        log.append(std::move(record));
    }
    return log;
}

std::optional<QByteArray> QuizStatsStore::encodeStats(const QMap<QString, QuizStatEntry> &stats)
{
    // Member by member: the map's keys are unique already, so the writer's duplicate check on one
    // object of every tally is not needed. Each key and entry still goes through the ordered writer.
    QByteArray out;
    out.reserve(stats.size() * 64 + 2);
    out += '{';
    for (auto it = stats.constBegin(); it != stats.constEnd(); ++it) {
        if (it != stats.constBegin())
            out += ',';
        Json::Value entry = Json::Value::object();
        entry.insert(QStringLiteral("attempts"), it->attempts);
        entry.insert(QStringLiteral("correct"), it->correct);
        entry.insert(QStringLiteral("type"), it->type);
        const std::optional<QByteArray> key = Json::Value(it.key()).compact();
        const std::optional<QByteArray> value = entry.compact();
        if (!key || !value)
            return std::nullopt;
        out += *key;
        out += ':';
        out += *value;
    }
    out += '}';
    return out;
}

std::optional<QByteArray> QuizStatsStore::encodeAttemptLog(const QList<QuizAttemptRecord> &log)
{
    Json::Value array = Json::Value::array();
    for (const QuizAttemptRecord &record : log) {
        Json::Value entry = Json::Value::object();
        entry.insert(QStringLiteral("date"), Json::Value::date(record.date));
        entry.insert(QStringLiteral("deck"), record.deck);
        entry.insert(QStringLiteral("questionKey"), record.questionKey);
        entry.insert(QStringLiteral("prompt"), record.prompt);
        entry.insert(QStringLiteral("type"), record.type);
        entry.insert(QStringLiteral("isCorrect"), record.isCorrect);
        array.append(entry);
    }
    return array.compact();
}

QMap<QString, QuizStatEntry> QuizStatsStore::loadStats()
{
    return load<QMap<QString, QuizStatEntry>>(Preferences::shared(), key(StatsKey), decodeStats).value;
}

QList<QuizAttemptRecord> QuizStatsStore::loadAttemptLog()
{
    return load<QList<QuizAttemptRecord>>(Preferences::shared(), key(AttemptLogKey), decodeAttemptLog).value;
}

void QuizStatsStore::recordAttempt(const QString &deck, const QString &questionKey, const QString &prompt,
                                   const QStringList &type, bool isCorrect)
{
    QMutexLocker lock(&recordMutex);
    Preferences &prefs = Preferences::shared();

    auto stats = load<QMap<QString, QuizStatEntry>>(prefs, key(StatsKey), decodeStats);
    const QString stat = statKey(deck, questionKey);
    QuizStatEntry entry;
    if (const auto old = stats.value.constFind(stat); old != stats.value.constEnd()) {
        entry.attempts = increment(old->attempts);
        entry.correct = isCorrect ? increment(old->correct) : old->correct;
    } else {
        entry.attempts = 1;
        entry.correct = isCorrect ? 1 : 0;
    }
    entry.type = type;
    stats.value.insert(stat, entry);
    if (const std::optional<QByteArray> bytes = encodeStats(stats.value)) {
        if (stats.state == Stored::Unreadable)
            setAside(prefs, key(StatsKey));
        prefs.setBytes(key(StatsKey), *bytes);
    }

    auto log = load<QList<QuizAttemptRecord>>(prefs, key(AttemptLogKey), decodeAttemptLog);
    log.value.append({Clock::current().now(), deck, questionKey, prompt, type, isCorrect});
    QList<QuizAttemptRecord> kept = since(log.value, cutoff(LogDays));
    if (kept.size() > LogLimit)
        kept.remove(0, kept.size() - LogLimit);
    if (const std::optional<QByteArray> bytes = encodeAttemptLog(kept)) {
        if (log.state == Stored::Unreadable)
            setAside(prefs, key(AttemptLogKey));
        prefs.setBytes(key(AttemptLogKey), *bytes);
    }
}

QList<QuizAttemptRecord> QuizStatsStore::recentAttempts(int days)
{
    return since(loadAttemptLog(), cutoff(days));
}
