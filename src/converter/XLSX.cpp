/*
 * Reads the first visible worksheet of an .xlsx package into rows of display texts, and writes
 * rows out again as a one-sheet workbook. readRows lists the archive, follows relationships from
 * package to workbook to sheet, shared strings and styles, and unpacks the chosen parts within one
 * size budget. The shared strings are parsed first and the styles turned into number formats,
 * because the sheet's parser needs both when a cell ends. Under Path::Auto a parser tries a byte
 * scanner, then resets and repeats with QXmlStreamReader if the scanner declines; both drive the
 * same cell state. Entries pile up by position until takeRows makes rows of them.
 */
#include "XLSX.h"

#include "ByteWriter.h"

#include "QuizDocument.h"
#include "TextOrder.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Serves both directions: the fallback name when a workbook's relationships don't name a shared
// strings part, and the entry name write uses, which has to agree with contentTypesPart and
// workbookRelationshipsPart.
const QString kSharedStringsPart = QStringLiteral("xl/sharedStrings.xml");

// A function and not a constant, so the text is translated at the call, with whatever translator
// is installed by then.
QString damagedNote()
{
    return QCoreApplication::translate("XLSX", "This spreadsheet is damaged; only the cells before the damage were read.");
}
QString cutNote()
{
    // One arg call fills both places, since QString::arg replaces every occurrence of the
    // lowest-numbered marker.
    return QCoreApplication::translate("XLSX", "Some cells held more than %1 characters; only their first %1 were read.")
        .arg(XLSX::kMaxTextLength);
}

// An optional sign and decimal digits only, within the 64-bit range.
std::optional<qint64> parseInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Covers an empty text as well as a lone sign: neither has a digit to read.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        const int digit = ch - u'0';
        // Accumulate as a negative number so the minimum fits too.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        // The check above keeps this step in range. With value at -922337203685477580, a digit 8
        // passes and lands exactly on the minimum, while a digit 9 gives a bound of
        // -922337203685477579 and is refused.
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is
        // refused here; negating it would overflow.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

// Text for XML content and attribute values. Characters that XML 1.0 cannot carry at all (most control
// characters, U+FFFE, U+FFFF, lone surrogates) are left out, or no spreadsheet program would open the file.
QString escapeXml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        // A complete pair is copied whole, the increment stepping onto its low half. A high
        // surrogate with anything else after it is dropped, and the character after it is then
        // looked at on its own.
        if (QChar::isHighSurrogate(ch)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out.append(text[i]);
                out.append(text[++i]);
            }
            continue;
        }
        if (QChar::isLowSurrogate(ch))
            continue;
        // The continue statements here go on with the for loop, so an escaped character never
        // reaches the append below.
        switch (ch) {
        case u'&': out.append(u"&amp;"); continue;
        case u'<': out.append(u"&lt;"); continue;
        case u'>': out.append(u"&gt;"); continue;
        case u'"': out.append(u"&quot;"); continue;
        default: break;
        }
        // Surrogates were dealt with above, so the range up to 0xFFFD needs no gap for them. Tab,
        // line feed and carriage return are the control characters XML 1.0 permits.
        const bool allowed = ch == 0x09 || ch == 0x0A || ch == 0x0D || (ch >= 0x20 && ch <= 0xFFFD);
        if (allowed)
            out.append(QChar(ch));
    }
    return out;
}

// Opens each part that write puts in the package. It promises UTF-8, so whatever follows it has to
// be encoded that way.
constexpr auto kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr auto kMainNamespace = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr auto kContentTypesNamespace = u"http://schemas.openxmlformats.org/package/2006/content-types";
constexpr auto kPackageRelationshipsNamespace =
    u"http://schemas.openxmlformats.org/package/2006/relationships";
// Used twice over: as the start of the relationship types, and as the namespace bound to the r
// prefix in the workbook, without which the sheet's r:id would mean nothing.
constexpr auto kOfficeRelationships = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The Override names are part names counted from the package root, with a leading slash. Each must
// match an entry that write adds, so renaming or adding a part means a change in both places.
QString contentTypesPart()
{
    return QString::fromUtf16(kDeclaration) + u"<Types xmlns=\"" + QString::fromUtf16(kContentTypesNamespace)
           + u"\">"
             u"<Default Extension=\"rels\" "
             u"ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             u"<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             u"<Override PartName=\"/xl/workbook.xml\" "
             u"ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             u"<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             u"ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             u"<Override PartName=\"/xl/sharedStrings.xml\" "
             u"ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
             u"</Types>";
}

// The package's entry point. The target is relative to the root, and readRows finds the same link
// again by the last segment of its type, "officeDocument".
QString packageRelationshipsPart()
{
    return QString::fromUtf16(kDeclaration) + u"<Relationships xmlns=\""
           + QString::fromUtf16(kPackageRelationshipsNamespace) + u"\"><Relationship Id=\"rId1\" Type=\""
           + QString::fromUtf16(kOfficeRelationships)
           + u"/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

// The r:id of the sheet must equal the worksheet's Id in workbookRelationshipsPart, or the tab
// would lead nowhere.
QString workbookPart()
{
    return QString::fromUtf16(kDeclaration) + u"<workbook xmlns=\"" + QString::fromUtf16(kMainNamespace)
           + u"\" xmlns:r=\"" + QString::fromUtf16(kOfficeRelationships)
           + u"\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// Targets are read from the workbook's own folder, so "worksheets/sheet1.xml" means
// "xl/worksheets/sheet1.xml".
QString workbookRelationshipsPart()
{
    const QString types = QString::fromUtf16(kOfficeRelationships);
    return QString::fromUtf16(kDeclaration) + u"<Relationships xmlns=\""
           + QString::fromUtf16(kPackageRelationshipsNamespace) + u"\"><Relationship Id=\"rId1\" Type=\""
           + types + u"/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\""
           + types + u"/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
}

} // namespace

// ---- XLSXParser

namespace {

// Real parts nest about ten elements deep; deeper is read as damage, so a part of nothing but nested
// elements costs no memory for them.
constexpr qsizetype kMaxDepth = 256;

constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Digits, '-' and '.' may continue a name but not start one. The colon is left out because
// scanName handles it.
constexpr bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Bytes the scanner vouches for: valid UTF-8 without carriage returns (line-end handling is the XML
// reader's), without control characters and without U+FFFE/U+FFFF, which XML does not allow.
bool plainBytes(QByteArrayView xml)
{
    // appendText relies on this check: it reads the continuation bytes of a sequence without
    // testing for the end of the data.
    if (!xml.isValidUtf8())
        return false;
    const auto *p = reinterpret_cast<const uchar *>(xml.data());
    const auto *end = p + xml.size();
    for (; p < end; ++p) {
        const uchar b = *p;
        // Testing single bytes is enough, because each byte of a multi-byte UTF-8 sequence is 0x80
        // or higher and can't be mistaken for a control character.
        if (b < 0x20 && b != '\t' && b != '\n')
            return false;
        // EF BF BE and EF BF BF are the UTF-8 forms of U+FFFE and U+FFFF.
        if (b == 0xEF && end - p >= 3 && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return false;
    }
    return true;
}

// An ASCII XML name with at most one inner colon; the scanner leaves other names to the XML reader.
const char *scanName(const char *p, const char *end)
{
    // Returns the position just past the name, or nullptr when none starts here.
    if (p == end || !isNameStart(*p))
        return nullptr;
    bool colon = false;
    for (++p; p < end; ++p) {
        // The colon joins the name only when a name start follows it, and just once. "x:c" is read
        // as one name; in "a:b:c" the scan stops at the second colon, where the callers find a
        // character they don't take and give up.
        if (*p == ':' && !colon && p + 1 < end && isNameStart(p[1])) {
            colon = true;
            ++p;
        } else if (!isNameChar(*p)) {
            break;
        }
    }
    return p;
}

// One reference after '&' (the five named ones or a character reference to an XML character): its end
// after ';' and its code point, or nullptr.
const char *scanReference(const char *p, const char *end, char32_t &code)
{
    // The longest name accepted below is "#x" with eight digits, ten characters, so the search for
    // ';' is cut off shortly after that. A stray '&' therefore can't send it through the rest of a
    // long text.
    const char *semi = p;
    while (semi < end && semi - p <= 10 && *semi != ';')
        ++semi;
    if (semi == end || *semi != ';')
        return nullptr;
    const QByteArrayView name(p, semi - p);
    if (name == "amp")
        code = '&';
    else if (name == "lt")
        code = '<';
    else if (name == "gt")
        code = '>';
    else if (name == "quot")
        code = '"';
    else if (name == "apos")
        code = '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        // XML knows only the lower-case x here; with "&#X41;" the X is taken for a decimal digit
        // and refused.
        const bool hex = name[1] == 'x';
        const QByteArrayView digits = name.sliced(hex ? 2 : 1);
        // Eight digits keep the sum below within 32 bits: the largest hexadecimal value is
        // FFFFFFFF, the largest decimal one 99999999.
        if (digits.isEmpty() || digits.size() > 8)
            return nullptr;
        quint32 value = 0;
        for (const char c : digits) {
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                return nullptr;
            value = value * (hex ? 16 : 10) + quint32(d);
        }
        // The gaps between these ranges are the control characters, the surrogates D800 to DFFF,
        // and FFFE and FFFF. A reference to one of them is as much an error in XML as the
        // character itself.
        const bool legal = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF)
                           || (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
        if (!legal)
            return nullptr;
        code = value;
    } else {
        return nullptr;
    }
    return semi + 1;
}

// Checks the references of a run without decoding it.
bool referencesOk(const char *p, const char *end)
{
    // The code points go unused. Each reference has to end before end, so a ';' beyond the run or
    // outside the attribute value doesn't complete one.
    char32_t code = 0;
    while ((p = static_cast<const char *>(memchr(p, '&', end - p)))) {
        p = scanReference(p + 1, end, code);
        if (!p)
            return false;
    }
    return true;
}

// The usual declaration: version 1.0, an optional UTF-8 encoding and standalone flag, in that order.
// Returns the position after it, the start when there is none, or nullptr for anything else.
const char *skipDeclaration(const char *p, const char *end)
{
    // The white space after "<?xml" matters: "<?xml-stylesheet" is another instruction, so the
    // start is returned and the scanner then declines at the '?'.
    if (end - p < 6 || QByteArrayView(p, 5) != "<?xml" || !isSpace(p[5]))
        return p;
    p += 5;
    const char *names[] = {"version", "encoding", "standalone"};
    int next = 0;
    for (;;) {
        const char *s = p;
        while (p < end && isSpace(*p))
            ++p;
        // next above 0 means a version was read, so an empty declaration is refused.
        if (end - p >= 2 && p[0] == '?' && p[1] == '>')
            return next > 0 ? p + 2 : nullptr;
        // No white space was passed, so the attribute touches what stands before it.
        if (p == s)
            return nullptr;
        const char *nameEnd = scanName(p, end);
        if (!nameEnd)
            return nullptr;
        const QByteArrayView name(p, nameEnd - p);
        // The version has to come first and can't come again: the two sides differ if another name
        // opens the declaration or if "version" turns up later.
        if ((next == 0) != (name == "version"))
            return nullptr;
        // Moves next on to the attribute's place, passing over those left out. "standalone"
        // straight after "version" takes next from 1 to 2; an "encoding" after that finds no place
        // left and ends at 3.
        while (next < 3 && name != names[next])
            ++next;
        if (next == 3)
            return nullptr;
        p = nameEnd;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end || *p != '=')
            return nullptr;
        ++p;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end || (*p != '"' && *p != '\''))
            return nullptr;
        const char quote = *p++;
        const char *valueEnd = static_cast<const char *>(memchr(p, quote, end - p));
        if (!valueEnd)
            return nullptr;
        const QByteArrayView value(p, valueEnd - p);
        // next still names the attribute being read, so it picks the values allowed for it. The
        // encoding is compared without regard to case, the others exactly.
        const bool ok = next == 0   ? value == "1.0"
                        : next == 1 ? value.compare("UTF-8", Qt::CaseInsensitive) == 0
                                    : value == "yes" || value == "no";
        if (!ok)
            return nullptr;
        ++next;
        p = valueEnd + 1;
    }
}

// The two overloads let the templates below read bytes and UTF-16 with the same code. The step
// through uchar keeps bytes from 0x80 up from turning into large sign-extended values.
char16_t unit(char c) { return char16_t(uchar(c)); }
char16_t unit(QChar c) { return c.unicode(); }

} // namespace

