/*
 * Talks to an OpenAI-style chat server: finds out whether one answers, sends prompts and turns
 * replies into values or failures. The verdict on an address, whether configured or found by the
 * loopback probes, ends in finishCheck(), which stores it, sets the timer for the next look, emits
 * the signals and runs the requests parked in m_waiting. respond() sends at once while the server
 * is known to answer, and otherwise parks the request and starts a check. A verdict belongs to
 * m_checkedUrl and counts only while baseUrl() is still that address.
 */
#include "LanguageModelClient.h"

#include "Json.h"
#include "MessageText.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <optional>

namespace {

using Kind = LanguageModel::Property::Kind;

// These words have two uses: describe() puts them into the prompt, and decodeReply() into the
// failure for a value that does not match. A String with the choices a and b reads: string, one of
// "a", "b".
QString schemaTypeName(const LanguageModel::Property &p)
{
    switch (p.kind) {
    case Kind::Boolean:
        return QStringLiteral("boolean");
    case Kind::StringList:
        return QStringLiteral("array of strings");
    case Kind::String: {
        if (p.choices.isEmpty())
            return QStringLiteral("string");
        QStringList quoted;
        for (const QString &c : p.choices)
            quoted.append(QLatin1Char('"') + c + QLatin1Char('"'));
        return QStringLiteral("string, one of ") + quoted.join(QStringLiteral(", "));
    }
    case Kind::ObjectList:
        return QStringLiteral("array of objects with these properties");
    }
    return QString();
}

// Declared ahead because the two functions call each other: the items of an object list are a
// schema of their own.
Json::Value schemaJson(const QList<LanguageModel::Property> &schema);

Json::Value propertyJson(const LanguageModel::Property &p)
{
    Json::Value prop = Json::Value::object();
    switch (p.kind) {
    case Kind::Boolean:
        prop.insert(QStringLiteral("type"), "boolean");
        break;
    case Kind::StringList:
        prop.insert(QStringLiteral("type"), "array");
        prop.insert(QStringLiteral("items"), Json::Value::object().insert(QStringLiteral("type"), "string"));
        break;
    case Kind::String:
        prop.insert(QStringLiteral("type"), "string");
        if (!p.choices.isEmpty())
            prop.insert(QStringLiteral("enum"), Json::Value(p.choices));
        break;
    case Kind::ObjectList:
        prop.insert(QStringLiteral("type"), "array");
        prop.insert(QStringLiteral("items"), schemaJson(p.items));
        break;
    }
    if (!p.description.isEmpty())
        prop.insert(QStringLiteral("description"), p.description);
    return prop;
}

// Each property is listed as required and additionalProperties is false, as strict structured
// output demands. It also fits readValue(), which knows no optional members: one that is left out
// fails the whole answer.
Json::Value schemaJson(const QList<LanguageModel::Property> &schema)
{
    Json::Value properties = Json::Value::object();
    Json::Value required = Json::Value::array();
    for (const LanguageModel::Property &p : schema) {
        properties.insert(p.name, propertyJson(p));
        required.append(p.name);
    }
    Json::Value root = Json::Value::object();
    root.insert(QStringLiteral("type"), "object");
    root.insert(QStringLiteral("properties"), properties);
    root.insert(QStringLiteral("required"), required);
    root.insert(QStringLiteral("additionalProperties"), false);
    return root;
}

// Writes one line per property and calls itself for the members of an object list with two more
// spaces of indent. A String "title" described as "Short name" becomes: - "title" (string): Short
// name
void describe(const QList<LanguageModel::Property> &schema, const QString &indent, QString *text)
{
    for (const LanguageModel::Property &p : schema) {
        *text += QLatin1Char('\n') + indent + QStringLiteral("- \"") + p.name + QStringLiteral("\" (") + schemaTypeName(p)
                 + QLatin1Char(')');
        if (!p.description.isEmpty())
            *text += QStringLiteral(": ") + p.description;
        if (p.kind == Kind::ObjectList)
            describe(p.items, indent + QStringLiteral("  "), text);
    }
}

// Where an answer failed its schema: the path below the top-level property ("[2].blankEnd") and the
// property that did not match.
struct Mismatch
{
    QString path;
    // Points into the schema that was passed in, so it is valid only as long as that list is.
    const LanguageModel::Property *property = nullptr;
};

// Checks one value of the answer against its property; objects keep only their declared members.
bool readValue(const QJsonValue &v, const LanguageModel::Property &p, QJsonValue *out, Mismatch *mismatch)
{
    mismatch->property = &p;
    // A member missing from the answer arrives as an undefined QJsonValue, which fails each type
    // test below, so absent and mistyped values are treated alike.
    switch (p.kind) {
    case Kind::Boolean:
        *out = v;
        return v.isBool();
    case Kind::String:
        // choices only guide the model; a value outside them is the caller's to judge
        *out = v;
        return v.isString();
    case Kind::StringList: {
        if (!v.isArray())
            return false;
        for (const QJsonValue &item : v.toArray()) {
            if (!item.isString())
                return false;
        }
        *out = v;
        return true;
    }
    case Kind::ObjectList: {
        if (!v.isArray())
            return false;
        QJsonArray list;
        const QJsonArray array = v.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array.at(i).isObject()) {
                mismatch->path = QStringLiteral("[%1]").arg(i);
                return false;
            }
            const QJsonObject object = array.at(i).toObject();
            QJsonObject kept;
            for (const LanguageModel::Property &item : p.items) {
                QJsonValue value;
                if (!readValue(object.value(item.name), item, &value, mismatch)) {
                    // Each level puts its own part in front as the recursion unwinds. If "end"
                    // fails in element 1 of "parts", which itself sits in element 2 of the outer
                    // list, the inner call leaves "[1].end" and this one makes it
                    // "[2].parts[1].end".
                    mismatch->path = QStringLiteral("[%1].").arg(i) + item.name + mismatch->path;
                    return false;
                }
                kept.insert(item.name, value);
            }
            list.append(kept);
        }
        *out = list;
        return true;
    }
    }
    return false;
}

