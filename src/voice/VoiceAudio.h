#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

#include "Result.h"

// What the recognizer listens to: 16 kHz mono signed 16-bit samples, delivered in buffers. A source is
// made on the recognizer's worker thread and lives there; start() and stop() run on that thread.
class VoiceAudioSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the input and begins delivering; the failure is the user-facing message.
    virtual Result<void> start() = 0;
    // Stops delivering; nothing is emitted afterwards. Safe at any time.
    virtual void stop() = 0;

signals:
    void samples(const QVector<qint16> &buffer);
    // The input has no more to give (a file's end).
    void finished();
    // The input broke off while running.
    void failed(const QString &message);
};

using VoiceAudioSourceFactory = std::function<std::unique_ptr<VoiceAudioSource>()>;

namespace VoiceAudio {

constexpr int SampleRate = 16000;
// Buffers of this many frames go to the recognizer from the microphone.
constexpr int BufferFrames = 1024;
// A file goes in as pocketsphinx_continuous reads one, so both hear a recording the same way.
constexpr int FileBufferFrames = 2048;

// The sample layouts the microphone and the files come in.
enum class SampleKind { UInt8, Int16, Int32, Float };

// Mixes interleaved frames down to mono and resamples them to 16 kHz, keeping its place between buffers
// so a stream converts the same whatever its buffer sizes.
class Converter
{
public:
    Converter(int sampleRate, int channels, SampleKind kind);
    bool valid() const { return m_rate > 0 && m_channels > 0; }
    QVector<qint16> convert(const char *data, qsizetype bytes);
    static int bytesPerSample(SampleKind kind);

private:
    double sampleAt(const char *frame, int channel) const;

    int m_rate;
    int m_channels;
    SampleKind m_kind;
    double m_step;          // input frames per output sample
    double m_position = 0;  // of the next output sample, relative to the first frame of the next buffer
    double m_previous = 0;  // the last frame of the previous buffer (mono)
    bool m_hasPrevious = false;
};

// A whole WAV file (PCM 8/16/32-bit or 32-bit float, any rate and channel count) as 16 kHz mono.
Result<QVector<qint16>> readWav(const QString &path);

// The file that the --voice-input option names, heard in place of the microphone; empty: none.
void setInputFile(const QString &path);
QString inputFile();

} // namespace VoiceAudio

// A WAV file played into the recognizer as fast as the worker takes it, one buffer per event-loop turn.
class WavFileAudioSource : public VoiceAudioSource
{
    Q_OBJECT

public:
    // bufferFrames: how much goes to the recognizer at a time.
    explicit WavFileAudioSource(const QString &path, QObject *parent = nullptr,
                                int bufferFrames = VoiceAudio::FileBufferFrames);
    Result<void> start() override;
    void stop() override;

private:
    void deliverNext();

    QString m_path;
    QVector<qint16> m_samples;
    qsizetype m_offset = 0;
    int m_bufferFrames;
    bool m_running = false;
};
