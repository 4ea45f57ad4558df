/*
 * Runs speech recognition as numbered sessions spread over two threads. The object on the GUI side
 * hands out a number per session and posts begin and end calls to a worker living on its own
 * thread; the worker feeds audio from a source into the decoder and answers with signals that
 * carry the number. Both sides compare that number with their current one, so whatever a stopped
 * session still delivers is dropped. Posted calls run in the order they were posted, so a stop can
 * be followed at once by a new start.
 */
#include "VoiceQuizSpeechRecognizer.h"

#include "SpeechDecoder.h"

#include <QPointer>

// Lives on the recognizer's thread: the decoder (loaded at the first session and kept) and the source
// of the running session.
class RecognizerWorker : public QObject
{
    Q_OBJECT

public:
    explicit RecognizerWorker(const QString &modelFolder) : m_modelFolder(modelFolder) {}

    void begin(quint64 session, const VoiceAudioSourceFactory &factory)
    {
        end();
        if (!m_decoder) {
            auto decoder = SpeechDecoder::create(m_modelFolder);
            if (!decoder) {
                // m_decoder stays null after a failed load, so the next session tries to load the
                // model again.
                emit failed(session, decoder.error());
                return;
            }
            m_decoder = std::move(*decoder);
        }
        std::unique_ptr<VoiceAudioSource> source = factory ? factory() : nullptr;
        if (!source) {
            emit failed(session, VoiceQuizSpeechRecognizer::microphoneNotReadyMessage());
            return;
        }
        VoiceAudioSource *raw = source.get();
        // The handlers keep the number they were connected for. After end() the current number is
        // 0, and later 4, say, so a late buffer of session 3 matches neither.
        connect(raw, &VoiceAudioSource::samples, this, [this, session](const QVector<qint16> &buffer) {
            if (session == m_session)
                onSamples(buffer);
        });
        connect(raw, &VoiceAudioSource::finished, this, [this, session] {
            if (session == m_session)
                onInputEnded();
        });
        connect(raw, &VoiceAudioSource::failed, this, [this, session](const QString &message) {
            if (session != m_session)
                return;
            // This runs inside a signal of the source itself, which works because end() leaves the
            // deletion to deleteLater(). The message goes out with the captured number, as end()
            // has already zeroed m_session.
            end();
            emit failed(session, message);
        });
        // The number is set and the decoder started before the source is, so a buffer delivered
        // from within start() would already find both in place.
        m_session = session;
        m_source = std::move(source);
        m_decoder->start();
        m_partial.clear();
        m_phrases.clear();
        m_heardAny = false;
        const Result<void> opened = m_source->start();
        if (!opened) {
            end();
            emit failed(session, opened.error());
            return;
        }
        emit started(session);
    }

    // Stops the running session quietly.
    void end()
    {
        if (m_source) {
            m_source->stop();
            // Queued deliveries of the old source must not reach a later session's decoder.
            m_source.release()->deleteLater();
        }
        if (m_decoder)
            m_decoder->end();
        // Session numbers begin at 1, so 0 matches no handler.
        m_session = 0;
    }

    // Runs on the worker's thread, because the recognizer's destructor posts the deletion there.
    ~RecognizerWorker() override { end(); }

signals:
    void started(quint64 session);
    void partial(quint64 session, const QString &text);
    void finalResult(quint64 session, const QString &text);
    void failed(quint64 session, const QString &message);
    void noSpeech(quint64 session);

private:
    // Feeds one buffer and reports the whole answer so far: the phrases already ended plus the one
    // being spoken.
    void onSamples(const QVector<qint16> &buffer)
    {
        const quint64 session = m_session;
        const bool ended = m_decoder->process(buffer);
        QString text = m_decoder->hypothesis();
        if (ended) {
            // A pause ends the decoder's utterance, not the answer: the phrase is kept and listening goes
            // on until the student stops, the input ends or an error comes.
            m_heardAny = true;
            if (!text.isEmpty())
                m_phrases.append(text);
            // The phrase is in m_phrases now; left in text as well, "red" would be reported as
            // "red red".
            text.clear();
            m_decoder->start();
        }
        const QString heard = withPhrases(text);
        // Only a changed text is sent, so buffers that bring no new words put nothing in the GUI
        // thread's queue.
        if (heard != m_partial) {
            m_partial = heard;
            emit partial(session, heard);
        }
    }

    QString withPhrases(const QString &current) const
    {
        // With the phrases "the nile" and "in egypt" and nothing current the result is "the nile
        // in egypt"; an empty current text is not appended, as it would leave a trailing space.
        QStringList all = m_phrases;
        if (!current.isEmpty())
            all.append(current);
        return all.join(u' ');
    }

    void onInputEnded()
    {
        // The number, the text and the heard flag are all taken before end() clears the session.
        const quint64 session = m_session;
        m_decoder->end();
        const QString text = withPhrases(m_decoder->hypothesis());
        // Sound without recognized words still counts as heard: the final result is then an empty
        // text, which replaces the transcript, while noSpeech leaves the transcript alone.
        const bool heard = m_heardAny || m_decoder->heardSpeech() || !text.isEmpty();
        end();
        if (heard)
            emit finalResult(session, text);
        else
            emit noSpeech(session);
    }

