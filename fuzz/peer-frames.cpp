// What a peer connection makes of the bytes after decryption: the stream split into length-prefixed frames
// under the cap, and each frame decoded as one message. Decryption is left out: it only ever lets through
// what the far end sealed, and a hostile peer can seal anything; a plain frame (a chunk sealed under a resource's
// own key) is decoded the same way.
#include "FuzzSupport.h"
#include "PeerTransportWire.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    PeerWire::FrameReader reader;
    // Fed in uneven pieces, as a socket delivers them.
    for (qsizetype at = 0, step = 1; at < input.size(); at += step, step = step * 2 + 1)
        reader.append(input.mid(at, step));
    int frames = 0;
    int messages = 0;
    int plainFrames = 0;
    QByteArray frame;
    bool plain = false;
    PeerWire::FrameReader::Status status;
    while ((status = reader.next(&frame, &plain)) == PeerWire::FrameReader::Status::Frame) {
        ++frames;
        plainFrames += plain ? 1 : 0;
        if (frame.size() > qsizetype(PeerWire::MaxFrameBytes))
            __builtin_trap();
        if (const auto message = PeerWire::decode(frame)) {
            ++messages;
            // What decodes encodes back to the same bytes.
            if (PeerWire::encode(*message) != frame)
                __builtin_trap();
        }
    }
    const bool broken = status == PeerWire::FrameReader::Status::Broken;
    // The whole input as one message as well.
    const bool whole = PeerWire::decode(input).has_value();
    FuzzSupport::report(QStringLiteral("frames: %1 (%5 plain), messages: %2%3%4")
            .arg(frames)
            .arg(messages)
            .arg(broken ? QStringLiteral(", broken") : QString())
            .arg(whole ? QStringLiteral(", one message") : QString())
            .arg(plainFrames));
    return 0;
}
