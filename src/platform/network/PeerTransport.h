#pragma once

#include "PeerIdentity.h"
#include "Result.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Nearby peer-to-peer sessions: a peer advertises a service type, another browses for it and invites a
// found peer into a session; the invited side accepts (with a session of its own) or declines. Sessions
// are a star: only peers that were invited, or whose invitation was accepted, are ever connected, so the
// inviter sees all its invitees and an invitee sees only its inviter.
//
// Everything runs on the Qt event loop of the thread that made the objects and signals are emitted from there;
// only the sealing of resource chunks runs on worker threads, one connection's chunks in order; a file for many
// peers is sealed once (PeerSealedFile) and its sealed chunks sent as they are to each. Discovery goes through Avahi (DNS-SD, service "_<type>._tcp",
// instance name = the peer's instance id, display name in the TXT record) when its daemon answers, else
// through a registry folder on this machine (LUMORET_PEER_REGISTRY, or a folder in the runtime location),
// one file per advertiser, without any network traffic. Each install has a long-term key pair
// (PeerIdentity) whose public key is advertised with the service. Sessions are TCP; each connection agrees
// keys with crypto_kx, bound to both devices' long-term keys by signatures, and encrypts every
// length-prefixed frame with secretstream (one key per direction). An inviter only connects to the device
// holding the key the browser found, so nobody on the path can read or alter what passes; an invitee cannot
// know the inviter in advance, so both sides show a short verification code for people to compare, made per
// connection from both keys and a committed fresh nonce of each side, so a relay cannot grind one. Display names are still only claims. What a connection delivers is always reported with the
// peer of that connection, so callers can check who sent what. A peer that sends an over-long frame,
// garbage, a frame that fails to decrypt (a replayed one among them: each frame's nonce follows the one before),
// that stalls in the handshake or mid-frame, or that stops reading is disconnected; an advertiser closes
// connections that do not invite in time, caps them per machine (one address) and, when full, makes room among
// connections that hold no invitation, those of the address holding or wasting most first, never closing one
// in its first seconds of handshake for a newcomer of an address no lighter (PeerRoom and PeerLimits in
// PeerTransportConnection.h).

// A peer's identity: a display name (at most 63 bytes of UTF-8, never empty) and a random instance id.
// Two identities are equal only when both match; two devices using one name are different peers.
class PeerId
{
public:
    PeerId() = default;
    // A fresh identity. The name is cut to 63 bytes on a character boundary; an empty name becomes
    // "Lumoret".
    explicit PeerId(const QString &displayName);

    bool isNull() const { return m_instanceId.isEmpty(); }
    const QString &displayName() const { return m_displayName; }
    // 32 lower-case hex digits.
    const QString &instanceId() const { return m_instanceId; }
    // Its long-term public key: as advertised for a found peer, as proven for an inviter or a connected
    // peer; empty for a peer made here from a name.
    const QByteArray &publicKey() const { return m_publicKey; }

    // The display name a peer made from this name gets.
    static QString fitDisplayName(const QString &name);

    friend bool operator==(const PeerId &a, const PeerId &b)
    {
        return a.m_instanceId == b.m_instanceId && a.m_displayName == b.m_displayName;
    }

private:
    friend class PeerBrowser;
    friend class PeerSession;
    friend class PeerAdvertiser;
    QString m_displayName;
    QString m_instanceId;
    QByteArray m_publicKey;
    // Where its advertiser listens, as the browser found it (not part of the identity).
    QHostAddress m_address;
    quint16 m_port = 0;
};
Q_DECLARE_METATYPE(PeerId)

inline size_t qHash(const PeerId &peer, size_t seed = 0)
{
    return qHash(peer.instanceId(), seed);
}

class PeerDiscovery;
class PeerConnection;
namespace PeerWire {
struct Message;
}
class PeerSession;
class PeerTransfer;

namespace PeerTransport {
// "Avahi" or "registry": the discovery new advertisers and browsers use (decided once per process).
QString backendName();
// Largest data message send() takes and a peer may send.
qint64 maxDataBytes();
} // namespace PeerTransport

