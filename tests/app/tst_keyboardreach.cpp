#include "FreshLaunch.h"
#include "LumoretViewModel.h"

#include <QDir>
#include <QQuickItem>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray twoQuestions = R"({"questions": {
    "1": {"type": ["2choice"], "prompts": ["Two plus two?"], "checkanswers": ["4"], "wronganswers": ["3, 5"]},
    "2": {"type": ["2choice"], "prompts": ["Three plus three?"], "checkanswers": ["6"], "wronganswers": ["7, 8"]}}})";

void type(QWindow *window, const char *text)
{
    for (; *text; ++text)
        QTest::keyClick(window, *text);
}

bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

QString describe(const QQuickItem *item)
{
    return item ? u"%1 \"%2\""_s.arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
                : u"nothing"_s;
}

} // namespace

// What a user does with the keyboard alone, from a fresh launch: the welcome pages, the flashcards, the
// open options of a library quiz and the library search. Keys go to the window as a user types them.
class TstKeyboardReach : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }

    QObject *pager() const { return ScreenTest::findNamed(window()->contentItem(), u"welcomePager"_s); }
    int page() const
    {
        QObject *model = pager() ? pager()->property("model").value<QObject *>() : nullptr;
        return model ? model->property("page").toInt() : -1;
    }
    bool welcomeGone() const
    {
        QObject *cover = ScreenTest::findNamed(window()->contentItem(), u"welcomeCover"_s);
        return !cover || !cover->property("visible").toBool();
    }
    bool popupOpen(const QString &name) const
    {
        QObject *popup = ScreenTest::findNamed(window()->contentItem(), name);
        return popup && popup->property("opened").toBool();
    }

    QQuickItem *welcomePages() const
    {
        return qobject_cast<QQuickItem *>(ScreenTest::findNamed(window()->contentItem(), u"welcomePages"_s));
    }
    // The welcome page in sight.
    QQuickItem *shownPage() const
    {
        return welcomePages() ? welcomePages()->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    // The page has slid fully in.
    bool settled(const QQuickItem *pageItem) const
    {
        return qAbs(pageItem->mapToScene(QPointF()).x() - welcomePages()->mapToScene(QPointF()).x()) < 0.5;
    }
    // What a user sees of the cover: the item and each one above it shown, and when it is one of the pages'
    // own, on the page in sight.
    bool onShownPage(const QQuickItem *item) const
    {
        if (within(item, welcomePages()) && !within(item, shownPage()))
            return false;
        for (const QQuickItem *above = item; above; above = above->parentItem())
            if (!above->isVisible() || above->opacity() <= 0)
                return false;
        return true;
    }
    // The controls a user sees on the cover: buttons, switches and text fields that take input.
    QList<QQuickItem *> reachableControls(QQuickItem *pagerItem) const
    {
        QList<QQuickItem *> controls;
        ScreenTest::visitObjects(pagerItem, [&](QObject *object) {
            auto *item = qobject_cast<QQuickItem *>(object);
            const bool control = item
                                 && (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
                                     || item->inherits("QQuickTextEdit") || item->inherits("QQuickComboBox"));
            if (control && item->isEnabled() && onShownPage(item))
                controls << item;
            return false;
        });
        return controls;
    }

    void launchWithWelcome()
    {
        TestSupport::clearPreferences();
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(m_main->shown(u"welcomeButton"_s));
        QTRY_VERIFY(popupOpen(u"welcomeCover"_s));
    }

    // The Library section with one quiz, Biology, and the welcome pages passed (flashcards on when asked).
    void libraryWithBiology(bool flashcards)
    {
        QVERIFY(TestSupport::writeFile(QDir(LumoretViewModel::libraryRootPath()).filePath(u"Biology.lumoret"_s),
                                       twoQuestions));
        launchWithWelcome();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(m_main->click(u"welcomeButton"_s));
            QTRY_COMPARE(page(), i + 1);
        }
        if (flashcards)
            QVERIFY(m_main->click(u"multiKeySwitch"_s));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QTRY_VERIFY(welcomeGone());
        QVERIFY(m_main->click(u"section_library"_s));
        QTRY_VERIFY(m_main->shown(u"quizCard"_s));
    }

    // Tab until the item of that name has the keys; false when it never does.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 12; ++i) {
            if (focused() && focused()->objectName() == name)
                return true;
            QTest::keyClick(window(), Qt::Key_Tab);
        }
        return focused() && focused()->objectName() == name;
    }

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
    }

    void cleanup()
    {
        m_main.reset();
        QDir(LumoretViewModel::libraryRootPath()).removeRecursively();
    }

    // Each of these keys steps through the four pages and finishes them.
    void welcomePagesPassWithKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Right") << int(Qt::Key_Right);
    }
    void welcomePagesPassWithKeys()
    {
        QFETCH(int, key);
        launchWithWelcome();
        for (int i = 1; i < 4; ++i) {
            QTest::keyClick(window(), Qt::Key(key));
            QTRY_COMPARE(page(), i);
        }
        QTest::keyClick(window(), Qt::Key(key));
        QTRY_VERIFY(welcomeGone());
        QVERIFY(Preferences::shared().boolOr(u"hasShownWelcome"_s, false));
    }

    // After the welcome pages, Tab reaches the sidebar, the arrows move along it and Return opens a section:
    // the Library, with a quiz saved into the folder while Home showed.
    void sectionsOpenWithKeys()
    {
        launchWithWelcome();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(welcomeGone());
        QVERIFY(TestSupport::writeFile(QDir(LumoretViewModel::libraryRootPath()).filePath(u"Biology.lumoret"_s),
                                       twoQuestions));
        QVERIFY2(tabTo(u"section_home"_s), qPrintable(describe(focused())));
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(focused()->objectName(), u"section_library"_s);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(m_main->shown(u"quizCard"_s));
        QCOMPARE(window()->property("rootView").value<QObject *>()->property("selection").toString(), u"library"_s);
        QVERIFY(tabTo(u"section_maker"_s));
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(focused()->objectName(), u"section_library"_s);
    }

    // Left goes back a page, and so does the Back button, which the first page has not.
    void welcomeLeftAndBack()
    {
        launchWithWelcome();
        QVERIFY(!m_main->shown(u"welcomeBackButton"_s));
        QTest::keyClick(window(), Qt::Key_Right);
        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_COMPARE(page(), 2);
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_COMPARE(page(), 1);
        QTRY_VERIFY(shownPage() && settled(shownPage()));
        QVERIFY(m_main->click(u"welcomeBackButton"_s));
        QTRY_COMPARE(page(), 0);
        QTest::keyClick(window(), Qt::Key_Left);
        QTest::qWait(100);
        QCOMPARE(page(), 0);
        QVERIFY(!welcomeGone());
    }

    // On each welcome page Tab cycles through what that page shows and the buttons below it, and through
    // nothing else: not the pages beside it, which are laid out but out of sight, nor what lies under the
    // cover (Home's toolbar, the sidebar). Return on what Tab reached acts on the pages.
    void welcomeTabReachesOnlyTheShownPage()
    {
        launchWithWelcome();
        auto *pagerItem = qobject_cast<QQuickItem *>(pager());
        QVERIFY(pagerItem);
        for (int shown = 0; shown < 4; ++shown) {
            if (shown > 0) {
                QVERIFY2(tabTo(u"welcomeButton"_s), qPrintable(describe(focused())));
                QTest::keyClick(window(), Qt::Key_Return);
            }
            QTRY_COMPARE(page(), shown);
            QQuickItem *pageItem = nullptr;
            QTRY_VERIFY((pageItem = shownPage()) && settled(pageItem));

            const QList<QQuickItem *> controls = reachableControls(pagerItem);
            QVERIFY(controls.contains(m_main->shown(u"welcomeButton"_s)));
            QCOMPARE(controls.contains(m_main->shown(u"welcomeBackButton"_s)), shown > 0);
            QSet<QQuickItem *> reached;
            for (qsizetype i = 0; i < 2 * controls.size() + 2; ++i) {
                QTest::keyClick(window(), Qt::Key_Tab);
                QVERIFY2(focused() && within(focused(), pagerItem) && onShownPage(focused()),
                         qPrintable(u"page %1: %2"_s.arg(shown).arg(describe(focused()))));
                reached << focused();
            }
            QStringList missed;
            for (QQuickItem *control : controls)
                if (!reached.contains(control))
                    missed << describe(control);
            QVERIFY2(missed.isEmpty(), qPrintable(u"page %1, never reached: %2"_s.arg(shown).arg(missed.join(u", "_s))));
        }

        QVERIFY(tabTo(u"welcomeBackButton"_s));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(page(), 2);
        QVERIFY(tabTo(u"welcomeButton"_s));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(page(), 3);
        QVERIFY(!welcomeGone());
    }

    // Return on an entry of the open options chooses it, as Space does.
    void openOptionsTakeReturn()
    {
        libraryWithBiology(false);
        QVERIFY(m_main->click(u"quizCard"_s));
        QTRY_VERIFY(popupOpen(u"openOptionsDialog"_s));
        QVERIFY2(tabTo(u"openOption_0"_s), qPrintable(describe(focused())));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(popupOpen(u"openModeCover"_s));
        QVERIFY(!popupOpen(u"openOptionsDialog"_s));
    }

    // The flashcards take the keys as soon as they show: Space and Return turn the card, arrows move.
    void flashcardsTakeKeysWithoutAClick()
    {
        libraryWithBiology(true);
        QVERIFY(m_main->click(u"quizCard"_s));
        QTRY_VERIFY(popupOpen(u"openOptionsDialog"_s));
        QVERIFY(m_main->click(u"openOption_1"_s));
        QTRY_VERIFY(popupOpen(u"openModeCover"_s));
        QObject *pages = nullptr;
        QTRY_VERIFY((pages = ScreenTest::findNamed(window()->contentItem(), u"studyPages"_s)));
        const auto current = [&] { return pages->property("currentItem").value<QQuickItem *>(); };
        QTRY_VERIFY(current());

        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_VERIFY2(current()->property("flipped").toBool(), qPrintable(describe(focused())));
        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(!current()->property("flipped").toBool());
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(current()->property("flipped").toBool());
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 0);
    }

    // Clearing the search keeps the keys in the field, so what is typed next is searched.
    void searchFieldKeepsTheKeysWhenCleared()
    {
        libraryWithBiology(false);
        QQuickItem *field = m_main->shown(u"librarySearchField"_s);
        QVERIFY(field);
        QVERIFY(m_main->click(u"librarySearchField"_s));
        QTRY_VERIFY(field->hasActiveFocus());
        for (int round = 0; round < 3; ++round) {
            type(window(), "zzz");
            QTRY_VERIFY(!m_main->shown(u"quizCard"_s));
            QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window(), Qt::Key_Backspace);
            QTRY_VERIFY(m_main->shown(u"quizCard"_s));
            QTest::qWait(50);
            QVERIFY2(field->hasActiveFocus(), qPrintable(describe(focused())));
            type(window(), "Bio");
            QCOMPARE(field->property("text").toString(), u"Bio"_s);
            QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window(), Qt::Key_Backspace);
        }
    }
};

QTEST_MAIN(TstKeyboardReach)
#include "tst_keyboardreach.moc"
