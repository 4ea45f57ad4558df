#include "FreshLaunch.h"

#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "ScreenTest.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

void click(QQuickItem *item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}

// From the window's root item, so popups are searched too.
QQuickItem *item(QQuickWindow *window, const char *name)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    return qobject_cast<QQuickItem *>(ScreenTest::findNamed(root, QLatin1String(name)));
}

} // namespace

// A new user names themself in Settings and touches nothing else: a teacher on the same network finds
// them, and the invitation shows on the main window whichever section is open. Discovery through a registry
// folder, connections on 127.0.0.1 only.
class TstClassroomStudent : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("registry")));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(QStringLiteral("registry")).toUtf8());
        FreshLaunch::startUp();
    }

    void foundFromLaunchWithoutOpeningTheLibrary()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());

        // File ▸ Settings…, then the name under Quiz Sharing, typed.
        QObject *settingsItem = ScreenTest::findNamed(main.window(), QStringLiteral("settingsItem"));
        QVERIFY(settingsItem);
        QVERIFY(QMetaObject::invokeMethod(settingsItem, "triggered"));
        QTRY_VERIFY(main.windows->settingsWindow());
        QQuickWindow *settings = main.windows->settingsWindow();
        QTRY_VERIFY(item(settings, "nameField"));
        QTRY_VERIFY(item(settings, "nameField")->isVisible());
        click(item(settings, "nameField"));
        for (const char key : {'A', 'n', 'n'})
            QTest::keyClick(settings, key);
        settings->close();

        const QString quizPath = m_dir.filePath(QStringLiteral("Sums.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})");
        file.close();
        auto quiz = LoadedQuiz::load(quizPath);
        QVERIFY(quiz);
        ClassroomHost host(*quiz, QStringLiteral("<b>Ms Lee</b>"));
        host.beginHosting();
        QTRY_VERIFY_WITH_TIMEOUT(host.nearby().contains(QStringLiteral("Ann")), 10000);

        // The alert reads the teacher's name as text; Decline turns the class down, Join takes part.
        QObject *alert = ScreenTest::findNamed(main.window(), QStringLiteral("classInviteAlert"));
        QVERIFY(alert);
        for (const char *button : {"declineClass", "joinClass"}) {
            host.invite(QStringLiteral("Ann"));
            QTRY_VERIFY_WITH_TIMEOUT(alert->property("opened").toBool(), 10000);
            QObject *message = ScreenTest::findNamed(alert, QStringLiteral("alertMessage"));
            QVERIFY(message);
            QCOMPARE(message->property("text").toString(), QStringLiteral("<b>Ms Lee</b> invited you to \"Sums\""));
            QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
            click(qobject_cast<QQuickItem *>(ScreenTest::findNamed(alert, QLatin1String(button))));
            QTRY_VERIFY(!alert->property("visible").toBool());
        }
        QTRY_COMPARE_WITH_TIMEOUT(host.playerNames(), QStringList{QStringLiteral("Ann")}, 10000);
        QObject *cover = ScreenTest::findNamed(main.window(), QStringLiteral("studentClassCover"));
        QVERIFY(cover);
        QTRY_VERIFY(cover->property("visible").toBool());
        QVERIFY(!ScreenTest::findNamed(main.window(), QStringLiteral("tabbedRoot"))); // the library never opened

        host.stop();
        QTRY_VERIFY(!cover->property("visible").toBool());
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

QTEST_MAIN(TstClassroomStudent)
#include "tst_classroomstudent.moc"
