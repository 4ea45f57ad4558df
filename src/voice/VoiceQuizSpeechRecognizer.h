#pragma once

#include "SpeechDecoder.h"
#include "VoiceAudio.h"

#include <QObject>
#include <QString>
#include <QThread>

class RecognizerWorker;

// Turns the student's spoken answer into text: one listening session at a time, partial results as they
// come, the session ending at the end of the input (the final result), on any error or when told to stop;
// a pause between phrases does not end it. Recognition runs on a
// worker thread of its own (pocketsphinx, US English); its results reach this object, which lives on the
// GUI thread, through queued signals. What it listens to comes from the source factory: the microphone
// in the application, a WAV file in tests and demos.
class VoiceQuizSpeechRecognizer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString transcript READ transcript WRITE setTranscript NOTIFY transcriptChanged)
    Q_PROPERTY(bool isListening READ isListening NOTIFY isListeningChanged)
    Q_PROPERTY(bool authorizationDenied READ authorizationDenied NOTIFY authorizationDeniedChanged)
    // Empty while there is no message.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    static QString unavailableMessage() { return QStringLiteral("Speech recognition is currently unavailable."); }
    // The model is an optional package: the sentence names it.
    static QString missingModelMessage()
    {
        return QStringLiteral("Speech recognition is currently unavailable: install the package %1.")
            .arg(QLatin1String(SpeechDecoder::modelPackage));
    }
    static QString microphoneNotReadyMessage()
    {
        return QStringLiteral("Microphone is not ready yet. Try again in a moment.");
    }
    // Waiting would not help: there is no input device at all.
    static QString noMicrophoneMessage()
    {
        return QStringLiteral("No microphone was found. Connect one, or type your answer.");
    }

    // modelFolder: the pocketsphinx model; empty means the one Debian ships.
    explicit VoiceQuizSpeechRecognizer(QObject *parent = nullptr, const QString &modelFolder = QString());
    ~VoiceQuizSpeechRecognizer() override;

    QString transcript() const { return m_transcript; }
    void setTranscript(const QString &text);
    bool isListening() const { return m_listening; }
    bool authorizationDenied() const { return m_authorizationDenied; }
    QString errorMessage() const { return m_errorMessage; }

    // Where sessions get their audio; called on the worker thread at every start.
    void setSourceFactory(VoiceAudioSourceFactory factory) { m_factory = std::move(factory); }
    // Whether there is a recognizer for the model (the locale's, here always US English).
    bool recognizerAvailable() const { return m_available; }

    // This desktop asks no one for speech or microphone permission: both count as granted.
    Q_INVOKABLE void requestPermissions();
    Q_INVOKABLE void startListening();
    // Ends the session and releases the input; safe at any time.
    Q_INVOKABLE void stopListening();
    // The shared audio session of other platforms; nothing to prepare here.
    bool configureAudioSession() { return true; }

signals:
    void transcriptChanged();
    void isListeningChanged();
    void authorizationDeniedChanged();
    void errorMessageChanged();

private:
    void setListening(bool on);
    void setAuthorizationDenied(bool on);
    void setErrorMessage(const QString &message);
    // From the worker, for the session they name; a later session ignores them.
    void onStarted(quint64 session);
    void onPartial(quint64 session, const QString &text);
    void onFinal(quint64 session, const QString &text);
    void onFailed(quint64 session, const QString &message);
    void onNoSpeech(quint64 session);

    QString m_transcript;
    bool m_listening = false;
    bool m_authorizationDenied = false;
    QString m_errorMessage;
    bool m_available = false;
    VoiceAudioSourceFactory m_factory;
    // The session being set up or running; 0 when there is none.
    quint64 m_session = 0;
    quint64 m_lastSession = 0;
    QThread m_thread;
    RecognizerWorker *m_worker = nullptr;
};
