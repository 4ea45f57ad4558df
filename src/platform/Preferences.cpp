#include "Preferences.h"

#include "AppPaths.h"
#include "Diagnostics.h"
#include "FileLock.h"
#include "FilePaths.h"
#include "MessageText.h"
#include "PreferenceKeys.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <sys/stat.h>

// The file is one JSON object. Each key maps to an object with exactly one member whose name gives the
// value's type, so a reload gives back the very same types:
//   {"b": true}  {"i": "9007199254740993"}  {"d": 1.5}  {"s": "text"}  {"l": ["a", "b"]}  {"x": "AAE="}
// Integers are decimal text because many JSON readers turn numbers into doubles and lose everything past
// 2^53. Doubles JSON can't hold are written as "nan", "inf" and "-inf". Bytes are Base64.
// A file with anything else in it is set aside whole: keeping the readable half of a damaged file would
// silently mix old values with defaults.

namespace {

// A read of the file fails with why alone: the notice that tells it is made when the file is set aside.
QString reasonAlone(const QString &why)
{
    return why;
}

} // namespace

namespace {

// The key table's default for key, or for the family key belongs to, when the table holds one of type;
// invalid otherwise.
QVariant tableDefault(const QString &key, Preferences::Type type)
{
    struct Defaults
    {
        QHash<QString, const PreferenceKeys::Entry *> keys;
        QList<const PreferenceKeys::Entry *> families;
    };
    static const Defaults defaults = [] {
        Defaults all;
        for (const PreferenceKeys::Entry &entry : PreferenceKeys::all()) {
            if (entry.prefix)
                all.families.append(&entry);
            else
                all.keys.insert(QString::fromLatin1(entry.text), &entry);
        }
        return all;
    }();
    const PreferenceKeys::Entry *entry = defaults.keys.value(key);
    for (qsizetype i = 0; !entry && i < defaults.families.size(); ++i) {
        if (key.startsWith(QLatin1String(defaults.families[i]->text)))
            entry = defaults.families[i];
    }
    return entry && entry->type == type ? entry->fallback : QVariant();
}

// While another live process holds the lock, a save waits this long before it gives up without writing:
// two others saving large files in turn on a loaded machine. A lock left by a dead process is taken at once.
constexpr int lockGiveUpMs = 120000;

QString tagFor(Preferences::Type type)
{
    switch (type) {
    case Preferences::Type::Bool: return QStringLiteral("b");
    case Preferences::Type::Int: return QStringLiteral("i");
    case Preferences::Type::Double: return QStringLiteral("d");
    case Preferences::Type::Text: return QStringLiteral("s");
    case Preferences::Type::TextList: return QStringLiteral("l");
    case Preferences::Type::Bytes: return QStringLiteral("x");
    case Preferences::Type::None: break;
    }
    return QString();
}

QJsonValue encodeDouble(double d)
{
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return d;
}

std::optional<double> decodeDouble(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    const QString s = v.toString();
    if (s == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (s == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (s == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

// Appends one JSON value as Qt's writer writes it (its escaping and number format).
void appendJsonValue(QByteArray &out, const QJsonValue &value)
{
    const QByteArray element = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out += QByteArrayView(element).sliced(1, element.size() - 2);
}

// A text as a JSON string: printable ASCII without escapes is copied as it is, anything else goes
// through Qt's writer.
void appendJsonString(QByteArray &out, const QString &text)
{
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0x7f && u != u'"' && u != u'\\';
    });
    if (!plain) {
        appendJsonValue(out, text);
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + text.size() + 2);
    char *to = out.data() + start;
    *to++ = '"';
    for (const QChar c : text)
        *to++ = char(c.unicode());
    *to = '"';
}

// Appends data as QByteArray::toBase64() writes it (standard alphabet, '=' padding), straight into the
// file's buffer: a large blob then costs one pass and no copy of its own. Whole groups of three bytes go
// through a table of the two characters for each 12 bits.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct Base64Pairs
{
    char pairs[4096][2];
    constexpr Base64Pairs() : pairs()
    {
        for (int i = 0; i < 4096; ++i) {
            pairs[i][0] = kBase64[i >> 6];
            pairs[i][1] = kBase64[i & 63];
        }
    }
};

void appendBase64(QByteArray &out, QByteArrayView data)
{
    static constexpr Base64Pairs table;
    const qsizetype start = out.size();
    out.resize(start + (data.size() + 2) / 3 * 4);
    char *to = out.data() + start;
    const auto *from = reinterpret_cast<const uchar *>(data.data());
    const qsizetype whole = data.size() / 3 * 3;
    for (qsizetype i = 0; i < whole; i += 3, to += 4) {
        const quint32 v = quint32(from[i]) << 16 | quint32(from[i + 1]) << 8 | from[i + 2];
        std::memcpy(to, table.pairs[v >> 12], 2);
        std::memcpy(to + 2, table.pairs[v & 0xfff], 2);
    }
    if (const qsizetype left = data.size() - whole) {
        const quint32 v = quint32(from[whole]) << 16 | (left == 2 ? quint32(from[whole + 1]) << 8 : 0);
        to[0] = kBase64[v >> 18];
        to[1] = kBase64[(v >> 12) & 63];
        to[2] = left == 2 ? kBase64[(v >> 6) & 63] : '=';
        to[3] = '=';
    }
}

bool sameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

bool sameValue(Preferences::Type typeA, const QVariant &a, Preferences::Type typeB, const QVariant &b)
{
    if (typeA != typeB)
        return false;
    return typeA == Preferences::Type::Double ? sameDouble(a.toDouble(), b.toDouble()) : a == b;
}

// The registry of suite stores; they live until the process exits.
struct Suites
{
    QMutex mutex;
    std::map<QString, std::unique_ptr<Preferences>> stores;
};

// A shared store created first on a worker thread must still save and signal on the GUI thread.
std::unique_ptr<Preferences> makeShared(const QString &path)
{
    auto store = std::make_unique<Preferences>(path);
    if (auto *app = QCoreApplication::instance(); app && store->thread() != app->thread())
        store->moveToThread(app->thread());
    return store;
}

} // namespace

Preferences &Preferences::shared()
{
    static const std::unique_ptr<Preferences> store =
        makeShared(AppPaths::configFolder() + QStringLiteral("/preferences.json"));
    return *store;
}

Preferences &Preferences::suite(const QString &name)
{
    static Suites suites;
    QString fileName = name.isEmpty() ? QString::fromLatin1(SuiteName) : name;
    // The name becomes part of a file name; it must never reach into another folder.
    fileName.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QChar(0), QLatin1Char('-'));
    QMutexLocker lock(&suites.mutex);
    std::unique_ptr<Preferences> &store = suites.stores[fileName];
    if (!store)
        store = makeShared(AppPaths::dataFolder() + QLatin1Char('/') + fileName + QStringLiteral(".json"));
    return *store;
}

Preferences::Preferences(const QString &filePath, QObject *parent)
    : QObject(parent), m_path(filePath)
{
    load();
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { finishSaves(); }, Qt::DirectConnection);
}