// In shared mode the text of <t> gathers in m_si, one string for each <si>; otherwise it gathers
// in m_val for the current cell. lookup holds the shared strings that a cell's index points into,
// and formats the styles its number is shown with.
XLSXParser::XLSXParser(bool sharedMode, QStringList lookup, XLSX::CellFormats formats)
    : m_sharedMode(sharedMode), m_lookup(std::move(lookup)), m_formats(std::move(formats))
{
}

// Puts the parser back where the constructor left it after a declined byte scan, so the stream
// reader starts with nothing half-read. m_lookup and m_formats are inputs and stay. Any new field
// that parsing changes must be cleared here too, or cells from the first attempt would leak into
// the second.
void XLSXParser::reset()
{
    m_shared.clear();
    m_entries.clear();
    m_ordered = true;
    m_keys.clear();
    m_cellCount = 0;
    m_tooLarge = false;
    m_buf.clear();
    m_capturing = false;
    m_si.clear();
    m_cellRow = m_cellColumn = 0;
    m_cellOutside = false;
    m_cellType = CellType::Number;
    m_cellStyle = 0;
    m_cellFormula = m_cellValue = false;
    m_unsavedFormulas.clear();
    m_val.clear();
    m_cut = false;
}

void XLSXParser::keepWithinLimit(QString &text)
{
    if (text.size() <= XLSX::kMaxTextLength)
        return;
    // A cut between the halves of a surrogate pair would leave a lone high surrogate, so such a
    // text ends one unit shorter than the limit.
    qsizetype n = XLSX::kMaxTextLength;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    text.truncate(n);
    // Stays set for the whole part: readRows asks once, at the end, and adds a single note however
    // many texts were cut.
    m_cut = true;
}

// Leaves 1-based numbers in m_cellRow and m_cellColumn. "BC12" gives column 2 * 26 + 3 = 55 and
// row 12; "$B$3" reads as B3. A missing reference, or one without letters or without digits,
// leaves a 0, and endCell then drops the cell.
template <typename View>
void XLSXParser::readReference(View ref)
{
    // Letters make the column (A = 1), digits the row; anything else is skipped. A number past the
    // spreadsheet's grid is unreadable, which also keeps the arithmetic far from overflow.
    qint64 column = 0;
    qint64 row = 0;
    bool outside = false;
    for (const auto ch : ref) {
        const char16_t u = unit(ch);
        if (u >= u'A' && u <= u'Z')
            column = column * 26 + (u - u'A' + 1);
        else if (u >= u'0' && u <= u'9')
            row = row * 10 + (u - u'0');
        else
            continue;
        // Tested after each character, so neither number gets more than one step past its limit
        // before the loop stops.
        if (column > XLSX::kMaxColumns || row > XLSX::kMaxRows) {
            outside = true;
            break;
        }
    }
    m_cellRow = row;
    m_cellColumn = column;
    m_cellOutside = outside;
}

// Both values come from the <c> tag, before its content is known; endCell uses them once the value
// has been read. An unprefixed style attribute that is absent arrives empty and gives 0, the first
// style.
template <typename View>
void XLSXParser::readType(View type, View style)
{
    const auto is = [&](const char *name) {
        const qsizetype n = qsizetype(std::strlen(name));
        if (type.size() != n)
            return false;
        for (qsizetype i = 0; i < n; ++i) {
            if (unit(type[i]) != char16_t(name[i]))
                return false;
        }
        return true;
    };
    // Numbers (no type or "n") are shown through their style; "str", "inlineStr", "e" and unknown types as
    // written.
    if (type.isEmpty() || is("n"))
        m_cellType = CellType::Number;
    else if (is("s"))
        m_cellType = CellType::Shared;
    else if (is("b"))
        m_cellType = CellType::Boolean;
    else
        m_cellType = CellType::Text;
    // Anything but digits, or a number past the limit, becomes -1. That fails the range check in
    // endCell, so the number is shown in the default format and not in some other cell's.
    qint64 index = 0;
    for (const auto ch : style) {
        const char16_t u = unit(ch);
        if (u < u'0' || u > u'9' || index > XLSX::kMaxCells) {
            index = -1;
            break;
        }
        index = index * 10 + (u - u'0');
    }
    m_cellStyle = index;
}

// Called by the stream reader. The overload below does the same for the byte scanner, and the two
// must stay alike or a cell would read differently depending on the path taken.
void XLSXParser::startCell(QStringView ref, QStringView type, QStringView style)
{
    readReference(ref);
    readType(type, style);
    m_val.resize(0);
    m_cellFormula = m_cellValue = false;
}

void XLSXParser::startCell(QByteArrayView ref, QByteArrayView type, QByteArrayView style)
{
    readReference(ref);
    readType(type, style);
    // resize(0) keeps the buffer's memory for the next cell, where a fresh string would allocate
    // each time.
    m_val.resize(0);
    m_cellFormula = m_cellValue = false;
}

// Begins gathering for the element just opened. Characters count only between a <t> or <v> and its
// end, so the text of a formula in <f> is never taken for the cell's value; <f> merely leaves its
// mark for endCell.
void XLSXParser::startElement(Tag tag)
{
    if (tag == Tag::Si) {
        m_si.resize(0);
    } else if (tag == Tag::T || tag == Tag::V) {
        m_capturing = true;
        m_buf.resize(0);
    } else if (tag == Tag::F) {
        m_cellFormula = true;
    }
}

