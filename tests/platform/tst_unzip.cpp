/*
 * Unpacks ZIP files made on the spot and checks what lands on disk, or that a refused archive
 * leaves nothing behind. A Python script writes each archive and can then patch its bytes, which
 * yields headers and names that zipfile itself would not write. Every test works in a folder of
 * its own: it puts the input there, calls Unzip::extract with a destination below it, and compares
 * the result or the exact error text. The refusal tests then look at the folder, because an error
 * alone would not show that files had already been written.
 */
#include "FilePaths.h"
#include "TestSupport.h"
#include "Unzip.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace TestSupport;

namespace {

// Writes a ZIP with Python's zipfile, then applies optional byte patches: "usize" rewrites the
// uncompressed size in every local and central header, "flip" inverts the first byte of a stored text,
// "replace" swaps one byte string for another of the same length (for names zipfile won't write).
const char *const MakeZip = R"PY(
import base64, json, struct, sys, zipfile
out, spec = sys.argv[1], json.load(sys.stdin)
with zipfile.ZipFile(out, 'w') as z:
    for e in spec['entries']:
        zi = zipfile.ZipInfo(e['name'])
        zi.compress_type = zipfile.ZIP_DEFLATED if e.get('deflate') else zipfile.ZIP_STORED
        if 'mode' in e:
            zi.create_system = 3
            zi.external_attr = e['mode'] << 16
        z.writestr(zi, base64.b64decode(e.get('data', '')))
data = bytearray(open(out, 'rb').read())
if 'usize' in spec:
    for sig, off in ((b'PK\x03\x04', 22), (b'PK\x01\x02', 24)):
        pos = data.find(sig)
        while pos >= 0:
            struct.pack_into('<I', data, pos + off, spec['usize'])
            pos = data.find(sig, pos + 4)
if 'flip' in spec:
    pos = data.find(spec['flip'].encode())
    assert pos >= 0
    data[pos] ^= 0xff
if 'replace' in spec:
    a, b = (s.encode('latin-1') for s in spec['replace'])
    assert len(a) == len(b) and a in data
    data = data.replace(a, b)
open(out, 'wb').write(bytes(data))
)PY";

// One archive member as the script gets it. Tests fill it by position, as in {"pics", target,
// false, mode}, so the order of the fields matters. A name ending in "/" makes a folder entry.
struct Entry
{
    QString name;
    QByteArray data;
    bool deflate = false;
    int mode = -1; // Unix mode for the external attributes; -1 leaves zipfile's default
};

// Passes the entries to the script and reports whether it succeeded. The spec may already hold
// "usize", "flip" or "replace"; these patches run after zipfile has closed the archive, so its
// checksums and sizes are not brought up to date with them.
bool makeZip(const QString &path, const QList<Entry> &entries, QJsonObject spec = {})
{
    QJsonArray list;
    for (const Entry &e : entries) {
        // JSON holds text only, so the data travels as base64 and can contain any bytes.
        QJsonObject o{{"name", e.name}, {"data", QString::fromLatin1(e.data.toBase64())}, {"deflate", e.deflate}};
        // The script tests whether "mode" is present, so the key must be left out rather than sent
        // as -1. A given mode is shifted into the upper 16 bits of the external attributes, where
        // Unix archives keep it.
        if (e.mode >= 0)
            o.insert("mode", e.mode);
        list.append(o);
    }
    spec.insert("entries", list);
    // The description goes through stdin: big entries would pass the argument length limit.
    const ProcessResult r = run(python3(), {QStringLiteral("-c"), QString::fromUtf8(MakeZip), path},
                                QJsonDocument(spec).toJson(QJsonDocument::Compact));
    // Python's own message goes to the test log; the caller sees only false and stops at its
    // QVERIFY.
    if (r.exitCode != 0)
        qWarning("python3 failed: %s", r.err.constData());
    return r.exitCode == 0;
}

// Every file and folder below root, relative, sorted.
QStringList tree(const QString &root)
{
    // Hidden and System are needed so that dot files, fifos and dangling links left behind are
    // listed too.
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    // Directory order is not defined, so the list is sorted to be comparable with a fixed one.
    found.sort();
    return found;
}

