/*
 * Tests the zip reader and writer by comparing archives with fixed bytes, with Python's zipfile
 * and with the unzip tool. A setup step builds shared archives once; the test functions copy them,
 * patch single header fields by byte offset and check which message comes back. The offset helpers
 * walk the central directory of the archive being patched, so a patch lands on the right record
 * whatever the name lengths are. Later tests cover filtering, size caps, reading by name and two
 * quiz importers that must pass a checksum failure on to their caller.
 */
#include "ZipArchive.h"

#include "ImportDispatch.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {

// The tests compare these strings with the reader's whole error text, so a change of wording there
// has to be repeated here. Which message appears also shows which stage refused the archive: end
// record, directory, entry bounds, method or content.
const QString kNotZip = QStringLiteral("This isn't a valid zip-based file.");
const QString kCorruptDirectory = QStringLiteral("Corrupt zip directory.");
const QString kCorruptEntry = QStringLiteral("Corrupt zip entry.");
const QString kUnsupported = QStringLiteral("Unsupported zip compression.");
// Expected for a broken stream, and equally for a size mismatch, a checksum mismatch and an
// exceeded size cap.
const QString kDecompress = QStringLiteral("Couldn't decompress a file inside the archive.");

// Zip fields are little-endian, so the low byte goes first: 0x0102 is stored as 02 01. The bytes
// are overwritten in place, which keeps the archive's length and all other offsets valid.
void putU16(QByteArray &b, qint64 offset, quint32 v)
{
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

void putU32(QByteArray &b, qint64 offset, quint32 v)
{
    putU16(b, offset, v & 0xFFFF);
    putU16(b, offset + 2, v >> 16);
}

// Offset of the first central directory record, from an end record without comment.
qint64 directoryOffset(const QByteArray &zip)
{
    // The end record is 22 bytes long and holds the directory offset at byte 16, followed by a
    // two-byte comment length. Counted from the end that is 6 bytes back. An archive comment would
    // shift this, so m_python, which has one, can't be used here.
    return ZipArchive::readUInt32(zip.size() - 6, zip);
}

quint32 u16(const QByteArray &b, qint64 offset)
{
    // Reads four bytes and keeps the low two, which are the ones at the offset because the value
    // is little-endian.
    return ZipArchive::readUInt32(offset, b) & 0xFFFF;
}

// The central directory record of entry k (0-based).
qint64 centralRecord(const QByteArray &zip, int k)
{
    qint64 c = directoryOffset(zip);
    // Records vary in length, so the k-th one is found by stepping over those before it: 46 fixed
    // bytes plus the name, extra field and comment, whose lengths are at 28, 30 and 32. With a
    // five-letter name and nothing else, a step is 51 bytes. There is no bounds check, so k must
    // be a record that exists and the directory must still be undamaged.
    for (int i = 0; i < k; ++i)
        c += 46 + u16(zip, c + 28) + u16(zip, c + 30) + u16(zip, c + 32);
    return c;
}

// Runs a python3 script that writes an archive to the path given as argv[1] and prints a JSON manifest
// {name: base64 content} of the files it put in.
struct PythonZip
{
    QByteArray bytes;
    QJsonObject manifest;
};

PythonZip pythonZip(const QString &script)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    // A failed script gives only a warning, since this helper can't end the calling test. Callers
    // that depend on the result check the bytes themselves.
    const auto r = runPython(script, {path});
    if (r.exitCode != 0)
        qWarning("python3 failed: %s", r.err.constData());
    // The file is read before dir goes out of scope and deletes it. Scripts that print '{}' leave
    // the manifest empty.
    return {readFile(path), QJsonDocument::fromJson(r.out).object()};
}

ZipArchive::Entries fromManifest(const QJsonObject &manifest)
{
    ZipArchive::Entries entries;
    // Base64 lets arbitrary bytes, such as the 0 to 255 run in stored.bin, pass through JSON text
    // unchanged.
    for (auto it = manifest.begin(); it != manifest.end(); ++it)
        entries.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
    return entries;
}

