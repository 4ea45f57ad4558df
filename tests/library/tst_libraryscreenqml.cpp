/*
 * Drives the library tab's QML over a temporary folder of quiz files and checks the results in the
 * scene, on disk and in the stored preferences. init() rebuilds folder, view model, state and
 * screen in that order before each test, and cleanup() drops the three objects in reverse, so
 * tests share little beyond the root path and the bin object. The helpers find items by objectName
 * in the visible scene tree, and the tests send mouse and key events to the window. QML reacts
 * over later event loop turns, so results that arrive late are polled with the QTRY macros.
 */
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "RecentlyDeletedStore.h"
#include "Preferences.h"
#include "ProjectListModel.h"
#include "QuizTagStore.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Statically linked plugins are dropped by the linker unless something refers to them. These two
// macros do that, so that "import Lumoret.Library" in init() can be resolved.
Q_IMPORT_QML_PLUGIN(LumoretLibraryPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

namespace {

// The content carries no title, so files written with it differ only by name, and the card titles
// the tests expect are the file names without their extension.
const QByteArray quizJson = R"({"questions": {"1": {"type": ["2choice"], "prompts": ["Two plus two?"],
    "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";

// Walks depth first, a parent before its children, and appends to found without clearing it. A
// hidden item ends the walk for its whole subtree. Visible here is the item's own flag: something
// fully transparent or scrolled out of view still counts.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

using ScreenTest::click;

} // namespace

// The real library tab offscreen on a folder of quizzes: cards, search, and the card menu's file actions
// checked on disk.
class TstLibraryScreenQml : public QObject
{
    Q_OBJECT

private:
    // Member order matters: m_bin takes its folder from m_root while being constructed, so m_root
    // has to be declared first. The path stays the same for the whole run, even though init()
    // deletes and recreates the folder behind it.
    QTemporaryDir m_root;
    RecentlyDeletedStore m_bin{m_root.path()};
    // Each of these three uses the one before it through a raw pointer, so they are created top to
    // bottom and must be destroyed bottom to top.
    std::unique_ptr<LumoretViewModel> m_vm;
    std::unique_ptr<LibraryScreenState> m_state;
    std::unique_ptr<ScreenTest::Screen> m_screen;

    QString path(const QString &relative) const { return m_root.filePath(relative); }
    // Goes one level up when the content item has a parent, so that items lying beside the content
    // are searched as well as those inside it.
    QQuickItem *sceneRoot() const
    {
        QQuickItem *content = m_screen->window->contentItem();
        return content->parentItem() ? content->parentItem() : content;
    }
    // Walks the scene anew on each call, which lets a QTRY macro see cards that appeared since its
    // last try. The pointers are a snapshot and should not be kept across a reload, which can
    // replace the items.
    QList<QQuickItem *> visible(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(sceneRoot(), name, found);
        return found;
    }
    // Titles come in the order of the tree walk and are not sorted, so comparing the list also
    // checks the order of the cards. Special cards such as "Archive" are included, as they have a
    // "cardTitle" too.
    QStringList cardTitles() const
    {
        QStringList titles;
        for (QQuickItem *title : visible(QStringLiteral("cardTitle")))
            titles.append(title->property("text").toString());
        return titles;
    }
    // Looks at quiz cards only and returns null when none has the title. A folder on screen gives
    // null as well, which otherEntriesUseTheirOwnCards() relies on for "Languages".
    QQuickItem *card(const QString &title) const
    {
        for (QQuickItem *item : visible(QStringLiteral("quizCard")))
            if (item->property("title").toString() == title)
                return item;
        return nullptr;
    }
    // Right click on the card, then the menu entry of that action.
    void menuAction(const QString &title, const QString &action)
    {
        QQuickItem *target = card(title);
        QVERIFY2(target, qPrintable(title));
        // The spy counts only signals emitted after it is made, so it has to exist before the
        // right click.
        QSignalSpy opened(m_state.get(), &LibraryScreenState::openInQuizRequested);
        click(m_screen->window, target, Qt::RightButton);
        // The entry's object name is built from the action: "delete" is looked up as
        // "menuEntry_delete". The menu may not exist before the click, hence the polling.
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("menuEntry_") + action));
        // A click during the menu's opening transition would land on the card below.
        auto *menu = m_screen->visibleItem(QStringLiteral("menuEntry_") + action)->property("menu").value<QObject *>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        click(m_screen->window, m_screen->visibleItem(QStringLiteral("menuEntry_") + action));
        // The right click only opened the menu: the open options never showed.
        QCOMPARE(opened.count(), 0);
        QVERIFY(!m_screen->visibleItem(QStringLiteral("openOptionsDialog")));
    }
    // A folder "Languages" and a project "Physics" beside the quizzes, shown in the projects mode.
    void addFolderAndProject()
    {
        // init() has already built the view model and the state by the time this runs, so the
        // folder, the project file and the mode are put in place first and both models are told to
        // reload afterwards.
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("Languages")));
        const QString project = LibraryStorage::projectsFolder(m_root.path()) + QStringLiteral("/Physics");
        QVERIFY(QDir().mkpath(project));
        QVERIFY(TestSupport::writeFile(project + QStringLiteral("/project.json"),
                                       R"({"id":"Physics","name":"Physics","colorIndex":3,"symbolIndex":0,"links":[]})"));
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("projects"));
        m_state->projects()->reload();
        m_vm->library().loadFiles();
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first init(). The view model made there is given no folder, so the
        // library root must be set by now, and the style has to be chosen before the first screen
        // loads its QML.
        QVERIFY(m_root.isValid());
        LibraryRoot::setCustomLibraryFolder(m_root.path());
        ScreenTest::useAppStyle();
    }

    void init()
    {
        // Clearing comes first, as it would otherwise wipe the library mode set on the next line.
        // It also removes the tags, colours and options that an earlier test stored.
        TestSupport::clearPreferences();
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("normal"));
        // This removes the root itself, not just its contents, so it has to be made again. Archive
        // and RecentlyDeleted go with it, which is why tests can expect exact counts such as one
        // binned file.
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.path());
        // The files are written before the view model and the screen exist, so whatever those load
        // first already finds all three quizzes.
        for (const char *name : {"Algebra", "Biology", "Chemistry"})
            TestSupport::writeFile(path(QLatin1String(name) + QStringLiteral(".lumoret")), quizJson);
        m_vm = std::make_unique<LumoretViewModel>();
        // The view model gets a plain pointer. m_bin lives as long as the test object, while the
        // view model is dropped in cleanup(), so the pointer stays valid.
        m_vm->setRecentlyDeletedBin(&m_bin);
        m_state = std::make_unique<LibraryScreenState>(m_vm.get(), QStringList{});
        // The map key must match the property declared in the QML text: "libraryState" carries the
        // state object in, and the tab's own state property is bound to it.
        m_screen = std::make_unique<ScreenTest::Screen>(
            std::initializer_list<QObject *>{&m_bin}, "import Lumoret.Library", "property LibraryScreenState libraryState\n"
                                      "LibraryTab { anchors.fill: parent; state: libraryState }",
            QSize(760, 700), QVariantMap{{QStringLiteral("libraryState"), QVariant::fromValue(m_state.get())}});
        QVERIFY(m_screen->window);
        // Mouse and key events are sent to this window, so it must be exposed before a test starts
        // clicking.
        QVERIFY(QTest::qWaitForWindowExposed(m_screen->window));
    }

    void cleanup()
    {
        // The QML holds the state and the state holds the view model, so the screen goes first. Qt
        // Test calls this after a failed test too, so the next init() starts with no old objects.
        m_screen.reset();
        m_state.reset();
        m_vm.reset();
    }

    // Cards in the grid's order, then a search that leaves only the matching quiz; the list shows the same.
    void cardsAndSearch()
    {
        // The special cards come first, then the quizzes by name. The parentheses around the list
        // keep the commas in its braces from being read as separate macro arguments; a list with
        // one entry needs none.
        QTRY_COMPARE(cardTitles(), (QStringList{"All Quizzes", "Archive", "New Folder", "Algebra", "Biology", "Chemistry"}));
        auto *field = m_screen->visibleItem(QStringLiteral("librarySearchField"));
        QVERIFY(field);
        field->forceActiveFocus();
        // Typed in lower case, "bio" must still match "Biology". The exact comparison below also
        // requires the special cards to disappear during a search.
        for (const char key : {'b', 'i', 'o'})
            QTest::keyClick(m_screen->window, key);
        QTRY_COMPARE(cardTitles(), QStringList{"Biology"});

        // The search text stays in force when the layout changes, so the list must show one row
        // rather than three.
        m_state->setUseListLayout(true);
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("libraryList")));
        QTRY_COMPARE(visible(QStringLiteral("fileRow")).size(), 1);
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }

    // The tab's first frame makes no menu: the toolbar's "…" menu and the cards' menu come with their first
    // opening, and then open with their entries.
    void firstFrameMakesOnlyWhatShows()
    {
        // Waiting for a card first gives the next check its meaning: in a scene that had not
        // loaded yet, the menus would be missing anyway.
        QTRY_VERIFY(card(QStringLiteral("Biology")));
        for (const char *name : {"libraryMoreMenu", "entryMenu"})
            QVERIFY2(!m_screen->find<QObject>(QLatin1String(name)), name);

        click(m_screen->window, m_screen->visibleItem(QStringLiteral("libraryMoreButton")));
        QObject *more = nullptr;
        // The assignment sits inside the polled condition, so each try looks the menu up again and
        // more ends up pointing at it once it exists.
        QTRY_VERIFY((more = m_screen->find<QObject>(QStringLiteral("libraryMoreMenu"))) && more->property("opened").toBool());
        QVERIFY(m_screen->visibleItem(QStringLiteral("moreMenuImport")));
        QTest::keyClick(m_screen->window, Qt::Key_Escape);
        QTRY_VERIFY(!more->property("visible").toBool());

        menuAction(QStringLiteral("Biology"), QStringLiteral("togglePin"));
        // Finding "entryMenu" here also shows that the name is right, so its absence at the start
        // was not merely a failed lookup.
        QTRY_VERIFY(m_screen->find<QObject>(QStringLiteral("entryMenu")));
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }

    // The cards the grid makes for every quiz, folder and project in sight are plain items: no control,
    // label or menu until one is opened, and an untagged quiz makes no chip row. The folder's menu still
    // comes with a right click and goes when closed; the cards read the style's label font.
    void gridCardsMakeNoControls()
    {
        addFolderAndProject();
        // A failed check inside a helper returns from the helper alone, so the test has to ask for
        // the failure and stop by itself.
        if (QTest::currentTestFailed())
            return;
        QQuickItem *folder = nullptr;
        QTRY_VERIFY((folder = m_screen->visibleItem(QStringLiteral("folderCard"))));
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("projectCard")));
        // All three kinds must be on screen before the cards are gathered, since the loop below
        // would silently pass over a card that came later.
        QTRY_COMPARE(visible(QStringLiteral("quizCard")).size(), 3);

        const QString family = m_screen->visibleItem(QStringLiteral("libraryGrid"))->property("labelFamily").toString();
        // A missing property reads as an empty string, so without this check the font comparison
        // below could succeed with both sides empty.
        QVERIFY(!family.isEmpty());
        QList<QQuickItem *> cards = visible(QStringLiteral("quizCard")) + visible(QStringLiteral("folderCard"))
                                    + visible(QStringLiteral("projectCard"));
        for (QQuickItem *card : std::as_const(cards)) {
            const QString name = card->objectName();
            // findChildren() follows object ownership to any depth, so it also reaches hidden
            // parts and objects that are not items, which visible() would pass over.
            for (QObject *part : card->findChildren<QObject *>()) {
                // The classes are compared by name because their headers are private to Qt. Three
                // names are needed: a label derives from the text item and a popup from QObject,
                // so neither counts as a control.
                for (const char *heavy : {"QQuickControl", "QQuickLabel", "QQuickPopup"})
                    QVERIFY2(!part->inherits(heavy), qPrintable(name + u": " + QLatin1String(part->metaObject()->className())));
                QVERIFY2(part->objectName() != u"tagChipRow", qPrintable(name));
            }
            QCOMPARE(card->property("fontFamily").toString(), family);
        }

        click(m_screen->window, folder, Qt::RightButton);
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("renameFolderItem")));
        QTest::keyClick(m_screen->window, Qt::Key_Escape);
        // find() also returns hidden objects, so a null result means that the menu was destroyed
        // and not just closed.
        QTRY_VERIFY(!m_screen->find<QObject>(QStringLiteral("folderMenu")));
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }

    // "Delete" from a card's menu moves the file into the bin under "<UUID>-name".
    void menuDeleteMovesToRecentlyDeleted()
    {
        QTRY_VERIFY(card(QStringLiteral("Algebra")));
        menuAction(QStringLiteral("Algebra"), QStringLiteral("delete"));
        QTRY_VERIFY(!QFileInfo::exists(path(QStringLiteral("Algebra.lumoret"))));
        const QStringList binned = QDir(path(QStringLiteral("RecentlyDeleted"))).entryList(QDir::Files);
        QCOMPARE(binned.size(), 1);
        // A UUID is 32 hex digits and 4 hyphens, hence 36 characters. The class has capitals only,
        // so a name with a lower case UUID fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}-Algebra\\.lumoret$")).match(binned.first()).hasMatch(),
                 qPrintable(binned.first()));
        QTRY_VERIFY(!card(QStringLiteral("Algebra")));

        // The list row's menu deletes too.
        m_state->setUseListLayout(true);
        QQuickItem *row = nullptr;
        // The lambda searches afresh on each try. The cast gives both returns the same type, which
        // the deduced return type requires.
        QTRY_VERIFY((row = [this] {
            for (QQuickItem *item : visible(QStringLiteral("fileRow")))
                if (item->property("title").toString() == QLatin1String("Chemistry"))
                    return item;
            return static_cast<QQuickItem *>(nullptr);
        }()));
        // menuAction() looks for a quiz card, and a list row is not one, so the steps are written
        // out here.
        click(m_screen->window, row, Qt::RightButton);
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("menuEntry_delete")));
        click(m_screen->window, m_screen->visibleItem(QStringLiteral("menuEntry_delete")));
        QTRY_VERIFY(!QFileInfo::exists(path(QStringLiteral("Chemistry.lumoret"))));
        QCOMPARE(QDir(path(QStringLiteral("RecentlyDeleted"))).entryList(QDir::Files).size(), 2);
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }

    // "Archive" moves the file into "Archive"; inside it the card offers "Unarchive", back to the root.
    void archiveAndUnarchiveFromTheMenu()
    {
        QTRY_VERIFY(card(QStringLiteral("Biology")));
        menuAction(QStringLiteral("Biology"), QStringLiteral("archive"));
        QTRY_VERIFY(QFileInfo::exists(path(QStringLiteral("Archive/Biology.lumoret"))));
        // Checking that the old path is gone tells a move from a copy.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Biology.lumoret"))));

        click(m_screen->window, m_screen->visibleItem(QStringLiteral("archiveCard")));
        // Inside the archive the "Archive" card itself is not offered, while the other two special
        // cards stay.
        QTRY_COMPARE(cardTitles(), (QStringList{"All Quizzes", "New Folder", "Biology"}));
        menuAction(QStringLiteral("Biology"), QStringLiteral("unarchive"));
        QTRY_VERIFY(QFileInfo::exists(path(QStringLiteral("Biology.lumoret"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Archive/Biology.lumoret"))));
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }

    // "Library is Empty" leads to the Archive and to Recently Deleted while they hold anything.
    void emptyLibraryLeadsToArchiveAndBin_data()
    {
        // Each row places all three quizzes in exactly one of the two lists, so the library ends
        // up empty every time. init() and cleanup() run around each row, so a row starts with
        // fresh files.
        QTest::addColumn<QStringList>("archived");
        QTest::addColumn<QStringList>("deleted");
        QTest::newRow("all archived") << QStringList{"Algebra", "Biology", "Chemistry"} << QStringList{};
        QTest::newRow("all deleted") << QStringList{} << QStringList{"Algebra", "Biology", "Chemistry"};
        QTest::newRow("some of each") << QStringList{"Algebra"} << QStringList{"Biology", "Chemistry"};
    }

    void emptyLibraryLeadsToArchiveAndBin()
    {
        QFETCH(QStringList, archived);
        QFETCH(QStringList, deleted);
        QTRY_VERIFY(card(QStringLiteral("Algebra")));
        const auto act = [this](const QString &name, const QString &action) {
            menuAction(name, action);
            // The next card's menu only once this one has closed.
            QTRY_VERIFY(!card(name) && !m_screen->visibleItem(QStringLiteral("menuEntry_") + action));
        };
        for (const QString &name : archived)
            act(name, QStringLiteral("archive"));
        for (const QString &name : deleted)
            act(name, QStringLiteral("delete"));
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("libraryEmptyState")));
        QCOMPARE(m_screen->visibleItem(QStringLiteral("emptyStateTitle"))->property("text").toString(),
                 QStringLiteral("Library is Empty"));
        // Turning the pointer into a bool checks both directions at once: for "all archived" the
        // archive link must be there and the link to the bin must not.
        QCOMPARE(bool(m_screen->visibleItem(QStringLiteral("emptyStateArchive"))), !archived.isEmpty());
        QCOMPARE(bool(m_screen->visibleItem(QStringLiteral("emptyStateRecentlyDeleted"))), !deleted.isEmpty());

        // The bin is visited first because the archive link leaves the empty state, and the bin's
        // link with it. The sheet must be closed again before the archive link is clicked.
        if (!deleted.isEmpty()) {
            click(m_screen->window, m_screen->visibleItem(QStringLiteral("emptyStateRecentlyDeleted")));
            QTRY_COMPARE(visible(QStringLiteral("binRow")).size(), deleted.size());
            click(m_screen->window, m_screen->visibleItem(QStringLiteral("doneButton")));
            QObject *bin = ScreenTest::findNamed(sceneRoot(), QStringLiteral("recentlyDeletedSheet"));
            QVERIFY(bin);
            QTRY_VERIFY(!bin->property("visible").toBool());
        }
        if (!archived.isEmpty()) {
            click(m_screen->window, m_screen->visibleItem(QStringLiteral("emptyStateArchive")));
            // Cards are sorted by name and the archived list is written in that order, so it can
            // be appended as it is. "some of each" expects "All Quizzes", "New Folder", "Algebra".
            QTRY_COMPARE(cardTitles(), (QStringList{"All Quizzes", "New Folder"} + archived));
        }
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }

    // An empty library with nothing archived or deleted (a hidden file aside) offers neither.
    void emptyStateWithoutArchiveOrBin()
    {
        for (const char *name : {"Algebra", "Biology", "Chemistry"})
            QVERIFY(QFile::remove(path(QLatin1String(name) + QStringLiteral(".lumoret"))));
        TestSupport::writeFile(path(QStringLiteral("Archive/.hidden")), "x");
        // The files were removed behind the application's back, so the test asks for a reload
        // explicitly. Waiting for the empty state then keeps the two negative checks from running
        // on the old view.
        click(m_screen->window, m_screen->visibleItem(QStringLiteral("columnRefreshButton")));
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("libraryEmptyState")));
        QVERIFY(!m_screen->visibleItem(QStringLiteral("emptyStateArchive")));
        QVERIFY(!m_screen->visibleItem(QStringLiteral("emptyStateRecentlyDeleted")));
    }

