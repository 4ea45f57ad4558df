/*
 * Works out where analytics go and with which ingest key. Loading starts from the values built in,
 * lets analytics.json replace them, and lets environment variables replace both. Bad values are
 * reported but still returned, so a caller has to apply the two validity checks itself before
 * sending. The shared configuration is loaded once per process, and request addresses are made by
 * putting a path on its base.
 */
#include "ABConfig.h"

#include "AppPaths.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "Json.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

namespace {

#ifndef LUMORET_ANALYTICS_URL
#define LUMORET_ANALYTICS_URL ""
#endif
#ifndef LUMORET_ANALYTICS_INGEST_KEY
#define LUMORET_ANALYTICS_INGEST_KEY ""
#endif

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QUrl ABConfig::endpoint(const QString &component) const
{
    QUrl url = baseURL;
    url.setPath(QLatin1Char('/') + component);
    return url;
}

bool ABConfig::isValidBase(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    // Only a bare origin is accepted, because endpoint() replaces the whole path and would
    // silently drop a prefix.
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return false;
    const QString scheme = url.scheme();
    // Plain http is accepted for this machine alone.
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host()));
}

bool ABConfig::isValidIngestKey(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(key).hasMatch();
}

QString ABConfig::configFilePath()
{
    return FilePaths::joined(AppPaths::configFolder(), QStringLiteral("analytics.json"));
}

ABConfig ABConfig::load(const QString &configFile)
{
    QString url = QString::fromUtf8(LUMORET_ANALYTICS_URL);
    QString key = QString::fromUtf8(LUMORET_ANALYTICS_INGEST_KEY);

    if (QFileInfo::exists(configFile)) {
        const Result<QByteArray> bytes = FilePaths::readRegular(configFile, 64 * 1024);
        // A failed read is carried over as a failed parse, so one branch reports both.
        const auto object = bytes ? Json::parseObject(*bytes) : Result<QJsonObject>(bytes.failure());
        if (!object.ok()) {
            Diagnostics::print(Diagnostics::analytics(), QStringLiteral("Analytics: ignoring %1:").arg(configFile), object.error());
        } else {
            Json::Reader reader(object.value());
            const auto fileUrl = reader.optionalString(QStringLiteral("serviceURL"));
            const auto fileKey = reader.optionalString(QStringLiteral("ingestKey"));
            // Checked after both fields are read: one bad field discards the whole file, while an
            // absent one keeps the built-in value.
            if (!reader.ok()) {
                Diagnostics::print(Diagnostics::analytics(), QStringLiteral("Analytics: ignoring %1:").arg(configFile), reader.error());
            } else {
                url = fileUrl.value_or(url);
                key = fileKey.value_or(key);
            }
        }
    }
    // Tests whether the variable is set, not whether it has text, so an empty one clears the
    // address.
    if (qEnvironmentVariableIsSet("LUMORET_ANALYTICS_URL"))
        url = qEnvironmentVariable("LUMORET_ANALYTICS_URL");
    if (qEnvironmentVariableIsSet("LUMORET_ANALYTICS_INGEST_KEY"))
        key = qEnvironmentVariable("LUMORET_ANALYTICS_INGEST_KEY");

    // Strict mode makes a malformed address invalid instead of repairing it.
    ABConfig config{QUrl(url.trimmed(), QUrl::StrictMode), key.trimmed()};
    if (!url.isEmpty() && !isValidBase(config.baseURL))
        Diagnostics::print(Diagnostics::analytics(), QStringLiteral("Analytics: the service address is not an https origin; nothing is sent."));
    if (!key.isEmpty() && !isValidIngestKey(config.ingestKey))
        Diagnostics::print(Diagnostics::analytics(), QStringLiteral("Analytics: the ingest key is not 32 lower-case hexadecimal digits; "
                                          "nothing is sent."));
    return config;
}

const ABConfig &ABConfig::current()
{
    // Later changes to the file or environment are not seen until a restart.
    static const ABConfig config = load(configFilePath());
    return config;
}
