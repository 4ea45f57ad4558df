#include "PeerTransportConnection.h"

#include <QCoreApplication>
#include <QFuture>
#include "Diagnostics.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <deque>
#include <tuple>

namespace {

// Version 5: the listener's proof carries a commitment to its nonce, which it opens (CodeOpening) only when it
// shows the invitation, so a dialer learns a code only at the cost of an invitation a person sees. (Version 4
// sent the listener's nonce in its proof; version 3 also sealed resource chunks in the session.)
constexpr char Magic[8] = {'L', 'U', 'M', 'P', 'E', 'E', 'R', '5'};
static_assert(PeerWire::SealedChunkBytes == PeerWire::ChunkBytes + crypto_secretstream_xchacha20poly1305_ABYTES);
static_assert(PeerWire::SealedKeyBytes == crypto_secretstream_xchacha20poly1305_KEYBYTES);
static_assert(PeerWire::SealedHeaderBytes == crypto_secretstream_xchacha20poly1305_HEADERBYTES);
constexpr qsizetype MagicFamily = 7; // "LUMPEER", whatever the version
constexpr qsizetype NonceBytes = PeerWire::CodeNonceBytes;
constexpr qsizetype CommitBytes = crypto_generichash_BYTES;
constexpr qsizetype HelloBytes = sizeof Magic + crypto_kx_PUBLICKEYBYTES + PeerIdentity::PublicKeyBytes;
constexpr qsizetype DialerHelloBytes = HelloBytes + CommitBytes;
constexpr qsizetype ProofBytes = PeerIdentity::SignatureBytes + crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr qsizetype ListenerProofBytes = ProofBytes + CommitBytes;

std::atomic<qint64> totalUnread{0};
std::atomic<qint64> totalQueued{0};

QHostAddress plainAddress(const QHostAddress &address)
{
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ipv4) : address;
}

QString mebibytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

// What each side signs: its role, then both hellos in dialer-listener order, so a signature made for one
// connection or one direction is worth nothing in another.
QByteArray signedPart(PeerConnection::Role role, const QByteArray &transcript)
{
    return (role == PeerConnection::Role::Dialer ? QByteArrayLiteral("dialer\n") : QByteArrayLiteral("listener\n"))
        + transcript;
}

QByteArray hashOf(const QByteArray &bytes)
{
    QByteArray hash(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()),
        reinterpret_cast<const unsigned char *>(bytes.constData()), quint64(bytes.size()), nullptr, 0);
    return hash;
}

// What the dialer's hello carries in place of its nonce; labelled and bound to its key, so it opens to one
// nonce of one device only.
QByteArray commitmentOf(const QByteArray &identityKey, const QByteArray &nonce)
{
    return hashOf(QByteArrayLiteral("lumoret nonce commitment\n") + identityKey + nonce);
}

// Six digits ("042 917") from both long-term keys, both nonces and the transcript (which holds both exchange
// keys, so the code belongs to this connection's session keys only).
QString sessionCode(const QByteArray &keyA, const QByteArray &keyB, const QByteArray &dialerNonce,
    const QByteArray &listenerNonce, const QByteArray &transcript)
{
    const QByteArray hash = hashOf(QByteArrayLiteral("lumoret session code\n") + std::min(keyA, keyB)
        + std::max(keyA, keyB) + dialerNonce + listenerNonce + transcript);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(hash[i]);
    const QString digits = QStringLiteral("%1").arg(value % 1000000, 6, 10, QLatin1Char('0'));
    return digits.left(3) + QLatin1Char(' ') + digits.mid(3);
}

QByteArray randomNonce()
{
    QByteArray nonce(NonceBytes, Qt::Uninitialized);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    return nonce;
}

// Its own pool, so a class's hand-out never queues behind other background work of the process.
QThreadPool *sealingPool()
{
    static QThreadPool pool;
    return &pool;
}

} // namespace

