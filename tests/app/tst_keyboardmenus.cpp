#include "FakeModelServer.h"
#include "FreshLaunch.h"
#include "KeyFocus.h"
#include "LibraryListModel.h"
#include "LibraryStorage.h"
#include "MacRecentQuizzes.h"
#include "ScreenTest.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QQuickItem>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using FreshLaunch::twoQuestions;
using KeyFocus::describe;
using KeyFocus::seen;
using KeyFocus::within;

} // namespace

// Menus, lists and fields with the keyboard alone, from a fresh launch: a quiz's menu from the Menu key and
// Shift+F10 in the grid and the list, Home's recent files, the maker's question rows, and fields that have the
// keys as soon as they show. Keys go to the window as a user types them.
class TstKeyboardMenus : public QObject
{
    Q_OBJECT

    FakeModelServer *m_model = nullptr;
    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
    QObject *find(const QString &name) const { return ScreenTest::findNamed(window()->contentItem(), name); }

    static QString libraryFile(const QString &name) { return QDir(LibraryRoot::root()).filePath(name + u".lumoret"_s); }

    // A new install in that bucket with Atoms and Cells (and those folders) in its library, past the welcome pages.
    void launch(bool flagsOn, const QStringList &folders = {})
    {
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(flagsOn));
        QDir(LibraryRoot::root()).removeRecursively();
        QVERIFY(QDir().mkpath(LibraryRoot::root()));
        for (const QString &folder : folders)
            QVERIFY(QDir(LibraryRoot::root()).mkpath(folder));
        for (const QString &name : {u"Atoms"_s, u"Cells"_s})
            QVERIFY(TestSupport::writeFile(libraryFile(name), twoQuestions));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
    }

    // Tab until the item of that name has the keys; false when it never does.
    bool tabTo(const QString &name, int tabs = 40)
    {
        return KeyFocus::tabTo(window(), name, tabs);
    }

    // Tab until the item of that name or something in it has the keys (a list gives them to its current row).
    bool tabInto(const QString &name, int tabs = 40)
    {
        const auto inside = [&] {
            auto *item = qobject_cast<QQuickItem *>(find(name));
            return item && item->hasActiveFocus();
        };
        for (int i = 0; i < tabs && !inside(); ++i)
            QTest::keyClick(window(), Qt::Key_Tab);
        return inside();
    }

    // Down until the open menu's entry of that name has the keys, then Return.
    bool chooseInMenu(const QString &entry)
    {
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(window(), Qt::Key_Down);
            if (focused() && focused()->objectName() == entry) {
                QTest::keyClick(window(), Qt::Key_Return);
                return true;
            }
        }
        return false;
    }

    static void pressMenuKey(QWindow *window, bool shiftF10)
    {
        if (shiftF10)
            QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
        else
            QTest::keyClick(window, Qt::Key_Menu);
    }