mode_t permissions(const QString &path)
{
    // lstat looks at the path itself and does not follow a link. The mask drops the file type, and
    // a missing path gives 0, which matches neither of the expected modes.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The seed is fixed, so every call with the same size gives the same bytes and a failure can be
// repeated.
QByteArray noise(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (int i = 0; i < size; ++i) {
        // The arithmetic is unsigned, so it wraps around at 32 bits by definition.
        x = x * 1103515245u + 12345u;
        // Every third byte keeps only its low 4 bits. Three bytes thus carry at most 20 of 24
        // bits, which leaves deflate a little to gain.
        out[i] = char((x >> 16) & (i % 3 ? 0xff : 0x0f)); // compressible, but not trivially
    }
    return out;
}

} // namespace

class Tst_unzip : public QObject
{
    Q_OBJECT
private slots:
    void unpacksFilesAndFolders();
    void refusesUnsafeNames_data();
    void refusesUnsafeNames();
    void refusesLinksAndSpecialFiles_data();
    void refusesLinksAndSpecialFiles();
    void capsUnpackedSize_data();
    void capsUnpackedSize();
    void refusesDamagedData();
    void refusesNonArchives_data();
    void refusesNonArchives();
    void refusesExistingDestination();
    void refusesClashingNames_data();
    void refusesClashingNames();

private:
    // Holds all case folders and removes them when the test object is destroyed.
    QTemporaryDir m_tmp;
    int m_case = 0;
    QString freshFolder() // each case in its own folder, so "nothing outside" can be checked
    {
        // The counter rises before use and is shared by all slots and data rows, so the first
        // folder is "1" and no name comes twice.
        const QString dir = m_tmp.filePath(QString::number(++m_case));
        QDir().mkpath(dir);
        return dir;
    }
};

void Tst_unzip::unpacksFilesAndFolders()
{
    const QString base = freshFolder();
    const QString zip = base + "/quiz.zip";
    const QByteArray picture = noise(300 * 1024); // several read chunks
    // The entries cover a folder with its own entry, folders known only from a file's path, a name
    // outside ASCII, a file without content and a path starting with "./".
    QVERIFY(makeZip(zip, {{"readme.txt", "Hello"},
                  {"pictures/", {}},
                  {"pictures/deep/q1.png", picture, true},
                  {"implicit/sub/a.json", "{\"a\":1}", true},
                  {QString::fromUtf8("Über Quiz.txt"), "umlaut"},
                  {"empty.txt", {}},
                  {"./dot/b.txt", "b"}}));

    const QString dest = base + "/out";
    const auto r = Unzip::extract(zip, dest);
    QVERIFY_OK(r);
    // The result lists files in archive order. The entry "pictures/" is not in it, and
    // "./dot/b.txt" comes back without its "./".
    QCOMPARE(*r, QStringList({"readme.txt", "pictures/deep/q1.png", "implicit/sub/a.json",
                                   QString::fromUtf8("Über Quiz.txt"), "empty.txt", "dot/b.txt"}));
    QCOMPARE(readFile(dest + "/readme.txt"), QByteArray("Hello"));
    QCOMPARE(readFile(dest + "/pictures/deep/q1.png"), picture);
    QCOMPARE(readFile(dest + "/implicit/sub/a.json"), QByteArray("{\"a\":1}"));
    QCOMPARE(readFile(dest + QString::fromUtf8("/Über Quiz.txt")), QByteArray("umlaut"));
    // An empty file must exist as a file; reading it back would not tell it from a missing one as
    // clearly.
    QVERIFY(QFileInfo(dest + "/empty.txt").isFile());
    QCOMPARE(readFile(dest + "/dot/b.txt"), QByteArray("b"));

    // Only the owner gets access. That includes "pictures/deep", a folder that has no entry of its
    // own.
    QCOMPARE(permissions(dest), mode_t(0700));
    QCOMPARE(permissions(dest + "/pictures/deep"), mode_t(0700));
    QCOMPARE(permissions(dest + "/pictures/deep/q1.png"), mode_t(0600));
}

