/*
 * Turns peer messages into bytes and back, and cuts a received byte stream into frames. On the way
 * out encode() lays out the fields by kind, and the frame functions put a length in front. On the
 * way in FrameReader collects bytes until a frame is whole, and decode() parses a message through
 * Reader. The layout carries no field tags, so encode() and decode() must keep the same fields in
 * the same order. Limits are enforced when reading, not when writing.
 */
#include "PeerTransportWire.h"

#include <QStringDecoder>
#include <QtEndian>

namespace PeerWire {

namespace {

constexpr qsizetype MaxTextBytes = 1024;

void putU32(QByteArray &out, quint32 value)
{
    char b[4];
    qToBigEndian(value, b);
    out.append(b, 4);
}

void putU64(QByteArray &out, quint64 value)
{
    char b[8];
    qToBigEndian(value, b);
    out.append(b, 8);
}

// A 32-bit big-endian length, then the bytes: "abc" becomes 00 00 00 03 61 62 63. Reader::bytes()
// is the counterpart.
void putBytes(QByteArray &out, const QByteArray &bytes)
{
    putU32(out, quint32(bytes.size()));
    out.append(bytes);
}

// A cursor over a message that checks what is left before each read. It refers to the caller's
// array, which must outlive it. After a failed read the position may already be past a length
// prefix, so the caller has to give up rather than try another field.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    bool u8(quint8 *v)
    {
        if (m_pos + 1 > m_data.size())
            return false;
        *v = quint8(m_data[m_pos++]);
        return true;
    }
    bool u32(quint32 *v)
    {
        if (m_pos + 4 > m_data.size())
            return false;
        *v = qFromBigEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool u64(quint64 *v)
    {
        if (m_pos + 8 > m_data.size())
            return false;
        *v = qFromBigEndian<quint64>(m_data.constData() + m_pos);
        m_pos += 8;
        return true;
    }
    bool bytes(QByteArray *v, qsizetype max)
    {
        quint32 n = 0;
        // The limit is tested before the length is added to the position or anything is copied: an
        // announced 0xFFFFFFFF against a limit of 32 ends here.
        if (!u32(&n) || n > quint64(max) || m_pos + qsizetype(n) > m_data.size())
            return false;
        *v = m_data.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    // The limit counts UTF-8 bytes, not characters. On a decoding error *v has already been
    // overwritten.
    bool text(QString *v, qsizetype max = MaxTextBytes)
    {
        QByteArray raw;
        if (!bytes(&raw, max))
            return false;
        // Stateless: a sequence cut off at the end is an error, not input kept for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *v = decoder.decode(raw);
        return !decoder.hasError();
    }
    // Takes whatever is left, possibly nothing, and sets no limit; callers check the size
    // themselves.
    QByteArray rest()
    {
        const QByteArray r = m_data.mid(m_pos);
        m_pos = m_data.size();
        return r;
    }
    bool atEnd() const { return m_pos == m_data.size(); }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

} // namespace

bool isInstanceId(const QString &id)
{
    // Exactly 32 digits, and lowercase only, so the same hexadecimal value cannot appear in two
    // spellings.
    if (id.size() != 32)
        return false;
    for (QChar c : id) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

bool isDisplayName(const QString &name)
{
    // Measured in UTF-8 bytes, as decode() limits it: 31 times "é" is 62 bytes and passes, 32
    // times is 64 and does not.
    const qsizetype n = name.toUtf8().size();
    return n > 0 && n <= 63;
}

// Trailing payloads, as in Data and the chunks, go without a length of their own because the
// frame's length already bounds them. Such a field must therefore stay the last one of its kind.
QByteArray encode(const Message &m)
{
    QByteArray out;
    out.append(char(m.kind));
    switch (m.kind) {
    case Kind::Invite:
        putBytes(out, m.instanceId.toUtf8());
        putBytes(out, m.displayName.toUtf8());
        // The flag keeps an empty context apart from no context at all.
        out.append(char(m.hasContext ? 1 : 0));
        putBytes(out, m.bytes);
        putU32(out, m.number);
        break;
    case Kind::Accept:
        putBytes(out, m.instanceId.toUtf8());
        putBytes(out, m.displayName.toUtf8());
        break;
    case Kind::Decline:
    case Kind::Busy:
        break;
    case Kind::Data:
        out.append(m.bytes);
        break;
    case Kind::ResourceStart:
        putU32(out, m.number);
        putU64(out, m.size);
        putBytes(out, m.text.toUtf8());
        break;
    case Kind::ResourceChunk:
        putU32(out, m.number);
        out.append(m.bytes);
        break;
    case Kind::ResourceDone:
        putU32(out, m.number);
        putBytes(out, m.text.toUtf8());
        break;
    case Kind::SealedStart:
        putU32(out, m.number);
        putU64(out, m.size);
        putBytes(out, m.text.toUtf8());
        out.append(m.bytes);
        break;
    case Kind::SealedChunk:
        putU32(out, m.number);
        out.append(m.bytes);
        break;
    case Kind::CodeOpening:
        out.append(m.bytes);
        break;
    }
    return out;
}

// The first byte picks the kind, and each case reads its fields in the order encode() wrote them.
// Checks common to several kinds follow after the switch.
std::optional<Message> decode(const QByteArray &plain)
{
    Reader r(plain);
    quint8 kind = 0;
    if (!r.u8(&kind))
        return std::nullopt;
    Message m;
    m.kind = Kind(kind);
    switch (m.kind) {
    case Kind::Invite: {
        quint8 has = 0;
        if (!r.text(&m.instanceId, 32) || !r.text(&m.displayName, 63) || !r.u8(&has) || has > 1
            || !r.bytes(&m.bytes, MaxDataBytes) || !r.u32(&m.number))
            return std::nullopt;
        m.hasContext = has == 1;
        // A sender must leave bytes empty when hasContext is false: encode() would write them
        // anyway, and the message would be refused here.
        if (!m.hasContext && !m.bytes.isEmpty())
            return std::nullopt;
        break;
    }
    case Kind::Accept:
        if (!r.text(&m.instanceId, 32) || !r.text(&m.displayName, 63))
            return std::nullopt;
        break;
    case Kind::Decline:
    case Kind::Busy:
        break;
    case Kind::Data:
        m.bytes = r.rest();
        // Empty data is accepted, unlike an empty chunk.
        if (m.bytes.size() > MaxDataBytes)
            return std::nullopt;
        break;
    case Kind::ResourceStart:
        if (!r.u32(&m.number) || !r.u64(&m.size) || !r.text(&m.text) || m.text.isEmpty())
            return std::nullopt;
        break;
    case Kind::ResourceChunk:
        if (!r.u32(&m.number))
            return std::nullopt;
        m.bytes = r.rest();
        if (m.bytes.isEmpty() || m.bytes.size() > ChunkBytes)
            return std::nullopt;
        break;
    case Kind::ResourceDone:
        // The text may be empty here, unlike the name in ResourceStart, since that is how success
        // is reported.
        if (!r.u32(&m.number) || !r.text(&m.text))
            return std::nullopt;
        break;
    case Kind::SealedStart:
        if (!r.u32(&m.number) || !r.u64(&m.size) || !r.text(&m.text) || m.text.isEmpty())
            return std::nullopt;
        m.bytes = r.rest();
        // Exactly 32 + 24 + 32 = 88 bytes, so the three parts can be split at fixed offsets.
        if (m.bytes.size() != SealedStartBytes)
            return std::nullopt;
        break;
    case Kind::SealedChunk:
        if (!r.u32(&m.number))
            return std::nullopt;
        m.bytes = r.rest();
        if (m.bytes.isEmpty() || m.bytes.size() > SealedChunkBytes)
            return std::nullopt;
        break;
    case Kind::CodeOpening:
        m.bytes = r.rest();
        if (m.bytes.size() != CodeNonceBytes)
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    // Matters for the kinds with a fixed layout, such as a Decline followed by one more byte;
    // those that end in rest() have consumed everything.
    if (!r.atEnd())
        return std::nullopt;
    if ((m.kind == Kind::Invite || m.kind == Kind::Accept)
        && (!isInstanceId(m.instanceId) || !isDisplayName(m.displayName)))
        return std::nullopt;
    return m;
}

// All or nothing: when too few bytes have arrived, none are consumed and the call can be repeated
// after the next append().
QByteArray FrameReader::takeRaw(qsizetype count)
{
    if (buffered() < count)
        return {};
    const QByteArray raw = m_buffer.mid(m_offset, count);
    m_offset += count;
    compact();
    return raw;
}

QByteArray FrameReader::peekRaw(qsizetype count) const
{
    return buffered() < count ? QByteArray() : m_buffer.mid(m_offset, count);
}

// Yields one frame per call, so call it until it returns NeedMore. The word 0x80000005 means a
// plain frame of 5 bytes and consumes 9. Broken consumes nothing, so further calls meet the same
// length again and the stream cannot continue. *plain is set as soon as the length is there, even
// when no frame is returned.
FrameReader::Status FrameReader::next(QByteArray *frame, bool *plain)
{
    if (buffered() < 4)
        return Status::NeedMore;
    const quint32 word = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    const quint32 length = word & ~PlainFrameBit;
    if (plain)
        *plain = (word & PlainFrameBit) != 0;
    // Tested before waiting for the body, so an excessive length fails after four bytes instead of
    // letting the buffer fill up towards it.
    if (length == 0 || length > MaxFrameBytes)
        return Status::Broken;
    if (buffered() < 4 + qsizetype(length))
        return Status::NeedMore;
    *frame = m_buffer.mid(m_offset + 4, length);
    m_offset += 4 + length;
    compact();
    return Status::Frame;
}

// The length is not range-checked here and may exceed MaxFrameBytes.
quint32 FrameReader::announcedLength() const
{
    return buffered() < 4 ? 0 : qFromBigEndian<quint32>(m_buffer.constData() + m_offset) & ~PlainFrameBit;
}

void FrameReader::compact()
{
    // Drop consumed bytes only now and then, so a burst of small frames does not copy the buffer each time.
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    } else if (m_offset > 4 * 1024 * 1024 || m_offset > m_buffer.size() / 2) {
        // Past the halfway point fewer bytes are moved than dropped: with 100 bytes buffered, an
        // offset of 40 stays, while 51 moves the remaining 49 to the front.
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
}

// Checks no size: an empty payload or one above MaxFrameBytes makes the receiving FrameReader
// report Broken.
QByteArray frame(const QByteArray &payload)
{
    QByteArray out;
    out.reserve(payload.size() + 4);
    putU32(out, quint32(payload.size()));
    out.append(payload);
    return out;
}

QByteArray plainFrame(const Message &message)
{
    // Built in one buffer: a class's hand-out makes one of these per chunk and student, and a second 256 KiB
    // buffer each time (the encoded message, then the frame around it) was most of the host's copying.
    if (message.kind != Kind::SealedChunk) {
        const QByteArray payload = encode(message);
        QByteArray out;
        out.reserve(payload.size() + 4);
        putU32(out, quint32(payload.size()) | PlainFrameBit);
        out.append(payload);
        return out;
    }
    // Gives the same bytes as the branch above would, so the layout here must follow encode()'s
    // SealedChunk case.
    QByteArray out = plainFrameHead(message);
    out.reserve(out.size() + message.bytes.size());
    out.append(message.bytes);
    return out;
}

// The length already counts message.bytes, which are not appended, so exactly those bytes must
// follow. A full sealed chunk of 262161 bytes gives a length of 262166 behind a head of 9 bytes.
QByteArray plainFrameHead(const Message &message)
{
    QByteArray out;
    out.reserve(4 + 1 + 4);
    putU32(out, quint32(1 + 4 + message.bytes.size()) | PlainFrameBit);
    out.append(char(message.kind));
    putU32(out, message.number);
    return out;
}

} // namespace PeerWire
