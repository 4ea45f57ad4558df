#include "VoiceQuizSpeaker.h"

#include "SpeechEngines.h"

#include <QTimer>

#include <utility>

VoiceQuizSpeaker::VoiceQuizSpeaker(QObject *parent) : QObject(parent) {}

QString VoiceQuizSpeaker::unavailableMessage(const QString &reason)
{
    QString sentence = tr("Questions can't be read aloud: %1").arg(reason.trimmed());
    if (!sentence.endsWith(u'.') && !sentence.endsWith(u'!') && !sentence.endsWith(u'?'))
        sentence += u'.';
    return sentence;
}

VoiceQuizSpeaker::~VoiceQuizSpeaker() = default;

void VoiceQuizSpeaker::setEngines(SpeechEngines *engines)
{
    if (!m_begun)
        m_engines = engines;
}

void VoiceQuizSpeaker::prepare()
{
    if (m_begun)
        return;
    m_begun = true;
    const QString wanted = qEnvironmentVariable("LUMORET_TTS_ENGINE");
    if (wanted == QLatin1String("none")) {
        m_chosen = true;
        return;
    }
    SpeechEngines &engines = m_engines ? *m_engines : SpeechEngines::system();
    m_engines = &engines;
    const Result<QStringList> listed = engines.names();
    if (!listed) {
        fail(listed.error());
        return;
    }
    if (!wanted.isEmpty()) {
        if (!listed->contains(wanted)) {
            fail(QStringLiteral("the speech engine %1 is not installed").arg(wanted));
            return;
        }
        m_candidates = {wanted};
    } else {
        // speech-dispatcher speaks with the voice the user set up; flite needs no daemon.
        for (const QString &preferred : {QStringLiteral("speechd"), QStringLiteral("flite")}) {
            if (listed->contains(preferred))
                m_candidates.append(preferred);
        }
        for (const QString &name : *listed) {
            if (!m_candidates.contains(name))
                m_candidates.append(name);
        }
    }
    if (m_candidates.isEmpty()) {
        fail(QStringLiteral("no speech engine is installed"));
        return;
    }
    tryNext();
}

void VoiceQuizSpeaker::tryNext()
{
    while (!m_candidates.isEmpty() && m_engines) {
        m_engineName = m_candidates.takeFirst();
        const quint64 generation = ++m_generation;
        // Handled on a later turn of the event loop: an engine may tell from inside its own calls.
        m_engine = m_engines->open(m_engineName, [this, generation] {
            QTimer::singleShot(0, this, [this, generation] { engineChanged(generation); });
        });
        if (!m_engine)
            continue;
        if (m_engine->state() == TextSpeaker::State::Starting)
            return;
        settleCandidate();
        return;
    }
    fail(m_lastError.isEmpty() ? QStringLiteral("no speech engine could start") : m_lastError);
}

void VoiceQuizSpeaker::settleCandidate()
{
    if (m_engine->state() == TextSpeaker::State::Ready) {
        m_chosen = true;
        if (!m_pending.isEmpty())
            m_engine->say(std::exchange(m_pending, QString()));
        return;
    }
    const QString error = m_engine->errorText();
    if (!error.isEmpty())
        m_lastError = error;
    m_engine.reset();
    tryNext();
}

void VoiceQuizSpeaker::engineChanged(quint64 generation)
{
    if (generation != m_generation || !m_engine)
        return;
    if (!m_chosen) {
        if (m_engine->state() != TextSpeaker::State::Starting)
            settleCandidate();
        return;
    }
    // An engine that turned to its error state says nothing more, and tells of no later utterance.
    if (m_engine->state() == TextSpeaker::State::Failed) {
        failChosen();
        return;
    }
    // Finish and cancel are not told apart: either ends the speaking state, unless a newer utterance is
    // already being spoken by the time the notice is handled.
    if (!m_engine->speaking())
        finishSpeaking();
}

void VoiceQuizSpeaker::failChosen()
{
    const QString error = m_engine->errorText().trimmed();
    fail(error.isEmpty() ? QStringLiteral("the speech engine %1 stopped working").arg(m_engineName) : error);
}

void VoiceQuizSpeaker::fail(const QString &reason)
{
    m_chosen = true;
    m_engine.reset();
    m_engineName.clear();
    m_pending.clear();
    m_failure = unavailableMessage(reason);
    emit failureChanged();
    finishSpeaking();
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
    prepare();
    if (!m_chosen) {
        // The engine is still starting: it reads the latest text once it is ready.
        m_pending = text;
        setSpeaking(true);
        return;
    }
    if (m_engine && m_engine->state() == TextSpeaker::State::Failed)
        failChosen(); // its notice may still be on its way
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
    m_pending.clear();
    if (m_engine && m_chosen && m_speaking)
        m_engine->stop();
    setSpeaking(false);
}

void VoiceQuizSpeaker::finishSpeaking()
{
    setSpeaking(false);
}

#include "moc_VoiceQuizSpeaker.cpp"