// Some servers wrap the JSON answer in a Markdown code fence.
QByteArray stripFence(QByteArray text)
{
    text = text.trimmed();
    if (text.startsWith("```")) {
        // The whole first line is skipped, since it may carry a language name after the fence.
        const qsizetype firstLine = text.indexOf('\n');
        const qsizetype close = text.lastIndexOf("```");
        // With a single fence lastIndexOf() finds the opening one at 0, and the text stays as it
        // is. In "```json\n{}\n```" the line break is at 7 and the closing fence at 11, so the
        // three characters from 8 are taken and trimmed to "{}".
        if (firstLine >= 0 && close > firstLine)
            text = text.mid(firstLine + 1, close - firstLine - 1).trimmed();
    }
    return text;
}

} // namespace

namespace {

// Whether anything answered at all: a reply with an HTTP status did, whatever the status.
bool answered(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Why nothing answered, in words.
QString silenceText(QNetworkReply *reply)
{
    // A transfer timeout aborts the reply; Qt calls that "Operation canceled".
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("it did not answer in time");
    return reply->errorString();
}

// The first model a /v1/models reply lists ({"data":[{"id":…}]}), empty when it has no id; nothing when the
// reply lists none or is no such list.
std::optional<QString> firstListedModel(const QByteArray &body)
{
    const Result<QJsonObject> root = Json::parseObject(body);
    const QJsonArray data = root ? root->value(QStringLiteral("data")).toArray() : QJsonArray();
    if (data.isEmpty() || !data.first().isObject())
        return std::nullopt;
    // An empty name and no value lead to different things: with the first the server still counts
    // as answering, with the second modelsAnswered() goes on to try a chat completion.
    return data.first().toObject().value(QStringLiteral("id")).toString().trimmed();
}

// A chat completion has choices; a web page, "{}" and a list of models have none.
bool isChatCompletion(const QByteArray &body)
{
    const Result<QJsonObject> root = Json::parseObject(body);
    return root && !root->value(QStringLiteral("choices")).toArray().isEmpty();
}

// The server's own words about a failed request: OpenAI's {"error":{"message":…}}, or an error that is
// only a string.
QString serverMessage(const QByteArray &body)
{
    const Result<QJsonObject> root = Json::parseObject(body);
    if (!root)
        return QString();
    const QJsonValue error = root->value(QStringLiteral("error"));
    const QString message = error.isString() ? error.toString() : error.toObject().value(QStringLiteral("message")).toString();
    // Line breaks and runs of blanks become single spaces. Without any message the result is
    // empty, which tells requestFailure() to use the HTTP status instead.
    return message.simplified();
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The detection's probes are loopback only: an answer, or a refusal, comes at once.
constexpr int ProbeTimeoutMs = 3000;

} // namespace

LanguageModelClient::LanguageModelClient(QObject *parent)
    : LanguageModel(parent), m_network(new QNetworkAccessManager(this))
{
    // The model server is the user's own; its traffic never goes through a web proxy.
    m_network->setProxy(QNetworkProxy::NoProxy);
    // Single shot, because each verdict decides anew whether another look is due.
    m_lookAgain.setSingleShot(true);
    m_lookAgain.setInterval(DefaultLookAgainMs);
    connect(&m_lookAgain, &QTimer::timeout, this, &LanguageModelClient::lookAgain);
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key != QLatin1String(UrlPreference))
            return;
        // A new address is unavailable until it answers; the old one's verdict no longer counts.
        const bool was = m_healthy;
        // The old address's state is cleared before the first signal, so a slot that reads the
        // availability or the error doesn't see leftovers.
        m_lookAgain.stop();
        m_lost = false;
        m_checkedUrl.clear();
        m_healthy = false;
        m_error.clear();
        m_otherServer = false;
        if (was)
            emit availabilityChanged();
        emit statusChanged();
        // Cleared: look again for a local server, as at start-up.
        detect();
    });
}

