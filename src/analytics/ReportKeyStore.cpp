#include "ReportKeyStore.h"

#include "SecretStore.h"

const QString KeyringReportKeyStore::Service = QStringLiteral("Lumoret");
const QString KeyringReportKeyStore::Account = QStringLiteral("lumoretReportKey");

ReportKeyStore &ReportKeyStore::shared()
{
    static KeyringReportKeyStore store;
    return store;
}

KeyringReportKeyStore::KeyringReportKeyStore()
    // Any answer, a key or none, shows the keyring is there.
    : m_keyring(SecretStore::read(Service, Account).ok())
{
}

std::optional<QString> KeyringReportKeyStore::read() const
{
    if (!m_keyring)
        return m_session.read();
    auto key = SecretStore::read(Service, Account);
    if (!key.ok())
        return std::nullopt;
    return *key;
}

void KeyringReportKeyStore::save(const QString &key)
{
    if (!m_keyring) {
        m_session.save(key);
        return;
    }
    SecretStore::save(Service, Account, QStringLiteral("Lumoret report key"), key);
}

void KeyringReportKeyStore::remove()
{
    if (!m_keyring) {
        m_session.remove();
        return;
    }
    SecretStore::remove(Service, Account);
}
