/*
 * Loads small QML scenes built from inline strings, sends them mouse and key events, and compares
 * the tag store, the models or the items' properties with what each step should leave behind.
 * Items are found by object name in the visual tree, and such a lookup is a snapshot, so the tests
 * wait with the QTRY macros for rows or sheets to appear before using them. All tests share one
 * preferences object, which init() empties before each of them. Every test ends by requiring that
 * the QML engine gave no warnings, so a broken binding fails a test whose values are otherwise
 * right.
 */
#include "FakeLanguageModel.h"
#include "Json.h"
#include "LibraryContent.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "QuizTagStore.h"
#include "RecentlyDeletedStore.h"
#include "ScreenTest.h"
#include "TagChips.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The C++ code here refers to the two modules mostly through import lines inside strings, which a
// linker cannot see. Naming the plugins keeps statically linked modules in the program, so that
// those imports resolve at run time.
Q_IMPORT_QML_PLUGIN(LumoretLibraryPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

namespace {

Preferences &prefs()
{
    return Preferences::shared();
}

// Only builds the value; nothing is stored until the caller passes it to saveAllTags(). Each call
// makes a new id, so a test that compares ids must keep the returned tag rather than build an
// equal-looking one later.
QuizTag storedTag(const QString &name, qint64 colorIndex = 0)
{
    return {QUuid::createUuid(), name, colorIndex};
}

// The visible items with that object name below item, in tree order.
QList<QQuickItem *> visibleItems(QQuickItem *item, const QString &name)
{
    // Only descendants are collected; the item passed in is neither matched nor checked for
    // visibility.
    QList<QQuickItem *> found;
    if (!item)
        return found;
    for (QQuickItem *child : item->childItems()) {
        // A hidden child ends the search of its whole subtree. Nothing is lost by that, because Qt
        // Quick counts an item as invisible while its parent is.
        if (!child->isVisible())
            continue;
        // A match does not stop the descent, so an item of the same name nested inside another is
        // listed as well, after the outer one.
        if (child->objectName() == name)
            found << child;
        found << visibleItems(child, name);
    }
    return found;
}

// An empty list gives null here, which is why the tests can write !visibleItem(...) for "not
// shown". Code that reads a property from the result needs the item to be there, usually after a
// QTRY wait.
QQuickItem *visibleItem(QQuickWindow *window, const QString &name)
{
    return visibleItems(window->contentItem(), name).value(0);
}

using ScreenTest::click;

// Key by key, as a user types (ASCII only).
void typeText(QQuickWindow *window, const QString &text)
{
    // Key events go to the item with active focus, so the field must have it before the first
    // character. Unlike setting the text property, this runs through the field's own key handling,
    // and toLatin1() is what limits the text to simple characters.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// A property that an item lacks reads as an invalid variant and ends up as an empty string, so a
// misspelt name shows as blank entries in the comparison. The list must not hold null; those from
// visibleItems() do not.
QStringList texts(const QList<QQuickItem *> &items, const char *property = "text")
{
    QStringList result;
    for (QQuickItem *item : items)
        result << item->property(property).toString();
    return result;
}

} // namespace

// The tag sheets, chips and filter bar, the samples sheet, the kids library and the empty states, loaded
// offscreen: what a click does reaches the store, and what is stored shows.
class TstTagScreens : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The preferences outlive a single test, and this slot runs before every test and every
        // data row. Without it, tags saved by one test would show in the next, and
        // pickerWithoutTags() would not find its empty text.
        TestSupport::clearPreferences(prefs());
    }

    // Ticks are stored only by "Done" (in name order, once, closing the sheet); Escape drops them.
    void pickerStoresOnlyOnDone()
    {
        // The names are saved in the order Zoo, art and differ in case on purpose. A plain
        // character comparison puts "Z" (0x5A) before "a" (0x61), so the expected result art, Zoo
        // holds only if case is ignored.
        const QuizTag zoo = storedTag(QStringLiteral("Zoo")), art = storedTag(QStringLiteral("art"), 3);
        QuizTagStore::saveAllTags(prefs(), {zoo, art});
        // Two counters tell two routes apart: changes counts the sheet's own signal, storeChanges
        // that of a separate QuizTags object which has no connection to the sheet in this scene.
        // The sheet's file follows root.file, so the test closes and reopens it through that one
        // property.
        ScreenTest::Screen screen("import Lumoret.Library", R"(
    id: root
    property string file: "Quiz.lumoretn"
    property int changes: 0
    property int storeChanges: 0
    readonly property alias sheet: sheet
    QuizTags { id: store; onChanged: root.storeChanges++ }
    TagPickerSheet { id: sheet; file: root.file; onChanged: root.changes++; onDismissed: root.file = "" }
)");
        QQuickWindow *window = screen.window;
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(visibleItems(window->contentItem(), QStringLiteral("tagPickerRow")).size(), 2);

        const QList<QQuickItem *> rows = visibleItems(window->contentItem(), QStringLiteral("tagPickerRow"));
        click(window, rows.value(1));
        click(window, rows.value(0));
        click(window, visibleItem(window, QStringLiteral("tagPickerDone")));
        // Closing may take several turns of the event loop, so this waits. The store and the
        // counters are compared only afterwards, when the sheet has finished its work.
        QTRY_VERIFY(!screen.root->property("sheet").value<QObject *>()->property("visible").toBool());
        QCOMPARE(QuizTagStore::tagIDs(prefs(), QStringLiteral("Quiz.lumoretn")), (QList<QUuid>{art.id, zoo.id}));
        QCOMPARE(screen.root->property("changes").toInt(), 1);
        // A presenter that listens to its tag object hears of it through the preferences.
        QCOMPARE(screen.root->property("storeChanges").toInt(), 1);
        // The dismissal handler has emptied the property. The next step depends on it: assigning
        // the same file name to a property that still held it would be no change, and the sheet
        // would not show again.
        QCOMPARE(screen.root->property("file").toString(), QString());

        // Shown again: it reads the store afresh; untick one and leave with Escape.
        screen.root->setProperty("file", QStringLiteral("Quiz.lumoretn"));
        QTRY_COMPARE(visibleItems(window->contentItem(), QStringLiteral("tagPickerRow")).size(), 2);
        // The rows are looked up again instead of using the earlier list, since the second showing
        // may have built new delegates and left the old pointers dangling.
        click(window, visibleItems(window->contentItem(), QStringLiteral("tagPickerRow")).value(0));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(screen.root->property("file").toString(), QString());
        // Both the ids and the counter are as they were after "Done", so the untick lived in the
        // sheet alone.
        QCOMPARE(QuizTagStore::tagIDs(prefs(), QStringLiteral("Quiz.lumoretn")), (QList<QUuid>{art.id, zoo.id}));
        QCOMPARE(screen.root->property("changes").toInt(), 1);
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    void pickerWithoutTags()
    {
        ScreenTest::Screen screen("import Lumoret.Library", "TagPickerSheet { file: \"Quiz.lumoretn\" }");
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QTRY_VERIFY(visibleItem(screen.window, QStringLiteral("noTagsText")));
        QCOMPARE(visibleItem(screen.window, QStringLiteral("noTagsText"))->property("text").toString(),
                 QStringLiteral("No tags yet. Create one below."));
        // Only blanks: "Add" is off.
        QQuickItem *field = visibleItem(screen.window, QStringLiteral("newTagField"));
        QVERIFY(field);
        field->forceActiveFocus();
        // The blanks stay in the field, so the next typing makes it "   Biology ". The stored name
        // is "Biology", which shows that the name is trimmed at both ends and not merely tested
        // for being blank.
        typeText(screen.window, QStringLiteral("   "));
        QVERIFY(!visibleItem(screen.window, QStringLiteral("addTagButton"))->isEnabled());
        typeText(screen.window, QStringLiteral("Biology "));
        QVERIFY(visibleItem(screen.window, QStringLiteral("addTagButton"))->isEnabled());
        click(screen.window, visibleItem(screen.window, QStringLiteral("addTagButton")));
        QTRY_COMPARE(visibleItems(screen.window->contentItem(), QStringLiteral("tagPickerRow")).size(), 1);
        QCOMPARE(QuizTagStore::allTags(prefs()).value(0).name, QStringLiteral("Biology"));
        QCOMPARE(visibleItem(screen.window, QStringLiteral("newTagField"))->property("text").toString(), QString());
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // Return in the new tag field adds the tag and empties the field, so the next name starts afresh.
    void returnAddsTheTag_data()
    {
        // Both sheets have a field with the same object name, so one test body serves them. The
        // picker shows as soon as it has a file, while the manager has to be opened by a call.
        QTest::addColumn<QString>("sheet");
        QTest::newRow("picker") << "TagPickerSheet { file: \"Quiz.lumoretn\" }";
        QTest::newRow("manager") << "TagManagerSheet { Component.onCompleted: open() }";
    }

    void returnAddsTheTag()
    {
        QFETCH(QString, sheet);
        ScreenTest::Screen screen("import Lumoret.Library", sheet.toUtf8());
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QTRY_VERIFY(visibleItem(screen.window, QStringLiteral("newTagField")));
        QQuickItem *field = visibleItem(screen.window, QStringLiteral("newTagField"));
        field->forceActiveFocus();
        typeText(screen.window, QStringLiteral("Exam Prep"));
        QTest::keyClick(screen.window, Qt::Key_Return);
        QCOMPARE(field->property("text").toString(), QString());
        // No click or focus call comes in between: the field has to keep the focus after adding a
        // tag, or these keys would go elsewhere.
        typeText(screen.window, QStringLiteral("Science"));
        // Key_Enter is the key of the number pad and a different code from Key_Return, so each of
        // the two is used once.
        QTest::keyClick(screen.window, Qt::Key_Enter);
        QCOMPARE(field->property("text").toString(), QString());
        QStringList names;
        for (const QuizTag &tag : QuizTagStore::allTags(prefs()))
            names << tag.name;
        QCOMPARE(names, (QStringList{"Exam Prep", "Science"}));
        // Only blanks: Return adds nothing.
        typeText(screen.window, QStringLiteral("  "));
        QTest::keyClick(screen.window, Qt::Key_Return);
        QCOMPARE(QuizTagStore::allTags(prefs()).size(), 2);
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // The dot cycles the colour, the pencil opens "Rename Tag" with the name, "Save" stores the new one;
    // each stored change is announced once, and "Done" only closes.
    void managerActions()
    {
        // 12 is chosen for the wrap: one click on the dot must lead from 12 back to 0 instead of
        // on to 13.
        QuizTagStore::saveAllTags(prefs(), {storedTag(QStringLiteral("Gray"), 12)});
        ScreenTest::Screen screen("import Lumoret.Library", R"(
    id: root
    property bool shown: true
    property int changes: 0
    TagManagerSheet { Component.onCompleted: open(); onChanged: root.changes++; onClosed: root.shown = false }
)");
        QQuickWindow *window = screen.window;
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(visibleItem(window, QStringLiteral("tagColorDot")));
        click(window, visibleItem(window, QStringLiteral("tagColorDot")));
        // No wait is needed, because the click is delivered and handled before click() returns,
        // and the store is written in the handler.
        QCOMPARE(QuizTagStore::allTags(prefs()).value(0).colorIndex, 0);
        QCOMPARE(screen.root->property("changes").toInt(), 1);

        click(window, visibleItem(window, QStringLiteral("renameTagButton")));
        QTRY_VERIFY(visibleItem(window, QStringLiteral("renameTagField")));
        QQuickItem *field = visibleItem(window, QStringLiteral("renameTagField"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("Gray"));
        field->forceActiveFocus();
        // Selects the old name so that typing replaces it; otherwise the new text would join
        // "Gray". The blanks around " Red " are typed on purpose and must be gone from the stored
        // name.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        typeText(window, QStringLiteral(" Red "));
        click(window, visibleItem(window, QStringLiteral("renameSave")));
        QTRY_VERIFY(!visibleItem(window, QStringLiteral("renameTagField")));
        QCOMPARE(QuizTagStore::allTags(prefs()).value(0).name, QStringLiteral("Red"));
        QCOMPARE(screen.root->property("changes").toInt(), 2);

        // "Delete" removes the tag from the list and from the file that carried it. (The row's swipe runs the
        // same call; opening it leaves Qt's swipe item to the JavaScript engine, which never frees it.)
        const QList<QuizTag> renamed = QuizTagStore::allTags(prefs());
        // Written straight to the store and not through the sheet, so the sheet's counter stays at
        // 2. The step to 3 below therefore comes from the deletion alone.
        QVERIFY(QuizTagStore::setTagIDs(prefs(), renamed, QStringLiteral("Quiz.lumoretn")));
        click(window, visibleItem(window, QStringLiteral("deleteTagButton")));
        QTRY_VERIFY(visibleItem(window, QStringLiteral("noTagsText")));
        QVERIFY(QuizTagStore::allTags(prefs()).isEmpty());
        QVERIFY(QuizTagStore::tagIDs(prefs(), QStringLiteral("Quiz.lumoretn")).isEmpty());
        QCOMPARE(screen.root->property("changes").toInt(), 3);

        click(window, visibleItem(window, QStringLiteral("tagManagerDone")));
        QTRY_VERIFY(!screen.root->property("shown").toBool());
        // One change each for the colour, the new name and the deletion makes 3, and closing adds
        // none.
        QCOMPARE(screen.root->property("changes").toInt(), 3);
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // "All" and the tag chips select through the model; the chip row shows a file's tags and the count.
    void filterBarAndChipRow()
    {
        const QList<QuizTag> tags{storedTag(QStringLiteral("a")), storedTag(QStringLiteral("b"), 1),
                                  storedTag(QStringLiteral("c"), 2), storedTag(QStringLiteral("d"), 3)};
        QuizTagStore::saveAllTags(prefs(), tags);
        // The model is declared before the screen, so it is destroyed after it and the bar never
        // binds to a dead object. The scene declares it as a required property, which means it has
        // to be handed over when the root is created.
        TagFilterBarModel filter;
        filter.setTags(tags);
        ScreenTest::Screen screen("import QtQuick.Layouts\nimport Lumoret.Library", R"(
    id: root
    required property TagFilterBarModel filter
    ColumnLayout {
        TagFilterBar { Layout.preferredWidth: 600; filter: root.filter }
        TagChipRow {
            maxVisible: 3
            tags: [{ name: "a", color: "red" }, { name: "b", color: "green" }, { name: "c", color: "blue" },
                   { name: "d", color: "gray" }]
        }
        TagChipRow { objectName: "noChips"; tags: [] }
    }
)", QSize(700, 400), {{QStringLiteral("filter"), QVariant::fromValue(&filter)}});
        QQuickWindow *window = screen.window;
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // "All" has an object name of its own and is not in this list, so the indexes match those
        // of tags: chip 2 is "c".
        const QList<QQuickItem *> chips = visibleItems(window->contentItem(), QStringLiteral("tagFilterChip"));
        QCOMPARE(chips.size(), 4);
        click(window, chips.value(2));
        QCOMPARE(filter.selectedTagId(), Json::uuidText(tags.at(2).id));
        QVERIFY(!visibleItem(window, QStringLiteral("allTagsChip"))->property("checked").toBool());
        // A second click on the selected chip clears the selection, which is the same state as
        // "All". The clicks after it reach that state the other way, from "b" through the "All"
        // chip.
        click(window, chips.value(2));
        QVERIFY(filter.allSelected());
        click(window, chips.value(1));
        click(window, visibleItem(window, QStringLiteral("allTagsChip")));
        QVERIFY(filter.allSelected());

        // Collapsed: no height, no taps.
        filter.setCollapsed(true);
        // A collapsed bar is still found by the lookup: collapsing takes its height, not its
        // visibility. Having no tags, further down, makes it invisible instead.
        QTRY_COMPARE(visibleItem(window, QStringLiteral("tagFilterBar"))->height(), 0.0);

        QQuickItem *row = visibleItem(window, QStringLiteral("tagChipRow"));
        QVERIFY(row);
        // Four tags against maxVisible 3 leave a, b and c as chips, and the remaining 4 - 3 = 1
        // becomes "+1". The chips come from the list in the scene, not from the store.
        QCOMPARE(texts(visibleItems(row, QStringLiteral("tagChipText"))),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(visibleItem(window, QStringLiteral("tagChipOverflow"))->property("text").toString(),
                 QStringLiteral("+1"));
        QVERIFY(!visibleItem(window, QStringLiteral("noChips")));

        // Without tags the bar is absent, collapsed or not.
        filter.setCollapsed(false);
        // The bar is brought back to its full height first, so that its disappearance below can
        // only come from the empty tag list.
        QTRY_VERIFY(visibleItem(window, QStringLiteral("tagFilterBar"))->height() > 0);
        filter.setTags({});
        QTRY_VERIFY(!visibleItem(window, QStringLiteral("tagFilterBar")));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // The search narrows the rows; a click copies to the library root and the row turns to the tick.
    void sampleSheet()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Points the library at a folder that is deleted when the test ends, so the copied sample
        // does not land in a real library. It is set before the screen and its view model are
        // created.
        LibraryRoot::setCustomLibraryFolder(root.path());
        FakeLanguageModel model;
        RecentlyDeletedStore bin;
        ScreenTest::Screen screen({&model, &bin}, "import Lumoret.Core\nimport Lumoret.Library", R"(
    LumoretViewModel { id: vm }
    SampleLibrarySheet { vm: vm; Component.onCompleted: open() }
)");
        QQuickWindow *window = screen.window;
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The number of samples listed without a search; a sample added or removed changes it.
        QTRY_COMPARE(visibleItems(window->contentItem(), QStringLiteral("sampleRow")).size(), 5);
        QQuickItem *search = visibleItem(window, QStringLiteral("sampleSearchField"));
        QVERIFY(search);
        search->forceActiveFocus();
        typeText(window, QStringLiteral(" test"));
        QTRY_COMPARE(visibleItems(window->contentItem(), QStringLiteral("sampleRow")).size(), 1);

        QQuickItem *formats = visibleItems(window->contentItem(), QStringLiteral("sampleRow")).value(0);
        click(window, formats);
        // The row turns disabled once its sample is copied, so waiting for that is waiting for the
        // copy. A disabled item also takes no more clicks, which rules out a second copy from the
        // same row.
        QTRY_VERIFY(!formats->isEnabled());
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("formats.lumoretn"))));
        // The search has left a single row, so the first status item found is the one of the
        // clicked row.
        QCOMPARE(visibleItem(window, QStringLiteral("sampleStatus"))->property("symbol").toString(),
                 QStringLiteral("checkmark.circle.fill"));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // Tiles from any model with path, title, colours and symbol; a tap opens the file. Without files the
    // kids' own empty state shows; the other two empty states by their kind.
    void kidsLibraryAndEmptyStates()
    {
        QStandardItemModel tiles;
        // The tiles read their data by these names, while setData() below uses the numbers. Both
        // lists must keep the same offsets from Qt::UserRole, or a title would turn up as a path.
        tiles.setItemRoleNames({{Qt::UserRole, "path"}, {Qt::UserRole + 1, "title"},
                                {Qt::UserRole + 2, "firstColor"}, {Qt::UserRole + 3, "secondColor"},
                                {Qt::UserRole + 4, "symbolName"}});
        for (const QString &title : {QStringLiteral("Planets"), QStringLiteral("A title long enough to need "
                                                                               "more than two lines on a tile")}) {
            auto *item = new QStandardItem;
            item->setData(QString(QStringLiteral("/library/") + title + QStringLiteral(".lumoretn")), Qt::UserRole);
            item->setData(title, Qt::UserRole + 1);
            item->setData(QStringLiteral("#ff3b30"), Qt::UserRole + 2);
            item->setData(QStringLiteral("#ff9500"), Qt::UserRole + 3);
            item->setData(QStringLiteral("book.fill"), Qt::UserRole + 4);
            tiles.appendRow(item);
        }
        ScreenTest::Screen screen("import QtQuick.Layouts\nimport Lumoret.Library", R"(
    id: root
    required property var tiles
    property bool hasFiles: true
    property string opened
    property int kind: LibraryContent.NoResults
    RowLayout {
        anchors.fill: parent
        KidsLibrary { Layout.fillWidth: true; Layout.fillHeight: true; model: root.tiles; hasFiles: root.hasFiles
                      onOpenFile: (path) => root.opened = path }
        LibraryEmptyState { Layout.preferredWidth: 250; Layout.fillHeight: true; kind: root.kind }
    }
)", QSize(700, 500), {{QStringLiteral("tiles"), QVariant::fromValue(&tiles)}});
        QQuickWindow *window = screen.window;
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QTRY_COMPARE(visibleItems(window->contentItem(), QStringLiteral("kidsTile")).size(), 2);
        QVERIFY(!visibleItem(window, QStringLiteral("kidsEmptyState")));
        click(window, visibleItems(window->contentItem(), QStringLiteral("kidsTile")).value(0));
        QCOMPARE(screen.root->property("opened").toString(), QStringLiteral("/library/Planets.lumoretn"));
        const QList<QQuickItem *> titles = visibleItems(window->contentItem(), QStringLiteral("kidsTileTitle"));
        // The second title was made long for this check: it has to be cut to two lines instead of
        // growing over the tile.
        QVERIFY(titles.value(1)->property("lineCount").toInt() <= 2);
        QCOMPARE(visibleItem(window, QStringLiteral("emptyStateTitle"))->property("text").toString(),
                 QStringLiteral("No Results"));

        // The model still holds both tiles at this point, so it is the flag and not the row count
        // that brings up the empty state.
        screen.root->setProperty("hasFiles", false);
        screen.root->setProperty("kind", int(LibraryContent::Kind::EmptyLibrary));
        QTRY_VERIFY(visibleItem(window, QStringLiteral("kidsEmptyState")));
        QVERIFY(!visibleItem(window, QStringLiteral("kidsTile")));
        QCOMPARE(visibleItem(window, QStringLiteral("emptyStateTitle"))->property("text").toString(),
                 QStringLiteral("Library is Empty"));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }
};

int main(int argc, char **argv)
{
    // Qt Quick Controls settles on a style when the first controls load, so this comes before the
    // application and before any scene.
    ScreenTest::useAppStyle();
    QGuiApplication app(argc, argv);
    TstTagScreens t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tagscreens.moc"