LanguageModelClient::~LanguageModelClient() = default;

// The setting wins over the environment variable, and blanks alone count as unset. An empty result
// is what makes detect() look for a local server.
QString LanguageModelClient::configuredAddress()
{
    QString text = Preferences::shared().text(QString::fromLatin1(UrlPreference)).trimmed();
    if (text.isEmpty())
        text = qEnvironmentVariable(UrlEnvironment).trimmed();
    return text;
}

// The order is a preference: probeFinished() takes the first address in the list that answers,
// even when a later one was quicker.
QList<QUrl> LanguageModelClient::defaultProbeUrls()
{
    return {QUrl(QStringLiteral("http://127.0.0.1:11434/v1")), QUrl(QStringLiteral("http://127.0.0.1:8080/v1"))};
}

// Addresses that are not loopback are dropped without a word, so a list set here never sends a
// probe to another machine. The order of the rest is kept.
void LanguageModelClient::setProbeUrls(const QList<QUrl> &urls)
{
    m_probeUrls.clear();
    for (const QUrl &url : urls) {
        if (isLoopback(url))
            m_probeUrls.append(url);
    }
}

// The result is empty when nothing is configured or detected, and also when the configured text is
// unusable. The second case doesn't fall back to m_detectedUrl, so a mistyped address never leads
// to a different server. "localhost:8080" is such a text: it parses with "localhost" as the scheme
// and has no host.
QUrl LanguageModelClient::baseUrl() const
{
    const QString text = configuredAddress();
    if (text.isEmpty())
        return m_detectedUrl;
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QUrl LanguageModelClient::endpoint(const QString &path) const
{
    return endpoint(baseUrl(), path);
}

QUrl LanguageModelClient::endpoint(QUrl url, const QString &path)
{
    // "/v1" may or may not be part of the address: the endpoints add it either way.
    QString base = url.path();
    // Slashes go first, or an address ending in "/v1/" would not be recognised below.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.endsWith(QLatin1String("/v1")))
        base.chop(3);
    // With the path "/api/v1/" the base is now "/api", and asking for "/v1/models" gives
    // "/api/v1/models". A plain "/api" ends up the same.
    url.setPath(base + path);
    return url;
}

// The setting comes first, then the environment, then the name the server reported, then a fixed
// word. The reported name is used only while the address it was learned from is the one in use,
// since another server may not have that model.
QString LanguageModelClient::modelName() const
{
    QString name = Preferences::shared().text(QString::fromLatin1(ModelPreference)).trimmed();
    if (name.isEmpty())
        name = qEnvironmentVariable(ModelEnvironment).trimmed();
    // Ollama answers only for a model it has; llama-server serves its one model whatever the name.
    if (name.isEmpty() && m_checkedUrl == baseUrl())
        name = m_reportedModel;
    return name.isEmpty() ? QStringLiteral("local") : name;
}

// A good verdict is not enough: it may describe an address that the setting or a later detection
// has left behind, so the checked address must still match.
LanguageModel::Availability LanguageModelClient::availability() const
{
    const QUrl url = baseUrl();
    if (url.isEmpty() || !m_healthy || url != m_checkedUrl)
        return Availability::Unavailable;
    return Availability::Available;
}

// One look at an address: the list of models, and when it names none, a one-token chat completion (a
// server may serve a model it does not list). done runs once, unless cancel() came first; the check
// deletes itself after either.
class LanguageModelClient::ServerCheck : public QObject
{
public:
    using Done = std::function<void(const Verdict &)>;

    ServerCheck(QNetworkAccessManager *network, const QUrl &base, int timeoutMs, const QString &model, Done done,
                QObject *parent)
        : QObject(parent), m_network(network), m_base(base), m_timeoutMs(timeoutMs), m_model(model),
          m_done(std::move(done))
    {
        // The request starts inside the constructor, but its answer comes through the event loop,
        // so the caller has stored the pointer to this check before done can run.
        watch(m_network->get(request(QStringLiteral("/v1/models"))), &ServerCheck::modelsAnswered);
    }

    QUrl base() const { return m_base; }

    void cancel()
    {
        // The callback is dropped first, and the reply is disconnected before abort(), because
        // abort() emits finished() and would otherwise start the next stage of a check that nobody
        // wants.
        m_done = nullptr;
        if (QNetworkReply *reply = m_reply.data()) {
            m_reply.clear();
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
        deleteLater();
    }

private:
    QNetworkRequest request(const QString &path) const
    {
        QNetworkRequest req(LanguageModelClient::endpoint(m_base, path));
        req.setTransferTimeout(m_timeoutMs);
        return req;
    }

    // Both stages share this path, with then naming the method that reads the answer. m_reply is
    // cleared before that method runs, as it may send a second request and set m_reply again.
    void watch(QNetworkReply *reply, void (ServerCheck::*then)(QNetworkReply *))
    {
        m_reply = reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply, then] {
            // The reply stays readable until control is back in the event loop, so the next stage
            // can still use it.
            reply->deleteLater();
            m_reply.clear();
            (this->*then)(reply);
        });
    }

    void modelsAnswered(QNetworkReply *reply)
    {
        // Without an HTTP status there is no server to ask further, and the second request is
        // spared. A status such as 404 is an answer and leads on to the chat attempt.
        if (!answered(reply))
            return finish({Verdict::NoAnswer, QString(), silenceText(reply)});
        if (reply->error() == QNetworkReply::NoError) {
            if (const std::optional<QString> model = firstListedModel(reply->readAll()))
                return finish({Verdict::Answers, *model, QString()});
        }
        Json::Value message = Json::Value::object();
        message.insert(QStringLiteral("role"), "user");
        message.insert(QStringLiteral("content"), "Hi");
        Json::Value body = Json::Value::object();
        body.insert(QStringLiteral("model"), m_model);
        body.insert(QStringLiteral("messages"), Json::Value::array().append(message));
        // One token is enough, since chatAnswered() only looks for choices and not at their text.
        body.insert(QStringLiteral("max_tokens"), 1);
        body.insert(QStringLiteral("stream"), false);
        QNetworkRequest req = request(QStringLiteral("/v1/chat/completions"));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        watch(m_network->post(req, body.compact().valueOr(QByteArray())), &ServerCheck::chatAnswered);
    }

    void chatAnswered(QNetworkReply *reply)
    {
        if (!answered(reply))
            return finish({Verdict::NoAnswer, QString(), silenceText(reply)});
        // Something is listening at this address, so an error status or a body without choices is
        // reported as another kind of server and not as silence.
        const bool chats = reply->error() == QNetworkReply::NoError && isChatCompletion(reply->readAll());
        finish({chats ? Verdict::Answers : Verdict::OtherServer, QString(), QString()});
    }

    // The callback is moved out before it is called, so it can't run a second time even if it
    // leads back to this check. deleteLater() keeps the object alive while it runs.
    void finish(const Verdict &verdict)
    {
        const Done done = std::exchange(m_done, nullptr);
        deleteLater();
        if (done)
            done(verdict);
    }

    QNetworkAccessManager *m_network;
    QUrl m_base;
    int m_timeoutMs;
    QString m_model;
    Done m_done;
    // Set only while a request is on its way; cancel() uses it to find what to abort.
    QPointer<QNetworkReply> m_reply;
};

