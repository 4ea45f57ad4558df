// libFuzzer's mutator for the targets whose input is a ZIP archive (xlsx, apkg, lumbun): a flipped byte of
// a compressed entry almost never survives the CRC check, so the readers behind the ZIP layer would hardly
// be reached. Most mutations take the archive apart, mutate one entry's uncompressed bytes (or its name),
// and write the archive again with correct CRCs and sizes (an input whose directory is broken is mended
// from its local headers); the rest mutate the raw bytes, which keeps the ZIP layer itself under attack.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

// Far above any seed; what a mutation inflates past it is left to the raw mutations.
constexpr size_t MaxEntryBytes = 4 << 20;
constexpr size_t MaxEntries = 256;

struct Entry
{
    std::string name;
    std::string bytes;
};

uint32_t get16(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t *p) { return get16(p) | get16(p + 2) << 16; }
void put16(std::string &out, uint32_t v) { out += char(v & 0xff); out += char(v >> 8 & 0xff); }
void put32(std::string &out, uint32_t v) { put16(out, v & 0xffff); put16(out, v >> 16); }

std::optional<std::string> inflateRaw(const uint8_t *data, size_t size, size_t expected)
{
    if (expected > MaxEntryBytes)
        return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::string out(expected, '\0');
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    const bool whole = (rc == Z_STREAM_END || expected == 0) && stream.total_out == expected;
    inflateEnd(&stream);
    return whole ? std::optional(out) : std::nullopt;
}

// The entries of a well-formed archive through its central directory; nothing for anything else.
std::optional<std::vector<Entry>> readArchive(const uint8_t *data, size_t size)
{
    if (size < 22)
        return std::nullopt;
    size_t end = size - 22;
    const size_t lowest = size > 22 + 0xffff ? size - 22 - 0xffff : 0;
    while (get32(data + end) != 0x06054b50) {
        if (end == lowest)
            return std::nullopt;
        --end;
    }
    const uint32_t count = get16(data + end + 10);
    size_t at = get32(data + end + 16);
    if (count > MaxEntries)
        return std::nullopt;
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > end || get32(data + at) != 0x02014b50)
            return std::nullopt;
        const uint32_t method = get16(data + at + 10);
        const size_t packed = get32(data + at + 20), unpacked = get32(data + at + 24);
        const size_t nameLength = get16(data + at + 28);
        const size_t skip = nameLength + get16(data + at + 30) + get16(data + at + 32);
        const size_t local = get32(data + at + 42);
        if (at + 46 + nameLength > end || local + 30 > size || get32(data + local) != 0x04034b50)
            return std::nullopt;
        Entry entry;
        entry.name.assign(reinterpret_cast<const char *>(data + at + 46), nameLength);
        const size_t start = local + 30 + get16(data + local + 26) + get16(data + local + 28);
        if (start > size || packed > size - start)
            return std::nullopt;
        if (method == 0 && packed <= MaxEntryBytes)
            entry.bytes.assign(reinterpret_cast<const char *>(data + start), packed);
        else if (method == 8) {
            std::optional<std::string> inflated = inflateRaw(data + start, packed, unpacked);
            if (!inflated)
                return std::nullopt;
            entry.bytes = std::move(*inflated);
        } else
            return std::nullopt;
        entries.push_back(std::move(entry));
        at += 46 + skip;
    }
    return entries;
}

// Raw deflate, or nothing when it would not be smaller.
std::optional<std::string> deflateRaw(const std::string &bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return done && out.size() < bytes.size() ? std::optional(out) : std::nullopt;
}

// The entries whose local headers still read, in file order: an input a raw mutation broke is mended this way,
// so that its mutations reach the reader behind the ZIP layer again.
std::vector<Entry> salvageEntries(const uint8_t *data, size_t size)
{
    std::vector<Entry> entries;
    for (size_t at = 0; at + 30 <= size && entries.size() < MaxEntries; ++at) {
        if (get32(data + at) != 0x04034b50)
            continue;
        const uint32_t method = get16(data + at + 8);
        const size_t packed = get32(data + at + 18), unpacked = get32(data + at + 22);
        const size_t nameLength = get16(data + at + 26);
        const size_t start = at + 30 + nameLength + get16(data + at + 28);
        if (start > size || packed > size - start)
            continue;
        Entry entry;
        entry.name.assign(reinterpret_cast<const char *>(data + at + 30), nameLength);
        if (method == 0 && packed <= MaxEntryBytes)
            entry.bytes.assign(reinterpret_cast<const char *>(data + start), packed);
        else if (std::optional<std::string> inflated = method == 8 ? inflateRaw(data + start, packed, unpacked)
                                                                   : std::nullopt)
            entry.bytes = std::move(*inflated);
        else
            continue;
        entries.push_back(std::move(entry));
        at = start + packed - 1;
    }
    return entries;
}

// The archive with the CRCs and sizes its entries' bytes have, each deflated (libFuzzer keeps inputs short,
// so an archive written back stored would seldom fit) or stored when that is smaller.
std::string writeArchive(const std::vector<Entry> &entries)
{
    std::string out, directory;
    for (const Entry &entry : entries) {
        const uint32_t crc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef *>(entry.bytes.data()),
                                              entry.bytes.size()));
        const std::optional<std::string> deflated = deflateRaw(entry.bytes);
        const std::string &data = deflated ? *deflated : entry.bytes;
        const uint32_t method = deflated ? 8 : 0;
        const uint32_t offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        put16(out, 20), put16(out, 0), put16(out, method), put16(out, 0), put16(out, 0x21);
        put32(out, crc), put32(out, uint32_t(data.size())), put32(out, uint32_t(entry.bytes.size()));
        put16(out, uint32_t(entry.name.size())), put16(out, 0);
        out += entry.name;
        out += data;
        put32(directory, 0x02014b50);
        put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, method);
        put16(directory, 0), put16(directory, 0x21);
        put32(directory, crc), put32(directory, uint32_t(data.size()));
        put32(directory, uint32_t(entry.bytes.size()));
        put16(directory, uint32_t(entry.name.size())), put16(directory, 0), put16(directory, 0);
        put16(directory, 0), put16(directory, 0), put32(directory, 0), put32(directory, offset);
        directory += entry.name;
    }
    const uint32_t directoryAt = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0), put16(out, 0), put16(out, uint32_t(entries.size())), put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(directory.size())), put32(out, directoryAt), put16(out, 0);
    return out;
}

void mutate(std::string &text, size_t room)
{
    if (text.empty())
        text.assign(1, '\0');
    const size_t size = text.size();
    text.resize(size + room);
    text.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t *>(text.data()), size, text.size()));
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned seed)
{
    std::minstd_rand random(seed);
    std::optional<std::vector<Entry>> entries;
    if (random() % 8 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    entries = readArchive(data, size);
    if (!entries || entries->empty())
        entries = salvageEntries(data, size);
    if (entries->empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    Entry &entry = (*entries)[random() % entries->size()];
    switch (random() % 16) {
    case 0:
        mutate(entry.name, 16);
        break;
    case 1:
        // A copy of an entry under its own name: duplicates and their order.
        entries->push_back(entry);
        break;
    default:
        mutate(entry.bytes, std::min<size_t>(entry.bytes.size() + 64, 4096));
        break;
    }
    const std::string archive = writeArchive(*entries);
    if (archive.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, archive.data(), archive.size());
    return archive.size();
}
