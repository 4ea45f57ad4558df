#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <vector>

// Peers that keep a listener's slots contested: each source connects from a loopback address of its own
// (127.0.0.0/8 all reaches this machine, so each address is a machine to the listener) and, once in, stays
// silent, sends the opening bytes and stalls, or drops at once, in turn; whenever its connection ends it
// connects again.
class ReconnectingFlood
{
public:
    ReconnectingFlood(quint16 port, int sources, const QByteArray &opening) : m_port(port), m_opening(opening)
    {
        for (int i = 0; i < sources; ++i) {
            auto source = std::make_unique<Source>();
            source->address = QHostAddress(QStringLiteral("127.0.%1.%2").arg(i / 250).arg(2 + i % 250));
            source->kind = Kind(i % 3);
            m_sources.push_back(std::move(source));
        }
    }

    ~ReconnectingFlood()
    {
        m_stopped = true;
        for (const auto &source : m_sources) {
            source->socket.disconnect();
            source->socket.abort();
        }
    }

    // False when a source's address cannot be bound.
    bool start()
    {
        for (const auto &source : m_sources) {
            Source *s = source.get();
            QObject::connect(&s->socket, &QTcpSocket::connected, &s->socket, [this, s] {
                ++m_connections;
                if (s->kind == Kind::Drop) {
                    s->socket.abort();
                    again(s);
                } else if (s->kind == Kind::OpenThenStall) {
                    s->socket.write(m_opening);
                }
            });
            QObject::connect(&s->socket, &QTcpSocket::disconnected, &s->socket, [this, s] { again(s); });
            QObject::connect(&s->socket, &QTcpSocket::errorOccurred, &s->socket, [this, s] { again(s); });
            if (!s->socket.bind(s->address))
                return false;
            s->socket.connectToHost(QHostAddress::LocalHost, m_port);
        }
        return true;
    }

    // How often the sources got in so far.
    qint64 connections() const { return m_connections; }

private:
    enum class Kind { Silent, OpenThenStall, Drop };
    struct Source
    {
        QTcpSocket socket;
        QHostAddress address;
        Kind kind = Kind::Silent;
        bool scheduled = false;
    };

    // From the event loop: the socket may be inside its own signal.
    void again(Source *s)
    {
        if (m_stopped || std::exchange(s->scheduled, true))
            return;
        QTimer::singleShot(0, &s->socket, [this, s] {
            s->socket.abort();
            s->scheduled = false;
            if (m_stopped)
                return;
            if (s->socket.bind(s->address))
                s->socket.connectToHost(QHostAddress::LocalHost, m_port);
            else
                again(s);
        });
    }

    quint16 m_port;
    QByteArray m_opening;
    std::vector<std::unique_ptr<Source>> m_sources;
    qint64 m_connections = 0;
    bool m_stopped = false;
};
