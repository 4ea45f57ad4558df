// DNS-SD discovery through the Avahi daemon, driven from the Qt event loop: the client's poll interface is
// served by socket notifiers and timers, so every callback arrives on the thread of the objects.
#include "PeerTransportDiscovery.h"

#include "LateLibrary.h"
#include "PeerIdentity.h"
#include "PeerTransportWire.h"

#include <QLibrary>
#include <QSocketNotifier>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

// Publishes one service and browses for others over DNS-SD, with Avahi's client library loaded at
// run time and its polling mapped onto Qt notifiers and timers. The factory at the end loads the
// function table and connects to the daemon before it hands out an object, so the rest uses both
// without checking. Publishing waits until the client is running; a state callback finishes it if
// that comes later. Browsing counts sightings of each instance, starts a resolver for each one,
// and reports a peer once, from the first resolver answer that passes the checks. Errors inside
// callbacks surface through the failed signal.
struct AvahiWatch
{
    int fd = -1;
    AvahiWatchCallback callback = nullptr;
    void *userdata = nullptr;
    // Set just before the callback runs, so that watchGetEvents() can answer from inside it.
    AvahiWatchEvent last = AvahiWatchEvent(0);
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
};

// Avahi's headers only declare this name and AvahiWatch, at global scope, and leave their content
// to whoever implements the poll interface; inside the namespace below they would be different
// types.
struct AvahiTimeout
{
    AvahiTimeoutCallback callback = nullptr;
    void *userdata = nullptr;
    QTimer *timer = nullptr;
};

namespace {

// avahi-client is opened when discovery first starts, not at start-up; create() fails without it as it does
// without the daemon.
struct AvahiApi
{
    // decltype takes each signature from the Avahi headers without referring to the symbol itself,
    // so nothing here needs the library at link time.
    decltype(&::avahi_address_snprint) address_snprint = nullptr;
    decltype(&::avahi_age) age = nullptr;
    decltype(&::avahi_client_errno) client_errno = nullptr;
    decltype(&::avahi_client_free) client_free = nullptr;
    decltype(&::avahi_client_get_state) client_get_state = nullptr;
    decltype(&::avahi_client_new) client_new = nullptr;
    decltype(&::avahi_entry_group_add_service_strlst) entry_group_add_service_strlst = nullptr;
    decltype(&::avahi_entry_group_commit) entry_group_commit = nullptr;
    decltype(&::avahi_entry_group_free) entry_group_free = nullptr;
    decltype(&::avahi_entry_group_new) entry_group_new = nullptr;
    decltype(&::avahi_free) free = nullptr;
    decltype(&::avahi_service_browser_free) service_browser_free = nullptr;
    decltype(&::avahi_service_browser_new) service_browser_new = nullptr;
    decltype(&::avahi_service_resolver_free) service_resolver_free = nullptr;
    decltype(&::avahi_service_resolver_new) service_resolver_new = nullptr;
    decltype(&::avahi_strerror) strerror = nullptr;
    decltype(&::avahi_string_list_add_pair) string_list_add_pair = nullptr;
    decltype(&::avahi_string_list_free) string_list_free = nullptr;
    decltype(&::avahi_string_list_get_next) string_list_get_next = nullptr;
    decltype(&::avahi_string_list_get_pair) string_list_get_pair = nullptr;

