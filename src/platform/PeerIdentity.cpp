/*
 * Makes, stores and reads back an Ed25519 key pair, and signs and checks messages with it. The
 * file holds the seed and the public key; loading derives the pair again from the seed and accepts
 * it only when the derived public key equals the stored one. Anything else found at the path is
 * moved aside before a new pair is saved. The identity for the whole process is built once, under
 * a static's guard, and the same step fills the text that thisInstallNotice() returns.
 */
#include "PeerIdentity.h"

#include "AppPaths.h"
#include "Diagnostics.h"
#include "FilePaths.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Copies of an identity share one Secret, so the key bytes are wiped when the last copy goes.
struct PeerIdentity::Secret
{
    unsigned char key[crypto_sign_SECRETKEYBYTES];
    ~Secret() { sodium_memzero(key, sizeof key); }
};

namespace {

// File layout: the magic, the 32-byte seed, the public key it gives (so damage is detected, not used).
constexpr char Magic[8] = {'L', 'U', 'M', 'K', 'E', 'Y', '0', '1'};
// 8 + 32 + 32 = 72 bytes; a file of any other length is refused.
constexpr qsizetype FileBytes = sizeof Magic + crypto_sign_SEEDBYTES + crypto_sign_PUBLICKEYBYTES;
constexpr auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// sodium_init() returns 1 when it has already run, so repeated calls are harmless and only a
// negative result stops the program.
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

Result<PeerIdentity> PeerIdentity::loadOrCreate(const QString &path, QString *change)
{
    initSodium();
    if (change)
        change->clear();
    const QByteArray native = QFile::encodeName(path);
    // Never through a link, and only a regular file: a FIFO would wait for a writer, a device never ends.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Saved at once, since later calls may overwrite errno.
    const int openError = fd < 0 ? errno : 0;
    enum class Found { Nothing, Link, NotRegular, Damaged } found = Found::Nothing;
    if (fd < 0) {
        // O_NOFOLLOW makes open() fail with ELOOP when the last path component is a link. A
        // missing file stays Nothing; a regular file that exists but cannot be opened counts as
        // Damaged, so it is moved aside too.
        if (openError == ELOOP)
            found = Found::Link;
        else if (struct stat st; openError != ENOENT && ::lstat(native.constData(), &st) == 0)
            found = S_ISREG(st.st_mode) ? Found::Damaged : Found::NotRegular;
    } else {
        struct stat st;
        QByteArray bytes;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            // One byte more than a valid file, so a longer file reads as 73 bytes and fails the
            // size test instead of passing as its first 72.
            bytes.resize(FileBytes + 1);
            qsizetype got = 0;
            while (got < bytes.size()) {
                const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += n;
            }
            bytes.truncate(got);
            // Damaged until proven otherwise: a key that passes the checks below returns from the
            // function before this value is used.
            found = Found::Damaged;
        } else {
            found = Found::NotRegular;
        }
        if (bytes.size() == FileBytes && bytes.startsWith(QByteArray::fromRawData(Magic, sizeof Magic))) {
            const auto *seed = reinterpret_cast<const unsigned char *>(bytes.constData() + sizeof Magic);
            auto secret = std::make_shared<Secret>();
            unsigned char pk[crypto_sign_PUBLICKEYBYTES];
            crypto_sign_seed_keypair(pk, secret->key, seed);
            // Copied out before the buffer is wiped, because the comparison and the returned
            // identity still need it.
            const QByteArray stored = bytes.mid(sizeof Magic + crypto_sign_SEEDBYTES);
            sodium_memzero(bytes.data(), bytes.size());
            if (sodium_memcmp(pk, stored.constData(), sizeof pk) == 0) {
                // Narrows a valid key file to owner-only access through the open descriptor, so
                // the change lands on the file that was read even if the path now names another.
                if ((st.st_mode & 07777) != 0600)
                    ::fchmod(fd, 0600);
                ::close(fd);
                PeerIdentity identity;
                identity.m_secret = std::move(secret);
                identity.m_publicKey = stored;
                return identity;
            }
        } else if (!bytes.isEmpty()) {
            sodium_memzero(bytes.data(), bytes.size());
        }
        ::close(fd);
    }

