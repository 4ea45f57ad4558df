/*
 * Lets devices announce themselves, invite each other and then exchange messages and files over
 * one connection per peer. PeerAdvertiser publishes a record and listens; PeerBrowser turns
 * records it finds into PeerIds carrying the key and address that PeerSession::invite() dials. The
 * invitation waits in the advertiser's m_pending until answerInvitation() sends Accept and hands
 * the connection to the invitee's session through adopt(). From then on each side holds a Link in
 * state Connected, read by onMessage() and filled by pump(). Everything is driven by signals and
 * timers, and a listener may drop a link from inside a signal, so links are looked up again after
 * emitting.
 */
#include "PeerTransport.h"

#include "PeerTransportConnection.h"
#include "PeerTransportDiscovery.h"
#include "SaveLeftovers.h"
#include "TrustedDevices.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include "Diagnostics.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <sodium.h>

#include <tuple>
#include <utility>

namespace {


// Invitations of devices not known kept waiting for an answer at once; when full, a machine holding fewer than the
// busiest one takes the busiest one's newest unshown place, and anything else hears "busy" straight away.
constexpr int MaxPendingInvitations = 16;
// Resources one peer may be sending at once: one, so a peer holds at most one admitted file on our disk.
constexpr size_t MaxIncomingResources = 1;
// Refused resources whose chunks may still arrive; a peer that keeps offering more is dropped, since an
// honest one waits for the answer before offering the next.
constexpr qsizetype MaxRefusedResources = 16;
// An invitee never waits longer than this for the inviter, whatever time-out it announced.
constexpr quint32 MaxInvitationMs = 5 * 60 * 1000;
// Stands in when the caller of invite() gives a time-out of zero or less.
constexpr quint32 DefaultInvitationMs = 30 * 1000;
// How much a resource may queue for a peer before the next chunk is read from the file: a few chunks keep the
// link busy while the next is sealed, and a whole class receiving at once holds little more than its window each.
constexpr qint64 SendWindowBytes = 1024 * 1024;
// Least time between two progressChanged signals of one transfer while its chunks go out; the
// first report and the final 1.0 do not wait for it.
constexpr qint64 ProgressIntervalMs = 100;
// How long a connection to an advertiser may take to present its invitation.
constexpr int InviteWaitMs = 15000;

// A peer's name as this screen draws it: nothing invisible, so what is compared (nameAsRead) is what is seen;
// a name of nothing visible goes by "Lumoret", as an empty one does here.
QString nameAsShown(const QString &sent)
{
    // Cleaned first and fitted second, so the 63-byte limit is measured on the text that is really
    // shown. PeerSession compares the name in an Accept in this same form, so both ends of that
    // comparison must keep going through here.
    return PeerId::fitDisplayName(TrustedDevices::nameAsShown(sent));
}

// One to fifteen lower-case letters, digits or hyphens; an empty type fails. Both start() methods
// ask this before they create a discovery object, and answer a bad type with startFailed.
bool isServiceType(const QString &type)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9-]{1,15}$"));
    return pattern.match(type).hasMatch();
}

} // namespace

// --- PeerId

PeerId::PeerId(const QString &displayName) : m_displayName(fitDisplayName(displayName))
{
    // Four 32-bit words from the system's generator give 128 random bits, written as 32 hex
    // digits. Each PeerId built from a display name gets a new one, so two devices of the same
    // name stay distinct.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    m_instanceId = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

// Limits a name to 63 bytes of UTF-8, counting bytes and not characters. For example, 40 letters
// of two bytes each are 80 bytes: 31 letters (62 bytes) are kept, because the 32nd would make 64.
QString PeerId::fitDisplayName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Lumoret");
    if (name.toUtf8().size() <= 63)
        return name;
    // Cut between grapheme clusters so no character (nor an accent or emoji sequence) is split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    // The last boundary whose text still fits; it stays 0 when the very first cluster is already
    // over 63 bytes, and the default name is used then.
    qsizetype best = 0;
    // toNextBoundary() gives -1 past the end, which ends the loop.
    while (finder.toNextBoundary() > 0) {
        if (name.left(finder.position()).toUtf8().size() > 63)
            break;
        best = finder.position();
    }
    return best > 0 ? name.left(best) : QStringLiteral("Lumoret");
}

// --- PeerTransport

QString PeerTransport::backendName()
{
    // A discovery object is made once just to ask its name, and the answer is kept for later
    // calls, so asking again costs nothing.
    static const QString name = PeerDiscovery::create()->backendName();
    return name;
}

qint64 PeerTransport::maxDataBytes()
{
    // The same limit that send() and the context of invite() are held to, so callers can check a
    // message before handing it over.
    return PeerWire::MaxDataBytes;
}

// --- PeerAdvertiser

PeerAdvertiser::PeerAdvertiser(const PeerId &myPeer, const QMap<QString, QString> &discoveryInfo,
    const QString &serviceType, QObject *parent)
    : QObject(parent), m_myPeer(myPeer), m_discoveryInfo(discoveryInfo), m_serviceType(serviceType)
{
    // Lets the type travel through queued connections, which copy their arguments by registered
    // type.
    qRegisterMetaType<PeerInvitation>();
    m_codeClock.start();
    m_room = std::make_unique<PeerRoom>();
    m_roomClock.start();
}

PeerAdvertiser::~PeerAdvertiser()
{
    // Stops listening before the waiting inviters are told, so no new connection is taken while
    // the list is walked.
    stop();
    // Nobody said no to these: their inviters may try again.
    for (const Pending &p : std::as_const(m_pending)) {
        // The entry keeps only a guarded pointer: a connection that was deleted meanwhile reads as
        // null and is skipped.
        if (p.connection) {
            p.connection->send(PeerWire::Message::of(PeerWire::Kind::Busy));
            p.connection->close();
        }
    }
}

QString PeerAdvertiser::backendName() const
{
    // Before start() and after stop() there is no discovery object, so the name comes from the one
    // PeerTransport asked.
    return m_discovery ? m_discovery->backendName() : PeerTransport::backendName();
}

const PeerIdentity &PeerAdvertiser::identity() const
{
    // An identity set on this object wins; otherwise the one of this installation is used. The
    // published key and the handshakes both take it from here, so they agree.
    return m_identity.isNull() ? PeerIdentity::forThisInstall() : m_identity;
}

bool PeerAdvertiser::isAdvertising() const
{
    return m_server != nullptr;
}

// Does nothing while already listening. Failures found here are reported through a zero timer, so
// startFailed arrives after start() has returned and the caller has had time to connect to it.
void PeerAdvertiser::start()
{
    if (m_server)
        return;
    if (!isServiceType(m_serviceType) || m_myPeer.isNull()) {
        QTimer::singleShot(0, this, [this] { emit startFailed(tr("The service type or peer is not valid.")); });
        return;
    }
    m_discovery = PeerDiscovery::create();
    connect(m_discovery.get(), &PeerDiscovery::failed, this, &PeerAdvertiser::startFailed);
    m_server = new QTcpServer(this);
    m_server->setListenBacklogSize(PeerLimits::ListenBacklog);
    connect(m_server, &QTcpServer::newConnection, this, &PeerAdvertiser::incoming);
    // Port 0 lets the system choose a free port; the record below is filled in afterwards because
    // the number is known only once listening has begun.
    if (!m_server->listen(m_discovery->listenAddress(), 0)) {
        const QString error = m_server->errorString();
        // isAdvertising() and the guard at the top of start() both go by m_server, so it is
        // cleared for a failed attempt to be repeatable.
        delete m_server;
        m_server = nullptr;
        QTimer::singleShot(0, this, [this, error] { emit startFailed(error); });
        return;
    }
    PeerServiceRecord record;
    record.serviceType = m_serviceType;
    record.instanceId = m_myPeer.instanceId();
    record.displayName = m_myPeer.displayName();
    record.publicKey = identity().publicKey();
    record.info = m_discoveryInfo;
    // Loopback is published only when discovery listens there; in the other case the record
    // carries a null address.
    record.address = m_discovery->listenAddress() == QHostAddress(QHostAddress::LocalHost)
        ? QHostAddress(QHostAddress::LocalHost)
        : QHostAddress();
    record.port = m_server->serverPort();
    if (const auto published = m_discovery->publish(record); !published) {
        // The text is kept in a local for the delayed signal, while stop() takes down the listener
        // and the discovery, so a failed publication leaves nothing advertising.
        const QString error = published.error();
        stop();
        QTimer::singleShot(0, this, [this, error] { emit startFailed(error); });
    }
}

