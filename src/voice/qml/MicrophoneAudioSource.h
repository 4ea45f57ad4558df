#pragma once

#include "MediaBackend.h"
#include "VoiceAudio.h"

#include <memory>

// The default input device through the media plugin, converted to 16 kHz mono as it arrives. Made and
// used on the recognizer's worker thread.
class MicrophoneAudioSource : public VoiceAudioSource
{
    Q_OBJECT

public:
    static QString unavailableMessage(const QString &reason)
    {
        return QStringLiteral("The microphone isn't available: %1").arg(reason);
    }

    explicit MicrophoneAudioSource(QObject *parent = nullptr);
    ~MicrophoneAudioSource() override;
    Result<void> start() override;
    void stop() override;

    // What the screens listen to: the --voice-input file when one was given, else the microphone.
    static std::unique_ptr<VoiceAudioSource> makeDefault();

private:
    void readAvailable();

    std::unique_ptr<AudioCapture> m_capture;
    std::unique_ptr<VoiceAudio::Converter> m_converter;
};
