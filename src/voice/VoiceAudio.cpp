/*
 * Converts recorded sound to 16 kHz mono and plays WAV files as an audio source. readWav() walks
 * the file's chunks, learns the layout from the format chunk and passes the data chunk through a
 * Converter in one call. WavFileAudioSource::start() reads the whole file that way, then
 * deliverNext() hands out slices from the event loop until the samples run out or stop() is
 * called. The input path is process-wide state behind a mutex.
 */
#include "VoiceAudio.h"

#include "FilePaths.h"

#include <QCoreApplication>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VoiceAudio {

// The step is 3.0 for 48000 Hz and 0.5 for 8000 Hz. A rate of zero or less gets a harmless 1.0,
// and valid() then makes convert() return nothing.
Converter::Converter(int sampleRate, int channels, SampleKind kind)
    : m_rate(sampleRate), m_channels(channels), m_kind(kind),
      m_step(sampleRate > 0 ? double(sampleRate) / double(SampleRate) : 1.0)
{
}

int Converter::bytesPerSample(SampleKind kind)
{
    switch (kind) {
    case SampleKind::UInt8: return 1;
    case SampleKind::Int16: return 2;
    case SampleKind::Int32:
    case SampleKind::Float: return 4;
    }
    return 2;
}

// Brings each layout to the 16-bit range as a double. An 8-bit sample is unsigned around 128, so
// 128 gives 0 and 255 gives 32512. A float of 1.0 gives 32767, and a float that is not finite
// becomes silence so it cannot spoil the mix.
double Converter::sampleAt(const char *frame, int channel) const
{
    const char *p = frame + channel * bytesPerSample(m_kind);
    switch (m_kind) {
    case SampleKind::UInt8: return (double(quint8(*p)) - 128.0) * 256.0;
    case SampleKind::Int16: return double(qFromLittleEndian<qint16>(p));
    case SampleKind::Int32: return double(qFromLittleEndian<qint32>(p)) / 65536.0;
    case SampleKind::Float: {
        const quint32 bits = qFromLittleEndian<quint32>(p);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? double(value) * 32767.0 : 0.0;
    }
    }
    return 0.0;
}

QVector<qint16> Converter::convert(const char *data, qsizetype bytes)
{
    QVector<qint16> out;
    if (!valid())
        return out;
    const qsizetype frameBytes = qsizetype(bytesPerSample(m_kind)) * m_channels;
    // Integer division leaves out an incomplete last frame: 4097 bytes of 16-bit stereo are 1024
    // frames.
    const qsizetype frames = bytes / frameBytes;
    if (frames <= 0)
        return out;
    auto mono = [&](qsizetype i) {
        double sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += sampleAt(data + i * frameBytes, c);
        return sum / m_channels;
    };
    // Floats may exceed full scale: 1.5 becomes 49150 and is held at 32767 instead of wrapping
    // round.
    auto clamp = [](double v) { return qint16(std::clamp(std::lround(v), -32768L, 32767L)); };
    if (m_rate == SampleRate) {
        out.reserve(frames);
        for (qsizetype i = 0; i < frames; ++i)
            out.append(clamp(mono(i)));
        m_previous = mono(frames - 1);
        m_hasPrevious = true;
        return out;
    }
    // Linear interpolation; position -1 is the previous buffer's last frame.
    out.reserve(qsizetype(double(frames) / m_step) + 2);
    // Each output lies between two input frames. At 48000 Hz with 4 frames, position 0 gives one
    // sample and position 3 waits, because its right neighbour is in the next buffer.
    while (m_position < double(frames - 1) || (m_position <= double(frames - 1) && frames == 1)) {
        const double pos = m_position;
        const qsizetype left = qsizetype(std::floor(pos));
        const double t = pos - double(left);
        const double a = left < 0 ? (m_hasPrevious ? m_previous : mono(0)) : mono(left);
        const double b = mono(std::min<qsizetype>(left + 1, frames - 1));
        out.append(clamp(a + (b - a) * t));
        m_position += m_step;
        if (frames == 1)
            break;
    }
    // Makes the position relative to the next buffer. In the 4-frame example 3 becomes -1, so the
    // next call starts exactly on the frame saved in m_previous.
    m_position -= double(frames);
    m_previous = mono(frames - 1);
    m_hasPrevious = true;
    return out;
}

