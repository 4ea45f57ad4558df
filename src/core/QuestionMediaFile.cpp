/*
 * Turns the Base64 text of a question's clip into a file on disk that a player can open.
 * temporaryFile decodes the text, derives the file name from a hash of the bytes, and reuses a
 * file of that name when its content matches; otherwise it clears the name and writes the file
 * anew. The folder is process-wide state behind a mutex, made when first asked for.
 * kindForExtension stands apart: it asks the MIME database about a name and needs no clip.
 */
#include "QuestionMediaFile.h"

#include "WorkFolder.h"
#include "WriteError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutex>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace QuestionMediaFile {

namespace {

bool isBase64Char(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
        || c == u'/';
}

// The parents count as well as the type's own name, since a type may be named outside the prefix
// and still descend from one inside it.
bool hasAncestor(const QMimeType &type, const QString &prefix)
{
    if (type.name().startsWith(prefix))
        return true;
    const QStringList ancestors = type.allAncestors();
    for (const QString &name : ancestors) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

// Held for the whole process so the folder goes away at exit; re-made if something removed it meanwhile.
struct MediaFolder
{
    QMutex mutex;
    std::optional<WorkFolder> folder;
};

MediaFolder &mediaFolder()
{
    // Built on the first call and destroyed at process exit, which takes the held folder with it.
    static MediaFolder instance;
    return instance;
}

bool isDirectory(const QString &path)
{
    // lstat looks at the entry itself, so a link put in place of the folder counts as no directory
    // and folder() makes a new one.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when path is a regular file (a link is not followed) whose content is exactly bytes.
bool holdsExactly(const QString &path, const QByteArray &bytes)
{
    struct stat st;
    // Comparing the size first turns down a differing file without reading it.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || qint64(st.st_size) != bytes.size())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

// QSaveFile follows a link at the target name and refuses a read-only file, so whatever is not a
// regular file is removed first and a regular one is made writable (the rename replaces it whole).
bool clearForWriting(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // Nothing at the name is the usual case and already clear; any other lstat error means the
    // name can't be vouched for.
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode))
        return ::chmod(native.constData(), 0600) == 0 || errno == ENOENT;
    // unlink removes links, sockets and the like but not a directory, so a directory at the name
    // ends in false.
    return ::unlink(native.constData()) == 0;
}

} // namespace

std::optional<QString> kindForExtension(const QString &ext)
{
    // A dot or slash would change what the database takes as the extension: "a.mp3" would make
    // "clip.a.mp3" and be judged as "mp3".
    if (ext.isEmpty() || ext.contains(u'/') || ext.contains(u'.'))
        return std::nullopt;
    // MatchExtension judges by the name alone, so no file called "clip" has to exist.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("clip.") + ext, QMimeDatabase::MatchExtension);
    // The default type is the database's answer for an extension it doesn't know.
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    if (hasAncestor(type, QStringLiteral("audio/")))
        return QStringLiteral("audio");
    if (hasAncestor(type, QStringLiteral("video/")))
        return QStringLiteral("video");
    return std::nullopt;
}

std::optional<QByteArray> decodeBase64(const QString &data) { return decodeBase64(QByteArrayView(data.toUtf8())); }

std::optional<QByteArray> decodeBase64(QByteArrayView data)
{
    // Bytes of a multi-byte UTF-8 sequence are never in the alphabet, so they are skipped like the
    // characters they make up.
    QByteArray kept;
    kept.reserve(data.size());
    for (const char ch : data) {
        // Through uchar, a byte of 0x80 or more stays a value from 0x80 to 0xFF; a signed char
        // would turn it negative first.
        const char16_t c = uchar(ch);
        if (isBase64Char(c) || c == u'=')
            kept.append(ch);
    }
    // "QUJD\nRA==" keeps 8 characters and decodes to "ABCD"; "QUJDR" keeps 5 and is refused. Empty
    // input keeps 0, passes, and gives empty bytes rather than nothing.
    if (kept.size() % 4 != 0)
        return std::nullopt;
    // Padding only as the last one or two characters of the last group.
    const qsizetype firstPad = kept.indexOf('=');
    if (firstPad >= 0) {
        // With 8 characters kept, padding may start at 6 or 7; "QQ==QUJD" starts it at 2 and is
        // refused.
        if (firstPad < kept.size() - 2)
            return std::nullopt;
        for (qsizetype i = firstPad; i < kept.size(); ++i) {
            if (kept.at(i) != '=')
                return std::nullopt;
        }
    }
    auto result = QByteArray::fromBase64Encoding(kept, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return result.decoded;
}

QString safeExtension(const QString &ext)
{
    bool ok = !ext.isEmpty() && ext.size() <= 16;
    for (const QChar ch : ext) {
        const char16_t c = ch.unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            ok = false;
    }
    return ok ? ext : QStringLiteral("bin");
}

QString fileName(const QByteArray &bytes, const QString &ext)
{
    // Naming by content lets the same clip with the same extension find its earlier file again.
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("lumoret-media-") + QString::fromLatin1(hash) + u'.' + safeExtension(ext);
}

Result<QString> folder()
{
    MediaFolder &m = mediaFolder();
    // Held until the path is returned, so two threads can't both find the folder missing and each
    // make one.
    QMutexLocker lock(&m.mutex);
    if (!m.folder || !m.folder->isValid() || !isDirectory(m.folder->path())) {
        Result<WorkFolder> made = WorkFolder::make(QStringLiteral("media-"));
        if (!made)
            return made.failure();
        m.folder = std::move(made).value();
    }
    return m.folder->path();
}

Result<QString> temporaryFile(const QuestionMedia &media)
{
    const Result<QString> where = folder();
    if (!where)
        return where.failure();
    return temporaryFile(media, *where);
}

Result<QString> temporaryFile(const QuestionMedia &media, const QString &folder)
{
    const std::optional<QByteArray> bytes = decodeBase64(media.data);
    if (!bytes)
        return Failure{QCoreApplication::translate("QuestionMediaFile", "The clip's data is damaged.")};
    if (folder.isEmpty())
        return Failure{QCoreApplication::translate("QuestionMediaFile", "There is no folder to play the clip from.")};
    const QString path = folder + u'/' + fileName(*bytes, media.ext);
    if (holdsExactly(path, *bytes))
        return path;
    if (!clearForWriting(path))
        return Failure{QCoreApplication::translate("QuestionMediaFile", "The clip's file could not be replaced: ") + QString::fromLocal8Bit(strerror(errno))};
    QSaveFile file(path);
    // QSaveFile puts the content at path on commit, so a failed open or a short write leaves no
    // partial clip under a name that promises the whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !WriteError::commitWhole(file))
        return Failure{QCoreApplication::translate("QuestionMediaFile", "The clip's file could not be written: ") + file.errorString()};
    return path;
}

} // namespace QuestionMediaFile
