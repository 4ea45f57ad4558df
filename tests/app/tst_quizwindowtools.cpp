#include "FreshLaunch.h"
#include "LaunchArguments.h"
#include "OpenRouter.h"
#include "ScreenTest.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

// A quiz window, opened as a file manager opens a quiz file, carries the same hidden tools and the same
// "switch tab" receiver as the tabbed root: Ctrl+Shift+L, 4 covers it with the debug screen until "Done",
// Ctrl+Shift+L, 5 opens the object explorer, and New Quiz (Ctrl+N) reaches its content too.
class TstQuizWindowTools : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QQuickWindow *explorerWindow()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->objectName() == u"inspectorWindow" && window->isVisible())
                return qobject_cast<QQuickWindow *>(window);
        return nullptr;
    }

    static void pressFingers(QQuickWindow *window, Qt::Key count)
    {
        QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(window, count);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        FreshLaunch::startUp();
    }

    void hiddenToolsInAQuizWindow()
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("Cells.lumoret"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"1":{"type":["2choice"],"prompts":["Powerhouse?"],"checkanswers":["Mitochondria"],"wronganswers":["Nucleus"]}}})");
        file.close();

        FreshLaunch::MainWindow main;
        QVERIFY(QTest::qWaitForWindowExposed(main.window()));
        QVERIFY(main.passWelcome());
        OpenRouter router;
        connect(&router, &OpenRouter::quizWindowRequested, main.windows.get(), &WindowManager::openQuiz);
        router.handle(LaunchArguments::parse({QStringLiteral("lumoret"), path}, m_dir.path()), false);
        QQuickWindow *quiz = nullptr;
        QTRY_VERIFY((quiz = main.windows->quizWindow(path)));
        QVERIFY(QTest::qWaitForWindowExposed(quiz));
        quiz->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(quiz));

        // Four: the debug screen over the quiz window, closed by its own "Done".
        pressFingers(quiz, Qt::Key_4);
        QObject *cover = nullptr;
        QTRY_VERIFY((cover = ScreenTest::findNamed(quiz->contentItem(), QStringLiteral("debugCover")))
                    && cover->property("opened").toBool());
        auto *content = cover->property("contentItem").value<QQuickItem *>();
        QCOMPARE(content->mapRectToScene(QRectF(0, 0, content->width(), content->height())).size(),
                 QSizeF(quiz->size()));
        auto *done = qobject_cast<QQuickItem *>(ScreenTest::findNamed(quiz->contentItem(), QStringLiteral("debugDone")));
        QVERIFY(done);
        QTRY_VERIFY(done->isVisible());
        QObject *quizContent = quiz->property("content").value<QObject *>();
        QVERIFY(quizContent);
        QVERIFY(quizContent->property("showDebugEverything").toBool());
        ScreenTest::click(quiz, done);
        QTRY_VERIFY(!quizContent->property("showDebugEverything").toBool());
        QTRY_VERIFY(!ScreenTest::findNamed(quiz->contentItem(), QStringLiteral("debugCover")));

        // Five: the object explorer, showing the quiz window among the objects.
        QVERIFY(!explorerWindow());
        quiz->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(quiz));
        pressFingers(quiz, Qt::Key_5);
        QTRY_VERIFY(explorerWindow());
        explorerWindow()->close();
        QTRY_VERIFY(!explorerWindow());

        // New Quiz from the quiz window: its content follows the request to the maker, as the tabbed root does.
        quiz->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(quiz));
        QTest::keyClick(quiz, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(quizContent->property("tab").toInt(), 4);
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstQuizWindowTools t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_quizwindowtools.moc"
