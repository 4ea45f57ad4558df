#include "ReminderCenter.h"

#include "AppPaths.h"
#include "Clock.h"
#include "Diagnostics.h"
#include "Json.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <string>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// The longest the timer sleeps: a clock set forward or a machine waking up is noticed within this.
constexpr int maxWaitMs = 60 * 1000;

bool earlier(const ReminderRequest &a, const ReminderRequest &b)
{
    if (a.fireTime != b.fireTime)
        return a.fireTime < b.fireTime;
    return a.identifier < b.identifier;
}

} // namespace

ReminderCenter &ReminderCenter::shared()
{
    static ReminderCenter *center = new ReminderCenter(AppPaths::dataFolder() + QStringLiteral("/reminders.json"));
    return *center;
}

ReminderCenter::ReminderCenter(const QString &storePath, QObject *parent) : QObject(parent), m_path(storePath)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReminderCenter::deliverDue);
    m_available = serviceReachable();
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(0);
    connect(&m_writeTimer, &QTimer::timeout, this, &ReminderCenter::flush);
    read();
}

ReminderCenter::~ReminderCenter()
{
    flush();
}

void ReminderCenter::flush()
{
    if (!m_writeTimer.isActive())
        return;
    m_writeTimer.stop();
    write();
}

QList<ReminderRequest> ReminderCenter::pendingRequests() const
{
    QList<ReminderRequest> list = m_pending.values();
    std::sort(list.begin(), list.end(), earlier);
    return list;
}

void ReminderCenter::add(const ReminderRequest &request)
{
    add(QList<ReminderRequest>{request});
}

void ReminderCenter::add(const QList<ReminderRequest> &requests)
{
    replace({}, requests);
}

void ReminderCenter::removePending(const QStringList &identifiers)
{
    replace(identifiers, {});
}

void ReminderCenter::replace(const QStringList &removed, const QList<ReminderRequest> &added)
{
    bool changed = false;
    for (const QString &identifier : removed)
        changed = m_pending.remove(identifier) || changed;
    for (const ReminderRequest &request : added) {
        if (request.identifier.isEmpty() || !request.fireTime.isValid())
            continue;
        m_pending.insert(request.identifier, request);
        changed = true;
    }
    if (!changed)
        return;
    m_writeTimer.start();
    if (m_started)
        arm();
}

void ReminderCenter::start()
{
    if (!m_started) {
        m_started = true;
        connectBus();
    }
    deliverDue();
}

// A session bus the desktop started: its address in the environment, or the user's bus socket. Without
// either, libdbus would launch a bus of its own, which no notification service listens on.
static bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool ReminderCenter::serviceReachable()
{
    if (!sessionBusConfigured())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *daemon = bus.interface();
    if (!daemon)
        return false;
    if (daemon->isServiceRegistered(service))
        return true;
    // Not running yet, but the bus starts it on the first call.
    const QDBusReply<QStringList> activatable =
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    return activatable.isValid() && activatable.value().contains(service);
}

void ReminderCenter::connectBus()
{
    if (sessionBusConfigured() && !m_listening) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_listening = bus.isConnected()
                      && bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                                     SLOT(onActionInvoked(uint, QString)));
        bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
    }
    const bool available = serviceReachable();
    if (available != m_available) {
        m_available = available;
        emit availableChanged();
    }
}

void ReminderCenter::deliverDue()
{
    if (!m_started)
        return;
    connectBus(); // the service may have come or gone
    if (!m_available) {
        // Kept for when a bus is there (the next start).
        arm();
        return;
    }
    const QDateTime now = Clock::current().now();
    QList<ReminderRequest> due;
    for (const ReminderRequest &request : std::as_const(m_pending))
        if (request.fireTime <= now)
            due.append(request);
    if (due.isEmpty()) {
        arm();
        return;
    }
    std::sort(due.begin(), due.end(), earlier);
    // Of several due requests with one title only the latest is shown.
    QHash<QString, qsizetype> latest;
    for (qsizetype i = 0; i < due.size(); ++i)
        latest.insert(due[i].title, i);
    for (qsizetype i = 0; i < due.size(); ++i) {
        m_pending.remove(due[i].identifier);
        if (latest.value(due[i].title) == i)
            show(due[i]);
    }
    m_writeTimer.start();
    arm();
}

