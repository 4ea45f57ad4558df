/*
 * Drives the recently-deleted bin against a temporary library folder: files are moved in, listed,
 * restored, purged and deleted, and the results are checked both on disk and in the index, which
 * is kept as one value in the preferences. Each test starts from the folder, preferences, store
 * and manual clock that init() builds, and cleanup() takes them down in reverse. Tests act through
 * store() and read the index back through load(), which can itself repair the index. Deletion
 * dates come from the manual clock, so they can be compared exactly.
 */
#include "Clock.h"
#include "Diagnostics.h"
#include "Json.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "RecentlyDeletedStore.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// The preferences key that holds the whole index. Tests use it to read the stored bytes or to
// overwrite them with something unreadable.
const QString key = QString::fromLatin1(RecentlyDeletedStore::MetadataKey);
// Mid-year, so the 30 days cross no daylight-saving change in any usual time zone.
const QDateTime start = QDateTime(QDate(2024, 6, 4), QTime(10, 0), Qt::UTC);

// A restore's path, or its failure as text so a comparison shows why.
QString pathOrFailure(const Result<QString> &restored)
{
    // The value is read only on success and the error only on failure. A restored path is
    // absolute, so it can't be mistaken for text starting with "failed: ".
    return restored ? *restored : QStringLiteral("failed: ") + restored.error();
}

} // namespace

// QtTest calls init() before and cleanup() after each test function, and for daysRemaining()
// around each data row, so no files, preferences or clock changes carry over.
class Tst_recentlydeleted : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void daysRemaining_data();
    void daysRemaining();
    void indexFormat();
    void moveAndRestoreCollisions();
    void lookComesBackWithTheFile();
    void restoreWithoutExtension();
    void purgeAfterThirtyDays();
    void deletePermanently();
    void moveFailureLeavesIndex();
    void undecodableIndexIsKeptAndRebuilt();
    void unindexedBinItemsAreListed();
    void hostileIndexNamesStayInside();

private:
    // The library is a subfolder of the temporary folder, which leaves room beside it for the
    // preferences file and for files that must stay untouched outside the library.
    QString root() const { return m_dir->filePath(QStringLiteral("lib")); }
    QString bin() const { return root() + QStringLiteral("/RecentlyDeleted"); }
    // Writes a file below the library root and returns its absolute path, or an empty string if
    // the write failed. The default content serves tests that don't care which file came back.
    QString file(const QString &relative, const QByteArray &content = "quiz") const
    {
        const QString p = root() + u'/' + relative;
        return writeFile(p, content) ? p : QString();
    }
    // The bin on this test's folder and preferences.
    RecentlyDeletedStore &store() { return *m_store; }
    // Not a plain read: loading also lists bin items the index lacks, and it replaces an index
    // that can't be decoded, so calling it can change the preferences.
    QList<DeletedFileInfo> load() { return store().loadMetadata(); }
    // Looks an entry up by its name in the bin, not by its original name, which several entries
    // may share. With no match it returns a default entry whose names are empty.
    DeletedFileInfo entryNamed(const QString &binName)
    {
        for (const DeletedFileInfo &e : load())
            if (e.fileName == binName)
                return e;
        return {};
    }

    // The order matters: the store is given *m_prefs and the scoped clock is given *m_clock, so
    // each is declared after what it uses and would be destroyed before it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<RecentlyDeletedStore> m_store;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ScopedClock> m_scopedClock;
};

void Tst_recentlydeleted::init()
{
    // A failed QVERIFY leaves init() early with the later pointers still null; QtTest then doesn't
    // run the test function.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(root()));
    m_prefs = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("prefs.json")));
    m_store = std::make_unique<RecentlyDeletedStore>(root(), *m_prefs);
    m_clock = std::make_unique<ManualClock>(start);
    // From here on the store dates deletions by the manual clock, which stands at start until a
    // test moves it.
    m_scopedClock = std::make_unique<ScopedClock>(*m_clock);
}

void Tst_recentlydeleted::cleanup()
{
    // Users go before what they use: the scoped clock before its clock, the store before its
    // preferences. The folder goes last, because destroying QTemporaryDir removes everything in it
    // from disk.
    m_scopedClock.reset();
    m_clock.reset();
    m_store.reset();
    m_prefs.reset();
    m_dir.reset();
}

