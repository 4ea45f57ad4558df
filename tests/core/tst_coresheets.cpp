/*
 * Runs the models behind the bin, move and file picker sheets against real files in a temporary
 * library, then drives the QML sheets and alerts in a window with mouse and keys. Before each
 * test, init points the library at a fresh folder and puts a manual clock in place; cleanup undoes
 * this in reverse order. The helpers file, folder and binned fill that folder, and they have to
 * run before a model or view model scans it. Ages in the bin follow the manual clock, so a test
 * sets the time first and then calls appear(), which purges and lists.
 */
#include "Clock.h"
#include "Diagnostics.h"
#include "FakeLanguageModel.h"
#include "FilePickerModel.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "MoveToFolderModel.h"
#include "Preferences.h"
#include "RecentlyDeletedModel.h"
#include "RecentlyDeletedStore.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

// References the plugin of the statically linked QML module, so that the linker keeps it and the
// QML snippets below can import Lumoret.Core.
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using TestSupport::writeFile;

namespace {

// Monday, mid-year, so 30 days cross no daylight-saving change in any usual time zone.
const QDateTime monday = QDateTime(QDate(2024, 6, 3), QTime(10, 0), Qt::UTC);

// Cuts the temporary folder off each path but keeps the order, so a test can compare both the
// names and their sorting.
QStringList namesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &p : paths)
        names << QFileInfo(p).fileName();
    return names;
}

// Takes the names in the model's row order. These are the names before deletion; restore() is
// called with an item's fileName instead, since two items may share an original name.
QStringList originalNames(const RecentlyDeletedModel &model)
{
    QStringList names;
    for (const DeletedFileInfo &item : model.items())
        names << item.originalName;
    return names;
}

// The first visible item with that object name below item.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // A null start gives a null result, so a lookup below an item that was not found ends quietly.
    if (!item)
        return nullptr;
    // The walk goes depth first: whatever lies below one child is searched before its next
    // sibling. A hidden child is skipped together with all that it holds, so the contents of a
    // closed sheet are not found.
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Collects the visible matches in the same depth-first order as findItem, including matches that
// lie inside another match. The item is dereferenced at once, so it must not be null.
QList<QQuickItem *> findItems(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found << child;
        found << findItems(child, name);
    }
    return found;
}

// A missing item reads as empty text, so a comparison fails with a readable mismatch instead of
// crashing the run.
QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

using ScreenTest::click;

} // namespace

class Tst_coresheets : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, and for a data-driven one around
    // each of its rows, so no row sees the files of another.
    void init();
    void cleanup();

    void binListsNewestFirstWithDaysLeft();
    void restoreRescansAndKeepsWhatFails();
    void deleteForGoodLeavesLibraryAlone();
    void moveSheetBrowsesFolders();
    void moveHere_data();
    void moveHere();
    void filePickerRowsAndSelection();
    void sheetsInAWindow();
    void refusedMoveSaysWhyOnTheSheet();
    void modalDimIsDarkInBothThemes_data();
    void modalDimIsDarkInBothThemes();
    void alertDefaultIsSafe_data();
    void alertDefaultIsSafe();

private:
    QString root() const { return m_dir->path(); }
    QString path(const QString &relative) const { return root() + u'/' + relative; }
    // Writes a small file with the content "quiz" and returns its full path, or an empty string if
    // the write failed.
    QString file(const QString &relative) const
    {
        const QString p = path(relative);
        return writeFile(p, "quiz") ? p : QString();
    }
    // Creates missing parents too and does no harm to a folder that exists, so nested names such
    // as "Alpha/Inner/Deepest" need one call.
    QString folder(const QString &relative) const
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }
    // Puts a new file into the bin at the given moment; returns its bin name.
    QString binned(const QString &relative, const QDateTime &when)
    {
        // The clock is set before the move, because the store dates the item at that moment. It
        // stays at this time afterwards, so a test that checks ages must set the clock again
        // before it lists the bin. A failed move returns an empty name.
        m_clock->setNow(when);
        const Result<QString> name = m_bin->moveToRecentlyDeleted(file(relative));
        return name ? *name : QString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecentlyDeletedStore> m_bin; // on this test's folder
    std::unique_ptr<ManualClock> m_clock;
    // Built on a reference to m_clock, so it is declared after it: members are destroyed in
    // reverse order, and the scoped clock goes first.
    std::unique_ptr<ScopedClock> m_scopedClock;
};

void Tst_coresheets::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The library root is redirected before the store or a view model is made, so the tests work
    // in the temporary folder and not in the user's own library.
    LibraryRoot::setCustomLibraryFolder(root());
    m_bin = std::make_unique<RecentlyDeletedStore>(root());
    Preferences &prefs = Preferences::shared();
    // The preferences object is shared by the whole process, so values left by an earlier test
    // would otherwise carry over into this one.
    TestSupport::clearPreferences(prefs);
    m_clock = std::make_unique<ManualClock>(monday);
    // From here on the dates in the bin come from m_clock.
    m_scopedClock = std::make_unique<ScopedClock>(*m_clock);
}

