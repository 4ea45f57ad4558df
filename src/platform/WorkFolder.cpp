#include "WorkFolder.h"

#include "FilePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// $XDG_RUNTIME_DIR is only trusted when it is really ours and closed to others; otherwise the cache folder.
QString rootLocation()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/')) {
        struct stat st;
        if (::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
            && (st.st_mode & 077) == 0)
            return FilePaths::cleanAbsolute(QFile::decodeName(runtime) + QStringLiteral("/lumoret-work"));
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return QString();
    return FilePaths::cleanAbsolute(cache + QStringLiteral("/work"));
}

// Creates the root with mode 0700 or checks the existing one: a real folder (a link is not followed),
// owned by us, and made private again if its mode was widened.
Result<QString> prepareRoot()
{
    const QString root = rootLocation();
    if (root.isEmpty())
        return Failure{QCoreApplication::translate("WorkFolder", "There is no folder for work files.")};
    QDir().mkpath(QFileInfo(root).path());
    const QByteArray native = QFile::encodeName(root);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Failure{QCoreApplication::translate("WorkFolder", "The folder for work files could not be created (%1).")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 07777) != 0700)
        ok = ::fchmod(fd, 0700) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        return Failure{QCoreApplication::translate("WorkFolder", "The folder for work files is not a private folder of this user: %1").arg(root)};
    return root;
}

// Removes a folder and its contents; a link is never followed (QDir::removeRecursively unlinks links).
bool removeTree(const QString &path)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(native.constData()) == 0;
    return QDir(path).removeRecursively();
}

} // namespace

QString WorkFolder::root()
{
    const Result<QString> root = prepareRoot();
    return root ? *root : QString();
}

void WorkFolder::cleanLeftovers()
{
    const QString r = root();
    if (r.isEmpty())
        return;
    const QStringList names = QDir(r).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        removeTree(r + u'/' + name);
}

bool WorkFolder::removeFolder(const QString &path)
{
    const QString r = root();
    if (r.isEmpty() || path.isEmpty())
        return false;
    // Only a direct child, as create() makes them; a link in its place is not a folder we made.
    const QString clean = FilePaths::cleanAbsolute(path);
    const QFileInfo info(clean);
    if (info.path() != r || info.fileName().isEmpty())
        return false;
    struct stat st;
    if (::lstat(QFile::encodeName(clean).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return QDir(clean).removeRecursively();
}

Result<QString> WorkFolder::create(const QString &prefix)
{
    if (prefix.contains(u'/') || prefix.contains(QChar(0)))
        return Failure{QStringLiteral("A work folder name must not contain \"/\".")};
    const Result<QString> root = prepareRoot();
    if (!root)
        return root.failure();
    const QString &r = *root;
    // A UUID collision is practically impossible, but a few retries cost nothing.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path =
            r + u'/' + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            return Failure{QCoreApplication::translate("WorkFolder", "A work folder could not be created (%1).")
                               .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    }
    return Failure{QCoreApplication::translate("WorkFolder", "A work folder could not be created (no free name).")};
}

Result<WorkFolder> WorkFolder::make(const QString &prefix)
{
    Result<QString> made = create(prefix);
    if (!made)
        return made.failure();
    return WorkFolder(std::move(made).value());
}

WorkFolder::~WorkFolder()
{
    if (!m_path.isEmpty())
        removeTree(m_path);
}

WorkFolder::WorkFolder(WorkFolder &&other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
{
}

WorkFolder &WorkFolder::operator=(WorkFolder &&other) noexcept
{
    if (this != &other) {
        if (!m_path.isEmpty())
            removeTree(m_path);
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

QString WorkFolder::filePath(const QString &name) const
{
    // Without a folder, "/" + name would point at the file system root.
    if (m_path.isEmpty())
        return QString();
    return m_path + u'/' + name;
}

QString WorkFolder::release()
{
    return std::exchange(m_path, QString());
}
