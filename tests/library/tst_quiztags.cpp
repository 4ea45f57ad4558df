/*
 * Tests the tag store, which keeps a tag list and a map from file name to tag ids as JSON bytes in
 * the preferences, together with the models that show and edit them. Store tests write through the
 * store or plant raw bytes, then compare what comes back, down to the exact bytes where a refused
 * write must leave them alone. Model tests act by row as a view would, then check the rows, the
 * stored values and how often the changed and dismissRequested signals fired. The shared
 * preferences join store and models, so they are cleared before every test and data row.
 */
#include "Json.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "QuizTagStore.h"
#include "TagChips.h"
#include "TagSheets.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

// The store's own key constants as strings, so that tests can read and overwrite the raw bytes
// beneath the store's functions.
const QString allTagsKey = QString::fromLatin1(QuizTagStore::AllTagsKey);
const QString assignmentsKey = QString::fromLatin1(QuizTagStore::AssignmentsKey);
// The two ends of the colour index range. Adding one to the larger overflows a signed 64-bit
// integer, so the cycling test uses it to show that the step is not a plain addition.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// The models below are constructed without a preferences argument yet have to see what a test
// stores, so tests and models must meet in the shared instance.
Preferences &prefs()
{
    return Preferences::shared();
}

// Builds a tag without storing it. Each call makes a fresh id, so two tags with the same name
// still count as different ones.
QuizTag tag(const QString &name, qint64 colorIndex = 0)
{
    return {QUuid::createUuid(), name, colorIndex};
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the names.
QStringList names(const QList<QuizTag> &tags)
{
    QStringList result;
    for (const QuizTag &t : tags)
        result.append(t.name);
    return result;
}

// Follows the list order too. For tags read from the store that is name order, not the order in
// which they were created.
QList<qint64> colors(const QList<QuizTag> &tags)
{
    QList<qint64> result;
    for (const QuizTag &t : tags)
        result.append(t.colorIndex);
    return result;
}

// An absent key gives a marker that is not JSON, so a missing value can't be mistaken for an empty
// one, and a before-and-after comparison also notices a key that has newly appeared.
QByteArray stored(const QString &key)
{
    return prefs().bytesValue(key).value_or(QByteArray("<absent>"));
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table for its
// namesake, which then runs once per row.
class TstQuizTags : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so colours
    // taken or files tagged in one row don't affect the next.
    void init()
    {
        TestSupport::clearPreferences(prefs());
    }

    // The stored values as another JSON reader sees them: compact, the three keys of a tag in order,
    // upper-case ids, and a file stripped of its only tag still listed with an empty array.
    void storedJsonLayout()
    {
        // On an empty list this tag gets colour 0 and the next one colour 1, which is why the
        // script expects colorIndex 1 for the tag that survives.
        const QuizTag exam = *QuizTagStore::createTag(prefs(), QStringLiteral("Exam/Test"));
        const QuizTag bio = *QuizTagStore::createTag(prefs(), QStringLiteral("Biología"));
        // Full paths go in, but the script finds the entries under the bare file names.
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {exam}, QStringLiteral("/lib/Only exam.lumoret")).ok());
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {bio, exam}, QStringLiteral("/lib/Both.lumoret")).ok());
        // Setting no tags still writes an entry, so the script expects this file with an empty
        // array rather than no key at all.
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {}, QStringLiteral("/lib/None.lumoret")).ok());
        // One call changes both stored values: the tag leaves the list, and its id leaves the
        // first two files, so one ends up empty and the other keeps a single id.
        QVERIFY(QuizTagStore::deleteTags(prefs(), exam.id).ok());

        // Splitting the input must give exactly two parts, so a newline inside either value
        // already fails the unpacking. The pairs hook keeps each object as a list of pairs, which
        // makes key order visible. The type check is needed because Python treats 1.0 and 1 as
        // equal. The file name "Only exam" contains a space of its own, so it is cut out before
        // the search for stray blanks.
        const QString check = QStringLiteral(R"(
import json, re, sys
tags_raw, assign_raw = sys.stdin.buffer.read().split(b'\n')
uuid = re.compile(r'^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$')
tags = json.loads(tags_raw, object_pairs_hook=lambda pairs: pairs)
assert len(tags) == 1, tags
assert [k for k, _ in tags[0]] == ['id', 'name', 'colorIndex'], tags
t = dict(tags[0])
assert uuid.match(t['id']) and t['id'] == sys.argv[1], t
assert t['name'] == 'Biología' and t['colorIndex'] == 1 and type(t['colorIndex']) is int, t
assert b' ' not in tags_raw and b'\n' not in tags_raw, tags_raw
assign = json.loads(assign_raw)
assert assign == {'Only exam.lumoret': [], 'Both.lumoret': [sys.argv[1]], 'None.lumoret': []}, assign
assert b' ' not in assign_raw.replace(b'Only exam', b'').replace(b'Both', b''), assign_raw
print('ok')
)");
        const TestSupport::ProcessResult result =
            TestSupport::run(TestSupport::python3(), {QStringLiteral("-c"), check, Json::uuidText(bio.id)},
                             stored(allTagsKey) + '\n' + stored(assignmentsKey));
        // A failed assertion makes Python exit with a non-zero code and write its traceback to the
        // error stream, which becomes the failure message here.
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QCOMPARE(result.out.trimmed(), QByteArray("ok"));
    }

    // A new tag takes the lowest palette colour no tag has; with all thirteen in use, a random one.
    void colourAllocation_data()
    {
        QTest::addColumn<QList<qint64>>("existing");
        QTest::addColumn<std::optional<qint64>>("given");
        QTest::addColumn<qint64>("expected"); // -1: any palette colour
        QTest::newRow("first tag") << QList<qint64>{} << std::optional<qint64>{} << qint64(0);
        QTest::newRow("0 1 2 taken") << QList<qint64>{0, 1, 2} << std::optional<qint64>{} << qint64(3);
        QTest::newRow("gap at 1") << QList<qint64>{0, 2} << std::optional<qint64>{} << qint64(1);
        // Only 12 is a palette index here. The values 20 and -1 occupy no colour, so 0 is still
        // the lowest free one.
        QTest::newRow("out of range ignored") << QList<qint64>{20, -1, 12} << std::optional<qint64>{} << qint64(0);
        QList<qint64> all;
        // Uses up 0 to PaletteSize - 1, leaving no free colour to pick.
        for (qint64 i = 0; i < QuizTag::PaletteSize; ++i)
            all.append(i);
        QTest::newRow("all taken") << all << std::optional<qint64>{} << qint64(-1);
        // A caller's index is stored as it comes: 20 stays 20 and is neither refused nor folded to
        // 7.
        QTest::newRow("given index unchecked") << QList<qint64>{} << std::optional<qint64>(20) << qint64(20);
    }

    void colourAllocation()
    {
        QFETCH(QList<qint64>, existing);
        QFETCH(std::optional<qint64>, given);
        QFETCH(qint64, expected);
        // A random pick is repeated 40 times, giving an index outside the palette many chances to
        // show up. The other rows have one fixed answer, so a single round is enough.
        for (int round = 0; round < (expected < 0 ? 40 : 1); ++round) {
            QList<QuizTag> tags;
            for (const qint64 index : existing)
                tags.append(tag(QStringLiteral("t%1").arg(index), index));
            // Replaces the whole list, so the tag created in the previous round is gone. Without
            // this the size check below would fail from the second round on.
            QuizTagStore::saveAllTags(prefs(), tags);
            const Result<QuizTag> created = QuizTagStore::createTag(prefs(), QStringLiteral("New"), given);
            QVERIFY(created.ok());
            if (expected < 0)
                QVERIFY(created->colorIndex >= 0 && created->colorIndex < QuizTag::PaletteSize);
            else
                QCOMPARE(created->colorIndex, expected);
            // Appended last to the list as it was read, with its own id.
            QCOMPARE(QuizTagStore::allTags(prefs()).size(), existing.size() + 1);
            // A null id would match no real tag in later lookups, so creation has to supply one.
            QVERIFY(!created->id.isNull());
        }
    }

    // After the red tag goes, the next tag is red again.
    void deletedColourIsReused()
    {
        // This tag takes colour 0 and the next takes 1. Deleting it leaves only 1 in use, so the
        // third tag gets 0, where counting up from the highest index would give 2.
        const QuizTag red = *QuizTagStore::createTag(prefs(), QStringLiteral("A"));
        QCOMPARE(QuizTagStore::createTag(prefs(), QStringLiteral("B"))->colorIndex, 1);
        QVERIFY(QuizTagStore::deleteTags(prefs(), red.id).ok());
        QCOMPARE(QuizTagStore::createTag(prefs(), QStringLiteral("C"))->colorIndex, 0);
    }

    // Cycling adds one and keeps the remainder by 13 with the dividend's sign, exactly, at both ends of
    // the range; drawing never wraps an index.
    void colourCycling_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<qint64>("next");
        QTest::newRow("red to orange") << qint64(0) << qint64(1);
        QTest::newRow("brown to gray") << qint64(11) << qint64(12);
        QTest::newRow("gray to red") << qint64(12) << qint64(0);
        // 20 + 1 = 21, and 21 - 13 = 8. In the next row -5 + 1 = -4 stays negative, so a step from
        // a negative index can end outside the palette.
        QTest::newRow("20") << qint64(20) << qint64(8);
        QTest::newRow("-5") << qint64(-5) << qint64(-4);
        QTest::newRow("-1") << qint64(-1) << qint64(0);
        // (2^63 - 1) + 1 = 2^63, and 2^63 mod 13 = 8.
        QTest::newRow("largest") << int64Max << qint64(8);
        // -2^63 + 1 = -(2^63 - 1), whose remainder is -(7).
        QTest::newRow("smallest") << int64Min << qint64(-7);
    }

    void colourCycling()
    {
        QFETCH(qint64, index);
        QFETCH(qint64, next);
        QCOMPARE(QuizTag::nextColorIndex(index), next);

        // Through the manager sheet and the library's own tag object alike.
        const QuizTag stored = tag(QStringLiteral("Tag"), index);
        // This local variable hides the stored() helper for the rest of the function, so raw bytes
        // can't be read through that name here.
        QuizTagStore::saveAllTags(prefs(), {stored});
        TagManagerModel manager;
        checkModel(&manager);
        // The spy is attached after construction, so it counts only what the colour step emits.
        QSignalSpy changed(&manager, &TagListModel::changed);
        manager.cycleColor(0);
        // The new index is in the preferences straight after the call, with no need for done()
        // first.
        QCOMPARE(colors(QuizTagStore::allTags(prefs())), QList<qint64>{next});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(manager.data(manager.index(0), TagListModel::ColorIndexRole).toLongLong(), next);

        // Puts the starting index back, because the manager has already stored the next one and a
        // second step would go one too far.
        QuizTagStore::saveAllTags(prefs(), {stored});
        QuizTags tags;
        // This object finds the tag by the text of its id, while the manager above goes by row
        // number.
        tags.cycleColor(Json::uuidText(stored.id));
        QCOMPARE(colors(QuizTagStore::allTags(prefs())), QList<qint64>{next});
    }

    void drawnColour_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("color");
        QTest::newRow("red") << qint64(0) << QStringLiteral("#ff3b30");
        QTest::newRow("green") << qint64(3) << QStringLiteral("#34c759");
        QTest::newRow("gray") << qint64(12) << QStringLiteral("#8e8e93");
        // Indices the palette lacks still get a colour, that of index 12, so drawing needs no
        // range check beforehand. Storing and drawing differ here: the store keeps the odd index
        // and only its appearance falls back.
        QTest::newRow("-1 is gray") << qint64(-1) << QStringLiteral("#8e8e93");
        QTest::newRow("13 is gray, not red") << qint64(13) << QStringLiteral("#8e8e93");
        QTest::newRow("largest is gray") << int64Max << QStringLiteral("#8e8e93");
    }

    void drawnColour()
    {
        QFETCH(qint64, index);
        QFETCH(QString, color);
        QCOMPARE(QuizTag::color(index), color);
    }

    // Localized, case-insensitive name order; names the collation calls equal keep their stored order.
    void tagsSortedByName_data()
    {
        QTest::addColumn<QStringList>("storedNames");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("case ignored") << QStringList{"banana", "Apple", "cherry"}
                                      << QStringList{"Apple", "banana", "cherry"};
        QTest::newRow("ties stay") << QStringList{"math", "Biology", "Math"} << QStringList{"Biology", "math", "Math"};
        // Together with the row above, this shows that ties are not settled by letter case:
        // whichever of the two was stored first comes first.
        QTest::newRow("ties stay, reversed") << QStringList{"Math", "math"} << QStringList{"Math", "math"};
        // The accent matters less than the letters, so the second letter decides and c comes
        // before e. Plain code point order would put the accented name after "Zoo".
        QTest::newRow("accents by the collation") << QStringList{"Zoo", "Éclair", "Eel"}
                                                  << QStringList{"Éclair", "Eel", "Zoo"};
    }

    void tagsSortedByName()
    {
        QFETCH(QStringList, storedNames);
        QFETCH(QStringList, sorted);
        QList<QuizTag> tags;
        for (const QString &name : storedNames)
            tags.append(tag(name));
        // The list is saved unsorted, exactly as the row gives it, and only what allTags returns
        // is compared.
        QuizTagStore::saveAllTags(prefs(), tags);
        QCOMPARE(names(QuizTagStore::allTags(prefs())), sorted);
    }

    // The store keeps the name given; renames are trimmed and a blank or unknown one changes nothing.
    void namesAndRenames()
    {
        const QuizTag padded = *QuizTagStore::createTag(prefs(), QStringLiteral(" Padded "));
        // The surrounding blanks survive, so trimming a new name is up to the caller; the picker
        // and manager tests further down show the models doing it.
        QCOMPARE(QuizTagStore::allTags(prefs()).first().name, QStringLiteral(" Padded "));
        // Equal names are allowed. The id alone tells the two tags apart, so renames, colours and
        // assignments have to go by id.
        const QuizTag twin = *QuizTagStore::createTag(prefs(), QStringLiteral(" Padded "));
        QVERIFY(twin.id != padded.id);

        // A blank name and an unknown id both report success although nothing changes, so ok()
        // means that no error occurred, not that a tag was renamed.
        QVERIFY(QuizTagStore::renameTag(prefs(), padded.id, QStringLiteral("   \n")).ok());
        QVERIFY(QuizTagStore::renameTag(prefs(), QUuid::createUuid(), QStringLiteral("Ghost")).ok());
        QCOMPARE(names(QuizTagStore::allTags(prefs())), (QStringList{" Padded ", " Padded "}));
        // The no-break space and the newline at the end are trimmed along with the leading blank.
        // Only the tag with this id changes; its twin keeps the padded name and sorts first
        // because of its leading blank.
        QVERIFY(QuizTagStore::renameTag(prefs(), padded.id, QStringLiteral(" Chemistry\u00a0\n")).ok());
        QCOMPARE(names(QuizTagStore::allTags(prefs())), (QStringList{" Padded ", "Chemistry"}));
        QVERIFY(QuizTagStore::setColor(prefs(), 5, QUuid::createUuid()).ok()); // unknown: nothing written
        // In name order the twin comes first with colour 1, then the renamed tag with colour 0. A
        // 5 in this list would mean that the unknown id had recoloured something.
        QCOMPARE(colors(QuizTagStore::allTags(prefs())), (QList<qint64>{1, 0}));
    }

    // Assignments go by file name: files of one name in different folders share their tags; a file's
    // tags are those that still exist, once each, in name order.
    void assignmentsByFileName()
    {
        const QuizTag zoo = *QuizTagStore::createTag(prefs(), QStringLiteral("Zoo"));
        const QuizTag art = *QuizTagStore::createTag(prefs(), QStringLiteral("Art"));
        const QUuid gone = QUuid::createUuid();
        // Written with saveAssignments because it takes bare ids. setTagIDs takes tag records,
        // while this list needs a repeated id and one that belongs to no tag.
        QuizTagStore::saveAssignments(prefs(), {{QStringLiteral("Quiz.lumoret"), {zoo.id, gone, art.id, zoo.id}}});

        const QString root = QStringLiteral("/lib/Quiz.lumoret");
        const QString nested = QStringLiteral("/lib/Unit 3/Quiz.lumoret");
        // tagIDs hands back the stored list untouched, with the repeat and the unknown id.
        // Dropping both and sorting by name happens in tags(), as the next check shows.
        QCOMPARE(QuizTagStore::tagIDs(prefs(), nested), (QList<QUuid>{zoo.id, gone, art.id, zoo.id}));
        QCOMPARE(names(QuizTagStore::tags(prefs(), nested)), (QStringList{"Art", "Zoo"}));
        // The result keeps the order of the paths passed in and returns them in full. Both match
        // because they share one file name.
        QCOMPARE(QuizTagStore::files(prefs(), art.id, {nested, QStringLiteral("/lib/Other.lumoret"), root}),
                 (QStringList{nested, root}));

        // Clearing the tags through one path clears them for the other as well. The entry itself
        // stays with an empty list until removeFile drops it.
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {}, root).ok());
        QVERIFY(QuizTagStore::tags(prefs(), nested).isEmpty());
        QVERIFY(QuizTagStore::loadAssignments(prefs()).contains(QStringLiteral("Quiz.lumoret")));
        QVERIFY(QuizTagStore::files(prefs(), art.id, {root}).isEmpty());

        // Either path will do for the removal, since the entry belongs to the file name. Files of
        // that name in other folders lose their entry with it.
        QVERIFY(QuizTagStore::removeFile(prefs(), nested).ok());
        QVERIFY(QuizTagStore::loadAssignments(prefs()).isEmpty());
    }

    // A stored value that is there but unreadable reads as empty and is never replaced: every writer
    // refuses with a message and the bytes stay as they were.
    void unreadableValuesAreKept_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("tags: not JSON") << allTagsKey << QByteArray("[{");
        QTest::newRow("tags: object") << allTagsKey << QByteArray(R"({"id": 1})");
        // Valid JSON is not enough: a missing field, a malformed id, a fraction or the wrong
        // container each make the value count as unreadable, and no default or rounding is
        // applied.
        QTest::newRow("tags: missing colorIndex")
            << allTagsKey << QByteArray(R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"A"}])");
        QTest::newRow("tags: id not a UUID") << allTagsKey << QByteArray(R"([{"id":"x","name":"A","colorIndex":0}])");
        QTest::newRow("tags: fractional index")
            << allTagsKey << QByteArray(R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"A","colorIndex":1.5}])");
        QTest::newRow("assignments: array") << assignmentsKey << QByteArray("[]");
        QTest::newRow("assignments: id not a UUID") << assignmentsKey << QByteArray(R"({"a.lumoret":["x"]})");
        QTest::newRow("assignments: not a list") << assignmentsKey << QByteArray(R"({"a.lumoret":"x"})");
    }

    void unreadableValuesAreKept()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, bytes);
        const QuizTag kept = tag(QStringLiteral("Kept"));
        // In the assignment rows the tag list has to be readable and contain this tag, so that the
        // refused delete further down can only come from the assignments.
        if (key == assignmentsKey)
            QuizTagStore::saveAllTags(prefs(), {kept});
        prefs().setBytes(key, bytes);
        // Remembers the value that is still intact, so that a writer which touches both can't
        // change one of them unnoticed before refusing the other.
        const QByteArray otherBefore = stored(key == allTagsKey ? assignmentsKey : allTagsKey);

        if (key == allTagsKey) {
            // Reading gives an empty list rather than an error, so allTagsUnreadable is what tells
            // damaged data from a user without tags. A writer that relied on the empty list would
            // overwrite the stored bytes.
            QVERIFY(QuizTagStore::allTags(prefs()).isEmpty());
            QVERIFY(QuizTagStore::allTagsUnreadable(prefs()));
            const Result<QuizTag> created = QuizTagStore::createTag(prefs(), QStringLiteral("New"));
            QVERIFY(!created.ok());
            QVERIFY(created.error().contains(QStringLiteral("could not be read")));
            QVERIFY(!QuizTagStore::renameTag(prefs(), kept.id, QStringLiteral("B")).ok());
            QVERIFY(!QuizTagStore::setColor(prefs(), 2, kept.id).ok());
        } else {
            // Assignments follow the same pattern: an empty map for readers, a separate query for
            // the damage, and a refusal from the functions that write.
            QVERIFY(QuizTagStore::loadAssignments(prefs()).isEmpty());
            QVERIFY(QuizTagStore::assignmentsUnreadable(prefs()));
            QVERIFY(!QuizTagStore::setTagIDs(prefs(), {kept}, QStringLiteral("/l/b.lumoret")).ok());
            QVERIFY(!QuizTagStore::removeFile(prefs(), QStringLiteral("/l/a.lumoret")).ok());
        }
        // Deleting a tag touches the list and the assignments, so it has to find both readable
        // before it writes either. Otherwise a tag could vanish from the list while files still
        // carried its id, or the other way round.
        QVERIFY(!QuizTagStore::deleteTags(prefs(), kept.id).ok());
        QCOMPARE(stored(key), bytes);
        QCOMPARE(stored(key == allTagsKey ? assignmentsKey : allTagsKey), otherBefore);

        // The sheets show the refusal and keep what was typed.
        TagManagerModel manager;
        checkModel(&manager);
        QSignalSpy changed(&manager, &TagListModel::changed);
        manager.setNewTagName(QStringLiteral("New"));
        manager.add();
        // Adding a tag needs only the tag list. In the assignment rows that list is readable, so
        // no refusal is expected there and just the damaged bytes are checked afterwards.
        if (key == allTagsKey) {
            QCOMPARE(manager.error(), QStringLiteral("The stored tags could not be read, so nothing was changed. Your tags are kept as they are."));
            QCOMPARE(manager.newTagName(), QStringLiteral("New"));
            // A refused add must not emit changed, since listeners would take it for a stored
            // edit.
            QCOMPARE(changed.size(), 0);
        }
        QCOMPARE(stored(key), bytes);
    }

    void chipLooks_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("text");
        const QString green = QStringLiteral("#34c759");
        const QString gray = QStringLiteral("#8e8e93");
        const QString white = QStringLiteral("#ffffff");
        // An unselected chip draws its text in the tag's colour on a faint fill of the same
        // colour; a selected one has white text on the solid fill. Indices outside the palette
        // follow the same scheme with gray.
        QTest::newRow("green") << qint64(3) << false << green << 0.18 << green;
        QTest::newRow("green, selected") << qint64(3) << true << green << 1.0 << white;
        QTest::newRow("-1 gray") << qint64(-1) << false << gray << 0.18 << gray;
        QTest::newRow("13 gray, selected") << qint64(13) << true << gray << 1.0 << white;
    }

    void chipLooks()
    {
        QFETCH(qint64, index);
        QFETCH(bool, selected);
        QFETCH(QString, fill);
        QFETCH(double, opacity);
        QFETCH(QString, text);
        const QuizTag t = tag(QStringLiteral("T"), index);
        QCOMPARE(TagChips::chip(t, selected), (TagChips::Look{fill, opacity, text}));
        // The label colour can also be asked for on its own, and must agree with the text colour
        // in the full look.
        QCOMPARE(TagChips::labelColor(t, selected), text);
    }

    // Taps on the filter bar: one tag at most, compared by id only.
    void filterBarTaps_data()
    {
        QTest::addColumn<QString>("taps"); // row numbers, "a" for All
        QTest::addColumn<int>("selectedRow"); // -1: All
        QTest::newRow("nothing") << "" << -1;
        QTest::newRow("select") << "0" << 0;
        QTest::newRow("again deselects") << "0 0" << -1;
        QTest::newRow("another moves") << "0 1" << 1;
        QTest::newRow("All clears") << "1 a" << -1;
        QTest::newRow("All then tag") << "a 1" << 1;
    }

    void filterBarTaps()
    {
        QFETCH(QString, taps);
        QFETCH(int, selectedRow);
        TagFilterBarModel bar;
        checkModel(&bar);
        // The bar gets its tags through setTags, so these are never stored.
        const QList<QuizTag> tags{tag(QStringLiteral("A"), 3), tag(QStringLiteral("B"), 5)};
        bar.setTags(tags);
        // "1 a" taps row 1 and then All. Skipping empty parts matters for the empty row: an empty
        // string converts to 0 and would otherwise tap the first tag.
        for (const QString &t : taps.split(u' ', Qt::SkipEmptyParts))
            t == QLatin1String("a") ? bar.tapAll() : bar.tapTag(t.toInt());
        QCOMPARE(bar.allSelected(), selectedRow < 0);
        // An expected row of -1 equals no row number, so the same comparison also checks that
        // nothing is selected.
        for (int row = 0; row < bar.rowCount(); ++row)
            QCOMPARE(bar.data(bar.index(row), TagFilterBarModel::SelectedRole).toBool(), row == selectedRow);
        QCOMPARE(bar.selectedTagId(), selectedRow < 0 ? QString() : Json::uuidText(tags.at(selectedRow).id));
    }

    // A renamed selected tag stays selected; the selection keeps the record it was chosen with. A
    // selected tag that is no longer offered leaves every chip and "All" unselected.
    void filterBarFollowsIds()
    {
        TagFilterBarModel bar;
        checkModel(&bar);
        QuizTag a = tag(QStringLiteral("A"), 3);
        bar.setTags({a});
        QVERIFY(!bar.isEmpty());
        bar.tapTag(0);
        // Only name and colour change; the id stays the same, and that is what the selection is
        // matched by.
        a.name = QStringLiteral("Renamed");
        a.colorIndex = 4;
        bar.setTags({a});
        QVERIFY(bar.data(bar.index(0), TagFilterBarModel::SelectedRole).toBool());
        QCOMPARE(bar.selected()->name, QStringLiteral("A"));

        // The new tag has another id, so the old selection matches no row. It is still held, which
        // is why All doesn't count as selected either.
        bar.setTags({tag(QStringLiteral("Other"))});
        QVERIFY(!bar.allSelected());
        QVERIFY(!bar.data(bar.index(0), TagFilterBarModel::SelectedRole).toBool());
        // Tapping a different tag replaces the leftover selection in one step, with no need to
        // clear it first.
        bar.tapTag(0);
        QCOMPARE(bar.selected()->name, QStringLiteral("Other"));

        // isEmpty is about the tags on offer, so it turns true although a tag was selected just
        // before.
        bar.setTags({});
        QVERIFY(bar.isEmpty());
    }

    // The picker's ticks are a working copy: only "Done" stores them, in name order, and drops ids of
    // deleted tags; a tag made with "Add" is stored at once, ticked, and the field emptied.
    void pickerWorkingCopy()
    {
        const QString file = QStringLiteral("/lib/Cells.lumoret");
        {
            TagPickerModel empty(file);
            checkModel(&empty);
            QVERIFY(empty.isEmpty());
        }
        const QuizTag zoo = *QuizTagStore::createTag(prefs(), QStringLiteral("Zoo"));
        const QuizTag art = *QuizTagStore::createTag(prefs(), QStringLiteral("Art"));
        const QUuid gone = QUuid::createUuid();
        // Assigns the file an id that belongs to no tag. It has to survive as long as the picker
        // only edits its copy, and disappear once Done stores the ticks.
        QuizTagStore::saveAssignments(prefs(), {{QStringLiteral("Cells.lumoret"), {gone}}});

        {
            TagPickerModel picker(file);
            checkModel(&picker);
            QSignalSpy changed(&picker, &TagListModel::changed);
            QSignalSpy dismissed(&picker, &TagListModel::dismissRequested);
            QCOMPARE(picker.rowCount(), 2);
            // The second toggle undoes the first, and neither reaches the store.
            picker.toggle(0);
            picker.toggle(0);
            QVERIFY(!picker.data(picker.index(0), TagListModel::CheckedRole).toBool());
            QCOMPARE(QuizTagStore::tagIDs(prefs(), file), QList<QUuid>{gone}); // closed without Done

            picker.setNewTagName(QStringLiteral(" \n "));
            // add() is also called directly afterwards, because the model itself must ignore a
            // blank name and not rely on a disabled button.
            QVERIFY(!picker.canAdd());
            picker.add();
            QCOMPARE(QuizTagStore::allTags(prefs()).size(), 2);

            picker.setNewTagName(QStringLiteral("  Biology \n"));
            QVERIFY(picker.canAdd());
            picker.add();
            // The name is trimmed before it reaches the store, which would have kept the blanks.
            // The new tag lands at row 1 and moves "Zoo" to row 2, so the toggles below use the
            // new row numbers.
            QCOMPARE(names(picker.tags()), (QStringList{"Art", "Biology", "Zoo"}));
            QVERIFY(picker.data(picker.index(1), TagListModel::CheckedRole).toBool());
            QVERIFY(picker.newTagName().isEmpty());
            // Adding a tag here emits nothing, although the tag is already stored; the picker
            // reports changed once, on Done. The manager, by contrast, reports each add.
            QCOMPARE(changed.size(), 0);
            QCOMPARE(QuizTagStore::tagIDs(prefs(), file), QList<QUuid>{gone});

            // Ticked in reverse on purpose: the ids stored below follow the names, not the order
            // of the ticks.
            picker.toggle(2); // Zoo
            picker.toggle(0); // Art
            picker.done();
            const QuizTag biology = picker.tags().at(1);
            QCOMPARE(QuizTagStore::tagIDs(prefs(), file), (QList<QUuid>{art.id, biology.id, zoo.id}));
            QCOMPARE(changed.size(), 1);
            QCOMPARE(dismissed.size(), 1);
        }
        TagPickerModel again(file);
        checkModel(&again);
        // A newly opened picker starts from the stored ids: the three ticked tags, without the
        // unknown one.
        QCOMPARE(again.assigned().size(), 3);

        // The customise panel's chips tick what was stored, and follow a tag created elsewhere.
        FileTagsModel panel;
        checkModel(&panel);
        panel.setFile(file);
        // Reads the rows afresh on each call and marks ticked ones with a star, so one list shows
        // names, order and ticks together.
        const auto chips = [&panel] {
            QStringList shown;
            for (int row = 0; row < panel.rowCount(); ++row)
                shown << panel.index(row).data(TagListModel::NameRole).toString()
                             + (panel.index(row).data(TagListModel::CheckedRole).toBool() ? QStringLiteral("*") : QString());
            return shown;
        };
        QCOMPARE(chips(), (QStringList{"Art*", "Biology*", "Zoo*"}));
        QVERIFY(QuizTagStore::createTag(prefs(), QStringLiteral("Geo")));
        // Nothing was called on the panel after the tag was created, so it must have noticed the
        // change itself. "Zoo" moves from row 2 to row 3 and keeps its tick, while the new tag
        // arrives without one.
        QCOMPARE(chips(), (QStringList{"Art*", "Biology*", "Geo", "Zoo*"}));
    }

    void managerActions()
    {
        // Created in reverse, so that the rows (Art 0, Bio 1, Chem 2) differ from the order of
        // creation.
        const QuizTag chem = *QuizTagStore::createTag(prefs(), QStringLiteral("Chem"));
        const QuizTag bio = *QuizTagStore::createTag(prefs(), QStringLiteral("Bio"));
        const QuizTag art = *QuizTagStore::createTag(prefs(), QStringLiteral("Art"));
        QuizTagStore::saveAssignments(prefs(), {{QStringLiteral("a.lumoret"), {art.id}},
                                                {QStringLiteral("b.lumoret"), {art.id, bio.id, chem.id}}});
        TagManagerModel manager;
        checkModel(&manager);
        QSignalSpy changed(&manager, &TagListModel::changed);
        QCOMPARE(names(manager.tags()), (QStringList{"Art", "Bio", "Chem"}));

        // Rename: the pencil fills the field, Save re-sorts, a blank Save keeps the name, Cancel stores nothing.
        manager.beginRename(0);
        QVERIFY(manager.renaming());
        QCOMPARE(manager.renameText(), QStringLiteral("Art"));
        manager.setRenameText(QStringLiteral(" Zoology "));
        manager.saveRename();
        QVERIFY(!manager.renaming());
        // The renamed tag moves from row 0 to the end, so the next rename of row 0 concerns "Bio".
        QCOMPARE(names(manager.tags()), (QStringList{"Bio", "Chem", "Zoology"}));
        QCOMPARE(changed.size(), 1);
        manager.beginRename(0);
        manager.setRenameText(QStringLiteral("  "));
        manager.saveRename();
        QCOMPARE(names(manager.tags()), (QStringList{"Bio", "Chem", "Zoology"}));
        // A blank Save still counts as a change although the name stays. Cancel, further down,
        // leaves the count at 2.
        QCOMPARE(changed.size(), 2);
        manager.beginRename(0);
        manager.setRenameText(QStringLiteral("Other"));
        manager.cancelRename();
        QVERIFY(!manager.renaming());
        QCOMPARE(names(QuizTagStore::allTags(prefs())), (QStringList{"Bio", "Chem", "Zoology"}));
        QCOMPARE(changed.size(), 2);

        // A swipe deletes the rows as they stood, from the list and from every file.
        manager.deleteRows({2, 0});
        // Row 2 was "Zoology", the former "Art", and row 0 was "Bio", so only "Chem" remains. The
        // first file keeps an entry with no ids, the second keeps one id, and both rows together
        // count as a single change.
        QCOMPARE(names(manager.tags()), QStringList{"Chem"});
        QCOMPARE(QuizTagStore::loadAssignments(prefs()),
                 (QMap<QString, QList<QUuid>>{{QStringLiteral("a.lumoret"), {}}, {QStringLiteral("b.lumoret"), {chem.id}}}));
        QCOMPARE(changed.size(), 3);

        manager.setNewTagName(QStringLiteral(" Maths "));
        manager.add();
        QCOMPARE(names(manager.tags()), (QStringList{"Chem", "Maths"}));
        QVERIFY(manager.newTagName().isEmpty());
        QCOMPARE(changed.size(), 4);

        QSignalSpy dismissed(&manager, &TagListModel::dismissRequested);
        // Each manager action has already been stored and reported, so done() only asks for the
        // sheet to close and the change count stays at 4.
        manager.done();
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(changed.size(), 4);
    }
};

// The class using Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after it.
QTEST_MAIN(TstQuizTags)
#include "tst_quiztags.moc"
