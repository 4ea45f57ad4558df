#include "AnkiReader.h"

#include "HtmlText.h"
#include "Json.h"
#include "SafeFileName.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace AnkiReader {

namespace {

// Owns the connection and the statement, so every early return cleans up.
struct Connection
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;

    Connection() = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection()
    {
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

} // namespace

namespace {

// Estimated bytes held per note, per field and per byte of field text while a note and the question made
// of it are in memory: the note's list and strings, the question's key, prompt and answer, the UTF-16
// copies of the text (raw and cleaned). Measured on packages of many tiny and of few huge notes.
constexpr qint64 kNoteCost = 1024;
constexpr qint64 kFieldCost = 64;
constexpr qint64 kTextCost = 6;
// Parsing the media map's JSON holds the file, the parsed object and the map at once.
constexpr qint64 kMediaFileCost = 12;
constexpr qint64 kMediaEntryCost = 160;

} // namespace

namespace {

// Sets up a connection that holds the collection: the file is outside input, so its schema (views,
// triggers, functions) may do no more than we ask, and no row may be longer than the budget allows for its
// text (SQLite refuses it before reading it in).
bool distrustSchema(sqlite3 *db, qint64 budget)
{
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK
        || sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(std::clamp<qint64>(budget / kTextCost, 1, INT_MAX)));
    return true;
}

Result<void> notesOf(Connection &c, qint64 budget, const NoteVisitor &visit)
{
    // A view named "notes" could yield rows without end (a recursive query), which sorting would wait for.
    if (sqlite3_prepare_v2(c.db,
                           "SELECT 1 FROM sqlite_master\nWHERE type = 'table' AND name = 'notes' COLLATE NOCASE", -1,
                           &c.statement, nullptr)
            != SQLITE_OK
        || sqlite3_step(c.statement) != SQLITE_ROW)
        return QuizError::anki(QuizError::Anki::ReadFailed);
    sqlite3_finalize(c.statement);
    c.statement = nullptr;

    if (sqlite3_prepare_v2(c.db, "SELECT id, flds\nFROM notes\nORDER BY id", -1, &c.statement, nullptr)
        != SQLITE_OK)
        return QuizError::anki(QuizError::Anki::ReadFailed);

    const QChar separator(0x1f);
    qint64 used = 0;
    AnkiNote note;
    for (;;) {
        const int rc = sqlite3_step(c.statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_TOOBIG)
            return QuizError::tooLarge();
        // A damaged file stops mid-way: report it rather than hand back part of the deck.
        if (rc != SQLITE_ROW)
            return QuizError::anki(QuizError::Anki::ReadFailed);
        note.id = sqlite3_column_int64(c.statement, 0);
        note.fields.clear();
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(c.statement, 1));
        const int bytes = sqlite3_column_bytes(c.statement, 1);
        // Counted before the text is copied, so neither many notes nor many fields outgrow the budget.
        qint64 fieldCount = 1;
        // memchr's vectorised search: a note holds few separators in many bytes.
        for (const char *at = text, *end = text + bytes;
             text && (at = static_cast<const char *>(std::memchr(at, '\x1f', std::size_t(end - at)))); ++at)
            ++fieldCount;
        used += kNoteCost + fieldCount * kFieldCost + qint64(bytes) * kTextCost;
        if (used > budget)
            return QuizError::tooLarge();
        const QByteArrayView row(text, text ? bytes : 0);
        if (row.isValidUtf8()) {
            // Valid UTF-8 splits at the ASCII separator into valid pieces: each field is decoded once, straight
            // into its own string, with no copy of the whole row between.
            note.fields.reserve(fieldCount);
            qsizetype from = 0;
            for (qsizetype at; (at = row.indexOf('\x1f', from)) >= 0; from = at + 1)
                note.fields.append(QString::fromUtf8(row.sliced(from, at - from)));
            note.fields.append(QString::fromUtf8(row.sliced(from)));
        } else {
            note.fields = QString::fromUtf8(row).split(separator, Qt::KeepEmptyParts);
        }
        visit(note);
    }
    return {};
}

} // namespace

Result<QList<AnkiNote>> readNotes(const QString &databasePath, qint64 budget)
{
    QList<AnkiNote> notes;
    auto read = visitNotes(databasePath, budget, [&notes](const AnkiNote &note) { notes.append(note); });
    if (!read)
        return read.failure();
    return notes;
}

