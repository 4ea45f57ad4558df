#include "DesktopReminderCenter.h"

#include "Clock.h"
#include "Diagnostics.h"
#include "FastJson.h"
#include "FilePaths.h"
#include "MessageText.h"
#include "Json.h"
#include "WriteError.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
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
#include <unordered_map>
#include <vector>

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

// A session bus the desktop started: its address in the environment, or the user's bus socket. Without
// either, libdbus would launch a bus of its own, which no notification service listens on.
static bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

DesktopReminderCenter::DesktopReminderCenter(const QString &storePath, QObject *parent) : ReminderCenter(parent), m_path(storePath)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DesktopReminderCenter::deliverDue);
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(0);
    connect(&m_writeTimer, &QTimer::timeout, this, &DesktopReminderCenter::settle);
    if (sessionBusConfigured()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface()) {
            // One quick question now, so available() is right from the start when the service runs.
            m_registered = bus.interface()->isServiceRegistered(service);
            m_available = m_registered;
            if (!m_registered)
                askActivatable();
        }
    }
    read();
}

DesktopReminderCenter::~DesktopReminderCenter()
{
    flush();
}

void DesktopReminderCenter::flush()
{
    if (!m_writeTimer.isActive())
        return;
    m_writeTimer.stop();
    settle();
}

// The end of an event-loop turn with changes: one write and one scan for the next due time.
void DesktopReminderCenter::settle()
{
    // No screen asked for these changes; the next change a screen makes writes them again and says so.
    (void)write();
    if (m_started)
        arm();
}

QList<ReminderRequest> DesktopReminderCenter::pendingRequests() const
{
    QList<ReminderRequest> list = m_pending.values();
    std::sort(list.begin(), list.end(), earlier);
    return list;
}

QList<ReminderRequest> DesktopReminderCenter::pendingRequests(const QString &prefix) const
{
    QList<ReminderRequest> list;
    for (auto it = m_pending.lowerBound(prefix); it != m_pending.cend() && it.key().startsWith(prefix); ++it)
        list.append(*it);
    return list;
}

QStringList DesktopReminderCenter::pendingIdentifiers(const QString &prefix) const
{
    if (prefix.isEmpty())
        return m_pending.keys();
    QStringList list;
    for (auto it = m_pending.lowerBound(prefix); it != m_pending.cend() && it.key().startsWith(prefix); ++it)
        list.append(it.key());
    return list;
}

void DesktopReminderCenter::add(const ReminderRequest &request)
{
    add(QList<ReminderRequest>{request});
}

void DesktopReminderCenter::add(const QList<ReminderRequest> &requests)
{
    if (change({}, requests))
        m_writeTimer.start();
}

Result<void> DesktopReminderCenter::removePending(const QStringList &identifiers)
{
    return replace(identifiers, {});
}

Result<void> DesktopReminderCenter::replace(const QStringList &removed, const QList<ReminderRequest> &added)
{
    if (!change(removed, added))
        return {};
    m_writeTimer.stop();
    const Result<void> written = write();
    if (m_started)
        arm();
    return written;
}

bool DesktopReminderCenter::change(const QStringList &removed, const QList<ReminderRequest> &added)
{
    bool changed = false;
    for (const QString &identifier : removed)
        changed = m_pending.remove(identifier) || changed;
    for (const ReminderRequest &request : added) {
        if (request.identifier.isEmpty() || !request.fireTime.isValid())
            continue;
        // Kept in UTC: a local time costs a time-zone look-up on every comparison and every write.
        if (request.fireTime.timeSpec() == Qt::UTC) {
            m_pending.insert(request.identifier, request);
        } else {
            ReminderRequest utc = request;
            utc.fireTime = request.fireTime.toUTC();
            m_pending.insert(utc.identifier, std::move(utc));
        }
        changed = true;
    }
    return changed;
}

void DesktopReminderCenter::start()
{
    if (!m_started) {
        m_started = true;
        connectBus();
    }
    deliverDue();
}

void DesktopReminderCenter::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    emit availableChanged();
    if (available && m_started)
        deliverDue(); // what fell due while there was none
}

// Asked without waiting: the bus starts an activatable service on the first call to it.
void DesktopReminderCenter::askActivatable()
{
    if (m_asking)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_asking = true;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_asking = false;
        const QDBusPendingReply<QStringList> reply = *w;
        m_activatable = !reply.isError() && reply.value().contains(service);
        setAvailable(m_registered || m_activatable);
    });
}

