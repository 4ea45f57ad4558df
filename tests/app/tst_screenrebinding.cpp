// Screens handed another window's view model (or its run, or its points) follow only the new one.
#include "../player/PlayerFixture.h"

#include "DebugTrophies.h"
#include "LumoretViewModel.h"
#include "QuizCountdown.h"
#include "QuizLooks.h"
#include "QuizPlayer.h"
#include "QuizResultsSummary.h"
#include "QuizSetupForm.h"
#include "StudyDeck.h"
#include "TrophiesScreen.h"
#include "VoiceQuiz.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Type-erased handle on one screen class, so a single test body can drive unrelated classes that
// share only QObject. Each data row carries one.
struct Screen
{
    // Returns a new, unbound object that the caller owns; the test puts it straight into a
    // unique_ptr.
    std::function<QObject *()> make;
    // A null view model means "let go": the screen must then follow nothing.
    std::function<void(QObject *, LumoretViewModel *)> bind;
    // What the screen shows, as far as this case can tell one window from another.
    std::function<QVariant(QObject *)> read;
};

// Wraps typed callbacks into a Screen. The static_cast back to T is unchecked, so bind and read
// may only be given objects that came from the same Screen's make.
template <class T>
Screen screen(std::function<T *()> make, std::function<void(T &, LumoretViewModel *)> bind,
              std::function<QVariant(T &)> read)
{
    return {[make] { return make(); },
            [bind](QObject *o, LumoretViewModel *vm) { bind(*static_cast<T *>(o), vm); },
            [read](QObject *o) { return read(*static_cast<T *>(o)); }};
}

// Null passes through here and in ledgerOf, so binding a screen to no view model also works for
// screens that take only a run or a ledger.
QuizSession *runOf(LumoretViewModel *vm) { return vm ? vm->run() : nullptr; }
PointsLedger *ledgerOf(LumoretViewModel *vm) { return vm ? vm->pointsLedger() : nullptr; }
// Built on the first call, which comes from inside a running test and so after the application
// object exists. Being static, it outlives the screens that are constructed with it.
QuizLooks &looks()
{
    static QuizLooks shared(Preferences::shared());
    return shared;
}

// The view model and the parts a screen may follow.
QList<QObject *> partsOf(LumoretViewModel &vm)
{
    // emitEverything dereferences each entry, so none may be null. A part left out here would
    // never be made to signal, and a stale connection to it would go unnoticed.
    return {&vm, vm.browser(), vm.run(), vm.pointsLedger(), vm.setup(), vm.countdown(), &vm.checker()};
}

// Emits every signal without arguments that the parts declare, as if all their state changed.
void emitEverything(LumoretViewModel &vm)
{
    for (QObject *part : partsOf(vm)) {
        const QMetaObject *meta = part->metaObject();
        // Starting after QObject's own methods matters: destroyed() can be invoked without
        // arguments too, and emitting it would tell listeners that a living part is gone.
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // Signals with parameters are passed over, as there are no meaningful values to send.
            // The direct connection emits before invoke returns, so the spies can be counted right
            // afterwards.
            if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0)
                QVERIFY(method.invoke(part, Qt::DirectConnection));
        }
    }
}

// A spy on every signal the screen declares.
std::vector<std::unique_ptr<QSignalSpy>> spyOn(QObject *screen)
{
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject *meta = screen->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // QSignalSpy expects the text the SIGNAL() macro produces, which is the signature with a
        // "2" in front.
        if (method.methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(screen, QByteArray("2" + method.methodSignature()).constData()));
    }
    return spies;
}

// Counts and resets in one go, so each call reports only what was emitted since the previous one.
// Calling it and dropping the result simply clears the spies.
qsizetype emissions(const std::vector<std::unique_ptr<QSignalSpy>> &spies)
{
    qsizetype count = 0;
    for (const auto &spy : spies) {
        count += spy->count();
        spy->clear();
    }
    return count;
}

} // namespace

// Lets a Screen travel through a QVariant, which addColumn and QFETCH need. The macro has to stand
// outside the unnamed namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(Screen)

