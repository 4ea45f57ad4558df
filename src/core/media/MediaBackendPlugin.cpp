/*
 * Puts Qt's player, audio input and speech engine behind the small interfaces of MediaBackend. The
 * plugin's create functions hand out one adapter per call, owned by the caller, and each adapter
 * owns the Qt object it drives. News travels back through the callbacks given at creation, which
 * may be empty. Each adapter cuts its signal connections before it stops its Qt object, so tearing
 * one down does not call back into an owner that may be going away.
 */
#include "MediaBackendPlugin.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QLocale>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTextToSpeech>

namespace {

class ClipPlayer : public MediaClipPlayer
{
public:
    explicit ClipPlayer(MediaClipEvents events)
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [ended = std::move(events.ended)](QMediaPlayer::MediaStatus status) {
                             // Of the media statuses only the end of the clip is passed on;
                             // loading and buffering changes are ignored.
                             if (status == QMediaPlayer::EndOfMedia && ended)
                                 ended();
                         });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [failed = std::move(events.failed)](QMediaPlayer::Error, const QString &text) {
                             if (failed)
                                 failed(text);
                         });
    }
    ~ClipPlayer() override
    {
        // Nothing is reported from a player on its way out.
        m_player.disconnect();
        m_player.stop();
    }

    void setSource(const QUrl &url) override { m_player.setSource(url); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void setPosition(qint64 milliseconds) override { m_player.setPosition(milliseconds); }
    QObject *object() override { return &m_player; }

private:
    QAudioOutput m_output; // outlives the player that plays into it
    QMediaPlayer m_player;
};

class Capture : public AudioCapture
{
public:
    explicit Capture(std::function<void()> broke) : m_broke(std::move(broke)) {}
    ~Capture() override { stop(); }

    // Opens the default input and tries the requested format first. The device may end up running
    // in another format, so after Started the caller has to read sampleRate(), channels() and
    // sampleFormat() instead of assuming its own values.
    Status start(int sampleRate, int channels, int bufferFrames) override
    {
        // A second start replaces the first; without this the earlier source would be left running
        // with nothing pointing to it.
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        // No default device means NoDevice only if there are no inputs at all. If some are listed,
        // the answer is NotReady.
        if (device.isNull())
            return QMediaDevices::audioInputs().isEmpty() ? Status::NoDevice : Status::NotReady;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        if (format.sampleRate() <= 0 || format.channelCount() <= 0)
            return Status::NotReady;
        // Only these four sample layouts have a counterpart in SampleFormat. An unknown one is
        // turned down before a source is created.
        switch (format.sampleFormat()) {
        case QAudioFormat::UInt8: m_sampleFormat = SampleFormat::UInt8; break;
        case QAudioFormat::Int16: m_sampleFormat = SampleFormat::Int16; break;
        case QAudioFormat::Int32: m_sampleFormat = SampleFormat::Int32; break;
        case QAudioFormat::Float: m_sampleFormat = SampleFormat::Float; break;
        default: return Status::NotReady;
        }
        m_format = format;
        m_audio = new QAudioSource(device, format);
        // The size is wanted in bytes and has to be set before start(). For 1024 frames of 16-bit
        // stereo, at 4 bytes a frame, that is 4096 bytes.
        m_audio->setBufferSize(bufferFrames * format.bytesPerFrame());
        m_device = m_audio->start();
        if (!m_device || m_audio->error() != QAudio::NoError) {
            // The error is read before stop(), which clears m_audio.
            const Status status = m_audio->error() == QAudio::OpenError ? Status::OpenError : Status::Failed;
            stop();
            return status;
        }
        // Connected only once the start has succeeded, so a failed start is told by its status
        // alone and not by m_broke too. An underrun is not treated as a break.
        QObject::connect(m_audio, &QAudioSource::stateChanged, m_audio, [this](QAudio::State) {
            if (m_audio && m_audio->error() != QAudio::NoError && m_audio->error() != QAudio::UnderrunError
                && m_broke)
                m_broke();
        });
        return Status::Started;
    }

    void stop() override
    {
        if (!m_audio)
            return;
        // Disconnecting first keeps the state change caused by stop() from reaching m_broke. The
        // source is deleted later because stop() may be called from inside its own stateChanged
        // signal, through m_broke. m_device belongs to the source, so it is dropped with it and
        // must not be used or deleted afterwards.
        m_audio->disconnect();
        m_audio->stop();
        m_audio->deleteLater();
        m_audio = nullptr;
        m_device = nullptr;
    }

    int sampleRate() const override { return m_format.sampleRate(); }
    int channels() const override { return m_format.channelCount(); }
    SampleFormat sampleFormat() const override { return m_sampleFormat; }
    QIODevice *device() override { return m_device; }

private:
    std::function<void()> m_broke;
    QAudioSource *m_audio = nullptr;
    QIODevice *m_device = nullptr;
    QAudioFormat m_format;
    SampleFormat m_sampleFormat = SampleFormat::Int16;
};

class Speaker : public TextSpeaker
{
public:
    Speaker(const QString &engine, std::function<void()> settled) : m_engine(engine)
    {
        QObject::connect(&m_engine, &QTextToSpeech::stateChanged, &m_engine,
                         [settled = std::move(settled)](QTextToSpeech::State state) {
                             // The engine goes back to Ready when speech ends or is stopped, and
                             // to Error when it fails; both count as settled.
                             if ((state == QTextToSpeech::Ready || state == QTextToSpeech::Error) && settled)
                                 settled();
                         });
    }
    ~Speaker() override
    {
        m_engine.disconnect();
        m_engine.stop(QTextToSpeech::BoundaryHint::Immediate);
    }

    // Qt 6.4's engines connect as they are made: none is ever still starting.
    State state() const override
    {
        return m_engine.state() == QTextToSpeech::Error ? State::Failed : State::Ready;
    }
    QString errorText() const override { return m_engine.errorString(); }

    void say(const QString &text) override
    {
        // For Qt, 0.0 is the normal rate and pitch on a scale from -1.0 to 1.0, and 1.0 is full
        // volume.
        m_engine.setRate(0.0);
        m_engine.setPitch(0.0);
        m_engine.setVolume(1.0);
        const QLocale locale;
        // The application's default locale is set only if the engine lists it; otherwise the
        // engine keeps the locale it has.
        if (m_engine.availableLocales().contains(locale))
            m_engine.setLocale(locale);
        m_engine.say(text);
    }
    void stop() override { m_engine.stop(QTextToSpeech::BoundaryHint::Immediate); }
    bool speaking() const override { return m_engine.state() == QTextToSpeech::Speaking; }

private:
    QTextToSpeech m_engine;
};

} // namespace

std::unique_ptr<MediaClipPlayer> MediaBackendPlugin::createClipPlayer(MediaClipEvents events)
{
    return std::make_unique<ClipPlayer>(std::move(events));
}

bool MediaBackendPlugin::hasAudioOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

std::unique_ptr<AudioCapture> MediaBackendPlugin::createAudioCapture(std::function<void()> broke)
{
    return std::make_unique<Capture>(std::move(broke));
}

QStringList MediaBackendPlugin::speechEngines() const
{
    return QTextToSpeech::availableEngines();
}

std::unique_ptr<TextSpeaker> MediaBackendPlugin::createSpeaker(const QString &engine, std::function<void()> settled)
{
    // An engine name that is not available gives a null pointer, so callers must check the result
    // before use.
    if (!QTextToSpeech::availableEngines().contains(engine))
        return nullptr;
    return std::make_unique<Speaker>(engine, std::move(settled));
}
