#pragma once

#include "LanguageModel.h"
#include "PreferenceKeys.h"

#include <QList>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

// The language model as a local OpenAI-compatible chat-completions server on the user's own machine
// (llama.cpp server, Ollama, ...) at the address in the preference "localModelURL" or the environment
// variable LUMORET_MODEL_URL. Available only once the server at the current address has answered its
// latest health check: no address, an address not yet checked and a server that did not answer are all
// unavailable. The address preference changing starts a check itself.
class LanguageModelClient final : public LanguageModel
{
    Q_OBJECT

public:
    static constexpr const char *UrlPreference = PreferenceKeys::LocalModelUrl.text;
    static constexpr const char *UrlEnvironment = "LUMORET_MODEL_URL";
    static constexpr const char *ModelPreference = PreferenceKeys::LocalModelName.text;
    static constexpr const char *ModelEnvironment = "LUMORET_MODEL_NAME";

    explicit LanguageModelClient(QObject *parent = nullptr);
    ~LanguageModelClient() override;

    // The server's base address; empty when none is configured (or it is not http/https).
    QUrl baseUrl() const override;
    Availability availability() const override;
    // Asks the server (GET <base>/v1/models). A check already running for the address is not started again.
    void checkHealth() override;
    bool isChecking() const override { return m_check != nullptr; }
    void respond(const Request &request, QObject *context, Callback callback) override;

    // The body sent to the server (exposed for tests).
    static QByteArray requestBody(const Request &request, const QString &model);
    // The schema described in words, appended to the prompt.
    static QString schemaDescription(const QList<Property> &schema);
    // Reads a chat-completions reply into the schema's properties (or the text, for an empty schema).
    static Response decodeReply(const QByteArray &body, const QList<Property> &schema);
    // Reads a failed reply's body (HTTP error) for the failures a caller words itself.
    static Failure classifyError(const QByteArray &body);

    // Request timeout in milliseconds (tests shorten it).
    void setTimeout(int ms) { m_timeoutMs = ms; }

private:
    QUrl endpoint(const QString &path) const;
    QString modelName() const;
    void send(const Request &request, QPointer<QObject> context, Callback callback);
    void finishCheck(const QUrl &url, bool healthy);

    QNetworkAccessManager *m_network = nullptr;
    // The verdict of the last finished health check and the address it was for.
    QUrl m_checkedUrl;
    bool m_healthy = false;
    QPointer<QObject> m_check; // the running check's reply
    // Requests waiting for the running check's answer.
    QList<std::function<void()>> m_waiting;
    int m_timeoutMs = 120000;
};
