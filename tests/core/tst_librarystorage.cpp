/*
 * Exercises the library's storage layer against real files: parsing modes, choosing the library
 * root, scanning folders, and importing, moving, renaming and deleting entries, plus the
 * project.json kept in each project folder. Qt Test runs the slots in turn, and init and cleanup
 * wrap every run, data rows included, in a fresh temporary folder that path() builds names in.
 * Tests set up entries on disk, call LibraryStorage, LibraryRoot or ProjectMeta, then compare the
 * result, the captured log lines and what is left on disk. State that outlives one test is the
 * custom library folder, which cleanup resets, and the logging filter rules, which a test that
 * changes them must put back.
 */
#include "Clock.h"
#include "Diagnostics.h"
#include "Json.h"
#include "LibraryStorage.h"
#include "MessageText.h"
#include "Preferences.h"
#include "SafeFileName.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Keeps order and duplicates, so a comparison against a list also checks sorting. A path ending in
// a slash would give an empty name.
QStringList names(const QStringList &paths)
{
    QStringList result;
    for (const QString &p : paths)
        result.append(QFileInfo(p).fileName());
    return result;
}

// For results whose order belongs to the file system. A set hides duplicates, so where a double
// entry matters the caller compares the list sizes as well.
QSet<QString> nameSet(const QStringList &paths)
{
    const QStringList n = names(paths);
    return QSet<QString>(n.begin(), n.end());
}

// Hidden and System are both needed: without the first, dot-named temporaries would go unseen, and
// without the second, so would dangling links. That makes an empty result good evidence that
// nothing was left behind.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets an entry's modification time to `seconds` ago (a link itself, not its target).
bool age(const QString &path, qint64 seconds)
{
    // Whole seconds are enough, as the ages used here are 30 seconds and one hour.
    const timespec then{time_t(QDateTime::currentSecsSinceEpoch() - seconds), 0};
    const timespec times[2] = {then, then};
    // AT_SYMLINK_NOFOLLOW stamps the link itself. Without it, ageing a link would change its
    // target's time and leave the link looking fresh.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

// Qt Test finds the private slots by name through the meta-object, so a new test needs a slot
// here, and its rows need a slot of the same name ending in _data.
class Tst_librarystorage : public QObject
{
    Q_OBJECT
private slots:
    // These three names are reserved by Qt Test: the first runs once before all tests, the other
    // two run around every test function, and for a function with data, around every row.
    void initTestCase();
    void init();
    void cleanup();

    void libraryModeParsing_data();
    void libraryModeParsing();
    void libraryRootFromBookmark();
    void pathExtension_data();
    void pathExtension();
    void displayName_data();
    void displayName();
    void scanClassifiesEntries();
    void scanOfMissingFolderFails();
    void scanTakesLinksAsFiles();
    void scanLinesFollowTheListing();
    void scanRemovesLeftoversOfKilledSaves();
    void scanIsQuietUnlessAsked();
    void failedSavesLeaveNoTemporaries();
    void listFolderAndMoveTargets();
    void moveFileNeverReplaces();
    void removeItemDoesNotFollowLinks();
    void createProject();
    void projectFoldersWriteDefaultsAndSortByName();
    void undecodableProjectJsonIsSetAside();
    void projectLinks();
    void importCopyCollisions_data();
    void importCopyCollisions();
    void importCopyOfFolders();
    void folderNameRefusals_data();
    void folderNameRefusals();
    void renameAndDeleteFolders();
    void hostileNamesGiveOneShortLine();

private:
    // Only joins the name to the temporary folder and creates nothing, so a test may use it for
    // entries that are meant to be missing.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Owns the temporary folder. Resetting the pointer deletes the folder with its contents, so
    // paths from path() are good for one run only.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The per-entry lines are routine: the tests that read them ask for them as a user would.
const QString scanLinesOn = QStringLiteral("lumoret.scan.debug=true");

void Tst_librarystorage::initTestCase()
{
    // Set once for the whole run. scanIsQuietUnlessAsked replaces the rules for a moment and must
    // restore these, or later tests that read entry lines would find none.
    QLoggingCategory::setFilterRules(scanLinesOn);
}

void Tst_librarystorage::init()
{
    // Replaced for every row, so files written by one row can't cause a name collision in the
    // next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void Tst_librarystorage::cleanup()
{
    // The chosen folder is static state. Left set, it would point the next test at a temporary
    // folder that the following line deletes.
    LibraryRoot::setCustomLibraryFolder(std::nullopt);
    m_dir.reset();
}

void Tst_librarystorage::libraryModeParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode"); // -1: none
    QTest::newRow("simple") << "simple" << int(LibraryMode::simple);
    QTest::newRow("normal") << "normal" << int(LibraryMode::normal);
    QTest::newRow("projects") << "projects" << int(LibraryMode::projects);
    QTest::newRow("clean") << "clean" << int(LibraryMode::clean);
    QTest::newRow("teacher") << "teacher" << int(LibraryMode::teacher);
    // Matching is exact: a capital letter or a leading blank is enough to give no mode instead of
    // the nearest one.
    QTest::newRow("capitalised") << "Teacher" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("padded") << " simple" << -1;
    QTest::newRow("unknown") << "kids" << -1;
}

void Tst_librarystorage::libraryModeParsing()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    const std::optional<LibraryMode> parsed = libraryModeFromText(text);
    // The -1 of the data rows stands for an empty optional, so any mode from 0 up means that the
    // text must parse.
    QCOMPARE(parsed.has_value(), mode >= 0);
    if (parsed) {
        QCOMPARE(int(*parsed), mode);
        // Checks the round trip: the text written for a mode is the very text that reads back as
        // that mode.
        QCOMPARE(libraryModeText(*parsed), text);
    }
    // Compared as a list, so both the set of modes and their order are fixed. A new mode must be
    // added here and to the rows above.
    QCOMPARE(allLibraryModes(), (QList<LibraryMode>{LibraryMode::simple, LibraryMode::normal, LibraryMode::projects,
                                                     LibraryMode::clean, LibraryMode::teacher}));
}

void Tst_librarystorage::libraryRootFromBookmark()
{
    Preferences prefs(path(QStringLiteral("prefs.json")));
    const QString key = QString::fromLatin1(LibraryRoot::BookmarkKey);
    // Taken while no folder has been chosen, so it is the default root that the later steps must
    // fall back to.
    const QString documents = LibraryRoot::root();
    QVERIFY(documents.endsWith(QStringLiteral("/Lumoret")));
    QVERIFY(QFileInfo(documents).isDir());

    // Nothing stored: Documents.
    QVERIFY(!LibraryRoot::restore(prefs));
    QCOMPARE(LibraryRoot::root(), documents);

    // A folder that is gone: Documents, and the bookmark stays for when it comes back.
    const QByteArray gone = LibraryRoot::bookmarkData(path(QStringLiteral("gone")));
    // A bookmark can be made for a folder that doesn't exist. It still resolves, but marked stale,
    // which sets it apart from the malformed bytes below that don't resolve at all.
    prefs.setBytes(key, gone);
    QVERIFY(!LibraryRoot::restore(prefs));
    QCOMPARE(LibraryRoot::root(), documents);
    QCOMPARE(prefs.bytesValue(key), gone);
    QVERIFY(LibraryRoot::resolveBookmark(gone)->stale);

    // Three kinds of malformed path: relative, with a NUL inside, and not valid UTF-8. The
    // explicit length 4 matters for the second, since a plain C string would end at the NUL and
    // leave the well-formed path "/a".
    for (const QByteArray &bad : {QByteArray("relative/path"), QByteArray("/a\0b", 4), QByteArray("/\xff\xfe")}) {
        prefs.setBytes(key, bad);
        QVERIFY(!LibraryRoot::resolveBookmark(bad));
        QVERIFY(!LibraryRoot::restore(prefs));
    }

    // Chosen, then restored at the next start.
    const QString chosen = path(QStringLiteral("My Quizzes"));
    QVERIFY(QDir().mkpath(chosen));
    // Choosing needs a folder that exists, unlike making a bookmark. The refused choice comes
    // first, so the checks after it also show that it doesn't stand in the way of a good one.
    QVERIFY(!LibraryRoot::choose(path(QStringLiteral("missing")), prefs));
    QVERIFY(LibraryRoot::choose(chosen, prefs));
    QCOMPARE(LibraryRoot::root(), chosen);
    // Plays a restart: the folder held in memory is dropped while the preferences keep the
    // bookmark, so the restore below can only get the folder from there.
    LibraryRoot::setCustomLibraryFolder(std::nullopt);
    QCOMPARE(LibraryRoot::root(), documents);
    QVERIFY(LibraryRoot::restore(prefs));
    QCOMPARE(LibraryRoot::customLibraryFolder(), chosen);
    // archiveFolder without an argument follows the chosen root and creates the folder as well,
    // which the next check relies on.
    QCOMPARE(LibraryStorage::archiveFolder(), chosen + QStringLiteral("/Archive"));
    QVERIFY(QFileInfo(chosen + QStringLiteral("/Archive")).isDir());
}

void Tst_librarystorage::pathExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("base");
    // Only the part after the last dot counts: "a.tar.gz" gives "gz" and leaves "a.tar".
    QTest::newRow("plain") << "Algebra.lumoret" << "lumoret" << "Algebra";
    QTest::newRow("two dots") << "a.tar.gz" << "gz" << "a.tar";
    QTest::newRow("none") << "README" << "" << "README";
    // A dot at the very start doesn't begin an extension, so ".hidden" is all base name. A second
    // dot does, as the next row shows.
    QTest::newRow("hidden") << ".hidden" << "" << ".hidden";
    QTest::newRow("hidden with extension") << ".notes.lumoret" << "lumoret" << ".notes";
    // The extension is empty, yet the dot is removed from the base. So base, dot and extension
    // joined don't give back every name: "README" would gain a dot.
    QTest::newRow("trailing dot") << "x." << "" << "x";
}

