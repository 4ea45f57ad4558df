/*
 * Builds and tidies paths, clears a name for writing and reads files under a size cap. Both
 * readers go through openChecked(), which opens first and then checks type and size on the
 * descriptor; openRegular() hands that descriptor to a QFile, readRegular() reads it to the end.
 * Read failures are worded in readFailure(), which pairs a ReadCode with the caller's sentence or
 * a default one.
 */
#include "FilePaths.h"

#include "Diagnostics.h"
#include "MessageText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FilePaths {

// Trailing slashes don't count: "/a/b/" gives "b". A path without a slash is returned whole, since
// lastIndexOf() is then -1, and "/" gives an empty string.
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
    // Without a base, a relative path counts from the process's current folder. The loop below
    // then strips one leading ".." a turn: "/../../a" becomes "/../a", then "/a". A name such as
    // "/..a" stays, because its fourth character is not a slash.
    QString clean = QDir::cleanPath(base.isEmpty() ? QFileInfo(path).absoluteFilePath() : QDir(base).absoluteFilePath(path));
    // ".." at the root is the root, as the system takes it; QDir::cleanPath keeps it.
    while (clean.startsWith(QLatin1String("/..")) && (clean.size() == 3 || clean.at(3) == u'/'))
        clean = clean.size() == 3 ? QStringLiteral("/") : clean.mid(3);
    return clean;
}

bool nameTaken(const QString &path)
{
    // lstat() looks at the name itself, so a link whose target is gone still counts as taken.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString asideName(const QString &path, const QString &tag)
{
    // With the tag "bad", "x.json" becomes "x.json.bad-20250102-030405"; if that is taken, "-2" is
    // added, then "-3" and so on.
    const QString base = path + u'.' + tag + u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; nameTaken(target); ++n)
        target = base + u'-' + QString::number(n);
    return target;
}

// Success with an empty string means nothing was in the way: the name is free or a regular file.
// Otherwise the string is the new name of what was moved aside. A folder is never moved.
Result<QString> clearForWrite(const QString &path)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    const QString name = QFileInfo(path).fileName();
    if (S_ISDIR(st.st_mode)) {
        return Failure{QCoreApplication::translate("FilePaths", "Nothing could be written to “%1”: it is a folder, not a file.").arg(name)};
    }
    // rename() moves the link or node itself: nothing it points at is opened or changed.
    const QString aside = asideName(path, S_ISLNK(st.st_mode) ? QStringLiteral("link") : QStringLiteral("bad"));
    if (::rename(native.constData(), QFile::encodeName(aside).constData()) != 0) {
        return Failure{QCoreApplication::translate("FilePaths", "Nothing could be written to “%1”: it is not a regular file and could not be moved aside (%2).")
                           .arg(name, QString::fromLocal8Bit(std::strerror(errno)))};
    }
    Diagnostics::print(Diagnostics::files(), QStringLiteral("Lumoret: %1 was %2, so nothing was written through it; it was kept as %3")
                           .arg(path, S_ISLNK(st.st_mode) ? QStringLiteral("a link") : QStringLiteral("not a regular file"), aside));
    return aside;
}

namespace {

// The failure of a read of path: the caller's sentence made from why, by default "Could not read “name”: why."
Failure readFailure(const QString &path, const QString &why, ReadCode code, const Sentence &sentence)
{
    // The caller's sentence gets why unchanged; only the default passes the name and reason
    // through MessageText.
    return Failure{sentence ? sentence(why)
                            : QCoreApplication::translate("FilePaths", "Could not read “%1”: %2.")
                                  .arg(MessageText::quoted(QFileInfo(path).fileName()), MessageText::oneLine(why, 100)),
                   code};
}

// Call this directly after the failed system call, as the reason is read from errno.
Failure systemFailure(const QString &path, const Sentence &sentence)
{
    // Taken before anything else can change errno.
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    return readFailure(path, why, ReadCode::CannotRead, sentence);
}

Failure notRegular(const QString &path, const Sentence &sentence)
{
    return readFailure(path, QCoreApplication::translate("FilePaths", "not a regular file"), ReadCode::NotRegularFile, sentence);
}

// The C locale keeps the number's form the same everywhere: a cap of 1048576 reads "1 MiB".
Failure overCap(const QString &path, qint64 cap, const Sentence &sentence)
{
    return readFailure(path, QCoreApplication::translate("FilePaths", "larger than %1").arg(QLocale::c().formattedDataSize(cap, 0)),
                       ReadCode::OverCap, sentence);
}

// A descriptor of the regular file at path, or why not; its size goes to size.
Result<int> openChecked(const QString &path, qint64 cap, qint64 &size, const Sentence &sentence)
{
    // O_NONBLOCK: a FIFO with no writer would hold the open until one comes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // On Linux a socket refuses open() with ENXIO, which is reported as the wrong kind of file. A
    // FIFO does open, and the S_ISREG test below turns it down.
    if (fd < 0)
        return errno == ENXIO ? notRegular(path, sentence) : systemFailure(path, sentence);
    struct stat st;
    // Filled in before close(), which could change the errno it is made from. On success the
    // descriptor stays open and belongs to the caller.
    Failure failure;
    // Asking the descriptor and not the path means the file checked is the one read, even if the
    // name is replaced meanwhile. A size equal to cap passes.
    if (::fstat(fd, &st) != 0)
        failure = systemFailure(path, sentence);
    else if (!S_ISREG(st.st_mode))
        failure = notRegular(path, sentence);
    else if (st.st_size > cap)
        failure = overCap(path, cap, sentence);
    else {
        size = st.st_size;
        return fd;
    }
    ::close(fd);
    return failure;
}

} // namespace