Preferences::~Preferences()
{
    finishSaves();
}

// What a quit must not lose: the save a worker is doing or about to do, then anything changed since.
void Preferences::finishSaves()
{
    if (m_writer)
        m_writer->waitForDone();
    (void)flush(); // at quit no screen is left: save() prints why it failed
}

void Preferences::setSavesInBackground(bool on)
{
    if (on == bool(m_writer))
        return;
    if (!on) {
        finishSaves();
        m_writer.reset();
        return;
    }
    m_writer = std::make_unique<QThreadPool>();
    m_writer->setMaxThreadCount(1);
}

QString Preferences::filePath() const
{
    return m_path;
}

QString Preferences::loadError() const
{
    QReadLocker lock(&m_lock);
    return m_loadError;
}

QString Preferences::setAsidePath() const
{
    QReadLocker lock(&m_lock);
    return m_setAside;
}

void Preferences::load()
{
    if (!QFileInfo::exists(m_path))
        return;
    // Stamped before reading: a change made meanwhile then looks newer, and the next save merges it.
    const FileStamp stampBeforeRead = FileStamp::ofPath(m_path);
    const Result<QByteArray> read = FilePaths::readRegular(m_path, MaxFileBytes, 0, reasonAlone);
    if (!read) {
        setAside(read.error());
        return;
    }
    const QByteArray &bytes = *read;

    Result<QHash<QString, Entry>> values = parse(bytes);
    if (!values) {
        setAside(values.error());
        return;
    }
    m_values = std::move(*values);
    m_base = m_values;
    m_contentHash = qHash(bytes);
    m_stamp = stampBeforeRead;
}

