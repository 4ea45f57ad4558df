#pragma once

#include <QString>
#include <QUrl>

// Where the analytics service lives and the ingest key its uploads carry. Neither is in the source: the
// build option (-DLUMORET_ANALYTICS_URL=… -DLUMORET_ANALYTICS_INGEST_KEY=…) gives the defaults, the file
// "analytics.json" in the config folder ({"serviceURL": "https://…", "ingestKey": "…"}) overrides them, and
// the environment variables LUMORET_ANALYTICS_URL and LUMORET_ANALYTICS_INGEST_KEY override both (tests).
// With either missing or malformed nothing is queued or sent. The ingest key is never printed.
struct ABConfig
{
    QUrl baseURL;      // an https origin without a path (http only on the loopback interface)
    QString ingestKey; // 32 lower-case hexadecimal digits

    bool isConfigured() const { return isValidBase(baseURL) && isValidIngestKey(ingestKey); }
    // The base address plus one path component ("config", "ingest", "report").
    QUrl endpoint(const QString &component) const;

    static bool isValidBase(const QUrl &url);
    static bool isValidIngestKey(const QString &key);

    // Reads the three sources; a broken config file is reported on one diagnostics line and ignored.
    static ABConfig load(const QString &configFile);
    static QString configFilePath(); // "analytics.json" in the application config folder
    // Loaded once per process.
    static const ABConfig &current();
};