void Tst_librarystorage::pathExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, base);
    QCOMPARE(LibraryStorage::pathExtension(name), extension);
    QCOMPARE(LibraryStorage::deletingPathExtension(name), base);
}

void Tst_librarystorage::displayName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/lib/Unit 1.lumoret" << "Unit 1";
    QTest::newRow("last extension only") << "/lib/Notes.part2.lumoret" << "Notes.part2";
    // U+3164 right before the extension is a marker. It is cut off together with the spaces and
    // tabs before it, so "Birds", a space, a tab and the marker give "Birds".
    QTest::newRow("marker and blanks") << QStringLiteral("/lib/Birds \t\u3164.json") << "Birds";
    // Without the marker, blanks belong to the title and stay at both ends.
    QTest::newRow("no marker keeps blanks") << "/lib/ Cells .lumoret" << " Cells ";
    // A line break is not one of the blanks that go with the marker: only the marker itself is
    // removed here.
    QTest::newRow("line break stays") << QStringLiteral("/lib/Cells\n\u3164.lumoret") << "Cells\n";
    QTest::newRow("marker inside stays") << QStringLiteral("/lib/A\u3164B.lumoret") << QStringLiteral("A\u3164B");
    // The trailing slash must not count as an empty last component, which would give an empty
    // title.
    QTest::newRow("bundle folder") << "/lib/Pack.lumoretbundle/" << "Pack";
    QTest::newRow("no folder") << "Quiz.lumoret" << "Quiz";
}

void Tst_librarystorage::displayName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(LibraryStorage::displayName(path), title);
}

void Tst_librarystorage::scanClassifiesEntries()
{
    const QString lib = path(QStringLiteral("lib"));
    // Extensions match in any letter case, a leading dot doesn't exclude a quiz, and white space
    // after the extension, as in the last name, is tolerated.
    const QStringList quizFiles = {
        QStringLiteral("Algebra.lumoret"),  QStringLiteral("Shout.LUMORETN"),      QStringLiteral("deck.Apkg"),
        QStringLiteral("b.lumbun"),         QStringLiteral("s.lumoretstudent"),    QStringLiteral("t.lumoretstudentn"),
        QStringLiteral(".secret.lumoret"),  QStringLiteral("spaced.lumoret \n"),
    };
    // The last two look like the extension itself but have none: "lumoret" has no dot, and the
    // only dot of ".lumoret" is the first character. Plain JSON is not taken for a quiz either.
    const QStringList ignoredFiles = {QStringLiteral("quiz.json"), QStringLiteral("notes.txt"),
                                      QStringLiteral("lumoret"), QStringLiteral(".lumoret")};
    for (const QString &name : quizFiles + ignoredFiles)
        QVERIFY(writeFile(lib + u'/' + name, "{}"));
    // Folders on disk that the scan must report among the files, hidden or not and in any letter
    // case.
    const QStringList bundles = {QStringLiteral("Cells.LumoretBundle"), QStringLiteral(".hidden.lumoretbundle")};
    // Folders that must appear in neither list: three reserved names, matched in any letter case,
    // and a hidden folder.
    const QStringList skippedFolders = {QStringLiteral("RecentlyDeleted"), QStringLiteral("archive"),
                                        QStringLiteral("PROJECTS"), QStringLiteral(".git")};
    // "folder.lumoret" has a quiz extension but is a real directory without the bundle extension,
    // so it counts as a folder.
    const QStringList folders = {QStringLiteral("zeta"), QStringLiteral("Beta"), QStringLiteral("alpha"),
                                 QStringLiteral("folder.lumoret"), QStringLiteral("Ärger")};
    for (const QString &name : bundles + skippedFolders + folders)
        QVERIFY(QDir().mkpath(lib + u'/' + name));
    // A link to a folder is not a folder of this library.
    QVERIFY(QFile::link(lib + QStringLiteral("/alpha"), lib + QStringLiteral("/linked")));

    Diagnostics::Capture capture;
    const Result<LibraryScan> scan = LibraryStorage::scan(lib);
    QVERIFY(scan.ok());
    QCOMPARE(nameSet(scan->files), nameSet(quizFiles + bundles));
    // The set comparison before this would miss an entry listed twice; the sizes catch it.
    QCOMPARE(scan->files.size(), quizFiles.size() + bundles.size());
    // Folders come sorted without regard to case, and "Ärger" files under A, between "alpha" and
    // "Beta". Sorting by code point would put "Beta" first and "Ärger" last.
    QCOMPARE(names(scan->folders), (QStringList{QStringLiteral("alpha"), QStringLiteral("Ärger"), QStringLiteral("Beta"),
                                               QStringLiteral("folder.lumoret"), QStringLiteral("zeta")}));
    QCOMPARE(scan->folders.first(), lib + QStringLiteral("/alpha"));
    QVERIFY(capture.contains(QStringLiteral("Lumoret directory item: Algebra.lumoret | extension: lumoret | path: ")
                             + lib + QStringLiteral("/Algebra.lumoret")));
    QVERIFY(capture.lines().contains(QStringLiteral("Detected Lumoret files:")));
    QVERIFY(capture.lines().contains(QStringLiteral("  - Shout.LUMORETN | LUMORETN")));

    // The same quizzes for other screens, in name order, without a line on stdout.
    const qsizetype printed = capture.lines().size();
    // scan leaves its files in listing order while quizFiles returns them sorted, so the expected
    // list is a sorted copy of the scan's result.
    QStringList expected = scan->files;
    LibraryStorage::sortByName(expected);
    QCOMPARE(LibraryStorage::quizFiles(lib), expected);
    QCOMPARE(capture.lines().size(), printed);
    // quizFiles has no error to return: a missing folder is just an empty list, where scan would
    // fail.
    QVERIFY(LibraryStorage::quizFiles(path(QStringLiteral("missing"))).isEmpty());
}

