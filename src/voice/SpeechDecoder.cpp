/*
 * Turns 16 kHz samples into text through pocketsphinx functions looked up at run time. create()
 * checks the model files, fetches the function table, then builds a configuration and from it a
 * decoder; a failure on the way frees what was already made. After that a caller repeats start(),
 * process() until it returns true (or end() when the input stops), and hypothesis(). The function
 * table is shared by all decoders of one library name, while the handles belong to a single
 * decoder.
 */
#include "SpeechDecoder.h"

#include "LateLibrary.h"
#include "VoiceQuizSpeechRecognizer.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <optional>

#include <pocketsphinx.h>

namespace {

// pocketsphinx and its BLAS are loaded on the first decoder, not at start: most runs never recognise speech.
struct Sphinx
{
    // decltype takes the signatures from the pocketsphinx header without referring to the
    // functions themselves, so the program does not need the library to link or start.
    decltype(&::ps_args) args = nullptr;
    decltype(&::cmd_ln_init) cmdLnInit = nullptr;
    decltype(&::cmd_ln_free_r) cmdLnFree = nullptr;
    decltype(&::ps_init) init = nullptr;
    decltype(&::ps_free) free = nullptr;
    decltype(&::ps_start_utt) startUtt = nullptr;
    decltype(&::ps_process_raw) processRaw = nullptr;
    decltype(&::ps_get_in_speech) inSpeech = nullptr;
    decltype(&::ps_end_utt) endUtt = nullptr;
    decltype(&::ps_get_hyp) hyp = nullptr;

    // Null when the library or one of its functions is missing. Kept for the process once loaded: the table
    // is never destroyed, so a decoder still ending at exit can use it, and it stays reachable for the leak
    // checker (a hash destroyed at exit left the entries it pointed to as leaks).
    static const Sphinx *load(const QString &libraryName)
    {
        static QMutex mutex;
        // An entry without a value records a failed load, so the same name is not tried again in
        // this process. Map nodes do not move on later inserts, which keeps the returned pointers
        // valid.
        static auto *const loaded = new std::map<QString, std::optional<Sphinx>>;
        QMutexLocker lock(&mutex);
        if (const auto found = loaded->find(libraryName); found != loaded->end())
            return found->second ? &*found->second : nullptr;
        Sphinx sphinx;
        QLibrary library(libraryName, 3);
        using LateLibrary::bind;
        // The && chain stops at the first missing function. Only a completely filled table is
        // stored, so callers need not check single pointers.
        const bool ok = library.load() && bind(library, sphinx.args, "ps_args")
                        && bind(library, sphinx.cmdLnInit, "cmd_ln_init")
                        && bind(library, sphinx.cmdLnFree, "cmd_ln_free_r") && bind(library, sphinx.init, "ps_init")
                        && bind(library, sphinx.free, "ps_free") && bind(library, sphinx.startUtt, "ps_start_utt")
                        && bind(library, sphinx.processRaw, "ps_process_raw")
                        && bind(library, sphinx.inSpeech, "ps_get_in_speech")
                        && bind(library, sphinx.endUtt, "ps_end_utt") && bind(library, sphinx.hyp, "ps_get_hyp");
        // QLibrary's destructor does not unload, so a library lacking a function is dropped here,
        // while a good one stays loaded after this local object is gone.
        if (!ok && library.isLoaded())
            library.unload();
        std::optional<Sphinx> &slot = (*loaded)[libraryName];
        if (ok)
            slot = sphinx;
        return slot ? &*slot : nullptr;
    }
};

} // namespace

// Owns the C objects of one decoder. The null checks let create() return halfway, for example with
// a configuration but no decoder. The decoder goes first because it was built from the
// configuration.
struct SpeechDecoder::Handles
{
    const Sphinx *sphinx = nullptr;
    cmd_ln_t *config = nullptr;
    ps_decoder_t *decoder = nullptr;
    ~Handles()
    {
        if (decoder)
            sphinx->free(decoder);
        if (config)
            sphinx->cmdLnFree(config);
    }
};

