/*
 * Drives a whole VoiceQuiz without a window: a quiz file opened in a view model, a fake server in
 * the role of the language model and a fake store for the attempt log. A run goes from the intro,
 * which waits for a check of the model, through reading, answering and grading each question to
 * the completion screen. The tests follow it in the session, the points ledger and the store.
 * Replies must be queued before an answer is submitted. What happens at once is checked directly,
 * and what needs the event loop is waited for.
 */
#include "FakeModelServer.h"
#include "FakeStatsStore.h"
#include "LanguageModelClient.h"
#include "ModelTester.h"
#include "PlayerFixture.h"
#include "VoiceQuiz.h"

#include <QTest>

using namespace Qt::StringLiterals;
using PlayerFixture::list;

namespace {

// A library with a three-question quiz open in a view model, a scripted model and a voice quiz on it.
struct Fixture
{
    // The order of the members matters: the later ones hold pointers to the earlier ones, and C++
    // destroys them in reverse, so the quiz goes before the view model, store, model and server it
    // uses.
    PlayerFixture::Library library;
    FakeModelServer server;
    LanguageModelClient model;
    FakeStatsStore stats;
    LumoretViewModel vm;
    VoiceQuiz quiz;

    explicit Fixture(int questions = 3)
    {
        checkModel(quiz.completion()->results());
        // Must be set before prepareOnAppear() below, which starts the check of the model at this
        // address.
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString() + u"/v1/"_s);
        vm.checker().setLanguageModel(&model);
        // The prompt "unused" of q1 must never show, as a blank question is put together from
        // start and blank. q3 has no answers at all, so its grade rests on the model alone.
        QJsonObject all{
            {u"q1"_s, PlayerFixture::question({u"blank"_s}, u"unused"_s,
                                               {{u"start"_s, list({u"Paris is the capital of"_s})},
                                                {u"blank"_s, list({u"France"_s})}})},
            {u"q2"_s, PlayerFixture::typed(u"Two plus two?"_s, u"4"_s)},
            {u"q3"_s, PlayerFixture::question({u"explain"_s}, u"Say something true about cells."_s, {})},
        };
        QJsonObject chosen;
        // A QJsonObject returns its keys sorted, so a count of 2 always picks q1 and q2, and 0
        // gives an empty quiz.
        for (const QString &key : all.keys().mid(0, questions))
            chosen.insert(key, all.value(key));
        library.open(vm, u"Quiz.lumoretn"_s, chosen);
        // The tests name questions by position, which only holds while the order is q1, q2, q3.
        vm.session().setShuffleQuestions(false);
        // Short delays keep the tests quick; wholeRun relies on them being well below its final
        // wait.
        quiz.setReadingDelays(20, 20);
        quiz.setViewModel(&vm);
        quiz.setStatsStore(&stats);
        quiz.prepareOnAppear();
        // The check of the model doesn't finish inside prepareOnAppear(): until the event loop has
        // run, the intro shows it as going on and a start is blocked.
        QVERIFY(quiz.intro()->checkingModel() && !quiz.intro()->canStart());
        QTRY_VERIFY(!quiz.intro()->checkingModel());
    }

    // Returns while the grade is still on its way, so that callers can look at the grading state
    // first and then wait for the result.
    void answer(const QString &text, const QByteArray &reply)
    {
        server.queueContent(reply);
        quiz.setAnswerText(text);
        quiz.submitAnswer();
    }
};

} // namespace

class TstVoiceQuiz : public QObject
{
    Q_OBJECT

private slots:
    // Set before the first quiz is made. The tests read what would have been spoken from the
    // speaker's lastText().
    void initTestCase() { qputenv("LUMORET_TTS_ENGINE", "none"); }

