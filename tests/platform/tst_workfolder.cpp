/*
 * Checks the private root for work files and the folders made below it, on the real file system.
 * WorkFolder is used in two ways: through static calls that deal in plain paths, and as an object
 * that owns one folder and removes it when its scope ends. The cases share one root below
 * XDG_RUNTIME_DIR, so init() clears it before each of them and before each data row. Folders that
 * must stay untouched are placed in the home folder, outside the root.
 */
#include "TestSupport.h"
#include "WorkFolder.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// Mode bits without the file type. The mask 07777 keeps setuid, setgid and sticky too, so a result
// of 0700 means that none of these is set. A path that can't be examined gives 0, which matches
// none of the modes expected in the tests.
mode_t permissions(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// lstat describes a link itself, so a symlink to a folder gives false here, where
// QFileInfo::isDir() would follow it and say true.
bool isRealDir(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets an environment variable for one scope.
class EnvOverride
{
public:
    // A null pointer unsets the variable. The old state is read in the initialisers, before the
    // body changes it, and m_had is kept because an empty m_old alone can't tell an unset variable
    // from an empty one.
    EnvOverride(const char *name, const QByteArray *value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Runs also when a failed check returns early from the test, so the next case finds the old
    // value again.
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class Tst_workfolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rootIsPrivate();
    void rootFallsBackToCache_data();
    void rootFallsBackToCache();
    void refusesUnsafeRoot_data();
    void refusesUnsafeRoot();
    void createMakesUniqueFolders();
    void scopedFolderRemovedUnlessReleased();
    void moveTransfersOwnership();
    void cleanLeftoversEmptiesRoot();
    void removeFolderStaysInsideRoot();

private:
    // The expected path, worked out without WorkFolder. It reads the environment on each call, so
    // its answer changes while an EnvOverride is in force.
    QString runtimeRoot() const { return qEnvironmentVariable("XDG_RUNTIME_DIR") + "/lumoret-work"; }
    QString home() const { return QDir::homePath(); }
};

void Tst_workfolder::init()
{
    // Each case starts without a root; cases that break it leave nothing for the next.
    const QString root = runtimeRoot();
    // A link to a folder is not a file to QFileInfo, so links are asked about separately.
    // QFile::remove then takes away the link and leaves its target alone.
    if (QFileInfo(root).isSymLink() || QFileInfo(root).isFile())
        QFile::remove(root);
    else
        QDir(root).removeRecursively();
}

void Tst_workfolder::rootIsPrivate()
{
    // With the variable unset, runtimeRoot() would come out as "/lumoret-work", so this is ruled
    // out first.
    QVERIFY(!qEnvironmentVariable("XDG_RUNTIME_DIR").isEmpty());
    const QString root = WorkFolder::root();
    QCOMPARE(root, runtimeRoot());
    QVERIFY(isRealDir(root));
    QCOMPARE(permissions(root), mode_t(0700));

    // A root someone widened is made private again.
    QVERIFY(::chmod(QFile::encodeName(root).constData(), 0755) == 0);
    // The folder already exists by now, so this covers the repair and not the creation.
    QCOMPARE(WorkFolder::root(), root);
    QCOMPARE(permissions(root), mode_t(0700));
}

void Tst_workfolder::rootFallsBackToCache_data()
{
    QTest::addColumn<QString>("runtime");
    // An empty text makes the test remove the variable; the other two words pick how its value is
    // built.
    QTest::newRow("unset") << QString();
    QTest::newRow("open to others") << "open";
    QTest::newRow("relative") << "relative";
}

void Tst_workfolder::rootFallsBackToCache()
{
    QFETCH(QString, runtime);
    QByteArray value;
    if (runtime == "open") {
        const QString open = home() + "/open-runtime";
        QVERIFY(QDir().mkpath(open));
        // Mode 0755 lets other users look into the runtime folder, which is enough for root() to
        // pass it over.
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
        value = QFile::encodeName(open);
    } else if (runtime == "relative") {
        // Without a leading slash the path would depend on the directory the process happens to
        // run in.
        value = "runtime";
    }
    // The constructor reads value at once, so it has to be filled in before this line.
    const EnvOverride env("XDG_RUNTIME_DIR", runtime.isEmpty() ? nullptr : &value);

    const QString expected = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/work";
    // Makes sure that the cache lies below the home folder in use before root() creates anything
    // there.
    QVERIFY(expected.startsWith(home() + "/"));
    QCOMPARE(WorkFolder::root(), expected);
    QCOMPARE(permissions(expected), mode_t(0700));
    // A runtime folder that was turned down must not be left with a root inside it.
    if (runtime == "open")
        QVERIFY(!QFileInfo::exists(QFile::decodeName(value) + "/lumoret-work"));
}

void Tst_workfolder::refusesUnsafeRoot_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symlink to own folder") << "symlink";
    QTest::newRow("plain file") << "file";
}

void Tst_workfolder::refusesUnsafeRoot()
{
    QFETCH(QString, kind);
    const QString root = runtimeRoot();
    const QString target = home() + "/elsewhere";
    QVERIFY(QDir().mkpath(target));
    // Differs from the 0700 given to a root, so a change of mode made through the link would show
    // at the end.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0755) == 0);
    if (kind == "symlink")
        QVERIFY(QFile::link(target, root));
    else
        QVERIFY(writeFile(root, "not a folder"));

    // root() has no error to carry and answers with an empty string; create() and make() must both
    // give the full message with the path.
    QCOMPARE(WorkFolder::root(), QString());
    const Result<QString> job = WorkFolder::create("Job-");
    QVERIFY(!job);
    const QString refusal = QStringLiteral("The folder for work files is not a private folder of this user: ") + root;
    QCOMPARE(job.error(), refusal);

    const Result<WorkFolder> scoped = WorkFolder::make("Job-");
    QVERIFY(!scoped);
    QCOMPARE(scoped.error(), refusal);
    QCOMPARE(WorkFolder().filePath("x"), QString()); // never "/x"

    // Cleaning has to leave a refused root as it is: nothing appears in the link's target, and the
    // plain file keeps its text.
    WorkFolder::cleanLeftovers();
    QCOMPARE(permissions(target), mode_t(0755)); // not chmodded through the link
    QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    if (kind == "file")
        QCOMPARE(readFile(root), QByteArray("not a folder"));
}

void Tst_workfolder::createMakesUniqueFolders()
{
    // The first two share a prefix, so their names can differ only in the part that follows it.
    const Result<QString> made[] = {WorkFolder::create("LumoretAPKG-"), WorkFolder::create("LumoretAPKG-"),
                                    WorkFolder::create()};
    for (const Result<QString> &folder : made)
        QVERIFY2(folder, qPrintable(folder ? QString() : folder.error()));
    const QString a = *made[0], b = *made[1], bare = *made[2];
    QVERIFY(a != b);

    const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    for (const QString &path : {a, b}) {
        const QFileInfo info(path);
        QCOMPARE(info.path(), WorkFolder::root());
        QVERIFY(info.fileName().startsWith("LumoretAPKG-"));
        // "LumoretAPKG-" is 12 characters long, so mid(12) leaves the bare UUID: 32 capital hex
        // digits and 4 hyphens, without braces.
        QVERIFY2(uuid.match(info.fileName().mid(12)).hasMatch(), qPrintable(info.fileName()));
        QVERIFY(isRealDir(path));
        QCOMPARE(permissions(path), mode_t(0700));
    }
    QVERIFY(uuid.match(QFileInfo(bare).fileName()).hasMatch());

    // A prefix can't reach into another folder.
    const Result<QString> escaping = WorkFolder::create("../x");
    QVERIFY(!escaping);
    QCOMPARE(escaping.error(), QStringLiteral("A work folder name must not contain \"/\"."));
}

void Tst_workfolder::scopedFolderRemovedUnlessReleased()
{
    QString path;
    {
        Result<WorkFolder> made = WorkFolder::make("Job-");
        QVERIFY2(made, qPrintable(made ? QString() : made.error()));
        WorkFolder job = std::move(made).value();
        path = job.path();
        QCOMPARE(job.filePath("a.txt"), path + "/a.txt");
        // Neither nested nor deep exists yet, so writeFile has to create them. The removal at the
        // closing brace must then take a filled tree, not just an empty folder.
        QVERIFY(writeFile(job.filePath("nested/deep/a.txt"), "data"));
        QVERIFY(QFileInfo::exists(path + "/nested/deep/a.txt"));
    }
    QVERIFY(!QFileInfo::exists(path));

    {
        WorkFolder job = *WorkFolder::make("Kept-");
        // release() hands over the path and leaves job invalid, so the folder outlives the scope
        // and has to be removed by hand below.
        path = job.release();
        QVERIFY(!job.isValid());
        QVERIFY(writeFile(path + "/a.txt", "data"));
    }
    QVERIFY(QFileInfo::exists(path + "/a.txt"));
    QVERIFY(WorkFolder::removeFolder(path));
    QVERIFY(!QFileInfo::exists(path));
}

void Tst_workfolder::moveTransfersOwnership()
{
    QString first;
    QString second;
    {
        WorkFolder a = *WorkFolder::make("A-");
        first = a.path();
        WorkFolder b(std::move(a));
        QVERIFY(!a.isValid()); // NOLINT(bugprone-use-after-move): moved-from state is defined
        QCOMPARE(b.path(), first);

        WorkFolder c = *WorkFolder::make("C-");
        second = c.path();
        c = std::move(b); // c's own folder goes, b's is now c's
        QVERIFY(!QFileInfo::exists(second));
        QCOMPARE(c.path(), first);
        // At the closing brace c, b and a are destroyed in that order, and c is the one that still
        // owns a folder.
        QVERIFY(QFileInfo::exists(first));
    }
    QVERIFY(!QFileInfo::exists(first));
}

void Tst_workfolder::cleanLeftoversEmptiesRoot()
{
    const QString root = WorkFolder::root();
    // The root gets one entry of each kind: a filled folder, a hidden file, a plain file and a
    // link.
    const QString job = WorkFolder::create("Old-").value();
    QVERIFY(writeFile(job + "/sub/file.bin", "x"));
    QVERIFY(writeFile(root + "/.hidden", "x"));
    QVERIFY(writeFile(root + "/loose.txt", "x"));
    // A link inside the root must be removed, not followed.
    const QString outside = home() + "/precious";
    QVERIFY(writeFile(outside + "/keep.txt", "keep"));
    QVERIFY(QFile::link(outside, root + "/link"));

    WorkFolder::cleanLeftovers();
    QVERIFY(isRealDir(root));
    QCOMPARE(permissions(root), mode_t(0700));
    // Without Hidden and System the check would overlook dot files and broken links and pass with
    // them still there.
    QVERIFY(QDir(root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QCOMPARE(readFile(outside + "/keep.txt"), QByteArray("keep"));
}

void Tst_workfolder::removeFolderStaysInsideRoot()
{
    const QString root = WorkFolder::root();
    const QString outside = home() + "/outside";
    QVERIFY(writeFile(outside + "/keep.txt", "keep"));
    const QString job = WorkFolder::create("Job-").value();
    QVERIFY(QDir().mkpath(job + "/sub"));
    QVERIFY(QFile::link(outside, root + "/link"));

    // Besides a folder elsewhere, these are the root itself in two spellings, a path that climbs
    // out with "..", a link, a folder two levels down, an empty text and a relative path. None of
    // them names a real folder directly below the root.
    const QStringList refused{outside, root, root + "/", root + "/../outside", root + "/link", job + "/sub",
                              QString(), "relative"};
    for (const QString &path : refused)
        QVERIFY2(!WorkFolder::removeFolder(path), qPrintable(path));
    QCOMPARE(readFile(outside + "/keep.txt"), QByteArray("keep"));
    QVERIFY(isRealDir(root));
    QVERIFY(isRealDir(job + "/sub"));

    QVERIFY(WorkFolder::removeFolder(job + "/")); // a trailing slash still names the same folder
    QVERIFY(!QFileInfo::exists(job));
}

QTEST_GUILESS_MAIN(Tst_workfolder)
#include "tst_workfolder.moc"
