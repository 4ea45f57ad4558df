#include "Clock.h"
#include "Diagnostics.h"
#include "Json.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

QStringList names(const QStringList &paths)
{
    QStringList result;
    for (const QString &p : paths)
        result.append(QFileInfo(p).fileName());
    return result;
}

QSet<QString> nameSet(const QStringList &paths)
{
    const QStringList n = names(paths);
    return QSet<QString>(n.begin(), n.end());
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class Tst_librarystorage : public QObject
{
    Q_OBJECT
private slots:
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

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void Tst_librarystorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void Tst_librarystorage::cleanup()
{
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
    QCOMPARE(parsed.has_value(), mode >= 0);
    if (parsed) {
        QCOMPARE(int(*parsed), mode);
        QCOMPARE(libraryModeText(*parsed), text);
    }
    QCOMPARE(allLibraryModes(), (QList<LibraryMode>{LibraryMode::simple, LibraryMode::normal, LibraryMode::projects,
                                                     LibraryMode::clean, LibraryMode::teacher}));
}

void Tst_librarystorage::libraryRootFromBookmark()
{
    Preferences prefs(path(QStringLiteral("prefs.json")));
    const QString key = QString::fromLatin1(LibraryRoot::BookmarkKey);
    const QString documents = LibraryRoot::root();
    QVERIFY(documents.endsWith(QStringLiteral("/Lumoret")));
    QVERIFY(QFileInfo(documents).isDir());

    // Nothing stored: Documents.
    QVERIFY(!LibraryRoot::restore(prefs));
    QCOMPARE(LibraryRoot::root(), documents);

    // A folder that is gone: Documents, and the bookmark stays for when it comes back.
    const QByteArray gone = LibraryRoot::bookmarkData(path(QStringLiteral("gone")));
    prefs.setBytes(key, gone);
    QVERIFY(!LibraryRoot::restore(prefs));
    QCOMPARE(LibraryRoot::root(), documents);
    QCOMPARE(prefs.bytesValue(key), gone);
    QVERIFY(LibraryRoot::resolveBookmark(gone)->stale);

    for (const QByteArray &bad : {QByteArray("relative/path"), QByteArray("/a\0b", 4), QByteArray("/\xff\xfe")}) {
        prefs.setBytes(key, bad);
        QVERIFY(!LibraryRoot::resolveBookmark(bad));
        QVERIFY(!LibraryRoot::restore(prefs));
    }

    // Chosen, then restored at the next start.
    const QString chosen = path(QStringLiteral("My Quizzes"));
    QVERIFY(QDir().mkpath(chosen));
    QVERIFY(!LibraryRoot::choose(path(QStringLiteral("missing")), prefs));
    QVERIFY(LibraryRoot::choose(chosen, prefs));
    QCOMPARE(LibraryRoot::root(), chosen);
    LibraryRoot::setCustomLibraryFolder(std::nullopt);
    QCOMPARE(LibraryRoot::root(), documents);
    QVERIFY(LibraryRoot::restore(prefs));
    QCOMPARE(LibraryRoot::customLibraryFolder(), chosen);
    QCOMPARE(LibraryStorage::archiveFolder(), chosen + QStringLiteral("/Archive"));
    QVERIFY(QFileInfo(chosen + QStringLiteral("/Archive")).isDir());
}

void Tst_librarystorage::pathExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("base");
    QTest::newRow("plain") << "Algebra.lumoret" << "lumoret" << "Algebra";
    QTest::newRow("two dots") << "a.tar.gz" << "gz" << "a.tar";
    QTest::newRow("none") << "README" << "" << "README";
    QTest::newRow("hidden") << ".hidden" << "" << ".hidden";
    QTest::newRow("hidden with extension") << ".notes.lumoret" << "lumoret" << ".notes";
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
    QTest::newRow("marker and blanks") << QStringLiteral("/lib/Birds \t\u3164.json") << "Birds";
    QTest::newRow("no marker keeps blanks") << "/lib/ Cells .lumoret" << " Cells ";
    QTest::newRow("line break stays") << QStringLiteral("/lib/Cells\n\u3164.lumoret") << "Cells\n";
    QTest::newRow("marker inside stays") << QStringLiteral("/lib/A\u3164B.lumoret") << QStringLiteral("A\u3164B");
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
    const QStringList quizFiles = {
        QStringLiteral("Algebra.lumoret"),  QStringLiteral("Shout.LUMORETN"),      QStringLiteral("deck.Apkg"),
        QStringLiteral("b.lumbun"),         QStringLiteral("s.lumoretstudent"),    QStringLiteral("t.lumoretstudentn"),
        QStringLiteral(".secret.lumoret"),  QStringLiteral("spaced.lumoret \n"),
    };
    const QStringList ignoredFiles = {QStringLiteral("quiz.json"), QStringLiteral("notes.txt"),
                                      QStringLiteral("lumoret"), QStringLiteral(".lumoret")};
    for (const QString &name : quizFiles + ignoredFiles)
        QVERIFY(writeFile(lib + u'/' + name, "{}"));
    const QStringList bundles = {QStringLiteral("Cells.LumoretBundle"), QStringLiteral(".hidden.lumoretbundle")};
    const QStringList skippedFolders = {QStringLiteral("RecentlyDeleted"), QStringLiteral("archive"),
                                        QStringLiteral("PROJECTS"), QStringLiteral(".git")};
    const QStringList folders = {QStringLiteral("zeta"), QStringLiteral("Beta"), QStringLiteral("alpha"),
                                 QStringLiteral("folder.lumoret"), QStringLiteral("Ärger")};
    for (const QString &name : bundles + skippedFolders + folders)
        QVERIFY(QDir().mkpath(lib + u'/' + name));
    // A link to a folder is not a folder of this library.
    QVERIFY(QFile::link(lib + QStringLiteral("/alpha"), lib + QStringLiteral("/linked")));

    Diagnostics::Capture capture;
    const LibraryScan scan = LibraryStorage::scan(lib);
    QVERIFY(scan.ok);
    QCOMPARE(nameSet(scan.files), nameSet(quizFiles + bundles));
    QCOMPARE(scan.files.size(), quizFiles.size() + bundles.size());
    QCOMPARE(names(scan.folders), (QStringList{QStringLiteral("alpha"), QStringLiteral("Ärger"), QStringLiteral("Beta"),
                                               QStringLiteral("folder.lumoret"), QStringLiteral("zeta")}));
    QCOMPARE(scan.folders.first(), lib + QStringLiteral("/alpha"));
    QVERIFY(capture.contains(QStringLiteral("Lumoret directory item: Algebra.lumoret | extension: lumoret | path: ")
                             + lib + QStringLiteral("/Algebra.lumoret")));
    QVERIFY(capture.lines().contains(QStringLiteral("Detected Lumoret files:")));
    QVERIFY(capture.lines().contains(QStringLiteral("  - Shout.LUMORETN | LUMORETN")));
}

void Tst_librarystorage::scanTakesLinksAsFiles()
{
    const QString lib = path(QStringLiteral("links"));
    QVERIFY(QDir().mkpath(lib + QStringLiteral("/real")));
    QVERIFY(QFile::link(lib + QStringLiteral("/real"), lib + QStringLiteral("/folder.lumoret")));
    QVERIFY(QFile::link(lib + QStringLiteral("/real"), lib + QStringLiteral("/folderlink")));
    QVERIFY(QFile::link(lib + QStringLiteral("/nothing"), lib + QStringLiteral("/dangling.lumoret")));

    Diagnostics::Capture capture;
    const LibraryScan scan = LibraryStorage::scan(lib);
    QVERIFY(scan.ok);
    QCOMPARE(nameSet(scan.files), nameSet({QStringLiteral("folder.lumoret"), QStringLiteral("dangling.lumoret")}));
    QCOMPARE(scan.folders, QStringList{lib + QStringLiteral("/real")});
    QVERIFY(capture.contains(QStringLiteral("Lumoret directory item: dangling.lumoret | extension: lumoret | path: ")
                             + lib + QStringLiteral("/dangling.lumoret")));
    QCOMPARE(LibraryStorage::moveTargets(lib), QStringList{lib + QStringLiteral("/real")});

    // A trailing slash on the folder gives the same paths, with a single slash before each name.
    QCOMPARE(LibraryStorage::scan(lib + u'/').folders, scan.folders);
}

void Tst_librarystorage::scanOfMissingFolderFails()
{
    Diagnostics::Capture capture;
    const LibraryScan scan = LibraryStorage::scan(path(QStringLiteral("nowhere")));
    QVERIFY(!scan.ok);
    QVERIFY(scan.files.isEmpty() && scan.folders.isEmpty());
    QVERIFY(!scan.error.isEmpty());
    QVERIFY(capture.contains(QStringLiteral("Failed to load files: ") + scan.error));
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

    QCOMPARE(names(LibraryStorage::listFolder(folder)),
             (QStringList{".dot", ".hidden", "A.lumoret", "Archive", "b.png", "project.json.bad-1", "projects",
                          "q.lumoretbundle", "RecentlyDeleted", "Sub"}));
    QVERIFY(LibraryStorage::listFolder(path(QStringLiteral("missing"))).isEmpty());
    QCOMPARE(names(LibraryStorage::moveTargets(folder)), (QStringList{"Archive", "projects", "Sub"}));
}

void Tst_librarystorage::moveFileNeverReplaces()
{
    const QString lib = path(QStringLiteral("lib"));
    QVERIFY(writeFile(lib + QStringLiteral("/Algebra.lumoret"), "mine"));
    QVERIFY(writeFile(lib + QStringLiteral("/Archive/Algebra.lumoret"), "archived"));
    QVERIFY(writeFile(lib + QStringLiteral("/Cells.lumoretbundle/info"), "bundle"));

    const Result<QString> moved =
        LibraryStorage::moveFile(lib + QStringLiteral("/Cells.lumoretbundle"), lib + QStringLiteral("/Archive"));
    QVERIFY(moved);
    QCOMPARE(*moved, lib + QStringLiteral("/Archive/Cells.lumoretbundle"));
    QCOMPARE(readFile(*moved + QStringLiteral("/info")), QByteArray("bundle"));

    Diagnostics::Capture capture;
    const Result<QString> refused =
        LibraryStorage::moveFile(lib + QStringLiteral("/Algebra.lumoret"), lib + QStringLiteral("/Archive"));
    QVERIFY(!refused);
    QVERIFY(!refused.error().isEmpty());
    QVERIFY(capture.contains(QStringLiteral("Failed to move file: ") + refused.error()));
    QCOMPARE(readFile(lib + QStringLiteral("/Algebra.lumoret")), QByteArray("mine"));
    QCOMPARE(readFile(lib + QStringLiteral("/Archive/Algebra.lumoret")), QByteArray("archived"));
}

void Tst_librarystorage::removeItemDoesNotFollowLinks()
{
    const QString keep = path(QStringLiteral("keep"));
    QVERIFY(writeFile(keep + QStringLiteral("/precious.lumoret"), "x"));
    QVERIFY(writeFile(path(QStringLiteral("tree/a/b.txt")), "x"));
    QVERIFY(QFile::link(keep, path(QStringLiteral("tree/link"))));
    QVERIFY(QFile::link(keep, path(QStringLiteral("alias"))));

    LibraryStorage::removeItem(path(QStringLiteral("alias")));
    LibraryStorage::removeItem(path(QStringLiteral("tree")));
    LibraryStorage::removeItem(path(QStringLiteral("never-existed"))); // swallowed
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("tree"))));
    QVERIFY(!QFileInfo(path(QStringLiteral("alias"))).isSymLink());
    QVERIFY(QFileInfo::exists(keep + QStringLiteral("/precious.lumoret")));
}

