/*
 * Unpacks a ZIP archive with libzip into a folder it creates itself, taking the entries in archive
 * order. extract() opens and checks the archive, makes the destination and passes its descriptor
 * to extractEntries(), which checks an entry's name and recorded type before creating anything for
 * it. Below the destination, files and folders are made relative to open directory descriptors
 * instead of full paths, so a link in the way is refused and not followed. Errors travel up as
 * user-facing text, with an empty string for success; the first one ends the run, and extract()
 * then removes the destination.
 */
#include "Unzip.h"

#include "FilePaths.h"
#include "MessageText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Unzip {

namespace {

// Owns a file descriptor; closing is all it does.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    // The source is left at -1, so exactly one object closes the descriptor.
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        // Moving an object onto itself would otherwise close its descriptor and leave it at -1.
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Gives up ownership without closing. extractEntries() uses this to call close() itself and
    // see its result, without the destructor closing the same number again.
    int release() { return std::exchange(m_fd, -1); }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

struct ZipCloser
{
    void operator()(zip_t *za) const { zip_discard(za); } // read-only: nothing to write back
};
struct ZipFileCloser
{
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

QString cannotOpen() { return QCoreApplication::translate("Unzip", "The archive could not be opened."); }
QString damagedArchive(const QString &reason)
{
    return QCoreApplication::translate("Unzip", "This archive is damaged or in an unknown format (%1).").arg(reason);
}
QString unsafePath(const QString &name)
{
    return QCoreApplication::translate("Unzip", "The archive contains an unsafe path: %1")
        .arg(MessageText::quoted(name));
}
QString damaged(const QString &name)
{
    return QCoreApplication::translate("Unzip", "A file inside the archive is damaged: %1")
        .arg(MessageText::quoted(name));
}
// The cap is shown without decimals and in units of 1024: 268435456 bytes reads "256 MB".
QString tooLarge(qint64 maxTotalBytes)
{
    return QCoreApplication::translate("Unzip", "The archive is too large to unpack (more than %1).")
        .arg(QLocale::c().formattedDataSize(maxTotalBytes, 0, QLocale::DataSizeTraditionalFormat));
}
QString writeFailed(const QString &name, int err)
{
    return QCoreApplication::translate("Unzip", "A file could not be written while unpacking: %1 (%2)")
        .arg(MessageText::quoted(name), QString::fromLocal8Bit(std::strerror(err)));
}

// Splits an entry name into the components to create, or nullopt when the name could reach outside the
// destination. Backslashes count as separators for the check only: archives made on Windows sometimes
// use them, and "..\" must not slip through, but on this system a backslash is an ordinary character.
std::optional<QStringList> safeComponents(const QString &name)
{
    // System calls take C strings, so a NUL inside a name would cut it short there.
    if (name.isEmpty() || name.contains(QChar(0)))
        return std::nullopt;
    if (name.startsWith(u'/') || name.startsWith(u'\\'))
        return std::nullopt;
    // Refuses a Windows drive prefix, as in "C:\x" or "C:x". The second character must be the
    // colon and the first an ASCII letter, so "ab:c" passes.
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter() && name.at(0).unicode() < 128)
        return std::nullopt;
    // Whole components are compared: "a/../b" and "a\..\b" are refused, while "a..b" is an
    // ordinary name.
    if (QString(name).replace(u'\\', u'/').split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;

    QStringList parts;
    // Only "/" separates here. "a//./b/" gives "a" and "b", "a\b" stays one component, and "./"
    // gives an empty list, which callers must expect.
    for (const QString &part : name.split(u'/')) {
        if (part.isEmpty() || part == u'.')
            continue;
        parts << part;
    }
    return parts;
}

// Why a folder chain could not be opened: a file in the way gets its own message.
enum class WalkError { None, NotAFolder, System };

// Opens (creating as needed) the folder chain below rootFd, never following a link.
Fd openFolderChain(int rootFd, const QStringList &parts, qsizetype count, WalkError *why, int *err)
{
    // Works on a duplicate, so the caller keeps rootFd open whatever happens here. With a count of
    // 0 the duplicate itself is returned and stands for the root.
    Fd current(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    if (!current.valid()) {
        *why = WalkError::System;
        *err = errno;
        return Fd();
    }
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray part = QFile::encodeName(parts.at(i));
        // EEXIST is no error yet: an earlier entry may have made the folder. Whether the existing
        // thing really is a folder is decided by the openat() below.
        if (::mkdirat(current.get(), part.constData(), 0700) != 0 && errno != EEXIST) {
            *why = WalkError::System;
            *err = errno;
            return Fd();
        }
        Fd next(::openat(current.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            *err = errno;
            *why = (errno == ENOTDIR || errno == ELOOP) ? WalkError::NotAFolder : WalkError::System;
            return Fd();
        }
        // The move closes the parent's descriptor, so a deep chain does not pile up open
        // descriptors.
        current = std::move(next);
    }
    *why = WalkError::None;
    return current;
}

bool writeAll(int fd, const char *data, qint64 size, int *err)
{
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped. A call
    // interrupted by a signal is repeated.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

QString openEntryError(zip_t *za, const QString &name)
{
    // Reads the error libzip last stored in the archive handle, so this has to run right after the
    // failed open, before another libzip call on za.
    switch (zip_error_code_zip(zip_get_error(za))) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return QCoreApplication::translate("Unzip", "A file inside the archive is encrypted, which is not supported: %1")
            .arg(MessageText::quoted(name));
    case ZIP_ER_COMPNOTSUPP:
        return QCoreApplication::translate("Unzip", "A file inside the archive uses a compression method that is not supported: %1")
            .arg(MessageText::quoted(name));
    default:
        return damaged(name);
    }
}

// Unpacks every entry below rootFd; returns an error text, empty on success.
QString extractEntries(zip_t *za, int rootFd, qint64 maxTotalBytes, QStringList *files)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0)
        return cannotOpen();

