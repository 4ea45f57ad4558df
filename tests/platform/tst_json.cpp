/*
 * Checks Json::Value, which builds and writes JSON, and Json::Reader with the parse functions,
 * which read it back under strict types. Written text is compared byte for byte with constants,
 * and Python's json module confirms that another reader sees the same values. Reading is driven by
 * a table of small records, each with a callback that pulls fields from a reader and the error
 * text expected afterwards. Error messages are compared as closely as values, so a change of
 * wording breaks tests here. Dates, identifiers and binary data are checked in both directions.
 */
#include "Json.h"
#include "TestSupport.h"

#include <QJsonDocument>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

using ReadCheck = std::function<void(Json::Reader &)>;
// A column's values are stored by meta type, so the callback type has to be declared as one before
// reader_data can use it. The macro must stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(ReadCheck)

namespace {

// The text must end in Z or an offset, because without one Qt takes it as local time and the
// result would depend on the machine. Milliseconds may be left out. The assertion is absent from
// builds that turn Q_ASSERT off.
QDateTime utc(const char *iso)
{
    QDateTime date = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    Q_ASSERT(date.isValid());
    return date;
}

// A record touching every layout rule: nesting, empty containers, escapes, raw UTF-8, number forms.
Json::Value sampleRecord()
{
    // The order of the insert calls is the order of keys in the output, so this record and the
    // three constants below have to be changed together.
    Json::Value inner = Json::Value::object();
    inner.insert("flag", true).insert("none", Json::Value()).insert("neg", -0.25).insert("emptyObject",
                                                                                          Json::Value::object());
    Json::Value root = Json::Value::object();
    // The last two groups are the UTF-8 bytes of U+1F600 and of an accented e. They must appear
    // unescaped in the output, while the control characters become escapes.
    root.insert("title", QString::fromUtf8("a/b \"q\"\t\x01\x1f \\ \xF0\x9F\x98\x80 \xC3\xA9"))
        .insert("count", 3)
        .insert("whole", 1.0)
        .insert("ratio", 1.5)
        .insert("empty", Json::Value::array())
        .insert("list", QStringList{QStringLiteral("x"), QStringLiteral("y")})
        .insert("nested", inner)
        .insert("when", Json::Value::date(utc("2001-01-01T00:00:01.250Z")))
        .insert("big", std::numeric_limits<qint64>::min());
    return root;
}

const char kCompact[] =
    "{\"title\":\"a\\/b \\\"q\\\"\\t\\u0001\\u001f \\\\ \xF0\x9F\x98\x80 \xC3\xA9\",\"count\":3,\"whole\":1,"
    "\"ratio\":1.5,\"empty\":[],\"list\":[\"x\",\"y\"],\"nested\":{\"flag\":true,\"none\":null,\"neg\":-0.25,"
    "\"emptyObject\":{}},\"when\":1.25,\"big\":-9223372036854775808}";

// Two spaces per level, a space on both sides of the colon, an empty line inside an empty array or
// object, and no newline after the last brace.
const char kPretty[] = "{\n"
                       "  \"title\" : \"a\\/b \\\"q\\\"\\t\\u0001\\u001f \\\\ \xF0\x9F\x98\x80 \xC3\xA9\",\n"
                       "  \"count\" : 3,\n"
                       "  \"whole\" : 1,\n"
                       "  \"ratio\" : 1.5,\n"
                       "  \"empty\" : [\n"
                       "\n"
                       "  ],\n"
                       "  \"list\" : [\n"
                       "    \"x\",\n"
                       "    \"y\"\n"
                       "  ],\n"
                       "  \"nested\" : {\n"
                       "    \"flag\" : true,\n"
                       "    \"none\" : null,\n"
                       "    \"neg\" : -0.25,\n"
                       "    \"emptyObject\" : {\n"
                       "\n"
                       "    }\n"
                       "  },\n"
                       "  \"when\" : 1.25,\n"
                       "  \"big\" : -9223372036854775808\n"
                       "}";

// The sample as Python prints it back (ASCII only, its own escapes).
const char kPythonView[] =
    "{\"title\":\"a/b \\\"q\\\"\\t\\u0001\\u001f \\\\ \\ud83d\\ude00 \\u00e9\",\"count\":3,\"whole\":1,"
    "\"ratio\":1.5,\"empty\":[],\"list\":[\"x\",\"y\"],\"nested\":{\"flag\":true,\"none\":null,"
    "\"neg\":-0.25,\"emptyObject\":{}},\"when\":1.25,\"big\":-9223372036854775808}";

} // namespace

