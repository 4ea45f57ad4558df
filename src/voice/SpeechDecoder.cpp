#include "SpeechDecoder.h"

#include <QDir>
#include <QFileInfo>

#include <pocketsphinx.h>

struct SpeechDecoder::Handles
{
    cmd_ln_t *config = nullptr;
    ps_decoder_t *decoder = nullptr;
    ~Handles()
    {
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }
};

SpeechDecoder::SpeechDecoder(std::unique_ptr<Handles> handles) : m_handles(std::move(handles)) {}

SpeechDecoder::~SpeechDecoder() = default;

QString SpeechDecoder::defaultModelFolder()
{
    return QStringLiteral("/usr/share/pocketsphinx/model/en-us");
}

namespace {
QString acousticModel(const QString &folder) { return folder + QStringLiteral("/en-us"); }
QString languageModel(const QString &folder) { return folder + QStringLiteral("/en-us.lm.bin"); }
QString dictionary(const QString &folder) { return folder + QStringLiteral("/cmudict-en-us.dict"); }
} // namespace

bool SpeechDecoder::hasModel(const QString &folder)
{
    return QFileInfo(acousticModel(folder) + QStringLiteral("/mdef")).isFile() && QFileInfo(languageModel(folder)).isFile()
           && QFileInfo(dictionary(folder)).isFile();
}

Result<std::unique_ptr<SpeechDecoder>> SpeechDecoder::create(const QString &modelFolder)
{
    const Failure unavailable{QStringLiteral("Speech recognition is currently unavailable.")};
    if (!hasModel(modelFolder))
        return unavailable;
    const QByteArray hmm = QFile::encodeName(acousticModel(modelFolder));
    const QByteArray lm = QFile::encodeName(languageModel(modelFolder));
    const QByteArray dict = QFile::encodeName(dictionary(modelFolder));
    auto handles = std::make_unique<Handles>();
    // The decoder's progress lines would flood standard output; diagnostics there are ours.
    handles->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                  dict.constData(), "-logfn", "/dev/null", nullptr);
    if (!handles->config)
        return unavailable;
    handles->decoder = ps_init(handles->config);
    if (!handles->decoder)
        return unavailable;
    return std::unique_ptr<SpeechDecoder>(new SpeechDecoder(std::move(handles)));
}

void SpeechDecoder::start()
{
    ps_start_utt(m_handles->decoder);
    m_inUtterance = true;
    m_heardSpeech = false;
}

bool SpeechDecoder::process(const QVector<qint16> &samples)
{
    if (!m_inUtterance || samples.isEmpty())
        return false;
    ps_process_raw(m_handles->decoder, samples.constData(), size_t(samples.size()), FALSE, FALSE);
    const bool inSpeech = ps_get_in_speech(m_handles->decoder) != 0;
    if (inSpeech) {
        m_heardSpeech = true;
        return false;
    }
    if (!m_heardSpeech)
        return false;
    ps_end_utt(m_handles->decoder);
    m_inUtterance = false;
    return true;
}

void SpeechDecoder::end()
{
    if (!m_inUtterance)
        return;
    ps_end_utt(m_handles->decoder);
    m_inUtterance = false;
}

QString SpeechDecoder::hypothesis() const
{
    int32 score = 0;
    const char *text = ps_get_hyp(m_handles->decoder, &score);
    return text ? QString::fromUtf8(text).trimmed() : QString();
}