void ReminderCenter::show(const ReminderRequest &request)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("lumoret"));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    call << QStringLiteral("Lumoret") << uint(0) << QStringLiteral("lumoret") << request.title << request.body
         << QStringList{QStringLiteral("default"), tr("Open")} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    const QVariantMap userInfo = request.userInfo;
    const QString identifier = request.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, userInfo, identifier](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            Diagnostics::print(QStringLiteral("Reminder not shown:"), reply.error().message());
            return;
        }
        m_shown.insert(reply.value(), userInfo);
        emit delivered(identifier);
    });
}

void ReminderCenter::onActionInvoked(uint id, const QString &action)
{
    const auto found = m_shown.constFind(id);
    if (found == m_shown.cend())
        return; // another program's notification, or one shown before this start
    const QVariantMap userInfo = *found;
    emit responseReceived(userInfo, action);
}

void ReminderCenter::onNotificationClosed(uint id, uint)
{
    m_shown.remove(id);
}

void ReminderCenter::arm()
{
    if (m_pending.isEmpty()) {
        m_timer.stop();
        return;
    }
    QDateTime next;
    for (const ReminderRequest &request : std::as_const(m_pending))
        if (!next.isValid() || request.fireTime < next)
            next = request.fireTime;
    const qint64 wait = std::clamp<qint64>(Clock::current().now().msecsTo(next), 0, maxWaitMs);
    m_timer.start(int(wait));
}

void ReminderCenter::read()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        Diagnostics::print(QStringLiteral("Reminders:"), file.errorString());
        return;
    }
    const Result<QJsonArray> list = Json::parseArray(file.readAll());
    if (!list) {
        Diagnostics::print(QStringLiteral("Reminders:"), list.failure().message);
        return;
    }
    // Read by hand rather than through Json::Reader: the file can hold thousands of requests and is read
    // at every start.
    m_pending.reserve(list->size());
    int skipped = 0;
    for (const QJsonValue &value : *list) {
        const QJsonObject object = value.toObject();
        const QJsonValue identifier = object.value(QLatin1String("identifier"));
        const QJsonValue title = object.value(QLatin1String("title"));
        const QJsonValue body = object.value(QLatin1String("body"));
        const QJsonValue fireTime = object.value(QLatin1String("fireTime"));
        if (!identifier.isString() || identifier.toString().isEmpty() || !title.isString() || !body.isString()
            || !fireTime.isDouble()) {
            ++skipped;
            continue;
        }
        ReminderRequest request{identifier.toString(), title.toString(), body.toString(), {},
                                Json::fromReferenceSeconds(fireTime.toDouble())};
        const QJsonObject info = object.value(QLatin1String("userInfo")).toObject();
        for (auto it = info.begin(); it != info.end(); ++it)
            request.userInfo.insert(it.key(), it.value().toString());
        m_pending.insert(request.identifier, request);
    }
    if (skipped > 0)
        Diagnostics::print(QStringLiteral("Reminders: skipped unreadable requests:"), QString::number(skipped));
}

// Written straight into bytes (the layout of Json::Value's compact form), in no particular order.
void ReminderCenter::write() const
{
    std::string out;
    out.reserve(size_t(m_pending.size()) * 260 + 2);
    out += '[';
    bool first = true;
    char number[32];
    for (const ReminderRequest &request : m_pending) {
        out += first ? "{\"identifier\":" : ",{\"identifier\":";
        first = false;
        Json::appendString(out, request.identifier);
        out += ",\"title\":";
        Json::appendString(out, request.title);
        out += ",\"body\":";
        Json::appendString(out, request.body);
        out += ",\"fireTime\":";
        const auto end = std::to_chars(number, number + sizeof number, Json::toReferenceSeconds(request.fireTime)).ptr;
        out.append(number, size_t(end - number));
        out += ",\"userInfo\":{";
        bool firstKey = true;
        for (auto it = request.userInfo.begin(); it != request.userInfo.end(); ++it) {
            if (!firstKey)
                out += ',';
            firstKey = false;
            Json::appendString(out, it.key());
            out += ':';
            Json::appendString(out, it.value().toString());
        }
        out += "}}";
    }
    out += ']';
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), qint64(out.size())) != qint64(out.size())
        || !file.commit())
        Diagnostics::print(QStringLiteral("Reminders: could not save:"), file.errorString());
}