// The values a file holds, or why it holds none.
Result<QHash<QString, Preferences::Entry>> Preferences::parse(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Failure{tr("not valid JSON (%1 at offset %2)")
                           .arg(MessageText::oneLine(parseError.errorString(), 80))
                           .arg(parseError.offset)};
    if (!document.isObject())
        return Failure{tr("the top level is not an object")};

    QHash<QString, Entry> values;
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString key = it.key();
        const QJsonObject holder = it.value().toObject();
        const auto bad = [&](const QString &why) {
            return Failure{tr("entry \"%1\": %2").arg(MessageText::quoted(key), why)};
        };
        if (!it.value().isObject() || holder.size() != 1)
            return bad(QStringLiteral("expected an object with one typed member"));
        const QString tag = holder.begin().key();
        const QJsonValue v = holder.begin().value();
        Entry entry;
        if (tag == QLatin1String("b") && v.isBool()) {
            entry = {Type::Bool, v.toBool()};
        } else if (tag == QLatin1String("i") && v.isString()) {
            bool ok = false;
            const qint64 n = v.toString().toLongLong(&ok);
            if (!ok)
                return bad(QStringLiteral("not a 64-bit integer"));
            entry = {Type::Int, n};
        } else if (tag == QLatin1String("d") && decodeDouble(v)) {
            entry = {Type::Double, *decodeDouble(v)};
        } else if (tag == QLatin1String("s") && v.isString()) {
            entry = {Type::Text, v.toString()};
        } else if (tag == QLatin1String("l") && v.isArray()) {
            QStringList list;
            for (const QJsonValue &element : v.toArray()) {
                if (!element.isString())
                    return bad(QStringLiteral("a text list holds something other than text"));
                list.append(element.toString());
            }
            entry = {Type::TextList, list};
        } else if (tag == QLatin1String("x") && v.isString()) {
            const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return bad(QStringLiteral("bad Base64"));
            entry = {Type::Bytes, decoded.decoded};
        } else {
            return bad(QStringLiteral("unknown value shape"));
        }
        values.insert(key, entry);
    }
    return values;
}

// Moves the unreadable file out of the way, keeping its bytes for the user, and starts empty; the notice
// says why (reason) and what became of the file.
void Preferences::setAside(const QString &reason)
{
    const QString base =
        m_path + QStringLiteral(".bad-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    QString moved;
    for (int n = 2; n < 1000; ++n) {
        if (!QFileInfo::exists(target)) {
            if (QFile::rename(m_path, target))
                moved = target;
            break;
        }
        target = base + QLatin1Char('-') + QString::number(n);
    }
    {
        QWriteLocker lock(&m_lock);
        m_loadError = moved.isEmpty()
            ? tr("Your settings couldn\u2019t be read (%1), so they start from their defaults and changes to them are "
                 "not saved until \u201C%2\u201D is moved away.")
                  .arg(MessageText::oneLine(reason, 160), MessageText::quoted(m_path))
            : tr("Your settings couldn\u2019t be read (%1), so they start from their defaults. The old file was kept "
                 "as \u201C%2\u201D.")
                  .arg(MessageText::oneLine(reason, 160), MessageText::quoted(QFileInfo(moved).fileName()));
        m_setAside = moved;
        // Saving over a file we could neither read nor move would destroy it.
        m_writeBlocked = moved.isEmpty();
    }
    if (moved.isEmpty())
        Diagnostics::print(Diagnostics::preferences(), QStringLiteral("Preferences: %1: %2; it could not be moved aside and will not be overwritten")
                               .arg(m_path, reason));
    else
        Diagnostics::print(Diagnostics::preferences(), QStringLiteral("Preferences: %1: %2; moved aside to %3").arg(m_path, reason, moved));
}

std::optional<QVariant> Preferences::read(const QString &key, Type type) const
{
    QReadLocker lock(&m_lock);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->type != type)
        return std::nullopt;
    return it->value;
}