// A file sealed once, to be sent as is to many peers (PeerSession::sendSealed): its chunks are encrypted and
// authenticated under a fresh content key (secretstream, the last chunk marked final), and each peer's session
// carries only that key, the stream's header and the hash of the sealed bytes, so what a class receives is
// sealed once instead of once per student, and a peer that knows the key still cannot alter another's copy.
struct PeerSealedFile
{
    QString path; // the sealed chunks, one after another
    QByteArray key;
    QByteArray header;
    QByteArray hash;
    qint64 plainBytes = 0;
    // The sealed chunks read from path so far, shared by every copy of this record: each chunk is read once
    // and the same bytes are queued to every peer, however many there are.
    std::shared_ptr<QList<QByteArray>> chunks = std::make_shared<QList<QByteArray>>();

    // Seals what source holds into a new file at sealedPath, chunk by chunk; safe on any thread. A failure is
    // told in the caller's sentence made from why ("there isn't enough space on the disk"), by default
    // "The file could not be sealed for sending: why."
    static Result<PeerSealedFile> seal(class QIODevice &source, const QString &sealedPath,
                                       const std::function<QString(const QString &why)> &sentence = {});
    // The sealed size of plainBytes bytes.
    static qint64 sealedSize(qint64 plainBytes);
};

// An invitation waiting for an answer. Answer it exactly once through PeerAdvertiser::answerInvitation.
struct PeerInvitation
{
    quint64 id = 0;
    PeerId peer;
    std::optional<QByteArray> context;
    // The code of the inviter's key and ours, for the person answering to compare with the inviter's. The inviter
    // learns it only once a person could have read it (PeerAdvertiser::showInvitation) or accepted it.
    QString verificationCode;
};
Q_DECLARE_METATYPE(PeerInvitation)

// Makes the own peer findable under a service type (1-15 of a-z, 0-9 and "-", e.g. "lumoret-class") and
// receives invitations. Advertising runs from start() to stop() or destruction.
class PeerAdvertiser : public QObject
{
    Q_OBJECT
public:
    PeerAdvertiser(const PeerId &myPeer, const QMap<QString, QString> &discoveryInfo, const QString &serviceType,
        QObject *parent = nullptr);
    ~PeerAdvertiser() override;

    const PeerId &myPeer() const { return m_myPeer; }
    const QString &serviceType() const { return m_serviceType; }
    QString backendName() const;
    bool isAdvertising() const;
    // The key pair advertised and proven; this install's unless set (before start()).
    void setIdentity(const PeerIdentity &identity) { m_identity = identity; }
    const PeerIdentity &identity() const;

    // Long-term keys of devices the user knows: their invitations wait even when the queue of unanswered ones
    // is full. Their connections, as every one that proved its key, are never closed to make room.
    void setKnownKeys(const QSet<QByteArray> &keys) { m_knownKeys = keys; }
    // Invitations of devices not known come out (invitationReceived) at most burst at once from one machine, and
    // from one name (as a person reads it) on one machine, then one per refill; later ones wait their turn,
    // unseen, while their inviter waits. Each machine has its own share of a name, so other machines using the
    // teacher's name never hold the teacher back. Three, then one per 30 s, unless set; a refill of 0 lets every
    // invitation out at once.
    void setInvitationPace(int burst, std::chrono::milliseconds refill) { m_pace = InvitationPace(burst, refill); }
    // An inviter learns its code only once a person could have read it: the invitation's alert was drawn
    // (showInvitation) and stayed up for seenFor, or the user accepted it. Codes for devices not known go out at
    // most burst at once, then one per refill, over every name and machine together, so a relay dialling from
    // fresh names and addresses learns no more codes than that, each one an alert a person had a second to read.
    // One second, three, then one per 30 s, unless set; a refill of 0 lets every code out once seen.
    void setCodePace(std::chrono::milliseconds seenFor, int burst, std::chrono::milliseconds refill)
    {
        m_seenForMs = seenFor.count();
        m_codePace = InvitationPace(burst, refill);
    }

    // Failures arrive as startFailed().
    void start();
    // Stops being findable; invitations already received can still be answered.
    void stop();