    QString m_modelFolder;
    std::unique_ptr<SpeechDecoder> m_decoder;
    std::unique_ptr<VoiceAudioSource> m_source;
    quint64 m_session = 0;
    QString m_partial;
    // The phrases of the session that ended at a pause, in order.
    QStringList m_phrases;
    bool m_heardAny = false;
};

// The model is looked for once, here; a package installed later is noticed only by a new
// recognizer. The worker gets no parent because Qt does not move an object with a parent to
// another thread.
VoiceQuizSpeechRecognizer::VoiceQuizSpeechRecognizer(QObject *parent, const QString &modelFolder) : QObject(parent)
{
    const QString folder = modelFolder.isEmpty() ? SpeechDecoder::defaultModelFolder() : modelFolder;
    m_available = SpeechDecoder::hasModel(folder);
    m_worker = new RecognizerWorker(folder);
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &RecognizerWorker::started, this, &VoiceQuizSpeechRecognizer::onStarted);
    connect(m_worker, &RecognizerWorker::partial, this, &VoiceQuizSpeechRecognizer::onPartial);
    connect(m_worker, &RecognizerWorker::finalResult, this, &VoiceQuizSpeechRecognizer::onFinal);
    connect(m_worker, &RecognizerWorker::failed, this, &VoiceQuizSpeechRecognizer::onFailed);
    connect(m_worker, &RecognizerWorker::noSpeech, this, &VoiceQuizSpeechRecognizer::onNoSpeech);
    m_thread.setObjectName(QStringLiteral("speech recognizer"));
    m_thread.start();
}

VoiceQuizSpeechRecognizer::~VoiceQuizSpeechRecognizer()
{
    // The deletion has to come before quit(): once the event loop has ended nothing would run the
    // posted call, and the blocking wait would never return.
    RecognizerWorker *worker = m_worker;
    // The worker and its source (the microphone too) go on their own thread.
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void VoiceQuizSpeechRecognizer::setTranscript(const QString &text)
{
    if (m_transcript == text)
        return;
    m_transcript = text;
    emit transcriptChanged();
}

void VoiceQuizSpeechRecognizer::setListening(bool on)
{
    if (m_listening == on)
        return;
    m_listening = on;
    emit isListeningChanged();
}

void VoiceQuizSpeechRecognizer::setAuthorizationDenied(bool on)
{
    if (m_authorizationDenied == on)
        return;
    m_authorizationDenied = on;
    emit authorizationDeniedChanged();
}

void VoiceQuizSpeechRecognizer::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void VoiceQuizSpeechRecognizer::requestPermissions()
{
    setAuthorizationDenied(false);
    setErrorMessage(QString());
}

void VoiceQuizSpeechRecognizer::startListening()
{
    // m_session is already set while the worker is still opening the input and m_listening is
    // false, so a second press in that time does nothing.
    if (m_listening || m_session != 0)
        return;
    if (!m_available) {
        setErrorMessage(missingModelMessage());
        return;
    }
    stopListening();
    setTranscript(QString());
    setErrorMessage(QString());
    if (!configureAudioSession())
        return;
    // Numbers come from a counter of their own because m_session goes back to 0: after session 1
    // is stopped the next is 2, and late results of 1 match nothing.
    m_session = ++m_lastSession;
    const quint64 session = m_session;
    RecognizerWorker *worker = m_worker;
    // Copied here on the GUI thread, so a later setSourceFactory() does not touch what the worker
    // is using.
    const VoiceAudioSourceFactory factory = m_factory;
    QMetaObject::invokeMethod(worker, [worker, session, factory] { worker->begin(session, factory); });
}

void VoiceQuizSpeechRecognizer::stopListening()
{
    if (!m_listening && m_session == 0)
        return;
    // Zeroed first, so results already queued are ignored. The worker ends quietly and sends no
    // final result, which means the transcript keeps the last partial text. The call does not wait
    // for the input to be released.
    m_session = 0;
    RecognizerWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->end(); });
    setListening(false);
}

void VoiceQuizSpeechRecognizer::onStarted(quint64 session)
{
    if (session == m_session)
        setListening(true);
}

void VoiceQuizSpeechRecognizer::onPartial(quint64 session, const QString &text)
{
    if (session == m_session)
        setTranscript(text);
}

void VoiceQuizSpeechRecognizer::onFinal(quint64 session, const QString &text)
{
    if (session != m_session)
        return;
    // Set before listening turns off, so whoever reacts to isListeningChanged reads the final
    // text.
    setTranscript(text);
    stopListening();
}

void VoiceQuizSpeechRecognizer::onFailed(quint64 session, const QString &message)
{
    if (session != m_session)
        return;
    setErrorMessage(message);
    // Needed even when the session failed before it started: it resets m_session, without which
    // startListening() would keep returning early.
    stopListening();
}

void VoiceQuizSpeechRecognizer::onNoSpeech(quint64 session)
{
    // Nothing was said: the session ends without a message and the transcript stays.
    if (session == m_session)
        stopListening();
}

#include "VoiceQuizSpeechRecognizer.moc"

#include "moc_VoiceQuizSpeechRecognizer.cpp"