bool Preferences::contains(const QString &key) const
{
    QReadLocker lock(&m_lock);
    return m_values.contains(key);
}

QString Preferences::keepAside(const QString &key)
{
    const QString base = key + QStringLiteral(".unreadable");
    QString aside = base;
    for (int n = 2; contains(aside); ++n)
        aside = base + u'.' + QString::number(n);
    setValue(aside, value(key));
    return aside;
}

Preferences::Type Preferences::typeOf(const QString &key) const
{
    QReadLocker lock(&m_lock);
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? Type::None : it->type;
}

QStringList Preferences::keys() const
{
    QReadLocker lock(&m_lock);
    QStringList result = m_values.keys();
    result.sort();
    return result;
}

std::optional<bool> Preferences::boolValue(const QString &key) const
{
    const auto v = read(key, Type::Bool);
    return v ? std::optional<bool>(v->toBool()) : std::nullopt;
}

std::optional<qint64> Preferences::intValue(const QString &key) const
{
    const auto v = read(key, Type::Int);
    return v ? std::optional<qint64>(v->toLongLong()) : std::nullopt;
}

std::optional<double> Preferences::doubleValue(const QString &key) const
{
    const auto v = read(key, Type::Double);
    return v ? std::optional<double>(v->toDouble()) : std::nullopt;
}

std::optional<QString> Preferences::textValue(const QString &key) const
{
    const auto v = read(key, Type::Text);
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

std::optional<QStringList> Preferences::textListValue(const QString &key) const
{
    const auto v = read(key, Type::TextList);
    return v ? std::optional<QStringList>(v->toStringList()) : std::nullopt;
}

std::optional<QByteArray> Preferences::bytesValue(const QString &key) const
{
    const auto v = read(key, Type::Bytes);
    return v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt;
}

void Preferences::setBool(const QString &key, bool value) { store(key, {Type::Bool, value}); }
void Preferences::setInt(const QString &key, qint64 value) { store(key, {Type::Int, value}); }
void Preferences::setDouble(const QString &key, double value) { store(key, {Type::Double, value}); }
void Preferences::setText(const QString &key, const QString &value) { store(key, {Type::Text, value}); }
void Preferences::setTextList(const QString &key, const QStringList &value) { store(key, {Type::TextList, value}); }
void Preferences::setBytes(const QString &key, const QByteArray &value) { store(key, {Type::Bytes, value}); }

bool Preferences::replaceBytes(const QString &key, const std::optional<QByteArray> &expected, const QByteArray &value)
{
    return store(key, {Type::Bytes, value}, [&expected](const Entry *current) {
        if (!current || current->type != Type::Bytes)
            return !expected;
        const QByteArray held = current->value.toByteArray();
        return expected && (held.isSharedWith(*expected) || held == *expected);
    });
}
void Preferences::remove(const QString &key) { store(key, {}); }

// An entry of type None removes the key.
bool Preferences::store(const QString &key, Entry entry, const std::function<bool(const Entry *current)> &holds)
{
    bool post = false;
    {
        QWriteLocker lock(&m_lock);
        const auto it = m_values.constFind(key);
        if (holds && !holds(it == m_values.constEnd() ? nullptr : &*it))
            return false;
        if (entry.type == Type::None) {
            if (it == m_values.constEnd())
                return true;
            m_values.erase(it);
        } else {
            if (it != m_values.constEnd() && sameValue(it->type, it->value, entry.type, entry.value))
                return true;
            m_values.insert(key, std::move(entry));
        }
        m_dirty = true;
        m_changed.insert(key);
        ++m_generation;
        ++m_revision;
        post = !m_saveScheduled;
        m_saveScheduled = true;
    }
    // Posted, so every change of this event-loop turn goes to disk in one write.
    if (post)
        QMetaObject::invokeMethod(this, "saveNow", Qt::QueuedConnection);
    announce(key);
    return true;
}

void Preferences::announce(const QString &key)
{
    if (QThread::currentThread() == thread()) {
        emit valueChanged(key);
        emit revisionChanged();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, key] {
            emit valueChanged(key);
            emit revisionChanged();
        },
        Qt::QueuedConnection);
}

