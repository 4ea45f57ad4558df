#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

class QIODevice;

// What the application asks of Qt Multimedia and Qt TextToSpeech. They sit in the media plugin
// (MediaPlugin loads it on first use), so the program starts without their libraries and the
// gstreamer and pulse ones they pull. Plain C++ only: the plugin shares no code with the libraries.

// One clip's player, playing into the default audio output.
class MediaClipPlayer
{
public:
    virtual ~MediaClipPlayer() = default;
    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    // The QMediaPlayer underneath.
    virtual QObject *object() = 0;
};

struct MediaClipEvents
{
    std::function<void()> ended;
    // The player's own text, which may be empty.
    std::function<void(const QString &)> failed;
};

// The default audio input, read as raw samples.
class AudioCapture
{
public:
    enum class Status { Started, NoDevice, NotReady, OpenError, Failed };
    enum class SampleFormat { UInt8, Int16, Int32, Float };

    virtual ~AudioCapture() = default;
    // Opens the default input in the asked format, else in the device's own; bufferFrames sizes its buffer.
    virtual Status start(int sampleRate, int channels, int bufferFrames) = 0;
    // Releases the device; nothing more is reported.
    virtual void stop() = 0;
    // After a successful start: what arrives and where to read it.
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual SampleFormat sampleFormat() const = 0;
    virtual QIODevice *device() = 0;
};

// A speech engine reading text aloud.
class TextSpeaker
{
public:
    // Failed: it can't speak (speech-dispatcher's engine without its daemon, say); errorText() tells why.
    enum class State { Starting, Ready, Failed };

    virtual ~TextSpeaker() = default;
    virtual State state() const = 0;
    // The engine's own words on why it failed; may be empty.
    virtual QString errorText() const = 0;
    // Default rate, normal pitch, full volume, the user's locale when the engine has its voice.
    virtual void say(const QString &text) = 0;
    virtual void stop() = 0;
    virtual bool speaking() const = 0;
};

class MediaBackend
{
public:
    virtual ~MediaBackend() = default;
    virtual std::unique_ptr<MediaClipPlayer> createClipPlayer(MediaClipEvents events) = 0;
    virtual bool hasAudioOutput() const = 0;
    // broke: the device stopped working after a successful start.
    virtual std::unique_ptr<AudioCapture> createAudioCapture(std::function<void()> broke) = 0;
    virtual QStringList speechEngines() const = 0;
    // Null when the engine is not listed; one that can't start is returned Failed. settled: the engine
    // became ready or failed, or speaking ended or was stopped.
    virtual std::unique_ptr<TextSpeaker> createSpeaker(const QString &engine, std::function<void()> settled) = 0;
};

#define MediaBackend_iid "ulv.Lumoret.MediaBackend/1.1"
Q_DECLARE_INTERFACE(MediaBackend, MediaBackend_iid)
