#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

// Local reminder notifications. Pending requests are kept in a JSON file in the app data folder, so they
// outlive the process; while the application runs, a due request is shown through the desktop's
// notification service (org.freedesktop.Notifications on the session bus) and then leaves the pending list.
// Requests that fell due while the application was closed are shown once at the next start; of several
// missed requests with the same title only the latest is shown, so a week away does not bring a week of
// pop-ups. Without a session bus or a notification service on it nothing is shown and due requests stay
// pending until one is there.
// A click on a shown notification (its "default" action) is reported by responseReceived with the request's
// user info; whoever acts on it connects to that signal.
// "Now" is Clock::current(); one timer waits for the earliest request, never longer than a minute, so a
// changed clock or a resumed machine is noticed within a minute.
struct ReminderRequest
{
    QString identifier; // adding a request with an existing identifier replaces it
    QString title;
    QString body;
    QVariantMap userInfo; // texts only survive the file
    QDateTime fireTime;

    friend bool operator==(const ReminderRequest &, const ReminderRequest &) = default;
};

class ReminderCenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    // The process's centre, stored in the app data folder's "reminders.json".
    static ReminderCenter &shared();
    // A centre on its own file (tests, benchmarks). It reads the file at once and does nothing else until start().
    explicit ReminderCenter(const QString &storePath, QObject *parent = nullptr);
    ~ReminderCenter() override;

    QString storePath() const { return m_path; }
    // Sorted by fire time, then identifier.
    QList<ReminderRequest> pendingRequests() const;
    // In no order: what removing by identifier needs, without copying the requests.
    QStringList pendingIdentifiers() const { return m_pending.keys(); }
    int pendingCount() const { return int(m_pending.size()); }

    // Changes are written to the file at the end of the event-loop turn (and by flush() or the destructor),
    // so scheduling many requests in one go writes once.
    void add(const ReminderRequest &request);
    void add(const QList<ReminderRequest> &requests); // one write for all
    // Unknown identifiers are ignored; shown notifications stay.
    void removePending(const QStringList &identifiers);
    // Removal and additions with one write: the removal happens first.
    void replace(const QStringList &removed, const QList<ReminderRequest> &added);

    void flush();

    // Shows what is due (the missed ones), listens for clicks and arms the timer. Calling it again only
    // re-checks what is due.
    void start();
    // Shows every due request now and re-arms the timer (the timer's own action; tests call it after moving the clock).
    void deliverDue();

    // A session bus with a notification service (running or activatable) is there, so reminders can be shown.
    bool available() const { return m_available; }
    // The notification ids handed back by the service that still wait for a click.
    int awaitingClicks() const { return int(m_shown.size()); }

signals:
    void availableChanged();
    // A shown request was clicked: its user info and the action ("default" for the notification itself).
    void responseReceived(const QVariantMap &userInfo, const QString &action);
    // A request was handed to the notification service (tests wait for it).
    void delivered(const QString &identifier);

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    void read();
    void write() const;
    void arm();
    void show(const ReminderRequest &request);
    void connectBus();
    static bool serviceReachable();

    QString m_path;
    QHash<QString, ReminderRequest> m_pending;
    QHash<uint, QVariantMap> m_shown;
    QTimer m_timer;
    QTimer m_writeTimer;
    bool m_started = false;
    bool m_available = false;
    bool m_listening = false;
};
