#include "AppStartup.h"
#include "RecentQuizzesStore.h"
#include "ScreenPlugins.h"
#include "ScreenTest.h"
#include "WindowManager.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// One engine, one quiz window per file (raised when open), single settings and debug windows.
class TstWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppStartup::registerQmlTypes(); }

    void quizWindowPerFileIsRaisedNotDuplicated()
    {
        WindowManager windows;
        QList<QQmlError> warnings;
        connect(&windows.engine(), &QQmlEngine::warnings, this, [&](const QList<QQmlError> &w) { warnings += w; });
        QVERIFY(windows.showMainWindow());
        QSignalSpy opened(&windows, &WindowManager::quizWindowOpened);
        QVERIFY(windows.openQuiz(QStringLiteral("/tmp/lib/Biology.lumoret")));
        QQuickWindow *first = windows.quizWindow(QStringLiteral("/tmp/lib/Biology.lumoret"));
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->title(), QStringLiteral("Biology"));
        QCOMPARE(first->property("filePath").toString(), QStringLiteral("/tmp/lib/Biology.lumoret"));

        // The same file again, also spelled differently: the same window comes forward.
        QVERIFY(windows.openWindow(QStringLiteral("quiz"), QStringLiteral("/tmp/lib/./x/../Biology.lumoret")));
        QCOMPARE(windows.quizWindowCount(), 1);
        QCOMPARE(windows.quizWindow(QStringLiteral("/tmp/lib/Biology.lumoret")), first);
        QCOMPARE(opened.size(), 1);

        // Another file: a second window. A file that can't be read is no recent quiz.
        QVERIFY(windows.openQuiz(QStringLiteral("/tmp/lib/Cells\u3164.lumoret")));
        QCOMPARE(windows.quizWindowCount(), 2);
        QCOMPARE(windows.quizWindow(QStringLiteral("/tmp/lib/Cells\u3164.lumoret"))->title(), QStringLiteral("Cells"));
        for (const RecentQuiz &recent : RecentQuizzesStore::shared().load())
            QVERIFY(recent.fileName != QStringLiteral("Cells\u3164.lumoret"));

        // A window without a file is not made.
        QVERIFY(!windows.openQuiz(QString()));
        QCOMPARE(windows.quizWindowCount(), 2);

        // Closing a window lets the file open a fresh one.
        first->close();
        QTRY_COMPARE(windows.quizWindowCount(), 1);
        QVERIFY(windows.openQuiz(QStringLiteral("/tmp/lib/Biology.lumoret")));
        QCOMPARE(windows.quizWindowCount(), 2);
        QCOMPARE(opened.size(), 3);
        QVERIFY(windows.openSettings() && windows.openDebug());
        for (const QQmlError &e : warnings)
            qWarning() << e.toString();
        QVERIFY(warnings.isEmpty());
    }

    // Once the main window shows, the Library's files compile on the loader's thread, each without an error,
    // and then the section is made while it stays hidden, so the first click only draws it.
    void libraryMadeAheadOfItsFirstShowing()
    {
        WindowManager windows;
        QVERIFY(windows.showMainWindow());
        QQuickWindow *window = windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QList<QUrl> urls = windows.compiledAheadUrls();
        QCOMPARE(urls.size(), 2); // the Library section's file and the tool it loads
        QTRY_COMPARE(windows.compiledAhead().size(), urls.size());
        for (QQmlComponent *component : windows.compiledAhead()) {
            QTRY_VERIFY(!component->isLoading());
            QVERIFY2(component->isReady(), qPrintable(component->errorString()));
        }
        QVERIFY(window->property("prepareSections").toBool());
        QObject *section = ScreenTest::findNamed(window->contentItem(), QStringLiteral("librarySection"));
        QVERIFY(section);
        QTRY_COMPARE(section->property("status").toInt(), 1); // Loader.Ready
        QVERIFY(ScreenTest::findNamed(window->contentItem(), QStringLiteral("librarySearchField")));
        QVERIFY(!section->property("visible").toBool());
        // The tab loads the very file compiled ahead: pointed at another, it would wait for its compile again.
        QVERIFY(ScreenTest::visitObjects(section, [&](QObject *object) {
            return object->inherits("QQuickLoader") && object->property("source").toUrl() == urls.at(1);
        }));
        // Made in slices, the tab bar still marks the tab that shows.
        QObject *tabs = ScreenTest::findNamed(window->contentItem(), QStringLiteral("contentTabBar"));
        QVERIFY(tabs);
        const QObject *current = tabs->property("currentItem").value<QObject *>();
        QVERIFY(current);
        QCOMPARE(current->objectName(), QStringLiteral("tab_0")); // the Library's
    }

    void settingsAndDebugAreSingleWithMinimumSizes()
    {
        WindowManager windows;
        QVERIFY(windows.showMainWindow());
        QVERIFY(windows.openSettings());
        QQuickWindow *settings = windows.settingsWindow();
        QVERIFY(windows.openWindow(QStringLiteral("settings")));
        QCOMPARE(windows.settingsWindow(), settings);
        QCOMPARE(settings->title(), QStringLiteral("Settings"));
        QVERIFY(windows.openWindow(QStringLiteral("dme")));
        QCOMPARE(windows.debugWindow()->title(), QStringLiteral("Debug"));
        QVERIFY(!windows.openWindow(QStringLiteral("unknown")));

        // 640 x 520 for every window, never below a window's own minimum.
        QVERIFY(windows.openQuiz(QStringLiteral("/tmp/lib/Biology.lumoret")));
        QCOMPARE(windows.quizWindow(QStringLiteral("/tmp/lib/Biology.lumoret"))->minimumSize(), QSize(640, 520));
        QCOMPARE(settings->minimumSize(), QSize(640, 560));
        QCOMPARE(windows.debugWindow()->minimumSize(), QSize(640, 600));
        QVERIFY(windows.mainWindow()->minimumWidth() >= 640);
        QVERIFY(windows.mainWindow()->minimumHeight() >= 520);
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstWindowManager t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_windowmanager.moc"
