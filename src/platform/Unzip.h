#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

// Unpacks a ZIP archive file into a new folder. Refuses absolute names, ".." components, links, entries
// that would land outside the folder, and archives whose unpacked size passes a cap (checked against the
// actual bytes written, not only the sizes the archive claims). On failure the folder is removed again.
// The result is the relative paths written, in archive order, or a user-facing reason.
namespace Unzip {

constexpr qint64 DefaultMaxTotalBytes = 256LL * 1024 * 1024;

// The largest archive file extract() opens for a cap: anything larger could not unpack within it.
qint64 maxArchiveBytes(qint64 maxTotalBytes);

// destination must not exist yet (it is created, mode 0700). When the archive file itself cannot be read (not a
// regular file, a link loop, larger than maxArchiveBytes) the failure is FilePaths::openRegular's, with its
// FilePaths::ReadCode; every other failure has no code.
Result<QStringList> extract(const QString &archivePath, const QString &destination,
               qint64 maxTotalBytes = DefaultMaxTotalBytes);

} // namespace Unzip
