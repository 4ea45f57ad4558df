#include "FreshLaunch.h"
#include "KeyFocus.h"
#include "AppTheme.h"
#include "LumoretViewModel.h"

#include <QDir>
#include <QQuickItem>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using FreshLaunch::twoQuestions;
using KeyFocus::describe;
using KeyFocus::within;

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
    // The controls a user sees on the cover and Tab stops at: buttons, switches and text fields that take input
    // (a segmented picker is one stop, its arrows move along it).
    QList<QQuickItem *> reachableControls(QQuickItem *pagerItem) const
    {
        QList<QQuickItem *> controls;
        ScreenTest::visitObjects(pagerItem, [&](QObject *object) {
            auto *item = qobject_cast<QQuickItem *>(object);
            const bool control = item
                                 && (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
                                     || item->inherits("QQuickTextEdit") || item->inherits("QQuickComboBox"));
            if (control && item->isEnabled() && item->activeFocusOnTab() && onShownPage(item))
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

    // Plays keys as a user types them, nothing waited for between them: "Tab", "Alt+Right", "type:Ana Lee"...
    void play(const QStringList &steps)
    {
        for (const QString &step : steps) {
            if (step.startsWith(u"type:"_s)) {
                KeyFocus::typeText(window(), step.mid(5));
                continue;
            }
            const QKeySequence sequence(step);
            QVERIFY2(sequence.count() == 1, qPrintable(step));
            const QKeyCombination combination = sequence[0];
            QTest::keyClick(window(), combination.key(), combination.keyboardModifiers());
        }
    }

    // How many focus marks show on the cover.
    int marksShown() const
    {
        int shown = 0;
        ScreenTest::visitObjects(qobject_cast<QQuickItem *>(pager()), [&](QObject *object) {
            auto *item = qobject_cast<QQuickItem *>(object);
            if (item && item->objectName() == u"focusMark"_s && item->isVisible())
                ++shown;
            return false;
        });
        return shown;
    }

    // Tab until the item of that name has the keys; false when it never does.
    bool tabTo(const QString &name)
    {
        return KeyFocus::tabTo(window(), name, 12);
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

    // Each of these keys steps through the first three pages; on the last the name field has the keys and
    // Return from it finishes.
    void welcomePagesPassWithKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Return") << u"Return"_s;
        QTest::newRow("Enter") << u"Enter"_s;
        QTest::newRow("Space") << u"Space"_s;
        QTest::newRow("Right") << u"Right"_s;
        QTest::newRow("Page Down") << u"PgDown"_s;
        QTest::newRow("Alt+Right") << u"Alt+Right"_s;
    }
    void welcomePagesPassWithKeys()
    {
        QFETCH(QString, key);
        launchWithWelcome();
        for (int i = 1; i < 4; ++i) {
            play({key});
            QTRY_COMPARE(page(), i);
        }
        QTRY_VERIFY(m_main->shown(u"nameFieldRowField"_s) && m_main->shown(u"nameFieldRowField"_s)->hasActiveFocus());
        play({u"Return"_s});
        QTRY_VERIFY(welcomeGone());
        QVERIFY(Preferences::shared().flag(u"hasShownWelcome"_s));
    }

    // Keys typed straight on from a fresh launch, as fast as a user types them: what goes into the name field
    // is the field's (Space, the arrows at either end, letters typed on a button or the switch of its page),
    // the style chosen stays chosen, and only Return from the field or "Get Started" finishes.
    void welcomeKeysKeepWhatIsTyped_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("endPage");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mode"); // empty: nothing stored
        QTest::newRow("Tab then a name with a space")
            << QStringList{u"Right"_s, u"Right"_s, u"Right"_s, u"Tab"_s, u"type:Ana Lee"_s} << 3 << u"Ana Lee"_s
            << QString();
        QTest::newRow("Teacher by keys, Return, Tab, a name")
            << QStringList{u"Right"_s, u"Right"_s, u"Tab"_s, u"Right"_s, u"Right"_s, u"Space"_s, u"Return"_s,
                           u"Tab"_s, u"type:Ana Lee"_s}
            << 3 << u"Ana Lee"_s << u"teacher"_s;
        QTest::newRow("typed on the last page as it shows")
            << QStringList{u"Return"_s, u"Return"_s, u"Return"_s, u"type:Ms Rowan"_s} << 3 << u"Ms Rowan"_s << QString();
        QTest::newRow("arrows past both ends of the field")
            << QStringList{u"Right"_s, u"Right"_s, u"Right"_s, u"type:Lee"_s, u"Left"_s, u"Left"_s, u"Left"_s,
                           u"Left"_s, u"type:Ana "_s, u"Right"_s, u"Right"_s, u"Right"_s, u"Right"_s, u"Space"_s}
            << 3 << u"Ana Lee "_s << QString();
        QTest::newRow("page keys leave the field")
            << QStringList{u"PgDown"_s, u"Alt+Right"_s, u"Right"_s, u"type:Ana"_s, u"PgUp"_s, u"Alt+Left"_s}
            << 1 << u"Ana"_s << QString();
        QTest::newRow("the arrows pass along the styles without choosing")
            << QStringList{u"Right"_s, u"Right"_s, u"Tab"_s, u"Left"_s, u"Right"_s, u"Right"_s, u"Right"_s,
                           u"Right"_s, u"Return"_s, u"type:Al"_s}
            << 3 << u"Al"_s << QString();
    }
    void welcomeKeysKeepWhatIsTyped()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, endPage);
        QFETCH(QString, name);
        QFETCH(QString, mode);
        launchWithWelcome();
        play(steps);
        QTRY_COMPARE(page(), endPage);
        QCOMPARE(Preferences::shared().textValue(u"shareDisplayName"_s).value_or(u"(none)"_s), name);
        QCOMPARE(Preferences::shared().textValue(u"libraryMode"_s).value_or(QString()), mode);
        QVERIFY(!welcomeGone());
        QVERIFY(!Preferences::shared().flag(u"hasShownWelcome"_s));

        // Finishing keeps all of it.
        if (endPage < 3)
            play({u"PgDown"_s, u"PgDown"_s});
        QTRY_COMPARE(page(), 3);
        QTRY_VERIFY(m_main->shown(u"nameFieldRowField"_s) && m_main->shown(u"nameFieldRowField"_s)->hasActiveFocus());
        play({u"Return"_s});
        QTRY_VERIFY(welcomeGone());
        QCOMPARE(Preferences::shared().textValue(u"shareDisplayName"_s).value_or(u"(none)"_s), name);
        QCOMPARE(Preferences::shared().textValue(u"libraryMode"_s).value_or(QString()), mode);
    }

    // Tab straight after a page moves on, while the pages still slide: only the shown page's controls and the
    // buttons below take the keys, never the page sliding out (the style picker) nor the view or a page itself.
    void welcomeTabWhilePagesSlide()
    {
        launchWithWelcome();
        for (int shown = 1; shown < 4; ++shown) {
            QVERIFY2(tabTo(u"welcomeButton"_s), qPrintable(describe(focused())));
            QTest::keyClick(window(), Qt::Key_Return);
            QCOMPARE(page(), shown);
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(window(), Qt::Key_Tab);
                QQuickItem *item = focused();
                QVERIFY2(item && item->activeFocusOnTab() && item->isEnabled()
                             && (!within(item, welcomePages()) || within(item, shownPage())),
                         qPrintable(u"page %1, Tab %2: %3"_s.arg(shown).arg(i).arg(describe(item))));
            }
        }
        QVERIFY(!Preferences::shared().contains(u"libraryMode"_s));
    }

    // Every control the keys reach on the pages shows its focus mark in the accent colour, and only it does:
    // the buttons, each style segment (Tab to the picker, the arrows along it), the name field and the switch.
    void welcomeFocusShows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default window") << QSize(1100, 720);
        QTest::newRow("smallest window") << QSize(640, 520);
    }
    void welcomeFocusShows()
    {
        QFETCH(QSize, size);
        launchWithWelcome();
        window()->resize(size);
        QTRY_COMPARE(window()->size(), size);
        const QColor accent = AppTheme::shared().accent();
        QSet<QString> marked;
        const auto checkFocused = [&](const QString &where) {
            QQuickItem *control = focused();
            QQuickItem *mark = KeyFocus::focusMark(control);
            QVERIFY2(mark, qPrintable(where + u": no mark on "_s + describe(control)));
            QVERIFY2(mark->isVisible() && mark->opacity() > 0, qPrintable(where + u": "_s + describe(control)));
            QVERIFY(mark->property("border").value<QObject *>()->property("width").toReal() >= 2);
            QCOMPARE(mark->property("border").value<QObject *>()->property("color").value<QColor>(), accent);
            QVERIFY2(mark->width() >= control->width() && mark->height() >= control->height(), qPrintable(where));
            // Drawn where the user looks: the ring lies inside the window.
            const QRectF ring = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
            QVERIFY2(QRectF(QPointF(), QSizeF(window()->size())).contains(ring),
                     qPrintable(where + u" %1,%2 %3x%4"_s.arg(ring.x()).arg(ring.y()).arg(ring.width()).arg(ring.height())));
            QCOMPARE(marksShown(), 1);
            marked << control->objectName();
        };
        QTRY_COMPARE(qobject_cast<QQuickItem *>(pager())->height(), qreal(size.height()));
        for (int shown = 0; shown < 4; ++shown) {
            QTRY_COMPARE(page(), shown);
            QTRY_VERIFY(shownPage() && settled(shownPage()));
            checkFocused(u"page %1 as it shows"_s.arg(shown));
            if (QTest::currentTestFailed())
                return;
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(window(), Qt::Key_Tab);
                checkFocused(u"page %1, Tab %2"_s.arg(shown).arg(i));
                if (QTest::currentTestFailed())
                    return;
            }
            if (shown == 2) {
                QVERIFY(tabTo(u"segment_projects"_s));
                for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}) {
                    QTest::keyClick(window(), key);
                    checkFocused(u"styles, arrow to "_s + describe(focused()));
                    if (QTest::currentTestFailed())
                        return;
                }
                // Passing along the styles chose none of them.
                QVERIFY(!Preferences::shared().contains(u"libraryMode"_s));
            }
            if (shown < 3) {
                QVERIFY(tabTo(u"welcomeButton"_s));
                QTest::keyClick(window(), Qt::Key_Return);
            }
        }
        for (const QString &name : {u"welcomeButton"_s, u"welcomeBackButton"_s, u"segment_simple"_s,
                                    u"segment_projects"_s, u"segment_clean"_s, u"segment_teacher"_s,
                                    u"nameFieldRowField"_s, u"multiKeySwitch"_s})
            QVERIFY2(marked.contains(name), qPrintable(name));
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

    // The Maker section opens on its chooser with the keys on the Manual Quiz card, by the sidebar's keys or a
    // click; the card, by Return or a click, opens the editor with the keys in its title; Back returns to the
    // chooser, the keys on the card again, and the card opens the same quiz. Ctrl+N from elsewhere goes past the
    // chooser to that quiz's title.
    void makerChooserLeadsToTheEditor_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::addColumn<bool>("byKeys");
        for (bool flagsOn : {true, false}) {
            QTest::addRow("flags %s, keys", flagsOn ? "on" : "off") << flagsOn << true;
            QTest::addRow("flags %s, mouse", flagsOn ? "on" : "off") << flagsOn << false;
        }
    }
    void makerChooserLeadsToTheEditor()
    {
        QFETCH(bool, flagsOn);
        QFETCH(bool, byKeys);
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(flagsOn));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_VERIFY(popupOpen(u"welcomeCover"_s));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(welcomeGone());
        const auto keysOn = [&](const QString &name) {
            return KeyFocus::namedAncestor(focused(), {name}) && KeyFocus::focusProblem(window()).isEmpty();
        };
        // Return on what has the keys, or a click on the item of that name once it is in sight and at rest;
        // the chooser's own when it shows (other screens have a back button too).
        const auto press = [&](const QString &name) {
            if (byKeys) {
                QTest::keyClick(window(), Qt::Key_Return);
                return;
            }
            QQuickItem *chooser = m_main->shown(u"quizCreationChooserDeb"_s);
            if (!chooser) {
                QVERIFY(m_main->click(name));
                return;
            }
            QQuickItem *item = nullptr;
            auto *stack = qobject_cast<QQuickItem *>(ScreenTest::findNamed(chooser, u"chooserStack"_s));
            QTRY_VERIFY((item = qobject_cast<QQuickItem *>(ScreenTest::visitObjects(chooser, [&](QObject *o) {
                             auto *candidate = qobject_cast<QQuickItem *>(o);
                             return o->objectName() == name && candidate && KeyFocus::seen(candidate);
                         })))
                        && !stack->property("busy").toBool());
            ScreenTest::click(window(), item);
        };

        if (byKeys) {
            QVERIFY2(tabTo(u"section_home"_s), qPrintable(describe(focused())));
            for (int i = 0; i < 4 && focused()->objectName() != u"section_maker"_s; ++i)
                QTest::keyClick(window(), Qt::Key_Down);
            QCOMPARE(focused()->objectName(), u"section_maker"_s);
        }
        press(u"section_maker"_s);
        QTRY_VERIFY(m_main->shown(u"quizCreationChooserDeb"_s));
        QTRY_VERIFY2(keysOn(u"manualQuizCard"_s), qPrintable(KeyFocus::focusProblem(window())));
        QVERIFY(!m_main->shown(u"quizMakerView"_s));

        press(u"manualQuizCard"_s);
        QTRY_VERIFY(m_main->shown(u"quizMakerView"_s));
        QTRY_VERIFY2(keysOn(u"titleField"_s), qPrintable(describe(focused())));
        KeyFocus::typeText(window(), u"Keys"_s);

        if (byKeys)
            QVERIFY2(KeyFocus::tabTo(window(), u"backButton"_s, 40), qPrintable(describe(focused())));
        press(u"backButton"_s);
        QTRY_VERIFY(!m_main->shown(u"quizMakerView"_s));
        QTRY_VERIFY2(keysOn(u"manualQuizCard"_s), qPrintable(KeyFocus::focusProblem(window())));
        press(u"manualQuizCard"_s);
        QTRY_VERIFY(m_main->shown(u"quizMakerView"_s));
        QTRY_VERIFY2(keysOn(u"titleField"_s), qPrintable(describe(focused())));
        QCOMPARE(m_main->shown(u"titleField"_s)->property("text").toString(), u"Keys"_s);

        // Back on the chooser, then Home: Ctrl+N is a new quiz, the keys in its title.
        if (byKeys)
            QVERIFY2(KeyFocus::tabTo(window(), u"backButton"_s, 40), qPrintable(describe(focused())));
        press(u"backButton"_s);
        QTRY_VERIFY(m_main->shown(u"manualQuizCard"_s));
        m_main->select(u"home"_s);
        QTRY_VERIFY(!m_main->shown(u"quizCreationChooserDeb"_s));
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(m_main->shown(u"quizMakerView"_s));
        QTRY_VERIFY2(keysOn(u"titleField"_s), qPrintable(describe(focused())));
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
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
            KeyFocus::typeText(window(), "zzz");
            QTRY_VERIFY(!m_main->shown(u"quizCard"_s));
            QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window(), Qt::Key_Backspace);
            QTRY_VERIFY(m_main->shown(u"quizCard"_s));
            QTest::qWait(50);
            QVERIFY2(field->hasActiveFocus(), qPrintable(describe(focused())));
            KeyFocus::typeText(window(), "Bio");
            QCOMPARE(field->property("text").toString(), u"Bio"_s);
            QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window(), Qt::Key_Backspace);
        }
    }
};

QTEST_MAIN(TstKeyboardReach)
#include "tst_keyboardreach.moc"
