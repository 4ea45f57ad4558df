/*
 * Drives the voice quiz screen in a shown window, by mouse and by keys, and checks both what it
 * displays and what it leaves in the session and points ledger. Each test opens a small question
 * file into a LumoretViewModel and puts a VoiceQuizView on it. Answers are typed or come from
 * generated recordings; grades come from replies queued on a fake model server, so a reply has to
 * be queued before the answer is submitted. Preferences, the input recording and the speech engine
 * variable are shared by the whole process, so a change made in one test reaches the next unless
 * it is undone.
 */
#include "FakeModelServer.h"
#include "FakeSpeechEngines.h"
#include "LanguageModelClient.h"
#include "PlayerFixture.h"
#include "QuizStatsStore.h"
#include "ScreenTest.h"
#include "VoiceAudio.h"
#include "VoiceQuiz.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QStandardPaths>
#include <QTemporaryDir>

// The QML snippets below import Lumoret.Core and Lumoret.Voice by name. Linked in as static
// plugins, those modules need these references in the executable for the imports to resolve.
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)
Q_IMPORT_QML_PLUGIN(LumoretVoicePlugin)

using namespace Qt::StringLiterals;

namespace {

// Only what a user could click: shown and enabled.
void click(QQuickWindow *window, QQuickItem *item)
{
    // The null check has to come first, since the next two use the item. A failed check marks the
    // test as failed and returns from this helper alone, before the click is sent; the calling
    // test carries on with its next line.
    QVERIFY(item);
    QVERIFY(item->isVisible());
    QVERIFY(item->isEnabled());
    ScreenTest::click(window, item);
}

// With LUMORET_VOICE_SHOTS set, each view is saved there as a picture to look at.
void shoot(QQuickWindow *window, const QString &name)
{
    // With the variable unset the folder is empty and no picture is taken. The folder is expected
    // to exist already, as nothing here creates it.
    const QString folder = qEnvironmentVariable("LUMORET_VOICE_SHOTS");
    if (!folder.isEmpty())
        window->grabWindow().save(folder + u'/' + name + u".png"_s);
}

} // namespace

