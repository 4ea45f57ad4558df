#include "ZipArchive.h"

#include "LargeBuffer.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace ZipArchive {

namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034B50;
constexpr quint32 kCentralHeaderSignature = 0x02014B50;
constexpr quint32 kEndRecordSignature = 0x06054B50;
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kCentralHeaderSize = 46;
constexpr qint64 kLocalHeaderSize = 30;

constexpr quint32 kVersion = 20;         // 2.0, host 0
constexpr quint32 kUtf8NameFlag = 0x0800; // bit 11
constexpr quint32 kDosDate1980 = 0x0021;  // 1980-01-01
// A size or offset of 0xFFFFFFFF would send readers looking for ZIP64 records.
constexpr qint64 kMax32 = 0xFFFFFFFE;
constexpr qint64 kMaxEntries = 0xFFFF;
constexpr qint64 kMaxNameBytes = 0xFFFF;

QString notZip() { return QCoreApplication::translate("ZipArchive", "This isn't a valid zip-based file."); }
QString corruptDirectory() { return QCoreApplication::translate("ZipArchive", "Corrupt zip directory."); }
QString corruptEntry() { return QCoreApplication::translate("ZipArchive", "Corrupt zip entry."); }
QString unsupportedMethod() { return QCoreApplication::translate("ZipArchive", "Unsupported zip compression."); }
QString cannotDecompress() { return QCoreApplication::translate("ZipArchive", "Couldn't decompress a file inside the archive."); }

quint32 readUInt16(qint64 offset, QByteArrayView data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.data()) + offset;
    return quint32(p[0]) | quint32(p[1]) << 8;
}

void appendUInt32(quint32 value, QByteArray &out)
{
    appendUInt16(value & 0xFFFF, out);
    appendUInt16(value >> 16, out);
}

// Names keep a leading byte-order mark; invalid sequences become U+FFFD.
QString decodeName(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

quint32 readUInt32(qint64 offset, QByteArrayView data)
{
    return readUInt16(offset, data) | readUInt16(offset + 2, data) << 16;
}

void appendUInt16(quint32 value, QByteArray &out)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

quint32 crc32(QByteArrayView data)
{
    return quint32(::crc32_z(0, reinterpret_cast<const Bytef *>(data.data()), size_t(data.size())));
}

QByteArray bytes(QByteArrayView buffer)
{
    return buffer.toByteArray();
}

namespace {

// Decodes the stream into out, or with out null only checks it through a small scratch buffer. Returns the
// CRC-32 of what it decoded, or nothing when the stream is damaged or does not yield exactly expectedSize bytes.
std::optional<quint32> inflateStream(QByteArrayView compressed, qint64 expectedSize, QByteArray *out)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());

    // The buffer is filled as the real output comes (doubling, 64 KiB first). Its room is taken once, for
    // the size the header claims only as far as the stream could yield it (DEFLATE expands at most about
    // 1032:1), so a tiny entry that lies about its size costs nothing and the buffer never moves.
    constexpr qint64 kScratchSize = 64 << 10;
    constexpr qint64 kMaxDeflateRatio = 1032;
    QByteArray scratch;
    if (!out) {
        scratch.resize(kScratchSize);
    } else {
        out->reserve(std::min(expectedSize, compressed.size() * kMaxDeflateRatio + kScratchSize));
        LargeBuffer::adviseHugePages(out->constData(), out->capacity());
    }
    qint64 produced = 0;
    uLong crc = ::crc32_z(0, nullptr, 0);
    bool failed = false;
    while (produced < expectedSize) {
        qint64 chunk;
        Bytef *target;
        if (out) {
            chunk = std::min({expectedSize - produced, std::max<qint64>(produced, kScratchSize), qint64(1) << 30});
            out->resize(produced + chunk);
            target = reinterpret_cast<Bytef *>(out->data() + produced);
        } else {
            chunk = std::min(expectedSize - produced, kScratchSize);
            target = reinterpret_cast<Bytef *>(scratch.data());
        }
        stream.next_out = target;
        stream.avail_out = uInt(chunk);
        const int rc = ::inflate(&stream, Z_NO_FLUSH);
        const qint64 got = chunk - qint64(stream.avail_out);
        crc = ::crc32_z(crc, target, size_t(got));
        produced += got;
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK) {
            // Z_BUF_ERROR here means the input ran out before the stream ended.
            failed = true;
            break;
        }
    }
    inflateEnd(&stream);
    if (failed || produced != expectedSize)
        return std::nullopt;
    if (out)
        out->resize(produced);
    return quint32(crc);
}