// Ends the announcement and the listening. m_pending is left as it is, so the id of an invitation
// already received can still be looked up by an answer.
void PeerAdvertiser::stop()
{
    if (m_discovery) {
        m_discovery->withdraw();
        // release() leaves the pointer null at once, so a following start() can make a new object
        // while the old one waits for the event loop to delete it.
        m_discovery.release()->deleteLater(); // may be stopping from inside its own signal
    }
    delete m_server;
    m_server = nullptr;
}

// Takes new connections in portions of PeerLimits::AcceptsPerTurn, so a burst of them cannot hold
// the event loop. Each socket is either refused or wrapped in a PeerConnection whose handlers wait
// for one Invite message.
void PeerAdvertiser::incoming()
{
    // The first call of a turn resets the count and books the next turn; further newConnection
    // signals before that timer fires share the same allowance. The timer then goes on with what
    // is still queued, since the server does not signal those again.
    if (!m_turnScheduled) {
        m_turnScheduled = true;
        m_takenThisTurn = 0;
        QTimer::singleShot(0, this, [this] {
            m_turnScheduled = false;
            // stop() may have run between the booking and the timer, so the server is checked
            // first.
            if (m_server && m_server->hasPendingConnections())
                incoming();
        });
    }
    while (m_takenThisTurn < PeerLimits::AcceptsPerTurn) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        ++m_takenThisTurn;
        // Read afresh for each socket, as the previous round may have added or closed one.
        // Connections adopted by a session have another parent and so no longer take up a slot
        // here.
        const QList<PeerConnection *> open = findChildren<PeerConnection *>(Qt::FindDirectChildrenOnly);
        const QHostAddress from = socket->peerAddress();
        const QByteArray machine = PeerConnection::machineOf(from);
        const qint64 now = m_roomClock.elapsed();
        // Counted in one pass: this runs for every connection taken, so a flood's cost stays linear.
        QHash<QByteArray, int> held;
        // A closed connection remains a child until it is deleted, so only open ones are counted.
        qsizetype openCount = 0;
        for (PeerConnection *c : open) {
            if (c->isOpen()) {
                ++held[PeerConnection::machineOf(c->peerAddress())];
                ++openCount;
            }
        }
        // Aborts the socket before any PeerConnection exists for it and records the loss against
        // its machine, which roomFor() weighs later. The caller must go on to the next socket
        // afterwards.
        const auto refuse = [&](const char *why) {
            qCDebug(Diagnostics::peers) << "refused a connection from" << from.toString() << why;
            m_room->lost(machine, now);
            socket->abort();
            socket->deleteLater();
        };
        // Tested before the total, so a machine at its own limit is refused without costing
        // another machine's idle connection its place. Connections with a waiting invitation count
        // here too.
        if (held.value(machine) >= PeerLimits::MaxConnectionsPerAddress) {
            refuse("over the per-address cap");
            continue;
        }
        if (openCount >= PeerLimits::MaxOpenConnections) {
            // All slots are taken: either one idle connection gives way or the newcomer is
            // refused.
            PeerConnection *idle = roomFor(open, machine, held, now);
            if (!idle) {
                refuse(": every slot holds an invitation or a handshake of a machine no busier");
                continue;
            }
            qCDebug(Diagnostics::peers) << "closed an idle connection from" << idle->peerAddress().toString()
                             << (idle->isSecure() ? "(proven)" : "(not proven)") << "to make room";
            // Booked as lost before closing: the entry is then gone from m_uninvited, so the
            // destroyed handler does not count the same loss a second time.
            settle(idle, true);
            idle->close();
            idle->deleteLater();
        }
        // The empty key means no particular peer is expected, unlike the dialling side, which
        // passes the advertised key. Who is calling is learned from peerKey() once an invitation
        // arrives.
        auto *connection = new PeerConnection(socket, PeerConnection::Role::Listener, identity(), {}, this);
        // Until it invites, its end counts against its machine.
        m_uninvited.insert(connection, machine);
        // By now the object is half destroyed, so the pointer serves only as the key into
        // m_uninvited and is not followed.
        connect(connection, &QObject::destroyed, this, [this, connection] { settle(connection, true); });
        // The m_pending entry is not erased here: a later answer still finds it and reports the
        // peer gone, and the next invitation to arrive clears it out.
        connect(connection, &PeerConnection::closed, this, [this, connection] {
            connection->deleteLater();
            withdraw(connection);
        });
        connect(connection, &PeerConnection::messageReceived, this,
            [this, connection](const PeerWire::Message &m) {
                // True when this connection has already invited, so a second message of whatever
                // kind ends it.
                const bool known = isWaiting(connection);
                if (known || m.kind != PeerWire::Kind::Invite) {
                    // Only an invitation may come before the answer; anything else is an uninvited peer.
                    connection->close();
                    connection->deleteLater();
                    if (known)
                        withdraw(connection);
                    return;
                }
                // It has invited, so its entry goes without counting a loss; from here its end
                // says nothing against its machine.
                settle(connection, false);
                // Invitations whose inviter is gone and that nobody answered make room first.
                m_pending.removeIf([](const Pending &p) { return !p.connection || !p.connection->isOpen(); });
                // A device whose key the user knows is never turned away for lack of room; others share the room
                // by machine, so no machine's invitations keep another's out.
                const bool knownDevice = m_knownKeys.contains(connection->peerKey());
                const QByteArray machine = PeerConnection::machineOf(connection->peerAddress());
                // For a known device makeRoomFor() is not even called, so nobody else's invitation
                // is pushed out for it.
                if (!knownDevice && !makeRoomFor(machine)) {
                    turnAway(connection);
                    return;
                }
                Pending pending;
                // Ids count upward and are not handed out again, so an answer to an old invitation
                // cannot hit a newer one.
                pending.invitation.id = m_nextInvitation++;
                // The name is the inviter's own claim, cleaned for display, while the key below is
                // taken from the connection and not from the message.
                pending.invitation.peer.m_displayName = nameAsShown(m.displayName);
                pending.invitation.peer.m_instanceId = m.instanceId;
                pending.invitation.peer.m_publicKey = connection->peerKey();
                pending.invitation.verificationCode = connection->verificationCode();
                // Keeps "no context" apart from an empty context, which the byte array alone could
                // not tell.
                if (m.hasContext)
                    pending.invitation.context = m.bytes;
                pending.connection = connection;
                pending.machine = machine;
                // Others come out no faster than a person reads them, per machine and per name as read from that
                // machine: a name's share is the machine's own, so other machines using it hold nobody back.
                if (!knownDevice)
                    pending.paceKeys = {"name\n" + machine + '\n'
                            + TrustedDevices::nameAsRead(pending.invitation.peer.displayName()).toUtf8(),
                        "machine\n" + machine};
                // A known device goes in with empty paceKeys. That emptiness is the mark used
                // elsewhere: it is not held back by the pace, does not count towards
                // MaxPendingInvitations, and has its code opened without queueing.
                m_pending.append(pending);
                // The announced time is capped, then a second is added so that the inviter's own
                // timer, started earlier with the same length, normally ends first. 30 000 ms
                // gives 31 s here; an announced ten minutes gives 301 s.
                QTimer::singleShot(std::min(m.number, MaxInvitationMs) + 1000, connection,
                    [self = QPointer(this), connection] {
                        if (!self || !self->isWaiting(connection))
                            return; // answered meanwhile
                        connection->close();
                        connection->deleteLater();
                        self->withdraw(connection);
                    });
                // Shows the new invitation at once if its pace allows, else sets the timer for it.
                letInvitationsIn();
            });
        // A peer that connects but never invites is not kept around, and one that proved its key is given a few
        // seconds more to invite.
        const auto closeUnlessInvited = [self = QPointer(this), connection] {
            // A connection is spared while its invitation waits here, or once a session has become
            // its parent.
            if (self && connection->parent() == self && !self->isWaiting(connection)) {
                connection->close();
                connection->deleteLater();
            }
        };
        // This timer and the one set on securing both stand; whichever runs out first with no
        // invitation waiting closes the connection.
        QTimer::singleShot(InviteWaitMs, connection, closeUnlessInvited);
        connect(connection, &PeerConnection::secured, connection,
            [connection, closeUnlessInvited] { QTimer::singleShot(PeerLimits::ProvenInviteWaitMs, connection, closeUnlessInvited); });
    }
}

