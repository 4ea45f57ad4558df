#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <utility>

// The tests' one HTTP server, on 127.0.0.1: logs every request and answers each with the next scripted reply
// (200 "{}" when none is left). While held, requests wait for release(). Counts how many requests were open at
// once. A server speaking a protocol (FakeModelServer) says which requests wait and how each is answered.
class FakeHttpServer : public QObject
{
public:
    struct Seen
    {
        QByteArray method;
        QByteArray path; // with the query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    using Reply = std::pair<int, QByteArray>;

    FakeHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
        m_port = m_server.serverPort();
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    // Goes away as a server that stopped does: nothing listens at url() and open requests get no answer.
    void stop()
    {
        m_server.close();
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
        m_waiting.clear();
        m_pending.clear();
        m_buffers.clear();
        m_open = 0;
    }
    // Listens again at the same address; false when the port was taken meanwhile.
    bool start() { return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port); }
    // A whole reply (status and body) for the next request this server answers from its queue.
    void queueReply(int status, const QByteArray &body = "{}") { m_replies.append({status, body}); }
    void hold() { m_held = true; }
    void release()
    {
        m_held = false;
        const auto waiting = std::exchange(m_waiting, {});
        for (const QPointer<QTcpSocket> &socket : waiting)
            if (socket)
                answer(socket);
    }
    const QList<Seen> &requests() const { return m_seen; }
    void clear() { m_seen.clear(); }
    int mostOpenAtOnce() const { return m_mostOpen; }

protected:
    // Whether hold() keeps this request waiting.
    virtual bool holds(const Seen &) const { return true; }
    // The answer to a request.
    virtual Reply reply(const Seen &) { return nextQueuedReply(); }
    bool hasQueuedReply() const { return !m_replies.isEmpty(); }
    Reply nextQueuedReply() { return m_replies.isEmpty() ? Reply{200, "{}"} : m_replies.takeFirst(); }

private:
    void onData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Seen seen;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                seen.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = seen.headers.value("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        seen.method = first.value(0);
        seen.path = first.value(1);
        seen.body = buffer.mid(headerEnd + 4, length);
        m_seen.append(seen);
        m_buffers.remove(socket);
        m_pending.insert(socket, seen);
        ++m_open;
        m_mostOpen = std::max(m_mostOpen, m_open);
        if (m_held && holds(seen))
            m_waiting.append(socket);
        else
            answer(socket);
    }

    void answer(QTcpSocket *socket)
    {
        --m_open;
        const auto [status, body] = reply(m_pending.take(socket));
        socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\nContent-Type: application/json\r\n"
                      "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    static QByteArray reasonPhrase(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "X";
        }
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, Seen> m_pending;
    QList<Reply> m_replies;
    QList<QPointer<QTcpSocket>> m_waiting;
    QList<Seen> m_seen;
    bool m_held = false;
    int m_open = 0;
    int m_mostOpen = 0;
};
