#include "FreshLaunch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Every window the application opens on its own, on a netbook's 1024x600 screen whose window manager
// (openbox, started by tests/with-window-manager.sh) frames and places it: whole inside the screen's free
// area, frame included, and given all the height it asks for that the area has.
class TstWindowFit : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;
    QTemporaryDir m_files;

    WindowManager &windows() const { return *m_main->windows; }

    static QString described(const QRect &rect)
    {
        return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }

private slots:
    void initTestCase()
    {
        const QByteArray missing = qgetenv("LUMORET_NO_WINDOW_MANAGER");
        if (!missing.isEmpty())
            QSKIP(missing.constData());
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        QVERIFY(m_files.isValid());
        FreshLaunch::startUp();
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(m_main->window());
    }

    void cleanupTestCase()
    {
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
    }

    void insideTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main") << u"main"_s;
        QTest::newRow("settings") << u"settings"_s;
        QTest::newRow("quiz") << u"quiz"_s;
        QTest::newRow("debug") << u"debug"_s;
    }

    void insideTheScreen()
    {
        QFETCH(QString, window);
        QQuickWindow *shown = nullptr;
        if (window == u"main") {
            shown = m_main->window();
        } else if (window == u"settings") {
            QVERIFY(windows().openSettings());
            shown = windows().settingsWindow();
        } else if (window == u"quiz") {
            const QString path = m_files.filePath(u"Netbook.lumoret"_s);
            QVERIFY(TestSupport::writeFile(path, FreshLaunch::twoQuestions));
            QVERIFY(windows().openQuiz(path));
            shown = windows().quizWindow(path);
        } else {
            QVERIFY(windows().openDebug());
            shown = windows().debugWindow();
        }
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown, 60000));
        // Framed: the window manager has its title bar around it.
        QTRY_VERIFY_WITH_TIMEOUT(shown->frameMargins().top() > 0, 60000);

        const QRect room = shown->screen()->availableGeometry();
        QCOMPARE(room.size(), QSize(1024, 600));
        const auto seen = [&] {
            return u"free area %1, window with its frame %2"_s.arg(described(room), described(shown->frameGeometry()));
        };
        // Each asks for more height than the screen has: it gets all of it, the frame's room given back.
        QTRY_VERIFY2_WITH_TIMEOUT(room.contains(shown->frameGeometry())
                                      && shown->frameGeometry().height() == room.height(),
                                  qPrintable(seen()), 60000);
        // And it stays there.
        QTest::qWait(500);
        QVERIFY2(room.contains(shown->frameGeometry()), qPrintable(seen()));
        QVERIFY(shown->minimumHeight() <= shown->height());
        if (window == u"main")
            QCOMPARE(shown->frameGeometry().width(), room.width());
    }
};

QTEST_MAIN(TstWindowFit)
#include "tst_windowfit.moc"