void Tst_coresheets::cleanup()
{
    // The scoped clock is removed while the clock it refers to still exists. Likewise the library
    // root is set back before the temporary folder goes, since destroying QTemporaryDir deletes
    // the folder from disk.
    m_scopedClock.reset();
    m_clock.reset();
    m_bin.reset();
    LibraryRoot::setCustomLibraryFolder(std::nullopt);
    m_dir.reset();
}

void Tst_coresheets::binListsNewestFirstWithDaysLeft()
{
    // The files are binned out of date order, Wednesday before Tuesday, so that a list in order of
    // insertion would fail the check below.
    binned(QStringLiteral("Monday.lumoret"), monday);
    binned(QStringLiteral("Wednesday.lumoret"), monday.addDays(2));
    binned(QStringLiteral("Tuesday.lumoret"), monday.addDays(1));
    binned(QStringLiteral("Tie A.lumoret"), monday.addDays(1));
    binned(QStringLiteral("Tie B.lumoret"), monday.addDays(1));
    // By the time the sheet is shown this file has been in the bin for 42 days, well beyond the
    // 30-day limit. The next check shows that it stays on disk until then.
    const QString old = binned(QStringLiteral("Old.lumoret"), monday.addDays(-40));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("RecentlyDeleted/")) + old));
    m_clock->setNow(monday.addDays(2).addSecs(60));

    RecentlyDeletedModel model(nullptr, m_bin.get());
    checkModel(&model);
    QCOMPARE(model.count(), 0); // nothing until the sheet is shown
    model.appear();

    // Showing the sheet purged the 40-day-old item; equal dates keep their index order.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("RecentlyDeleted/")) + old));
    QCOMPARE(originalNames(model), (QStringList{"Wednesday.lumoret", "Tuesday.lumoret", "Tie A.lumoret",
                                                "Tie B.lumoret", "Monday.lumoret"}));
    QList<int> days;
    for (int row = 0; row < model.rowCount(); ++row)
        days << model.data(model.index(row), RecentlyDeletedModel::DaysRemainingRole).toInt();
    // The time left is cut down to whole days. Wednesday's file is one minute old, so 29 days, 23
    // hours and 59 minutes read as 29; the three files from Tuesday give 28 and Monday's gives 27.
    QCOMPARE(days, (QList<int>{29, 28, 28, 28, 27}));

    // The row's words: one day is "1 day left".
    const auto lastText = [&] {
        // The last row is the oldest item still in the bin. That is Monday's file at each of the
        // clock steps below until it is purged.
        return model.data(model.index(model.count() - 1), RecentlyDeletedModel::DaysLeftTextRole).toString();
    };
    QCOMPARE(lastText(), QStringLiteral("27 days left"));
    // At 28 days and 23 hours, one day and one hour remain, which is cut down to 1.
    m_clock->setNow(monday.addDays(28).addSecs(23 * 3600));
    model.appear();
    QCOMPARE(lastText(), QStringLiteral("1 day left"));

    // Due within the next day: 0 days left, but not purged yet. A minute past 30 days: gone.
    m_clock->setNow(monday.addDays(29).addSecs(23 * 3600));
    // Showing the sheet again purges and reads the days anew for the time just set. At 29 days and
    // 23 hours one hour remains, so the file is kept and shows 0.
    model.appear();
    QCOMPARE(model.items().constLast().originalName, QStringLiteral("Monday.lumoret"));
    QCOMPARE(model.data(model.index(model.count() - 1), RecentlyDeletedModel::DaysRemainingRole).toInt(), 0);
    QCOMPARE(lastText(), QStringLiteral("0 days left"));
    m_clock->setNow(monday.addDays(30).addSecs(60));
    model.appear();
    QVERIFY(!originalNames(model).contains(QStringLiteral("Monday.lumoret")));
}