// Full: room is made among the connections that hold no invitation (PeerRoom), of the heaviest machine first.
PeerConnection *PeerAdvertiser::roomFor(const QList<PeerConnection *> &open, const QByteArray &newcomer,
    const QHash<QByteArray, int> &held, qint64 now) const
{
    // idle and candidates are filled in step, so the index PeerRoom returns for one is valid for
    // the other.
    QList<PeerConnection *> idle;
    QList<PeerRoom::Held> candidates;
    for (PeerConnection *c : open) { // oldest first
        if (!c->isOpen() || isWaiting(c))
            continue;
        idle.append(c);
        // Silent means it has not introduced itself although it had the time to; a connection that
        // has just been opened is not held to that.
        const bool silent = !c->introduced() && c->hadTimeToSayHello();
        // Age is turned into the opening time on m_roomClock: at 50 000 ms, a connection 12 000 ms
        // old opened at 38 000. Losses are booked on the same clock, so the two can be compared.
        candidates.append(
            {PeerConnection::machineOf(c->peerAddress()), now - c->age(), silent, c->isSecure(), c->signedIn()});
    }
    // A negative index means that no candidate may be closed for this newcomer.
    const qsizetype chosen = m_room->choose(newcomer, candidates, held, now);
    return chosen < 0 ? nullptr : idle.at(chosen);
}

// Takes a connection off the list of those that have not invited, with or without a loss for its
// machine. It acts once per connection; later calls from the close and destroy paths find nothing.
void PeerAdvertiser::settle(PeerConnection *connection, bool lost)
{
    const auto it = m_uninvited.constFind(connection);
    if (it == m_uninvited.cend())
        return;
    if (lost)
        m_room->lost(it.value(), m_roomClock.elapsed());
    m_uninvited.erase(it);
}

// Shows the waiting invitations whose pace allows it and sets one timer for the soonest of the
// rest. Runs on each new invitation and again from that timer.
void PeerAdvertiser::letInvitationsIn()
{
    QList<PeerInvitation> ready;
    // -1 stands for "nobody has to wait", since a wait of 0 would be a real value.
    qint64 next = -1;
    for (Pending &p : m_pending) { // in arrival order, so each name's and machine's come out in turn
        if (p.shown || !p.connection || !p.connection->isOpen())
            continue;
        // Both the name's and the machine's allowance must be free; the longer wait of the two
        // counts.
        if (const qint64 wait = m_pace.waitMs(p.paceKeys); wait > 0) {
            next = next < 0 ? wait : std::min(next, wait);
            continue;
        }
        m_pace.take(p.paceKeys);
        // Set before the signal goes out: from here on makeRoomFor() leaves the invitation alone
        // and withdraw() announces its end.
        p.shown = true;
        ready.append(p.invitation);
    }
    if (next >= 0)
        runWithin(m_paceTimer, next, &PeerAdvertiser::letInvitationsIn);
    // Last: an answer given from the signal changes the list.
    for (const PeerInvitation &invitation : std::as_const(ready))
        emit invitationReceived(invitation);
}

// Makes sure step runs within ms, creating the timer on first use. The step is connected only
// then, so a given timer must be used with one step throughout.
void PeerAdvertiser::runWithin(QTimer *&timer, qint64 ms, void (PeerAdvertiser::*step)())
{
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, step);
    }
    // A timer due sooner is left alone: with 800 ms to go, a request for 300 restarts it and one
    // for 2 000 does not. The step works out the remaining waits itself, so running early does no
    // harm.
    if (!timer->isActive() || timer->remainingTime() > ms)
        timer->start(int(ms));
}

// A burst below 1 is raised to 1, or nothing would ever pass. A refill time of zero or less
// switches the pace off in both methods.
PeerAdvertiser::InvitationPace::InvitationPace(int burst, std::chrono::milliseconds refill)
    : m_burst(std::max(1, burst)), m_refillMs(refill.count())
{
    m_clock.start();
}

// Each key stores one time, the moment its allowance is full again. With burst 3 and refill 1 000
// ms, three takes at time 0 store 3 000; the wait is then 3 000 - 2 000 - 0 = 1 000 ms. After two
// takes it is 0, so the third passes at once.
qint64 PeerAdvertiser::InvitationPace::waitMs(const QList<QByteArray> &keys) const
{
    if (m_refillMs <= 0)
        return 0;
    const qint64 now = m_clock.elapsed();
    // Negative results mean allowance to spare and are lifted to 0; no keys at all also gives 0.
    qint64 wait = 0;
    for (const QByteArray &key : keys)
        wait = std::max(wait, m_emptyUntil.value(key, now) - (m_burst - 1) * m_refillMs - now);
    return wait;
}

// Uses up one place for each key without checking that there is one, so waitMs() has to be asked
// first.
void PeerAdvertiser::InvitationPace::take(const QList<QByteArray> &keys)
{
    if (m_refillMs <= 0)
        return;
    const qint64 now = m_clock.elapsed();
    // An entry whose time has passed reads the same as a missing one, because both count from now;
    // dropping it changes no wait.
    if (m_emptyUntil.size() > 4096) // a flood of names: those full again are as good as new
        m_emptyUntil.removeIf([now](const auto &entry) { return entry.value() <= now; });
    for (const QByteArray &key : keys)
        m_emptyUntil[key] = std::max(m_emptyUntil.value(key, now), now) + m_refillMs;
}

// True from the invitation's arrival until it is answered, turned away or cleared out, whether or
// not it has been shown and even if the connection has closed meanwhile.
bool PeerAdvertiser::isWaiting(PeerConnection *connection) const
{
    return std::any_of(m_pending.begin(), m_pending.end(),
        [connection](const Pending &p) { return p.connection == connection; });
}

// Tells the listener that an invitation it was shown has gone; one that was not shown yet ends
// unannounced. The entry itself stays in the list.
void PeerAdvertiser::withdraw(PeerConnection *connection)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
        [connection](const Pending &p) { return p.connection == connection; });
    if (it != m_pending.end() && it->shown)
        emit invitationWithdrawn(it->invitation.id);
}

// Answers whether one more invitation of an unknown device fits, turning away another machine's if
// need be.
bool PeerAdvertiser::makeRoomFor(const QByteArray &machine)
{
    const auto unknown = [](const Pending &p) { return !p.paceKeys.isEmpty(); };
    if (std::count_if(m_pending.begin(), m_pending.end(), unknown) < MaxPendingInvitations)
        return true;
    // Counts per machine, known devices left out, in the same way as the limit above.
    QHash<QByteArray, qsizetype> held;
    for (const Pending &p : std::as_const(m_pending))
        if (unknown(p))
            ++held[p.machine];
    // The newest unshown invitation of the busiest machine; one shown to a person is never taken back.
    qsizetype most = held.value(machine);
    // The newcomer's own count is the mark to beat, and an equal count is not enough. If the 16
    // places are held 9, 5 and 2 and the machine with 2 asks again, the one with 9 loses a place;
    // at 8 and 8 neither can displace the other.
    qsizetype victim = -1;
    // Walked from the end, so among a machine's invitations the newest is met first; an equal
    // count further on does not replace it.
    for (qsizetype i = m_pending.size() - 1; i >= 0; --i) {
        const Pending &p = m_pending.at(i);
        if (!unknown(p) || p.shown || held.value(p.machine) <= most)
            continue;
        // Raises the mark, so that only a machine holding still more can take over as the choice.
        most = held.value(p.machine);
        victim = i;
    }
    if (victim < 0)
        return false;
    // Taken off the list before it is turned away, so the closed handler finds no entry to
    // withdraw.
    const QPointer<PeerConnection> connection = m_pending.takeAt(victim).connection;
    qCDebug(Diagnostics::peers) << "made room for an invitation from another machine: busy to"
                                << (connection ? connection->peerAddress().toString() : QString());
    if (connection)
        turnAway(connection);
    // True even if the connection was already gone: the place is free either way.
    return true;
}

// Answers Busy rather than Decline. The inviter's session reports the two differently: Busy comes
// through invitationFailed with the advice to try again.
void PeerAdvertiser::turnAway(PeerConnection *connection)
{
    connection->send(PeerWire::Message::of(PeerWire::Kind::Busy));
    connection->close();
    connection->deleteLater();
}

// To be called when the invitation is really on the screen, since the time until its code opens
// runs from here. A repeated call keeps the first time and so does not delay the code.
void PeerAdvertiser::showInvitation(quint64 invitationId)
{
    for (Pending &p : m_pending) {
        if (p.invitation.id == invitationId && p.drawnAt < 0)
            p.drawnAt = m_codeClock.elapsed();
    }
    openSeenCodes();
}

