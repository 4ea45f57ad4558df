#pragma once

#include "PeerIdentity.h"
#include "PeerTransportWire.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <sodium.h>

#include <memory>

class QTcpSocket;

// What one peer may cost this process, and for how long it may stall. Internal to PeerTransport.
namespace PeerLimits {
// A genuine peer sends its hello with its first packet; three seconds is generous even on a busy Wi-Fi, and a
// connection that says nothing frees its slot soon.
constexpr int HelloWaitMs = 3000;
// A connection taken this recently may not have been read yet: when room is made, it is not yet judged silent.
constexpr int HelloGraceMs = 1000;
// Both hellos and both proofs are four small messages, a few round trips on any network.
constexpr int HandshakeMs = 5000;
// A dialer's connection to its peer, including the retries of a SYN dropped while the listener is flooded, and
// then again the listener's hello, which comes once a flooded listener took the connection from its queue.
constexpr int ConnectWaitMs = 10000;
// A dialer whose SYN got no answer this long connects afresh. A listener whose queue is full drops a SYN without
// a word, and the kernel sends it again only at 1, 3 and 7 s, so a queue a flood keeps full would get three tries
// within ConnectWaitMs; one second is the kernel's own first wait, far above a local network's round trip.
constexpr int ConnectRetryMs = 1000;
// A frame under way must arrive within this plus its length at the slowest rate below, so a peer that trickles
// bytes (one a second) is dropped while an honest 1 MiB frame over a poor Wi-Fi link still makes it.
constexpr int FrameGraceMs = 5000;
constexpr qint64 MinFrameBytesPerSecond = 32 * 1024;
// Read from the socket at most this much at once, so a fast sender waits in TCP instead of in our memory.
constexpr qint64 ReadChunkBytes = 256 * 1024;
// Unread input one connection may hold: one frame under way and a read's worth after it.
constexpr qint64 MaxUnreadBytes = PeerWire::MaxFrameBytes + 4 + ReadChunkBytes;
// Unread input of all connections together: a class of 60 each mid-way through a 1 MiB frame fits.
constexpr qint64 MaxTotalUnreadBytes = 64 * 1024 * 1024;
// Output queued for one peer that does not read: far more than a class queues (messages are a few KiB and a
// resource waits for a 1 MiB window), so only a peer that stopped reading reaches it.
constexpr qint64 MaxQueuedBytes = 16 * 1024 * 1024;
// Output queued for all peers together: 60 students each receiving a resource with its window full fit.
constexpr qint64 MaxTotalQueuedBytes = 256 * 1024 * 1024;
// Connections an advertiser holds before they invite or while their invitation waits.
constexpr int MaxOpenConnections = 64;
// An inviter sends its invitation as soon as it has proven its key; one that proved its key and stays silent
// this long is no inviter, and its slot goes to the next.
constexpr int ProvenInviteWaitMs = 3000;
// Of those, from one address: an inviter needs one and a retry, so one machine cannot take every slot;
// connections over it are closed at once. A whole IPv6 address, not its /64: every link-local peer shares
// fe80::/64, and the peers of one network share its prefix.
constexpr int MaxConnectionsPerAddress = 8;
// A connection this young is still in its handshake: a newcomer may close it only when the newcomer's address
// weighs at least two less, or nothing (PeerRoom). A genuine inviter proves its key and invites in a few round
// trips, well within it even on a loaded machine.
constexpr int HandshakeGraceMs = 2000;
// How long an address's connections that ended without inviting (or were refused) count against it, and how many
// addresses are remembered: a flood from more addresses than that forgets the oldest.
constexpr int LossMemoryMs = 60000;
constexpr int MaxRememberedAddresses = 4096;
// Connections an advertiser takes in one turn of its event loop; the rest wait in the listen queue. When full,
// each one taken closes another still shaking hands, so a burst taken at once could close a genuine newcomer
// before it was read even once: at this rate one has several turns to say hello.
constexpr int AcceptsPerTurn = MaxOpenConnections / 8;
// Connections the kernel queues for an advertiser before it takes them: room for a burst, so one arriving
// beside it waits in no SYN retry. Sources that reconnect at once fill any depth (a connection closed by its
// source keeps its place until taken), so a dialer beside them counts on ConnectRetryMs instead.
constexpr int ListenBacklog = 4 * MaxOpenConnections;
} // namespace PeerLimits