void Tst_coresheets::restoreRescansAndKeepsWhatFails()
{
    // Two files from different folders share one original name. The second is binned a minute
    // later, so it is the first row of the model.
    binned(QStringLiteral("Math/Algebra.lumoret"), monday);
    binned(QStringLiteral("Other/Algebra.lumoret"), monday.addSecs(60));
    const QString taken = file(QStringLiteral("Algebra.lumoret"));

    LumoretViewModel vm;
    // The bin lies inside the library folder, yet its two files do not show up in the library's
    // list.
    QCOMPARE(namesOf(vm.library().files()), QStringList{"Algebra.lumoret"});
    RecentlyDeletedModel model(nullptr, m_bin.get());
    checkModel(&model);
    // Links the model to the browser of the view model, so that a restore can make the library
    // rescan its folder.
    model.setBrowser(vm.browser());
    model.appear();
    QCOMPARE(model.count(), 2);

    // The name is taken in the root: the item comes back as "Algebra restored.lumoret" and the library,
    // showing the root, lists it at once.
    QVERIFY(model.restore(model.items().at(0).fileName));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("Algebra restored.lumoret"))));
    QVERIFY(vm.library().files().contains(path(QStringLiteral("Algebra restored.lumoret"))));
    QCOMPARE(model.count(), 1);
    QVERIFY(model.errorMessage().isEmpty());

    // Both names taken: the entry stays, nothing in the root is replaced, and the user reads the store's reason.
    Diagnostics::Capture capture;
    // The item left is the other Algebra.lumoret. The root now holds both the plain name and the
    // "restored" name, so there is no name left for it.
    QVERIFY(!model.restore(model.items().at(0).fileName));
    QCOMPARE(model.errorMessage(),
             QStringLiteral("\u201CAlgebra.lumoret\u201D can\u2019t be restored: the library already holds "
                            "\u201CAlgebra.lumoret\u201D and \u201CAlgebra restored.lumoret\u201D."));
    // The log carries the same text as the sheet, after a fixed prefix.
    QVERIFY(capture.contains(QStringLiteral("Failed to restore file: ") + model.errorMessage()));
    QCOMPARE(model.count(), 1);
    QCOMPARE(TestSupport::readFile(taken), QByteArray("quiz"));
    // Two quizzes are the file that was there first and the one restored above. A third would mean
    // that the failed restore had put something into the root.
    QCOMPARE(QDir(root()).entryList({QStringLiteral("*.lumoret")}, QDir::Files).size(), 2);

    // The item went from the bin while the sheet showed it: the sheet says so, not that the name is taken.
    QVERIFY(QFile::remove(path(QStringLiteral("RecentlyDeleted/")) + model.items().at(0).fileName));
    QVERIFY(!model.restore(model.items().at(0).fileName));
    QCOMPARE(model.errorMessage(), QStringLiteral("\u201CAlgebra.lumoret\u201D is no longer in Recently Deleted."));
}

void Tst_coresheets::deleteForGoodLeavesLibraryAlone()
{
    const QString name = binned(QStringLiteral("Gone.lumoret"), monday);
    LumoretViewModel vm;
    RecentlyDeletedModel model(nullptr, m_bin.get());
    checkModel(&model);
    model.setBrowser(vm.browser());
    model.appear();
    // The spy is attached after appear(), so it counts only rescans caused by the deletion.
    QSignalSpy rescans(vm.browser(), &LibraryBrowser::filesChanged);

    model.deletePermanently(name);
    QCOMPARE(model.count(), 0);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("RecentlyDeleted/")) + name));
    // The index entry must go along with the file, or the bin would go on listing an item that has
    // no file.
    QVERIFY(m_bin->loadMetadata().isEmpty());
    // A file in the bin was not in the library's list, so deleting it leaves nothing there to
    // refresh.
    QCOMPARE(rescans.count(), 0);
}

void Tst_coresheets::moveSheetBrowsesFolders()
{
    // The folders are created out of sort order, and the two bundle names differ in case, so that
    // both the sorting and the suffix check are tried.
    for (const char *dir : {"Archive", "Projects/7C0F1A2B-0000-4000-8000-000000000002",
                            "Projects/0A1B2C3D-0000-4000-8000-000000000001", "RecentlyDeleted", "X.lumoretbundle",
                            "Quiz.LumoretBundle", ".hidden", "beta", "Alpha/Inner/Deepest", "alpha2"})
        folder(QString::fromLatin1(dir));
    const QString quiz = file(QStringLiteral("Quiz.lumoret"));
    // The link points to a folder that exists and is itself a target, so it can only be left out
    // for being a link.
    QVERIFY(QFile::link(path(QStringLiteral("beta")), path(QStringLiteral("link to beta"))));

    LumoretViewModel vm;
    MoveToFolderModel model;
    checkModel(&model);
    model.setFile(quiz);
    model.setBrowser(vm.browser());
    model.appear();

    // At the root: the special folders other than the bin are ordinary targets; bundles, hidden folders
    // and links are not.
    QVERIFY(model.atLibraryRoot());
    QVERIFY(!model.canGoBack());
    // Sorting ignores case: "alpha2" stands between "Alpha" and "Archive". By plain character
    // codes it would come after "Projects".
    QCOMPARE(namesOf(model.subfolders()), (QStringList{"Alpha", "alpha2", "Archive", "beta", "Projects"}));
    QCOMPARE(model.data(model.index(4), MoveToFolderModel::NameRole).toString(), QStringLiteral("Projects"));

    model.openFolder(path(QStringLiteral("Projects")));
    QVERIFY(!model.atLibraryRoot());
    QCOMPARE(model.folderName(), QStringLiteral("Projects"));
    QVERIFY(model.canGoBack());
    QCOMPARE(namesOf(model.subfolders()), (QStringList{"0A1B2C3D-0000-4000-8000-000000000001",
                                                       "7C0F1A2B-0000-4000-8000-000000000002"}));

    // Two levels down and back again, twice over.
    model.goBack();
    // The second round would show crumbs left behind by the first, as each round must end at the
    // root with nothing to go back to.
    for (int round = 0; round < 2; ++round) {
        model.openFolder(path(QStringLiteral("Alpha")));
        model.openFolder(path(QStringLiteral("Alpha/Inner")));
        // The crumbs are the folders behind the current one, from the root down. In Alpha/Inner
        // they are the root and Alpha, which is why two goBack() calls reach the root.
        QCOMPARE(model.breadcrumbs(), (QStringList{root(), path(QStringLiteral("Alpha"))}));
        QCOMPARE(namesOf(model.subfolders()), QStringList{"Deepest"});
        model.goBack();
        model.goBack();
        QVERIFY(model.atLibraryRoot());
        QVERIFY(!model.canGoBack());
    }
    model.goBack(); // nothing left to go back to
    QCOMPARE(model.browseFolder(), root());

    // A new showing starts over at the root; a folder that vanished shows no subfolders.
    model.openFolder(path(QStringLiteral("Alpha/Inner")));
    QVERIFY(QDir(path(QStringLiteral("Alpha/Inner"))).removeRecursively());
    // The list was read before the folder was removed, so it has to be loaded again to show the
    // change.
    model.loadSubfolders();
    QCOMPARE(model.count(), 0);
    model.appear();
    QVERIFY(model.atLibraryRoot());
    QVERIFY(!model.canGoBack());
    // Only Alpha/Inner was removed. Alpha itself is still there, so the root offers its five
    // folders again.
    QCOMPARE(model.count(), 5);
}

