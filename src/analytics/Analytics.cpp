/*
 * Records usage events, keeps them in a queue that survives restarts and uploads them in batches.
 * track() turns values into text, record() stamps the event and appends it to m_pending, save()
 * writes the queue on the single worker thread, and flush() posts the oldest events from the
 * thread the object lives on. An event leaves the queue when its batch is confirmed, when the
 * queue overflows or when the queue is cleared. m_mutex guards the queue, session and in-flight
 * flag, and callbacks and signals run outside it. Focus changes drive sessions and uploads.
 */
#include "Analytics.h"

#include "ABManager.h"
#include "AppPaths.h"
#include "Clock.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "Json.h"
#include "PreferenceKeys.h"
#include "Preferences.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSet>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <memory>

namespace {

QString newID()
{
    return Json::uuidText(QUuid::createUuid());
}

// Shortest text that reads back to the same double: plain decimals in the everyday range, exponent form
// for the very large and very small, "inf"/"nan" as such.
QString floatingText(double d)
{
    if (!std::isfinite(d))
        return std::isnan(d) ? QStringLiteral("nan") : (d < 0 ? QStringLiteral("-inf") : QStringLiteral("inf"));
    const double magnitude = std::fabs(d);
    // Zero is excluded because it would otherwise count as very small; it ends up as "0.0". 0.0001
    // still gets plain decimals, 0.00005 the exponent form.
    if (d != 0 && (magnitude < 1e-4 || magnitude > 0x1.0p54))
        return QString::number(d, 'e', QLocale::FloatingPointShortest);
    QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
    // Keeps a whole double apart from an integer: 3.0 becomes "3.0", while the integer 3 stays
    // "3".
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// Keeps the milliseconds as a fraction, so 1500 ms becomes 1.5; decode() multiplies and rounds to
// get the same millisecond back.
double unixSeconds(const QDateTime &when)
{
    return double(when.toMSecsSinceEpoch()) / 1000.0;
}

// Used for the queue file as well as the upload. decode() requires each of these keys, so renaming
// one here alone would make saved queues unreadable.
Json::Value eventValue(const Analytics::Event &e)
{
    Json::Value props = Json::Value::object();
    for (auto it = e.props.constBegin(); it != e.props.constEnd(); ++it)
        props.insert(it.key(), it.value());
    Json::Value variants = Json::Value::object();
    for (auto it = e.variants.constBegin(); it != e.variants.constEnd(); ++it)
        variants.insert(it.key(), it.value());
    Json::Value v = Json::Value::object();
    v.insert(QStringLiteral("id"), e.id)
        .insert(QStringLiteral("name"), e.name)
        .insert(QStringLiteral("ts"), unixSeconds(e.ts))
        .insert(QStringLiteral("session"), e.session)
        .insert(QStringLiteral("install"), e.install)
        .insert(QStringLiteral("props"), std::move(props))
        .insert(QStringLiteral("variants"), std::move(variants))
        .insert(QStringLiteral("appVersion"), e.appVersion)
        .insert(QStringLiteral("os"), e.os)
        .insert(QStringLiteral("mode"), e.mode);
    return v;
}

Json::Value eventsArray(const QList<Analytics::Event> &events)
{
    Json::Value array = Json::Value::array();
    for (const Analytics::Event &e : events)
        array.append(eventValue(e));
    return array;
}

} // namespace

Analytics &Analytics::shared()
{
    // Never destroyed: quitting ends it through finishForQuit(), and a static destructor would run after
    // the application object is gone.
    static Analytics *instance = [] {
        Setup setup;
        setup.prefs = &Preferences::shared();
        setup.flags = &ABManager::shared();
        setup.service = ABConfig::current();
        setup.queueFile = defaultQueueFile();
        setup.appVersion = appVersionText(QCoreApplication::applicationVersion(),
                                          QStringLiteral(LUMORET_BUILD_VERSION));
        return new Analytics(std::move(setup));
    }();
    return *instance;
}

QString Analytics::defaultQueueFile()
{
    return FilePaths::joined(AppPaths::dataFolder(), QStringLiteral("analytics-queue.json"));
}

QString Analytics::appVersionText(const QString &shortVersion, const QString &buildVersion)
{
    // Stands in for an empty part: "1.2" without a build number gives "1.2 (?)".
    const QString q = QStringLiteral("?");
    return (shortVersion.isEmpty() ? q : shortVersion) + QStringLiteral(" (")
           + (buildVersion.isEmpty() ? q : buildVersion) + QLatin1Char(')');
}

Analytics::Analytics(Setup setup, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_os(QSysInfo::prettyProductName()), m_sessionID(newID())
{
    // One thread runs the jobs one after another, so the queue file has a single writer and
    // m_queueRead needs no lock.
    m_io.setMaxThreadCount(1);
    m_io.setObjectName(QStringLiteral("lumoret.analytics"));
    QDir().mkpath(QFileInfo(m_setup.queueFile).absolutePath());
}

Analytics::~Analytics()
{
    if (m_reply)
        m_reply->abort();
    // The jobs use this object, so they must end before its members go.
    m_io.waitForDone();
}

void Analytics::start()
{
    if (m_started)
        return;
    m_started = true;
    // Read on the worker so that start-up does not wait for the disk. A save that ran earlier may
    // already have read the file, hence the check.
    m_io.start([this] {
        if (!m_queueRead)
            loadQueueFile();
    });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { onApplicationStateChanged(int(state)); });
        // If the application is already active no change signal will come for it, so the first
        // activation is delivered by hand, queued until the event loop runs.
        if (app->applicationState() == Qt::ApplicationActive)
            QMetaObject::invokeMethod(this, [this] { onApplicationStateChanged(Qt::ApplicationActive); },
                                      Qt::QueuedConnection);
    }
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { finishForQuit(3000); });
}

