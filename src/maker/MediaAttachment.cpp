/*
 * Turns a chosen path into a QuestionMedia: the extension settles the kind before the file is
 * opened, the bytes are read up to a limit, and the result is Base64 text. Each refusal returns at
 * once with a translated sentence.
 */
#include "MediaAttachment.h"

#include "QuestionMediaFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace MediaAttachment {

namespace {

Failure readFailure(const QString &reason)
{
    return Failure{QCoreApplication::translate("MediaAttachment", "Couldn't read that file: ") + reason};
}

} // namespace

::Result<QuestionMedia> load(const QString &path)
{
    const QFileInfo info(path);
    const QString ext = info.suffix().toLower();
    const auto kind = QuestionMediaFile::kindForExtension(ext);
    if (!kind)
        return Failure{QCoreApplication::translate("MediaAttachment", "That file isn't a supported audio or video format.")};

    // Only regular files: a pipe or a device would block or never end.
    if (info.exists() && !info.isFile())
        return readFailure(QCoreApplication::translate("MediaAttachment", "It is not a regular file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return readFailure(file.errorString());
    QByteArray data;
    // The request shrinks near the limit: a file of 10,485,761 bytes or more gives ten 1 MiB
    // chunks, then a single byte, which ends the loop and marks it as too large.
    while (data.size() <= MaxBytes) {
        const QByteArray chunk = file.read(std::min<qint64>(1 << 20, MaxBytes + 1 - data.size()));
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    // An empty chunk means either end of file or a failed read; only error() tells them apart, so
    // a truncated clip is not accepted.
    if (file.error() != QFileDevice::NoError)
        return readFailure(file.errorString());
    if (data.size() > MaxBytes)
        return Failure{QCoreApplication::translate("MediaAttachment", "That file is too large. Keep clips under 10 MB.")};
    return QuestionMedia{*kind, ext, data.toBase64()};
}

qint64 estimatedBytes(const QuestionMedia &media) { return media.data.size() * 3 / 4; }

} // namespace MediaAttachment
