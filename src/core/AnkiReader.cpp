#include "AnkiReader.h"

#include "Json.h"
#include "SafeFileName.h"
#include "TextOrder.h"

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

std::variant<QList<AnkiNote>, QuizError> readNotes(const QString &databasePath)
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

// Length of "<br>", "<br/>" or "<br />" (any case) at text, else 0.
qsizetype lineBreakAt(const char16_t *text, qsizetype left)
{
    if (left < 4 || (text[1] | 0x20) != u'b' || (text[2] | 0x20) != u'r')
        return 0;
    if (text[3] == u'>')
        return 4;
    if (left >= 5 && text[3] == u'/' && text[4] == u'>')
        return 5;
    if (left >= 6 && text[3] == u' ' && text[4] == u'/' && text[5] == u'>')
        return 6;
    return 0;
}

template <size_t N>
bool endsWith(const char16_t *end, qsizetype length, const char16_t (&entity)[N])
{
    constexpr qsizetype size = N - 1;
    if (length < size)
        return false;
    for (qsizetype k = 0; k < size; ++k) {
        if (end[k - size] != entity[k])
            return false;
    }
    return true;
}

} // namespace

// One pass with the meaning of the steps the cards have always gone through, each over the whole text:
// line breaks, then tags (<[^>]+>, ending at the first '>' left after the breaks), then the entities with
// "&amp;" decoded before "&lt;", "&gt;", "&quot;" and "&#39;" (so "&amp;lt;" ends as "<", while
// "&amp;amp;" and "&amp;nbsp;" decode once).
// A tag's characters are written and dropped again at its '>', so a '<' without one keeps them; an
// entity is decoded when its ';' is written, by looking back at the output.
QString plainText(const QString &html)
{
    const auto *in = reinterpret_cast<const char16_t *>(html.utf16());
    const qsizetype size = html.size();
    qsizetype first = 0;
    while (first < size && in[first] != u'<' && in[first] != u'&')
        ++first;
    // Most fields are plain text and go back as they are, trimmed.
    if (first == size)
        return TextOrder::trimWhitespaceAndNewlines(html);

    QString text(size, Qt::Uninitialized); // no step makes the text longer
    auto *out = reinterpret_cast<char16_t *>(text.data());
    std::copy(in, in + first, out);
    qsizetype n = first;
    qsizetype tagStart = -1;   // where the open tag's '<' was written, while one is open
    qsizetype decodedAmp = -1; // where the last '&' decoded from "&amp;" is: it starts no "&amp;" or "&nbsp;"
    qsizetype decodedAmpBeforeTag = -1;
    for (qsizetype i = first; i < size;) {
        char16_t c = in[i++];
        constexpr quint64 special = (1ULL << u'<') | (1ULL << u'>') | (1ULL << u';');
        if (c >= 64 || !((special >> c) & 1)) { // the usual character: copied
            out[n++] = c;
            continue;
        }
        if (c == u'<') {
            if (const qsizetype br = lineBreakAt(in + i - 1, size - i + 1)) {
                c = u'\n';
                i += br - 1;
            } else if (tagStart < 0 && !(i < size && in[i] == u'>')) { // "<>" is no tag
                tagStart = n;
                decodedAmpBeforeTag = decodedAmp;
            }
        } else if (c == u'>' && tagStart >= 0) {
            n = tagStart;
            tagStart = -1;
            decodedAmp = decodedAmpBeforeTag;
            continue;
        }
        out[n++] = c;
        if (c != u';')
            continue;
        const char16_t *end = out + n;
        const auto decode = [&](qsizetype length, char16_t to) {
            n -= length - 1;
            out[n - 1] = to;
        };
        if (endsWith(end, n, u"&lt;"))
            decode(4, u'<');
        else if (endsWith(end, n, u"&gt;"))
            decode(4, u'>');
        else if (endsWith(end, n, u"&quot;"))
            decode(6, u'"');
        else if (endsWith(end, n, u"&#39;"))
            decode(5, u'\'');
        else if (endsWith(end, n, u"&nbsp;") && decodedAmp != n - 6)
            decode(6, u' ');
        else if (endsWith(end, n, u"&amp;") && decodedAmp != n - 5) {
            decode(5, u'&');
            decodedAmp = n - 1;
        }
    }
    text.resize(n);
    return TextOrder::trimWhitespaceAndNewlines(text);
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