void Tst_coresheets::moveHere_data()
{
    QTest::addColumn<QString>("destination"); // relative to the root; "." is the root itself
    QTest::addColumn<bool>("nameTaken");
    // What moveHere() returns, kept apart from whether the file changed its place: moving a quiz
    // to the folder it lies in succeeds without moving anything.
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("moved");

    QTest::newRow("into a subfolder") << "Sub" << false << true << true;
    QTest::newRow("out of a subfolder to the root") << "." << false << true << true;
    QTest::newRow("the folder it lies in") << "Here" << false << true << false;
    // The only row where the move is refused: both files must stay as they are, and the user must
    // read a message.
    QTest::newRow("name taken there") << "Sub" << true << false << false;
}

void Tst_coresheets::moveHere()
{
    QFETCH(QString, destination);
    QFETCH(bool, nameTaken);
    QFETCH(bool, done);
    QFETCH(bool, moved);

    folder(QStringLiteral("Sub"));
    const QString quiz = file(QStringLiteral("Here/Quiz.lumoret"));
    const QString target = destination == u"." ? root() : path(destination);
    // file() first writes the usual "quiz" content, and the next step overwrites it with "other".
    // The two files then differ, so the check at the end would notice if the move had replaced
    // this one.
    const QString other = nameTaken ? file(destination + QStringLiteral("/Quiz.lumoret")) : QString();
    if (nameTaken)
        QVERIFY(writeFile(other, "other"));

    LumoretViewModel vm;
    // The library shows the folder the quiz lies in, so the quiz is in its list before the move.
    // Without this the later check that the quiz has left the list would prove nothing.
    vm.library().openFolder(path(QStringLiteral("Here")));
    vm.setSelectedFile(quiz);
    MoveToFolderModel model;
    checkModel(&model);
    model.setFile(quiz);
    model.setBrowser(vm.browser());
    model.appear();
    // appear() starts at the root, so a move to the root needs no browsing.
    if (target != root())
        model.openFolder(target);

    Diagnostics::Capture capture;
    QCOMPARE(model.moveHere(), done);
    const QString movedTo = QDir(target).filePath(QStringLiteral("Quiz.lumoret"));
    QCOMPARE(QFileInfo::exists(quiz), !moved);
    if (moved) {
        // The selection follows the file to its new path, so the view model is not left pointing
        // at a path that no longer exists.
        QCOMPARE(vm.selectedFile(), movedTo);
        QVERIFY(!vm.library().files().contains(quiz)); // the library was rescanned
    } else {
        QCOMPARE(vm.selectedFile(), quiz);
    }
    // Staying put is not a failure; a refused move is, and says so.
    QCOMPARE(capture.contains(QStringLiteral("Failed to move file:")), nameTaken);
    QCOMPARE(model.errorMessage().isEmpty(), !nameTaken);
    if (nameTaken)
        QCOMPARE(TestSupport::readFile(other), QByteArray("other"));
}

