#pragma once

#include <QObject>
#include <QString>

class QTextToSpeech;

// Reads quiz questions aloud through Qt TextToSpeech (speech-dispatcher, else flite) and says whether it
// is speaking. Without a working engine it stays silent: speaking turns on and off again at once, and
// the screen's text is all the student gets.
class VoiceQuizSpeaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)

public:
    // The engine LUMORET_TTS_ENGINE names ("none": silent), else the first of speechd and flite that
    // this machine has.
    explicit VoiceQuizSpeaker(QObject *parent = nullptr);
    ~VoiceQuizSpeaker() override;

    bool speaking() const { return m_speaking; }
    bool hasEngine() const { return m_engine != nullptr; }
    // The text of the latest speak(), for tests.
    QString lastText() const { return m_lastText; }

    // Reads text aloud, cutting off whatever this speaker was saying.
    Q_INVOKABLE void speak(const QString &text);
    // Stops at once.
    Q_INVOKABLE void stop();
    void finishSpeaking();

signals:
    void speakingChanged();

private:
    void setSpeaking(bool on);

    QTextToSpeech *m_engine = nullptr;
    bool m_speaking = false;
    QString m_lastText;
};
