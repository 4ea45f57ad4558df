/*
 * Checks the project rules on the models themselves, without a window: how records are read or set
 * aside, how the list and the board change folders on disk, and what is asked before something is
 * deleted. init() clears the shared preferences and picks a new library folder, makeProject()
 * fills it, and a test then calls a model and compares its rows, signals and messages with the
 * files. A ProjectListModel is given that folder directly, whereas tests with a LibraryScreenState
 * first set the process-wide custom library folder and take it back at the end. Slots ending in
 * _data supply the rows for the test of the same name.
 */
#include "DeletePlan.h"
#include "LibraryKeys.h"
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "ProjectBoardModel.h"
#include "ProjectListModel.h"
#include "QuizTagStore.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <sys/stat.h>

using TestSupport::writeFile;

namespace {

// A file that cannot be opened gives an empty array, so comparing it with expected contents fails
// in the ordinary way.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The colour, symbol and links are inserted as raw JSON, so a test can pass "2.5", "null" or a
// quoted text where a number belongs. The name is not escaped either, which lets a test pass JSON
// escapes in it.
QByteArray record(const QString &name, const QByteArray &color, const QByteArray &symbol, const QByteArray &links = "[]")
{
    return "{\"id\":\"P\",\"name\":\"" + name.toUtf8() + "\",\"colorIndex\":" + color + ",\"symbolIndex\":" + symbol
           + ",\"links\":" + links + "}";
}

// Drops the folders from the paths, since the library's own path differs from run to run.
QStringList names(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result << QFileInfo(path).fileName();
    return result;
}

} // namespace

// Qt Test calls init() before each test and before each data row, so a row starts with cleared
// preferences and an empty library, whatever the row before it left.
class TstProjects : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and holds all the libraries; its destructor removes them
    // together.
    QTemporaryDir m_dir;
    // The library folder of the running test or row, replaced by init().
    QString m_root;

    // One shared object for the whole program, so a setting made by one test would reach the next
    // if init() did not clear it.
    Preferences &prefs() { return Preferences::shared(); }
    QString projects() const { return m_root + QStringLiteral("/Projects"); }
    // A project folder with the given files (paths relative to it) and, unless null, a "project.json".
    QString makeProject(const QString &folder, const QByteArray &json, const QStringList &files = {})
    {
        const QString path = projects() + u'/' + folder;
        QDir().mkpath(path);
        // Null and empty differ here. QByteArray() writes no record at all, while QByteArray("")
        // writes an empty file, which the "empty file" row below depends on.
        if (!json.isNull())
            writeFile(path + QStringLiteral("/project.json"), json);
        for (const QString &file : files)
            writeFile(path + u'/' + file, "x");
        return path;
    }