// The outgoing stream of one connection. Its state is used by one thread at a time, always in the order the
// frames are written: by the worker while it seals a chunk (busy), otherwise under the mutex.
struct PeerConnection::Sealer
{
    QMutex mutex;
    QWaitCondition idle;
    crypto_secretstream_xchacha20poly1305_state push;
    std::deque<PeerWire::Message> chunks;
    QList<QByteArray> sealed; // frames of chunks, sealed and not written yet
    qint64 waitingBytes = 0; // of the chunks queued and the frames sealed
    bool running = false; // a worker is scheduled or sealing
    bool busy = false;
    bool stopped = false;

    ~Sealer() { sodium_memzero(&push, sizeof push); }

    QByteArray seal(const PeerWire::Message &message)
    {
        const QByteArray plain = PeerWire::encode(message);
        QByteArray out(4 + plain.size() + qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES), Qt::Uninitialized);
        unsigned long long length = 0;
        crypto_secretstream_xchacha20poly1305_push(&push, reinterpret_cast<unsigned char *>(out.data()) + 4,
            &length, reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nullptr, 0, 0);
        qToBigEndian(quint32(length), out.data());
        out.resize(4 + qsizetype(length));
        return out;
    }

    // Waits until the worker is not sealing, so the caller may use the stream while it holds the lock.
    void hold(QMutexLocker<QMutex> &lock)
    {
        while (busy)
            idle.wait(lock.mutex());
    }

    QList<QByteArray> takeSealed()
    {
        for (const QByteArray &frame : std::as_const(sealed))
            waitingBytes -= frame.size();
        return std::exchange(sealed, {});
    }

    // On the worker: seals the next chunk; true when more are queued. One at a time, so each frame is written
    // as soon as it is sealed and a message from the connection's thread may be sealed in between.
    bool sealNext()
    {
        QMutexLocker lock(&mutex);
        if (stopped || chunks.empty()) {
            running = false;
            return false;
        }
        const PeerWire::Message chunk = std::move(chunks.front());
        chunks.pop_front();
        busy = true;
        lock.unlock();
        QByteArray frame = seal(chunk);
        lock.relock();
        busy = false;
        idle.wakeAll();
        if (!stopped) {
            waitingBytes += frame.size() - chunk.bytes.size();
            sealed.append(std::move(frame));
        }
        running = !stopped && !chunks.empty();
        return running;
    }

    void stop()
    {
        QMutexLocker lock(&mutex);
        stopped = true;
        chunks.clear();
        sealed.clear();
        waitingBytes = 0;
    }
};

PeerConnection::PeerConnection(QTcpSocket *socket, Role role, const PeerIdentity &identity,
    const QByteArray &expectedKey, QObject *parent)
    : QObject(parent), m_socket(socket), m_role(role), m_identity(identity), m_expectedKey(expectedKey),
      m_sealer(std::make_shared<Sealer>())
{
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    m_socket->setParent(this);
    m_socket->setReadBufferSize(PeerLimits::ReadChunkBytes);
    m_opened.start();
    crypto_kx_keypair(m_publicKey, m_secretKey);
    m_nonce = randomNonce();
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(m_deadlineReason); });
    connect(m_socket, &QTcpSocket::readyRead, this, &PeerConnection::readAvailable);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        account();
        emit bytesWritten();
    });
    connect(m_socket, &QTcpSocket::disconnected, this,
        [this] { fail(closedByPeer()); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        fail(error == QAbstractSocket::RemoteHostClosedError ? closedByPeer() : m_socket->errorString());
    });
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        startHandshake();
    } else {
        startDeadline(PeerLimits::ConnectWaitMs, tr("The other device could not be reached in time."));
        connect(m_socket, &QTcpSocket::connected, this, &PeerConnection::startHandshake);
    }
    m_redial.setInterval(PeerLimits::ConnectRetryMs);
    connect(&m_redial, &QTimer::timeout, this, [this] {
        if (m_state != State::Connecting) {
            m_redial.stop();
        } else if (m_socket->state() == QAbstractSocket::ConnectingState) {
            {
                // Nothing began on this try, so its end is no news to this connection.
                const QSignalBlocker quiet(m_socket);
                m_socket->abort();
            }
            m_socket->connectToHost(m_dialAddress, m_dialPort);
        }
    });
}

