#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <tuple>
#include <utility>

// A scripted OpenAI-compatible chat-completions server on 127.0.0.1. Each request gets the next queued
// answer (or an empty object). While held, requests wait until release().
class FakeModelServer : public QObject
{
public:
    struct Seen
    {
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };

    FakeModelServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    // The model's answer (the message content) for the next chat request.
    void queueContent(const QByteArray &content) { m_contents.append(content); }
    // The raw HTTP status for the next chat request (answered with an empty body).
    void queueStatus(int status) { m_statuses.append(status); }
    // A whole raw reply (status and body) for the next chat request.
    void queueReply(int status, const QByteArray &body) { m_replies.append({status, body}); }
    // The reply to every health check (GET …/models): by default 200 with an empty list.
    void setModelsReply(int status, const QByteArray &body) { m_models = {status, body}; }
    void hold() { m_held = true; }
    void release()
    {
        m_held = false;
        const QList<QPointer<QTcpSocket>> waiting = m_waiting;
        m_waiting.clear();
        for (const QPointer<QTcpSocket> &socket : waiting) {
            if (socket)
                answer(socket);
        }
    }
    const QList<Seen> &requests() const { return m_seen; }
    int chatRequests() const
    {
        int n = 0;
        for (const Seen &s : m_seen)
            n += s.path.endsWith("/chat/completions") ? 1 : 0;
        return n;
    }

private:
    void onData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_seen.append({first.value(0), first.value(1), buffer.mid(headerEnd + 4, length)});
        m_buffers.remove(socket);
        m_paths.insert(socket, first.value(1));
        if (m_held && first.value(1).endsWith("/chat/completions"))
            m_waiting.append(socket);
        else
            answer(socket);
    }

    void answer(QTcpSocket *socket)
    {
        int status = m_models.first;
        QByteArray body = m_models.second;
        if (m_paths.take(socket).endsWith("/chat/completions")) {
            status = 200;
            if (!m_replies.isEmpty()) {
                std::tie(status, body) = m_replies.takeFirst();
            } else if (!m_statuses.isEmpty()) {
                status = m_statuses.takeFirst();
                body = "{}";
            } else {
                QByteArray escaped = m_contents.isEmpty() ? QByteArray("{}") : m_contents.takeFirst();
                escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
                body = "{\"choices\":[{\"index\":0,\"message\":{\"role\":\"assistant\",\"content\":\"" + escaped
                       + "\"}}]}";
            }
        }
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                      "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, QByteArray> m_paths;
    QList<QByteArray> m_contents;
    QList<int> m_statuses;
    QList<std::pair<int, QByteArray>> m_replies;
    std::pair<int, QByteArray> m_models{200, "{\"object\":\"list\",\"data\":[]}"};
    QList<QPointer<QTcpSocket>> m_waiting;
    QList<Seen> m_seen;
    bool m_held = false;
};