    // Runs the loading once per process and keeps its result, failure included: after a null the
    // library is not tried again.
    static const AvahiApi *load()
    {
        static const AvahiApi *const loaded = [] {
            auto a = std::make_unique<AvahiApi>();
            // The QLibrary object goes out of scope here, but its destructor does not unload the
            // library, so the bound pointers stay valid.
            QLibrary library(QStringLiteral("avahi-client"), 3);
            using LateLibrary::bind;
            // The chain stops at the first symbol that cannot be bound; the half-filled table is
            // then freed with its unique_ptr.
            const bool ok = library.load()
                            && bind(library, a->address_snprint, "avahi_address_snprint")
                            && bind(library, a->age, "avahi_age")
                            && bind(library, a->client_errno, "avahi_client_errno")
                            && bind(library, a->client_free, "avahi_client_free")
                            && bind(library, a->client_get_state, "avahi_client_get_state")
                            && bind(library, a->client_new, "avahi_client_new")
                            && bind(library, a->entry_group_add_service_strlst, "avahi_entry_group_add_service_strlst")
                            && bind(library, a->entry_group_commit, "avahi_entry_group_commit")
                            && bind(library, a->entry_group_free, "avahi_entry_group_free")
                            && bind(library, a->entry_group_new, "avahi_entry_group_new")
                            && bind(library, a->free, "avahi_free")
                            && bind(library, a->service_browser_free, "avahi_service_browser_free")
                            && bind(library, a->service_browser_new, "avahi_service_browser_new")
                            && bind(library, a->service_resolver_free, "avahi_service_resolver_free")
                            && bind(library, a->service_resolver_new, "avahi_service_resolver_new")
                            && bind(library, a->strerror, "avahi_strerror")
                            && bind(library, a->string_list_add_pair, "avahi_string_list_add_pair")
                            && bind(library, a->string_list_free, "avahi_string_list_free")
                            && bind(library, a->string_list_get_next, "avahi_string_list_get_next")
                            && bind(library, a->string_list_get_pair, "avahi_string_list_get_pair");
            // Released and never deleted: the table has to outlive every discovery object and
            // every callback.
            return ok ? a.release() : nullptr;
        }();
        return loaded;
    }
};

// Set by create() before an AvahiDiscovery exists; the poll functions, callbacks and destructor
// use it unchecked.
const AvahiApi *api = nullptr;

const QString NameKey = QStringLiteral("name");
// The advertiser's long-term public key, base64.
const QString KeyKey = QStringLiteral("pk");

void watchUpdate(AvahiWatch *w, AvahiWatchEvent events)
{
    w->read->setEnabled(events & AVAHI_WATCH_IN);
    w->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void *userdata)
{
    auto *w = new AvahiWatch;
    w->fd = fd;
    w->callback = callback;
    w->userdata = userdata;
    // A QSocketNotifier watches for one kind of event, so each descriptor gets a pair.
    w->read = new QSocketNotifier(fd, QSocketNotifier::Read);
    w->write = new QSocketNotifier(fd, QSocketNotifier::Write);
    // The callback may free the watch: nothing touches it afterwards.
    QObject::connect(w->read, &QSocketNotifier::activated, w->read, [w] {
        w->last = AVAHI_WATCH_IN;
        w->callback(w, w->fd, AVAHI_WATCH_IN, w->userdata);
    });
    QObject::connect(w->write, &QSocketNotifier::activated, w->write, [w] {
        w->last = AVAHI_WATCH_OUT;
        w->callback(w, w->fd, AVAHI_WATCH_OUT, w->userdata);
    });
    // Notifiers start out enabled; this turns off the ones the client did not ask for.
    watchUpdate(w, events);
    return w;
}

AvahiWatchEvent watchGetEvents(AvahiWatch *w)
{
    return w->last;
}

// Often reached from inside the watch's own callback, while a notifier is still emitting. The
// notifiers are therefore disabled at once and deleted later, whereas the watch itself can go now
// because no further activation will read it.
void watchFree(AvahiWatch *w)
{
    w->read->setEnabled(false);
    w->write->setEnabled(false);
    w->read->deleteLater();
    w->write->deleteLater();
    delete w;
}

// Arms or rearms the timer for an absolute time; a null time disarms it but keeps the timeout for
// later use.
void timeoutUpdate(AvahiTimeout *t, const struct timeval *tv)
{
    if (!tv) {
        t->timer->stop();
        return;
    }
    // avahi_age() is now minus the given time in microseconds, so a future time is negative and
    // the sign is turned. A time 1.5 s ahead gives an age of -1500000, a wait of 1500000 and a
    // timer of 1500 ms. A time already past is clamped to 0 and fires on the next pass of the
    // event loop; the upper bound of one day, 86400000 ms, keeps the value within int.
    const AvahiUsec wait = -api->age(tv);
    t->timer->start(int(std::clamp<AvahiUsec>(wait / 1000, 0, 24 * 3600 * 1000)));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *tv, AvahiTimeoutCallback callback, void *userdata)
{
    auto *t = new AvahiTimeout;
    t->callback = callback;
    t->userdata = userdata;
    t->timer = new QTimer;
    // A timeout fires once per arming; the client calls timeoutUpdate() to have it again.
    t->timer->setSingleShot(true);
    QObject::connect(t->timer, &QTimer::timeout, t->timer, [t] { t->callback(t, t->userdata); });
    timeoutUpdate(t, tv);
    return t;
}

// May run from the timeout's own callback, so the timer is deleted later, as the notifiers are in
// watchFree().
void timeoutFree(AvahiTimeout *t)
{
    t->timer->stop();
    t->timer->deleteLater();
    delete t;
}

// The client keeps this pointer, so the table is static; it holds no state and can serve several
// clients.
const AvahiPoll *qtPoll()
{
    static const AvahiPoll poll = [] {
        AvahiPoll p{};
        p.watch_new = watchNew;
        p.watch_update = watchUpdate;
        p.watch_get_events = watchGetEvents;
        p.watch_free = watchFree;
        p.timeout_new = timeoutNew;
        p.timeout_update = timeoutUpdate;
        p.timeout_free = timeoutFree;
        return p;
    }();
    return &poll;
}

// Turns "chat" into "_chat._tcp"; resolved() undoes it.
QByteArray dnsType(const QString &serviceType)
{
    return "_" + serviceType.toUtf8() + "._tcp";
}

class AvahiDiscovery : public PeerDiscovery
{
public:
    // The group and the browser are freed before the client, because freeing the client frees
    // whatever still belongs to it and would leave those pointers dangling. Resolvers still under
    // way go with the client.
    ~AvahiDiscovery() override
    {
        withdraw();
        stopBrowsing();
        if (m_client)
            api->client_free(m_client);
    }