// The files panel: subfolders first, then the files the filter keeps; picks follow Ctrl and Shift, folders
// are entered, never picked, and a new folder drops the picks.
void Tst_coresheets::filePickerRowsAndSelection()
{
    const QString top = folder(QStringLiteral("Pick"));
    folder(QStringLiteral("Pick/b sub"));
    for (const char *name : {"Pick/A.lumoret", "Pick/c.lumoret", "Pick/d.lumoret", "Pick/notes.txt"})
        file(QString::fromLatin1(name));
    // Writes the rows as names with a star after each picked one, so that a single comparison
    // covers order, filter and picks.
    const auto names = [](const FilePickerModel &model) {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.data(model.index(row), FilePickerModel::NameRole).toString()
                         + (model.data(model.index(row), FilePickerModel::SelectedRole).toBool() ? QStringLiteral("*") : QString());
        return shown;
    };

    FilePickerModel model;
    checkModel(&model);
    // The pattern in the brackets does the filtering: notes.txt drops out, while the subfolder
    // stays whatever its name.
    model.setNameFilter(QStringLiteral("Quizzes (*.lumoret)"));
    model.setFolder(top);
    QCOMPARE(names(model), (QStringList{"b sub", "A.lumoret", "c.lumoret", "d.lumoret"}));
    // Row 0 is the subfolder, so the files start at row 1. A plain pick replaces earlier ones;
    // Ctrl on the next line adds row 3 to it.
    model.select(1);
    model.select(3, Qt::ControlModifier);
    QCOMPARE(names(model), (QStringList{"b sub", "A.lumoret*", "c.lumoret", "d.lumoret*"}));
    model.select(3, Qt::ShiftModifier); // the run from the last pick, alone
    QCOMPARE(names(model), (QStringList{"b sub", "A.lumoret", "c.lumoret", "d.lumoret*"}));
    // The run still starts at row 3, so Shift on row 1 picks rows 1 to 3.
    model.select(1, Qt::ShiftModifier);
    QCOMPARE(names(model), (QStringList{"b sub", "A.lumoret*", "c.lumoret*", "d.lumoret*"}));
    // Picking a folder row changes nothing: the folder is not picked, and the three files keep
    // their picks.
    model.select(0);
    QCOMPARE(model.selectedCount(), 3);

    // Activating a folder row enters the folder. It is empty, so the count drops to 0.
    QVERIFY(model.activate(0));
    QCOMPARE(model.folder(), path(QStringLiteral("Pick/b sub")));
    QCOMPARE(model.count(), 0);
    model.goUp();
    // Back in the same folder the rows carry no stars, since entering the subfolder dropped the
    // picks.
    QCOMPARE(names(model), (QStringList{"b sub", "A.lumoret", "c.lumoret", "d.lumoret"}));
    // An empty filter lets every file through, so notes.txt appears.
    model.setNameFilter(QString());
    QCOMPARE(names(model), (QStringList{"b sub", "A.lumoret", "c.lumoret", "d.lumoret", "notes.txt"}));
    // A bare name is looked up in the current folder. Naming a file picks its row and leaves the
    // folder as it is.
    QVERIFY(model.goTo(QStringLiteral("c.lumoret")));
    QCOMPARE(names(model), (QStringList{"b sub", "A.lumoret", "c.lumoret*", "d.lumoret", "notes.txt"}));
    QVERIFY(!model.goTo(QStringLiteral("missing")));
    QCOMPARE(model.pathError(), QStringLiteral("There is no folder or file at \u201cmissing\u201d."));

    // The library's own bin is not one of its folders; a folder of that name elsewhere is.
    LibraryStorage::recentlyDeletedFolder();
    folder(QStringLiteral("Pick/RecentlyDeleted"));
    model.setFolder(root());
    QVERIFY(!names(model).contains(QStringLiteral("RecentlyDeleted")));
    // Shows that the list was really filled, as an empty one would pass the check before it too.
    QVERIFY(names(model).contains(QStringLiteral("Pick")));
    model.setFolder(top);
    QVERIFY(names(model).contains(QStringLiteral("RecentlyDeleted")));
}

