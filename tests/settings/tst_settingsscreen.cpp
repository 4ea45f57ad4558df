/*
 * Runs a main window and the settings window in one QML engine and checks that a change made in
 * one shows up in the other. The path is a click or property write in the settings window, then
 * the shared Preferences store, then the open main window. Both windows are built once and kept
 * for all the tests, and the store is not cleared in between, so what one test leaves stored is
 * what the next one starts with. QML warnings are collected throughout and fail the run at the
 * end.
 */
#include "AppStartup.h"
#include "AppTheme.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "ScreenPlugins.h"
#include "ScreenTest.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

namespace {
// The tabbed root in a main window tinted as the application's are, and the settings window beside it, in
// one engine as in the application.
const QByteArray windows = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret
import Lumoret.Platform
import Lumoret.Content
import Lumoret.Settings
ApplicationWindow {
    width: 1000
    height: 700
    visible: true
    Material.accent: AppTheme.accent
    property alias root: root
    property SettingsWindow settings: SettingsWindow { visible: true }
    TabbedRoot { id: root; anchors.fill: parent }
}
)";
} // namespace

// The settings window drives the other windows live: the mode it picks changes the library shown in an
// open main window, and its accent tints every window.
class TstSettingsScreen : public QObject
{
    Q_OBJECT

private:
    // The library is pointed at this temporary folder, so the run neither reads nor changes the
    // user's own quizzes. The folder is removed with the object.
    QTemporaryDir m_library;
    // Owned by this object as its parent. Child objects are deleted after the members, so the
    // engine outlives the windows that m_main owns even if the cleanup has not run.
    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<QObject> m_main;
    QList<QQmlError> m_warnings;