void PeerConnection::dial(const QHostAddress &address, quint16 port)
{
    m_dialAddress = address;
    m_dialPort = port;
    m_socket->connectToHost(address, port);
    if (m_state == State::Connecting)
        m_redial.start();
}

PeerConnection::~PeerConnection()
{
    m_sealer->stop(); // a worker still sealing drops the rest
    totalUnread -= std::exchange(m_accountedUnread, 0);
    totalQueued -= std::exchange(m_accountedQueued, 0);
    sodium_memzero(m_secretKey, sizeof m_secretKey);
    sodium_memzero(m_rx, sizeof m_rx);
    sodium_memzero(m_tx, sizeof m_tx);
    sodium_memzero(&m_pull, sizeof m_pull);
    sodium_memzero(m_nonce.data(), size_t(m_nonce.size()));
}

void PeerConnection::startHandshake()
{
    if (m_state != State::Connecting)
        return;
    m_state = State::Keys;
    m_redial.stop();
    m_peerAddress = plainAddress(m_socket->peerAddress());
    m_clock.start();
    // A dialer's connection may wait in a flooded listener's queue after the kernel completed it: it waits for
    // the listener's hello as long as it waits to connect.
    startDeadline(m_role == Role::Dialer ? PeerLimits::ConnectWaitMs : PeerLimits::HelloWaitMs,
        tr("The other device did not introduce itself in time."));
    m_socket->write(ownHello());
    readAvailable();
}

void PeerConnection::send(const PeerWire::Message &message)
{
    if (m_state != State::Secure)
        return;
    Sealer &sealer = *m_sealer;
    if (message.kind == PeerWire::Kind::ResourceChunk) {
        QMutexLocker lock(&sealer.mutex);
        sealer.chunks.push_back(message);
        sealer.waitingBytes += message.bytes.size();
        if (!std::exchange(sealer.running, true)) {
            lock.unlock();
            sealChunks();
        }
    } else {
        // Sealed here and now, ahead of the chunks still queued; the chunks sealed before it go first. A chunk
        // sealed under its resource's own key goes as it is, behind its own head: the socket then holds the
        // very bytes every peer of a class is sent rather than a copy for each.
        QList<QByteArray> frames;
        {
            QMutexLocker lock(&sealer.mutex);
            sealer.hold(lock);
            frames = sealer.takeSealed();
            if (message.kind == PeerWire::Kind::SealedChunk) {
                frames.append(PeerWire::plainFrameHead(message));
                frames.append(message.bytes);
            } else {
                frames.append(sealer.seal(message));
            }
        }
        for (const QByteArray &frame : std::as_const(frames))
            m_socket->write(frame);
    }
    account();
    // Dropped from the event loop: the caller may be walking its list of peers or transfers.
    if (bytesToWrite() > PeerLimits::MaxQueuedBytes)
        failLater(tr("The other device stopped reading: more than %1 MiB waited for it.")
                      .arg(mebibytes(PeerLimits::MaxQueuedBytes)));
    else if (totalQueued > PeerLimits::MaxTotalQueuedBytes)
        failLater(tr("More than %1 MiB waited for the devices of this session to read it; the one that added most "
                     "recently was dropped.")
                      .arg(mebibytes(PeerLimits::MaxTotalQueuedBytes)));
}

void PeerConnection::sealChunks()
{
    // Handed back through the application object and a guard read on this thread: the connection may be gone
    // by the time the chunk is sealed (a continuation with the connection as its context asserts then in Qt 6.4).
    QPointer<PeerConnection> self(this);
    (void)QtConcurrent::run(sealingPool(), [sealer = m_sealer, self] {
        const bool more = sealer->sealNext();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, more] {
                if (!self)
                    return;
                self->writeSealed();
                if (more)
                    self->sealChunks();
            },
            Qt::QueuedConnection);
    });
}