void Analytics::onApplicationStateChanged(int state)
{
    // Desktop "background": no window of ours has focus.
    const bool active = state == Qt::ApplicationActive;
    // Several states count as not active. Going from inactive to hidden, for example, ends here
    // and does not report a second "foreground_end".
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        becameActive();
    else
        enteredBackground();
}

QString Analytics::text(const QVariant &value)
{
    // Chosen by the stored type, so numbers are formatted here and not by QVariant's own
    // conversion.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return floatingText(value.toDouble());
    case QMetaType::QString:
        return value.toString();
    default:
        break;
    }
    if (value.canConvert<QString>())
        return value.toString();
    // Reached by types without a text form, which are recorded by type name; an invalid variant
    // has none and becomes "nil".
    return QString::fromLatin1(value.typeName() ? value.typeName() : "nil");
}

// Asked when an event is recorded and again before each batch, so opting out also holds back
// events already queued. They are not deleted.
bool Analytics::isEnabled() const
{
    if (!m_setup.service.isConfigured() || !m_setup.prefs || !m_setup.flags)
        return false;
    const Preferences &prefs = *m_setup.prefs;
    if (prefs.flag(QLatin1String(OptOutKey)))
        return false;
    if (prefs.text(QLatin1String(PreferenceKeys::LibraryMode.text)) == QLatin1String("simple"))
        return false;
    if (prefs.flag(QLatin1String(DebugModeKey)))
        return false;
    const auto config = m_setup.flags ? m_setup.flags->cachedConfig() : std::nullopt;
    // Only a stored, explicit false switches tracking off; with no cached configuration, or none
    // that mentions tracking, it stays on.
    return !(config && config->trackingEnabled == false);
}

void Analytics::setLibraryModeReader(std::function<QString(const Preferences &)> reader)
{
    QMutexLocker lock(&m_mutex);
    m_libraryMode = std::move(reader);
}

void Analytics::track(const QString &name, const QVariantMap &props)
{
    // Turned to text on the caller's thread, so nothing of the caller's is shared with the queue.
    QMap<QString, QString> texts;
    for (auto it = props.constBegin(); it != props.constEnd(); ++it)
        texts.insert(it.key(), text(it.value()));
    record(name, texts);
}