Result<void> visitNotes(const QString &databasePath, qint64 budget, const NoteVisitor &visit)
{
    Connection c;
    const QByteArray path = QFile::encodeName(databasePath);
    if (sqlite3_open_v2(path.constData(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr)
            != SQLITE_OK
        || !distrustSchema(c.db, budget))
        return QuizError::anki(QuizError::Anki::OpenFailed);
    return notesOf(c, budget, visit);
}

Result<void> visitNotesInMemory(QByteArray collection, qint64 budget, const NoteVisitor &visit)
{
    // SQLite keeps no write-ahead log in memory and refuses a file that asks for one. A package carries no
    // log beside its collection, so the file alone is the whole database: read it as a rollback-journal one.
    if (collection.size() >= 20 && collection.at(18) == 2 && collection.at(19) == 2) {
        collection[18] = 1;
        collection[19] = 1;
    }
    Connection c;
    if (sqlite3_open_v2(":memory:", &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || !distrustSchema(c.db, budget))
        return QuizError::anki(QuizError::Anki::OpenFailed);
    // Read-only and not SQLite's to free: the bytes stay ours and outlive the connection.
    const auto size = sqlite3_int64(collection.size());
    if (sqlite3_deserialize(c.db, "main", reinterpret_cast<unsigned char *>(collection.data()), size, size,
                            SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK)
        return QuizError::anki(QuizError::Anki::OpenFailed);
    return notesOf(c, budget, visit);
}

Result<QMap<QString, QString>> readMediaMap(const QString &folder, qint64 budget)
{
    QMap<QString, QString> map;
    QFile file(folder + QLatin1String("/media"));
    if (!file.open(QIODevice::ReadOnly))
        return map;
    if (file.size() > budget / kMediaFileCost)
        return QuizError::tooLarge();
    const auto object = Json::parseObject(file.readAll());
    if (!object)
        return map;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (it.value().isString())
            map.insert(it.key(), it.value().toString());
    }
    return map;
}

qint64 mediaMapCost(const QMap<QString, QString> &media)
{
    qint64 cost = 0;
    for (auto it = media.begin(); it != media.end(); ++it)
        cost += kMediaEntryCost + 4 * (it.key().size() + it.value().size());
    return cost;
}

QHash<QString, QString> storedNames(const QMap<QString, QString> &media)
{
    QHash<QString, QString> names;
    names.reserve(media.size());
    // In key order, keeping the first: the stored name a scan of the map in its own order would find.
    for (auto it = media.begin(); it != media.end(); ++it) {
        if (!names.contains(it.value()))
            names.insert(it.value(), it.key());
    }
    return names;
}

namespace {

// Whether "<img" occurs in any case. Only the ASCII letters fold to 'i', 'm' and 'g', so this is the
// case-insensitive search without building a matcher for every field.
bool hasImageTag(const QString &html)
{
    const auto *text = reinterpret_cast<const char16_t *>(html.utf16());
    const qsizetype size = html.size();
    for (qsizetype i = 0; i + 3 < size; ++i) {
        if (text[i] == u'<' && (text[i + 1] | 0x20) == u'i' && (text[i + 2] | 0x20) == u'm'
            && (text[i + 3] | 0x20) == u'g')
            return true;
    }
    return false;
}

} // namespace

QString fieldText(const QString &field)
{
    const QLatin1String sound("[sound:");
    // A vectorised search for the bracket settles most fields.
    qsizetype at = field.contains(u'[') ? field.indexOf(sound) : -1;
    if (at < 0)
        return HtmlText::plainText(field);
    QString kept;
    qsizetype from = 0;
    while (at >= 0) {
        const qsizetype close = field.indexOf(u']', at + sound.size());
        if (close < 0) // no later reference can close either
            break;
        if (close > at + sound.size()) { // "[sound:]" names no file
            kept += QStringView(field).sliced(from, at - from);
            from = close + 1;
        }
        at = field.indexOf(sound, std::max(from, at + 1));
    }
    kept += QStringView(field).sliced(from);
    return HtmlText::plainText(kept);
}

QStringList imageSources(const QString &html)
{
    static const QRegularExpression img(QStringLiteral(R"(<img[^>]+src\s*=\s*["']([^"']+)["'])"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList sources;
    // The pattern starts with a literal "<img": without one there is nothing to match.
    if (!hasImageTag(html) || !img.isValid())
        return sources;
    auto it = img.globalMatch(html);
    while (it.hasNext())
        sources.append(it.next().captured(1));
    return sources;
}

std::optional<QString> pictureName(const QString &source, const QHash<QString, QString> &storedNames)
{
    // Media files lie in the package under the map's keys; the card text uses the values.
    const QString name = storedNames.value(source, source);
    const auto safe = SafeFileName::component(name);
    if (!safe || *safe != name)
        return std::nullopt;
    return name;
}

} // namespace AnkiReader