// The stream reader may hand over one element's text in several pieces, so they are appended.
// appendText does the same job for the byte scanner.
void XLSXParser::characters(QStringView text)
{
    // One unit past the limit is enough to know the text gets cut.
    if (m_capturing && m_buf.size() <= XLSX::kMaxTextLength)
        m_buf.append(text.left(XLSX::kMaxTextLength + 1 - m_buf.size()));
}

// Files what was gathered when an element closes. The byte scanner calls this for self-closing
// tags too, right after startElement, so <c/> and <si/> are handled like an empty pair of tags.
void XLSXParser::endElement(Tag tag)
{
    switch (tag) {
    case Tag::T: {
        m_capturing = false;
        // Appended, not assigned, because formatted text is split into runs: the two runs "Par"
        // and "is" within one <si> give "Paris". The limit applies to the joined text.
        QString &text = m_sharedMode ? m_si : m_val;
        text.append(m_buf);
        keepWithinLimit(text);
        break;
    }
    case Tag::V:
        m_capturing = false;
        // Remembered apart from the text, since an empty <v> and an absent one mean different
        // things for a formula cell.
        m_cellValue = true;
        // Replaces what m_val held, where <t> adds to it.
        m_val.resize(0);
        m_val.append(m_buf);
        keepWithinLimit(m_val);
        break;
    case Tag::Si:
        if (m_shared.size() >= XLSX::kMaxCells) {
            // Both parse loops stop when they see this flag, and readRows turns it into the
            // too-large failure.
            m_tooLarge = true;
            return;
        }
        // A deep copy, so m_si keeps its buffer to itself and can be refilled in place. An empty
        // <si> is added as an empty string, because cells name shared strings by position and a
        // gap would shift all that follow.
        m_shared.append(QString(m_si.constData(), m_si.size()));
        break;
    case Tag::C:
        endCell();
        break;
    case Tag::F:
    case Tag::Other:
        break;
    }
}

// Turns the gathered value into the text a reader of the sheet sees and files it under the cell's
// position. Shared strings and number formats are resolved right here, which is why both must be
// complete before the sheet is parsed.
void XLSXParser::endCell()
{
    QString text;
    switch (m_cellType) {
    case CellType::Shared: {
        // The value is a 0-based position: "3" means the fourth shared string. One that is no
        // number or lies beyond the list leaves the text empty, as happens when the shared strings
        // were damaged part-way.
        const auto index = parseInteger(m_val);
        if (index && *index >= 0 && *index < m_lookup.size())
            text = m_lookup.at(*index);
        break;
    }
    case CellType::Boolean:
        if (m_val == u"1")
            text = QStringLiteral("TRUE");
        else if (m_val == u"0")
            text = QStringLiteral("FALSE");
        else
            text = QString(m_val.constData(), m_val.size());
        break;
    case CellType::Number: {
        bool ok = false;
        // An empty value leaves ok false, so it falls through and stays an empty text instead of
        // showing as 0.
        const double value = m_val.isEmpty() ? 0 : QStringView(m_val).toDouble(&ok);
        if (ok && std::isfinite(value)) {
            // A style index outside the list, or -1 from readType, gets the default format. With
            // no styles part the list is empty and this holds for all numbers.
            const bool known = m_cellStyle >= 0 && m_cellStyle < m_formats.styles.size();
            text = XLSX::shownNumber(value, known ? m_formats.styles.at(m_cellStyle) : XLSX::NumberFormat(),
                                     m_formats.date1904);
            break;
        }
        // What doesn't parse as a finite number is shown as it is written in the file.
        [[fallthrough]];
    }
    case CellType::Text:
        if (!m_val.isEmpty())
            text = QString(m_val.constData(), m_val.size());
        break;
    }

    // A formula's result is saved in <v>; an empty one is a saved empty text only in a text cell ("str").
    const bool unsaved = m_cellFormula && (!m_cellValue || (m_val.isEmpty() && m_cellType != CellType::Text));
    m_cellFormula = m_cellValue = false;
    // A cell without a usable position has nowhere to go. It is left out without marking the part
    // as damaged.
    if (m_cellOutside || m_cellRow < 1 || m_cellColumn < 1)
        return;
    // Numbers the cells row by row, so sorting by key gives sheet order. B3 becomes 2 *
    // kMaxColumns + 1; dividing by kMaxColumns gives back the 0-based row and the remainder the
    // column, which holds because the column never passes kMaxColumns.
    const qint64 key = (m_cellRow - 1) * XLSX::kMaxColumns + m_cellColumn - 1;
    // Cells nearly always come in order, so a new one is seen without a lookup.
    if (m_ordered && !m_entries.empty() && key <= m_entries.back().key) {
        // The first key that doesn't grow ends the cheap mode for good. The keys met so far go
        // into m_keys, which from here on tells a new position from a repeated one.
        m_ordered = false;
        m_keys.reserve(qsizetype(m_entries.size()) + 1);
        for (const CellEntry &entry : m_entries)
            m_keys.insert(entry.key);
    }
    if (m_ordered || !m_keys.contains(key)) {
        // Counts positions, not entries: a repeated reference adds an entry below without using up
        // the limit, and takeRows drops the surplus.
        if (m_cellCount >= XLSX::kMaxCells) {
            m_tooLarge = true;
            return;
        }
        ++m_cellCount;
        if (!m_ordered)
            m_keys.insert(key);
    }
    m_entries.push_back({key, std::move(text), unsaved});
}

// To be called after parse, and once: the texts are moved out and the entries released. Returns
// false, with rows untouched, when the filled-in grid would be too large. It also gathers the
// unsaved formulas' positions, so unsavedFormulas has its full list only afterwards.
bool XLSXParser::takeRows(QList<QStringList> &rows)
{
    if (!m_ordered) {
        // A repeated reference keeps the cell met last.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const CellEntry &a, const CellEntry &b) { return a.key < b.key; });
        // The sort is stable, so equal keys still stand in document order and overwriting the last
        // entry leaves the latest cell.
        std::vector<CellEntry> unique;
        unique.reserve(m_keys.size());
        for (CellEntry &entry : m_entries) {
            if (!unique.empty() && unique.back().key == entry.key)
                unique.back() = std::move(entry);
            else
                unique.push_back(std::move(entry));
        }
        m_entries = std::move(unique);
        m_ordered = true;
    }
    if (m_entries.empty())
        return true;

    // Empty cells between the ones present are filled in, so a few far-apart references could ask for
    // a huge grid; it gets the same cap as the cells themselves.
    qint64 gridCells = 0;
    // Each row's last entry adds that row's width. Cells at A1, D1 and C5 make 4 + 3 = 7, the
    // number of strings the rows will hold; the empty rows between add nothing.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const qint64 row = m_entries[i].key / XLSX::kMaxColumns;
        if (i + 1 == m_entries.size() || m_entries[i + 1].key / XLSX::kMaxColumns != row)
            gridCells += m_entries[i].key % XLSX::kMaxColumns + 1;
    }
    if (gridCells > XLSX::kMaxCells)
        return false;

    // The list starts at the sheet's first row whatever the first filled one is, so an index is
    // the sheet's row number less one. Rows without cells stay as empty lists.
    rows.resize(m_entries.back().key / XLSX::kMaxColumns + 1);
    for (std::size_t i = 0; i < m_entries.size();) {
        const qint64 row = m_entries[i].key / XLSX::kMaxColumns;
        std::size_t last = i;
        while (last + 1 < m_entries.size() && m_entries[last + 1].key / XLSX::kMaxColumns == row)
            ++last;
        QStringList &cells = rows[row];
        // Rows are as wide as their own last cell and can differ in length, so a caller has to
        // check a row's size before reading a column.
        cells.resize(m_entries[last].key % XLSX::kMaxColumns + 1);
        for (; i <= last; ++i) {
            const qint64 column = m_entries[i].key % XLSX::kMaxColumns;
            cells[column] = std::move(m_entries[i].text);
            // Stored 0-based, as the rows and cells of the result are counted.
            if (m_entries[i].unsavedFormula)
                m_unsavedFormulas.append({row, column});
        }
    }
    m_entries = std::vector<CellEntry>(); // and its memory
    return true;
}

// Returns false when the XML is damaged; what was read before the damage stays available, and
// readRows keeps it with a note. A part over the limits still returns true, so tooLarge has to be
// asked separately.
bool XLSXParser::parse(const QByteArray &xml, Path path)
{
    // A cell takes some tens of bytes of XML: room for them up front, so the list never moves while it grows.
    if (!m_sharedMode)
        m_entries.reserve(std::size_t(std::min<qint64>(xml.size() / 32, XLSX::kMaxCells)));
    // The scanner also returns true when it stops at a limit, so a part that is too large isn't
    // gone through a second time.
    if (path == Path::Auto) {
        if (parseBytes(xml))
            return true;
        reset();
    }
    return parseStream(xml);
}