// Whom a full advertiser closes for a newcomer. An address weighs the connections it holds and those it lost
// lately without inviting (closed, dropped, or refused itself), so one that keeps coming back and never invites
// weighs more with each try, while an inviter's connections leave with an invitation and weigh nothing after.
// Heaviest first, so the address (machine) holding or wasting most slots yields first; a connection still in its
// handshake (HandshakeGraceMs) yields only to a newcomer at least two lighter, so a flood that comes back after
// each loss cannot trade places with an inviter mid-handshake, and is refused instead. Only an address not seen
// lately (weight 0, as an inviter's first try) closes one in its handshake rather than be refused, the last in
// order. Times are in ms of the caller's clock. Internal to PeerTransport.
class PeerRoom
{
public:
    // A connection that holds no invitation.
    struct Held
    {
        QByteArray machine; // PeerConnection::machineOf
        qint64 openedMs = 0;
        bool silent = false; // said no hello in the time a genuine peer takes
        bool proven = false;
        bool signedIn = false;
    };

    // Of the connections (oldest first), the one to close for a newcomer from the machine, or -1 to refuse it.
    // held: the open connections of each machine, invitations included.
    qsizetype choose(const QByteArray &newcomer, const QList<Held> &candidates, const QHash<QByteArray, int> &held,
        qint64 nowMs) const;
    // A connection from the machine ended without inviting, or was refused.
    void lost(const QByteArray &machine, qint64 nowMs);
    qint64 weight(const QByteArray &machine, const QHash<QByteArray, int> &held, qint64 nowMs) const;

private:
    struct Losses
    {
        qint64 count = 0;
        qint64 lastMs = 0;
    };
    QHash<QByteArray, Losses> m_losses;
};

// One encrypted TCP connection between two peers. Each side sends a fresh crypto_kx public key with its
// long-term public key, then signs the transcript of both with its long-term key, so the session keys of
// a connection are bound to the two devices; a dialer also checks the far key against the one the peer
// advertised. Both derive a key per direction, and every frame after that is one secretstream message.
// The verification code is made from both keys and a fresh nonce of each side, the dialer's committed in its
// hello before the listener's is sent (README.md of this folder), so a relay cannot choose a key or nonce
// that gives its two connections one code.
// Anything that is not a well-formed, decryptable frame of at most the cap closes the connection
// (closed() with a reason). Internal to PeerTransport.
class PeerConnection : public QObject
{
    Q_OBJECT
public:
    enum class Role { Dialer, Listener };

    // Takes over the socket (connected or still connecting, for a dialer). A dialer given an expected key
    // refuses a peer that proves any other.
    PeerConnection(QTcpSocket *socket, Role role, const PeerIdentity &identity,
        const QByteArray &expectedKey = QByteArray(), QObject *parent = nullptr);
    ~PeerConnection() override;

    // A dialer's way to connect its socket: while the peer does not answer, it connects afresh every
    // ConnectRetryMs, until the connection's deadline.
    void dial(const QHostAddress &address, quint16 port);