    void points_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("total");
        QTest::addColumn<qint64>("points");
        // The share of correct answers in percent, rounded: 2 of 3 is 66.7 and gives 67.
        QTest::newRow("2 of 3") << 2 << 3 << qint64(67);
        // 12.5 lies exactly between two numbers and goes up to 13.
        QTest::newRow("1 of 8") << 1 << 8 << qint64(13);
        // A run with results earns at least one point, even with none of them correct.
        QTest::newRow("0 of 3: at least 1") << 0 << 3 << qint64(1);
        QTest::newRow("3 of 3") << 3 << 3 << qint64(100);
        // Without results there is nothing to divide by, and the minimum of one point doesn't
        // apply either.
        QTest::newRow("no results") << 0 << 0 << qint64(0);
    }

    void points()
    {
        QFETCH(int, correct);
        QFETCH(int, total);
        QFETCH(qint64, points);
        QCOMPARE(VoiceQuiz::pointsFor(correct, total), points);
    }

    void introTexts()
    {
        for (int n : {1, 3}) {
            Fixture f(n);
            QCOMPARE(f.quiz.intro()->questionCountText(), n == 1 ? u"1 question"_s : u"3 questions"_s);
            QVERIFY(f.quiz.intro()->canStart());
            QCOMPARE(f.quiz.view(), VoiceQuiz::View::Intro);
        }
        // The model is available here too, so it is the missing questions alone that block the
        // start.
        Fixture empty(0);
        QCOMPARE(empty.quiz.intro()->questionCountText(), u"0 questions"_s);
        QVERIFY(!empty.quiz.intro()->canStart());
        // Called past the disabled button: the method itself has to refuse an empty quiz.
        empty.quiz.startVoiceQuiz();
        QVERIFY(!empty.quiz.hasStarted());
    }

    // Three answers, graded true, false, true: recorded in order, the run ends with 67 points once.
    void wholeRun()
    {
        Fixture f;
        // The ledger may already hold points, so the test compares the gain and not the total.
        const qint64 pointsBefore = f.vm.ledger().points();
        f.quiz.startVoiceQuiz();
        QCOMPARE(f.quiz.view(), VoiceQuiz::View::Question);
        QCOMPARE(f.quiz.progressText(), u"Question 1 of 3"_s);
        QCOMPARE(f.quiz.currentQuestionText(), u"Paris is the capital of _____"_s);
        // The reading starts after a delay, hence the wait. The spoken text has its underscores
        // replaced, unlike the text on the screen.
        QTRY_COMPARE(f.quiz.speaker()->lastText(), u"Paris is the capital of , blank, "_s);

        QVERIFY(!f.quiz.canSubmit());
        // Spaces and line breaks alone don't make an answer.
        f.quiz.setAnswerText(u" \n "_s);
        QVERIFY(!f.quiz.canSubmit());
        f.answer(u"  France \n"_s, R"({"isCorrect": true})");
        // No event has been handled since the submit, so this shows that the grading state is set
        // at once, which blocks a second submit of the same answer.
        QVERIFY(f.quiz.isGrading());
        QVERIFY(!f.quiz.canSubmit());
        QCOMPARE(f.quiz.submitLabel(), u"Grading..."_s);
        // The session only moves on when the grade arrives; the answer field and the progress text
        // have changed by then too.
        QTRY_COMPARE(f.vm.session().currentIndex(), 1);
        QVERIFY(!f.quiz.isGrading());
        QCOMPARE(f.quiz.answerText(), QString());
        QCOMPARE(f.quiz.progressText(), u"Question 2 of 3"_s);
        QTRY_COMPARE(f.quiz.speaker()->lastText(), u"Two plus two?"_s);

        f.answer(u"five"_s, R"({"isCorrect": false})");
        QTRY_COMPARE(f.vm.session().currentIndex(), 2);
        QTRY_COMPARE(f.quiz.speaker()->lastText(), u"Say something true about cells."_s);
        f.answer(u"cells divide"_s, R"({"isCorrect": true})");
        QTRY_VERIFY(f.vm.session().quizFinished());
        QVERIFY(!f.vm.session().quizActive());
        QCOMPARE(f.quiz.view(), VoiceQuiz::View::Completion);
        // Two of three correct, rounded in the same way as the points added below.
        QCOMPARE(f.quiz.completion()->percentage(), 67);
        QCOMPARE(f.quiz.completion()->correctLine(), u"2 of 3 correct"_s);
        QVERIFY(!f.quiz.completion()->highScore());
        // Exactly 67 more: a run that was credited twice would show 134.
        QCOMPARE(f.vm.ledger().points(), pointsBefore + 67);

        const QList<QuizResult> &results = f.vm.session().results();
        QCOMPARE(results.size(), 3);
        QCOMPARE(results[0].question, u"q1"_s);
        // The answer was typed as "  France \n" and is recorded trimmed.
        QCOMPARE(results[0].userAnswer, u"France"_s);
        QCOMPARE(results[0].correctAnswers, QStringList{u"France"_s});
        QCOMPARE(results[1].isCorrect, false);
        QCOMPARE(f.quiz.completion()->results()->rowCount(), 3);
        // Row 1 is q2, the wrongly answered question, and shows its stored answer.
        QCOMPARE(f.quiz.completion()->results()->index(1).data(VoiceResultsModel::CorrectAnswersRole).toString(), u"4"_s);

        const QList<QuizAttemptRecord> log = f.stats.recentAttempts(1);
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[0].deck, u"Quiz.lumoretn"_s);
        // The log keeps the question as displayed, with the underscores and not the spoken ",
        // blank, ".
        QCOMPARE(log[0].prompt, u"Paris is the capital of _____"_s);
        QCOMPARE(log[2].type, QStringList{u"explain"_s});

        // Nothing is read after the last answer.
        f.quiz.speaker()->speak(u"marker"_s);
        // Longer than the reading delays of 20 set by the fixture, so a reading still pending
        // would have replaced the marker by now.
        QTest::qWait(60);
        QCOMPARE(f.quiz.speaker()->lastText(), u"marker"_s);
    }

    // No grade: the answer stays with the reason, nothing is recorded; it can be graded again or skipped.
    void noGrade()
    {
        Fixture f(2);
        f.quiz.startVoiceQuiz();
        const qint64 points = f.vm.ledger().points();
        f.server.queueStatus(500);
        f.quiz.setAnswerText(u"France"_s);
        f.quiz.submitAnswer();
        QTRY_VERIFY(!f.quiz.gradingError().isEmpty());
        QVERIFY2(f.quiz.gradingError().startsWith(u"The answer couldn't be graded: "_s), qPrintable(f.quiz.gradingError()));
        QCOMPARE(f.quiz.view(), VoiceQuiz::View::Question);
        // One failed request isn't taken as a lost model: the view stays on the question and
        // doesn't switch to the unavailable screen.
        QVERIFY(!f.quiz.aiUnavailable());
        QVERIFY(!f.quiz.isGrading());
        QVERIFY(f.quiz.canSubmit() && f.quiz.canSkip());
        QCOMPARE(f.quiz.submitLabel(), u"Grade Again"_s);
        QCOMPARE(f.vm.session().resultCount(), 0);
        QCOMPARE(f.vm.session().currentIndex(), 0);
        QVERIFY(f.vm.session().quizActive());
        QCOMPARE(f.quiz.answerText(), u"France"_s);
        QCOMPARE(f.vm.ledger().points(), points);
        QVERIFY(f.stats.loadAttemptLog().isEmpty());

        // Graded again: the kept answer counts.
        f.server.queueContent(R"({"isCorrect": true})");
        // The answer isn't set again: this submits the text that was kept after the failure.
        f.quiz.submitAnswer();
        // The old error goes as soon as the new attempt starts, before its reply is in.
        QVERIFY(f.quiz.gradingError().isEmpty());
        QTRY_COMPARE(f.vm.session().resultCount(), 1);
        QCOMPARE(f.vm.session().results().first().userAnswer, u"France"_s);

        // Skipped at the last question: nothing recorded for it, the run ends with the points of what was graded.
        f.server.queueStatus(500);
        f.quiz.setAnswerText(u"4"_s);
        f.quiz.submitAnswer();
        // Skipping opens up once the grading has failed.
        QTRY_VERIFY(f.quiz.canSkip());
        f.quiz.skipQuestion();
        QVERIFY(f.vm.session().quizFinished());
        QCOMPARE(f.quiz.view(), VoiceQuiz::View::Completion);
        QCOMPARE(f.vm.session().resultCount(), 1);
        QCOMPARE(f.quiz.completion()->correctLine(), u"1 of 1 correct"_s);
        // The skipped question isn't part of the total: 1 of 1 gives 100 points, where 1 of 2
        // would give 50.
        QCOMPARE(f.vm.ledger().points(), points + 100);
        QCOMPARE(f.stats.recentAttempts(1).size(), 1);
    }

    // A server that stopped answering since start-up: the screen asks before a run can start, and says
    // why as the settings' status line does.
    void serverDown()
    {
        // Set up by hand, because the fixture brings a running server and waits for a successful
        // check.
        PlayerFixture::Library library;
        LanguageModelClient model;
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        library.open(vm, u"Quiz.lumoretn"_s, {{u"q1"_s, PlayerFixture::typed(u"Two plus two?"_s, u"4"_s)}});
        Preferences::shared().setText(u"localModelURL"_s, u"http://127.0.0.1:9/v1/"_s);
        VoiceQuiz quiz;
        quiz.setViewModel(&vm);
        quiz.prepareOnAppear();
        // Until the check has failed the intro is shown with its start blocked; only then does the
        // view change to unavailable.
        QCOMPARE(quiz.view(), VoiceQuiz::View::Intro);
        QVERIFY(!quiz.intro()->canStart());
        QTRY_COMPARE(quiz.view(), VoiceQuiz::View::Unavailable);
        QVERIFY(!quiz.intro()->checkingModel());
        QCOMPARE(quiz.unavailableReason(), u"No server answers at http://127.0.0.1:9/v1/: Connection refused"_s);
        // Both texts must come out the same, so a change to the wording of one has to reach the
        // other.
        QCOMPARE(quiz.unavailableReason(), LanguageModel::statusLine(&model));
        Preferences::shared().remove(u"localModelURL"_s);
    }

    // A grade that arrives after the run was started again, or left, changes nothing.
    void lateGrades()
    {
        // The first pass starts the run again while a grade is due, the second leaves the screen
        // and resets the session.
        for (const bool leave : {false, true}) {
            Fixture f;
            f.quiz.startVoiceQuiz();
            const qint64 points = f.vm.ledger().points();
            // The server keeps its reply back until release(), which makes the grade late on
            // purpose.
            f.server.hold();
            f.answer(u"France"_s, R"({"isCorrect": true})");
            // Waits until the request has reached the server; otherwise the restart could come
            // before there was any grade to be late.
            QTRY_COMPARE(f.server.chatRequests(), 1);
            if (leave) {
                f.quiz.stopOnDisappear();
                f.vm.session().resetQuiz();
            } else {
                f.quiz.startVoiceQuiz();
            }
            // Giving up the old grading takes effect at once, without waiting for its reply.
            QVERIFY(!f.quiz.isGrading());
            f.server.release();
            // Time for the released reply to arrive. Nothing is supposed to change, so there is no
            // condition to wait for.
            QTest::qWait(100);
            QCOMPARE(f.vm.session().resultCount(), 0);
            QCOMPARE(f.vm.session().currentIndex(), 0);
            QCOMPARE(f.vm.ledger().points(), points);
            QVERIFY(!f.quiz.aiUnavailable());
            QVERIFY(f.stats.recentAttempts(1).isEmpty());
        }
    }

    // The delayed reading belongs to the screen: gone with it.
    void readingAfterLeaving()
    {
        Fixture f;
        f.quiz.setReadingDelays(50, 50);
        f.quiz.startVoiceQuiz();
        // No event is handled between the start and this call, so the reading is certainly still
        // pending when the screen goes.
        f.quiz.stopOnDisappear();
        // Outlasts both delays of 50, even one after the other.
        QTest::qWait(120);
        QCOMPARE(f.quiz.speaker()->lastText(), QString());
    }

    void unavailableModel()
    {
        Fixture f;
        Preferences::shared().remove(u"localModelURL"_s);
        // A second quiz on the same view model, made after the address was removed; the fixture's
        // own quiz has already passed its check.
        VoiceQuiz other;
        other.setViewModel(&f.vm);
        other.prepareOnAppear();
        // No wait is needed: without an address there is no server to ask, and the view is decided
        // inside prepareOnAppear().
        QCOMPARE(other.view(), VoiceQuiz::View::Unavailable);
        QCOMPARE(other.unavailableReason(), QString()); // nothing set up: the view says to set it up
    }
};

QTEST_GUILESS_MAIN(TstVoiceQuiz)
#include "tst_voicequiz.moc"
