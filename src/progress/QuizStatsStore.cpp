#include "QuizStatsStore.h"

#include "Clock.h"
#include "Diagnostics.h"
#include "Json.h"
#include "MessageText.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QMutex>
#include <QScopedValueRollback>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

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

// A blob as last decoded or written here, what it decodes to and, once built, its members' (records') own
// bytes, so that an answer encodes one tally and one record instead of both blobs whole. It stands only for
// the bytes it was made from: when the stored value is any other (someone else wrote the key), the blob is
// decoded afresh. A null piece is one that can't be encoded.
template <typename T, typename Pieces>
struct Cache
{
    bool valid = false;
    QByteArray bytes;
    T value;
    Pieces pieces;
    bool hasPieces = false;

    bool holds(const QByteArray &stored) const
    {
        return valid && (stored.isSharedWith(bytes) || stored == bytes);
    }
};

// The map's blob as written here and where each tally's member lies in it, in key order: an answer splices
// its one member in, where joining 100,000 members again would take longer than a frame.
struct StatsLayout
{
    struct Slot
    {
        QString key;
        qsizetype start = 0;
        qsizetype size = 0;
    };
    QByteArray bytes; // null when a member can't be encoded
    std::vector<Slot> placed;
    // Room for the next blob: the one before the current, reused once the preferences let go of it, or one
    // a background decoding made and touched. A fresh buffer of the map's size costs tens of milliseconds of
    // page faults, more than the rest of an answer.
    QByteArray spare;
};

using StatsCache = Cache<QMap<QString, QuizStatEntry>, StatsLayout>;
using LogCache = Cache<QList<QuizAttemptRecord>, QList<QByteArray>>;

// Guards the two caches only, and is never held while the preferences change: their change signals may
// reach code that reads the statistics.
QMutex cacheMutex;
StatsCache statsCache;
LogCache logCache;
quint64 cacheChanges = 0; // bumped whenever a cache is filled or emptied here, so a stale decoding stays out

// Background decodings not yet finished; readers wait for them rather than decode the same bytes again.
QMutex decodingMutex;
QWaitCondition decodingDone;
int decodingsRunning = 0;
bool decodingQueued = false;

// An answer given while a decoding runs, kept until the decoding ends so it waits for nothing.
struct Answer
{
    QString deck;
    QString questionKey;
    QString prompt;
    QStringList type;
    bool isCorrect = false;
    QDateTime date;
};
QList<Answer> waiting; // guarded by decodingMutex, in the order given

void awaitDecoding()
{
    QMutexLocker lock(&decodingMutex);
    while (decodingsRunning > 0)
        decodingDone.wait(&decodingMutex);
}

void applyEnded();

template <typename C, typename Decode>
Loaded<decltype(C::value)> load(C &cache, const Preferences &prefs, const QString &name, Decode decode)
{
    using T = decltype(C::value);
    awaitDecoding();
    applyEnded();
    if (!prefs.contains(name))
        return {};
    const std::optional<QByteArray> bytes = prefs.bytesValue(name); // a value of another type is unreadable too
    if (!bytes)
        return {T(), Stored::Unreadable};
    {
        QMutexLocker lock(&cacheMutex);
        if (cache.holds(*bytes))
            return {cache.value, Stored::Readable};
    }
    std::optional<T> decoded = decode(*bytes);
    if (!decoded)
        return {T(), Stored::Unreadable};
    QMutexLocker lock(&cacheMutex);
    cache = C{true, *bytes, *decoded, {}, false};
    ++cacheChanges;
    return {std::move(*decoded), Stored::Readable};
}

// What recording works on: the stored blob's value and pieces, moved out of the cache when it holds
// them, so changing them copies nothing.
template <typename C>
struct Working
{
    Loaded<decltype(C::value)> loaded;
    decltype(C::pieces) pieces;
    std::optional<QByteArray> stored; // the bytes they were taken from; nothing when there were none
};