// The rows pin the rounding: the time left until 30 days have passed is cut down to whole days and
// never goes below 0. One second after deletion 2,591,999 seconds are left, which is 29 whole
// days, not 30.
void Tst_recentlydeleted::daysRemaining_data()
{
    QTest::addColumn<qint64>("deletedSecondsAgo");
    QTest::addColumn<int>("days");
    // A qint64, so that the products below are qint64 too: QtTest wants the streamed type to match
    // the column's type exactly, and a plain int would not.
    const qint64 day = 86400;
    QTest::newRow("this instant") << qint64(0) << 30;
    QTest::newRow("a moment ago") << qint64(1) << 29;
    QTest::newRow("a day ahead (clock skew)") << -day << 31;
    QTest::newRow("one day ago") << day << 29;
    // 29 days and 23 hours are 2,588,400 seconds, which leaves 3,600 of the 2,592,000: less than a
    // day, so 0.
    QTest::newRow("29 days 23 hours ago") << 29 * day + 23 * 3600 << 0;
    QTest::newRow("exactly 30 days ago") << 30 * day << 0;
    QTest::newRow("31 days ago") << 31 * day << 0;
    QTest::newRow("a year ago") << 365 * day << 0;
}

void Tst_recentlydeleted::daysRemaining()
{
    QFETCH(qint64, deletedSecondsAgo);
    QFETCH(int, days);
    // start is also the manual clock's current time, so the date lies exactly deletedSecondsAgo in
    // the past. The negative row puts it a day in the future.
    const DeletedFileInfo info{QStringLiteral("x"), QStringLiteral("x"), start.addSecs(-deletedSecondsAgo)};
    QCOMPARE(info.daysRemaining(), days);
}

void Tst_recentlydeleted::indexFormat()
{
    // Dates are stored as seconds since Json::referenceDate(), so this one must appear as 100.
    const QList<DeletedFileInfo> entries = {
        {QStringLiteral("A-Algebra.lumoret"), QStringLiteral("Algebra.lumoret"), Json::referenceDate().addSecs(100)},
    };
    const QByteArray json = RecentlyDeletedStore::encode(entries);
    // Compares the exact bytes, so a change in key order or spacing fails here. An entry without a
    // look has no "look" key at all.
    QCOMPARE(json, QByteArray(R"([{"fileName":"A-Algebra.lumoret","originalName":"Algebra.lumoret","deletedDate":100}])"));
    const auto decoded = RecentlyDeletedStore::decode(json);
    QVERIFY(decoded);
    QCOMPARE(*decoded, entries);
    const auto empty = RecentlyDeletedStore::decode("[]");
    QVERIFY(empty);
    QCOMPARE(*empty, QList<DeletedFileInfo>{});
    // One bad record fails the whole decode instead of being skipped. The cases are a missing
    // date, a date of the wrong type, a record that isn't an object, a top level that isn't an
    // array, and text that isn't JSON. An empty array, by contrast, is a valid index.
    for (const QByteArray &bad : {QByteArray(R"([{"fileName":"a","originalName":"b"}])"),
                                  QByteArray(R"([{"fileName":"a","originalName":"b","deletedDate":"soon"}])"),
                                  QByteArray(R"([1])"), QByteArray(R"({})"), QByteArray("not json")})
        QVERIFY2(!RecentlyDeletedStore::decode(bad), bad.constData());
}

