#include "AnkiReader.h"

#include "HtmlText.h"
#include "Json.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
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

// One prepared statement, finalized on every path out.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    explicit operator bool() const { return m_statement; }
    operator sqlite3_stmt *() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Whether name is a table. A view of that name could yield rows without end (a recursive query), which
// sorting would wait for.
bool isTable(sqlite3 *db, const char *name)
{
    Statement table(db, "SELECT 1 FROM sqlite_master\nWHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    return table && sqlite3_bind_text(table, 1, name, -1, SQLITE_STATIC) == SQLITE_OK
           && sqlite3_step(table) == SQLITE_ROW;
}

constexpr int kMaxWriterModels = 1 << 20;

// The id of the writer's note type: the one model named "Lumoret Card" whose fields are Front and Back.
std::optional<qint64> writerModel(sqlite3 *db)
{
    Statement models(db, "SELECT models FROM col");
    if (!models || sqlite3_step(models) != SQLITE_ROW)
        return std::nullopt;
    const auto *text = static_cast<const char *>(sqlite3_column_blob(models, 0));
    const int bytes = sqlite3_column_bytes(models, 0);
    // The writer's note types take a few KiB; a collection of many large ones is someone else's.
    if (!text || bytes > kMaxWriterModels)
        return std::nullopt;
    const auto object = Json::parseObject(QByteArray(text, bytes));
    if (!object)
        return std::nullopt;
    std::optional<qint64> found;
    for (auto it = object->begin(); it != object->end(); ++it) {
        const QJsonObject model = it.value().toObject();
        const QJsonArray fields = model.value(QLatin1String("flds")).toArray();
        if (model.value(QLatin1String("name")).toString() != QLatin1String("Lumoret Card") || fields.size() != 2
            || fields.at(0).toObject().value(QLatin1String("name")).toString() != QLatin1String("Front")
            || fields.at(1).toObject().value(QLatin1String("name")).toString() != QLatin1String("Back"))
            continue;
        bool ok = false;
        const qint64 id = it.key().toLongLong(&ok);
        if (!ok || found) // two of them: not a deck the writer made
            return std::nullopt;
        found = id;
    }
    return found;
}

// See AnkiNote::written. Notes and cards are walked side by side, each in its order, holding nothing.
bool writtenDeck(sqlite3 *db)
{
    if (!isTable(db, "col") || !isTable(db, "cards"))
        return false;
    const std::optional<qint64> model = writerModel(db);
    if (!model)
        return false;
    Statement notes(db, "SELECT id, mid FROM notes ORDER BY id");
    Statement cards(db, "SELECT nid, due FROM cards ORDER BY nid, id");
    if (!notes || !cards)
        return false;
    for (qint64 position = 1;; ++position) {
        const int note = sqlite3_step(notes);
        const int card = sqlite3_step(cards);
        if (note == SQLITE_DONE && card == SQLITE_DONE)
            return position > 1;
        if (note != SQLITE_ROW || card != SQLITE_ROW || sqlite3_column_int64(notes, 1) != *model
            || sqlite3_column_int64(cards, 0) != sqlite3_column_int64(notes, 0)
            || sqlite3_column_type(cards, 1) != SQLITE_INTEGER || sqlite3_column_int64(cards, 1) != position)
            return false;
    }
}

Result<void> notesOf(Connection &c, qint64 budget, const NoteVisitor &visit)
{
    if (!isTable(c.db, "notes"))
        return QuizError::anki(QuizError::Anki::ReadFailed);
    const bool written = writtenDeck(c.db);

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
        note.written = written;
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

namespace {

// "A. " .. "H. " at the start of a line.
bool isOptionLine(const QString &line)
{
    return line.size() >= 3 && line[0] >= u'A' && line[0] <= u'H' && line[1] == u'.' && line[2] == u' ';
}

// What the writer puts between a question's answer and its explanation; written text holds no "<" of its own.
const QLatin1String kExplanationMark("<br><br><i>");

} // namespace

std::optional<AnkiCard> choiceCard(const QString &front, const QString &back)
{
    // Two option lines are needed, so a one-line front (every flashcard's, as a rule) is no such card.
    if (!front.contains(QLatin1Char('\n')))
        return std::nullopt;
    // The question's lines, then the options; a line after an option that starts no option of its own
    // continues it (an answer written on several lines).
    QStringList textLines;
    QStringList answers;
    for (const QString &line : front.split(QLatin1Char('\n'))) {
        const QString trimmed = TextOrder::trimSpacesAndTabs(line);
        if (isOptionLine(trimmed))
            answers.append(trimmed.mid(3));
        else if (!answers.isEmpty())
            answers.last() += QLatin1Char('\n') + line;
        else
            textLines.append(line);
    }
    if (answers.size() < 2)
        return std::nullopt;
    for (QString &answer : answers)
        answer = TextOrder::trimWhitespaceAndNewlines(answer);

    // The back: the correct options, each on as many lines as on the front, then the explanation.
    QList<qint64> correct;
    QStringList explanation;
    const QStringList backLines = back.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < backLines.size(); ++i) {
        const QString trimmed = TextOrder::trimSpacesAndTabs(backLines.at(i));
        if (isOptionLine(trimmed)) {
            const qint64 position = trimmed.at(0).unicode() - 65;
            if (position < answers.size()) {
                correct.append(position);
                i += answers.at(position).count(QLatin1Char('\n'));
            }
        } else if (!trimmed.isEmpty() || !explanation.isEmpty()) {
            explanation.append(backLines.at(i));
        }
    }
    if (correct.isEmpty())
        return std::nullopt;

    return AnkiCard{TextOrder::trimWhitespaceAndNewlines(textLines.join(QLatin1Char('\n'))), answers, correct,
                    TextOrder::trimWhitespaceAndNewlines(explanation.join(QLatin1Char('\n')))};
}

AnkiCard writtenCard(const QString &frontHtml, const QString &backHtml)
{
    // The writer's own text: HTML laid out, nothing taken out (a "[sound:" in it was typed, not attached).
    const QString front = HtmlText::plainText(frontHtml);
    if (auto choice = choiceCard(front, HtmlText::plainText(backHtml)))
        return *choice;
    QStringView answer(backHtml);
    QStringView explanation;
    if (const qsizetype mark = backHtml.indexOf(kExplanationMark);
        mark >= 0 && backHtml.endsWith(QLatin1String("</i>"))) {
        answer = answer.first(mark);
        explanation = QStringView(backHtml).sliced(mark + kExplanationMark.size()).chopped(4);
    }
    return AnkiCard{front, {HtmlText::plainText(answer.toString())}, {0},
                    HtmlText::plainText(explanation.toString())};
}

} // namespace AnkiReader