void Tst_unzip::refusesUnsafeNames_data()
{
    // The error repeats the name as the archive spells it. The patch column is empty except where
    // the name has to be altered after writing.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonObject>("patch");
    QTest::addColumn<QString>("error");

    const QString unsafe = QStringLiteral("The archive contains an unsafe path: ");
    const QJsonObject none;
    QTest::newRow("parent") << "../x" << none << unsafe + "../x";
    QTest::newRow("absolute") << "/abs" << none << unsafe + "/abs";
    // "a" goes one level down and the two ".." go two up, so the path ends one level above the
    // destination although it starts harmlessly.
    QTest::newRow("climbs out midway") << "a/../../b" << none << unsafe + "a/../../b";
    // Backslashes count as separators, even though they are ordinary characters in Unix file
    // names.
    QTest::newRow("backslash parent") << "..\\x" << none << unsafe + "..\\x";
    QTest::newRow("backslash midway") << "a\\..\\..\\b" << none << unsafe + "a\\..\\..\\b";
    QTest::newRow("drive letter") << "C:/x" << none << unsafe + "C:/x";
    QTest::newRow("backslash absolute") << "\\abs" << none << unsafe + "\\abs";
    // This name stands for the destination itself and leaves no file name to write.
    QTest::newRow("only a dot") << "." << none << unsafe + ".";
    // zipfile cuts names at NUL, so the byte is patched in afterwards; libzip shows it as a space.
    QTest::newRow("NUL before parent")
        << "ok/#../../nul" << QJsonObject{{"replace", QJsonArray{QStringLiteral("ok/#../"), QString(QStringLiteral("ok/") + QChar(0) + QStringLiteral("../"))}}}
        << unsafe + "ok/ ../../nul";
}

void Tst_unzip::refusesUnsafeNames()
{
    QFETCH(QString, name);
    QFETCH(QJsonObject, patch);
    QFETCH(QString, error);

    // The bad entry follows a good one, "ok.txt", so the test also shows that nothing of the good
    // one remains.
    const QString base = freshFolder();
    const QString zip = base + "/bad.zip";
    QVERIFY(makeZip(zip, {{"ok.txt", "fine"}, {name, "escaped"}}, patch));
    // The destination sits two levels down, so "../" and "../../" targets stay inside base.
    QVERIFY(QDir().mkpath(base + "/a/b"));
    const QString dest = base + "/a/b/dest";

    // For "../x" an escaped file would land at a/b/x, inside the tree that is compared below.
    const auto r = Unzip::extract(zip, dest);
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), error);
    // Neither "dest" nor a stray file may appear; the two folders and the archive were there
    // before.
    QCOMPARE(tree(base), QStringList({"a", "a/b", "bad.zip"}));
    // An absolute path would leave the case folder, where tree() cannot see it, so it is looked up
    // by itself.
    QVERIFY(!QFile::exists("/abs"));
}

void Tst_unzip::refusesLinksAndSpecialFiles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("error");
    // The leading digits of the octal mode give the file type (012 link, 001 fifo, 002 character
    // device), the last three the permissions.
    QTest::newRow("symlink") << 0120777 << "The archive contains a link, which is not allowed: pics";
    QTest::newRow("fifo") << 0010644 << "The archive contains a special file, which is not allowed: pics";
    QTest::newRow("device") << 0020644 << "The archive contains a special file, which is not allowed: pics";
}

void Tst_unzip::refusesLinksAndSpecialFiles()
{
    QFETCH(int, mode);
    QFETCH(QString, error);

    const QString base = freshFolder();
    // The folder's path becomes the data of the entry "pics", which for a link is its target. Had
    // the link been made, the next entry would be written into this folder.
    const QString outside = base + "/outside";
    QVERIFY(QDir().mkpath(outside));
    const QString zip = base + "/link.zip";
    // A link to a folder outside, then a file "through" it: the classic escape.
    QVERIFY(makeZip(zip, {{"ok.txt", "fine"}, {"pics", outside.toUtf8(), false, mode}, {"pics/evil.txt", "escaped"}}));

    const auto r = Unzip::extract(zip, base + "/dest");
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), error);
    // "outside" is listed without "outside/evil.txt", and there is no "dest".
    QCOMPARE(tree(base), QStringList({"link.zip", "outside"}));
}