void Tst_recentlydeleted::moveAndRestoreCollisions()
{
    // Three files share one name but differ in content, so the content later tells which of them
    // was restored.
    const QString inRoot = file(QStringLiteral("Algebra.lumoret"), "root");
    const QString inMaths = file(QStringLiteral("Maths/Algebra.lumoret"), "maths");
    const QString inOld = file(QStringLiteral("Old/Algebra.lumoret"), "old");

    const Result<QString> a = store().moveToRecentlyDeleted(inRoot);
    // The minute between moves gives each entry its own date; the second must carry start plus 60
    // seconds.
    m_clock->advance(60);
    const Result<QString> b = store().moveToRecentlyDeleted(inMaths);
    m_clock->advance(60);
    const Result<QString> c = store().moveToRecentlyDeleted(inOld);
    QVERIFY(a && b && c);
    QVERIFY(*a != *b && *b != *c);
    // A bin name is an upper-case UUID without braces, 36 characters long, then a hyphen and the
    // original name. The UUID keeps files of the same name apart in the bin.
    QVERIFY(a->endsWith(QStringLiteral("-Algebra.lumoret")));
    QVERIFY(!QUuid::fromString(a->left(36)).isNull());
    QCOMPARE(a->left(36), a->left(36).toUpper());
    QVERIFY(!QFileInfo::exists(inRoot) && !QFileInfo::exists(inMaths));

    const QList<DeletedFileInfo> entries = load();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(1), (DeletedFileInfo{*b, QStringLiteral("Algebra.lumoret"), start.addSecs(60)}));

    // The first restore takes the name; the second gets " restored."; the third finds both taken.
    QCOMPARE(pathOrFailure(store().restoreFromRecentlyDeleted(entries.at(1))), inRoot);
    // The file was deleted from Maths but comes back in the library root: a restore doesn't return
    // to the original subfolder.
    QCOMPARE(readFile(inRoot), QByteArray("maths"));
    const QString restored = root() + QStringLiteral("/Algebra restored.lumoret");
    QCOMPARE(pathOrFailure(store().restoreFromRecentlyDeleted(entries.at(0))), restored);
    QCOMPARE(readFile(restored), QByteArray("root"));

    // The capture has to exist before the restore whose message it should record.
    Diagnostics::Capture capture;
    const Result<QString> third = store().restoreFromRecentlyDeleted(entries.at(2));
    QCOMPARE(pathOrFailure(third),
             QStringLiteral("failed: \u201CAlgebra.lumoret\u201D can\u2019t be restored: the library already holds "
                            "\u201CAlgebra.lumoret\u201D and \u201CAlgebra restored.lumoret\u201D."));
    QVERIFY(capture.contains(QStringLiteral("Failed to restore file: ") + third.error()));
    QCOMPARE(readFile(inRoot), QByteArray("maths"));
    QCOMPARE(readFile(restored), QByteArray("root"));
    // A refused restore changes nothing: the entry stays in the index and the file stays in the
    // bin, so it can be tried again.
    QCOMPARE(load(), QList<DeletedFileInfo>{entries.at(2)});
    QCOMPARE(readFile(bin() + u'/' + *c), QByteArray("old"));
}

// A card's look goes into the bin with its file (the library then forgets the keys) and comes back with it,
// under the name it is restored as; an index with a look still reads as an index without one.
void Tst_recentlydeleted::lookComesBackWithTheFile()
{
    const QString algebra = file(QStringLiteral("Algebra.lumoret"), "first");
    // Prefixes of the preference keys that make up a look. The file name is appended, as in
    // "quizColor-Algebra.lumoret", so a restore under another name has to write other keys.
    const QStringList look{QStringLiteral("quizColor-"), QStringLiteral("quizColor2-"), QStringLiteral("quizSymbol-"),
                           QStringLiteral("quizPinned-"), QStringLiteral("quizAccentColor-")};
    const auto storeLook = [&](const QString &name) {
        m_prefs->setInt(look.at(0) + name, 12);
        m_prefs->setInt(look.at(1) + name, 3);
        m_prefs->setInt(look.at(2) + name, 5);
        m_prefs->setBool(look.at(3) + name, true);
        m_prefs->setInt(look.at(4) + name, 0x34c759);
    };
    const auto lookUnder = [&](const QString &name) {
        return QVariantList{m_prefs->value(look.at(0) + name), m_prefs->value(look.at(1) + name),
                            m_prefs->value(look.at(2) + name), m_prefs->value(look.at(3) + name),
                            m_prefs->value(look.at(4) + name)};
    };
    const QVariantList stored{qint64(12), qint64(3), qint64(5), true, qint64(0x34c759)};
    storeLook(QStringLiteral("Algebra.lumoret"));
    QCOMPARE(lookUnder(QStringLiteral("Algebra.lumoret")), stored);
    // The move must come before the keys are removed, because it is what copies the look into the
    // index. Once they are gone, a look that returns can only have come from there.
    QVERIFY(store().moveToRecentlyDeleted(algebra));
    for (const QString &prefix : look)
        m_prefs->remove(prefix + QStringLiteral("Algebra.lumoret")); // what the library does on delete

    // A new file took the name meanwhile: the old one comes back as "Algebra restored", in its own look.
    const QString taken = file(QStringLiteral("Algebra.lumoret"), "second");
    const QList<DeletedFileInfo> entries = load();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(pathOrFailure(store().restoreFromRecentlyDeleted(entries.at(0))),
             root() + QStringLiteral("/Algebra restored.lumoret"));
    QCOMPARE(lookUnder(QStringLiteral("Algebra restored.lumoret")), stored);
    // The look is written under the new name only. The file now called Algebra.lumoret must not
    // inherit the look of the deleted one.
    QVERIFY(!m_prefs->contains(look.at(0) + QStringLiteral("Algebra.lumoret")));

    // The index's records keep their three keys; python reads the look as plain JSON beside them.
    storeLook(QStringLiteral("Algebra.lumoret"));
    QVERIFY(store().moveToRecentlyDeleted(taken));
    const QByteArray index = m_prefs->bytesValue(key).value_or(QByteArray());
    // Unpacking into [e] demands exactly one record, which holds because the first file has left
    // the bin. Printing True rather than 1 shows that the pinned flag is stored as a JSON boolean.
    const auto python = TestSupport::runPython(
        QStringLiteral("import json, sys\n"
                       "[e] = json.loads(sys.argv[1])\n"
                       "print(sorted(e), e['look']['quizColor-'], e['look']['quizPinned-'])\n"),
        {QString::fromUtf8(index)});
    QCOMPARE(python.out.trimmed(),
             QByteArray("['deletedDate', 'fileName', 'look', 'originalName'] 12 True"));
    // A hand-edited look keeps only the look's keys with values of their type.
    const QByteArray edited = QByteArray(index).replace("\"look\":{", "\"look\":{\"libraryMode\":\"clean\",\"quizSymbol-x\":1,");
    const Result<QList<DeletedFileInfo>> decoded = RecentlyDeletedStore::decode(edited);
    QVERIFY(decoded);
    QCOMPARE(decoded->at(0).look, load().at(0).look);
}