void DesktopReminderCenter::connectBus()
{
    if (m_listening || !sessionBusConfigured())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_listening = bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                              SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
    // The service coming and going is told, not polled for.
    m_watcher = new QDBusServiceWatcher(service, bus,
                                        QDBusServiceWatcher::WatchForRegistration
                                            | QDBusServiceWatcher::WatchForUnregistration,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        m_registered = true;
        setAvailable(true);
    });
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        m_registered = false;
        setAvailable(m_activatable);
        askActivatable(); // it may have been uninstalled
    });
    // It may have come between the first question and now.
    const QDBusConnectionInterface *daemon = bus.interface();
    m_registered = daemon && daemon->isServiceRegistered(service);
    setAvailable(m_registered || m_activatable);
}

QString DesktopReminderCenter::contentKey(const ReminderRequest &request)
{
    return request.title + QChar(0x1f) + request.body + QChar(0x1f)
           + QString::number(request.fireTime.toMSecsSinceEpoch());
}

void DesktopReminderCenter::deliverDue()
{
    if (!m_started)
        return;
    if (!m_available) {
        // Kept for when a service is there; the bus may have gained an activatable one.
        if (sessionBusConfigured())
            askActivatable();
        arm();
        return;
    }
    const QDateTime now = Clock::current().now();
    if (m_retryAfter.isValid() && now < m_retryAfter) {
        arm();
        return;
    }
    m_retryAfter = QDateTime();
    QList<ReminderRequest> due;
    for (const ReminderRequest &request : std::as_const(m_pending))
        if (request.fireTime <= now && !m_inFlight.contains(contentKey(request)))
            due.append(request);
    std::sort(due.begin(), due.end(), earlier);
    // Of several due requests with one title only the latest is shown; the others go with it.
    QHash<QString, QList<ReminderRequest>> byTitle;
    QStringList titles;
    for (const ReminderRequest &request : std::as_const(due)) {
        auto &group = byTitle[request.title];
        if (group.isEmpty())
            titles.append(request.title);
        group.append(request);
    }
    for (const QString &title : std::as_const(titles))
        show(byTitle.value(title));
    arm();
}

void DesktopReminderCenter::show(const QList<ReminderRequest> &covered)
{
    const ReminderRequest &request = covered.last();
    for (const ReminderRequest &each : covered)
        m_inFlight.insert(contentKey(each));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("io.github.ulv.lumoret"));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    call << QStringLiteral("Lumoret") << uint(0) << QStringLiteral("lumoret") << request.title << request.body
         << QStringList{QStringLiteral("default"), tr("Open")} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, covered](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        for (const ReminderRequest &each : covered)
            m_inFlight.remove(contentKey(each));
        if (reply.isError()) {
            // Kept; tried again a little later rather than at once.
            Diagnostics::print(Diagnostics::reminders(), QStringLiteral("Reminder not shown:"), reply.error().message());
            m_retryAfter = Clock::current().now().addMSecs(maxWaitMs);
            arm();
            return;
        }
        for (const ReminderRequest &each : covered)
            forget(each);
        m_writeTimer.start();
        m_shown.insert(reply.value(), covered.last().userInfo);
        emit delivered(covered.last().identifier);
    });
}

// Takes a shown request off the pending list: under its identifier unless that now holds another request,
// else wherever it went meanwhile (renamed while the service was answering).
void DesktopReminderCenter::forget(const ReminderRequest &shown)
{
    const auto it = m_pending.find(shown.identifier);
    if (it != m_pending.end() && *it == shown) {
        m_pending.erase(it);
        return;
    }
    const QString key = contentKey(shown);
    for (auto other = m_pending.begin(); other != m_pending.end(); ++other)
        if (other->userInfo == shown.userInfo && contentKey(*other) == key) {
            m_pending.erase(other);
            return;
        }
}

void DesktopReminderCenter::onActionInvoked(uint id, const QString &action)
{
    const auto found = m_shown.constFind(id);
    if (found == m_shown.cend())
        return; // another program's notification, or one shown before this start
    const QVariantMap userInfo = *found;
    emit responseReceived(userInfo, action);
}

void DesktopReminderCenter::onNotificationClosed(uint id, uint)
{
    m_shown.remove(id);
}

void DesktopReminderCenter::arm()
{
    QDateTime next;
    for (const ReminderRequest &request : std::as_const(m_pending))
        if ((!next.isValid() || request.fireTime < next)
            && (m_inFlight.isEmpty() || !m_inFlight.contains(contentKey(request))))
            next = request.fireTime;
    if (!next.isValid()) {
        m_timer.stop();
        return;
    }
    if (m_retryAfter.isValid() && next < m_retryAfter)
        next = m_retryAfter;
    qint64 wait = std::clamp<qint64>(Clock::current().now().msecsTo(next), 0, maxWaitMs);
    if (wait == 0 && !m_available)
        wait = maxWaitMs; // nothing to show them on: a service appearing is told, no need to spin
    m_timer.start(int(wait));
}

