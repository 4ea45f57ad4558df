#pragma once

#include "PeerIdentity.h"
#include "PeerTransportWire.h"

#include <QObject>
#include <QTimer>

#include <sodium.h>

class QTcpSocket;

// One encrypted TCP connection between two peers. Each side sends a fresh crypto_kx public key with its
// long-term public key, then signs the transcript of both with its long-term key, so the session keys of
// a connection are bound to the two devices; a dialer also checks the far key against the one the peer
// advertised. Both derive a key per direction, and every frame after that is one secretstream message.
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

    bool isSecure() const { return m_state == State::Secure; }
    bool isOpen() const { return m_state != State::Closed; }
    // The handshake completed once (also after the connection closed).
    bool wasSecured() const { return m_secured; }
    void send(const PeerWire::Message &message);
    // Ends the connection without emitting closed().
    void close();
    qint64 bytesToWrite() const;
    // The far side's long-term public key, once it proved it (secured()).
    QByteArray peerKey() const { return isSecure() ? m_theirIdentity : QByteArray(); }
    // The code both sides show for this connection; empty before secured().
    QString verificationCode() const;

signals:
    void secured();
    void messageReceived(const PeerWire::Message &message);
    void closed(const QString &reason);
    void bytesWritten();

private:
    enum class State { Connecting, Keys, Proof, Secure, Closed };

    void startHandshake();
    void readAvailable();
    void fail(const QString &reason);

    QTcpSocket *m_socket = nullptr;
    Role m_role;
    State m_state = State::Connecting;
    PeerWire::FrameReader m_reader;
    PeerIdentity m_identity;
    QByteArray m_expectedKey;
    QByteArray m_theirIdentity;
    QByteArray m_transcript;
    bool m_secured = false;
    unsigned char m_publicKey[crypto_kx_PUBLICKEYBYTES];
    unsigned char m_secretKey[crypto_kx_SECRETKEYBYTES];
    unsigned char m_rx[crypto_kx_SESSIONKEYBYTES];
    unsigned char m_tx[crypto_kx_SESSIONKEYBYTES];
    crypto_secretstream_xchacha20poly1305_state m_push;
    crypto_secretstream_xchacha20poly1305_state m_pull;
    QTimer m_handshakeTimer;
};