template <typename C, typename Decode, typename EncodePieces>
Working<C> take(C &cache, const Preferences &prefs, const QString &name, Decode decode, EncodePieces encodePieces)
{
    Working<C> working;
    bool hasPieces = false;
    if (prefs.contains(name)) {
        working.loaded.state = Stored::Unreadable;
        if (const std::optional<QByteArray> bytes = prefs.bytesValue(name)) {
            working.stored = bytes;
            awaitDecoding();
            QMutexLocker lock(&cacheMutex);
            if (cache.holds(*bytes)) {
                working.loaded = {std::move(cache.value), Stored::Readable};
                working.pieces = std::move(cache.pieces);
                hasPieces = cache.hasPieces;
                cache = C();
                ++cacheChanges;
            } else {
                lock.unlock();
                // Not into the cache: a copy left there would make the change below copy the whole value.
                if (auto decoded = decode(*bytes))
                    working.loaded = {std::move(*decoded), Stored::Readable};
            }
        }
    }
    if (!hasPieces)
        working.pieces = encodePieces(working.loaded.value);
    return working;
}

// Puts what was just written in the cache, before the write itself, so listeners to the change read it
// from there.
template <typename C>
void keep(C &cache, const QByteArray &bytes, Working<C> &&working, bool exact)
{
    QMutexLocker lock(&cacheMutex);
    if (exact)
        cache = C{true, bytes, std::move(working.loaded.value), std::move(working.pieces), true};
    else
        cache = C();
    ++cacheChanges;
}

// Whether an answer would find the stored blob decoded, with its pieces; a missing one needs nothing.
template <typename C>
bool holdsStored(const C &cache, const Preferences &prefs, const QString &name)
{
    if (!prefs.contains(name))
        return true;
    const std::optional<QByteArray> bytes = prefs.bytesValue(name);
    QMutexLocker lock(&cacheMutex);
    return bytes && cache.holds(*bytes) && cache.hasPieces;
}

// What take() would do on a miss, ahead of it: decode the stored blob and encode its pieces, then keep them
// unless the cache changed meanwhile (an answer recorded from another thread is newer).
template <typename C, typename Decode, typename EncodePieces>
void prepare(C &cache, const Preferences &prefs, const QString &name, Decode decode, EncodePieces encodePieces)
{
    if (!prefs.contains(name))
        return;
    const std::optional<QByteArray> bytes = prefs.bytesValue(name);
    if (!bytes)
        return;
    quint64 changes = 0;
    {
        QMutexLocker lock(&cacheMutex);
        if (cache.holds(*bytes) && cache.hasPieces)
            return;
        changes = cacheChanges;
    }
    std::optional<decltype(C::value)> decoded = decode(*bytes);
    if (!decoded)
        return;
    decltype(C::pieces) pieces = encodePieces(*decoded);
    QMutexLocker lock(&cacheMutex);
    if (changes != cacheChanges)
        return;
    cache = C{true, *bytes, std::move(*decoded), std::move(pieces), true};
    ++cacheChanges;
}

// '{' or '[', the pieces joined by commas, and the closing bracket; nullopt when a piece can't be encoded.
template <typename Pieces>
std::optional<QByteArray> join(char open, const Pieces &pieces, char close)
{
    qsizetype size = 2 + pieces.size();
    for (const QByteArray &piece : pieces) {
        if (piece.isNull())
            return std::nullopt;
        size += piece.size();
    }
    QByteArray out;
    out.reserve(size);
    out += open;
    bool first = true;
    for (const QByteArray &piece : pieces) {
        if (!first)
            out += ',';
        first = false;
        out += piece;
    }
    out += close;
    return out;
}

// One tally as a member of the map's object: "key":{...}. Null when it can't be encoded.
QByteArray encodeMember(const QString &stat, const QuizStatEntry &entry)
{
    Json::Value value = Json::Value::object();
    value.insert(QStringLiteral("attempts"), entry.attempts);
    value.insert(QStringLiteral("correct"), entry.correct);
    value.insert(QStringLiteral("type"), entry.type);
    const Result<QByteArray> key = Json::Value(stat).compact();
    const Result<QByteArray> object = value.compact();
    if (!key || !object)
        return QByteArray();
    return *key + ':' + *object;
}

StatsLayout layOut(const QMap<QString, QuizStatEntry> &stats)
{
    StatsLayout layout;
    layout.placed.reserve(size_t(stats.size()));
    QByteArray out;
    out.reserve(stats.size() * 64 + 2);
    out += '{';
    for (auto it = stats.constBegin(); it != stats.constEnd(); ++it) {
        const QByteArray member = encodeMember(it.key(), *it);
        if (member.isNull())
            return {};
        if (it != stats.constBegin())
            out += ',';
        layout.placed.push_back({it.key(), out.size(), member.size()});
        out += member;
    }
    out += '}';
    layout.bytes = std::move(out);
    return layout;
}

