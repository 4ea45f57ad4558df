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
    // A key held in memory is the one typed last: the keyring refused it and may still hold an older one.
    if (const auto kept = m_session.read())
        return kept;
    if (m_keyring) {
        auto key = SecretStore::read(Service, Account);
        if (key.ok() && key->has_value())
            return *key;
    }
    return std::nullopt;
}

void KeyringReportKeyStore::save(const QString &key)
{
    // A keyring that refuses the key (locked, its prompt dismissed) leaves it usable for this run only.
    if (m_keyring && SecretStore::save(Service, Account, QStringLiteral("Lumoret report key"), key).ok())
        m_session.remove();
    else
        m_session.save(key);
}

void KeyringReportKeyStore::remove()
{
    m_session.remove();
    if (m_keyring)
        SecretStore::remove(Service, Account);
}
