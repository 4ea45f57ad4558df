#include "PeerIdentity.h"

#include "AppPaths.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

struct PeerIdentity::Secret
{
    unsigned char key[crypto_sign_SECRETKEYBYTES];
    ~Secret() { sodium_memzero(key, sizeof key); }
};

namespace {

// File layout: the magic, the 32-byte seed, the public key it gives (so damage is detected, not used).
constexpr char Magic[8] = {'L', 'U', 'M', 'K', 'E', 'Y', '0', '1'};
constexpr qsizetype FileBytes = sizeof Magic + crypto_sign_SEEDBYTES + crypto_sign_PUBLICKEYBYTES;
constexpr auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void initSodium()
{
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
}

QString tr(const char *text)
{
    return QCoreApplication::translate("PeerIdentity", text);
}

} // namespace

PeerIdentity PeerIdentity::generate()
{
    initSodium();
    auto secret = std::make_shared<Secret>();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_keypair(pk, secret->key);
    PeerIdentity identity;
    identity.m_secret = std::move(secret);
    identity.m_publicKey = QByteArray(reinterpret_cast<const char *>(pk), sizeof pk);
    return identity;
}

Result<PeerIdentity> PeerIdentity::loadOrCreate(const QString &path, bool *replaced)
{
    initSodium();
    if (replaced)
        *replaced = false;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        QByteArray bytes;
        QFile file(path);
        // Only a regular file, and never more than a key file holds: a FIFO or a device is not read.
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            bytes = file.read(FileBytes + 1);
        if (bytes.size() == FileBytes && bytes.startsWith(QByteArray::fromRawData(Magic, sizeof Magic))) {
            const auto *seed = reinterpret_cast<const unsigned char *>(bytes.constData() + sizeof Magic);
            auto secret = std::make_shared<Secret>();
            unsigned char pk[crypto_sign_PUBLICKEYBYTES];
            crypto_sign_seed_keypair(pk, secret->key, seed);
            const QByteArray stored = bytes.mid(sizeof Magic + crypto_sign_SEEDBYTES);
            sodium_memzero(bytes.data(), bytes.size());
            if (sodium_memcmp(pk, stored.constData(), sizeof pk) == 0) {
                if ((file.permissions() & ~OwnerOnly) != 0)
                    file.setPermissions(OwnerOnly);
                PeerIdentity identity;
                identity.m_secret = std::move(secret);
                identity.m_publicKey = stored;
                return identity;
            }
        } else if (!bytes.isEmpty()) {
            sodium_memzero(bytes.data(), bytes.size());
        }
        if (replaced)
            *replaced = true;
    }

    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    auto secret = std::make_shared<Secret>();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_seed_keypair(pk, secret->key, seed);
    QByteArray bytes(Magic, sizeof Magic);
    bytes.append(reinterpret_cast<const char *>(seed), sizeof seed);
    bytes.append(reinterpret_cast<const char *>(pk), sizeof pk);
    sodium_memzero(seed, sizeof seed);
    if (info.exists() && !info.isFile() && !info.isSymLink())
        QFile::remove(path); // a FIFO or device in the key's place; QSaveFile renames over anything else
    QSaveFile file(path);
    // Owner-only before the secret is written, so it is never readable by others, not even for a moment.
    const bool saved = file.open(QIODevice::WriteOnly) && file.setPermissions(OwnerOnly)
        && file.write(bytes) == bytes.size() && WriteError::commitWhole(file);
    sodium_memzero(bytes.data(), bytes.size());
    if (!saved)
        return Failure{tr("The key that identifies this device to nearby devices cannot be saved.")};
    PeerIdentity identity;
    identity.m_secret = std::move(secret);
    identity.m_publicKey = QByteArray(reinterpret_cast<const char *>(pk), sizeof pk);
    return identity;
}

const PeerIdentity &PeerIdentity::forThisInstall()
{
    static const PeerIdentity identity = [] {
        auto loaded = loadOrCreate(AppPaths::dataFolder() + QStringLiteral("/peer-identity.key"));
        return loaded ? *loaded : generate();
    }();
    return identity;
}

QByteArray PeerIdentity::sign(const QByteArray &message) const
{
    if (!m_secret)
        return {};
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()), m_secret->key);
    return signature;
}

bool PeerIdentity::isPublicKey(const QByteArray &key)
{
    return key.size() == PublicKeyBytes;
}

bool PeerIdentity::verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    initSodium();
    return isPublicKey(publicKey) && signature.size() == SignatureBytes
        && crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
               reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}