// The slower and more tolerant way, for XML the byte scanner doesn't take: comments, CDATA, other
// encodings, or damage. It feeds the same methods, so both ways give the same cells for the same
// sheet.
bool XLSXParser::parseStream(const QByteArray &xml)
{
    // The counterpart of tagNamed for UTF-16 names. The two must recognise the same elements.
    const auto tagOf = [](QStringView name) {
        if (name == u"si")
            return Tag::Si;
        if (name == u"c")
            return Tag::C;
        if (name == u"t")
            return Tag::T;
        if (name == u"v")
            return Tag::V;
        if (name == u"f")
            return Tag::F;
        return Tag::Other;
    };
    QXmlStreamReader reader(xml);
    // Names are then compared as written, and an undeclared prefix is no error, which matches what
    // the byte scanner does.
    reader.setNamespaceProcessing(false);
    qsizetype depth = 0;
    while (!reader.atEnd() && !m_tooLarge) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxDepth) {
                // Raising an error ends the loop through atEnd and makes the part count as
                // damaged; the break merely leaves the switch.
                reader.raiseError(QCoreApplication::translate("XLSXParser", "Elements nested too deep."));
                break;
            }
            const Tag tag = tagOf(reader.qualifiedName());
            if (tag == Tag::C) {
                const QXmlStreamAttributes attributes = reader.attributes();
                startCell(attributes.value(QStringLiteral("r")), attributes.value(QStringLiteral("t")),
                          attributes.value(QStringLiteral("s")));
            }
            startElement(tag);
            break;
        }
        // CDATA sections arrive here as well, as ordinary characters.
        case QXmlStreamReader::Characters:
            characters(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            endElement(tagOf(reader.qualifiedName()));
            break;
        default:
            break;
        }
    }
    // Stopping early for m_tooLarge raises no error, so that case returns true.
    return !reader.hasError();
}

