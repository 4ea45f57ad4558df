/*
 * Lets processes on one machine find each other through small JSON files in a shared folder.
 * Publishing writes a file that carries the process id. Browsing lists the folder, parses the
 * matching files, removes those whose process has ended, and compares the result with the previous
 * scan to emit found and lost. The folder watcher, a one-second timer and browse() itself all lead
 * to the same rescan, and m_seen holds what the last one accepted. The factory tries Avahi first
 * unless an environment variable names a folder.
 */
#include "PeerTransportDiscovery.h"

#include "FilePaths.h"
#include "PeerIdentity.h"
#include "PeerTransportWire.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr qint64 MaxRecordBytes = 64 * 1024;

// Signal 0 delivers nothing and only asks whether the process could be signalled. EPERM means it
// exists but may not be signalled from here, so it counts as running.
bool processRuns(qint64 pid)
{
    // kill() takes 0 and negative ids for process groups, and an id too large for pid_t would be
    // narrowed to another one, so neither may reach the call.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Malformed JSON needs no check of its own: it parses to an empty object, whose empty fields fail
// the test at the end. The service type is not tested here; rescan() compares it with the browsed
// one.
std::optional<PeerServiceRecord> readRecord(const QString &path, qint64 *pid)
{
    // Anyone on the machine can drop a FIFO or a device in the shared folder.
    const Result<QByteArray> bytes = FilePaths::readRegular(path, MaxRecordBytes);
    if (!bytes)
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
    PeerServiceRecord r;
    r.serviceType = o.value(QLatin1String("service")).toString();
    r.instanceId = o.value(QLatin1String("id")).toString();
    r.displayName = o.value(QLatin1String("name")).toString();
    r.publicKey = QByteArray::fromBase64(o.value(QLatin1String("key")).toString().toLatin1());
    r.address = QHostAddress(o.value(QLatin1String("address")).toString());
    // Kept as an int until the range is checked: 70000 narrowed to quint16 at once would pass as
    // port 4464.
    const int port = o.value(QLatin1String("port")).toInt();
    *pid = qint64(o.value(QLatin1String("pid")).toDouble());
    const QJsonObject info = o.value(QLatin1String("info")).toObject();
    for (auto it = info.begin(); it != info.end(); ++it)
        r.info.insert(it.key(), it.value().toString());
    if (!PeerWire::isInstanceId(r.instanceId) || !PeerWire::isDisplayName(r.displayName) || r.address.isNull()
        || !PeerIdentity::isPublicKey(r.publicKey) || port <= 0 || port > 65535)
        return std::nullopt;
    r.port = quint16(port);
    return r;
}

} // namespace

std::unique_ptr<PeerDiscovery> PeerDiscovery::create()
{
    const QString folder = qEnvironmentVariable("LUMORET_PEER_REGISTRY");
    if (folder.isEmpty()) {
        if (auto avahi = PeerAvahi::create())
            return avahi;
    }
    // An unset variable and an empty one read the same, so both try Avahi before the default
    // folder.
    return std::make_unique<PeerRegistryDiscovery>(folder.isEmpty() ? PeerRegistryDiscovery::defaultFolder()
                                                                     : folder);
}

// Only wires the two triggers; neither fires before browse() starts the timer and adds the folder
// to the watcher.
PeerRegistryDiscovery::PeerRegistryDiscovery(const QString &folder) : m_folder(folder)
{
    m_rescan.setInterval(1000);
    connect(&m_rescan, &QTimer::timeout, this, &PeerRegistryDiscovery::rescan);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PeerRegistryDiscovery::rescan);
}

PeerRegistryDiscovery::~PeerRegistryDiscovery()
{
    withdraw();
}

QString PeerRegistryDiscovery::defaultFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/lumoret-peers");
}

