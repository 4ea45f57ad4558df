#pragma once

#include <QString>

// An exclusive lock between processes on a lock file ("preferences.json.lock"), held as the kernel's advisory
// lock (flock) on an open descriptor. The kernel lets go of it when its holder's process ends, however it
// ends, so the holder is alive exactly while the lock is held: a lock left by a killed process is taken at
// once, whatever its file says. Taking it writes nothing, so a full disk does not stop it. QLockFile takes
// the same kernel lock on its file, so a process holding one of those is waited for as well.
// The file goes when the lock is let go; a taker that finds it gone or replaced tries again.
class FileLock
{
public:
    enum class State { Locked, Busy, Unavailable };

    explicit FileLock(const QString &path) : m_path(path) {}
    ~FileLock() { unlock(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock, waiting at most timeoutMs while a live process holds it (Busy after that).
    // Unavailable: the file can't be made or locked (a full disk, a read-only folder); error() is its errno.
    State tryLock(int timeoutMs);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    int error() const { return m_error; }

private:
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};