void Tst_librarystorage::scanTakesLinksAsFiles()
{
    const QString lib = path(QStringLiteral("links"));
    QVERIFY(QDir().mkpath(lib + QStringLiteral("/real")));
    // The target is a directory, but the link is judged by its own name, so its extension makes it
    // a quiz file. The same target under "folderlink" lands in neither list.
    QVERIFY(QFile::link(lib + QStringLiteral("/real"), lib + QStringLiteral("/folder.lumoret")));
    QVERIFY(QFile::link(lib + QStringLiteral("/real"), lib + QStringLiteral("/folderlink")));
    // Points at nothing and must still be listed, so classifying an entry can't depend on its
    // target being there.
    QVERIFY(QFile::link(lib + QStringLiteral("/nothing"), lib + QStringLiteral("/dangling.lumoret")));

    Diagnostics::Capture capture;
    const Result<LibraryScan> scan = LibraryStorage::scan(lib);
    QVERIFY(scan.ok());
    QCOMPARE(nameSet(scan->files), nameSet({QStringLiteral("folder.lumoret"), QStringLiteral("dangling.lumoret")}));
    QCOMPARE(scan->folders, QStringList{lib + QStringLiteral("/real")});
    QVERIFY(capture.contains(QStringLiteral("Lumoret directory item: dangling.lumoret | extension: lumoret | path: ")
                             + lib + QStringLiteral("/dangling.lumoret")));
    // Links to folders are no move targets either, so only the real folder remains.
    QCOMPARE(LibraryStorage::moveTargets(lib), QStringList{lib + QStringLiteral("/real")});

    // A trailing slash on the folder gives the same paths, with a single slash before each name.
    QCOMPARE(LibraryStorage::scan(lib + u'/')->folders, scan->folders);
}