class Tst_screenrebinding : public QObject
{
    Q_OBJECT

private slots:
    void switchingFollowsOnlyTheNewOne_data()
    {
        QTest::addColumn<Screen>("screen");
        // Points are one total for every window: those screens can only tell a ledger from none.
        QTest::addColumn<bool>("windowsDiffer");
        // A list model announces rows that changed, so one whose window only repeats itself stays quiet.
        QTest::addColumn<bool>("announcesRepeats");

        QTest::newRow("quiz player") << screen<QuizPlayer>(
            [] { return new QuizPlayer; }, [](QuizPlayer &s, LumoretViewModel *vm) { s.setViewModel(vm); },
            [](QuizPlayer &s) {
                // Also runs on a player that was never bound, so question() has to return a valid
                // object even without a view model.
                const PlayerQuestion &q = *s.question();
                return QVariant(QVariantList{s.total(), q.key(), q.kind(), q.prompt(), q.teacherAnswer(), s.canLeave(),
                                             s.leaveAsks()});
            }) << true << true;
        QTest::newRow("setup form") << screen<QuizSetupForm>(
            [] { return new QuizSetupForm; }, [](QuizSetupForm &s, LumoretViewModel *vm) { s.setViewModel(vm); },
            [](QuizSetupForm &s) { return QVariant(QVariantList{s.allQuestionsText(), s.title()}); }) << true << true;
        QTest::newRow("countdown") << screen<QuizCountdown>(
            [] { return new QuizCountdown(looks()); }, [](QuizCountdown &s, LumoretViewModel *vm) { s.setRun(runOf(vm)); },
            [](QuizCountdown &s) { return QVariant(QVariantList{s.text(), s.shown()}); }) << true << true;
        QTest::newRow("results") << screen<QuizResultsSummary>(
            [] { return new QuizResultsSummary(looks()); },
            [](QuizResultsSummary &s, LumoretViewModel *vm) { s.setRun(runOf(vm)); },
            [](QuizResultsSummary &s) {
                // One flat list: the missed count, then three entries for each card, so two cards
                // give 1 + 2 * 3 = 7 entries. A changed number, order or content of cards makes
                // the comparison fail.
                QVariantList state{s.missedCount()};
                for (const ReviewCard &card : s.reviewCards()->rows())
                    state << card.question << card.userAnswer << card.isCorrect;
                return QVariant(state);
            }) << true << true;
        QTest::newRow("study deck") << screen<StudyDeck>(
            [] { return new StudyDeck; }, [](StudyDeck &s, LumoretViewModel *vm) { s.setViewModel(vm); },
            [](StudyDeck &s) {
                QStringList cards;
                for (const StudyCard &card : s.cards()->rows())
                    cards << card.key + QLatin1Char(':') + card.question + QLatin1Char(':') + card.answer;
                return QVariant(cards);
            }) << true << true;
        QTest::newRow("voice quiz") << screen<VoiceQuiz>(
            [] { return new VoiceQuiz; }, [](VoiceQuiz &s, LumoretViewModel *vm) { s.setViewModel(vm); },
            [](VoiceQuiz &s) {
                // The view is cast to int so that it is compared as a plain number inside the
                // QVariant.
                return QVariant(QVariantList{s.intro()->questionCountText(), s.completion()->results()->rowCount(),
                                             s.completion()->correctLine(), int(s.view())});
            }) << true << true;
        QTest::newRow("trophies") << screen<TrophiesScreen>(
            [] { return new TrophiesScreen; },
            [](TrophiesScreen &s, LumoretViewModel *vm) { s.setLedger(ledgerOf(vm)); },
            [](TrophiesScreen &s) { return QVariant(QVariantList{s.pointsText(), s.trophies()->count()}); }) << false << true;
        QTest::newRow("debug trophies") << screen<DebugTrophies>(
            [] { return new DebugTrophies; }, [](DebugTrophies &s, LumoretViewModel *vm) { s.setLedger(ledgerOf(vm)); },
            [](DebugTrophies &s) {
                // One on/off value per row, in row order, read through the model's role as a view
                // would read it.
                QVariantList on;
                for (int row = 0; row < s.trophies()->rowCount(); ++row)
                    on << s.trophies()->data(s.trophies()->index(row), TrophySwitchModel::OnRole);
                return QVariant(QVariantList{s.adjustLabel(), s.pointsText(), on});
            }) << false << true;
        QTest::newRow("trophy switches") << screen<TrophySwitchModel>(
            [] { return new TrophySwitchModel; },
            [](TrophySwitchModel &s, LumoretViewModel *vm) { s.setLedger(ledgerOf(vm)); },
            [](TrophySwitchModel &s) {
                QVariantList on;
                for (int row = 0; row < s.rowCount(); ++row)
                    on << s.data(s.index(row), TrophySwitchModel::OnRole);
                return QVariant(on);
            }) << false << false;
    }