// Appends a run of text, its references resolved, up to one unit past the text limit; the rest is only
// checked. False on a reference the scanner does not take.
bool XLSXParser::appendText(const char *p, const char *end)
{
    // UTF-16 never needs more units than UTF-8 has bytes, and one step adds at most two units.
    const qsizetype start = m_buf.size();
    // The units that may still be written, up to one past the limit. That extra unit is what tells
    // keepWithinLimit that the text was longer.
    const qsizetype room = std::max<qsizetype>(0, XLSX::kMaxTextLength + 1 - start);
    // One more than room, because a step that begins on the last free unit may write a surrogate
    // pair. The pointer below is taken after this call, since resizing can move the buffer.
    m_buf.resize(start + std::min<qsizetype>(end - p, room + 1));
    char16_t *out = reinterpret_cast<char16_t *>(m_buf.data()) + start;
    const char16_t *const full = out + room;
    const auto *s = reinterpret_cast<const uchar *>(p);
    const auto *e = reinterpret_cast<const uchar *>(end);
    // Sequences are read without bounds checks. plainBytes has vouched for the whole part, and a
    // run ends at a '<' or at the end of the data, so it never splits a sequence.
    while (s < e && out < full) {
        const uchar b = *s;
        char32_t code;
        if (b < 0x80) {
            if (b != '&') {
                *out++ = b;
                ++s;
                continue;
            }
            const char *next = scanReference(reinterpret_cast<const char *>(s) + 1, end, code);
            if (!next)
                return false;
            s = reinterpret_cast<const uchar *>(next);
        } else if (b < 0xE0) {
            // Five bits from the first byte and six from the second: C3 A9 gives 3 << 6 | 0x29 =
            // 0xE9. The longer forms below work alike.
            code = char32_t(b & 0x1F) << 6 | (s[1] & 0x3F);
            s += 2;
        } else if (b < 0xF0) {
            code = char32_t(b & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
            s += 3;
        } else {
            code = char32_t(b & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6
                   | (s[3] & 0x3F);
            s += 4;
        }
        if (code >= 0x10000) {
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
        } else {
            *out++ = char16_t(code);
        }
    }
    // Cuts the buffer back to what was written: references and multi-byte sequences need fewer
    // units than they have bytes.
    m_buf.resize(out - reinterpret_cast<const char16_t *>(m_buf.constData()));
    // The part past the limit isn't kept, but a bad reference in it must still send the XML to the
    // stream reader.
    return referencesOk(reinterpret_cast<const char *>(s), end);
}

// The elements the reader acts on, told apart by length and letters: every element of a sheet passes here.
XLSXParser::Tag XLSXParser::tagNamed(QByteArrayView name)
{
    // A prefixed name such as "x:c" is longer than these and counts as Other, as it does in
    // parseStream.
    if (name.size() == 1) {
        switch (name.front()) {
        case 'c':
            return Tag::C;
        case 't':
            return Tag::T;
        case 'v':
            return Tag::V;
        case 'f':
            return Tag::F;
        default:
            return Tag::Other;
        }
    }
    return name.size() == 2 && name[0] == 's' && name[1] == 'i' ? Tag::Si : Tag::Other;
}

// The byte scanner: elements, attributes, text and the five named and numeric references of well-formed
// UTF-8 XML. False, with the results to be dropped, on anything else (a DOCTYPE, comments, CDATA,
// processing instructions, other names or damage), which the XML stream reader then reads instead.
bool XLSXParser::parseBytes(const QByteArray &xml)
{
    if (!plainBytes(xml))
        return false;
    const char *p = xml.constData();
    const char *const end = p + xml.size();
    p = skipDeclaration(p, end);
    if (!p)
        return false;

    // The names of the elements still open, as views into xml, which has to stay unchanged while
    // the scan runs.
    std::vector<QByteArrayView> open;
    // Set when the outermost element closes. After that a further element is refused, since XML
    // has a single root.
    bool rootDone = false;
    while (p < end) {
        if (*p != '<') {
            const char *next = static_cast<const char *>(memchr(p, '<', end - p));
            if (!next)
                next = end;
            // Outside the root nothing but white space may stand.
            if (open.empty()) {
                for (; p < next; ++p) {
                    if (!isSpace(*p))
                        return false;
                }
                continue;
            }
            // Nearly every run has no ']' at all: one memchr settles it.
            if (memchr(p, ']', next - p) && QByteArrayView(p, next - p).contains("]]>"))
                return false;
            // Text outside <t> and <v> is thrown away, yet its references are checked, so that
            // damage there isn't overlooked.
            if (m_capturing ? !appendText(p, next) : !referencesOk(p, next))
                return false;
            p = next;
            continue;
        }

        ++p;
        if (p < end && *p == '/') {
            const char *nameEnd = scanName(p + 1, end);
            // An end tag must name the element opened last. Anything else is damage and is left to
            // the stream reader to report.
            if (!nameEnd || open.empty() || QByteArrayView(p + 1, nameEnd - p - 1) != open.back())
                return false;
            const QByteArrayView name = open.back();
            open.pop_back();
            p = nameEnd;
            while (p < end && isSpace(*p))
                ++p;
            if (p == end || *p != '>')
                return false;
            ++p;
            endElement(tagNamed(name));
            rootDone = open.empty();
        } else {
            const char *nameEnd = scanName(p, end);
            // The depth test matches parseStream's: 256 nested elements pass and the next one is
            // refused.
            if (!nameEnd || rootDone || qsizetype(open.size()) >= kMaxDepth)
                return false;
            const QByteArrayView name(p, nameEnd - p);
            const Tag tag = tagNamed(name);
            p = nameEnd;
            QByteArrayView ref;
            QByteArrayView type;
            QByteArrayView style;
            // Kept to spot a repeated attribute, which well-formed XML doesn't have. A tag with
            // more than sixteen goes to the stream reader, so the array needs no growth and the
            // comparison stays short.
            QByteArrayView names[16];
            int count = 0;
            bool selfClosing = false;
            for (;;) {
                const char *s = p;
                while (p < end && isSpace(*p))
                    ++p;
                if (p == end)
                    return false;
                if (*p == '>') {
                    ++p;
                    break;
                }
                if (*p == '/') {
                    if (p + 1 == end || p[1] != '>')
                        return false;
                    p += 2;
                    selfClosing = true;
                    break;
                }
                const char *attributeEnd = scanName(p, end);
                // p still at s means no white space came before this attribute, as in a="1"b="2".
                if (p == s || !attributeEnd || count == 16)
                    return false;
                const QByteArrayView attribute(p, attributeEnd - p);
                for (int i = 0; i < count; ++i) {
                    if (names[i] == attribute)
                        return false;
                }
                names[count++] = attribute;
                p = attributeEnd;
                while (p < end && isSpace(*p))
                    ++p;
                if (p == end || *p != '=')
                    return false;
                ++p;
                while (p < end && isSpace(*p))
                    ++p;
                if (p == end || (*p != '"' && *p != '\''))
                    return false;
                const char quote = *p++;
                const char *valueEnd = static_cast<const char *>(memchr(p, quote, end - p));
                if (!valueEnd)
                    return false;
                const QByteArrayView value(p, valueEnd - p);
                // XML allows no bare '<' in an attribute value, even in attributes that are
                // otherwise ignored here.
                if (value.contains('<') || !referencesOk(p, valueEnd))
                    return false;
                const char first = attribute.front();
                // Only a cell's position, type and style are wanted. They are kept as views and
                // used by startCell before the scan moves on.
                if (tag == Tag::C && attribute.size() == 1 && (first == 'r' || first == 't' || first == 's')) {
                    // Values with references or white space (which XML normalises) go the long way.
                    for (const char c : value) {
                        if (c == '&' || isSpace(c))
                            return false;
                    }
                    (first == 'r' ? ref : first == 't' ? type : style) = value;
                }
                p = valueEnd + 1;
            }
            // Comes before startElement, so the state of the previous cell is cleared before
            // anything of the new one is noted.
            if (tag == Tag::C)
                startCell(ref, type, style);
            startElement(tag);
            // Never pushed onto open, so its end is handled here. A self-closing root also
            // completes the document.
            if (selfClosing) {
                endElement(tag);
                rootDone = open.empty();
            } else {
                open.push_back(name);
            }
        }
        // The stream reader stops here too; the caller fails the read.
        if (m_tooLarge)
            return true;
    }
    // Data that ends inside an element, or holds no element at all, fails here and is read again
    // by the stream reader.
    return rootDone && open.empty();
}

// ---- XLSX number formats

namespace XLSX {

namespace {

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Digits fixed at max decimals, then trailing zeros dropped down to min; "-0" shows as "0".
QString fixedText(double value, int minDecimals, int maxDecimals)
{
    // With 0 to 2 decimals ("0.##"), 2.5 becomes "2.50" and then "2.5"; 3 becomes "3.00", loses
    // both zeros and then the bare point, and shows as "3". With a minimum of 1 it would stop at
    // "3.0".
    QString text = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        qsizetype end = text.size();
        for (int d = maxDecimals; d > minDecimals && text.at(end - 1) == u'0'; --d)
            --end;
        if (text.at(end - 1) == u'.')
            --end;
        text.truncate(end);
    }
    // A negative number that rounds away, such as -0.001 at two decimals, would read "-0.00". With
    // no digit from 1 to 9 left, the sign goes.
    if (text.startsWith(u'-') && !std::any_of(text.cbegin() + 1, text.cend(), [](QChar c) {
            return c >= u'1' && c <= u'9';
        }))
        text.remove(0, 1);
    return text;
}

// The text for numbers without a usable format. 0.1 + 0.2 is stored as 0.30000000000000004;
// rounded to 15 digits and read back it is 0.3, whose shortest form is "0.3".
QString generalText(double value)
{
    // Spreadsheets compute and show 15 significant digits; the digits past them are binary noise.
    const double shown = QString::number(value, 'g', 15).toDouble();
    // Also catches negative zero, which would otherwise keep its sign.
    if (shown == 0)
        return QStringLiteral("0");
    const double size = std::abs(shown);
    // Plain digits where a person would write them (1000000, not 1e+06).
    if (size >= 1e-9 && size < 1e15)
        return QString::number(shown, 'f', QLocale::FloatingPointShortest);
    // Very large and very small numbers keep an exponent: 1e15 shows as "1e+15".
    return QString::number(shown, 'g', QLocale::FloatingPointShortest);
}

// Pads but never cuts, so 125 elapsed hours stay "125".
QString twoDigits(qint64 n) { return QString::number(n).rightJustified(2, u'0'); }

// A date serial number (days since the workbook's epoch, the fraction the time of day) as the format
// shows it; nothing when spreadsheets show no date for it (negative, or past 9999-12-31).
std::optional<QString> dateTimeText(double serial, const NumberFormat &format, bool date1904)
{
    // Written as a negated comparison so that a NaN is refused too. 2958466 is the day after
    // 9999-12-31 in the 1900 system.
    if (!(serial >= 0) || serial >= 2958466)
        return std::nullopt;
    // Shown to the second, rounded as spreadsheets do.
    const qint64 total = std::llround(serial * 86400.0);
    // Day and time both come from the rounded total, so they agree: a serial of 0.999999 rounds to
    // 86400 seconds and shows as midnight of the next day, not as 24:00:00.
    const qint64 days = total / 86400;
    const qint64 seconds = total % 86400;
    QString text;
    if (format.date) {
        // Stays invalid for the two days that are written out as text, which the isValid test
        // below relies on. Around the counted leap day the base shifts by one: serial 59 is
        // 1899-12-31 plus 59 days, 1900-02-28, and serial 61 is 1899-12-30 plus 61 days,
        // 1900-03-01.
        QDate date;
        if (date1904)
            date = QDate(1904, 1, 1).addDays(days);
        // The 1900 system counts 1900-02-29 (serial 60), which never was, as Lotus 1-2-3 did; serial 0
        // shows as the day before 1900-01-01.
        else if (days == 60)
            text = QStringLiteral("1900-02-29");
        else if (days == 0)
            text = QStringLiteral("1900-01-00");
        else
            date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
        if (date.isValid()) {
            // Still needed after the first check: the 1904 system starts about four years later,
            // so its last serials run past the year 9999.
            if (date.year() > 9999)
                return std::nullopt;
            text = date.toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    if (format.hours || format.minutes || format.seconds) {
        qint64 h = seconds / 3600;
        qint64 m = seconds / 60 % 60;
        const qint64 s = seconds % 60;
        // Hours are left out only for formats with minutes but no hours, such as "mm:ss". A format
        // with seconds alone shows the full time.
        const bool showHours = format.hours || !format.minutes;
        // Elapsed time isn't wrapped at a day or an hour. A serial of 1.5 under "[h]:mm" is 129600
        // seconds and shows "36:00"; 0.0625 under "[mm]:ss" shows "90:00". Beside a date the time
        // stays a time of day.
        if (format.elapsed && !format.date) {
            if (showHours)
                h = total / 3600;
            else
                m = total / 60;
        }
        QString time = showHours ? twoDigits(h) + u':' + twoDigits(m) : twoDigits(m) + u':' + twoDigits(s);
        if (showHours && format.seconds)
            time += u':' + twoDigits(s);
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + time;
    }
    return text;
}

} // namespace

// Boils a format code down to what shownNumber needs: a kind, a range of decimals, and which date
// and time parts appear. One pass collects marks and date letters, a second settles what each
// letter means. "#,##0.00" ends as Fixed with two decimals; the comma has no effect, so thousands
// aren't separated. The order and separators of a date aren't kept either.
NumberFormat numberFormat(QStringView code)
{
    NumberFormat format;
    // Date and time parts in order: y, d, h, m, s (a capital H, M or S is an elapsed unit, "[h]").
    QVarLengthArray<char16_t, 16> parts;
    // True once a digit place (0, # or ?) was seen. Later characters depend on it: it tells a
    // fraction's '/' from a date's, and an exponent's E from an era year.
    bool placeholders = false;
    bool point = false;
    bool percent = false;
    bool exponent = false;
    bool fraction = false;
    bool general = false;
    int zeros = 0;
    int optional = 0;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = lowerAscii(code[i].unicode());
        const QStringView rest = code.sliced(i);
        if (c == u';')
            break; // the first section, for positive numbers, decides
        if (c == u'"') {
            // Quoted text is skipped, so the letters in "days" aren't taken for date parts. An
            // unclosed quote ends the scan with what was found so far.
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
            continue;
        }
        // Each of these takes the next character with it, as a literal, as a width or as a filler,
        // so that character mustn't be read as part of the format.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                break;
            // [h], [mm], [ss] are elapsed time; colours, locales and conditions show no digits.
            const QStringView inside = code.sliced(i + 1, close - i - 1);
            const char16_t unit = inside.isEmpty() ? 0 : lowerAscii(inside.front().unicode());
            if ((unit == u'h' || unit == u'm' || unit == u's')
                && std::all_of(inside.begin(), inside.end(), [&](QChar ch) { return lowerAscii(ch.unicode()) == unit; })) {
                // Stored as a capital, which the second pass tells from an ordinary unit: an M is
                // minutes for certain, while an m may be a month.
                parts.append(char16_t(unit - 32));
                format.elapsed = true;
            }
            i = close;
            continue;
        }
        // Has to be tested before the single letters, or the m of "AM/PM" would count as a month
        // or minutes.
        if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
            i += 4;
            continue;
        }
        if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
            i += 2;
            continue;
        }
        // Passed over as a word, or its e would count as an era year and turn the format into a
        // date.
        if (rest.startsWith(u"general", Qt::CaseInsensitive)) {
            general = true;
            i += 6;
            continue;
        }
        switch (c) {
        case u'0':
            placeholders = true;
            // Zeros after the exponent mark are exponent digits: "0.00E+00" has two decimals, not
            // four.
            if (point && !exponent)
                ++zeros;
            break;
        case u'#':
        case u'?':
            placeholders = true;
            if (point && !exponent)
                ++optional;
            break;
        case u'.':
            point = true;
            break;
        case u'%':
            percent = true;
            break;
        case u'/':
            // A slash after a digit place makes a fraction, as in "# ?/?"; in "m/d/yy" none came
            // before it and it merely separates.
            fraction = fraction || placeholders;
            break;
        case u'e':
            if (placeholders && i + 1 < n && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
                exponent = true;
                ++i;
            } else {
                parts.append(u'y'); // the era year
            }
            break;
        case u'b':
            if (i + 1 < n && (code[i + 1] == u'1' || code[i + 1] == u'2'))
                ++i; // a calendar switch
            break;
        case u'y':
        case u'd':
        case u'h':
        case u'm':
        case u's':
            parts.append(c);
            // A run of one letter is a single part, so "yyyy" and "yy" both add one y.
            while (i + 1 < n && lowerAscii(code[i + 1].unicode()) == c)
                ++i;
            break;
        default:
            break;
        }
    }
    // A second pass, because the meaning of an m depends on the part after it as well as the one
    // before. In "h:mm:ss" it is minutes, in "d/m/yy" a month.
    for (qsizetype k = 0; k < parts.size(); ++k) {
        switch (parts[k]) {
        case u'y':
        case u'd':
            format.date = true;
            break;
        case u'h':
        case u'H':
            format.hours = true;
            break;
        case u's':
        case u'S':
            format.seconds = true;
            break;
        case u'M':
            format.minutes = true;
            break;
        case u'm': {
            // Minutes right after hours or right before seconds; a month anywhere else.
            const bool afterHours = k > 0 && (parts[k - 1] == u'h' || parts[k - 1] == u'H');
            const bool beforeSeconds = k + 1 < parts.size() && (parts[k + 1] == u's' || parts[k + 1] == u'S');
            (afterHours || beforeSeconds ? format.minutes : format.date) = true;
            break;
        }
        default:
            break;
        }
    }
    // Date and time parts outweigh digit places: "mm:ss.0" has both and is a time.
    if (format.date || format.hours || format.minutes || format.seconds) {
        format.kind = NumberFormat::Kind::DateTime;
        return format;
    }
    format.elapsed = false;
    // Codes without digit places, such as "@", as well as fractions and General, keep the kind a
    // new NumberFormat starts with.
    if (general || !placeholders || fraction)
        return format;
    // Spreadsheets show at most 30 decimals.
    format.minDecimals = std::min(zeros, 30);
    // Under "0.0##" one zero and two optional places give 1 to 3 decimals.
    format.maxDecimals = std::min(zeros + optional, 30);
    format.kind = exponent ? NumberFormat::Kind::Scientific
                  : percent ? NumberFormat::Kind::Percent
                            : NumberFormat::Kind::Fixed;
    return format;
}

