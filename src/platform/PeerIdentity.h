#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The long-term key pair of this install (Ed25519), which peers advertise with their service and prove in
// every connection's handshake, so a connection can only be made to the device that was found. The secret
// never leaves this object: no accessor, no log, no debug output.
class PeerIdentity
{
public:
    static constexpr qsizetype PublicKeyBytes = 32;
    static constexpr qsizetype SignatureBytes = 64;

    // A fresh key pair kept only in memory.
    static PeerIdentity generate();
    // The key pair stored at path (mode 0600), made on first use. A file that is damaged (or not a regular
    // file) is replaced by a new key pair; *replaced tells so.
    static Result<PeerIdentity> loadOrCreate(const QString &path, bool *replaced = nullptr);
    // This install's key pair, "peer-identity.key" in the data folder, read once per process. When it
    // can't be stored the process uses one kept in memory: peers see another code after the next start.
    static const PeerIdentity &forThisInstall();

    bool isNull() const { return !m_secret; }
    QByteArray publicKey() const { return m_publicKey; }
    QByteArray sign(const QByteArray &message) const;
    static bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);
    static bool isPublicKey(const QByteArray &key);

private:
    struct Secret;
    std::shared_ptr<const Secret> m_secret;
    QByteArray m_publicKey;
};