void Tst_recentlydeleted::restoreWithoutExtension()
{
    // Names without an extension get the same pattern, " restored." plus the extension. With an
    // empty extension the trailing dot remains, giving "README restored.".
    const QString readme = file(QStringLiteral("Sub/README"), "deleted");
    const Result<QString> name = store().moveToRecentlyDeleted(readme);
    QVERIFY(name);
    // Written after the move, so the name is taken in the root when the restore looks for it.
    file(QStringLiteral("README"), "present");
    QCOMPARE(pathOrFailure(store().restoreFromRecentlyDeleted(entryNamed(*name))),
             QString(root() + QStringLiteral("/README restored.")));
    QCOMPARE(readFile(root() + QStringLiteral("/README")), QByteArray("present"));
    QVERIFY(load().isEmpty());
}

void Tst_recentlydeleted::purgeAfterThirtyDays()
{
    // Deleted at start, an hour before the second file. That hour puts the two on different sides
    // of the 30-day limit below.
    const Result<QString> old =
        store().moveToRecentlyDeleted(file(QStringLiteral("Old.lumoret")));
    m_clock->advance(3600);
    const Result<QString> recent =
        store().moveToRecentlyDeleted(file(QStringLiteral("Recent.lumoret")));
    QVERIFY(old && recent);
    // The old one is now 30 days and a minute old, the recent one 29 days and 23 hours.
    m_clock->setNow(start.addDays(30).addSecs(60));

    store().purgeRecentlyDeleted();
    QVERIFY(!QFileInfo::exists(bin() + u'/' + *old));
    QVERIFY(QFileInfo::exists(bin() + u'/' + *recent));
    const QList<DeletedFileInfo> left = load();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().fileName, *recent);
    // Zero days left doesn't mean expired: this entry still has 59 minutes. The purge goes by the
    // exact age, not by daysRemaining().
    QCOMPARE(left.first().daysRemaining(), 0);

    // A move purges first.
    m_clock->advance(3600);
    // Another hour makes the recent file 30 days and one minute old, so this move must remove it
    // before adding its own entry.
    const Result<QString> next =
        store().moveToRecentlyDeleted(file(QStringLiteral("Next.lumoret")));
    QVERIFY(!QFileInfo::exists(bin() + u'/' + *recent));
    QCOMPARE(load().size(), 1);
    QCOMPARE(load().first().fileName, *next);
}

