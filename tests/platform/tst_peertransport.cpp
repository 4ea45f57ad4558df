#include "PeerIdentity.h"
#include "PeerTransport.h"
#include "PeerTransportConnection.h"
#include "PeerTransportWire.h"
#include "ReconnectingFlood.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QtEndian>

#include <sodium.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;
using State = PeerSession::State;

namespace {

const QString Type = QStringLiteral("lumoret-test");

QByteArray sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

QList<State> statesOf(const QSignalSpy &spy, const PeerId &peer)
{
    QList<State> states;
    for (const auto &args : spy) {
        if (args.at(0).value<PeerId>() == peer)
            states.append(args.at(1).value<State>());
    }
    return states;
}

// The far end of a connection written by hand with libsodium, so a test can send what our own code never
// would: over-long frames, tampered ciphertext, messages that decrypt but mean nothing.
class RawPeer
{
public:
    explicit RawPeer(QTcpSocket *socket) : m_socket(socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { m_in += m_socket->readAll(); });
    }

    // The first message of the handshake: a fresh exchange key and the long-term key it claims (its own
    // unless given); a dialer adds the commitment to its nonce.
    QByteArray hello(const QByteArray &claimedKey = QByteArray(), bool dialer = false)
    {
        if (m_hello.isEmpty()) {
            crypto_kx_keypair(m_pk, m_sk);
            randombytes_buf(m_nonce, sizeof m_nonce);
            const QByteArray key = claimedKey.isEmpty() ? identity.publicKey() : claimedKey;
            m_key = key;
            m_hello = QByteArray("LUMPEER5") + QByteArray(reinterpret_cast<const char *>(m_pk), sizeof m_pk) + key;
            if (dialer)
                m_hello += commitment(key);
        }
        return m_hello;
    }

    QByteArray nonce() const { return QByteArray(reinterpret_cast<const char *>(m_nonce), sizeof m_nonce); }

    // What a side signs and sends in place of its nonce until it opens it.
    QByteArray commitment(const QByteArray &key) const
    {
        const QByteArray committed = "lumoret nonce commitment\n" + key + nonce();
        unsigned char hash[crypto_generichash_BYTES];
        crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(committed.constData()),
            quint64(committed.size()), nullptr, 0);
        return QByteArray(reinterpret_cast<const char *>(hash), sizeof hash);
    }

    // A listener showing an invitation opens its nonce: from then on both sides know the code.
    void openCode()
    {
        auto opening = PeerWire::Message::of(PeerWire::Kind::CodeOpening);
        opening.bytes = nonce();
        write(PeerWire::frame(seal(PeerWire::encode(opening))));
    }

    // The handshake as the listening side (or the dialing one), presenting claimedKey and signing with its
    // own secret. A dialer opens its commitment with openWith when given (its own nonce otherwise). False when
    // the other side refuses or sends no valid proof of its key.
    bool handshake(const QByteArray &claimedKey = QByteArray(), bool dialer = false,
        const QByteArray &openWith = QByteArray())
    {
        const QByteArray mine = hello(claimedKey, dialer);
        m_socket->write(mine);
        const qsizetype theirHello = dialer ? 72 : 104;
        if (!waitFor(theirHello))
            return false;
        const QByteArray theirs = take(theirHello);
        const QByteArray transcript = dialer ? mine + theirs : theirs + mine;
        unsigned char rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
        const auto *far = reinterpret_cast<const unsigned char *>(theirs.constData()) + 8;
        if ((dialer ? crypto_kx_client_session_keys(rx, tx, m_pk, m_sk, far)
                    : crypto_kx_server_session_keys(rx, tx, m_pk, m_sk, far))
            != 0)
            return false;
        unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
        crypto_secretstream_xchacha20poly1305_init_push(&m_push, header, tx);
        const QByteArray committed = dialer ? QByteArray() : commitment(m_key);
        m_socket->write(identity.sign((dialer ? "dialer\n" : "listener\n") + transcript + committed));
        m_socket->write(reinterpret_cast<const char *>(header), sizeof header);
        m_socket->write(committed);
        const qsizetype theirProof = dialer ? 120 : 88;
        if (!waitFor(theirProof))
            return false;
        const QByteArray proof = take(theirProof);
        if (!PeerIdentity::verify(theirs.mid(40, 32), (dialer ? "listener\n" : "dialer\n") + transcript + proof.mid(88),
                proof.left(64)))
            return false;
        if (dialer)
            m_socket->write(openWith.isEmpty() ? nonce() : openWith);
        else if (!waitFor(32))
            return false;
        else
            take(32);
        return crypto_secretstream_xchacha20poly1305_init_pull(&m_pull,
                   reinterpret_cast<const unsigned char *>(proof.constData()) + 64, rx)
            == 0;
    }

    PeerIdentity identity = PeerIdentity::generate();

    std::optional<PeerWire::Message> read()
    {
        if (!waitFor(4))
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(m_in.constData());
        if (!waitFor(4 + qsizetype(length)))
            return std::nullopt;
        take(4);
        const QByteArray cipher = take(length);
        QByteArray plain(cipher.size(), Qt::Uninitialized);
        unsigned long long n = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&m_pull, reinterpret_cast<unsigned char *>(plain.data()), &n,
                nullptr, reinterpret_cast<const unsigned char *>(cipher.constData()), cipher.size(), nullptr, 0)
            != 0)
            return std::nullopt;
        plain.resize(qsizetype(n));
        return PeerWire::decode(plain);
    }

    QByteArray seal(const QByteArray &plain)
    {
        QByteArray cipher(plain.size() + crypto_secretstream_xchacha20poly1305_ABYTES, Qt::Uninitialized);
        unsigned long long n = 0;
        crypto_secretstream_xchacha20poly1305_push(&m_push, reinterpret_cast<unsigned char *>(cipher.data()), &n,
            reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nullptr, 0, 0);
        return cipher;
    }

    void write(const QByteArray &raw) { m_socket->write(raw); }
    // Bytes that arrived and were not read yet.
    qsizetype unread() const { return m_in.size(); }

    // Leaves whatever arrives in the kernel's buffers, as a peer that stopped reading does.
    void stopReading()
    {
        QObject::disconnect(m_socket, &QTcpSocket::readyRead, m_socket, nullptr);
        m_socket->setReadBufferSize(1);
    }

private:
    QByteArray m_key; // the long-term key its hello presents
    // Until that many bytes arrived; false at once when the other side hung up first.
    bool waitFor(qsizetype n)
    {
        return QTest::qWaitFor(
                   [&] { return m_in.size() >= n || m_socket->state() == QAbstractSocket::UnconnectedState; }, 5000)
            && m_in.size() >= n;
    }

    QByteArray take(qsizetype n)
    {
        const QByteArray head = m_in.left(n);
        m_in.remove(0, n);
        return head;
    }

    QTcpSocket *m_socket;
    QByteArray m_in;
    QByteArray m_hello;
    unsigned char m_pk[crypto_kx_PUBLICKEYBYTES];
    unsigned char m_sk[crypto_kx_SECRETKEYBYTES];
    unsigned char m_nonce[32];
    crypto_secretstream_xchacha20poly1305_state m_push;
    crypto_secretstream_xchacha20poly1305_state m_pull;
};

// A man in the middle on loopback: takes each connection made to it and forwards it to the real peer,
// keeping a copy of every byte; once told to tamper, it flips a bit in every block the peer sends back.
class Relay : public QObject
{
public:
    explicit Relay(quint16 upstreamPort) : m_upstreamPort(upstreamPort)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *down = m_server.nextPendingConnection()) {
                auto *up = new QTcpSocket(down);
                connect(down, &QTcpSocket::readyRead, up, [this, down, up] {
                    if (up->state() == QAbstractSocket::ConnectedState)
                        pass(down, up, false);
                });
                connect(up, &QTcpSocket::connected, up, [this, down, up] { pass(down, up, false); });
                connect(up, &QTcpSocket::readyRead, down, [this, down, up] { pass(up, down, tamper); });
                connect(down, &QTcpSocket::disconnected, up, &QTcpSocket::disconnectFromHost);
                connect(up, &QTcpSocket::disconnected, down, &QTcpSocket::disconnectFromHost);
                up->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QByteArray seen;
    bool tamper = false;

private:
    void pass(QTcpSocket *from, QTcpSocket *to, bool alter)
    {
        QByteArray bytes = from->readAll();
        seen += bytes;
        if (alter && !bytes.isEmpty())
            bytes[bytes.size() - 1] = char(bytes.back() ^ 0x01);
        to->write(bytes);
    }

    QTcpServer m_server;
    quint16 m_upstreamPort;
};

QList<PeerConnection *> openConnections(const PeerAdvertiser &advertiser)
{
    QList<PeerConnection *> open = advertiser.findChildren<PeerConnection *>(Qt::FindDirectChildrenOnly);
    open.removeIf([](PeerConnection *c) { return !c->isOpen(); });
    return open;
}

// Writes the bytes one a second, as a peer that trickles them to hold a connection open.
void trickle(QTcpSocket *socket, const QByteArray &bytes)
{
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [=] {
        if (*sent < bytes.size())
            socket->write(bytes.mid((*sent)++, 1));
    });
    socket->write(bytes.left(1));
    *sent = 1;
    timer->start(1000);
}

// A device of the test's own that connected from the address and proved its key, not inviting yet.
struct ProvenPeer
{
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    std::unique_ptr<RawPeer> raw = std::make_unique<RawPeer>(socket.get());

    bool connect(const QHostAddress &from, quint16 port)
    {
        if (!socket->bind(from))
            return false;
        socket->connectToHost(QHostAddress::LocalHost, port);
        return socket->waitForConnected(5000) && raw->handshake({}, true);
    }

    void invite(const QString &name)
    {
        auto invite = PeerWire::Message::of(PeerWire::Kind::Invite);
        invite.instanceId = PeerId(name).instanceId();
        invite.displayName = name;
        invite.number = 30000;
        raw->write(PeerWire::frame(raw->seal(PeerWire::encode(invite))));
    }

    bool isConnected() const { return socket->state() == QAbstractSocket::ConnectedState; }
};

// Throwaway keys proving themselves from many loopback addresses (127.0.0.0/8 all reaches this machine, so each
// address is a machine to the listener), several connections each, never inviting: each holds its connection until
// the listener closes it, or closes it itself once proven, and comes back at once. Every handshake runs on the event
// loop, all at once, as a flooding machine's would.
class ProvenFlood : public QObject
{
public:
    ProvenFlood(quint16 port, int addresses, int perAddress, bool closeOnceProven)
        : m_port(port), m_closeOnceProven(closeOnceProven)
    {
        for (int i = 0; i < addresses; ++i) {
            const QHostAddress address(QStringLiteral("127.0.%1.%2").arg(i / 250).arg(2 + i % 250));
            for (int k = 0; k < perAddress; ++k)
                m_sources.push_back({address, PeerIdentity::generate()});
        }
    }

    ~ProvenFlood() override
    {
        m_stopped = true;
        for (PeerConnection *c : findChildren<PeerConnection *>())
            c->close();
    }

    void start()
    {
        for (Source &source : m_sources)
            connectFrom(&source);
    }

    qint64 proofs() const { return m_proofs; }
    // Sources whose connection ended at least once: closed, refused, or closed by themselves.
    qsizetype cycled() const { return m_cycled; }

private:
    struct Source
    {
        QHostAddress address;
        PeerIdentity key;
        bool ended = false;
    };

    void connectFrom(Source *source)
    {
        auto *socket = new QTcpSocket;
        if (!socket->bind(source->address)) {
            delete socket;
            return again(source);
        }
        auto *connection = new PeerConnection(socket, PeerConnection::Role::Dialer, source->key, {}, this);
        connect(connection, &PeerConnection::secured, this, [this, connection, source] {
            ++m_proofs;
            if (m_closeOnceProven) {
                connection->close();
                connection->deleteLater();
                again(source);
            }
        });
        connect(connection, &PeerConnection::closed, this, [this, connection, source] {
            connection->deleteLater();
            again(source);
        });
        socket->connectToHost(QHostAddress::LocalHost, m_port);
    }

    // From the event loop: the connection may be inside its own signal.
    void again(Source *source)
    {
        m_cycled += !std::exchange(source->ended, true);
        QTimer::singleShot(0, this, [this, source] {
            if (!m_stopped)
                connectFrom(source);
        });
    }

    quint16 m_port;
    bool m_closeOnceProven;
    std::vector<Source> m_sources;
    qint64 m_proofs = 0;
    qsizetype m_cycled = 0;
    bool m_stopped = false;
};

// A machine of its own on loopback for the i-th group of connections.
QHostAddress machine(int i)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i));
}

// The advertiser's listen queue as the kernel grants it (capped by somaxconn).
int listenQueue()
{
    QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
    const int cap = somaxconn.open(QIODevice::ReadOnly) ? somaxconn.readAll().trimmed().toInt() : 0;
    return cap > 0 ? std::min(cap, PeerLimits::ListenBacklog) : PeerLimits::ListenBacklog;
}

// The code as it was once made, of the two long-term keys alone: what a relay can grind a key against.
QString keyOnlyCode(const QByteArray &a, const QByteArray &b)
{
    const QByteArray joined = "lumoret verification code\n" + std::min(a, b) + std::max(a, b);
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(joined.constData()),
        quint64(joined.size()), nullptr, 0);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | hash[i];
    const QString digits = QStringLiteral("%1").arg(value % 1000000, 6, 10, QLatin1Char('0'));
    return digits.left(3) + QLatin1Char(' ') + digits.mid(3);
}

} // namespace

