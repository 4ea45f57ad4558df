#pragma once

#include "MediaBackend.h"

#include <QObject>
#include <QString>

#include <memory>

// Reads quiz questions aloud through Qt TextToSpeech in the media plugin (speech-dispatcher, else flite)
// and says whether it is speaking. Without a working engine it stays silent: speaking turns on and off
// again at once, and the screen's text is all the student gets.
class VoiceQuizSpeaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)
    Q_PROPERTY(QString failure READ failure CONSTANT)

public:
    static QString unavailableMessage(const QString &reason)
    {
        return QStringLiteral("Questions can't be read aloud: %1").arg(reason);
    }

    // The engine LUMORET_TTS_ENGINE names ("none": silent, the media plugin is not loaded), else the
    // first of speechd and flite that this machine has.
    explicit VoiceQuizSpeaker(QObject *parent = nullptr);
    ~VoiceQuizSpeaker() override;

    bool speaking() const { return m_speaking; }
    bool hasEngine() const { return m_engine != nullptr; }
    // Why speech was wanted but can't be had (the media plugin is missing); empty otherwise.
    QString failure() const { return m_failure; }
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

    std::unique_ptr<TextSpeaker> m_engine;
    QString m_failure;
    bool m_speaking = false;
    QString m_lastText;
};