NumberFormat builtInFormat(qint64 id)
{
    // The codes ECMA-376 gives the built-in ids; 5-8 and 41-44 are currency and accounting formats whose
    // symbol depends on the locale, so only their decimals are taken. 27-36 and 50-58 are East Asian dates.
    static const QHash<qint64, NumberFormat> formats = [] {
        const QList<QPair<qint64, const char16_t *>> codes{
            {1, u"0"},           {2, u"0.00"},           {3, u"#,##0"},        {4, u"#,##0.00"},
            {5, u"#,##0"},       {6, u"#,##0"},          {7, u"#,##0.00"},     {8, u"#,##0.00"},
            {9, u"0%"},          {10, u"0.00%"},         {11, u"0.00E+00"},    {12, u"# ?/?"},
            {13, u"# ?\?/?\?"},    {14, u"mm-dd-yy"},      {15, u"d-mmm-yy"},    {16, u"d-mmm"},
            {17, u"mmm-yy"},     {18, u"h:mm AM/PM"},    {19, u"h:mm:ss AM/PM"}, {20, u"h:mm"},
            {21, u"h:mm:ss"},    {22, u"m/d/yy h:mm"},   {37, u"#,##0 ;(#,##0)"}, {38, u"#,##0 ;[Red](#,##0)"},
            {39, u"#,##0.00;(#,##0.00)"}, {40, u"#,##0.00;[Red](#,##0.00)"}, {41, u"#,##0"}, {42, u"#,##0"},
            {43, u"#,##0.00"},   {44, u"#,##0.00"},      {45, u"mm:ss"},       {46, u"[h]:mm:ss"},
            {47, u"mm:ss.0"},    {48, u"##0.0E+0"},      {49, u"@"},
        };
        QHash<qint64, NumberFormat> table;
        for (const auto &[id, code] : codes)
            table.insert(id, numberFormat(QStringView(code)));
        // Any code with a date in it would do, since dateTimeText writes every date as year, month
        // and day.
        for (qint64 id : {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 50, 51, 52, 53, 54, 55, 56, 57, 58})
            table.insert(id, numberFormat(u"yyyy-mm-dd"));
        return table;
    }();
    // An id not in the table, 0 among them, gives a default NumberFormat.
    return formats.value(id);
}

// The one place where a format meets a value; endCell calls it for numeric cells. A Percent value
// is multiplied first, so 0.256 with one decimal shows "25.6%". Scientific uses the largest number
// of decimals and drops no zeros.
QString shownNumber(double value, const NumberFormat &format, bool date1904)
{
    switch (format.kind) {
    case NumberFormat::Kind::General:
        break;
    case NumberFormat::Kind::Fixed:
        return fixedText(value, format.minDecimals, format.maxDecimals);
    case NumberFormat::Kind::Percent:
        return fixedText(value * 100, format.minDecimals, format.maxDecimals) + u'%';
    case NumberFormat::Kind::Scientific:
        return QString::number(value, 'E', format.maxDecimals);
    case NumberFormat::Kind::DateTime:
        if (auto text = dateTimeText(value, format, date1904))
            return *text;
        // A serial that has no date, such as a negative one, is shown as a plain number instead.
        break;
    }
    return generalText(value);
}

} // namespace XLSX

// ---- XLSX

namespace XLSX {

namespace {

// The column letters, written into the end of buf (at least 4 chars); returns where they start.
char *columnLetters(qint64 index, char *bufEnd)
{
    // Bijective base 26: after Z comes AA.
    char *p = bufEnd;
    // Fills the buffer from its end, last letter first. Index 27 starts with n = 28: 27 % 26 = 1
    // gives B, then n = 1 gives A, so "AB". Index 25 gives "Z" and stops. No terminator is
    // written; the length is the distance to bufEnd.
    for (qint64 n = index + 1; n > 0; n = (n - 1) / 26)
        *--p = char('A' + (n - 1) % 26);
    return p;
}

// Whether the text goes into XML as it is: nothing to escape or leave out.
bool plainXmlText(const QString &text)
{
    // Must never accept a text that escapeXml would change. It may refuse more than needed: any
    // surrogate sends the text there, even though a proper pair comes out unchanged.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20) {
            if (u != 0x09 && u != 0x0A && u != 0x0D)
                return false;
        } else if (u == u'&' || u == u'<' || u == u'>' || u == u'"' || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE) {
            return false;
        }
    }
    return true;
}

} // namespace

QString columnName(qint64 index)
{
    // Enough for any 64-bit index, which takes at most fourteen letters.
    char buf[16];
    char *const end = buf + sizeof buf;
    // The upper bound leaves room for the one that columnLetters adds. A negative index is raised
    // to 0 just to keep this call in range, and the result is an empty name.
    const char *start = columnLetters(std::clamp<qint64>(index, 0, std::numeric_limits<qint64>::max() - 1), end);
    return index < 0 ? QString() : QString::fromLatin1(start, end - start);
}

namespace {

const QString kDefaultWorkbookPart = QStringLiteral("xl/workbook.xml");
const QString kDefaultStylesPart = QStringLiteral("xl/styles.xml");
const QString kPackageRelationshipsPart = QStringLiteral("_rels/.rels");

Failure missingSheet()
{
    return Failure{QCoreApplication::translate("XLSX", "This spreadsheet's first sheet is missing from the file.")};
}
Failure sheetOutside()
{
    return Failure{QCoreApplication::translate("XLSX", "This spreadsheet's first sheet points outside the file.")};
}

// "x:sheet" gives "sheet". The result is a view into the argument and lives no longer than that
// does.
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// Every element of a small part (the workbook, a relationships part, the styles) with its parent's name and
// its attributes, names without their prefix. False when the XML is damaged, after the elements before it.
bool forEachElement(const QByteArray &xml,
                    const std::function<void(QStringView name, QStringView parent, const QXmlStreamAttributes &)> &visit)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QStringList open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (open.size() >= kMaxDepth) {
                reader.raiseError(QCoreApplication::translate("XLSX", "Elements nested too deep."));
                break;
            }
            // Copied, because the name is kept as the parent of later elements while the reader's
            // own view lasts only until it reads on. The views given to visit are likewise good
            // only during the call.
            const QString name = localName(reader.qualifiedName()).toString();
            visit(name, open.isEmpty() ? QStringView() : QStringView(open.constLast()), reader.attributes());
            open.append(name);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

// An unprefixed attribute, or with prefixed set the one in some namespace (r:id).
QStringView attribute(const QXmlStreamAttributes &attributes, QStringView name, bool prefixed = false)
{
    // The prefix itself isn't compared, since a file may bind any prefix to the relationships
    // namespace.
    for (const QXmlStreamAttribute &a : attributes) {
        const QStringView qualified = a.qualifiedName();
        if (prefixed ? qualified.contains(u':') && localName(qualified) == name : qualified == name)
            return a.value();
    }
    return {};
}

// One link out of a relationships part; readRelationships files it under its Id.
struct Relationship
{
    QString type;
    QString target; // the part's name, empty when the target lies outside the package
};

// The part a relationship names: its target read from the folder of the part that holds it, or from the
// package root when it starts with "/". Empty when it leaves the package (an external target, a URL, or
// more ".." than folders).
QString resolveTarget(const QString &sourcePart, QStringView target, QStringView mode)
{
    // From "xl/workbook.xml", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // "../docs/a.xml" gives "docs/a.xml", and "/xl/styles.xml" gives "xl/styles.xml". The result
    // has no leading slash, because that is how archive entries are named.
    if (mode == u"External" || target.isEmpty())
        return {};
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QUrl url(decoded);
    // Either one means an address and not a part, even where the target isn't marked as external.
    if (!url.scheme().isEmpty() || !url.host().isEmpty())
        return {};
    // For a relative target, as many segments of the source as it has slashes, which is its folder
    // without the file name. The package root has an empty source and so no folder.
    QStringList segments;
    if (!decoded.startsWith(u'/'))
        segments = sourcePart.split(u'/').mid(0, sourcePart.count(u'/'));
    for (const QString &segment : decoded.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"..") {
            if (segments.isEmpty())
                return {};
            segments.removeLast();
        } else if (segment != u".") {
            segments.append(segment);
        }
    }
    return segments.join(u'/');
}

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString relationshipsPartOf(const QString &part)
{
    // Without a slash the position is -1, so the folder is empty and the whole name is the file:
    // "workbook.xml" gives "_rels/workbook.xml.rels".
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + u"_rels/" + part.sliced(slash + 1) + u".rels";
}

