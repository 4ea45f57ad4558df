#pragma once

#include "MediaBackend.h"

#include <QObject>

// Qt Multimedia and Qt TextToSpeech behind MediaBackend, loaded by MediaPlugin on first use.
class MediaBackendPlugin : public QObject, public MediaBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MediaBackend_iid)
    Q_INTERFACES(MediaBackend)

public:
    std::unique_ptr<MediaClipPlayer> createClipPlayer(MediaClipEvents events) override;
    bool hasAudioOutput() const override;
    std::unique_ptr<AudioCapture> createAudioCapture(std::function<void()> broke) override;
    QStringList speechEngines() const override;
    std::unique_ptr<TextSpeaker> createSpeaker(const QString &engine, std::function<void()> settled) override;
};