bool inflateAllowed(QByteArrayView compressed, qint64 expectedSize, qint64 maxSize)
{
    return expectedSize >= 0 && expectedSize <= maxSize && compressed.size() <= qint64(kMax32) + 1;
}

// One file entry of the central directory, its stored bytes found within the archive.
struct DirectoryEntry
{
    QString name;
    quint32 method = 0;
    quint32 crc = 0;
    qint64 uncompressedSize = 0; // as the directory states it
    QByteArrayView stored;
};

// Calls visit(entry) -> Result<void> for every file entry in directory order, directory entries left out.
// Stops at the first failure, the walk's own (the bounds of the directory and of each entry's data) or
// visit's.
template <typename Visit>
Result<void> walkDirectory(QByteArrayView data, Visit visit)
{
    const qint64 n = data.size();
    if (n < kEndRecordSize)
        return Failure{notZip()};

    // The last end record in the file wins; the scan covers the whole file so a comment of any length
    // (or appended data) is fine.
    qint64 e = -1;
    for (qint64 i = n - kEndRecordSize; i >= 0; --i) {
        if (data[i] == 'P' && readUInt32(i, data) == kEndRecordSignature) {
            e = i;
            break;
        }
    }
    if (e < 0)
        return Failure{notZip()};

    const qint64 count = readUInt16(e + 10, data);
    qint64 c = readUInt32(e + 16, data);

    // All positions are 64-bit: a 32-bit offset plus a 32-bit size cannot overflow them.
    for (qint64 k = 0; k < count; ++k) {
        if (c + kCentralHeaderSize > n || readUInt32(c, data) != kCentralHeaderSignature)
            return Failure{corruptDirectory()};
        DirectoryEntry entry;
        entry.method = readUInt16(c + 10, data);
        entry.crc = readUInt32(c + 16, data);
        const qint64 compressedSize = readUInt32(c + 20, data);
        entry.uncompressedSize = readUInt32(c + 24, data);
        const qint64 nameLength = readUInt16(c + 28, data);
        const qint64 extraLength = readUInt16(c + 30, data);
        const qint64 commentLength = readUInt16(c + 32, data);
        const qint64 h = readUInt32(c + 42, data);
        if (c + kCentralHeaderSize + nameLength > n)
            return Failure{corruptDirectory()};
        entry.name = decodeName(data.sliced(c + kCentralHeaderSize, nameLength));
        c += kCentralHeaderSize + nameLength + extraLength + commentLength;

        if (entry.name.endsWith(QLatin1Char('/')))
            continue;

        if (h + kLocalHeaderSize > n)
            return Failure{corruptEntry()};
        const qint64 start = h + kLocalHeaderSize + readUInt16(h + 26, data) + readUInt16(h + 28, data);
        if (start + compressedSize > n)
            return Failure{corruptEntry()};
        entry.stored = data.sliced(start, compressedSize);
        if (auto visited = visit(std::as_const(entry)); !visited)
            return visited;
    }
    return {};
}

} // namespace

Result<QByteArray> inflate(QByteArrayView compressed, qint64 expectedSize, qint64 maxSize)
{
    if (expectedSize == 0)
        return QByteArray();
    QByteArray out;
    if (!inflateAllowed(compressed, expectedSize, maxSize) || !inflateStream(compressed, expectedSize, &out))
        return Failure{cannotDecompress()};
    return out;
}

Result<QList<EntryInfo>> list(const QByteArray &archive)
{
    QList<EntryInfo> infos;
    auto walked = walkDirectory(archive, [&](const DirectoryEntry &entry) -> Result<void> {
        if (entry.method != 0 && entry.method != 8)
            return Failure{unsupportedMethod()};
        infos.append({entry.name, entry.method == 0 ? entry.stored.size() : entry.uncompressedSize});
        return {};
    });
    if (!walked)
        return walked.failure();
    return infos;
}