void Tst_recentlydeleted::deletePermanently()
{
    // A quiz can also be a folder. Cutting the last path component from
    // ".../Cells.lumoretbundle/info" passes the folder itself to the move, and deleting it later
    // has to remove its contents too.
    const Result<QString> name =
        store().moveToRecentlyDeleted(file(QStringLiteral("Cells.lumoretbundle/info")).section(u'/', 0, -2));
    QVERIFY(name);
    QVERIFY(QFileInfo(bin() + u'/' + *name).isDir());
    store().deletePermanently(entryNamed(*name));
    QVERIFY(!QFileInfo::exists(bin() + u'/' + *name));
    QVERIFY(load().isEmpty());

    // An entry whose item is already gone still leaves the index.
    const DeletedFileInfo ghost{RecentlyDeletedStore::binName(QStringLiteral("Ghost.lumoret")),
                                QStringLiteral("Ghost.lumoret"), start};
    // Writes the index directly, so that it names a file that was never in the bin.
    store().saveMetadata({ghost});
    store().deletePermanently(ghost);
    QVERIFY(load().isEmpty());
}

void Tst_recentlydeleted::moveFailureLeavesIndex()
{
    QVERIFY(store().moveToRecentlyDeleted(file(QStringLiteral("Kept.lumoret"))));
    // Reading the value without a check relies on the move above having written an index.
    const QByteArray before = *m_prefs->bytesValue(key);
    Diagnostics::Capture capture;
    QVERIFY(!store().moveToRecentlyDeleted(root() + QStringLiteral("/Missing.lumoret")));
    QVERIFY(capture.contains(QStringLiteral("Failed to move file to Recently Deleted: ")));
    // Byte equality shows that the failed move left the index as it was. The kept file is too
    // fresh for a purge to alter it first.
    QCOMPARE(*m_prefs->bytesValue(key), before);

    // A file where the bin's folder should be: the quiz stays where it was, and the sentence names it.
    QVERIFY(QDir(bin()).removeRecursively());
    // With a plain file at this path the bin folder can't be created, which forces the move to
    // fail although the quiz itself exists.
    QVERIFY(writeFile(bin(), "not a folder"));
    const QString blocked = file(QStringLiteral("Blocked.lumoret"));
    const Result<QString> refused = store().moveToRecentlyDeleted(blocked);
    QVERIFY(!refused);
    QCOMPARE(refused.error(), QStringLiteral(
                 "\u201CBlocked.lumoret\u201D couldn\u2019t be moved to Recently Deleted, so it was not deleted."));
    QVERIFY(QFileInfo::exists(blocked));
}

void Tst_recentlydeleted::undecodableIndexIsKeptAndRebuilt()
{
    // A name in the bin's own pattern lets the rebuild recover the original name by dropping the
    // UUID and its hyphen.
    const QString name = RecentlyDeletedStore::binName(QStringLiteral("Algebra.lumoret"));
    QVERIFY(writeFile(bin() + u'/' + name, "quiz"));
    m_prefs->setBytes(key, "not json at all");

    Diagnostics::Capture capture;
    const QList<DeletedFileInfo> entries = load();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().fileName, name);
    QCOMPARE(entries.first().originalName, QStringLiteral("Algebra.lumoret"));
    // Dated by the file, which was just written: nowhere near the purge.
    QVERIFY(qAbs(entries.first().deletedDate.secsTo(QDateTime::currentDateTimeUtc())) < 600);

    // The key for the set-aside value ends in the manual clock's time in seconds, so its full name
    // can be predicted here.
    const QString aside = key + QStringLiteral("Unreadable-") + QString::number(start.toSecsSinceEpoch());
    QCOMPARE(m_prefs->bytesValue(aside), QByteArray("not json at all"));
    QVERIFY(capture.contains(aside));
    // The rebuilt list must also have been saved, not just returned by the load.
    const auto stored = RecentlyDeletedStore::decode(*m_prefs->bytesValue(key));
    QVERIFY(stored);
    QCOMPARE(*stored, entries);

    // A later load reads the rebuilt index and sets nothing else aside.
    const QStringList keys = m_prefs->keys();
    // The entry is dated by its file, which nobody touches in between, so repeated loads give
    // equal dates.
    QCOMPARE(load(), entries);
    QCOMPARE(m_prefs->keys(), keys);

    // A value of the wrong type is kept too.
    m_prefs->setText(key, QStringLiteral("[]"));
    QCOMPARE(load(), entries);
    // The clock hasn't moved, so the set-aside key would be the same as before. The "-2" keeps the
    // first value from being overwritten.
    QCOMPARE(m_prefs->textValue(aside + QStringLiteral("-2")), QStringLiteral("[]"));
}

