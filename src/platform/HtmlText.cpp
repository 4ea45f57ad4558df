#include "HtmlText.h"

#include "TextOrder.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

namespace HtmlText {

namespace {

// libxml2 looks through its stack of open elements for each end tag and some start tags, so nesting
// without end would cost the square of the tags. Past this depth the rest is read as a fresh document:
// libxml2's own nesting limit for XML.
constexpr int kMaxDepth = 256;

// Raw text: hidden too, and its content reaches the parser's end tag unparsed.
enum class Kind { Block, LineBreak, Hidden, RawText, Preformatted };

struct Element
{
    const char *name;
    Kind kind;
};

// Sorted by name. libxml2 gives element names in lower case.
constexpr Element kElements[] = {
    {"address", Kind::Block},    {"article", Kind::Block},     {"aside", Kind::Block},
    {"blockquote", Kind::Block}, {"br", Kind::LineBreak},
    {"caption", Kind::Block},    {"center", Kind::Block},      {"dd", Kind::Block},
    {"details", Kind::Block},    {"dialog", Kind::Block},      {"dir", Kind::Block},
    {"div", Kind::Block},        {"dl", Kind::Block},          {"dt", Kind::Block},
    {"fieldset", Kind::Block},   {"figcaption", Kind::Block},  {"figure", Kind::Block},
    {"footer", Kind::Block},     {"form", Kind::Block},        {"h1", Kind::Block},
    {"h2", Kind::Block},         {"h3", Kind::Block},          {"h4", Kind::Block},
    {"h5", Kind::Block},         {"h6", Kind::Block},          {"head", Kind::Hidden},
    {"header", Kind::Block},     {"hgroup", Kind::Block},      {"hr", Kind::Block},
    {"legend", Kind::Block},     {"li", Kind::Block},
    {"listing", Kind::Preformatted}, {"main", Kind::Block},    {"menu", Kind::Block},
    {"nav", Kind::Block},        {"noscript", Kind::Hidden},   {"ol", Kind::Block},
    {"option", Kind::Block},     {"p", Kind::Block},           {"pre", Kind::Preformatted},
    {"script", Kind::RawText},    {"section", Kind::Block},     {"style", Kind::RawText},
    {"summary", Kind::Block},    {"table", Kind::Block},       {"tbody", Kind::Block},
    {"td", Kind::Block},         {"template", Kind::Hidden},   {"textarea", Kind::Preformatted},
    {"tfoot", Kind::Block},      {"th", Kind::Block},          {"thead", Kind::Block},
    {"title", Kind::Hidden},     {"tr", Kind::Block},          {"ul", Kind::Block},
    {"xmp", Kind::Preformatted},
};

const Element *elementNamed(const xmlChar *name)
{
    const char *key = reinterpret_cast<const char *>(name);
    const auto *found = std::lower_bound(std::begin(kElements), std::end(kElements), key,
                                         [](const Element &e, const char *k) { return std::strcmp(e.name, k) < 0; });
    return found != std::end(kElements) && std::strcmp(found->name, key) == 0 ? found : nullptr;
}

bool isHtmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Whether a style attribute's last white-space declaration keeps white space as written, as
// <span style="white-space:pre">&#9;</span> does for a tab that card writers mean to show.
bool stylePreservesSpace(const xmlChar **attributes)
{
    const xmlChar *style = nullptr;
    for (const xmlChar **a = attributes; a && a[0]; a += 2) {
        if (xmlStrcasecmp(a[0], BAD_CAST "style") == 0)
            style = a[1];
    }
    if (!style)
        return false;
    bool keeps = false;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(style));
    for (const QStringView declaration : QStringView(text).split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0 || declaration.first(colon).trimmed().compare(u"white-space", Qt::CaseInsensitive) != 0)
            continue;
        QStringView value = declaration.sliced(colon + 1).trimmed();
        if (const qsizetype bang = value.indexOf(u'!'); bang >= 0)
            value = value.first(bang).trimmed();
        keeps = value.compare(u"pre", Qt::CaseInsensitive) == 0 || value.compare(u"pre-wrap", Qt::CaseInsensitive) == 0
                || value.compare(u"break-spaces", Qt::CaseInsensitive) == 0;
    }
    return keeps;
}