Result<QVector<qint16>> readWav(const QString &path)
{
    // About 25 minutes of CD-quality stereo: a demo recording fits many times over, a device never ends.
    constexpr qint64 MaxRecordingBytes = 256 * 1024 * 1024;
    const Result<QByteArray> read = FilePaths::readRegular(path, MaxRecordingBytes);
    if (!read)
        return read.failure();
    const QByteArray &bytes = *read;
    const Failure notWav{QCoreApplication::translate("VoiceAudio", "The recording is not a WAV file this program can read.")};
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return notWav;
    int format = 0, channels = 0, rate = 0, bits = 0;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        const qsizetype body = pos + 8;
        // A chunk may claim more bytes than the file holds, as in a cut-off recording; only those
        // present are used.
        const qsizetype available = std::min<qsizetype>(qsizetype(size), bytes.size() - body);
        if (id == "fmt " && available >= 16) {
            const char *f = bytes.constData() + body;
            format = qFromLittleEndian<quint16>(f);
            channels = qFromLittleEndian<quint16>(f + 2);
            rate = int(qFromLittleEndian<quint32>(f + 4));
            bits = qFromLittleEndian<quint16>(f + 14);
            if (format == 0xFFFE && available >= 26) // extensible: the sub-format's first two bytes
                format = qFromLittleEndian<quint16>(f + 24);
        } else if (id == "data") {
            // The format chunk must come before the data. Otherwise format is still 0, no layout
            // matches and the file is refused.
            SampleKind kind;
            if (format == 1 && bits == 8)
                kind = SampleKind::UInt8;
            else if (format == 1 && bits == 16)
                kind = SampleKind::Int16;
            else if (format == 1 && bits == 32)
                kind = SampleKind::Int32;
            else if (format == 3 && bits == 32)
                kind = SampleKind::Float;
            else
                return notWav;
            // A rate too large for int turns negative in the cast above and is refused here too.
            if (channels <= 0 || channels > 16 || rate < 1000 || rate > 384000)
                return notWav;
            Converter converter(rate, channels, kind);
            return converter.convert(bytes.constData() + body, available);
        }
        // Chunks are padded to an even length: a body of 5 bytes moves the position on by 6.
        pos = body + qsizetype(size) + (size & 1);
    }
    return notWav;
}

namespace {
QMutex inputMutex;
QString inputPath;
} // namespace

void setInputFile(const QString &path)
{
    // The lock lets one thread set the path while another copies it.
    QMutexLocker lock(&inputMutex);
    inputPath = path;
}

QString inputFile()
{
    QMutexLocker lock(&inputMutex);
    return inputPath;
}

} // namespace VoiceAudio

WavFileAudioSource::WavFileAudioSource(const QString &path, QObject *parent, int bufferFrames)
    : VoiceAudioSource(parent), m_path(path), m_bufferFrames(std::max(bufferFrames, 1))
{
}

Result<void> WavFileAudioSource::start()
{
    auto samples = VoiceAudio::readWav(m_path);
    if (!samples)
        return samples.failure();
    m_samples = std::move(*samples);
    m_offset = 0;
    m_running = true;
    // Delivery begins on a later event-loop turn, so no signal is emitted from inside start().
    // With this as context, the call is dropped if the source is destroyed first.
    QTimer::singleShot(0, this, &WavFileAudioSource::deliverNext);
    return {};
}

void WavFileAudioSource::stop()
{
    // A delivery already queued still runs, but sees the flag and returns without emitting.
    m_running = false;
}

void WavFileAudioSource::deliverNext()
{
    if (!m_running)
        return;
    if (m_offset >= m_samples.size()) {
        // Cleared before the signal, so a slot that starts the source again is not undone.
        m_running = false;
        emit finished();
        return;
    }
    // 5000 samples in buffers of 2048 go out as 2048, 2048 and 904; a fourth turn then emits
    // finished().
    const qsizetype n = std::min<qsizetype>(m_bufferFrames, m_samples.size() - m_offset);
    const QVector<qint16> buffer = m_samples.mid(m_offset, n);
    m_offset += n;
    emit samples(buffer);
    QTimer::singleShot(0, this, &WavFileAudioSource::deliverNext);
}

#include "moc_VoiceAudio.cpp"