// Opens the code of every invitation whose alert has been up long enough, those of devices not known at the pace
// of all of them together; an invitation answered or withdrawn meanwhile has left the list or closed.
void PeerAdvertiser::openSeenCodes()
{
    // One reading of the clock serves the whole pass, so all invitations are measured against the
    // same moment.
    const qint64 now = m_codeClock.elapsed();
    // A single key shared by all unknown devices, which makes their codes open one after another
    // however many machines they come from.
    static const QList<QByteArray> everyone{QByteArrayLiteral("codes")};
    qint64 next = -1;
    const auto later = [&next](qint64 wait) { next = next < 0 ? wait : std::min(next, wait); };
    for (const Pending &p : std::as_const(m_pending)) {
        if (p.drawnAt < 0 || !p.connection || !p.connection->isOpen() || p.connection->codeRevealed())
            continue;
        // With m_seenForMs at 2 000 and an alert drawn at 5 000, a pass at 5 500 finds 500 ms seen
        // and asks to be run again in 1 500.
        if (const qint64 seen = now - p.drawnAt; seen < m_seenForMs) {
            later(m_seenForMs - seen);
            continue;
        }
        // Codes of known devices skip the common pace but not the viewing time above.
        if (!p.paceKeys.isEmpty()) {
            if (const qint64 wait = m_codePace.waitMs(everyone); wait > 0) {
                later(wait);
                continue;
            }
            m_codePace.take(everyone);
        }
        p.connection->revealCode();
    }
    if (next >= 0)
        runWithin(m_codeTimer, next, &PeerAdvertiser::openSeenCodes);
}

// Gives the invitation up without a person's refusal. Erasing it first keeps the close from being
// announced as a withdrawal; an unknown or already answered id is ignored.
void PeerAdvertiser::answerBusy(quint64 invitationId)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
        [invitationId](const Pending &p) { return p.invitation.id == invitationId; });
    if (it == m_pending.end())
        return;
    const QPointer<PeerConnection> connection = it->connection;
    m_pending.erase(it);
    if (connection && connection->isOpen())
        turnAway(connection);
}

// Accepts for the given session, or declines when it is null. An id that has been answered before
// is no longer in the list, so a second answer does nothing.
void PeerAdvertiser::answerInvitation(quint64 invitationId, PeerSession *session)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
        [invitationId](const Pending &p) { return p.invitation.id == invitationId; });
    if (it == m_pending.end())
        return;
    // A copy, because erasing the entry invalidates the iterator and the peer is still needed
    // below.
    const Pending pending = *it;
    m_pending.erase(it);
    PeerConnection *connection = pending.connection;
    const bool alive = connection && connection->isOpen();
    if (!session) {
        if (alive) {
            connection->send(PeerWire::Message::of(PeerWire::Kind::Decline));
            connection->close();
            connection->deleteLater();
        }
        return;
    }
    // The inviter left before the answer came. The session still reports an attempt and its end,
    // so a caller waiting for a state change is not left hanging.
    if (!alive) {
        session->reportGone(pending.invitation.peer);
        return;
    }
    // The inviter needs the code before it may take the answer.
    connection->revealCode();
    // Carries this side's id and name, which the inviter checks against the peer it invited; the
    // session's PeerId must therefore match the advertised one.
    auto accept = PeerWire::Message::of(PeerWire::Kind::Accept);
    accept.instanceId = session->myPeer().instanceId();
    accept.displayName = session->myPeer().displayName();
    connection->send(accept);
    // The advertiser's handlers must be off before the hand-over: its message handler closes a
    // connection on anything but a first Invite, and would end the exchange at the first data
    // message.
    connection->disconnect(this);
    session->adopt(connection, pending.invitation.peer);
}

// --- PeerBrowser

PeerBrowser::PeerBrowser(const PeerId &myPeer, const QString &serviceType, QObject *parent)
    : QObject(parent), m_myPeer(myPeer), m_serviceType(serviceType)
{
    qRegisterMetaType<PeerId>();
}

PeerBrowser::~PeerBrowser() = default;

QString PeerBrowser::backendName() const
{
    return m_discovery ? m_discovery->backendName() : PeerTransport::backendName();
}

void PeerBrowser::start()
{
    if (m_browsing)
        return;
    if (!isServiceType(m_serviceType)) {
        QTimer::singleShot(0, this, [this] { emit startFailed(tr("The service type is not valid.")); });
        return;
    }
    m_discovery = PeerDiscovery::create();
    connect(m_discovery.get(), &PeerDiscovery::failed, this, &PeerBrowser::startFailed);
    connect(m_discovery.get(), &PeerDiscovery::found, this, [this](const PeerServiceRecord &r) {
        // This device's own advertisement comes back through discovery too and is recognised by
        // its instance id.
        if (r.instanceId == m_myPeer.instanceId())
            return;
        PeerId peer;
        peer.m_displayName = nameAsShown(r.displayName);
        peer.m_instanceId = r.instanceId;
        peer.m_publicKey = r.publicKey;
        peer.m_address = r.address;
        peer.m_port = r.port;
        // A record seen again replaces the earlier one, so m_found holds one entry per instance
        // with the latest address and port. peerFound is emitted each time.
        m_found.removeIf([&](const PeerId &p) { return p.instanceId() == r.instanceId; });
        m_found.append(peer);
        emit peerFound(peer, r.info);
    });
    connect(m_discovery.get(), &PeerDiscovery::lost, this, [this](const QString &instanceId) {
        // Discovery names only the instance, so the full PeerId comes from m_found; an id that was
        // not reported as found is ignored.
        const auto it = std::find_if(m_found.begin(), m_found.end(),
            [&](const PeerId &p) { return p.instanceId() == instanceId; });
        if (it == m_found.end())
            return;
        const PeerId peer = *it;
        m_found.erase(it);
        emit peerLost(peer);
    });
    // Set before browse(), so a start() called from a signal during it returns early. It also
    // stays set when browsing fails; stop() clears it.
    m_browsing = true;
    if (const auto started = m_discovery->browse(m_serviceType); !started) {
        const QString error = started.error();
        QTimer::singleShot(0, this, [this, error] { emit startFailed(error); });
    }
}

// Forgets the found peers without emitting peerLost, so a listener has to clear its own list.
void PeerBrowser::stop()
{
    m_browsing = false;
    if (m_discovery) {
        m_discovery->stopBrowsing();
        m_discovery.release()->deleteLater(); // may be stopping from inside its own signal
    }
    m_found.clear();
}

// Passes straight on to the session and does nothing without one. The browser takes no further
// part, and may be stopped while the invitation is under way.
void PeerBrowser::invitePeer(const PeerId &peer, PeerSession *session, const std::optional<QByteArray> &context,
    std::chrono::milliseconds timeout)
{
    if (session)
        session->invite(peer, context, timeout);
}

// --- PeerSession

PeerSession::PeerSession(const PeerId &myPeer, QObject *parent) : QObject(parent), m_myPeer(myPeer)
{
    qRegisterMetaType<PeerId>();
}

// Drops links without reporting state changes; transfers still under way do emit finished.
PeerSession::~PeerSession()
{
    disconnectPeers();
}

const PeerIdentity &PeerSession::identity() const
{
    return m_identity.isNull() ? PeerIdentity::forThisInstall() : m_identity;
}

// Empty when there is no link to the peer or its code is not known yet; onMessage() relies on that
// emptiness to reject an Accept that comes before the code.
QString PeerSession::verificationCode(const PeerId &peer) const
{
    for (const auto &l : m_links) {
        // Known from the handshake on, so an inviter can compare it while the invitation waits.
        if (l->peer == peer && l->connection)
            return l->connection->verificationCode();
    }
    return {};
}

QList<PeerId> PeerSession::connectedPeers() const
{
    QList<PeerId> peers;
    for (const auto &l : m_links) {
        if (l->state == State::Connected)
            peers.append(l->peer);
    }
    return peers;
}

// NotConnected also covers peers this session has never heard of.
PeerSession::State PeerSession::state(const PeerId &peer) const
{
    for (const auto &l : m_links) {
        if (l->peer == peer)
            return l->state;
    }
    return State::NotConnected;
}

// Null when there is none. Links are held by pointer, so a result survives others being added, but
// not a drop() of its own link.
PeerSession::Link *PeerSession::link(const PeerId &peer)
{
    for (const auto &l : m_links) {
        if (l->peer == peer)
            return l.get();
    }
    return nullptr;
}

PeerSession::Link *PeerSession::link(PeerConnection *connection)
{
    for (const auto &l : m_links) {
        if (l->connection == connection)
            return l.get();
    }
    return nullptr;
}

// Reports an attempt that could not even begin as one that started and failed, from the event
// loop, so the caller sees the same sequence of signals as with a real one.
void PeerSession::reportGone(const PeerId &peer)
{
    QTimer::singleShot(0, this, [this, peer] {
        emit peerStateChanged(peer, State::Connecting);
        emit peerStateChanged(peer, State::NotConnected);
    });
}

