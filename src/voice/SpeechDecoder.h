#pragma once

#include "Result.h"

#include <QString>
#include <QVector>

#include <memory>

// One pocketsphinx decoder over the US English model Debian ships (the only one it packages). Not
// thread-safe: one thread uses it at a time. Utterances end where the decoder's voice detection hears
// speech stop, as pocketsphinx_continuous splits a recording.
class SpeechDecoder
{
public:
    ~SpeechDecoder();
    SpeechDecoder(const SpeechDecoder &) = delete;
    SpeechDecoder &operator=(const SpeechDecoder &) = delete;

    // The Debian package of the model, which Lumoret's package only recommends.
    static constexpr const char *modelPackage = "pocketsphinx-en-us";
    // The model of that package.
    static QString defaultModelFolder();
    // Whether the folder holds an acoustic model, a language model and a dictionary.
    static bool hasModel(const QString &folder);
    // The pocketsphinx library, loaded by the first decoder made.
    static QString defaultLibrary();
    // Loads the model; fails when it or the library is missing or broken (naming the package to install when
    // the model is missing).
    static Result<std::unique_ptr<SpeechDecoder>> create(const QString &modelFolder,
                                                         const QString &library = defaultLibrary());

    // Begins an utterance.
    void start();
    // Feeds 16 kHz mono samples. Returns true when the utterance just ended (speech heard, then silence);
    // its text is then in hypothesis() and a new utterance must be started to go on.
    bool process(const QVector<qint16> &samples);
    // Ends the utterance at the end of the input.
    void end();
    // The best text so far (or the final text after an end); empty when nothing was recognised.
    QString hypothesis() const;
    // Whether speech was heard in the current utterance.
    bool heardSpeech() const { return m_heardSpeech; }

private:
    struct Handles;
    explicit SpeechDecoder(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> m_handles;
    bool m_inUtterance = false;
    bool m_heardSpeech = false;
};