    bool isSecure() const { return m_state == State::Secure; }
    bool isOpen() const { return m_state != State::Closed; }
    // The handshake completed once (also after the connection closed).
    bool wasSecured() const { return m_secured; }
    // The far side sent its hello, as a genuine peer does with its first packet.
    bool introduced() const { return !m_theirIdentity.isEmpty(); }
    // Open long enough that a genuine peer would have said hello (HelloGraceMs).
    bool hadTimeToSayHello() const { return m_opened.elapsed() >= PeerLimits::HelloGraceMs; }
    // Milliseconds since the connection was taken.
    qint64 age() const { return m_opened.elapsed(); }
    // The far side signed the handshake with the key it presented; only the opening of its nonce is to come.
    bool signedIn() const { return m_state == State::Opening || m_state == State::Secure; }
    // Messages leave in the order sent, except that resource chunks not sealed yet let any other message go
    // ahead of them, so a question never waits behind a hand-out. Chunks are sealed on a worker thread, so many
    // connections seal at once; everything else is sealed at once on the calling thread, except a chunk already
    // sealed under its resource's own key (SealedChunk), which leaves in a plain frame.
    void send(const PeerWire::Message &message);
    // Ends the connection without emitting closed(); what was sent still goes out.
    void close();
    // Output not written to the kernel yet, including chunks still waiting to be sealed.
    qint64 bytesToWrite() const;
    // The far side's address; an IPv4 peer reached over IPv6 as its IPv4 address.
    QHostAddress peerAddress() const { return m_peerAddress; }
    // Whether two addresses are one machine for the per-address cap and the pace of invitations: equal addresses,
    // an IPv4-mapped IPv6 address counting as its IPv4 one and a link-local one with its interface.
    static bool sameMachine(const QHostAddress &a, const QHostAddress &b);
    // A key equal for two addresses exactly when sameMachine holds, for counting by machine in one pass.
    static QByteArray machineOf(const QHostAddress &address);
    // Unread input and queued output all open connections of this process hold now.
    static qint64 totalUnreadBytes();
    static qint64 totalQueuedBytes();
    // The reason given when the far side closed the connection itself.
    static QString closedByPeer();
    // The far side's long-term public key, once it proved it (secured()).
    QByteArray peerKey() const { return isSecure() ? m_theirIdentity : QByteArray(); }
    // The code both sides show for this connection: the listener's once secured(), the dialer's once the listener
    // opened its part (codeKnown()); empty before.
    QString verificationCode() const;
    // A listener whose person could read the dialer's invitation: opens its part of the code, so the dialer knows
    // the code too. Each code a dialer learns so costs an invitation a person saw. Once; a dialer's call does nothing.
    void revealCode();
    bool codeRevealed() const { return m_revealed; }

signals:
    void secured();
    void codeKnown(const QString &code);
    void messageReceived(const PeerWire::Message &message);
    void closed(const QString &reason);
    void bytesWritten();

private:
    enum class State { Connecting, Keys, Proof, Opening, Secure, Closed };

    void startHandshake();
    QByteArray ownHello() const;
    void becomeSecure();
    bool opens(const QByteArray &theirNonce) const;
    bool takeOpening(const QByteArray &theirNonce);
    static QString changedItsPart();
    void readAvailable();
    void fail(const QString &reason);
    void failLater(const QString &reason);
    void startDeadline(int ms, const QString &reason);
    void watchFrame();
    void holdRest();
    void account();
    void sealChunks();
    void writeSealed();

    QTcpSocket *m_socket = nullptr;
    Role m_role;
    State m_state = State::Connecting;
    PeerWire::FrameReader m_reader;
    PeerIdentity m_identity;
    QByteArray m_expectedKey;
    QByteArray m_theirIdentity;
    QByteArray m_transcript;
    QByteArray m_nonce; // this side's share of the code
    QByteArray m_theirCommitment; // the other side's, until it opens it
    bool m_revealed = false; // a listener's: its part of the code went out
    QString m_code;
    bool m_secured = false;
    unsigned char m_publicKey[crypto_kx_PUBLICKEYBYTES];
    unsigned char m_secretKey[crypto_kx_SECRETKEYBYTES];
    unsigned char m_rx[crypto_kx_SESSIONKEYBYTES];
    unsigned char m_tx[crypto_kx_SESSIONKEYBYTES];
    // The outgoing stream and the chunks waiting for it, shared with the worker that seals them.
    struct Sealer;
    std::shared_ptr<Sealer> m_sealer;
    crypto_secretstream_xchacha20poly1305_state m_pull;
    QHostAddress m_peerAddress;
    // One deadline at a time: connecting, the hello, the handshake, or the frame under way.
    QTimer m_deadline;
    QTimer m_redial;
    QHostAddress m_dialAddress;
    quint16 m_dialPort = 0;
    QString m_deadlineReason;
    QElapsedTimer m_clock; // since the handshake or the frame under way began
    QElapsedTimer m_opened;
    bool m_frameWatched = false;
    bool m_failScheduled = false;
    qint64 m_accountedUnread = 0;
    qint64 m_accountedQueued = 0;
};