const char *kPythonArchive = R"PY(
import sys, zipfile, base64, json
files = {}
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('dir/', b'')
    for name, data, method in [
        ('dir/inner.txt', b'hello world ' * 500, zipfile.ZIP_DEFLATED),
        ('\u00dcbung \u30d5\u30a1\u30a4\u30eb.txt', 'gr\u00fc\u00dfe'.encode(), zipfile.ZIP_DEFLATED),
        ('stored.bin', bytes(range(256)), zipfile.ZIP_STORED),
        ('empty.txt', b'', zipfile.ZIP_DEFLATED),
    ]:
        z.writestr(zipfile.ZipInfo(name, (2020, 5, 6, 7, 8, 10)), data, compress_type=method)
        files[name] = base64.b64encode(data).decode()
    z.comment = b'an archive comment'
print(json.dumps(files))
)PY";

} // namespace

// QtTest runs initTestCase before the data functions and tests, so the fixtures below are ready
// when rows are built from them. Tests that damage an archive work on a copy, which keeps the
// order of the tests irrelevant.
class Tst_ziparchive : public QObject
{
    Q_OBJECT

private:
    QByteArray m_python;     // deflated archive made by python's zipfile
    ZipArchive::Entries m_pythonEntries;
    // The local entries start at 0, 40 and 79 (30 header bytes, 5 for the name, then the data).
    // The directory records are at 119, 170 and 221, and the end record is at 272, for 294 bytes
    // in total.
    QByteArray m_ours;       // three stored entries made by our writer
    QByteArray m_deflateOne; // one deflated entry "a.txt"

private slots:
    void initTestCase()
    {
        const auto made = pythonZip(QString::fromUtf8(kPythonArchive));
        m_python = made.bytes;
        m_pythonEntries = fromManifest(made.manifest);
        // Four files are expected although the script adds five entries, because 'dir/' is not in
        // the manifest.
        QVERIFY2(!m_python.isEmpty() && m_pythonEntries.size() == 4, "python3 could not make the fixture");

        m_ours = ZipArchive::write({{QStringLiteral("a.txt"), "alpha"},
                                    {QStringLiteral("b.txt"), "beta"},
                                    {QStringLiteral("c.txt"), "gamma"}});

        // The content is 800 bytes long. The rows that patch the stated size to 799 or 801 rely on
        // that number.
        m_deflateOne = pythonZip(QStringLiteral(R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('a.txt', b'abcdefgh' * 100)
print('{}')
)PY")).bytes;
        QVERIFY(!m_deflateOne.isEmpty());
    }

    void crc32()
    {
        QCOMPARE(ZipArchive::crc32(QByteArray()), 0u);
        // This is the standard check value for CRC-32, the checksum variant that zip uses.
        QCOMPARE(ZipArchive::crc32("123456789"), 0xCBF43926u);
    }

    void writesTheFixedLayout()
    {
        // An archive without entries is just the end record: a 4-byte signature and 18 zero bytes,
        // 22 in all.
        QCOMPARE(ZipArchive::write({}), QByteArray::fromHex("504b0506") + QByteArray(18, '\0'));
        QVERIFY(ZipArchive::read(ZipArchive::write({})).value().isEmpty());

        // The numbers are little-endian. The date 2100 is 0x0021, that is year 0 counted from
        // 1980, month 1 and day 1. In the end record 0x33 is the directory size, 46 + 5 = 51, and
        // 0x25 is its offset, 30 + 5 + 2 = 37.
        const QByteArray expected = QByteArray::fromHex(
            // local header: version 20, flags 0x0800, stored, 00:00 on 1980-01-01, CRC, sizes, name length
            "504b0304" "1400" "0008" "0000" "0000" "2100" "ac2a93d8" "02000000" "02000000" "0500" "0000")
            + "a.txt" + "hi"
            + QByteArray::fromHex("504b0102" "1400" "1400" "0008" "0000" "0000" "2100" "ac2a93d8" "02000000"
                                  "02000000" "0500" "0000" "0000" "0000" "0000" "00000000" "00000000")
            + "a.txt"
            + QByteArray::fromHex("504b0506" "0000" "0000" "0100" "0100" "33000000" "25000000" "0000");
        QCOMPARE(ZipArchive::write({{QStringLiteral("a.txt"), "hi"}}), expected);
    }

    void roundTrip()
    {
        QByteArray binary;
        // The cast keeps the low 8 bits, and since 7 is odd the pattern runs through all 256 byte
        // values. At 70000 bytes the entry also needs more than a 16-bit length.
        for (int i = 0; i < 70000; ++i)
            binary.append(char(i * 7));
        const ZipArchive::EntryList list{{QStringLiteral("xl/worksheets/sheet1.xml"), "<x/>"},
                                         {QStringLiteral("Übung/ファイル 😀.txt"), "grüße"},
                                         {QStringLiteral("empty"), QByteArray()},
                                         {QStringLiteral("bin"), binary},
                                         {QStringLiteral("dup"), "first"},
                                         {QStringLiteral("dup"), "second"}};
        const QByteArray zip = ZipArchive::write(list);
        // Writing the same list twice must give identical bytes, so nothing like the current time
        // may enter the output.
        QCOMPARE(ZipArchive::write(list), zip);

        const auto read = ZipArchive::read(zip);
        QVERIFY(read.ok());
        ZipArchive::Entries expected;
        // Inserting in list order replaces the first "dup" with the second, which is the result
        // the reader has to match.
        for (const auto &[name, data] : list)
            expected.insert(name, data);
        QCOMPARE(read.value(), expected); // the later "dup" wins
    }

    // python3's zipfile and Info-ZIP's unzip judge what we write.
    void outsideToolsAcceptOurArchive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ours.zip"));
        const ZipArchive::EntryList list{{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                         {QStringLiteral("Übung/ファイル.txt"), "grüße"},
                                         {QStringLiteral("empty"), QByteArray()}};
        QVERIFY(writeFile(path, ZipArchive::write(list)));

        const auto r = runPython(QStringLiteral(R"PY(
import sys, zipfile, json, base64
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({'testzip': z.testzip(), 'entries': [
    [i.filename, i.flag_bits, list(i.date_time), i.compress_type, base64.b64encode(z.read(i)).decode()]
    for i in z.infolist()]}))
)PY"),
                                 {path});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject result = QJsonDocument::fromJson(r.out).object();
        // Python's testzip returns None when all checksums match, which becomes JSON null. A
        // missing key would be undefined rather than null, so it would fail here too.
        QVERIFY(result.value(QStringLiteral("testzip")).isNull());
        const QJsonArray entries = result.value(QStringLiteral("entries")).toArray();
        // Checked before the loop, which uses one index for both lists and also requires the same
        // order.
        QCOMPARE(entries.size(), list.size());
        for (int i = 0; i < list.size(); ++i) {
            const QJsonArray e = entries.at(i).toArray();
            QCOMPARE(e.at(0).toString(), list.at(i).first);
            // Flag bit 11 marks the name as UTF-8. Without it other tools could decode the
            // non-ASCII name differently.
            QCOMPARE(e.at(1).toInt(), 0x800);
            // The extra parentheses stop the preprocessor from splitting the braced list at its
            // commas.
            QCOMPARE(e.at(2).toArray(), (QJsonArray{1980, 1, 1, 0, 0, 0}));
            QCOMPARE(e.at(3).toInt(), 0); // stored
            QCOMPARE(QByteArray::fromBase64(e.at(4).toString().toLatin1()), list.at(i).second);
        }

        const auto unzip = run(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
        QVERIFY2(unzip.exitCode == 0, unzip.out.constData());
    }

    void readsPythonArchives_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::newRow("deflated, with directory and comment") << m_python;
        // A zip comment can be at most 65535 bytes, so 70000 trailing bytes put the end record
        // further back than a search limited to that range would look.
        QTest::newRow("followed by more than 64 KiB") << m_python + QByteArray(70000, 'x');
    }

