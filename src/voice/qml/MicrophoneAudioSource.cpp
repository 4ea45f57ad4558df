/*
 * Delivers microphone audio to the recognizer as 16-bit samples. start() opens a capture through
 * the media backend, builds a converter for the format the device really has and from then on
 * converts whatever arrives. Trouble while opening is returned from start() as a sentence for the
 * student; trouble afterwards comes through the failed signal.
 */
#include "MicrophoneAudioSource.h"

#include "MediaPlugin.h"
#include "VoiceQuizSpeechRecognizer.h"

#include <QIODevice>

MicrophoneAudioSource::MicrophoneAudioSource(QObject *parent) : VoiceAudioSource(parent) {}

MicrophoneAudioSource::~MicrophoneAudioSource()
{
    stop();
}

std::unique_ptr<VoiceAudioSource> MicrophoneAudioSource::makeDefault()
{
    const QString file = VoiceAudio::inputFile();
    if (!file.isEmpty())
        return std::make_unique<WavFileAudioSource>(file);
    return std::make_unique<MicrophoneAudioSource>();
}

Result<void> MicrophoneAudioSource::start()
{
    // A repeated start drops the earlier capture first, so two never run side by side.
    stop();
    const Result<MediaBackend *> media = MediaPlugin::backend();
    if (!media)
        return Failure{unavailableMessage(media.error())};
    m_capture = (*media)->createAudioCapture([this] {
        emit failed(tr("The microphone stopped working."));
    });
    switch (m_capture->start(VoiceAudio::SampleRate, 1, VoiceAudio::BufferFrames)) {
    case AudioCapture::Status::Started: break;
    case AudioCapture::Status::NoDevice:
        // Each failing case drops the capture, so stop() and readAvailable() find none.
        m_capture.reset();
        return Failure{VoiceQuizSpeechRecognizer::noMicrophoneMessage()};
    case AudioCapture::Status::NotReady:
        m_capture.reset();
        return Failure{VoiceQuizSpeechRecognizer::microphoneNotReadyMessage()};
    case AudioCapture::Status::OpenError:
        m_capture.reset();
        return Failure{tr("The microphone could not be opened.")};
    case AudioCapture::Status::Failed:
        m_capture.reset();
        return Failure{tr("The microphone stopped working.")};
    }
    // The rate, channels and format asked for are only a request; the converter is built from what
    // the capture reports after starting.
    VoiceAudio::SampleKind kind = VoiceAudio::SampleKind::Int16;
    switch (m_capture->sampleFormat()) {
    case AudioCapture::SampleFormat::UInt8: kind = VoiceAudio::SampleKind::UInt8; break;
    case AudioCapture::SampleFormat::Int16: kind = VoiceAudio::SampleKind::Int16; break;
    case AudioCapture::SampleFormat::Int32: kind = VoiceAudio::SampleKind::Int32; break;
    case AudioCapture::SampleFormat::Float: kind = VoiceAudio::SampleKind::Float; break;
    }
    m_converter = std::make_unique<VoiceAudio::Converter>(m_capture->sampleRate(), m_capture->channels(), kind);
    connect(m_capture->device(), &QIODevice::readyRead, this, &MicrophoneAudioSource::readAvailable);
    return {};
}

void MicrophoneAudioSource::stop()
{
    if (!m_capture)
        return;
    // Disconnected before the capture goes, so its teardown cannot call back into readAvailable().
    if (QIODevice *device = m_capture->device())
        disconnect(device, nullptr, this, nullptr);
    m_capture.reset();
}

void MicrophoneAudioSource::readAvailable()
{
    if (!m_capture || !m_capture->device() || !m_converter)
        return;
    const QByteArray bytes = m_capture->device()->readAll();
    // The local name hides the signal of the same name, hence the this-> in the emit.
    const QVector<qint16> samples = m_converter->convert(bytes.constData(), bytes.size());
    if (!samples.isEmpty())
        emit this->samples(samples);
}
