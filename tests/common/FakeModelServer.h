#pragma once

#include "FakeHttpServer.h"

// A scripted OpenAI-compatible chat-completions server on 127.0.0.1. Each chat request gets the next queued
// answer (or an empty object); health checks (GET …/models) get the models reply. While held, chat requests
// wait until release().
class FakeModelServer : public FakeHttpServer
{
public:
    // The model's answer (the message content) for the next chat request.
    void queueContent(const QByteArray &content) { m_contents.append(content); }
    // The raw HTTP status for the next chat request (answered with an empty body).
    void queueStatus(int status) { m_statuses.append(status); }
    // The reply to every health check (GET …/models): by default 200 listing one model, "local".
    void setModelsReply(int status, const QByteArray &body) { m_models = {status, body}; }
    int chatRequests() const
    {
        return int(std::count_if(requests().begin(), requests().end(), isChat));
    }

protected:
    bool holds(const Seen &seen) const override { return isChat(seen); }
    Reply reply(const Seen &seen) override
    {
        if (!isChat(seen))
            return m_models;
        if (hasQueuedReply())
            return nextQueuedReply();
        if (!m_statuses.isEmpty())
            return {m_statuses.takeFirst(), "{}"};
        QByteArray escaped = m_contents.isEmpty() ? QByteArray("{}") : m_contents.takeFirst();
        escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
        return {200, "{\"choices\":[{\"index\":0,\"message\":{\"role\":\"assistant\",\"content\":\"" + escaped
                         + "\"}}]}"};
    }

private:
    static bool isChat(const Seen &seen) { return seen.path.endsWith("/chat/completions"); }

    QList<QByteArray> m_contents;
    QList<int> m_statuses;
    Reply m_models{200, "{\"object\":\"list\",\"data\":[{\"id\":\"local\"}]}"};
};