bool LanguageModelClient::isChecking() const
{
    return m_check != nullptr || isDetecting();
}

// The client is the check's parent, so a check does not outlive it, and the callbacks passed in
// may capture the client. The model name is the one in force when the check is made.
LanguageModelClient::ServerCheck *LanguageModelClient::askServer(const QUrl &base, int timeoutMs,
                                                                 std::function<void(const Verdict &)> done)
{
    return new ServerCheck(m_network, base, timeoutMs, modelName(), std::move(done), this);
}

// Starts a check of the current address or joins one already under way for it, so callers may
// repeat the call freely. The verdict comes later, through finishCheck().
void LanguageModelClient::checkHealth()
{
    const QUrl url = baseUrl();
    if (m_check) {
        if (m_check->base() == url)
            return;
        // A check of an address no longer in use answers nothing.
        dropCheck();
    }
    if (url.isEmpty()) {
        // A look for a local server ends this call with its own verdict.
        if (isDetecting())
            return;
        // No address still needs a verdict, but it is given from the event loop, so that respond()
        // has returned before its callback runs. By then an address may have been set or another
        // look begun, so the conditions are tested again; that look then brings the verdict.
        QTimer::singleShot(0, this, [this] {
            if (!m_check && !isDetecting() && baseUrl().isEmpty())
                finishCheck(QUrl(), Verdict{});
        });
        return;
    }
    // A longer request timeout is capped at ten seconds here: 120000 becomes 10000, while 5000
    // stays as it is. The limit applies to each of the check's two requests separately.
    m_check = askServer(url, qMin(m_timeoutMs, 10000), [this, url](const Verdict &verdict) {
        // Cleared before finishCheck(), because its signals and the waiting requests may start a
        // new check.
        m_check.clear();
        finishCheck(url, verdict);
    });
    emit statusChanged();
}

