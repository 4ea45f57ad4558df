#include "AppStartup.h"
#include "Preferences.h"

#include <QQmlApplicationEngine>
#include <QPalette>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoretPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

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
        connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &w) { warnings += w; });
        engine.load(AppStartup::mainWindowUrl());
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("Lumoret"));
        QTest::qWait(50);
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
        QObject *theme = engine.singletonInstance<QObject *>(qmlTypeId("Lumoret.Platform", 1, 0, "AppTheme"));
        QVERIFY(theme);
        Preferences::standard().setText(QStringLiteral("customAccentColor"), QStringLiteral("#12AB34"));
        QCOMPARE(theme->property("accent").value<QColor>(), QColor(0x12, 0xAB, 0x34));
        Preferences::standard().setText(QStringLiteral("customAccentColor"), QStringLiteral("system"));
        QCOMPARE(theme->property("accent").value<QColor>(), QGuiApplication::palette().color(QPalette::Highlight));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstMainWindow t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_mainwindow.moc"