void Tst_coresheets::sheetsInAWindow()
{
    // A folder name with markup in it, shown as typed.
    const QString sub = QStringLiteral("<b>Sub");
    folder(sub);
    const QString quiz = file(QStringLiteral("Quiz.lumoret"));
    binned(QStringLiteral("Deleted Quiz.lumoret"), monday);
    // Binned a minute after the other file, so it is the top row and the one that the swipe below
    // removes.
    const QString swiped = binned(QStringLiteral("Swiped.lumoret"), monday.addSecs(60));
    m_clock->advance(5); // deleted a moment ago

    // Declared before the screen, which is given its address, so that it is destroyed after the
    // screen.
    FakeLanguageModel model;
    ScreenTest::Screen screen({m_bin.get(), &model}, "import Lumoret.Core", R"(
    property string quizFile
    readonly property alias vm: vm
    readonly property alias bin: binSheet
    readonly property alias mover: moveSheet
    LumoretViewModel { id: vm }
    RecentlyDeletedView { id: binSheet; viewModel: vm }
    MoveToFolderView { id: moveSheet; viewModel: vm; file: quizFile }
)",
                              QSize(640, 720), {{QStringLiteral("quizFile"), quiz}});
    const std::unique_ptr<QObject> &object = screen.root;
    QQuickWindow *window = screen.window;
    QVERIFY(window);
    // Mouse events reach the items only once the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *vm = object->property("vm").value<LumoretViewModel *>();
    QVERIFY(vm);
    QObject *bin = object->property("bin").value<QObject *>();
    QObject *mover = object->property("mover").value<QObject *>();
    QQuickItem *scene = window->contentItem();

    // Recently Deleted: a full swipe deletes the newest row for good, without asking; Restore puts the
    // other file back and leaves the empty state.
    QMetaObject::invokeMethod(bin, "open");
    // Opening may be animated, so the test waits for opened before it looks up rows and measures
    // them.
    QTRY_VERIFY(bin->property("opened").toBool());
    QCOMPARE(findItems(scene, QStringLiteral("binRow")).size(), 2);
    QQuickItem *newest = findItem(scene, QStringLiteral("binRow"));
    // From the middle of the row (clear of the button and the scroll bar) to its leading edge.
    const QPointF from = newest->mapToScene(QPointF(newest->width() * 0.6, newest->height() / 2));
    // The drag starts at 60 percent of the row's width and goes 55 percent to the left, so it ends
    // at 5 percent, still inside the row.
    const qreal distance = newest->width() * 0.55;
    QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
    // Many small moves with short pauses look like a real drag. The loop stops at a multiple of 10
    // pixels, and the release then covers the rest of the distance.
    for (qreal dx = 10; dx <= distance; dx += 10)
        QTest::mouseMove(window, (from - QPointF(dx, 0)).toPoint(), 5);
    QTest::mouseRelease(window, Qt::LeftButton, {}, (from - QPointF(distance, 0)).toPoint());
    QTRY_COMPARE(findItems(scene, QStringLiteral("binRow")).size(), 1);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("RecentlyDeleted/")) + swiped));
    QCOMPARE(textOf(findItem(scene, QStringLiteral("sheetTitle"))), QStringLiteral("Recently Deleted"));
    QCOMPARE(textOf(findItem(scene, QStringLiteral("doneButton"))), QStringLiteral("Done"));
    QCOMPARE(textOf(findItem(scene, QStringLiteral("binRowName"))), QStringLiteral("Deleted Quiz.lumoret"));
    // The file was binned a little over a minute ago, so slightly less than 30 days remain, shown
    // as 29.
    QCOMPARE(textOf(findItem(scene, QStringLiteral("binRowDays"))), QStringLiteral("29 days left"));
    QVERIFY(!findItem(scene, QStringLiteral("emptyState")));
    click(window, findItem(scene, QStringLiteral("restoreButton")));
    QTRY_VERIFY(findItem(scene, QStringLiteral("emptyState")));
    // The sheet and this check share one view model, so the file appears here only if the restore
    // made the library rescan.
    QVERIFY(vm->library().files().contains(path(QStringLiteral("Deleted Quiz.lumoret"))));
    click(window, findItem(scene, QStringLiteral("doneButton")));
    // The move sheet has a sheetTitle as well. This sheet must be hidden before the next one
    // opens, or findItem could return the wrong title.
    QTRY_VERIFY(!bin->property("visible").toBool());

    // Move: into the subfolder, then "Move Here" there moves the file and closes the sheet.
    QMetaObject::invokeMethod(mover, "open");
    QTRY_VERIFY(mover->property("opened").toBool());
    QCOMPARE(textOf(findItem(scene, QStringLiteral("sheetTitle"))), QStringLiteral("Library"));
    // At the root there is nothing to go back to, so the button is hidden; it appears once the
    // subfolder is open.
    QVERIFY(!findItem(scene, QStringLiteral("backButton")));
    QCOMPARE(textOf(findItem(scene, QStringLiteral("foldersHeader"))), QStringLiteral("Folders"));
    const QList<QQuickItem *> rows = findItems(scene, QStringLiteral("folderRowName"));
    QCOMPARE(rows.size(), 1); // the bin is never a target
    QCOMPARE(textOf(rows.value(0)), sub);
    // The text property returns the raw string whatever the format, so the format is checked as
    // well. Read as markup, the <b> would vanish from the screen.
    QCOMPARE(rows.value(0)->property("textFormat").toInt(), 0); // Text.PlainText
    click(window, findItems(scene, QStringLiteral("folderRow")).value(0));
    QTRY_COMPARE(textOf(findItem(scene, QStringLiteral("sheetTitle"))), sub);
    QCOMPARE(findItem(scene, QStringLiteral("sheetTitle"))->property("textFormat").toInt(), 0);
    QVERIFY(findItem(scene, QStringLiteral("backButton")));
    // The subfolder has no folders of its own, so the heading above the list goes too.
    QVERIFY(!findItem(scene, QStringLiteral("foldersHeader")));
    click(window, findItem(scene, QStringLiteral("moveHereButton")));
    QTRY_VERIFY(!mover->property("visible").toBool());
    QVERIFY(QFileInfo::exists(path(sub + QStringLiteral("/Quiz.lumoret"))));

    // A QML warning, such as a failed binding, fails the test even if each step above worked.
    QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
}