    // The invitation's alert, with its code, has been drawn (a frame holding it was presented): once it has been
    // up for the time a person needs to read it (setCodePace), the inviter learns the code, to show it beside the
    // one shown here. An invitation answered, declined or withdrawn before then gives no code away.
    void showInvitation(quint64 invitationId);
    // Accepts into session (showing the code to the inviter, if not yet), or declines with nullptr. Accepting an invitation whose inviter has gone
    // reports the peer as not connected on that session. Unknown or answered ids are ignored.
    void answerInvitation(quint64 invitationId, PeerSession *session);
    // Turns the invitation away because it cannot be shown now (another alert is up, a class runs): the inviter
    // hears "busy" (PeerSession::busyAnswer()), not a refusal, and may try again.
    void answerBusy(quint64 invitationId);

signals:
    void invitationReceived(const PeerInvitation &invitation);
    // The inviter gave up (time-out or gone) before the answer.
    void invitationWithdrawn(quint64 invitationId);
    void startFailed(const QString &error);

private:
    struct Pending
    {
        PeerInvitation invitation;
        QPointer<PeerConnection> connection;
        QList<QByteArray> paceKeys; // empty for a known device
        QByteArray machine; // PeerConnection::machineOf its address
        bool shown = false; // invitationReceived went out
        qint64 drawnAt = -1; // on m_codeClock, when showInvitation came; -1 before
    };
    void letInvitationsIn();
    void openSeenCodes();
    // Room in the queue for an invitation of a device not known from that machine: the newest unshown invitation
    // of the machine holding the most goes (answered busy), if that machine holds more than this one.
    bool makeRoomFor(const QByteArray &machine);
    void turnAway(PeerConnection *connection);
    // Runs step on the timer within ms, or sooner if it already would.
    void runWithin(class QTimer *&timer, qint64 ms, void (PeerAdvertiser::*step)());
    void incoming();
    PeerConnection *roomFor(const QList<PeerConnection *> &open, const QByteArray &newcomer,
        const QHash<QByteArray, int> &held, qint64 now) const;
    // The connection invited (lost false) or ended without inviting (lost true, counted against its machine).
    void settle(PeerConnection *connection, bool lost);
    void withdraw(PeerConnection *connection);
    bool isWaiting(PeerConnection *connection) const;

    PeerId m_myPeer;
    PeerIdentity m_identity;
    QMap<QString, QString> m_discoveryInfo;
    QString m_serviceType;
    class QTcpServer *m_server = nullptr;
    std::unique_ptr<PeerDiscovery> m_discovery;
    QList<Pending> m_pending;
    QSet<QByteArray> m_knownKeys;
    std::unique_ptr<class PeerRoom> m_room;
    QElapsedTimer m_roomClock;
    QHash<PeerConnection *, QByteArray> m_uninvited; // their machines
    // Per key, at most burst let through at once, then one per refill: each key holds the time its bucket is
    // full again, less what it has left.
    class InvitationPace
    {
    public:
        InvitationPace(int burst, std::chrono::milliseconds refill);
        // How long until every key may let one more through; 0: now.
        qint64 waitMs(const QList<QByteArray> &keys) const;
        void take(const QList<QByteArray> &keys);

    private:
        qint64 m_burst;
        qint64 m_refillMs;
        QHash<QByteArray, qint64> m_emptyUntil; // the time each key's bucket would be full again
        QElapsedTimer m_clock;
    };
    InvitationPace m_pace{3, std::chrono::milliseconds(30000)};
    InvitationPace m_codePace{3, std::chrono::milliseconds(30000)};
    qint64 m_seenForMs = 1000;
    QElapsedTimer m_codeClock;
    class QTimer *m_codeTimer = nullptr;
    class QTimer *m_paceTimer = nullptr;
    int m_takenThisTurn = 0;
    bool m_turnScheduled = false;
    quint64 m_nextInvitation = 1;
};

// Finds peers advertising a service type, from start() to stop() or destruction, and invites them.
class PeerBrowser : public QObject
{
    Q_OBJECT
public:
    PeerBrowser(const PeerId &myPeer, const QString &serviceType, QObject *parent = nullptr);
    ~PeerBrowser() override;

    const PeerId &myPeer() const { return m_myPeer; }
    QString backendName() const;
    bool isBrowsing() const { return m_browsing; }
    void start();
    void stop();
    QList<PeerId> foundPeers() const { return m_found; }

