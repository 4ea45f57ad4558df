#pragma once

#include <QString>

class QSaveFile;

// A failed write in the words the screens show. A full disk is named as such, whatever language the
// system's own error texts are in.
namespace WriteError {

// "there isn't enough space on the disk": the end of a sentence such as "Couldn't save the exams: …".
QString noSpace();

// An errno from a write (ENOSPC and EDQUOT are a full disk).
QString fromErrno(int error);

// Why writing `size` bytes to path failed: a full disk when the folder's file system has not that much
// room left, else errorString (Qt's text of the failure).
QString describe(const QString &path, qint64 size, const QString &errorString);

// QSaveFile::commit() that never puts a cut-short file in place: in Qt 6.4 a failure while flushing
// the last buffered bytes (a full disk) is not seen by commit(), which then renames the short file over
// the old one. On false the file's errorString() says why, and the old file stays (the temporary goes
// with the QSaveFile).
bool commitWhole(QSaveFile &file);

} // namespace WriteError
