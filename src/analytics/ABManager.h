#pragma once

#include "ABConfig.h"
#include "ABFlags.h"
#include "PreferenceKeys.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <optional>

class Preferences;
class QNetworkAccessManager;

// The remote configuration the service hands out. Unknown keys are ignored and null counts as absent;
// a value of the wrong type makes the whole body undecodable.
struct ABRemoteConfig
{
    struct Flag
    {
        std::optional<qint64> rollout; // percentage of installs; clamped to 0...100 when used
        std::optional<QString> force;  // "on" or "off" act, any other text is ignored
    };

    std::optional<bool> trackingEnabled; // absent means on
    QHash<QString, Flag> flags;          // by raw text

    static std::optional<ABRemoteConfig> decode(const QByteArray &body);
};

// Owns the install identifier, the flag pass at start-up and the cached remote configuration. Everything it
// touches is in the preferences store, so the reads (installID, cachedConfig, variantsSnapshot) are safe from
// the analytics worker; the pass and the download run on the thread the manager lives on.
class ABManager : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *CacheKey = PreferenceKeys::ABRemoteConfigCache.text;
    static constexpr const char *InstallIDKey = PreferenceKeys::ABInstallID.text;

    ABManager(Preferences &prefs, ABConfig service, QObject *parent = nullptr);
    ~ABManager() override;

    // The standard preferences store and the configured service.
    static ABManager &shared();

    // The upper-case UUID of this install, made on first need and never changed.
    QString installID();
    // 0...99: the first 4 bytes of SHA-256("<install>:<raw text>") read big-endian, modulo 100.
    int bucket(ABFlag flag);
    static int bucket(const QString &installID, ABFlag flag);

    // The configuration the last launch cached, or nothing when none is stored or it does not decode.
    std::optional<ABRemoteConfig> cachedConfig() const;

    // The start-up pass over the 21 flags, then a download for the next launch.
    void applyFlagsAndRefresh();
    // The pass alone: forced-on flags true, unassigned flags bucketed against the cached rollout, cached
    // forces applied.
    void applyFlags();
    // Starts the download of a fresh configuration (nothing when the service is not configured).
    void fetchConfig();
    // Caches the body only for a 200 answer that decodes; returns whether it did.
    bool storeFetchedConfig(const QByteArray &body, int httpStatus);

    // All 21 flags as the store holds them now; a key never stored reads false.
    QMap<QString, bool> variantsSnapshot() const;

signals:
    // A configuration download ended, whatever its outcome.
    void configFetchFinished();

private:
    Preferences &m_prefs;
    ABConfig m_service;
    QNetworkAccessManager *m_network = nullptr;
    QMutex m_installMutex; // one identifier even when the worker asks first
};