    void readsPythonArchives()
    {
        QFETCH(QByteArray, zip);
        const auto read = ZipArchive::read(zip);
        QVERIFY_OK(read);
        QCOMPARE(read.value(), m_pythonEntries); // "dir/" itself is absent
    }

    void rejectsBrokenArchives_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("message");

        // One byte less than the smallest possible end record.
        QTest::newRow("21 bytes") << QByteArray(21, '\0') << kNotZip;
        QTest::newRow("no end record") << QByteArray(100, 'P') << kNotZip;
        QTest::newRow("truncated") << m_ours.left(m_ours.size() - 1) << kNotZip;

        QByteArray b = m_ours;
        b[centralRecord(b, 1)] = 'X';
        QTest::newRow("damaged directory signature") << b << kCorruptDirectory;

        b = m_ours;
        // The offset now equals the file size, so no byte of a directory is left to read there.
        putU32(b, b.size() - 6, quint32(b.size()));
        QTest::newRow("directory offset past the end") << b << kCorruptDirectory;

        b = m_ours;
        // Enlarges the name length of the last record. 65535 bytes from there run far beyond the
        // 294-byte archive.
        putU16(b, centralRecord(b, 2) + 28, 0xFFFF);
        QTest::newRow("name past the end") << b << kCorruptDirectory;

