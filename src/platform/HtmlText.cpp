#include "HtmlText.h"

#include "TextOrder.h"

#include <algorithm>

namespace HtmlText {

namespace {

bool isLetter(char16_t c, char16_t lower)
{
    return (c | 0x20) == lower;
}

// Length of a line-break tag starting with the '<' at text, else 0.
qsizetype lineBreakAt(const char16_t *text, qsizetype left, Breaks breaks)
{
    if (breaks == Breaks::LineBreakTags) {
        if (left < 4 || !isLetter(text[1], u'b') || !isLetter(text[2], u'r'))
            return 0;
        if (text[3] == u'>')
            return 4;
        if (left >= 5 && text[3] == u'/' && text[4] == u'>')
            return 5;
        if (left >= 6 && text[3] == u' ' && text[4] == u'/' && text[5] == u'>')
            return 6;
        return 0;
    }
    if (left >= 3 && isLetter(text[1], u'b') && isLetter(text[2], u'r')) {
        qsizetype k = 3;
        while (k < left && QChar::isSpace(text[k]))
            ++k;
        if (k < left && text[k] == u'/')
            ++k;
        return k < left && text[k] == u'>' ? k + 1 : 0;
    }
    if (left >= 4 && text[1] == u'/' && isLetter(text[2], u'p') && text[3] == u'>')
        return 4;
    if (left >= 6 && text[1] == u'/' && isLetter(text[2], u'd') && isLetter(text[3], u'i')
        && isLetter(text[4], u'v') && text[5] == u'>')
        return 6;
    return 0;
}

template <size_t N>
bool endsWith(const char16_t *end, qsizetype length, const char16_t (&entity)[N])
{
    constexpr qsizetype size = N - 1;
    if (length < size)
        return false;
    for (qsizetype k = 0; k < size; ++k) {
        if (end[k - size] != entity[k])
            return false;
    }
    return true;
}

} // namespace

// A tag's characters are written and dropped again at its '>', so a '<' without one keeps them; an
// entity is decoded when its ';' is written, by looking back at the output. A '&' decoded from "&amp;"
// starts no entity that the whole-text steps would have decoded before it.
QString plainText(const QString &html, Breaks breaks, Ampersand ampersand)
{
    const auto *in = reinterpret_cast<const char16_t *>(html.utf16());
    const qsizetype size = html.size();
    qsizetype first = 0;
    while (first < size && in[first] != u'<' && in[first] != u'&')
        ++first;
    // Most fields are plain text and go back as they are, trimmed.
    if (first == size)
        return TextOrder::trimWhitespaceAndNewlines(html);

    QString text(size, Qt::Uninitialized); // no step makes the text longer
    auto *out = reinterpret_cast<char16_t *>(text.data());
    std::copy(in, in + first, out);
    qsizetype n = first;
    qsizetype tagStart = -1;   // where the open tag's '<' was written, while one is open
    qsizetype decodedAmp = -1; // where the last '&' decoded from "&amp;" is
    qsizetype decodedAmpBeforeTag = -1;
    const bool ampLast = ampersand == Ampersand::Last;
    for (qsizetype i = first; i < size;) {
        char16_t c = in[i++];
        constexpr quint64 special = (1ULL << u'<') | (1ULL << u'>') | (1ULL << u';');
        if (c >= 64 || !((special >> c) & 1)) { // the usual character: copied
            out[n++] = c;
            continue;
        }
        if (c == u'<') {
            if (const qsizetype br = lineBreakAt(in + i - 1, size - i + 1, breaks)) {
                c = u'\n';
                i += br - 1;
            } else if (tagStart < 0 && !(i < size && in[i] == u'>')) { // "<>" is no tag
                tagStart = n;
                decodedAmpBeforeTag = decodedAmp;
            }
        } else if (c == u'>' && tagStart >= 0) {
            n = tagStart;
            tagStart = -1;
            decodedAmp = decodedAmpBeforeTag;
            continue;
        }
        out[n++] = c;
        if (c != u';')
            continue;
        const char16_t *end = out + n;
        // A decoded '&' may start only the entities decoded after "&amp;": with "&amp;" first, all but
        // "&nbsp;" and "&amp;" itself; with "&amp;" last, none.
        const auto fresh = [&](qsizetype length, bool beforeAmp) {
            return decodedAmp != n - length || (!ampLast && !beforeAmp);
        };
        const auto decode = [&](qsizetype length, char16_t to) {
            n -= length - 1;
            out[n - 1] = to;
        };
        if (endsWith(end, n, u"&lt;") && fresh(4, false))
            decode(4, u'<');
        else if (endsWith(end, n, u"&gt;") && fresh(4, false))
            decode(4, u'>');
        else if (endsWith(end, n, u"&quot;") && fresh(6, false))
            decode(6, u'"');
        else if (endsWith(end, n, u"&#39;") && fresh(5, false))
            decode(5, u'\'');
        else if (endsWith(end, n, u"&nbsp;") && fresh(6, true))
            decode(6, u' ');
        else if (endsWith(end, n, u"&amp;") && fresh(5, true)) {
            decode(5, u'&');
            decodedAmp = n - 1;
        }
    }
    text.resize(n);
    return TextOrder::trimWhitespaceAndNewlines(text);
}

} // namespace HtmlText
