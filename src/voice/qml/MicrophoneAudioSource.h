#pragma once

#include "VoiceAudio.h"

#include <QAudioFormat>
#include <memory>

class QAudioSource;
class QIODevice;

// The default input device through Qt Multimedia, converted to 16 kHz mono as it arrives. Made and
// used on the recognizer's worker thread.
class MicrophoneAudioSource : public VoiceAudioSource
{
    Q_OBJECT

public:
    explicit MicrophoneAudioSource(QObject *parent = nullptr);
    ~MicrophoneAudioSource() override;
    Result<void> start() override;
    void stop() override;

    // What the screens listen to: the --voice-input file when one was given, else the microphone.
    static std::unique_ptr<VoiceAudioSource> makeDefault();

private:
    void readAvailable();

    QAudioSource *m_audio = nullptr;
    QIODevice *m_device = nullptr;
    std::unique_ptr<VoiceAudio::Converter> m_converter;
};
