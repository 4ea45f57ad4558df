#pragma once

#include "QuizDocument.h"

#include <QString>

// Turning a chosen audio or video file into the clip a draft question carries.
namespace MediaAttachment {

// 10 MB: a clip travels inline, as Base64, in the quiz file.
inline constexpr qint64 MaxBytes = 10 * 1024 * 1024;

// The kind comes from the extension (lower-cased into ext); a file of another type is never read. At
// most MaxBytes + 1 bytes are read, so an oversized file is refused without being loaded whole. A failure
// is the sentence for the "Couldn't Load File" alert.
::Result<QuestionMedia> load(const QString &path);

// The size the editor shows: Base64 characters × 3 / 4 (padding not subtracted).
qint64 estimatedBytes(const QuestionMedia &media);

} // namespace MediaAttachment