    // Compares three screens of the same class: one never bound, one that has only known B, and
    // one moved from A to B and then to nothing. The moved one must read like the second and react
    // to B alone.
    void switchingFollowsOnlyTheNewOne()
    {
        QFETCH(Screen, screen);
        QFETCH(bool, windowsDiffer);
        QFETCH(bool, announcesRepeats);
        // Declared before the view models, and those before the screens, so destruction runs the
        // other way: screens first, then view models, then the library.
        PlayerFixture::Library library;

        // Window A has a quiz of two questions, untouched; window B one of three, running on the clock
        // with a wrong answer handed in, and lifetime points worth two trophies.
        LumoretViewModel a;
        LumoretViewModel b;
        QVERIFY(library.open(a, u"Two.lumoretn"_s,
                             {{u"a1"_s, PlayerFixture::typed(u"One?"_s, u"1"_s)},
                              {u"a2"_s, PlayerFixture::typed(u"Two?"_s, u"2"_s)}}));
        QVERIFY(library.open(b, u"Three.lumoretn"_s,
                             {{u"b1"_s, PlayerFixture::typed(u"Red?"_s, u"red"_s)},
                              {u"b2"_s, PlayerFixture::typed(u"Blue?"_s, u"blue"_s)},
                              {u"b3"_s, PlayerFixture::typed(u"Green?"_s, u"green"_s)}}));
        // Order and timer are set before startQuiz so that the run begins with them.
        b.session().setShuffleQuestions(false);
        b.session().setTimerEnabled(true);
        b.session().startQuiz();
        // "purple" matches none of red, blue and green, so the answer is wrong whichever question
        // is up.
        b.session().setUserAnswer(u"purple"_s);
        b.session().submitAnswer();
        QCOMPARE(b.session().resultCount(), 1);
        b.ledger().setPoints(1000);

        const std::unique_ptr<QObject> unbound(screen.make());
        const std::unique_ptr<QObject> onlyB(screen.make());
        screen.bind(onlyB.get(), &b);
        const QVariant shownForB = screen.read(onlyB.get());
        // Guards the later comparisons: if read gave the same for B as for no binding, matching
        // B's state would prove nothing.
        QVERIFY(shownForB != screen.read(unbound.get()));

        const std::unique_ptr<QObject> shown(screen.make());
        // Binding to A first creates the connections that the switch has to drop.
        screen.bind(shown.get(), &a);
        if (windowsDiffer)
            QVERIFY(screen.read(shown.get()) != shownForB);

        // B's state shows at once, without waiting for B to announce anything.
        const auto spies = spyOn(shown.get());
        screen.bind(shown.get(), &b);
        QCOMPARE(screen.read(shown.get()), shownForB);
        // Discards what the switch itself announced, so the next count holds only what A causes.
        emissions(spies);

        // Nothing A says reaches the screen any more; what B says does.
        emitEverything(a);
        QCOMPARE(emissions(spies), 0);
        // Catches a screen that silently took over A's state without emitting a signal.
        QCOMPARE(screen.read(shown.get()), shownForB);
        // The counterpart to the zero above: it shows that these emissions do reach a bound screen
        // and that the spies record them.
        emitEverything(b);
        if (announcesRepeats)
            QVERIFY(emissions(spies) > 0);

        // Let go of, B goes silent too.
        screen.bind(shown.get(), nullptr);
        // Letting go may itself announce a change; that is cleared before B speaks again.
        emissions(spies);
        emitEverything(b);
        QCOMPARE(emissions(spies), 0);
    }
};

QTEST_MAIN(Tst_screenrebinding)
#include "tst_screenrebinding.moc"
