/*
 * Gets a question's clip ready and plays its sound. QuestionMediaController runs the decode on the
 * global thread pool and takes the result back in publishDecoded() on its own thread, where a
 * generation number tells whether it still belongs to the current clip. AudioController works
 * separately: load() makes a player from the backend, toggle() plays or pauses it, and the
 * player's end and failure callbacks feed back into the state the button shows.
 */
#include "QuestionMediaController.h"

#include "MediaPlugin.h"
#include "QuestionMediaFile.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

QuestionMediaController::QuestionMediaController(QObject *parent)
    : QObject(parent)
{
}

QuestionMediaController::~QuestionMediaController() = default;

void QuestionMediaController::setMedia(const QuestionMedia &media)
{
    if (media == m_media)
        return;
    // Another clip starts over; a decode still running for the old one no longer counts.
    m_media = media;
    // A decode started at generation 0 carries that 0 with it; after this step the current number
    // is 1, so its late result is dropped in publishDecoded(). Clearing m_decoding then lets
    // appear() start the new clip's decode without waiting for the old one.
    ++m_generation;
    m_decoding = false;
    m_fileUrl.clear();
    m_failed = false;
    m_failure.clear();
    emit mediaChanged();
    emit stateChanged();
    if (m_appeared)
        appear();
}

QuestionMediaController::Status QuestionMediaController::status() const
{
    if (!m_fileUrl.isEmpty())
        return Ready;
    return m_failed ? Failed : Loading;
}

bool QuestionMediaController::showsVideo() const
{
    return !m_fileUrl.isEmpty() && m_media.kind == QLatin1String("video");
}

void QuestionMediaController::appear()
{
    m_appeared = true;
    if (!m_fileUrl.isEmpty() || m_decoding)
        return;
    m_decoding = true;
    const quint64 generation = m_generation;
    auto *watcher = new QFutureWatcher<Result<QString>>(this);
    // Connected before setFuture(), so even a decode that finishes at once is reported. With this
    // object as the context, the slot runs in its thread and is no longer called once it is
    // destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        publishDecoded(generation, watcher->result());
    });
    // The worker gets its own copy of the media, since setMedia() may change m_media while it
    // runs.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [media = m_media] {
        return QuestionMediaFile::temporaryFile(media);
    }));
}

void QuestionMediaController::publishDecoded(quint64 generation, const Result<QString> &path)
{
    if (generation != m_generation)
        return;
    m_decoding = false;
    if (path) {
        m_fileUrl = QUrl::fromLocalFile(*path);
    } else {
        m_failed = true;
        m_failure = path.error();
    }
    emit stateChanged();
}

AudioController::AudioController(QObject *parent)
    : QObject(parent)
{
}

AudioController::~AudioController()
{
    // Stops the player directly and not through stop(), so no change signal is sent from an object
    // being destroyed.
    if (m_player)
        m_player->stop();
}

void AudioController::load(const QUrl &url)
{
    // Dropping the old player first means that a backend failure leaves no player at all, not the
    // previous clip's.
    stop();
    const Result<MediaBackend *> media = backend();
    if (!media) {
        setErrorMessage(unavailableMessage(media.error()));
        return;
    }
    MediaClipEvents events;
    events.ended = [this] { playedToEnd(); };
    events.failed = [this](const QString &text) {
        setPlaying(false);
        setErrorMessage(text.isEmpty() ? tr("This clip could not be played.")
                                       : tr("This clip could not be played: %1").arg(text));
    };
    m_player = (*media)->createClipPlayer(std::move(events));
    m_player->setSource(url);
    emit hasPlayerChanged();
}

void AudioController::stop()
{
    const bool had = m_player != nullptr;
    // The player goes silent first: nothing it reports on the way out reaches this button.
    m_player.reset();
    setPlaying(false);
    if (had)
        emit hasPlayerChanged();
}

void AudioController::toggle()
{
    if (!m_player)
        return;
    if (m_isPlaying) {
        m_player->pause();
        setPlaying(false);
        return;
    }
    // Without a device the player would go through the motions in silence.
    if (!hasOutputDevice()) {
        setErrorMessage(noDeviceMessage());
        return;
    }
    setErrorMessage(QString());
    m_player->play();
    setPlaying(true);
}

bool AudioController::hasOutputDevice() const
{
    const Result<MediaBackend *> media = backend();
    return media && (*media)->hasAudioOutput();
}

Result<MediaBackend *> AudioController::backend() const
{
    return MediaPlugin::backend();
}

void AudioController::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void AudioController::playedToEnd()
{
    // Rewinding here makes the next toggle() play the clip from its start.
    if (m_player)
        m_player->setPosition(0);
    setPlaying(false);
}

void AudioController::setPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}
