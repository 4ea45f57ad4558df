#pragma once

#include "LargeBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstring>

// Appends by plain copies into a buffer sized up front; it grows only if the estimate falls short. The
// writers of large parts use it: QByteArray's and QString's own appends take a general path (aliasing,
// growth) for every piece, and a QString built first would need a second pass to become UTF-8.
class ByteWriter
{
public:
    explicit ByteWriter(qsizetype capacity)
    {
        m_bytes.resize(std::max<qsizetype>(capacity, 64));
        LargeBuffer::adviseHugePages(m_bytes.constData(), m_bytes.size());
    }
    // Passes the bytes on to sink whenever capacity of them are waiting, so the buffer is reused rather than
    // grown to the whole output. Once the sink refuses bytes, later ones are dropped (refused() tells).
    ByteWriter(qsizetype capacity, QIODevice *sink) : ByteWriter(capacity) { m_sink = sink; }

    void add(const char *data, qsizetype size)
    {
        ensure(size);
        std::memcpy(m_bytes.data() + m_size, data, std::size_t(size));
        m_size += size;
    }
    template <std::size_t N>
    void add(const char (&literal)[N])
    {
        add(literal, qsizetype(N - 1));
    }
    void add(QByteArrayView bytes) { add(bytes.data(), bytes.size()); }
    void add(char c)
    {
        ensure(1);
        m_bytes.data()[m_size++] = c;
    }
    void number(qint64 value)
    {
        ensure(24);
        char *start = m_bytes.data() + m_size;
        m_size = std::to_chars(start, start + 24, value).ptr - m_bytes.constData();
    }
    // The UTF-8 QString::toUtf8() gives for text.
    void utf8(QStringView text)
    {
        ensure(3 * text.size());
        char *p = m_bytes.data() + m_size;
        const char16_t *units = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Four ASCII units at a time: most text is ASCII.
            while (i + 4 <= text.size()) {
                quint64 four;
                std::memcpy(&four, units + i, sizeof four);
                if (four & 0xff80ff80ff80ff80ull)
                    break;
                p[0] = char(units[i]);
                p[1] = char(units[i + 1]);
                p[2] = char(units[i + 2]);
                p[3] = char(units[i + 3]);
                p += 4;
                i += 4;
            }
            if (i == text.size())
                break;
            const char16_t u = units[i];
            if (u < 0x80) {
                *p++ = char(u);
            } else if (u < 0x800) {
                *p++ = char(0xC0 | (u >> 6));
                *p++ = char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(u)) {
                // Pairs and strays alike are Qt's to encode.
                m_size = p - m_bytes.constData();
                add(text.sliced(i).toUtf8());
                return;
            } else {
                *p++ = char(0xE0 | (u >> 12));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
                *p++ = char(0x80 | (u & 0x3F));
            }
        }
        m_size = p - m_bytes.constData();
    }
    QByteArray take()
    {
        m_bytes.truncate(m_size);
        return std::move(m_bytes);
    }
    // Hands the waiting bytes to the sink; false once it has refused any.
    bool flush()
    {
        if (m_size > 0 && !m_refused)
            m_refused = m_sink->write(m_bytes.constData(), m_size) != m_size;
        m_size = 0;
        return !m_refused;
    }
    bool refused() const { return m_refused; }

private:
    void ensure(qsizetype more)
    {
        if (m_sink && m_bytes.size() - m_size < more)
            flush();
        if (m_bytes.size() - m_size < more) {
            m_bytes.resize(std::max(2 * m_bytes.size(), m_size + more));
            LargeBuffer::adviseHugePages(m_bytes.constData(), m_bytes.size());
        }
    }

    QByteArray m_bytes;
    qsizetype m_size = 0;
    QIODevice *m_sink = nullptr;
    bool m_refused = false;
};