void Analytics::record(const QString &name, const QMap<QString, QString> &props)
{
    if (!isEnabled())
        return;
    Event event;
    event.id = newID();
    event.name = name;
    event.ts = Clock::current().now();
    event.install = m_setup.flags->installID();
    event.props = props;
    event.variants = m_setup.flags->variantsSnapshot();
    event.appVersion = m_setup.appVersion;
    event.os = m_os;
    std::function<QString(const Preferences &)> readMode;
    {
        QMutexLocker lock(&m_mutex);
        // Copied under the lock and called outside it, since a reader that came back into this
        // object would otherwise wait for a mutex its own thread holds.
        readMode = m_libraryMode;
    }
    event.mode = readMode ? readMode(*m_setup.prefs) : PreferenceKeys::LibraryMode.read(*m_setup.prefs);
    bool reachedThreshold = false;
    {
        QMutexLocker lock(&m_mutex);
        // Read under the same lock as the append, so the session cannot change between the two.
        event.session = m_sessionID;
        // The queue keeps the newest events only.
        if (m_pending.size() >= MaxPending)
            m_pending.remove(0, m_pending.size() - MaxPending + 1);
        m_pending.append(std::move(event));
        // True for each event recorded while the queue is at or above the threshold, not just for
        // the one that reaches it; flush() turns away the extra calls while a batch is out.
        reachedThreshold = m_pending.size() >= FlushThreshold;
    }
    scheduleSave();
    // Recording may happen on another thread, but the network manager belongs to this object's
    // thread, so the upload is posted there.
    if (reachedThreshold)
        QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

void Analytics::scheduleSave()
{
    // Many events in a row cost one write: the writer takes the queue as it is when it runs.
    if (!m_saveQueued.exchange(true))
        m_io.start([this] { save(); });
}

void Analytics::save()
{
    // Cleared before the snapshot is taken. An event appended after the snapshot then finds the
    // flag down and queues another save; clearing it later could leave that event unwritten.
    m_saveQueued = false;
    // The previous launch's events have to be merged first, or this write would replace them with
    // the new ones alone.
    if (!m_queueRead)
        loadQueueFile();
    QList<Event> snapshot;
    {
        QMutexLocker lock(&m_mutex);
        // Only the copy is made under the lock, so recording does not wait for encoding or for the
        // disk.
        snapshot = m_pending;
    }
    const auto bytes = eventsArray(snapshot).compact();
    if (!bytes)
        return;
    if (const Result<QString> cleared = FilePaths::clearForWrite(m_setup.queueFile); !cleared) {
        Diagnostics::print(Diagnostics::analytics(), QStringLiteral("Couldn't write the analytics queue:"), cleared.error());
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the earlier queue in place.
    QSaveFile file(m_setup.queueFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !WriteError::commitWhole(file))
        Diagnostics::print(Diagnostics::analytics(), QStringLiteral("Couldn't write the analytics queue:"), file.errorString());
}

// Waits for every job of the worker, the first read included. Calling it from one of those jobs
// would wait for itself.
void Analytics::waitForWrites()
{
    m_io.waitForDone();
}

QString Analytics::sessionID() const
{
    QMutexLocker lock(&m_mutex);
    return m_sessionID;
}

bool Analytics::inFlight() const
{
    QMutexLocker lock(&m_mutex);
    return m_inFlight;
}

QList<Analytics::Event> Analytics::recordedEvents() const
{
    QMutexLocker lock(&m_mutex);
    return m_pending;
}

void Analytics::clearRecordedEvents()
{
    {
        QMutexLocker lock(&m_mutex);
        m_pending.clear();
    }
    // Rewrites the file too, so the cleared events do not come back at the next launch.
    scheduleSave();
}

// Sends the oldest batch and goes on, through applyFlushResult(), until the queue is empty or a
// batch fails. It has to run on this object's thread. `done` is also called when nothing is sent;
// with another batch already out it is called at once, without waiting for that batch.
void Analytics::flush(std::function<void()> done)
{
    auto finish = [&done] {
        if (done)
            done();
    };
    if (!isEnabled())
        return finish();
    QList<Event> batch;
    {
        QMutexLocker lock(&m_mutex);
        if (m_inFlight || m_pending.isEmpty()) {
            // Released by hand because `done` may call accessors that take the same mutex.
            lock.unlock();
            return finish();
        }
        // A copy: the events stay in m_pending until the service confirms them, so a failure or a
        // quit does not lose them.
        batch = m_pending.mid(0, std::min(m_pending.size(), BatchSize));
        m_inFlight = true;
    }
    // Identifiers and not positions, because the size limit may remove events from the front while
    // the request is out.
    QStringList ids;
    for (const Event &e : batch)
        ids << e.id;
    Json::Value body = Json::Value::object();
    body.insert(QStringLiteral("events"), eventsArray(batch));

    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_setup.service.endpoint(QStringLiteral("ingest")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("x-app-key", m_setup.service.ingestKey.toLatin1());
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_network->post(request, body.compact().valueOr(QByteArray()));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, ids, done = std::move(done)]() mutable {
        reply->deleteLater();
        // Without an HTTP answer this is 0, which falls outside the accepted range.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
        applyFlushResult(ids, ok, std::move(done));
    });
}

void Analytics::applyFlushResult(const QStringList &ids, bool ok, std::function<void()> done)
{
    bool more = false;
    {
        QMutexLocker lock(&m_mutex);
        // Has to be cleared before the flush() further down, which would otherwise take this batch
        // for one still out and stop.
        m_inFlight = false;
        if (ok) {
            // By identifier: events recorded while the request was out stay.
            const QSet<QString> sent(ids.cbegin(), ids.cend());
            m_pending.removeIf([&sent](const Event &e) { return sent.contains(e.id); });
            more = !m_pending.isEmpty();
        }
    }
    emit uploadFinished(ok);
    // A failed batch leaves the queue as it was, so there is nothing new to write.
    if (ok)
        scheduleSave();
    // Two and a half batches go out as three requests, with `done` called after the third. After a
    // failure the rest waits for a later flush() instead of being retried at once.
    if (ok && more)
        flush(std::move(done));
    else if (done)
        done();
}

void Analytics::becameActive()
{
    const QDateTime now = Clock::current().now();
    bool newSession = false;
    {
        QMutexLocker lock(&m_mutex);
        m_activeSince = now;
        // The first activation of the process has no earlier background and starts a session.
        // After that the gap must be longer than the limit; one of exactly SessionGapSeconds keeps
        // the session.
        newSession = !m_lastBackground || m_lastBackground->msecsTo(now) > SessionGapSeconds * 1000;
        if (newSession)
            m_sessionID = newID();
    }
    // Called after the identifier is replaced, so the event belongs to the new session, and after
    // the lock is released, because record() takes it too.
    if (newSession)
        record(QStringLiteral("session_start"), {});
    flush();
}

void Analytics::enteredBackground(std::function<void()> done)
{
    const QDateTime now = Clock::current().now();
    qint64 seconds = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Whole seconds, cut off and not rounded: 12,900 ms gives 12. A clock set back in between
        // would give a negative span, which counts as 0.
        if (m_activeSince)
            seconds = std::max<qint64>(0, m_activeSince->msecsTo(now) / 1000);
        m_activeSince.reset();
        m_lastBackground = now;
    }
    // Recorded before the flush so that it can go out with this upload.
    record(QStringLiteral("foreground_end"), {{QStringLiteral("seconds"), QString::number(seconds)}});
    flush(std::move(done));
}