private slots:
    void init()
    {
        TestSupport::clearPreferences(prefs());
        // A random number in the name gives each run of init() its own folder, so files of earlier
        // tests are not counted.
        m_root = m_dir.path() + QStringLiteral("/lib-") + QString::number(QRandomGenerator::global()->generate());
        QDir().mkpath(projects());
    }

    // The values cover both ends of the 64-bit range and two list lengths, 13 and 7, the lengths
    // of the palette and of the short symbol list.
    void wrappedIndexIsNonNegative_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("wrapped");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("inside") << qint64(5) << qint64(13) << qint64(5);
        QTest::newRow("last") << qint64(12) << qint64(13) << qint64(12);
        QTest::newRow("size") << qint64(13) << qint64(13) << qint64(0);
        QTest::newRow("past the short symbol list") << qint64(20) << qint64(7) << qint64(6);
        // In C++ the remainder keeps the sign of the value: -1 % 13 is -1. Adding the size gives
        // 12, the last index, which is what makes it usable for a list.
        QTest::newRow("-1") << qint64(-1) << qint64(13) << qint64(12);
        QTest::newRow("-5") << qint64(-5) << qint64(13) << qint64(8);
        // An exact negative multiple has the remainder 0 and must stay 0. Adding the size to it
        // without a second remainder would give 13, one past the end.
        QTest::newRow("-13") << qint64(-13) << qint64(13) << qint64(0);
        QTest::newRow("INT64_MAX") << max << qint64(13) << qint64(7);
        // The smallest value has no positive counterpart in 64 bits, so negating it first would
        // overflow. Its remainder by 13 is -8, and -8 + 13 gives 5.
        QTest::newRow("INT64_MIN") << min << qint64(13) << qint64(5);
        QTest::newRow("INT64_MIN, symbols") << min << qint64(7) << qint64(6);
    }

    void wrappedIndexIsNonNegative()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, size);
        QFETCH(qint64, wrapped);
        QCOMPARE(ProjectListModel::wrappedIndex(value, size), wrapped);
    }

    // Whatever a hand-edited (or synced) "project.json" holds, the list shows the project with indices inside
    // the palette and the symbol list; a record that does not decode is kept aside, never lost.
    void handEditedRecordsNeverBreakTheList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");   // "" : the folder's name (the defaults replaced the record)
        QTest::addColumn<qint64>("color");   // -1: a fresh random colour 0...11
        QTest::addColumn<qint64>("symbol");
        QTest::addColumn<bool>("setAside");
        const QString max = QString::number(std::numeric_limits<qint64>::max());
        const QString min = QString::number(std::numeric_limits<qint64>::min());
        QTest::newRow("plain") << record("Bio", "3", "4") << "Bio" << qint64(3) << qint64(4) << false;
        // The colour wraps by 13 and the symbol by 7: -1 becomes 12, and -8 has the remainder -1,
        // which becomes 6.
        QTest::newRow("negative") << record("Bio", "-1", "-8") << "Bio" << qint64(12) << qint64(6) << false;
        QTest::newRow("INT64 extremes") << record("Bio", max.toUtf8(), min.toUtf8()) << "Bio" << qint64(7) << qint64(6)
                                        << false;
        // 13 is one past the last colour and starts again at 0, while symbol 20 in a list of 7
        // gives 6.
        QTest::newRow("symbol past the list") << record("Bio", "13", "20") << "Bio" << qint64(0) << qint64(6) << false;
        // An odd address does not make the record bad. It is kept as text, and whether it may be
        // opened is decided when the link is used.
        QTest::newRow("odd link text") << record("Bio", "1", "1",
                                                 "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"title\":\"x\","
                                                 "\"urlString\":\"javascript:alert(1)\"}]")
                                       << "Bio" << qint64(1) << qint64(1) << false;
        // The doubled backslashes reach the file as JSON escapes, and decoding turns them into a
        // line break and a null character. The name must come through with both still in it.
        QTest::newRow("name with a line break") << record("A\\nB\\u0000C", "0", "0") << QStringLiteral("A\nB%1C").arg(QChar(0))
                                                << qint64(0) << qint64(0) << false;
        // Valid as a JSON number, but too large for a 64-bit integer. One such field sets the
        // whole record aside, and the name falls back to the folder's.
        QTest::newRow("beyond any integer") << record("Bio", "1e300", "0") << "" << qint64(-1) << qint64(0) << true;
        QTest::newRow("fraction") << record("Bio", "2.5", "0") << "" << qint64(-1) << qint64(0) << true;
        QTest::newRow("text index") << record("Bio", "\"3\"", "0") << "" << qint64(-1) << qint64(0) << true;
        QTest::newRow("null index") << record("Bio", "null", "0") << "" << qint64(-1) << qint64(0) << true;
        // A missing list of links is not taken as an empty one: the record does not decode and is
        // set aside.
        QTest::newRow("no links") << QByteArray("{\"id\":\"P\",\"name\":\"Bio\",\"colorIndex\":1,\"symbolIndex\":1}")
                                  << "" << qint64(-1) << qint64(0) << true;
        QTest::newRow("link without id") << record("Bio", "1", "1", "[{\"title\":\"x\",\"urlString\":\"y\"}]") << ""
                                         << qint64(-1) << qint64(0) << true;
        QTest::newRow("an array") << QByteArray("[1,2,3]") << "" << qint64(-1) << qint64(0) << true;
        QTest::newRow("empty file") << QByteArray("") << "" << qint64(-1) << qint64(0) << true;
        // The first 30 bytes end inside the key "colorIndex", like a file whose writing was
        // interrupted.
        QTest::newRow("cut off") << record("Bio", "1", "1").left(30) << "" << qint64(-1) << qint64(0) << true;
        // The bytes FF and FE do not occur in UTF-8 at all, so the text cannot be decoded.
        QTest::newRow("not UTF-8") << QByteArray("{\"id\":\"\xff\xfe\"}") << "" << qint64(-1) << qint64(0) << true;
        // A hundred thousand opening brackets and none that closes. A parser calling itself once
        // per bracket without a limit could use up the stack, so this has to end as an ordinary
        // error.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << "" << qint64(-1) << qint64(0) << true;
    }

    void handEditedRecordsNeverBreakTheList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(qint64, color);
        QFETCH(qint64, symbol);
        QFETCH(bool, setAside);
        // The one file besides the record is what the item count and the board's file count below
        // are expected to show.
        const QString folder = makeProject(QStringLiteral("Hand"), json, {QStringLiteral("a.pdf")});
        ProjectListModel model(prefs(), m_root);
        checkModel(&model);
        model.reload();
        QCOMPARE(model.count(), 1);
        // A copy and not a reference, because the cycle calls at the end change the list and the
        // old indices are still needed for comparison.
        const ProjectListModel::Project shown = model.projects().first();
        QCOMPARE(shown.name, name.isEmpty() ? QStringLiteral("Hand") : name);
        // A replacement record gets a random colour, so only its range can be checked. In the
        // other rows the wrapped index is known.
        if (color < 0)
            QVERIFY(shown.colorIndex >= 0 && shown.colorIndex < 12);
        else
            QCOMPARE(shown.colorIndex, color);
        QCOMPARE(shown.symbolIndex, symbol);
        // A record set aside is kept beside the new one, but is neither counted nor shown on the board.
        QCOMPARE(shown.itemCount, qint64(1));
        // The pattern matches the name a record gets when it is set aside. One such file is
        // expected for a bad record and none for a readable one.
        const QStringList aside = QDir(folder).entryList({QStringLiteral("project.json.bad-*")}, QDir::Files);
        QCOMPARE(aside.size(), setAside ? 1 : 0);
        ProjectBoardModel board;
        checkModel(&board, board.quizPicks());
        board.setFolder(folder);
        QCOMPARE(board.fileCount(), 1);
        // Links take the first rows, so the row numbered by the link count is the first file. With
        // the one link of the "odd link text" row that is row 1, otherwise row 0.
        QCOMPARE(board.data(board.index(board.linkCount()), ProjectBoardModel::PathRole).toString(), folder + QStringLiteral("/a.pdf"));
        // The bytes set aside must equal those written, so that whoever edited the record by hand
        // can still recover it.
        if (setAside)
            QCOMPARE(readAll(folder + u'/' + aside.first()), json);

        // Changing the look works from any of these records and stays inside the lists.
        model.cycleColor(folder);
        model.cycleSymbol(folder);
        const ProjectListModel::Project &changed = model.projects().first();
        // The step starts from the index shown, not from the raw one in the record: a stored
        // INT64_MAX shows as 7 and moves on to 8, and 12 goes back to 0.
        QCOMPARE(changed.colorIndex, (shown.colorIndex + 1) % CardAppearance::PaletteSize);
        QCOMPARE(changed.symbolIndex, (shown.symbolIndex + 1) % CardAppearance::BaseSymbolCount);
    }

    // A record that is too large, or that is no plain file, is never read whole (or at all).
    void recordsThatCouldExhaustTheMachineAreNotRead()
    {
        // Valid JSON, but far past the limit: its name alone is 5 MB.
        const QString big = makeProject(QStringLiteral("Big"), record(QString(5 * 1024 * 1024, u'n'), "1", "1"));
        // The null record leaves the name "project.json" free, so that something other than a
        // plain file can be put there. The next two projects do the same.
        const QString asDirectory = makeProject(QStringLiteral("Dir"), QByteArray());
        QVERIFY(QDir().mkpath(asDirectory + QStringLiteral("/project.json/inside")));
        const QString pipe = makeProject(QStringLiteral("Pipe"), QByteArray());
        // Opening a pipe for reading waits until someone writes to it. If the model tried, the
        // test would hang instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe + QStringLiteral("/project.json")).constData(), 0600), 0);
        const QString device = makeProject(QStringLiteral("Zero"), QByteArray());
        // A link to a device that delivers zeros without end. Its reported size is no guide, so
        // reading up to the end would not finish.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device + QStringLiteral("/project.json")));

        ProjectListModel model(prefs(), m_root);
        checkModel(&model);
        model.reload();
        QCOMPARE(model.count(), 4);
        for (const ProjectListModel::Project &project : model.projects()) {
            // With no record that could be used, each of the four shows its folder's name and a
            // colour from the range for new records.
            QCOMPARE(project.name, QFileInfo(project.folder).fileName());
            QVERIFY(project.colorIndex >= 0 && project.colorIndex < 12);
        }
        // The large record is a plain file, so it is set aside like one that does not decode, and
        // a new one can take its place.
        QCOMPARE(QDir(big).entryList({QStringLiteral("project.json.bad-*")}, QDir::Files).size(), 1);
        // The others are left as they are: not ours to replace.
        QVERIFY(QFileInfo(asDirectory + QStringLiteral("/project.json/inside")).isDir());
        QVERIFY(QFileInfo(pipe + QStringLiteral("/project.json")).exists());
        QVERIFY(QFileInfo(device + QStringLiteral("/project.json")).isSymLink());
        // A rename never writes over a record it could not read.
        QVERIFY(!model.renameProject(asDirectory, QStringLiteral("New")));
        // The rename fails with a reason, because going on with default values would replace
        // whatever stands at "project.json".
        QCOMPARE(model.errorMessage(), QStringLiteral("The project couldn’t be renamed: its “project.json” can’t be read."));
        QVERIFY(!model.errorMessage().contains(u'\n'));
    }

    void cyclingStepsThroughTheListsAndCountsVersions()
    {
        // The record starts on the last entry of both lists, colour 12 of 13 and symbol 6 of 7, so
        // one step must bring each back to 0.
        const QString folder = makeProject(QStringLiteral("P"), record("P", "12", "6"));
        ProjectListModel model(prefs(), m_root);
        checkModel(&model);
        QSignalSpy versions(&model, &ProjectListModel::projectsVersionChanged);
        model.cycleColor(folder);
        model.cycleSymbol(folder);
        // Read from disk rather than from the model, to show that the step was saved.
        QCOMPARE(ProjectMeta::loadOrCreate(folder).colorIndex, qint64(0));
        QCOMPARE(ProjectMeta::loadOrCreate(folder).symbolIndex, qint64(0));
        // The longer symbol list goes on past 6.
        prefs().setBool(QString::fromLatin1(LibraryKeys::SymbolsPlus), true);
        // The record is changed behind the model's back and the model is not told. The two steps
        // that follow must therefore start from the file and not from what the list last held.
        ProjectMeta meta = ProjectMeta::loadOrCreate(folder);
        meta.symbolIndex = 6;
        meta.colorIndex = std::numeric_limits<qint64>::max();
        QVERIFY(meta.save(folder));
        model.cycleSymbol(folder);
        model.cycleColor(folder);
        // With the longer list in use, 6 is no longer the last symbol and 7 follows it.
        QCOMPARE(ProjectMeta::loadOrCreate(folder).symbolIndex, qint64(7));
        QCOMPARE(ProjectMeta::loadOrCreate(folder).colorIndex, qint64(8)); // INT64_MAX shows as 7, so 8 follows
        // Four steps so far, and one change signal for each of them.
        QCOMPARE(model.projectsVersion(), 4);
        QCOMPARE(versions.size(), 4);
        // A path that is no project changes nothing, the list is read again all the same.
        const QString outside = m_root + QStringLiteral("/Loose");
        QDir().mkpath(outside);
        // The first path lies outside "Projects" and the second is the library itself. Neither may
        // gain a "project.json" merely because it was asked for.
        model.cycleColor(outside);
        model.cycleColor(m_root);
        QVERIFY(!QFileInfo::exists(outside + QStringLiteral("/project.json")));
        QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/project.json")));
        // Both refused steps counted as well, taking the version from 4 to 6, because the list was
        // read again.
        QCOMPARE(model.projectsVersion(), 6);
    }

    // The cards draw the card palette's colour and the card symbol list's symbol, as the quiz cards do.
    void cardsUseTheCardPaletteAndSymbols()
    {
        // Colour 12 is the last of the palette, and symbol 20 lies past the short list but inside
        // the long one, so the two lists give different symbols for the same record.
        const QString folder = makeProject(QStringLiteral("9A3E5C71-2B4D-4F68-8E10-C7D2B6A40F93"), record("Pottery", "12", "20"));
        ProjectListModel model(prefs(), m_root);
        checkModel(&model);
        model.reload();
        const CardAppearance appearance(prefs());
        // Asks for row 0 on each call, so after the reload below it gives the new values and not
        // the ones seen before.
        const auto shown = [&](ProjectListModel::Role role) { return model.data(model.index(0), role); };
        QCOMPARE(model.paletteSize(), qint64(appearance.cardPalette().size()));
        QCOMPARE(shown(ProjectListModel::ColorRole).value<QColor>(), appearance.cardPalette().at(12));
        // The short list has 7 symbols, and 20 % 7 is 6.
        QCOMPARE(shown(ProjectListModel::SymbolRole).toString(), CardAppearance::cardSymbols(false).at(20 % 7).name);
        prefs().setBool(QString::fromLatin1(LibraryKeys::SymbolsPlus), true);
        // The list is read again after the setting changed, and index 20 then needs no wrapping.
        model.reload();
        QCOMPARE(model.symbolCount(), qint64(CardAppearance::AllSymbolCount));
        QCOMPARE(shown(ProjectListModel::SymbolRole).toString(), CardAppearance::cardSymbols(true).at(20).name);
        QCOMPARE(shown(ProjectListModel::ItemCountTextRole).toString(), QStringLiteral("0 items"));
        // The same by folder, for the library list's rows.
        const QVariantMap byFolder = model.project(folder);
        QCOMPARE(byFolder.value(QStringLiteral("symbol")), shown(ProjectListModel::SymbolRole));
        QCOMPARE(byFolder.value(QStringLiteral("name")).toString(), QStringLiteral("Pottery"));
        // A folder the list does not hold gives an empty map, so a caller can test for that
        // instead of checking each value.
        QVERIFY(model.project(projects() + QStringLiteral("/Q")).isEmpty());
    }

    void createAndRenameUseTheCoreRules()
    {
        ProjectListModel model(prefs(), m_root);
        checkModel(&model);
        // A name made of spaces, a line break and a tab is blank: the call returns an empty path
        // and makes no folder.
        QCOMPARE(model.createProject(QStringLiteral(" \n\t")), QString());
        QCOMPARE(QDir(projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
        // The version went up although nothing was created, so it counts attempts that read the
        // list again and not just changes on disk.
        QCOMPARE(model.projectsVersion(), 1);

        // Created before "Art" and with spaces around the name, so the checks below can tell
        // sorting by name from order of creation, and a trimmed name from a raw one.
        const QString zoo = model.createProject(QStringLiteral("  zoology \n"));
        const QString art = model.createProject(QStringLiteral("Art"));
        // The folder is named by a fresh UUID and not by the project's name. Renaming can then
        // leave the folder where it is, and paths held elsewhere stay valid.
        QVERIFY(!QUuid::fromString(QFileInfo(zoo).fileName()).isNull());
        QCOMPARE(model.projects().size(), 2);
        QCOMPARE(model.projects().at(0).name, QStringLiteral("Art"));
        QCOMPARE(model.projects().at(1).name, QStringLiteral("zoology"));
        QCOMPARE(model.projects().at(0).itemCount, qint64(0));
        QCOMPARE(ProjectListModel::itemCountText(0), QStringLiteral("0 items"));
        QCOMPARE(ProjectListModel::itemCountText(1), QStringLiteral("1 item"));
        QCOMPARE(ProjectListModel::itemCountText(12), QStringLiteral("12 items"));

        // Renaming changes the record only, and the project moves to its new place.
        QVERIFY(model.renameProject(art, QStringLiteral("Zulu")));
        QVERIFY(QFileInfo(art).isDir());
        // "Zulu" sorts after "zoology", so the project moves from first to second place while its
        // path stays the same.
        QCOMPARE(model.projects().at(1).folder, art);
        QCOMPARE(model.projects().at(1).name, QStringLiteral("Zulu"));
        // A blank name changes nothing.
        QVERIFY(model.renameProject(art, QStringLiteral("   ")));
        // A blank name makes the call succeed without a change, unlike createProject(), which
        // returns an empty path for one.
        QCOMPARE(ProjectMeta::loadOrCreate(art).name, QStringLiteral("Zulu"));

        // Only folders directly inside "Projects" are projects.
        const QByteArray before = readAll(zoo + QStringLiteral("/project.json"));
        // The paths are the library itself, "Projects" itself, one that climbs out through "..",
        // the temporary directory and a folder that does not exist. The third begins inside
        // "Projects", so comparing the start of the text would not be enough to refuse it.
        for (const QString &elsewhere : QStringList{m_root, projects(), zoo + QStringLiteral("/../../Archive"),
                                         m_dir.path(), m_root + QStringLiteral("/Projects/missing")}) {
            QVERIFY2(!model.renameProject(elsewhere, QStringLiteral("X")), qPrintable(elsewhere));
            QVERIFY(!QFileInfo::exists(elsewhere + QStringLiteral("/project.json")) || elsewhere.endsWith(u"missing"));
        }
        // The real project was used to build one of those paths, and its record must not have
        // changed by a byte.
        QCOMPARE(readAll(zoo + QStringLiteral("/project.json")), before);
    }

    // Deleting a project is for good, so one that holds anything asks first and says what goes.
    void deletingAProjectAsksFirst()
    {
        QStringList quizzes;
        for (int i = 0; i < 12; ++i)
            quizzes << QStringLiteral("q%1.lumoret").arg(i);
        // The folder is called "U3" and the record "Unit 3", so the question shows which of the
        // two names it uses.
        const QString unit = makeProject(QStringLiteral("U3"), record("Unit 3", "1", "1"), quizzes);
        ProjectListModel model(prefs(), m_root);
        checkModel(&model);
        model.reload();
        QSignalSpy pending(&model, &ProjectListModel::pendingDeleteChanged);

        // False means that the folder is still there and a question is pending; true would mean
        // that it has been deleted already.
        QVERIFY(!model.requestDelete(unit));
        QCOMPARE(model.pendingDeleteQuestion(), QStringLiteral("Delete “Unit 3” and its 12 quizzes?"));
        QCOMPARE(model.pendingDeleteCount(), qint64(12));
        QVERIFY(QFileInfo(unit).isDir());
        model.cancelDelete();
        QVERIFY(model.pendingDeletePath().isEmpty());
        // Cancelling cleared the pending path, so a confirmation that comes afterwards has nothing
        // to act on and must delete nothing.
        QVERIFY(!model.confirmDelete());
        QVERIFY(QFileInfo(unit).isDir());

        QVERIFY(!model.requestDelete(unit));
        QVERIFY(model.confirmDelete());
        QVERIFY(!QFileInfo::exists(unit));
        QCOMPARE(model.count(), 0);
        // One signal each for asking, cancelling, asking again and confirming.
        QCOMPARE(pending.size(), 4);

        // An empty project goes at once.
        const QString empty = makeProject(QStringLiteral("E"), record("Empty", "1", "1"));
        // The project still has its "project.json". That record is not counted as contents, or an
        // empty project would have to ask too.
        QVERIFY(model.requestDelete(empty));
        QVERIFY(!QFileInfo::exists(empty));

        // A link out of the project is removed, its target is not.
        const QString outside = m_dir.path() + QStringLiteral("/keep-") + QFileInfo(m_root).fileName();
        // The folder lies beside the library and takes its name from it, so runs do not share it.
        QVERIFY(writeFile(outside + QStringLiteral("/precious.txt"), "keep"));
        const QString linked = makeProject(QStringLiteral("L"), record("Linked", "1", "1"));
        QVERIFY(QFile::link(outside, linked + QStringLiteral("/shortcut")));
        // The link counts as one file. What its target holds is not counted, since it would not
        // go.
        QVERIFY(!model.requestDelete(linked));
        QCOMPARE(model.pendingDeleteQuestion(), QStringLiteral("Delete “Linked” and its 1 file?"));
        // Removing the tree must delete the link itself and not follow it, or the file outside the
        // library would be lost.
        QVERIFY(model.confirmDelete());
        QVERIFY(!QFileInfo::exists(linked));
        QCOMPARE(readAll(outside + QStringLiteral("/precious.txt")), QByteArray("keep"));

        // Never anything outside "Projects".
        QVERIFY(!model.requestDelete(outside));
        // A refused path leaves no question behind, so a later confirmation could not delete it
        // either.
        QVERIFY(model.pendingDeletePath().isEmpty());
        QVERIFY(QFileInfo::exists(outside));
    }

    // A library folder is deleted for good too: the same question first.
    void libraryFoldersAskBeforeGoing()
    {
        // LibraryScreenState is not given a folder, so the library has to be set for the whole
        // program before one is made.
        LibraryRoot::setCustomLibraryFolder(m_root);
        const QString unit = m_root + QStringLiteral("/Unit 3");
        // The twelve quizzes lie in twelve separate subfolders, so the count in the question has
        // to come from the whole tree.
        for (int i = 0; i < 12; ++i)
            QVERIFY(writeFile(unit + QStringLiteral("/Week %1/q.lumoret").arg(i), "{}"));
        const QString empty = m_root + QStringLiteral("/Empty");
        QVERIFY(QDir().mkpath(empty));
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        QSignalSpy asked(&state, &LibraryScreenState::deleteFolderAlertOpened);
        QVERIFY(!state.requestDeleteFolder(unit));
        QCOMPARE(asked.count(), 1);
        // Taking the entry out of the spy leaves it empty, so the first entry after the second
        // request is the second alert. The alert's model travels as the signal's argument.
        auto *alert = asked.takeFirst().first().value<DeleteFolderAlertModel *>();
        QCOMPARE(alert->question(), QStringLiteral("Delete “Unit 3” and its 12 quizzes?"));
        QCOMPARE(alert->folder(), unit);
        alert->dismiss(); // "Cancel"
        QVERIFY(QFileInfo(unit + QStringLiteral("/Week 0/q.lumoret")).exists());
        QVERIFY(!state.requestDeleteFolder(unit));
        // Asking again gives an alert of its own, and it is confirming this one that removes the
        // folder.
        asked.takeFirst().first().value<DeleteFolderAlertModel *>()->confirm();
        QVERIFY(!QFileInfo::exists(unit));
        // An empty folder goes without a question, and true tells the caller that it is already
        // gone.
        QVERIFY(state.requestDeleteFolder(empty));
        QVERIFY(!QFileInfo::exists(empty));
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    // Project folders added or removed by a file manager or a sync tool show, or go, after Reload; a board
    // asked for a folder gone meanwhile does not open empty: the library says why and drops the project.
    void reloadRereadsTheProjects()
    {
        LibraryRoot::setCustomLibraryFolder(m_root);
        // Folders named as the app names them, so a message showing the folder instead of the name shows.
        const QString biology = makeProject(QStringLiteral("5D0B39E4-7C1A-4F7E-9B21-3A6E0C8D4F12"),
                                            record(QStringLiteral("Biology"), "0", "0"));
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        // Collects the names from the list as it is at the moment of the call, so the same lambda
        // serves before and after a reload.
        const auto shown = [&state] {
            QStringList names;
            for (const ProjectListModel::Project &project : state.projects()->projects())
                names << project.name;
            return names;
        };
        // The list is filled when the state is made, without a call to reload().
        QCOMPARE(shown(), QStringList{QStringLiteral("Biology")});

        // Removed directly on disk, so the state is not told and finds out when it next reads the
        // folders.
        QVERIFY(QDir(biology).removeRecursively());
        const QString chemistry = makeProject(QStringLiteral("A47C2E90-1B3D-4E55-8F06-D2C9B7E31A48"),
                                              record(QStringLiteral("Chemistry"), "0", "0"));
        state.reload();
        QCOMPARE(shown(), QStringList{QStringLiteral("Chemistry")});

        QVERIFY(QDir(chemistry).removeRecursively());
        // Counts requests to show a sheet. It has to stay at 0, or a board for a missing folder
        // would have been opened.
        QSignalSpy sheets(&state, &LibraryScreenState::sheetRequested);
        QVERIFY(!state.openProjectBoard(chemistry));
        QCOMPARE(sheets.count(), 0);
        // The record went with the folder, so the name can come only from the list read earlier.
        QCOMPARE(state.libraryError(), QStringLiteral("The project \u201CChemistry\u201D is no longer in the library."));
        QVERIFY(shown().isEmpty());
        LibraryRoot::setCustomLibraryFolder(std::nullopt);

        // Renaming or deleting one gone since the list was read names it the same way.
        for (const bool deleting : {false, true}) {
            // A new list for each round, so no message or project is left over from the other
            // operation.
            ProjectListModel list(prefs(), m_root);
            checkModel(&list);
            const QString physics = makeProject(QStringLiteral("E1F6A2B3-9C84-4D07-A5E2-6B0F3C7D9E21"),
                                                record(QStringLiteral("Physics"), "0", "0"));
            // Has to happen while the folder still exists, as this is where the list learns the
            // name "Physics" that the message uses later.
            list.reload();
            QVERIFY(QDir(physics).removeRecursively());
            // One of the two calls is made in a round. Both must fail and leave the same message.
            QVERIFY(deleting ? !list.requestDelete(physics) : !list.renameProject(physics, QStringLiteral("Astronomy")));
            QCOMPARE(list.errorMessage(), QStringLiteral("The project \u201CPhysics\u201D no longer exists."));
        }
    }

    // Whatever the user does with a project whose folder went behind the library's back, the library says
    // so by the name the list showed, never the folder's id, opens nothing and makes no folder again.
    void goneProjectNamedByItsName_data()
    {
        // Two ways to reach a missing project, expected to end in the same message and the same
        // state.
        QTest::addColumn<bool>("renaming");
        QTest::newRow("open its board") << false;
        QTest::newRow("rename it") << true;
    }
    void goneProjectNamedByItsName()
    {
        QFETCH(bool, renaming);
        LibraryRoot::setCustomLibraryFolder(m_root);
        const QString id = QStringLiteral("7B3E9A10-2C4D-4F8B-A1E6-5D9C0B2F7E43");
        const QString folder = makeProject(id, record(QStringLiteral("Geology"), "0", "0"));
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        // The project has to be listed before its folder is removed, otherwise there would be no
        // name to report.
        QCOMPARE(state.projects()->projects().size(), 1);
        QVERIFY(QDir(folder).removeRecursively());

        QSignalSpy sheets(&state, &LibraryScreenState::sheetRequested);
        QSignalSpy alerts(&state, &LibraryScreenState::projectNameAlertOpened);
        if (renaming)
            QVERIFY(!state.openRenameProject(folder));
        else
            QVERIFY(!state.openProjectBoard(folder));
        QCOMPARE(state.libraryError(), QStringLiteral("The project \u201CGeology\u201D is no longer in the library."));
        // Neither count can be negative, so a sum of 0 means that neither the board nor the rename
        // form was asked for.
        QCOMPARE(sheets.count() + alerts.count(), 0);
        // The failed attempt also read the list again, so the missing project is no longer
        // offered.
        QVERIFY(state.projects()->projects().isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    void deleteQuestionsNameWhatGoes_data()
    {
        QTest::addColumn<qint64>("quizzes");
        QTest::addColumn<qint64>("files");
        QTest::addColumn<qint64>("links");
        QTest::addColumn<QString>("question");
        QTest::newRow("quizzes") << qint64(12) << qint64(0) << qint64(0) << "Delete “Unit 3” and its 12 quizzes?";
        QTest::newRow("one quiz") << qint64(1) << qint64(0) << qint64(0) << "Delete “Unit 3” and its 1 quiz?";
        QTest::newRow("files") << qint64(0) << qint64(3) << qint64(0) << "Delete “Unit 3” and its 3 files?";
        // Beside quizzes the remaining files are called "other files"; on their own, as in the row
        // above, they are simply "files".
        QTest::newRow("both") << qint64(2) << qint64(1) << qint64(0)
                              << "Delete “Unit 3” and its 2 quizzes and 1 other file?";
        // Three parts are joined by a comma and a final "and", and each part chooses singular or
        // plural by its own number.
        QTest::newRow("all three") << qint64(1) << qint64(2) << qint64(3)
                                   << "Delete “Unit 3” and its 1 quiz, 2 other files and 3 links?";
        // With nothing to count, the words "and its" go as well, not just the numbers.
        QTest::newRow("nothing") << qint64(0) << qint64(0) << qint64(0) << "Delete “Unit 3”?";
    }

    void deleteQuestionsNameWhatGoes()
    {
        QFETCH(qint64, quizzes);
        QFETCH(qint64, files);
        QFETCH(qint64, links);
        QFETCH(QString, question);
        // The counts are filled in by hand, so the wording is tested apart from the counting,
        // which deletePlanCountsTheWholeTree() covers.
        DeletePlan plan;
        plan.name = QStringLiteral("Unit 3");
        plan.quizzes = quizzes;
        plan.otherFiles = files;
        plan.links = links;
        QCOMPARE(plan.question(), question);
        // One item of whatever kind is enough to ask; the plan goes ahead unasked exactly when all
        // three counts are 0.
        QCOMPARE(plan.needsConfirmation(), quizzes + files + links > 0);
    }

    void deletePlanCountsTheWholeTree()
    {
        const QString folder = m_root + QStringLiteral("/Unit 3");
        // The quizzes are "a.lumoret", "b.LUMORETN", "c.apkg", the bundle and the one in
        // "Archive", which makes 5. "notes.txt" and ".hidden" are the 2 other files.
        for (const char *file : {"a.lumoret", "Sub/b.LUMORETN", "Sub/Deeper/c.apkg", "Sub/notes.txt", ".hidden",
                                 "B.lumoretbundle/content.json", "B.lumoretbundle/media/x.png", "Archive/old.lumoret"})
            QVERIFY(writeFile(folder + u'/' + QString::fromLatin1(file), "x"));
        // The line break in the name must appear in the question as a backslash and an "n", so
        // that the question stays on one line.
        const DeletePlan plan = DeletePlan::forFolder(folder, QStringLiteral("Unit 3\nwith a line break"));
        QCOMPARE(plan.quizzes, qint64(5)); // the bundle counts once
        QCOMPARE(plan.otherFiles, qint64(2));
        QCOMPARE(plan.question(), QStringLiteral("Delete “Unit 3\\nwith a line break” and its 5 quizzes and 2 other files?"));
    }

    // The board: links first, in the order they were added; then the files by name, whatever their kind.
    void boardListsLinksThenFilesByName()
    {
        // No record is written, so the board has to manage with a folder that has none. The bundle
        // is a folder and must still appear as a single entry.
        const QString folder = makeProject(QStringLiteral("B"), QByteArray(),
                                           {QStringLiteral("b.pdf"), QStringLiteral("A.png"), QStringLiteral(".hidden"),
                                            QStringLiteral("Quiz.LUMORETN"), QStringLiteral("B.lumoretbundle/c.json")});
        ProjectBoardModel board;
        checkModel(&board, board.quizPicks());
        board.setFolder(folder);
        QCOMPARE(board.title(), QStringLiteral("B"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/project.json"))); // made on first display
        // The spaces and line break around both texts are trimmed, so the caption below is "Zeta".
        QVERIFY(board.addLink(QStringLiteral(" Zeta \n"), QStringLiteral(" https://z.example.org ")));
        QVERIFY(board.addLink(QString(), QStringLiteral("alpha.example.org")));
        // A title alone is not enough: without an address the link is refused.
        QVERIFY(!board.addLink(QStringLiteral("No address"), QStringLiteral("  \n")));
        QVERIFY(!ProjectBoardModel::canAddLink(QStringLiteral("   ")));
        QVERIFY(ProjectBoardModel::canAddLink(QStringLiteral(" x")));

        QStringList captions;
        QList<ProjectBoardModel::Kind> kinds;
        // Entries are read in the order of the rows, so the two lists built here check order,
        // captions and kinds together.
        for (const ProjectBoardModel::Entry &entry : board.entries()) {
            captions << entry.caption;
            kinds << entry.kind;
        }
        using K = ProjectBoardModel::Kind;
        // "Zeta" stays first although it would sort last, as links keep the order they were added
        // in. Capitals do not split the files into groups: "b" comes before "Quiz". A caption
        // drops the suffix, but ".hidden" has none and is kept whole.
        QCOMPARE(captions, (QStringList{"Zeta", "alpha.example.org", ".hidden", "A", "B", "b", "Quiz"}));
        QCOMPARE(kinds, (QList<K>{K::link, K::link, K::other, K::image, K::other, K::pdf, K::quiz}));
        QCOMPARE(board.linkCount(), 2);
        // Five, although the folder now also holds the "project.json" made on display: the board
        // does not list its own record.
        QCOMPARE(board.fileCount(), 5);
        QCOMPARE(board.entries().at(1).link.urlString, QStringLiteral("alpha.example.org")); // stored as typed
    }

    void boardKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");
        using K = ProjectBoardModel::Kind;
        // The kind follows from the name alone, so no files are needed for these rows.
        QTest::newRow("PDF in capitals") << "notes.PDF" << int(K::pdf) << "doc.richtext.fill" << "red";
        QTest::newRow("HEIC") << "photo.HEIC" << int(K::image) << "photo.fill" << "teal";
        QTest::newRow("quiz in capitals") << "Algebra.LUMORETN" << int(K::quiz) << "graduationcap.fill" << "indigo";
        QTest::newRow("anki") << "deck.apkg" << int(K::quiz) << "graduationcap.fill" << "indigo";
        // On the board a bundle counts as an ordinary file, although a delete plan counts it as a
        // quiz.
        QTest::newRow("bundle") << "Set.lumoretbundle" << int(K::other) << "doc.fill" << "gray";
        QTest::newRow("no extension") << "README" << int(K::other) << "doc.fill" << "gray";
        // The name starts with its only dot, so there is no suffix and the file is no quiz.
        QTest::newRow("hidden") << ".lumoret" << int(K::other) << "doc.fill" << "gray";
        // The last suffix, "gz", decides, and it belongs to no known kind.
        QTest::newRow("double extension") << "a.tar.gz" << int(K::other) << "doc.fill" << "gray";
    }

    void boardKinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, symbol);
        QFETCH(QString, color);
        const auto k = ProjectBoardModel::kindOf(name);
        QCOMPARE(int(k), kind);
        QCOMPARE(ProjectBoardModel::symbolName(k), symbol);
        QCOMPARE(ProjectBoardModel::tileColorName(k), color);
    }

    // Links from "project.json" open only as web or mail addresses; one that is no address is shared as its
    // text, never as the project folder.
    void boardLinksOpenAndShareSafely_data()
    {
        QTest::addColumn<QString>("urlText");
        QTest::addColumn<QString>("opened"); // "" : not opened
        QTest::addColumn<int>("shareKind");
        using S = ProjectBoardModel::ShareKind;
        QTest::newRow("https") << "https://example.org" << "https://example.org" << int(S::link);
        QTest::newRow("mailto") << "mailto:a@example.org" << "mailto:a@example.org" << int(S::link);
        QTest::newRow("bare host") << "example.org/page" << "https://example.org/page" << int(S::link);
        // Text that is no address is not opened, but it can still be passed on as text. The four
        // rows after it fall back to text in the same way.
        QTest::newRow("text") << "see the handout" << "" << int(S::text);
        QTest::newRow("file") << "file:///etc/passwd" << "" << int(S::text);
        QTest::newRow("local path") << "/usr/bin/xterm" << "" << int(S::text);
        QTest::newRow("script") << "javascript:alert(1)" << "" << int(S::text);
        QTest::newRow("custom scheme") << "smb://server/share" << "" << int(S::text);
    }

    void boardLinksOpenAndShareSafely()
    {
        QFETCH(QString, urlText);
        QFETCH(QString, opened);
        QFETCH(int, shareKind);
        // The address goes into the JSON unescaped, so a row must not contain quotes or
        // backslashes.
        const QString folder = makeProject(QStringLiteral("L"),
            record("L", "0", "0", "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"title\":\"T\",\"urlString\":\""
                                      + urlText.toUtf8() + "\"}]"));
        ProjectBoardModel board;
        checkModel(&board, board.quizPicks());
        board.setFolder(folder);
        QCOMPARE(board.linkCount(), 1);
        // The id is read back from the model, as a board row would pass it on.
        const QString id = board.data(board.index(0), ProjectBoardModel::LinkIdRole).toString();
        QSignalSpy urls(&board, &ProjectBoardModel::openUrlRequested);
        QSignalSpy external(&board, &ProjectBoardModel::openExternallyRequested);
        QCOMPARE(board.openLink(id), !opened.isEmpty());
        // The role that tells the board whether a link opens has to agree with what opening it
        // really does.
        QCOMPARE(board.data(board.index(0), ProjectBoardModel::OpensRole).toBool(), !opened.isEmpty());
        QCOMPARE(urls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(urls.first().first().toUrl().toString(), opened);
        else
            QCOMPARE(board.errorMessage(), QStringLiteral("“%1” isn’t a web or mail address, so it isn’t opened.").arg(urlText));
        // Links ask for opening through their own signal, so the one for local files must stay
        // silent in every row.
        QCOMPARE(external.size(), 0);

        board.shareLink(id);
        QCOMPARE(int(board.shareKind()), shareKind);
        if (board.shareKind() == ProjectBoardModel::ShareKind::text) {
            QCOMPARE(board.shareText(), urlText);
            // A text share leaves the address empty, so a receiver cannot pick up both or mistake
            // an empty address for a folder.
            QVERIFY(board.shareUrl().isEmpty());
        } else {
            QCOMPARE(board.shareUrl().toString(), opened);
        }
        QVERIFY(!board.shareUrl().isLocalFile());
        board.clearShare();
        QCOMPARE(board.shareKind(), ProjectBoardModel::ShareKind::none);

        board.deleteLink(id);
        QVERIFY(board.isEmpty());
        // Read from disk: the link is gone from the record and not just from the rows.
        QVERIFY(ProjectMeta::loadOrCreate(folder).links.isEmpty());
    }

    // A quiz opens in the player once the board has begun to close; every other file opens in the preview,
    // and reaches another program only through "Open with Default Application".
    void boardOpensQuizzesAndPreviewsTheRest()
    {
        const QString folder = makeProject(QStringLiteral("O"), QByteArray(),
                                           {QStringLiteral("q.lumoret"), QStringLiteral("doc.pdf"), QStringLiteral("tool.sh"),
                                            QStringLiteral("data.bin")});
        QVERIFY(writeFile(folder + QStringLiteral("/notes.txt"), "first line\nsecond"));
        // Ten bytes over the limit. The letters are ASCII, so bytes and characters agree and the
        // text shown must have exactly the limit's length.
        QVERIFY(writeFile(folder + QStringLiteral("/big.txt"), QByteArray(ProjectBoardModel::PreviewTextLimit + 10, 'a')));
        // The length is given because the data contains zero bytes, which would otherwise end it
        // early. The literal is split after "\x7f", since the "E" that follows would be read as
        // another hex digit.
        QVERIFY(writeFile(folder + QStringLiteral("/data.bin"), QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10)));
        QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.txt")).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.txt")));
        ProjectBoardModel board;
        checkModel(&board, board.quizPicks());
        board.setFolder(folder);
        // The spies are set up before the first item is opened, so requests sent at once are
        // counted along with the delayed ones.
        QSignalSpy close(&board, &ProjectBoardModel::closeRequested);
        QSignalSpy quiz(&board, &ProjectBoardModel::openInQuizRequested);
        QSignalSpy study(&board, &ProjectBoardModel::openInStudyRequested);
        QSignalSpy external(&board, &ProjectBoardModel::openExternallyRequested);

        const QString q = folder + QStringLiteral("/q.lumoret");
        board.openItem(q);
        QCOMPARE(close.size(), 1);
        QCOMPARE(quiz.size(), 0); // not before the board has begun to close
        QVERIFY(quiz.wait(1000));
        QCOMPARE(quiz.first().first().toString(), q);
        // Opening for study is delayed in the same way as opening the player.
        board.openStudyItem(q);
        QVERIFY(study.wait(1000));
        board.openStudyItem(folder + QStringLiteral("/doc.pdf")); // quizzes only
        // Gives a wrongly accepted request time to arrive. Without the wait the count would be
        // right merely because it was read too early.
        QTest::qWait(10);
        QCOMPARE(study.size(), 1);

        using P = ProjectBoardModel::PreviewKind;
        // Opens a file and returns the kind of preview it got. The preview is not closed in
        // between, so each file must replace all of what the one before it left.
        const auto preview = [&](const char *name) {
            board.openItem(folder + u'/' + QString::fromLatin1(name));
            return board.preview()->kind();
        };
        QCOMPARE(preview("doc.pdf"), P::pdf);
        QCOMPARE(preview("notes.txt"), P::text);
        QCOMPARE(board.preview()->text(), QStringLiteral("first line\nsecond"));
        QVERIFY(!board.preview()->truncated());
        QCOMPARE(preview("big.txt"), P::text);
        QVERIFY(board.preview()->truncated());
        QCOMPARE(qint64(board.preview()->text().size()), ProjectBoardModel::PreviewTextLimit);
        QCOMPARE(preview("tool.sh"), P::text); // a script is shown, never run
        QCOMPARE(preview("data.bin"), P::none);
        QCOMPARE(preview("pipe.txt"), P::none); // never read: it would block
        QCOMPARE(preview("zero.txt"), P::none); // never read: it never ends
        // A file that cannot be shown still gives its name, so the preview can say which file it
        // is about.
        QCOMPARE(board.preview()->title(), QStringLiteral("zero.txt"));
        QCOMPARE(external.size(), 0);
        QCOMPARE(quiz.size(), 1);

        // Acts on the file in the preview, which is "zero.txt" because that was opened last.
        board.openPreviewWithDefaultApplication();
        QCOMPARE(external.size(), 1);
        QCOMPARE(external.first().first().toUrl(), QUrl::fromLocalFile(folder + QStringLiteral("/zero.txt")));
        board.closePreview();
        // With the preview closed there is no file to hand over, so the count stays at 1.
        board.openPreviewWithDefaultApplication();
        QCOMPARE(external.size(), 1);

        // Only what the board lists.
        board.openItem(QStringLiteral("/etc/passwd"));
        // The preview was closed before, so an empty path shows that the unlisted file was not
        // taken up.
        QVERIFY(board.preview()->path().isEmpty());
    }

    void boardDeletesFilesAndAsksForFolders()
    {
        const QString folder = makeProject(QStringLiteral("D"), QByteArray(),
                                           {QStringLiteral("a.pdf"), QStringLiteral("Photos/1.png"), QStringLiteral("Photos/2.png"),
                                            QStringLiteral("Photos/old/3.png"), QStringLiteral("S.lumoretbundle/x.json"),
                                            QStringLiteral("Empty/.keep")});
        // makeProject() makes folders only along with a file inside, so the truly empty one is
        // made here.
        QDir().mkpath(folder + QStringLiteral("/Hollow"));
        ProjectBoardModel board;
        checkModel(&board, board.quizPicks());
        board.setFolder(folder);
        QVERIFY(board.deleteFile(folder + QStringLiteral("/a.pdf")));
        QVERIFY(board.deleteFile(folder + QStringLiteral("/S.lumoretbundle"))); // one quiz, like a file
        QVERIFY(board.deleteFile(folder + QStringLiteral("/Hollow")));          // nothing inside
        // The three pictures lie at two depths: two in the folder and one in "old".
        QVERIFY(!board.deleteFile(folder + QStringLiteral("/Photos")));
        QCOMPARE(board.pendingDeleteQuestion(), QStringLiteral("Delete “Photos” and its 3 files?"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Photos/old/3.png")));
        QVERIFY(board.confirmDelete());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Photos")));
        QVERIFY(!board.deleteFile(folder + QStringLiteral("/Empty"))); // a hidden file is a file
        // Takes back the question about "Empty", so it is not still pending when the refused paths
        // are tried.
        board.cancelDelete();
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Empty/.keep")));

        // Never anything the board does not list.
        const QString outside = m_root + QStringLiteral("/outside.pdf");
        QVERIFY(writeFile(outside, "x"));
        QVERIFY(!board.deleteFile(outside));
        // The record lies inside the project but is not listed, so being in the folder is not
        // enough. The next path leads back to the project folder itself through "..".
        QVERIFY(!board.deleteFile(folder + QStringLiteral("/project.json")));
        QVERIFY(!board.deleteFile(folder + QStringLiteral("/../D")));
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/project.json")));
        // Listing what remains shows that the allowed deletions took place and that nothing else
        // went with them.
        QCOMPARE(names(LibraryStorage::listFolder(folder)), QStringList{"Empty"});
    }

    // What changes the project tells the library (its counts); looking, opening and sharing do not.
    void boardReportsItsChanges()
    {
        const QString folder = makeProject(QStringLiteral("R"), QByteArray(), {QStringLiteral("a.txt")});
        const QString source = m_root + QStringLiteral("/b.pdf");
        QVERIFY(writeFile(source, "x"));
        ProjectBoardModel board;
        checkModel(&board, board.quizPicks());
        board.setFolder(folder);
        // Set up after setFolder(), so that making the missing record on first display is not
        // counted.
        QSignalSpy changed(&board, &ProjectBoardModel::contentChanged);
        board.openItem(folder + QStringLiteral("/a.txt"));
        board.shareFile(folder + QStringLiteral("/a.txt"));
        board.clearShare();
        QCOMPARE(changed.size(), 0);
        QVERIFY(board.addLink(QString(), QStringLiteral("example.org")));
        QVERIFY(board.importFile(source));
        QVERIFY(!board.importFile(QString(source + QStringLiteral(".missing"))));
        board.deleteLink(QUuid::createUuid().toString()); // no such link
        // Two signals for the link and the imported file. The missing source and the unknown link
        // changed nothing and add none.
        QCOMPARE(changed.size(), 2);
        board.deleteLink(board.data(board.index(0), ProjectBoardModel::LinkIdRole).toString());
        QVERIFY(board.deleteFile(folder + QStringLiteral("/a.txt")));
        QCOMPARE(changed.size(), 4);
        // "b.pdf" is what remains of the two files, after "a.txt" was deleted.
        QCOMPARE(board.fileCount(), 1);
        // With the link gone, row 0 is "b.pdf". Its tile takes the first colour of the quiz tags.
        QCOMPARE(board.data(board.index(0), ProjectBoardModel::TileColorRole).value<QColor>(), QColor(QuizTag::color(0)));
    }

    void boardAddsCopiesAndTheQuizPicker()
    {
        const QString folder = makeProject(QStringLiteral("C"), QByteArray());
        const QString quiz = m_root + QStringLiteral("/Algebra.lumoretn");
        QVERIFY(writeFile(quiz, "{}"));
        // A bundle is a folder but has to be offered as one quiz, under its own name and not that
        // of the file inside.
        QVERIFY(writeFile(m_root + QStringLiteral("/Set.lumoretbundle/data.json"), "{}"));
        QVERIFY(writeFile(m_root + QStringLiteral("/Archive/Old.lumoret"), "{}"));
        ProjectBoardModel board;
        checkModel(&board, board.quizPicks());
        board.setFolder(folder);
        // The first import passes a URL and the second a path, so both forms are covered with the
        // same source file.
        QVERIFY(board.importFile(QUrl::fromLocalFile(quiz)));
        QVERIFY(board.importFile(quiz));
        QVERIFY(QFileInfo::exists(quiz));
        QCOMPARE(board.fileCount(), 2);
        // The second copy may not replace the first. It gets a number before the suffix, and
        // exactly one file of that form is expected.
        QCOMPARE(names(LibraryStorage::listFolder(folder)).filter(QRegularExpression(QStringLiteral("^Algebra-\\d+\\.lumoretn$"))).size(), 1);
        QVERIFY(!board.importFile(QString(m_root + QStringLiteral("/missing.pdf"))));
        QCOMPARE(board.errorMessage(), QStringLiteral("“missing.pdf” doesn’t exist."));

        QuizPickListModel pick;
        QCOMPARE(pick.rowCount(), 0);
        QCOMPARE(QuizPickListModel::emptyText(), QStringLiteral("You don't have any quizzes in your library yet."));
        // Four files are found: "Algebra" and "Set" in the library itself, and the two copies of
        // "Algebra" imported into the project.
        pick.setFiles(ProjectBoardModel::availableQuizFiles(m_root));
        QStringList titles;
        for (int row = 0; row < pick.rowCount(); ++row)
            titles << pick.data(pick.index(row), QuizPickListModel::TitleRole).toString();
        titles.sort();
        // The board's own copies are library quizzes too; the archive is not searched.
        QCOMPARE(titles.size(), 4);
        QVERIFY(titles.contains(QStringLiteral("Algebra")));
        QVERIFY(titles.contains(QStringLiteral("Set")));
        QVERIFY(!titles.contains(QStringLiteral("Old")));
    }
};

// A core application without windows is enough for the models, and it still supplies the event
// loop that waiting for delayed signals needs.
QTEST_GUILESS_MAIN(TstProjects)
#include "tst_projects.moc"
