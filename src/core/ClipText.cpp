#include "ClipText.h"

#include "MessageText.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <limits>

namespace ClipText {

namespace {

// What a failure calls the device: its file's name, or "" for a device that is no file.
QString deviceName(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return file ? file->fileName() : QString();
}

constexpr qsizetype PieceSize = 1 << 20;
constexpr qsizetype NulRun = 4096; // NULs in a row that end a string's reading
constexpr char Hex[] = "0123456789abcdef";

bool plain(char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7f && c != '"' && c != '\\'; }

bool whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where a run of string bytes that need no closer look ends: at the first '"', '\\' or NUL from i, or n.
// Strings are most of a quiz file, so the run is checked eight bytes a step.
qsizetype stringRunEnd(const char *p, qsizetype i, qsizetype n)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](quint64 v) { return (v - ones) & ~v & highs; };
    while (n - i >= 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        if (hasZeroByte(word) | hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\')))
            break;
        i += 8;
    }
    while (i < n && p[i] != '"' && p[i] != '\\' && p[i] != '\0')
        ++i;
    return i;
}

// A set-apart value written back into the document: the parser reads the same value (the text may
// differ from the file's, e.g. "\/" comes back as "/").
void appendValue(QByteArray &out, const QByteArray &value)
{
    out.reserve(out.size() + value.size() + 2);
    for (const char c : value) {
        if (plain(c)) {
            out += c;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += "\\u00";
            out += Hex[uchar(c) >> 4];
            out += Hex[uchar(c) & 0xf];
        }
    }
}

// One pass over the bytes as a JSON lexer sees them: strings (with their escapes) and everything else.
// Only the strings after a "data" key and its colon may be set apart.
class Splitter
{
public:
    Splitter(Split &out, Keep keep) : m_out(out), m_keep(keep) {}

    void feed(const char *p, qsizetype n)
    {
        qsizetype run = 0; // bytes from here on are copied as they are, unless a string is being set apart
        qsizetype i = 0;
        while (i < n) {
            if (m_state == State::Outside && m_started && !m_dataKey && !m_dataValue) {
                // Between strings only a quote or a NUL matters, unless the last string was "data".
                while (i < n && p[i] != '"' && p[i] != '\0')
                    ++i;
                if (i == n)
                    break;
            }
            const char c = p[i];
            switch (m_state) {
            case State::Outside:
                if (!fits(c, m_read + i))
                    return stopAt(p, run, i);
                if (c == '"') {
                    if (m_dataValue) {
                        m_out.json.append(p + run, i + 1 - run);
                        m_state = State::Apart;
                        m_escaped = false;
                        m_dataKey = m_dataValue = false;
                        run = ++i;
                        continue;
                    }
                    m_state = State::String;
                    m_escaped = false;
                    m_nulRun = 0;
                    m_length = 0;
                    m_isData = true;
                    m_dataKey = m_dataValue = false;
                } else if (c == ':') {
                    m_dataValue = m_dataKey;
                    m_dataKey = false;
                } else if (!whitespace(c)) {
                    m_dataKey = m_dataValue = false;
                }
                ++i;
                break;
            case State::String:
                if (!m_escaped && !m_isData) {
                    const qsizetype from = i;
                    i = stringRunEnd(p, i, n);
                    m_length += i - from;
                    if (i > from)
                        m_nulRun = 0;
                    if (i == n)
                        break;
                }
                // The parser takes a NUL in a string, but no text holds a page of them: a file that opens
                // like JSON and then holds zeros stops there instead of being read whole.
                if (p[i] != '\0')
                    m_nulRun = 0;
                else if (++m_nulRun == NulRun)
                    return stopAt(p, run, i);
                if (m_escaped) {
                    m_escaped = false;
                    m_isData = false;
                } else if (p[i] == '\\') {
                    m_escaped = true;
                    m_isData = false;
                } else if (p[i] == '"') {
                    m_state = State::Outside;
                    m_dataKey = m_isData && m_length == 4;
                    ++i;
                    break;
                } else if (m_isData) {
                    m_isData = m_length < 4 && p[i] == "data"[m_length];
                }
                ++m_length;
                ++i;
                break;
            case State::Apart:
                if (m_escaped) {
                    m_escaped = false;
                    const char value = unescaped(c);
                    if (!value) {
                        // An escape kept as it is (\u...): the string goes back, this escape included.
                        giveBack();
                        m_out.json += '\\';
                        m_escaped = true;
                        seam(m_read + i);
                        run = i;
                        continue;
                    }
                    pend(&value, 1);
                    ++i;
                } else if (plain(c)) {
                    const qsizetype from = i;
                    while (i < n && plain(p[i]))
                        ++i;
                    pend(p + from, i - from);
                } else if (c == '\\') {
                    m_escaped = true;
                    ++i;
                } else if (c == '"') {
                    const QByteArray value = takePending();
                    if (value.size() >= (m_keep == Keep::Clips ? MinLength : CheckLength)) {
                        m_out.json += m_out.marker + QByteArray::number(m_setApart++);
                        if (m_keep == Keep::Clips)
                            m_out.clips.append(value);
                    } else {
                        appendValue(m_out.json, value);
                    }
                    m_state = State::Outside;
                    seam(m_read + i);
                    run = i++; // the closing quote is copied
                } else {
                    // A control character or non-ASCII: left to the parser as the file has it.
                    giveBack();
                    seam(m_read + i);
                    run = i;
                }
                break;
            }
        }
        if (m_state != State::Apart)
            m_out.json.append(p + run, n - run);
        m_read += n;
    }

