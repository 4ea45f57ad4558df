#pragma once

#include "PreferenceKeys.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// The on-device language model: a local OpenAI-compatible chat-completions server on the user's own
// machine (llama.cpp server, Ollama, ...) at the address in the preference "localModelURL" or the
// environment variable LUMORET_MODEL_URL. Every request is a fresh conversation with its own
// instructions and one answer generated into a small declared schema. Lives on the GUI thread.
class LanguageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availabilityChanged)

public:
    static constexpr const char *UrlPreference = PreferenceKeys::LocalModelUrl.text;
    static constexpr const char *UrlEnvironment = "LUMORET_MODEL_URL";
    static constexpr const char *ModelPreference = PreferenceKeys::LocalModelName.text;
    static constexpr const char *ModelEnvironment = "LUMORET_MODEL_NAME";

    enum class Availability { Available, Unavailable };
    Q_ENUM(Availability)

    // One property of the answer's schema.
    struct Property
    {
        enum class Kind { Boolean, StringList, String, ObjectList };
        QString name;
        Kind kind = Kind::Boolean;
        QString description; // may be empty
        // String: the values the model is steered to. Only a guide: a reply outside it is still read.
        QStringList choices = {};
        // ObjectList: the properties of every object in the list.
        QList<Property> items = {};
    };

    // One earlier exchange of a conversation.
    struct Turn
    {
        QString prompt;
        QString reply;
    };

    // An empty schema asks for a plain text answer. history continues a conversation (oldest first);
    // without it every request is a fresh one.
    struct Request
    {
        QString instructions;
        QString prompt;
        QList<Property> schema;
        QList<Turn> history = {};
    };

    // What kind of failure a response without a value is; a caller words the last two for the user.
    enum class Failure { Other, ContextWindowExceeded, GuardrailViolation };

    // The decoded answer (every schema property present with its declared type; for a plain text request
    // an empty object, with the answer in text), or nothing with the reason in error.
    // unavailable: nothing was asked (no server configured, or it failed its check).
    struct Response
    {
        std::optional<QJsonObject> value;
        QString error;
        bool unavailable = false;
        QString text = {};
        Failure failure = Failure::Other;
    };
    using Callback = std::function<void(const Response &)>;

    static LanguageModel &shared();
    explicit LanguageModel(QObject *parent = nullptr);
    ~LanguageModel() override;

    // The server's base address; empty when none is configured (or it is not http/https).
    QUrl baseUrl() const;
    // Available only once the server at the current address has answered its latest health check: no
    // address, an address not yet checked and a server that did not answer are all unavailable. A new
    // check keeps the previous verdict until it has its own.
    Availability availability() const;
    bool isAvailable() const { return availability() == Availability::Available; }
    // Asks the server (GET <base>/v1/models); availabilityChanged follows a changed verdict and
    // healthChecked ends every call (at once, queued, when there is no address to ask). A check already
    // running for the address is not started again. The address preference changing starts one itself.
    Q_INVOKABLE void checkHealth();
    bool isChecking() const { return m_check != nullptr; }

    // Sends one request. The callback runs later on this object's thread, unless context has been
    // destroyed by then. While the model is not known to be available the server's health is asked
    // first; unavailable: the callback gets nothing, with unavailable set.
    void respond(const Request &request, QObject *context, Callback callback);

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

signals:
    void availabilityChanged();
    void healthChecked();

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