void PeerConnection::writeSealed()
{
    if (m_state != State::Secure)
        return;
    QList<QByteArray> frames;
    {
        QMutexLocker lock(&m_sealer->mutex);
        frames = m_sealer->takeSealed();
    }
    for (const QByteArray &frame : std::as_const(frames))
        m_socket->write(frame);
    account();
}

void PeerConnection::failLater(const QString &reason)
{
    if (m_failScheduled)
        return;
    m_failScheduled = true;
    QMetaObject::invokeMethod(this, [this, reason] { fail(reason); }, Qt::QueuedConnection);
}

void PeerConnection::startDeadline(int ms, const QString &reason)
{
    m_deadlineReason = reason;
    m_deadline.start(std::max(ms, 0));
}

// Times the frame under way from its first byte; none under way, no deadline (a quiet peer is fine).
void PeerConnection::watchFrame()
{
    if (m_reader.buffered() == 0) {
        m_frameWatched = false;
        m_deadline.stop();
        return;
    }
    if (!m_frameWatched) {
        m_frameWatched = true;
        m_clock.start();
    }
    const qint64 allowed
        = PeerLimits::FrameGraceMs + qint64(m_reader.announcedLength()) * 1000 / PeerLimits::MinFrameBytesPerSecond;
    startDeadline(int(allowed - m_clock.elapsed()), tr("The other device sent a message too slowly."));
}

// What is left after the whole frames: the start of the next one, within both caps and its deadline.
void PeerConnection::holdRest()
{
    account();
    if (m_reader.buffered() > PeerLimits::MaxUnreadBytes)
        return fail(tr("The other device sent more than %1 MiB that could not be read yet.")
                        .arg(mebibytes(PeerLimits::MaxUnreadBytes)));
    if (totalUnread > PeerLimits::MaxTotalUnreadBytes)
        return fail(tr("Nearby devices together sent more than the %1 MiB this device holds unread; the last one "
                       "to send was dropped.")
                        .arg(mebibytes(PeerLimits::MaxTotalUnreadBytes)));
    watchFrame();
}

bool PeerConnection::sameMachine(const QHostAddress &a, const QHostAddress &b)
{
    return machineOf(a) == machineOf(b);
}

QByteArray PeerConnection::machineOf(const QHostAddress &address)
{
    const QHostAddress plain = plainAddress(address);
    if (plain.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR v6 = plain.toIPv6Address();
        // fe80::1 on two interfaces is two machines.
        return QByteArray(reinterpret_cast<const char *>(v6.c), sizeof v6.c) + plain.scopeId().toUtf8();
    }
    const quint32 v4 = plain.toIPv4Address();
    return QByteArray(reinterpret_cast<const char *>(&v4), sizeof v4);
}

// --- PeerRoom

qint64 PeerRoom::weight(const QByteArray &machine, const QHash<QByteArray, int> &held, qint64 nowMs) const
{
    const auto losses = m_losses.constFind(machine);
    const bool recent = losses != m_losses.cend() && nowMs - losses->lastMs < PeerLimits::LossMemoryMs;
    return held.value(machine) + (recent ? losses->count : 0);
}

void PeerRoom::lost(const QByteArray &machine, qint64 nowMs)
{
    if (m_losses.size() >= PeerLimits::MaxRememberedAddresses && !m_losses.contains(machine)) {
        m_losses.removeIf(
            [nowMs](const auto &entry) { return nowMs - entry.value().lastMs >= PeerLimits::LossMemoryMs; });
        while (m_losses.size() >= PeerLimits::MaxRememberedAddresses) {
            const auto oldest = std::min_element(m_losses.begin(), m_losses.end(),
                [](const Losses &a, const Losses &b) { return a.lastMs < b.lastMs; });
            m_losses.erase(oldest);
        }
    }
    Losses &losses = m_losses[machine];
    if (nowMs - losses.lastMs >= PeerLimits::LossMemoryMs)
        losses.count = 0;
    losses.count = std::min<qint64>(losses.count + 1, 1 << 20);
    losses.lastMs = nowMs;
}