    // Climbs from the content item to the root of the item tree, so a search from there covers
    // everything in the window and not just the part below the content item.
    static QQuickItem *topItem(QQuickWindow *window)
    {
        QQuickItem *top = window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        return top;
    }
    // Searches depth first and skips a hidden item with everything below it. A null result
    // therefore means missing or hidden, which is what the negated checks below rely on. A null
    // start is allowed and gives null.
    static QQuickItem *findVisible(QQuickItem *item, const QString &name)
    {
        if (!item || !item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findVisible(child, name))
                return found;
        return nullptr;
    }
    QQuickWindow *mainWindow() const { return qobject_cast<QQuickWindow *>(m_main.get()); }
    // The settings window is a property of the main window's object, so there is no separate
    // pointer to keep, and it can't be reached once m_main is reset.
    QQuickWindow *settingsWindow() const { return m_main->property("settings").value<QQuickWindow *>(); }
    static void click(QQuickWindow *window, QQuickItem *item)
    {
        QTest::mouseClick(window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Material.accent is an attached property, which a plain property() call can't read by that
    // name. It is evaluated as an expression in the window's own context, where the Material
    // import is known.
    QColor accentOf(QObject *window) const
    {
        QQmlExpression expression(qmlContext(window), window, QStringLiteral("Material.accent"));
        return expression.evaluate().value<QColor>();
    }

private slots:
    // The order matters: the types are registered, and the library folder and preferences set,
    // before any window is built, so the windows start from these values and not from the user's.
    void initTestCase()
    {
        AppStartup::registerQmlTypes();
        LibraryRoot::setCustomLibraryFolder(m_library.path());
        Preferences::shared().setBool(QStringLiteral("hasShownWelcome"), true);
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("projects"));
        m_engine = new QQmlEngine(this);
        AppStartup::prepareEngine(*m_engine); // the application's services, as its own engine has them
        // Connected before the component is created, so that warnings raised while the windows are
        // being built are collected too.
        connect(m_engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &w) { m_warnings += w; });
        QQmlComponent component(m_engine);
        component.setData(windows, QUrl());
        m_main.reset(component.create());
        // On a QML error create() gives null, and the component's own message says where the
        // snippet or a view it uses went wrong.
        QVERIFY2(m_main, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        QVERIFY(QTest::qWaitForWindowExposed(settingsWindow()));
        // Tall enough to reach every section without scrolling.
        settingsWindow()->setHeight(1600);
    }

    void cleanupTestCase()
    {
        // The windows go first, while the engine still lives, and the short wait lets pending
        // events run. Warnings raised during the teardown are then in the list before it is
        // checked.
        m_main.reset();
        QTest::qWait(10);
        QStringList lines;
        for (const QQmlError &e : std::as_const(m_warnings))
            lines << e.toString();
        QVERIFY2(m_warnings.isEmpty(), qPrintable(lines.join(u'\n')));
    }

    // Switches the mode from projects to simple and back through the settings window and watches
    // the open library follow. The library item is looked up once and used throughout, so a mode
    // change has to alter that same item and not replace it.
    void modeShowsLiveInTheLibrary()
    {
        QQuickItem *settingsTop = topItem(settingsWindow());
        QQuickItem *library = findVisible(topItem(mainWindow()), QStringLiteral("libraryTab"));
        QVERIFY(library);
        QVERIFY(!library->property("kidsLayout").toBool());
        // "Developer" is not offered outside developer mode.
        QVERIFY(!findVisible(settingsTop, QStringLiteral("segment_normal")));

        QQuickItem *simple = findVisible(settingsTop, QStringLiteral("segment_simple"));
        QVERIFY(simple);
        click(settingsWindow(), simple);
        QCOMPARE(Preferences::shared().textValue(QStringLiteral("libraryMode")), QStringLiteral("simple"));
        // The store is compared at once, but the library in the other window may need a turn of
        // the event loop to follow, so its layout is waited for.
        QTRY_VERIFY(library->property("kidsLayout").toBool());
        QCOMPARE(findVisible(settingsTop, QStringLiteral("appStyleCaption"))->property("text").toString(),
                 QStringLiteral("Features larger buttons. Created to test on simple material for 6-8 year olds."));
        // The simple library has no trash button: the settings say how it is reached there.
        QTRY_COMPARE(findVisible(topItem(mainWindow()), QStringLiteral("folderTitle"))->property("text").toString(),
                     QStringLiteral("My Quizzes"));
        QCOMPARE(findVisible(settingsTop, QStringLiteral("recentlyDeletedHint"))->property("text").toString(),
                 QStringLiteral("To see recently deleted, hold with 3 fingers on the Library."));
        QVERIFY(!findVisible(topItem(mainWindow()), QStringLiteral("recentlyDeletedButton")));

        // Another window turning developer mode on adds the segment while the screen is open.
        Preferences::shared().setBool(QStringLiteral("debugMeEverything"), true);
        QTRY_VERIFY(findVisible(settingsTop, QStringLiteral("segment_normal")));
        // Switched off again because the store is shared by the tests that follow. The click after
        // it takes the mode back to projects for the same reason.
        Preferences::shared().setBool(QStringLiteral("debugMeEverything"), false);

        click(settingsWindow(), findVisible(settingsTop, QStringLiteral("segment_projects")));
        QTRY_VERIFY(!library->property("kidsLayout").toBool());
        QCOMPARE(findVisible(settingsTop, QStringLiteral("recentlyDeletedHint"))->property("text").toString(),
                 QStringLiteral("To see recently deleted, click the trash button in the Library's toolbar."));
        QTRY_COMPARE(findVisible(topItem(mainWindow()), QStringLiteral("folderTitle"))->property("text").toString(),
                     QStringLiteral("Library"));
    }

    // Follows an accent colour from the settings state to the store and to both windows, then
    // resets it. The reset button is visible only while a custom colour is stored, so its absence
    // at the start and end marks the system accent.
    void accentTintsEveryWindow()
    {
        QQuickItem *settingsTop = topItem(settingsWindow());
        QVERIFY(!findVisible(settingsTop, QStringLiteral("resetAccentButton")));
        QObject *view = findVisible(settingsTop, QStringLiteral("settingsView"));
        QVERIFY(view);
        QObject *state = view->property("settings").value<QObject *>();
        // Sets the colour through the property, with no colour dialog involved. The call returns
        // true only if the object really declares accentColor, so a renamed property fails here
        // instead of silently adding a dynamic one.
        QVERIFY(state->setProperty("accentColor", QColor(0x12, 0xAB, 0x34)));
        QCOMPARE(Preferences::shared().textValue(QStringLiteral("customAccentColor")), QStringLiteral("#12AB34"));
        QTRY_COMPARE(accentOf(mainWindow()), QColor(0x12, 0xAB, 0x34));
        QTRY_COMPARE(accentOf(settingsWindow()), QColor(0x12, 0xAB, 0x34));

        QQuickItem *reset = findVisible(settingsTop, QStringLiteral("resetAccentButton"));
        QVERIFY(reset);
        click(settingsWindow(), reset);
        QCOMPARE(Preferences::shared().textValue(QStringLiteral("customAccentColor")), QStringLiteral("system"));
        QTRY_VERIFY(!findVisible(settingsTop, QStringLiteral("resetAccentButton")));
        // After the reset the tint depends on the platform, so the window is compared with the
        // theme's current accent and not with a fixed colour.
        QTRY_COMPARE(accentOf(mainWindow()), AppTheme::shared().accent());
    }

    void swatchesAndBackdrop()
    {
        QQuickItem *settingsTop = topItem(settingsWindow());
        QQuickItem *none = findVisible(settingsTop, QStringLiteral("swatch_none"));
        QVERIFY(none);
        // The outline is searched for inside one swatch, since each swatch can have an item of
        // this name and only a visible one marks the choice.
        QVERIFY(findVisible(none, QStringLiteral("swatchOutline")));
        QQuickItem *ocean = findVisible(settingsTop, QStringLiteral("swatch_ocean"));
        click(settingsWindow(), ocean);
        QCOMPARE(Preferences::shared().textValue(QStringLiteral("libraryBackground")), QStringLiteral("ocean"));
        QTRY_VERIFY(findVisible(ocean, QStringLiteral("swatchOutline")));
        QVERIFY(!findVisible(none, QStringLiteral("swatchOutline")));
        // The library draws the gradient behind itself.
        QTRY_VERIFY(findVisible(topItem(mainWindow()), QStringLiteral("backgroundGradient")));
        // Written to the store directly, as a change from elsewhere would be. This text selects no
        // gradient, so the library drops the one it was drawing and the ocean swatch loses its
        // outline.
        Preferences::shared().setText(QStringLiteral("libraryBackground"), QStringLiteral("Sunset"));
        QTRY_VERIFY(!findVisible(topItem(mainWindow()), QStringLiteral("backgroundGradient")));
        QVERIFY(!findVisible(ocean, QStringLiteral("swatchOutline")));

        // The photo dialog starts in the user's Pictures folder (here: the test's home has none, so home),
        // never in the folder the program was started from.
        QObject *photoDialog = ScreenTest::findNamed(settingsTop, QStringLiteral("photoDialog"));
        QVERIFY(photoDialog);
        const QUrl start = photoDialog->property("currentFolder").toUrl();
        QVERIFY(start.isLocalFile());
        QVERIFY(start != QUrl::fromLocalFile(QDir::currentPath()));
        QVERIFY(start.toLocalFile() == QDir::homePath()
                || start.toLocalFile() == QDir::home().filePath(QStringLiteral("Pictures")));
    }

    // A default build links to the project's home page: the one its AppStream metainfo names.
    void websiteButtonOfADefaultBuild()
    {
        QQuickItem *links = findVisible(topItem(settingsWindow()), QStringLiteral("settingsLinkButtons"));
        QVERIFY(links);
        QVERIFY(findVisible(links, QStringLiteral("websiteButton")));

        // The variable has to name the source tree. If it is unset the path starts at the file
        // system root, and the open check right after stops the test.
        QFile file(qEnvironmentVariable("LUMORET_SOURCE_DIR")
                   + QStringLiteral("/src/app/data/io.github.ulv.lumoret.metainfo.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString homepage;
        while (!xml.atEnd()) {
            // The metainfo can hold several url elements, so the type attribute decides. Reading
            // the element's text also moves the reader past its end tag, and the loop then goes on
            // to the end of the file.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("url")
                && xml.attributes().value(QLatin1String("type")) == QLatin1String("homepage"))
                homepage = xml.readElementText().trimmed();
        }
        // atEnd() is also true after a parse error, so the loop alone can't tell a complete file
        // from a broken one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Also fails when no homepage element was found, because the text is then still empty.
        QVERIFY(homepage.startsWith(QLatin1String("https://")));
        const QObject *state = links->property("settings").value<QObject *>();
        // Compared as URLs and not as text, so the button and the metainfo must name the same
        // page. Changing one without the other fails here.
        QCOMPARE(state->property("websiteUrl").toUrl(), QUrl(homepage));
    }
};

QTEST_MAIN(TstSettingsScreen)
#include "tst_settingsscreen.moc"
