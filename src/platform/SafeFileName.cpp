#include "SafeFileName.h"

#include "Clock.h"
#include "FilePaths.h"
#include "MessageText.h"
#include "TextOrder.h"
#include "WriteError.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileName {

namespace {

// Linux names are at most 255 bytes. A title leaves room for the longest suffix the application adds
// after it (" - Quiz + Answer Key.pdf", or " 99.lumoretn").
constexpr qsizetype MaxNameBytes = 255;
constexpr qsizetype MaxTitleBytes = 200;

bool isForbidden(char16_t c, Target target)
{
    switch (c) {
    case u'/': case u'\\': case u':': case u'?': case u'*': case u'|': case u'"': case u'<': case u'>':
        return true;
    case u'%':
        return target == Target::Library;
    default:
        // Control characters and unpaired surrogates (which have no UTF-8 form) are replaced as well.
        return c < 0x20 || c == 0x7F;
    }
}

QString replaceUnpairedSurrogates(QString s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            s[i] = u'-';
    }
    return s;
}

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

QString errnoText(int error) { return WriteError::fromErrno(error); }

QString dottedExtension(const QString &extension)
{
    if (extension.isEmpty() || extension.startsWith(u'.'))
        return extension;
    return u'.' + extension;
}

// base + suffix + ext, with base cut at a grapheme boundary so the whole name stays within 255 bytes.
QString fittedName(const QString &base, const QString &suffix, const QString &ext)
{
    const qsizetype room = MaxNameBytes - suffix.toUtf8().size() - ext.toUtf8().size();
    return TextOrder::graphemePrefixUtf8(base, room) + suffix + ext;
}

QString numberSuffix(int n) { return n < 2 ? QString() : u' ' + QString::number(n); }

