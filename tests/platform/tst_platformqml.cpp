/*
 * Runs small QML scenes against the process's shared preferences, notifications and theme, and
 * checks from C++ what the bindings, signals and drawn items made of them. Slots that need plain
 * values build an object with make(); those that need colours on screen or key presses open a
 * ScreenTest::Screen. The shared objects carry their state from slot to slot, so a slot that
 * depends on the accent stores its own first. A QML error shows up as a warning and not as a
 * crash, which is why the scenes also check that their engine collected none.
 */
#include "AppNotifications.h"
#include "AppTheme.h"
#include "MenuText.h"
#include "Preferences.h"
#include "ScreenTest.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

// The "Lumoret.Platform" module: every engine of the process gets the same objects, which outlive the
// engines, and QML bindings on them follow the settings.
class Tst_platformqml : public QObject
{
    Q_OBJECT

    static std::unique_ptr<QObject> make(QQmlEngine &engine)
    {
        // The component may go when this function returns, but the object's bindings keep running
        // in the engine. The engine must therefore outlive the object: callers declare it first or
        // reset the object before it.
        QQmlComponent component(&engine);
        // The comma expression in tint reads Preferences.revision for its side effect alone: a
        // binding tracks the properties it reads, and a call to text() gives it nothing to track.
        // Without that read tint would keep its first value after a setting changes.
        component.setData("import QtQuick\nimport Lumoret.Platform\nQtObject {\n"
                          "  property var prefs: Preferences\n  property var bus: AppNotifications\n"
                          "  property var theme: AppTheme\n  property color accent: AppTheme.accent\n"
                          "  property string tint: Preferences.revision, Preferences.text(\"customAccentColor\", \"none\")\n"
                          "  property string opened\n"
                          "  function notify() { AppNotifications.filesChanged() }\n"
                          "  property Connections requests: Connections {\n    target: AppNotifications\n"
                          "    function onOpenFileRequested(fileName, path) { opened = fileName + \"|\" + path }\n  }\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        // A failed import or a syntax error gives a null object. The caller's QVERIFY reports only
        // that, so the reason is printed here.
        if (!object)
            qWarning() << component.errorString();
        return object;
    }

    // The visible buttons of every dialog button box under item.
    static QList<QQuickItem *> dialogButtons(QQuickItem *item, bool inBox = false)
    {
        // Walks the item tree depth first. Buttons outside a box are passed over, so a dialog's
        // other controls don't count.
        QList<QQuickItem *> found;
        // An invisible item ends the walk for its whole subtree, so a dialog that is still closed
        // adds nothing.
        if (!item || !item->isVisible())
            return found;
        // Once set, the flag goes down to every descendant, because the buttons sit several items
        // below the box. The classes are matched by name since Qt keeps their headers private.
        inBox = inBox || item->inherits("QQuickDialogButtonBox");
        if (inBox && item->inherits("QQuickAbstractButton"))
            found << item;
        for (QQuickItem *child : item->childItems())
            found << dialogButtons(child, inBox);
        return found;
    }

private slots:
    // Qt Test runs this before the other slots. Qt Quick Controls settles its style when it is
    // first imported, so the choice can't wait until a scene is loaded.
    void initTestCase() { ScreenTest::useAppStyle(); }

    void oneObjectPerProcessForEveryEngine()
    {
        // Held by pointer so that it can be destroyed halfway through the slot, while the shared
        // objects are still in use.
        auto first = std::make_unique<ScreenTest::Engine>();
        std::unique_ptr<QObject> a = make(*first);
        QVERIFY(a);
        {
            // Lives for this block alone and ends while the first engine still runs. The object
            // made from it is declared later and so is destroyed before it.
            ScreenTest::Engine second;
            std::unique_ptr<QObject> b = make(second);
            QVERIFY(b);
            // Compares addresses: two objects with equal contents would not pass.
            for (const char *name : {"prefs", "bus", "theme"})
                QCOMPARE(a->property(name).value<QObject *>(), b->property(name).value<QObject *>());
            QCOMPARE(b->property("prefs").value<QObject *>(), &Preferences::shared());
            QCOMPARE(b->property("bus").value<QObject *>(), &AppNotifications::shared());
            QCOMPARE(b->property("theme").value<QObject *>(), &AppTheme::shared());
        }
        // An engine going away leaves the objects to the others and to C++.
        a.reset();
        // With this no engine is left, so the checks that follow reach the shared objects from C++
        // alone. Had an engine owned them, they would be gone by now.
        first.reset();
        QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::filesChanged);
        Preferences::shared().setText(QStringLiteral("customAccentColor"), QStringLiteral("#12AB34"));
        QCOMPARE(AppTheme::shared().accent(), QColor(0x12, 0xAB, 0x34));

        ScreenTest::Engine third;
        std::unique_ptr<QObject> c = make(third);
        QVERIFY(c);
        // The QML function calls the C++ signal as a method. The spy was attached before this
        // engine existed, so its count of 1 shows that a later engine posts on the same object.
        QMetaObject::invokeMethod(c.get(), "notify");
        QCOMPARE(posted.size(), 1);
        // QML handles a request by its signal's name, with its arguments named.
        emit AppNotifications::shared().openFileRequested(QStringLiteral("Bio.lumoret"), QStringLiteral("/q/Bio.lumoret"));
        // The handler has already run when emit returns, as both sides live in one thread. It
        // joins name and path with "|", which shows that both arguments arrive, and in order.
        QCOMPARE(c->property("opened").toString(), QStringLiteral("Bio.lumoret|/q/Bio.lumoret"));
        QVERIFY2(third.warnings.isEmpty(), qPrintable(third.warningText()));
    }

