/*
 * Drives a real main window with synthetic clicks and reads the resulting geometry, text and
 * colours from its QML items. Each test builds its own window, passes the welcome, selects the
 * library and then finds items by object name through the helpers at the top. Layout, popups and
 * bindings settle over several event loop turns, so most checks are retried until they hold or
 * time out. The tests share the application's preferences and the library folder made once at the
 * start.
 */
#include "FreshLaunch.h"
#include "ScreenTest.h"

#include "LibraryStorage.h"

#include <QColor>
#include <QDir>
#include <QQuickItem>
#include <QTest>

// How the main window looks from the state a new user is in: what the library's menus and backdrops do at
// the smallest window and in the chosen colours.
class TstWindowLooks : public QObject
{
    Q_OBJECT

    // The window's top item, above its content and its popups' layer.
    static QQuickItem *top(QQuickWindow *window)
    {
        // Falls back to the content item itself when nothing lies above it.
        QQuickItem *content = window->contentItem();
        return content->parentItem() ? content->parentItem() : content;
    }

    // Gives null both when no object has the name and when the one found is not an item, as with a
    // popup.
    static QQuickItem *item(QQuickWindow *window, const QString &name)
    {
        return qobject_cast<QQuickItem *>(ScreenTest::findNamed(top(window), name));
    }

    // True says only that the click was sent, not that anything reacted, so callers go on to wait
    // for its effect.
    static bool click(QQuickWindow *window, QQuickItem *target)
    {
        if (!target || !target->isVisible())
            return false;
        // Mouse events take window coordinates: a 40 by 40 item whose corner is at 600,10 in the
        // scene is clicked at 620,30.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
        // Made before any window exists, so the library has a folder card to show.
        QVERIFY(QDir(LibraryRoot::root()).mkpath(QStringLiteral("Field Notes on Mediterranean Geography")));
    }