// Blocks for up to msecs while a local event loop lets the last upload proceed, then waits for the
// queue file. The limit covers all the batches together, not each one.
void Analytics::finishForQuit(int msecs)
{
    QEventLoop loop;
    // Shared, so a completion that comes after the wait gave up touches nothing of this frame.
    auto finished = std::make_shared<bool>(false);
    QPointer<QEventLoop> waiting(&loop);
    auto done = [finished, waiting] {
        *finished = true;
        if (waiting)
            waiting->quit();
    };
    // Tied to the loop, so the timer does nothing once this call has returned.
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    // Quitting from the background has already said "foreground_end".
    if (m_active) {
        // Set first, so a focus change arriving while the loop runs is not reported as a second
        // "foreground_end".
        m_active = false;
        enteredBackground(done);
    } else {
        flush(done);
    }
    // With nothing to send `done` has already run, and a quit() before exec() has no effect;
    // entering the loop would then sit out the whole time limit.
    if (!*finished)
        loop.exec();
    if (!*finished && m_reply)
        m_reply->abort(); // the batch stays queued for the next launch
    // Comes last because a batch confirmed above has scheduled a save, which has to reach the disk
    // before the process ends.
    waitForWrites();
}

void Analytics::loadQueueFile()
{
    // Set before anything can fail, so the file is read once per process whatever the outcome.
    m_queueRead = true;
    if (!QFileInfo::exists(m_setup.queueFile))
        return;
    std::optional<QList<Event>> events;
    // A file that cannot be read within the size limit leaves events empty and is set aside like
    // one that does not decode.
    if (const Result<QByteArray> bytes = FilePaths::readRegular(m_setup.queueFile, MaxQueueFileBytes))
        events = decode(*bytes);
    if (!events) {
        // Kept for whoever wants to look, and never overwritten by the next recording or a later bad file.
        const QString base = m_setup.queueFile + QStringLiteral(".unreadable");
        QString aside = base;
        // Looks for the first free name: ".unreadable", then ".unreadable.2", ".unreadable.3" and
        // so on.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = base + QLatin1Char('.') + QString::number(n);
        if (QFile::rename(m_setup.queueFile, aside))
            Diagnostics::print(Diagnostics::analytics(), QStringLiteral("Unreadable analytics queue set aside:"), aside);
        else
            Diagnostics::print(Diagnostics::analytics(), QStringLiteral("Unreadable analytics queue could not be set aside:"), m_setup.queueFile);
        return;
    }
    QMutexLocker lock(&m_mutex);
    // An event recorded before this read may already have been written to the file: keep it once.
    QSet<QString> pendingIds;
    for (const Event &event : std::as_const(m_pending))
        pendingIds.insert(event.id);
    // Events from the file come first because they are older. With A, B, C in the file and C, D
    // pending the result is A, B, C, D.
    QList<Event> merged;
    for (const Event &event : std::as_const(*events))
        if (!pendingIds.contains(event.id))
            merged.append(event);
    merged.append(m_pending);
    // Cuts from the front, so the oldest events go, as in record().
    if (merged.size() > MaxPending)
        merged.remove(0, merged.size() - MaxPending);
    m_pending = std::move(merged);
}