        b = m_ours;
        // Leaves 29 bytes after the offset, one short of the fixed 30-byte local header. This
        // tests the exact edge of the bounds check.
        putU32(b, centralRecord(b, 1) + 42, quint32(b.size() - 29));
        QTest::newRow("local header past the end") << b << kCorruptEntry;

        b = m_ours;
        // The field at 20 is the compressed size. The data starts at byte 35, so a length equal to
        // the whole file must overrun it.
        putU32(b, centralRecord(b, 0) + 20, quint32(b.size()));
        QTest::newRow("data past the end") << b << kCorruptEntry;

        b = m_ours;
        // In 32-bit arithmetic 0xFFFFFFF0 + 30 wraps round to 14, which would look like a valid
        // position. The refusal therefore depends on the sum being made in a wider type.
        putU32(b, centralRecord(b, 0) + 42, 0xFFFFFFF0u);
        putU32(b, centralRecord(b, 0) + 20, 0xFFFFFFFFu);
        QTest::newRow("offset and size near 4 GiB") << b << kCorruptEntry;

        b = m_ours;
        // The method is changed on the last entry, so two readable entries in front of it must not
        // turn the result into a success.
        putU16(b, centralRecord(b, 2) + 10, 12);
        QTest::newRow("method 12 on the last entry") << b << kUnsupported;

        QTest::newRow("bzip2 entry made by python") << pythonZip(QStringLiteral(R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_BZIP2) as z:
    z.writestr('a.txt', b'x' * 1000)
print('{}')
)PY")).bytes << kUnsupported;

        b = m_deflateOne;
        // The stream decodes to 800 bytes, so a stated size of 801 can't be reached.
        putU32(b, centralRecord(b, 0) + 24, 801);
        QTest::newRow("deflate one byte short of its size") << b << kDecompress;

        b = m_deflateOne;
        putU32(b, centralRecord(b, 0) + 24, 0xFFFFFFFFu);
        QTest::newRow("deflate claiming 4 GiB") << b << kDecompress;

        b = m_deflateOne;
        putU32(b, centralRecord(b, 0) + 24, 200u << 20);
        QTest::newRow("deflate claiming 200 MiB") << b << kDecompress;

        b = m_deflateOne;
        // The data follows the 30-byte header and the five bytes of "a.txt". This holds as long as
        // the local header has no extra field.
        const qint64 data = 30 + 5;
        // Deflate reads bits from the low end: the first 1 marks the last block and the next two,
        // 11, are the reserved block type.
        b[data] = char(0xFF); // an invalid block type
        QTest::newRow("broken deflate stream") << b << kDecompress;

