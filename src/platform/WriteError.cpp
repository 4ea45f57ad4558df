/*
 * Turns a failed write into the end of a sentence, judging a full disk by errno or by the room
 * left.
 */
#include "WriteError.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>

namespace WriteError {

// Room the file system needs besides the bytes themselves (blocks, the folder entry).
constexpr qint64 overhead = 64 * 1024;

QString noSpace()
{
    return QStringLiteral("there isn't enough space on the disk");
}

QString fromErrno(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return noSpace();
    return qt_error_string(error);
}

QString describe(const QString &path, qint64 size, const QString &errorString)
{
    // Asks about the folder, as the file itself may not exist yet; 1000 bytes count as a full disk
    // below 66536 free.
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0
        && storage.bytesAvailable() < size + overhead)
        return noSpace();
    return errorString;
}

bool commitWhole(QSaveFile &file)
{
    // A failed flush short-circuits past commit(), so no rename happens.
    return file.flush() && file.commit();
}

} // namespace WriteError
