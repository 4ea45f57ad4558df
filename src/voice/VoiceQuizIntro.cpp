/*
 * Supplies the intro view's question count, start condition and permission notice from the run and
 * the recognizer.
 */
#include "VoiceQuizIntro.h"

#include "VoiceQuizSpeechRecognizer.h"

QString VoiceQuizIntro::questionCountText() const
{
    const int count = m_run ? int(m_run->questions().size()) : 0;
    // Only a count of one is singular: "1 question", but "0 questions".
    return QStringLiteral("%1 question%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

bool VoiceQuizIntro::canStart() const
{
    return m_run && !m_run->questions().isEmpty() && !m_checkingModel;
}

QString VoiceQuizIntro::permissionText() const
{
    if (!m_speech.authorizationDenied())
        return {};
    // The recognizer's own message wins over the general one.
    return m_speech.errorMessage().isEmpty()
               ? tr("Microphone and speech recognition permission is required.")
               : m_speech.errorMessage();
}

#include "moc_VoiceQuizIntro.cpp"
