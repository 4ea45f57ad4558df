/*
 * Reads JSON into typed values and writes typed values back as JSON bytes. On the way in, the
 * bytes are parsed with Qt, a Reader looks keys up in the resulting object, and its typed getters
 * run through one template that pairs a converter, answering nullopt for a refusal, with the words
 * for what was expected. The first refusal lands in an error string shared with nested readers,
 * and later reads give nothing, so a caller can read a whole record and check for failure once. On
 * the way out, a Value tree is built, its containers shared between copies until one is changed,
 * and a recursive Writer turns it into text. Members keep their order of insertion, and one
 * non-finite number makes the whole serialization fail.
 */
#include "Json.h"

#include "MessageText.h"

#include <QCoreApplication>

#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <QVariant>
#include <QtNumeric>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Json {

namespace {

constexpr qint64 kReferenceMSecs = 978307200000; // 2001-01-01T00:00:00Z since the Unix epoch
// 2^53: doubles hold every integer up to here. Also the bound on a date's milliseconds (about 285,000
// years either way): past it a date is surely garbage.
constexpr double kExactIntegerLimit = 9007199254740992.0;

// Shortest text that reads back to the same double, laid out like the platform encoder: plain decimals
// for 1e-4 <= |d| <= 2^53, exponent form outside, and never a trailing ".0".
QByteArray formatDouble(double d)
{
    // Large enough for both forms: the fixed one is asked for only between 1e-4 and 2^53, so it
    // needs at most a sign, "0.000" and 17 digits.
    char buffer[64];
    // The scientific form comes first because its exponent picks the layout: 1500 gives "1.5e+03",
    // exponent 3, and goes on to the fixed form "1500"; 0.00001 gives "1e-05", exponent -5, and is
    // returned as it stands.
    const auto sci = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    const char *e = std::find(buffer, sci.ptr, 'e');
    int exponent = 0;
    // from_chars takes a minus sign but no plus sign, so a "+" after the "e" is stepped over.
    if (e != sci.ptr)
        std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), sci.ptr, exponent);
    // The upper bound is tested on the value, since 2^53 is no power of ten: 9007199254740992
    // stays plain, while 9007199254740994 is written as 9.007199254740994e+15.
    if (d != 0 && (exponent < -4 || std::fabs(d) > kExactIntegerLimit))
        return QByteArray(buffer, sci.ptr - buffer);
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    return QByteArray(buffer, fixed.ptr - buffer);
}

// Names the kind of a value for the "found" part of a message, without quoting its content. read()
// prints numbers itself and leaves the other kinds to this.
QString describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

std::optional<QDateTime> dateFromValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // A number too large for a date comes back as an invalid QDateTime, which is turned into a
    // refusal so that read() reports it.
    QDateTime date = fromReferenceSeconds(value.toDouble());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Accepts the 36-character form only: 32 hex digits in either case with dashes at 8, 13, 18 and
// 23, no braces.
bool isUuidText(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return false;
    }
    return true;
}

std::optional<QUuid> uuidFromValue(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return uuidFromText(value.toString());
}

// Strict Base64: "QQ==" gives one byte, "QQ" is refused for its length of 2, and an empty string
// is accepted as no bytes.
std::optional<QByteArray> bytesFromValue(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.size() % 4 != 0) // Qt would take unpadded text; the encoder always pads
        return std::nullopt;
    // Anything past ASCII is refused before toLatin1(), which would put a replacement for
    // characters Latin-1 lacks.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    // Without the abort option the decoder skips illegal characters, and damaged data would come
    // back as different bytes instead of a refusal.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// All or nothing: one element that isn't a string refuses the whole list, while an empty array
// gives an empty list.
std::optional<QStringList> stringListFromValue(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    const QJsonArray array = value.toArray();
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

} // namespace

QDateTime referenceDate()
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceMSecs, Qt::UTC);
}