bool isPlainComponent(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

// The canonical form of path: its longest existing ancestor resolved through symlinks, plus the rest.
// Empty when a dangling symlink is on the way: where it points is not known until something is created.
QString canonicalOf(const QString &cleanAbsolutePath)
{
    QString head = cleanAbsolutePath;
    QString tail;
    while (true) {
        const QFileInfo info(head);
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return tail.isEmpty() ? canonical : FilePaths::cleanAbsolute(canonical + u'/' + tail);
        if (info.isSymLink())
            return QString();
        const qsizetype slash = head.lastIndexOf(u'/');
        if (slash <= 0)
            return cleanAbsolutePath;
        tail = tail.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + u'/' + tail;
        head = head.left(slash);
    }
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAll(int fd, const char *p, qsizetype left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

SafeFileName::Producer whole(const QByteArray &data)
{
    return [&data](const SafeFileName::PieceSink &put) { return put(data.constData(), data.size()); };
}

// Writes the content to a new file at path, created with O_EXCL (never an existing one). 0 or errno; on
// a failure after creation the file is removed again.
int writeNewFile(const QString &path, const SafeFileName::Producer &content)
{
    const QByteArray native = encoded(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int result = 0;
    const auto put = [fd](const char *data, qsizetype size) { return writeAll(fd, data, size); };
    errno = 0;
    if (!content(put) || ::fsync(fd) != 0)
        result = errno ? errno : EIO;
    if (::close(fd) != 0 && result == 0)
        result = errno;
    if (result != 0)
        ::unlink(native.constData());
    return result;
}

// 0 or errno. Falls back to link + unlink where the filesystem has no RENAME_NOREPLACE.
int renameNoReplaceErrno(const QString &from, const QString &to)
{
    const QByteArray src = encoded(from);
    const QByteArray dst = encoded(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int renameError = errno;
    if (renameError != EINVAL && renameError != ENOSYS && renameError != EOPNOTSUPP)
        return renameError;
    if (::link(src.constData(), dst.constData()) != 0)
        return errno;
    if (::unlink(src.constData()) != 0) {
        // Leave things as they were rather than the same file under two names.
        const int unlinkError = errno;
        ::unlink(dst.constData());
        return unlinkError;
    }
    return 0;
}

bool unsupportedByFilesystem(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

} // namespace

QString fromTitle(const QString &title, Target target)
{
    // Cut first (replacing only ever shortens the UTF-8 form), and check for a blank title after the
    // cut, which leaves nothing when the first grapheme alone is too long.
    QString name = TextOrder::graphemePrefixUtf8(title, MaxTitleBytes);
    if (TextOrder::trimWhitespaceAndNewlines(name).isEmpty())
        return QCoreApplication::translate("SafeFileName", "Untitled Quiz");
    name = replaceUnpairedSurrogates(name);
    for (QChar &c : name) {
        if (isForbidden(c.unicode(), target))
            c = u'-';
    }
    // "." and ".." name folders, not files.
    if (name == u"." || name == u"..")
        name.fill(u'-');
    return name;
}

QString asTyped(const QString &title, const QString &extension)
{
    QString base = replaceUnpairedSurrogates(title);
    for (QChar &c : base) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\' || u < 0x20 || u == 0x7F)
            c = u'-';
    }
    const QString ext = dottedExtension(extension);
    QString name = fittedName(base, QString(), ext);
    // One grapheme too long for the name on its own (a letter under hundreds of marks): whole code
    // points then, rather than nothing.
    if (name.size() == ext.size() && !base.isEmpty()) {
        const qsizetype room = MaxNameBytes - ext.toUtf8().size();
        qsizetype bytes = 0;
        qsizetype end = 0;
        while (end < base.size()) {
            const qsizetype width = base.at(end).isHighSurrogate() ? 2 : 1;
            const qsizetype more = QStringView(base).mid(end, width).toUtf8().size();
            if (bytes + more > room)
                break;
            bytes += more;
            end += width;
        }
        name = base.left(end) + ext;
    }
    // "." and ".." name folders, not files.
    if (name == u"." || name == u"..")
        name.fill(u'-');
    return name;
}

std::optional<QString> component(const QString &name)
{
    if (name.contains(QChar(0)))
        return std::nullopt;
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString last = name.mid(cut + 1);
    if (!isPlainComponent(last))
        return std::nullopt;
    return last;
}

Result<QStringList> relativePath(const QString &relative)
{
    if (relative.isEmpty())
        return Failure{QCoreApplication::translate("SafeFileName", "No file is named.")};
    const QString shown = MessageText::quoted(relative);
    if (relative.startsWith(u'/'))
        return Failure{QCoreApplication::translate("SafeFileName", "“%1” is an absolute path, not a library file.").arg(shown)};
    for (const QChar c : relative) {
        if (c == u'\\' || c.category() == QChar::Other_Control)
            return Failure{QCoreApplication::translate("SafeFileName", "“%1” holds a backslash or a control character.").arg(shown)};
    }
    const QStringList segments = relative.split(u'/');
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return Failure{QCoreApplication::translate("SafeFileName", "“%1” has an empty, \".\" or \"..\" part.").arg(shown)};
    }
    return segments;
}

std::optional<QString> resolveInside(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty() || name.contains(QChar(0)) || name.startsWith(u'/'))
        return std::nullopt;
    // A backslash is a separator in names from other systems, so it counts as one here.
    QStringList parts;
    for (const QString &part : QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;

    const QString cleanFolder = FilePaths::cleanAbsolute(folder);
    const QString joined = cleanFolder + u'/' + parts.join(u'/');
    // The folder's own symlinks are fine; anything below it must really stay below it.
    const QString canonicalFolder = canonicalOf(cleanFolder);
    if (canonicalFolder.isEmpty())
        return std::nullopt;
    const QString prefix = canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + u'/';
    const QString canonical = canonicalOf(joined);
    if (canonical.isEmpty() || !canonical.startsWith(prefix))
        return std::nullopt;
    return joined;
}

QString uniqueName(const QString &folder, const QString &base, const QString &extension)
{
    const QString ext = dottedExtension(extension);
    for (int n = 1;; ++n) {
        const QString name = fittedName(base, numberSuffix(n), ext);
        if (!FilePaths::nameTaken(folder + u'/' + name))
            return name;
    }
}

Result<QString> placeUnderFreeName(const QString &folder, const QString &name, const Place &place,
                                   StampedExtension extension)
{
    const QString first = FilePaths::joined(folder, name);
    if (!FilePaths::nameTaken(first)) {
        const Result<void> placed = place(first);
        if (placed)
            return first;
        if (!FilePaths::nameTaken(first))
            return placed.failure();
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    QString suffix = dot > 0 ? name.mid(dot + 1) : QString();
    if (extension == StampedExtension::LowerCase)
        suffix = suffix.toLower();
    const QString stamped = base + u'-' + QString::number(Clock::current().now().toSecsSinceEpoch());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = FilePaths::joined(folder, uniqueName(folder, stamped, u'.' + suffix));
        const Result<void> placed = place(candidate);
        if (placed)
            return candidate;
        // Taken since we looked: the next number.
        if (!FilePaths::nameTaken(candidate))
            return placed.failure();
    }
    return Failure{QCoreApplication::translate("SafeFileName", "Could not find a free name for \u201C%1\u201D.").arg(MessageText::quoted(name))};
}

namespace {

// Writes data under a fresh temporary name in folder, so a final name only ever appears with the whole
// content: the temporary file's path, or why the folder took nothing.
Result<QString> writeAside(const QString &folder, const Producer &content)
{
    QString temp;
    int result = EEXIST;
    for (int attempt = 0; attempt < 100 && result == EEXIST; ++attempt) {
        temp = folder + u'/' + temporaryFileName();
        result = writeNewFile(temp, content);
    }
    if (result != 0)
        return Failure{QCoreApplication::translate("SafeFileName", "Could not write to the folder \"%1\": %2.")
                           .arg(MessageText::quoted(folder), errnoText(result))};
    return temp;
}

// Gives the written-aside temp the name path, never replacing a file there: 0, or the errno (EEXIST when
// the name is taken). Where the filesystem has no atomic no-replace move (some network and FAT mounts),
// the name is created exclusively and written into; the temp then goes.
int placeNoReplace(const QString &temp, const QString &path, const Producer &content)
{
    int result = renameNoReplaceErrno(temp, path);
    if (result != 0 && unsupportedByFilesystem(result)) {
        result = writeNewFile(path, content);
        if (result == 0)
            ::unlink(encoded(temp).constData());
    }
    return result;
}

} // namespace

Result<QString> createUnique(const QString &folder, const QString &base, const QString &extension,
                             const QByteArray &data)
{
    return createUnique(folder, base, extension, whole(data));
}

Result<QString> createUnique(const QString &folder, const QString &base, const QString &extension,
                             const Producer &content)
{
    const QString ext = dottedExtension(extension);
    if (!isPlainComponent(base + ext))
        return Failure{
            QCoreApplication::translate("SafeFileName", "The file name \"%1\" is not valid.").arg(MessageText::quoted(QString(base + ext)))};
    if (!QFileInfo(folder).isDir()) {
        if (FilePaths::nameTaken(folder))
            return Failure{QCoreApplication::translate("SafeFileName", "Nothing can be saved in \"%1\": it is a file, not a folder.")
                               .arg(MessageText::quoted(folder))};
        return Failure{QCoreApplication::translate("SafeFileName", "The folder \"%1\" does not exist.").arg(MessageText::quoted(folder))};
    }

    const Result<QString> aside = writeAside(folder, content);
    if (!aside)
        return aside.failure();
    const QString &temp = *aside;

    constexpr int MaxNumber = 10000;
    for (int n = 1; n <= MaxNumber; ++n) {
        const QString path = folder + u'/' + fittedName(base, numberSuffix(n), ext);
        const int result = placeNoReplace(temp, path, content);
        if (result == 0) {
            syncFolder(folder);
            return path;
        }
        if (result != EEXIST) {
            ::unlink(encoded(temp).constData());
            return Failure{
                QCoreApplication::translate("SafeFileName", "Could not save \"%1\": %2.").arg(MessageText::quoted(path), errnoText(result))};
        }
    }
    ::unlink(encoded(temp).constData());
    return Failure{
        QCoreApplication::translate("SafeFileName", "Could not find a free file name for \"%1\".").arg(MessageText::quoted(QString(base + ext)))};
}

Result<void> createNew(const QString &path, const QByteArray &data)
{
    const QString folder = QFileInfo(path).absolutePath();
    const Failure taken{QStringLiteral("\"%1\" already exists.").arg(MessageText::quoted(path)), CreateCode::NameTaken};
    if (FilePaths::nameTaken(path))
        return taken;
    const Result<QString> aside = writeAside(folder, whole(data));
    if (!aside)
        return aside.failure();
    const int result = placeNoReplace(*aside, path, whole(data));
    if (result == 0) {
        syncFolder(folder);
        return {};
    }
    ::unlink(encoded(*aside).constData());
    if (result == EEXIST)
        return taken;
    return Failure{QCoreApplication::translate("SafeFileName", "Could not save \"%1\": %2.").arg(MessageText::quoted(path), errnoText(result))};
}

Result<void> renameNoReplace(const QString &from, const QString &to)
{
    const int result = renameNoReplaceErrno(from, to);
    if (result == 0)
        return {};
    if (result == EEXIST)
        return Failure{QStringLiteral("\"%1\" already exists.").arg(MessageText::quoted(to))};
    return Failure{QCoreApplication::translate("SafeFileName", "Could not move \"%1\" to \"%2\": %3")
                       .arg(MessageText::quoted(from), MessageText::quoted(to), errnoText(result))};
}

QString temporaryFileName()
{
    return QStringLiteral(".lumoret-%1.tmp").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

QString temporaryFolderName()
{
    return QStringLiteral(".lumoret-copy-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isTemporaryName(const QString &name, bool isDirectory)
{
    // Cheap refusal first: a library scan asks this for every entry.
    if (!name.startsWith(u".lumoret-") && !name.startsWith(u"qt_temp."))
        return false;
    static const QRegularExpression file(QStringLiteral(
        "^(?:\\.lumoret-[0-9a-f]{16}\\.tmp|\\.lumoret-write-check-[A-Za-z0-9]{6}|qt_temp\\.[A-Za-z0-9]{6})$"));
    static const QRegularExpression folder(QStringLiteral(
        "^\\.lumoret-copy-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return (isDirectory ? folder : file).match(name).hasMatch();
}

namespace {

// Longer than any save or copy takes between two writes into its temporary entry.
constexpr qint64 StaleAfterSeconds = 10 * 60;

// The newest modification time in a tree, links not followed; nullopt when something can't be read, so
// an entry we can't judge stays.
std::optional<qint64> newestChange(const QByteArray &path, int depth = 0)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    qint64 newest = st.st_mtim.tv_sec;
    if (!S_ISDIR(st.st_mode))
        return newest;
    if (depth > 64)
        return std::nullopt;
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return std::nullopt;
    std::optional<qint64> result = newest;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::optional<qint64> child = newestChange(path + '/' + entry->d_name, depth + 1);
        if (!child) {
            result.reset();
            break;
        }
        result = std::max(*result, *child);
    }
    ::closedir(dir);
    return result;
}

} // namespace

bool removeStaleTemporary(const QString &folder, const QString &name, bool isDirectory)
{
    if (!isTemporaryName(name, isDirectory))
        return false;
    const QString path = folder + u'/' + name;
    const QByteArray native = encoded(path);
    struct stat st;
    // The listing's type must still hold: a link or anything else in its place is not ours.
    if (::lstat(native.constData(), &st) != 0 || (isDirectory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)))
        return false;
    const std::optional<qint64> changed = newestChange(native);
    if (!changed || Clock::current().now().toSecsSinceEpoch() - *changed < StaleAfterSeconds)
        return false;
    if (isDirectory)
        return QDir(path).removeRecursively();
    return ::unlink(native.constData()) == 0;
}

} // namespace SafeFileName
