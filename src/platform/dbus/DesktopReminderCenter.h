#pragma once

#include "ReminderCenter.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimer>

class QDBusServiceWatcher;

// Local reminder notifications. Pending requests are kept in a JSON file in the app data folder, so they
// outlive the process; while the application runs, a due request is shown through the desktop's
// notification service (org.freedesktop.Notifications on the session bus) and leaves the pending list once
// the service has taken it; a refused call keeps it for the next try, a minute later. Requests that fell due
// while the application was closed are shown once at the next start; of several missed requests with the
// same title only the latest is shown, so a week away does not bring a week of pop-ups. Without a session bus
// or a notification service on it nothing is shown and due requests stay pending until one is there. The
// service's name is watched, never polled: no call blocks the event loop after construction.
// A click on a shown notification (its "default" action) is reported by responseReceived with the request's
// user info; whoever acts on it connects to that signal.
// "Now" is Clock::current(); one timer waits for the earliest request, never longer than a minute, so a
// changed clock or a resumed machine is noticed within a minute.
class DesktopReminderCenter : public ReminderCenter
{
    Q_OBJECT

public:
    // A centre on its own file (the application's is the app data folder's "reminders.json"). It reads the
    // file at once and does nothing else until start().
    explicit DesktopReminderCenter(const QString &storePath, QObject *parent = nullptr);
    ~DesktopReminderCenter() override;

    QString storePath() const { return m_path; }
    // Sorted by fire time, then identifier.
    QList<ReminderRequest> pendingRequests() const;
    // Those whose identifier starts with the prefix, by identifier (a look-up, not a scan of every request).
    QList<ReminderRequest> pendingRequests(const QString &prefix) const override;
    // By identifier; with a prefix, only those starting with it.
    QStringList pendingIdentifiers(const QString &prefix = QString()) const override;
    int pendingCount() const { return int(m_pending.size()); }

    // add() and the centre's own changes (a request shown) are written to the file at the end of the
    // event-loop turn (and by flush() or the destructor), and the timer re-armed then, so scheduling many
    // requests in one go writes and scans once.
    void add(const ReminderRequest &request);
    void add(const QList<ReminderRequest> &requests); // one write for all
    // Unknown identifiers are ignored; shown notifications stay. Written at once, as replace().
    Result<void> removePending(const QStringList &identifiers) override;
    // Removal and additions with one write, at once, so the screen that asked learns a failed write.
    Result<void> replace(const QStringList &removed, const QList<ReminderRequest> &added) override;

    void flush();

    // Shows what is due (the missed ones), listens for clicks and arms the timer. Calling it again only
    // re-checks what is due.
    void start() override;
    // Shows every due request now and re-arms the timer (the timer's own action; tests call it after moving the clock).
    void deliverDue();

    // A session bus with a notification service (running or activatable) is there, so reminders can be shown.
    bool available() const override { return m_available; }
    // The notification ids handed back by the service that still wait for a click.
    int awaitingClicks() const { return int(m_shown.size()); }

signals:
    // A request was handed to the notification service (tests wait for it).
    void delivered(const QString &identifier);

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    void read();
    bool readDirect(const QByteArray &bytes);
    Result<void> write() const;
    // Applies the change in memory; true when something changed.
    bool change(const QStringList &removed, const QList<ReminderRequest> &added);
    void settle();
    void arm();
    // Shows the latest of a title's due requests; all of them leave the pending list when the service answers.
    void show(const QList<ReminderRequest> &covered);
    void forget(const ReminderRequest &shown);
    void connectBus();
    void setAvailable(bool available);
    void askActivatable();
    static QString contentKey(const ReminderRequest &request);

    QString m_path;
    QMap<QString, ReminderRequest> m_pending; // ordered, so one exam's requests are found by prefix
    QSet<QString> m_inFlight; // content keys of requests handed to the service, awaiting its answer
    QHash<uint, QVariantMap> m_shown;
    QDBusServiceWatcher *m_watcher = nullptr;
    QTimer m_timer;
    QTimer m_writeTimer;
    QDateTime m_retryAfter; // after a refused call, due requests wait until then
    bool m_started = false;
    bool m_available = false;
    bool m_listening = false;
    bool m_registered = false; // the service owns its name on the bus
    bool m_activatable = false; // the bus can start the service
    bool m_asking = false; // a ListActivatableNames call is under way
};
