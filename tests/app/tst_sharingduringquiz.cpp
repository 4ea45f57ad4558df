#include "FreshLaunch.h"
#include "LumoretViewModel.h"
#include "PeerTransport.h"
#include "QuizShareService.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// A quiz offered by a nearby device while the user plays a quiz started from the Library section: it is
// turned down without a word, and nothing covers the question. From the state a new user is in, through the
// screens; the sender is a bare peer in this process (registry discovery, 127.0.0.1).
class TstSharingDuringQuiz : public QObject
{
    Q_OBJECT

    QTemporaryDir m_registry;

private slots:
    void initTestCase()
    {
        qputenv("LUMORET_PEER_REGISTRY", m_registry.path().toUtf8());
        FreshLaunch::startUp();
        QVERIFY(TestSupport::writeFile(QDir(LumoretViewModel::libraryRootPath()).filePath(u"Sums.lumoret"_s),
            R"({"questions": {
                "1": {"type": ["2choice"], "prompts": ["Two plus two?"], "checkanswers": ["4"], "wronganswers": ["3, 5"]},
                "2": {"type": ["2choice"], "prompts": ["Three plus three?"], "checkanswers": ["6"], "wronganswers": ["7, 8"]}}})"));
    }

    void offerDeclinedDuringALibraryQuiz()
    {
        FreshLaunch::MainWindow main;
        QVERIFY(QTest::qWaitForWindowExposed(main.window()));
        QVERIFY(main.passWelcome());

        // File ▸ Settings…, a name under Quiz Sharing: nearby devices can now send to this one.
        QQuickWindow *settings = main.openSettings();
        QVERIFY(settings);
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = qobject_cast<QQuickItem *>(ScreenTest::findNamed(settings, u"nameField"_s)))
            && field->isVisible());
        settings->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        ScreenTest::click(settings, field);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char key : {'A', 'n', 'n'})
            QTest::keyClick(settings, key);
        settings->close();
        QuizShareService &share = QuizShareService::shared();
        QTRY_COMPARE_WITH_TIMEOUT(share.myPeer().value_or(PeerId()).displayName(), u"Ann"_s, 10000);

        // Library ▸ the quiz's card ▸ "Open in Quiz" ▸ Start.
        QVERIFY(main.click(u"section_library"_s));
        QVERIFY(main.click(u"quizCard"_s));
        QVERIFY(main.click(u"openOption_0"_s));
        QVERIFY(main.click(u"startQuizButton"_s));
        QObject *cover = ScreenTest::findNamed(main.window()->contentItem(), u"openModeCover"_s);
        QVERIFY(cover);
        auto *coverState = cover->property("state").value<QObject *>();
        auto *vm = coverState ? coverState->property("vm").value<LumoretViewModel *>() : nullptr;
        QVERIFY(vm);
        QTRY_VERIFY(vm->session().quizActive());

        // The alert is made the first time it shows: it must never be, or be hidden.
        bool alertShown = false;
        const auto watch = connect(&share, &QuizShareService::incomingChanged, this, [&] {
            alertShown = alertShown || !main.popupGone(u"incomingQuizAlert"_s);
        });

        // Room 12 offers a quiz to Ann.
        const PeerId me(u"Room 12"_s);
        PeerBrowser browser(me, QString::fromLatin1(QuizShareService::ServiceType));
        PeerSession session(me);
        session.setIdentity(PeerIdentity::generate());
        bool invited = false;
        bool declined = false;
        connect(&browser, &PeerBrowser::peerFound, this, [&](const PeerId &peer) {
            if (invited || peer.displayName() != u"Ann"_s)
                return;
            invited = true;
            const QJsonObject context{{u"sender"_s, u"Room 12"_s}, {u"file"_s, u"Fractions.lumoretn"_s}};
            browser.invitePeer(peer, &session, QJsonDocument(context).toJson(QJsonDocument::Compact),
                std::chrono::seconds(30));
        });
        connect(&session, &PeerSession::peerStateChanged, this, [&](const PeerId &, PeerSession::State state) {
            declined = declined || (invited && state == PeerSession::State::NotConnected);
        });
        browser.start();
        QTRY_VERIFY_WITH_TIMEOUT(declined, 15000);
        disconnect(watch);
        QVERIFY(!alertShown);
        QVERIFY(main.popupGone(u"incomingQuizAlert"_s));
        QVERIFY(!share.hasIncoming());

        // The question is still the user's to answer.
        QVERIFY(vm->session().quizActive());
        QVERIFY(main.click(u"option_0"_s));
        QVERIFY(main.click(u"submitButton"_s));
        QTRY_COMPARE(vm->session().currentIndex(), 1);
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

QTEST_MAIN(TstSharingDuringQuiz)
#include "tst_sharingduringquiz.moc"