void Preferences::announceSaveError()
{
    if (QThread::currentThread() == thread())
        emit saveErrorChanged();
    else
        QMetaObject::invokeMethod(this, &Preferences::saveErrorChanged, Qt::QueuedConnection);
}

void Preferences::saveNow()
{
    if (QThread::currentThread() == thread() && m_writer) {
        // Still marked as scheduled until the worker takes its snapshot: what changes meanwhile rides along.
        m_writer->start([this] { saveNow(); });
        return;
    }
    {
        QWriteLocker lock(&m_lock);
        m_saveScheduled = false;
    }
    (void)save(); // a failure is told through saveError
}

Result<void> Preferences::flush(const std::function<QString(const QString &why)> &sentence)
{
    emit flushing();
    const QString why = save();
    if (why.isEmpty())
        return {};
    return Failure{sentence ? sentence(why) : savingSettings(why)};
}

QString Preferences::savingSettings(const QString &why)
{
    return tr("Couldn't save the settings: %1.").arg(why);
}

Preferences::FileStamp Preferences::FileStamp::ofPath(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The file's values when another process wrote it since this store last read or wrote it; nothing
// when it is still ours or gone. A file that can't be read is set aside, as at start-up.
std::optional<QHash<QString, Preferences::Entry>> Preferences::readOthersChanges()
{
    const FileStamp stamp = FileStamp::ofPath(m_path);
    // File times are coarse and a freed inode comes back: a file another process saved a moment ago can
    // carry this store's stamp, so a recent one is told apart by its content.
    const bool recent = QDateTime::currentMSecsSinceEpoch() * 1000000 - stamp.modifiedNs < 2000000000LL;
    if (stamp == m_stamp && !recent)
        return std::nullopt;
    if (!QFileInfo::exists(m_path))
        return std::nullopt;
    const Result<QByteArray> read = FilePaths::readRegular(m_path, MaxFileBytes, 0, reasonAlone);
    if (read && stamp == m_stamp && qHash(*read) == m_contentHash)
        return std::nullopt;
    if (!read) {
        setAside(read.error());
        return std::nullopt;
    }
    Result<QHash<QString, Entry>> values = parse(*read);
    if (!values) {
        setAside(values.error());
        return std::nullopt;
    }
    return std::move(*values);
}

namespace {

template <typename Iterator>
struct Keyed
{
    std::u16string_view key;
    Iterator entry;
};

// Orders keys as QString's operator< does (UTF-16 code units, a prefix first) by three-way radix
// quicksort: keys that share a long beginning ("quizColor-", then the file's name) are not compared
// from their first character again at every step, which made sorting most of a save of thousands of cards.
template <typename Item>
void sortByKey(Item *items, qsizetype count, size_t depth)
{
    const auto unitAt = [](const Item &item, size_t at) { return at < item.key.size() ? int(item.key[at]) : -1; };
    while (count > 1) {
        if (count < 12) {
            for (qsizetype i = 1; i < count; ++i)
                for (qsizetype j = i; j > 0 && items[j].key.substr(depth) < items[j - 1].key.substr(depth); --j)
                    std::swap(items[j], items[j - 1]);
            return;
        }
        const int pivot = unitAt(items[count / 2], depth);
        qsizetype less = 0, i = 0, greater = count - 1;
        while (i <= greater) {
            const int unit = unitAt(items[i], depth);
            if (unit < pivot)
                std::swap(items[less++], items[i++]);
            else if (unit > pivot)
                std::swap(items[i], items[greater--]);
            else
                ++i;
        }
        sortByKey(items, less, depth);
        sortByKey(items + greater + 1, count - greater - 1, depth);
        if (pivot < 0)
            return; // all ended here: equal keys
        items += less;
        count = greater - less + 1;
        ++depth;
    }
}

} // namespace

QByteArray Preferences::encode(const QHash<QString, Entry> &values) const
{
    // Compact JSON written straight into the file's buffer, members in key order: a library of thousands
    // of cards stores four values a card, and a tree of QJsonObjects for them costs more than the rest of
    // the save. Base64 values are spliced in as they are (the alphabet needs no escaping).
    using KeyedEntry = Keyed<QHash<QString, Entry>::const_iterator>;
    std::vector<KeyedEntry> ordered;
    ordered.reserve(size_t(values.size()));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        ordered.push_back({std::u16string_view(reinterpret_cast<const char16_t *>(it.key().utf16()), size_t(it.key().size())), it});
    sortByKey(ordered.data(), qsizetype(ordered.size()), 0);

    qsizetype room = 2;
    for (const KeyedEntry &keyed : ordered) {
        const auto &it = keyed.entry;
        room += it.key().size() + 16;
        if (it->type == Type::Bytes)
            room += (it->value.toByteArray().size() + 2) / 3 * 4;
        else if (it->type == Type::Text)
            room += it->value.toString().size();
    }
    QByteArray data;
    data.reserve(room);
    data += '{';
    bool first = true;
    for (const KeyedEntry &keyed : ordered) {
        const auto &it = keyed.entry;
        if (it->type == Type::None)
            continue;
        if (!first)
            data += ',';
        first = false;
        appendJsonString(data, it.key());
        data += ":{\"";
        data += char(tagFor(it->type).at(0).unicode());
        data += "\":";
        switch (it->type) {
        case Type::Bool: data += it->value.toBool() ? "true" : "false"; break;
        case Type::Int:
            data += '"';
            data += QByteArray::number(it->value.toLongLong());
            data += '"';
            break;
        case Type::Double: appendJsonValue(data, encodeDouble(it->value.toDouble())); break;
        case Type::Text: appendJsonString(data, it->value.toString()); break;
        case Type::TextList: appendJsonValue(data, QJsonArray::fromStringList(it->value.toStringList())); break;
        case Type::Bytes:
            data += '"';
            appendBase64(data, it->value.toByteArray());
            data += '"';
            break;
        case Type::None: break;
        }
        data += '}';
    }
    data += '}';
    return data;
}

QString Preferences::blockedReason() const
{
    return tr("the settings file could not be read and could not be moved aside, so it is left as it is");
}

QString Preferences::save()
{
    // Held across the write so that snapshots reach the disk in the order they were taken.
    QMutexLocker saving(&m_saveMutex);
    {
        QReadLocker lock(&m_lock);
        if (!m_dirty)
            return QString();
        if (m_writeBlocked)
            return blockedReason();
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Another process saving the same file waits here, so neither writes over what the other just read.
    // A lock whose holder died is taken at once. Without the lock (an unwritable folder) the write below
    // fails and says why.
    FileLock fileLock(m_path + QStringLiteral(".lock"));
    const FileLock::State locked = fileLock.tryLock(lockGiveUpMs);
    if (locked != FileLock::State::Locked
        && (locked == FileLock::State::Busy || fileLock.error() == ENOSPC || fileLock.error() == EDQUOT)) {
        // Writing without it could undo what the other process is saving: the changes stay for the next save.
        const QString error = locked == FileLock::State::Busy
            ? QStringLiteral("another Lumoret kept the settings file busy")
            : WriteError::noSpace();
        QWriteLocker lock(&m_lock);
        const bool report = error != m_lastSaveError;
        m_lastSaveError = error;
        lock.unlock();
        if (report) {
            Diagnostics::print(Diagnostics::preferences(), QStringLiteral("Preferences: could not write %1: %2").arg(m_path, error));
            announceSaveError();
        }
        return error;
    }

    const std::optional<QHash<QString, Entry>> others = readOthersChanges();
    QHash<QString, Entry> snapshot;
    QSet<QString> changed;
    quint64 generation = 0;
    // Keys whose value joins both processes' changes, with this store's own value they were made from.
    QHash<QString, Entry> joinedFromMine;
    // What this store held when the snapshot was taken: a change made here during the write was made from it.
    QHash<QString, Entry> heldAtSnapshot;
    {
        QWriteLocker lock(&m_lock);
        if (m_writeBlocked)
            return blockedReason();
        changed = m_changed;
        generation = m_generation;
        heldAtSnapshot = m_values;
        if (others) {
            // The other process's file is the base; this store's own changes go over it.
            QHash<QString, Entry> merged = *others;
            for (const QString &key : std::as_const(changed)) {
                const auto it = m_values.constFind(key);
                if (it == m_values.constEnd()) {
                    merged.remove(key);
                    continue;
                }
                Entry mine = *it;
                const auto theirs = others->constFind(key);
                const auto base = m_base.constFind(key);
                std::optional<Entry> joined;
                if (theirs != others->constEnd())
                    joined = join(key, base == m_base.constEnd() ? nullptr : &*base, *theirs, mine);
                if (joined) {
                    joinedFromMine.insert(key, mine);
                    mine = std::move(*joined);
                }
                merged.insert(key, std::move(mine));
            }
            snapshot = std::move(merged);
        } else {
            snapshot = m_values;
        }
    }

    const QByteArray data = encode(snapshot);
    QString error;
    // A link in the file's place is kept aside, never written through (QSaveFile would write its target).
    const Result<QString> cleared = FilePaths::clearForWrite(m_path);
    QSaveFile file(m_path);
    if (!cleared) {
        Diagnostics::print(Diagnostics::preferences(), cleared.error());
        error = tr("its name is taken by a folder or by something that could not be moved aside");
    } else if (!file.open(QIODevice::WriteOnly)) {
        error = WriteError::describe(m_path, data.size(), file.errorString());
    } else {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(data) != data.size() || !WriteError::commitWhole(file))
            error = WriteError::describe(m_path, data.size(), file.errorString());
    }

    QWriteLocker lock(&m_lock);
    if (!error.isEmpty()) {
        // One line per kind of failure, not one per change while the disk stays unwritable.
        const bool report = error != m_lastSaveError;
        m_lastSaveError = error;
        lock.unlock();
        if (report) {
            Diagnostics::print(Diagnostics::preferences(), QStringLiteral("Preferences: could not write %1: %2").arg(m_path, error));
            announceSaveError();
        }
        return error;
    }
    const bool recovered = !m_lastSaveError.isEmpty();
    m_lastSaveError.clear();
    m_stamp = FileStamp::ofPath(m_path);
    m_contentHash = qHash(data);
    m_base = snapshot;
    QStringList adopted;
    for (auto it = joinedFromMine.constBegin(); it != joinedFromMine.constEnd(); ++it) {
        const Entry written = snapshot.value(it.key());
        const auto now = m_values.constFind(it.key());
        if (now == m_values.constEnd())
            continue; // removed here meanwhile: the next save removes it
        if (sameValue(now->type, now->value, it->type, it->value)) {
            m_values.insert(it.key(), written);
        } else {
            // Changed here again during the write: those changes go over the joined value.
            m_values.insert(it.key(), join(it.key(), &*it, written, *now).value_or(*now));
        }
        adopted.append(it.key());
    }
    if (others) {
        // Take in what the other process wrote, except keys changed here since the snapshot.
        for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
            if (m_changed.contains(it.key())) {
                // Changed here during the write, from a value without what the other process wrote: joined
                // with it where the key has a merge, so the next save does not take its absence for a removal.
                if (changed.contains(it.key()))
                    continue;
                const auto held = heldAtSnapshot.constFind(it.key());
                const auto now = m_values.constFind(it.key());
                if (now == m_values.constEnd())
                    continue;
                if (std::optional<Entry> joined =
                        join(it.key(), held == heldAtSnapshot.constEnd() ? nullptr : &*held, *it, *now)) {
                    m_values.insert(it.key(), std::move(*joined));
                    adopted.append(it.key());
                }
                continue;
            }
            const auto mine = m_values.constFind(it.key());
            if (mine == m_values.constEnd() || !sameValue(mine->type, mine->value, it->type, it->value)) {
                m_values.insert(it.key(), *it);
                adopted.append(it.key());
            }
        }
        for (auto it = m_values.begin(); it != m_values.end();) {
            if (!snapshot.contains(it.key()) && !m_changed.contains(it.key())) {
                adopted.append(it.key());
                it = m_values.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!adopted.isEmpty())
        ++m_revision;
    if (m_generation == generation) {
        m_dirty = false;
        m_changed.clear();
    }
    lock.unlock();
    for (const QString &key : std::as_const(adopted))
        announce(key);
    if (recovered)
        announceSaveError();
    return QString();
}

void Preferences::setMerge(const QString &key, Merge merge)
{
    QWriteLocker lock(&m_lock);
    m_merges.insert(key, std::move(merge));
}

// The joined value of a key changed here (mine) and in the other process's file (theirs) since base;
// nothing when it has no merge or theirs is still base.
std::optional<Preferences::Entry> Preferences::join(const QString &key, const Entry *base, const Entry &theirs,
                                                    const Entry &mine) const
{
    const auto merge = m_merges.constFind(key);
    if (merge == m_merges.constEnd() || theirs.type != Type::Bytes || mine.type != Type::Bytes)
        return std::nullopt;
    std::optional<QByteArray> baseBytes;
    if (base) {
        if (sameValue(base->type, base->value, theirs.type, theirs.value))
            return std::nullopt;
        if (base->type == Type::Bytes)
            baseBytes = base->value.toByteArray();
    }
    const std::optional<QByteArray> joined = (*merge)(baseBytes, theirs.value.toByteArray(), mine.value.toByteArray());
    if (!joined)
        return std::nullopt;
    return Entry{Type::Bytes, *joined};
}

QString Preferences::lastSaveError() const
{
    QReadLocker lock(&m_lock);
    return m_lastSaveError.isEmpty() ? QString() : savingSettings(m_lastSaveError);
}

int Preferences::revision() const
{
    QReadLocker lock(&m_lock);
    return m_revision;
}

QVariant Preferences::value(const QString &key) const
{
    QReadLocker lock(&m_lock);
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? QVariant() : it->value;
}

bool Preferences::flag(const QString &key) const
{
    if (const std::optional<bool> stored = boolValue(key))
        return *stored;
    return tableDefault(key, Type::Bool).toBool();
}

qint64 Preferences::integer(const QString &key) const
{
    if (const std::optional<qint64> stored = intValue(key))
        return *stored;
    return tableDefault(key, Type::Int).toLongLong();
}

QString Preferences::text(const QString &key) const
{
    if (const std::optional<QString> stored = textValue(key))
        return *stored;
    return tableDefault(key, Type::Text).toString();
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr) {
        remove(key);
        return;
    }
    // QML hands JavaScript arrays over as a QJSValue. Qt Qml, loaded whenever QML calls this, registers its
    // conversions, so the store itself links Qt Core alone.
    if (value.typeId() >= QMetaType::User && qstrcmp(value.metaType().name(), "QJSValue") == 0) {
        QVariantList list;
        QVariantMap object;
        if (QMetaType::convert(value.metaType(), value.constData(), QMetaType::fromType<QVariantList>(), &list)
            && QMetaType::convert(value.metaType(), value.constData(), QMetaType::fromType<QVariantMap>(), &object)) {
            // Each conversion gives an empty container for the other kind.
            setValue(key, object.isEmpty() ? QVariant(list) : QVariant(object));
            return;
        }
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        setBool(key, value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        setInt(key, value.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max())) {
            setInt(key, qint64(value.toULongLong()));
            return;
        }
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        setDouble(key, value.toDouble());
        return;
    case QMetaType::QString:
        setText(key, value.toString());
        return;
    case QMetaType::QStringList:
        setTextList(key, value.toStringList());
        return;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        QStringList strings;
        for (const QVariant &element : list) {
            if (element.typeId() != QMetaType::QString)
                break;
            strings.append(element.toString());
        }
        if (strings.size() == list.size()) {
            setTextList(key, strings);
            return;
        }
        break;
    }
    case QMetaType::QByteArray:
        setBytes(key, value.toByteArray());
        return;
    default:
        break;
    }
    Diagnostics::print(Diagnostics::preferences(), QStringLiteral("Preferences: ignored a value of type %1 for \"%2\"")
                           .arg(QString::fromLatin1(value.typeName()), MessageText::quoted(key)));
}

#include "moc_Preferences.cpp"