void Tst_unzip::capsUnpackedSize_data()
{
    // The entries say what the archive really holds, the patch what its headers claim, and cap is
    // the limit in bytes passed to extract.
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QJsonObject>("patch");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QString>("error");

    // Only 100 bytes are stored while the headers claim 1 << 30, so the claim alone has to be
    // enough for a refusal.
    QTest::newRow("claims 1 GiB, refused before reading")
        << QList<Entry>{{"big.bin", QByteArray(100, 'x')}} << QJsonObject{{"usize", 1 << 30}}
        << Unzip::DefaultMaxTotalBytes << "The archive is too large to unpack (more than 256 MB).";
    // Each file fits the cap of 1000 by itself, but 600 + 600 = 1200 does not. The sizes must be
    // added up over the archive.
    QTest::newRow("running total passes the cap")
        << QList<Entry>{{"a.bin", QByteArray(600, 'a'), true}, {"b.bin", QByteArray(600, 'b'), true}}
        << QJsonObject{} << qint64(1000) << "The archive is too large to unpack (more than 1000 bytes).";
    // A bomb that understates its size must not get to write what it really holds.
    QTest::newRow("claims less than it holds")
        << QList<Entry>{{"bomb.bin", QByteArray(1024 * 1024, '\0'), true}} << QJsonObject{{"usize", 100}}
        << qint64(1000) << "A file inside the archive is damaged: bomb.bin";
}

void Tst_unzip::capsUnpackedSize()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QJsonObject, patch);
    QFETCH(qint64, cap);
    QFETCH(QString, error);

    const QString base = freshFolder();
    QVERIFY(makeZip(base + "/big.zip", entries, patch));
    const auto r = Unzip::extract(base + "/big.zip", base + "/dest", cap);
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), error);
    // The destination itself must be gone, not just empty; otherwise a second attempt would be
    // refused because the folder exists.
    QVERIFY(!QFileInfo::exists(base + "/dest"));
}

void Tst_unzip::refusesDamagedData()
{
    const QString base = freshFolder();
    // The entry is stored without compression, so the script can find "quick" in the file and
    // invert its first byte. The checksum in the headers still belongs to the old text, which
    // gives the mismatch.
    QVERIFY(makeZip(base + "/crc.zip", {{"first.txt", "intact"}, {"answer.txt", "The quick brown fox"}},
            QJsonObject{{"flip", "quick"}}));
    const auto r = Unzip::extract(base + "/crc.zip", base + "/dest");
    QVERIFY(!r.ok());
    // The error names the second file, and the intact first one must not be left on disk.
    QCOMPARE(r.error(), QStringLiteral("A file inside the archive is damaged: answer.txt"));
    QVERIFY(!QFileInfo::exists(base + "/dest"));
}

void Tst_unzip::refusesNonArchives_data()
{
    // Rows carry a word instead of a file, because fifos, links and sparse files have to be made
    // in the folder of the case.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::addColumn<FailureCode>("code"); // a FilePaths::ReadCode when the file itself was refused
    const QString damaged = QStringLiteral("This archive is damaged or in an unknown format (%1).");
    // A file that can be read but is no usable archive gives the default code; only a refusal to
    // read the file carries a ReadCode.
    QTest::newRow("garbage") << "garbage" << damaged.arg("not a zip archive") << FailureCode();
    QTest::newRow("truncated") << "truncated" << damaged.arg("not a zip archive") << FailureCode();
    QTest::newRow("zero-filled") << "zeros" << damaged.arg("not a zip archive") << FailureCode();
    QTest::newRow("empty file") << "empty" << damaged.arg("the file is empty") << FailureCode();
    const QString unread = QStringLiteral("Could not read \u201Cinput.zip\u201D: %1.");
    QTest::newRow("missing") << "missing" << unread.arg("No such file or directory") << FailureCode(FilePaths::ReadCode::CannotRead);
    QTest::newRow("folder") << "folder" << unread.arg("not a regular file") << FailureCode(FilePaths::ReadCode::NotRegularFile);
    QTest::newRow("fifo") << "fifo" << unread.arg("not a regular file") << FailureCode(FilePaths::ReadCode::NotRegularFile);
    QTest::newRow("link loop") << "loop" << unread.arg("Too many levels of symbolic links") << FailureCode(FilePaths::ReadCode::CannotRead);
    QTest::newRow("10 GB") << "huge" << unread.arg("larger than 576 MiB") << FailureCode(FilePaths::ReadCode::OverCap);
}

