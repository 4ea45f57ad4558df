#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

// Keeps the display from blanking or locking while something on screen must stay visible (a live class).
// Holders are counted: the first acquire() asks the desktop's screen saver (org.freedesktop.ScreenSaver
// Inhibit with the application name and the reason) for a cookie, and the release() that brings the count
// back to zero hands that cookie back (UnInhibit). Calls are asynchronous: the GUI never waits on the bus,
// and a release that comes before the cookie arrives returns the cookie as soon as it does. With no session
// bus, or no screen saver on it, holders are still counted and nothing else happens. GUI thread only.
class ScreenAwake : public QObject
{
    Q_OBJECT
public:
    // The application's holders share this one.
    static ScreenAwake &shared();

    explicit ScreenAwake(const QDBusConnection &bus, QObject *parent = nullptr);
    // Hands a cookie still held back without waiting for an answer.
    ~ScreenAwake() override;

    void acquire(const QString &reason);
    // More releases than acquires are ignored.
    void release();
    int holderCount() const { return m_holders; }
    // A cookie is held: the screen saver agreed to stay off.
    bool isInhibited() const { return m_cookie.has_value(); }

signals:
    void inhibitedChanged(bool inhibited);

private:
    void inhibit(const QString &reason);
    void uninhibit(uint cookie);

    QDBusConnection m_bus;
    int m_holders = 0;
    bool m_asking = false;
    std::optional<uint> m_cookie;
};

// One holder's share of ScreenAwake, given back at the latest when the hold is destroyed. hold() and
// release() may be called any number of times: a hold counts once while held.
class ScreenAwakeHold
{
public:
    explicit ScreenAwakeHold(const QString &reason, ScreenAwake *awake = nullptr)
        : m_reason(reason), m_awake(awake)
    {
    }
    ~ScreenAwakeHold() { release(); }
    ScreenAwakeHold(const ScreenAwakeHold &) = delete;
    ScreenAwakeHold &operator=(const ScreenAwakeHold &) = delete;

    void hold();
    void release();
    bool isHeld() const { return m_held; }

private:
    ScreenAwake &awake() const { return m_awake ? *m_awake : ScreenAwake::shared(); }

    QString m_reason;
    ScreenAwake *m_awake;
    bool m_held = false;
};
