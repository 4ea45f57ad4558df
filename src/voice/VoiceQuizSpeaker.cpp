#include "VoiceQuizSpeaker.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QTimer>

namespace {

QString chosenEngine()
{
    const QString wanted = qEnvironmentVariable("LUMORET_TTS_ENGINE");
    if (!wanted.isEmpty())
        return wanted;
    const QStringList engines = QTextToSpeech::availableEngines();
    for (const QString &name : {QStringLiteral("speechd"), QStringLiteral("flite")}) {
        if (engines.contains(name))
            return name;
    }
    return QStringLiteral("none");
}

} // namespace

VoiceQuizSpeaker::VoiceQuizSpeaker(QObject *parent) : QObject(parent)
{
    const QString engine = chosenEngine();
    if (engine == QLatin1String("none") || !QTextToSpeech::availableEngines().contains(engine))
        return;
    m_engine = new QTextToSpeech(engine, this);
    if (m_engine->state() == QTextToSpeech::Error) {
        delete m_engine;
        m_engine = nullptr;
        return;
    }
    // Finish and cancel are not told apart: either ends the speaking state, unless a newer utterance is
    // already being spoken by the time the notice is handled.
    connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state != QTextToSpeech::Ready && state != QTextToSpeech::Error)
            return;
        QTimer::singleShot(0, this, [this] {
            if (m_engine->state() != QTextToSpeech::Speaking)
                finishSpeaking();
        });
    });
}

VoiceQuizSpeaker::~VoiceQuizSpeaker()
{
    if (m_engine)
        m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
}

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
    m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
    // Default rate, normal pitch, full volume, the voice of the user's locale when the engine has one.
    m_engine->setRate(0.0);
    m_engine->setPitch(0.0);
    m_engine->setVolume(1.0);
    const QLocale locale;
    if (m_engine->availableLocales().contains(locale))
        m_engine->setLocale(locale);
    setSpeaking(true);
    m_engine->say(text);
}

void VoiceQuizSpeaker::stop()
{
    if (m_engine && m_speaking)
        m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
    setSpeaking(false);
}

void VoiceQuizSpeaker::finishSpeaking()
{
    setSpeaking(false);
}

#include "moc_VoiceQuizSpeaker.cpp"