SpeechDecoder::SpeechDecoder(std::unique_ptr<Handles> handles) : m_handles(std::move(handles)) {}

// Defined here because Handles is incomplete in the header, where unique_ptr could not delete it.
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

// Checks only that the files exist; for the acoustic model the mdef file stands for its whole
// folder. Damaged contents show up later, when create() initialises the decoder.
bool SpeechDecoder::hasModel(const QString &folder)
{
    return QFileInfo(acousticModel(folder) + QStringLiteral("/mdef")).isFile() && QFileInfo(languageModel(folder)).isFile()
           && QFileInfo(dictionary(folder)).isFile();
}

QString SpeechDecoder::defaultLibrary()
{
    return QStringLiteral("pocketsphinx");
}

Result<std::unique_ptr<SpeechDecoder>> SpeechDecoder::create(const QString &modelFolder, const QString &library)
{
    // Tested before the library, so when both are missing the user is told about the model.
    if (!hasModel(modelFolder))
        return Failure{VoiceQuizSpeechRecognizer::missingModelMessage()};
    const Failure unavailable{VoiceQuizSpeechRecognizer::unavailableMessage()};
    const Sphinx *sphinx = Sphinx::load(library);
    if (!sphinx)
        return unavailable;
    // The encoded paths are kept in named variables because the configuration call receives bare
    // pointers into them.
    const QByteArray hmm = QFile::encodeName(acousticModel(modelFolder));
    const QByteArray lm = QFile::encodeName(languageModel(modelFolder));
    const QByteArray dict = QFile::encodeName(dictionary(modelFolder));
    auto handles = std::make_unique<Handles>();
    // Set before anything is created, since the destructor frees through this table.
    handles->sphinx = sphinx;
    // The decoder's progress lines would flood standard output; diagnostics there are ours.
    handles->config = sphinx->cmdLnInit(nullptr, sphinx->args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                  dict.constData(), "-logfn", "/dev/null", nullptr);
    if (!handles->config)
        return unavailable;
    handles->decoder = sphinx->init(handles->config);
    if (!handles->decoder)
        return unavailable;
    // The constructor is private, so make_unique cannot be used.
    return std::unique_ptr<SpeechDecoder>(new SpeechDecoder(std::move(handles)));
}

void SpeechDecoder::start()
{
    m_handles->sphinx->startUtt(m_handles->decoder);
    m_inUtterance = true;
    // Cleared for each utterance, so that silence before the first word does not end it.
    m_heardSpeech = false;
}

// For buffers of silence, speech, speech, silence this returns false, false, false, true. After
// the true, further samples are ignored until start() is called again.
bool SpeechDecoder::process(const QVector<qint16> &samples)
{
    if (!m_inUtterance || samples.isEmpty())
        return false;
    // The two FALSE arguments ask for the search to run now and say that the buffer is only part
    // of an utterance.
    m_handles->sphinx->processRaw(m_handles->decoder, samples.constData(), size_t(samples.size()), FALSE, FALSE);
    const bool inSpeech = m_handles->sphinx->inSpeech(m_handles->decoder) != 0;
    if (inSpeech) {
        m_heardSpeech = true;
        return false;
    }
    if (!m_heardSpeech)
        return false;
    m_handles->sphinx->endUtt(m_handles->decoder);
    m_inUtterance = false;
    return true;
}

// Does nothing when process() has already ended the utterance, so it can be called whenever the
// input stops.
void SpeechDecoder::end()
{
    if (!m_inUtterance)
        return;
    m_handles->sphinx->endUtt(m_handles->decoder);
    m_inUtterance = false;
}

QString SpeechDecoder::hypothesis() const
{
    int32 score = 0;
    // The text belongs to the decoder and is copied into the QString; the score is needed only for
    // the call.
    const char *text = m_handles->sphinx->hyp(m_handles->decoder, &score);
    return text ? QString::fromUtf8(text).trimmed() : QString();
}