// A repeated Id keeps the last link. Damage in the part isn't reported: the links before it are
// used, and a tab whose link is lost then fails as a missing sheet.
QHash<QString, Relationship> readRelationships(const QByteArray &xml, const QString &sourcePart)
{
    QHash<QString, Relationship> relationships;
    forEachElement(xml, [&](QStringView name, QStringView, const QXmlStreamAttributes &attributes) {
        if (name != u"Relationship" || relationships.size() >= kMaxCells)
            return;
        relationships.insert(attribute(attributes, u"Id").toString(),
                             {attribute(attributes, u"Type").toString(),
                              resolveTarget(sourcePart, attribute(attributes, u"Target"),
                                            attribute(attributes, u"TargetMode"))});
    });
    return relationships;
}

// The first relationship of a type ("…/officeDocument", "…/styles"), by its type's last segment.
const Relationship *relationshipOfType(const QHash<QString, Relationship> &relationships, QStringView type)
{
    // The character before the type must be a slash, so "…/mystyles" doesn't pass for "…/styles".
    // QHash has no fixed order, so among several matches the one whose target sorts first wins,
    // and a file reads the same way each time. The pointer is good only as long as the hash is
    // left unchanged.
    const Relationship *found = nullptr;
    for (const Relationship &r : relationships) {
        if (r.type.size() > type.size() && r.type.endsWith(type) && r.type.at(r.type.size() - type.size() - 1) == u'/'
            && (!found || TextOrder::plainLess(r.target, found->target)))
            found = &r;
    }
    return found;
}

bool isTrue(QStringView value) { return value == u"1" || value == u"true"; }

// Gives the formats in the order of the cell styles, because a cell's s attribute is a position in
// that list. The codes and the styles are gathered first and matched afterwards, so their order in
// the part doesn't matter.
CellFormats readStyles(const QByteArray &xml, bool date1904)
{
    QHash<qint64, QString> codes;
    QList<qint64> styleFormats;
    // The parent's name decides: xf elements also stand under cellStyleXfs, and counting those
    // would shift each cell's style. For the same reason an xf without a readable numFmtId is
    // still added, as format 0.
    forEachElement(xml, [&](QStringView name, QStringView parent, const QXmlStreamAttributes &attributes) {
        const auto id = parseInteger(attribute(attributes, u"numFmtId"));
        if (name == u"numFmt" && parent == u"numFmts" && id && codes.size() < kMaxCells)
            codes.insert(*id, attribute(attributes, u"formatCode").left(kMaxTextLength).toString());
        else if (name == u"xf" && parent == u"cellXfs" && styleFormats.size() < kMaxCells)
            styleFormats.append(id.value_or(0));
    });
    CellFormats formats;
    formats.date1904 = date1904;
    // Many styles share a few format ids, so each id's code is worked out once. A code given in
    // the file goes before the built-in one of the same id.
    QHash<qint64, NumberFormat> byId;
    formats.styles.reserve(styleFormats.size());
    for (const qint64 id : std::as_const(styleFormats)) {
        auto known = byId.constFind(id);
        if (known == byId.cend())
            known = byId.insert(id, codes.contains(id) ? numberFormat(codes.value(id)) : builtInFormat(id));
        formats.styles.append(*known);
    }
    return formats;
}

} // namespace