    // Must succeed before any other call. With no flags set, the client is refused when the daemon
    // is not running, rather than waiting for it.
    bool connectDaemon()
    {
        int error = 0;
        m_client = api->client_new(qtPoll(), AvahiClientFlags(0), &AvahiDiscovery::clientChanged, this, &error);
        return m_client != nullptr;
    }

    QString backendName() const override { return QStringLiteral("Avahi"); }
    QHostAddress listenAddress() const override { return QHostAddress(QHostAddress::Any); }

    // Replaces an earlier publication. Success only means the request was taken: registration may
    // still wait for the running state, and its errors arrive through failed().
    Result<void> publish(const PeerServiceRecord &record) override
    {
        withdraw();
        m_record = record;
        // Set before the state is looked at, so that clientChanged() registers the record if the
        // client is not running yet.
        m_publishing = true;
        if (api->client_get_state(m_client) == AVAHI_CLIENT_S_RUNNING)
            register_();
        return {};
    }

    // Freeing the group takes the service off the network; clearing the flag keeps a later state
    // change from registering it again.
    void withdraw() override
    {
        m_publishing = false;
        if (m_group)
            api->entry_group_free(m_group);
        m_group = nullptr;
    }

    // Starts from empty counts, since stopBrowsing() drops those of an earlier browse. The null
    // domain selects the daemon's default one.
    Result<void> browse(const QString &serviceType) override
    {
        stopBrowsing();
        m_browser = api->service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
            dnsType(serviceType).constData(), nullptr, AvahiLookupFlags(0), &AvahiDiscovery::browsed, this);
        if (!m_browser)
            return Failure{QString::fromUtf8(api->strerror(api->client_errno(m_client)))};
        return {};
    }