void DesktopReminderCenter::read()
{
    if (!QFileInfo::exists(m_path))
        return;
    // Pending reminders are a few hundred bytes each.
    constexpr qint64 MaxFileBytes = 16LL * 1024 * 1024;
    const Result<QByteArray> bytes = FilePaths::readRegular(m_path, MaxFileBytes);
    if (!bytes) {
        Diagnostics::print(Diagnostics::reminders(), QStringLiteral("Reminders:"), bytes.error());
        return;
    }
    if (readDirect(*bytes))
        return;
    const Result<QJsonArray> list = Json::parseArray(*bytes);
    if (!list) {
        Diagnostics::print(Diagnostics::reminders(), QStringLiteral("Reminders:"), list.failure().message);
        return;
    }
    // Read by hand rather than through Json::Reader: the file can hold thousands of requests and is read
    // at every start.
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
        // The file is written in identifier order: appending at the end is then a constant step.
        m_pending.insert(m_pending.cend(), request.identifier, request);
    }
    if (skipped > 0)
        Diagnostics::print(Diagnostics::reminders(), QStringLiteral("Reminders: skipped unreadable requests:"), QString::number(skipped));
}

// The file as this centre writes it, read straight from simdjson's view: thousands of requests are read at every
// start. False for anything else (a damaged file, a request the Qt reader would skip); the Qt reader then
// reads it, with its own messages.
bool DesktopReminderCenter::readDirect(const QByteArray &bytes)
{
    namespace dom = FastJson::dom;
    dom::document document;
    dom::element root;
    dom::array array;
    if (FastJson::parse(bytes, document, root) != simdjson::SUCCESS || root.get(array) != simdjson::SUCCESS)
        return false;
    // Titles and bodies repeat across an exam's requests and across exams, and its requests share their user
    // info: equal ones share one copy. Views into the document's buffer, alive until it goes.
    std::unordered_map<std::string_view, QString> texts;
    const auto text = [&texts](std::string_view raw) {
        if (const auto found = texts.find(raw); found != texts.end())
            return found->second;
        QString made = FastJson::fromUtf8(raw);
        if (texts.size() < 4096)
            texts.emplace(raw, made);
        return made;
    };
    std::vector<std::pair<std::string_view, std::string_view>> lastInfoRaw, infoRaw;
    QVariantMap lastInfo;

    QMap<QString, ReminderRequest> pending;
    for (dom::element element : array) {
        dom::object object;
        std::string_view identifier, title, body;
        double fireTime = 0;
        if (element.get(object) != simdjson::SUCCESS || object["identifier"].get(identifier) != simdjson::SUCCESS
            || identifier.empty() || object["title"].get(title) != simdjson::SUCCESS
            || object["body"].get(body) != simdjson::SUCCESS || object["fireTime"].get(fireTime) != simdjson::SUCCESS)
            return false;
        infoRaw.clear();
        dom::element infoElement;
        if (object["userInfo"].get(infoElement) == simdjson::SUCCESS) {
            dom::object info;
            if (infoElement.get(info) == simdjson::SUCCESS) {
                for (const dom::key_value_pair member : info) {
                    std::string_view value;
                    if (member.value.get(value) != simdjson::SUCCESS)
                        return false;
                    infoRaw.emplace_back(member.key, value);
                }
            }
        }
        if (infoRaw != lastInfoRaw) {
            lastInfo.clear();
            for (const auto &[key, value] : infoRaw)
                lastInfo.insert(text(key), text(value));
            std::swap(lastInfoRaw, infoRaw);
        }
        ReminderRequest request{FastJson::fromUtf8(identifier), text(title), text(body), lastInfo,
                                Json::fromReferenceSeconds(fireTime)};
        // The file is written in identifier order: appending at the end is then a constant step.
        pending.insert(pending.cend(), request.identifier, std::move(request));
    }
    m_pending = std::move(pending);
    return true;
}

// Written straight into bytes (the layout of Json::Value's compact form), in no particular order.
Result<void> DesktopReminderCenter::write() const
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
    if (const Result<QString> cleared = FilePaths::clearForWrite(m_path); !cleared) {
        Diagnostics::print(Diagnostics::reminders(), QStringLiteral("Reminders: could not save:"), cleared.error());
        return cleared.failure();
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), qint64(out.size())) != qint64(out.size())
        || !WriteError::commitWhole(file)) {
        const QString error = WriteError::describe(m_path, qint64(out.size()), file.errorString());
        Diagnostics::print(Diagnostics::reminders(), QStringLiteral("Reminders: could not save:"), error);
        return Failure{tr("The reminders could not be saved in “%1”: %2.")
                           .arg(MessageText::quoted(QFileInfo(m_path).fileName()), MessageText::oneLine(error, 100))};
    }
    return {};
}

#include "moc_DesktopReminderCenter.cpp"