// Dials the peer and sends the invitation once the connection is secured. The link stands in state
// Connecting until an Accept, another answer, a close or the time-out; inviting a connected peer
// does nothing.
void PeerSession::invite(const PeerId &peer, const std::optional<QByteArray> &context,
    std::chrono::milliseconds timeout)
{
    if (Link *existing = link(peer)) {
        if (existing->state == State::Connected)
            return;
        // Not reported, because the new attempt announces Connecting itself; a NotConnected in
        // between would look like a failure.
        drop(existing->connection, false); // a repeated invitation replaces the one under way
    }
    // Only a peer whose key was advertised can be checked, so only such a peer is dialled.
    const bool reachable = !peer.isNull() && peer.m_port != 0 && !peer.m_address.isNull()
        && PeerIdentity::isPublicKey(peer.m_publicKey);
    // A context over the limit ends the same way as an unreachable peer, before anything is
    // dialled.
    if (!reachable || (context && context->size() > PeerWire::MaxDataBytes)) {
        reportGone(peer);
        return;
    }
    auto *socket = new QTcpSocket;
    auto *connection
        = new PeerConnection(socket, PeerConnection::Role::Dialer, identity(), peer.m_publicKey, this);
    auto l = std::make_unique<Link>();
    l->peer = peer;
    l->connection = connection;
    // Kept in the link because it can be sent only after the handshake, long after this call has
    // returned.
    l->context = context;
    l->timeoutMs = timeout.count() <= 0 ? DefaultInvitationMs
                                        : quint32(std::min<qint64>(timeout.count(), MaxInvitationMs));
    // A child of the connection, so it goes with it; onMessage() deletes it earlier when the
    // invitation is accepted.
    l->timer = new QTimer(connection);
    l->timer->setSingleShot(true);
    // The link is still Connecting then, so this reports NotConnected without connectionLost.
    connect(l->timer, &QTimer::timeout, this, [this, connection] { drop(connection, true); });
    l->timer->start(int(l->timeoutMs));
    // The invitation waits for the secured connection, so name and context are not sent ahead of
    // the handshake. The link is looked up again, as it may have been dropped meanwhile.
    connect(connection, &PeerConnection::secured, this, [this, connection] {
        Link *l = link(connection);
        if (!l)
            return;
        auto invite = PeerWire::Message::of(PeerWire::Kind::Invite);
        invite.instanceId = m_myPeer.instanceId();
        invite.displayName = m_myPeer.displayName();
        invite.hasContext = l->context.has_value();
        invite.bytes = l->context.value_or(QByteArray());
        // The invitee times its own waiting by this number, capped on its side as well.
        invite.number = l->timeoutMs;
        connection->send(invite);
    });
    // The invitee opens its part of the code when it shows the invitation.
    connect(connection, &PeerConnection::codeKnown, this, [this, connection](const QString &code) {
        if (Link *l = link(connection))
            emit verificationCodeKnown(l->peer, code);
    });
    connect(connection, &PeerConnection::closed, this, [this, connection](const QString &reason) {
        Link *l = link(connection);
        // invitationFailed is for connections that never got through the handshake; after it, a
        // close while waiting shows up only as NotConnected.
        if (l && l->state == State::Connecting && !connection->wasSecured()) {
            const PeerId peer = l->peer;
            emit invitationFailed(peer, reason);
        }
        drop(connection, true, reason);
    });
    connect(connection, &PeerConnection::messageReceived, this,
        [this, connection](const PeerWire::Message &m) { onMessage(connection, m); });
    // Stored before the signal and the dialling, since the handlers above find their link through
    // m_links and ignore a connection without one.
    m_links.push_back(std::move(l));
    emit peerStateChanged(peer, State::Connecting);
    connection->dial(peer.m_address, peer.m_port);
}

// Takes over an accepted connection from the advertiser. Its own handlers are connected here and
// must replace the advertiser's, which the caller has removed.
void PeerSession::adopt(PeerConnection *connection, const PeerId &peer)
{
    if (Link *existing = link(peer))
        drop(existing->connection, true, tr("The device connected again; its earlier connection was closed."));
    // The new parent is also what takes the connection out of the advertiser's count and tells its
    // waiting timer to leave it alone.
    connection->setParent(this);
    auto l = std::make_unique<Link>();
    l->peer = peer;
    l->connection = connection;
    // Connected at once, although the signal follows later: send() already works when
    // answerInvitation() returns.
    l->state = State::Connected;
    connect(connection, &PeerConnection::closed, this,
        [this, connection](const QString &reason) { drop(connection, true, reason); });
    connect(connection, &PeerConnection::messageReceived, this,
        [this, connection](const PeerWire::Message &m) { onMessage(connection, m); });
    // Each time bytes leave the queue there may be room for the next chunk, so this is what keeps
    // a transfer going.
    connect(connection, &PeerConnection::bytesWritten, this, [this, connection] {
        if (Link *l = link(connection))
            pump(*l);
    });
    m_links.push_back(std::move(l));
    // Reported from the event loop, so the answer to the invitation returns before the session speaks.
    QPointer<PeerConnection> guard(connection);
    // The guard catches a deleted connection and link() a dropped one; both are asked again
    // between the signals because a listener may disconnect on the first.
    QTimer::singleShot(0, this, [this, guard, peer] {
        if (guard && link(guard.data())) {
            emit peerStateChanged(peer, State::Connecting);
            if (guard && link(guard.data()))
                emit peerStateChanged(peer, State::Connected);
        }
    });
}

// What opening a sealed resource needs from one chunk to the next. The chunks depend on each
// other, so this state must see each of them once and in order.
struct PeerSession::Incoming::Opening
{
    crypto_secretstream_xchacha20poly1305_state pull;
    crypto_generichash_state hash;
    QByteArray expectedHash;
    QByteArray plain; // one chunk's opened bytes, reused for every chunk
    // Set once the chunk marked as last was opened; openChunk() refuses whatever follows it.
    bool final = false;
    // The cipher state holds key material, so it is overwritten before the memory is given back.
    ~Opening() { sodium_memzero(&pull, sizeof pull); }
};

// Defined here because the unique_ptr to Opening needs the complete type, which the header does
// not have.
PeerSession::Incoming::~Incoming() = default;