void LanguageModelClient::detect()
{
    if (!configuredAddress().isEmpty()) {
        // Stopped before checkHealth(): a configured but unusable address makes baseUrl() empty,
        // and with probes still listed that call would return and leave the verdict to them.
        stopDetecting();
        checkHealth();
        return;
    }
    stopDetecting();
    // Whatever address the look finds, its answer is the verdict.
    dropCheck();
    if (m_probeUrls.isEmpty()) {
        // This leaves baseUrl() empty, so checkHealth() ends with the verdict for no server.
        m_detectedUrl.clear();
        checkHealth();
        return;
    }
    // The asynchronous requests run off the GUI thread; all are asked at once, the first in order wins.
    for (qsizetype i = 0; i < m_probeUrls.size(); ++i) {
        const QUrl url = m_probeUrls.at(i);
        // The entry is in the list before its check is made, and the callback carries an index
        // rather than a reference, because later appends may move the list's storage.
        m_probes.append(Probe{url, nullptr, false, Verdict{}});
        m_probes.last().check = askServer(url, qMin(m_timeoutMs, ProbeTimeoutMs), [this, i](const Verdict &verdict) {
            // The list was emptied in the meantime, so this answer no longer counts.
            if (i >= m_probes.size())
                return;
            m_probes[i].done = true;
            m_probes[i].verdict = verdict;
            probeFinished();
        });
    }
    emit statusChanged();
}

// Runs after each probe and walks the list in order, stopping at the first one still open. If the
// second of two servers answers first, the walk ends at the first; once that one refuses, the walk
// passes it and takes the second. If no probe found a server, the verdict is for an empty address.
void LanguageModelClient::probeFinished()
{
    const Probe *found = nullptr;
    for (const Probe &probe : std::as_const(m_probes)) {
        if (!probe.done)
            return; // an earlier address may still answer
        if (probe.verdict.kind == Verdict::Answers) {
            found = &probe;
            break;
        }
    }
    // Copied before stopDetecting(), which destroys the list that found points into.
    const QUrl url = found ? found->url : QUrl();
    const Verdict verdict = found ? found->verdict : Verdict{};
    stopDetecting();
    m_detectedUrl = url;
    finishCheck(url, verdict);
}

// Ends the check without a verdict. Whoever calls this has to begin another look, or the requests
// in m_waiting would stay parked.
void LanguageModelClient::dropCheck()
{
    if (ServerCheck *old = m_check.data()) {
        m_check.clear();
        old->cancel();
    }
}