// Milliseconds are kept as the fraction: 2001-01-01T00:00:01.500Z gives 1.5, and a date before
// 2001 is negative. NaN stands for a date that is invalid or so early that the subtraction would
// overflow.
double toReferenceSeconds(const QDateTime &date)
{
    qint64 relative = 0;
    if (!date.isValid() || qSubOverflow(date.toMSecsSinceEpoch(), kReferenceMSecs, &relative))
        return std::numeric_limits<double>::quiet_NaN();
    return double(relative) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return QDateTime();
    // The product may land a hair beside a whole millisecond, and the cast below would cut it
    // towards zero, so it is rounded first: 1.5 becomes 1500, then 978307201500 since the Unix
    // epoch.
    const double msecs = std::round(seconds * 1000.0);
    // A finite input can still become infinite when multiplied (1e306 does), and that fails this
    // test too. The bound also keeps the cast to qint64 defined and the addition below far from
    // overflow.
    if (!(std::fabs(msecs) <= kExactIntegerLimit))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs) + kReferenceMSecs, Qt::UTC);
}

// QUuid writes lower case; upper case without braces is the one form written here. uuidFromText()
// reads either case.
QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    // The layout is checked first because QUuid::fromString answers a null UUID for text it can't
    // read, which would look like a UUID that was really stored.
    if (!isUuidText(text))
        return std::nullopt;
    return QUuid::fromString(text);
}

namespace {

// A caller's sentence makes the whole message from why; without one the general wording is used,
// and why must fit before its full stop.
Failure parseFailure(const QString &why, const Sentence &sentence)
{
    return Failure{sentence ? sentence(why) : QCoreApplication::translate("Json", "The data could not be read: %1.").arg(why)};
}

QString parseProblem(const QJsonParseError &parseError, qint64 offset)
{
    return QCoreApplication::translate("Json", "not valid JSON (%1 at offset %2)")
        .arg(MessageText::oneLine(parseError.errorString(), 80))
        .arg(offset);
}

} // namespace

// fileOffset, when given, turns the parser's offset within bytes into the one shown in the
// message, for bytes that are part of something larger. It is called only when parsing fails.
Result<QJsonObject> parseObject(const QByteArray &bytes, const FileOffset &fileOffset, const Sentence &sentence)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return parseFailure(parseProblem(parseError, fileOffset ? fileOffset(parseError.offset) : qint64(parseError.offset)),
                            sentence);
    if (!document.isObject())
        return parseFailure(QCoreApplication::translate("Json", "expected a JSON object at the top level"), sentence);
    return document.object();
}

Result<QJsonArray> parseArray(const QByteArray &bytes, const Sentence &sentence)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return parseFailure(parseProblem(parseError, parseError.offset), sentence);
    if (!document.isArray())
        return parseFailure(QCoreApplication::translate("Json", "expected a JSON array at the top level"), sentence);
    return document.array();
}

std::optional<qint64> toInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() answers its default for a fraction or an out-of-range number, so two different defaults
    // tell a real value apart from a refusal.
    const qint64 a = value.toInteger(0);
    // For 7 both calls answer 7; for 2.5 they answer 0 and 1, so it is refused. A real 0 or 1
    // comes back the same from both.
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

// ---- Reader

Reader::Reader(QJsonObject object, QString path)
    : m_object(std::move(object)),
      m_path(path.isEmpty() ? nullptr : std::make_shared<const PathPart>(PathPart{nullptr, std::move(path)})),
      m_error(std::make_shared<QString>())
{
}

// Walks from the innermost key out to the root, so each key is put in front: a reader for "answer"
// inside "question" gives question.answer.
QString Reader::pathText() const
{
    QStringList keys;
    for (const PathPart *part = m_path.get(); part; part = part->parent.get())
        keys.prepend(MessageText::quoted(part->key));
    return keys.join(u'.');
}

// The first failure is kept and later ones are dropped. As child() hands on the same error string,
// a failure in a nested record also ends the reads of the reader it came from.
void Reader::fail(const QString &message)
{
    if (!ok())
        return;
    *m_error = m_path ? pathText() + QStringLiteral(": ") + message : message;
}

