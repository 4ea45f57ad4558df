#include "TrustedDevices.h"

#include "PeerIdentity.h"
#include "Preferences.h"

#include <QCoreApplication>

namespace {
const QString Prefix = QStringLiteral("device.");
}

TrustedDevices &TrustedDevices::shared()
{
    static TrustedDevices devices(Preferences::suite(QStringLiteral("trusted-devices")));
    return devices;
}

QString TrustedDevices::keyOf(const QByteArray &deviceKey)
{
    return Prefix + QString::fromLatin1(deviceKey.toHex());
}

bool TrustedDevices::isKnown(const QByteArray &key) const
{
    return PeerIdentity::isPublicKey(key) && m_store.textValue(keyOf(key)).has_value();
}

QSet<QByteArray> TrustedDevices::keys() const
{
    QSet<QByteArray> known;
    for (const QString &k : m_store.keys())
        if (k.startsWith(Prefix))
            if (const QByteArray key = QByteArray::fromHex(k.mid(Prefix.size()).toLatin1()); PeerIdentity::isPublicKey(key))
                known.insert(key);
    return known;
}

bool TrustedDevices::isNewDeviceOfKnownName(const QString &name, const QByteArray &key) const
{
    if (isKnown(key))
        return false;
    const QStringList keys = m_store.keys();
    return std::any_of(keys.begin(), keys.end(),
        [&](const QString &k) { return k.startsWith(Prefix) && m_store.textValue(k) == name; });
}

void TrustedDevices::remember(const QString &name, const QByteArray &key)
{
    if (PeerIdentity::isPublicKey(key) && m_store.textValue(keyOf(key)) != name)
        m_store.setText(keyOf(key), name);
}

QString TrustedDevices::warning(const QString &name, const QByteArray &key) const
{
    if (!isNewDeviceOfKnownName(name, key))
        return {};
    return QCoreApplication::translate("TrustedDevices",
        "New device: \"%1\" was confirmed before on another device. Go on only if that person is beside you "
        "and sees the same code.")
        .arg(name);
}