namespace {

Result<Entries> readEntries(const QByteArray &archive, const ReadLimits &limits, const NameFilter &keep,
                            bool checkOthers)
{
    Entries entries;
    qint64 total = 0;
    auto walked = walkDirectory(archive, [&](const DirectoryEntry &entry) -> Result<void> {
        const qint64 budget = std::min(limits.maxEntrySize, limits.maxTotalSize - total);
        const bool kept = !keep || keep(entry.name);
        if (!kept && !checkOthers)
            return {};
        QByteArray content;
        qint64 size = 0;
        std::optional<quint32> crc;
        if (entry.method == 0) {
            if (entry.stored.size() > budget)
                return Failure{cannotDecompress()};
            if (kept)
                content = entry.stored.toByteArray();
            crc = crc32(entry.stored);
            size = entry.stored.size();
        } else if (entry.method == 8) {
            size = entry.uncompressedSize;
            if (size == 0)
                crc = crc32({});
            else if (inflateAllowed(entry.stored, size, budget))
                crc = inflateStream(entry.stored, size, kept ? &content : nullptr);
        } else {
            return Failure{unsupportedMethod()};
        }
        // A damaged entry whose stream still decodes (a flipped byte in stored data, say) fails here.
        if (!crc || *crc != entry.crc)
            return Failure{cannotDecompress()};
        // Skipped entries count as well, so the caps fail the same reads with or without a filter.
        total += size;
        if (kept)
            entries.insert(entry.name, content);
        return {};
    });
    if (!walked)
        return walked.failure();
    return entries;
}

} // namespace

Result<Entries> read(const QByteArray &archive, const ReadLimits &limits, const NameFilter &keep)
{
    return readEntries(archive, limits, keep, true);
}

Result<Entries> readOnly(const QByteArray &archive, const QStringList &names, const ReadLimits &limits)
{
    return readEntries(archive, limits, [&](const QString &name) { return names.contains(name); }, false);
}

QByteArray write(const EntryList &entries)
{
    if (qint64(entries.size()) > kMaxEntries)
        return {};

    // Sized up front: the entries are copied in once, never moved by the buffer growing.
    qint64 namesSize = 0;
    qint64 contentsSize = 0;
    for (const auto &[name, content] : entries) {
        namesSize += name.size() * 3;
        contentsSize += content.size();
    }
    QByteArray out;
    QByteArray directory;
    if (contentsSize <= kMax32) {
        out.reserve(entries.size() * (kLocalHeaderSize + kCentralHeaderSize) + 2 * namesSize + contentsSize
                    + kEndRecordSize);
        directory.reserve(entries.size() * kCentralHeaderSize + namesSize);
    }
    for (const auto &[name, content] : entries) {
        const QByteArray nameBytes = name.toUtf8();
        const qint64 offset = out.size();
        if (nameBytes.size() > kMaxNameBytes || content.size() > kMax32 || offset > kMax32)
            return {};
        const quint32 crc = crc32(content);
        const auto size = quint32(content.size());

        appendUInt32(kLocalHeaderSignature, out);
        appendUInt16(kVersion, out);
        appendUInt16(kUtf8NameFlag, out);
        appendUInt16(0, out); // stored
        appendUInt16(0, out); // 00:00:00
        appendUInt16(kDosDate1980, out);
        appendUInt32(crc, out);
        appendUInt32(size, out);
        appendUInt32(size, out);
        appendUInt16(quint32(nameBytes.size()), out);
        appendUInt16(0, out); // extra field length
        out.append(nameBytes);
        out.append(content);

        appendUInt32(kCentralHeaderSignature, directory);
        appendUInt16(kVersion, directory); // made by
        appendUInt16(kVersion, directory); // needed to extract
        appendUInt16(kUtf8NameFlag, directory);
        appendUInt16(0, directory);
        appendUInt16(0, directory);
        appendUInt16(kDosDate1980, directory);
        appendUInt32(crc, directory);
        appendUInt32(size, directory);
        appendUInt32(size, directory);
        appendUInt16(quint32(nameBytes.size()), directory);
        appendUInt16(0, directory); // extra field length
        appendUInt16(0, directory); // comment length
        appendUInt16(0, directory); // disk number start
        appendUInt16(0, directory); // internal attributes
        appendUInt32(0, directory); // external attributes
        appendUInt32(quint32(offset), directory);
        directory.append(nameBytes);
    }

    const qint64 directoryOffset = out.size();
    if (directoryOffset > kMax32 || directory.size() > kMax32)
        return {};
    out.append(directory);
    appendUInt32(kEndRecordSignature, out);
    appendUInt16(0, out); // this disk
    appendUInt16(0, out); // disk of the central directory
    appendUInt16(quint32(entries.size()), out);
    appendUInt16(quint32(entries.size()), out);
    appendUInt32(quint32(directory.size()), out);
    appendUInt32(quint32(directoryOffset), out);
    appendUInt16(0, out); // comment length
    return out;
}

} // namespace ZipArchive