// A folder the system refuses: the sheet stays open on the store's own reason, and the quiz stays put.
void Tst_coresheets::refusedMoveSaysWhyOnTheSheet()
{
    // Permission bits do not hold root back, so the move would succeed and there would be no
    // refusal to show.
    if (::geteuid() == 0)
        QSKIP("root writes into a read-only folder");
    const QString locked = folder(QStringLiteral("Locked"));
    const QString quiz = file(QStringLiteral("quiz.lumoret"));
    // Read and execute stay allowed, so the sheet can still list and open the folder. Only adding
    // a file to it is refused.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther));
    // Runs on each way out of the function, including a failed QVERIFY, which returns early. The
    // folder is then writable again when cleanup deletes the temporary one.
    const auto unlock = qScopeGuard([&] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    FakeLanguageModel model;
    ScreenTest::Screen screen({m_bin.get(), &model}, "import Lumoret.Core", R"(
    property string quizFile
    readonly property alias mover: moveSheet
    LumoretViewModel { id: vm }
    MoveToFolderView { id: moveSheet; viewModel: vm; file: quizFile }
)",
                              QSize(640, 720), {{QStringLiteral("quizFile"), quiz}});
    QQuickWindow *window = screen.window;
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QObject *mover = screen.root->property("mover").value<QObject *>();
    QQuickItem *scene = window->contentItem();

    Diagnostics::Capture capture; // the store's own note on stdout is not what the user sees
    QMetaObject::invokeMethod(mover, "open");
    QTRY_VERIFY(mover->property("opened").toBool());
    // Locked is the only folder offered here, so the first row is the right one.
    click(window, findItems(scene, QStringLiteral("folderRow")).value(0));
    QTRY_COMPARE(textOf(findItem(scene, QStringLiteral("sheetTitle"))), QStringLiteral("Locked"));
    click(window, findItem(scene, QStringLiteral("moveHereButton")));
    QTRY_VERIFY(findItem(scene, QStringLiteral("sheetMessage")));
    const QString shown = textOf(findItem(scene, QStringLiteral("sheetMessage")));
    // Only the end of the message is compared, since that part is the system's reason. On failure
    // the whole text is printed.
    QVERIFY2(shown.endsWith(QStringLiteral("Permission denied")), qPrintable(shown));
    QVERIFY(mover->property("visible").toBool());
    QVERIFY(QFileInfo::exists(quiz));
    QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
}

void Tst_coresheets::modalDimIsDarkInBothThemes_data()
{
    // The value is pasted into "Material.theme: Material.%1", so it must be the name of a theme in
    // the Material style.
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "Light";
    QTest::newRow("dark") << "Dark";
}

// Behind an alert the window is dimmed darker, not washed out with light grey (the style's dark-theme dim).
void Tst_coresheets::modalDimIsDarkInBothThemes()
{
    QFETCH(QString, theme);
    ScreenTest::Screen screen("import QtQuick.Controls.Material\nimport Lumoret.Core",
                              QStringLiteral("Material.theme: Material.%1\n"
                                             "AlertDialog { objectName: \"alert\"; title: \"Delete?\"; message: \"Gone.\" }")
                                  .arg(theme)
                                  .toUtf8());
    // If the QML does not load there is no window, and the collected warnings then tell why.
    QVERIFY2(screen.window, qPrintable(screen.warningText()));
    QVERIFY(QTest::qWaitForWindowExposed(screen.window));
    QObject *alert = screen.find<QObject>(QStringLiteral("alert"));
    QMetaObject::invokeMethod(alert, "open");
    QTRY_VERIFY(alert->property("opened").toBool());
    QQuickItem *dim = screen.visibleItem(QStringLiteral("modalDim"));
    QVERIFY(dim);
    const QColor colour = dim->property("color").value<QColor>();
    // Both values run from 0 to 1. Low lightness rules out the grey wash, and the alpha limit
    // makes sure that the dim can be seen: black that is almost transparent would pass the first
    // check alone.
    QVERIFY2(colour.lightnessF() < 0.3 && colour.alphaF() >= 0.5, qPrintable(colour.name(QColor::HexArgb)));
    QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
}