    // At the smallest window the "…" button and the menu it opens stay whole inside the window.
    void libraryMenuStaysInTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(640, 520);
        QTest::newRow("large") << QSize(1600, 1000);
    }

    void libraryMenuStaysInTheWindow()
    {
        QFETCH(QSize, size);
        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(window);
        window->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        main.select(QStringLiteral("library"));
        // Inside a folder with a long name: the back button and the title take their room as well.
        QQuickItem *folder = nullptr;
        // The macro evaluates its expression again on each try, so the assignment inside looks the
        // card up anew until it is there and visible.
        QTRY_VERIFY((folder = item(window, QStringLiteral("folderCard"))) && folder->isVisible());
        QTest::qWait(200); // the grid settles at the new size
        // Looked up again rather than reusing folder, because the grid may have replaced its cards
        // while it settled.
        QVERIFY(click(window, item(window, QStringLiteral("folderCard"))));
        // The title changing to the folder's name is the proof that the click opened it.
        QTRY_COMPARE(item(window, QStringLiteral("folderTitle"))->property("text").toString(),
                     QStringLiteral("Field Notes on Mediterranean Geography"));
        QQuickItem *more = item(window, QStringLiteral("libraryMoreButton"));
        QTRY_VERIFY(more->isVisible() && more->width() > 0);
        // Scene coordinates start at the window's top left corner, so both rectangles below can be
        // compared with this one directly. In a window 640 wide, a button 40 wide at x 610 would
        // end at 650 and fail.
        const QRectF windowRect(0, 0, window->width(), window->height());
        const QRectF buttonRect = more->mapRectToScene(QRectF(0, 0, more->width(), more->height()));
        QVERIFY2(windowRect.contains(buttonRect), qPrintable(QDebug::toString(buttonRect)));

        QVERIFY(click(window, more));
        // A Qt Quick popup is a QObject but not an item, so item() would give null here.
        QObject *popup = ScreenTest::findNamed(top(window), QStringLiteral("libraryMoreMenu"));
        QVERIFY(popup);
        // "opened" turns true once the opening transition is over, so the menu is measured at its
        // final place and size.
        QTRY_VERIFY(popup->property("opened").toBool());
        auto *menu = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(menu && menu->height() > 0);
        const QRectF menuRect = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
        QVERIFY2(windowRect.contains(menuRect), qPrintable(QDebug::toString(menuRect)));
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    // At the smallest window the library's title and the search field's placeholder read whole; what gave
    // way for them is in "…".
    void libraryBarReadsWholeInTheSmallestWindow()
    {
        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(window);
        window->resize(640, 520);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        main.select(QStringLiteral("library"));
        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = item(window, QStringLiteral("folderTitle"))) && title->isVisible());
        // The new size reaches the content some time after resize(), and text measured before that
        // would be judged at the wrong width.
        QTRY_COMPARE(window->contentItem()->width(), 640.0);
        QQuickItem *search = item(window, QStringLiteral("librarySearchField"));
        QVERIFY(search && search->isVisible());
        QQuickItem *placeholder = nullptr;
        // The placeholder is picked out by its text among the field's direct children, so a change
        // of that wording must be made here too.
        for (QQuickItem *child : search->childItems()) {
            if (child->property("text").toString() == u"Search Library")
                placeholder = child;
        }
        QVERIFY(placeholder);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Library"));
        // A Text item is "truncated" when it had to be elided. The failure message sets the
        // placeholder's width against its implicit width, that is, the room it got against the
        // room it wanted.
        QTRY_VERIFY2(!title->property("truncated").toBool() && !placeholder->property("truncated").toBool(),
                     qPrintable(QStringLiteral("title %1 wide (%2), search field %3, its placeholder %4 of %5 (%6)")
                                .arg(title->width()).arg(title->property("truncated").toBool() ? "cut" : "whole")
                                .arg(search->width()).arg(placeholder->width()).arg(placeholder->implicitWidth())
                                .arg(placeholder->property("truncated").toBool() ? "cut" : "whole")));

        QVERIFY(click(window, item(window, QStringLiteral("libraryMoreButton"))));
        QObject *popup = ScreenTest::findNamed(top(window), QStringLiteral("libraryMoreMenu"));
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        // Searched for within the popup, so an item of the same name in the bar would not count.
        // The names stay C strings because QVERIFY2 takes its message as one.
        for (const char *entry : {"moreMenuStats", "moreMenuSampleLibrary", "moreMenuRecentlyDeleted"}) {
            auto *shown = qobject_cast<QQuickItem *>(ScreenTest::findNamed(popup, QLatin1String(entry)));
            QVERIFY2(shown && shown->isVisible(), entry);
        }
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    // On the dark "Midnight" backdrop the library's text and icons turn light; on a light one they stay dark.
    void darkBackdropTakesLightText_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("light");
        // Qt Test stores a plain literal as a QString, which matches the column's type.
        QTest::newRow("none") << "none" << false;
        QTest::newRow("ocean") << "ocean" << false;
        QTest::newRow("midnight") << "midnight" << true;
    }

    void darkBackdropTakesLightText()
    {
        QFETCH(QString, background);
        QFETCH(bool, light);
        // What the settings' swatch stores.
        Preferences::shared().setText(QStringLiteral("libraryBackground"), background);
        // Made after the preference is stored, so the window comes up with the backdrop already
        // chosen.
        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(window);
        QVERIFY(main.passWelcome());
        main.select(QStringLiteral("library"));
        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = item(window, QStringLiteral("folderTitle"))) && title->isVisible());
        // Lightness runs from 0 for black to 1 for white; above one half counts as light text.
        QTRY_COMPARE(title->property("color").value<QColor>().lightnessF() > 0.5, light);
        // Removed while the window is open: in the midnight row the title must turn dark again
        // without a restart. The other rows are dark already and must stay so.
        Preferences::shared().remove(QStringLiteral("libraryBackground"));
        QTRY_VERIFY(title->property("color").value<QColor>().lightnessF() < 0.5);
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

// Written out instead of QTEST_MAIN, which would create the application object itself and leave no
// place for configureApplication() to run before it.
int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstWindowLooks t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_windowlooks.moc"
