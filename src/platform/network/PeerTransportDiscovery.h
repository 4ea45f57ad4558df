#pragma once

#include "Result.h"

#include <QFileSystemWatcher>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

// One advertised service as discovery sees it.
struct PeerServiceRecord
{
    QString serviceType;
    QString instanceId;
    QString displayName;
    QByteArray publicKey; // the advertiser's long-term key; records without a valid one are not reported
    QMap<QString, QString> info;
    QHostAddress address;
    quint16 port = 0;
};

// A discovery backend: one instance publishes at most one record and browses at most one service type.
// Internal to PeerTransport.
class PeerDiscovery : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Avahi when its daemon answers and LUMORET_PEER_REGISTRY is not set, else the registry folder.
    static std::unique_ptr<PeerDiscovery> create();

    virtual QString backendName() const = 0;
    // Where advertisers listen: the loopback address for the registry (same machine), any for Avahi.
    virtual QHostAddress listenAddress() const = 0;
    virtual Result<void> publish(const PeerServiceRecord &record) = 0;
    virtual void withdraw() = 0;
    virtual Result<void> browse(const QString &serviceType) = 0;
    virtual void stopBrowsing() = 0;

signals:
    void found(const PeerServiceRecord &record);
    void lost(const QString &instanceId);
    void failed(const QString &error);
};

// Advertisers as files "<type>-<instance id>.json" in one folder; files of processes that no longer run
// are ignored and removed. Browsing watches the folder and rescans it every second as well.
class PeerRegistryDiscovery : public PeerDiscovery
{
    Q_OBJECT
public:
    explicit PeerRegistryDiscovery(const QString &folder);
    ~PeerRegistryDiscovery() override;

    static QString defaultFolder();

    QString backendName() const override { return QStringLiteral("registry"); }
    QHostAddress listenAddress() const override { return QHostAddress(QHostAddress::LocalHost); }
    Result<void> publish(const PeerServiceRecord &record) override;
    void withdraw() override;
    Result<void> browse(const QString &serviceType) override;
    void stopBrowsing() override;

private:
    void rescan();

    QString m_folder;
    QString m_published;
    QString m_browsedType;
    QFileSystemWatcher m_watcher;
    QTimer m_rescan;
    QMap<QString, PeerServiceRecord> m_seen;
};

namespace PeerAvahi {
// nullptr when no Avahi daemon answers.
std::unique_ptr<PeerDiscovery> create();
} // namespace PeerAvahi
