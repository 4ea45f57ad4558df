#pragma once

#include "QuizDocument.h"
#include "Result.h"
#include "SafeFileName.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>

// Quiz files whose clips are megabytes of Base64. The clips' text is kept apart from the JSON around
// it, so a reader parses a small document and holds each clip once, and a writer streams each clip's
// text into the file instead of building the whole file in memory.
namespace ClipText {

// "data" strings at least this long are set apart; shorter ones stay in the document.
inline constexpr qsizetype MinLength = 64 * 1024;

// "data" strings at least this long are set apart by a read for a check.
inline constexpr qsizetype CheckLength = 256;

// From document on, the document's text stands file - document bytes from the file's.
struct Seam
{
    qint64 document;
    qint64 file;
};

// A document with some strings replaced by markers: marker + index, index into clips.
struct Split
{
    QByteArray json;
    QList<QByteArray> clips; // each string's value as UTF-8 (escapes undone)
    QByteArray marker;
    QList<Seam> seams; // in order, one wherever the distance between the texts changes
};

// What read() keeps of the strings it sets apart.
enum class Keep {
    Clips,   // each value, for a reader that builds the questions
    Nothing, // none: for a check, to which any string is a string. Every "data" string of CheckLength or
             // more is set apart, so a file of many small clips checks as a small document too.
};

// A marker prefix no file holds by chance (random per call).
QByteArray newMarker();

// Reads the device to its end in pieces. The value of every member named "data" whose string is at
// least MinLength long and plain ASCII is set apart; anything else (other escapes than the simple ones,
// control characters, non-ASCII) stays in the document as it was, so a parser sees the same values and
// finds the same faults. Reading stops at a byte no JSON document holds there (a NUL outside strings, the
// 4096th NUL in a row inside one; anything but whitespace, a byte order mark, '{' or '[' before the top
// value): the document then ends with that byte, so a parser finds the fault without the rest of the file;
// such a document is refused whatever it holds, so no clips come back with it.
// The document comes back with `room` bytes behind it (a parser's padding). For a device of known size it
// grows at most to that size and the room, so a whole file read is not copied again at its end.
// Fails with a sentence naming the file (the device's file name) and the device's error text.
Result<Split> read(QIODevice &device, qsizetype room = 0, Keep keep = Keep::Clips);

// Where an offset into split's document lies in the file it was read from, so a fault found in the
// document is worded as the file has it.
qint64 fileOffset(const Split &split, qint64 documentOffset);

// The clip a marker stands for; nullptr for any other text.
const QByteArray *clipFor(const QByteArray &text, const Split &split);
// Puts the clips back into media data that holds a marker.
void restore(QuestionMedia &media, const Split &split);

// Writes json piecewise, each string that is exactly a marker (marker + index, set in the order they
// appear) replaced by its clip escaped as the JSON writer escapes strings. False when put failed or a
// marker is missing.
bool write(const QByteArray &json, const QList<QByteArray> &clips, const QByteArray &marker,
           const SafeFileName::PieceSink &put);

} // namespace ClipText
