/*
 * Assigns the flags at start-up from a cached remote configuration and downloads the next one.
 * applyFlags() reads the cache, places the install in a bucket for each unassigned flag and writes
 * Booleans to the preferences; fetchConfig() then replaces the cache, so a downloaded rollout
 * first counts at the next pass. The preferences are the only link between pass, download and
 * readers. installID() feeds each bucket, so the identifier has to stay the same for an install.
 */
#include "ABManager.h"

#include "Json.h"
#include "Preferences.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <QtEndian>

#include <algorithm>

std::optional<ABRemoteConfig> ABRemoteConfig::decode(const QByteArray &body)
{
    const auto object = Json::parseObject(body);
    if (!object.ok())
        return std::nullopt;
    // The readers collect the first failure instead of returning it, so values may be read without
    // a check after each one as long as ok() is asked before the result is used.
    Json::Reader reader(object.value());
    ABRemoteConfig config;
    config.trackingEnabled = reader.optionalBool(QStringLiteral("trackingEnabled"));
    const auto flags = reader.optionalObject(QStringLiteral("flags"));
    if (flags) {
        for (auto it = flags->constBegin(); it != flags->constEnd() && reader.ok(); ++it) {
            if (it->isNull())
                continue;
            // One entry of the wrong type gives up the whole body, so a pass cannot run on half a
            // configuration.
            if (!it->isObject()) {
                reader.fail(QStringLiteral("flag entry is not an object"));
                break;
            }
            Json::Reader entry = reader.child(it.key(), it->toObject());
            Flag flag;
            flag.rollout = entry.optionalInt(QStringLiteral("rollout"));
            flag.force = entry.optionalString(QStringLiteral("force"));
            config.flags.insert(it.key(), flag);
        }
    }
    if (!reader.ok())
        return std::nullopt;
    return config;
}

ABManager::ABManager(Preferences &prefs, ABConfig service, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_service(std::move(service))
{
}

ABManager::~ABManager() = default;

ABManager &ABManager::shared()
{
    // Allocated once and not deleted, so no static destructor runs for it at exit.
    static ABManager *manager = new ABManager(Preferences::shared(), ABConfig::current());
    return *manager;
}

QString ABManager::installID()
{
    const QString key = QLatin1String(InstallIDKey);
    // Held over both the lookup and the store; otherwise two threads could each find nothing and
    // make different identifiers.
    QMutexLocker lock(&m_installMutex);
    if (const auto stored = m_prefs.textValue(key))
        return *stored;
    const QString made = Json::uuidText(QUuid::createUuid());
    m_prefs.setText(key, made);
    return made;
}

int ABManager::bucket(ABFlag flag)
{
    return bucket(installID(), flag);
}

int ABManager::bucket(const QString &installID, ABFlag flag)
{
    // The flag's text is part of the hashed input, so one install lands in unrelated buckets for
    // different flags. Changing a raw text or the separator would move installs to other buckets.
    const QByteArray digest = QCryptographicHash::hash((installID + QLatin1Char(':') + ABFlags::rawText(flag)).toUtf8(),
                                                       QCryptographicHash::Sha256);
    // Unsigned, so the remainder cannot be negative: leading bytes 00 00 01 2D give 301 and bucket
    // 1.
    return int(qFromBigEndian<quint32>(digest.constData()) % 100u);
}

std::optional<ABRemoteConfig> ABManager::cachedConfig() const
{
    const auto bytes = m_prefs.bytesValue(QLatin1String(CacheKey));
    if (!bytes)
        return std::nullopt;
    return ABRemoteConfig::decode(*bytes);
}

void ABManager::applyFlagsAndRefresh()
{
    applyFlags();
    fetchConfig();
}

void ABManager::applyFlags()
{
    const auto config = cachedConfig();
    for (ABFlag flag : ABFlags::all()) {
        const QString key = ABFlags::rawText(flag);
        // The continue also skips the remote entry, so a cached force of "off" has no effect on
        // these flags.
        if (ABFlags::isForcedOn(flag)) {
            m_prefs.setBool(key, true);
            continue;
        }
        const ABRemoteConfig::Flag *entry = nullptr;
        if (config) {
            const auto found = config->flags.constFind(key);
            if (found != config->flags.constEnd())
                entry = &found.value();
        }
        // Sticky: a key holding anything at all was assigned before (or set by hand) and stays.
        if (!m_prefs.contains(key)) {
            // Without a rollout half the buckets are on. A rollout of 30 switches on buckets 0 to
            // 29, 0 none, and 100 or more all of them.
            const qint64 threshold = entry && entry->rollout ? std::clamp<qint64>(*entry->rollout, 0, 100) : 50;
            m_prefs.setBool(key, bucket(flag) < threshold);
        }
        // Comes after the sticky assignment and overwrites it. Once the service drops the force,
        // the forced value remains, because the key now holds something.
        if (entry && entry->force == QLatin1String("on"))
            m_prefs.setBool(key, true);
        else if (entry && entry->force == QLatin1String("off"))
            m_prefs.setBool(key, false);
    }
}

void ABManager::fetchConfig()
{
    if (!m_service.isConfigured()) {
        // Emitted before fetchConfig() returns, so a listener has to be connected before the call.
        emit configFetchFinished();
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_service.endpoint(QStringLiteral("config")));
    request.setTransferTimeout(10000);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Failures are silent: the next launch asks again.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Without an HTTP answer the status attribute is invalid and the cache is left alone.
        if (reply->error() == QNetworkReply::NoError && status.isValid())
            storeFetchedConfig(reply->readAll(), status.toInt());
        emit configFetchFinished();
    });
}

bool ABManager::storeFetchedConfig(const QByteArray &body, int httpStatus)
{
    // Decoded before it is stored, so a bad answer cannot replace a configuration that still
    // works.
    if (body.isEmpty() || httpStatus != 200 || !ABRemoteConfig::decode(body))
        return false;
    m_prefs.setBytes(QLatin1String(CacheKey), body);
    return true;
}

QMap<QString, bool> ABManager::variantsSnapshot() const
{
    QMap<QString, bool> snapshot;
    for (ABFlag flag : ABFlags::all()) {
        const QString key = ABFlags::rawText(flag);
        // What is stored: a flag never stored is reported off, whatever it reads as on a screen.
        snapshot.insert(key, m_prefs.boolValue(key) == true);
    }
    return snapshot;
}

#include "moc_ABManager.cpp"
