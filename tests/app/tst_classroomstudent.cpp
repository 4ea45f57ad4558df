#include "FreshLaunch.h"

#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "ScreenTest.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using ScreenTest::click;

QQuickItem *item(QQuickWindow *window, const char *name)
{
    return ScreenTest::findInWindow(window, QLatin1String(name));
}

// The rows of a CSV file as python's csv module reads them.
QJsonArray csvRows(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import csv,sys,json; print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', "
                           "encoding='utf-8')))))"),
            path});
    if (!python.waitForFinished() || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace

// A student who touches nothing but the class name in Settings, or whose name an earlier run stored: a
// teacher finds them from launch, and the invitation shows on the main window whichever section is open. A
// name given only on the welcome pages is found as well. Discovery through a registry folder, connections on
// 127.0.0.1 only.
class TstClassroomStudent : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A teacher hosting a one-question quiz, looking for students.
    std::unique_ptr<ClassroomHost> host(const QString &hostName)
    {
        const QString quizPath = m_dir.filePath(QStringLiteral("Sums.lumoret"));
        QFile file(quizPath);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})");
        file.close();
        auto quiz = LoadedQuiz::load(quizPath);
        if (!quiz)
            return nullptr;
        auto made = std::make_unique<ClassroomHost>(*quiz, hostName);
        made->setIdentity(PeerIdentity::generate()); // another teacher's computer
        made->beginHosting();
        return made;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("registry")));
        qputenv("LUMORET_PEER_REGISTRY", m_dir.filePath(QStringLiteral("registry")).toUtf8());
        // This process's student is another computer than the teachers' screens made here.
        ClassroomClient::shared().setIdentity(PeerIdentity::generate());
        FreshLaunch::startUp();
    }

    void foundFromLaunchWithoutOpeningTheLibrary()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());
        QVERIFY(main.passWelcome());

        // File ▸ Settings…, then a name under Quiz Sharing: nearby sending's name, no student's.
        QQuickWindow *settings = main.openSettings();
        QVERIFY(settings);
        const auto type = [settings](const char *field, const char *text) {
            QTRY_VERIFY(item(settings, field));
            QTRY_VERIFY(item(settings, field)->isVisible());
            settings->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            click(item(settings, field));
            QTRY_VERIFY(item(settings, field)->hasActiveFocus());
            for (const char *key = text; *key; ++key)
                QTest::keyClick(settings, *key);
        };
        type("nameField", "Room");
        QTRY_COMPARE(Preferences::shared().textValue(QStringLiteral("shareDisplayName")), QStringLiteral("Room"));
        QTRY_COMPARE(ClassroomClient::shared().advertisedName(), QStringLiteral("Room"));
        // Then, a Tab further down, the name under Live Class.
        QTest::keyClick(settings, Qt::Key_Tab);
        QTRY_VERIFY(item(settings, "classNameField")->hasActiveFocus());
        for (const char key : {'A', 'n', 'n'})
            QTest::keyClick(settings, key);
        settings->close();

        const auto teacher = host(QStringLiteral("<b>Ms Lee</b>"));
        QVERIFY(teacher);
        ClassroomHost &host = *teacher;
        QTRY_VERIFY_WITH_TIMEOUT(host.nearby().contains(QStringLiteral("Ann")), 10000);

        // The alert reads the teacher's name as text and shows the code; Decline turns the class down, Join
        // takes part.
        QObject *alert = nullptr;
        for (const char *button : {"declineClass", "joinClass"}) {
            host.invite(QStringLiteral("Ann"));
            QTRY_VERIFY_WITH_TIMEOUT((alert = ScreenTest::findNamed(main.window(), QStringLiteral("classInviteAlert")))
                    && alert->property("opened").toBool(),
                10000);
            QObject *message = ScreenTest::findNamed(alert, QStringLiteral("alertMessage"));
            QVERIFY(message);
            // The connection's code, before Join: the teacher's chip shows the same while the invitation waits, from
            // a second after the alert was drawn.
            QString code;
            QTRY_VERIFY(!(code = host.verificationCode(QStringLiteral("Ann"))).isEmpty());
            QCOMPARE(host.nearbyCodes().value(0), code);
            QCOMPARE(message->property("text").toString(),
                QStringLiteral("<b>Ms Lee</b> invited you to \"Sums\"\n\nCode %1: join only if the teacher's screen "
                               "shows the same beside your name.")
                    .arg(code));
            QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
            click(qobject_cast<QQuickItem *>(ScreenTest::findNamed(alert, QLatin1String(button))));
            QTRY_VERIFY(!alert->property("visible").toBool());
        }
        QTRY_COMPARE_WITH_TIMEOUT(host.playerNames(), QStringList{QStringLiteral("Ann")}, 10000);
        QObject *cover = nullptr;
        QTRY_VERIFY((cover = ScreenTest::findNamed(main.window(), QStringLiteral("studentClassCover")))
                    && cover->property("visible").toBool());
        // The library never showed (it may have been made ahead, hidden).
        const QObject *library = ScreenTest::findNamed(main.window(), QStringLiteral("librarySection"));
        QVERIFY(library && !library->property("visible").toBool());

        host.stop();
        QTRY_VERIFY(!cover->property("visible").toBool());
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    // The invitation answered with keys alone, as it shows over the window: Escape declines, Return joins.
    void invitationAnsweredByKeys()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(main.passWelcome());
        QTRY_VERIFY(main.window()->isActive());
        QTest::keyClick(main.window(), Qt::Key_Comma, Qt::ControlModifier); // Settings
        QTRY_VERIFY(main.windows->settingsWindow());
        QQuickWindow *settings = main.windows->settingsWindow();
        QTRY_VERIFY(item(settings, "nameField") && item(settings, "nameField")->isVisible());
        settings->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        // The Live Class name is a Tab below the sharing name.
        click(item(settings, "nameField"));
        QTRY_VERIFY(item(settings, "nameField")->hasActiveFocus());
        QTest::keyClick(settings, Qt::Key_Tab);
        QTRY_VERIFY(item(settings, "classNameField")->hasActiveFocus());
        QTest::keyClick(settings, Qt::Key_A, Qt::ControlModifier);
        for (const char key : {'K', 'a', 'y'})
            QTest::keyClick(settings, key);
        settings->close();
        main.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main.window()));

        const auto teacher = host(QStringLiteral("Ms Lee"));
        QVERIFY(teacher);
        QTRY_VERIFY_WITH_TIMEOUT(teacher->nearby().contains(QStringLiteral("Kay")), 10000);
        QObject *alert = nullptr;
        // Escape and Return decline: joining trusts the teacher's device, so it takes Tab to Join first.
        const auto focusedName = [&] {
            QQuickItem *item = main.window()->activeFocusItem();
            return item ? item->objectName() : QString();
        };
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab}) {
            teacher->invite(QStringLiteral("Kay"));
            QTRY_VERIFY_WITH_TIMEOUT((alert = ScreenTest::findNamed(main.window(), QStringLiteral("classInviteAlert")))
                    && alert->property("opened").toBool(),
                10000);
            QTRY_COMPARE(focusedName(), QStringLiteral("declineClass"));
            if (key == Qt::Key_Tab) {
                for (int i = 0; i < 3 && focusedName() != QLatin1String("joinClass"); ++i)
                    QTest::keyClick(main.window(), Qt::Key_Tab);
                QCOMPARE(focusedName(), QStringLiteral("joinClass"));
                QTest::keyClick(main.window(), Qt::Key_Return);
            } else {
                QTest::keyClick(main.window(), key);
            }
            QTRY_VERIFY(!alert->property("visible").toBool());
            if (key != Qt::Key_Tab) {
                QTest::qWait(100);
                QVERIFY(teacher->playerNames().isEmpty());
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(teacher->playerNames(), QStringList{QStringLiteral("Kay")}, 10000);
        teacher->stop();
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }

    // A hand-out altered on its way: the student's cover says so instead of offering a broken quiz.
    void alteredHandOutIsRefusedOnTheCover()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());
        QVERIFY(main.passWelcome());
        QTRY_VERIFY(main.window()->isActive());
        QTest::keyClick(main.window(), Qt::Key_Comma, Qt::ControlModifier); // Settings
        QTRY_VERIFY(main.windows->settingsWindow());
        QQuickWindow *settings = main.windows->settingsWindow();
        QTRY_VERIFY(item(settings, "nameField") && item(settings, "nameField")->isVisible());
        settings->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        // The Live Class name is a Tab below the sharing name.
        click(item(settings, "nameField"));
        QTRY_VERIFY(item(settings, "nameField")->hasActiveFocus());
        QTest::keyClick(settings, Qt::Key_Tab);
        QTRY_VERIFY(item(settings, "classNameField")->hasActiveFocus());
        QTest::keyClick(settings, Qt::Key_A, Qt::ControlModifier);
        for (const char key : {'C', 'y'})
            QTest::keyClick(settings, key);
        settings->close();

        // A teacher's device, written by hand so that it can alter the sealed quiz it hands out.
        const PeerId teacher(QStringLiteral("Ms Lee"));
        PeerBrowser browser(teacher, QLatin1String(ClassroomWire::ServiceType));
        PeerSession session(teacher);
        session.setIdentity(PeerIdentity::generate());
        PeerId student;
        connect(&browser, &PeerBrowser::peerFound, this, [&](const PeerId &peer) {
            if (peer.displayName() == QLatin1String("Cy"))
                student = peer;
        });
        browser.start();
        QTRY_VERIFY_WITH_TIMEOUT(!student.isNull(), 10000);
        browser.invitePeer(student, &session, QByteArray("Sums"), std::chrono::seconds(10));
        QObject *alert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alert = ScreenTest::findNamed(main.window(), QStringLiteral("classInviteAlert")))
                && alert->property("opened").toBool(),
            10000);
        click(qobject_cast<QQuickItem *>(ScreenTest::findNamed(alert, QStringLiteral("joinClass"))));
        QTRY_COMPARE_WITH_TIMEOUT(session.state(student), PeerSession::State::Connected, 10000);
        QObject *cover = nullptr;
        QTRY_VERIFY((cover = ScreenTest::findNamed(main.window(), QStringLiteral("studentClassCover")))
                    && cover->property("visible").toBool());

        const QByteArray quiz = "{\"questions\":{\"q1\":{\"type\":[\"typed\"],\"prompts\":[\"2 + 2 = ?\"],"
                                "\"answers\":[\"4\"],\"refrence\":[\""
            + QByteArray(2 * 1024 * 1024, 'x') + "\"]}}}";
        QBuffer source;
        source.setData(quiz);
        QVERIFY(source.open(QIODevice::ReadOnly));
        auto sealed = PeerSealedFile::seal(source, m_dir.filePath(QStringLiteral("sealed")));
        QVERIFY(sealed.ok());
        {
            QFile file(sealed->path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(1000);
            file.write("altered");
        }
        QVERIFY(session.send(*ClassroomWire::encode(ClassroomMessages::Finished{{}, QStringLiteral("Sums"), std::nullopt, true}),
            {student}));
        QVERIFY(session.sendSealed(*sealed, QLatin1String(ClassroomWire::QuizResourceName), student));
        QTRY_VERIFY_WITH_TIMEOUT(ScreenTest::findNamed(cover, QStringLiteral("sharedQuizError")), 10000);
        QObject *error = ScreenTest::findNamed(cover, QStringLiteral("sharedQuizError"));
        QTRY_VERIFY_WITH_TIMEOUT(error->property("visible").toBool(), 10000);
        QCOMPARE(error->property("text").toString(),
            QStringLiteral("The file was altered on the way, so it was refused."));
        QVERIFY(!ScreenTest::findNamed(cover, QStringLiteral("saveSharedQuizButton"))->property("visible").toBool());
        session.disconnectPeers();
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }


    // A returning student: the name an earlier run stored, the application launched and left alone.
    void foundAfterALaunchWithTheNameStored()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config/Lumoret")));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile prefs(home.filePath(QStringLiteral("config/Lumoret/preferences.json")));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write(R"({"displayName":{"s":"Bo"},"shareDisplayName":{"s":"Room 12"}})");
        prefs.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(LUMORET_BINARY), {});
        QVERIFY(app.waitForStarted(30000));

        const auto teacher = host(QStringLiteral("Ms Lee"));
        QVERIFY(teacher);
        QTRY_VERIFY_WITH_TIMEOUT(teacher->nearby().contains(QStringLiteral("Bo")), 30000);
        app.terminate();
        if (!app.waitForFinished(10000))
            app.kill();
        app.waitForFinished();
    }

    // Two students who gave their names only on the welcome pages, Alice here through the pages and Bob on
    // another computer whose pages stored his: the teacher's screen finds both, and the class runs to its
    // final results and their CSV.
    void classOfStudentsNamedOnTheWelcomePages()
    {
        FreshLaunch::startOver(QByteArray()); // a new install: no name stored, the welcome pages to pass
        QTemporaryDir bobHome;
        QVERIFY(QDir(bobHome.path()).mkpath(QStringLiteral("config/Lumoret")));
        QFile bobPrefs(bobHome.filePath(QStringLiteral("config/Lumoret/preferences.json")));
        QVERIFY(bobPrefs.open(QIODevice::WriteOnly));
        bobPrefs.write(R"({"shareDisplayName":{"s":"Bob"}})");
        bobPrefs.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), bobHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), bobHome.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), bobHome.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), bobHome.filePath(QStringLiteral("cache")));
        QProcess bob;
        bob.setProcessEnvironment(env);
        bob.setProcessChannelMode(QProcess::SeparateChannels);
        bob.start(QStringLiteral(CLASSROOM_STUDENT), {QStringLiteral("-"), QStringLiteral("4"), bobHome.filePath(QStringLiteral("library"))});
        QVERIFY(bob.waitForStarted());
        const auto stopBob = qScopeGuard([&] {
            bob.kill();
            bob.waitForFinished();
        });

        // Alice clicks through the welcome pages and types her name on the one that asks for it.
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());
        // Over the window (its covers included), when shown.
        const auto shown = [&main](const char *name) -> QQuickItem * {
            auto *item = qobject_cast<QQuickItem *>(ScreenTest::findNamed(main.window(), QLatin1String(name)));
            return item && item->isVisible() && item->width() > 0 ? item : nullptr;
        };
        bool named = false;
        for (int page = 0; page < 8; ++page) {
            QQuickItem *button = nullptr;
            QTRY_VERIFY((button = shown("welcomeButton")) || named);
            if (!button)
                break;
            if (QQuickItem *field = shown("nameFieldRowField"); field && !named) {
                QTest::qWait(350); // the page slides in
                ScreenTest::click(main.window(), field);
                QTRY_VERIFY(field->hasActiveFocus());
                for (const char key : QByteArray("Alice Reed"))
                    QTest::keyClick(main.window(), key);
                named = true;
            }
            ScreenTest::click(main.window(), button);
            QTest::qWait(350); // the next page slides in
        }
        QVERIFY(named);
        QTRY_VERIFY(main.popupGone(QStringLiteral("welcomeCover")));
        QCOMPARE(Preferences::shared().text(QStringLiteral("displayName")), QString());

        const QString quizPath = m_dir.filePath(QStringLiteral("Sums for two.lumoret"));
        QFile quiz(quizPath);
        QVERIFY(quiz.open(QIODevice::WriteOnly));
        quiz.write(R"({"questions":{"q1":{"type":["typed"],"prompts":["2 + 2 = ?"],"answers":["4"]}}})");
        quiz.close();
        ScreenTest::Screen teacher("import Lumoret.Teaching",
            "ClassroomHostView { objectName: \"hostView\"; anchors.fill: parent; quizFile: \"" + quizPath.toUtf8()
                + "\"; hostName: \"Ms Lee\" }",
            QSize(1000, 700));
        QVERIFY(teacher.window);
        // A click on a window not shown yet is lost, as it would be for a person.
        QVERIFY(QTest::qWaitForWindowExposed(teacher.window));
        auto *host = teacher.find<QObject>(QStringLiteral("hostView"))->property("host").value<ClassroomHost *>();
        QVERIFY(host);
        QTRY_VERIFY_WITH_TIMEOUT(host->nearby().contains(QStringLiteral("Alice Reed")) && host->nearby().contains(QStringLiteral("Bob")), 30000);
        ScreenTest::click(teacher.window, teacher.visibleItem(QStringLiteral("inviteAllButton")));
        QObject *alert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alert = ScreenTest::findNamed(main.window(), QStringLiteral("classInviteAlert")))
                && alert->property("opened").toBool(),
            10000);
        click(qobject_cast<QQuickItem *>(ScreenTest::findNamed(alert, QStringLiteral("joinClass"))));
        QQuickItem *phaseButton = teacher.visibleItem(QStringLiteral("phaseButton"));
        QTRY_COMPARE_WITH_TIMEOUT(phaseButton->property("text").toString(), QStringLiteral("Start (2 joined)"), 10000);
        ScreenTest::click(teacher.window, phaseButton);

        // Alice answers on her cover; Bob answers by himself, and the question ends once both have.
        QQuickItem *field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = shown("typedAnswerField")), 10000);
        main.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(main.window()));
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(main.window(), Qt::Key_4);
        QTest::keyClick(main.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(host->phase(), ClassroomHost::Phase::Reveal, 10000);
        QTRY_COMPARE(phaseButton->property("text").toString(), QStringLiteral("Finish"));
        ScreenTest::click(teacher.window, phaseButton);
        QTRY_COMPARE(phaseButton->property("text").toString(), QStringLiteral("Export results (CSV)"));
        QTRY_COMPARE(ClassroomClient::shared().phase(), ClassroomClient::Phase::Finished);
        QByteArray bobSaid;
        QTRY_VERIFY_WITH_TIMEOUT((bobSaid += bob.readAllStandardOutput()).contains("finished Sums for two "), 10000);

        ScreenTest::click(teacher.window, phaseButton);
        QObject *share = teacher.find<QObject>(QStringLiteral("resultsShareSheet"));
        QTRY_VERIFY(share->property("opened").toBool());
        const QJsonArray rows = csvRows(QUrl(share->property("items").toList().value(0).toString()).toLocalFile());
        QCOMPARE(rows.size(), 3);
        QStringList names;
        for (int row = 1; row < rows.size(); ++row) {
            names << rows.at(row).toArray().at(1).toString();
            QVERIFY(rows.at(row).toArray().at(2).toString().toInt() > 0); // both answered 4
        }
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Alice Reed"), QStringLiteral("Bob")}));
        host->stop();
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
        QVERIFY2(teacher.warningText().isEmpty(), qPrintable(teacher.warningText()));
    }
};

QTEST_MAIN(TstClassroomStudent)
#include "tst_classroomstudent.moc"
