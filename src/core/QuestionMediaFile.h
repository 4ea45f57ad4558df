#pragma once

#include "QuizDocument.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A question's clip as a file the players can open: Base64 decoding, the kind of an extension and the
// playback file in the private work folder.
namespace QuestionMediaFile {

// "audio", "video" or nothing, from a file-name extension (without the dot), by its MIME type.
std::optional<QString> kindForExtension(const QString &ext);

// Standard Base64 where characters outside the alphabet (line breaks and the like) are skipped. What is
// left must be whole four-character groups with padding only at the end; anything else gives nothing.
std::optional<QByteArray> decodeBase64(QByteArrayView data);
inline std::optional<QByteArray> decodeBase64(const QByteArray &data) { return decodeBase64(QByteArrayView(data)); }
std::optional<QByteArray> decodeBase64(const QString &data);

// The extension the playback file gets: ext when it is 1 to 16 ASCII letters and digits, else "bin", so
// the text of a quiz file never shapes a path.
QString safeExtension(const QString &ext);

// "lumoret-media-" + SHA-256 of the bytes in hex + "." + safeExtension(ext).
QString fileName(const QByteArray &bytes, const QString &ext);

// This process's media folder inside the work folder, made on first use (and again if it went away);
// removed when the process ends; why not when it can't be made.
Result<QString> folder();

// Decodes the clip and returns the path of a file holding its bytes, or why there is none (the data
// doesn't decode, or the file can't be written). An existing file is reused only when its content is exactly the
// clip; anything else at that name is replaced. Blocks: call it off the GUI thread.
Result<QString> temporaryFile(const QuestionMedia &media);
Result<QString> temporaryFile(const QuestionMedia &media, const QString &folder);

} // namespace QuestionMediaFile