// The layout with a spare buffer of its size and some to grow, touched now.
StatsLayout layOutWithRoom(const QMap<QString, QuizStatEntry> &stats)
{
    StatsLayout layout = layOut(stats);
    if (!layout.bytes.isNull()) {
        layout.spare.fill('\0', layout.bytes.size() + 4096);
        layout.spare.resize(0); // keeps the capacity
    }
    return layout;
}

// An empty buffer for at least `size` bytes: the spare one when it is big enough.
QByteArray buffer(StatsLayout &layout, qsizetype size)
{
    QByteArray out = std::exchange(layout.spare, QByteArray());
    if (!out.isDetached() || out.capacity() < size)
        out = QByteArray();
    out.resize(0); // keeps the capacity
    out.reserve(size);
    return out;
}

// Puts `member` in for `stat`: over its old member, or as a new one in key order (the map's order).
void splice(StatsLayout &layout, const QString &stat, const QByteArray &member)
{
    std::vector<StatsLayout::Slot> &placed = layout.placed;
    const QByteArrayView old(layout.bytes);
    const qsizetype size = member.size();
    auto at = std::lower_bound(placed.begin(), placed.end(), stat,
                               [](const StatsLayout::Slot &slot, const QString &key) { return slot.key < key; });
    QByteArray out;
    qsizetype shift = 0;
    if (placed.empty()) {
        out = '{' + member + '}';
        placed.push_back({stat, 1, size});
    } else if (at == placed.end()) {
        const qsizetype close = old.size() - 1;
        out = buffer(layout, old.size() + size + 1);
        out.append(old.first(close));
        out += ',';
        placed.push_back({stat, out.size(), size});
        out += member;
        out += '}';
    } else if (at->key == stat) {
        out = buffer(layout, old.size() - at->size + size);
        out.append(old.first(at->start));
        out += member;
        out.append(old.sliced(at->start + at->size));
        shift = size - at->size;
        at->size = size;
        ++at;
    } else {
        const qsizetype start = at->start;
        out = buffer(layout, old.size() + size + 1);
        out.append(old.first(start));
        out += member;
        out += ',';
        out.append(old.sliced(start));
        shift = size + 1;
        at = placed.insert(at, {stat, start, size}) + 1;
    }
    for (; shift != 0 && at != placed.end(); ++at)
        at->start += shift;
    layout.spare = std::exchange(layout.bytes, std::move(out));
}

QByteArray encodeRecord(const QuizAttemptRecord &record)
{
    Json::Value entry = Json::Value::object();
    entry.insert(QStringLiteral("date"), Json::Value::date(record.date));
    entry.insert(QStringLiteral("deck"), record.deck);
    entry.insert(QStringLiteral("questionKey"), record.questionKey);
    entry.insert(QStringLiteral("prompt"), record.prompt);
    entry.insert(QStringLiteral("type"), record.type);
    entry.insert(QStringLiteral("isCorrect"), record.isCorrect);
    return entry.compact().valueOr(QByteArray());
}

QList<QByteArray> encodeRecords(const QList<QuizAttemptRecord> &log)
{
    QList<QByteArray> records;
    records.reserve(log.size());
    for (const QuizAttemptRecord &record : log)
        records.append(encodeRecord(record));
    return records;
}

// Everything else in the cache is what decoding gave; a new piece joins it only when it decodes to
// exactly what is kept for it (a lone surrogate, say, would read back as another text).
bool readsBackAs(const QByteArray &member, const QString &stat, const QuizStatEntry &entry)
{
    const auto decoded = QuizStatsStore::decodeStats('{' + member + '}');
    return decoded && decoded->size() == 1 && decoded->firstKey() == stat && decoded->first() == entry;
}

// An unreadable blob would be replaced by the next write; keep it under a free key of its own first so
// nothing the user recorded is lost for good.
void setAside(Preferences &prefs, const QString &name)
{
    const QString aside = prefs.keepAside(name);
    Diagnostics::print(Diagnostics::stats(), QStringLiteral("Unreadable statistics set aside:"), name + QStringLiteral(" -> ") + aside);
}

qint64 increment(qint64 value)
{
    return value == std::numeric_limits<qint64>::max() ? value : value + 1;
}

qint64 addClamped(qint64 value, qint64 delta)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(value, delta, &sum))
        return delta > 0 ? std::numeric_limits<qint64>::max() : 0;
    return std::max<qint64>(sum, 0);
}

