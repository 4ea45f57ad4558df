#include "FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FilePaths {

QString lastComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p.mid(p.lastIndexOf(u'/') + 1);
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

QString cleanAbsolute(const QString &path, const QString &base)
{
    if (path.isEmpty())
        return {};
    QString clean = QDir::cleanPath(base.isEmpty() ? QFileInfo(path).absoluteFilePath() : QDir(base).absoluteFilePath(path));
    // ".." at the root is the root, as the system takes it; QDir::cleanPath keeps it.
    while (clean.startsWith(QLatin1String("/..")) && (clean.size() == 3 || clean.at(3) == u'/'))
        clean = clean.size() == 3 ? QStringLiteral("/") : clean.mid(3);
    return clean;
}

bool nameTaken(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

Result<QByteArray> readRegular(const QString &path, qint64 cap, qsizetype room)
{
    const auto systemFailure = [] { return Failure{QString::fromLocal8Bit(std::strerror(errno)), CannotRead}; };
    // O_NONBLOCK: a FIFO with no writer would hold the open until one comes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENXIO ? Failure{QStringLiteral("not a regular file"), NotRegularFile} : systemFailure();
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return systemFailure();
    if (!S_ISREG(st.st_mode))
        return Failure{QStringLiteral("not a regular file"), NotRegularFile};
    const auto overCap = [cap] {
        return Failure{QStringLiteral("larger than %1").arg(QLocale::c().formattedDataSize(cap, 0)), OverCap};
    };
    if (st.st_size > cap)
        return overCap();

    QByteArray bytes;
    const qint64 expected = std::min<qint64>(st.st_size, cap) + 1;
    bytes.reserve(qsizetype(expected + std::max<qsizetype>(room, 0)));
    // Read one byte past the cap at most: a file that grew since the check is still refused.
    while (bytes.size() <= cap) {
        const qsizetype piece = qsizetype(std::min<qint64>(std::max<qint64>(expected - bytes.size(), 1 << 16),
                                                           cap + 1 - bytes.size()));
        const qsizetype at = bytes.size();
        bytes.resize(at + piece);
        const ssize_t got = ::read(fd, bytes.data() + at, size_t(piece));
        if (got < 0 && errno == EINTR) {
            bytes.truncate(at);
            continue;
        }
        if (got < 0)
            return systemFailure();
        bytes.truncate(at + got);
        if (got == 0)
            break;
    }
    if (bytes.size() > cap)
        return overCap();
    return bytes;
}

} // namespace FilePaths
