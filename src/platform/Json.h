#pragma once

#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// JSON conventions of the application's records:
//  - dates are seconds since 2001-01-01 00:00:00 UTC, as a (fractional) number;
//  - byte data is Base64; identifiers are upper-case UUID strings;
//  - absent optional values are omitted; null reads as absent.
namespace Json {

// 2001-01-01T00:00:00Z.
QDateTime referenceDate();
double toReferenceSeconds(const QDateTime &date);
QDateTime fromReferenceSeconds(double seconds);
QString uuidText(const QUuid &uuid); // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
// The UUID of an 8-4-4-4-12 hexadecimal text (either case, no braces), or nullopt.
std::optional<QUuid> uuidFromText(const QString &text);

// Where an offset into bytes a reader rewrote lies in the file they came from.
using FileOffset = std::function<qint64(qint64)>;

// The sentence a failure is told in, made from why ("not valid JSON (illegal value at offset 3)", "expected a
// JSON object at the top level"): the caller's, which knows what the bytes were (tr("The server's reply is
// not JSON: %1.")).
using Sentence = std::function<QString(const QString &why)>;

// Parses a document whose top level must be an object (an array); the failure says what is wrong, at the
// file's own offset when the bytes are a rewritten file's, in sentence (by default "The data could not be
// read: why.").
Result<QJsonObject> parseObject(const QByteArray &bytes, const FileOffset &fileOffset = {}, const Sentence &sentence = {});
Result<QJsonArray> parseArray(const QByteArray &bytes, const Sentence &sentence = {});

// Strict reads of one record. The first failure (missing required key, wrong type, fractional or
// out-of-range integer, bad Base64/UUID/date) is kept; later reads return defaults, and ok() turns false,
// so a record decodes whole or not at all. A null value counts as absent for optional reads and as missing
// for required ones; a wrong-typed optional value fails the record.
// Copies and child() readers share one failure state with the reader they came from.
class Reader
{
public:
    explicit Reader(QJsonObject object, QString path = QString());

    bool ok() const { return m_error->isEmpty(); }
    // e.g. "questions.q1: key \"type\": expected an array of strings, found a string". Keys from the
    // document appear shortened and with control characters escaped (MessageText::quoted).
    QString error() const { return *m_error; }
    void fail(const QString &message); // records a failure of the caller's own, prefixed with the path
    const QJsonObject &object() const { return m_object; }
    bool has(const QString &key) const; // present and not null

    QString requiredString(const QString &key);
    std::optional<QString> optionalString(const QString &key);
    QStringList requiredStringList(const QString &key);
    std::optional<QStringList> optionalStringList(const QString &key);
    qint64 requiredInt(const QString &key);
    std::optional<qint64> optionalInt(const QString &key);
    double requiredDouble(const QString &key);
    std::optional<double> optionalDouble(const QString &key);
    bool requiredBool(const QString &key);
    std::optional<bool> optionalBool(const QString &key);
    QJsonObject requiredObject(const QString &key);
    std::optional<QJsonObject> optionalObject(const QString &key);
    QJsonArray requiredArray(const QString &key);
    std::optional<QJsonArray> optionalArray(const QString &key);
    QDateTime requiredDate(const QString &key);
    std::optional<QDateTime> optionalDate(const QString &key);
    QUuid requiredUuid(const QString &key);
    std::optional<QUuid> optionalUuid(const QString &key);
    QByteArray requiredBytes(const QString &key);
    std::optional<QByteArray> optionalBytes(const QString &key);

    // A nested reader for an object member (path extended by key); it shares this reader's failure state,
    // so its failures are reported on this reader too. For a nested record that may fail on its own,
    // construct a Reader instead.
    Reader child(const QString &key, const QJsonObject &object) const;
    // Folds an independent reader's failure into this one (a no-op for a child, which already shares it).
    void absorb(const Reader &child);

private:
    // The keys leading here, kept as they are and quoted only when a failure names them.
    struct PathPart
    {
        std::shared_ptr<const PathPart> parent;
        QString key;
    };
    QString pathText() const;

    QJsonObject m_object;
    std::shared_ptr<const PathPart> m_path;
    std::shared_ptr<QString> m_error;
};

// Reading a JSON number as an integer: integral and within qint64 range, else nullopt. Integer literals
// that fit qint64 are kept exactly by the parser; a number written with a fraction or exponent goes through
// a double, so above 2^53 it is only as exact as that double.
std::optional<qint64> toInteger(const QJsonValue &value);

// Appends text as a compact JSON string, exactly as Value's writer puts it, for writers that build large
// documents straight into bytes instead of through a Value tree.
void appendString(std::string &out, QStringView text);
void appendString(QByteArray &out, QStringView text);
// appendString's output for text that needs no escaping, written at to (text.size() + 2 bytes); returns the
// end, or nullptr when the text needs escaping (what was written then is garbage).
char *writePlainString(char *to, QStringView text);

// An ordered JSON value for writing: object members keep the order they were inserted in (QJsonObject
// sorts keys, so records are never written through it).
class Value
{
public:
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };

    Value(); // null
    Value(bool b);
    Value(int i);
    Value(qint64 i);
    Value(quint64) = delete; // be explicit about the range
    Value(double d);
    Value(const QString &s);
    Value(const char *s); // UTF-8
    Value(const QByteArray &) = delete; // bytes go through bytes() (Base64), text through QString
    Value(const QStringList &strings); // array of strings

    static Value array();
    static Value object();
    static Value date(const QDateTime &date); // seconds since 2001
    static Value uuid(const QUuid &uuid);     // upper-case text
    static Value bytes(const QByteArray &data); // Base64
    static Value fromQt(const QJsonValue &value); // objects keep Qt's (sorted) key order

    Kind kind() const { return m_kind; }

    // Object: appends the member (or replaces the value of an existing key in place). Returns *this.
    Value &insert(const QString &key, Value value);
    // Object: inserts only when the optional holds a value (absent optionals are omitted).
    template <typename T>
    Value &insertOptional(const QString &key, const std::optional<T> &value)
    {
        if (value)
            insert(key, Value(*value));
        return *this;
    }
    // Array: appends.
    Value &append(Value value);

    enum class Style { Compact, Pretty };
    struct Options
    {
        Style style = Style::Compact;
        bool escapeSlashes = true; // the platform encoder writes "/" as "\/"
    };
    // Serialises; fails when a number is not finite (an unset date is one): JSON has no form for it.
    Result<QByteArray> serialize(Options options) const;
    Result<QByteArray> compact() const { return serialize({Style::Compact, true}); }
    // Two-space indent, one member or element per line, "key" : value.
    Result<QByteArray> pretty() const { return serialize({Style::Pretty, true}); }

private:
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    std::shared_ptr<std::vector<Value>> m_elements;                     // Array
    std::shared_ptr<std::vector<std::pair<QString, Value>>> m_members; // Object
    // Object: key -> position in m_members, built once the object passes a few members so inserting many
    // keys stays fast; shared and dropped together with m_members.
    struct MemberIndex;
    std::shared_ptr<MemberIndex> m_index;
    void detach();
    friend class Writer;
};

} // namespace Json