    // Same as session->invite(peer, context, timeout).
    void invitePeer(const PeerId &peer, PeerSession *session, const std::optional<QByteArray> &context,
        std::chrono::milliseconds timeout);

signals:
    // The own advertisement is never reported.
    void peerFound(const PeerId &peer, const QMap<QString, QString> &discoveryInfo);
    void peerLost(const PeerId &peer);
    void startFailed(const QString &error);

private:
    PeerId m_myPeer;
    QString m_serviceType;
    std::unique_ptr<PeerDiscovery> m_discovery;
    QList<PeerId> m_found;
    bool m_browsing = false;
};

// A resource on its way out: progress about ten times a second while bytes leave, then finished() once,
// with an empty error when the receiver has the whole file. Owned by its session; deletes itself after
// finished().
class PeerTransfer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double fractionCompleted READ fractionCompleted NOTIFY progressChanged)
public:
    double fractionCompleted() const { return m_total > 0 ? double(m_sent) / double(m_total) : 1.0; }
    const QString &name() const { return m_name; }
    const PeerId &peer() const { return m_peer; }

signals:
    void progressChanged(double fraction);
    void finished(const QString &error);

private:
    friend class PeerSession;
    explicit PeerTransfer(QObject *parent) : QObject(parent) {}
    quint32 m_number = 0;
    QString m_name;
    PeerId m_peer;
    class QFile *m_file = nullptr;
    qint64 m_total = 0;
    qint64 m_sent = 0;
    qint64 m_lastReport = -1;
    QElapsedTimer m_clock;
    bool m_done = false;
    bool m_announced = false;
    QByteArray m_sealedStart; // key, header and hash of a sealed file; empty for a plain one
    QByteArray m_chunk; // the chunk read last
    std::shared_ptr<QList<QByteArray>> m_sealedChunks; // PeerSealedFile::chunks
};

class PeerSession : public QObject
{
    Q_OBJECT
public:
    enum class State { NotConnected, Connecting, Connected };
    Q_ENUM(State)
    // The connectionLost reason when the far side closed the connection itself, rather than being dropped.
    static QString closedByPeer();

    explicit PeerSession(const PeerId &myPeer, QObject *parent = nullptr);
    ~PeerSession() override; // drops every peer

    const PeerId &myPeer() const { return m_myPeer; }
    // The key pair proven to invited peers; this install's unless set.
    void setIdentity(const PeerIdentity &identity) { m_identity = identity; }
    const PeerIdentity &identity() const;
    // In the order they connected.
    QList<PeerId> connectedPeers() const;
    State state(const PeerId &peer) const;
    // This connection's code ("042 917"), the same on both sides: from both keys and a fresh nonce of each side,
    // so every connection has its own. Known once the handshake completed (while an invitation waits, too);
    // empty before.
    QString verificationCode(const PeerId &peer) const;

    // Connects to the peer (as found by a browser) and invites it, carrying the own identity and the
    // context. Reports connecting, then connected when it accepts or not connected when it declines, does
    // not answer within the time-out (30 s when not positive), or cannot be reached. A peer already
    // connected is left alone; an invitation still under way is replaced.
    void invite(const PeerId &peer, const std::optional<QByteArray> &context, std::chrono::milliseconds timeout);

    // Reliable, in order. Fails without sending anything when the data passes the cap or a peer is not
    // connected.
    Result<void> send(const QByteArray &data, const QList<PeerId> &peers);

    // Sends the file as a resource under the name. Fails when the peer is not connected or the file
    // cannot be read.
    Result<PeerTransfer *> sendResource(const QString &filePath, const QString &name, const PeerId &peer);
    // The same for a file sealed once: the chunks leave as they are, and only the content key, header and hash
    // go through the peer's session. The receiver checks every chunk and the hash and stores the plain file,
    // or refuses an altered, reordered or cut-short stream.
    Result<PeerTransfer *> sendSealed(const PeerSealedFile &sealed, const QString &name, const PeerId &peer);

    // What an inviter hears when the invited device cannot show the invitation now (invitationFailed).
    static QString busyAnswer();