void Tst_librarystorage::createProject()
{
    const QString root = path(QStringLiteral("lib"));
    QVERIFY(!LibraryStorage::createProject(QStringLiteral(" \t\n"), root));
    QVERIFY(entriesOf(LibraryStorage::projectsFolder(root)).isEmpty());

    const std::optional<QString> folder = LibraryStorage::createProject(QStringLiteral("  Biology \n"), root);
    QVERIFY(folder);
    const QString uuid = QFileInfo(*folder).fileName();
    QCOMPARE(QFileInfo(*folder).absolutePath(), root + QStringLiteral("/Projects"));
    QVERIFY(!QUuid::fromString(uuid).isNull());
    QCOMPARE(uuid, uuid.toUpper());

    const Result<ProjectMeta> meta = ProjectMeta::decode(readFile(*folder + QStringLiteral("/project.json")));
    QVERIFY(meta);
    QCOMPARE(meta->id, uuid);
    QCOMPARE(meta->name, QStringLiteral("Biology"));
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
    const QString bare = LibraryStorage::projectsFolder(root) + QStringLiteral("/Maths");
    QVERIFY(QDir().mkpath(bare));
    QVERIFY(writeFile(LibraryStorage::projectsFolder(root) + QStringLiteral("/loose.txt"), "x"));

    QCOMPARE(LibraryStorage::projectFolders(root), (QStringList{art, bare, zoology}));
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
    ManualClock clock(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    ScopedClock scoped(clock);
    const QString folder = path(QStringLiteral("Projects/P1"));
    const QByteArray broken = R"({"id":"P1","name":"Chemistry","colorIndex":2,"symbolIndex":1})"; // no links
    QVERIFY(writeFile(folder + QStringLiteral("/project.json"), broken));

    const ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
    QCOMPARE(meta.name, QStringLiteral("P1"));
    QCOMPARE(readFile(folder + QStringLiteral("/project.json.bad-1700000000")), broken);
    const Result<ProjectMeta> reread = ProjectMeta::decode(readFile(folder + QStringLiteral("/project.json")));
    QVERIFY(reread);
    QCOMPARE(*reread, meta);

    // Broken again within the same second: a second aside name, the first one untouched.
    QVERIFY(writeFile(folder + QStringLiteral("/project.json"), "{not json"));
    ProjectMeta::addLink(QStringLiteral("Notes"), QStringLiteral("https://example.org"), folder);
    QCOMPARE(readFile(folder + QStringLiteral("/project.json.bad-1700000000")), broken);
    QCOMPARE(readFile(folder + QStringLiteral("/project.json.bad-1700000000 2")), QByteArray("{not json"));
    QCOMPARE(ProjectMeta::loadOrCreate(folder).links.size(), 1);
}

void Tst_librarystorage::projectLinks()
{
    const QString folder = path(QStringLiteral("Projects/Fresh"));
    QVERIFY(QDir().mkpath(folder));
    const ProjectItemLink first = ProjectMeta::addLink(QStringLiteral("Notes"), QStringLiteral("not a url"), folder);
    const ProjectItemLink second = ProjectMeta::addLink(QStringLiteral("Wiki"), QStringLiteral("https://w.org"), folder);
    ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
    QCOMPARE(meta.id, QStringLiteral("Fresh"));
    QCOMPARE(meta.links, (QList<ProjectItemLink>{first, second}));
    QVERIFY(readFile(folder + QStringLiteral("/project.json"))
                .contains(QByteArray(QByteArray("{\"id\":\"") + Json::uuidText(first.id).toUtf8()
                                     + "\",\"title\":\"Notes\",\"urlString\":\"not a url\"}")));

    const QByteArray before = readFile(folder + QStringLiteral("/project.json"));
    ProjectMeta::updateLinks(QUuid::createUuid(), folder);
    QCOMPARE(readFile(folder + QStringLiteral("/project.json")), before);
    ProjectMeta::updateLinks(first.id, folder);
    QCOMPARE(ProjectMeta::loadOrCreate(folder).links, QList<ProjectItemLink>{second});
}

void Tst_librarystorage::importCopyCollisions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << "photo.png" << QStringList{} << "photo.png";
    QTest::newRow("taken") << "photo.png" << QStringList{"photo.png"} << "photo-1700000000.png";
    QTest::newRow("taken twice in one second") << "photo.png" << QStringList{"photo.png", "photo-1700000000.png"}
                                               << "photo-1700000000 2.png";
    QTest::newRow("no extension") << "README" << QStringList{"README"} << "README-1700000000.";
    QTest::newRow("taken by a folder") << "notes.txt" << QStringList{"notes.txt/"} << "notes-1700000000.txt";
}

