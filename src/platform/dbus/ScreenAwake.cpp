/*
 * Counts holders and turns the first acquire and the last release into D-Bus calls, with the
 * cookie as the link between them. A request on its way is marked by m_asking; its reply handler
 * looks at the holder count of that moment to decide whether the cookie is kept or returned at
 * once. ScreenAwakeHold sits on top and turns repeated calls of one holder into a single count.
 */
#include "ScreenAwake.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString Interface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

ScreenAwake &ScreenAwake::shared()
{
    static ScreenAwake awake(QDBusConnection::sessionBus());
    return awake;
}

ScreenAwake::ScreenAwake(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {}

// The shared object is a function static and can outlive the application object, hence the test
// for an instance.
ScreenAwake::~ScreenAwake()
{
    // The screen saver also drops a vanished client's inhibitions; this only makes it prompt.
    if (m_cookie && QCoreApplication::instance())
        uninhibit(*m_cookie);
}

void ScreenAwake::acquire(const QString &reason)
{
    // An acquire, release and acquire before the answer take the count from 0 to 1 twice; m_asking
    // keeps the second from asking for another cookie.
    if (++m_holders == 1 && !m_cookie && !m_asking)
        inhibit(reason);
}

void ScreenAwake::release()
{
    // The zero test comes first, so a surplus release leaves the count at 0 rather than -1.
    if (m_holders == 0 || --m_holders > 0 || !m_cookie)
        return;
    const uint cookie = *m_cookie;
    // Cleared before the signal, so a slot that calls isInhibited() gets false.
    m_cookie.reset();
    uninhibit(cookie);
    emit inhibitedChanged(false);
}

void ScreenAwake::inhibit(const QString &reason)
{
    if (!m_bus.isConnected())
        return;
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("Lumoret");
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Inhibit"));
    call << app << reason;
    m_asking = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_asking = false;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            return;
        if (m_holders == 0) {
            // Every holder left while the screen saver was answering.
            uninhibit(reply.value());
            return;
        }
        m_cookie = reply.value();
        emit inhibitedChanged(true);
    });
}

void ScreenAwake::uninhibit(uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("UnInhibit"));
    call << cookie;
    m_bus.send(call); // no answer worth waiting for
}

void ScreenAwakeHold::hold()
{
    if (m_held)
        return;
    m_held = true;
    awake().acquire(m_reason);
}

void ScreenAwakeHold::release()
{
    if (!m_held)
        return;
    m_held = false;
    awake().release();
}

#include "moc_ScreenAwake.cpp"