// Handles every message of a session's connections. While Connecting it takes only the answer to
// the invitation; once Connected it routes data, resources and their receipts, and drops the link
// on whatever the protocol has no place for.
void PeerSession::onMessage(PeerConnection *connection, const PeerWire::Message &m)
{
    Link *l = link(connection);
    if (!l)
        return;
    using PeerWire::Kind;
    if (l->state == State::Connecting) {
        // An invitation under way: only the answer may come, from the very peer that was invited, and an
        // acceptance only after it showed the code.
        if (m.kind == Kind::Busy) {
            // Not a refusal: the invitation never reached a person, and the inviter may try again.
            const PeerId peer = l->peer;
            // The listener may end the session on this signal, so the link is looked up again
            // before it is dropped.
            emit invitationFailed(peer, busyAnswer());
            if (link(connection))
                drop(connection, true, busyAnswer());
            return;
        }
        if (m.kind == Kind::Accept && m.instanceId == l->peer.instanceId()
            && nameAsShown(m.displayName) == l->peer.displayName() && !connection->verificationCode().isEmpty()) {
            // Without this the invitation's time-out would later drop a connection that is in use.
            delete l->timer;
            l->timer = nullptr;
            l->state = State::Connected;
            connect(connection, &PeerConnection::bytesWritten, this, [this, connection] {
                if (Link *l = link(connection))
                    pump(*l);
            });
            emit peerStateChanged(l->peer, State::Connected);
        } else {
            // Reached by a Decline as well as by an Accept with the wrong id or name or without a
            // known code; all of them end as NotConnected.
            drop(connection, true);
        }
        return;
    }
    switch (m.kind) {
    case Kind::Data:
        emit dataReceived(m.bytes, l->peer);
        return;
    case Kind::ResourceStart:
    case Kind::SealedStart: {
        // A number counts as used while its resource is arriving or after it was refused, since
        // chunks are matched by number alone.
        const bool duplicate = l->refused.contains(m.number) || std::any_of(l->incoming.begin(), l->incoming.end(),
            [&](const auto &in) { return in->number == m.number; });
        if (duplicate || l->incoming.size() >= MaxIncomingResources || l->refused.size() >= MaxRefusedResources)
            return drop(connection, true);
        // The first admission that fits wins, in the order of the expectResource() calls; one
        // without a name fits any resource of that peer.
        const auto admission = std::find_if(m_admissions.begin(), m_admissions.end(), [&](const Admission &a) {
            return a.peer == l->peer && (a.name.isEmpty() || a.name == m.text);
        });
        if (admission == m_admissions.end())
            return refuseResource(*l, m, tr("The receiver did not ask for this resource."));
        const qint64 maxBytes = admission->maxBytes;
        // Used up here, before the size is checked, so a resource refused as too large has spent
        // its admission too.
        m_admissions.erase(admission);
        const bool sealed = m.kind == Kind::SealedStart;
        // A negative limit counts as 0, which admits nothing but an empty file.
        const qint64 cap = std::max<qint64>(maxBytes, 0);
        // The limit is meant for the plain file, so for a sealed one the added bytes of each chunk
        // are allowed on top. The comparison is unsigned, so a size too big for qint64 is refused
        // here and cannot turn negative in the cast below.
        if (m.size > quint64(sealed ? PeerSealedFile::sealedSize(cap) : cap))
            return refuseResource(*l, m, tr("The resource is larger than the receiver takes."));
        auto in = std::make_unique<Incoming>();
        in->number = m.number;
        in->name = m.text;
        in->size = qint64(m.size);
        if (sealed) {
            // Every sealed stream holds at least its final chunk.
            if (m.size < quint64(crypto_secretstream_xchacha20poly1305_ABYTES))
                return refuseResource(*l, m, truncatedResource());
            in->opening = std::make_unique<Incoming::Opening>();
            // Laid out as sendSealed() joins it: key, then header, then hash. The key is therefore
            // read from the start and the header right after it.
            const auto *start = reinterpret_cast<const unsigned char *>(m.bytes.constData());
            if (crypto_secretstream_xchacha20poly1305_init_pull(&in->opening->pull, start + PeerWire::SealedKeyBytes,
                    start)
                != 0)
                return refuseResource(*l, m, alteredResource());
            in->opening->expectedHash = m.bytes.right(PeerWire::SealedHashBytes);
            crypto_generichash_init(&in->opening->hash, nullptr, 0, PeerWire::SealedHashBytes);
        }
        // A receiver killed on the way leaves this behind; the next start removes it.
        in->file = std::make_unique<QTemporaryFile>(
            QDir::tempPath() + u'/' + QLatin1String(SaveLeftovers::IncomingPrefix) + QStringLiteral("XXXXXX"));
        // The file is removed by hand in each of the ways a resource can end, instead of with its
        // object.
        in->file->setAutoRemove(false);
        if (!in->file->open())
            return refuseResource(*l, m, tr("The receiver cannot store the resource."));
        // A sender that stops sending while it stays connected would keep the receiver waiting for ever.
        in->stall = std::make_unique<QTimer>();
        in->stall->setSingleShot(true);
        in->stall->setInterval(m_stallTimeout);
        // Holds the number and not the Incoming, which may be finished by the time this fires;
        // giveUpStalled() looks it up again.
        connect(in->stall.get(), &QTimer::timeout, this,
            [this, connection, number = in->number] { giveUpStalled(connection, number); });
        in->stall->start();
        const PeerId peer = l->peer;
        // Stored before the signal, so a listener that disconnects lets drop() clean it up with
        // the rest of the link.
        l->incoming.push_back(std::move(in));
        emit resourceStarted(m.text, peer);
        if (!link(connection))
            return;
        // No chunk will follow, so the empty resource goes through the finishing steps below with
        // this start message standing in for its last chunk. A sealed one cannot get here, having
        // at least its final chunk.
        if (m.size == 0)
            break; // finished below, like after a last chunk
        return;
    }
    case Kind::ResourceChunk:
    case Kind::SealedChunk:
        if (l->refused.contains(m.number))
            return; // the sender learns of the refusal only after these left
        break;
    // The receiver's verdict on something sent from here: an empty text is success, otherwise it
    // is the reason.
    case Kind::ResourceDone: {
        for (PeerTransfer *t : std::as_const(l->outgoing)) {
            if (t->m_number == m.number) {
                finishTransfer(*l, t, m.text);
                // finished() may have led a listener to disconnect, so the link is fetched anew.
                if (Link *still = link(connection))
                    pump(*still); // the next resource may start
                return;
            }
        }
        // No transfer has this number any more, for instance after it ended with an error here;
        // the late receipt is let pass.
        return;
    }
    default:
        return drop(connection, true);
    }
    // A chunk, or an empty resource that is complete at once.
    const auto it = std::find_if(l->incoming.begin(), l->incoming.end(),
        [&](const auto &in) { return in->number == m.number; });
    // Not arriving and not refused: the sender never announced this number or went on after its
    // end.
    if (it == l->incoming.end())
        return drop(connection, true);
    Incoming &in = **it;
    // A sealed resource's chunks come sealed and a plain one's plain: anything else is not this protocol.
    if (bool(in.opening) != (m.kind == Kind::SealedChunk))
        return drop(connection, true);
    // Each chunk starts the waiting time again, so it limits the pause between chunks and not the
    // whole transfer.
    if (in.stall)
        in.stall->start();
    QString error;
    if (in.opening) {
        // Checked here rather than dropped: whoever altered it, the receiver learns why the file never came.
        error = openChunk(in, m.bytes);
        if (error.isEmpty()) {
            in.received += m.bytes.size();
        } else if (in.file) {
            in.file->remove(); // what came before the fault is not kept
            in.file.reset();
        }
    } else {
        // More than was announced breaks the protocol and costs the connection, whereas a disk
        // that cannot be written only fails this one resource.
        if (in.received + m.bytes.size() > in.size)
            return drop(connection, true);
        if (!m.bytes.isEmpty() && in.file && in.file->write(m.bytes) != m.bytes.size()) {
            error = tr("The receiver cannot store the resource.");
            in.file.reset();
        }
        in.received += m.bytes.size();
    }
    // Goes on below when all has arrived or at the first error, whichever comes first.
    if (in.received < in.size && error.isEmpty())
        return;
    // Out of the list before anything is sent or emitted, so the slot is free for the next
    // resource and the iterator is not needed after a signal.
    std::unique_ptr<Incoming> done = std::move(*it);
    l->incoming.erase(it);
    // Failed before its end: the sender has chunks on the way that must be ignored, not punished
    // as unknown.
    if (done->received < done->size)
        l->refused.insert(done->number);
    QString path;
    if (done->file) {
        path = done->file->fileName();
        // Buffered bytes may fail to reach the disk only now, so success is not reported before
        // this.
        if (!done->file->flush())
            error = tr("The receiver cannot store the resource.");
        done->file->close();
    }
    auto reply = PeerWire::Message::of(Kind::ResourceDone);
    reply.number = done->number;
    reply.text = error;
    connection->send(reply);
    const PeerId peer = l->peer;
    // A path is handed out only together with an empty error, so a listener can take either one as
    // the sign of success.
    if (!error.isEmpty()) {
        if (!path.isEmpty())
            QFile::remove(path);
        path.clear();
    }
    // The file exists only while this signal is being delivered and is removed right after. A
    // receiver has to copy or move it in a directly connected slot; a queued one would come too
    // late.
    emit resourceFinished(done->name, peer, path, error);
    if (!path.isEmpty())
        QFile::remove(path);
}


QString PeerSession::busyAnswer()
{
    return tr("The other device is busy. Try again in a moment.");
}

QString PeerSession::alteredResource()
{
    return tr("The file was altered on the way, so it was refused.");
}

QString PeerSession::truncatedResource()
{
    return tr("The file arrived cut short, so it was refused.");
}

QString PeerSession::stalledResource()
{
    return tr("The file stopped arriving, so it was given up.");
}

// Ends one resource that has gone quiet and keeps the connection, telling both the sender and the
// listener here. Nothing happens if it finished or the link was dropped in the meantime.
void PeerSession::giveUpStalled(PeerConnection *connection, quint32 number)
{
    Link *l = link(connection);
    if (!l)
        return;
    const auto it = std::find_if(l->incoming.begin(), l->incoming.end(),
        [&](const auto &in) { return in->number == number; });
    if (it == l->incoming.end())
        return;
    std::unique_ptr<Incoming> done = std::move(*it);
    l->incoming.erase(it);
    l->refused.insert(number); // chunks still on their way are let pass
    if (done->file)
        done->file->remove();
    auto reply = PeerWire::Message::of(PeerWire::Kind::ResourceDone);
    reply.number = number;
    reply.text = stalledResource();
    connection->send(reply);
    emit resourceFinished(done->name, l->peer, QString(), stalledResource());
}