// For a test with a twin named _data, Qt Test fills the table first and then runs the test once
// per row. The names and types in QFETCH must match those given to addColumn.
class Tst_json : public QObject
{
    Q_OBJECT
private slots:
    void layoutIsByteExact()
    {
        const Json::Value record = sampleRecord();
        // A failed write turns into "<failed>", which is no JSON the tests expect, so it shows up
        // in the comparison instead of being dereferenced.
        QCOMPARE(record.compact().valueOr("<failed>"), QByteArray(kCompact));
        QCOMPARE(record.pretty().valueOr("<failed>"), QByteArray(kPretty));
        QCOMPARE(Json::Value::array().pretty().valueOr("<failed>"), QByteArray("[\n\n]"));
        // With false as the second option the slash stays as it is; compact() and pretty() escape
        // it.
        QCOMPARE(Json::Value("a/b").serialize({Json::Value::Style::Compact, false}).valueOr("<failed>"),
                 QByteArray("\"a/b\""));
    }

    // Python's own json module must read both forms to the same values, in the same key order.
    void outputReadsBackInPython()
    {
        const Json::Value record = sampleRecord();
        // Python gets both forms in one input and splits them at the zero byte. Neither form can
        // hold one itself, as control characters are written as escapes.
        const QByteArray input = record.pretty().valueOr("") + '\0' + record.compact().valueOr("");
        // Python's == on dicts ignores the order of keys, so the key lists are compared as well.
        // That covers the top level; the order inside "nested" is checked by the printed text,
        // since dumps keeps the order it read.
        const QString script = QStringLiteral(
            "import json, sys\n"
            "pretty, compact = sys.stdin.buffer.read().split(b'\\0')\n"
            "a = json.loads(pretty.decode('utf-8'))\n"
            "b = json.loads(compact.decode('utf-8'))\n"
            "assert a == b and list(a) == list(b), 'forms differ'\n"
            "sys.stdout.write(json.dumps(a, ensure_ascii=True, separators=(',', ':')))\n");
        const auto result = TestSupport::run(TestSupport::python3(), {QStringLiteral("-c"), script}, input);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QCOMPARE(result.out,
                 QByteArray(kPythonView));
    }