// A join that can't be written leaves this process's own value to be saved.
std::optional<QByteArray> orOwn(Result<QByteArray> joined)
{
    if (!joined)
        return std::nullopt;
    return std::move(joined).value();
}

// Two processes counted answers since this one last read the tallies: theirs plus what was counted here.
std::optional<QByteArray> mergeStats(const std::optional<QByteArray> &base, const QByteArray &theirs,
                                     const QByteArray &mine)
{
    const auto other = QuizStatsStore::decodeStats(theirs);
    const auto own = QuizStatsStore::decodeStats(mine);
    if (!other || !own)
        return std::nullopt;
    const QMap<QString, QuizStatEntry> before = base ? QuizStatsStore::decodeStats(*base).value_or(QMap<QString, QuizStatEntry>())
                                                     : QMap<QString, QuizStatEntry>();
    QMap<QString, QuizStatEntry> merged = *other;
    for (auto it = own->constBegin(); it != own->constEnd(); ++it) {
        const QuizStatEntry was = before.value(it.key());
        if (*it == was)
            continue;
        QuizStatEntry &entry = merged[it.key()];
        entry.attempts = addClamped(entry.attempts, it->attempts - was.attempts);
        entry.correct = addClamped(entry.correct, it->correct - was.correct);
        entry.type = it->type;
    }
    return orOwn(QuizStatsStore::encodeStats(merged));
}

// Both processes' new attempts in the log: theirs, then the records added here, by date.
std::optional<QByteArray> mergeAttemptLog(const std::optional<QByteArray> &base, const QByteArray &theirs,
                                          const QByteArray &mine)
{
    const auto other = QuizStatsStore::decodeAttemptLog(theirs);
    const auto own = QuizStatsStore::decodeAttemptLog(mine);
    if (!other || !own)
        return std::nullopt;
    QList<QuizAttemptRecord> known = base ? QuizStatsStore::decodeAttemptLog(*base).value_or(QList<QuizAttemptRecord>())
                                          : QList<QuizAttemptRecord>();
    QList<QuizAttemptRecord> merged = *other;
    for (const QuizAttemptRecord &record : *own) {
        if (const qsizetype at = known.indexOf(record); at >= 0)
            known.remove(at); // read before, not recorded here
        else
            merged.append(record);
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const QuizAttemptRecord &a, const QuizAttemptRecord &b) { return a.date < b.date; });
    if (merged.size() > QuizStatsStore::LogLimit)
        merged.remove(0, merged.size() - QuizStatsStore::LogLimit);
    return orOwn(QuizStatsStore::encodeAttemptLog(merged));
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

// Set while this thread writes an answer, whose change signals may reach readers.
thread_local bool recordingHere = false;