void Tst_unzip::refusesNonArchives()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(FailureCode, code);
    const QString base = freshFolder();
    const QString zip = base + "/input.zip";
    // "missing" matches none of these branches, so no input file is made for it.
    if (kind == "garbage") {
        QVERIFY(writeFile(zip, noise(5000)));
    } else if (kind == "truncated") {
        // A ZIP keeps its central directory at the end. Cutting the file in half removes it, so
        // the rest is no longer recognised as an archive.
        QVERIFY(makeZip(zip, {{"a.txt", noise(20000), true}, {"b.txt", "b"}}));
        const QByteArray whole = readFile(zip);
        QVERIFY(writeFile(zip, whole.left(whole.size() / 2)));
    } else if (kind == "empty") {
        QVERIFY(writeFile(zip, {}));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(zip));
    } else if (kind == "fifo") {
        // Opening a fifo for reading normally blocks until a writer appears. There is none here,
        // so extract has to refuse it without waiting.
        QCOMPARE(::mkfifo(QFile::encodeName(zip).constData(), 0600), 0);
    } else if (kind == "loop") {
        // The link points to itself, so following it can never reach a file.
        QVERIFY(QFile::link(zip, zip));
    } else if (kind == "zeros" || kind == "huge") {
        // Sparse: no disk taken.
        QFile sparse(zip);
        // The sizes are 10 << 30 bytes (10 GiB) and 1 << 20 bytes (1 MiB). The unwritten range
        // reads as zeros, which is just what the "zeros" row needs.
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(kind == "huge" ? 10LL << 30 : 1 << 20));
    }

    const auto r = Unzip::extract(zip, base + "/dest");
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), error);
    // The code lets a caller tell refusals apart without reading the message, so it is checked
    // along with the text.
    QCOMPARE(r.code(), code);
    QVERIFY(!QFileInfo::exists(base + "/dest"));
}

void Tst_unzip::refusesExistingDestination()
{
    const QString base = freshFolder();
    QVERIFY(makeZip(base + "/a.zip", {{"keep.txt", "from the archive"}}));
    // Nothing else here makes "dest", so this call creates the folder as well. The file has the
    // same name as the archive's entry, so an overwrite would show in its content.
    QVERIFY(writeFile(base + "/dest/keep.txt", "mine"));

    const auto r = Unzip::extract(base + "/a.zip", base + "/dest");
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), QStringLiteral("The folder to unpack into already exists."));
    QCOMPARE(readFile(base + "/dest/keep.txt"), QByteArray("mine"));
}

void Tst_unzip::refusesClashingNames_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QString>("error");
    // Python's zipfile only warns about a repeated name and writes both entries, so no patch is
    // needed.
    QTest::newRow("same file twice") << QList<Entry>{{"a.txt", "first"}, {"a.txt", "second"}}
                                     << "The archive contains the same name twice: a.txt";
    // "a" is already a file when "a/b.txt" needs a folder of that name; the error names the later
    // entry.
    QTest::newRow("file, then folder of that name")
        << QList<Entry>{{"a", "file"}, {"a/b.txt", "b"}}
        << "The archive contains a file and a folder with the same name: a/b.txt";
    // "a/" and "a" differ only by the slash and mean the same path on disk, so they count as one
    // name.
    QTest::newRow("folder, then file of that name") << QList<Entry>{{"a/", {}}, {"a", "file"}}
                                                    << "The archive contains the same name twice: a";
}

void Tst_unzip::refusesClashingNames()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QString, error);
    const QString base = freshFolder();
    QVERIFY(makeZip(base + "/dup.zip", entries));
    const auto r = Unzip::extract(base + "/dup.zip", base + "/dest");
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), error);
    // The first entry of each pair is valid, yet it must not stay behind when the second is
    // refused.
    QVERIFY(!QFileInfo::exists(base + "/dest"));
}

// Unpacking uses no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(Tst_unzip)
#include "tst_unzip.moc"
