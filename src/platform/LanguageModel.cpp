#include "LanguageModel.h"

#include "Json.h"
#include "Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

QString schemaTypeName(LanguageModel::Property::Kind kind)
{
    return kind == LanguageModel::Property::Kind::Boolean ? QStringLiteral("boolean")
                                                          : QStringLiteral("array of strings");
}

Json::Value schemaJson(const QList<LanguageModel::Property> &schema)
{
    Json::Value properties = Json::Value::object();
    Json::Value required = Json::Value::array();
    for (const LanguageModel::Property &p : schema) {
        Json::Value prop = Json::Value::object();
        if (p.kind == LanguageModel::Property::Kind::Boolean) {
            prop.insert(QStringLiteral("type"), "boolean");
        } else {
            prop.insert(QStringLiteral("type"), "array");
            prop.insert(QStringLiteral("items"), Json::Value::object().insert(QStringLiteral("type"), "string"));
        }
        prop.insert(QStringLiteral("description"), p.description);
        properties.insert(p.name, prop);
        required.append(p.name);
    }
    Json::Value root = Json::Value::object();
    root.insert(QStringLiteral("type"), "object");
    root.insert(QStringLiteral("properties"), properties);
    root.insert(QStringLiteral("required"), required);
    root.insert(QStringLiteral("additionalProperties"), false);
    return root;
}

// Some servers wrap the JSON answer in a Markdown code fence.
QByteArray stripFence(QByteArray text)
{
    text = text.trimmed();
    if (text.startsWith("```")) {
        const qsizetype firstLine = text.indexOf('\n');
        const qsizetype close = text.lastIndexOf("```");
        if (firstLine >= 0 && close > firstLine)
            text = text.mid(firstLine + 1, close - firstLine - 1).trimmed();
    }
    return text;
}

} // namespace

LanguageModel &LanguageModel::shared()
{
    static LanguageModel *instance = new LanguageModel(); // lives for the whole process
    return *instance;
}

LanguageModel::LanguageModel(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // The model server is the user's own; its traffic never goes through a web proxy.
    m_network->setProxy(QNetworkProxy::NoProxy);
    connect(&Preferences::standard(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(UrlPreference)) {
            m_healthFailed = false;
            emit availabilityChanged();
        }
    });
}

LanguageModel::~LanguageModel() = default;

QUrl LanguageModel::baseUrl() const
{
    QString text = Preferences::standard().textOr(QString::fromLatin1(UrlPreference), QString()).trimmed();
    if (text.isEmpty())
        text = qEnvironmentVariable(UrlEnvironment).trimmed();
    if (text.isEmpty())
        return QUrl();
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QUrl LanguageModel::endpoint(const QString &path) const
{
    QUrl url = baseUrl();
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.endsWith(QLatin1String("/v1")))
        base.chop(3);
    url.setPath(base + path);
    return url;
}

QString LanguageModel::modelName() const
{
    QString name = Preferences::standard().textOr(QString::fromLatin1(ModelPreference), QString()).trimmed();
    if (name.isEmpty())
        name = qEnvironmentVariable(ModelEnvironment).trimmed();
    return name.isEmpty() ? QStringLiteral("local") : name;
}

LanguageModel::Availability LanguageModel::availability() const
{
    if (baseUrl().isEmpty() || m_healthFailed)
        return Availability::Unavailable;
    return Availability::Available;
}

void LanguageModel::checkHealth()
{
    if (baseUrl().isEmpty())
        return;
    QNetworkRequest req(endpoint(QStringLiteral("/v1/models")));
    req.setTransferTimeout(qMin(m_timeoutMs, 10000));
    QNetworkReply *reply = m_network->get(req);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const bool failed = reply->error() != QNetworkReply::NoError;
        if (failed != m_healthFailed) {
            m_healthFailed = failed;
            emit availabilityChanged();
        }
    });
}

QString LanguageModel::schemaDescription(const QList<Property> &schema)
{
    QString text = QStringLiteral("Answer with one JSON object and nothing else. Its properties:");
    for (const Property &p : schema)
        text += QStringLiteral("\n- \"") + p.name + QStringLiteral("\" (") + schemaTypeName(p.kind)
                + QStringLiteral("): ") + p.description;
    return text;
}

QByteArray LanguageModel::requestBody(const Request &request, const QString &model)
{
    Json::Value messages = Json::Value::array();
    messages.append(Json::Value::object()
                        .insert(QStringLiteral("role"), "system")
                        .insert(QStringLiteral("content"), request.instructions));
    messages.append(Json::Value::object()
                        .insert(QStringLiteral("role"), "user")
                        .insert(QStringLiteral("content"),
                                QString(request.prompt + QStringLiteral("\n\n") + schemaDescription(request.schema))));
    Json::Value format = Json::Value::object();
    format.insert(QStringLiteral("type"), "json_schema");
    format.insert(QStringLiteral("json_schema"), Json::Value::object()
                                                     .insert(QStringLiteral("name"), "response")
                                                     .insert(QStringLiteral("strict"), true)
                                                     .insert(QStringLiteral("schema"), schemaJson(request.schema)));
    Json::Value body = Json::Value::object();
    body.insert(QStringLiteral("model"), model);
    body.insert(QStringLiteral("messages"), messages);
    body.insert(QStringLiteral("response_format"), format);
    body.insert(QStringLiteral("stream"), false);
    return body.compact().value_or(QByteArray());
}

LanguageModel::Response LanguageModel::decodeReply(const QByteArray &body, const QList<Property> &schema)
{
    QString error;
    const std::optional<QJsonObject> root = Json::parseObject(body, &error);
    if (!root)
        return {std::nullopt, QStringLiteral("The server's reply is not JSON: ") + error};
    const QJsonArray choices = root->value(QStringLiteral("choices")).toArray();
    const QJsonValue content = choices.isEmpty() ? QJsonValue()
                                                 : choices.first().toObject().value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
    if (!content.isString())
        return {std::nullopt, QStringLiteral("The server's reply has no message content.")};
    const std::optional<QJsonObject> answer = Json::parseObject(stripFence(content.toString().toUtf8()), &error);
    if (!answer)
        return {std::nullopt, QStringLiteral("The model's answer is not a JSON object: ") + error};
    QJsonObject value;
    for (const Property &p : schema) {
        const QJsonValue v = answer->value(p.name);
        bool ok = false;
        if (p.kind == Property::Kind::Boolean) {
            ok = v.isBool();
        } else if (v.isArray()) {
            ok = true;
            for (const QJsonValue &item : v.toArray())
                ok = ok && item.isString();
        }
        if (!ok)
            return {std::nullopt, QStringLiteral("The model's answer lacks \"%1\" of type %2.").arg(p.name, schemaTypeName(p.kind))};
        value.insert(p.name, v);
    }
    return {value, QString()};
}

void LanguageModel::respond(const Request &request, QObject *context, Callback callback)
{
    QPointer<QObject> guard(context);
    if (availability() != Availability::Available) {
        QTimer::singleShot(0, this, [guard, callback] {
            if (guard)
                callback({std::nullopt, QString(), true});
        });
        return;
    }
    QNetworkRequest req(endpoint(QStringLiteral("/v1/chat/completions")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    req.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_network->post(req, requestBody(request, modelName()));
    const QList<Property> schema = request.schema;
    connect(reply, &QNetworkReply::finished, this, [reply, guard, callback, schema] {
        reply->deleteLater();
        if (!guard)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            callback({std::nullopt, reply->errorString()});
            return;
        }
        callback(decodeReply(reply->readAll(), schema));
    });
}
