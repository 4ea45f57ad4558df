#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What travels inside one decrypted frame of a peer connection, and the length-prefixed framing around
// the ciphertext. Internal to PeerTransport; kept apart so the decoders can be fuzzed without sockets.
namespace PeerWire {

// Largest data message a session sends or accepts.
constexpr qint64 MaxDataBytes = 1024 * 1024;
// Resources travel in chunks of this size.
constexpr qint64 ChunkBytes = 256 * 1024;
// Largest ciphertext a frame may announce: a data message plus its header fields and the cipher's tag.
constexpr quint32 MaxFrameBytes = MaxDataBytes + 4096;
// A frame whose length has this bit set is not encrypted by the session: it carries one chunk of a resource
// sealed once under its own content key, which the session sent (SealedStart) and which authenticates it.
constexpr quint32 PlainFrameBit = 0x80000000u;
// A sealed resource: the content key, the secretstream header and the BLAKE2b hash of all sealed chunks.
constexpr qsizetype SealedKeyBytes = 32;
constexpr qsizetype SealedHeaderBytes = 24;
constexpr qsizetype SealedHashBytes = 32;
constexpr qsizetype SealedStartBytes = SealedKeyBytes + SealedHeaderBytes + SealedHashBytes;
// Each sealed chunk is one secretstream message of ChunkBytes plain bytes (the last fewer) and its tag.
constexpr qsizetype SealedChunkBytes = ChunkBytes + 17;

enum class Kind : quint8 {
    Invite = 1,   // instance id, display name, context present, context, time-out in ms
    Accept = 2,   // instance id, display name of the accepting advertiser
    Decline = 3,
    Data = 4,     // payload
    ResourceStart = 5, // resource number, size, name
    ResourceChunk = 6, // resource number, bytes
    ResourceDone = 7,  // resource number, error text (empty: saved)
    SealedStart = 8,   // resource number, sealed size, name, content key + header + hash of the sealed chunks
    SealedChunk = 9,   // resource number, one sealed chunk; the only kind a plain frame may carry
    CodeOpening = 10,  // the listener's nonce, opening the commitment of its proof: sent once a person could read it
    // The invitation cannot be shown now (the screen or the queue is taken): the inviter may try again. A peer
    // before this answer reads it as a malformed message and closes, which it also reports as not connected.
    Busy = 11,
};
// The nonce each side adds to the verification code.
constexpr qsizetype CodeNonceBytes = 32;

struct Message
{
    Kind kind = Kind::Data;
    QString instanceId;
    QString displayName;
    bool hasContext = false;
    QByteArray bytes; // context, data payload or chunk
    quint32 number = 0; // resource number or invitation time-out
    quint64 size = 0;
    QString text; // resource name or error

    static Message of(Kind kind)
    {
        Message m;
        m.kind = kind;
        return m;
    }
};

QByteArray encode(const Message &message);
// Refuses anything malformed: unknown kinds, short or trailing bytes, names that are not what a peer
// identity allows, over-long texts.
std::optional<Message> decode(const QByteArray &plain);

bool isInstanceId(const QString &id);
bool isDisplayName(const QString &name);

// Splits a byte stream into frames: a 4-byte big-endian length, then that many bytes.
class FrameReader
{
public:
    enum class Status { NeedMore, Frame, Broken };
    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // Takes raw bytes off the front (the handshake before framing starts); empty when not enough arrived.
    QByteArray takeRaw(qsizetype count);
    // The first bytes without taking them; empty when not enough arrived.
    QByteArray peekRaw(qsizetype count) const;
    // A frame, its plain bit cleared from the length and reported in *plain.
    Status next(QByteArray *frame, bool *plain = nullptr);
    qsizetype buffered() const { return m_buffer.size() - m_offset; }
    // The length the frame under way announced; 0 before its 4 length bytes arrived.
    quint32 announcedLength() const;

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    void compact();
};

QByteArray frame(const QByteArray &payload);
// A frame not encrypted by the session: a SealedChunk message.
QByteArray plainFrame(const Message &message);
// The start of a SealedChunk's plain frame; its bytes follow as they are.
QByteArray plainFrameHead(const Message &message);

} // namespace PeerWire