// The text as it is laid out, written as the parser reports elements and characters.
struct Writer
{
    QString out;
    bool space = false; // white space seen since the last character written
    int hidden = 0;     // open elements whose text is not shown
    int preformatted = 0;
    std::vector<bool> keepsSpace; // per open element: its style says white-space: pre (counted in preformatted)
    htmlParserCtxtPtr parser = nullptr;
    qsizetype chunkStart = 0; // where in the UTF-8 the running parse began
    qsizetype resumeAt = -1;  // set when the parse stopped at kMaxDepth
    bool outOfMemory = false;

    bool atLineStart() const { return out.isEmpty() || out.back() == u'\n'; }

    void text(QStringView chars)
    {
        if (hidden > 0)
            return;
        if (preformatted > 0) {
            // A space collapsed before kept text (inline, such as a styled span) still shows before it.
            if (space && !atLineStart() && !chars.isEmpty())
                out.append(u' ');
            space = space && chars.isEmpty();
            for (const QChar qc : chars) {
                const char16_t c = qc.unicode();
                if (c == u'\n')
                    lineBreak();
                else if (c != u'\r')
                    out.append(c == 0xa0 ? u' ' : c);
            }
            return;
        }
        // A run of words with single plain spaces between them is written as it stands; a no-break space is
        // a run of its own, written as a plain one.
        const auto plain = [](char16_t c) { return !isHtmlSpace(c) && c != 0xa0; };
        const qsizetype size = chars.size();
        for (qsizetype i = 0; i < size;) {
            const char16_t c = chars[i].unicode();
            if (isHtmlSpace(c)) {
                space = true;
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (plain(c) && end < size) {
                if (plain(chars[end].unicode()))
                    ++end;
                else if (chars[end] == u' ' && end + 1 < size && plain(chars[end + 1].unicode()))
                    end += 2;
                else
                    break;
            }
            if (space && !atLineStart())
                out.append(u' ');
            space = false;
            if (plain(c))
                out.append(chars.sliced(i, end - i));
            else
                out.append(u' ');
            i = end;
        }
    }
    void lineEnd()
    {
        space = false;
        if (!atLineStart())
            out.append(u'\n');
    }
    void lineBreak()
    {
        space = false;
        if (!out.endsWith(QLatin1String("\n\n")))
            out.append(u'\n');
    }

    void start(const xmlChar *name, const xmlChar **attributes)
    {
        const Element *element = elementNamed(name);
        // Raw text follows its tag unparsed, so the parse may stop only at other tags.
        if (parser->nameNr > kMaxDepth && !(element && element->kind == Kind::RawText) && stopBeforeTag(name))
            return;
        const bool keeps = stylePreservesSpace(attributes);
        keepsSpace.push_back(keeps);
        preformatted += keeps ? 1 : 0;
        if (!element)
            return;
        switch (element->kind) {
        case Kind::Block: lineEnd(); break;
        case Kind::LineBreak: lineBreak(); break;
        case Kind::Hidden:
        case Kind::RawText: ++hidden; break;
        case Kind::Preformatted: lineEnd(); ++preformatted; break;
        }
    }
    // Stops the parse so that the next one starts at this tag's "<" (the parser stands at its end): that
    // parse opens it inside the body it implies, as this one did. An element the parser implied has no
    // tag of its own to start at, and the parse goes on.
    bool stopBeforeTag(const xmlChar *name)
    {
        const xmlParserInputPtr input = parser->input;
        const xmlChar *tag = input->cur;
        while (tag > input->base && *tag != '<')
            --tag;
        const size_t length = std::strlen(reinterpret_cast<const char *>(name));
        if (*tag != '<' || size_t(input->cur - tag) <= length
            || xmlStrncasecmp(tag + 1, name, int(length)) != 0)
            return false;
        resumeAt = chunkStart + qsizetype(input->consumed) + (tag - input->base);
        xmlStopParser(parser);
        return true;
    }
    void end(const xmlChar *name)
    {
        if (!keepsSpace.empty()) {
            preformatted -= keepsSpace.back() ? 1 : 0;
            keepsSpace.pop_back();
        }
        const Element *element = elementNamed(name);
        if (!element)
            return;
        switch (element->kind) {
        case Kind::Block: lineEnd(); break;
        case Kind::LineBreak: break;
        case Kind::Hidden:
        case Kind::RawText: hidden = std::max(hidden - 1, 0); break;
        case Kind::Preformatted: preformatted = std::max(preformatted - 1, 0); lineEnd(); break;
        }
    }
};

// The callbacks run inside C code: an allocation failure stops the parse and is thrown again after it.
template <typename F>
void guarded(void *context, F &&f)
{
    auto *writer = static_cast<Writer *>(context);
    if (writer->outOfMemory)
        return;
    try {
        f(*writer);
    } catch (const std::bad_alloc &) {
        writer->outOfMemory = true;
        xmlStopParser(writer->parser);
    }
}

void onStart(void *context, const xmlChar *name, const xmlChar **attributes)
{
    guarded(context, [name, attributes](Writer &w) { w.start(name, attributes); });
}

void onEnd(void *context, const xmlChar *name)
{
    guarded(context, [name](Writer &w) { w.end(name); });
}

void onCharacters(void *context, const xmlChar *chars, int length)
{
    guarded(context, [chars, length](Writer &w) {
        if (w.hidden == 0)
            w.text(QString::fromUtf8(reinterpret_cast<const char *>(chars), length));
    });
}

// Script and style content.
void onRawText(void *, const xmlChar *, int) {}

// What the parser reads, handed out as it asks: a parse that stops early has copied only what it read.
struct Source
{
    const QByteArray &utf8;
    qsizetype at;
};

int readSource(void *context, char *buffer, int length)
{
    auto *source = static_cast<Source *>(context);
    const int count = int(std::min<qsizetype>(length, source->utf8.size() - source->at));
    std::memcpy(buffer, source->utf8.constData() + source->at, size_t(count));
    source->at += count;
    return count;
}

// Parses utf8 from `from` on into the writer; returns where a parse stopped at kMaxDepth must go on, or
// the end.
qsizetype parseFrom(const QByteArray &utf8, qsizetype from, Writer &writer)
{
    Source source{utf8, from};
    htmlParserCtxtPtr parser = htmlNewParserCtxt();
    if (!parser)
        throw std::bad_alloc();
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(readSource, nullptr, &source,
                                                                  XML_CHAR_ENCODING_NONE);
    xmlParserInputPtr input = buffer ? xmlNewIOInputStream(parser, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
    if (!input) {
        if (buffer)
            xmlFreeParserInputBuffer(buffer);
        htmlFreeParserCtxt(parser);
        throw std::bad_alloc();
    }
    inputPush(parser, input);
    // UTF-8 whatever a <meta> tag claims; no conversion, so the parser's offsets are the input's.
    parser->charset = XML_CHAR_ENCODING_UTF8;
    // The implied <html> and <body> are kept: without them text after an inline element at the top
    // level would open a paragraph of its own.
    htmlCtxtUseOptions(parser, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
                                   | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC);
    // Only these callbacks: no tree is built.
    std::memset(parser->sax, 0, sizeof(htmlSAXHandler));
    parser->sax->startElement = onStart;
    parser->sax->endElement = onEnd;
    parser->sax->characters = onCharacters;
    parser->sax->ignorableWhitespace = onCharacters;
    parser->sax->cdataBlock = onRawText;
    parser->userData = &writer;
    writer.parser = parser;
    writer.chunkStart = from;
    writer.resumeAt = -1;
    htmlParseDocument(parser);
    htmlFreeParserCtxt(parser);
    writer.parser = nullptr;
    if (writer.resumeAt > from) {
        // The elements left open end with the parse.
        writer.hidden = 0;
        writer.preformatted = 0;
        writer.keepsSpace.clear();
        return writer.resumeAt;
    }
    return utf8.size();
}

void initializeOnce()
{
    // xmlInitParser is not safe to run on two threads at once for the first time.
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialized);
}

// Inline elements whose tags change nothing in the text; sorted.
constexpr std::string_view kInlineElements[] = {"b", "em", "i", "span", "strong", "sub", "sup", "u"};

// Lays out html into writer when it holds no more than text, the tags of kInlineElements and <br> without
// attributes, and the entities below: what Anki's editor writes for most cards. A parse per field costs a
// parser context and a copy to UTF-8, many times the field itself. False for anything else (the writer may
// then hold part of the text); characters the parser would drop or replace go to it too.
bool layOutSimpleMarkup(QStringView html, Writer &writer)
{
    const qsizetype size = html.size();
    qsizetype run = 0; // start of the text not yet written
    for (qsizetype i = 0; i < size;) {
        const char16_t c = html[i].unicode();
        if (c >= 0x20 && c != u'<' && c != u'&' && !QChar::isSurrogate(c) && c < 0xfffe) {
            ++i;
            continue;
        }
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            ++i;
            continue;
        }
        if (c != u'<' && c != u'&')
            return false;
        writer.text(html.sliced(run, i - run));
        if (c == u'&') {
            static constexpr struct
            {
                std::u16string_view name;
                char16_t value;
            } kEntities[] = {{u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"nbsp;", 0xa0}};
            const QStringView rest = html.sliced(i + 1);
            bool known = false;
            for (const auto &entity : kEntities) {
                if (rest.startsWith(QStringView(entity.name))) {
                    writer.text(QStringView(&entity.value, 1));
                    i += 1 + qsizetype(entity.name.size());
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
        } else {
            qsizetype j = i + 1;
            const bool closing = j < size && html[j] == u'/';
            if (closing)
                ++j;
            char name[8];
            std::size_t length = 0;
            for (; j < size && length < sizeof name; ++j) {
                const char16_t n = html[j].unicode();
                if (n >= u'A' && n <= u'Z')
                    name[length++] = char(n + 32);
                else if ((n >= u'a' && n <= u'z') || (n >= u'0' && n <= u'9'))
                    name[length++] = char(n);
                else
                    break;
            }
            const std::string_view tag(name, length);
            const bool lineBreak = tag == "br";
            while (j < size && (html[j] == u' ' || html[j] == u'\t' || html[j] == u'\n'))
                ++j;
            if (lineBreak && !closing && j < size && html[j] == u'/')
                ++j;
            if (j >= size || html[j] != u'>' || (closing && lineBreak))
                return false;
            if (!lineBreak && !std::binary_search(std::begin(kInlineElements), std::end(kInlineElements), tag))
                return false;
            if (lineBreak)
                writer.lineBreak();
            i = j + 1;
        }
        run = i;
    }
    writer.text(html.sliced(run));
    return true;
}

// Whether text without markup is laid out as itself: no white space to collapse or drop (a space alone
// between other characters stays) and no no-break space to turn into a plain one.
bool laidOutAsItself(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ') {
            if (i == 0 || i + 1 == size || text[i + 1] == u' ')
                return false;
        } else if (isHtmlSpace(c) || c == 0xa0) {
            return false;
        }
    }
    return true;
}

} // namespace

QString plainText(const QString &html, Path path)
{
    const bool markup = html.contains(u'<') || html.contains(u'&');
    if (path == Path::Auto && !markup && laidOutAsItself(html))
        return TextOrder::trimWhitespaceAndNewlines(html); // shares the text when there is nothing to trim
    Writer writer;
    writer.out.reserve(html.size());
    if (!markup) {
        // No markup: only the white space is laid out.
        writer.text(html);
        return TextOrder::trimWhitespaceAndNewlines(writer.out);
    }
    if (path == Path::Auto && layOutSimpleMarkup(html, writer))
        return TextOrder::trimWhitespaceAndNewlines(writer.out);
    writer = Writer();
    writer.out.reserve(html.size());
    initializeOnce();
    const QByteArray utf8 = html.toUtf8();
    for (qsizetype from = 0; from < utf8.size() && !writer.outOfMemory;)
        from = parseFrom(utf8, from, writer);
    if (writer.outOfMemory)
        throw std::bad_alloc();
    return TextOrder::trimWhitespaceAndNewlines(writer.out);
}

} // namespace HtmlText
