#pragma once

#include "MediaBackend.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class SpeechEngines;

// Reads quiz questions aloud through a speech engine and says whether it is speaking. The engine is the
// first that is ready of speechd, flite and then any other listed: speech-dispatcher's may fail for want
// of its daemon while flite works. An engine still starting is waited for. With none ready it stays
// silent (speaking turns on and off again at once), failure() says why once, and the screen's text is all
// the student gets. An engine that fails after it was chosen (flite without a sound device) counts the same.
class VoiceQuizSpeaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)

public:
    static QString unavailableMessage(const QString &reason);

    explicit VoiceQuizSpeaker(QObject *parent = nullptr);
    ~VoiceQuizSpeaker() override;

    // Where the engine is chosen from (the machine's when none is given); only before the choice begins.
    void setEngines(SpeechEngines *engines);
    // Begins choosing the engine, unless it has begun. LUMORET_TTS_ENGINE names the only engine to try;
    // "none" keeps the speaker silent without a word (the media plugin is not loaded).
    void prepare();

    bool speaking() const { return m_speaking; }
    bool hasEngine() const { return m_engine != nullptr && m_chosen; }
    // The engine reading aloud; empty while none is.
    QString engineName() const { return hasEngine() ? m_engineName : QString(); }
    // Why questions can't be read aloud; empty while they can or the choice is not over.
    QString failure() const { return m_failure; }
    // The text of the latest speak(), for tests.
    QString lastText() const { return m_lastText; }

    // Reads text aloud, cutting off whatever this speaker was saying; waits for an engine still starting.
    Q_INVOKABLE void speak(const QString &text);
    // Stops at once.
    Q_INVOKABLE void stop();
    void finishSpeaking();

signals:
    void speakingChanged();
    void failureChanged();

private:
    // Opens the candidates in turn until one is ready, one is still starting, or none is left.
    void tryNext();
    // The engine being tried or used told of a change.
    void engineChanged(quint64 generation);
    // The engine being tried left its starting state (or never was in it).
    void settleCandidate();
    void fail(const QString &reason);
    // The chosen engine turned to its error state.
    void failChosen();
    void setSpeaking(bool on);

    QPointer<SpeechEngines> m_engines;
    bool m_begun = false;
    bool m_chosen = false;
    QStringList m_candidates;
    QString m_lastError;
    std::unique_ptr<TextSpeaker> m_engine;
    QString m_engineName;
    // Tells the notices of an engine already dropped from those of the current one.
    quint64 m_generation = 0;
    // What speak() was given while the engine was still starting.
    QString m_pending;
    QString m_failure;
    bool m_speaking = false;
    QString m_lastText;
};