private:
    // With "AB_cardexpand" the menu opens the customise panel under the card.
    void openCustomisePanel(const QString &title)
    {
        Preferences::shared().setBool(QStringLiteral("AB_cardexpand"), true);
        QTRY_VERIFY(card(title));
        // The panel's popup is made as it opens, then grows in; a click during that lands beside what it
        // aims at, so this waits until it has opened.
        const auto panelPopup = [this, title] {
            // Climbs from the card through its parents and searches below each one until the popup
            // turns up. It is a lambda so that each poll starts from the card as it is now; with
            // no card it returns null.
            QObject *popup = nullptr;
            for (QQuickItem *item = card(title); item && !popup; item = item->parentItem())
                popup = ScreenTest::findNamed(item, QStringLiteral("cardPanelPopup"));
            return popup;
        };
        QVERIFY2(!panelPopup(), "a closed panel has no popup");
        menuAction(title, QStringLiteral("toggleExpanded"));
        // Allows 20 seconds, longer than the macro's usual limit. The message gives the expanded
        // file, which tells a panel that never opened from a state that never changed.
        QTRY_VERIFY2_WITH_TIMEOUT(panelPopup() && panelPopup()->property("opened").toBool(),
                                  qPrintable(QStringLiteral("expanded: %1").arg(m_state->expandedFile())), 20000);
        QVERIFY(m_screen->visibleItem(QStringLiteral("customisePanel")));
    }
    // Reads the store directly, past the QML, so a test can compare what is saved with what
    // chipsDrawnOn() sees on the chips.
    QStringList storedTagNames(const QString &file) const
    {
        QStringList names;
        for (const QuizTag &tag : QuizTagStore::tags(Preferences::shared(), file))
            names << tag.name;
        return names;
    }
    QStringList chipsDrawnOn() const
    {
        QStringList names;
        for (QQuickItem *chip : visible(QStringLiteral("tagChip")))
            if (chip->property("selected").toBool())
                names << chip->property("name").toString();
        return names;
    }
    QQuickItem *chip(const QString &name) const
    {
        for (QQuickItem *item : visible(QStringLiteral("tagChip")))
            if (item->property("name").toString() == name)
                return item;
        return nullptr;
    }

