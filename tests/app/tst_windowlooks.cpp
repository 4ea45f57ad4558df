#include "FreshLaunch.h"
#include "ScreenTest.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>

// How the main window looks from the state a new user is in: what the library's menus and backdrops do at
// the smallest window and in the chosen colours.
class TstWindowLooks : public QObject
{
    Q_OBJECT

    static QQuickItem *item(QQuickWindow *window, const QString &name)
    {
        return qobject_cast<QQuickItem *>(ScreenTest::findNamed(window->contentItem()->parentItem(), name));
    }

    static bool click(QQuickWindow *window, QQuickItem *target)
    {
        if (!target || !target->isVisible())
            return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

private slots:
    void initTestCase() { FreshLaunch::startUp(); }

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
        main.select(QStringLiteral("library"));
        QTRY_VERIFY(item(window, QStringLiteral("libraryMoreButton")));
        QQuickItem *more = item(window, QStringLiteral("libraryMoreButton"));
        QTRY_VERIFY(more->isVisible() && more->width() > 0);
        const QRectF windowRect(0, 0, window->width(), window->height());
        const QRectF buttonRect = more->mapRectToScene(QRectF(0, 0, more->width(), more->height()));
        QVERIFY2(windowRect.contains(buttonRect), qPrintable(QDebug::toString(buttonRect)));

        QVERIFY(click(window, more));
        QObject *popup = ScreenTest::findNamed(window->contentItem()->parentItem(), QStringLiteral("libraryMoreMenu"));
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        auto *menu = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(menu && menu->height() > 0);
        const QRectF menuRect = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
        QVERIFY2(windowRect.contains(menuRect), qPrintable(QDebug::toString(menuRect)));
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstWindowLooks t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_windowlooks.moc"