void Tst_librarystorage::importCopyCollisions()
{
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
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
    QVERIFY(QFile::link(path(QStringLiteral("secret.txt")), bundle + QStringLiteral("/leak.txt")));
    const QString folder = path(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(folder));

    const Result<QString> copy = LibraryStorage::importCopy(bundle, folder);
    QVERIFY(copy);
    QCOMPARE(*copy, folder + QStringLiteral("/Cells.lumoretbundle"));
    QCOMPARE(readFile(*copy + QStringLiteral("/img/cell.png")), QByteArray("png"));
    QVERIFY(!QFileInfo::exists(*copy + QStringLiteral("/leak.txt")));
    QCOMPARE(entriesOf(folder), QStringList{QStringLiteral("Cells.lumoretbundle")});

    const Result<QString> intoItself = LibraryStorage::importCopy(bundle, bundle + QStringLiteral("/img"));
    QVERIFY(!intoItself);
    QVERIFY(!intoItself.error().isEmpty());
    QVERIFY(!LibraryStorage::importCopy(path(QStringLiteral("missing.png")), folder));
    QVERIFY(!LibraryStorage::importCopy(path(QStringLiteral("secret.txt")), path(QStringLiteral("no-folder"))));
}

void Tst_librarystorage::folderNameRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    const int done = int(FolderEditResult::Status::Done);
    const int unchanged = int(FolderEditResult::Status::Unchanged);
    const int failed = int(FolderEditResult::Status::Failed);
    QTest::newRow("plain") << "Maths" << done;
    QTest::newRow("trimmed") << "  History \n" << done;
    QTest::newRow("inner dot") << "Unit 1.2" << done;
    QTest::newRow("blank") << " \t\n" << unchanged;
    QTest::newRow("slash") << "a/b" << failed;
    QTest::newRow("backslash") << "a\\b" << failed;
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << failed;
    QTest::newRow("dot") << "." << failed;
    QTest::newRow("dot dot") << ".." << failed;
    QTest::newRow("leading dot") << ".hidden" << failed;
    QTest::newRow("Archive") << "Archive" << failed;
    QTest::newRow("projects") << "projects" << failed;
    QTest::newRow("RECENTLYDELETED") << "RECENTLYDELETED" << failed;
    QTest::newRow("bundle name") << "Cells.LumoretBundle" << failed;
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
    const QStringList before = entriesOf(parent);

    const FolderEditResult created = LibraryStorage::createFolder(parent, name);
    QCOMPARE(int(created.status), status);
    QCOMPARE(created.error.isEmpty(), !created.failed());
    if (created.done()) {
        QCOMPARE(created.path, parent + u'/' + name.trimmed());
        QVERIFY(QFileInfo(created.path).isDir());
        QVERIFY(QDir(created.path).removeRecursively());
    }
    QCOMPARE(entriesOf(parent), before);

    const FolderEditResult renamed = LibraryStorage::renameFolder(parent + QStringLiteral("/Old"), name, parent);
    QCOMPARE(int(renamed.status), status);
    const QStringList after = entriesOf(parent);
    if (renamed.done())
        QCOMPARE(QSet<QString>(after.begin(), after.end()), (QSet<QString>{QStringLiteral("Taken"), name.trimmed()}));
    else
        QCOMPARE(after, before);
}