void LanguageModelClient::stopDetecting()
{
    const QList<Probe> probes = std::exchange(m_probes, {});
    for (const Probe &probe : probes) {
        // A probe that is done has already arranged its own deletion; only those still waiting are
        // cancelled.
        if (probe.check && !probe.done)
            probe.check->cancel();
    }
}

// The order matters: the old availability is read, the new state is written in full, listeners are
// told, and the waiting requests run last. Those requests read isAvailable() and modelName(), so
// they need the finished state.
void LanguageModelClient::finishCheck(const QUrl &url, const Verdict &verdict)
{
    const bool was = isAvailable();
    m_checkedUrl = url;
    m_healthy = !url.isEmpty() && verdict.kind == Verdict::Answers;
    m_error = verdict.kind == Verdict::NoAnswer ? verdict.reason : QString();
    m_otherServer = verdict.kind == Verdict::OtherServer;
    m_reportedModel = verdict.model;
    // Gone after answering, or still gone: look again later. Answering, or another address: stop.
    m_lost = !url.isEmpty() && !m_healthy && (was || m_lost);
    // scheduleLookAgain() leaves a running timer alone, so it is stopped here to give each verdict
    // a full interval.
    m_lookAgain.stop();
    scheduleLookAgain();
    if (was != isAvailable())
        emit availabilityChanged();
    emit healthChecked();
    emit statusChanged();
    // Taken out of the member before running, because a callback may call respond() again. What
    // that adds then waits for the next verdict and doesn't change the list being walked.
    const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const auto &run : waiting)
        run();
}

// Three cases keep the timer going: the server answers, it answered before and is now lost, or it
// has not answered yet while isWatched() is true. Otherwise, for instance with no address at all,
// the timer stops.
void LanguageModelClient::scheduleLookAgain()
{
    const bool answers = isAvailable();
    const bool neverAnswered = !baseUrl().isEmpty() && m_checkedUrl == baseUrl() && !m_healthy && !m_lost;
    if (answers || m_lost || (neverAnswered && isWatched())) {
        // A running timer is not restarted, so frequent calls can't keep pushing the next look
        // away.
        if (!m_lookAgain.isActive())
            m_lookAgain.start();
    } else {
        m_lookAgain.stop();
    }
}

void LanguageModelClient::lookAgain()
{
    // A request on its way tells by itself whether the server still answers: a busy server is not asked twice.
    if (m_sending > 0 || isChecking()) {
        // The single-shot timer has just fired, so it is armed again here although no check is
        // made.
        scheduleLookAgain();
        return;
    }
    checkHealth();
}

QString LanguageModelClient::schemaDescription(const QList<Property> &schema)
{
    QString text = QStringLiteral("Answer with one JSON object and nothing else. Its properties:");
    describe(schema, QString(), &text);
    return text;
}

// The messages run from the instructions through the past turns, each a user and an assistant
// message, to the new prompt. Two past turns therefore give 1 + 4 + 1 = 6 messages.
QByteArray LanguageModelClient::requestBody(const Request &request, const QString &model)
{
    Json::Value messages = Json::Value::array();
    messages.append(Json::Value::object()
                        .insert(QStringLiteral("role"), "system")
                        .insert(QStringLiteral("content"), request.instructions));
    for (const Turn &turn : request.history) {
        messages.append(Json::Value::object()
                            .insert(QStringLiteral("role"), "user")
                            .insert(QStringLiteral("content"), turn.prompt));
        messages.append(Json::Value::object()
                            .insert(QStringLiteral("role"), "assistant")
                            .insert(QStringLiteral("content"), turn.reply));
    }
    // An empty schema stands for a plain text answer. decodeReply() makes the same test, so it has
    // to be given the schema the request was built with.
    const bool plainText = request.schema.isEmpty();
    messages.append(Json::Value::object()
                        .insert(QStringLiteral("role"), "user")
                        .insert(QStringLiteral("content"),
                                plainText ? request.prompt
                                          : QString(request.prompt + QStringLiteral("\n\n") + schemaDescription(request.schema))));
    Json::Value body = Json::Value::object();
    body.insert(QStringLiteral("model"), model);
    body.insert(QStringLiteral("messages"), messages);
    if (plainText) {
        body.insert(QStringLiteral("stream"), false);
        return body.compact().valueOr(QByteArray());
    }
    // The shape is stated twice: here for servers that enforce a schema, and in the prompt for
    // those that pay no heed to this field.
    Json::Value format = Json::Value::object();
    format.insert(QStringLiteral("type"), "json_schema");
    format.insert(QStringLiteral("json_schema"), Json::Value::object()
                                                     .insert(QStringLiteral("name"), "response")
                                                     .insert(QStringLiteral("strict"), true)
                                                     .insert(QStringLiteral("schema"), schemaJson(request.schema)));
    body.insert(QStringLiteral("response_format"), format);
    body.insert(QStringLiteral("stream"), false);
    return body.compact().valueOr(QByteArray());
}

