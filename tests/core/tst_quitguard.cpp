#include "QuitGuard.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

// The quit request asks the guards holding work one at a time, stops at the first refusal, and for a
// window's close only the guards of that window.
class TstQuitGuard : public QObject
{
    Q_OBJECT

    // Each guard answers as scripted when asked, and records that it was.
    struct Scripted
    {
        std::unique_ptr<QuitGuard> guard = std::make_unique<QuitGuard>();
        int asked = 0;
        bool wholeApp = false;
        explicit Scripted(bool holds, QObject *window = nullptr)
        {
            guard->setHoldsWork(holds);
            guard->setWindow(window);
        }
    };

    static void answer(Scripted &s, std::optional<bool> yes)
    {
        QObject::connect(s.guard.get(), &QuitGuard::askRequested, s.guard.get(), [&s, yes](bool quitting) {
            ++s.asked;
            s.wholeApp = quitting;
            if (yes)
                *yes ? s.guard->agree() : s.guard->refuse();
        });
    }

private slots:
    void asksInTurn_data()
    {
        QTest::addColumn<bool>("firstAgrees");
        QTest::addColumn<int>("secondAsked");
        QTest::addColumn<bool>("agreed");
        QTest::newRow("both agree") << true << 1 << true;
        QTest::newRow("the first refuses: the second isn't asked") << false << 0 << false;
    }
    void asksInTurn()
    {
        QFETCH(bool, firstAgrees);
        QFETCH(int, secondAsked);
        QFETCH(bool, agreed);
        Scripted idle(false), first(true), second(true);
        answer(idle, true);
        answer(first, firstAgrees);
        answer(second, true);
        QuitRequest &request = QuitRequest::shared();
        QVERIFY(request.wouldAsk());
        QSignalSpy yes(&request, &QuitRequest::agreed);
        QSignalSpy no(&request, &QuitRequest::refused);
        request.request();
        QCOMPARE(idle.asked, 0);
        QCOMPARE(first.asked, 1);
        QVERIFY(first.wholeApp);
        QCOMPARE(second.asked, secondAsked);
        QCOMPARE(yes.count(), agreed ? 1 : 0);
        QCOMPARE(no.count(), agreed ? 0 : 1);
        QVERIFY(!request.asking());
    }

    // A guard answers later; one gone while it asks counts as nothing to lose; nothing held quits at once.
    void answersLater()
    {
        QuitRequest &request = QuitRequest::shared();
        QSignalSpy yes(&request, &QuitRequest::agreed);
        auto waiting = std::make_unique<Scripted>(true);
        answer(*waiting, std::nullopt);
        Scripted after(true);
        answer(after, true);
        request.request();
        QVERIFY(request.asking());
        request.request(); // ignored while asking
        QCOMPARE(waiting->asked, 1);
        after.guard->agree(); // not its turn: ignored
        QCOMPARE(yes.count(), 0);
        waiting.reset();
        QCOMPARE(after.asked, 1);
        QCOMPARE(yes.count(), 1);

        after.guard->setHoldsWork(false);
        QVERIFY(!request.wouldAsk());
        request.request();
        QCOMPARE(yes.count(), 2);
    }

    // Closing one window asks only its guards, and says it is no quit.
    void windowScope()
    {
        QObject window, other;
        Scripted mine(true, &window), theirs(true, &other);
        answer(mine, true);
        answer(theirs, false);
        QuitRequest &request = QuitRequest::shared();
        QSignalSpy yes(&request, &QuitRequest::agreed);
        QVERIFY(request.wouldAsk(&window));
        request.request(&window);
        QCOMPARE(mine.asked, 1);
        QVERIFY(!mine.wholeApp);
        QCOMPARE(theirs.asked, 0);
        QCOMPARE(yes.count(), 1);
        QCOMPARE(yes.first().first().value<QObject *>(), &window);
    }
};

QTEST_GUILESS_MAIN(TstQuitGuard)
#include "tst_quitguard.moc"
