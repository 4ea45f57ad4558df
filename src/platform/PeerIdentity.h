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
    // The key pair stored at path (mode 0600), made on first use. It is read only from a regular file, never
    // through a link. A damaged file, a link or anything else in its place is renamed aside (kept, never
    // written through) and a new key pair is made; *change is then the sentence that says so, else empty.
    static Result<PeerIdentity> loadOrCreate(const QString &path, QString *change = nullptr);
    // This install's key pair, "peer-identity.key" in the data folder, read once per process. When it
    // can't be stored the process uses one kept in memory: peers see another code after the next start.
    static const PeerIdentity &forThisInstall();
    // What reading this install's key changed ("…was a link…", "…was damaged…") or why it could not be
    // stored, else empty. When something is in the key file's place the key is read now, so the window can say
    // so at start-up; with nothing there the key is left to be made on first use.
    static QString thisInstallNotice();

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