void Tst_librarystorage::renameAndDeleteFolders()
{
    const QString root = path(QStringLiteral("lib"));
    QVERIFY(writeFile(root + QStringLiteral("/Maths/Unit/a.lumoret"), "x"));
    const QString archive = LibraryStorage::archiveFolder(root);

    // The library itself and its special folders stay put.
    QVERIFY(LibraryStorage::deleteFolder(root, root).failed());
    QVERIFY(LibraryStorage::deleteFolder(archive, root).failed());
    QVERIFY(LibraryStorage::renameFolder(archive, QStringLiteral("Old stuff"), root).failed());
    QVERIFY(QFileInfo(archive).isDir());

    QCOMPARE(int(LibraryStorage::renameFolder(root + QStringLiteral("/Maths"), QStringLiteral("Maths"), root).status),
             int(FolderEditResult::Status::Unchanged));
    QVERIFY(LibraryStorage::renameFolder(root + QStringLiteral("/Gone"), QStringLiteral("New"), root).failed());

    const FolderEditResult deleted = LibraryStorage::deleteFolder(root + QStringLiteral("/Maths"), root);
    QVERIFY(deleted.done());
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/Maths")));
    QVERIFY(LibraryStorage::deleteFolder(root + QStringLiteral("/Maths"), root).failed());
}

QTEST_GUILESS_MAIN(Tst_librarystorage)
#include "tst_librarystorage.moc"
