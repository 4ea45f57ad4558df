#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

// The student side of the live classroom as the window sees it: advertised under a display name,
// an invitation to answer, and the phase that keeps the student's classroom screen up. The nearby
// transport reports invitations through receiveInvite() and phases through setPhase().
class ClassroomClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY phaseChanged)
    Q_PROPERTY(bool joining READ isJoining NOTIFY phaseChanged)
    Q_PROPERTY(bool advertising READ isAdvertising NOTIFY advertisingChanged)
    Q_PROPERTY(QString advertisedName READ advertisedName NOTIFY advertisingChanged)
    Q_PROPERTY(bool hasInvite READ hasInvite NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteHostName READ inviteHostName NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteTitle READ inviteTitle NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteMessage READ inviteMessage NOTIFY inviteChanged)

public:
    enum class Phase { idle, joining, lobby, question, reveal, finished };
    Q_ENUM(Phase)

    static constexpr int JoinTimeoutMs = 20000;

    explicit ClassroomClient(QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    bool isActive() const { return m_phase != Phase::idle; }
    bool isJoining() const { return m_phase == Phase::joining; }
    bool isAdvertising() const { return m_advertising; }
    QString advertisedName() const { return m_name; }
    bool hasInvite() const { return m_hasInvite; }
    QString inviteHostName() const { return m_inviteHost; }
    QString inviteTitle() const { return m_inviteTitle; }
    QString inviteMessage() const { return inviteMessage(m_inviteHost, m_inviteTitle); }
    // host + " invited you to " + the title in straight double quotes, no full stop.
    static QString inviteMessage(const QString &hostName, const QString &title);

    // An empty name, or the name already advertised, changes nothing; another name starts over under it.
    Q_INVOKABLE void startAdvertising(const QString &displayName);
    Q_INVOKABLE void acceptInvite();
    Q_INVOKABLE void declineInvite();
    // Leaves the class; advertising goes on.
    Q_INVOKABLE void reset();

    // From the transport.
    void receiveInvite(const QString &hostName, const QString &title);
    void setPhase(Phase phase);

signals:
    void phaseChanged();
    void advertisingChanged();
    void inviteChanged();

private:
    void clearInvite();

    Phase m_phase = Phase::idle;
    bool m_advertising = false;
    QString m_name;
    bool m_hasInvite = false;
    QUuid m_inviteId;
    QString m_inviteHost;
    QString m_inviteTitle;
    QTimer m_joinTimeout;
};