    void bindingsFollowTheSettings()
    {
        ScreenTest::Engine engine;
        std::unique_ptr<QObject> object = make(engine);
        QVERIFY(object);
        Preferences::shared().setText(QStringLiteral("customAccentColor"), QStringLiteral("#3F51B5"));
        // Read straight after the change, with no event loop in between: the bindings have to be
        // evaluated again within setText().
        QCOMPARE(object->property("accent").value<QColor>(), QColor(0x3F, 0x51, 0xB5));
        QCOMPARE(object->property("tint").toString(), QStringLiteral("#3F51B5"));
        Preferences::shared().setText(QStringLiteral("customAccentColor"), QStringLiteral("system"));
        // "system" is a word and not a colour. The accent resolves it to the palette's highlight,
        // while tint shows the stored text as it is.
        QCOMPARE(object->property("accent").value<QColor>(), QGuiApplication::palette().color(QPalette::Highlight));
        QCOMPARE(object->property("tint").toString(), QStringLiteral("system"));
        QVERIFY2(engine.warnings.isEmpty(), qPrintable(engine.warningText()));
    }

    // A surface asks for the colours of the theme in force where it draws and follows it when that changes;
    // the engine never collects the theme's colour objects, which every engine shares.
    void themeColorsFollowTheMaterialTheme()
    {
        ScreenTest::Screen screen("import QtQuick.Controls.Material\nimport Lumoret.Platform",
                                  "property bool dark: false\n"
                                  "Material.theme: dark ? Material.Dark : Material.Light\n"
                                  "Rectangle {\n"
                                  "  objectName: 'page'; anchors.fill: parent\n"
                                  "  color: AppTheme.colors(Material.theme === Material.Dark).pageBackground\n"
                                  "  border.color: AppTheme.green\n"
                                  "}",
                                  QSize(200, 200));
        QVERIFY2(screen.window, qPrintable(screen.warningText()));
        QQuickItem *page = screen.find(QStringLiteral("page"));
        QVERIFY(page);
        // Reads the property anew at each call, so the same check serves after every change of
        // theme.
        const auto color = [&] { return page->property("color").value<QColor>(); };
        QCOMPARE(color(), QColor(0xf2, 0xf2, 0xf7));
        // A rectangle's border is an object of its own, so its colour is reached through a second
        // property lookup.
        QCOMPARE(page->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(0x34, 0xc7, 0x59));
        screen.root->setProperty("dark", true);
        QCOMPARE(color(), QColor(0x1c, 0x1c, 0x1e));
        // QML may take ownership of a parentless object that a method returns, and delete it once
        // no script refers to it. The binding has by now let go of the light colours, which makes
        // them a candidate for this collection.
        screen.engine.collectGarbage();
        // The collector can leave deletions to the event loop, which doesn't run here. Flushing
        // them makes a wrongly collected object disappear before the next read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Going back to light asks for the colours that were handed out before the collection; the
        // C++ call after it does the same for the dark ones.
        screen.root->setProperty("dark", false);
        QCOMPARE(color(), QColor(0xf2, 0xf2, 0xf7));
        QCOMPARE(AppTheme::shared().colors(true)->pageBackground, QColor(0x1c, 0x1c, 0x1e));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // Screens draw with the theme's names: a colour value spelt in a QML file would escape both themes.
    void noColourValuesInScreens()
    {
        bool skipped = false;
        // Matches a quoted "#" with three to eight hex digits, such as "#fff" or '#FF3F51B5'. An
        // unquoted one, as in a comment, passes.
        const QStringList found = ScreenTest::qmlLinesMatching(
            QStringLiteral("src"), QRegularExpression(QStringLiteral("[\"']#[0-9A-Fa-f]{3,8}[\"']")), &skipped);
        // Has to come before the check of the list: a skipped search finds nothing, and an empty
        // list would count as a pass.
        if (skipped)
            QSKIP("run through ctest, which names the source folder");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // Qt's colour and file dialogs take the window's accent for their buttons' text: given the readable
    // tint as they show, a light accent on the light theme and a dark one on the dark theme both read.
    void qtDialogButtonsRead_data()
    {
        // The name of a QML type, written into the scene's source as it stands.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<bool>("dark");
        // The rows pair an accent with the theme it reads worst on. This yellow has a contrast of
        // about 1.3 to 1 against white, and the navy below about 1.5 to 1 against black, so
        // neither could pass unchanged.
        QTest::newRow("colour, yellow on light") << "ColorDialog" << QColor(0xff, 0xe6, 0x00) << false;
        QTest::newRow("file, yellow on light") << "FileDialog" << QColor(0xff, 0xe6, 0x00) << false;
        QTest::newRow("colour, navy on dark") << "ColorDialog" << QColor(0x1a, 0x2a, 0x5a) << true;
        QTest::newRow("folder, navy on dark") << "FolderDialog" << QColor(0x1a, 0x2a, 0x5a) << true;
    }
    void qtDialogButtonsRead()
    {
        QFETCH(QString, dialog);
        QFETCH(QColor, accent);
        QFETCH(bool, dark);
        // Stored before the scene is built, so the dialog opens with this accent in force. name()
        // gives the "#rrggbb" form that the setting takes.
        Preferences::shared().setText(QStringLiteral("customAccentColor"), accent.name());
        ScreenTest::Screen screen("import QtQuick.Controls.Material\nimport QtQuick.Dialogs\nimport Lumoret.Platform",
                                  QStringLiteral("Material.theme: %1\n"
                                                 "Material.accent: AppTheme.accent\n"
                                                 "font.capitalization: Font.MixedCase\n"
                                                 "%2 { id: dialog; objectName: 'dialog'\n"
                                                 "  onVisibleChanged: if (visible) DialogLooks.makeReadable(dialog) }")
                                      .arg(dark ? "Material.Dark" : "Material.Light", dialog)
                                      .toUtf8(),
                                  QSize(640, 600));
        QVERIFY2(screen.window, qPrintable(screen.warningText()));
        // The dialogs of QtQuick.Dialogs are not items, so the lookup asks for a plain QObject.
        QObject *shown = ScreenTest::findNamed(screen.root.get(), QStringLiteral("dialog"));
        QVERIFY(shown);
        QMetaObject::invokeMethod(shown, "open");
        // The buttons of the dialog's own button box, as the style draws them.
        QList<QQuickItem *> buttons;
        // The assignment sits inside the condition so that each attempt searches again, for up to
        // ten seconds, until the accepting and the rejecting button are both there. A dialog drawn
        // by the platform would have no items to find.
        QTRY_VERIFY_WITH_TIMEOUT((buttons = dialogButtons(screen.window->contentItem())).size() >= 2, 10000);
        const QColor surface = AppTheme::shared().colors(dark)->background;
        for (QQuickItem *button : buttons) {
            // The style draws the button's text in its contentItem, so the ink is read there and
            // not from the button's palette.
            QQuickItem *label = button->property("contentItem").value<QQuickItem *>();
            QVERIFY(label);
            const QColor ink = label->property("color").value<QColor>();
            const double ratio = AppTheme::contrastRatio(ink, surface);
            // 4.5 to 1 is the least contrast WCAG asks of normal text at level AA.
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3").arg(ink.name(), surface.name()).arg(ratio)));
            // As written ("Cancel"), not in the style's capitals.
            QCOMPARE(button->property("font").value<QFont>().capitalization(), QFont::MixedCase);
        }
        QMetaObject::invokeMethod(shown, "close");
        // The setting is shared by the whole process, so the accent goes back to the system's for
        // the slots after this one.
        Preferences::shared().setText(QStringLiteral("customAccentColor"), QStringLiteral("system"));
    }

    void menuTextShowsEveryAmpersand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<int>("key"); // the shortcut the unescaped text would take with Alt
        // A key of 0 means that the text holds no shortcut even unescaped, and the key presses are
        // left out for that row.
        QTest::newRow("plain") << "Pin" << "Pin" << 0;
        // The character after the "&" becomes the key, whatever it is: here the space, so Alt and
        // Space would trigger the entry.
        QTest::newRow("entry") << "Color & Symbol" << "Color && Symbol" << int(Qt::Key_Space);
        QTest::newRow("before a letter") << "Maps &Compass" << "Maps &&Compass" << int(Qt::Key_C);
        // Unescaped, "&&" already stands for one literal "&". To show both of them each has to be
        // doubled, which makes four.
        QTest::newRow("doubled already") << "R&&D" << "R&&&&D" << 0;
        QTest::newRow("last") << "Q&" << "Q&&" << 0;
        QTest::newRow("empty") << "" << "" << 0;
    }

    // An entry whose text is escaped takes no shortcut from an "&" in it; unescaped, Alt and the letter
    // after it would trigger the entry.
    void menuTextShowsEveryAmpersand()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QFETCH(int, key);
        QCOMPARE(MenuText::escaped(text), escaped);

        // Both entries get the same text, one escaped and one raw. The raw one starts hidden so
        // that it holds no shortcut until the test asks for it.
        ScreenTest::Screen screen("import Lumoret.Platform",
                                  "property string entry\n"
                                  "property int triggered: 0\n"
                                  "property int rawTriggered: 0\n"
                                  "Column {\n"
                                  "  MenuItem { text: MenuText.escaped(entry); onTriggered: triggered++ }\n"
                                  "  MenuItem { objectName: 'raw'; visible: false; text: entry; onTriggered: rawTriggered++ }\n"
                                  "}",
                                  QSize(300, 200), {{"entry", text}});
        QVERIFY2(screen.window, qPrintable(screen.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        screen.window->requestActivate();
        // Shortcuts are matched in the active window, so a key sent before activation could be
        // lost, and the count of 0 would then prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(screen.window));
        if (key != 0) {
            // The same text unescaped does take the shortcut: the check below can see the fault.
            screen.find(QStringLiteral("raw"))->setVisible(true);
            QTest::keyClick(screen.window, Qt::Key(key), Qt::AltModifier);
            QCOMPARE(screen.root->property("rawTriggered").toInt(), 1);
            // Hidden again before the second press. Otherwise the raw entry would take the key,
            // and the escaped one would stay at 0 for the wrong reason.
            screen.find(QStringLiteral("raw"))->setVisible(false);
            QTest::keyClick(screen.window, Qt::Key(key), Qt::AltModifier);
        }
        QCOMPARE(screen.root->property("triggered").toInt(), 0);
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }
};

// Windows, palettes and fonts need a GUI application object, which this macro sets up before the
// slots run.
QTEST_MAIN(Tst_platformqml)
#include "tst_platformqml.moc"
