#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "ScreenAwake.h"
#include "ScreenTest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LumoretTeachingPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

namespace {

void click(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// Discovery in the tests is the registry's, which only reaches this computer.
const QString LocalOnly
    = QStringLiteral("Only Lumoret windows on this computer can be found: the Avahi service is not running.");

QString shownText(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("(not shown)");
}

bool showsText(QQuickItem *item, const QString &text)
{
    if (!item->isVisible())
        return false;
    if (item->property("text").toString() == text)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return showsText(child, text); });
}

} // namespace

// The teacher's screen and a student's screen in one process, playing one choice question over the
// registry backend on 127.0.0.1.
class TstClassroomScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("registry")));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(QStringLiteral("registry")).toUtf8());
    }

    void hostAndStudentScreens()
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Capitals.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q":{"type":["2choice"],"prompts":["Capital of France?"],"checkanswers":["Paris"],"wronganswers":["Rome, Oslo, Bern"]}}})");
        file.close();

        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\"; hostName: \"Ms Lee\" }",
            QSize(1000, 700));
        QVERIFY(teacher.window);
        QObject *view = teacher.find<QObject>(QStringLiteral("hostView"));
        QVERIFY(view);
        auto *host = view->property("host").value<ClassroomHost *>();
        QVERIFY(host);
        QQuickItem *phaseButton = teacher.visibleItem(QStringLiteral("phaseButton"));
        QVERIFY(phaseButton);
        QCOMPARE(phaseButton->property("text").toString(), QStringLiteral("Start (0 joined)"));
        QVERIFY(!phaseButton->isEnabled());
        QVERIFY(teacher.visibleItem(QStringLiteral("lookingForStudents")));
        QCOMPARE(shownText(teacher.visibleItem(QStringLiteral("discoveryStatus"))), LocalOnly);
        QCOMPARE(ScreenAwake::shared().holderCount(), 1);
        QCOMPARE(teacher.visibleItem(QStringLiteral("timePerQuestion"))->property("text").toString(),
            QStringLiteral("Time per question: 20s"));

        ClassroomClient client;
        ScreenTest::Screen student("import Lumoret.Teaching",
            "id: win\nproperty ClassroomClient client\n"
            "ClassroomPlayView { anchors.fill: parent; client: win.client }",
            QSize(420, 700), {{QStringLiteral("client"), QVariant::fromValue(&client)}});
        QVERIFY(student.window);
        QCOMPARE(shownText(student.visibleItem(QStringLiteral("discoveryStatus"))), LocalOnly);
        client.startAdvertising(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(host->nearby().contains(QStringLiteral("Ann")), 10000);
        QTRY_VERIFY(!teacher.visibleItem(QStringLiteral("lookingForStudents")));
        host->invite(QStringLiteral("Ann"));
        QTRY_VERIFY_WITH_TIMEOUT(client.hasInvite(), 10000);
        QCOMPARE(host->nearbyLabel(QStringLiteral("Ann")), QStringLiteral("\u2026 Ann"));
        client.acceptInvite();
        QCOMPARE(ScreenAwake::shared().holderCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(phaseButton->property("text").toString(), QStringLiteral("Start (1 joined)"), 10000);
        QCOMPARE(host->nearbyLabel(QStringLiteral("Ann")), QStringLiteral("\u2713 Ann"));
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::lobby);
        QTRY_VERIFY(showsText(student.window->contentItem(), QStringLiteral("Ann"))); // the lobby's list
        QTRY_VERIFY(showsText(student.window->contentItem(), QStringLiteral("Capitals"))); // the title
        QVERIFY(phaseButton->isEnabled());

        click(teacher.window, phaseButton);
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::question);
        QVERIFY(!teacher.visibleItem(QStringLiteral("discoveryStatus"))); // the lobby's only
        QCOMPARE(phaseButton->property("text").toString(), QStringLiteral("End question"));
        QTRY_VERIFY(showsText(student.window->contentItem(), QStringLiteral("Paris")));
        QVERIFY(!student.visibleItem(QStringLiteral("typedAnswerField")));
        QVERIFY(showsText(teacher.window->contentItem(), QStringLiteral("Capital of France?")));

        // Four full-width tiles for the student; pressing Paris answers and locks the question.
        client.submitAnswer(QStringLiteral("Paris"));
        QTRY_COMPARE(host->phase(), ClassroomHost::Phase::reveal);
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::reveal);
        QTRY_VERIFY(student.visibleItem(QStringLiteral("revealVerdict")));
        QVERIFY(student.visibleItem(QStringLiteral("revealVerdict"))->property("text").toString().startsWith(
            QStringLiteral("Correct! +")));
        QCOMPARE(teacher.visibleItem(QStringLiteral("projectorAnswer"))->property("text").toString(),
            QStringLiteral("Answer: Paris"));
        QCOMPARE(phaseButton->property("text").toString(), QStringLiteral("Finish"));

        click(teacher.window, phaseButton);
        QTRY_COMPARE(client.phase(), ClassroomClient::Phase::finished);
        QCOMPARE(phaseButton->property("text").toString(), QStringLiteral("Export results (CSV)"));
        QVERIFY(student.visibleItem(QStringLiteral("saveSharedQuizButton")));

        // A tap on the projector view hides the panel, another brings it back.
        QQuickItem *panel = teacher.visibleItem(QStringLiteral("classroomControlPanel"));
        QVERIFY(panel);
        QTest::mouseClick(teacher.window, Qt::LeftButton, {}, QPoint(500, 60));
        QTRY_VERIFY(!panel->isVisible());
        QTest::mouseClick(teacher.window, Qt::LeftButton, {}, QPoint(500, 60));
        QTRY_VERIFY(panel->isVisible());

        QVERIFY2(teacher.warningText().isEmpty(), qPrintable(teacher.warningText()));
        QVERIFY2(student.warningText().isEmpty(), qPrintable(student.warningText()));
    }
};

QTEST_MAIN(TstClassroomScreens)
#include "tst_classroomscreens.moc"