    void loneSurrogatesSurviveASave_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        const auto units = [](std::initializer_list<char16_t> list) {
            QString text;
            for (char16_t unit : list)
                text += QChar(unit);
            return text;
        };
        QTest::newRow("lone high") << units({u'a', 0xD800, u'b'}) << QByteArray("\"a\\ud800b\"");
        QTest::newRow("lone low") << units({0xDC00}) << QByteArray("\"\\udc00\"");
        QTest::newRow("high at the end") << units({u'x', 0xDBFF}) << QByteArray("\"x\\udbff\"");
        // Low before high is no pair, so each half gets its own escape.
        QTest::newRow("pair reversed") << units({0xDE00, 0xD83D}) << QByteArray("\"\\ude00\\ud83d\"");
        // The unit after a lone high surrogate must still be handled for itself: here it is a
        // quote, and without its backslash the string would end early.
        QTest::newRow("lone high before quote") << units({0xD83D, char16_t(0x22)}) << QByteArray("\"\\ud83d\\\"\"");
        QTest::newRow("pair stays UTF-8") << units({0xD83D, 0xDE00}) << QByteArray("\"\xF0\x9F\x98\x80\"");
    }

    // A text read from a file is written back as the same code units: nothing is replaced on a save.
    void loneSurrogatesSurviveASave()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        const QByteArray bytes = Json::Value(text).compact().valueOr("<failed>");
        QCOMPARE(bytes, written);
        // The text is a bare string, and parseArray wants an array at the top level, hence the
        // brackets.
        const Result<QJsonArray> read = Json::parseArray('[' + bytes + ']');
        QVERIFY(read);
        QCOMPARE(read->at(0).toString(), text);
        // Python's reader agrees on the code units.
        const auto result = TestSupport::run(TestSupport::python3(),
            {QStringLiteral("-c"), QStringLiteral("import json, sys\n"
                                                  "t = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                                                  "sys.stdout.write(' '.join('%04x' % ord(c) for c in t))\n")},
            bytes);
        QStringList expected; // code points, a lone surrogate as itself
        // A pair counts as one code point and moves i on by two, once here and once in the loop.
        // D83D DE00 gives "1f600", while the reversed DE00 D83D gives "de00 d83d". Four digits at
        // least, padded with zeros, match Python's %04x.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            const char32_t point = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
            i += pair ? 1 : 0;
            expected << QStringLiteral("%1").arg(uint(point), 4, 16, QLatin1Char('0'));
        }
        QCOMPARE(QString::fromUtf8(result.out), expected.join(u' '));
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("integral") << 1.0 << QByteArray("1");
        QTest::newRow("fraction") << 1.5 << QByteArray("1.5");
        QTest::newRow("shortest round trip") << 0.1 << QByteArray("0.1");
        QTest::newRow("million stays plain") << 1e6 << QByteArray("1000000");
        // The last value here without an exponent: up to 2^53 a whole double is written in plain
        // digits, and 1e16 in the next row is past that.
        QTest::newRow("2^53 plain") << 9007199254740992.0 << QByteArray("9007199254740992");
        QTest::newRow("above 2^53") << 1e16 << QByteArray("1e+16");
        QTest::newRow("large fraction digits") << 1.2345678901234567e20 << QByteArray("1.2345678901234567e+20");
        // The lower switch to an exponent: 0.0001 stays plain and 0.00001 becomes 1e-05, with two
        // exponent digits.
        QTest::newRow("1e-4 plain") << 0.0001 << QByteArray("0.0001");
        QTest::newRow("below 1e-4") << 0.00001 << QByteArray("1e-05");
        // The sign shows in the text only: as doubles, -0 and 0 compare equal, so the read-back
        // check can't tell them apart.
        QTest::newRow("negative zero") << -0.0 << QByteArray("-0");
        QTest::newRow("date-like") << 818726400.123 << QByteArray("818726400.123");
        QTest::newRow("huge") << 1e300 << QByteArray("1e+300");
    }

    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QCOMPARE(Json::Value(value).compact().valueOr("<failed>"), text);
        // And it reads back to exactly the same double.
        QCOMPARE(QByteArray(text).toDouble(), value);
    }

    void nonFiniteNumbersRefuseToSerialise()
    {
        // Adding the number raises no error; the refusal comes when the value is written. One bad
        // member refuses the whole record, so no partial text comes out.
        Json::Value list = Json::Value::array();
        list.append(1).append(std::numeric_limits<double>::quiet_NaN());
        const QString why = QStringLiteral("A record holds a number that isn't finite (such as an unset date), so it can't be "
                                           "written as JSON.");
        const Result<QByteArray> nan = list.compact();
        QVERIFY(!nan);
        QCOMPARE(nan.error(), why);
        const Result<QByteArray> infinite = Json::Value::object().insert("x", std::numeric_limits<double>::infinity()).pretty();
        QVERIFY(!infinite);
        QCOMPARE(infinite.error(), why);
        // An invalid date is not written as anything.
        const Result<QByteArray> unsetDate = Json::Value::date(QDateTime()).compact();
        QVERIFY(!unsetDate);
        QCOMPARE(unsetDate.error(), why);
    }

    void copiesNeverAlias()
    {
        Json::Value a = Json::Value::object();
        a.insert("x", 1);
        // Each copy is taken before its source or itself is changed: b gets 3 for x while a keeps
        // 1, and the list's element doesn't see the z added to a later. Storage shared between
        // copies has to be split at the first change.
        Json::Value b = a;
        b.insert("x", 3).insert("y", 2);
        Json::Value list = Json::Value::array();
        list.append(a);
        a.insert("z", true);
        QCOMPARE(b.compact().valueOr(""), QByteArray(R"({"x":3,"y":2})")); // replaced in place, order kept
        QCOMPARE(list.compact().valueOr(""), QByteArray(R"([{"x":1}])"));
        QCOMPARE(a.compact().valueOr(""), QByteArray(R"({"x":1,"z":true})"));
    }

    // Past a few members the keys are looked up through an index; replacing keeps the first position,
    // also in copies made before or after the index exists.
    void largeObjectsReplaceInPlace()
    {
        Json::Value big = Json::Value::object();
        QByteArray expected = "{";
        for (int i = 0; i < 40; ++i) {
            big.insert(QString::number(i), i);
            // The expected text already holds the final values, -3 and -30, in the places where 3
            // and 30 were first inserted. A replacement that moved its key to the end would fail
            // here.
            expected += (i ? ",\"" : "\"") + QByteArray::number(i) + "\":" + QByteArray::number(i == 3 ? -3 : i == 30 ? -30 : i);
        }
        expected += "}";
        // Taken after the 40 inserts and before the replacements, so it must go on showing 3 at
        // its place.
        const Json::Value before = big;
        big.insert(QStringLiteral("3"), -3).insert(QStringLiteral("30"), -30);
        QCOMPARE(*big.compact(), expected);
        QVERIFY(before.compact()->startsWith("{\"0\":0,\"1\":1,\"2\":2,\"3\":3,"));

        // Changes to the copy must leave big as it was, even though the copy starts with all its
        // keys. In the copy, 30 is replaced in place and "new", an unknown key, goes to the end.
        Json::Value copy = big;
        copy.insert(QStringLiteral("30"), 0).insert(QStringLiteral("new"), 1);
        QCOMPARE(*big.compact(), expected);
        QVERIFY(copy.compact()->endsWith(",\"30\":0,\"31\":31,\"32\":32,\"33\":33,\"34\":34,\"35\":35,\"36\":36,"
                                         "\"37\":37,\"38\":38,\"39\":39,\"new\":1}"));

        // QJsonObject sorts its keys as text, so the order changes on the way: "39" comes right
        // before "4". The replacement must find the key in that new order.
        Json::Value fromQt = Json::Value::fromQt(QJsonDocument::fromJson(expected).object());
        fromQt.insert(QStringLiteral("39"), true);
        QVERIFY(fromQt.compact()->contains(",\"39\":true,\"4\":4,"));
    }

    void fromQtKeepsIntegersExact()
    {
        // 9007199254740993 is 2^53 + 1, which a double can't hold: it would come back ending in 2.
        // The keys come out as a, b because the Qt object sorts them.
        const auto object = Json::parseObject(R"({"b":9007199254740993,"a":[1.5,"s",null,false]})");
        QVERIFY(object);
        QCOMPARE(Json::Value::fromQt(*object).compact().valueOr(""),
                 QByteArray(R"({"a":[1.5,"s",null,false],"b":9007199254740993})"));
    }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isObject");
        QTest::addColumn<bool>("isArray");
        // The two flags say which of parseObject and parseArray must accept the bytes. Rows with
        // both false have to be refused by both.
        QTest::newRow("object") << QByteArray(R"({"a":1})") << true << false;
        QTest::newRow("array") << QByteArray("[1]") << false << true;
        QTest::newRow("empty") << QByteArray() << false << false;
        QTest::newRow("truncated") << QByteArray(R"({"a":)") << false << false;
        QTest::newRow("trailing garbage") << QByteArray("{} x") << false << false;
        QTest::newRow("scalar") << QByteArray("42") << false << false;
        QTest::newRow("bad UTF-8") << QByteArray("{\"a\":\"\xff\"}") << false << false;
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end.
        QTest::newRow("binary") << QByteArray("\x00\x01PK\x03\x04", 6) << false << false;
    }

    void parsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isObject);
        QFETCH(bool, isArray);
        // A failure says whether the bytes are not JSON or hold the wrong kind of value, in the caller's
        // sentence when it gives one.
        const Result<QJsonObject> object = Json::parseObject(bytes);
        QCOMPARE(object.ok(), isObject);
        // The parser's own detail inside the brackets is left open, and just the start of that
        // message is compared. The wrong-kind message is fixed to the last character.
        if (!object)
            QVERIFY2(object.error().startsWith("The data could not be read: not valid JSON (")
                         || object.error() == "The data could not be read: expected a JSON object at the top level.",
                     qPrintable(object.error()));
        // The function receives the bare reason, without the standard opening and without a full
        // stop, and its return value is the whole error. That is why the array message has no full
        // stop and the object message above has one.
        const Result<QJsonArray> array = Json::parseArray(bytes, [](const QString &why) -> QString { return QStringLiteral("The list: ") + why; });
        QCOMPARE(array.ok(), isArray);
        if (!array)
            QVERIFY2(array.error().startsWith("The list: not valid JSON (") || array.error() == "The list: expected a JSON array at the top level",
                     qPrintable(array.error()));
    }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<ReadCheck>("check");
        QTest::addColumn<QString>("error"); // empty: the record reads

        // Builds one table row; a row without an error argument expects the reader to end without
        // failure.
        auto row = [](const char *name, const char *json, ReadCheck check, const char *error = "") {
            QTest::newRow(name) << QByteArray(json) << check << QString::fromUtf8(error);
        };
        using R = Json::Reader;

        // A failed QCOMPARE inside a callback leaves just the callback, so reader() still goes on
        // to compare the error.
        row("strings", R"({"t":"x","l":["a","b"],"o":"y"})", [](R &r) {
            QCOMPARE(r.requiredString("t"), QStringLiteral("x"));
            QCOMPARE(r.requiredStringList("l"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
            QCOMPARE(r.optionalString("o"), std::optional<QString>(QStringLiteral("y")));
        });
        row("missing required", "{}", [](R &r) { r.requiredString("t"); }, R"(key "t" is missing)");
        // A null under a required key gives the same message as no key at all, not a complaint
        // about its type.
        row("null required counts as missing", R"({"t":null})", [](R &r) { r.requiredArray("t"); },
            R"(key "t" is missing)");
        // For optional fields null and absence are the same: no value and no failure, and has()
        // says no to a null as well.
        row("null and absent optional", R"({"t":null})", [](R &r) {
            QVERIFY(!r.has("t"));
            QVERIFY(!r.optionalString("t"));
            QVERIFY(!r.optionalInt("u"));
        });
        // Optional covers absence, not a wrong type: that fails the record instead of giving no
        // value. The message shows a number as itself but calls a string just "a string", so its
        // text doesn't get into the error.
        row("wrong-typed optional fails", R"({"t":1})", [](R &r) { r.optionalString("t"); },
            R"(key "t": expected a string, found 1)");
        row("wrong-typed bool", R"({"b":"true"})", [](R &r) { r.requiredBool("b"); },
            R"(key "b": expected a boolean, found a string)");
        row("string list with a number", R"({"l":["a",1]})", [](R &r) { r.optionalStringList("l"); },
            R"(key "l": expected an array of strings, found an array)");
        // The two limits and 2^53 + 1 would not all survive a detour through double. A whole
        // number written as 1.0 or 1e3 still counts as an integer.
        row("integers", R"({"a":9223372036854775807,"b":-9223372036854775808,"c":9007199254740993,"d":1.0,"e":1e3})",
            [](R &r) {
                QCOMPARE(r.requiredInt("a"), std::numeric_limits<qint64>::max());
                QCOMPARE(r.requiredInt("b"), std::numeric_limits<qint64>::min());
                QCOMPARE(r.requiredInt("c"), Q_INT64_C(9007199254740993));
                QCOMPARE(r.requiredInt("d"), 1);
                QCOMPARE(r.optionalInt("e"), std::optional<qint64>(1000));
            });
        row("fractional integer", R"({"n":1.5})", [](R &r) { r.requiredInt("n"); },
            R"(key "n": expected an integer, found 1.5)");
        row("integer 1e300", R"({"n":1e300})", [](R &r) { r.requiredInt("n"); },
            R"(key "n": expected an integer, found 1e+300)");
        // Whole, but above the 64-bit maximum of about 9.22e18. It has to be refused before a
        // conversion, as casting a double out of range to an integer is undefined.
        row("integer 9.3e18", R"({"n":9.3e18})", [](R &r) { r.optionalInt("n"); },
            R"(key "n": expected an integer, found 9.3e+18)");
        // This is 2^63, one more than the maximum. The error shows it in double form, and it must
        // be neither clamped to the maximum nor wrapped to the minimum.
        row("integer just past the maximum", R"({"n":9223372036854775808})", [](R &r) { r.requiredInt("n"); },
            R"(key "n": expected an integer, found 9.223372036854776e+18)");
        row("bytes", R"({"d":"QUJD","e":""})", [](R &r) {
            QCOMPARE(r.requiredBytes("d"), QByteArray("ABC"));
            QCOMPARE(r.optionalBytes("e"), std::optional<QByteArray>(QByteArray()));
        });
        // Qt's default decoding skips characters it doesn't know, so "QU$D" would give wrong bytes
        // without an error. The reader has to be stricter, for spaces, missing padding and
        // non-ASCII text too.
        row("bad Base64 character", R"({"d":"QU$D"})", [](R &r) { r.requiredBytes("d"); },
            R"(key "d": expected Base64 data, found a string)");
        row("Base64 with a space", R"({"d":"QU JD"})", [](R &r) { r.requiredBytes("d"); },
            R"(key "d": expected Base64 data, found a string)");
        row("Base64 without padding", R"({"d":"QUJ"})", [](R &r) { r.requiredBytes("d"); },
            R"(key "d": expected Base64 data, found a string)");
        row("Base64 non-ASCII", R"({"d":"QUJD\u00e9"})", [](R &r) { r.optionalBytes("d"); },
            R"(key "d": expected Base64 data, found a string)");
        row("uuid any case", R"({"u":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})", [](R &r) {
            QCOMPARE(r.requiredUuid("u"), QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
        });
        // Letters may be of either case, but the form is fixed: groups of 8, 4, 4, 4 and 12 hex
        // digits joined by dashes. QUuid's own parser also accepts braces, so its success alone
        // isn't enough.
        row("uuid garbage", R"({"u":"not-a-uuid"})", [](R &r) { r.requiredUuid("u"); },
            R"(key "u": expected a UUID, found a string)");
        row("uuid without dashes", R"({"u":"E621E1F8C36C495A93FC0C247A3E6E5F"})", [](R &r) { r.requiredUuid("u"); },
            R"(key "u": expected a UUID, found a string)");
        row("uuid in braces", R"({"u":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"})",
            [](R &r) { r.optionalUuid("u"); }, R"(key "u": expected a UUID, found a string)");
        row("uuid bad hex", R"({"u":"E621E1F8-C36C-495A-93FC-0C247A3E6E5G"})", [](R &r) { r.requiredUuid("u"); },
            R"(key "u": expected a UUID, found a string)");
        // 818726400 is 9476 days of 86400 seconds, counted from the start of 2001 in UTC.
        row("date", R"({"d":818726400})",
            [](R &r) { QCOMPARE(r.requiredDate("d"), utc("2026-12-12T00:00:00Z")); });
        row("date as text", R"({"d":"2026-12-12"})", [](R &r) { r.requiredDate("d"); },
            R"(key "d": expected a date (seconds since 2001-01-01), found a string)");
        row("date out of range", R"({"d":1e300})", [](R &r) { r.optionalDate("d"); },
            R"(key "d": expected a date (seconds since 2001-01-01), found 1e+300)");
        // After the missing "a" the reader has failed for good. The wrong type of "b" doesn't
        // replace the error, and reads that would succeed, "b" as a string and "c" as an integer,
        // give defaults. Callers can therefore read a whole record and test ok() once at the end.
        row("first failure kept, later reads default", R"({"b":"x","c":2})", [](R &r) {
            r.requiredString("a");
            r.requiredInt("b");
            QCOMPARE(r.requiredString("b"), QString());
            QCOMPARE(r.optionalInt("c"), std::nullopt);
        }, R"(key "a" is missing)");
        // The given text is the whole error; no key is put before it.
        row("own failure", "{}", [](R &r) { r.fail(QStringLiteral("unknown type \"x\"")); },
            R"(unknown type "x")");
    }

    void reader()
    {
        QFETCH(QByteArray, json);
        QFETCH(ReadCheck, check);
        QFETCH(QString, error);
        const auto object = Json::parseObject(json);
        // The row's JSON itself has to parse: failures of parsing belong to the parsing test, and
        // those of field types to this one.
        QVERIFY(object);
        Json::Reader r(*object);
        check(r);
        QCOMPARE(r.error(), error);
        QCOMPARE(r.ok(), error.isEmpty());
    }

    void nestedFailuresNameTheirPath()
    {
        const auto object = Json::parseObject(R"({"questions":{"q1":{"type":"typed"}}})");
        QVERIFY(object);
        Json::Reader root(*object);
        // Each child() adds its name to the path, so a failure in q1 is reported under
        // "questions.q1". The path and the failing key are kept apart by a colon.
        const QJsonObject questions = root.requiredObject("questions");
        Json::Reader list = root.child("questions", questions);
        Json::Reader q1 = list.child("q1", questions.value("q1").toObject());
        QCOMPARE(q1.requiredStringList("type"), QStringList());
        // No absorb needed: the failure is the root's too.
        QCOMPARE(root.error(), QStringLiteral(R"(questions.q1: key "type": expected an array of strings, found a string)"));
        // The key is there and was read before, but root has failed by now, so the read gives an
        // empty object.
        QCOMPARE(root.requiredObject("questions"), QJsonObject());

        // An independent reader is folded in explicitly, and only its first failure counts.
        Json::Reader top(*object);
        // A reader made on its own takes its path as the second argument. It has no link to top,
        // which stays ok until absorb() is called.
        Json::Reader alone(QJsonObject{{QStringLiteral("n"), 1.5}}, QStringLiteral("settings"));
        alone.requiredInt("n");
        QVERIFY(top.ok());
        top.absorb(alone);
        // Absorbing a reader that hasn't failed changes nothing: the error taken from the first
        // one stays.
        top.absorb(Json::Reader(QJsonObject(), QStringLiteral("other")));
        QCOMPARE(top.error(), QStringLiteral(R"(settings: key "n": expected an integer, found 1.5)"));
        alone.fail(QStringLiteral("own"));
        QCOMPARE(top.error(), QStringLiteral(R"(settings: key "n": expected an integer, found 1.5)"));
    }

    // Keys come from the file: one holding a line break or a whole page of text still gives one short line.
    void hostileKeysGiveOneShortLine()
    {
        const QString broken = QStringLiteral("q\nq2\u0001");
        // The short length stays below any cut, the middle one needs cutting, and the longest
        // shows that the limit holds whatever the size of the key.
        for (const qsizetype length : {qsizetype(10), qsizetype(1000), qsizetype(100000)}) {
            // The line break sits at the very end, so cutting the key can remove it while the
            // short key needs it escaped.
            const QString huge = QString(length, u'k') + u'\n';
            QJsonObject question{{QStringLiteral("type"), QStringLiteral("typed")}, {huge, 1}};
            const QJsonObject root{{QStringLiteral("questions"), QJsonObject{{broken, question}, {huge, question}}}};

            // The path through a nested key, and a key of the record itself.
            for (const QString &key : {broken, huge}) {
                Json::Reader top(root);
                // The reader between top and q is a temporary, gone when this statement ends. The
                // failure raised through q afterwards must still reach top, so a child can't
                // depend on its direct parent staying alive.
                Json::Reader q = top.child(QStringLiteral("questions"), root.value("questions").toObject())
                                     .child(key, question);
                q.requiredStringList(QStringLiteral("type"));
                Json::Reader own(question);
                // The huge key is present with the number 1, so this fails on its type and the
                // message has to name the key.
                own.requiredString(huge);
                for (const QString &error : {top.error(), own.error()}) {
                    QVERIFY2(!error.contains(u'\n') && !error.contains(u'\u0001'), qPrintable(error));
                    QVERIFY2(error.size() <= 200, qPrintable(error.left(300)));
                }
                // The short bad key stays readable: line break and control character appear as
                // backslash escapes. Long keys keep their start and show an ellipsis.
                if (key == broken)
                    QCOMPARE(top.error(),
                             QStringLiteral(R"(questions.q\nq2\u0001: key "type": expected an array of strings, found a string)"));
                else if (length > 100)
                    QVERIFY(top.error().startsWith(QStringLiteral("questions.kkk")) && top.error().contains(u'\u2026'));
                // Cutting applies to the key, not to the end of the message, so the reason is
                // still there.
                QVERIFY(own.error().endsWith(QStringLiteral(": expected a string, found 1")));
            }
        }
        // Qt's own parse error reads on one line too.
        const auto bad = Json::parseObject(QByteArray("{\"a\n\": ") + QByteArray(100000, '['));
        QVERIFY(!bad);
        QVERIFY(!bad.error().contains(u'\n') && bad.error().size() <= 200);
    }

    void referenceDates_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("reference") << utc("2001-01-01T00:00:00Z") << 0.0 << QByteArray("0");
        QTest::newRow("2026-12-12") << utc("2026-12-12T00:00:00Z") << 818726400.0 << QByteArray("818726400");
        QTest::newRow("milliseconds") << utc("2026-12-12T00:00:00.123Z") << 818726400.123
                                      << QByteArray("818726400.123");
        // Dates before 2001 give negative seconds: half a second before the reference is -0.5.
        QTest::newRow("before") << utc("2000-12-31T23:59:59.500Z") << -0.5 << QByteArray("-0.5");
        // 02:00 at +02:00 is midnight UTC, so the result is 0 and the zone is lost on the way.
        QTest::newRow("other zone") << QDateTime::fromString(QStringLiteral("2001-01-01T02:00:00+02:00"), Qt::ISODate)
                                    << 0.0 << QByteArray("0");
    }

    void referenceDates()
    {
        QFETCH(QDateTime, date);
        QFETCH(double, seconds);
        QFETCH(QByteArray, text);
        QCOMPARE(Json::toReferenceSeconds(date), seconds);
        QCOMPARE(Json::fromReferenceSeconds(seconds), date);
        // QDateTime compares moments, not zones, so the line above also passes for the row with an
        // offset. The UTC form needs its own check.
        QCOMPARE(Json::fromReferenceSeconds(seconds).timeSpec(), Qt::UTC);
        QCOMPARE(Json::Value::date(date).compact().valueOr(""), text);
    }

    void unrepresentableDatesAreInvalid()
    {
        // An unset date becomes NaN, which is what makes Json::Value::date refuse to be written
        // later.
        QVERIFY(std::isnan(Json::toReferenceSeconds(QDateTime())));
        // Neither a number that isn't finite nor one far outside the range of QDateTime may turn
        // into some date; the result is invalid instead.
        for (double s : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300, -1e300})
            QVERIFY(!Json::fromReferenceSeconds(s).isValid());
        QCOMPARE(Json::referenceDate(), utc("2001-01-01T00:00:00Z"));
    }

    void identifiersAndBytes()
    {
        const QUuid id = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
        // QUuid prints lower case in braces by default, whereas the written form is upper case
        // without them.
        QCOMPARE(Json::uuidText(id), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
        Json::Value record = Json::Value::object();
        // The length 3 keeps the zero byte in the data. The bytes ff 00 3f are "/wA/" in Base64,
        // and the writer then escapes both slashes, which gives "\/wA\/".
        record.insert("id", Json::Value::uuid(id)).insert("data", Json::Value::bytes(QByteArray("\xff\x00?", 3)));
        // An optional without a value leaves its key out altogether instead of writing null; one
        // with a value is written like a plain insert.
        record.insertOptional("absent", std::optional<QString>()).insertOptional("n", std::optional<qint64>(7));
        QCOMPARE(record.compact().valueOr(""),
                 QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","data":"\/wA\/","n":7})"));
        // And the strict reader takes back what was written.
        const auto object = Json::parseObject(record.compact().valueOr(""));
        QVERIFY(object);
        Json::Reader r(*object);
        QCOMPARE(r.requiredUuid("id"), id);
        QCOMPARE(r.requiredBytes("data"), QByteArray("\xff\x00?", 3));
        QVERIFY(r.ok());
    }
};

QTEST_GUILESS_MAIN(Tst_json)
#include "tst_json.moc"
