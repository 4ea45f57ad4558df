#pragma once

#include "MediaBackend.h"
#include "QuizDocument.h"
#include "Result.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The state behind QuestionMediaView: the clip is decoded into its playback file off the GUI thread;
// meanwhile the view shows a spinner, then the player or "Couldn't load media".
// Loading -> Ready is final for the object's life; Failed retries on the next appear().
class QuestionMediaController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QuestionMedia media READ media WRITE setMedia NOTIFY mediaChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY mediaChanged)
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    // Why the clip could not be made ready; empty unless failed.
    Q_PROPERTY(QString failure READ failure NOTIFY stateChanged)
    Q_PROPERTY(bool showsVideo READ showsVideo NOTIFY stateChanged)

public:
    enum Status { Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit QuestionMediaController(QObject *parent = nullptr);
    ~QuestionMediaController() override;

    QuestionMedia media() const { return m_media; }
    void setMedia(const QuestionMedia &media);

    QString kind() const { return m_media.kind; }
    // The file wins over the failure flag, which a later success leaves set.
    Status status() const;
    QUrl fileUrl() const { return m_fileUrl; }
    bool failed() const { return m_failed; }
    QString failure() const { return m_failure; }
    // Only a kind of exactly "video" gets the video player; every other kind gets the audio button.
    bool showsVideo() const;
    bool isDecoding() const { return m_decoding; }

    // The view appeared: decode in the background unless the file is ready or a decode is running.
    Q_INVOKABLE void appear();

signals:
    void mediaChanged();
    void stateChanged();

private:
    void publishDecoded(quint64 generation, const Result<QString> &path);

    QuestionMedia m_media;
    QUrl m_fileUrl;
    bool m_failed = false;
    QString m_failure;
    bool m_decoding = false;
    bool m_appeared = false;
    quint64 m_generation = 0; // results of an earlier clip are dropped
};

// The audio button's player: one media player per appearance of the clip, no looping; at the end it goes
// back to the start and the button reads "Play audio" again.
class AudioController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool hasPlayer READ hasPlayer NOTIFY hasPlayerChanged)
    // Why the clip is not playing (no audio device, a file the player can't play); empty when nothing failed.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    static QString noDeviceMessage() { return QStringLiteral("There is no audio device to play this clip on."); }
    static QString unavailableMessage(const QString &reason)
    {
        return QStringLiteral("Audio and video playback isn't available: %1").arg(reason);
    }

    explicit AudioController(QObject *parent = nullptr);
    ~AudioController() override;

    bool isPlaying() const { return m_isPlaying; }
    bool hasPlayer() const { return m_player != nullptr; }
    QString errorMessage() const { return m_errorMessage; }
    // The QMediaPlayer of the media plugin; null without a player.
    QObject *player() const { return m_player ? m_player->object() : nullptr; }

    // A new player for the file, replacing any earlier one; playback does not start by itself.
    Q_INVOKABLE void load(const QUrl &url);
    // Pauses and releases the player.
    Q_INVOKABLE void stop();
    // The button: pause where it is, or play on from there. Nothing without a player.
    Q_INVOKABLE void toggle();

signals:
    void isPlayingChanged();
    void hasPlayerChanged();
    void errorMessageChanged();

protected:
    // Whether the system has somewhere to play sound.
    virtual bool hasOutputDevice() const;
    // Where players come from: the media plugin, loaded on the first clip.
    virtual Result<MediaBackend *> backend() const;

private:
    void setPlaying(bool playing);
    void setErrorMessage(const QString &message);
    void playedToEnd();

    std::unique_ptr<MediaClipPlayer> m_player;
    bool m_isPlaying = false;
    QString m_errorMessage;
};
