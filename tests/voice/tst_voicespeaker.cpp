/*
 * Checks how VoiceQuizSpeaker picks a speech engine, reads questions with it and reports that none
 * can. FakeSpeechEngines plays the installed engines: it takes a list of names with their
 * behaviour, records in opened which were tried, and gives access to the running ones through
 * live, where a test can make them settle or finish. A question goes in through speak() and comes
 * out either in an engine's said list or as one failure sentence. The last test leaves the fakes
 * out and compares the speaker with Qt's own engines on this machine.
 */
#include "FakeSpeechEngines.h"
#include "VoiceQuizSpeaker.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

using namespace Qt::StringLiterals;

using State = TextSpeaker::State;

// The table-driven tests take their rows from the function of the same name ending in _data. An
// empty chosen column means that no engine is left to read, and then failure holds the expected
// sentence.
class TstVoiceSpeaker : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each row, so a setting from the environment can't decide the
    // engine in place of the lists.
    void init() { qunsetenv("LUMORET_TTS_ENGINE"); }

    void choosesTheFirstReadyEngine_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("opened");
        const QString down = u"speechd=failed:Connection to speech-dispatcher failed"_s;
        QTest::newRow("no daemon: flite") << QStringList{down, u"flite=ready"_s} << u"flite"_s << QString()
                                                  << QStringList{u"speechd"_s, u"flite"_s};
        // speechd is listed last but is the only one opened: the speaker's preference counts, not
        // the order of the list, and the search ends at the first ready engine.
        QTest::newRow("speechd first wherever listed")
            << QStringList{u"flite=ready"_s, u"espeak=ready"_s, u"speechd=ready"_s} << u"speechd"_s << QString()
            << QStringList{u"speechd"_s};
        QTest::newRow("flite before the others") << QStringList{u"espeak=ready"_s, u"flite=ready"_s} << u"flite"_s
                                                 << QString() << QStringList{u"flite"_s};
        // The full order in one row: speechd fails, flite fails, and only then is espeak tried,
        // although it is listed first.
        QTest::newRow("any other engine last")
            << QStringList{u"espeak=ready"_s, down, u"flite=failed:No voice"_s} << u"espeak"_s << QString()
            << QStringList{u"speechd"_s, u"flite"_s, u"espeak"_s};
        // "Last" means last tried. flite stands first in the list but is tried after speechd, so
        // its reason is the one given.
        QTest::newRow("none ready: the last one's reason")
            << QStringList{u"flite=failed:No audio device available"_s, down} << QString()
            << u"Questions can't be read aloud: No audio device available."_s << QStringList{u"speechd"_s, u"flite"_s};
        QTest::newRow("none ready, no reason given")
            << QStringList{u"flite=failed:"_s} << QString() << u"Questions can't be read aloud: no speech engine could start."_s
            << QStringList{u"flite"_s};
        QTest::newRow("a reason is not lost to a silent failure")
            << QStringList{down, u"flite=failed:"_s} << QString()
            << u"Questions can't be read aloud: Connection to speech-dispatcher failed."_s
            << QStringList{u"speechd"_s, u"flite"_s};
        // Ready when chosen, then no sound device at its first reading: nothing more is asked of it.
        QTest::newRow("fails after it was chosen")
            << QStringList{u"flite=breaks:No audio device available"_s, u"espeak=ready"_s} << QString()
            << u"Questions can't be read aloud: No audio device available."_s << QStringList{u"flite"_s};
        // An empty list has its own sentence: "installed" here, against "could start" when engines
        // exist but fail without a reason.
        QTest::newRow("no engine at all") << QStringList{} << QString()
                                          << u"Questions can't be read aloud: no speech engine is installed."_s
                                          << QStringList{};
    }

    // The chosen engine reads every question; without one the sentence comes once and speaking still ends.
    void choosesTheFirstReadyEngine()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, chosen);
        QFETCH(QString, failure);
        QFETCH(QStringList, opened);
        FakeSpeechEngines engines(listed);
        VoiceQuizSpeaker speaker;
        speaker.setEngines(&engines);
        QSignalSpy failures(&speaker, &VoiceQuizSpeaker::failureChanged);
        for (const QString &question : {u"One?"_s, u"Two?"_s}) {
            // speaking() is true right after speak() even if no engine will read. Its end comes
            // through the event loop, so a caller gets the same sequence with and without an
            // engine. With an engine expected, the wait below passes at once, as its reading ends
            // only further down.
            speaker.speak(question);
            QVERIFY(speaker.speaking());
            QTRY_VERIFY(!chosen.isEmpty() || !speaker.speaking());
        }
        QCOMPARE(speaker.engineName(), chosen);
        QCOMPARE(speaker.failure(), failure);
        // Two questions were asked, but the failure is announced once, not once per question.
        QCOMPARE(failures.size(), failure.isEmpty() ? 0 : 1);
        if (!chosen.isEmpty()) {
            QCOMPARE(engines.live[chosen]->said, (QStringList{u"One?"_s, u"Two?"_s}));
            // The fake engine is told that its reading is over, and the speaker has to pass that
            // on by no longer speaking.
            engines.live[chosen]->finish();
            QTRY_VERIFY(!speaker.speaking());
        }
        // Tried in order, and nothing past the chosen engine.
        QCOMPARE(engines.opened, opened);
    }

    void waitsForAStartingEngine_data()
    {
        QTest::addColumn<QStringList>("listed");
        // What speechd does once the question is waiting: "ready", or otherwise a failure with the
        // reason used in the test below.
        QTest::addColumn<QString>("speechdSettles");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("failure");
        QTest::newRow("it becomes ready") << QStringList{u"speechd=starting"_s, u"flite=ready"_s} << u"ready"_s
                                          << u"speechd"_s << QString();
        QTest::newRow("it fails: the next one")
            << QStringList{u"speechd=starting"_s, u"flite=ready"_s} << u"failed"_s << u"flite"_s << QString();
        // flite gives no reason, so the sentence keeps the one speechd settles with. The text here
        // has to match the one passed to settle().
        QTest::newRow("it fails and so does the next")
            << QStringList{u"speechd=starting"_s, u"flite=failed:"_s} << u"failed"_s << QString()
            << u"Questions can't be read aloud: Connection to speech-dispatcher failed."_s;
    }

    // A question asked while the engine starts is read once it is ready, by whichever engine that is.
    void waitsForAStartingEngine()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, speechdSettles);
        QFETCH(QString, chosen);
        QFETCH(QString, failure);
        FakeSpeechEngines engines(listed);
        VoiceQuizSpeaker speaker;
        speaker.setEngines(&engines);
        speaker.speak(u"Capital of France?"_s);
        QVERIFY(speaker.speaking());
        // Gives the speaker a chance to move on too early. With speechd still starting, flite must
        // not be opened, and neither an engine nor a failure may be reported yet.
        QCoreApplication::processEvents();
        QCOMPARE(engines.opened, QStringList{u"speechd"_s});
        QVERIFY(speaker.failure().isEmpty() && speaker.engineName().isEmpty());

        if (speechdSettles == u"ready"_s)
            engines.live[u"speechd"_s]->settle(State::Ready);
        else
            engines.live[u"speechd"_s]->settle(State::Failed, u"Connection to speech-dispatcher failed"_s);
        // Either outcome ends the wait; the comparisons that follow tell which one it was.
        QTRY_VERIFY(!speaker.engineName().isEmpty() || !speaker.failure().isEmpty());
        QCOMPARE(speaker.engineName(), chosen);
        QCOMPARE(speaker.failure(), failure);
        if (chosen.isEmpty()) {
            QVERIFY(!speaker.speaking());
        } else {
            QVERIFY(speaker.speaking());
            // Exactly one entry: the waiting question was neither lost nor read twice when the
            // engine was settled on.
            QCOMPARE(engines.live[chosen]->said, QStringList{u"Capital of France?"_s});
        }
    }

    // Stopped while the engine starts: the question is not read when it gets ready.
    void stoppedWhileStarting()
    {
        FakeSpeechEngines engines({u"speechd=starting"_s});
        VoiceQuizSpeaker speaker;
        speaker.setEngines(&engines);
        speaker.speak(u"Capital of France?"_s);
        speaker.stop();
        QVERIFY(!speaker.speaking());
        engines.live[u"speechd"_s]->settle(State::Ready);
        // stop() drops the question, not the search: the engine is still taken once ready, so a
        // later question could use it.
        QTRY_COMPARE(speaker.engineName(), u"speechd"_s);
        QVERIFY(engines.live[u"speechd"_s]->said.isEmpty());
        QVERIFY(!speaker.speaking());
    }

    void withoutTheMediaPlugin()
    {
        FakeSpeechEngines engines({u"flite=ready"_s}, u"the media plugin (lumoret-media.so) is not installed"_s);
        VoiceQuizSpeaker speaker;
        speaker.setEngines(&engines);
        speaker.speak(u"Q?"_s);
        // The reason handed to the fake is put into the same sentence as an engine's reason. It is
        // there right after speak(), while the end of speaking is waited for.
        QCOMPARE(speaker.failure(), u"Questions can't be read aloud: the media plugin (lumoret-media.so) is not installed."_s);
        QTRY_VERIFY(!speaker.speaking());
        // Without the plugin no engine may be tried at all, although flite is listed as ready.
        QVERIFY(engines.opened.isEmpty());
    }

    // This machine's engines through the media plugin: the first of speechd and flite that Qt finds ready
    // reads aloud (without speech-dispatcher's daemon, flite).
    void thisMachinesEngines()
    {
        const QStringList installed = QTextToSpeech::availableEngines();
        if (!installed.contains(u"speechd"_s) || !installed.contains(u"flite"_s))
            QSKIP("needs Qt's speechd and flite engines (scripts/install-deps)");
        QString expected;
        QString reason;
        // Works out the expected choice with Qt alone, in the speaker's order. Each probe is
        // destroyed at the end of its round, before the speaker opens an engine. If both fail,
        // expected stays empty and reason is flite's, the last one tried.
        for (const QString &name : {u"speechd"_s, u"flite"_s}) {
            QTextToSpeech probe(name);
            if (probe.state() != QTextToSpeech::Error) {
                expected = name;
                break;
            }
            reason = probe.errorString();
        }
        // No setEngines() here, so the speaker finds its engines by itself.
        VoiceQuizSpeaker speaker;
        speaker.speak(u"Two plus two?"_s);
        QTRY_VERIFY(speaker.hasEngine() || !speaker.failure().isEmpty());
        QCOMPARE(speaker.engineName(), expected);
        QCOMPARE(speaker.failure(), expected.isEmpty() ? VoiceQuizSpeaker::unavailableMessage(reason) : QString());
        // A real engine may be reading aloud at this point; stopping must end speaking() at once,
        // without waiting for the event loop.
        speaker.stop();
        QVERIFY(!speaker.speaking());
    }
};

QTEST_MAIN(TstVoiceSpeaker)
#include "tst_voicespeaker.moc"
