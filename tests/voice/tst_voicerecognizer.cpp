/*
 * Runs the speech recognizer on recorded files in place of a microphone. Speech is made with
 * espeak-ng and sox in a temporary directory, then fed in through a source factory, and the
 * transcript must equal what the pocketsphinx command line program hears in the same file with the
 * same model. The factory has to be set before listening starts. A session ends by itself when its
 * file is used up, and the tests notice that from the second change of isListening. The remaining
 * tests cover silence, repeated starts, failures and the conversion of recordings.
 */
#include "SpeechDecoder.h"
#include "TestSupport.h"
#include "VoiceAudio.h"
#include "VoiceQuizSpeechRecognizer.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both the recognizer and the reference program read their model from here; with different models
// their transcripts couldn't be compared.
const QString Model = u"/usr/share/pocketsphinx/model/en-us"_s;

// The path is captured by value, as the factory is called later than this function returns. Each
// call makes a new source and hands over its ownership.
VoiceAudioSourceFactory fileSource(const QString &path)
{
    return [path] { return std::make_unique<WavFileAudioSource>(path); };
}

} // namespace

class TstVoiceRecognizer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // espeak-ng speaks the text; sox makes it 16 kHz mono 16-bit.
    QString speak(const QString &name, const QString &text)
    {
        // All recordings share one directory, so the name has to differ between tests or one would
        // overwrite the other's file. An empty result means that a tool failed, which callers have
        // to check.
        const QString raw = m_dir.filePath(name + u"-raw.wav"_s), wav = m_dir.filePath(name + u".wav"_s);
        const auto spoken = TestSupport::run(u"espeak-ng"_s, {u"-w"_s, raw, text});
        if (spoken.exitCode != 0)
            return {};
        const auto converted = TestSupport::run(u"sox"_s, {raw, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, wav});
        return converted.exitCode == 0 ? wav : QString();
    }

    // The two phrases with a second and a half of silence between them.
    QString speakWithPause(const QString &name, const QString &first, const QString &second)
    {
        const QString a = speak(name + u"-a"_s, first), b = speak(name + u"-b"_s, second);
        const QString padded = m_dir.filePath(name + u"-padded.wav"_s), wav = m_dir.filePath(name + u".wav"_s);
        // Adds nothing before the first phrase and 1.5 seconds after it. The checks run in order,
        // so sox isn't started when a phrase is missing.
        if (a.isEmpty() || b.isEmpty() || TestSupport::run(u"sox"_s, {a, padded, u"pad"_s, u"0"_s, u"1.5"_s}).exitCode != 0)
            return {};
        // With several inputs sox puts them one after the other. That needs the same rate and
        // channels in both, which speak() has made sure of.
        return TestSupport::run(u"sox"_s, {padded, b, wav}).exitCode == 0 ? wav : QString();
    }

    // Debian's own decoder on the same file and model: one line per utterance, joined.
    static QStringList referenceLines(const QString &wav)
    {
        // The log is sent to /dev/null so that only recognized text is read. The exit code isn't
        // looked at: a failed run gives no lines, and the caller's count of lines then fails.
        const auto r = TestSupport::run(u"pocketsphinx_continuous"_s,
                                        {u"-infile"_s, wav, u"-hmm"_s, Model + u"/en-us"_s, u"-lm"_s,
                                         Model + u"/en-us.lm.bin"_s, u"-dict"_s, Model + u"/cmudict-en-us.dict"_s,
                                         u"-logfn"_s, u"/dev/null"_s});
        QStringList lines;
        for (const QString &line : QString::fromUtf8(r.out).split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A skip in initTestCase() skips the whole class, so no test has to look for the tools
        // itself.
        if (QStandardPaths::findExecutable(u"pocketsphinx_continuous"_s).isEmpty()
            || QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty() || QStandardPaths::findExecutable(u"sox"_s).isEmpty())
            QSKIP("needs pocketsphinx, espeak-ng and sox (scripts/install-deps)");
    }

    void sameTranscriptAsPocketsphinx_data()
    {
        // An empty afterPause means a single phrase without a pause.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("afterPause");
        QTest::newRow("word") << u"paris"_s << QString();
        QTest::newRow("sentence") << u"the cat sat on the mat"_s << QString();
        // Listening goes on through the pause: both phrases are heard.
        QTest::newRow("two phrases") << u"paris"_s << u"the cat sat on the mat"_s;
    }

    void sameTranscriptAsPocketsphinx()
    {
        QFETCH(QString, text);
        QFETCH(QString, afterPause);
        // The row's name becomes the file name: "two phrases" is stored as two-phrases.wav.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QString wav = afterPause.isEmpty() ? speak(name, text) : speakWithPause(name, text, afterPause);
        QVERIFY(!wav.isEmpty());
        const QStringList lines = referenceLines(wav);
        // Checks the recording itself first: unless the reference hears two utterances, the pause
        // was no real break and the row would prove nothing.
        QCOMPARE(lines.size(), afterPause.isEmpty() ? 1 : 2);
        const QString expected = lines.join(u' ');

        VoiceQuizSpeechRecognizer recognizer(nullptr, Model);
        recognizer.setSourceFactory(fileSource(wav));
        // Has to be connected before the start, or the first of the two changes could be missed.
        QSignalSpy listening(&recognizer, &VoiceQuizSpeechRecognizer::isListeningChanged);
        recognizer.startListening();
        // One change when listening begins and one when it ends, so two mean that the session is
        // over. The long limit leaves room for loading the model and decoding on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(listening.size() >= 2, 90000);
        QVERIFY(!recognizer.isListening());
        QCOMPARE(recognizer.transcript(), expected);
        QCOMPARE(recognizer.errorMessage(), QString());
    }

    // No speech: the session ends silently with an empty transcript.
    void silence()
    {
        const QString wav = m_dir.filePath(u"silence.wav"_s);
        // With -n sox reads no input and generates silence, which the trim cuts to two seconds.
        QCOMPARE(TestSupport::run(u"sox"_s, {u"-n"_s, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, wav,
                                             u"trim"_s, u"0"_s, u"2"_s})
                     .exitCode,
                 0);
        VoiceQuizSpeechRecognizer recognizer(nullptr, Model);
        recognizer.setSourceFactory(fileSource(wav));
        QSignalSpy listening(&recognizer, &VoiceQuizSpeechRecognizer::isListeningChanged);
        recognizer.startListening();
        QTRY_VERIFY_WITH_TIMEOUT(listening.size() >= 2, 90000);
        QVERIFY(!recognizer.isListening());
        QCOMPARE(recognizer.transcript(), QString());
        // Hearing nothing is a normal end and not an error, so no message may appear.
        QCOMPARE(recognizer.errorMessage(), QString());
    }

    void startWhileListeningChangesNothing()
    {
        // A long text, so that the session is still running when the second start comes.
        const QString wav = speak(u"long"_s, u"one two three four five six seven eight nine ten"_s);
        VoiceQuizSpeechRecognizer recognizer(nullptr, Model);
        int sources = 0;
        // Counts how often a source is asked for, which shows whether a second session was opened.
        recognizer.setSourceFactory([&sources, wav]() -> std::unique_ptr<VoiceAudioSource> {
            ++sources;
            return std::make_unique<WavFileAudioSource>(wav);
        });
        recognizer.startListening();
        QTRY_VERIFY_WITH_TIMEOUT(recognizer.isListening(), 90000);
        // A marker in place of the transcript. It is compared right after the second start, before
        // any event could bring in recognized words.
        recognizer.setTranscript(u"kept"_s);
        recognizer.startListening();
        QCOMPARE(recognizer.transcript(), u"kept"_s);
        recognizer.stopListening();
        // Stopping takes effect inside the call; the test doesn't wait for the rest of the file.
        QVERIFY(!recognizer.isListening());
        QCOMPARE(sources, 1);
        recognizer.stopListening(); // idle: nothing happens
        QVERIFY(!recognizer.isListening());
    }

    void failures()
    {
        // No model for the locale: the package that brings it is named, one the Debian package recommends.
        const QString noModel = u"Speech recognition is currently unavailable: install the package pocketsphinx-en-us."_s;
        VoiceQuizSpeechRecognizer none(nullptr, m_dir.filePath(u"no-model"_s));
        none.startListening();
        // A missing model is reported inside startListening() itself, so there is nothing to wait
        // for, unlike the input failures further down.
        QCOMPARE(none.errorMessage(), noModel);
        QVERIFY(!none.isListening());
        QCOMPARE(SpeechDecoder::create(m_dir.filePath(u"no-model"_s)).error(), noModel);
        // LUMORET_SOURCE_DIR must point at the source tree when the tests run, since the script is
        // started from there.
        const auto recommends = TestSupport::run(qEnvironmentVariable("LUMORET_SOURCE_DIR") + u"/scripts/install-deps"_s,
                                                 {u"--recommends"_s});
        // Compares whole lines, so a package whose name only contains this one wouldn't do.
        QVERIFY(QString::fromUtf8(recommends.out).split(u'\n').contains(u"pocketsphinx-en-us"_s));

        // The model is there but the library is not (it is loaded on first use): the plain sentence, as the
        // model's package is not what is missing.
        const auto noLibrary = SpeechDecoder::create(Model, u"no-such-pocketsphinx"_s);
        QVERIFY(!noLibrary);
        QCOMPARE(noLibrary.error(), u"Speech recognition is currently unavailable."_s);
        // The same model with the default library works, so the failure above came from the
        // library's name alone.
        QVERIFY(SpeechDecoder::create(Model));

        // No input device.
        VoiceQuizSpeechRecognizer noInput(nullptr, Model);
        // The factory returns a null source, which stands for a computer without a microphone.
        noInput.setSourceFactory([] { return std::unique_ptr<VoiceAudioSource>(); });
        noInput.startListening();
        QTRY_COMPARE_WITH_TIMEOUT(noInput.errorMessage(), u"Microphone is not ready yet. Try again in a moment."_s, 90000);
        QVERIFY(!noInput.isListening());

        // A file that is no recording: its message, and a new session clears it.
        const QString junk = m_dir.filePath(u"junk.wav"_s);
        TestSupport::writeFile(junk, "not a wav file");
        VoiceQuizSpeechRecognizer broken(nullptr, Model);
        broken.setSourceFactory(fileSource(junk));
        broken.startListening();
        QTRY_COMPARE_WITH_TIMEOUT(broken.errorMessage(), u"The recording is not a WAV file this program can read."_s, 90000);
        QVERIFY(!broken.isListening());
        // Clears the old message without starting to listen, so the broken file isn't read again.
        broken.requestPermissions();
        QCOMPARE(broken.errorMessage(), QString());
        QVERIFY(!broken.authorizationDenied());
    }

    // Resampling and down-mixing: a 44.1 kHz stereo file lasts as long at 16 kHz mono.
    void convertsRecordings()
    {
        const QString raw = m_dir.filePath(u"stereo.wav"_s);
        QCOMPARE(TestSupport::run(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s, u"16"_s, raw,
                                             u"synth"_s, u"1"_s, u"sine"_s, u"440"_s})
                     .exitCode,
                 0);
        const auto samples = VoiceAudio::readWav(raw);
        QVERIFY(samples);
        // One second at 44100 samples for each of two channels must become about 16000 in all. Two
        // samples of tolerance allow for rounding at the ends; an unmixed stereo file would give
        // about 32000.
        QVERIFY(qAbs(samples->size() - 16000) <= 2);
        int peak = 0;
        // Widened to int first, because the positive counterpart of -32768 doesn't fit in 16 bits.
        for (qint16 s : *samples)
            peak = std::max(peak, qAbs(int(s)));
        // The length alone would also be right for silence. A peak above 10000, of at most 32768,
        // shows that the tone came through the conversion.
        QVERIFY(peak > 10000);
    }
};

QTEST_GUILESS_MAIN(TstVoiceRecognizer)
#include "tst_voicerecognizer.moc"
