#include "VoiceQuizSpeaker.h"

#include "MediaPlugin.h"

#include <QTimer>

VoiceQuizSpeaker::VoiceQuizSpeaker(QObject *parent) : QObject(parent)
{
    QString engine = qEnvironmentVariable("LUMORET_TTS_ENGINE");
    if (engine == QLatin1String("none"))
        return;
    const Result<MediaBackend *> media = MediaPlugin::backend();
    if (!media) {
        m_failure = unavailableMessage(media.error());
        return;
    }
    if (engine.isEmpty()) {
        const QStringList engines = (*media)->speechEngines();
        for (const QString &name : {QStringLiteral("speechd"), QStringLiteral("flite")}) {
            if (engines.contains(name)) {
                engine = name;
                break;
            }
        }
        if (engine.isEmpty())
            return;
    }
    // Finish and cancel are not told apart: either ends the speaking state, unless a newer utterance is
    // already being spoken by the time the notice is handled.
    m_engine = (*media)->createSpeaker(engine, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_engine && !m_engine->speaking())
                finishSpeaking();
        });
    });
}

VoiceQuizSpeaker::~VoiceQuizSpeaker() = default;

void VoiceQuizSpeaker::setSpeaking(bool on)
{
    if (m_speaking == on)
        return;
    m_speaking = on;
    emit speakingChanged();
}

void VoiceQuizSpeaker::speak(const QString &text)
{
    m_lastText = text;
    if (!m_engine) {
        setSpeaking(true);
        QTimer::singleShot(0, this, &VoiceQuizSpeaker::finishSpeaking);
        return;
    }
    m_engine->stop();
    setSpeaking(true);
    m_engine->say(text);
}

void VoiceQuizSpeaker::stop()
{
    if (m_engine && m_speaking)
        m_engine->stop();
    setSpeaking(false);
}

void VoiceQuizSpeaker::finishSpeaking()
{
    setSpeaking(false);
}

#include "moc_VoiceQuizSpeaker.cpp"
