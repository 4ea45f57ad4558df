#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;

// Small helpers on file paths written with '/'.
namespace FilePaths {

// The last component, trailing slashes ignored: "/a/b/" -> "b", "/" -> "".
QString lastComponent(const QString &path);

// folder + "/" + name, without doubling a slash folder already ends with.
QString joined(const QString &folder, const QString &name);

// The one cleaned form of a path, for keys and comparisons: absolute (a relative path is taken against
// base, or the current folder when base is empty), with "." and ".." segments and doubled or trailing
// slashes resolved as text ("/a/./b/../c/" -> "/a/c"). Symlinks are not followed, so two names of one
// file through a link stay two. "" stays "".
QString cleanAbsolute(const QString &path, const QString &base = QString());

// Something holds this name, even a dangling symlink (lstat, no link is followed).
bool nameTaken(const QString &path);

// Why readRegular refused.
enum class ReadCode { NotRegularFile = 1, OverCap, CannotRead };
constexpr const char *failureDomain(ReadCode) { return "FilePaths"; }

// The whole of a regular file (a link is followed) of at most cap bytes; every reader of a file the user
// or another program could have put there goes through it. A FIFO, socket, device or folder is refused
// without a byte read: opening a FIFO waits for a writer and a device may never end. The type is checked on
// the descriptor that is read, so a name swapped in between is not read either; a file that grows past the
// cap while read is refused after cap + 1 bytes. room > 0 reserves that much capacity behind the bytes.
// The failure's message is the caller's sentence made from why ("not a regular file", "larger than 4 MB", the
// system's words), by default "Could not read “notes.json”: larger than 4 MB."; its code is a ReadCode.
using Sentence = std::function<QString(const QString &why)>;
Result<QByteArray> readRegular(const QString &path, qint64 cap, qsizetype room = 0, const Sentence &sentence = {});

// Opens file (its fileName() is the path) for reading when, like readRegular, it is a regular file of at most
// cap bytes, for readers that stream a large file instead of holding it whole. Fails with the same
// messages and codes.
Result<void> openRegular(QFile &file, qint64 cap, const Sentence &sentence = {});

// Before a file in the application's own folders is written. QSaveFile writes to a symlink's target (whatever
// file the link names; a device, as root), so a link in the name's place is renamed aside to
// "<path>.link-<yyyyMMdd-HHmmss>" and never written through; a FIFO, socket or device is renamed aside
// unopened (".bad-…"). A regular file or a free name is left as it is. The value is where the thing went, ""
// when nothing moved; a folder in the way, or a rename that fails, is a Failure saying so in a whole sentence.
Result<QString> clearForWrite(const QString &path);

// A free name beside path for keeping what was there: "<path>.<tag>-<yyyyMMdd-HHmmss>", then "…-2", "…-3".
QString asideName(const QString &path, const QString &tag);

// A file dialog's name filter "name (*.ext …)" that matches the extensions in any letter case
// ("*.[mM][pP]3"): the desktop's dialog and Qt's own compare patterns case by case, and a camera's
// "clip.MP4" is as much a clip as "clip.mp4".
QString nameFilter(const QString &name, const QStringList &extensions);
// What a file dialog shows of such a filter: the extensions as typed ("Clips (*.mp4 *.mov)" for
// "Clips (*.[mM][pP]4 *.[mM][oO][vV])"); any other filter as it is.
QString nameFilterLabel(const QString &filter);

} // namespace FilePaths