    // Why a receiver refused a sealed resource.
    static QString alteredResource();
    static QString truncatedResource();
    // Why a receiver gave up on a resource: nothing of it came for resourceStallTimeout() while the sender
    // stayed connected. The part received is removed and the sender's transfer fails with the same words.
    static QString stalledResource();
    std::chrono::milliseconds resourceStallTimeout() const { return m_stallTimeout; }
    void setResourceStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }

    // Admits one incoming resource from the peer: under that name (any when empty) and announcing at most
    // maxBytes. Resources are received one at a time, each only when admitted; any other is refused at
    // once (the sender's transfer fails, nothing is stored). Admissions are used in the order given.
    void expectResource(const PeerId &peer, qint64 maxBytes, const QString &name = QString());
    // Withdraws the peer's admissions not used yet.
    void cancelExpectedResources(const PeerId &peer);

    // Drops every peer and any invitation under way, without reporting them.
    void disconnectPeers();

signals:
    void peerStateChanged(const PeerId &peer, PeerSession::State state);
    // An invited peer proved its key and showed the invitation to a person, so the connection's code is known
    // (verificationCode()); the invitation may still wait for its answer.
    void verificationCodeKnown(const PeerId &peer, const QString &code);
    // The connection to an invited peer failed before the invitation reached it (followed by the
    // not-connected state): unreachable, refused because its key does not match its advertisement, or busy
    // (busyAnswer(): the peer could not show the invitation now). The reason is a sentence for the screen.
    void invitationFailed(const PeerId &peer, const QString &reason);
    // The connection to a connected peer ended from the far side or was dropped for what it sent or failed to
    // read (followed by the not-connected state). The reason is a sentence for the screen.
    // closedByPeer() is the reason when the far side ended it itself.
    void connectionLost(const PeerId &peer, const QString &reason);
    void dataReceived(const QByteArray &data, const PeerId &peer);
    void resourceStarted(const QString &name, const PeerId &peer);
    // localPath is a temporary file holding the resource (empty with an error): move it away while
    // handling the signal; whatever is left there afterwards is removed.
    void resourceFinished(const QString &name, const PeerId &peer, const QString &localPath, const QString &error);

private:
    friend class PeerAdvertiser;
    struct Incoming
    {
        quint32 number = 0;
        QString name;
        qint64 size = 0;
        qint64 received = 0;
        std::unique_ptr<class QTemporaryFile> file;
        std::unique_ptr<class QTimer> stall; // restarted by every chunk
        // A sealed resource: its opened stream and the hash of what came so far.
        struct Opening;
        std::unique_ptr<Opening> opening;
        ~Incoming();
    };
    struct Link
    {
        PeerId peer;
        PeerConnection *connection = nullptr;
        State state = State::Connecting;
        class QTimer *timer = nullptr;
        std::optional<QByteArray> context;
        quint32 timeoutMs = 0;
        QList<PeerTransfer *> outgoing;
        std::vector<std::unique_ptr<Incoming>> incoming;
        QSet<quint32> refused; // resources answered with an error whose chunks may still arrive
    };
    struct Admission
    {
        PeerId peer;
        QString name;
        qint64 maxBytes = 0;
    };

    // Takes over an accepted invitation's connection.
    void adopt(PeerConnection *connection, const PeerId &peer);
    void reportGone(const PeerId &peer);
    Link *link(const PeerId &peer);
    Link *link(PeerConnection *connection);
    void onMessage(PeerConnection *connection, const PeerWire::Message &message);
    // A connected peer dropped with report also gets connectionLost, with the reason (a protocol fault when empty).
    void drop(PeerConnection *connection, bool report, const QString &reason = QString());
    void pump(Link &link);
    void finishTransfer(Link &link, PeerTransfer *transfer, const QString &error);
    void refuseResource(Link &link, const PeerWire::Message &start, const QString &reason);
    Result<PeerTransfer *> queueTransfer(const QString &filePath, const QString &name, const PeerId &peer,
        const QByteArray &sealedStart, std::shared_ptr<QList<QByteArray>> sealedChunks = nullptr);
    QString openChunk(Incoming &in, const QByteArray &chunk);
    void giveUpStalled(PeerConnection *connection, quint32 number);

    PeerId m_myPeer;
    PeerIdentity m_identity;
    std::vector<std::unique_ptr<Link>> m_links;
    QList<Admission> m_admissions;
    quint32 m_nextResource = 1;
    std::chrono::milliseconds m_stallTimeout{30000};
};
