#pragma once

#include "PeerTransportWire.h"

#include <QObject>
#include <QTimer>

#include <sodium.h>

class QTcpSocket;

// One encrypted TCP connection between two peers. Each side sends a fresh crypto_kx public key, both derive
// a key per direction, and every frame after that is one secretstream message. Anything that is not a
// well-formed, decryptable frame of at most the cap closes the connection (closed() with a reason).
// Internal to PeerTransport.
class PeerConnection : public QObject
{
    Q_OBJECT
public:
    enum class Role { Dialer, Listener };

    // Takes over the socket (connected or still connecting, for a dialer).
    PeerConnection(QTcpSocket *socket, Role role, QObject *parent = nullptr);
    ~PeerConnection() override;

    bool isSecure() const { return m_state == State::Secure; }
    bool isOpen() const { return m_state != State::Closed; }
    void send(const PeerWire::Message &message);
    // Ends the connection without emitting closed().
    void close();
    qint64 bytesToWrite() const;

signals:
    void secured();
    void messageReceived(const PeerWire::Message &message);
    void closed(const QString &reason);
    void bytesWritten();

private:
    enum class State { Connecting, Keys, Header, Secure, Closed };

    void startHandshake();
    void readAvailable();
    void fail(const QString &reason);

    QTcpSocket *m_socket = nullptr;
    Role m_role;
    State m_state = State::Connecting;
    PeerWire::FrameReader m_reader;
    unsigned char m_publicKey[crypto_kx_PUBLICKEYBYTES];
    unsigned char m_secretKey[crypto_kx_SECRETKEYBYTES];
    unsigned char m_rx[crypto_kx_SESSIONKEYBYTES];
    unsigned char m_tx[crypto_kx_SESSIONKEYBYTES];
    crypto_secretstream_xchacha20poly1305_state m_push;
    crypto_secretstream_xchacha20poly1305_state m_pull;
    QTimer m_handshakeTimer;
};
