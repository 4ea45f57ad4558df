#include "MicrophoneAudioSource.h"

#include "VoiceQuizSpeechRecognizer.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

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
    const Failure notReady{VoiceQuizSpeechRecognizer::microphoneNotReadyMessage()};
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return QMediaDevices::audioInputs().isEmpty() ? Failure{VoiceQuizSpeechRecognizer::noMicrophoneMessage()}
                                                       : notReady;
    QAudioFormat format;
    format.setSampleRate(VoiceAudio::SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    if (format.sampleRate() <= 0 || format.channelCount() <= 0)
        return notReady;
    VoiceAudio::SampleKind kind;
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8: kind = VoiceAudio::SampleKind::UInt8; break;
    case QAudioFormat::Int16: kind = VoiceAudio::SampleKind::Int16; break;
    case QAudioFormat::Int32: kind = VoiceAudio::SampleKind::Int32; break;
    case QAudioFormat::Float: kind = VoiceAudio::SampleKind::Float; break;
    default: return notReady;
    }
    m_converter = std::make_unique<VoiceAudio::Converter>(format.sampleRate(), format.channelCount(), kind);
    m_audio = new QAudioSource(device, format, this);
    m_audio->setBufferSize(VoiceAudio::BufferFrames * format.bytesPerFrame());
    m_device = m_audio->start();
    if (!m_device || m_audio->error() != QAudio::NoError) {
        const QString message = m_audio->error() == QAudio::OpenError
                                    ? QStringLiteral("The microphone could not be opened.")
                                    : QStringLiteral("The microphone stopped working.");
        stop();
        return Failure{message};
    }
    connect(m_device, &QIODevice::readyRead, this, &MicrophoneAudioSource::readAvailable);
    connect(m_audio, &QAudioSource::stateChanged, this, [this](QAudio::State) {
        if (m_audio && m_audio->error() != QAudio::NoError && m_audio->error() != QAudio::UnderrunError)
            emit failed(QStringLiteral("The microphone stopped working."));
    });
    return {};
}

void MicrophoneAudioSource::stop()
{
    if (!m_audio)
        return;
    if (m_device)
        disconnect(m_device, nullptr, this, nullptr);
    disconnect(m_audio, nullptr, this, nullptr);
    m_audio->stop();
    m_audio->deleteLater();
    m_audio = nullptr;
    m_device = nullptr;
}

void MicrophoneAudioSource::readAvailable()
{
    if (!m_device || !m_converter)
        return;
    const QByteArray bytes = m_device->readAll();
    const QVector<qint16> samples = m_converter->convert(bytes.constData(), bytes.size());
    if (!samples.isEmpty())
        emit this->samples(samples);
}