private slots:
    void initTestCase()
    {
        // A model answers, so the library offers its Subject Quiz.
        m_model = new FakeModelServer();
        m_model->setParent(this);
        qputenv("LUMORET_MODEL_URL", (m_model->url().toString() + u"/v1"_s).toUtf8());
        FreshLaunch::startUp();
    }

    void cleanup()
    {
        m_main.reset();
        QDir(LibraryRoot::root()).removeRecursively();
    }

    // The grid or the list has the keys as soon as it shows, and its place is marked before any arrow. The
    // arrows reach Cells, whose menu the Menu key or Shift+F10 opens at its card or row; Escape gives the keys
    // back, and "Edit Tags…" chosen by keys opens the tag picker for Cells. In both buckets.
    void quizMenuFromKeys_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("shiftF10");
        QTest::addColumn<QSize>("size");
        for (bool flagsOn : {true, false}) {
            for (bool list : {false, true})
                for (bool shiftF10 : {false, true})
                    QTest::addRow("flags %s, %s, %s", flagsOn ? "on" : "off", list ? "list" : "grid",
                                  shiftF10 ? "Shift+F10" : "Menu key")
                        << flagsOn << list << shiftF10 << QSize();
            // The smallest window has room only for the list.
            QTest::addRow("flags %s, smallest window", flagsOn ? "on" : "off") << flagsOn << true << false << QSize(640, 520);
        }
    }
    void quizMenuFromKeys()
    {
        QFETCH(bool, flagsOn);
        QFETCH(bool, list);
        QFETCH(bool, shiftF10);
        QFETCH(QSize, size);
        launch(flagsOn);
        if (size.isValid())
            window()->resize(size);
        QVERIFY(m_main->click(u"section_library"_s));
        QTRY_VERIFY(m_main->shown(u"quizCard"_s) || m_main->shown(u"fileRow"_s));
        if (bool(m_main->shown(u"fileRow"_s)) != list) {
            QVERIFY(m_main->click(u"layoutToggle"_s));
            QTRY_VERIFY(m_main->shown(list ? u"fileRow"_s : u"quizCard"_s));
        }
        QQuickItem *view = m_main->shown(list ? u"libraryList"_s : u"libraryGrid"_s);
        QVERIFY(view);
        if (list) // the toggle had the keys: Tab goes on to the list
            QVERIFY2(tabInto(u"libraryList"_s), qPrintable(describe(focused())));
        QTRY_VERIFY2(view->hasActiveFocus(), qPrintable(describe(focused())));

        const auto current = [view] { return view->property("currentItem").value<QQuickItem *>(); };
        // What shows the current place: the quiz card's own border, or the mark over any other entry.
        const auto marked = [&] {
            QQuickItem *item = current();
            if (!item)
                return false;
            auto *card = qobject_cast<QQuickItem *>(ScreenTest::findNamed(item, u"quizCard"_s));
            if (card && !list)
                return card->property("current").toBool();
            QQuickItem *mark = nullptr;
            for (QQuickItem *child : item->childItems())
                if (child->objectName() == u"rowFocusMark"_s || child->objectName().isEmpty())
                    if (child->inherits("QQuickRectangle") && child->property("border").value<QObject *>()
                        && child->isVisible())
                        mark = child;
            return mark && seen(mark);
        };
        QTRY_VERIFY2(marked(), "the place shows before any arrow key");

        // End goes to the last entry, Cells, and Home back to the first, each marked.
        const QString cells = libraryFile(u"Cells"_s);
        QTest::keyClick(window(), Qt::Key_End);
        QTRY_COMPARE(current()->property("path").toString(), cells);
        QTRY_VERIFY(marked());
        QTest::keyClick(window(), Qt::Key_Home);
        QTRY_VERIFY(current()->property("path").toString() != cells);
        QTRY_VERIFY(marked());
        for (int i = 0; i < 20 && current()->property("path").toString() != cells; ++i)
            QTest::keyClick(window(), list ? Qt::Key_Down : Qt::Key_Right);
        QCOMPARE(current()->property("path").toString(), cells);
        QVERIFY(marked());

        pressMenuKey(window(), shiftF10);
        QObject *menu = nullptr;
        QTRY_VERIFY((menu = find(u"entryMenu"_s)) && menu->property("opened").toBool());
        QCOMPARE(menu->property("entryPath").toString(), cells);
        QVERIFY2(within(menu->property("parent").value<QQuickItem *>(), current()), "the menu opens at the entry");

        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QTRY_VERIFY2(view->hasActiveFocus(), qPrintable(describe(focused())));

        pressMenuKey(window(), shiftF10);
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY2(chooseInMenu(u"menuEntry_editTags"_s), qPrintable(describe(focused())));
        QObject *picker = nullptr;
        QTRY_VERIFY((picker = find(u"tagPickerSheet"_s)) && picker->property("opened").toBool());
        QCOMPARE(picker->property("file").toString(), cells);
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }

    // The grid is one Tab stop whichever card is current: Tab leaves it in one press rather than walking the
    // folder cards made beyond the view, Shift+Tab comes back, and Space opens the current folder as Return does.
    void gridIsOneTabStop()
    {
        QStringList folders;
        for (int i = 0; i < 30; ++i)
            folders << u"Folder %1"_s.arg(i, 2, 10, QChar(u'0'));
        launch(false, folders);
        QVERIFY(m_main->click(u"section_library"_s));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = m_main->shown(u"libraryGrid"_s)) && grid->hasActiveFocus());
        const auto current = [grid] { return grid->property("currentItem").value<QQuickItem *>(); };
        for (int i = 0; i < 20 && current()->property("kind").toInt() != int(LibraryListModel::Kind::Folder); ++i)
            QTest::keyClick(window(), Qt::Key_Right);
        QCOMPARE(current()->property("kind").toInt(), int(LibraryListModel::Kind::Folder));

        QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY2(!grid->hasActiveFocus(), qPrintable(describe(focused())));
        QTest::keyClick(window(), Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY2(grid->hasActiveFocus(), qPrintable(describe(focused())));

        // End goes to the last card, brought into view, and Home back to the first.
        QTest::keyClick(window(), Qt::Key_End);
        QTRY_COMPARE(grid->property("currentIndex").toInt(), grid->property("count").toInt() - 1);
        QTRY_VERIFY2(KeyFocus::focusProblem(window()).isEmpty(), qPrintable(KeyFocus::focusProblem(window())));
        QTest::keyClick(window(), Qt::Key_Home);
        QTRY_COMPARE(grid->property("currentIndex").toInt(), 0);
        for (int i = 0; i < 20 && current()->property("kind").toInt() != int(LibraryListModel::Kind::Folder); ++i)
            QTest::keyClick(window(), Qt::Key_Right);

        const QString folder = current()->property("path").toString();
        QPointer<QObject> state = grid->property("state").value<QObject *>();
        QVERIFY(state);
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE(state->property("currentFolderUrl").toUrl(), QUrl::fromLocalFile(folder));
    }

    // Home's recent files are in the Tab chain: the arrows reach the seventh (past the five of Open Recent),
    // the Menu key offers "Remove from Recents", Delete offers it too, and Return opens the file.
    void homeRecentsByKeys()
    {
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(false));
        QDir(LibraryRoot::root()).removeRecursively();
        QVERIFY(QDir().mkpath(LibraryRoot::root()));
        MacRecentQuizzes &recents = MacRecentQuizzes::shared();
        recents.clear();
        // Opened by earlier launches, Quiz 7 first: the newest, Quiz 1, comes first.
        for (int i = 7; i >= 1; --i) {
            const QString path = libraryFile(u"Quiz %1"_s.arg(i));
            QVERIFY(TestSupport::writeFile(path, twoQuestions));
            QVERIFY(recents.add(path));
        }
        QCOMPARE(recents.items().size(), 7);
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
        QTRY_VERIFY(m_main->shown(u"recentList"_s));

        QVERIFY2(tabInto(u"recentList"_s), qPrintable(describe(focused())));
        auto *list = m_main->shown(u"recentList"_s);
        const auto current = [list] { return list->property("currentItem").value<QQuickItem *>(); };
        const auto markShown = [&] {
            auto *mark = current() ? qobject_cast<QQuickItem *>(ScreenTest::findNamed(current(), u"recentFocusMark"_s))
                                   : nullptr;
            return mark && seen(mark);
        };
        QTRY_VERIFY(markShown());
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(list->property("currentIndex").toInt(), 6);
        QVERIFY(markShown());

        QTest::keyClick(window(), Qt::Key_Menu);
        QObject *menu = nullptr;
        QTRY_VERIFY((menu = ScreenTest::findNamed(current(), u"recentRowMenu"_s)) && menu->property("opened").toBool());
        QVERIFY2(chooseInMenu(u"removeFromRecentsItem"_s), qPrintable(describe(focused())));
        QTRY_COMPARE(recents.items().size(), 6);
        for (const MacRecentQuiz &quiz : recents.items())
            QVERIFY2(quiz.name != u"Quiz 7"_s, "the seventh is the one removed");

        QTRY_VERIFY2(list->hasActiveFocus(), qPrintable(describe(focused())));
        QTRY_VERIFY(current());
        QTest::keyClick(window(), Qt::Key_Home);
        QTRY_VERIFY(current());
        QTest::keyClick(window(), Qt::Key_Delete);
        QTRY_VERIFY((menu = ScreenTest::findNamed(current(), u"recentRowMenu"_s)) && menu->property("opened").toBool());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(recents.items().size(), 6);

        QTRY_VERIFY2(list->hasActiveFocus(), qPrintable(describe(focused())));
        // Home asks the window to open it (a test process has no router to make its window).
        QSignalSpy opening(find(u"homePane"_s), SIGNAL(openRecent(QString)));
        const QString id = current()->property("modelData").toMap().value(u"id"_s).toString();
        QVERIFY(!id.isEmpty());
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(opening.size(), 1);
        QCOMPARE(opening.first().first().toString(), id);
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }

    // In the maker a question row's "…" menu opens also from a right click on the row, and from the Menu key
    // and Shift+F10 on the row that has the keys; a right click does not also open the row.
    void questionRowMenu_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Menu key") << u"menu"_s;
        QTest::newRow("Shift+F10") << u"shiftF10"_s;
        QTest::newRow("right click") << u"right"_s;
    }
    void questionRowMenu()
    {
        QFETCH(QString, how);
        launch(false);
        QVERIFY(m_main->openMaker());
        QTRY_VERIFY(m_main->shown(u"quizMakerView"_s));
        QVERIFY(m_main->click(u"addQuestionButton"_s));
        QVERIFY(m_main->click(u"addQuestionButton"_s));
        QQuickItem *second = nullptr;
        QTRY_VERIFY((second = m_main->shown(u"questionRow_1"_s)));
        auto *summary = qobject_cast<QQuickItem *>(ScreenTest::findNamed(second, u"rowSummary"_s));
        QVERIFY(summary);

        if (how == u"right"_s) {
            ScreenTest::click(window(), summary, Qt::RightButton);
        } else {
            for (int i = 0; i < 40 && focused() != summary; ++i)
                QTest::keyClick(window(), Qt::Key_Tab);
            QVERIFY2(focused() == summary, qPrintable(describe(focused())));
            pressMenuKey(window(), how == u"shiftF10"_s);
        }
        QObject *menu = nullptr;
        QTRY_VERIFY((menu = ScreenTest::findNamed(second, u"questionRowMenu"_s)) && menu->property("opened").toBool());
        QVERIFY(!second->property("expanded").toBool());
        QObject *first = ScreenTest::findNamed(m_main->shown(u"questionRow_0"_s), u"questionRowMenu"_s);
        QVERIFY(!first || !first->property("visible").toBool());
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }

    // The Subject Quiz card reached with the arrows and opened with Return: the subject field has the keys.
    void subjectFieldHasTheKeys()
    {
        launch(true);
        QVERIFY(m_main->click(u"section_library"_s));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = m_main->shown(u"libraryGrid"_s)) && m_main->shown(u"subjectQuizCard"_s));
        QTRY_VERIFY(grid->hasActiveFocus());
        const auto onSubjectCard = [grid] {
            auto *item = grid->property("currentItem").value<QQuickItem *>();
            return item && item->property("kind").toInt() == int(LibraryListModel::Kind::SubjectQuiz);
        };
        for (int i = 0; i < 20 && !onSubjectCard(); ++i)
            QTest::keyClick(window(), Qt::Key_Right);
        QVERIFY(onSubjectCard());
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(m_main->popupOpen(u"subjectQuizPicker"_s));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = m_main->shown(u"subjectField"_s)));
        QTRY_VERIFY2(field->hasActiveFocus(), qPrintable(describe(focused())));
        for (const char key : QByteArray("Cell Biology"))
            QTest::keyClick(window(), key);
        QCOMPARE(field->property("text").toString(), u"Cell Biology"_s);
    }

    // A choice question taken by keys: the option Tab reaches carries a ring in the accent colour, clear of
    // the button, so it shows on the chosen (accent-filled) option too.
    void choiceOptionShowsFocus()
    {
        launch(false);
        QVERIFY(m_main->click(u"section_library"_s));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = m_main->shown(u"libraryGrid"_s)) && grid->hasActiveFocus());
        const auto onQuiz = [grid] {
            auto *item = grid->property("currentItem").value<QQuickItem *>();
            return item && item->property("isQuiz").toBool();
        };
        for (int i = 0; i < 20 && !onQuiz(); ++i)
            QTest::keyClick(window(), Qt::Key_Right);
        QVERIFY(onQuiz());
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(m_main->popupOpen(u"openOptionsDialog"_s));
        QVERIFY2(tabTo(u"openOption_0"_s), qPrintable(describe(focused())));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(m_main->popupOpen(u"openModeCover"_s));
        // The setup, when this bucket shows one, is left with its Start button.
        if (QTest::qWaitFor([&] { return m_main->shown(u"option_0"_s) || m_main->shown(u"startQuizButton"_s); })
            && !m_main->shown(u"option_0"_s)) {
            QVERIFY(tabTo(u"startQuizButton"_s));
            QTest::keyClick(window(), Qt::Key_Space);
        }
        QQuickItem *option = nullptr;
        QTRY_VERIFY((option = m_main->shown(u"option_0"_s)));
        QVERIFY2(tabTo(u"option_0"_s), qPrintable(describe(focused())));
        auto *mark = qobject_cast<QQuickItem *>(ScreenTest::findNamed(option, u"optionFocusMark"_s));
        QVERIFY(mark);
        QTRY_VERIFY(seen(mark));
        QObject *border = mark->property("border").value<QObject *>();
        QVERIFY(border->property("width").toReal() >= 2);
        QCOMPARE(border->property("color").value<QColor>(),
                 QQmlProperty(option, u"Material.accent"_s, qmlContext(option)).read().value<QColor>());
        QVERIFY(mark->width() > option->width());
        // Left alone, the next option takes the keys and the ring goes with them.
        QTest::keyClick(window(), Qt::Key_Tab);
        QTRY_VERIFY(!seen(mark));
    }
};

QTEST_MAIN(TstKeyboardMenus)
#include "tst_keyboardmenus.moc"
