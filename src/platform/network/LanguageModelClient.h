#pragma once

#include "LanguageModel.h"
#include "PreferenceKeys.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The language model as a local OpenAI-compatible chat-completions server on the user's own machine
// (llama.cpp server, Ollama, ...) at the address in the preference "localModelURL" or the environment
// variable LUMORET_MODEL_URL. With neither, detect() looks for one at the usual loopback addresses and the
// first that answers is used for the rest of the process (never stored: a typed address still wins).
// Available only once the server at the current address has answered its latest health check as an
// OpenAI-compatible server does: a list naming at least one model, else a one-token chat completion. No
// address, an address not yet checked, a server that did not answer and one that answered something else
// (an empty body, a web page, an empty list and no chat) are all unavailable. The address preference
// changing starts a check itself (a look for a local server when it was cleared); a request the server
// does not answer at all starts one too, and the server is looked at again on a rhythm (below), so what
// offers the model follows a server that went away while nothing was asked.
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

    // The server's base address, with or without the trailing "/v1": the configured one, else the one
    // detect() found; empty when there is none (or the configured one is not http/https).
    QUrl baseUrl() const override;
    // The address the user gave (preference, else environment), trimmed; empty when none.
    static QString configuredAddress();
    // Where detect() looks: the local addresses of Ollama and of llama.cpp's llama-server.
    static QList<QUrl> defaultProbeUrls();
    // Replaces the addresses detect() asks (tests); only loopback addresses are kept, so nothing asked
    // unprompted leaves the machine.
    void setProbeUrls(const QList<QUrl> &urls);
    QList<QUrl> probeUrls() const { return m_probeUrls; }
    // With no address configured, asks every probe address at once and uses the first in order that
    // answers; healthChecked ends it. With one configured, the same as checkHealth().
    void detect();
    void checkAgain() override { detect(); }
    bool isDetecting() const { return !m_probes.isEmpty(); }
    QString modelName() const override;
    QString healthError() const override { return m_error; }
    bool answersOtherwise() const override { return m_otherServer; }
    Availability availability() const override;
    // Asks the server (GET <base>/v1/models, then when that names no model a one-token chat completion).
    // A check already running for the address is not started again.
    void checkHealth() override;
    bool isChecking() const override;
    void respond(const Request &request, QObject *context, Callback callback) override;

    // The body sent to the server (exposed for tests).
    static QByteArray requestBody(const Request &request, const QString &model);
    // The schema described in words, appended to the prompt.
    static QString schemaDescription(const QList<Property> &schema);
    // Reads a chat-completions reply into the schema's properties (or the text, for an empty schema).
    static Result<QJsonObject> decodeReply(const QByteArray &body, const QList<Property> &schema);
    // Reads a failed reply's body (HTTP error) for the failures a caller words itself: a Code, or
    // none for any other.
    static FailureCode classifyError(const QByteArray &body);

    // How long a request may go without an answer.
    static constexpr int DefaultTimeoutMs = 120000;
    // Request timeout in milliseconds (tests shorten it).
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // What a request that got no answer within ms reports: coded Code::TimedOut.
    static Failure timeoutFailure(int ms);

    // The server is looked at again this often: while it answers, so the offers go when it stops; once it
    // went away, so they come back with it; and, while something watches (the settings, an AI offer), at an
    // address that never answered. Otherwise an address that never answered is left to Check Again.
    static constexpr int DefaultLookAgainMs = 30000;
    void setLookAgainInterval(int ms) { m_lookAgain.setInterval(ms); }

protected:
    void watchedChanged() override { scheduleLookAgain(); }

private:
    // What one look at an address found.
    struct Verdict
    {
        enum Kind { Answers, NoAnswer, OtherServer };
        Kind kind = NoAnswer;
        QString model;  // Answers: the first model listed, empty when none was
        QString reason; // NoAnswer: why, in words
    };
    class ServerCheck;

    QUrl endpoint(const QString &path) const;
    static QUrl endpoint(QUrl base, const QString &path);
    ServerCheck *askServer(const QUrl &base, int timeoutMs, std::function<void(const Verdict &)> done);
    void probeFinished();
    void stopDetecting();
    void dropCheck();
    void send(const Request &request, QPointer<QObject> context, Callback callback);
    Failure requestFailure(QNetworkReply *reply) const;
    void finishCheck(const QUrl &url, const Verdict &verdict);
    // Starts or stops the next look by the rules above.
    void scheduleLookAgain();
    void lookAgain();

    QNetworkAccessManager *m_network = nullptr;
    // The verdict of the last finished health check and the address it was for.
    QUrl m_checkedUrl;
    bool m_healthy = false;
    QPointer<ServerCheck> m_check; // the running check
    QString m_error;         // why the last check got no answer
    bool m_otherServer = false; // the last check's server answered, but not as a model server
    QString m_reportedModel; // the first model the server listed
    QList<QUrl> m_probeUrls = defaultProbeUrls();
    QUrl m_detectedUrl;
    // The running detection: every probe address in order, its reply and what it found.
    struct Probe
    {
        QUrl url;
        QPointer<ServerCheck> check;
        bool done = false;
        Verdict verdict;
    };
    QList<Probe> m_probes;
    // Requests waiting for the running check's answer.
    QList<std::function<void()>> m_waiting;
    int m_timeoutMs = DefaultTimeoutMs;
    QTimer m_lookAgain;
    bool m_lost = false; // the server answered once at this address and has not since
    int m_sending = 0;   // requests waiting for the server's answer
};