// Counts one answer in both blobs and writes them. Under recordMutex.
void record(Preferences &prefs, const Answer &answer)
{
    const QScopedValueRollback<bool> recording(recordingHere, true);
    const QString &deck = answer.deck;
    const QString &questionKey = answer.questionKey;
    const QStringList &type = answer.type;
    const bool isCorrect = answer.isCorrect;

    // Each blob is set only over the value it was counted from: a save on a worker may take another
    // process's answers in at any moment, and the answer is then counted again on top of theirs.
    const QString statsName = key(QuizStatsStore::StatsKey);
    const QString stat = QuizStatsStore::statKey(deck, questionKey);
    for (bool written = false; !written;) {
        auto stats = take(statsCache, prefs, statsName, QuizStatsStore::decodeStats, layOut);
        QuizStatEntry entry;
        if (const auto old = stats.loaded.value.constFind(stat); old != stats.loaded.value.constEnd()) {
            entry.attempts = increment(old->attempts);
            entry.correct = isCorrect ? increment(old->correct) : old->correct;
        } else {
            entry.attempts = 1;
            entry.correct = isCorrect ? 1 : 0;
        }
        entry.type = type;
        const QByteArray member = encodeMember(stat, entry);
        const bool memberExact = !member.isNull() && readsBackAs(member, stat, entry);
        stats.loaded.value.insert(stat, entry);
        if (stats.pieces.bytes.isNull() || member.isNull())
            break;
        splice(stats.pieces, stat, member);
        const QByteArray bytes = stats.pieces.bytes;
        const std::optional<QByteArray> takenFrom = stats.stored;
        if (stats.loaded.state == Stored::Unreadable)
            setAside(prefs, statsName);
        keep(statsCache, bytes, std::move(stats), memberExact);
        written = prefs.replaceBytes(statsName, takenFrom, bytes);
    }

    const QString logName = key(QuizStatsStore::AttemptLogKey);
    for (bool written = false; !written;) {
        auto log = take(logCache, prefs, logName, QuizStatsStore::decodeAttemptLog, encodeRecords);
        const QuizAttemptRecord added{answer.date, deck, questionKey, answer.prompt, type, isCorrect};
        const QByteArray record = encodeRecord(added);
        // Kept as decoding the stored log will give it (a UTC date, to the millisecond).
        const auto readBack = record.isNull() ? std::nullopt : QuizStatsStore::decodeAttemptLog('[' + record + ']');
        log.loaded.value.append(readBack && readBack->size() == 1 ? readBack->first() : added);
        log.pieces.append(record);
        if (const std::optional<QDateTime> from = cutoff(QuizStatsStore::LogDays)) {
            const qint64 cutoffMs = from->toMSecsSinceEpoch();
            QList<QuizAttemptRecord> kept;
            QList<QByteArray> keptRecords;
            kept.reserve(log.loaded.value.size());
            keptRecords.reserve(log.loaded.value.size());
            for (qsizetype i = 0; i < log.loaded.value.size(); ++i) {
                // The new record by its own date, which is the stored one to the millisecond.
                const QDateTime &date = i + 1 == log.loaded.value.size() ? added.date : log.loaded.value.at(i).date;
                if (date.toMSecsSinceEpoch() >= cutoffMs) {
                    kept.append(log.loaded.value.at(i));
                    keptRecords.append(log.pieces.at(i));
                }
            }
            log.loaded.value = std::move(kept);
            log.pieces = std::move(keptRecords);
        }
        if (log.loaded.value.size() > QuizStatsStore::LogLimit) {
            const qsizetype dropped = log.loaded.value.size() - QuizStatsStore::LogLimit;
            log.loaded.value.remove(0, dropped);
            log.pieces.remove(0, dropped);
        }
        const std::optional<QByteArray> bytes = join('[', log.pieces, ']');
        if (!bytes)
            break;
        const std::optional<QByteArray> takenFrom = log.stored;
        if (log.loaded.state == Stored::Unreadable)
            setAside(prefs, logName);
        keep(logCache, *bytes, std::move(log), readBack && readBack->size() == 1);
        written = prefs.replaceBytes(logName, takenFrom, *bytes);
    }
}

// Records the answers that came during a decoding, once it is over. A quit or flush waits for it (wait);
// otherwise, with another decoding begun meanwhile, they stay for the end of that one.
void applyWaiting(bool wait)
{
    if (recordingHere)
        return; // a listener to the answer being written; what waits is recorded after it
    QMutexLocker lock(&recordMutex);
    QList<Answer> answers;
    {
        QMutexLocker decoding(&decodingMutex);
        while (decodingsRunning > 0) {
            if (!wait)
                return;
            decodingDone.wait(&decodingMutex);
        }
        answers.swap(waiting);
    }
    Preferences &prefs = Preferences::shared();
    for (const Answer &answer : std::as_const(answers))
        record(prefs, answer);
}

// For readers: the answers given during a decoding that has ended count before anything is read.
void applyEnded()
{
    {
        QMutexLocker decoding(&decodingMutex);
        if (waiting.isEmpty())
            return;
    }
    applyWaiting(false);
}

// One worker, so decodings run in the order they were asked for and the last one sees the newest bytes.
QThreadPool &decoder()
{
    // Made after the preferences, so it is gone (its decoding finished) before them at exit.
    static QThreadPool pool;
    static const bool single = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(single);
    return pool;
}

void startDecoding(const Preferences &prefs)
{
    {
        QMutexLocker lock(&decodingMutex);
        if (decodingQueued)
            return; // the one waiting will read the newest bytes
        decodingQueued = true;
        ++decodingsRunning;
    }
    decoder().start([&prefs] {
        {
            QMutexLocker lock(&decodingMutex);
            decodingQueued = false;
        }
        prepare(statsCache, prefs, key(QuizStatsStore::StatsKey), QuizStatsStore::decodeStats, layOutWithRoom);
        prepare(logCache, prefs, key(QuizStatsStore::AttemptLogKey), QuizStatsStore::decodeAttemptLog,
                encodeRecords);
        QMutexLocker lock(&decodingMutex);
        --decodingsRunning;
        decodingDone.wakeAll();
        if (decodingsRunning == 0 && !waiting.isEmpty())
            QMetaObject::invokeMethod(&Preferences::shared(), [] { applyWaiting(false); }, Qt::QueuedConnection);
    });
}