// One sealed chunk: authenticated in order under the content key, hashed, and its plain bytes stored.
QString PeerSession::openChunk(Incoming &in, const QByteArray &chunk)
{
    // Gives an empty string when the chunk was opened and stored, else the reason to report. The
    // caller adds the chunk to in.received only afterwards, so in.received is still the position
    // before it.
    Incoming::Opening &o = *in.opening;
    // Counted in sealed bytes, like in.size, not in bytes of the plain file.
    const qint64 after = in.received + chunk.size();
    // Every chunk but the last is whole, so the stream cannot be cut differently than it was sealed.
    if (o.final || after > in.size || chunk.size() < qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES)
        || (after < in.size && chunk.size() != PeerWire::SealedChunkBytes))
        return alteredResource();
    const auto *cipher = reinterpret_cast<const unsigned char *>(chunk.constData());
    // The hash covers the sealed bytes, just as seal() took it, so it is fed before the chunk is
    // opened.
    crypto_generichash_update(&o.hash, cipher, quint64(chunk.size()));
    // The buffer of the chunk before is reused: a fresh 256 KiB for each chunk is fresh pages to fault in.
    QByteArray &plain = o.plain;
    // Each chunk is 17 bytes longer than its content: one of 1 017 bytes opens to 1 000.
    plain.resize(chunk.size() - qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES));
    unsigned char tag = 0;
    // Fails on a changed chunk and equally on one that is missing, repeated or out of order, as
    // each depends on those before it.
    if (crypto_secretstream_xchacha20poly1305_pull(&o.pull, reinterpret_cast<unsigned char *>(plain.data()), nullptr,
            &tag, cipher, quint64(chunk.size()), nullptr, 0)
        != 0)
        return alteredResource();
    o.final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    // The mark of the last chunk and the announced size must agree. A mark before the size is
    // reached means the stream was altered; the size reached without a mark means it was cut
    // short.
    if (o.final != (after == in.size))
        return o.final ? alteredResource() : truncatedResource();
    if (o.final) {
        unsigned char hash[PeerWire::SealedHashBytes];
        crypto_generichash_final(&o.hash, hash, sizeof hash);
        // Compares the whole sealed stream with the hash sent in the start message, so the file
        // must be the very one announced.
        if (sodium_memcmp(hash, o.expectedHash.constData(), sizeof hash) != 0)
            return alteredResource();
    }
    if (!plain.isEmpty() && in.file && in.file->write(plain) != plain.size())
        return tr("The receiver cannot store the resource.");
    return {};
}

// Size after sealing, worked out without sealing. Each started chunk adds 17 bytes: an empty file
// still has one chunk and becomes 17 bytes, and a file one byte over ChunkBytes has two and grows
// by 34.
qint64 PeerSealedFile::sealedSize(qint64 plainBytes)
{
    const qint64 chunks = std::max<qint64>(1, (plainBytes + PeerWire::ChunkBytes - 1) / PeerWire::ChunkBytes);
    return plainBytes + chunks * qint64(crypto_secretstream_xchacha20poly1305_ABYTES);
}