        // Damage the streams cannot see: only the checksum tells.
        b = m_deflateOne;
        putU32(b, centralRecord(b, 0) + 24, 799);
        QTest::newRow("deflate stream longer than its stated size") << b << kDecompress;

        const QByteArray capitals = pythonZip(QStringLiteral(R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('stored.txt', b'Capital: Paris', compress_type=zipfile.ZIP_STORED)
    z.writestr('deflated.txt', b'Capital: Rome ' * 3, compress_type=zipfile.ZIP_DEFLATED, compresslevel=0)
    z.writestr('empty.txt', b'')
print('{}')
)PY")).bytes;
        // Proves that the undamaged archive is readable, so the failures in the rows below come
        // from the patches.
        QVERIFY(ZipArchive::read(capitals).ok());
        b = capitals;
        b[b.indexOf("Paris")] = 'B';
        QTest::newRow("stored entry with one byte flipped") << b << kDecompress;
        b = capitals;
        b[b.indexOf("Rome")] = 'D'; // level 0 keeps the bytes in stored blocks: the stream still decodes
        QTest::newRow("deflated entry with one byte flipped") << b << kDecompress;
        b = capitals;
        // The field at 16 is the checksum. For empty data it is 0, so 1 must be refused even
        // though there is nothing to decode.
        putU32(b, centralRecord(b, 2) + 16, 1);
        QTest::newRow("empty entry with a checksum of 1") << b << kDecompress;
    }