void Tst_recentlydeleted::unindexedBinItemsAreListed()
{
    const Result<QString> indexed =
        store().moveToRecentlyDeleted(file(QStringLiteral("Indexed.lumoret")));
    const QString orphan = RecentlyDeletedStore::binName(QStringLiteral("Orphan.lumoret"));
    QVERIFY(writeFile(bin() + u'/' + orphan, "quiz"));
    // Neither of these two strays may be listed. The first has no UUID; the second has groups of
    // the right lengths but letters that aren't hexadecimal.
    QVERIFY(writeFile(bin() + QStringLiteral("/not-from-the-bin.lumoret"), "x"));
    QVERIFY(writeFile(bin() + QStringLiteral("/NOTAUUID-0000-0000-0000-000000000000-x.lumoret"), "x"));

    const QList<DeletedFileInfo> entries = load();
    QCOMPARE(entries.size(), 2);
    // Indexed entries come first and the item found only on disk follows them.
    QCOMPARE(entries.at(0).fileName, *indexed);
    QCOMPARE(entries.at(1).fileName, orphan);
    QCOMPARE(entries.at(1).originalName, QStringLiteral("Orphan.lumoret"));

    QCOMPARE(pathOrFailure(store().restoreFromRecentlyDeleted(entries.at(1))),
             QString(root() + QStringLiteral("/Orphan.lumoret")));
    QCOMPARE(load().size(), 1);
}

void Tst_recentlydeleted::hostileIndexNamesStayInside()
{
    // Sits beside the library folder, two levels above the bin's contents, which is where
    // "../../outside.lumoret" leads.
    const QString outside = m_dir->filePath(QStringLiteral("outside.lumoret"));
    QVERIFY(writeFile(outside, "outside"));
    QVERIFY(writeFile(root() + QStringLiteral("/Sub/inner.lumoret"), "inner"));
    QVERIFY(QDir().mkpath(bin()));

    // fileName reaching out of the bin: nothing outside is touched, the entry still goes.
    for (const QString &name : {QStringLiteral("../../outside.lumoret"), QStringLiteral("../Sub/inner.lumoret"),
                                QStringLiteral(".."), outside}) {
        // Dated 40 days back so that the purge treats it as expired and has to deal with its name.
        const DeletedFileInfo evil{name, QStringLiteral("x.lumoret"), start.addDays(-40)};
        store().saveMetadata({evil});
        QVERIFY(!store().restoreFromRecentlyDeleted(evil));
        store().deletePermanently(evil);
        // Permanent deletion has just dropped the entry, so it is saved again for the purge to
        // meet it as well.
        store().saveMetadata({evil});
        store().purgeRecentlyDeleted();
        QVERIFY(load().isEmpty());
        QCOMPARE(readFile(outside), QByteArray("outside"));
        QCOMPARE(readFile(root() + QStringLiteral("/Sub/inner.lumoret")), QByteArray("inner"));
        // For the name ".." or an upward path, the bin folder itself must also survive.
        QVERIFY(QFileInfo(root() + QStringLiteral("/RecentlyDeleted")).isDir());
    }

    // originalName with folders: only its last component is used, inside the root.
    const QString item = RecentlyDeletedStore::binName(QStringLiteral("x"));
    QVERIFY(writeFile(bin() + u'/' + item, "restored"));
    const DeletedFileInfo climbing{item, QStringLiteral("../../escaped.lumoret"), start};
    store().saveMetadata({climbing});
    QCOMPARE(pathOrFailure(store().restoreFromRecentlyDeleted(climbing)),
             QString(root() + QStringLiteral("/escaped.lumoret")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("escaped.lumoret"))));

    // An originalName with nothing usable left is refused.
    QVERIFY(writeFile(bin() + u'/' + item, "again"));
    Diagnostics::Capture capture;
    // The name ".." has no usable last component. The restore must fail and leave the item in the
    // bin.
    QVERIFY(!store().restoreFromRecentlyDeleted({item, QStringLiteral(".."), start}));
    QVERIFY(capture.contains(QStringLiteral("Failed to restore file: ")));
    QVERIFY(QFileInfo::exists(bin() + u'/' + item));
}

// Needs no window system, so it runs on a QCoreApplication. The moc file is included below because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(Tst_recentlydeleted)
#include "tst_recentlydeleted.moc"
