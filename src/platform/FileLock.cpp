#include "FileLock.h"

#include "FilePaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::State FileLock::tryLock(int timeoutMs)
{
    if (m_fd >= 0)
        return State::Locked;
    const QByteArray native = QFile::encodeName(m_path);
    QElapsedTimer waited;
    waited.start();
    int pauseMs = 1;
    int setAside = 0;
    for (;;) {
        // Never through a link: it could name any file, and a FIFO would block the open.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat held;
        if (fd < 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            const int error = fd < 0 ? errno : EINVAL;
            if (fd >= 0)
                ::close(fd);
            // A link or something else in the lock's name: keep it aside once and make a file of our own.
            if ((error == ELOOP || error == EINVAL || error == ENXIO || error == EISDIR) && setAside++ == 0
                && FilePaths::clearForWrite(m_path))
                continue;
            m_error = error;
            return State::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder we waited for removes the file as it lets go: the lock counts only on the file that
            // still has the name.
            struct stat named;
            if (::lstat(native.constData(), &named) == 0 && named.st_ino == held.st_ino
                && named.st_dev == held.st_dev) {
                m_fd = fd;
                m_error = 0;
                return State::Locked;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            m_error = error;
            return State::Unavailable;
        }
        if (waited.elapsed() >= timeoutMs)
            return State::Busy;
        QThread::msleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so a process waiting on this file finds it gone and makes a new one.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}