// The earlier record is withdrawn first, so a failure further down leaves nothing published.
// m_published is set only once the new file is committed.
Result<void> PeerRegistryDiscovery::publish(const PeerServiceRecord &record)
{
    withdraw();
    if (!QDir().mkpath(m_folder))
        return Failure{QCoreApplication::translate("PeerTransport", "The peer registry folder cannot be created.")};
    QJsonObject info;
    for (auto it = record.info.begin(); it != record.info.end(); ++it)
        info.insert(it.key(), it.value());
    const QJsonObject o{
        {QStringLiteral("service"), record.serviceType},
        {QStringLiteral("id"), record.instanceId},
        {QStringLiteral("name"), record.displayName},
        {QStringLiteral("key"), QString::fromLatin1(record.publicKey.toBase64())},
        {QStringLiteral("address"), record.address.toString()},
        {QStringLiteral("port"), int(record.port)},
        {QStringLiteral("pid"), double(QCoreApplication::applicationPid())},
        {QStringLiteral("info"), info},
    };
    // rescan() rebuilds this name from the browsed type and the record's id and skips a file that
    // differs, so both places must change together.
    const QString path = m_folder + QLatin1Char('/') + record.serviceType + QLatin1Char('-') + record.instanceId
        + QStringLiteral(".json");
    QSaveFile file(path);
    if (!FilePaths::clearForWrite(path) || !file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) < 0
        || !WriteError::commitWhole(file))
        return Failure{QCoreApplication::translate("PeerTransport", "The peer registry cannot be written.")};
    m_published = path;
    return {};
}

void PeerRegistryDiscovery::withdraw()
{
    if (!m_published.isEmpty())
        QFile::remove(m_published);
    m_published.clear();
}

// The first scan runs before this returns, so found can be emitted during the call: connect to the
// signals beforehand. The type must be set before that scan, which does nothing without one.
Result<void> PeerRegistryDiscovery::browse(const QString &serviceType)
{
    if (!QDir().mkpath(m_folder))
        return Failure{QCoreApplication::translate("PeerTransport", "The peer registry folder cannot be created.")};
    m_browsedType = serviceType;
    if (!m_watcher.directories().contains(m_folder))
        m_watcher.addPath(m_folder);
    m_rescan.start();
    rescan();
    return {};
}

// Forgets the known peers without emitting lost; a later browse() reports those still there as
// found again.
void PeerRegistryDiscovery::stopBrowsing()
{
    m_rescan.stop();
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_browsedType.clear();
    m_seen.clear();
}

void PeerRegistryDiscovery::rescan()
{
    if (m_browsedType.isEmpty())
        return;
    QMap<QString, PeerServiceRecord> now;
    const QDir dir(m_folder);
    const QString prefix = m_browsedType + QLatin1Char('-');
    const QStringList names = dir.entryList({prefix + QStringLiteral("*.json")}, QDir::Files);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        qint64 pid = 0;
        const auto record = readRecord(path, &pid);
        // The pattern alone is too wide: browsing "a" also lists "a-b-<id>.json", whose record has
        // the type "a-b" and is skipped here.
        if (!record || record->serviceType != m_browsedType
            || name != prefix + record->instanceId + QStringLiteral(".json"))
            continue; // half-written or foreign: looked at again next time
        if (!processRuns(pid)) {
            QFile::remove(path); // left behind by a process that ended without withdrawing
            continue;
        }
        // This process's own record is not left out, so an instance that publishes the type it
        // browses finds itself.
        now.insert(record->instanceId, *record);
    }
    // m_seen is updated before the signals go out, and the loops run over local maps, so a slot
    // may call back into this object. With A and B before and B and C now, lost(A) and then
    // found(C) are emitted; B stays silent even if its name or address changed.
    const QMap<QString, PeerServiceRecord> before = std::exchange(m_seen, now);
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!now.contains(it.key()))
            emit lost(it.key());
    }
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (!before.contains(it.key()))
            emit found(it.value());
    }
}

#include "moc_PeerTransportDiscovery.cpp"
