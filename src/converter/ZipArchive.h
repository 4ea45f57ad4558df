#pragma once

#include "Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// The converter's small ZIP module: reads a whole archive held in memory (stored and DEFLATE entries) and
// writes archives of stored entries. No ZIP64, encryption, data descriptors or multi-disk archives.
namespace ZipArchive {

// Entry name (full path inside the archive) -> uncompressed bytes.
using Entries = QMap<QString, QByteArray>;
// Ordered (name, bytes) pairs for the writer.
using EntryList = QList<QPair<QString, QByteArray>>;

// Caps on what one read may produce, so a small hostile archive cannot exhaust memory. An entry that
// would pass either cap fails the read like an entry that does not decompress.
struct ReadLimits
{
    qint64 maxEntrySize = qint64(256) << 20;
    qint64 maxTotalSize = qint64(256) << 20; // all entries of one read together
};

// Picks the entries a reader keeps, by full name.
using NameFilter = std::function<bool(const QString &name)>;

// Every file entry of the archive; directory entries are skipped and a repeated name keeps the entry met
// later in the central directory. Each entry's bytes must match the CRC-32 the directory gives for them,
// or the read fails with "Couldn't decompress a file inside the archive.". With a filter, only the entries
// it accepts are kept; the others are still checked (bounds, method, sizes against the caps, DEFLATE
// stream, CRC) without being held, so a read fails exactly when it would without the filter.
Result<Entries> read(const QByteArray &archive, const ReadLimits &limits = {}, const NameFilter &keep = {});

// Only the named entries, checked as read() checks them; the other entries are neither decoded nor
// checked (for the small parts that say which large ones to read).
Result<Entries> readOnly(const QByteArray &archive, const QStringList &names, const ReadLimits &limits = {});

// A file entry as the central directory lists it: its name and the size read() gives its bytes.
struct EntryInfo
{
    QString name;
    qint64 size = 0;
};

// The file entries in directory order, from the directory alone: fails like read() on a damaged directory,
// an entry whose data lies outside the archive or an unknown compression method, but decodes nothing, so
// a caller can choose its entries and weigh their sizes before reading them.
Result<QList<EntryInfo>> list(const QByteArray &archive);

// An archive of stored entries in the given order, all with the fixed time stamp 1980-01-01 00:00:00 and
// UTF-8 names. Input beyond the format's 16/32-bit fields (more than 65,535 entries or a name longer than
// 65,535 bytes; a size or offset of 0xFFFFFFFF or more, which readers would take for a ZIP64 marker) is
// refused with an empty result: a real archive is never empty, it has at least its 22-byte end record.
QByteArray write(const EntryList &entries);

// The ZIP checksum (reflected polynomial 0xEDB88320), zlib's.
quint32 crc32(QByteArrayView data);

// Decodes one raw DEFLATE stream that must produce exactly expectedSize bytes; a longer stream is cut at
// that size. Fails with "Couldn't decompress a file inside the archive." otherwise, or when expectedSize is
// above maxSize (the output grows with what the stream really yields, never to a size the header claims).
Result<QByteArray> inflate(QByteArrayView compressed, qint64 expectedSize,
                               qint64 maxSize = ReadLimits{}.maxEntrySize);

// A plain copy of the buffer's bytes.
QByteArray bytes(QByteArrayView buffer);

// Little-endian field access; readUInt32 expects offset + 4 <= data.size().
quint32 readUInt32(qint64 offset, QByteArrayView data);
void appendUInt16(quint32 value, QByteArray &out); // the low 16 bits, low byte first

} // namespace ZipArchive
