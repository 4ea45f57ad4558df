#pragma once

#include "ABConfig.h"
#include "PreferenceKeys.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <optional>

class ABManager;
class Preferences;
class QNetworkAccessManager;
class QNetworkReply;

// Anonymous usage events. Callers hand an event name and its properties to track() and go on at once; every
// property value travels as text. Events wait in a queue of at most 2,000 that is mirrored to
// "analytics-queue.json" (written on a worker thread, so recording never waits for the disk) and uploaded
// in batches of at most 100, one request at a time. Nothing is queued or sent while the user opted out, in
// simple mode, in debug mode, when the cached configuration turns tracking off, or when no service is
// configured.
//
// track()/record() may be called from any thread; uploads run on the thread the object lives on.
class Analytics : public QObject
{
    Q_OBJECT

public:
    // One recorded event, as the queue keeps it.
    struct Event
    {
        QString id;      // new upper-case UUID per event
        QString name;
        QDateTime ts;    // when recorded
        QString session; // the session identifier at recording time
        QString install;
        QMap<QString, QString> props;
        QMap<QString, bool> variants; // all 21 A/B flags at recording time
        QString appVersion;
        QString os;
        QString mode;
    };

    struct Setup
    {
        Preferences *prefs = nullptr;
        ABManager *flags = nullptr;
        ABConfig service;
        QString queueFile;
        QString appVersion; // "<version> (<build>)"
    };

    static constexpr qsizetype MaxPending = 2000;
    // MaxPending events of a few hundred bytes each, with room to spare.
    static constexpr qint64 MaxQueueFileBytes = 16LL * 1024 * 1024;
    static constexpr qsizetype BatchSize = 100;
    static constexpr qsizetype FlushThreshold = 20;
    static constexpr qint64 SessionGapSeconds = 1800;

    // Preference keys read here; other parts own them.
    static constexpr const char *OptOutKey = PreferenceKeys::AnalyticsOptOut.text;
    static constexpr const char *DebugModeKey = PreferenceKeys::DebugMeEverything.text;

    explicit Analytics(Setup setup, QObject *parent = nullptr);
    ~Analytics() override; // waits for the queue file's last write

    // The standard preferences store, ABManager::shared() and the configured service.
    static Analytics &shared();
    // "analytics-queue.json" in the application data folder.
    static QString defaultQueueFile();
    // "<short> (<build>)", each "?" when empty.
    static QString appVersionText(const QString &shortVersion, const QString &buildVersion);

    // Once at start-up: loads the queue file and follows the application becoming active, losing focus
    // (our "background") and quitting (a last upload, bounded in time).
    void start();

    // Values: integers, Booleans, texts (also floating numbers and anything QVariant can show as text).
    void track(const QString &name, const QVariantMap &props = {});
    // Records an event whose properties are already text.
    void record(const QString &name, const QMap<QString, QString> &props);

    // A value's text: texts unchanged, integers in decimal, Booleans "true"/"false", floating numbers in
    // their shortest exact form with ".0" after a whole number.
    static QString text(const QVariant &value);

    // Evaluated afresh at every call.
    bool isEnabled() const;

    // How events read the library mode they carry, as its text: the application hands in the screens' own
    // reading, so an event names the mode the user sees. Until then the stored text, or the key's default.
    void setLibraryModeReader(std::function<QString(const Preferences &)> reader);

    QString sessionID() const;
    bool inFlight() const;

    // The events recorded and not yet uploaded, oldest first (at most MaxPending).
    QList<Event> recordedEvents() const;
    void clearRecordedEvents();

    // Uploads the oldest batch and, while uploads succeed, the rest; `done` runs exactly once on every path.
    // Call on the object's thread.
    void flush(std::function<void()> done = {});

    // The application came to the front: a new session after more than 1,800 s away, then an upload.
    void becameActive();
    // The application lost focus or quits: "foreground_end" with the whole seconds in front, then an upload.
    void enteredBackground(std::function<void()> done = {});
    // enteredBackground() and its upload, waiting at most `msecs`; an unfinished request is abandoned (its
    // events stay queued). Then waits for the queue file.
    void finishForQuit(int msecs);

    // Reads the queue file into the queue (its events first). A file that does not decode or cannot be
    // opened is moved aside under a free "<file>.unreadable" name. The first write reads the file first
    // when nothing has yet, so a backlog is never replaced by the events recorded before the read.
    void loadQueueFile();
    // Blocks until the queue file holds the current queue (tests, quit).
    void waitForWrites();

    // The queue file's form: one JSON array of events, oldest first.
    static QByteArray encode(const QList<Event> &events);
    static std::optional<QList<Event>> decode(const QByteArray &bytes);

signals:
    // An upload request ended (ok: status 200…299).
    void uploadFinished(bool ok);

private:
    void scheduleSave();
    void save();
    void applyFlushResult(const QStringList &ids, bool ok, std::function<void()> done);
    void onApplicationStateChanged(int state);

    Setup m_setup;
    QString m_os;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QThreadPool m_io; // one thread: queue file writes in order
    std::atomic_bool m_saveQueued = false;
    std::atomic_bool m_queueRead = false;
    bool m_active = false;
    bool m_started = false;

    mutable QMutex m_mutex; // guards everything below
    QString m_sessionID;
    QList<Event> m_pending;
    bool m_inFlight = false;
    std::optional<QDateTime> m_activeSince;
    std::optional<QDateTime> m_lastBackground;
    std::function<QString(const Preferences &)> m_libraryMode;
};
