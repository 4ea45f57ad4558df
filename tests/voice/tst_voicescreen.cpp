#include "FakeModelServer.h"
#include "PlayerFixture.h"
#include "ScreenTest.h"
#include "VoiceAudio.h"
#include "VoiceQuiz.h"

#include <QStandardPaths>
#include <QTemporaryDir>

Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)
Q_IMPORT_QML_PLUGIN(LumoretVoicePlugin)

using namespace Qt::StringLiterals;

namespace {

void click(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    QVERIFY(item->isVisible());
    QVERIFY(item->isEnabled());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// With LUMORET_VOICE_SHOTS set, each view is saved there as a picture to look at.
void shoot(QQuickWindow *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("LUMORET_VOICE_SHOTS");
    if (!folder.isEmpty())
        window->grabWindow().save(folder + u'/' + name + u".png"_s);
}

} // namespace

class TstVoiceScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString speak(const QString &name, const QString &text)
    {
        const QString raw = m_dir.filePath(name + u"-raw.wav"_s), wav = m_dir.filePath(name + u".wav"_s);
        if (TestSupport::run(u"espeak-ng"_s, {u"-w"_s, raw, text}).exitCode != 0)
            return {};
        return TestSupport::run(u"sox"_s, {raw, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, wav}).exitCode == 0
                   ? wav
                   : QString();
    }

private slots:
    void initTestCase()
    {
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
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString() + u"/v1/"_s);
        LumoretViewModel vm;
        QVERIFY(library.open(vm, u"Capitals.lumoretn"_s,
                             {{u"q1"_s, PlayerFixture::typed(u"What is the capital of France?"_s, u"Paris"_s)},
                              {u"q2"_s, PlayerFixture::typed(u"Where does the cat sit?"_s, u"On the mat"_s)}}));
        vm.setShuffleQuestions(false);
        const qint64 points = vm.quizPoints();
        const QString first = speak(u"first"_s, u"paris"_s), second = speak(u"second"_s, u"the cat sat on the mat"_s);
        QVERIFY(!first.isEmpty() && !second.isEmpty());

        ScreenTest::Screen screen("import Lumoret.Core\nimport Lumoret.Voice",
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
        click(screen.window, screen.visibleItem(u"voiceStart"_s));
        QTRY_VERIFY(screen.visibleItem(u"voiceQuestion"_s));
        QCOMPARE(screen.visibleItem(u"voiceProgress"_s)->property("text").toString(), u"Question 1 of 2"_s);
        QCOMPARE(screen.visibleItem(u"voiceQuestionText"_s)->property("text").toString(),
                 u"What is the capital of France?"_s);
        QVERIFY(!screen.visibleItem(u"voiceSubmit"_s)->isEnabled());

        const QList<std::pair<QString, QByteArray>> answers{{first, R"({"isCorrect": true})"},
                                                             {second, R"({"isCorrect": false})"}};
        for (int i = 0; i < answers.size(); ++i) {
            VoiceAudio::setInputFile(answers[i].first);
            click(screen.window, screen.visibleItem(u"voiceMicrophone"_s));
            QTRY_VERIFY_WITH_TIMEOUT(!quiz->speech()->isListening() && !quiz->speech()->transcript().isEmpty(), 90000);
            const QString heard = quiz->speech()->transcript();
            QCOMPARE(quiz->answerText(), heard);
            QTRY_VERIFY(screen.visibleItem(u"voiceHeardText"_s));
            QCOMPARE(screen.visibleItem(u"voiceHeardText"_s)->property("text").toString(), heard);
            QCOMPARE(screen.visibleItem(u"voiceAnswerField"_s)->property("text").toString(), heard);
            if (i == 0)
                shoot(screen.window, u"question"_s);
            server.queueContent(answers[i].second);
            click(screen.window, screen.visibleItem(u"voiceSubmit"_s));
            if (i == 0) {
                QTRY_COMPARE(screen.visibleItem(u"voiceProgress"_s)->property("text").toString(), u"Question 2 of 2"_s);
                QVERIFY(!screen.visibleItem(u"voiceHeardBox"_s));
                QCOMPARE(screen.visibleItem(u"voiceAnswerField"_s)->property("text").toString(), QString());
            }
        }
        QTRY_VERIFY(screen.visibleItem(u"voiceCompletion"_s));
        QCOMPARE(screen.visibleItem(u"voicePercentage"_s)->property("text").toString(), u"50%"_s);
        QCOMPARE(screen.visibleItem(u"voiceCorrectLine"_s)->property("text").toString(), u"1 of 2 correct"_s);
        QCOMPARE(vm.quizPoints(), points + 50);
        QCOMPARE(vm.resultCount(), 2);
        QVERIFY(!vm.quizActive());
        shoot(screen.window, u"completion"_s);
        click(screen.window, screen.visibleItem(u"voiceLeave"_s));
        QCOMPARE(screen.root->property("leaves").toInt(), 1);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
        VoiceAudio::setInputFile(QString());
    }

    // Without the model: straight to the unavailable view, whose Leave works.
    void unavailable()
    {
        PlayerFixture::Library library;
        LumoretViewModel vm;
        QVERIFY(library.open(vm, u"One.lumoretn"_s, {{u"q1"_s, PlayerFixture::typed(u"Q?"_s, u"A"_s)}}));
        ScreenTest::Screen screen("import Lumoret.Core\nimport Lumoret.Voice",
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
};

QTEST_MAIN(TstVoiceScreen)
#include "tst_voicescreen.moc"