    // What was there is kept under another name, never written over or through.
    QString aside;
    // If the old file cannot be moved, the function fails here and leaves it in place, since
    // saving would replace a key that might still be recovered.
    if (found == Found::Damaged) {
        aside = FilePaths::asideName(path, QStringLiteral("bad"));
        if (::rename(native.constData(), QFile::encodeName(aside).constData()) != 0)
            return Failure{tr("The key that identifies this device to nearby devices is damaged and cannot be "
                              "moved aside, so no new key was saved.")};
    } else if (found != Found::Nothing) {
        const Result<QString> moved = FilePaths::clearForWrite(path);
        if (!moved)
            return moved.failure();
        aside = *moved;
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
    // QSaveFile writes to a temporary file and replaces the target only on commit. The steps are
    // chained, so the first that fails skips the rest and no partial key appears at the path.
    QSaveFile file(path);
    // Owner-only before the secret is written, so it is never readable by others, not even for a moment.
    const bool saved = file.open(QIODevice::WriteOnly) && file.setPermissions(OwnerOnly)
        && file.write(bytes) == bytes.size() && WriteError::commitWhole(file);
    sodium_memzero(bytes.data(), bytes.size());
    if (!saved)
        return Failure{tr("The key that identifies this device to nearby devices cannot be saved.")};
    // Reached only after the new key is saved, so the sentence never announces a key that was not
    // stored. A first use, with nothing at the path, leaves it empty.
    if (change && found != Found::Nothing) {
        const QString name = QFileInfo(path).fileName();
        const QString kept = QFileInfo(aside).fileName();
        if (found == Found::Link)
            *change = tr("“%1” was a link to another file. The link was kept as “%2”, nothing was written "
                         "through it, and a new key was made: nearby devices will show a new code.")
                          .arg(name, kept);
        else if (found == Found::NotRegular)
            *change = tr("“%1” was not a regular file. It was kept as “%2” and a new key was made: nearby "
                         "devices will show a new code.")
                          .arg(name, kept);
        else
            *change = tr("“%1” was damaged. It was kept as “%2” and a new key was made: nearby devices will "
                         "show a new code.")
                          .arg(name, kept);
    }
    PeerIdentity identity;
    identity.m_secret = std::move(secret);
    identity.m_publicKey = QByteArray(reinterpret_cast<const char *>(pk), sizeof pk);
    return identity;
}

namespace {
// Written once, while the key is first read (under the static's guard), and only read after that.
QString thisInstallChange;
// The release store pairs with the acquire load in thisInstallNotice(): a thread that sees true
// also sees the finished text.
std::atomic<bool> thisInstallRead = false;

QString thisInstallPath()
{
    return AppPaths::dataFolder() + QStringLiteral("/peer-identity.key");
}
} // namespace

const PeerIdentity &PeerIdentity::forThisInstall()
{
    // Runs once; other threads calling meanwhile wait for it. On failure the error becomes the
    // notice and a key kept in memory is returned, so callers get a usable identity either way.
    static const PeerIdentity identity = [] {
        QString change;
        auto loaded = loadOrCreate(thisInstallPath(), &change);
        if (!loaded)
            change = loaded.error();
        if (!change.isEmpty())
            Diagnostics::print(Diagnostics::peers(), QStringLiteral("Lumoret:"), change);
        thisInstallChange = change;
        thisInstallRead.store(true, std::memory_order_release);
        return loaded ? *loaded : generate();
    }();
    return identity;
}

QString PeerIdentity::thisInstallNotice()
{
    if (!thisInstallRead.load(std::memory_order_acquire)) {
        struct stat st;
        // lstat() looks at the entry itself, so a link whose target is missing still counts as
        // something in the key's place.
        if (::lstat(QFile::encodeName(thisInstallPath()).constData(), &st) != 0)
            return {};
        forThisInstall();
    }
    return thisInstallChange;
}

QByteArray PeerIdentity::sign(const QByteArray &message) const
{
    // An identity without a key gives an empty signature, which verify() rejects by its size.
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

// Static and callable before any key is loaded, hence its own initSodium(). Both lengths are
// checked first because libsodium reads fixed sizes from the bare pointers.
bool PeerIdentity::verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    initSodium();
    return isPublicKey(publicKey) && signature.size() == SignatureBytes
        && crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
               reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
               reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}