    std::vector<char> buffer(64 * 1024);
    // Bytes written for all entries so far. It never passes maxTotalBytes, which keeps
    // maxTotalBytes - total from going negative in the checks below. With a cap of 100 and 70
    // written, 30 more bytes pass and 31 are refused.
    qint64 total = 0;

    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        // With this flag libzip guesses the stored encoding and returns the name as UTF-8, which
        // the conversion below relies on.
        const char *rawName = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
        if (!rawName)
            return cannotOpen();
        const QString name = QString::fromUtf8(rawName);

        const std::optional<QStringList> parts = safeComponents(name);
        if (!parts)
            return unsafePath(name);

        // A trailing slash marks a folder; the Unix mode below can also mark one whose name lacks
        // the slash.
        bool isFolder = name.endsWith(u'/');
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) != 0)
            return damaged(name);
        if (opsys == ZIP_OPSYS_UNIX) {
            // The Unix mode sits in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, octal 120777,
            // whose type bits mean a link. Type 0 means none was recorded, and the name alone then
            // decides between file and folder.
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK)
                return QCoreApplication::translate("Unzip", "The archive contains a link, which is not allowed: %1")
                    .arg(MessageText::quoted(name));
            if (type == S_IFDIR)
                isFolder = true;
            else if (type != 0 && type != S_IFREG)
                return QCoreApplication::translate("Unzip", "The archive contains a special file, which is not allowed: %1")
                    .arg(MessageText::quoted(name));
        }

        if (isFolder) {
            // A folder entry may repeat or follow the files inside it, since existing folders are
            // accepted.
            WalkError why = WalkError::None;
            int err = 0;
            if (!openFolderChain(rootFd, *parts, parts->size(), &why, &err).valid())
                return why == WalkError::NotAFolder
                    ? QCoreApplication::translate("Unzip", "The archive contains a file and a folder with the same name: %1")
                        .arg(MessageText::quoted(name))
                    : writeFailed(name, err);
            continue;
        }
        // A file entry named "." has no components left. Without this check, last() below would be
        // called on an empty list.
        if (parts->isEmpty())
            return unsafePath(name);

        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) != 0)
            return damaged(name);
        // Refuse before reading when the claim alone passes what is left of the budget.
        const bool sizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
        if (sizeKnown && st.size > static_cast<zip_uint64_t>(maxTotalBytes - total))
            return tooLarge(maxTotalBytes);

        WalkError why = WalkError::None;
        int err = 0;
        // Opens the parent folders only, creating those the archive has no entry for; the last
        // component is the file itself.
        Fd folder = openFolderChain(rootFd, *parts, parts->size() - 1, &why, &err);
        if (!folder.valid())
            return why == WalkError::NotAFolder
                ? QCoreApplication::translate("Unzip", "The archive contains a file and a folder with the same name: %1")
                    .arg(MessageText::quoted(name))
                : writeFailed(name, err);

        ZipFilePtr in(zip_fopen_index(za, i, 0));
        if (!in)
            return openEntryError(za, name);

        const QByteArray leaf = QFile::encodeName(parts->last());
        // O_EXCL makes an existing name fail instead of being overwritten, including a folder made
        // by an earlier entry. The mode is fixed at 0600, so permissions recorded in the archive
        // are not applied.
        Fd out(::openat(folder.get(), leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0600));
        if (!out.valid()) {
            if (errno == EEXIST)
                return QCoreApplication::translate("Unzip", "The archive contains the same name twice: %1").arg(MessageText::quoted(name));
            return writeFailed(name, errno);
        }

        qint64 written = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0)
                return damaged(name);
            if (n == 0)
                break;
            // More data than the entry claimed means its header lies: stop before writing it.
            if (sizeKnown && static_cast<zip_uint64_t>(written + n) > st.size)
                return damaged(name);
            // Checked before writing and also for entries that state no size, so the cap holds for
            // the bytes on disk.
            if (n > maxTotalBytes - total)
                return tooLarge(maxTotalBytes);
            if (!writeAll(out.get(), buffer.data(), n, &err))
                return writeFailed(name, err);
            written += n;
            total += n;
        }
        // The loop above stops data that is too long; this catches an entry that ended before its
        // claimed size.
        if (sizeKnown && static_cast<zip_uint64_t>(written) != st.size)
            return damaged(name);
        // close() can be where a delayed write error shows up
        if (::close(out.release()) != 0)
            return writeFailed(name, errno);
        // Lists files only, not folders, and with the cleaned path: "a//b" is reported as "a/b".
        files->append(parts->join(u'/'));
    }
    return QString();
}

} // namespace