// Works from the outside in: the body as JSON, the reason the answer ended, the message content,
// and then the answer within it. With a schema that content is JSON text inside a JSON string, so
// it is parsed a second time.
Result<QJsonObject> LanguageModelClient::decodeReply(const QByteArray &body, const QList<Property> &schema)
{
    const Result<QJsonObject> root = Json::parseObject(body, {}, [](const QString &why) {
        return QCoreApplication::translate("LanguageModelClient", "The server's reply is not JSON: %1.").arg(why);
    });
    if (!root)
        return root.failure();
    const QJsonArray choices = root->value(QStringLiteral("choices")).toArray();
    // Missing or empty choices give an empty object, so the steps below need no special case and
    // end at the failure for missing content.
    const QJsonObject choice = choices.isEmpty() ? QJsonObject() : choices.first().toObject();
    const QString finish = choice.value(QStringLiteral("finish_reason")).toString();
    // The finish reason is read before the content, since a blocked or shortened answer may still
    // carry text. That text would pass as a whole plain answer, or be reported as bad JSON.
    if (finish == QLatin1String("content_filter"))
        return Failure{QCoreApplication::translate("LanguageModelClient", "The model's safety filter blocked this request."), Code::GuardrailViolation};
    // No response length is ever set, so an answer cut short ran out of context.
    if (finish == QLatin1String("length"))
        return Failure{QCoreApplication::translate("LanguageModelClient", "The request and its answer don't fit in the model's context window."),
                       Code::ContextWindowExceeded};
    const QJsonValue content = choice.value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
    if (!content.isString())
        return Failure{QCoreApplication::translate("LanguageModelClient", "The server's reply has no message content.")};
    // A plain answer is wrapped in an object too, so callers get one result type. Its text is
    // passed on unchanged, with any code fence left in.
    if (schema.isEmpty())
        return QJsonObject{{QLatin1String(TextKey), content.toString()}};
    const Result<QJsonObject> answer = Json::parseObject(stripFence(content.toString().toUtf8()), {}, [](const QString &why) {
        return QCoreApplication::translate("LanguageModelClient", "The model's answer is not a JSON object: %1.").arg(why);
    });
    if (!answer)
        return answer.failure();
    QJsonObject value;
    for (const Property &p : schema) {
        QJsonValue v;
        Mismatch mismatch;
        if (!readValue(answer->value(p.name), p, &v, &mismatch)) {
            // The path continues the property's name: if "end" is missing in element 2 of "cards",
            // the sentence names "cards[2].end" and the type string.
            return Failure{QCoreApplication::translate("LanguageModelClient", "The model's answer lacks \"%1\" of type %2.")
                               .arg(p.name + mismatch.path, schemaTypeName(*mismatch.property))};
        }
        value.insert(p.name, v);
    }
    return value;
}

FailureCode LanguageModelClient::classifyError(const QByteArray &body)
{
    const Result<QJsonObject> root = Json::parseObject(body);
    // Without JSON there is no code to give; the caller still reports the failure, only without
    // its kind.
    if (!root)
        return {};
    const QJsonValue errorValue = root->value(QStringLiteral("error"));
    const QJsonObject error = errorValue.toObject();
    // The code may be a number, for which QJsonValue::toString() would give an empty string; the
    // variant turns it into text.
    const QString code = error.value(QStringLiteral("code")).toVariant().toString();
    const QString type = error.value(QStringLiteral("type")).toString();
    // Lower-cased once for the word search below. "Context size has been exceeded" matches through
    // "context" and "exceed", while "context" alone is not enough.
    const QString message = (errorValue.isString() ? errorValue.toString() : error.value(QStringLiteral("message")).toString()).toLower();
    // OpenAI's code, llama.cpp's type, and the wording of servers that only send a message
    if (code == QLatin1String("context_length_exceeded") || type == QLatin1String("exceed_context_size_error")
        || (message.contains(QLatin1String("context"))
            && (message.contains(QLatin1String("exceed")) || message.contains(QLatin1String("too long"))
                || message.contains(QLatin1String("length")))))
        return Code::ContextWindowExceeded;
    if (code == QLatin1String("content_filter") || code == QLatin1String("content_policy_violation")
        || type == QLatin1String("content_filter"))
        return Code::GuardrailViolation;
    return {};
}

