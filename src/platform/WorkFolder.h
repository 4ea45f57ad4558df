#pragma once

#include "Result.h"

#include <QString>

// The private work folder: per user, mode 0700, under $XDG_RUNTIME_DIR (else the cache folder), never a
// shared /tmp. Each job gets a fresh UUID-named folder inside it.
class WorkFolder
{
public:
    // The root, created with mode 0700 on first use (and re-checked: a root owned by someone else or
    // open to others is refused). Empty when it can't be made.
    static QString root();
    // Removes everything left in the root by an earlier run (called once at start-up).
    static void cleanLeftovers();
    // Removes a folder made by create(), only if it lies inside the root.
    static bool removeFolder(const QString &path);

    // A fresh folder "<prefix><UUID>" inside the root.
    static Result<QString> create(const QString &prefix = QString());

    // RAII: a job folder removed when the object goes away, unless release() was called. A
    // default-constructed one holds no folder.
    static Result<WorkFolder> make(const QString &prefix = QString());
    WorkFolder() = default;
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    WorkFolder(WorkFolder &&other) noexcept;
    WorkFolder &operator=(WorkFolder &&other) noexcept;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const; // path() + "/" + name; empty when the folder is invalid
    QString release(); // keep the folder; returns its path

private:
    explicit WorkFolder(QString path) : m_path(std::move(path)) {}
    QString m_path;
};