// The default cap of 256 MiB allows an archive of 2 * 256 + 64 = 576 MiB. A negative cap counts as
// 0 and leaves 64 MiB.
qint64 maxArchiveBytes(qint64 maxTotalBytes)
{
    // Stored entries take at least their own size, plus headers and what a zip may carry besides.
    return 2 * std::max<qint64>(maxTotalBytes, 0) + 64 * 1024 * 1024;
}

Result<QStringList> extract(const QString &archivePath, const QString &destination, qint64 maxTotalBytes)
{
    // The archive file is refused as any file a reader opens is (a FIFO, a folder, a link loop), and when it is
    // larger than any archive that unpacks within the cap.
    QFile file(archivePath);
    if (const Result<void> opened = FilePaths::openRegular(file, maxArchiveBytes(maxTotalBytes)); !opened)
        return opened.failure();
    // libzip takes an empty file for an empty archive.
    if (file.size() == 0)
        return Failure{damagedArchive(QStringLiteral("the file is empty"))};
    // The descriptor checked above is the one read, so no name swapped in between is opened.
    const int fd = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Failure{QString::fromLocal8Bit(std::strerror(errno)), FilePaths::ReadCode::CannotRead};
    int zipError = 0;
    // On success libzip takes over fd; on failure it still belongs to this function, which has to
    // close it.
    ZipPtr za(zip_fdopen(fd, ZIP_RDONLY, &zipError));
    if (!za) {
        ::close(fd);
        zip_error_t error;
        zip_error_init_with_code(&error, zipError);
        QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        // The reason is placed in brackets within a sentence, hence the small first letter.
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        return Failure{damagedArchive(reason)};
    }
    // The archive reads through its own duplicate, so the QFile is no longer needed.
    file.close();

    const QByteArray dest = QFile::encodeName(destination);
    // mkdir() fails on anything already there, so the folder removed after an error is one made by
    // this call. Missing parent folders are not created.
    if (destination.isEmpty() || ::mkdir(dest.constData(), 0700) != 0) {
        const int err = destination.isEmpty() ? ENOENT : errno;
        return Failure{err == EEXIST
            ? QCoreApplication::translate("Unzip", "The folder to unpack into already exists.")
            : QCoreApplication::translate("Unzip", "The folder to unpack into could not be created (%1).")
                  .arg(QString::fromLocal8Bit(std::strerror(err)))};
    }

    QString error;
    QStringList files;
    {
        // The inner scope closes the root descriptor before the folder may be removed below.
        Fd rootFd(::open(dest.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!rootFd.valid())
            error = writeFailed(destination, errno);
        else
            error = extractEntries(za.get(), rootFd.get(), std::max<qint64>(maxTotalBytes, 0), &files);
    }

    // Entries unpacked before the error go too: the caller gets the complete list or no folder.
    if (!error.isEmpty()) {
        QDir(destination).removeRecursively();
        return Failure{error};
    }
    return files;
}

} // namespace Unzip
