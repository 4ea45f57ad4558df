#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

class Preferences;

// Devices whose verification code a user confirmed (trust on first use), one record per long-term device key
// with the name it had then, kept in "trusted-devices.json" in the data folder. A name confirmed before that
// comes back with a key never confirmed is a new device under a known name: shown as such, with a warning.
class TrustedDevices
{
public:
    explicit TrustedDevices(Preferences &store) : m_store(store) {}
    static TrustedDevices &shared();

    bool isKnown(const QByteArray &key) const;
    // Every remembered device key, for an advertiser to keep through a flood.
    QSet<QByteArray> keys() const;
    // The name, as a person reads it (nameAsRead), was confirmed on another device and this key never was.
    bool isNewDeviceOfKnownName(const QString &name, const QByteArray &key) const;
    // What a person sees of a name: letters of other scripts that look alike ("о" and "o"), case, and spacing
    // are folded, so a look-alike of a known name counts as that name.
    // Invisible characters dropped first (see nameAsShown).
    static QString nameAsRead(const QString &name);
    // A name as drawn: without default-ignorable characters (variation selectors, joiners, fillers) and blank
    // letters, which would make a known name a new one while looking the same. May be empty.
    static QString nameAsShown(const QString &name);
    // The user compared the code and went on (joined, was joined, accepted a file).
    void remember(const QString &name, const QByteArray &key);
    // The sentence shown beside the code of such a new device; empty otherwise.
    QString warning(const QString &name, const QByteArray &key) const;

private:
    static QString keyOf(const QByteArray &deviceKey);
    Preferences &m_store;
};
