/*
 * Drives the library's cards, rows, folder alerts and open-options dialog with real mouse events
 * in a shown window, over a temporary library folder. The first test is one long story: its steps
 * build on the folders and alert state that earlier steps left, so they can't be reordered freely.
 * It compares what appears on screen with the C++ state objects and with the directories on disk.
 * The second test loads a single QuizCard at two widths and measures its chips and title. QML
 * warnings gathered by the screen fail either test.
 */
#include "FolderAlertState.h"
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Preferences.h"
#include "ScreenTest.h"
#include "SubjectQuizState.h"
#include "TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Refers to the statically linked plugin classes by name; without this the linker may drop them
// and the QML imports below would not resolve.
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)
Q_IMPORT_QML_PLUGIN(LumoretLibraryPlugin)

namespace {

// One question is enough: the tests here look at the files and folders, not at what the quiz asks.
const QByteArray quizJson = R"({"questions": {"1": {"type": ["2choice"], "prompts": ["Two plus two?"],
    "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";

// The special cards and rows, the folder cards, the folder alerts and the open-options dialog together.
const QByteArray body = R"(
    required property LibraryScreenState libState
    required property SubjectQuizState subject
    Flow {
        anchors.fill: parent
        spacing: 8
        AllQuizzesCard { width: 160; library: libState }
        SubjectQuizCard { width: 160; subjectQuiz: subject }
        ArchiveCard { width: 160; library: libState }
        NewFolderCard { width: 160; folderAlerts: alerts.folderAlerts }
        FolderCard { width: 160; folder: libState.vm.browser.folders.length > 0 ? libState.vm.browser.folders[0] : ""; library: libState; folderAlerts: alerts.folderAlerts }
        AllQuizzesRow { width: 320; library: libState }
        SubjectQuizRow { width: 320; subjectQuiz: subject }
        ArchiveRow { width: 320; library: libState }
        NewFolderRow { width: 320; folderAlerts: alerts.folderAlerts }
    }
    FolderAlerts { id: alerts; objectName: "alerts"; vm: libState.vm }
    OpenOptionsDialog { objectName: "options"; state: libState }
    DeleteFolderAlert { library: libState }
)";

} // namespace

class TstLibraryCards : public QObject
{
    Q_OBJECT

private:
    // Holds the library for the whole run and is deleted with the test object.
    QTemporaryDir m_root;