class TestPeerTransport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_registry;
    QTemporaryDir m_temp; // where resources on their way in are kept, seen by this test alone

    // A host (browser + session) and a student (advertiser + session) in this process.
    struct Pair
    {
        Pair() = default;
        Pair(const QString &hostName, const QString &studentName) : host(hostName), student(studentName) {}
        PeerId host{QStringLiteral("Host")};
        PeerId student{QStringLiteral("Student")};
        PeerAdvertiser advertiser{student, {{QStringLiteral("grade"), QStringLiteral("7")}}, Type};
        PeerBrowser browser{host, Type};
        PeerSession hostSession{host};
        PeerSession studentSession{student};
        PeerId found; // the student as the host's browser sees it

        bool discover()
        {
            QSignalSpy spy(&browser, &PeerBrowser::peerFound);
            // These tests invite one student many times; the pace of unknown invitations has a test of its own.
            advertiser.setInvitationPace(1000, std::chrono::milliseconds(0));
            advertiser.start();
            browser.start();
            if (!QTest::qWaitFor([&] { return !spy.isEmpty(); }, 5000))
                return false;
            found = spy.first().at(0).value<PeerId>();
            return true;
        }

        bool connect() { return discover() && join(); }

        // The host invites the discovered student, which accepts.
        // wait: for the invitation and for both sides to be connected.
        bool join(std::chrono::seconds wait = 5s)
        {
            invite(wait);
            return joined(wait);
        }
        void invite(std::chrono::seconds wait)
        {
            QObject::connect(&advertiser, &PeerAdvertiser::invitationReceived, &advertiser,
                [this](const PeerInvitation &i) { advertiser.answerInvitation(i.id, &studentSession); });
            browser.invitePeer(found, &hostSession, QByteArray("Unit 3"), wait);
        }
        bool joined(std::chrono::seconds wait)
        {
            return QTest::qWaitFor([&] {
                return hostSession.connectedPeers().size() == 1 && studentSession.connectedPeers().size() == 1;
            }, int(std::chrono::milliseconds(wait).count()));
        }

        // The host invites the student sent times, one after the other, the student declining each as it arrives:
        // the invitations that arrived (the n-th with context n), and the reasons of those that failed on the way.
        bool inviteOneByOne(int sent, QList<PeerInvitation> &arrived, QStringList &failed)
        {
            QSignalSpy received(&advertiser, &PeerAdvertiser::invitationReceived);
            QSignalSpy failures(&hostSession, &PeerSession::invitationFailed);
            QSignalSpy changes(&hostSession, &PeerSession::peerStateChanged);
            const auto decline = QObject::connect(&advertiser, &PeerAdvertiser::invitationReceived, &advertiser,
                [this](const PeerInvitation &i) { advertiser.answerInvitation(i.id, nullptr); });
            bool done = true;
            for (int n = 1; n <= sent && done; ++n) {
                browser.invitePeer(found, &hostSession, QByteArray::number(n), 30s);
                // Declined, or failed on the way.
                done = QTest::qWaitFor(
                    [&] { return statesOf(changes, student).count(State::NotConnected) == n; }, 60000);
            }
            QObject::disconnect(decline);
            for (const QList<QVariant> &args : std::as_const(received))
                arrived.append(args.at(0).value<PeerInvitation>());
            for (const QList<QVariant> &args : std::as_const(failures))
                failed.append(args.at(1).toString());
            return done;
        }
    };

    QString writeRegistryEntry(const QString &type, const PeerId &peer, quint16 port, qint64 pid,
        const QByteArray &publicKey = PeerIdentity::generate().publicKey())
    {
        const QString path = m_registry.filePath(type + QLatin1Char('-') + peer.instanceId() + QStringLiteral(".json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const QJsonObject o{{QStringLiteral("service"), type}, {QStringLiteral("id"), peer.instanceId()},
            {QStringLiteral("name"), peer.displayName()}, {QStringLiteral("key"), QString::fromLatin1(publicKey.toBase64())},
            {QStringLiteral("address"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("port"), int(port)}, {QStringLiteral("pid"), double(pid)},
            {QStringLiteral("info"), QJsonObject()}};
        file.write(QJsonDocument(o).toJson());
        return path;
    }

    quint16 advertisedPort(const PeerId &peer, const QString &type = Type)
    {
        QFile file(m_registry.filePath(type + QLatin1Char('-') + peer.instanceId() + QStringLiteral(".json")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return quint16(QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("port")).toInt());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registry.isValid());
        qputenv("LUMORET_PEER_REGISTRY", m_registry.path().toUtf8());
        QVERIFY(m_temp.isValid());
        qputenv("TMPDIR", m_temp.path().toUtf8());
        QCOMPARE(PeerTransport::backendName(), QStringLiteral("registry"));
        QVERIFY(sodium_init() >= 0);
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QStringLiteral("Lumoret");
        QTest::newRow("spaces kept") << QStringLiteral("   ") << QStringLiteral("   ");
        QTest::newRow("63 bytes") << QString(63, u'a') << QString(63, u'a');
        QTest::newRow("64 bytes") << QString(64, u'a') << QString(63, u'a');
        // Two-byte characters: 31 of them fill 62 bytes, a 32nd would pass 63.
        QTest::newRow("two-byte") << QString(40, QChar(0xe9)) << QString(31, QChar(0xe9));
        // A family emoji (25 bytes) is kept whole or left out, never split.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
        QTest::newRow("emoji sequence") << QString(50, u'b') + family << QString(50, u'b');
        QTest::newRow("combining accent") << QString(62, u'c') + QStringLiteral("e\u0301") << QString(62, u'c');
    }

    void displayNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const PeerId peer(name);
        QCOMPARE(peer.displayName(), expected);
        QVERIFY(peer.displayName().toUtf8().size() <= 63);
        QCOMPARE(peer.instanceId().size(), 32);
        QVERIFY(PeerId(name).instanceId() != peer.instanceId());
        QVERIFY(!(PeerId(name) == peer));
    }

    void wireRejectsMalformed_data()
    {
        QTest::addColumn<QByteArray>("plain");
        auto invite = PeerWire::Message::of(PeerWire::Kind::Invite);
        invite.instanceId = QString(32, u'a');
        invite.displayName = QStringLiteral("Ann");
        const QByteArray good = PeerWire::encode(invite);
        QVERIFY(PeerWire::decode(good));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown kind") << QByteArray("\x63", 1);
        QTest::newRow("truncated invite") << good.left(good.size() - 1);
        QTest::newRow("trailing bytes") << good + 'x';
        QByteArray badId = good;
        badId[5] = 'G';
        QTest::newRow("instance id not hex") << badId;
        auto noName = invite;
        noName.displayName.clear();
        QTest::newRow("empty name") << PeerWire::encode(noName);
        auto longName = invite;
        longName.displayName = QString(64, u'n');
        QTest::newRow("name over 63 bytes") << PeerWire::encode(longName);
        QByteArray badUtf8 = PeerWire::encode(invite);
        badUtf8[1 + 4 + 32 + 4] = char(0xff);
        QTest::newRow("name not UTF-8") << badUtf8;
        QTest::newRow("length past end") << QByteArray("\x02\xff\xff\xff\xff", 5);
        QTest::newRow("chunk without bytes") << QByteArray("\x06\0\0\0\1", 5);
        QTest::newRow("data over cap") << QByteArray(1, '\x04') + QByteArray(PeerWire::MaxDataBytes + 1, 'd');
    }

    void wireRejectsMalformed()
    {
        QFETCH(QByteArray, plain);
        QVERIFY(!PeerWire::decode(plain));
    }

    void frameReaderSplitsAndCaps()
    {
        PeerWire::FrameReader reader;
        const QByteArray two = PeerWire::frame("one") + PeerWire::frame("second");
        QByteArray frame;
        reader.append(two.left(5));
        QCOMPARE(reader.next(&frame), PeerWire::FrameReader::Status::NeedMore);
        reader.append(two.mid(5));
        QCOMPARE(reader.next(&frame), PeerWire::FrameReader::Status::Frame);
        QCOMPARE(frame, QByteArray("one"));
        QCOMPARE(reader.next(&frame), PeerWire::FrameReader::Status::Frame);
        QCOMPARE(frame, QByteArray("second"));
        QCOMPARE(reader.next(&frame), PeerWire::FrameReader::Status::NeedMore);

        // The cap is judged from the length alone, before any of the body arrives.
        PeerWire::FrameReader capped;
        char length[4];
        qToBigEndian<quint32>(PeerWire::MaxFrameBytes + 1, length);
        capped.append(QByteArray(length, 4));
        QCOMPARE(capped.next(&frame), PeerWire::FrameReader::Status::Broken);
    }

    // A sealed chunk's plain frame (built in one buffer) reads back as the same chunk behind a plain length, a
    // whole chunk and a short last one alike, and the frame after it starts where it should.
    void plainChunkFramesReadBack_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("whole chunk") << int(PeerWire::SealedChunkBytes);
        QTest::newRow("short last chunk") << 17;
    }

    void plainChunkFramesReadBack()
    {
        QFETCH(int, size);
        auto chunk = PeerWire::Message::of(PeerWire::Kind::SealedChunk);
        chunk.number = 0x01020304;
        chunk.bytes = QByteArray(size, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(chunk.bytes.data()), size / 4);
        PeerWire::FrameReader reader;
        reader.append(PeerWire::plainFrame(chunk) + PeerWire::frame("next"));
        QByteArray payload;
        bool plain = false;
        QCOMPARE(reader.next(&payload, &plain), PeerWire::FrameReader::Status::Frame);
        QVERIFY(plain);
        QCOMPARE(payload, PeerWire::encode(chunk));
        const auto read = PeerWire::decode(payload);
        QVERIFY(read);
        QCOMPARE(read->number, chunk.number);
        QVERIFY(read->bytes == chunk.bytes);
        QCOMPARE(reader.next(&payload, &plain), PeerWire::FrameReader::Status::Frame);
        QVERIFY(!plain);
        QCOMPARE(payload, QByteArray("next"));
    }

    void discoveryFindsAndLoses()
    {
        Pair p;
        QSignalSpy lost(&p.browser, &PeerBrowser::peerLost);
        QSignalSpy found(&p.browser, &PeerBrowser::peerFound);
        // A browser never reports its own advertisement.
        PeerAdvertiser own(p.host, {}, Type);
        own.start();
        QVERIFY(p.discover());
        QCOMPARE(p.found, p.student);
        QCOMPARE((found.first().at(1).value<QMap<QString, QString>>()).value(QStringLiteral("grade")),
            QStringLiteral("7"));
        QTest::qWait(1200); // a rescan later, still only the student
        QCOMPARE(found.size(), 1);
        QCOMPARE(p.browser.foundPeers(), QList<PeerId>{p.student});

        p.advertiser.stop();
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost.first().at(0).value<PeerId>(), p.student);
        QVERIFY(p.browser.foundPeers().isEmpty());
    }

    void discoveryDropsEntriesOfEndedProcesses()
    {
        // No process runs under the largest pid (above any pid_max).
        const PeerId ghost(QStringLiteral("Ghost"));
        const QString path = writeRegistryEntry(Type, ghost, 1, std::numeric_limits<qint32>::max());
        QVERIFY(!path.isEmpty());
        PeerBrowser browser(PeerId(QStringLiteral("Host")), Type);
        QSignalSpy found(&browser, &PeerBrowser::peerFound);
        browser.start();
        QTRY_VERIFY(!QFile::exists(path));
        QCOMPARE(found.size(), 0);
    }

    void invitation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("withContext");
        QTest::addColumn<QList<State>>("hostStates");
        QTest::newRow("accept") << "accept" << true << QList<State>{State::Connecting, State::Connected};
        QTest::newRow("accept, no context") << "accept" << false << QList<State>{State::Connecting, State::Connected};
        QTest::newRow("decline") << "decline" << true << QList<State>{State::Connecting, State::NotConnected};
        QTest::newRow("busy") << "busy" << true << QList<State>{State::Connecting, State::NotConnected};
        QTest::newRow("time-out") << "none" << true << QList<State>{State::Connecting, State::NotConnected};
    }

    void invitation()
    {
        QFETCH(QString, answer);
        QFETCH(bool, withContext);
        QFETCH(QList<State>, hostStates);
        Pair p;
        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        QSignalSpy withdrawn(&p.advertiser, &PeerAdvertiser::invitationWithdrawn);
        QSignalSpy hostChanges(&p.hostSession, &PeerSession::peerStateChanged);
        QSignalSpy failures(&p.hostSession, &PeerSession::invitationFailed);
        QSignalSpy studentChanges(&p.studentSession, &PeerSession::peerStateChanged);
        QVERIFY(p.discover());
        const auto context = withContext ? std::optional<QByteArray>(QByteArray("Unit 3")) : std::nullopt;
        p.browser.invitePeer(p.found, &p.hostSession, context, 700ms);
        QTRY_COMPARE(invitations.size(), 1);
        const auto invitation = invitations.first().at(0).value<PeerInvitation>();
        QCOMPARE(invitation.peer, p.host);
        QCOMPARE(invitation.context, context);
        QCOMPARE(p.hostSession.state(p.found), State::Connecting);

        if (answer == QLatin1String("accept"))
            p.advertiser.answerInvitation(invitation.id, &p.studentSession);
        else if (answer == QLatin1String("decline"))
            p.advertiser.answerInvitation(invitation.id, nullptr);
        else if (answer == QLatin1String("busy"))
            p.advertiser.answerBusy(invitation.id);
        QTRY_COMPARE(statesOf(hostChanges, p.student), hostStates);
        // Only busy says why: a refusal is the person's answer, and says nothing more.
        QCOMPARE(failures.size(), answer == QLatin1String("busy") ? 1 : 0);
        if (answer == QLatin1String("busy"))
            QCOMPARE(failures.first().at(1).toString(), PeerSession::busyAnswer());
        if (answer == QLatin1String("accept")) {
            QCOMPARE(p.hostSession.connectedPeers(), QList<PeerId>{p.student});
            QTRY_COMPARE(statesOf(studentChanges, p.host), (QList<State>{State::Connecting, State::Connected}));
            QCOMPARE(p.studentSession.connectedPeers(), QList<PeerId>{p.host});
            QTest::qWait(900); // past the time-out: an accepted invitation stays connected
            QCOMPARE(p.hostSession.state(p.student), State::Connected);
        }
        if (answer == QLatin1String("none")) {
            QTRY_COMPARE(withdrawn.size(), 1);
            // Answering after the inviter gave up tells the accepting session at once.
            p.advertiser.answerInvitation(invitation.id, &p.studentSession);
            QTRY_COMPARE(statesOf(studentChanges, p.host), (QList<State>{State::Connecting, State::NotConnected}));
        }
    }

    // A peer's name is drawn without what can't be seen, as it is compared: the inviter on the invitation, the
    // student in the host's list; the invitee's answer under its own name is still its answer.
    void invisibleCharactersAreNotShown_data()
    {
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("hostShown");
        QTest::newRow("selector and filler") << u"Ms Lee\uFE00\u3164"_s << u"Ms Lee"_s;
        QTest::newRow("braille blank inside") << u"Ms\u2800 Lee\U000E0100"_s << u"Ms Lee"_s;
        QTest::newRow("nothing visible") << u"\u115F\u1160\u034F"_s << u"Lumoret"_s;
        QTest::newRow("an accent kept") << u"Zoe\u0308"_s << u"Zoe\u0308"_s;
    }

    void invisibleCharactersAreNotShown()
    {
        QFETCH(QString, hostName);
        QFETCH(QString, hostShown);
        Pair p(hostName, u"Student\u17B4\u180B"_s);
        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        QVERIFY(p.discover());
        QCOMPARE(p.found.displayName(), u"Student"_s);
        QVERIFY(p.join());
        QCOMPARE(invitations.size(), 1);
        QCOMPARE(invitations.first().at(0).value<PeerInvitation>().peer.displayName(), hostShown);
    }

    void invitationToUnreachablePeerFails()
    {
        PeerSession session(PeerId(QStringLiteral("Host")));
        QSignalSpy changes(&session, &PeerSession::peerStateChanged);
        const PeerId nowhere(QStringLiteral("Nowhere")); // never found, so no address
        session.invite(nowhere, std::nullopt, 1s);
        QTRY_COMPARE(statesOf(changes, nowhere), (QList<State>{State::Connecting, State::NotConnected}));
    }

    void dataBothWaysInOrder()
    {
        Pair p;
        QVERIFY(p.connect());
        QSignalSpy atStudent(&p.studentSession, &PeerSession::dataReceived);
        QSignalSpy atHost(&p.hostSession, &PeerSession::dataReceived);
        for (int i = 0; i < 50; ++i)
            QVERIFY(p.hostSession.send(QByteArray::number(i), {p.student}));
        const QByteArray largest(PeerTransport::maxDataBytes(), 'x');
        QVERIFY(p.studentSession.send(largest, p.studentSession.connectedPeers()));
        QTRY_COMPARE(atStudent.size(), 50);
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(atStudent.at(i).at(0).toByteArray(), QByteArray::number(i));
            QCOMPARE(atStudent.at(i).at(1).value<PeerId>(), p.host);
        }
        QTRY_COMPARE(atHost.size(), 1);
        QCOMPARE(atHost.first().at(0).toByteArray(), largest);
        QCOMPARE(atHost.first().at(1).value<PeerId>(), p.student);

        // Refused without sending anything: over the cap, or to a peer that is not connected.
        QVERIFY(!p.hostSession.send(largest + 'y', {p.student}));
        QVERIFY(!p.hostSession.send("x", {p.student, PeerId(QStringLiteral("Other"))}));
        QTest::qWait(200);
        QCOMPARE(atStudent.size(), 50);

        // Disconnecting drops the peer on the other side.
        QSignalSpy hostChanges(&p.hostSession, &PeerSession::peerStateChanged);
        p.studentSession.disconnectPeers();
        QVERIFY(p.studentSession.connectedPeers().isEmpty());
        QTRY_COMPARE(statesOf(hostChanges, p.student), QList<State>{State::NotConnected});
        QVERIFY(!p.hostSession.send("late", {p.student}));
    }

    void resourceArrivesWhole()
    {
        Pair p;
        QVERIFY(p.connect());
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("big.lumoret"));
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray block(1024 * 1024, Qt::Uninitialized);
            for (int i = 0; i < 50; ++i) {
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
                file.write(block);
            }
        }
        const QString kept = dir.filePath(QStringLiteral("kept"));
        QString receivedName;
        QString receivedError = QStringLiteral("none yet");
        QSignalSpy started(&p.studentSession, &PeerSession::resourceStarted);
        QString tempPath;
        connect(&p.studentSession, &PeerSession::resourceFinished, this,
            [&](const QString &name, const PeerId &from, const QString &path, const QString &error) {
                QCOMPARE(from, p.host);
                receivedName = name;
                receivedError = error;
                tempPath = path;
                QFile::rename(path, kept);
            });
        p.studentSession.expectResource(p.host, 256LL * 1024 * 1024, QStringLiteral("Unit 3.lumoret"));
        QElapsedTimer clock;
        clock.start();
        auto transfer = p.hostSession.sendResource(source, QStringLiteral("Unit 3.lumoret"), p.student);
        QVERIFY_OK(transfer);
        QList<double> fractions;
        QString sendError = QStringLiteral("none yet");
        connect(*transfer, &PeerTransfer::progressChanged, this, [&](double f) { fractions.append(f); });
        connect(*transfer, &PeerTransfer::finished, this, [&](const QString &error) { sendError = error; });
        QTRY_COMPARE_WITH_TIMEOUT(sendError, QString(), 60000);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(receivedError, QString());
        QCOMPARE(receivedName, QStringLiteral("Unit 3.lumoret"));
        QCOMPARE(started.size(), 1);
        QCOMPARE(sha256(kept), sha256(source));
        QVERIFY(!QFile::exists(tempPath));
        QVERIFY(!fractions.isEmpty());
        QCOMPARE(fractions.last(), 1.0);
        QVERIFY(std::is_sorted(fractions.begin(), fractions.end()));
        // About ten a second, never one per chunk (200 chunks).
        QVERIFY2(fractions.size() <= elapsed / 100 + 3,
            qPrintable(QStringLiteral("%1 updates in %2 ms").arg(fractions.size()).arg(elapsed)));
    }

    // A file sealed once under its own key: the receiver stores it whole, and refuses with a sentence a stream
    // whose chunks were altered, reordered or cut short, sent under another key, or not matching the hash the
    // session carried (what a student knowing the key would need to forge another's copy).
    void sealedResource_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        QTest::newRow("whole") << QString() << QString();
        QTest::newRow("altered chunk") << "altered" << PeerSession::alteredResource();
        QTest::newRow("reordered chunks") << "reordered" << PeerSession::alteredResource();
        QTest::newRow("cut after a chunk") << "truncated" << PeerSession::truncatedResource();
        QTest::newRow("last chunk dropped") << "last dropped" << PeerSession::truncatedResource();
        QTest::newRow("cut inside a chunk") << "cut inside" << PeerSession::alteredResource();
        QTest::newRow("another key") << "key" << PeerSession::alteredResource();
        QTest::newRow("another hash") << "hash" << PeerSession::alteredResource();
    }

    void sealedResource()
    {
        QFETCH(QString, fault);
        QFETCH(QString, error);
        Pair p;
        QVERIFY(p.connect());
        QTemporaryDir dir;
        QByteArray plain(3 * int(PeerWire::ChunkBytes) + 1000, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(plain.data()), plain.size() / 4);
        QBuffer source(&plain);
        QVERIFY(source.open(QIODevice::ReadOnly));
        auto sealed = PeerSealedFile::seal(source, dir.filePath(QStringLiteral("sealed")));
        QVERIFY_OK(sealed);
        QCOMPARE(QFileInfo(sealed->path).size(), PeerSealedFile::sealedSize(plain.size()));
        QCOMPARE(sealed->plainBytes, plain.size());
        {
            QFile file(sealed->path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const qsizetype chunk = PeerWire::SealedChunkBytes;
            if (fault == QLatin1String("altered"))
                bytes[chunk + 100] = char(bytes[chunk + 100] ^ 1);
            else if (fault == QLatin1String("reordered"))
                bytes = bytes.mid(chunk, chunk) + bytes.left(chunk) + bytes.mid(2 * chunk);
            else if (fault == QLatin1String("truncated"))
                bytes.truncate(2 * chunk);
            else if (fault == QLatin1String("cut inside"))
                bytes.truncate(2 * chunk + 10);
            else if (fault == QLatin1String("last dropped"))
                bytes.truncate(3 * chunk);
            file.resize(0);
            file.seek(0);
            file.write(bytes);
        }
        if (fault == QLatin1String("key"))
            sealed->key = QByteArray(PeerWire::SealedKeyBytes, '\x42');
        if (fault == QLatin1String("hash"))
            sealed->hash = QByteArray(PeerWire::SealedHashBytes, '\x42');

        QString receivedError = QStringLiteral("none yet");
        QByteArray received;
        bool leftover = false;
        connect(&p.studentSession, &PeerSession::resourceFinished, this,
            [&](const QString &, const PeerId &, const QString &path, const QString &e) {
                receivedError = e;
                QFile file(path);
                if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
                    received = file.readAll();
                leftover = !e.isEmpty() && !path.isEmpty();
            });
        p.studentSession.expectResource(p.host, plain.size(), QStringLiteral("class.lumoret"));
        auto transfer = p.hostSession.sendSealed(*sealed, QStringLiteral("class.lumoret"), p.student);
        QVERIFY(transfer.ok());
        QString sendError = QStringLiteral("none yet");
        connect(*transfer, &PeerTransfer::finished, this, [&](const QString &e) { sendError = e; });
        QTRY_COMPARE_WITH_TIMEOUT(sendError, error, 20000);
        QCOMPARE(receivedError, error);
        QVERIFY(!leftover);
        if (error.isEmpty())
            QVERIFY(received == plain);
        else
            QVERIFY(received.isEmpty());
        // The connection outlives a refused file: the class goes on.
        QCOMPARE(p.hostSession.connectedPeers().size(), 1);
        QVERIFY(p.hostSession.send("after", {p.student}));
        QSignalSpy data(&p.studentSession, &PeerSession::dataReceived);
        QTRY_COMPARE(data.size(), 1);
    }

    // A sealed file larger than the receiver admits is refused before any of it is taken.
    void sealedResourceOverTheCap()
    {
        Pair p;
        QVERIFY(p.connect());
        QTemporaryDir dir;
        QByteArray plain(1000, 'x');
        QBuffer source(&plain);
        QVERIFY(source.open(QIODevice::ReadOnly));
        auto sealed = PeerSealedFile::seal(source, dir.filePath(QStringLiteral("sealed")));
        QVERIFY(sealed.ok());
        p.studentSession.expectResource(p.host, 999, QStringLiteral("a"));
        QSignalSpy refused(&p.studentSession, &PeerSession::resourceFinished);
        auto transfer = p.hostSession.sendSealed(*sealed, QStringLiteral("a"), p.student);
        QVERIFY(transfer.ok());
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(3).toString(), QStringLiteral("The resource is larger than the receiver takes."));
    }

    // One file handed to a class at once, beside a device that accepted and then stopped reading: each student
    // gets it whole, a message sent after the hand-out began overtakes the rest of it, and the silent device
    // holds up nobody until it is dropped at the cap for what waits for it.
    void handOutToSeveralPeers()
    {
        constexpr int Students = 4;
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("class.lumoret"));
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray block(1024 * 1024, Qt::Uninitialized);
            for (int i = 0; i < 5; ++i) {
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
                file.write(block);
            }
            file.write("an odd tail, so the last chunk is short");
        }
        const QString type = QStringLiteral("lumoret-class5");
        const PeerId host(QStringLiteral("Host"));
        PeerBrowser browser(host, type);
        PeerSession hostSession(host);
        std::vector<std::unique_ptr<PeerSession>> sessions;
        std::vector<std::unique_ptr<PeerAdvertiser>> advertisers;
        QList<PeerId> students;
        // What each student saw, in order: "q" for the message, "r" for the resource, and the file it kept.
        QList<QString> events(Students);
        for (int i = 0; i < Students; ++i) {
            const PeerId student(QStringLiteral("Student %1").arg(i));
            students.append(student);
            auto *session = sessions.emplace_back(std::make_unique<PeerSession>(student)).get();
            auto *advertiser = advertisers.emplace_back(std::make_unique<PeerAdvertiser>(
                student, QMap<QString, QString>(), type)).get();
            connect(advertiser, &PeerAdvertiser::invitationReceived, advertiser,
                [advertiser, session](const PeerInvitation &inv) { advertiser->answerInvitation(inv.id, session); });
            connect(session, &PeerSession::dataReceived, this, [&events, i] { events[i] += u'q'; });
            const QString kept = dir.filePath(QStringLiteral("kept %1").arg(i));
            connect(session, &PeerSession::resourceFinished, this,
                [&events, i, kept](const QString &, const PeerId &, const QString &path, const QString &error) {
                    events[i] += error.isEmpty() && QFile::rename(path, kept) ? u'r' : u'!';
                });
            session->expectResource(host, 64LL * 1024 * 1024);
            advertiser->start();
        }
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const PeerId silent(QStringLiteral("Silent"));
        const PeerIdentity silentIdentity = PeerIdentity::generate();
        const QString entry = writeRegistryEntry(type, silent, server.serverPort(), QCoreApplication::applicationPid(),
            silentIdentity.publicKey());
        const auto removeEntry = qScopeGuard([&] { QFile::remove(entry); });

        QSignalSpy found(&browser, &PeerBrowser::peerFound);
        browser.start();
        QTRY_COMPARE(found.size(), Students + 1);
        for (const auto &args : std::as_const(found))
            browser.invitePeer(args.at(0).value<PeerId>(), &hostSession, std::nullopt, 5s);
        QTRY_VERIFY(server.hasPendingConnections());
        RawPeer raw(server.nextPendingConnection());
        raw.identity = silentIdentity;
        QVERIFY(raw.handshake());
        QVERIFY(raw.read());
        raw.openCode(); // shows the invitation, so both sides know the code
        auto accept = PeerWire::Message::of(PeerWire::Kind::Accept);
        accept.instanceId = silent.instanceId();
        accept.displayName = silent.displayName();
        raw.write(PeerWire::frame(raw.seal(PeerWire::encode(accept))));
        QTRY_COMPARE(hostSession.connectedPeers().size(), Students + 1);

        QSignalSpy lost(&hostSession, &PeerSession::connectionLost);
        int handedOut = 0;
        for (const PeerId &peer : hostSession.connectedPeers()) {
            auto transfer = hostSession.sendResource(source, QStringLiteral("class.lumoret"), peer);
            QVERIFY(transfer.ok());
            connect(*transfer, &PeerTransfer::finished, this, [&handedOut](const QString &error) {
                if (error.isEmpty())
                    ++handedOut;
            });
        }
        QVERIFY(hostSession.send("question", hostSession.connectedPeers()));
        // The silent device reads until the question: it came behind no more than the chunks already queued.
        int chunksFirst = 0;
        for (auto m = raw.read(); m && m->kind != PeerWire::Kind::Data; m = raw.read())
            chunksFirst += m->kind == PeerWire::Kind::ResourceChunk ? 1 : 0;
        QVERIFY2(chunksFirst <= 4, qPrintable(QString::number(chunksFirst)));
        raw.stopReading();
        QTRY_COMPARE_WITH_TIMEOUT(handedOut, Students, 60000);
        for (int i = 0; i < Students; ++i) {
            QTRY_COMPARE(events.at(i), QStringLiteral("qr"));
            QCOMPARE(sha256(dir.filePath(QStringLiteral("kept %1").arg(i))), sha256(source));
        }
        QCOMPARE(hostSession.state(silent), State::Connected);
        QVERIFY(lost.isEmpty());

        // Messages to the whole class keep arriving while the silent device's share piles up to the cap.
        const QByteArray message(PeerWire::MaxDataBytes, 'm');
        int sent = 0;
        while (hostSession.state(silent) == State::Connected && sent < 100) {
            QVERIFY(hostSession.send(message, hostSession.connectedPeers()));
            ++sent;
            QTest::qWait(5);
        }
        QCOMPARE(hostSession.state(silent), State::NotConnected);
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost.first().at(0).value<PeerId>(), silent);
        QVERIFY2(lost.first().at(1).toString().contains(QLatin1String("stopped reading")),
            qPrintable(lost.first().at(1).toString()));
        const QString expected = QStringLiteral("qr") + QString(sent, u'q');
        for (int i = 0; i < Students; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(events.at(i), expected, 20000);
        const QList<PeerId> left = hostSession.connectedPeers();
        QCOMPARE(QSet<PeerId>(left.begin(), left.end()), QSet<PeerId>(students.begin(), students.end()));
    }

    void resourceOverReceiverCapFails()
    {
        Pair p;
        QVERIFY(p.connect());
        p.studentSession.expectResource(p.host, 1000);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.lumoret"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(600 * 1024, 'a'));
        file.close();
        QSignalSpy received(&p.studentSession, &PeerSession::resourceFinished);
        auto transfer = p.hostSession.sendResource(source, QStringLiteral("a.lumoret"), p.student);
        QVERIFY(transfer.ok());
        QString sendError;
        connect(*transfer, &PeerTransfer::finished, this, [&](const QString &error) { sendError = error; });
        QTRY_VERIFY(!sendError.isEmpty());
        QCOMPARE(received.size(), 1);
        QVERIFY(received.first().at(2).toString().isEmpty());
        QVERIFY(!received.first().at(3).toString().isEmpty());
        // The refused chunks that were already under way do not break the session.
        QSignalSpy data(&p.studentSession, &PeerSession::dataReceived);
        QVERIFY(p.hostSession.send("still here", {p.student}));
        QTRY_COMPARE(data.size(), 1);
        QCOMPARE(p.studentSession.state(p.host), State::Connected);

        QVERIFY(!p.hostSession.sendResource(dir.filePath(QStringLiteral("missing")), QStringLiteral("m"), p.student));
        QVERIFY(!p.hostSession.sendResource(source, QStringLiteral("a"), PeerId(QStringLiteral("Other"))));
    }

    void resourcesOneAfterAnother()
    {
        Pair p;
        QVERIFY(p.connect());
        QTemporaryDir dir;
        const QList<QByteArray> contents{QByteArray(300 * 1024, 'a'), QByteArray(), QByteArray("small")};
        QStringList sent;
        QList<QByteArray> arrived;
        QStringList names;
        connect(&p.studentSession, &PeerSession::resourceFinished, this,
            [&](const QString &name, const PeerId &, const QString &path, const QString &error) {
                QFile file(path);
                names.append(name);
                arrived.append(error.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : "failed");
            });
        int finished = 0;
        for (int i = 0; i < contents.size(); ++i) {
            const QString path = dir.filePath(QString::number(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents.at(i));
            file.close();
            p.studentSession.expectResource(p.host, 1024 * 1024);
            auto transfer = p.hostSession.sendResource(path, QStringLiteral("file %1").arg(i), p.student);
            QVERIFY(transfer.ok());
            connect(*transfer, &PeerTransfer::finished, this, [&](const QString &error) {
                QCOMPARE(error, QString());
                ++finished;
            });
        }
        QTRY_COMPARE(finished, 3);
        QCOMPARE(names, (QStringList{QStringLiteral("file 0"), QStringLiteral("file 1"), QStringLiteral("file 2")}));
        QCOMPARE(arrived, contents);
    }

    // A receiver holds only what it admitted: a resource it did not ask for, one under another name, or a
    // second one on a single admission is refused from its first frame, and no temporary file stays.
    void unadmittedResourcesAreRefused_data()
    {
        QTest::addColumn<QStringList>("admitted"); // names admitted before the two sends; "*" for any
        QTest::addColumn<QStringList>("errors");   // the sender's outcome per send, "" when it arrived
        const QString notAsked = QStringLiteral("The receiver did not ask for this resource.");
        QTest::newRow("nothing admitted") << QStringList() << QStringList{notAsked, notAsked};
        QTest::newRow("another name") << QStringList{QStringLiteral("b")} << QStringList{notAsked, QString()};
        QTest::newRow("one admission, two sends")
            << QStringList{QStringLiteral("*")} << QStringList{QString(), notAsked};
        QTest::newRow("two admissions") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                        << QStringList{QString(), QString()};
    }

    void unadmittedResourcesAreRefused()
    {
        QFETCH(QStringList, admitted);
        QFETCH(QStringList, errors);
        QTemporaryDir temp;
        qputenv("TMPDIR", temp.path().toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("TMPDIR"); });
        Pair p;
        QVERIFY(p.connect());
        for (const QString &name : std::as_const(admitted))
            p.studentSession.expectResource(p.host, 1000, name == u"*" ? QString() : name);
        const QString source = temp.filePath(QStringLiteral("source"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(500, 'x'));
        file.close();
        QStringList outcomes;
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
            auto transfer = p.hostSession.sendResource(source, name, p.student);
            QVERIFY(transfer.ok());
            connect(*transfer, &PeerTransfer::finished, this, [&](const QString &error) { outcomes.append(error); });
            QTRY_COMPARE(outcomes.size(), name == u"a" ? 1 : 2);
        }
        QCOMPARE(outcomes, errors);
        QCOMPARE(p.studentSession.state(p.host), State::Connected);
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("source")});
    }

    void advertiserRefusesUninvitedTalk()
    {
        Pair p;
        QVERIFY(p.discover());
        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        const quint16 port = advertisedPort(p.student);
        QVERIFY(port != 0);

        // Garbage instead of a handshake.
        QTcpSocket garbage;
        garbage.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(garbage.waitForConnected(5000));
        garbage.write(QByteArray(100, '\x17'));
        QTRY_COMPARE(garbage.state(), QAbstractSocket::UnconnectedState);

        // A proper handshake, then data without an invitation.
        auto *socket = new QTcpSocket;
        PeerConnection uninvited(socket, PeerConnection::Role::Dialer, PeerIdentity::generate());
        QSignalSpy closed(&uninvited, &PeerConnection::closed);
        socket->connectToHost(QHostAddress::LocalHost, port);
        QTRY_VERIFY(uninvited.isSecure());
        auto data = PeerWire::Message::of(PeerWire::Kind::Data);
        data.bytes = "let me in";
        uninvited.send(data);
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(invitations.size(), 0);
    }

    void dialerTriesAgainAtAFullQueue_data()
    {
        QTest::addColumn<bool>("freed");
        // After the kernel's last SYN retry within the deadline (7 s), so only the dialer's own try gets in.
        QTest::newRow("queue freed at 7.5 s: gets in") << true;
        QTest::newRow("queue never freed: not reached in time") << false;
    }

    // A listener whose queue is full drops the dialer's SYN without a word.
    void dialerTriesAgainAtAFullQueue()
    {
        QFETCH(bool, freed);
        QTcpServer server;
        server.setListenBacklogSize(1);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        server.pauseAccepting();
        std::vector<std::unique_ptr<QTcpSocket>> queued;
        for (;;) { // until the kernel leaves one unanswered
            auto &socket = queued.emplace_back(std::make_unique<QTcpSocket>());
            socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
            if (!socket->waitForConnected(1000))
                break;
            QVERIFY(queued.size() < 16);
        }
        queued.back()->abort();

        auto *socket = new QTcpSocket;
        PeerConnection dialer(socket, PeerConnection::Role::Dialer, PeerIdentity::generate());
        QSignalSpy closed(&dialer, &PeerConnection::closed);
        dialer.dial(QHostAddress::LocalHost, server.serverPort());
        if (!freed) {
            QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, PeerLimits::ConnectWaitMs + 5000);
            QCOMPARE(closed.first().at(0).toString(), QStringLiteral("The other device could not be reached in time."));
            return;
        }
        QTest::qWait(7500);
        QCOMPARE(closed.size(), 0);
        server.resumeAccepting();
        std::unique_ptr<PeerConnection> listener;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            while (QTcpSocket *accepted = server.nextPendingConnection()) {
                if (accepted->peerPort() == socket->localPort())
                    listener = std::make_unique<PeerConnection>(
                        accepted, PeerConnection::Role::Listener, PeerIdentity::generate());
                else
                    delete accepted;
            }
            return listener || closed.size() > 0;
        }(), PeerLimits::ConnectWaitMs);
        QTRY_VERIFY(dialer.isSecure() || closed.size() > 0);
        QCOMPARE(closed.size(), 0);
    }

    void genuinePeerGetsInBesideAFlood_data()
    {
        QTest::addColumn<int>("connections");
        QTest::addColumn<int>("machines");
        // A burst is at most what the listen queue holds: past it the kernel drops handshakes, and a client
        // whose last ACK was dropped believes it is connected to a listener that never heard of it.
        QTest::newRow("70 idle connections from 10 machines") << 70 << 10;
        QTest::newRow("a full listen queue at once from one machine") << listenQueue() << 1;
        QTest::newRow("a full listen queue at once from 50 machines") << listenQueue() << 50;
    }

    // Idle connections from other loopback addresses (each a machine of its own) hold the advertiser's slots
    // when the host invites the student.
    void genuinePeerGetsInBesideAFlood()
    {
        QFETCH(int, connections);
        QFETCH(int, machines);
        Pair p;
        QVERIFY(p.discover());
        const quint16 port = advertisedPort(p.student);
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < connections; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            QVERIFY(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % machines))));
            socket->connectToHost(QHostAddress::LocalHost, port);
            flood.push_back(std::move(socket));
        }
        const int held = std::min({connections, machines * PeerLimits::MaxConnectionsPerAddress,
            PeerLimits::MaxOpenConnections});
        QTRY_COMPARE(openConnections(p.advertiser).size(), held);
        for (int m = 0; m < machines; ++m) {
            const QHostAddress machine(QStringLiteral("127.0.0.%1").arg(2 + m));
            const QList<PeerConnection *> open = openConnections(p.advertiser);
            QVERIFY(std::count_if(open.begin(), open.end(), [&](PeerConnection *c) { return c->peerAddress() == machine; })
                <= PeerLimits::MaxConnectionsPerAddress);
        }

        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        // The slots free as the idle ones miss their hello deadline; a loaded machine (a sanitizer build beside
        // other work) takes a few of those to get there.
        QVERIFY(p.join(60s));
        QCOMPARE(invitations.size(), 1);
        QCOMPARE(invitations.first().at(0).value<PeerInvitation>().context, QByteArray("Unit 3"));
        QVERIFY(p.hostSession.send("question 1", {p.found}));
        QSignalSpy data(&p.studentSession, &PeerSession::dataReceived);
        QTRY_COMPARE(data.size(), 1);

        // None of the flood said hello: every one is closed soon after it gets in, and the class goes on.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(flood.begin(), flood.end(),
                                     [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; }),
            2 * PeerLimits::HelloWaitMs + 20000);
        QVERIFY(openConnections(p.advertiser).isEmpty());
        QCOMPARE(p.hostSession.state(p.found), State::Connected);
    }

    // A newcomer shakes hands and invites at once, as an inviter does, while the flooding machines hold every slot;
    // then they burst in: room is made from their connections, and the newcomer's invitation stays.
    void newcomerOutlastsABurst()
    {
        Pair p;
        QVERIFY(p.discover());
        const quint16 port = advertisedPort(p.student);
        constexpr int machines = 50;
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        const auto connectFlood = [&](int count) {
            for (int i = 0; i < count; ++i) {
                auto socket = std::make_unique<QTcpSocket>();
                if (!socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % machines))))
                    return false;
                socket->connectToHost(QHostAddress::LocalHost, port);
                flood.push_back(std::move(socket));
            }
            return true;
        };
        const auto closedByTheAdvertiser = [&] {
            return std::count_if(flood.begin(), flood.end(),
                [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; });
        };
        QVERIFY(connectFlood(PeerLimits::MaxOpenConnections));
        QTRY_COMPARE(openConnections(p.advertiser).size(), PeerLimits::MaxOpenConnections);

        QTcpSocket newcomerSocket;
        newcomerSocket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(newcomerSocket.waitForConnected(5000));
        RawPeer newcomer(&newcomerSocket);
        QVERIFY(newcomer.handshake({}, true));
        // The advertiser has taken the newcomer's proof too, so no handshake deadline runs behind the burst.
        const QHostAddress newcomerAddress(QHostAddress::LocalHost);
        QTRY_VERIFY(std::ranges::any_of(openConnections(p.advertiser), [&](PeerConnection *c) {
            return PeerConnection::sameMachine(c->peerAddress(), newcomerAddress) && c->isSecure();
        }));

        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        auto invite = PeerWire::Message::of(PeerWire::Kind::Invite);
        invite.instanceId = PeerId(QStringLiteral("Newcomer")).instanceId();
        invite.displayName = QStringLiteral("Newcomer");
        invite.number = 30000;
        newcomer.write(PeerWire::frame(newcomer.seal(PeerWire::encode(invite))));
        QTRY_COMPARE(invitations.size(), 1);

        // More than the slots: closing the oldest first would reach the newcomer. Each one accepted closes
        // one idle connection, so once that many flood sockets are closed the burst has been taken in.
        const qsizetype closedBefore = closedByTheAdvertiser();
        const int burst = PeerLimits::MaxOpenConnections + 16;
        QVERIFY(connectFlood(burst));
        QTRY_VERIFY_WITH_TIMEOUT(closedByTheAdvertiser() >= closedBefore + burst - 1, 60000);
        QCOMPARE(invitations.size(), 1);
        QCOMPARE(newcomerSocket.state(), QAbstractSocket::ConnectedState);
    }

    void invitationsGetThroughAReconnectingFlood_data()
    {
        QTest::addColumn<int>("sources");
        QTest::newRow("100 sources") << 100;
        QTest::newRow("500 sources") << 500;
    }

    // One connection per source address, each closed for a newcomer and back at once: every slot of the student's
    // advertiser stays contested while the host invites it again and again, and every invitation arrives.
    void invitationsGetThroughAReconnectingFlood()
    {
        QFETCH(int, sources);
        Pair p;
        QVERIFY(p.discover());
        QTcpSocket helloSocket;
        ReconnectingFlood flood(advertisedPort(p.student), sources, RawPeer(&helloSocket).hello());
        QVERIFY(flood.start());
        QTRY_VERIFY_WITH_TIMEOUT(flood.connections() > 2 * PeerLimits::MaxOpenConnections, 30000);

        constexpr int sent = 8;
        QList<PeerInvitation> arrived;
        QStringList failed;
        QVERIFY(p.inviteOneByOne(sent, arrived, failed));
        QCOMPARE(arrived.size(), sent);
        QCOMPARE(failed, QStringList());
        for (int n = 1; n <= sent; ++n)
            QCOMPARE(arrived.at(n - 1).context, QByteArray::number(n));
    }

    // A peer that proved its key and never invites keeps its slot only a few seconds.
    // Invitations of a device not known come out three at once, then one per refill, each later one waiting its
    // turn unseen; its inviter learns no code before it shows. A known device's are never held.
    void invitationsArePacedUntilShown_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("new device") << false;
        QTest::newRow("known device") << true;
    }
    void invitationsArePacedUntilShown()
    {
        QFETCH(bool, known);
        Pair p;
        QVERIFY(p.discover());
        p.advertiser.setInvitationPace(3, std::chrono::milliseconds(1500));
        if (known)
            p.advertiser.setKnownKeys({p.hostSession.identity().publicKey()});
        QSignalSpy shown(&p.advertiser, &PeerAdvertiser::invitationReceived);
        QList<qint64> shownAt;
        QElapsedTimer clock;
        clock.start();
        connect(&p.advertiser, &PeerAdvertiser::invitationReceived, this, [&] { shownAt.append(clock.elapsed()); });
        // Four inviters of one name on one machine.
        std::vector<std::unique_ptr<PeerSession>> inviters;
        QSignalSpy *codes[4];
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int i = 0; i < 4; ++i) {
            inviters.push_back(std::make_unique<PeerSession>(p.host));
            inviters.back()->setIdentity(p.hostSession.identity());
            spies.push_back(std::make_unique<QSignalSpy>(inviters.back().get(), &PeerSession::verificationCodeKnown));
            codes[i] = spies.back().get();
            p.browser.invitePeer(p.found, inviters.back().get(), QByteArray("Unit 3"), 10s);
        }
        QTRY_COMPARE(shown.size(), known ? 4 : 3);
        // Shown is not yet seen: the inviters learn their codes when the app shows them.
        QTest::qWait(200);
        for (QSignalSpy *spy : codes)
            QCOMPARE(spy->size(), 0);
        for (const QList<QVariant> &args : std::as_const(shown))
            p.advertiser.showInvitation(args.at(0).value<PeerInvitation>().id);
        QTRY_COMPARE(codes[0]->size() + codes[1]->size() + codes[2]->size() + codes[3]->size(), shown.size());
        for (const QList<QVariant> &args : std::as_const(shown)) {
            const PeerInvitation invitation = args.at(0).value<PeerInvitation>();
            QVERIFY(std::any_of(std::begin(codes), std::end(codes), [&](QSignalSpy *spy) {
                return !spy->isEmpty() && spy->first().at(1).toString() == invitation.verificationCode;
            }));
        }
        if (!known) {
            QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 4, 5000);
            QVERIFY2(shownAt.last() >= 1400, qPrintable(QString::number(shownAt.last())));
        }
        QVERIFY(shownAt.first() < 1400);
    }

    // An inviter learns its code only once a person could have read it: a second after a frame with the alert was
    // presented, or when the person accepts. A relay that invites and hangs up at once, or whose alert was never
    // drawn, learns nothing.
    void codeOpensOnlyOnceRead_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("learned");
        QTest::newRow("never drawn") << "hidden" << false;
        QTest::newRow("drawn, the relay hangs up at once") << "hang up" << false;
        QTest::newRow("drawn and kept a second") << "drawn" << true;
        QTest::newRow("accepted before the second is up") << "accept" << true;
    }
    void codeOpensOnlyOnceRead()
    {
        QFETCH(QString, screen);
        QFETCH(bool, learned);
        Pair p;
        QVERIFY(p.discover());
        // Accepting gives the code at once, however long reading would take.
        if (screen == u"accept")
            p.advertiser.setCodePace(1h, 3, 30s);
        ProvenPeer relay;
        QVERIFY(relay.connect(machine(0), advertisedPort(p.student)));
        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        QElapsedTimer sinceDrawn;
        connect(&p.advertiser, &PeerAdvertiser::invitationReceived, this, [&](const PeerInvitation &invitation) {
            if (screen == u"hidden")
                return;
            p.advertiser.showInvitation(invitation.id);
            sinceDrawn.start();
            if (screen == u"accept")
                p.advertiser.answerInvitation(invitation.id, &p.studentSession);
        });
        relay.invite(QStringLiteral("Ms Lee"));
        QTRY_COMPARE(invitations.size(), 1);
        if (screen == u"hang up") {
            // It stops sending but keeps reading, for an opening sent as the alert came up.
            QVERIFY(::shutdown(int(relay.socket->socketDescriptor()), SHUT_WR) == 0);
        } else if (screen == u"drawn") {
            QTest::qWait(500);
            QCOMPARE(relay.raw->unread(), 0);
        }
        if (!learned) {
            QTest::qWait(2500);
            QCOMPARE(relay.raw->unread(), 0);
            return;
        }
        const auto opening = relay.raw->read();
        QVERIFY(opening);
        QCOMPARE(opening->kind, PeerWire::Kind::CodeOpening);
        if (screen == u"drawn")
            QVERIFY2(sinceDrawn.elapsed() >= 1000, qPrintable(QString::number(sinceDrawn.elapsed())));
    }

    // Codes for devices not known go out at one pace over every name and machine: a relay dialling from fresh
    // names and addresses learns no more codes for all its alerts drawn. A known device is not held back.
    void codesArePacedOverAllMachines()
    {
        Pair p;
        QVERIFY(p.discover());
        p.advertiser.setCodePace(0ms, 2, 1h);
        const quint16 port = advertisedPort(p.student);
        std::vector<std::unique_ptr<ProvenPeer>> relays;
        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        connect(&p.advertiser, &PeerAdvertiser::invitationReceived, this,
            [&](const PeerInvitation &invitation) { p.advertiser.showInvitation(invitation.id); });
        for (int i = 0; i < 5; ++i) {
            relays.push_back(std::make_unique<ProvenPeer>());
            QVERIFY(relays.back()->connect(machine(i), port));
            relays.back()->invite(QStringLiteral("Pupil %1").arg(i));
        }
        QTRY_COMPARE(invitations.size(), 5);
        const auto opened = [&] {
            return std::count_if(relays.begin(), relays.end(), [](const auto &r) { return r->raw->unread() > 0; });
        };
        QTRY_COMPARE(opened(), 2);
        QTest::qWait(1500);
        QCOMPARE(opened(), 2);
        for (const auto &relay : relays) {
            if (relay->raw->unread() > 0)
                QCOMPARE(relay->raw->read()->kind, PeerWire::Kind::CodeOpening);
        }
        ProvenPeer known;
        QVERIFY(known.connect(machine(5), port));
        p.advertiser.setKnownKeys({known.raw->identity.publicKey()});
        known.invite(QStringLiteral("Ms Lee"));
        const auto opening = known.raw->read();
        QVERIFY(opening);
        QCOMPARE(opening->kind, PeerWire::Kind::CodeOpening);
    }

    // Other machines fill the queue of unanswered invitations (16 names from 2 machines) or use the teacher's name
    // first (4 machines as "Ms Lee"), their invitations left unanswered; the teacher's first invitation, from a
    // device new to the student, still reaches the screen at once, ten times out of ten.
    void firstInvitationReachesTheScreen_data()
    {
        QTest::addColumn<int>("machines");
        QTest::addColumn<int>("perMachine");
        QTest::addColumn<bool>("teachersName");
        QTest::newRow("16 names from 2 machines") << 2 << 8 << false;
        QTest::newRow("4 machines as Ms Lee") << 4 << 1 << true;
    }
    void firstInvitationReachesTheScreen()
    {
        QFETCH(int, machines);
        QFETCH(int, perMachine);
        QFETCH(bool, teachersName);
        int shown = 0;
        for (int round = 0; round < 10; ++round) {
            Pair p(QStringLiteral("Ms Lee"), QStringLiteral("Ann"));
            QVERIFY(p.discover());
            p.advertiser.setInvitationPace(3, 30s);
            const quint16 port = advertisedPort(p.student);
            QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
            std::vector<std::unique_ptr<ProvenPeer>> others;
            for (int m = 0; m < machines; ++m) {
                for (int i = 0; i < perMachine; ++i) {
                    others.push_back(std::make_unique<ProvenPeer>());
                    QVERIFY(others.back()->connect(machine(m), port));
                    others.back()->invite(teachersName ? QStringLiteral("Ms Lee") : QStringLiteral("Pupil %1").arg(m * perMachine + i));
                }
            }
            // Three of each machine's come out at once; the rest wait their turn, holding their places.
            QTRY_COMPARE(invitations.size(), std::min(3, perMachine) * machines);
            QTest::qWait(300);
            QSignalSpy failures(&p.hostSession, &PeerSession::invitationFailed);
            p.browser.invitePeer(p.found, &p.hostSession, QByteArray("Unit 3"), 30s);
            if (QTest::qWaitFor([&] {
                    return std::any_of(invitations.begin(), invitations.end(), [&](const QList<QVariant> &args) {
                        return args.at(0).value<PeerInvitation>().peer == p.host;
                    });
                }, 10000))
                ++shown;
            QCOMPARE(failures.size(), 0);
            if (!teachersName) {
                // The queue was full: the newest waiting one of a machine holding the most made room, told busy.
                QTRY_COMPARE(std::count_if(others.begin(), others.end(), [](const auto &o) { return o->raw->unread() > 0; }), 1);
                for (const auto &other : others) {
                    if (other->raw->unread() > 0)
                        QCOMPARE(other->raw->read()->kind, PeerWire::Kind::Busy);
                }
            }
        }
        qInfo("the teacher's first invitation shown %d of 10", shown);
        QCOMPARE(shown, 10);
    }

    void silentProvenPeerIsClosed()
    {
        Pair p;
        QVERIFY(p.discover());
        ProvenPeer silent;
        QVERIFY(silent.connect(QHostAddress::LocalHost, advertisedPort(p.student)));
        QVERIFY(silent.isConnected());
        QTRY_VERIFY_WITH_TIMEOUT(!silent.isConnected(), 3 * PeerLimits::ProvenInviteWaitMs);
    }

    void genuineInvitationsBesideAProvenFlood_data()
    {
        QTest::addColumn<int>("machines");
        QTest::addColumn<int>("keysPerMachine");
        QTest::addColumn<bool>("knownInviter");
        QTest::addColumn<int>("sent"); // invitations, one after the other
        QTest::newRow("8 machines x 8 throwaway keys") << 8 << 8 << false << 4;
        QTest::newRow("the same, the inviter a confirmed device") << 8 << 8 << true << 4;
        QTest::newRow("500 machines x 1 throwaway key") << 500 << 1 << false << 2;
    }

    // Throwaway keys prove themselves, never invite, and come back once they are closed, holding every slot they
    // can; a genuine inviter beside them gets every invitation answered.
    void genuineInvitationsBesideAProvenFlood()
    {
        QFETCH(int, machines);
        QFETCH(int, keysPerMachine);
        QFETCH(bool, knownInviter);
        QFETCH(int, sent);
        Pair p;
        QVERIFY(p.discover());
        if (knownInviter)
            p.advertiser.setKnownKeys({p.hostSession.identity().publicKey()});
        const quint16 port = advertisedPort(p.student);
        std::vector<std::unique_ptr<ProvenPeer>> flood(size_t(machines) * size_t(keysPerMachine));
        // Each comes back a second after it was closed, a few at a time in turn, so the test's own thread, which
        // makes every proof, also hears the invitations.
        std::vector<QElapsedTimer> dialed(flood.size());
        size_t next = 0;
        int proofs = 0;
        const auto hold = [&](size_t dials) {
            for (size_t tried = 0; tried < flood.size() && dials > 0; ++tried, next = (next + 1) % flood.size()) {
                if ((flood[next] && flood[next]->isConnected())
                    || (dialed[next].isValid() && dialed[next].elapsed() < 1000))
                    continue;
                dialed[next].start();
                --dials;
                flood[next] = std::make_unique<ProvenPeer>();
                // A loopback address per machine (127.0.0.2 on).
                proofs += flood[next]->connect(QHostAddress(quint32(0x7F000002 + next / size_t(keysPerMachine))), port);
            }
        };
        hold(2 * PeerLimits::MaxOpenConnections);
        QVERIFY(proofs >= PeerLimits::MaxOpenConnections);
        // On a loaded machine the first proven ones may have been closed (they never invite) before the last
        // proved itself: the flood keeps coming back until it holds every slot.
        QVERIFY2(QTest::qWaitFor([&] {
            hold(8);
            return openConnections(p.advertiser).size() == PeerLimits::MaxOpenConnections;
        }, 60000), qPrintable(QString::number(openConnections(p.advertiser).size())));

        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        QSignalSpy failures(&p.hostSession, &PeerSession::invitationFailed);
        QSignalSpy hostChanges(&p.hostSession, &PeerSession::peerStateChanged);
        connect(&p.advertiser, &PeerAdvertiser::invitationReceived, &p.advertiser,
            [&](const PeerInvitation &i) { p.advertiser.answerInvitation(i.id, nullptr); });
        for (int n = 1; n <= sent; ++n) {
            p.browser.invitePeer(p.found, &p.hostSession, QByteArray::number(n), 30s);
            // Answered (declined) while the flood keeps coming back.
            QVERIFY2(QTest::qWaitFor([&] {
                hold(8);
                return statesOf(hostChanges, p.student).count(State::NotConnected) == n;
            }, 60000), qPrintable(QStringLiteral("invitation %1 of %2").arg(n).arg(sent)));
        }
        QCOMPARE(failures.size(), 0);
        QCOMPARE(invitations.size(), sent);
        for (int n = 1; n <= sent; ++n)
            QCOMPARE(invitations.at(n - 1).at(0).value<PeerInvitation>().context, QByteArray::number(n));
        qInfo("%d throwaway keys proven", proofs);
    }

    void genuineInviterBesideAFloodOfAddresses_data()
    {
        QTest::addColumn<int>("addresses");
        QTest::addColumn<int>("perAddress");
        QTest::addColumn<bool>("closeOnceProven");
        QTest::addColumn<bool>("knownInviter");
        QTest::newRow("500 addresses x 1 throwaway key") << 500 << 1 << false << false;
        QTest::newRow("the same, the inviter a confirmed device") << 500 << 1 << false << true;
        QTest::newRow("500 x 1, handshake then close") << 500 << 1 << true << false;
        QTest::newRow("32 addresses x 8 throwaway keys") << 32 << 8 << false << false;
    }

    // Every slot contested by addresses that prove throwaway keys and come back at once: the inviter, one address
    // among many and its key not known before its handshake ends, still gets in and keeps its slot through it.
    void genuineInviterBesideAFloodOfAddresses()
    {
        QFETCH(int, addresses);
        QFETCH(int, perAddress);
        QFETCH(bool, closeOnceProven);
        QFETCH(bool, knownInviter);
        Pair p;
        QVERIFY(p.discover());
        if (knownInviter)
            p.advertiser.setKnownKeys({p.hostSession.identity().publicKey()});
        ProvenFlood flood(advertisedPort(p.student), addresses, perAddress, closeOnceProven);
        flood.start();
        // Under way: every source has been in and out once, as a flood that started before the lesson.
        QTRY_COMPARE_WITH_TIMEOUT(flood.cycled(), qsizetype(addresses) * perAddress, 60000);

        constexpr int sent = 10;
        QList<PeerInvitation> arrived;
        QStringList failed;
        QVERIFY(p.inviteOneByOne(sent, arrived, failed));
        qInfo("%lld of %d answered beside %lld throwaway keys proven; failed: %s", qint64(arrived.size()), sent,
            flood.proofs(), qPrintable(failed.join(QStringLiteral("; "))));
        QVERIFY(arrived.size() >= sent - 1);
    }

    void roomForAGenuineNewcomer_data()
    {
        QTest::addColumn<int>("addresses");
        QTest::addColumn<int>("perAddress");
        QTest::addColumn<bool>("closeOnceProven");
        QTest::addColumn<int>("handshakeMs"); // the flood's own; -1: it never says hello
        QTest::addColumn<int>("inviterLosses"); // of the inviter's address before
        QTest::newRow("500 x 1, holding") << 500 << 1 << false << 5 << 0;
        QTest::newRow("500 x 1, holding, slow handshakes") << 500 << 1 << false << 1500 << 0;
        QTest::newRow("500 x 1, holding, the inviter refused twice before") << 500 << 1 << false << 5 << 2;
        QTest::newRow("500 x 1, handshake then close") << 500 << 1 << true << 5 << 0;
        QTest::newRow("32 x 8, holding") << 32 << 8 << false << 5 << 0;
        QTest::newRow("8 x 8, silent") << 8 << 8 << false << -1 << 0;
    }

    // The arithmetic of making room, on a clock of the test's own: a flood knocking twice a millisecond, far faster
    // than a listener takes connections, while a genuine inviter comes every 2 s and takes 1.5 s (a loaded machine)
    // to prove its key and invite. Every one of them must get a slot and keep it until it invites.
    void roomForAGenuineNewcomer()
    {
        QFETCH(int, addresses);
        QFETCH(int, perAddress);
        QFETCH(bool, closeOnceProven);
        QFETCH(int, handshakeMs);
        QFETCH(int, inviterLosses);
        struct Connection
        {
            QByteArray machine;
            qint64 opened = 0;
            bool genuine = false;
        };
        const auto machineOf = [](int i) { return QByteArray::number(i); };
        const QByteArray genuineMachine = "genuine";
        constexpr int genuineHandshakeMs = 1500;
        PeerRoom room;
        for (int i = 0; i < inviterLosses; ++i)
            room.lost(genuineMachine, 0);
        std::vector<Connection> open;
        int next = 0;
        int admitted = 0;
        int invited = 0;
        const auto arrive = [&](const QByteArray &machine, bool genuine, qint64 now) {
            QHash<QByteArray, int> held;
            for (const Connection &c : open)
                ++held[c.machine];
            if (held.value(machine) >= PeerLimits::MaxConnectionsPerAddress)
                return room.lost(machine, now);
            if (qsizetype(open.size()) >= PeerLimits::MaxOpenConnections) {
                QList<PeerRoom::Held> candidates;
                for (const Connection &c : open) {
                    const bool silent = !c.genuine && handshakeMs < 0 && now - c.opened >= PeerLimits::HelloGraceMs;
                    const bool proven = c.genuine ? now - c.opened >= genuineHandshakeMs
                                                  : handshakeMs >= 0 && now - c.opened >= handshakeMs;
                    candidates.append({c.machine, c.opened, silent, proven, proven});
                }
                const qsizetype chosen = room.choose(machine, candidates, held, now);
                if (chosen < 0)
                    return room.lost(machine, now);
                room.lost(open[size_t(chosen)].machine, now);
                open.erase(open.begin() + chosen);
            }
            open.push_back({machine, now, genuine});
            admitted += genuine;
        };
        constexpr qint64 firstGenuine = 6000;
        for (qint64 now = 0; now < firstGenuine + 10 * 2000; ++now) {
            // The advertiser's own deadlines, and the flood's own closes.
            std::erase_if(open, [&](const Connection &c) {
                const qint64 age = now - c.opened;
                if (c.genuine && age >= genuineHandshakeMs) {
                    ++invited;
                    return true; // its invitation waits, answered at once
                }
                const bool ends = c.genuine ? false
                    : closeOnceProven        ? age >= handshakeMs
                    : handshakeMs < 0        ? age >= PeerLimits::HelloWaitMs
                    : age >= handshakeMs + PeerLimits::ProvenInviteWaitMs;
                if (ends)
                    room.lost(c.machine, now);
                return ends;
            });
            if (now >= firstGenuine && now < firstGenuine + 10 * 2000 - genuineHandshakeMs && now % 2000 == 0)
                arrive(genuineMachine, true, now);
            for (int knock = 0; knock < 2; ++knock) {
                arrive(machineOf(next % addresses), false, now);
                next = (next + 1) % (addresses * perAddress);
            }
        }
        qInfo("%d of 10 genuine newcomers got a slot, %d kept it until they invited", admitted, invited);
        QCOMPARE(admitted, 10);
        QCOMPARE(invited, 10);
    }

    void machinesByAddress_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("two link-local peers") << "fe80::1" << "fe80::2" << false;
        QTest::newRow("one link-local address on two interfaces") << "fe80::1%1" << "fe80::1%2" << false;
        QTest::newRow("one link-local address") << "fe80::1%1" << "fe80::1%1" << true;
        QTest::newRow("two peers of one IPv6 network") << "2001:db8::1" << "2001:db8::2" << false;
        QTest::newRow("IPv4 and its mapped IPv6") << "::ffff:192.0.2.1" << "192.0.2.1" << true;
        QTest::newRow("two IPv4 addresses") << "192.0.2.1" << "192.0.2.2" << false;
    }

    // What counts as one machine for the per-address cap, for making room and for the pace of invitations.
    void machinesByAddress()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        const QHostAddress x(a);
        const QHostAddress y(b);
        QVERIFY(!x.isNull() && !y.isNull());
        QCOMPARE(PeerConnection::sameMachine(x, y), same);
        QCOMPARE(PeerConnection::machineOf(x) == PeerConnection::machineOf(y), same);
    }

    void knownDeviceInvitesBesideAFullQueue_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("known key: waits") << true;
        QTest::newRow("unknown key: busy") << false;
    }

    // As many unanswered invitations as the advertiser keeps, each shown, then one more: busy at once (never
    // declined: nobody said no), unless the user knows the inviter's key.
    void knownDeviceInvitesBesideAFullQueue()
    {
        QFETCH(bool, known);
        Pair p;
        QVERIFY(p.discover());
        const quint16 port = advertisedPort(p.student);
        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        std::vector<ProvenPeer> waiting;
        while (invitations.size() == qsizetype(waiting.size())) { // until one is declined
            auto &peer = waiting.emplace_back();
            QVERIFY(peer.connect(machine(int(waiting.size()) / PeerLimits::MaxConnectionsPerAddress), port));
            peer.invite(QStringLiteral("Unknown"));
            QTRY_VERIFY(invitations.size() == qsizetype(waiting.size()) || !peer.isConnected());
        }
        const qsizetype queued = invitations.size();
        QVERIFY(queued > 1);

        ProvenPeer late;
        QVERIFY(late.connect(QHostAddress::LocalHost, port));
        p.advertiser.setKnownKeys(known ? QSet<QByteArray>{late.raw->identity.publicKey()} : QSet<QByteArray>{});
        late.invite(QStringLiteral("Late"));
        if (known) {
            QTRY_COMPARE(invitations.size(), queued + 1);
            QCOMPARE(invitations.last().at(0).value<PeerInvitation>().peer.displayName(), QStringLiteral("Late"));
            QVERIFY(late.isConnected());
        } else {
            const auto answer = late.raw->read();
            QVERIFY(answer);
            QCOMPARE(answer->kind, PeerWire::Kind::Busy);
            QTRY_VERIFY(!late.isConnected());
            QCOMPARE(invitations.size(), queued);
        }
    }

    void advertiserDropsHostileConnection_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::newRow("never says hello") << "silent";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("hello one byte a second") << "slow hello";
        QTest::newRow("hello, then no proof") << "no proof";
        QTest::newRow("hello of the previous protocol") << "old version";
        QTest::newRow("opens another nonce than it committed") << "changed nonce";
        QTest::newRow("frame header announcing 4 GiB") << "4 GiB";
        QTest::newRow("invitation one byte a second") << "slow frame";
    }

    // A connected host and student, then a client of the test's own at the student's advertiser.
    void advertiserDropsHostileConnection()
    {
        QFETCH(QString, attack);
        Pair p;
        QVERIFY(p.connect());
        QSignalSpy invitations(&p.advertiser, &PeerAdvertiser::invitationReceived);
        auto *socket = new QTcpSocket(this);
        const auto cleanup = qScopeGuard([socket] { delete socket; });
        RawPeer raw(socket);
        socket->connectToHost(QHostAddress::LocalHost, advertisedPort(p.student));
        QVERIFY(socket->waitForConnected(5000));
        QElapsedTimer clock;
        clock.start();
        if (attack == QLatin1String("garbage")) {
            raw.write(QByteArray(100, '\x17'));
        } else if (attack == QLatin1String("slow hello")) {
            trickle(socket, raw.hello({}, true));
        } else if (attack == QLatin1String("no proof")) {
            raw.write(raw.hello({}, true));
        } else if (attack == QLatin1String("old version")) {
            raw.write("LUMPEER3" + raw.hello({}, true).mid(8, 64));
        } else if (attack == QLatin1String("changed nonce")) {
            // It signed its commitment, then opens a nonce picked after seeing the advertiser's.
            QVERIFY(raw.handshake({}, true, QByteArray(32, '\x5a')));
        } else if (attack != QLatin1String("silent")) {
            QVERIFY(raw.handshake({}, true));
            clock.restart();
            if (attack == QLatin1String("4 GiB")) {
                raw.write(QByteArray("\xff\xff\xff\xff", 4) + QByteArray(4096, 'x'));
            } else {
                auto invite = PeerWire::Message::of(PeerWire::Kind::Invite);
                invite.instanceId = PeerId(QStringLiteral("Slow")).instanceId();
                invite.displayName = QStringLiteral("Slow");
                invite.number = 30000;
                trickle(socket, PeerWire::frame(raw.seal(PeerWire::encode(invite))));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, 20000);
        qInfo("%s: dropped after %lld ms", qPrintable(attack), clock.elapsed());
        QCOMPARE(invitations.size(), 0);
        QCOMPARE(PeerConnection::totalUnreadBytes(), 0);
        // The class goes on.
        QSignalSpy data(&p.studentSession, &PeerSession::dataReceived);
        QVERIFY(p.hostSession.send("question 2", {p.found}));
        QTRY_COMPARE(data.size(), 1);
        QCOMPARE(p.studentSession.connectedPeers().size(), 1);
    }

    // Every slot the advertiser has, each holding a frame of the largest size short of its last byte: together
    // more than this process holds unread, so the last to send is dropped and the total stays under the cap.
    void unreadInputIsCappedInTotal()
    {
        Pair p;
        QVERIFY(p.discover());
        const quint16 port = advertisedPort(p.student);
        char header[4];
        qToBigEndian<quint32>(PeerWire::MaxFrameBytes, header);
        const QByteArray partial = QByteArray(header, 4) + QByteArray(PeerWire::MaxFrameBytes - 1, 'p');
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        std::vector<std::unique_ptr<RawPeer>> peers;
        for (int i = 0; i < PeerLimits::MaxOpenConnections; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            peers.push_back(std::make_unique<RawPeer>(socket.get()));
            sockets.push_back(std::move(socket));
        }
        // Devices the student knows, whose invitations all wait: a peer that proved its key and does not invite
        // loses its slot within seconds, and a loaded machine takes longer than that to let 64 devices in.
        QSet<QByteArray> known;
        for (const auto &raw : peers)
            known.insert(raw->identity.publicKey());
        p.advertiser.setKnownKeys(known);
        // Every sender shakes hands and invites first: a frame's deadline runs from its first byte.
        for (int i = 0; i < PeerLimits::MaxOpenConnections; ++i) {
            QTcpSocket *socket = sockets[size_t(i)].get();
            QVERIFY(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i / PeerLimits::MaxConnectionsPerAddress))));
            socket->connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(socket->waitForConnected(5000));
            QVERIFY(peers[size_t(i)]->handshake({}, true));
            auto invite = PeerWire::Message::of(PeerWire::Kind::Invite);
            invite.instanceId = PeerId(QStringLiteral("Sender %1").arg(i)).instanceId();
            invite.displayName = QStringLiteral("Sender %1").arg(i);
            invite.number = 120000;
            peers[size_t(i)]->write(PeerWire::frame(peers[size_t(i)]->seal(PeerWire::encode(invite))));
        }
        const auto anyDropped = [&] {
            return std::any_of(sockets.begin(), sockets.end(),
                [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; });
        };
        QVERIFY(!anyDropped());
        // All at once: sent one after another, each waiting to be read, a loaded machine can take longer than
        // the device lets a peer that never invites stay, and that peer's close would come before the cap.
        for (const auto &raw : peers)
            raw->write(partial);
        qint64 highest = 0;
        QVERIFY(QTest::qWaitFor([&] {
            highest = std::max(highest, PeerConnection::totalUnreadBytes());
            return anyDropped();
        }, 60000));
        QVERIFY(highest <= PeerLimits::MaxTotalUnreadBytes);
        QVERIFY(highest > PeerLimits::MaxTotalUnreadBytes - 2 * PeerLimits::MaxUnreadBytes);
        sockets.clear();
        QTRY_COMPARE(PeerConnection::totalUnreadBytes(), 0);
    }

    // Two devices advertise one name; the browser keeps both, each reached with its own key and code.
    void twoAdvertisersWithOneName()
    {
        const QString type = QStringLiteral("lumoret-twins");
        const PeerIdentity realKey = PeerIdentity::generate();
        const PeerIdentity impostorKey = PeerIdentity::generate();
        const PeerId real(QStringLiteral("Student 1"));
        const PeerId impostor(QStringLiteral("Student 1"));
        PeerAdvertiser realAdvertiser(real, {}, type);
        PeerAdvertiser impostorAdvertiser(impostor, {}, type);
        realAdvertiser.setIdentity(realKey);
        impostorAdvertiser.setIdentity(impostorKey);
        PeerSession realSession(real);
        PeerSession impostorSession(impostor);
        realSession.setIdentity(realKey);
        impostorSession.setIdentity(impostorKey);
        connect(&realAdvertiser, &PeerAdvertiser::invitationReceived, &realAdvertiser,
            [&](const PeerInvitation &i) { realAdvertiser.answerInvitation(i.id, &realSession); });
        connect(&impostorAdvertiser, &PeerAdvertiser::invitationReceived, &impostorAdvertiser,
            [&](const PeerInvitation &i) { impostorAdvertiser.answerInvitation(i.id, &impostorSession); });
        realAdvertiser.start();
        impostorAdvertiser.start();

        const PeerId host(QStringLiteral("Host"));
        PeerBrowser browser(host, type);
        QSignalSpy found(&browser, &PeerBrowser::peerFound);
        browser.start();
        QTRY_COMPARE(browser.foundPeers().size(), 2);
        PeerSession hostSession(host);
        for (const PeerId &peer : browser.foundPeers()) {
            QCOMPARE(peer.displayName(), QStringLiteral("Student 1"));
            hostSession.invite(peer, std::nullopt, 5s);
        }
        QTRY_COMPARE(hostSession.connectedPeers().size(), 2);
        QSignalSpy atReal(&realSession, &PeerSession::dataReceived);
        QTRY_VERIFY(!realSession.connectedPeers().isEmpty() && !impostorSession.connectedPeers().isEmpty());
        for (const PeerId &peer : hostSession.connectedPeers()) {
            const bool isReal = peer.instanceId() == real.instanceId();
            QCOMPARE(peer.publicKey(), (isReal ? realKey : impostorKey).publicKey());
            const PeerSession &far = isReal ? realSession : impostorSession;
            QCOMPARE(hostSession.verificationCode(peer), far.verificationCode(far.connectedPeers().first()));
            if (isReal)
                QVERIFY(hostSession.send("for the real one", {peer}));
        }
        QVERIFY(hostSession.verificationCode(hostSession.connectedPeers().at(0))
            != hostSession.verificationCode(hostSession.connectedPeers().at(1)));
        QTRY_COMPARE(atReal.size(), 1);
        QCOMPARE(impostorSession.connectedPeers().size(), 1);
    }

    void sessionDropsHostilePeer_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::newRow("over-cap frame") << "overcap";
        QTest::newRow("tampered frame") << "tampered";
        QTest::newRow("meaningless message") << "malformed";
        QTest::newRow("plain garbage") << "garbage";
        QTest::newRow("chunk of unknown resource") << "chunk";
        QTest::newRow("answer from another peer") << "impostor";
        QTest::newRow("acceptance before the code") << "accept unopened";
        QTest::newRow("an opening of another nonce") << "wrong opening";
        QTest::newRow("the same frame sent twice") << "replay";
        QTest::newRow("an old frame sent again") << "old frame";
        QTest::newRow("a frame one byte a second") << "slow frame";
        QTest::newRow("stops reading") << "not reading";
        QTest::newRow("resources offered after refusals") << "resource flood";
        QTest::newRow("a second resource while one streams") << "second resource";
    }

    // The session invites a peer whose far end is written by hand here.
    void sessionDropsHostilePeer()
    {
        QFETCH(QString, attack);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const PeerId fake(QStringLiteral("Fake"));
        const PeerIdentity fakeIdentity = PeerIdentity::generate();
        const QString entry = writeRegistryEntry(QStringLiteral("lumoret-fake"), fake, server.serverPort(),
            QCoreApplication::applicationPid(), fakeIdentity.publicKey());
        const auto removeEntry = qScopeGuard([&] { QFile::remove(entry); });
        const PeerId host(QStringLiteral("Host"));
        PeerBrowser browser(host, QStringLiteral("lumoret-fake"));
        QSignalSpy found(&browser, &PeerBrowser::peerFound);
        browser.start();
        QTRY_COMPARE(found.size(), 1);
        PeerSession session(host);
        QSignalSpy changes(&session, &PeerSession::peerStateChanged);
        QSignalSpy data(&session, &PeerSession::dataReceived);
        QSignalSpy lost(&session, &PeerSession::connectionLost);
        session.invite(found.first().at(0).value<PeerId>(), QByteArray("ctx"), 5s);
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket *socket = server.nextPendingConnection();
        RawPeer raw(socket);
        raw.identity = fakeIdentity;
        QVERIFY(raw.handshake());
        const auto invite = raw.read();
        QVERIFY(invite);
        QCOMPARE(invite->kind, PeerWire::Kind::Invite);
        QCOMPARE(invite->instanceId, host.instanceId());
        QCOMPARE(invite->bytes, QByteArray("ctx"));

        // An acceptance counts only after the code's opening: the inviter must show the code before it joins.
        const bool badOpening = attack == QLatin1String("accept unopened") || attack == QLatin1String("wrong opening");
        if (attack == QLatin1String("wrong opening")) {
            auto opening = PeerWire::Message::of(PeerWire::Kind::CodeOpening);
            opening.bytes = QByteArray(PeerWire::CodeNonceBytes, 'n');
            raw.write(PeerWire::frame(raw.seal(PeerWire::encode(opening))));
        } else if (attack != QLatin1String("accept unopened")) {
            raw.openCode(); // shows the invitation, so both sides know the code
        }
        auto accept = PeerWire::Message::of(PeerWire::Kind::Accept);
        accept.instanceId = attack == QLatin1String("impostor") ? PeerId(QStringLiteral("Fake")).instanceId()
                                                                : fake.instanceId();
        accept.displayName = fake.displayName();
        raw.write(PeerWire::frame(raw.seal(PeerWire::encode(accept))));
        if (attack == QLatin1String("impostor") || badOpening) {
            QTRY_COMPARE(statesOf(changes, fake), (QList<State>{State::Connecting, State::NotConnected}));
            return;
        }
        QTRY_COMPARE(session.state(fake), State::Connected);
        auto hello = PeerWire::Message::of(PeerWire::Kind::Data);
        hello.bytes = "hello";
        const QByteArray first = PeerWire::frame(raw.seal(PeerWire::encode(hello)));
        raw.write(first);
        QTRY_COMPARE(data.size(), 1);
        QCOMPARE(data.first().at(1).value<PeerId>(), fake);
        qsizetype delivered = 1;

        if (attack == QLatin1String("overcap")) {
            char length[4];
            qToBigEndian<quint32>(PeerWire::MaxFrameBytes + 1, length);
            raw.write(QByteArray(length, 4));
        } else if (attack == QLatin1String("tampered")) {
            QByteArray sealed = raw.seal(PeerWire::encode(hello));
            sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 1);
            raw.write(PeerWire::frame(sealed));
        } else if (attack == QLatin1String("malformed")) {
            raw.write(PeerWire::frame(raw.seal(QByteArray("\x63junk"))));
        } else if (attack == QLatin1String("garbage")) {
            raw.write(QByteArray("\0\0\0\x20", 4) + QByteArray(32, 'g'));
        } else if (attack == QLatin1String("resource flood") || attack == QLatin1String("second resource")) {
            // An honest sender offers the next resource only after the answer to the last.
            if (attack == QLatin1String("second resource")) {
                session.expectResource(fake, 1000);
                session.expectResource(fake, 1000);
            }
            for (quint32 number = 1; number <= 20; ++number) {
                auto start = PeerWire::Message::of(PeerWire::Kind::ResourceStart);
                start.number = number;
                start.size = 100;
                start.text = QStringLiteral("r");
                raw.write(PeerWire::frame(raw.seal(PeerWire::encode(start))));
            }
        } else if (attack == QLatin1String("chunk")) {
            auto chunk = PeerWire::Message::of(PeerWire::Kind::ResourceChunk);
            chunk.number = 9;
            chunk.bytes = "bytes";
            raw.write(PeerWire::frame(raw.seal(PeerWire::encode(chunk))));
        } else if (attack == QLatin1String("replay")) {
            // Each frame's nonce follows the one before, so the copy no longer decrypts.
            raw.write(first);
        } else if (attack == QLatin1String("old frame")) {
            raw.write(PeerWire::frame(raw.seal(PeerWire::encode(hello))));
            raw.write(PeerWire::frame(raw.seal(PeerWire::encode(hello))));
            delivered = 3;
            QTRY_COMPARE(data.size(), delivered);
            raw.write(first);
        } else if (attack == QLatin1String("slow frame")) {
            trickle(socket, PeerWire::frame(raw.seal(PeerWire::encode(hello))));
        } else if (attack == QLatin1String("not reading")) {
            raw.stopReading();
            const QByteArray message(PeerWire::MaxDataBytes, 'q');
            int sent = 0;
            while (session.state(fake) == State::Connected && sent < 200) {
                QVERIFY(session.send(message, {fake}));
                ++sent;
                QTest::qWait(1);
            }
            qInfo("dropped after %d messages of 1 MiB", sent);
            QCOMPARE(lost.size(), 1);
            QVERIFY2(lost.first().at(1).toString().contains(QLatin1String("stopped reading")),
                qPrintable(lost.first().at(1).toString()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(session.state(fake), State::NotConnected, 20000);
        QCOMPARE(statesOf(changes, fake).last(), State::NotConnected);
        QCOMPARE(lost.size(), 1);
        QVERIFY(!lost.first().at(1).toString().isEmpty());
        QCOMPARE(data.size(), delivered);
        QTRY_COMPARE(PeerConnection::totalQueuedBytes(), 0);
        QCOMPARE(PeerConnection::totalUnreadBytes(), 0);
        if (attack != QLatin1String("not reading")) // it would notice only when it reads again
            QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    }


    // A hand-written sender that stops part-way and stays connected: the receiver gives the resource up after a
    // while with no chunk, keeps nothing of it and tells the sender why, and stays connected. A sender that
    // keeps coming, however slowly, is waited for.
    void stalledResourceIsGivenUp()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const PeerId fake(QStringLiteral("Fake"));
        const PeerIdentity fakeIdentity = PeerIdentity::generate();
        const QString entry = writeRegistryEntry(QStringLiteral("lumoret-fake"), fake, server.serverPort(),
            QCoreApplication::applicationPid(), fakeIdentity.publicKey());
        const auto removeEntry = qScopeGuard([&] { QFile::remove(entry); });
        const PeerId host(QStringLiteral("Host"));
        PeerBrowser browser(host, QStringLiteral("lumoret-fake"));
        QSignalSpy found(&browser, &PeerBrowser::peerFound);
        browser.start();
        QTRY_COMPARE(found.size(), 1);
        PeerSession session(host);
        session.invite(found.first().at(0).value<PeerId>(), QByteArray("ctx"), 5s);
        QTRY_VERIFY(server.hasPendingConnections());
        RawPeer raw(server.nextPendingConnection());
        raw.identity = fakeIdentity;
        QVERIFY(raw.handshake());
        QVERIFY(raw.read());
        raw.openCode(); // shows the invitation, so both sides know the code
        auto accept = PeerWire::Message::of(PeerWire::Kind::Accept);
        accept.instanceId = fake.instanceId();
        accept.displayName = fake.displayName();
        raw.write(PeerWire::frame(raw.seal(PeerWire::encode(accept))));
        QTRY_COMPARE(session.state(fake), State::Connected);

        session.setResourceStallTimeout(2s);
        const auto send = [&](PeerWire::Kind kind, quint32 number, qint64 size = 0) {
            auto m = PeerWire::Message::of(kind);
            m.number = number;
            if (kind == PeerWire::Kind::ResourceStart) {
                m.size = quint64(size);
                m.text = QStringLiteral("quiz");
            } else {
                m.bytes = QByteArray(PeerWire::ChunkBytes, 'x');
            }
            raw.write(PeerWire::frame(raw.seal(PeerWire::encode(m))));
        };
        const auto leftovers = [] {
            return QDir(QDir::tempPath()).entryList({QStringLiteral("lumoret-peer-*")}, QDir::Files | QDir::Hidden);
        };
        const QStringList before = leftovers();
        QSignalSpy started(&session, &PeerSession::resourceStarted);
        QSignalSpy finished(&session, &PeerSession::resourceFinished);

        // Two chunks of three, then nothing.
        session.expectResource(fake, 1 << 20);
        send(PeerWire::Kind::ResourceStart, 1, 3 * PeerWire::ChunkBytes);
        send(PeerWire::Kind::ResourceChunk, 1);
        send(PeerWire::Kind::ResourceChunk, 1);
        QTRY_COMPARE(started.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().at(2).toString(), QString());
        QCOMPARE(finished.first().at(3).toString(), PeerSession::stalledResource());
        QCOMPARE(leftovers(), before);
        const auto done = raw.read();
        QVERIFY(done);
        QCOMPARE(done->kind, PeerWire::Kind::ResourceDone);
        QCOMPARE(done->text, PeerSession::stalledResource());
        // The last chunk, late, changes nothing.
        send(PeerWire::Kind::ResourceChunk, 1);
        QTest::qWait(200);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(session.state(fake), State::Connected);

        // Three chunks, each after most of the wait: longer in all than the wait, and taken whole.
        session.expectResource(fake, 1 << 20);
        send(PeerWire::Kind::ResourceStart, 2, 3 * PeerWire::ChunkBytes);
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(750);
            send(PeerWire::Kind::ResourceChunk, 2);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        QCOMPARE(finished.last().at(3).toString(), QString());
        QCOMPARE(session.state(fake), State::Connected);
    }

    void relayCannotReadOrAlter_data()
    {
        QTest::addColumn<QString>("relay");
        QTest::newRow("forwards and reads") << "forward";
        QTest::newRow("forwards and alters an answer") << "alter";
        QTest::newRow("answers with its own key") << "own key";
        QTest::newRow("answers claiming the student's key") << "claimed key";
        QTest::newRow("answers with the previous handshake") << "old version";
    }

    // The host finds the student through a forged advertisement: the student's name, id and key, but the
    // address of a relay in between.
    void relayCannotReadOrAlter()
    {
        QFETCH(QString, relay);
        const QString hiddenType = QStringLiteral("lumoret-real");
        const QString forgedType = QStringLiteral("lumoret-mitm");
        const PeerIdentity hostKey = PeerIdentity::generate();
        const PeerIdentity studentKey = PeerIdentity::generate();
        const PeerId host(QStringLiteral("Host"));
        const PeerId student(QStringLiteral("Student 1"));
        PeerAdvertiser advertiser(student, {}, hiddenType);
        advertiser.setIdentity(studentKey);
        PeerSession studentSession(student);
        studentSession.setIdentity(studentKey);
        QSignalSpy invitations(&advertiser, &PeerAdvertiser::invitationReceived);
        connect(&advertiser, &PeerAdvertiser::invitationReceived, &advertiser,
            [&](const PeerInvitation &i) { advertiser.answerInvitation(i.id, &studentSession); });
        advertiser.start();
        QTRY_VERIFY(advertisedPort(student, hiddenType) != 0);

        Relay forwarder(advertisedPort(student, hiddenType));
        QTcpServer terminator;
        QVERIFY(terminator.listen(QHostAddress::LocalHost));
        const bool forwarding = relay == QLatin1String("forward") || relay == QLatin1String("alter");
        const QString entry = writeRegistryEntry(forgedType, student, forwarding ? forwarder.port() : terminator.serverPort(),
            QCoreApplication::applicationPid(), studentKey.publicKey());
        const auto removeEntry = qScopeGuard([&] { QFile::remove(entry); });

        PeerBrowser browser(host, forgedType);
        QSignalSpy found(&browser, &PeerBrowser::peerFound);
        browser.start();
        QTRY_COMPARE(found.size(), 1);
        const PeerId target = found.first().at(0).value<PeerId>();
        QCOMPARE(target.publicKey(), studentKey.publicKey());
        PeerSession hostSession(host);
        hostSession.setIdentity(hostKey);
        QSignalSpy changes(&hostSession, &PeerSession::peerStateChanged);
        QSignalSpy refused(&hostSession, &PeerSession::invitationFailed);
        QSignalSpy atHost(&hostSession, &PeerSession::dataReceived);
        hostSession.invite(target, QByteArray("quiz: Unit 3 secret context"), 5s);

        if (!forwarding) {
            QTRY_VERIFY(terminator.hasPendingConnections());
            RawPeer raw(terminator.nextPendingConnection());
            // It may finish its half of the handshake, but never gets the invitation nor anything else.
            if (relay == QLatin1String("old version"))
                raw.write("LUMPEER3" + raw.hello(studentKey.publicKey()).mid(8));
            else
                raw.handshake(relay == QLatin1String("claimed key") ? studentKey.publicKey() : QByteArray());
            QTRY_COMPARE(refused.size(), 1);
            const QString reason = refused.first().at(1).toString();
            const QString expected = relay == QLatin1String("own key") ? QStringLiteral("does not hold the key it advertised")
                : relay == QLatin1String("old version")                ? QStringLiteral("another version of Lumoret")
                                                                       : QStringLiteral("could not prove the key");
            QVERIFY2(reason.contains(expected), qPrintable(reason));
            QVERIFY(!raw.read());
            QCOMPARE(statesOf(changes, target), (QList<State>{State::Connecting, State::NotConnected}));
            QCOMPARE(invitations.size(), 0);
            return;
        }

        QTRY_COMPARE(hostSession.state(target), State::Connected);
        QTRY_COMPARE(studentSession.connectedPeers().size(), 1);
        // Both ends see the same code, as each connection of its own has one.
        const QString code = hostSession.verificationCode(target);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{3} \\d{3}$")).match(code).hasMatch(), qPrintable(code));
        QCOMPARE(invitations.first().at(0).value<PeerInvitation>().verificationCode, code);
        QCOMPARE(studentSession.verificationCode(studentSession.connectedPeers().first()), code);
        QCOMPARE(studentSession.connectedPeers().first().publicKey(), hostKey.publicKey());

        forwarder.tamper = relay == QLatin1String("alter");
        const QByteArray answer("{\"answer\":\"4\",\"question\":7}");
        QVERIFY(studentSession.send(answer, studentSession.connectedPeers()));
        if (relay == QLatin1String("alter")) {
            // The altered frame does not decrypt: the host drops the connection instead of scoring it.
            QTRY_COMPARE(hostSession.state(target), State::NotConnected);
            QCOMPARE(atHost.size(), 0);
        } else {
            QTRY_COMPARE(atHost.size(), 1);
            QCOMPARE(atHost.first().at(0).toByteArray(), answer);
        }
        QVERIFY(!forwarder.seen.isEmpty());
        QVERIFY(!forwarder.seen.contains("secret context"));
        QVERIFY(!forwarder.seen.contains("answer"));
        QVERIFY(!forwarder.seen.contains("Student 1"));
    }

    // A relay advertises the student's name with a key of its own, ground so the key-only codes of its two
    // connections agree in their first three digits (a shortened code, so the grind takes a moment here). It
    // invites the real student while the host's invitation waits. Each connection's code comes from fresh
    // nonces committed before they are seen, so the two screens agree only by chance (1 in 1000 per session
    // on three digits), whatever key was ground.
    void relayGrindingItsKeyCannotMatchCodes()
    {
        const QString studentType = QStringLiteral("lumoret-real2");
        const QString relayType = QStringLiteral("lumoret-grind");
        const PeerIdentity hostKey = PeerIdentity::generate();
        const PeerIdentity studentKey = PeerIdentity::generate();
        PeerIdentity relayKey = PeerIdentity::generate();
        const auto shortened = [](const QString &code) { return code.left(3); };
        while (shortened(keyOnlyCode(hostKey.publicKey(), relayKey.publicKey()))
            != shortened(keyOnlyCode(relayKey.publicKey(), studentKey.publicKey())))
            relayKey = PeerIdentity::generate();

        const PeerId student(QStringLiteral("Student 1"));
        PeerAdvertiser studentAdvertiser(student, {}, studentType);
        studentAdvertiser.setIdentity(studentKey);
        QSignalSpy atStudent(&studentAdvertiser, &PeerAdvertiser::invitationReceived);
        studentAdvertiser.setInvitationPace(1000, std::chrono::milliseconds(0)); // ten rounds from one relay
        studentAdvertiser.start();

        const PeerId relayAsStudent(QStringLiteral("Student 1"));
        const PeerId relayAsHost(QStringLiteral("Host"));
        PeerAdvertiser relayAdvertiser(relayAsStudent, {}, relayType);
        relayAdvertiser.setIdentity(relayKey);
        relayAdvertiser.setInvitationPace(1000, std::chrono::milliseconds(0));
        relayAdvertiser.setCodePace(0ms, 1000, 0ms);
        QSignalSpy atRelay(&relayAdvertiser, &PeerAdvertiser::invitationReceived);
        relayAdvertiser.start();
        PeerBrowser relayBrowser(relayAsHost, studentType);
        relayBrowser.start();
        QTRY_COMPARE(relayBrowser.foundPeers().size(), 1);
        const PeerId realStudent = relayBrowser.foundPeers().first();

        const PeerId host(QStringLiteral("Host"));
        PeerBrowser browser(host, relayType);
        browser.start();
        QTRY_COMPARE(browser.foundPeers().size(), 1);
        const PeerId target = browser.foundPeers().first();
        QCOMPARE(target.displayName(), student.displayName());

        int matched = 0;
        for (int round = 0; round < 10; ++round) {
            PeerSession hostSession(host);
            hostSession.setIdentity(hostKey);
            PeerSession relayOut(relayAsHost);
            relayOut.setIdentity(relayKey);
            atRelay.clear();
            atStudent.clear();
            hostSession.invite(target, QByteArray("Unit 3"), 5s);
            QTRY_COMPARE(atRelay.size(), 1);
            // The relay shows the host's invitation, so the host's chip has its code.
            relayAdvertiser.showInvitation(atRelay.first().at(0).value<PeerInvitation>().id);
            QTRY_VERIFY(!hostSession.verificationCode(target).isEmpty());
            relayOut.invite(realStudent, QByteArray("Unit 3"), 5s);
            QTRY_COMPARE(atStudent.size(), 1);
            const PeerInvitation seen = atStudent.first().at(0).value<PeerInvitation>();
            // The student's side names the device that dialed: the relay's key, never the host's.
            QCOMPARE(seen.peer.publicKey(), relayKey.publicKey());
            const QString hostCode = hostSession.verificationCode(target);
            QCOMPARE(hostCode, atRelay.first().at(0).value<PeerInvitation>().verificationCode);
            QVERIFY(!seen.verificationCode.isEmpty());
            if (shortened(hostCode) == shortened(seen.verificationCode))
                ++matched;
            studentAdvertiser.answerInvitation(seen.id, nullptr);
            relayAdvertiser.answerInvitation(atRelay.first().at(0).value<PeerInvitation>().id, nullptr);
            QTRY_COMPARE(hostSession.state(target), State::NotConnected);
            QTRY_COMPARE(relayOut.state(realStudent), State::NotConnected);
        }
        // Ground key-only codes would have matched in all ten; two chance matches have odds of about 1 in 20,000.
        QVERIFY2(matched <= 1, qPrintable(QString::number(matched)));
    }

    void twoProcesses()
    {
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(PEER_HELPER), {Type, QStringLiteral("Helper")});
        QVERIFY(helper.waitForStarted());
        const PeerId host(QStringLiteral("Host"));
        PeerBrowser browser(host, Type);
        QSignalSpy found(&browser, &PeerBrowser::peerFound);
        QSignalSpy lost(&browser, &PeerBrowser::peerLost);
        browser.start();
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 10000);
        const PeerId peer = found.first().at(0).value<PeerId>();
        QCOMPARE(peer.displayName(), QStringLiteral("Helper"));
        QCOMPARE((found.first().at(1).value<QMap<QString, QString>>()).value(QStringLiteral("role")),
            QStringLiteral("helper"));

        PeerSession session(host);
        QSignalSpy data(&session, &PeerSession::dataReceived);
        QSignalSpy changes(&session, &PeerSession::peerStateChanged);
        browser.invitePeer(peer, &session, std::nullopt, 5s);
        QTRY_COMPARE(session.state(peer), State::Connected);
        QVERIFY(session.send("ping", {peer}));
        QTRY_COMPARE(data.size(), 1);
        QCOMPARE(data.first().at(0).toByteArray(), QByteArray("echo:ping"));
        QCOMPARE(data.first().at(1).value<PeerId>(), peer);

        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("quiz.lumoret"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 3000; ++i)
            file.write(QByteArray::number(i).repeated(97));
        file.close();
        QVERIFY(session.sendResource(source, QStringLiteral("quiz.lumoret"), peer));
        QTRY_COMPARE(data.size(), 2);
        QCOMPARE(data.at(1).at(0).toByteArray(), "sha256:" + sha256(source));

        // A helper killed outright leaves its registry file behind; the browser still loses it.
        helper.kill();
        QVERIFY(helper.waitForFinished());
        QTRY_COMPARE(statesOf(changes, peer).last(), State::NotConnected);
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
        QCOMPARE(lost.first().at(0).value<PeerId>(), peer);
    }
};

QTEST_GUILESS_MAIN(TestPeerTransport)
#include "tst_peertransport.moc"
