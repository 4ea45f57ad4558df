/*
 * Drives the main window with clicks and key presses and compares the exact sentence shown when a
 * library action is refused. Where a case needs a certain state on disk, it makes that state first
 * and only then calls openLibrary(), which builds the window and goes to the library section. The
 * window lives from there until cleanup(), while the library folder is shared by the cases and not
 * cleared by this class. Each case also requires that the window gathered no warnings.
 */
#include "AppServices.h"
#include "FreshLaunch.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MessageText.h"
#include "RecentlyDeletedBin.h"
#include "ScreenTest.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

// A refused folder or project name and a restore that cannot happen say why on the screen that asked, from the state a
// new user is in, through the library section.
class TstLibraryFailures : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }

    QQuickItem *shown(const QString &name) const { return m_main->shown(name); }
    bool click(const QString &name) const { return m_main->click(name); }

    bool popupOpen(const QString &name) const { return m_main->popupOpen(name); }

    // Passes the welcome pages before it clicks the section, and ends by waiting for the library's
    // tab, so that callers can look for its cards and buttons straight away.
    void openLibrary()
    {
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
        QVERIFY(click(u"section_library"_s));
        QTRY_VERIFY(shown(u"libraryTab"_s));
    }

private slots:
    void initTestCase() { FreshLaunch::startUp(); }
    // Runs after each data row as well as each plain case, and after a failed check too, so no
    // window is left when the next one is built.
    void cleanup() { m_main.reset(); }

    // Each row reaches a different refusal: a name the library keeps for itself, a separator that
    // would otherwise point at a nested path, and a folder that is already there.
    void refusedFolderNameStaysInItsAlert_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failure");
        QTest::newRow("reserved") << u"Archive"_s << u"\u201CArchive\u201D is reserved by the library. Choose another name."_s;
        QTest::newRow("slash") << u"a/b"_s << u"A folder name can\u2019t contain \u201C/\u201D or \u201C\\\u201D."_s;
        QTest::newRow("in use") << u"Unit"_s << u"An item named \u201CUnit\u201D already exists."_s;
    }
    void refusedFolderNameStaysInItsAlert()
    {
        QFETCH(QString, name);
        QFETCH(QString, failure);
        // Only the "in use" row needs this folder. mkpath() also succeeds when the folder exists,
        // so the rows can follow one another without removing it.
        QVERIFY(QDir().mkpath(LibraryStorage::libraryRoot() + u"/Unit"_s));
        openLibrary();
        // The second name is tried only when the click on the first returned false.
        QVERIFY(click(u"newFolderCard"_s) || click(u"newFolderRow"_s));
        QTRY_VERIFY(popupOpen(u"newFolderAlert"_s));
        // Key presses go to whatever has the focus, so typing has to wait until the field has it.
        QTRY_VERIFY(shown(u"folderNameField"_s) && shown(u"folderNameField"_s)->hasActiveFocus());
        // The names in the rows are plain ASCII; toLatin1() gives 0 for a character outside
        // Latin-1.
        for (const QChar c : name)
            QTest::keyClick(window(), c.toLatin1());
        QVERIFY(click(u"createFolder"_s));
        QTRY_VERIFY(shown(u"folderAlertFailure"_s));
        QCOMPARE(shown(u"folderAlertFailure"_s)->property("text").toString(), failure);
        QVERIFY(popupOpen(u"newFolderAlert"_s));
        QCOMPARE(shown(u"folderNameField"_s)->property("text").toString(), name);
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }

    // The projects folder cannot be made (a file holds its name): "New Project" keeps its alert open and says so.
    void refusedProjectStaysInItsAlert()
    {
        const QString projects = LibraryStorage::projectsFolder();
        // removeRecursively() also returns true for a folder that does not exist, so this holds
        // whether or not start-up made one.
        QVERIFY(QDir(projects).removeRecursively());
        // A plain file at that path stops the folder being made even for an account that may write
        // everywhere, which read-only permissions would not.
        QVERIFY(TestSupport::writeFile(projects, "not a folder"));
        openLibrary();
        QVERIFY(click(u"newProjectCard"_s) || click(u"newProjectRow"_s));
        QTRY_VERIFY(popupOpen(u"projectNameAlert"_s));
        QTRY_VERIFY(shown(u"projectNameField"_s) && shown(u"projectNameField"_s)->hasActiveFocus());
        // The array behind the literal has seven elements, the six letters and the closing zero,
        // which the check below skips.
        for (const char c : "Thesis")
            if (c)
                QTest::keyClick(window(), c);
        QVERIFY(click(u"submitProjectName"_s));
        QTRY_VERIFY(shown(u"projectNameError"_s));
        QCOMPARE(shown(u"projectNameError"_s)->property("text").toString(),
                 u"The project could not be created: the folder \"%1\" could not be made."_s.arg(MessageText::quoted(projects)));
        QVERIFY(popupOpen(u"projectNameAlert"_s));
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        // Frees the path again, as later cases use the same folders.
        QVERIFY(QFile::remove(projects));
    }

    // "Quiz Whole Library" in a library without quizzes says so in the library's error line.
    void wholeLibraryQuizWithoutQuizzesSaysWhy()
    {
        // Counts on no earlier case leaving a quiz behind. Qt Test runs the slots in the order
        // they are declared, so the case that writes one comes after this.
        openLibrary();
        QVERIFY(click(u"libraryMoreButton"_s));
        QObject *moreMenu = nullptr;
        // Looked up anew on each try, as the menu may not exist until its button is pressed.
        QTRY_VERIFY((moreMenu = ScreenTest::findNamed(window()->contentItem(), u"libraryMoreMenu"_s))
                    && moreMenu->property("opened").toBool());
        QVERIFY(click(u"moreMenuWholeLibrary"_s));
        QTRY_VERIFY(shown(u"libraryErrorText"_s));
        QCOMPARE(shown(u"libraryErrorText"_s)->property("text").toString(), u"No quizzes found in your library."_s);
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }

    // The bin's item went behind the sheet's back: Restore says so rather than blaming a name in use.
    void restoreOfAGoneItemSaysWhy()
    {
        const QString quiz = LibraryStorage::libraryRoot() + u"/Gone.lumoret"_s;
        QVERIFY(TestSupport::writeFile(quiz, "{}"));
        const Result<QString> binned = AppServices::recentlyDeletedBin().moveToRecentlyDeleted(quiz);
        QVERIFY(binned);
        // The result holds the file's name inside the bin's folder. Deleting the file directly
        // goes around the bin, so the sheet still has an entry to offer.
        QVERIFY(QFile::remove(LibraryStorage::recentlyDeletedFolder() + u'/' + *binned));
        openLibrary();

        QVERIFY(click(u"libraryMoreButton"_s));
        QObject *moreMenu = nullptr;
        QTRY_VERIFY((moreMenu = ScreenTest::findNamed(window()->contentItem(), u"libraryMoreMenu"_s))
                    && moreMenu->property("opened").toBool());
        QVERIFY(click(u"moreMenuRecentlyDeleted"_s));
        QTRY_VERIFY(popupOpen(u"recentlyDeletedSheet"_s));
        QVERIFY(click(u"restoreButton"_s));
        QTRY_VERIFY(shown(u"sheetMessage"_s));
        QCOMPARE(shown(u"sheetMessage"_s)->property("text").toString(),
                 u"\u201CGone.lumoret\u201D is no longer in Recently Deleted."_s);
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }
};

QTEST_MAIN(TstLibraryFailures)
#include "tst_libraryfailures.moc"