private slots:
    // A swatch stores its position for the file, and the card's tile takes the colour.
    void customisePanelStoresTheChoice()
    {
        openCustomisePanel(QStringLiteral("Chemistry"));
        QCOMPARE(m_state->expandedFile(), path(QStringLiteral("Chemistry.lumoret")));
        QTRY_COMPARE(visible(QStringLiteral("colorSwatch")).size() >= 13, true);
        // Index 2 is the third swatch, and that position is what gets stored. The preference key
        // uses the file name without its folder.
        click(m_screen->window, visible(QStringLiteral("colorSwatch")).at(2));
        QCOMPARE(Preferences::shared().intValue(QStringLiteral("quizColor-Chemistry.lumoret")), 2);
        const QColor chosen = visible(QStringLiteral("colorSwatch")).at(2)->property("color").value<QColor>();
        QTRY_COMPARE(card(QStringLiteral("Chemistry"))->property("firstColor").value<QColor>(), chosen);
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }

    // The panel's chips follow the store whoever writes it: a tag ticked in "Edit Tags" is drawn on, so
    // the next click on it takes it off rather than storing it twice or removing it unseen.
    void customisePanelChipsFollowEditTags()
    {
        for (const char *name : {"apple", "pear"})
            QVERIFY(QuizTagStore::createTag(Preferences::shared(), QLatin1String(name)).ok());
        const QString file = path(QStringLiteral("Chemistry.lumoret"));
        openCustomisePanel(QStringLiteral("Chemistry"));
        QTRY_COMPARE(visible(QStringLiteral("tagChip")).size(), 2);
        QCOMPARE(chipsDrawnOn(), QStringList{});

        click(m_screen->window, chip(QStringLiteral("pear")));
        // The store is compared at once because the click must have written it by the time it
        // returns, while the chip follows later and is polled.
        QCOMPARE(storedTagNames(file), QStringList{QStringLiteral("pear")});
        QTRY_COMPARE(chipsDrawnOn(), QStringList{QStringLiteral("pear")});

        click(m_screen->window, m_screen->visibleItem(QStringLiteral("editTagsButton")));
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("tagPickerRow")));
        QQuickItem *appleRow = nullptr;
        for (QQuickItem *row : visible(QStringLiteral("tagPickerRow")))
            if (row->property("name").toString() == QStringLiteral("apple"))
                appleRow = row;
        QVERIFY(appleRow);
        QTRY_VERIFY(m_screen->find<QObject>(QStringLiteral("tagPickerSheet"))->property("opened").toBool());
        click(m_screen->window, appleRow);
        click(m_screen->window, m_screen->visibleItem(QStringLiteral("tagPickerDone")));
        QTRY_VERIFY(!m_screen->visibleItem(QStringLiteral("tagPickerSheet")));
        // "pear" was ticked first yet comes second, so the store's order is not the order of the
        // clicks.
        QCOMPARE(storedTagNames(file), (QStringList{QStringLiteral("apple"), QStringLiteral("pear")}));
        QTRY_COMPARE(chipsDrawnOn(), (QStringList{QStringLiteral("apple"), QStringLiteral("pear")}));

        // Once the sheet's dimmer is gone, the chip takes the click: off, then on again.
        QTRY_VERIFY(!m_screen->find<QObject>(QStringLiteral("tagPickerSheet"))->property("visible").toBool());
        QTest::qWait(400);
        click(m_screen->window, chip(QStringLiteral("apple")));
        QCOMPARE(storedTagNames(file), QStringList{QStringLiteral("pear")});
        QTRY_COMPARE(chipsDrawnOn(), QStringList{QStringLiteral("pear")});
        click(m_screen->window, chip(QStringLiteral("apple")));
        QCOMPARE(storedTagNames(file), (QStringList{QStringLiteral("apple"), QStringLiteral("pear")}));
        QTRY_COMPARE(chipsDrawnOn(), (QStringList{QStringLiteral("apple"), QStringLiteral("pear")}));
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }

    // The grid takes the arrows: Enter opens the current quiz, Delete deletes it.
    void keyboardInTheGrid()
    {
        QTRY_VERIFY(card(QStringLiteral("Chemistry")));
        QSignalSpy opened(m_state.get(), &LibraryScreenState::openInQuizRequested);
        auto *grid = m_screen->visibleItem(QStringLiteral("libraryGrid"));
        QVERIFY(grid);
        grid->forceActiveFocus();
        // Indexes 0 to 2 are "All Quizzes", "Archive" and "New Folder", so the quizzes start at 3.
        // The Right key then moves to 4, which is Biology.
        grid->setProperty("currentIndex", 3); // Algebra
        QTest::keyClick(m_screen->window, Qt::Key_Right);
        QTest::keyClick(m_screen->window, Qt::Key_Return);
        // Enter asks how to open the quiz; "Open in Quiz" opens it.
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("openOption_0")));
        click(m_screen->window, m_screen->visibleItem(QStringLiteral("openOption_0")));
        QCOMPARE(opened.count(), 1);
        // The options dialog took the keys, so the grid needs the focus back. Its current index is
        // still Biology, which is what Delete must act on.
        grid->forceActiveFocus();
        QCOMPARE(opened.first().first().toString(), path(QStringLiteral("Biology.lumoret")));
        QTest::keyClick(m_screen->window, Qt::Key_Delete);
        QTRY_VERIFY(!QFileInfo::exists(path(QStringLiteral("Biology.lumoret"))));
        QCOMPARE(QDir(path(QStringLiteral("RecentlyDeleted"))).entryList(QDir::Files).size(), 1);
    }
    // Folders, projects and the special entries come with their own cards and rows: a right click only
    // opens the entry's own menu, Enter activates the current card of any kind, Delete leaves all but
    // quizzes alone.
    void otherEntriesUseTheirOwnCards()
    {
        addFolderAndProject();
        if (QTest::currentTestFailed())
            return;

        QQuickItem *folder = nullptr;
        QTRY_VERIFY((folder = m_screen->visibleItem(QStringLiteral("folderCard"))));
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("projectCard")));
        QVERIFY(m_screen->visibleItem(QStringLiteral("newProjectCard")));
        QCOMPARE(ScreenTest::findNamed(m_screen->visibleItem(QStringLiteral("projectCard")), QStringLiteral("projectName"))
                     ->property("text").toString(),
                 QStringLiteral("Physics"));
        QVERIFY(!card(QStringLiteral("Languages")));

        // Kept as the library itself reports it, so the later comparison does not depend on how
        // the temporary path is spelled.
        const QString root = m_vm->library().currentFolder();
        click(m_screen->window, folder, Qt::RightButton);
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("renameFolderItem")));
        QCOMPARE(m_vm->library().currentFolder(), root);
        QTest::keyClick(m_screen->window, Qt::Key_Escape);
        QTRY_VERIFY(!m_screen->visibleItem(QStringLiteral("renameFolderItem")));
        click(m_screen->window, m_screen->visibleItem(QStringLiteral("projectCard")), Qt::RightButton);
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("changeProjectColor")));
        QVERIFY(!m_screen->visibleItem(QStringLiteral("projectBoard")));
        QTest::keyClick(m_screen->window, Qt::Key_Escape);
        QTRY_VERIFY(!m_screen->visibleItem(QStringLiteral("changeProjectColor")));

        auto *grid = m_screen->visibleItem(QStringLiteral("libraryGrid"));
        QVERIFY(grid);
        grid->forceActiveFocus();
        // The card sits in a loader in the grid's cell.
        grid->setProperty("currentIndex", folder->parentItem()->parentItem()->property("index"));
        QTest::keyClick(m_screen->window, Qt::Key_Delete);
        QVERIFY(QFileInfo::exists(path(QStringLiteral("Languages"))));
        // Return acting on the same card also shows that the grid had the keyboard, so the Delete
        // before it was received and left the folder alone.
        QTest::keyClick(m_screen->window, Qt::Key_Return);
        QTRY_COMPARE(QFileInfo(m_vm->library().currentFolder()).fileName(), QStringLiteral("Languages"));
        m_state->goBack();

        // The list: the project's row and the folder's row, whose menu deletes the empty folder.
        m_state->setUseListLayout(true);
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("projectListRow")));
        // Keys reach every kind of row: the Menu key opens the folder's and the project's own menus, Return
        // (last) opens the project's board.
        auto *list = m_screen->visibleItem(QStringLiteral("libraryList"));
        QVERIFY(list);
        list->forceActiveFocus();
        // The index is read from the row at each call, because it shifts when another row is
        // removed. Looking up by name is enough, as there is one folder and one project.
        const auto makeCurrent = [&](const QString &name) {
            QQuickItem *row = m_screen->visibleItem(name);
            QVERIFY(row);
            list->setProperty("currentIndex", row->parentItem()->property("index")); // the row is its delegate's item
        };
        // Each pair holds a row and an entry of that row's menu. The menu is closed before the
        // next round, so that the list gets the keys again.
        for (const auto &[row, entry] : {std::pair{"folderRow", "renameFolderItem"}, {"projectListRow", "changeProjectColor"}}) {
            makeCurrent(QString::fromLatin1(row));
            QTest::keyClick(m_screen->window, Qt::Key_Menu);
            QTRY_VERIFY2(m_screen->visibleItem(QString::fromLatin1(entry)), row);
            QTest::keyClick(m_screen->window, Qt::Key_Escape);
            QTRY_VERIFY(!m_screen->visibleItem(QString::fromLatin1(entry)));
        }
        QQuickItem *folderRow = nullptr;
        QTRY_VERIFY((folderRow = m_screen->visibleItem(QStringLiteral("folderRow"))));
        click(m_screen->window, folderRow, Qt::RightButton);
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("deleteFolderItem")));
        auto *menu = m_screen->visibleItem(QStringLiteral("deleteFolderItem"))->property("menu").value<QObject *>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QCOMPARE(QFileInfo(m_vm->library().currentFolder()).fileName(), QFileInfo(root).fileName());
        click(m_screen->window, m_screen->visibleItem(QStringLiteral("deleteFolderItem")));
        QTRY_VERIFY(!QFileInfo::exists(path(QStringLiteral("Languages"))));
        // The menu had the keyboard, and deleting the folder moved the rows up, so both the focus
        // and the current row are set again before Return.
        list->forceActiveFocus();
        makeCurrent(QStringLiteral("projectListRow"));
        QTest::keyClick(m_screen->window, Qt::Key_Return);
        QTRY_VERIFY(m_screen->visibleItem(QStringLiteral("projectBoard")));
        QVERIFY2(m_screen->warningText().isEmpty(), qPrintable(m_screen->warningText()));
    }
};

// QTEST_MAIN supplies main(), which runs the private slots in the order they are declared. The
// class has Q_OBJECT and lives in a .cpp file, so its generated moc code must be included here.
QTEST_MAIN(TstLibraryScreenQml)
#include "tst_libraryscreenqml.moc"