bool holdsBoth(const Preferences &prefs)
{
    return holdsStored(statsCache, prefs, key(QuizStatsStore::StatsKey))
           && holdsStored(logCache, prefs, key(QuizStatsStore::AttemptLogKey));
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

Result<QByteArray> QuizStatsStore::encodeStats(const QMap<QString, QuizStatEntry> &stats)
{
    const QByteArray bytes = layOut(stats).bytes;
    if (!bytes.isNull())
        return bytes;
    // Only now is the failing tally looked for, so a good map is laid out once.
    for (auto it = stats.constBegin(); it != stats.constEnd(); ++it) {
        if (encodeMember(it.key(), *it).isNull())
            return Failure{QStringLiteral("The statistics of \u201C%1\u201D can't be saved: its key or question kinds "
                                          "can't be written as JSON.")
                               .arg(MessageText::quoted(it.key()))};
    }
    return Failure{QCoreApplication::translate("QuizStatsStore", "The statistics can't be saved: they can't be written as JSON.")};
}

Result<QByteArray> QuizStatsStore::encodeAttemptLog(const QList<QuizAttemptRecord> &log)
{
    const QList<QByteArray> records = encodeRecords(log);
    if (std::optional<QByteArray> bytes = join('[', records, ']'))
        return std::move(*bytes);
    const qsizetype at = records.indexOf(QByteArray());
    const QuizAttemptRecord &record = log.at(at);
    const QString reason = record.date.isValid() ? QStringLiteral("it can't be written as JSON")
                                                 : QStringLiteral("its date is unset");
    return Failure{QStringLiteral("The attempt log can't be saved: record %1 (\u201C%2\u201D in \u201C%3\u201D) "
                                  "can't be written, because %4.")
                       .arg(at + 1)
                       .arg(MessageText::quoted(record.questionKey), MessageText::quoted(record.deck), reason)};
}

QMap<QString, QuizStatEntry> QuizStatsStore::loadStats() const
{
    return load(statsCache, Preferences::shared(), key(StatsKey), decodeStats).value;
}

QList<QuizAttemptRecord> QuizStatsStore::loadAttemptLog() const
{
    return load(logCache, Preferences::shared(), key(AttemptLogKey), decodeAttemptLog).value;
}

void QuizStatsStore::recordAttempt(const QString &deck, const QString &questionKey, const QString &prompt,
                                   const QStringList &type, bool isCorrect)
{
    QMutexLocker lock(&recordMutex);
    Preferences &prefs = Preferences::shared();
    // A second Lumoret recording answers at the same time: both are counted.
    static const bool joinsOthers = [&prefs] {
        prefs.setMerge(key(StatsKey), mergeStats);
        prefs.setMerge(key(AttemptLogKey), mergeAttemptLog);
        // A flush or a quit during a decoding writes the answers waiting for it too.
        QObject::connect(&prefs, &Preferences::flushing, &prefs, [] { applyWaiting(true); }, Qt::DirectConnection);
        return true;
    }();
    Q_UNUSED(joinsOthers);

    Answer answer{deck, questionKey, prompt, type, isCorrect, Clock::current().now()};
    {
        QMutexLocker decoding(&decodingMutex);
        // Behind the answers already waiting, so they are counted in the order given.
        if (decodingsRunning > 0 || !waiting.isEmpty()) {
            waiting.append(std::move(answer));
            return;
        }
    }
    record(prefs, answer);
}

QList<QuizAttemptRecord> QuizStatsStore::recentAttempts(int days) const
{
    return since(loadAttemptLog(), cutoff(days));
}

void QuizStatsStore::decodeInBackground()
{
    const Preferences &prefs = Preferences::shared();
    // Values recorded here are kept as written and need nothing; another process's, taken in at a save, do.
    static const bool watching = [&prefs] {
        QObject::connect(&prefs, &Preferences::valueChanged, &prefs, [&prefs](const QString &name) {
            if ((name == key(StatsKey) || name == key(AttemptLogKey)) && !holdsBoth(prefs))
                startDecoding(prefs);
        });
        return true;
    }();
    Q_UNUSED(watching);
    startDecoding(prefs);
}

bool QuizStatsStore::decodedInMemory() const
{
    awaitDecoding();
    applyEnded();
    return holdsBoth(Preferences::shared());
}

#include "moc_QuizStatsStore.cpp"
