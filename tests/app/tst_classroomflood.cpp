#include "FreshLaunch.h"

#include "ClassroomHost.h"
#include "ReconnectingFlood.h"
#include "ScreenTest.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using ScreenTest::click;

QQuickItem *item(QQuickWindow *window, const char *name)
{
    return ScreenTest::findInWindow(window, QLatin1String(name));
}

// Where the student of that name listens, as its entry in the registry folder says.
quint16 advertisedPort(const QDir &registry, const QString &name)
{
    for (const QString &entry : registry.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(registry.filePath(entry));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        if (o.value(QLatin1String("name")).toString() == name)
            return quint16(o.value(QLatin1String("port")).toInt());
    }
    return 0;
}

} // namespace

// A student who only typed a class name, while peers from a hundred addresses keep connecting to the student's
// computer, each closed for the next and back at once: every invitation of the teacher still shows on the main
// window. Discovery through a registry folder, connections on loopback only.
class TstClassroomFlood : public QObject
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

    void invitationsShowBesideAFlood()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());
        QVERIFY(main.passWelcome());

        // File ▸ Settings…, the sharing name's field, then a Tab further down the name under Live Class.
        QQuickWindow *settings = main.openSettings();
        QVERIFY(settings);
        QTRY_VERIFY(item(settings, "nameField"));
        QTRY_VERIFY(item(settings, "nameField")->isVisible());
        settings->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        click(item(settings, "nameField"));
        QTRY_VERIFY(item(settings, "nameField")->hasActiveFocus());
        QTest::keyClick(settings, Qt::Key_Tab);
        QTRY_VERIFY(item(settings, "classNameField")->hasActiveFocus());
        for (const char key : {'A', 'n', 'n'})
            QTest::keyClick(settings, key);
        settings->close();

        const QDir registry(m_dir.filePath(QStringLiteral("registry")));
        QTRY_VERIFY(advertisedPort(registry, QStringLiteral("Ann")) != 0);
        ReconnectingFlood flood(advertisedPort(registry, QStringLiteral("Ann")), 100, QByteArray(100, 'x'));
        QVERIFY(flood.start());

        const QString quizPath = m_dir.filePath(QStringLiteral("Sums.lumoret"));
        QFile file(quizPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})");
        file.close();
        auto quiz = LoadedQuiz::load(quizPath);
        QVERIFY(quiz);
        ClassroomHost host(*quiz, QStringLiteral("Ms Lee"));
        host.setIdentity(PeerIdentity::generate()); // another teacher's computer
        host.beginHosting();
        QTRY_VERIFY_WITH_TIMEOUT(host.nearby().contains(QStringLiteral("Ann")), 10000);

        QObject *alert = nullptr;
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        for (int n = 0; n < 4; ++n) {
            qint64 sent = -1;
            const auto where = [&](const char *what) {
                return QStringLiteral("round %1 of 4, sent at %2 ms, now %3 ms: %4")
                    .arg(n + 1)
                    .arg(sent)
                    .arg(sinceFirst.elapsed())
                    .arg(QLatin1String(what));
            };
            if (n == 3) {
                // The fourth is let out 30 s after the first came out, and the teacher gives up 30 s after sending
                // it: sent straight after three quick answers, it would show only in the last moment of its
                // teacher's wait, which a loaded machine can miss. Sent later, it still waits its turn unseen.
                QTest::qWait(int(std::max<qint64>(0, 10000 - sinceFirst.elapsed())));
            }
            sent = sinceFirst.elapsed();
            host.invite(QStringLiteral("Ann"));
            QVERIFY2(host.invitedNames().contains(QStringLiteral("Ann")),
                qPrintable(where("the teacher sent nothing")));
            // Three from one teacher show at once; the fourth waits its turn (one per 30 s after those), unseen,
            // while the teacher's invitation waits. A named limit: a conditional given to QTRY_* as its timeout
            // becomes its polling step too.
            const int limit = n < 3 ? 20000 : 45000;
            QTRY_VERIFY2_WITH_TIMEOUT((alert = ScreenTest::findNamed(main.window(), QStringLiteral("classInviteAlert")))
                    && alert->property("opened").toBool(),
                qPrintable(where(host.invitedNames().contains(QStringLiteral("Ann"))
                        ? "the invitation's alert did not open while the teacher waited"
                        : "the teacher's invitation ended without an alert")),
                limit);
            if (n == 3)
                QVERIFY2(sinceFirst.elapsed() >= 29000,
                    qPrintable(where("the fourth invitation did not wait its turn")));
            click(qobject_cast<QQuickItem *>(ScreenTest::findNamed(alert, QStringLiteral("declineClass"))));
            QTRY_VERIFY2(!alert->property("visible").toBool(), qPrintable(where("the declined alert stayed up")));
            // The next invitation goes out only once the teacher heard this answer.
            QTRY_VERIFY2_WITH_TIMEOUT(!host.invitedNames().contains(QStringLiteral("Ann")),
                qPrintable(where("the teacher never heard the decline")), 20000);
        }
        host.stop();
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

QTEST_MAIN(TstClassroomFlood)
#include "tst_classroomflood.moc"