    // The offset of the byte reading stopped at, or -1.
    qint64 stoppedAt() const { return m_stoppedAt; }

    // A string still open at the end goes back as it was read (the parser then reports it).
    void finish()
    {
        if (m_state != State::Apart)
            return;
        appendValue(m_out.json, takePending());
        if (m_escaped)
            m_out.json += '\\';
        seam(m_read);
    }

private:
    enum class State { Outside, String, Apart };

    // The document up to here stands for the file up to fileAt.
    void seam(qint64 fileAt)
    {
        const qint64 documentAt = m_out.json.size();
        const QList<Seam> &seams = m_out.seams;
        if (fileAt - documentAt != (seams.isEmpty() ? 0 : seams.last().file - seams.last().document))
            m_out.seams.append({documentAt, fileAt});
    }

    // Reading ends with the bad byte at p[i], the document's last.
    void stopAt(const char *p, qsizetype run, qsizetype i)
    {
        m_out.json.append(p + run, i + 1 - run);
        m_stoppedAt = m_read + i;
        m_read += i + 1;
    }

    // Whether a byte outside strings at offset may stand there in a JSON text the parsers take: never a
    // NUL, and before the top value only a byte order mark, whitespace, '{' or '['. A zero-filled or
    // binary file is then refused at its first bad byte instead of being read whole.
    bool fits(char c, qint64 offset)
    {
        if (c == '\0')
            return false;
        if (m_started)
            return true;
        if (c == '{' || c == '[')
            m_started = true;
        return m_started || whitespace(c) || (offset < 3 && c == "\xEF\xBB\xBF"[offset]);
    }

    static char unescaped(char c)
    {
        switch (c) {
        case '"':
        case '\\':
        case '/':
            return c;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
        }
    }

    // Stops setting the current string apart: what was read of it goes back into the document.
    void giveBack()
    {
        appendValue(m_out.json, takePending());
        m_state = State::String;
        m_escaped = false;
        m_nulRun = 0;
        m_isData = false;
    }

    // A value of unknown length is kept in pieces of PieceSize and joined once, at its exact size:
    // growing one buffer would copy it over and over and leave it with room to spare.
    void pend(const char *data, qsizetype size)
    {
        while (size > 0) {
            if (m_pieces.isEmpty() || m_pieces.last().size() == PieceSize) {
                // Pieces are used again for the next value: fresh memory costs a page fault a page. The
                // first piece grows as needed, as most "data" values are short.
                const bool more = !m_pieces.isEmpty();
                m_pieces.append(m_spare.isEmpty() ? QByteArray() : m_spare.takeLast());
                if (more)
                    m_pieces.last().reserve(PieceSize);
            }
            QByteArray &last = m_pieces.last();
            const qsizetype take = std::min(size, PieceSize - last.size());
            last.append(data, take);
            data += take;
            size -= take;
        }
    }

    QByteArray takePending()
    {
        qsizetype total = 0;
        for (const QByteArray &piece : std::as_const(m_pieces))
            total += piece.size();
        QByteArray value;
        value.reserve(total);
        for (QByteArray &piece : m_pieces) {
            value.append(piece);
            piece.resize(0); // keeps its room
            m_spare.append(std::move(piece));
        }
        m_pieces.clear();
        return value;
    }

    Split &m_out;
    const Keep m_keep;
    qsizetype m_setApart = 0;
    qint64 m_read = 0;
    qint64 m_stoppedAt = -1;
    bool m_started = false; // the top value has begun
    State m_state = State::Outside;
    bool m_escaped = false;   // in a string, after a backslash
    qsizetype m_length = 0;   // String: its bytes so far
    qsizetype m_nulRun = 0;   // String: NULs in a row up to here
    bool m_isData = false;    // String: the bytes so far begin "data"
    bool m_dataKey = false;   // Outside: the last string was "data", only whitespace since
    bool m_dataValue = false; // Outside: after "data" and its colon
    QList<QByteArray> m_pieces; // Apart: the value so far
    QList<QByteArray> m_spare;  // emptied pieces, room kept
};

// Writes a clip's bytes escaped exactly as the JSON writer escapes a string's UTF-8 bytes; out has room
// for six bytes per input byte. Returns the end of what was written.
char *escapeInto(char *out, const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (uchar(c) >= 0x20 && c != '"' && c != '\\' && c != '/') {
            *out++ = c;
            continue;
        }
        *out++ = '\\';
        switch (c) {
        case '"':
        case '\\':
        case '/':
            *out++ = c;
            break;
        case '\b':
            *out++ = 'b';
            break;
        case '\f':
            *out++ = 'f';
            break;
        case '\n':
            *out++ = 'n';
            break;
        case '\r':
            *out++ = 'r';
            break;
        case '\t':
            *out++ = 't';
            break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = Hex[uchar(c) >> 4];
            *out++ = Hex[uchar(c) & 0xf];
        }
    }
    return out;
}

} // namespace