// Null counts as absent, as it does in read(). The answer comes from the object alone, whether or
// not a read has failed.
bool Reader::has(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

namespace {

// One read: T from the value, or the record fails naming what was expected. Null and absent are the same.
template <typename T, typename Convert>
std::optional<T> read(Reader &reader, const QString &key, bool required, const char *expected, Convert convert)
{
    // After a failure nothing more is looked up or converted, so the getters can go on being
    // called and just give their defaults.
    if (!reader.ok())
        return std::nullopt;
    const QJsonValue value = reader.object().value(key);
    // The message is put together only on failure: reads of a good record stay allocation-free here.
    const auto name = [&key]() -> QString {
        return QStringLiteral("key \"") + MessageText::quoted(key) + QLatin1Char('"');
    };
    if (value.isUndefined() || value.isNull()) {
        if (required)
            reader.fail(name() + QStringLiteral(" is missing"));
        return std::nullopt;
    }
    std::optional<T> result = convert(value);
    // A value of the wrong kind fails the record even when the key is optional; only null or
    // absence is let through.
    if (!result) {
        // A number is shown itself, as in "expected an integer, found 2.5", where "found a number"
        // would explain nothing. Other kinds are only named.
        const QString found =
            value.isDouble() ? QString::fromLatin1(formatDouble(value.toDouble())) : describe(value);
        reader.fail(name() + QStringLiteral(": expected ") + QLatin1String(expected) + QStringLiteral(", found ") +
                    found);
    }
    return result;
}

// These converters take the JSON type as it is and translate nothing: the text "5" is no number
// and the number 1 is no boolean.
std::optional<QString> stringFromValue(const QJsonValue &v)
{
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}
std::optional<double> doubleFromValue(const QJsonValue &v)
{
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}
std::optional<bool> boolFromValue(const QJsonValue &v)
{
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}
std::optional<QJsonObject> objectFromValue(const QJsonValue &v)
{
    return v.isObject() ? std::optional(v.toObject()) : std::nullopt;
}
std::optional<QJsonArray> arrayFromValue(const QJsonValue &v)
{
    return v.isArray() ? std::optional(v.toArray()) : std::nullopt;
}

// The words that follow "expected " in a failure. read() takes them as Latin-1, so they must not
// hold other characters.
constexpr char kString[] = "a string";
constexpr char kStringList[] = "an array of strings";
constexpr char kInteger[] = "an integer";
constexpr char kNumber[] = "a number";
constexpr char kBoolean[] = "a boolean";
constexpr char kObject[] = "an object";
constexpr char kArray[] = "an array";
constexpr char kDate[] = "a date (seconds since 2001-01-01)";
constexpr char kUuid[] = "a UUID";
constexpr char kBytes[] = "Base64 data";

} // namespace

// The result is empty both for a stored "" and after a failure; only the reader's error state
// tells them apart. The same goes for the 0, false and empty results of the other required
// getters.
QString Reader::requiredString(const QString &key)
{
    return read<QString>(*this, key, true, kString, stringFromValue).value_or(QString());
}
// nullopt means absent, null, of the wrong kind, or read after a failure. Only the first two leave
// the reader without an error.
std::optional<QString> Reader::optionalString(const QString &key)
{
    return read<QString>(*this, key, false, kString, stringFromValue);
}
QStringList Reader::requiredStringList(const QString &key)
{
    return read<QStringList>(*this, key, true, kStringList, stringListFromValue).value_or(QStringList());
}
std::optional<QStringList> Reader::optionalStringList(const QString &key)
{
    return read<QStringList>(*this, key, false, kStringList, stringListFromValue);
}
qint64 Reader::requiredInt(const QString &key)
{
    return read<qint64>(*this, key, true, kInteger, toInteger).value_or(0);
}
std::optional<qint64> Reader::optionalInt(const QString &key)
{
    return read<qint64>(*this, key, false, kInteger, toInteger);
}
double Reader::requiredDouble(const QString &key)
{
    return read<double>(*this, key, true, kNumber, doubleFromValue).value_or(0.0);
}
std::optional<double> Reader::optionalDouble(const QString &key)
{
    return read<double>(*this, key, false, kNumber, doubleFromValue);
}
bool Reader::requiredBool(const QString &key)
{
    return read<bool>(*this, key, true, kBoolean, boolFromValue).value_or(false);
}
std::optional<bool> Reader::optionalBool(const QString &key)
{
    return read<bool>(*this, key, false, kBoolean, boolFromValue);
}
QJsonObject Reader::requiredObject(const QString &key)
{
    return read<QJsonObject>(*this, key, true, kObject, objectFromValue).value_or(QJsonObject());
}
std::optional<QJsonObject> Reader::optionalObject(const QString &key)
{
    return read<QJsonObject>(*this, key, false, kObject, objectFromValue);
}
QJsonArray Reader::requiredArray(const QString &key)
{
    return read<QJsonArray>(*this, key, true, kArray, arrayFromValue).value_or(QJsonArray());
}
std::optional<QJsonArray> Reader::optionalArray(const QString &key)
{
    return read<QJsonArray>(*this, key, false, kArray, arrayFromValue);
}
// A date that was read is valid, so an invalid QDateTime here means the read failed.
QDateTime Reader::requiredDate(const QString &key)
{
    return read<QDateTime>(*this, key, true, kDate, dateFromValue).value_or(QDateTime());
}
std::optional<QDateTime> Reader::optionalDate(const QString &key)
{
    return read<QDateTime>(*this, key, false, kDate, dateFromValue);
}
QUuid Reader::requiredUuid(const QString &key)
{
    return read<QUuid>(*this, key, true, kUuid, uuidFromValue).value_or(QUuid());
}
std::optional<QUuid> Reader::optionalUuid(const QString &key)
{
    return read<QUuid>(*this, key, false, kUuid, uuidFromValue);
}
QByteArray Reader::requiredBytes(const QString &key)
{
    return read<QByteArray>(*this, key, true, kBytes, bytesFromValue).value_or(QByteArray());
}
std::optional<QByteArray> Reader::optionalBytes(const QString &key)
{
    return read<QByteArray>(*this, key, false, kBytes, bytesFromValue);
}

// key only names the nested record in messages; the object is the caller's and isn't looked up
// here, so it may be an element of an array.
Reader Reader::child(const QString &key, const QJsonObject &object) const
{
    Reader nested(object);
    // The new part holds a shared pointer to this reader's path, so the chain stays whole even if
    // the nested reader outlives this one.
    nested.m_path = std::make_shared<const PathPart>(PathPart{m_path, key});
    // Replaces the error string the constructor made. A nested reader that kept its own would let
    // this one read on after a nested failure.
    nested.m_error = m_error;
    return nested;
}

// For a reader that was built on its own and so has its own error string; one from child() shares
// this one's, and there is nothing to copy. The message is taken as it is, without this reader's
// path in front, and an earlier failure here is kept.
void Reader::absorb(const Reader &child)
{
    if (child.m_error != m_error && !child.ok() && ok())
        *m_error = child.error();
}

// ---- Value

Value::Value() = default;
Value::Value(bool b) : m_kind(Kind::Bool), m_bool(b) {}
// Without an overload for int, a plain int would fit bool, qint64 and double equally well and the
// call would be ambiguous.
Value::Value(int i) : m_kind(Kind::Int), m_int(i) {}
Value::Value(qint64 i) : m_kind(Kind::Int), m_int(i) {}
Value::Value(double d) : m_kind(Kind::Double), m_double(d) {}
Value::Value(const QString &s) : m_kind(Kind::String), m_string(s) {}
// Without this overload a string literal would become a boolean: C++ prefers the built-in
// conversion from pointer to bool over one through QString.
Value::Value(const char *s) : m_kind(Kind::String), m_string(QString::fromUtf8(s)) {}

// Delegating to array() makes the vector before the body fills it. Nobody else holds it yet, so no
// detach() is needed.
Value::Value(const QStringList &strings) : Value(array())
{
    m_elements->reserve(strings.size());
    for (const QString &s : strings)
        m_elements->emplace_back(s);
}

// An empty array has a vector too. append() and Writer use the pointer unchecked once the kind is
// Array, and object() keeps the same rule for its members.
Value Value::array()
{
    Value v;
    v.m_kind = Kind::Array;
    v.m_elements = std::make_shared<std::vector<Value>>();
    return v;
}

Value Value::object()
{
    Value v;
    v.m_kind = Kind::Object;
    v.m_members = std::make_shared<std::vector<std::pair<QString, Value>>>();
    return v;
}

Value Value::date(const QDateTime &date)
{
    return Value(toReferenceSeconds(date)); // an invalid date is NaN, which refuses to serialise
}

Value Value::uuid(const QUuid &uuid)
{
    return Value(uuidText(uuid));
}

// toBase64() pads its output, which bytesFromValue() insists on: the single byte "A" becomes
// "QQ==".
Value Value::bytes(const QByteArray &data)
{
    return Value(QString::fromLatin1(data.toBase64()));
}

// Copies the whole tree by recursion; null and undefined both become null. QJsonObject keeps its
// keys sorted, so members come out in that order and not in the order of the JSON text.
Value Value::fromQt(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return Value(value.toBool());
    case QJsonValue::Double:
        // Qt keeps integer literals as 64-bit integers; keep them exact.
        if (value.toVariant().metaType().id() == QMetaType::LongLong)
            return Value(qint64(value.toInteger()));
        return Value(value.toDouble());
    case QJsonValue::String:
        return Value(value.toString());
    case QJsonValue::Array: {
        Value v = array();
        const QJsonArray source = value.toArray();
        v.m_elements->reserve(source.size());
        for (const QJsonValue &element : source)
            v.m_elements->push_back(fromQt(element));
        return v;
    }
    case QJsonValue::Object: {
        Value v = object();
        const QJsonObject source = value.toObject();
        v.m_members->reserve(source.size());
        // Keys in a QJsonObject are unique, so members are added directly, without the search for
        // duplicates in insert(). The index is left to the first insert() that needs it.
        for (auto it = source.begin(); it != source.end(); ++it)
            v.m_members->emplace_back(it.key(), fromQt(it.value()));
        return v;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return Value();
}

// From a key to its place in the member vector. insert() replaces a member where it stands or adds
// one at the end, so a stored place stays right.
struct Value::MemberIndex
{
    QHash<QString, std::size_t> positions;
};

// Must run before a container is changed, since copies of a Value share their vectors. The copy is
// one level deep: nested containers stay shared until they are changed themselves.
void Value::detach()
{
    if (m_elements && m_elements.use_count() > 1)
        m_elements = std::make_shared<std::vector<Value>>(*m_elements);
    if (m_members && m_members.use_count() > 1) {
        m_members = std::make_shared<std::vector<std::pair<QString, Value>>>(*m_members);
        // The index goes on serving the holders of the old vector. Adding this copy's new keys to
        // it would point them at members they don't have.
        m_index.reset();
    }
}

// Sets a member: a key already there gets the new value and keeps its place, a new one goes last.
// On anything but an object a debug build asserts and a release build changes nothing.
Value &Value::insert(const QString &key, Value value)
{
    Q_ASSERT_X(m_kind == Kind::Object, "Json::Value::insert", "not an object");
    if (m_kind != Kind::Object)
        return *this;
    // When an object is inserted into itself as a copy, that copy shares the vector, so this
    // detaches and no cycle arises. The reference below must be taken afterwards, as detach() may
    // replace the vector.
    detach();
    auto &members = *m_members;
    // Small objects are cheaper to scan than to hash.
    constexpr std::size_t kScanLimit = 8;
    if (members.size() < kScanLimit) {
        for (auto &member : members) {
            if (member.first == key) {
                member.second = std::move(value);
                return *this;
            }
        }
        members.emplace_back(key, std::move(value));
        return *this;
    }
    // The first eight members are added by scanning; the next insert finds eight, builds the index
    // over them and uses it from then on. It is built anew after a detach() that copied the
    // members.
    if (!m_index) {
        m_index = std::make_shared<MemberIndex>();
        m_index->positions.reserve(qsizetype(members.size()) * 2);
        for (std::size_t i = 0; i < members.size(); ++i)
            m_index->positions.insert(members[i].first, i);
    }
    const auto it = m_index->positions.constFind(key);
    if (it != m_index->positions.cend()) {
        members[*it].second = std::move(value);
        return *this;
    }
    // Has to come before the member is added: size() is still the place the new one will take.
    m_index->positions.insert(key, members.size());
    members.emplace_back(key, std::move(value));
    return *this;
}

// Like insert(), it returns this value so that calls can be chained, and leaves anything but an
// array unchanged in a release build.
Value &Value::append(Value value)
{
    Q_ASSERT_X(m_kind == Kind::Array, "Json::Value::append", "not an array");
    if (m_kind != Kind::Array)
        return *this;
    detach();
    m_elements->push_back(std::move(value));
    return *this;
}

// Walks a Value depth first and appends to one buffer. write() answers false at the first number
// JSON can't hold, and each level passes that up at once; the buffer then ends mid-text and must
// not be used.
class Writer
{
public:
    explicit Writer(Value::Options options) : m_options(options) {}

    // depth is the number of containers around the value and matters only for indentation.
    bool write(const Value &value, int depth)
    {
        switch (value.m_kind) {
        case Value::Kind::Null:
            m_out += "null";
            return true;
        case Value::Kind::Bool:
            m_out += value.m_bool ? "true" : "false";
            return true;
        case Value::Kind::Int: {
            // The longest 64-bit integer, -9223372036854775808, has 20 characters, so the
            // conversion can't run out of room.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, value.m_int).ptr;
            m_out.append(digits, end - digits);
            return true;
        }
        case Value::Kind::Double:
            // JSON has no form for NaN or infinity. An invalid date given to Value::date() is
            // stopped here.
            if (!std::isfinite(value.m_double))
                return false;
            m_out += formatDouble(value.m_double);
            return true;
        case Value::Kind::String:
            writeString(value.m_string);
            return true;
        case Value::Kind::Array:
            return writeContainer('[', ']', *value.m_elements, depth, [&](const Value &element) {
                return write(element, depth + 1);
            });
        case Value::Kind::Object:
            return writeContainer('{', '}', *value.m_members, depth, [&](const std::pair<QString, Value> &m) {
                writeString(m.first);
                m_out += pretty() ? " : " : ":";
                return write(m.second, depth + 1);
            });
        }
        return false;
    }

    QByteArray result() const { return m_out; }

private:
    bool pretty() const { return m_options.style == Value::Style::Pretty; }

    void indent(int depth) { m_out.append(2 * depth, ' '); }

    // The encoder's layout, empty containers included: "[\n\n<indent>]" when pretty.
    template <typename Items, typename WriteItem>
    bool writeContainer(char open, char close, const Items &items, int depth, WriteItem writeItem)
    {
        // At depth 0 a pretty {"a":1} becomes "{", a line break, two spaces, "a" : 1, a line break
        // and "}". In the compact style nothing is put between the parts but the comma and the
        // colon.
        m_out += open;
        if (pretty())
            m_out += '\n';
        bool first = true;
        for (const auto &item : items) {
            if (!first)
                m_out += pretty() ? ",\n" : ",";
            first = false;
            if (pretty())
                indent(depth + 1);
            if (!writeItem(item))
                return false;
        }
        if (pretty()) {
            m_out += '\n';
            indent(depth);
        }
        m_out += close;
        return true;
    }

    // Geometric growth: reserving just the next string's size each time would reallocate on every call.
    void ensureRoom(qsizetype extra)
    {
        if (m_out.capacity() - m_out.size() < extra)
            m_out.reserve(std::max(m_out.size() + extra, 2 * m_out.capacity()));
    }

    void writeString(const QString &text)
    {
        m_out += '"';
        // A lone surrogate has no UTF-8 form (toUtf8 would make it U+FFFD): it is written as its escape,
        // which the reader takes back as the same code unit, so a text is never altered by a save.
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text.at(i).unicode();
            if (!QChar::isSurrogate(unit))
                continue;
            // A high surrogate followed by a low one is a whole character: both units are stepped
            // over and stay in the run.
            if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            writeUtf8Run(QStringView(text).sliced(from, i - from).toUtf8());
            m_out += QByteArray("\\u") + QByteArray::number(unit, 16);
            from = i + 1;
        }
        // from is still 0 only when no lone surrogate was found, and the text is then converted in
        // one go. After one at the very end, the rest is empty and adds nothing.
        writeUtf8Run(from == 0 ? text.toUtf8() : QStringView(text).sliced(from).toUtf8());
        m_out += '"';
    }

    // Runs that need no escaping are copied whole; only the few special bytes go one at a time.
    void writeUtf8Run(const QByteArray &utf8)
    {
        static const char hex[] = "0123456789abcdef";
        const char *data = utf8.constData();
        const qsizetype size = utf8.size();
        // Enough for a text without escapes and its closing quote; escapes need more, and the
        // array then grows by itself.
        ensureRoom(size + 2);
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            // The cast matters where char is signed: the bytes of a non-ASCII character would be
            // negative and pass for control characters. In UTF-8 those bytes are all 0x80 or
            // above, so none is mistaken for a quote or a backslash.
            if (uchar(c) >= 0x20 && c != '"' && c != '\\' && (c != '/' || !m_options.escapeSlashes))
                continue;
            m_out.append(data + runStart, i - runStart);
            runStart = i + 1;
            switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '/':
                m_out += "\\/";
                break;
            case '\b':
                m_out += "\\b";
                break;
            case '\f':
                m_out += "\\f";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            default:
                m_out += "\\u00";
                m_out += hex[uchar(c) >> 4];
                m_out += hex[uchar(c) & 0xf];
            }
        }
        // What follows the last escaped byte, or the whole text when nothing was escaped.
        m_out.append(data + runStart, size - runStart);
    }

    Value::Options m_options;
    QByteArray m_out;
};