// The callback never runs before this method returns. If context is destroyed before the answer
// comes, or is null from the start, the callback is not run at all.
void LanguageModelClient::respond(const Request &request, QObject *context, Callback callback)
{
    QPointer<QObject> guard(context);
    if (isAvailable()) {
        send(request, guard, std::move(callback));
        return;
    }
    // Not known to answer: ask first, then send or answer nothing.
    m_waiting.append([this, request, guard, callback] {
        // Nobody is left to hear the answer, so the prompt is not sent.
        if (!guard)
            return;
        if (isAvailable())
            send(request, guard, callback);
        else
            callback(unavailableFailure());
    });
    // Called once the request is parked, so that the verdict finds it in m_waiting. A check of the
    // same address already under way serves this request too.
    checkHealth();
}

void LanguageModelClient::send(const Request &request, QPointer<QObject> guard, Callback callback)
{
    QNetworkRequest req(endpoint(QStringLiteral("/v1/chat/completions")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    req.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_network->post(req, requestBody(request, modelName()));
    // Counted down again when the reply finishes, which it does after success, error and timeout
    // alike. While the count is above zero, lookAgain() puts off its own check.
    ++m_sending;
    // Copied, because request is a reference to the caller's object, which may be gone when the
    // reply arrives.
    const QList<Property> schema = request.schema;
    connect(reply, &QNetworkReply::finished, this, [this, reply, guard, callback, schema] {
        reply->deleteLater();
        --m_sending;
        // Nothing answered (refused, gone, timed out), as opposed to the model turning this prompt down:
        // the server may have gone away, and what offers the model learns it from the check.
        if (reply->error() != QNetworkReply::NoError && !answered(reply))
            checkHealth();
        // Tested only after the health check, which matters to the client even when the one who
        // asked has gone.
        if (!guard)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            callback(requestFailure(reply));
            return;
        }
        callback(decodeReply(reply->readAll(), schema));
    });
}

Failure LanguageModelClient::requestFailure(QNetworkReply *reply) const
{
    if (answered(reply)) {
        // The server's own message rather than Qt's transfer text; the status when it sent none.
        const QByteArray body = reply->readAll();
        // Reading the reply empties it, so the body is read once and shared by the classification
        // and the message.
        const FailureCode code = classifyError(body);
        const QString own = serverMessage(body);
        if (!own.isEmpty())
            return Failure{MessageText::oneLine(own, 160), code};
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().simplified();
        // HTTP/2 carries no reason phrase, so the number may be all there is to report.
        if (reason.isEmpty())
            return Failure{QCoreApplication::translate("LanguageModelClient", "The model server replied with HTTP status %1.").arg(status), code};
        return Failure{QCoreApplication::translate("LanguageModelClient", "The model server replied %1 %2.").arg(status).arg(MessageText::oneLine(reason, 80)),
                       code};
    }
    // The transfer timeout aborts the reply, which Qt words as "Operation canceled".
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return timeoutFailure(m_timeoutMs);
    // Reached when the server refused or could not be found, among other transfer errors; such a
    // failure carries no code.
    return Failure{reply->errorString()};
}

Failure LanguageModelClient::timeoutFailure(int ms)
{
    // Whole minutes are worded as minutes and the rest as seconds, rounded up so that a short
    // limit never reads as 0: 120000 gives 2 minutes, 90000 gives 90 seconds and 1500 gives 2
    // seconds.
    const QString within = ms >= 60000 && ms % 60000 == 0
                               ? MessageText::counted(ms / 60000, QStringLiteral("1 minute"), QStringLiteral("%1 minutes"))
                               : MessageText::counted((ms + 999) / 1000, QStringLiteral("1 second"), QStringLiteral("%1 seconds"));
    return Failure{QCoreApplication::translate("LanguageModelClient", "The model server didn't answer within %1.").arg(within), Code::TimedOut};
}

#include "moc_LanguageModelClient.cpp"
