#include "FreshLaunch.h"
#include "ScreenTest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// The buckets of this launch: "AB_relayout" is forced on at every launch (so the toolbar has no stats or
// sample buttons) and the cached configuration forces "trophieson" off (so there is no Trophies tab).
const QByteArray remoteConfig = R"({"flags":{"trophieson":{"force":"off"}}})";

QQuickItem *shownItem(QQuickWindow *window, const QString &name)
{
    auto *item = qobject_cast<QQuickItem *>(ScreenTest::findNamed(window->contentItem(), name));
    return item && item->isVisible() ? item : nullptr;
}

using ScreenTest::click;

// Opens the menu by its button, waits until it is fully open and clicks the entry.
void chooseFromMenu(QQuickWindow *window, QQuickItem *button, const QString &menuName, const QString &entry)
{
    click(window, button);
    // The menu is made on its first opening.
    QObject *menu = nullptr;
    QTRY_VERIFY((menu = ScreenTest::findNamed(window->contentItem(), menuName)) && menu->property("opened").toBool());
    auto *item = qobject_cast<QQuickItem *>(ScreenTest::findNamed(menu, entry));
    QVERIFY2(item, qPrintable(entry));
    click(window, item);
}

// The sheet is fully open with its screen in it, and nothing on the way warned.
void sheetShows(const FreshLaunch::MainWindow &main, const QString &sheet, const QString &screen)
{
    QObject *dialog = ScreenTest::findNamed(main.window()->contentItem(), sheet);
    QVERIFY2(dialog, qPrintable(sheet));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QTRY_VERIFY(shownItem(main.window(), screen));
    QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
}

} // namespace

// Statistics, trophies and the sample quizzes are reachable by a new user whose buckets hide the toolbar's
// buttons and the Trophies tab: through the library's "…" menu and the View menu.
class TstLibraryReach : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp(remoteConfig);
        QCOMPARE(Preferences::shared().boolValue(QLatin1String(ABFlags::Relayout)), true);
        QCOMPARE(Preferences::shared().boolValue(QLatin1String(ABFlags::TrophiesOn)), false);
    }

    void sheets_data()
    {
        QTest::addColumn<QString>("moreEntry");
        QTest::addColumn<QString>("viewEntry");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("screen");
        QTest::newRow("statistics") << "moreMenuStats" << "viewStatsItem" << "statsSheet" << "statsView";
        QTest::newRow("trophies") << "moreMenuTrophies" << "viewTrophiesItem" << "trophiesSheet" << "trophiesView";
        QTest::newRow("sample quizzes") << "moreMenuSampleLibrary" << "viewSampleLibraryItem" << "sampleLibrarySheet"
                                        << "sampleRow";
    }

    // From the View menu while Home shows and the Library section never showed (it may be made ahead, or
    // still being made): the section and the sheet.
    void viewMenuBeforeTheLibraryShowed_data() { sheets_data(); }
    void viewMenuBeforeTheLibraryShowed()
    {
        QFETCH(QString, viewEntry);
        QFETCH(QString, sheet);
        QFETCH(QString, screen);
        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        QObject *section = ScreenTest::findNamed(window->contentItem(), QStringLiteral("librarySection"));
        QVERIFY(section);
        QVERIFY(!section->property("visible").toBool());

        QVERIFY(main.chooseFromMenuBar(QStringLiteral("viewMenu"), viewEntry));
        QCOMPARE(window->property("rootView").value<QObject *>()->property("selection").toString(),
                 QStringLiteral("library"));
        sheetShows(main, sheet, screen);
    }

    // The library's "…" menu, with the toolbar the buckets give: no stats or sample buttons, no Trophies tab.
    void moreMenu_data() { sheets_data(); }
    void moreMenu()
    {
        QFETCH(QString, moreEntry);
        QFETCH(QString, sheet);
        QFETCH(QString, screen);
        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        click(window, shownItem(window, QStringLiteral("section_library")));
        QTRY_VERIFY(shownItem(window, QStringLiteral("libraryTab")));
        QVERIFY(!shownItem(window, QStringLiteral("statsButton")));
        QVERIFY(!shownItem(window, QStringLiteral("sampleLibraryButton")));
        QVERIFY(shownItem(window, QStringLiteral("tab_0")));
        QVERIFY(!shownItem(window, QStringLiteral("tab_6")));

        chooseFromMenu(window, shownItem(window, QStringLiteral("libraryMoreButton")), QStringLiteral("libraryMoreMenu"),
                       moreEntry);
        sheetShows(main, sheet, screen);
    }
};

QTEST_MAIN(TstLibraryReach)
#include "tst_libraryreach.moc"