// The helpers come first: speak() and speakWithPause() make recordings, show(), start() and type()
// bring a quiz to the point a test is about. Most tests declare server, model, view model and
// screen in that order, so that they are destroyed in reverse and nothing outlives what it points
// to.
class TstVoiceScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Speaks text into a WAV file and returns its path, or an empty string if either tool fails.
    // The name becomes the file name, so two recordings of one run need different names or the
    // later one overwrites the earlier.
    QString speak(const QString &name, const QString &text)
    {
        const QString raw = m_dir.filePath(name + u"-raw.wav"_s), wav = m_dir.filePath(name + u".wav"_s);
        if (TestSupport::run(u"espeak-ng"_s, {u"-w"_s, raw, text}).exitCode != 0)
            return {};
        // Converts to 16000 samples a second, one channel, 16 bits. Both halves of
        // speakWithPause() go through here and so share one format, which sox needs to join them.
        return TestSupport::run(u"sox"_s, {raw, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, wav}).exitCode == 0
                   ? wav
                   : QString();
    }

    // Two phrases with a second and a half of silence between them, and what Debian's decoder hears in
    // each (one line per phrase).
    QString speakWithPause(const QString &name, const QString &first, const QString &second, QStringList *phrases)
    {
        // The suffixes keep the four steps apart: for "second" the parts are second-a.wav and
        // second-b.wav, the first part with its silence is second-padded.wav, and the joined
        // result is second.wav.
        const QString a = speak(name + u"-a"_s, first), b = speak(name + u"-b"_s, second);
        const QString padded = m_dir.filePath(name + u"-padded.wav"_s), wav = m_dir.filePath(name + u".wav"_s);
        // The silence is added to the end of the first part (0 seconds before, 1.5 after) and the
        // second part is then appended. On any failure the function returns before touching
        // phrases, so a caller has to check the returned path as well.
        if (a.isEmpty() || b.isEmpty() || TestSupport::run(u"sox"_s, {a, padded, u"pad"_s, u"0"_s, u"1.5"_s}).exitCode != 0
            || TestSupport::run(u"sox"_s, {padded, b, wav}).exitCode != 0)
            return {};
        const QString model = u"/usr/share/pocketsphinx/model/en-us"_s;
        // The log goes to /dev/null, and standard output is split into lines without the empty
        // ones. The decoder's exit code isn't looked at here: the caller's check on the number of
        // phrases is what notices a run that heard nothing.
        const auto r = TestSupport::run(u"pocketsphinx_continuous"_s,
                                        {u"-infile"_s, wav, u"-hmm"_s, model + u"/en-us"_s, u"-lm"_s,
                                         model + u"/en-us.lm.bin"_s, u"-dict"_s, model + u"/cmudict-en-us.dict"_s,
                                         u"-logfn"_s, u"/dev/null"_s});
        *phrases = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
        return wav;
    }

    // A screen on vm whose leave() counts, shown, with the quiz's readings shortened; engines: the speech
    // engines its engine provides, if any.
    static std::unique_ptr<ScreenTest::Screen> show(LumoretViewModel &vm, SpeechEngines *engines = nullptr)
    {
        // Static, so all screens made here share one store, which outlives each of them. What one
        // test records in it is still there for the next.
        static QuizStatsStore stats;
        // The view model is passed by pointer, so vm has to outlive the returned screen; callers
        // declare it first. Both branches name the list type because a conditional can't deduce
        // one from bare braces.
        auto screen = std::make_unique<ScreenTest::Screen>(
            engines ? std::initializer_list<QObject *>{&stats, engines} : std::initializer_list<QObject *>{&stats},
            "import Lumoret.Core\nimport Lumoret.Voice",
            "required property LumoretViewModel vm\n"
            "property int leaves: 0\n"
            "VoiceQuizView { objectName: \"screen\"; anchors.fill: parent; viewModel: vm; onLeave: leaves++ }",
            QSize(700, 820), QVariantMap{{u"vm"_s, QVariant::fromValue(&vm)}});
        // The delays can only be shortened once the view has made its quiz, so this waits for the
        // window. If the window never shows, the screen is returned all the same with its delays
        // unchanged, and the caller's own checks fail.
        if (screen->window && QTest::qWaitForWindowExposed(screen->window)) {
            if (auto *quiz = screen->find<QQuickItem>(u"screen"_s)->property("quiz").value<VoiceQuiz *>())
                quiz->setReadingDelays(10, 10);
        }
        return screen;
    }

    // Fetches the quiz from the view's property at each call. The view has to carry the objectName
    // "screen", as those made by show() do.
    static VoiceQuiz *quizOf(const ScreenTest::Screen &screen)
    {
        return screen.find<QQuickItem>(u"screen"_s)->property("quiz").value<VoiceQuiz *>();
    }

    // Through the intro once the model's server has answered.
    static void start(const ScreenTest::Screen &screen)
    {
        // The intro has to be looked at before waiting: Start becomes enabled only when the server
        // has answered. QTRY_VERIFY evaluates its whole expression again at each attempt, so the
        // button is looked up afresh too.
        QVERIFY(screen.visibleItem(u"voiceIntro"_s));
        QTRY_VERIFY(screen.visibleItem(u"voiceStart"_s)->isEnabled());
        QVERIFY(!screen.visibleItem(u"voiceCheckingModel"_s));
        click(screen.window, screen.visibleItem(u"voiceStart"_s));
        QTRY_VERIFY(screen.visibleItem(u"voiceQuestion"_s));
    }

    // Clicks the field for focus, then sends one key per character. The characters go through
    // Latin-1, so text outside it can't be typed this way; the tests use plain lower-case words.
    // Text is added to what the field already holds.
    static void type(const ScreenTest::Screen &screen, const QString &text)
    {
        click(screen.window, screen.visibleItem(u"voiceAnswerField"_s));
        for (const QChar c : text)
            QTest::keyClick(screen.window, c.toLatin1());
    }

