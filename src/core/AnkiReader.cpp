#include "AnkiReader.h"

#include "Json.h"
#include "SafeFileName.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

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

Result<QList<AnkiNote>> readNotes(const QString &databasePath)
{
    Connection c;
    const QByteArray path = QFile::encodeName(databasePath);
    if (sqlite3_open_v2(path.constData(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr)
        != SQLITE_OK)
        return QuizError::anki(QuizError::AnkiOpenFailed);

    // The file is outside input: keep its schema (views, triggers, functions) from doing more than we ask.
    if (sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK
        || sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK
        || sqlite3_exec(c.db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        return QuizError::anki(QuizError::AnkiOpenFailed);

    if (sqlite3_prepare_v2(c.db, "SELECT id, flds\nFROM notes\nORDER BY id", -1, &c.statement, nullptr)
        != SQLITE_OK)
        return QuizError::anki(QuizError::AnkiReadFailed);

    const QChar separator(0x1f);
    QList<AnkiNote> notes;
    for (;;) {
        const int rc = sqlite3_step(c.statement);
        if (rc == SQLITE_DONE)
            break;
        // A damaged file stops mid-way: report it rather than hand back part of the deck.
        if (rc != SQLITE_ROW)
            return QuizError::anki(QuizError::AnkiReadFailed);
        AnkiNote note;
        note.id = sqlite3_column_int64(c.statement, 0);
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(c.statement, 1));
        const int bytes = sqlite3_column_bytes(c.statement, 1);
        const QString fields = text ? QString::fromUtf8(text, bytes) : QString();
        note.fields = fields.split(separator, Qt::KeepEmptyParts);
        notes.append(std::move(note));
    }
    return notes;
}

QMap<QString, QString> readMediaMap(const QString &folder)
{
    QMap<QString, QString> map;
    QFile file(folder + QLatin1String("/media"));
    if (!file.open(QIODevice::ReadOnly))
        return map;
    const auto object = Json::parseObject(file.readAll());
    if (!object)
        return map;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (it.value().isString())
            map.insert(it.key(), it.value().toString());
    }
    return map;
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

std::optional<QString> pictureName(const QString &source, const QMap<QString, QString> &media)
{
    // Media files lie in the package under the map's keys; the card text uses the values.
    // A src that is already a stored name (or names no media at all) is used as it is.
    QString name = source;
    for (auto it = media.begin(); it != media.end(); ++it) {
        if (it.value() == source) {
            name = it.key();
            break;
        }
    }
    const auto safe = SafeFileName::component(name);
    if (!safe || *safe != name)
        return std::nullopt;
    return name;
}

} // namespace AnkiReader