    void rejectsBrokenArchives()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QString, message);
        const auto read = ZipArchive::read(zip);
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), message);
        // Entries a filter turns down are checked all the same.
        const auto filtered = ZipArchive::read(zip, {}, [](const QString &) { return false; });
        QVERIFY(!filtered.ok());
        QCOMPARE(filtered.error(), message);
    }

    // The directory alone, for weighing entries before reading them: names in order, stated sizes.
    void listsTheDirectory()
    {
        const auto listed = ZipArchive::list(m_python);
        QVERIFY(listed.ok());
        QStringList names;
        for (const ZipArchive::EntryInfo &info : listed.value()) {
            names.append(info.name);
            // A name missing from the map would give an empty value of size 0, so the comparison
            // of names after the loop is needed as well.
            QCOMPARE(info.size, m_pythonEntries.value(info.name).size());
        }
        QCOMPARE(names, (QStringList{QStringLiteral("dir/inner.txt"),
                                     QStringLiteral("\u00dcbung \u30d5\u30a1\u30a4\u30eb.txt"),
                                     QStringLiteral("stored.bin"), QStringLiteral("empty.txt")}));

        QByteArray b = m_deflateOne;
        putU32(b, centralRecord(b, 0) + 24, 0xF0000000u);
        // 0xF0000000 doesn't fit a signed 32-bit integer. The size must come back as a positive
        // 64-bit number, even though the real content is just 800 bytes.
        QCOMPARE(ZipArchive::list(b).value().at(0).size, qint64(0xF0000000u)); // nothing is decoded
        putU16(b, centralRecord(b, 0) + 10, 12);
        QCOMPARE(ZipArchive::list(b).error(), kUnsupported);
        QCOMPARE(ZipArchive::list(m_ours.left(m_ours.size() - 1)).error(), kNotZip);
    }

    void filterKeepsOnlyWhatItAccepts()
    {
        const auto keepInner = [](const QString &name) { return name == u"dir/inner.txt"; };
        const auto read = ZipArchive::read(m_python, {}, keepInner);
        QVERIFY(read.ok());
        QCOMPARE(read.value().keys(), QStringList{QStringLiteral("dir/inner.txt")});
        QCOMPARE(read.value().value(QStringLiteral("dir/inner.txt")), m_pythonEntries.value("dir/inner.txt"));

        // Skipped entries still count against the caps, as without the filter.
        const QByteArray twoParts = ZipArchive::write(
            {{QStringLiteral("a"), QByteArray(600 << 10, 'a')}, {QStringLiteral("b"), QByteArray(600 << 10, 'b')}});
        const auto onlyB = [](const QString &name) { return name == u"b"; };
        // The two limits are the size of one entry and the sum over entries. Each part is 600 KiB,
        // so both pass the first limit, but together they make 1200 KiB and exceed 1024 KiB
        // although "a" is filtered out.
        auto capped = ZipArchive::read(twoParts, {1 << 20, 1 << 20}, onlyB);
        QVERIFY(!capped.ok());
        QCOMPARE(capped.error(), kDecompress);
        capped = ZipArchive::read(twoParts, {1 << 20, 2 << 20}, onlyB);
        QVERIFY(capped.ok());
        QCOMPARE(capped.value().keys(), QStringList{QStringLiteral("b")});
    }

    // readOnly decodes and checks only the named entries: a damaged other entry does not fail it.
    void readOnlyTouchesOnlyTheNamedEntries()
    {
        QByteArray b = ZipArchive::write({{QStringLiteral("a"), "alpha"}, {QStringLiteral("b"), "beta"}});
        // Skips the 30-byte header, the one-byte name and the first letter, which turns "alpha"
        // into "aXpha".
        b[30 + 1 + 1] = 'X'; // the data of "a": its CRC no longer matches
        // A requested name that the archive doesn't contain is no error. It is simply absent from
        // the result.
        auto read = ZipArchive::readOnly(b, {QStringLiteral("b"), QStringLiteral("missing")});
        QVERIFY(read.ok());
        QCOMPARE(read.value().keys(), QStringList{QStringLiteral("b")});
        QCOMPARE(read.value().value(QStringLiteral("b")), QByteArray("beta"));
        read = ZipArchive::readOnly(b, {QStringLiteral("a")});
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), kDecompress);
        QVERIFY(!ZipArchive::read(b).ok());
    }

    // Fields the reader does not trust or does not read.
    void toleratesWhatItDoesNotRead()
    {
        QByteArray b = m_ours;
        b[0] = 'X'; // local signature of a.txt
        // For a stored entry the length comes from the compressed size at 20, so the wrong value
        // at 24 still yields the four bytes of "beta".
        putU32(b, centralRecord(b, 1) + 24, 999); // stored size of b.txt
        auto read = ZipArchive::read(b);
        QVERIFY(read.ok());
        QCOMPARE(read.value().value(QStringLiteral("a.txt")), QByteArray("alpha"));
        QCOMPARE(read.value().value(QStringLiteral("b.txt")), QByteArray("beta"));

        b = ZipArchive::write({{QStringLiteral("a?b"), "x"}});
        // The name is kept twice, at byte 30 of the local header and byte 46 of the directory
        // record, and both copies are changed alike. 0xFF can't occur in UTF-8, so it decodes to
        // the replacement character U+FFFD.
        b[30 + 1] = char(0xFF);
        b[centralRecord(b, 0) + 46 + 1] = char(0xFF);
        read = ZipArchive::read(b);
        QVERIFY(read.ok());
        QCOMPARE(read.value().keys(), QStringList{QStringLiteral("a\uFFFDb")});
    }

    void capsWhatOneReadMayProduce()
    {
        const QByteArray bomb = pythonZip(QStringLiteral(R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('zeros', bytes(10 << 20))
print('{}')
)PY")).bytes;
        QVERIFY(!bomb.isEmpty() && bomb.size() < 100000);
        // Without explicit limits 10 MiB must still be readable, so the refusal that follows is
        // due to the 1 MiB cap on one entry.
        QCOMPARE(ZipArchive::read(bomb).value().value(QStringLiteral("zeros")).size(), 10 << 20);
        auto read = ZipArchive::read(bomb, {1 << 20, 1 << 30});
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), kDecompress);

        // Stored entries count too, and so does the sum over all entries.
        const QByteArray twoParts = ZipArchive::write(
            {{QStringLiteral("a"), QByteArray(600 << 10, 'a')}, {QStringLiteral("b"), QByteArray(600 << 10, 'b')}});
        QVERIFY(ZipArchive::read(twoParts, {1 << 20, 2 << 20}).ok());
        read = ZipArchive::read(twoParts, {1 << 20, 1 << 20});
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), kDecompress);
        // Here the sum of 1200 KiB is within 2 MiB, but each 600 KiB part is over the 512 KiB
        // limit for one entry.
        read = ZipArchive::read(twoParts, {512 << 10, 2 << 20});
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), kDecompress);
    }

    // Both importers that open archives go through this reader: a flipped byte in a stored part fails the
    // import instead of reading "Baris" for "Paris".
    void importsRefuseADamagedPart_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<ConverterFormat>("format");
        QTest::addColumn<QByteArray>("part"); // the entry the flipped byte is in (openpyxl writes inline strings)

        // The workbook is repacked without compression so that "Paris" can be found and changed as
        // plain bytes in the archive.
        QTest::newRow("xlsx") << QStringLiteral(R"PY(
import sys, openpyxl, zipfile, io
wb = openpyxl.Workbook()
wb.active.append(['Question', 'Answer 1', 'Answer 2', 'Correct'])
wb.active.append(['Capital of France?', 'Paris', 'Rome', 1])
buf = io.BytesIO()
wb.save(buf)
src = zipfile.ZipFile(buf)
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as out:
    for info in src.infolist():
        out.writestr(info.filename, src.read(info))
print('{}')
)PY") << ConverterFormat::kahoot << QByteArray("xl/worksheets/sheet1.xml");

        // The \x1f character separates the fields of a note, here the question and its answer.
        QTest::newRow("apkg") << QStringLiteral(R"PY(
import sys, sqlite3, zipfile, tempfile, os
path = os.path.join(tempfile.mkdtemp(), 'c.anki2')
db = sqlite3.connect(path)
db.execute('CREATE TABLE notes (id INTEGER PRIMARY KEY, flds TEXT)')
db.execute('INSERT INTO notes VALUES (1, ?)', ('Capital of France?\x1fParis',))
db.commit()
db.close()
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as out:
    out.write(path, 'collection.anki2')
    out.writestr('media', '{}')
print('{}')
)PY") << ConverterFormat::anki << QByteArray("collection.anki2");
    }

    void importsRefuseADamagedPart()
    {
        QFETCH(QString, script);
        QFETCH(ConverterFormat, format);
        QFETCH(QByteArray, part);
        const QByteArray good = pythonZip(script).bytes;
        QVERIFY2(!good.isEmpty(), "python3 could not make the fixture");

        // Importing the intact archive first shows that the answer really comes from it, and that
        // the later refusal is caused by the one changed byte.
        const auto imported = Converter::importQuiz(good, format, QStringLiteral("capitals"), {});
        QVERIFY_OK(imported);
        QCOMPARE(imported.value().quiz.questions.at(0).answers.at(0), QStringLiteral("Paris"));

        QByteArray bad = good;
        // The search starts at the first mention of the part's name, in its local header, so an
        // earlier entry containing "Paris" is not hit. The check below makes sure that the byte is
        // in front of the directory, among the entries.
        const qint64 at = bad.indexOf("Paris", bad.indexOf(part));
        QVERIFY(at > 0 && at < directoryOffset(bad));
        bad[at] = 'B';
        const auto refused = Converter::importQuiz(bad, format, QStringLiteral("capitals"), {});
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error(), kDecompress);
    }

    void writerRefusesWhatTheFormatCannotHold()
    {
        // Name lengths are 16-bit fields. 65535 one-byte letters just fit, while 65536 would wrap
        // to 0, so the writer returns an empty array instead of an archive.
        QVERIFY(!ZipArchive::write({{QString(65535, u'n'), "x"}}).isEmpty());
        QVERIFY(ZipArchive::write({{QString(65536, u'n'), "x"}}).isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(Tst_ziparchive)
#include "tst_ziparchive.moc"
