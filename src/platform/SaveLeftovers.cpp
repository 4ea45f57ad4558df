#include "SaveLeftovers.h"

#include "Diagnostics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveLeftovers {

bool isLeftover(const QString &name)
{
    // The stores' own names only, so nothing else a user put there can match.
    static const QRegularExpression pattern(QStringLiteral("^([^/]+[.](json|ics)|instance)[.][A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

bool isIncomingLeftover(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(QLatin1String(IncomingPrefix)));
    return pattern.match(name).hasMatch();
}

namespace {

// QLockFile's "<lock>.rmlock", which it holds (with the kernel's lock) only while it removes a stale lock: one
// a kill left makes every later remover wait. Whether its holder lives is known from the kernel's lock.
bool removeIfDeadLock(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = dead && ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

int remove(const QString &folder, qint64 minAgeSeconds)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch() - minAgeSeconds;
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String(".lock.rmlock"))) {
            if (removeIfDeadLock(QFile::encodeName(folder + u'/' + name))) {
                ++removed;
                Diagnostics::print(Diagnostics::files(), QStringLiteral("Lumoret: removed a lock left by a closed process:"), folder + u'/' + name);
            }
            continue;
        }
        const bool incoming = isIncomingLeftover(name);
        if (!incoming && !isLeftover(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        struct stat st;
        // The temporary folder is shared: only this user's files go.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
            || st.st_mtime > before)
            continue;
        if (::unlink(path.constData()) == 0) {
            ++removed;
            Diagnostics::print(Diagnostics::files(), incoming ? QStringLiteral("Lumoret: removed a file a closed process was receiving:")
                                        : QStringLiteral("Lumoret: removed an interrupted save:"),
                folder + u'/' + name);
        }
    }
    return removed;
}

} // namespace SaveLeftovers