private slots:
    // Runs once before the tests. A skip here skips all tests of the class, including those that
    // only type.
    void initTestCase()
    {
        // Set for the whole run, so that the tests don't depend on this machine's speech engines.
        // questionsNotReadAloud() clears it for its own screen and puts it back.
        qputenv("LUMORET_TTS_ENGINE", "none");
        ScreenTest::useAppStyle();
        if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty() || QStandardPaths::findExecutable(u"sox"_s).isEmpty())
            QSKIP("needs espeak-ng and sox (scripts/install-deps)");
    }

    // Two questions answered by voice from recordings, graded by the scripted model: right, then wrong.
    void twoQuestionQuiz()
    {
        PlayerFixture::Library library;
        FakeModelServer server;
        // Here the address ends in "/v1/", while the other tests give the bare server address: the
        // client has to reach the server with either form.
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString() + u"/v1/"_s);
        LanguageModelClient model;
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        QVERIFY(library.open(vm, u"Capitals.lumoretn"_s,
                             {{u"q1"_s, PlayerFixture::typed(u"What is the capital of France?"_s, u"Paris"_s)},
                              {u"q2"_s, PlayerFixture::typed(u"Where does the cat sit?"_s, u"On the mat"_s)}}));
        // The recordings and the queued grades are matched to questions by position, so the order
        // in the file has to be kept. This must be set before the quiz starts.
        vm.session().setShuffleQuestions(false);
        // Taken before the quiz because only the difference counts at the end, whatever the ledger
        // held already.
        const qint64 points = vm.ledger().points();
        QStringList phrases;
        const QString first = speak(u"first"_s, u"paris"_s);
        const QString second = speakWithPause(u"second"_s, u"paris"_s, u"the cat sat on the mat"_s, &phrases);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // A guard on the recording itself: if the reference decoder didn't hear two separate
        // phrases, the pause would prove nothing about when the quiz stops listening.
        QCOMPARE(phrases.size(), 2);

        QuizStatsStore stats;
        ScreenTest::Screen screen({&stats}, "import Lumoret.Core\nimport Lumoret.Voice",
                                  "required property LumoretViewModel vm\n"
                                  "property int leaves: 0\n"
                                  "VoiceQuizView { objectName: \"screen\"; anchors.fill: parent; viewModel: vm;"
                                  " onLeave: leaves++ }",
                                  QSize(700, 820), {{u"vm"_s, QVariant::fromValue(&vm)}});
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        auto *quiz = screen.find<QQuickItem>(u"screen"_s)->property("quiz").value<VoiceQuiz *>();
        QVERIFY(quiz);
        quiz->setReadingDelays(10, 10);

        QVERIFY(screen.visibleItem(u"voiceIntro"_s));
        QCOMPARE(screen.visibleItem(u"voiceQuestionCount"_s)->property("text").toString(), u"2 questions"_s);
        shoot(screen.window, u"intro"_s);
        QTRY_VERIFY(screen.visibleItem(u"voiceStart"_s)->isEnabled());
        click(screen.window, screen.visibleItem(u"voiceStart"_s));
        QTRY_VERIFY(screen.visibleItem(u"voiceQuestion"_s));
        QCOMPARE(screen.visibleItem(u"voiceProgress"_s)->property("text").toString(), u"Question 1 of 2"_s);
        QCOMPARE(screen.visibleItem(u"voiceQuestionText"_s)->property("text").toString(),
                 u"What is the capital of France?"_s);
        // Nothing has been said or typed yet, so there is nothing to submit.
        QVERIFY(!screen.visibleItem(u"voiceSubmit"_s)->isEnabled());

        // Each recording is paired with the reply the server will give for it, in question order.
        // The grade is scripted, so it doesn't depend on how well the words were recognised.
        const QList<std::pair<QString, QByteArray>> answers{{first, R"({"isCorrect": true})"},
                                                             {second, R"({"isCorrect": false})"}};
        for (int i = 0; i < answers.size(); ++i) {
            // The recording has to be in place before the microphone is clicked, because that
            // click starts the listening.
            VoiceAudio::setInputFile(answers[i].first);
            click(screen.window, screen.visibleItem(u"voiceMicrophone"_s));
            // Both conditions are needed: not listening is also true before listening has begun,
            // and a transcript may appear while it still goes on. Decoding can be slow, hence up
            // to 90 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(!quiz->speech()->isListening() && !quiz->speech()->transcript().isEmpty(), 90000);
            const QString heard = quiz->speech()->transcript();
            QCOMPARE(quiz->answerText(), heard);
            if (i == 1) {
                // The pause did not end listening: the second phrase follows the first.
                // The decoder adapts to the voice across sessions, so the words may differ from Debian's
                // fresh decoder; but a first phrase alone never has more words than both together.
                QVERIFY2(heard.split(u' ').size() > phrases[1].split(u' ').size(), qPrintable(heard));
            }
            QTRY_VERIFY(screen.visibleItem(u"voiceHeardText"_s));
            QCOMPARE(screen.visibleItem(u"voiceHeardText"_s)->property("text").toString(), heard);
            // What was heard has to land in the editable field as well as in the box that shows
            // it, since the answer can still be changed before it is submitted.
            QCOMPARE(screen.visibleItem(u"voiceAnswerField"_s)->property("text").toString(), heard);
            if (i == 0)
                shoot(screen.window, u"question"_s);
            // Queued before the click, so that the reply is ready when the grading request
            // arrives.
            server.queueContent(answers[i].second);
            click(screen.window, screen.visibleItem(u"voiceSubmit"_s));
            // Only the first answer leads to another question. After it the view has to start
            // clean, or the first transcript would be taken for the second answer. The second
            // answer leads to the completion view, awaited after the loop.
            if (i == 0) {
                QTRY_COMPARE(screen.visibleItem(u"voiceProgress"_s)->property("text").toString(), u"Question 2 of 2"_s);
                QVERIFY(!screen.visibleItem(u"voiceHeardBox"_s));
                QCOMPARE(screen.visibleItem(u"voiceAnswerField"_s)->property("text").toString(), QString());
            }
        }
        QTRY_VERIFY(screen.visibleItem(u"voiceCompletion"_s));
        QCOMPARE(screen.visibleItem(u"voicePercentage"_s)->property("text").toString(), u"50%"_s);
        QCOMPARE(screen.visibleItem(u"voiceCorrectLine"_s)->property("text").toString(), u"1 of 2 correct"_s);
        // One right answer of two shows as 50% and adds 50 points to the count taken at the start.
        QCOMPARE(vm.ledger().points(), points + 50);
        QCOMPARE(vm.session().resultCount(), 2);
        QVERIFY(!vm.session().quizActive());
        shoot(screen.window, u"completion"_s);
        click(screen.window, screen.visibleItem(u"voiceLeave"_s));
        QCOMPARE(screen.root->property("leaves").toInt(), 1);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
        // The input file is set for the process, not for this screen: left in place, a later test
        // would go on hearing this recording.
        VoiceAudio::setInputFile(QString());
    }

    // Without the model: straight to the unavailable view, whose Leave works.
    void unavailable()
    {
        PlayerFixture::Library library;
        // No language model is given to the checker, so there is no server to ask and the intro's
        // check isn't waited for.
        LumoretViewModel vm;
        QVERIFY(library.open(vm, u"One.lumoretn"_s, {{u"q1"_s, PlayerFixture::typed(u"Q?"_s, u"A"_s)}}));
        QuizStatsStore stats;
        ScreenTest::Screen screen({&stats}, "import Lumoret.Core\nimport Lumoret.Voice",
                                  "required property LumoretViewModel vm\n"
                                  "property int leaves: 0\n"
                                  "VoiceQuizView { anchors.fill: parent; viewModel: vm; onLeave: leaves++ }",
                                  QSize(700, 820), {{u"vm"_s, QVariant::fromValue(&vm)}});
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QTRY_VERIFY(screen.visibleItem(u"voiceUnavailable"_s));
        shoot(screen.window, u"unavailable"_s);
        click(screen.window, screen.visibleItem(u"voiceLeave"_s));
        QCOMPARE(screen.root->property("leaves").toInt(), 1);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // A server that doesn't answer (a closed port): asked on the intro, then the unavailable view.
    void serverDown()
    {
        PlayerFixture::Library library;
        LanguageModelClient model;
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        QVERIFY(library.open(vm, u"One.lumoretn"_s, {{u"q1"_s, PlayerFixture::typed(u"Q?"_s, u"A"_s)}}));
        // Set before the screen is made, as the model is asked as soon as the intro shows. Nothing
        // is expected to listen on port 9 of this machine, so the connection is refused quickly
        // instead of running into a timeout.
        Preferences::shared().setText(u"localModelURL"_s, u"http://127.0.0.1:9"_s);
        const auto screen = show(vm);
        QTRY_VERIFY(screen->visibleItem(u"voiceUnavailable"_s));
        QVERIFY2(screen->warningText().isEmpty(), qPrintable(screen->warningText()));
        Preferences::shared().remove(u"localModelURL"_s);
    }

    // A grade that fails keeps the typed answer with the reason; graded again it counts, skipped it doesn't.
    void gradingFailureKeepsTheAnswer()
    {
        PlayerFixture::Library library;
        FakeModelServer server;
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString());
        LanguageModelClient model;
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        QVERIFY(library.open(vm, u"Two.lumoretn"_s,
                             {{u"q1"_s, PlayerFixture::typed(u"Two plus two?"_s, u"4"_s)},
                              {u"q2"_s, PlayerFixture::typed(u"Three plus three?"_s, u"6"_s)}}));
        vm.session().setShuffleQuestions(false);
        const auto screen = show(vm);
        start(*screen);

        type(*screen, u"four"_s);
        // One queued status serves one request: this submission fails, and the next one gets the
        // reply queued further down.
        server.queueStatus(500);
        click(screen->window, screen->visibleItem(u"voiceSubmit"_s));
        QTRY_VERIFY(screen->visibleItem(u"voiceGradingError"_s));
        // Only the fixed beginning is compared; the reason after the colon comes from the failed
        // request.
        QVERIFY(screen->visibleItem(u"voiceGradingErrorText"_s)->property("text").toString().startsWith(
            u"The answer couldn't be graded: "_s));
        QCOMPARE(screen->visibleItem(u"voiceAnswerField"_s)->property("text").toString(), u"four"_s);
        QVERIFY(screen->visibleItem(u"voiceQuestion"_s));
        // A failed grade must not leave a result behind, or the second attempt would count the
        // question twice.
        QCOMPARE(vm.session().resultCount(), 0);
        shoot(screen->window, u"grading-failed"_s);

        // The same text is submitted again without retyping, which shows that the kept answer is a
        // working one and not just displayed.
        server.queueContent(R"({"isCorrect": true})");
        click(screen->window, screen->visibleItem(u"voiceSubmit"_s));
        QTRY_COMPARE(screen->visibleItem(u"voiceProgress"_s)->property("text").toString(), u"Question 2 of 2"_s);
        QVERIFY(!screen->visibleItem(u"voiceGradingError"_s));
        // The stored answer is the text typed before the failure.
        QCOMPARE(vm.session().results().first().userAnswer, u"four"_s);

        type(*screen, u"six"_s);
        server.queueStatus(500);
        click(screen->window, screen->visibleItem(u"voiceSubmit"_s));
        QTRY_VERIFY(screen->visibleItem(u"voiceSkip"_s));
        click(screen->window, screen->visibleItem(u"voiceSkip"_s));
        QTRY_VERIFY(screen->visibleItem(u"voiceCompletion"_s));
        // The skipped question is missing from both numbers: one graded and right out of one
        // graded, not one of two.
        QCOMPARE(screen->visibleItem(u"voiceCorrectLine"_s)->property("text").toString(), u"1 of 1 correct"_s);
        QVERIFY2(screen->warningText().isEmpty(), qPrintable(screen->warningText()));
        Preferences::shared().remove(u"localModelURL"_s);
    }

    // With keys alone: each question shows with the answer field focused, Shift+Return breaks the line, Return
    // submits, and Tab leaves the field for the microphone and Submit, each marked.
    void answerWithKeys()
    {
        PlayerFixture::Library library;
        FakeModelServer server;
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString());
        LanguageModelClient model;
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        QVERIFY(library.open(vm, u"Two.lumoretn"_s,
                             {{u"q1"_s, PlayerFixture::typed(u"Two plus two?"_s, u"4"_s)},
                              {u"q2"_s, PlayerFixture::typed(u"Three plus three?"_s, u"6"_s)}}));
        vm.session().setShuffleQuestions(false);
        const auto screen = show(vm);
        start(*screen);
        // Both lambdas look their item up at each call, so they stay right when the view moves on
        // to the next question.
        const auto focused = [&] { return screen->window->activeFocusItem(); };
        const auto field = [&] { return screen->visibleItem(u"voiceAnswerField"_s); };

        // No click comes before this: the question has to give the field the focus by itself. It
        // may do so a moment after it becomes visible, hence the retry.
        QTRY_COMPARE(focused(), field());
        for (const char c : QByteArray("four"))
            QTest::keyClick(screen->window, c);
        // Two lines and an unchanged progress text together show that the key broke the line and
        // didn't submit.
        QTest::keyClick(screen->window, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(field()->property("lineCount").toInt(), 2);
        QCOMPARE(screen->visibleItem(u"voiceProgress"_s)->property("text").toString(), u"Question 1 of 2"_s);
        // Removes the line break again, so that the answer compared later is exactly "four".
        QTest::keyClick(screen->window, Qt::Key_Backspace);
        QCOMPARE(field()->property("text").toString(), u"four"_s);

        // Tab leaves the field, typing no tab: on to the microphone, then Submit, each with its ring.
        const auto ringShown = [](QQuickItem *item) {
            // Looks through the item's objects for a visible rectangle whose border is at least 2
            // wide. An ordinary outline of 1 doesn't count as a focus ring. Rectangles are
            // recognised by class name because their C++ class is private to Qt.
            bool shown = false;
            ScreenTest::visitObjects(item, [&](QObject *o) {
                auto *r = qobject_cast<QQuickItem *>(o);
                QObject *border = r && r->inherits("QQuickRectangle") && r->isVisible() ? r->property("border").value<QObject *>() : nullptr;
                shown = shown || (border && border->property("width").toReal() >= 2);
                return false;
            });
            return shown;
        };
        QTest::keyClick(screen->window, Qt::Key_Tab);
        QCOMPARE(field()->property("text").toString(), u"four"_s);
        QCOMPARE(focused()->objectName(), u"voiceMicrophone"_s);
        QVERIFY(ringShown(focused()));
        // Tab passes over disabled items, and Submit is disabled while there is no answer. The
        // typed "four" is therefore needed for this step to reach it.
        QTest::keyClick(screen->window, Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), u"voiceSubmit"_s);
        QVERIFY(ringShown(focused()));
        // Two steps back, from Submit over the microphone to the field, because Return submits
        // from the field and the next step relies on that.
        QTest::keyClick(screen->window, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(screen->window, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), field());

        server.queueContent(R"({"isCorrect": true})");
        QTest::keyClick(screen->window, Qt::Key_Return);
        QTRY_COMPARE(screen->visibleItem(u"voiceProgress"_s)->property("text").toString(), u"Question 2 of 2"_s);
        QCOMPARE(vm.session().results().first().userAnswer, u"four"_s);
        // The focus has to come back after each graded answer. The keys for "six" are sent without
        // a click, so they would otherwise go elsewhere.
        QTRY_COMPARE(focused(), field());
        QCOMPARE(field()->property("text").toString(), QString());
        server.queueContent(R"({"isCorrect": true})");
        for (const char c : QByteArray("six"))
            QTest::keyClick(screen->window, c);
        // Qt::Key_Enter is the keypad's key, a different code from Key_Return; both have to
        // submit.
        QTest::keyClick(screen->window, Qt::Key_Enter);
        QTRY_VERIFY(screen->visibleItem(u"voiceCompletion"_s));
        QCOMPARE(screen->visibleItem(u"voiceCorrectLine"_s)->property("text").toString(), u"2 of 2 correct"_s);
        QVERIFY2(screen->warningText().isEmpty(), qPrintable(screen->warningText()));
        Preferences::shared().remove(u"localModelURL"_s);
    }

    // No engine can read aloud (speech-dispatcher's daemon is not running and flite has failed, or flite fails at
    // its first reading for want of a sound device): the screen says so once, under the question it keeps
    // showing, "Read Question Again" stays usable, and the quiz goes on.
    void questionsNotReadAloud_data()
    {
        // An entry of listed reads engine=behaviour:reason. The sentence is the text expected on
        // screen, which adds a full stop to the reason, and opened is the order in which engines
        // are tried, which differs from the order listed.
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QStringList>("opened");
        const QString noDaemon = u"speechd=failed:Connection to speech-dispatcher failed"_s;
        // flite fails without a reason, so the one speechd gave before it is shown.
        QTest::newRow("none starts") << QStringList{u"flite=failed:"_s, noDaemon}
                                     << u"Questions can't be read aloud: Connection to speech-dispatcher failed."_s
                                     << QStringList{u"speechd"_s, u"flite"_s};
        // flite is chosen after speechd failed and breaks at its first reading. Its own reason
        // replaces the one from speechd.
        QTest::newRow("no audio device") << QStringList{u"flite=breaks:No audio device available"_s, noDaemon}
                                         << u"Questions can't be read aloud: No audio device available."_s
                                         << QStringList{u"speechd"_s, u"flite"_s};
    }

    void questionsNotReadAloud()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, sentence);
        QFETCH(QStringList, opened);
        PlayerFixture::Library library;
        FakeModelServer server;
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString());
        LanguageModelClient model;
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        QVERIFY(library.open(vm, u"Two.lumoretn"_s,
                             {{u"q1"_s, PlayerFixture::typed(u"Two plus two?"_s, u"4"_s)},
                              {u"q2"_s, PlayerFixture::typed(u"Three plus three?"_s, u"6"_s)}}));
        vm.session().setShuffleQuestions(false);
        // Cleared before the screen is made, so that its speaker goes through the fake engines
        // instead of following the setting from initTestCase().
        qunsetenv("LUMORET_TTS_ENGINE");
        FakeSpeechEngines engines(listed);
        const auto screen = show(vm, &engines);
        start(*screen);

        const auto shownOnce = [&] {
            // Counts visible items whose text contains "read aloud". The match is case-sensitive
            // and the button says "Read Question Again", so the button isn't counted. More than
            // one would mean that the message is shown in two places.
            int shown = 0;
            ScreenTest::visitObjects(screen->window->contentItem(), [&](QObject *object) {
                auto *item = qobject_cast<QQuickItem *>(object);
                if (item && item->isVisible() && item->property("text").toString().contains(u"read aloud"_s))
                    ++shown;
                return false;
            });
            return shown == 1;
        };
        // The first comparison of the second round also waits for the first answer to be graded,
        // since the progress text changes only then.
        for (const QString &progress : {u"Question 1 of 2"_s, u"Question 2 of 2"_s}) {
            QTRY_COMPARE(screen->visibleItem(u"voiceProgress"_s)->property("text").toString(), progress);
            QTRY_VERIFY(screen->visibleItem(u"voiceSpeakerFailure"_s));
            QCOMPARE(screen->visibleItem(u"voiceSpeakerFailure"_s)->property("text").toString(), sentence);
            QVERIFY(shownOnce());
            QVERIFY(screen->visibleItem(u"voiceQuestionText"_s));
            // The button may be off while a reading is under way. Waiting for it shows that a
            // reading nobody could do still comes to an end.
            QTRY_VERIFY(screen->visibleItem(u"voiceReadAgain"_s)->isEnabled());
            if (progress.startsWith(u"Question 1"_s) && QTest::currentDataTag() == QByteArray("none starts"))
                shoot(screen->window, u"not-read-aloud"_s);
            type(*screen, u"answer"_s);
            server.queueContent(R"({"isCorrect": true})");
            click(screen->window, screen->visibleItem(u"voiceSubmit"_s));
        }
        QTRY_VERIFY(screen->visibleItem(u"voiceCompletion"_s));
        // Chosen once for the screen, not again for each question.
        QCOMPARE(engines.opened, opened);
        QVERIFY2(screen->warningText().isEmpty(), qPrintable(screen->warningText()));
        Preferences::shared().remove(u"localModelURL"_s);
        // Back to the setting the rest of the run expects.
        qputenv("LUMORET_TTS_ENGINE", "none");
    }

    // No input device at all: the microphone says so instead of "not ready yet".
    void noMicrophone()
    {
        // Checked before anything is changed, so a skip leaves nothing to restore.
        if (!QMediaDevices::audioInputs().isEmpty())
            QSKIP("this machine has a microphone");
        PlayerFixture::Library library;
        FakeModelServer server;
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString());
        LanguageModelClient model;
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        QVERIFY(library.open(vm, u"One.lumoretn"_s, {{u"q1"_s, PlayerFixture::typed(u"Q?"_s, u"A"_s)}}));
        // A recording set earlier would be used in place of a microphone, and the error wouldn't
        // come.
        VoiceAudio::setInputFile(QString());
        const auto screen = show(vm);
        start(*screen);
        click(screen->window, screen->visibleItem(u"voiceMicrophone"_s));
        QTRY_VERIFY_WITH_TIMEOUT(screen->visibleItem(u"voiceErrorLabel"_s), 90000);
        QCOMPARE(quizOf(*screen)->speech()->errorMessage(), u"No microphone was found. Connect one, or type your answer."_s);
        // The failed attempt must not leave the quiz listening, so that the answer can still be
        // typed.
        QVERIFY(!quizOf(*screen)->speech()->isListening());
        shoot(screen->window, u"no-microphone"_s);
        Preferences::shared().remove(u"localModelURL"_s);
    }
};

// Supplies main() and runs the private slots as tests. The class is declared in a .cpp file, so
// its generated moc code has to be included below it.
QTEST_MAIN(TstVoiceScreen)
#include "tst_voicescreen.moc"
