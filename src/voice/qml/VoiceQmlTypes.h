/*
 * Makes the voice quiz known to QML. The screen state is the only type here that QML may create,
 * and adds just the choice of audio source; the structs after it hold no data and register
 * existing classes by name.
 */
#pragma once

#include "MicrophoneAudioSource.h"
#include "VoiceQuiz.h"

#include <QtQml/qqml.h>

// The screen's state for QML: the logic class, listening to the microphone (or the --voice-input file).
class VoiceQuizScreenState : public VoiceQuiz
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VoiceQuiz)

public:
    explicit VoiceQuizScreenState(QObject *parent = nullptr) : VoiceQuiz(parent)
    {
        // The function is passed, not a source: it is called on the worker thread at each session,
        // so the input is opened only then.
        speech()->setSourceFactory(&MicrophoneAudioSource::makeDefault);
    }
};

// Registering from outside keeps QML includes out of the class's own header.
struct VoiceQuizSpeechRecognizerForeign
{
    Q_GADGET
    QML_FOREIGN(VoiceQuizSpeechRecognizer)
    QML_NAMED_ELEMENT(VoiceQuizSpeechRecognizer)
    QML_UNCREATABLE("made by VoiceQuiz")
};

struct VoiceQuizSpeakerForeign
{
    Q_GADGET
    QML_FOREIGN(VoiceQuizSpeaker)
    QML_NAMED_ELEMENT(VoiceQuizSpeaker)
    QML_UNCREATABLE("made by VoiceQuiz")
};

struct VoiceResultsModelForeign
{
    Q_GADGET
    QML_FOREIGN(VoiceResultsModel)
    QML_NAMED_ELEMENT(VoiceResultsModel)
    QML_UNCREATABLE("made by VoiceQuiz")
};

struct VoiceQuizIntroForeign
{
    Q_GADGET
    QML_FOREIGN(VoiceQuizIntro)
    QML_NAMED_ELEMENT(VoiceQuizIntro)
    QML_UNCREATABLE("made by VoiceQuiz")
};

struct VoiceQuizCompletionForeign
{
    Q_GADGET
    QML_FOREIGN(VoiceQuizCompletion)
    QML_NAMED_ELEMENT(VoiceQuizCompletion)
    QML_UNCREATABLE("made by VoiceQuiz")
};