QByteArray Analytics::encode(const QList<Event> &events)
{
    return eventsArray(events).compact().valueOr(QByteArrayLiteral("[]"));
}

// All or nothing: one malformed event rejects the whole array, and loadQueueFile() then sets the
// file aside instead of dropping that event.
std::optional<QList<Analytics::Event>> Analytics::decode(const QByteArray &bytes)
{
    const auto array = Json::parseArray(bytes);
    if (!array.ok())
        return std::nullopt;
    QList<Event> events;
    events.reserve(array.value().size());
    for (const QJsonValue &item : array.value()) {
        if (!item.isObject())
            return std::nullopt;
        Json::Reader r(item.toObject());
        Event e;
        e.id = r.requiredString(QStringLiteral("id"));
        e.name = r.requiredString(QStringLiteral("name"));
        const double ts = r.requiredDouble(QStringLiteral("ts"));
        e.session = r.requiredString(QStringLiteral("session"));
        e.install = r.requiredString(QStringLiteral("install"));
        const QJsonObject props = r.requiredObject(QStringLiteral("props"));
        const QJsonObject variants = r.requiredObject(QStringLiteral("variants"));
        e.appVersion = r.requiredString(QStringLiteral("appVersion"));
        e.os = r.requiredString(QStringLiteral("os"));
        e.mode = r.requiredString(QStringLiteral("mode"));
        // Checked before the conversion below, since rounding a value that is not finite to an
        // integer has no defined result.
        if (!r.ok() || !std::isfinite(ts))
            return std::nullopt;
        e.ts = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ts * 1000.0)), Qt::UTC);
        for (auto it = props.constBegin(); it != props.constEnd(); ++it) {
            // Properties must be strings, which is how track() stores them; a bare number here
            // means the file was not written by encode() or save().
            if (!it->isString())
                return std::nullopt;
            e.props.insert(it.key(), it->toString());
        }
        for (auto it = variants.constBegin(); it != variants.constEnd(); ++it) {
            if (!it->isBool())
                return std::nullopt;
            e.variants.insert(it.key(), it->toBool());
        }
        events.append(std::move(e));
    }
    return events;
}

#include "moc_Analytics.cpp"