qsizetype PeerRoom::choose(const QByteArray &newcomer, const QList<Held> &candidates,
    const QHash<QByteArray, int> &held, qint64 nowMs) const
{
    const qint64 mine = weight(newcomer, held, nowMs);
    // Weighed once per machine: this runs for every connection taken while full, so a flood's cost stays linear.
    QHash<QByteArray, qint64> weights;
    qsizetype best = -1;
    std::tuple<bool, qint64, int, bool> bestRank;
    for (qsizetype i = 0; i < candidates.size(); ++i) { // oldest first: a tie keeps the older
        const Held &c = candidates.at(i);
        auto w = weights.find(c.machine);
        if (w == weights.end())
            w = weights.insert(c.machine, weight(c.machine, held, nowMs));
        const bool shielded = !c.silent && nowMs - c.openedMs < PeerLimits::HandshakeGraceMs && *w < mine + 2;
        // A newcomer of weight 0 may be an inviter's first try, as every address is once: it closes even a shielded
        // one rather than be refused, the last in this order. Any other is refused rather than close one.
        if (shielded && mine > 0)
            continue;
        // Then silent ones, proven ones that did not invite (an inviter invites the moment its key is proven),
        // the rest; of those, one not signed in yet before one a turn away from proving its key.
        const int tier = c.silent ? 0 : c.proven ? 1 : 2;
        const std::tuple<bool, qint64, int, bool> rank{shielded, -*w, tier, c.signedIn};
        if (best < 0 || rank < bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

qint64 PeerConnection::totalUnreadBytes()
{
    return totalUnread;
}

qint64 PeerConnection::totalQueuedBytes()
{
    return totalQueued;
}

void PeerConnection::account()
{
    const qint64 unread = m_state == State::Closed ? 0 : m_reader.buffered();
    const qint64 queued = m_state == State::Closed || !m_socket ? 0 : bytesToWrite();
    totalUnread += unread - std::exchange(m_accountedUnread, unread);
    totalQueued += queued - std::exchange(m_accountedQueued, queued);
}

void PeerConnection::close()
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_deadline.stop();
    m_redial.stop();
    // Chunks not sealed yet stay behind: the receiver could not complete their resource anyway.
    m_sealer->stop();
    account();
    m_socket->disconnect(this);
    if (m_socket->bytesToWrite() == 0) {
        m_socket->disconnectFromHost();
        return;
    }
    // Let what was queued go out (a decline, a last data message) even once this object is gone; the
    // application object owns it meanwhile, so a process that ends first still frees it.
    QTcpSocket *socket = m_socket;
    socket->setParent(QCoreApplication::instance());
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(5000, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    m_socket = nullptr;
}

QString PeerConnection::verificationCode() const
{
    return isSecure() ? m_code : QString();
}

// Magic, exchange key, long-term key; the dialer adds its commitment, so it is fixed before the listener's nonce
// is known.
QByteArray PeerConnection::ownHello() const
{
    QByteArray hello(Magic, sizeof Magic);
    hello.append(reinterpret_cast<const char *>(m_publicKey), sizeof m_publicKey);
    hello.append(m_identity.publicKey());
    if (m_role == Role::Dialer)
        hello.append(commitmentOf(m_identity.publicKey(), m_nonce));
    return hello;
}

bool PeerConnection::opens(const QByteArray &theirNonce) const
{
    const QByteArray opened = commitmentOf(m_theirIdentity, theirNonce);
    return m_theirCommitment.size() == opened.size()
        && sodium_memcmp(opened.constData(), m_theirCommitment.constData(), size_t(opened.size())) == 0;
}

QString PeerConnection::changedItsPart()
{
    return tr("The other device changed its part of the verification code during the handshake, so another device "
              "may be sitting between the two. The connection was refused.");
}

void PeerConnection::revealCode()
{
    if (m_role != Role::Listener || !isSecure() || m_revealed)
        return;
    m_revealed = true;
    auto opening = PeerWire::Message::of(PeerWire::Kind::CodeOpening);
    opening.bytes = m_nonce;
    send(opening);
    emit codeKnown(m_code);
}

// The dialer's side of the opening: the listener's nonce against the commitment of its proof.
bool PeerConnection::takeOpening(const QByteArray &theirNonce)
{
    if (m_role != Role::Dialer || !m_code.isEmpty() || !opens(theirNonce))
        return false;
    m_code = sessionCode(m_identity.publicKey(), m_theirIdentity, m_nonce, theirNonce, m_transcript);
    emit codeKnown(m_code);
    return true;
}

void PeerConnection::becomeSecure()
{
    m_state = State::Secure;
    m_secured = true;
    m_deadline.stop();
    emit secured();
}

qint64 PeerConnection::bytesToWrite() const
{
    if (!m_socket)
        return 0;
    QMutexLocker lock(&m_sealer->mutex);
    return m_socket->bytesToWrite() + m_sealer->waitingBytes;
}

QString PeerConnection::closedByPeer()
{
    return tr("The other device closed the connection.");
}

void PeerConnection::fail(const QString &reason)
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_deadline.stop();
    m_redial.stop();
    m_sealer->stop();
    account();
    m_socket->disconnect(this);
    qCDebug(Diagnostics::peers) << "connection to" << m_socket->peerAddress().toString() << m_socket->peerPort()
                     << "closed:" << reason;
    m_socket->abort();
    emit closed(reason);
}

void PeerConnection::readAvailable()
{
    if (m_state == State::Connecting || m_state == State::Closed)
        return;
    m_reader.append(m_socket->readAll());
    account();

    if (m_state == State::Keys) {
        // Judged on its first bytes: an older or foreign peer gets a sentence, not a wait for bytes it never sends.
        const QByteArray head = m_reader.peekRaw(sizeof Magic);
        if (!head.isEmpty() && head != QByteArray::fromRawData(Magic, sizeof Magic)) {
            if (head.startsWith(QByteArray::fromRawData(Magic, MagicFamily)))
                return fail(tr("The other device runs another version of Lumoret; update both to connect them."));
            return fail(tr("The peer does not speak this protocol."));
        }
        const QByteArray hello = m_reader.takeRaw(m_role == Role::Dialer ? HelloBytes : DialerHelloBytes);
        if (hello.isEmpty())
            return;
        const auto *theirs = reinterpret_cast<const unsigned char *>(hello.constData() + sizeof Magic);
        m_theirIdentity = hello.mid(sizeof Magic + crypto_kx_PUBLICKEYBYTES, PeerIdentity::PublicKeyBytes);
        if (m_role == Role::Listener)
            m_theirCommitment = hello.mid(HelloBytes);
        if (m_role == Role::Dialer && !m_expectedKey.isEmpty() && m_theirIdentity != m_expectedKey)
            return fail(tr("The device that answered does not hold the key it advertised, so another device may "
                           "be posing as it. The connection was refused."));
        const int rc = m_role == Role::Dialer
            ? crypto_kx_client_session_keys(m_rx, m_tx, m_publicKey, m_secretKey, theirs)
            : crypto_kx_server_session_keys(m_rx, m_tx, m_publicKey, m_secretKey, theirs);
        if (rc != 0)
            return fail(tr("The peer sent an unusable key."));
        const QByteArray mine = ownHello();
        m_transcript = m_role == Role::Dialer ? mine + hello : hello + mine;
        // The dialer's handshake is timed from the listener's hello, not from its wait in the listener's queue.
        if (m_role == Role::Dialer)
            m_clock.restart();
        startDeadline(int(PeerLimits::HandshakeMs - m_clock.elapsed()),
            tr("The other device did not complete the handshake in time."));
        unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
        crypto_secretstream_xchacha20poly1305_init_push(&m_sealer->push, header, m_tx);
        // The listener commits to its nonce only now that the dialer's commitment is here, and under its signature;
        // it opens it when it shows an invitation (revealCode).
        const QByteArray listenerCommitment
            = m_role == Role::Listener ? commitmentOf(m_identity.publicKey(), m_nonce) : QByteArray();
        m_socket->write(m_identity.sign(signedPart(m_role, m_transcript) + listenerCommitment));
        m_socket->write(reinterpret_cast<const char *>(header), sizeof header);
        m_socket->write(listenerCommitment);
        m_state = State::Proof;
    }
    if (m_state == State::Proof) {
        const QByteArray proof = m_reader.takeRaw(m_role == Role::Dialer ? ListenerProofBytes : ProofBytes);
        if (proof.isEmpty())
            return;
        const Role theirRole = m_role == Role::Dialer ? Role::Listener : Role::Dialer;
        const QByteArray theirCommitment = m_role == Role::Dialer ? proof.mid(ProofBytes) : QByteArray();
        if (!PeerIdentity::verify(m_theirIdentity, signedPart(theirRole, m_transcript) + theirCommitment,
                proof.left(PeerIdentity::SignatureBytes)))
            return fail(tr("The other device could not prove the key it presented, so another device may be "
                           "sitting between the two. The connection was refused."));
        const auto *header = reinterpret_cast<const unsigned char *>(proof.constData() + PeerIdentity::SignatureBytes);
        if (crypto_secretstream_xchacha20poly1305_init_pull(&m_pull, header, m_rx) != 0)
            return fail(tr("The peer sent an unusable stream header."));
        if (m_role == Role::Dialer) {
            // Opened only after the listener committed to its nonce, so neither side chooses its nonce knowing the
            // other's. The code follows when the listener opens its own.
            m_theirCommitment = theirCommitment;
            m_socket->write(m_nonce);
            becomeSecure();
            if (m_state != State::Secure)
                return;
        } else {
            m_state = State::Opening;
        }
    }
    if (m_state == State::Opening) {
        const QByteArray theirNonce = m_reader.takeRaw(NonceBytes);
        if (theirNonce.isEmpty())
            return;
        if (!opens(theirNonce))
            return fail(changedItsPart());
        // Known here at once; the dialer learns it only from the opening (revealCode).
        m_code = sessionCode(m_identity.publicKey(), m_theirIdentity, theirNonce, m_nonce, m_transcript);
        becomeSecure();
        if (m_state != State::Secure)
            return;
    }
    QByteArray cipher;
    while (m_state == State::Secure) {
        bool plainFrame = false;
        const auto status = m_reader.next(&cipher, &plainFrame);
        if (status == PeerWire::FrameReader::Status::NeedMore)
            return holdRest();
        if (status == PeerWire::FrameReader::Status::Broken)
            return fail(tr("The peer sent a frame that is too large."));
        if (plainFrame) {
            // Only a chunk sealed under a content key the session sent may skip the session's cipher; the
            // session checks it against that key and hash.
            const auto message = PeerWire::decode(cipher);
            if (!message || message->kind != PeerWire::Kind::SealedChunk)
                return fail(tr("The peer sent a malformed message."));
            m_frameWatched = false;
            emit messageReceived(*message);
            continue;
        }
        if (cipher.size() < qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES))
            return fail(tr("The peer sent a truncated frame."));
        QByteArray plain(cipher.size() - crypto_secretstream_xchacha20poly1305_ABYTES, Qt::Uninitialized);
        unsigned long long length = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&m_pull, reinterpret_cast<unsigned char *>(plain.data()),
                &length, &tag, reinterpret_cast<const unsigned char *>(cipher.constData()), cipher.size(),
                nullptr, 0) != 0)
            return fail(tr("The peer sent a frame that does not decrypt."));
        plain.resize(qsizetype(length));
        const auto message = PeerWire::decode(plain);
        if (!message)
            return fail(tr("The peer sent a malformed message."));
        m_frameWatched = false;
        if (message->kind == PeerWire::Kind::CodeOpening) {
            // Once, from a listener, opening the commitment it signed: anything else is a relay's move.
            if (!takeOpening(message->bytes))
                return fail(changedItsPart());
            continue;
        }
        emit messageReceived(*message);
    }
}

#include "moc_PeerTransportConnection.cpp"