// Encrypts the source chunk by chunk into sealedPath and returns what a receiver needs to open it:
// key, header and hash. The result can be sent to several peers without sealing again. On failure
// after opening, the output file is removed.
Result<PeerSealedFile> PeerSealedFile::seal(QIODevice &source, const QString &sealedPath,
                                            const std::function<QString(const QString &why)> &sentence)
{
    // The caller may word the whole sentence itself; without that function the reason is put into
    // the standard one.
    const auto failed = [&](const QString &why) {
        return Failure{sentence ? sentence(why)
                                : QCoreApplication::translate("PeerSession", "The file could not be sealed for sending: %1.").arg(why)};
    };
    // A repeated call returns 1 and is no error, hence the test for below zero.
    if (sodium_init() < 0)
        return failed(QCoreApplication::translate("PeerSession", "it could not be encrypted"));
    PeerSealedFile sealed;
    sealed.path = sealedPath;
    sealed.key.resize(crypto_secretstream_xchacha20poly1305_KEYBYTES);
    sealed.header.resize(crypto_secretstream_xchacha20poly1305_HEADERBYTES);
    // A new random key for each sealing; it leaves this function only in the returned object.
    crypto_secretstream_xchacha20poly1305_keygen(reinterpret_cast<unsigned char *>(sealed.key.data()));
    crypto_secretstream_xchacha20poly1305_state push;
    crypto_secretstream_xchacha20poly1305_init_push(&push, reinterpret_cast<unsigned char *>(sealed.header.data()),
        reinterpret_cast<const unsigned char *>(sealed.key.constData()));
    crypto_generichash_state hash;
    crypto_generichash_init(&hash, nullptr, 0, PeerWire::SealedHashBytes);
    QFile out(sealedPath);
    // The error text is read before remove(), which could replace it, and the cipher state is
    // wiped on this way out as on the others.
    const auto cannotWrite = [&] {
        sodium_memzero(&push, sizeof push);
        const QString why = WriteError::describe(sealedPath, sealedSize(source.size()), out.errorString());
        out.remove();
        return failed(why);
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return cannotWrite();
    QByteArray cipher(PeerWire::SealedChunkBytes, Qt::Uninitialized);
    bool final = false;
    while (!final) {
        const QByteArray plain = source.read(PeerWire::ChunkBytes);
        // Asked after the read, so the chunk that empties the source is itself marked as last. An
        // empty source therefore yields one empty final chunk, which the receiver insists on.
        final = source.atEnd();
        // Nothing read although the end is not reached is a read error; looping on would not end.
        if (plain.isEmpty() && !final) {
            sodium_memzero(&push, sizeof push);
            out.remove();
            return failed(QCoreApplication::translate("PeerSession", "it cannot be read"));
        }
        unsigned long long length = 0;
        crypto_secretstream_xchacha20poly1305_push(&push, reinterpret_cast<unsigned char *>(cipher.data()), &length,
            reinterpret_cast<const unsigned char *>(plain.constData()), quint64(plain.size()), nullptr, 0,
            final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        // Only the bytes actually produced are hashed and written; the last chunk usually fills
        // just part of the buffer.
        crypto_generichash_update(&hash, reinterpret_cast<const unsigned char *>(cipher.constData()), length);
        if (out.write(cipher.constData(), qint64(length)) != qint64(length))
            return cannotWrite();
        sealed.plainBytes += plain.size();
    }
    sodium_memzero(&push, sizeof push);
    // A full disk may show only when the buffer is written out, so the file does not count as
    // complete before this.
    if (!out.flush())
        return cannotWrite();
    out.close();
    sealed.hash.resize(PeerWire::SealedHashBytes);
    crypto_generichash_final(&hash, reinterpret_cast<unsigned char *>(sealed.hash.data()), size_t(sealed.hash.size()));
    return sealed;
}

// Turns down one resource and keeps the link. The number is remembered so that chunks already sent
// are ignored, and the listener gets resourceFinished without a resourceStarted before it.
void PeerSession::refuseResource(Link &l, const PeerWire::Message &start, const QString &reason)
{
    l.refused.insert(start.number);
    auto done = PeerWire::Message::of(PeerWire::Kind::ResourceDone);
    done.number = start.number;
    done.text = reason;
    l.connection->send(done);
    emit resourceFinished(start.text, l.peer, {}, reason);
}

// Admits one resource from the peer, so several need as many calls, each made before the sender's
// announcement arrives. An empty name takes whichever comes first.
void PeerSession::expectResource(const PeerId &peer, qint64 maxBytes, const QString &name)
{
    m_admissions.append(Admission{peer, name, maxBytes});
}

// Withdraws admissions not used yet; a resource already arriving has spent its own and goes on.
void PeerSession::cancelExpectedResources(const PeerId &peer)
{
    m_admissions.removeIf([&](const Admission &a) { return a.peer == peer; });
}

Result<void> PeerSession::send(const QByteArray &data, const QList<PeerId> &peers)
{
    if (data.size() > PeerWire::MaxDataBytes)
        return Failure{tr("The message is too large to send.")};
    // All peers are looked up before the first send, so one that is not connected fails the call
    // with nothing sent to the others. An empty list succeeds and sends nothing.
    QList<PeerConnection *> targets;
    for (const PeerId &peer : peers) {
        Link *l = link(peer);
        if (!l || l->state != State::Connected)
            return Failure{tr("The peer is not connected.")};
        targets.append(l->connection);
    }
    auto m = PeerWire::Message::of(PeerWire::Kind::Data);
    m.bytes = data;
    for (PeerConnection *c : std::as_const(targets))
        c->send(m);
    return {};
}

Result<PeerTransfer *> PeerSession::sendResource(const QString &filePath, const QString &name, const PeerId &peer)
{
    // The empty last argument is what marks the transfer as plain; pump() chooses the message
    // kinds by it.
    return queueTransfer(filePath, name, peer, QByteArray());
}

Result<PeerTransfer *> PeerSession::sendSealed(const PeerSealedFile &sealed, const QString &name, const PeerId &peer)
{
    // The receiver cuts the joined bytes apart by these fixed lengths, so a part of another size
    // would shift the rest.
    if (sealed.key.size() != PeerWire::SealedKeyBytes || sealed.header.size() != PeerWire::SealedHeaderBytes
        || sealed.hash.size() != PeerWire::SealedHashBytes)
        return Failure{tr("The file cannot be read.")};
    return queueTransfer(sealed.path, name, peer, sealed.key + sealed.header + sealed.hash, sealed.chunks);
}

Result<PeerTransfer *> PeerSession::queueTransfer(const QString &filePath, const QString &name, const PeerId &peer,
    const QByteArray &sealedStart, std::shared_ptr<QList<QByteArray>> sealedChunks)
{
    // Shared by both ways of sending: opens the file, puts the transfer at the end of the peer's
    // queue and starts it if its turn has come.
    Link *l = link(peer);
    if (!l || l->state != State::Connected)
        return Failure{tr("The peer is not connected.")};
    if (name.isEmpty() || name.toUtf8().size() > 1024)
        return Failure{tr("The resource name is empty or too long.")};
    auto *file = new QFile(filePath);
    // isFile() turns away folders and missing paths before opening is tried.
    if (!QFileInfo(filePath).isFile() || !file->open(QIODevice::ReadOnly)) {
        delete file;
        return Failure{tr("The file cannot be read.")};
    }
    auto *transfer = new PeerTransfer(this);
    // The transfer owns the file, so deleting the transfer also closes it.
    file->setParent(transfer);
    transfer->m_file = file;
    // Counted across all peers of the session, so a number is not used twice on one link.
    transfer->m_number = m_nextResource++;
    transfer->m_name = name;
    transfer->m_peer = peer;
    // Fixed when queued and announced as the size later; a file that has shrunk by then fails in
    // pump(), and bytes added to it are not sent.
    transfer->m_total = file->size();
    transfer->m_sealedStart = sealedStart;
    transfer->m_sealedChunks = std::move(sealedChunks);
    transfer->m_clock.start();
    l->outgoing.append(transfer);
    pump(*l);
    return transfer;
}

// Fills the peer's send queue up to the window and returns. It is called again when a transfer is
// queued, when bytes have left and when a receipt arrives, so it must be able to resume at m_sent.
void PeerSession::pump(Link &l)
{
    // One transfer at a time per peer, in the order they were asked for; data messages pass in between.
    while (!l.outgoing.isEmpty() && l.connection->bytesToWrite() < SendWindowBytes) {
        PeerTransfer *t = l.outgoing.first();
        if (!t->m_announced) {
            // Announced only when its turn comes: a receiver takes one resource at a time.
            const bool sealed = !t->m_sealedStart.isEmpty();
            auto start = PeerWire::Message::of(sealed ? PeerWire::Kind::SealedStart : PeerWire::Kind::ResourceStart);
            start.number = t->m_number;
            start.size = quint64(t->m_total);
            start.text = t->m_name;
            start.bytes = t->m_sealedStart; // the content key, inside this peer's session only
            l.connection->send(start);
            t->m_announced = true;
        }
        if (t->m_sent >= t->m_total) {
            // Everything is out: wait for the receiver's answer before the next one starts.
            return;
        }
        const bool sealed = !t->m_sealedStart.isEmpty();
        auto chunk = PeerWire::Message::of(sealed ? PeerWire::Kind::SealedChunk : PeerWire::Kind::ResourceChunk);
        chunk.number = t->m_number;
        const qint64 want
            = std::min<qint64>(sealed ? PeerWire::SealedChunkBytes : PeerWire::ChunkBytes, t->m_total - t->m_sent);
        // The shared list holds whole chunks by index, so it is used only when the position lies
        // on a chunk boundary: at 2 × SealedChunkBytes the index is 2.
        QList<QByteArray> *shared = sealed && t->m_sealedChunks && t->m_sent % PeerWire::SealedChunkBytes == 0
            ? t->m_sealedChunks.get()
            : nullptr;
        const qsizetype index = qsizetype(t->m_sent / PeerWire::SealedChunkBytes);
        // The length is compared too, because the last chunk is usually shorter than the others.
        if (shared && index < shared->size() && shared->at(index).size() == want) {
            // Read for an earlier peer: the same bytes are queued again, neither read nor copied.
            chunk.bytes = shared->at(index);
        } else {
            // Read into the transfer's own buffer, which the next read reuses unless the chunk is still queued.
            QByteArray &buffer = t->m_chunk;
            buffer.resize(want);
            // Positioned before each read, since chunks taken from the shared list advance m_sent
            // without moving the file.
            const qint64 read = t->m_file->seek(t->m_sent) ? t->m_file->read(buffer.data(), buffer.size()) : -1;
            buffer.resize(std::max<qint64>(read, 0));
            // A chunk joins the shared list only if it is the next one missing and was read in
            // full, which keeps index and position in step. It is moved there, leaving the buffer
            // empty for the next read.
            chunk.bytes = buffer;
            if (shared && index == shared->size() && read == want)
                shared->append(std::exchange(buffer, QByteArray()));
        }
        if (chunk.bytes.isEmpty()) {
            // The file shrank or broke while sending: the receiver can never complete it.
            PeerConnection *connection = l.connection;
            // The transfer is finished before the link is dropped, so its listener hears this
            // reason and not the general one about a disconnected peer.
            const QString error = tr("The file could not be read to the end.");
            finishTransfer(l, t, error);
            drop(connection, true, error);
            // The link no longer exists, so the loop must not look at it again.
            return;
        }
        l.connection->send(chunk);
        t->m_sent += chunk.bytes.size();
        // A negative last report means none yet, so the first chunk is reported at once.
        if (t->m_lastReport < 0 || t->m_clock.elapsed() - t->m_lastReport >= ProgressIntervalMs) {
            t->m_lastReport = t->m_clock.elapsed();
            emit t->progressChanged(t->fractionCompleted());
        }
    }
}

// Ends one transfer, successfully if the error is empty. m_done makes sure finished is emitted
// once even when a read error and a receipt both lead here.
void PeerSession::finishTransfer(Link &l, PeerTransfer *transfer, const QString &error)
{
    if (transfer->m_done)
        return;
    transfer->m_done = true;
    l.outgoing.removeOne(transfer);
    if (error.isEmpty()) {
        // Success is the receiver's word, so the fraction is set to the full value whatever was
        // counted here.
        transfer->m_sent = transfer->m_total;
        emit transfer->progressChanged(1.0);
    }
    transfer->m_file->close();
    transfer->deleteLater();
    emit transfer->finished(error);
}

// The one way a link ends. report decides whether state signals are sent; an empty reason is
// worded as a breach of the protocol. A connection without a link is ignored, so calling it twice
// does no harm.
void PeerSession::drop(PeerConnection *connection, bool report, const QString &reason)
{
    const auto it = std::find_if(m_links.begin(), m_links.end(),
        [connection](const auto &l) { return l->connection == connection; });
    if (it == m_links.end())
        return;
    // Moved out of m_links before closing: whatever the close sets off, including another drop(),
    // no longer finds this link, while its data stays alive until the end of this method.
    std::unique_ptr<Link> l = std::move(*it);
    m_links.erase(it);
    connection->close();
    connection->deleteLater();
    // Half-received files are removed without a resourceFinished; their listener learns of the end
    // from the link's signals.
    for (auto &in : l->incoming) {
        if (in->file)
            in->file->remove();
    }
    // Marked as done and copied before any signal, so a listener's call cannot finish the same
    // transfer again.
    const QList<PeerTransfer *> outgoing = l->outgoing;
    for (PeerTransfer *t : outgoing) {
        t->m_done = true;
        t->deleteLater();
    }
    // Only an established link is reported as lost; an invitation that failed gets just the state
    // change below.
    if (report && l->state == State::Connected)
        emit connectionLost(l->peer,
            reason.isEmpty() ? tr("The other device sent a message this exchange does not allow, so it was disconnected.")
                             : reason);
    if (report)
        emit peerStateChanged(l->peer, State::NotConnected);
    // Emitted even without report, because whoever holds a transfer has no other notice of its
    // end.
    for (PeerTransfer *t : outgoing)
        emit t->finished(tr("The peer disconnected before the resource arrived."));
}

QString PeerSession::closedByPeer()
{
    return PeerConnection::closedByPeer();
}

void PeerSession::disconnectPeers()
{
    // Cleared first, so a peer that connects again finds no admission left over from before.
    m_admissions.clear();
    // Takes the front link each time instead of iterating, because drop() erases from m_links and
    // its signals may lead to further drops.
    while (!m_links.empty())
        drop(m_links.front()->connection, false);
}

#include "moc_PeerTransport.cpp"
