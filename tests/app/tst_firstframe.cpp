#include "FindNamed.h"
#include "FreshLaunch.h"

#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every popup (menu, alert, cover) the window holds, by object name, with its entry count for a menu.
QMap<QString, int> popups(QObject *root)
{
    QMap<QString, int> found;
    ScreenTest::visitObjects(root, [&](QObject *object) {
        if (object->inherits("QQuickPopup"))
            found.insert(object->objectName(), object->property("count").isValid() ? object->property("count").toInt() : -1);
        return false;
    });
    return found;
}

// Whether the named popup's styled background draws its shadow (a layer made with it).
bool shadowMade(QObject *root, const QString &name)
{
    bool made = false;
    ScreenTest::visitObjects(root, [&](QObject *object) {
        if (!object->inherits("QQuickPopup") || object->objectName() != name)
            return false;
        const auto *background = object->property("background").value<QObject *>();
        const auto *layer = background ? background->property("layer").value<QObject *>() : nullptr;
        made = layer && layer->property("enabled").toBool();
        return true;
    });
    return made;
}

} // namespace

// A launch shows its first frame without making what that frame does not show: the alerts, the covers and
// the menus' entries are made when first wanted, and everything stays reachable as before.
class TstFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FreshLaunch::startUp(); }

    void laterLaunchMakesOnlyTheMenusShells()
    {
        {
            FreshLaunch::MainWindow first;
            QVERIFY(first.window());
            QVERIFY(first.passWelcome());
        }
        FreshLaunch::MainWindow main;
        QVERIFY(QTest::qWaitForWindowExposed(main.window()));
        QTRY_VERIFY(main.shown(u"sidebar"_s));
        // The menu bar's menus (and the home screen's "…") are there for their titles and buttons, empty.
        const QMap<QString, int> expected{
            {u"fileMenu"_s, 0}, {u"viewMenu"_s, 0}, {u"debugMenu"_s, 0}, {u"homeMoreMenu"_s, 0}};
        QCOMPARE(popups(main.window()), expected);
        for (const QString &menu : expected.keys())
            QVERIFY2(!shadowMade(main.window(), menu), qPrintable(menu));

        // A command's shortcut works before its menu ever opened.
        QTest::keyClick(main.window(), Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(main.windows->settingsWindow() && main.windows->settingsWindow()->isVisible());
        main.windows->settingsWindow()->close();
        main.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main.window()));

        // A menu fills as it opens.
        QVERIFY(main.chooseFromMenuBar(u"fileMenu"_s, u"settingsItem"_s));
        QTRY_VERIFY(main.windows->settingsWindow() && main.windows->settingsWindow()->isVisible());
        QCOMPARE(popups(main.window()).value(u"fileMenu"_s), 11);
        // With the style's shadow, as a menu made whole would have.
        QVERIFY(shadowMade(main.window(), u"fileMenu"_s));
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

QTEST_MAIN(TstFirstFrame)
#include "tst_firstframe.moc"