    // Emits no lost() for the peers it forgets. Resolvers still running are not cancelled;
    // resolved() ignores their answers once the sightings are gone.
    void stopBrowsing() override
    {
        if (m_browser)
            api->service_browser_free(m_browser);
        m_browser = nullptr;
        m_sightings.clear();
        m_reported.clear();
    }

private:
    static void clientChanged(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        // The check on the group keeps a repeated running state from registering the service
        // twice.
        if (state == AVAHI_CLIENT_S_RUNNING && self->m_publishing && !self->m_group) {
            self->m_client = client; // may run inside avahi_client_new, before it returned
            self->register_();
        } else if (state == AVAHI_CLIENT_FAILURE) {
            emit self->failed(QString::fromUtf8(api->strerror(api->client_errno(client))));
        }
    }

    static void groupChanged(AvahiEntryGroup *, AvahiEntryGroupState state, void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        if (state == AVAHI_ENTRY_GROUP_COLLISION || state == AVAHI_ENTRY_GROUP_FAILURE)
            emit self->failed(QString::fromUtf8(api->strerror(api->client_errno(self->m_client))));
    }

    // Expects a running client and no group: publish() withdraws first, and clientChanged()
    // checks.
    void register_()
    {
        m_group = api->entry_group_new(m_client, &AvahiDiscovery::groupChanged, this);
        if (!m_group) {
            emit failed(QString::fromUtf8(api->strerror(api->client_errno(m_client))));
            return;
        }
        // Each add copies its strings and returns the new head of the list, so the result has to
        // be carried on in txt.
        AvahiStringList *txt = api->string_list_add_pair(nullptr, "name", m_record.displayName.toUtf8().constData());
        txt = api->string_list_add_pair(txt, "pk", m_record.publicKey.toBase64().constData());
        for (auto it = m_record.info.begin(); it != m_record.info.end(); ++it) {
            // These two keys are already written from the record's own fields; an info entry of
            // the same name would send the key twice.
            if (it.key() != NameKey && it.key() != KeyKey)
                txt = api->string_list_add_pair(txt, it.key().toUtf8().constData(), it.value().toUtf8().constData());
        }
        // The null domain and host stand for the default domain and this machine's own host name.
        const int rc = api->entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
            AvahiPublishFlags(0), m_record.instanceId.toUtf8().constData(),
            dnsType(m_record.serviceType).constData(), nullptr, nullptr, m_record.port, txt);
        api->string_list_free(txt);
        // Nothing is announced before the commit, which is skipped if the service could not be
        // added.
        if (rc < 0 || api->entry_group_commit(m_group) < 0)
            emit failed(QString::fromUtf8(api->strerror(api->client_errno(m_client))));
    }

    static void browsed(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
        const char *name, const char *type, const char *domain, AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        if (event == AVAHI_BROWSER_FAILURE) {
            emit self->failed(QString::fromUtf8(api->strerror(api->client_errno(self->m_client))));
            return;
        }
        // The remaining events only mark progress of the browse and name no service.
        if (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE)
            return;
        const QString id = QString::fromUtf8(name);
        if (!PeerWire::isInstanceId(id))
            return;
        // One service shows up once per interface and protocol; it is lost when the last sighting goes.
        if (event == AVAHI_BROWSER_NEW) {
            // With one peer seen over IPv4 and IPv6 the count goes to 2; the first removal leaves
            // 1 and says nothing, the second reaches 0 and may emit lost().
            self->m_sightings[id] += 1;
            // The handle is not kept: resolved() receives it and frees it.
            api->service_resolver_new(self->m_client, interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
                AvahiLookupFlags(0), &AvahiDiscovery::resolved, self);
        } else if (self->m_sightings.contains(id) && --self->m_sightings[id] <= 0) {
            self->m_sightings.remove(id);
            // False for a peer that was never reported, so lost() only follows a found().
            if (self->m_reported.remove(id))
                emit self->lost(id);
        }
    }

    static void resolved(AvahiServiceResolver *resolver, AvahiIfIndex interface, AvahiProtocol,
        AvahiResolverEvent event,
        const char *name, const char *type, const char *, const char *, const AvahiAddress *address, uint16_t port,
        AvahiStringList *txt, AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        const QString id = QString::fromUtf8(name);
        // An answer may come after browsing stopped or the last sighting went, and several
        // sightings of one peer each bring one; only the first usable answer counts.
        if (event == AVAHI_RESOLVER_FOUND && self->m_browser && self->m_sightings.contains(id)
            && !self->m_reported.contains(id)) {
            PeerServiceRecord record;
            const QByteArray dns(type);
            // For "_chat._tcp" the dot is at 5, so mid(1, 4) gives "chat".
            record.serviceType = QString::fromUtf8(dns.mid(1, dns.indexOf('.') - 1));
            record.instanceId = id;
            char text[AVAHI_ADDRESS_STR_MAX];
            api->address_snprint(text, sizeof text, address);
            record.address = QHostAddress(QString::fromLatin1(text));
            // A link-local address means nothing without its interface, so the index becomes the
            // scope: fe80::1 seen on interface 3 gets scope "3".
            if (record.address.protocol() == QAbstractSocket::IPv6Protocol && record.address.isLinkLocal())
                record.address.setScopeId(QString::number(interface));
            record.port = port;
            for (AvahiStringList *l = txt; l; l = api->string_list_get_next(l)) {
                char *key = nullptr;
                char *value = nullptr;
                size_t size = 0;
                if (api->string_list_get_pair(l, &key, &value, &size) == 0) {
                    const QString k = QString::fromUtf8(key);
                    // The value is null for a key without an equals sign, which becomes an empty
                    // string here.
                    const QString v = value ? QString::fromUtf8(value, qsizetype(size)) : QString();
                    if (k == NameKey)
                        record.displayName = v;
                    else if (k == KeyKey)
                        record.publicKey = QByteArray::fromBase64(v.toLatin1());
                    else
                        record.info.insert(k, v);
                    // Both strings were allocated by Avahi and must go back through its own free.
                    api->free(key);
                    api->free(value);
                }
            }
            // A record that falls short is dropped without being marked as reported, so the answer
            // for another interface or protocol can still report the peer.
            if (PeerWire::isDisplayName(record.displayName) && PeerIdentity::isPublicKey(record.publicKey) && port != 0
                && !record.address.isNull()) {
                // Marked before the signal: a slot may call stopBrowsing(), and an insert after
                // that would leave a stale entry.
                self->m_reported.insert(id);
                emit self->found(record);
            }
        }
        // Reached on every path, since a resolver left alive would go on delivering updates.
        api->service_resolver_free(resolver);
    }

    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
    AvahiServiceBrowser *m_browser = nullptr;
    // Kept as a copy because registration may happen long after publish() returned.
    PeerServiceRecord m_record;
    bool m_publishing = false;
    // Live sightings per instance id; an entry is removed when its count reaches 0.
    QHash<QString, int> m_sightings;
    // Ids announced with found() and not yet lost; each also has an entry in m_sightings.
    QSet<QString> m_reported;
};

} // namespace

// Returns null when the library or the daemon is missing, and the caller has to cope with having
// no Avahi discovery.
std::unique_ptr<PeerDiscovery> PeerAvahi::create()
{
    api = AvahiApi::load();
    if (!api)
        return nullptr;
    auto discovery = std::make_unique<AvahiDiscovery>();
    if (!discovery->connectDaemon())
        return nullptr;
    return discovery;
}
