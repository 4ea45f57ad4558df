#pragma once

#include <QString>
#include <QStringList>

// Unpacks a ZIP archive file into a new folder. Refuses absolute names, ".." components, links, entries
// that would land outside the folder, and archives whose unpacked size passes a cap (checked against the
// actual bytes written, not only the sizes the archive claims). On failure the folder is removed again.
namespace Unzip {

constexpr qint64 DefaultMaxTotalBytes = 256LL * 1024 * 1024;

struct Result
{
    bool ok = false;
    QString error;       // user-facing text when !ok
    QStringList files;   // relative paths written, in archive order
};

// destination must not exist yet (it is created, mode 0700).
Result extract(const QString &archivePath, const QString &destination,
               qint64 maxTotalBytes = DefaultMaxTotalBytes);

} // namespace Unzip