QByteArray newMarker()
{
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QByteArrayLiteral("lumoret-clip-") + QByteArray::number(words[0], 16) + QByteArray::number(words[1], 16)
        + '-';
}

Result<Split> read(QIODevice &device, qsizetype room, Keep keep)
{
    Split split;
    split.marker = newMarker();
    // The document grows at most to the file's size and room, so a whole file read is not copied at its end;
    // it never reserves much more than was read, so a huge file failing early takes no more.
    const qint64 fileSize = device.isSequential() ? 0 : device.size() - device.pos();
    const auto makeRoom = [&](qsizetype more) {
        const qsizetype needed = split.json.size() + more + room;
        if (split.json.capacity() >= needed)
            return;
        qsizetype grown = std::max(needed, 2 * split.json.capacity());
        if (fileSize > 0 && fileSize < std::numeric_limits<qsizetype>::max() / 4)
            grown = std::min(grown, std::max(needed, qsizetype(fileSize) + room));
        split.json.reserve(grown);
    };
    Splitter splitter(split, keep);
    QByteArray piece(PieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(piece.data(), piece.size());
        if (n < 0)
            return Failure{QCoreApplication::translate("ClipText", "Could not read “%1”: %2.")
                               .arg(MessageText::quoted(QFileInfo(deviceName(device)).fileName()),
                                    MessageText::oneLine(device.errorString(), 100))};
        if (n == 0)
            break;
        makeRoom(qsizetype(n));
        splitter.feed(piece.constData(), qsizetype(n));
        if (splitter.stoppedAt() >= 0)
            break;
    }
    splitter.finish();
    // A document that ends at a bad byte is refused: its clips would only be held for nothing.
    if (splitter.stoppedAt() >= 0)
        split.clips = QList<QByteArray>();
    // The room is behind the document however it was read. Where clips set apart left most of the
    // reservation unused, the document moves to a block of its own size.
    const qsizetype wanted = split.json.size() + room;
    if (split.json.capacity() < wanted || (split.json.capacity() > 2 * wanted && split.json.capacity() > PieceSize)) {
        QByteArray fitted;
        fitted.reserve(wanted);
        fitted.append(split.json);
        split.json = std::move(fitted);
    }
    return split;
}

qint64 fileOffset(const Split &split, qint64 documentOffset)
{
    const auto after = std::upper_bound(split.seams.cbegin(), split.seams.cend(), documentOffset,
                                        [](qint64 at, const Seam &seam) { return at < seam.document; });
    if (after == split.seams.cbegin())
        return documentOffset;
    const Seam &seam = *(after - 1);
    return seam.file + (documentOffset - seam.document);
}

const QByteArray *clipFor(const QByteArray &text, const Split &split)
{
    if (split.clips.isEmpty() || !text.startsWith(split.marker))
        return nullptr;
    const QByteArrayView digits = QByteArrayView(text).sliced(split.marker.size());
    if (digits.isEmpty() || digits.size() > 9
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    qsizetype index = 0;
    for (const char c : digits)
        index = index * 10 + (c - '0');
    return index < split.clips.size() ? &split.clips.at(index) : nullptr;
}

void restore(QuestionMedia &media, const Split &split)
{
    if (const QByteArray *clip = clipFor(media.data, split))
        media.data = *clip;
}

bool write(const QByteArray &json, const QList<QByteArray> &clips, const QByteArray &marker,
           const SafeFileName::PieceSink &put)
{
    constexpr qsizetype InPiece = PieceSize / 4;
    QByteArray buffer(InPiece * 6, Qt::Uninitialized);
    qsizetype pos = 0;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const QByteArray needle = '"' + marker + QByteArray::number(i) + '"';
        const qsizetype at = json.indexOf(needle, pos);
        if (at < 0)
            return false;
        if (!put(json.constData() + pos, at + 1 - pos))
            return false;
        const QByteArray &clip = clips.at(i);
        for (qsizetype from = 0; from < clip.size(); from += InPiece) {
            const char *end =
                escapeInto(buffer.data(), clip.constData() + from, std::min(InPiece, clip.size() - from));
            if (!put(buffer.constData(), end - buffer.constData()))
                return false;
        }
        pos = at + needle.size() - 1; // the closing quote
    }
    return put(json.constData() + pos, json.size() - pos);
}

} // namespace ClipText
