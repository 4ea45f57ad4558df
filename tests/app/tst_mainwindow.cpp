/*
 * Loads the main window through a separate QML engine in each case and checks that it comes up,
 * that choosing a section brings its screen into the detail, and that the accent colour follows
 * the stored setting. An engine is prepared before it loads the window. Preferences are shared by
 * the whole process rather than held by an engine, so a value set in one case reaches the next
 * unless it is removed.
 */
#include "AppStartup.h"
#include "FindNamed.h"
#include "Preferences.h"
#include "ScreenPlugins.h"

#include <QQmlApplicationEngine>
#include <QPalette>
#include <QQuickWindow>
#include <QTest>

// The main window loads without a single QML warning and follows the accent colour setting.
class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppStartup::registerQmlTypes();
    }

    void loadsWithoutWarnings()
    {
        QQmlApplicationEngine engine;
        AppStartup::prepareEngine(engine);
        QList<QQmlError> warnings;
        // Connected before load(), so warnings raised while the window is being built are
        // collected too.
        connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &w) { warnings += w; });
        engine.load(AppStartup::mainWindowUrl());
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("Lumoret"));
        // Lets the event loop run, so warnings from work put off until after loading arrive before
        // the check.
        QTest::qWait(50);
        for (const QQmlError &e : warnings)
            qWarning() << e.toString();
        QVERIFY(warnings.isEmpty());
    }

    // The sections' own screens come up in the detail, without a QML warning.
    void sectionsShowTheirScreens_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("makerRedesign");
        QTest::addColumn<QString>("screen");
        QTest::newRow("library") << "library" << false << "tabbedRoot";
        QTest::newRow("converter") << "converter" << false << "converterScreen";
        // The maker's chooser, whose one card opens the maker the bucket has.
        QTest::newRow("classic maker") << "maker" << false << "classicMakerView";
        QTest::newRow("quiz editor") << "maker" << true << "quizMakerView";
    }

    void sectionsShowTheirScreens()
    {
        QFETCH(QString, section);
        QFETCH(bool, makerRedesign);
        QFETCH(QString, screen);
        // Set before the window loads, so that it is built with the row's value, and removed near
        // the end so that later rows do not inherit it.
        Preferences::shared().setValue(QStringLiteral("AB_makerredesign"), makerRedesign);
        QQmlApplicationEngine engine;
        AppStartup::prepareEngine(engine);
        QList<QQmlError> warnings;
        connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &w) { warnings += w; });
        engine.load(AppStartup::mainWindowUrl());
        QObject *window = engine.rootObjects().value(0);
        QVERIFY(window);
        QObject *rootView = window->property("rootView").value<QObject *>();
        QVERIFY(rootView);
        rootView->setProperty("selection", section);
        QObject *detail = window->findChild<QObject *>(QStringLiteral("detail"));
        QVERIFY(detail);
        if (section == QLatin1String("maker")) {
            QObject *card = nullptr;
            QTRY_VERIFY((card = ScreenTest::findNamed(detail, QStringLiteral("manualQuizCard"))));
            // The maker must not be there yet, otherwise the wait further down would pass without
            // the card having opened anything.
            QVERIFY(!ScreenTest::findNamed(detail, screen));
            // Emits the card's signal by name, with no mouse event, so the card's position does
            // not matter.
            QMetaObject::invokeMethod(card, "clicked");
        }
        QTRY_VERIFY(ScreenTest::findNamed(detail, screen));
        QTest::qWait(50);
        Preferences::shared().remove(QStringLiteral("AB_makerredesign"));
        for (const QQmlError &e : warnings)
            qWarning() << e.toString();
        QVERIFY(warnings.isEmpty());
    }

    void accentFollowsSetting()
    {
        QQmlApplicationEngine engine;
        AppStartup::prepareEngine(engine);
        engine.load(AppStartup::mainWindowUrl());
        QObject *root = engine.rootObjects().value(0);
        QVERIFY(root);
        // The id is -1 when no registered type matches this module, version and name; there is
        // then no instance and the next check fails.
        QObject *theme = engine.singletonInstance<QObject *>(qmlTypeId("Lumoret.Platform", 1, 0, "AppTheme"));
        QVERIFY(theme);
        Preferences::shared().setText(QStringLiteral("customAccentColor"), QStringLiteral("#12AB34"));
        // Compared without a retry, so the theme has to follow within the setText() call.
        QCOMPARE(theme->property("accent").value<QColor>(), QColor(0x12, 0xAB, 0x34));
        Preferences::shared().setText(QStringLiteral("customAccentColor"), QStringLiteral("system"));
        QCOMPARE(theme->property("accent").value<QColor>(), QGuiApplication::palette().color(QPalette::Highlight));
    }
};

int main(int argc, char **argv)
{
    // Comes before the application object, as some Qt application attributes only take effect when
    // set by then.
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstMainWindow t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_mainwindow.moc"