void Tst_coresheets::alertDefaultIsSafe_data()
{
    QTest::addColumn<QByteArray>("buttons"); // B: a Button that sets pressed to its objectName when clicked
    QTest::addColumn<QString>("initial"); // the button the keys start on; empty: none
    QTest::addColumn<QString>("onReturn"); // what Return presses; empty: nothing
    QTest::addColumn<QString>("onEscape"); // what Escape presses; empty: nothing, the alert closes
    // A harmless button with the reject role, which is what Escape presses when it is there. The
    // test expands the shorthand by matching "B { " exactly, so that spelling and its spaces must
    // be kept.
    const QByteArray keep = "B { objectName: \"keep\"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }\n";
    // The highlight and the accept role would both make this button the natural default, yet the
    // keys must go to "keep".
    QTest::newRow("destroying, highlighted and accepting")
        << keep + "B { objectName: \"delete\"; highlighted: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole;"
                  " AlertButton.effect: AlertButton.Destroys }"
        << "keep" << "keep" << "keep";
    // Here the risky button even asks for the focus. No button has the reject role, so Escape
    // presses nothing and just closes the alert.
    QTest::newRow("trusting and accepting, no role on the other")
        << QByteArray("B { objectName: \"notNow\" }\n"
                      "B { objectName: \"match\"; focus: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole;"
                      " AlertButton.effect: AlertButton.Trusts }")
        << "notNow" << "notNow" << "";
    QTest::newRow("the destructive role, last")
        << keep + "B { objectName: \"delete\"; DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole }"
        << "keep" << "keep" << "keep";
    // A safe button that does something still takes Return.
    QTest::newRow("save beside discard")
        << keep + "B { objectName: \"discard\"; AlertButton.effect: AlertButton.Destroys }\nB { objectName: \"save\" }"
        << "save" << "save" << "keep";
    // Nothing safe to press: Return presses nothing, Escape closes.
    QTest::newRow("only one that destroys")
        << QByteArray("B { objectName: \"delete\"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole;"
                      " AlertButton.effect: AlertButton.Destroys }")
        << "" << "" << "";
}

// A button marked as destroying or trusting never takes the keys as the alert opens, nor Return or Escape,
// however it is styled or whatever its role; pressed by Tab and then Return, it still works.
void Tst_coresheets::alertDefaultIsSafe()
{
    QFETCH(QByteArray, buttons);
    QFETCH(QString, initial);
    QFETCH(QString, onReturn);
    QFETCH(QString, onEscape);
    // B: a button that says it was pressed.
    buttons.replace("B { ", "Button { onClicked: alert.pressed = objectName; ");
    ScreenTest::Screen screen("import Lumoret.Core",
                              "AlertDialog { id: alert; objectName: \"alert\"; title: \"Sure?\"; property string pressed\n"
                                  + buttons + "\n}");
    QVERIFY2(screen.window, qPrintable(screen.warningText()));
    QVERIFY(QTest::qWaitForWindowExposed(screen.window));
    QObject *alert = screen.find<QObject>(QStringLiteral("alert"));
    // Clears the record of the last press before opening, so that later checks see only presses
    // made during this showing.
    const auto open = [&] {
        alert->setProperty("pressed", QString());
        QMetaObject::invokeMethod(alert, "open");
        QTRY_VERIFY(alert->property("opened").toBool());
    };
    // Only a focused button counts. If the focus is on another item, such as the alert itself, the
    // result is empty, which the rows use for "none".
    const auto focused = [&] {
        QQuickItem *item = screen.window->activeFocusItem();
        return item && item->inherits("QQuickAbstractButton") ? item->objectName() : QString();
    };

    open();
    QTRY_COMPARE(focused(), initial);
    QTest::keyClick(screen.window, Qt::Key_Return);
    QTRY_COMPARE(alert->property("pressed").toString(), onReturn);
    // An empty expectation already matches before the key has had any effect. The short wait gives
    // a wrong press the time to show up before the second look.
    if (onReturn.isEmpty()) {
        QTest::qWait(50);
        QCOMPARE(alert->property("pressed").toString(), QString());
    }

    // A button pressed by Return may have closed the alert. If nothing was pressed it can still be
    // open, and then it is used as it stands.
    if (!alert->property("opened").toBool())
        open();
    // Needed when the alert was not opened again, as a press by Return would otherwise count as
    // one by Escape.
    alert->setProperty("pressed", QString());
    QTest::keyClick(screen.window, Qt::Key_Escape);
    // Escape either presses a button or only closes the alert, so the wait ends on whichever comes
    // first. The next line then checks which button it was, if any.
    QTRY_VERIFY(!alert->property("visible").toBool() || !alert->property("pressed").toString().isEmpty());
    QCOMPARE(alert->property("pressed").toString(), onEscape);

    // Chosen on purpose, the button does its work.
    open();
    // Tabs until the focus is on the marked button; each row has exactly one of these three names.
    // The limit of four ends the loop if Tab never gets there, and is enough for the longest row
    // with its three buttons.
    for (int i = 0; i < 4 && focused() != u"delete" && focused() != u"match" && focused() != u"discard"; ++i)
        QTest::keyClick(screen.window, Qt::Key_Tab);
    const QString last = focused();
    // Names the button that had the focus instead, if the marked one was not reached.
    QVERIFY2(last == u"delete" || last == u"match" || last == u"discard", qPrintable(last));
    QTest::keyClick(screen.window, Qt::Key_Return);
    QTRY_COMPARE(alert->property("pressed").toString(), last);
}

// Written out because the style has to be chosen before the first Qt Quick Controls are loaded; it
// cannot be changed after that.
int main(int argc, char **argv)
{
    ScreenTest::useAppStyle();
    QGuiApplication app(argc, argv);
    Tst_coresheets t;
    // The result becomes the exit code, so a failed test makes the program end with a non-zero
    // value.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_coresheets.moc"