// Fails when the archive can't be read, a limit is passed or no usable sheet is found. Damaged XML
// in the sheet or the shared strings and cut texts are no failure: the rows read come back with a
// note for each. Steps run from small parts to large, so a package is refused before its sheet is
// unpacked.
Result<SheetRows> readRows(const QByteArray &package, const ZipArchive::ReadLimits &limits)
{
    // The directory first: the parts are chosen, and weighed, before anything large is unpacked.
    auto listed = ZipArchive::list(package);
    if (!listed)
        return listed.failure();
    // A repeated name reads as its last entry.
    QHash<QString, qint64> sizes;
    for (const ZipArchive::EntryInfo &info : listed.value())
        sizes.insert(info.name, info.size);
    // The larger of a fixed allowance and a multiple of the package's own size, so a big workbook
    // may unpack to more while a tiny one can't grow without bound.
    const qint64 budget = std::max(kMaxPartsSize, kMaxPartsPerPackageByte * package.size());
    qint64 weighed = 0;
    QStringList chosen;
    // Adds the parts that exist to those read; false when they all together pass the budget.
    const auto choose = [&](const QStringList &names) {
        // A part is weighed the first time it is chosen, so asking again for the default workbook
        // costs nothing. Names the archive doesn't have, the empty one included, are passed over.
        for (const QString &name : names) {
            if (sizes.contains(name) && !chosen.contains(name)) {
                chosen.append(name);
                weighed += sizes.value(name);
            }
        }
        return weighed <= budget;
    };

    // The workbook, through the package's relationships, says which part is the first tab.
    ZipArchive::Entries structure;
    // Loads small parts into structure, leaving out those already there. The weighing comes before
    // the unpacking, so a part that breaks the budget is never unpacked.
    const auto readStructure = [&](const QStringList &names) -> Result<void> {
        if (!choose(names))
            return QuizError::tooLarge();
        QStringList missing;
        for (const QString &name : names) {
            if (sizes.contains(name) && !structure.contains(name))
                missing.append(name);
        }
        if (missing.isEmpty())
            return {};
        auto read = ZipArchive::readOnly(package, missing, limits);
        if (!read)
            return read.failure();
        structure.insert(read.value());
        return {};
    };
    // The usual places are fetched along with the package's relationships in one go. When the
    // workbook turns out to be there, the second call below finds nothing left to read.
    if (auto read = readStructure({kPackageRelationshipsPart, kDefaultWorkbookPart,
                                   relationshipsPartOf(kDefaultWorkbookPart)});
        !read)
        return read.failure();
    QString workbookPart = kDefaultWorkbookPart;
    if (structure.contains(kPackageRelationshipsPart)) {
        const auto relationships = readRelationships(structure.value(kPackageRelationshipsPart), QString());
        const Relationship *document = relationshipOfType(relationships, u"officeDocument");
        // A link to a part that isn't in the archive is ignored and the usual name kept.
        if (document && sizes.contains(document->target))
            workbookPart = document->target;
    }
    if (auto read = readStructure({workbookPart, relationshipsPartOf(workbookPart)}); !read)
        return read.failure();

    QString sheetPart;
    QString sharedPart = kSharedStringsPart;
    QString stylesPart = kDefaultStylesPart;
    bool date1904 = false;
    // Held back until the archive has been read, so an archive that is too large or unreadable is
    // reported ahead of the sheet's own trouble.
    std::optional<Failure> sheetFailure;
    if (structure.contains(workbookPart)) {
        struct Tab
        {
            // The r:id of the tab, looked up among the workbook's relationships.
            QString id;
            bool visible;
        };
        QList<Tab> tabs;
        forEachElement(structure.value(workbookPart),
                       [&](QStringView name, QStringView parent, const QXmlStreamAttributes &attributes) {
                           // Changes how every date serial in the sheet is counted, so it travels
                           // with the styles into the parser.
                           if (name == u"workbookPr")
                               date1904 = isTrue(attribute(attributes, u"date1904"));
                           else if (name == u"sheet" && parent == u"sheets" && tabs.size() < kMaxCells)
                               tabs.append({attribute(attributes, u"id", true).toString(),
                                            attribute(attributes, u"state").isEmpty()
                                                || attribute(attributes, u"state") == u"visible"});
                       });
        // Without a relationships part this is empty, and the first tab then fails as a missing
        // sheet.
        const auto relationships =
            readRelationships(structure.value(relationshipsPartOf(workbookPart)), workbookPart);
        if (const Relationship *shared = relationshipOfType(relationships, u"sharedStrings"))
            sharedPart = shared->target;
        if (const Relationship *styles = relationshipOfType(relationships, u"styles"))
            stylesPart = styles->target;
        // The first tab a user sees: hidden sheets and chart sheets (no cells) are passed over.
        std::stable_partition(tabs.begin(), tabs.end(), [](const Tab &tab) { return tab.visible; });
        // Hidden tabs now stand behind the visible ones instead of being removed, so a workbook
        // with nothing but hidden sheets still yields its first. The loop ends at the first
        // worksheet whether it is usable or not: a missing one gives a failure and no other sheet
        // is read in its place.
        for (const Tab &tab : std::as_const(tabs)) {
            const auto found = relationships.constFind(tab.id);
            if (found == relationships.cend()) {
                sheetFailure = missingSheet();
                break;
            }
            // Any other kind of tab is skipped. If none is a worksheet, sheetPart stays empty and
            // the read fails below.
            if (!found->type.endsWith(u"/worksheet"))
                continue;
            if (found->target.isEmpty())
                sheetFailure = sheetOutside();
            else if (!sizes.contains(found->target))
                sheetFailure = missingSheet();
            else
                sheetPart = found->target;
            break;
        }
    } else {
        // No workbook part: the first worksheet part by name.
        for (const ZipArchive::EntryInfo &info : listed.value()) {
            const bool isSheet = info.name.startsWith(u"xl/worksheets/sheet") && info.name.endsWith(u".xml");
            if (isSheet && (sheetPart.isEmpty() || TextOrder::plainLess(info.name, sheetPart)))
                sheetPart = info.name;
        }
    }

    // Only the parts read below are kept (pictures and the other sheets can be large).
    const QStringList parts{sharedPart, stylesPart, sheetPart};
    // Weighed against the same budget as the workbook and the relationships read before, so the
    // total counts and not each part alone.
    if (!choose(parts))
        return QuizError::tooLarge();
    auto archive = ZipArchive::read(package, limits, [&](const QString &name) { return parts.contains(name); });
    if (!archive)
        return archive.failure();
    ZipArchive::Entries entries = std::move(archive).value();
    if (sheetFailure)
        return *sheetFailure;
    if (sheetPart.isEmpty())
        return Failure{QCoreApplication::translate("XLSX", "No sheet found in this spreadsheet.")};

    SheetRows result;
    bool damaged = false;
    bool cut = false;

    QStringList sharedStrings;
    if (entries.contains(sharedPart) && sharedPart != sheetPart) {
        XLSXParser parser(true, {});
        // Damage here leaves the strings before it usable; cells that point to later ones come out
        // empty.
        damaged |= !parser.parse(entries.value(sharedPart));
        if (parser.tooLarge())
            return QuizError::tooLarge();
        cut |= parser.cut();
        sharedStrings = parser.shared();
    }
    CellFormats formats;
    // Set on its own first, so the setting also reaches the parser when the styles part is absent.
    formats.date1904 = date1904;
    if (entries.contains(stylesPart) && stylesPart != sheetPart)
        formats = readStyles(entries.take(stylesPart), date1904);
    entries.remove(sharedPart);

    XLSXParser parser(false, std::move(sharedStrings), std::move(formats));
    damaged |= !parser.parse(entries.take(sheetPart));
    // The two limits differ: the parser counts cells present, takeRows the grid with its gaps
    // filled. Either one fails the read.
    if (parser.tooLarge() || !parser.takeRows(result.rows))
        return QuizError::tooLarge();
    // Has to follow takeRows, which fills this list.
    result.unsavedFormulas = parser.unsavedFormulas();
    if (damaged)
        result.notes.append(damagedNote());
    if (cut || parser.cut())
        result.notes.append(cutNote());
    return result;
}

// One pass over the rows writes the sheet and builds the shared string table as texts turn up; the
// strings part is written afterwards, when the table is complete. Rows and columns past the
// spreadsheet's grid are left out.
QByteArray write(const QList<Row> &rows)
{
    // The distinct texts in the order they first appear. A text's position here is the number its
    // cells hold.
    QStringList table;
    QHash<QString, qint64> indexOf;

    // Both parts are written in place, in buffers sized up front, and handed to the archive without a copy.
    const QByteArray declaration = QString::fromUtf16(kDeclaration).toUtf8();
    const QByteArray mainNamespace = QString::fromUtf16(kMainNamespace).toUtf8();
    const qint64 rowCount = std::min<qint64>(rows.size(), kMaxRows);
    qsizetype cellCount = 0;
    for (qint64 r = 0; r < rowCount; ++r)
        cellCount += std::min<qint64>(rows.at(r).size(), kMaxColumns);
    // Room for every text up front: growing the table rehashes every text it holds.
    indexOf.reserve(cellCount);
    table.reserve(cellCount);
    // A row's tags take under 32 bytes, a cell's under 64 (reference, type, a 64-bit number).
    ByteWriter sheet(512 + rowCount * 32 + cellCount * 64);
    sheet.add(declaration);
    sheet.add("<worksheet xmlns=\"");
    sheet.add(mainNamespace);
    sheet.add("\"><sheetData>");
    char number[24];
    char letters[8];
    char *const lettersEnd = letters + sizeof letters;
    qsizetype textSize = 0;
    for (qint64 r = 0; r < rowCount; ++r) {
        // Used for the row tag and again for each cell's reference, so it is formatted once a row.
        // The view points into number, which must not be written to before the row is finished.
        const QByteArrayView rowNumber(number, std::to_chars(number, number + sizeof number, r + 1).ptr - number);
        sheet.add("<row r=\"");
        sheet.add(rowNumber);
        sheet.add("\">");
        const Row &row = rows.at(r);
        const qint64 columnCount = std::min<qint64>(row.size(), kMaxColumns);
        for (qint64 k = 0; k < columnCount; ++k) {
            const Cell &cell = row.at(k);
            qint64 value;
            if (cell.kind() == Cell::Kind::Num) {
                value = cell.numValue();
            } else {
                // An empty text gets no cell at all. The later cells keep their place because each
                // carries its own reference, and reading the file back fills the gap with an empty
                // text.
                if (cell.textValue().isEmpty())
                    continue;
                // One look-up a cell: a new text's slot comes back 0, so slots hold the index plus one.
                qint64 &slot = indexOf[cell.textValue()];
                // The texts A, B, A get the slots 1, 2, 1 and so the values 0, 1, 0, with A stored
                // once.
                if (slot == 0) {
                    table.append(cell.textValue());
                    textSize += cell.textValue().size();
                    slot = table.size();
                }
                value = slot - 1;
            }
            const char *column = columnLetters(k, lettersEnd);
            sheet.add("<c r=\"");
            sheet.add(column, lettersEnd - column);
            sheet.add(rowNumber);
            // Without a type the value is a number as it stands; "s" makes it a position among the
            // shared strings.
            if (cell.kind() == Cell::Kind::Num)
                sheet.add("\"><v>");
            else
                sheet.add("\" t=\"s\"><v>");
            sheet.number(value);
            sheet.add("</v></c>");
        }
        sheet.add("</row>");
    }
    sheet.add("</sheetData></worksheet>");

    // A UTF-16 unit takes at most three bytes in UTF-8, and the tags around each text take 37.
    ByteWriter strings(512 + table.size() * 40 + 3 * textSize);
    strings.add(declaration);
    strings.add("<sst xmlns=\"");
    strings.add(mainNamespace);
    strings.add("\" count=\"");
    strings.number(table.size());
    strings.add("\" uniqueCount=\"");
    strings.number(table.size());
    strings.add("\">");
    for (const QString &text : std::as_const(table)) {
        // Without xml:space, spreadsheet programs may drop the spaces at the start and end of a
        // text.
        strings.add("<si><t xml:space=\"preserve\">");
        // Most texts need no change and are encoded straight into the buffer; the others pay for
        // an escaped copy.
        if (plainXmlText(text))
            strings.utf8(text);
        else
            strings.add(escapeXml(text).toUtf8());
        strings.add("</t></si>");
    }
    strings.add("</sst>");

    // The entry names must match the links and content types in the parts themselves. The shared
    // strings are added even when no cell holds a text, because the content types and the
    // workbook's relationships name them regardless.
    return ZipArchive::write({
        {QStringLiteral("[Content_Types].xml"), contentTypesPart().toUtf8()},
        {QStringLiteral("_rels/.rels"), packageRelationshipsPart().toUtf8()},
        {QStringLiteral("xl/workbook.xml"), workbookPart().toUtf8()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelationshipsPart().toUtf8()},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.take()},
        {kSharedStringsPart, strings.take()},
    });
}

} // namespace XLSX