Result<void> openRegular(QFile &file, qint64 cap, const Sentence &sentence)
{
    qint64 size = 0;
    const Result<int> fd = openChecked(file.fileName(), cap, size, sentence);
    if (!fd)
        return fd.failure();
    // After a successful open the QFile closes the descriptor. The cap was checked once, on
    // opening; reads through the QFile are not counted against it.
    if (!file.open(*fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(*fd);
        return readFailure(file.fileName(), file.errorString(), ReadCode::CannotRead, sentence);
    }
    return {};
}

Result<QByteArray> readRegular(const QString &path, qint64 cap, qsizetype room, const Sentence &sentence)
{
    qint64 size = 0;
    const Result<int> opened = openChecked(path, cap, size, sentence);
    if (!opened)
        return opened.failure();
    const int fd = *opened;
    // Closes the descriptor on each return below, after the returned failure has taken its reason
    // from errno.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    QByteArray bytes;
    // One byte more than the size leaves space to notice growth. room asks for spare capacity
    // behind the content, as a parser working in place needs; a negative one counts as 0.
    const qint64 expected = std::min<qint64>(size, cap) + 1;
    bytes.reserve(qsizetype(expected + std::max<qsizetype>(room, 0)));
    // Read one byte past the cap at most: a file that grew since the check is still refused.
    while (bytes.size() <= cap) {
        // Asks for at least 64 KiB, but never beyond cap + 1 in total. With size and cap both 100,
        // the first piece is 101: 100 bytes arrive, then a 1-byte read returns 0 and ends the
        // loop. Had the file grown, byte 101 would arrive and be refused below.
        const qsizetype piece = qsizetype(std::min<qint64>(std::max<qint64>(expected - bytes.size(), 1 << 16),
                                                           cap + 1 - bytes.size()));
        const qsizetype at = bytes.size();
        bytes.resize(at + piece);
        const ssize_t got = ::read(fd, bytes.data() + at, size_t(piece));
        if (got < 0 && errno == EINTR) {
            // The buffer was enlarged before the read, so the unfilled part has to go or it would
            // count as content.
            bytes.truncate(at);
            continue;
        }
        if (got < 0)
            return systemFailure(path, sentence);
        // A short read is not the end of the file; only a read of 0 bytes is.
        bytes.truncate(at + got);
        if (got == 0)
            break;
    }
    if (bytes.size() > cap)
        return overCap(path, cap, sentence);
    return bytes;
}

// Spells each letter in both cases so the pattern matches either: "mp3" becomes "*.[mM][pP]3".
// Characters without case, such as digits, stay as they are.
QString nameFilter(const QString &name, const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions) {
        QString pattern = QStringLiteral("*.");
        for (const QChar c : extension) {
            const QChar lower = c.toLower(), upper = c.toUpper();
            if (lower == upper)
                pattern += c;
            else
                pattern += u'[' + QString(lower) + QString(upper) + u']';
        }
        patterns.append(pattern);
    }
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
}

QString nameFilterLabel(const QString &filter)
{
    // Only the pairs nameFilter() writes, a letter in both cases, are undone: "[ab]" is a real pattern.
    static const QRegularExpression pair(QStringLiteral("\\[(.)(.)\\]"));
    QString label;
    qsizetype from = 0;
    for (auto it = pair.globalMatch(filter); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QChar lower = match.captured(1).at(0), upper = match.captured(2).at(0);
        // A skipped pair leaves from where it was, so its text is copied unchanged with the next
        // piece or the rest. "[mM][pP]3" gives "mp3", while "[ab]" stays because the upper case of
        // a is not b.
        if (lower == upper || lower.toUpper() != upper || upper.toLower() != lower)
            continue;
        label += QStringView(filter).mid(from, match.capturedStart() - from);
        label += lower;
        from = match.capturedEnd();
    }
    return label + QStringView(filter).mid(from);
}

} // namespace FilePaths