// The scan's lines name every listed entry, whatever bytes its name holds, decoded as QFile decodes names
// (QDir leaves out the names that don't survive the round trip; the scan never did).
void Tst_librarystorage::scanLinesFollowTheListing()
{
    const QString lib = path(QStringLiteral("bytes"));
    QVERIFY(QDir().mkpath(lib + QStringLiteral("/Sub.d")));
    const QByteArray native = QFile::encodeName(lib) + '/';
    // Names are raw bytes, among them invalid UTF-8, a byte order mark and a line break. The
    // literal before "bom.apkg" is split because the b would otherwise be read as one more hex
    // digit of the escape.
    const QList<QByteArray> created = {"plain.lumoret",        "Caf\xc3\xa9.lumoret", "bad\xff\xfe.lumoretn",
                                       "\xef\xbb\xbf" "bom.apkg", "two\nlines.lumoret", "noext",
                                       ".lumoret",              "x.Lumoret",           "\xc3\xa4.txt"};
    for (const QByteArray &name : created) {
        // The file is created through open(2) so the bytes reach the file system as written,
        // without a trip through QString. O_EXCL makes the test fail if two names turn out to be
        // the same entry.
        const int fd = ::open(QByteArray(native + name).constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    QStringList items;
    QStringList detected;
    // Builds the expected lines from the names, decoded the way the scan decodes them. "Sub.d" is
    // the one directory, hence the comparison that tells classify so.
    for (const QByteArray &raw : created + QList<QByteArray>{"Sub.d"}) {
        const QString name = QFile::decodeName(raw);
        const QString extension = LibraryStorage::pathExtension(name);
        items.append(QStringLiteral("Lumoret directory item: ") + name + QStringLiteral(" | extension: ") + extension
                     + QStringLiteral(" | path: ") + lib + u'/' + name);
        if (LibraryStorage::classify(name, raw == "Sub.d") == LibraryStorage::EntryKind::QuizFile)
            detected.append(QStringLiteral("  - ") + name + QStringLiteral(" | ") + extension);
    }
    // Guards the expectation itself, since it is built with classify: of the ten entries, "noext",
    // ".lumoret", the .txt file and the folder are no quizzes, which leaves six.
    QCOMPARE(detected.size(), 6);

    Diagnostics::Capture capture;
    const Result<LibraryScan> scan = LibraryStorage::scan(lib);
    // Removed by raw bytes and before the checks, which return early on failure. QDir leaves out
    // names that don't survive decoding, so the temporary folder's own clean-up could otherwise be
    // unable to empty it.
    for (const QByteArray &name : created)
        ::unlink(QByteArray(native + name).constData());
    QVERIFY(scan.ok());
    // Listing order is the file system's: the entries' lines, the header, then the quiz files in that order.
    const QStringList lines = capture.lines();
    // Ten entries, one header and six quiz files make 17 lines. The name with a line break still
    // counts as a single captured line.
    QCOMPARE(lines.size(), items.size() + 1 + detected.size());
    QCOMPARE(lines.at(items.size()), QStringLiteral("Detected Lumoret files:"));
    QStringList gotItems = lines.mid(0, items.size());
    QStringList gotDetected = lines.mid(items.size() + 1);
    QStringList files;
    for (const QString &line : gotItems) {
        // The first field is "Lumoret directory item: " and the name. That prefix is 24 characters
        // long, so mid(24) leaves the name.
        const QString name = line.section(QStringLiteral(" | "), 0, 0).mid(24);
        // Walking the entry lines in printed order and keeping those that also have a quiz line
        // rebuilds the order scan->files must have, whatever order the file system gave.
        if (gotDetected.contains(QStringLiteral("  - ") + name + QStringLiteral(" | ")
                                 + LibraryStorage::pathExtension(name)))
            files.append(lib + u'/' + name);
    }
    QCOMPARE(scan->files, files);
    QCOMPARE(files.size(), detected.size());
    // The order has been checked by now, so both sides are sorted to compare the contents alone.
    gotItems.sort();
    items.sort();
    QCOMPARE(gotItems, items);
    gotDetected.sort();
    detected.sort();
    QCOMPARE(gotDetected, detected);
    QCOMPARE(scan->folders, QStringList{lib + QStringLiteral("/Sub.d")});
}

// Unless asked for, a scan of any size prints only its header: no line per entry or quiz file.
void Tst_librarystorage::scanIsQuietUnlessAsked()
{
    const QString lib = path(QStringLiteral("quiet"));
    QVERIFY(QDir().mkpath(lib + QStringLiteral("/Sub")));
    for (int i = 0; i < 50; ++i)
        QVERIFY(writeFile(lib + QStringLiteral("/Quiz %1.lumoret").arg(i), "{}"));

    // setFilterRules replaces the earlier rules as a whole, so this takes away the one that
    // initTestCase set.
    QLoggingCategory::setFilterRules(QString());
    // The outer lambda ends the capture's life before the rules are restored, and hands the scan
    // out for the checks below.
    const Result<LibraryScan> quiet = [&] {
        Diagnostics::Capture capture;
        const Result<LibraryScan> scan = LibraryStorage::scan(lib);
        // QCOMPARE returns from the enclosing function on failure. In a void lambda of its own it
        // leaves only that lambda, so the rules are still restored afterwards.
        [&] { QCOMPARE(capture.lines(), QStringList{QStringLiteral("Detected Lumoret files:")}); }();
        return scan;
    }();
    QLoggingCategory::setFilterRules(scanLinesOn);
    // Picks up a failure inside the lambda, which by itself would not have stopped this test.
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(quiet.ok());
    QCOMPARE(quiet->files.size(), 50);
    QCOMPARE(names(quiet->folders), QStringList{QStringLiteral("Sub")});

    Diagnostics::Capture capture;
    const Result<LibraryScan> loud = LibraryStorage::scan(lib);
    QCOMPARE(loud->files, quiet->files);
    // With the rule back: 51 entry lines (50 quizzes and "Sub"), the header, and 50 quiz lines.
    QCOMPARE(capture.lines().size(), 51 + 1 + 50);
}

// A save killed half-way leaves its hidden temporary beside the quizzes; the next scan removes it once
// it is old enough to belong to no save running now, and nothing that merely looks like one.
void Tst_librarystorage::scanRemovesLeftoversOfKilledSaves()
{
    const QString lib = path(QStringLiteral("lib"));
    const QString outside = path(QStringLiteral("outside.txt"));
    QVERIFY(writeFile(outside, "keep"));
    const qint64 hour = 3600;
    // Lower case without braces is the form a leftover copy's name must have. The upper-case twin
    // among the user's files below has to stay.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString oldCopy = QStringLiteral(".lumoret-copy-") + uuid;
    const QString busyCopy = QStringLiteral(".lumoret-copy-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    // One example of each pattern that is removed: 16 lower-case hex digits before ".tmp", a write
    // check with a six-character suffix, and "qt_temp." with a six-character suffix.
    const QStringList leftoverFiles = {QStringLiteral(".lumoret-0123456789abcdef.tmp"),
                                       QStringLiteral(".lumoret-write-check-Ab12Cd"), QStringLiteral("qt_temp.xY9zQ1")};
    // Old, but a user's (or not certainly ours): they all stay.
    const QStringList userFiles = {
        QStringLiteral(".lumoret-0123.tmp"),           QStringLiteral(".lumoret-0123456789ABCDEF.tmp"),
        QStringLiteral("lumoret-0123456789abcdef.tmp"), QStringLiteral(".lumoret-0123456789abcdef.tmp.lumoret"),
        QStringLiteral(".lumoret-0123456789abcdef.tmpx"), QStringLiteral("qt_temp.xY9zQ12"),
        QStringLiteral("Algebra.lumoret.Ab12Cd"),       QStringLiteral(".lumoret-write-check-"),
        QStringLiteral("Algebra.lumoret"),              QStringLiteral(".lumoret-copy-") + uuid.toUpper(),
    };
    // All get the same age, so whether a file is removed depends on its name alone.
    for (const QString &name : leftoverFiles + userFiles) {
        QVERIFY(writeFile(lib + u'/' + name, "x"));
        QVERIFY(age(lib + u'/' + name, hour));
    }
    // A fresh temporary may be a save of another window right now.
    const QString fresh = QStringLiteral(".lumoret-fedcba9876543210.tmp");
    QVERIFY(writeFile(lib + u'/' + fresh, "x"));
    // Has the right name but is 30 seconds old, so only its age protects it.
    QVERIFY(age(lib + u'/' + fresh, 30));
    // A link under a temporary's name is not ours to judge; its target is never touched.
    const QString link = QStringLiteral(".lumoret-1111111111111111.tmp");
    // The link is aged along with its target, so it can't be kept merely for being fresh: it must
    // stay because it is a link.
    QVERIFY(QFile::link(outside, lib + u'/' + link));
    QVERIFY(age(outside, hour) && age(lib + u'/' + link, hour));
    // A folder copy abandoned long ago (with a link inside that must not be followed), one still being
    // filled (a fresh file deep inside), and a folder with a file's temporary name.
    QVERIFY(writeFile(lib + u'/' + oldCopy + QStringLiteral("/img/a.png"), "png"));
    QVERIFY(QFile::link(outside, lib + u'/' + oldCopy + QStringLiteral("/leak.txt")));
    // This file is left out of the ageing list below. Its folders do look old, so the scan has to
    // search the whole tree for a fresh entry before it removes a copy.
    QVERIFY(writeFile(lib + u'/' + busyCopy + QStringLiteral("/img/a.png"), "png"));
    QVERIFY(QDir().mkpath(lib + QStringLiteral("/.lumoret-2222222222222222.tmp")));
    const QStringList aged = {oldCopy + QStringLiteral("/img/a.png"), oldCopy + QStringLiteral("/leak.txt"),
                              oldCopy + QStringLiteral("/img"),      oldCopy,
                              busyCopy + QStringLiteral("/img"),     busyCopy,
                              QStringLiteral(".lumoret-2222222222222222.tmp")};
    // Ageing comes after everything is in place, because creating an entry updates the
    // modification time of the folder that holds it.
    for (const QString &entry : aged)
        QVERIFY(age(lib + u'/' + entry, hour));

    Diagnostics::Capture capture;
    const Result<LibraryScan> scan = LibraryStorage::scan(lib);
    QVERIFY(scan.ok());
    // The user's files plus four special cases: too fresh, a link, a copy still in use, and a
    // directory under a file's temporary name. The old copy and the three leftover files must be
    // gone.
    QStringList kept = userFiles + QStringList{fresh, link, busyCopy, QStringLiteral(".lumoret-2222222222222222.tmp")};
    kept.sort();
    QStringList found = entriesOf(lib);
    // QDir and QStringList::sort order names differently, so both lists go through the same sort
    // before they are compared.
    found.sort();
    QCOMPARE(found, kept);
    QCOMPARE(readFile(outside), QByteArray("keep"));
    // The second name is kept as a user's file and has a quiz extension, so the scan lists it in
    // spite of its temporary-looking start.
    QCOMPARE(nameSet(scan->files), nameSet({QStringLiteral("Algebra.lumoret"),
                                           QStringLiteral(".lumoret-0123456789abcdef.tmp.lumoret")}));
    // Removed leftovers get no entry line. The blank at the end matters: "qt_temp.xY9zQ12" stays
    // and is printed, and it would match without it.
    QVERIFY(!capture.contains(QStringLiteral("qt_temp.xY9zQ1 ")));
}

// A save that fails half-way (here: the file size limit is reached) takes its temporary entries with it.
void Tst_librarystorage::failedSavesLeaveNoTemporaries()
{
    const QString lib = path(QStringLiteral("lib"));
    QVERIFY(QDir().mkpath(lib));
    const QString bundle = path(QStringLiteral("Big.lumoretbundle"));
    // Four times the 64 KiB limit set below, so each of the three saves breaks off part-way. The
    // sources are written first, while the limit doesn't yet apply.
    const QByteArray big(256 * 1024, 'x');
    QVERIFY(writeFile(bundle + QStringLiteral("/info"), "i"));
    QVERIFY(writeFile(bundle + QStringLiteral("/img/big.png"), big));
    QVERIFY(writeFile(path(QStringLiteral("big.lumoret")), big));

    rlimit before{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // write fail with an error that the code under test can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. A lowered hard limit could not be raised again without
    // privileges.
    small.rlim_cur = 64 * 1024;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    const Result<QString> saved =
        SafeFileName::createUnique(lib, QStringLiteral("Big"), QStringLiteral("lumoretn"), big);
    // The small "info" fits under the limit and "img/big.png" doesn't, so what has to be cleaned
    // up is a partly filled folder.
    const Result<QString> folder = LibraryStorage::importCopy(bundle, lib);
    const Result<QString> file = LibraryStorage::importCopy(path(QStringLiteral("big.lumoret")), lib);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // No check stands between lowering the limit and this point: an early return would leave the
    // limit and the ignored signal in force for the tests that follow.
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QVERIFY(!folder);
    QVERIFY(!file);
    // entriesOf lists hidden entries too, so this covers the dot-named temporaries as well as
    // half-written results.
    QCOMPARE(entriesOf(lib), QStringList());
}

void Tst_librarystorage::scanOfMissingFolderFails()
{
    Diagnostics::Capture capture;
    const Result<LibraryScan> scan = LibraryStorage::scan(path(QStringLiteral("nowhere")));
    QVERIFY(!scan.ok());
    // The message names only the last component of the path, not the whole of it.
    QCOMPARE(scan.error(), QStringLiteral("The folder \u201Cnowhere\u201D doesn\u2019t exist."));
    QVERIFY(capture.contains(QStringLiteral("Failed to load files: ") + scan.error()));
}

void Tst_librarystorage::listFolderAndMoveTargets()
{
    const QString folder = path(QStringLiteral("board"));
    for (const QString &name : {QStringLiteral("b.png"), QStringLiteral("project.json"), QStringLiteral(".dot"),
                                QStringLiteral("A.lumoret"), QStringLiteral("project.json.bad-1")})
        QVERIFY(writeFile(folder + u'/' + name, "x"));
    for (const QString &name : {QStringLiteral("Sub"), QStringLiteral("Archive"), QStringLiteral("RecentlyDeleted"),
                                QStringLiteral("q.lumoretbundle"), QStringLiteral(".hidden"), QStringLiteral("projects")})
        QVERIFY(QDir().mkpath(folder + u'/' + name));

    // project.json and the copy set aside beside it are left out, while other dot-named entries
    // are shown. Reserved folders are listed here, unlike in a scan, and letter case doesn't
    // affect the order.
    QCOMPARE(names(LibraryStorage::listFolder(folder)),
             (QStringList{".dot", ".hidden", "A.lumoret", "Archive", "b.png", "projects", "q.lumoretbundle",
                          "RecentlyDeleted", "Sub"}));
    QVERIFY(LibraryStorage::listFolder(path(QStringLiteral("missing"))).isEmpty());
    // "Archive" and "projects" are valid places to move to although the scan skips them.
    // "RecentlyDeleted", hidden folders, bundles and plain files are not.
    QCOMPARE(names(LibraryStorage::moveTargets(folder)), (QStringList{"Archive", "projects", "Sub"}));
}

void Tst_librarystorage::moveFileNeverReplaces()
{
    const QString lib = path(QStringLiteral("lib"));
    QVERIFY(writeFile(lib + QStringLiteral("/Algebra.lumoret"), "mine"));
    QVERIFY(writeFile(lib + QStringLiteral("/Archive/Algebra.lumoret"), "archived"));
    QVERIFY(writeFile(lib + QStringLiteral("/Cells.lumoretbundle/info"), "bundle"));

    // A bundle is a directory, but it moves in one piece like a file, and the result is its new
    // path.
    const Result<QString> moved =
        LibraryStorage::moveFile(lib + QStringLiteral("/Cells.lumoretbundle"), lib + QStringLiteral("/Archive"));
    QVERIFY(moved);
    QCOMPARE(*moved, lib + QStringLiteral("/Archive/Cells.lumoretbundle"));
    QCOMPARE(readFile(*moved + QStringLiteral("/info")), QByteArray("bundle"));

    Diagnostics::Capture capture;
    const Result<QString> refused =
        LibraryStorage::moveFile(lib + QStringLiteral("/Algebra.lumoret"), lib + QStringLiteral("/Archive"));
    QVERIFY(!refused);
    QCOMPARE(refused.error(), QStringLiteral("\"%1/Archive/Algebra.lumoret\" already exists.").arg(lib));
    // Returned only: the browser that asked prints the library's line.
    QVERIFY(!capture.contains(QStringLiteral("Failed to move file:")));
    // A refused move must leave both sides as they were: the source still in place and the file
    // already there not overwritten.
    QCOMPARE(readFile(lib + QStringLiteral("/Algebra.lumoret")), QByteArray("mine"));
    QCOMPARE(readFile(lib + QStringLiteral("/Archive/Algebra.lumoret")), QByteArray("archived"));
}

void Tst_librarystorage::removeItemDoesNotFollowLinks()
{
    const QString keep = path(QStringLiteral("keep"));
    QVERIFY(writeFile(keep + QStringLiteral("/precious.lumoret"), "x"));
    QVERIFY(writeFile(path(QStringLiteral("tree/a/b.txt")), "x"));
    // One link inside a tree and one on its own: recursive removal and direct removal are two ways
    // by which the target could be lost.
    QVERIFY(QFile::link(keep, path(QStringLiteral("tree/link"))));
    QVERIFY(QFile::link(keep, path(QStringLiteral("alias"))));

    LibraryStorage::removeItem(path(QStringLiteral("alias")));
    LibraryStorage::removeItem(path(QStringLiteral("tree")));
    LibraryStorage::removeItem(path(QStringLiteral("never-existed"))); // swallowed
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("tree"))));
    // isSymLink looks at the link itself. exists() would follow it, and would also be false if the
    // link were still there with its target deleted.
    QVERIFY(!QFileInfo(path(QStringLiteral("alias"))).isSymLink());
    QVERIFY(QFileInfo::exists(keep + QStringLiteral("/precious.lumoret")));
}

void Tst_librarystorage::createProject()
{
    const QString root = path(QStringLiteral("lib"));
    // A name of white space alone has its own code, so a caller can tell it from a failure on
    // disk.
    QCOMPARE(LibraryStorage::createProject(QStringLiteral(" \t\n"), root).code(), LibraryStorage::ProjectCode::NameBlank);
    QVERIFY(entriesOf(LibraryStorage::projectsFolder(root)).isEmpty());

    // A file where the library folder belongs: refused with the reason, nothing made.
    const QString blockedRoot = path(QStringLiteral("blocked"));
    QVERIFY(writeFile(blockedRoot, "x"));
    QCOMPARE(LibraryStorage::createProject(QStringLiteral("Art"), blockedRoot).error(),
             QStringLiteral("The project could not be created: the folder \"%1\" could not be made.")
                 .arg(MessageText::quoted(LibraryStorage::projectsFolder(blockedRoot))));

    const Result<QString> folder = LibraryStorage::createProject(QStringLiteral("  Biology \n"), root);
    QVERIFY(folder);
    // The folder is named by an upper-case UUID, not by the project's name, so two projects may
    // share a name without colliding.
    const QString uuid = QFileInfo(*folder).fileName();
    QCOMPARE(QFileInfo(*folder).absolutePath(), root + QStringLiteral("/Projects"));
    QVERIFY(!QUuid::fromString(uuid).isNull());
    QCOMPARE(uuid, uuid.toUpper());

    const Result<ProjectMeta> meta = ProjectMeta::decode(readFile(*folder + QStringLiteral("/project.json")));
    QVERIFY(meta);
    // The folder name and the stored id are the same text. The trimmed name is found only inside
    // project.json.
    QCOMPARE(meta->id, uuid);
    QCOMPARE(meta->name, QStringLiteral("Biology"));
    // The colour differs from run to run, so only its range, 0 to 11, can be checked; the symbol
    // starts at 0.
    QVERIFY(meta->colorIndex >= 0 && meta->colorIndex <= 11);
    QCOMPARE(meta->symbolIndex, 0);
    QVERIFY(meta->links.isEmpty());
    QVERIFY(readFile(*folder + QStringLiteral("/project.json")).startsWith(QByteArray(QByteArray("{\"id\":\"") + uuid.toUtf8())));
}

void Tst_librarystorage::projectFoldersWriteDefaultsAndSortByName()
{
    const QString root = path(QStringLiteral("lib"));
    const QString zoology = *LibraryStorage::createProject(QStringLiteral("zoology"), root);
    const QString art = *LibraryStorage::createProject(QStringLiteral("Art"), root);
    // A folder made by hand, without a project.json, so its id and name must both come from the
    // folder name.
    const QString bare = LibraryStorage::projectsFolder(root) + QStringLiteral("/Maths");
    QVERIFY(QDir().mkpath(bare));
    QVERIFY(writeFile(LibraryStorage::projectsFolder(root) + QStringLiteral("/loose.txt"), "x"));

    // The order is Art, Maths, zoology: by the name in project.json and without regard to case.
    // Two of the folders are named by UUIDs, so their own names couldn't give it. The loose file
    // is no project.
    QCOMPARE(LibraryStorage::projectFolders(root), (QStringList{art, bare, zoology}));
    // Comparing the names loaded each project's data, and for the bare folder that wrote the
    // defaults to disk.
    const Result<ProjectMeta> written = ProjectMeta::decode(readFile(bare + QStringLiteral("/project.json")));
    QVERIFY(written);
    QCOMPARE(written->id, QStringLiteral("Maths"));
    QCOMPARE(written->name, QStringLiteral("Maths"));

    // A lone project is not compared, so nothing is written into it.
    const QString other = path(QStringLiteral("other"));
    const QString lone = LibraryStorage::projectsFolder(other) + QStringLiteral("/Solo");
    QVERIFY(QDir().mkpath(lone));
    QCOMPARE(LibraryStorage::projectFolders(other), QStringList{lone});
    QVERIFY(!QFileInfo::exists(lone + QStringLiteral("/project.json")));
}

void Tst_librarystorage::undecodableProjectJsonIsSetAside()
{
    // The aside name contains the current time in seconds. A fixed clock makes it predictable and
    // puts both failures of this test in the same second.
    ManualClock clock(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    ScopedClock scoped(clock);
    const QString folder = path(QStringLiteral("Projects/P1"));
    // Valid JSON, but without "links" it doesn't decode as a project, so it is treated like broken
    // text.
    const QByteArray broken = R"({"id":"P1","name":"Chemistry","colorIndex":2,"symbolIndex":1})"; // no links
    QVERIFY(writeFile(folder + QStringLiteral("/project.json"), broken));

    const ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
    // The name falls back to the folder's, "P1". "Chemistry" survives only in the copy set aside.
    QCOMPARE(meta.name, QStringLiteral("P1"));
    QCOMPARE(readFile(folder + QStringLiteral("/project.json.bad-1700000000")), broken);
    const Result<ProjectMeta> reread = ProjectMeta::decode(readFile(folder + QStringLiteral("/project.json")));
    QVERIFY(reread);
    QCOMPARE(*reread, meta);

    // Broken again within the same second: a second aside name, the first one untouched.
    QVERIFY(writeFile(folder + QStringLiteral("/project.json"), "{not json"));
    // Adding a link loads the project first, so it sets the broken file aside as well and then
    // stores the link in fresh defaults.
    const Result<ProjectItemLink> added = ProjectMeta::addLink(QStringLiteral("Notes"), QStringLiteral("https://example.org"), folder);
    QVERIFY2(added, qPrintable(added ? QString() : added.error()));
    QCOMPARE(readFile(folder + QStringLiteral("/project.json.bad-1700000000")), broken);
    // When the aside name is taken, a blank and a number are appended, starting at 2.
    QCOMPARE(readFile(folder + QStringLiteral("/project.json.bad-1700000000 2")), QByteArray("{not json"));
    QCOMPARE(ProjectMeta::loadOrCreate(folder).links.size(), 1);
}

void Tst_librarystorage::projectLinks()
{
    const QString folder = path(QStringLiteral("Projects/Fresh"));
    QVERIFY(QDir().mkpath(folder));
    // The address is stored as typed and not checked for being a URL. The folder has no
    // project.json yet, so the first link also creates it.
    const ProjectItemLink first = *ProjectMeta::addLink(QStringLiteral("Notes"), QStringLiteral("not a url"), folder);
    const ProjectItemLink second = *ProjectMeta::addLink(QStringLiteral("Wiki"), QStringLiteral("https://w.org"), folder);
    ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
    QCOMPARE(meta.id, QStringLiteral("Fresh"));
    QCOMPARE(meta.links, (QList<ProjectItemLink>{first, second}));
    // Compares the bytes on disk to fix the key names, their order and the compact form, which a
    // decoding round trip wouldn't notice.
    QVERIFY(readFile(folder + QStringLiteral("/project.json"))
                .contains(QByteArray(QByteArray("{\"id\":\"") + Json::uuidText(first.id).toUtf8()
                                     + "\",\"title\":\"Notes\",\"urlString\":\"not a url\"}")));

    const QByteArray before = readFile(folder + QStringLiteral("/project.json"));
    // An id that no link has is not an error, and the file stays the same byte for byte.
    QVERIFY(ProjectMeta::updateLinks(QUuid::createUuid(), folder));
    QCOMPARE(readFile(folder + QStringLiteral("/project.json")), before);
    // updateLinks removes the link with the given id and keeps the others.
    QVERIFY(ProjectMeta::updateLinks(first.id, folder));
    QCOMPARE(ProjectMeta::loadOrCreate(folder).links, QList<ProjectItemLink>{second});
}

void Tst_librarystorage::importCopyCollisions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << "photo.png" << QStringList{} << "photo.png";
    // On a collision the time in seconds goes between base name and extension. If that name is
    // taken too, a blank and a number follow, as in the next row.
    QTest::newRow("taken") << "photo.png" << QStringList{"photo.png"} << "photo-1700000000.png";
    QTest::newRow("taken twice in one second") << "photo.png" << QStringList{"photo.png", "photo-1700000000.png"}
                                               << "photo-1700000000 2.png";
    // The dot before the extension is written even when the extension is empty, hence the trailing
    // dot.
    QTest::newRow("no extension") << "README" << QStringList{"README"} << "README-1700000000.";
    // The trailing slash tells the test to create a folder. A folder takes up the name just as a
    // file does.
    QTest::newRow("taken by a folder") << "notes.txt" << QStringList{"notes.txt/"} << "notes-1700000000.txt";
}

void Tst_librarystorage::importCopyCollisions()
{
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    // Makes the 1700000000 in the expected names hold; with the real clock they would change every
    // second.
    ManualClock clock(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    ScopedClock scoped(clock);
    const QString source = path(QStringLiteral("picked/") + name);
    const QString folder = path(QStringLiteral("dest"));
    QVERIFY(writeFile(source, "new"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString &e : existing) {
        if (e.endsWith(u'/'))
            QVERIFY(QDir().mkpath(folder + u'/' + e));
        else
            QVERIFY(writeFile(folder + u'/' + e, "old"));
    }

    const Result<QString> copy = LibraryStorage::importCopy(source, folder);
    QVERIFY(copy);
    QCOMPARE(*copy, folder + u'/' + expected);
    // Different contents, "new" and "old", show that the copy went to the new name and that the
    // entries already there kept theirs.
    QCOMPARE(readFile(*copy), QByteArray("new"));
    QCOMPARE(readFile(source), QByteArray("new"));
    for (const QString &e : existing) {
        if (!e.endsWith(u'/'))
            QCOMPARE(readFile(folder + u'/' + e), QByteArray("old"));
    }
    QCOMPARE(entriesOf(folder).size(), existing.size() + 1); // no temporary files left behind
}

void Tst_librarystorage::importCopyOfFolders()
{
    const QString bundle = path(QStringLiteral("Cells.lumoretbundle"));
    QVERIFY(writeFile(bundle + QStringLiteral("/info"), "i"));
    QVERIFY(writeFile(bundle + QStringLiteral("/img/cell.png"), "png"));
    QVERIFY(writeFile(path(QStringLiteral("secret.txt")), "secret"));
    // The link leads out of the bundle. Following it would put the contents of a file from
    // elsewhere into the copy, so links are left out instead.
    QVERIFY(QFile::link(path(QStringLiteral("secret.txt")), bundle + QStringLiteral("/leak.txt")));
    const QString folder = path(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(folder));

    const Result<QString> copy = LibraryStorage::importCopy(bundle, folder);
    QVERIFY(copy);
    QCOMPARE(*copy, folder + QStringLiteral("/Cells.lumoretbundle"));
    QCOMPARE(readFile(*copy + QStringLiteral("/img/cell.png")), QByteArray("png"));
    QVERIFY(!QFileInfo::exists(*copy + QStringLiteral("/leak.txt")));
    QCOMPARE(entriesOf(folder), QStringList{QStringLiteral("Cells.lumoretbundle")});

    // Copying into a folder inside the source would make the copy part of what is being copied, so
    // it is refused before it starts.
    const Result<QString> intoItself = LibraryStorage::importCopy(bundle, bundle + QStringLiteral("/img"));
    QVERIFY(!intoItself);
    QCOMPARE(intoItself.error(), QStringLiteral("A folder can’t be copied into itself."));
    // A missing source and a missing destination both fail; the destination folder is not created
    // on the way.
    QVERIFY(!LibraryStorage::importCopy(path(QStringLiteral("missing.png")), folder));
    QVERIFY(!LibraryStorage::importCopy(path(QStringLiteral("secret.txt")), path(QStringLiteral("no-folder"))));
}

void Tst_librarystorage::folderNameRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    // done: a folder; unchanged: no folder and no failure; failed: the store's reason.
    const int done = 0;
    const int unchanged = 1;
    const int failed = 2;
    QTest::newRow("plain") << "Maths" << done;
    QTest::newRow("trimmed") << "  History \n" << done;
    // Only a leading dot is refused; dots further inside a folder name are fine.
    QTest::newRow("inner dot") << "Unit 1.2" << done;
    QTest::newRow("blank") << " \t\n" << unchanged;
    QTest::newRow("slash") << "a/b" << failed;
    QTest::newRow("backslash") << "a\\b" << failed;
    // Put together from pieces, because a plain literal would end at the NUL and arrive as just
    // "a".
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << failed;
    QTest::newRow("dot") << "." << failed;
    QTest::newRow("dot dot") << ".." << failed;
    QTest::newRow("leading dot") << ".hidden" << failed;
    // Reserved names are refused in any letter case, as the next two rows show. A folder of that
    // name would be skipped by the scan.
    QTest::newRow("Archive") << "Archive" << failed;
    QTest::newRow("projects") << "projects" << failed;
    QTest::newRow("RECENTLYDELETED") << "RECENTLYDELETED" << failed;
    // A folder with the bundle extension would be listed as a quiz file, not as a folder.
    QTest::newRow("bundle name") << "Cells.LumoretBundle" << failed;
    // One more than the 255 bytes that common file systems allow for a name.
    QTest::newRow("too long") << QString(256, u'a') << failed;
    QTest::newRow("taken") << "Taken" << failed;
}

void Tst_librarystorage::folderNameRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    const QString parent = path(QStringLiteral("lib"));
    QVERIFY(QDir().mkpath(parent + QStringLiteral("/Taken")));
    QVERIFY(QDir().mkpath(parent + QStringLiteral("/Old")));
    // The state that every refusal must leave unchanged. It holds "Taken" for the collision row
    // and "Old" as the folder to rename.
    const QStringList before = entriesOf(parent);

    // Folds the two-layered result into the numbers of the data rows: an error is 2, success with
    // a path is 0, and success with an empty optional, where there was nothing to do, is 1.
    const auto statusOf = [](const Result<std::optional<QString>> &edit) {
        return !edit ? 2 : edit->has_value() ? 0 : 1;
    };
    const Result<std::optional<QString>> created = LibraryStorage::createFolder(parent, name);
    QCOMPARE(statusOf(created), status);
    QVERIFY(created || !created.error().isEmpty());
    if (statusOf(created) == 0) {
        QCOMPARE(**created, parent + u'/' + name.trimmed());
        QVERIFY(QFileInfo(**created).isDir());
        // Frees the name again, or the rename below would be refused as a collision in the rows
        // that should succeed.
        QVERIFY(QDir(**created).removeRecursively());
    }
    QCOMPARE(entriesOf(parent), before);

    // Renaming must follow the same rules as creating, so it is held to the same status for the
    // same name.
    const Result<std::optional<QString>> renamed = LibraryStorage::renameFolder(parent + QStringLiteral("/Old"), name, parent);
    QCOMPARE(statusOf(renamed), status);
    const QStringList after = entriesOf(parent);
    // "Old" gives way to the trimmed name and "Taken" stays. Sets are compared because the new
    // name's place in the listing differs from row to row.
    if (statusOf(renamed) == 0)
        QCOMPARE(QSet<QString>(after.begin(), after.end()), (QSet<QString>{QStringLiteral("Taken"), name.trimmed()}));
    else
        QCOMPARE(after, before);
}

void Tst_librarystorage::renameAndDeleteFolders()
{
    const QString root = path(QStringLiteral("lib"));
    QVERIFY(writeFile(root + QStringLiteral("/Maths/Unit/a.lumoret"), "x"));
    // Asking for the archive folder also creates it, so the refusals below are about a folder that
    // exists.
    const QString archive = LibraryStorage::archiveFolder(root);

    // The library itself and its special folders stay put.
    QVERIFY(!LibraryStorage::deleteFolder(root, root));
    QCOMPARE(LibraryStorage::deleteFolder(archive, root).error(), QStringLiteral("The folder \u201CArchive\u201D can\u2019t be deleted."));
    QCOMPARE(LibraryStorage::renameFolder(archive, QStringLiteral("Old stuff"), root).error(),
             QStringLiteral("The folder \u201CArchive\u201D can\u2019t be renamed."));
    QVERIFY(QFileInfo(archive).isDir());

    // Renaming a folder to the name it already has succeeds without a path: it is neither a change
    // nor a collision with itself.
    const Result<std::optional<QString>> same = LibraryStorage::renameFolder(root + QStringLiteral("/Maths"), QStringLiteral("Maths"), root);
    QVERIFY(same && !same->has_value());
    QVERIFY(!LibraryStorage::renameFolder(root + QStringLiteral("/Gone"), QStringLiteral("New"), root));

    // The folder is not empty: its subfolder and the quiz in it go too.
    QVERIFY(LibraryStorage::deleteFolder(root + QStringLiteral("/Maths"), root));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/Maths")));
    QCOMPARE(LibraryStorage::deleteFolder(root + QStringLiteral("/Maths"), root).error(),
             QStringLiteral("The folder \u201CMaths\u201D doesn\u2019t exist."));
}

// Names from outside (a dropped file, a folder) are quoted shortened and with line breaks escaped.
void Tst_librarystorage::hostileNamesGiveOneShortLine()
{
    const QString lib = path(QStringLiteral("lib"));
    QVERIFY(QDir().mkpath(lib));
    // 10 + 240 + 8 = 258 characters, too long for common file systems, so the file is never
    // created and only its name matters for the message.
    const QString name = QStringLiteral("quiz\nbreak") + QString(240, u'q') + QStringLiteral(".lumoret");
    // 5 + 240 = 245 characters, which still fits, so the first createFolder succeeds and the
    // second one fails because the name is taken.
    const QString unit = QStringLiteral("Unit\n") + QString(240, u'u');
    QVERIFY(LibraryStorage::createFolder(lib, unit));
    const QStringList messages = {
        LibraryStorage::importCopy(path(name), lib).error(),
        LibraryStorage::scan(path(name)).error(),
        LibraryStorage::createFolder(lib, unit).error(),
    };
    for (const QString &message : messages) {
        // Each name alone is longer than 200 characters, so a message within that limit must have
        // shortened it.
        QVERIFY2(!message.isEmpty() && !message.contains(u'\n') && message.size() <= 200, qPrintable(message));
    }
    QVERIFY(messages[0].startsWith(QStringLiteral("\u201Cquiz\\nbreakqqq")));
    // The shortening drops the end of the name, extension included, and an ellipsis marks the cut
    // inside the closing quote.
    QVERIFY(messages[0].endsWith(QStringLiteral("q\u2026\u201D doesn\u2019t exist.")));
}

// Builds a main with a QCoreApplication, so the tests need no display. The moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(Tst_librarystorage)
#include "tst_librarystorage.moc"