    // Clicks the centre of the item, mapped to the scene so that its nesting doesn't matter. A
    // failed QVERIFY returns from this helper only: the test counts as failed, but the calling
    // slot runs on.
    static void click(ScreenTest::Screen &screen, QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(screen.window, Qt::LeftButton, {}, item->mapToScene(item->boundingRect().center()).toPoint());
    }

private slots:
    void initTestCase()
    {
        // Qt Quick Controls takes its style when it is first loaded, so this comes before a test
        // creates a screen.
        ScreenTest::useAppStyle();
        QVERIFY(m_root.isValid());
        // Points the library at the temporary folder before a view model exists, so folders and
        // files are made there.
        LibraryRoot::setCustomLibraryFolder(m_root.path());
        // A folder present from the start gives the FolderCard something to show; the quiz in the
        // root is the file the options dialog opens later.
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("Unit")));
        QVERIFY(TestSupport::writeFile(m_root.filePath(QStringLiteral("Maths.lumoretn")), quizJson));
    }

    void cardsAlertsAndOptions()
    {
        // The view model and both states are declared before the screen, so they are destroyed
        // after it: the QML holds plain pointers to them.
        LumoretViewModel vm;
        LibraryScreenState library(&vm, {});
        SubjectQuizState subject(&vm);
        // The body declares both properties as required, so they have to be passed in at creation.
        ScreenTest::Screen screen("import Lumoret.Core\nimport Lumoret.Library", body, QSize(700, 760),
                                  {{QStringLiteral("libState"), QVariant::fromValue(&library)},
                                   {QStringLiteral("subject"), QVariant::fromValue(&subject)}});
        QVERIFY2(screen.window, qPrintable(screen.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        // Checked here and again at the end, which tells a warning raised while loading from one
        // caused by a click.
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));

        // The New Folder card raises its alert with an empty name; "Create" makes the folder.
        auto *alerts = screen.find<QObject>(QStringLiteral("alerts"))->property("folderAlerts").value<FolderAlertState *>();
        QVERIFY(alerts);
        click(screen, screen.find(QStringLiteral("newFolderCard")));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("createFolder")));
        // The name is set on the state instead of being typed. Its outer blanks must not reach the
        // disk: " Unit 2 " becomes the folder "Unit 2".
        alerts->setNewFolderName(QStringLiteral(" Unit 2 "));
        click(screen, screen.visibleItem(QStringLiteral("createFolder")));
        // Compares the order as well as the names: "Unit" stays first, which the folder card
        // relies on because it shows folders[0].
        QTRY_COMPARE(vm.library().folders(), (QStringList{m_root.filePath(QStringLiteral("Unit")), m_root.filePath(QStringLiteral("Unit 2"))}));
        QVERIFY(!alerts->showNewFolderAlert());
        // The flag is already down, but the button may take a moment to go; the next click needs
        // the alert off the screen.
        QTRY_VERIFY(!screen.visibleItem(QStringLiteral("createFolder")));

        // The folder card's menu (right click): Rename prefills the alert with the folder's name.
        QQuickItem *folderCard = screen.find(QStringLiteral("folderCard"));
        // The helper sends the left button only, so the right click is written out.
        QTest::mouseClick(screen.window, Qt::RightButton, {}, folderCard->mapToScene(folderCard->boundingRect().center()).toPoint());
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("renameFolderItem")));
        click(screen, screen.visibleItem(QStringLiteral("renameFolderItem")));
        // The target is the full path, while the name offered for editing is its last part:
        // ".../Unit" gives "Unit".
        QTRY_COMPARE(alerts->renameFolderTarget(), m_root.filePath(QStringLiteral("Unit")));
        QCOMPARE(alerts->renameFolderName(), QStringLiteral("Unit"));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("renameFolder")));
        click(screen, screen.visibleItem(QStringLiteral("renameFolder"))); // same name: nothing changes
        // An empty target means that no rename is open.
        QTRY_VERIFY(alerts->renameFolderTarget().isEmpty());
        QTRY_VERIFY(!screen.visibleItem(QStringLiteral("renameFolder")));

        // A folder that holds a quiz goes only once the question is answered.
        const QString unit2 = m_root.filePath(QStringLiteral("Unit 2"));
        QVERIFY(TestSupport::writeFile(unit2 + QStringLiteral("/Inside.lumoretn"), quizJson));
        // False means not deleted yet: the folder holds Inside.lumoretn, so the request only
        // raises the question, and the directory must still be there below.
        QVERIFY(!library.requestDeleteFolder(unit2));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("confirmDeleteFolder")));
        QVERIFY(QDir(unit2).exists());
        click(screen, screen.visibleItem(QStringLiteral("confirmDeleteFolder")));
        QTRY_VERIFY(!QDir(unit2).exists());
        QTRY_VERIFY(!screen.visibleItem(QStringLiteral("confirmDeleteFolder")));

        // The dialog lists the entries of the mode; a choice asks the library state and closes it.
        QSignalSpy quiz(&library, &LibraryScreenState::openInQuizRequested);
        QObject *options = screen.find<QObject>(QStringLiteral("options"));
        const QString file = m_root.filePath(QStringLiteral("Maths.lumoretn"));
        // The dialog is a QML type, so its method is called by name, with the path passed as a
        // QVariant.
        QVERIFY(QMetaObject::invokeMethod(options, "openFor", Q_ARG(QVariant, file)));
        QTRY_VERIFY(screen.visibleItem(QStringLiteral("openOption_0")));
        QCOMPARE(screen.visibleItem(QStringLiteral("openOptionsTitle"))->property("text").toString(), QStringLiteral("Maths"));
        // The number in the object name is not the row. At most four entries show here (quiz,
        // study, voice, cancel), yet Cancel is 6, its place among all seven choices counted from
        // 0.
        QVERIFY(screen.visibleItem(QStringLiteral("openOption_6"))); // Cancel
        QVERIFY(!screen.visibleItem(QStringLiteral("openOption_3"))); // no answer key outside teacher mode
        click(screen, screen.visibleItem(QStringLiteral("openOption_0")));
        // The count is compared without waiting, so the signal must have been sent by the time the
        // click returns. Its first argument is the path given to openFor.
        QCOMPARE(quiz.size(), 1);
        QCOMPARE(quiz.first().first().toString(), file);
        QTRY_VERIFY(!options->property("visible").toBool());

        // Archive opens the library's Archive folder; the subject card shows the picker flag.
        click(screen, screen.find(QStringLiteral("archiveCard")));
        QCOMPARE(vm.library().currentFolder(), LibraryStorage::archiveFolder());
        // This click and the next go to the rows, which are bound to the same state objects as the
        // cards.
        click(screen, screen.find(QStringLiteral("subjectQuizRow")));
        QVERIFY(subject.showSubjectQuizPicker());
        click(screen, screen.find(QStringLiteral("newFolderRow")));
        QVERIFY(alerts->showNewFolderAlert());
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // A narrow card keeps its chips whole inside its edge (the rest counted in "+N"), and a title longer
    // than its lines ends in an ellipsis.
    void quizCardFitsItsTexts_data()
    {
        // The test runs once for each width. Five tags are too many for either, so the "+N" chip
        // has to appear in both runs.
        QTest::addColumn<int>("width");
        QTest::newRow("narrowest") << 110;
        QTest::newRow("widest") << 140;
    }

    void quizCardFitsItsTexts()
    {
        QFETCH(int, width);
        // The width replaces %1 before the text is turned into bytes. The window is larger than
        // the card, so the card's own edge is what limits the chips.
        ScreenTest::Screen screen("import Lumoret.Library", QStringLiteral(R"(
    QuizCard {
        objectName: "card"
        width: %1
        height: 144
        title: "The Extraordinarily Long History of Mediterranean Trade Routes and Their Kings"
        extension: "LUMORETN"
        firstColor: "teal"
        secondColor: "navy"
        tags: [{ name: "Geography", color: "red" }, { name: "History of Rome", color: "green" },
               { name: "Kings", color: "blue" }, { name: "Rivers", color: "gray" }, { name: "Maps", color: "orange" }]
    }
)").arg(width).toUtf8(), QSize(300, 300));
        QVERIFY2(screen.window, qPrintable(screen.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QQuickItem *card = screen.find(QStringLiteral("card"));
        // The area between the paddings, in scene coordinates because the chips have another
        // parent. With a padding of 8 on both sides, a card 110 wide would allow chips from 8 to
        // 102.
        const QRectF inside = card->mapRectToScene(QRectF(card->property("leftPadding").toReal(), 0,
                                                          card->property("availableWidth").toReal(), card->height()));
        QQuickItem *row = screen.find(QStringLiteral("cardTags"));
        QVERIFY(row && row->isVisible());
        int chips = 0;
        for (QQuickItem *chip : row->childItems()) {
            // Hidden or zero-width children, such as a Repeater, draw nothing and must not be
            // measured or counted.
            if (!chip->isVisible() || chip->width() <= 0)
                continue;
            const QRectF shown = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
            QVERIFY2(inside.contains(shown), qPrintable(QDebug::toString(shown) + " outside " + QDebug::toString(inside)));
            ++chips;
        }
        QVERIFY(chips >= 2); // at least one chip and the count
        QQuickItem *overflow = screen.find(QStringLiteral("tagChipOverflow"));
        QVERIFY(overflow->isVisible());

        QQuickItem *title = screen.find(QStringLiteral("cardTitle"));
        // Truncated alone could mean a cut on the first line; the equal line counts show that the
        // title used all its lines first.
        QVERIFY(title->property("truncated").toBool());
        QCOMPARE(title->property("lineCount").toInt(), title->property("maximumLineCount").toInt());
        // The QML enum arrives as a number, and Text.ElideRight has the same value as
        // Qt::ElideRight.
        QCOMPARE(title->property("elide").toInt(), int(Qt::ElideRight));
        // Every line it keeps is drawn in full: the box is as tall as its lines.
        QVERIFY(title->height() >= title->property("contentHeight").toReal() - 0.5);
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }
};

// Showing a window needs a GUI application, which QTEST_MAIN creates. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstLibraryCards)
#include "tst_librarycards.moc"