Result<QByteArray> Value::serialize(Options options) const
{
    Writer writer(options);
    if (!writer.write(*this, 0))
        return Failure{QCoreApplication::translate("Json", "A record holds a number that isn't finite (such as an unset date), so it can't be written as JSON.")};
    return writer.result();
}

// Printable ASCII without '"', '\\' or '/' (nearly every file name and identifier) is copied as it is;
// anything else goes through the writer itself, so escaping stays its own.
namespace {

// Text that goes into JSON as it is, between quotes.
bool plainJsonText(QStringView text)
{
    // Such characters take one byte each, which the size computed in appendString() relies on. An
    // empty text passes and is written as two quotes.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0x7f && u != u'"' && u != u'\\' && u != u'/';
    });
}

} // namespace

void appendString(QByteArray &out, QStringView text)
{
    if (!plainJsonText(text)) {
        out += Value(text.toString()).compact().valueOr(QByteArray());
        return;
    }
    // One byte per character and two for the quotes: "ab" adds 4. The pointer is taken after
    // resize(), which may move the buffer.
    const qsizetype start = out.size();
    out.resize(start + text.size() + 2);
    char *to = out.data() + start;
    *to++ = '"';
    for (const QChar c : text)
        *to++ = char(c.unicode());
    *to = '"';
}

// The caller provides room for text.size() + 2 bytes; no terminating zero is written. Returns the
// place after the closing quote, or nullptr when the text needs escaping, in which case the bytes
// already written are worthless and the text must go another way.
char *writePlainString(char *to, QStringView text)
{
    *to++ = '"';
    char16_t bad = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Collected over the whole text and tested once after the loop, which keeps the loop free
        // of an early exit. The condition is the exact opposite of plainJsonText() and has to
        // change along with it.
        bad |= char16_t(u < 0x20 || u >= 0x7f || u == u'"' || u == u'\\' || u == u'/');
        *to++ = char(u);
    }
    if (bad)
        return nullptr;
    *to++ = '"';
    return to;
}

// Gives the same bytes as the QByteArray overload, for callers that collect their output in a
// std::string.
void appendString(std::string &out, QStringView text)
{
    if (!plainJsonText(text)) {
        const QByteArray escaped = Value(text.toString()).compact().valueOr(QByteArray());
        out.append(escaped.constData(), size_t(escaped.size()));
        return;
    }
    out += '"';
    for (const QChar c : text)
        out += char(c.unicode());
    out += '"';
}

} // namespace Json
