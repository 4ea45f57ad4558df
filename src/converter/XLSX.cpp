#include "XLSX.h"

#include "TextOrder.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString kSharedStringsPart = QStringLiteral("xl/sharedStrings.xml");

QString tooLargeMessage() { return QStringLiteral("This spreadsheet is too large to import."); }
QString damagedNote()
{
    return QStringLiteral("This spreadsheet is damaged; only the cells before the damage were read.");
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
        value = value * 10 - digit;
    }
    if (!negative) {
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
        if (QChar::isHighSurrogate(ch)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out.append(text[i]);
                out.append(text[++i]);
            }
            continue;
        }
        if (QChar::isLowSurrogate(ch))
            continue;
        switch (ch) {
        case u'&': out.append(u"&amp;"); continue;
        case u'<': out.append(u"&lt;"); continue;
        case u'>': out.append(u"&gt;"); continue;
        case u'"': out.append(u"&quot;"); continue;
        default: break;
        }
        const bool allowed = ch == 0x09 || ch == 0x0A || ch == 0x0D || (ch >= 0x20 && ch <= 0xFFFD);
        if (allowed)
            out.append(QChar(ch));
    }
    return out;
}

constexpr auto kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr auto kMainNamespace = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr auto kContentTypesNamespace = u"http://schemas.openxmlformats.org/package/2006/content-types";
constexpr auto kPackageRelationshipsNamespace =
    u"http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto kOfficeRelationships = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";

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

QString packageRelationshipsPart()
{
    return QString::fromUtf16(kDeclaration) + u"<Relationships xmlns=\""
           + QString::fromUtf16(kPackageRelationshipsNamespace) + u"\"><Relationship Id=\"rId1\" Type=\""
           + QString::fromUtf16(kOfficeRelationships)
           + u"/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

QString workbookPart()
{
    return QString::fromUtf16(kDeclaration) + u"<workbook xmlns=\"" + QString::fromUtf16(kMainNamespace)
           + u"\" xmlns:r=\"" + QString::fromUtf16(kOfficeRelationships)
           + u"\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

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

XLSXParser::XLSXParser(bool sharedMode, QStringList lookup) : m_sharedMode(sharedMode), m_lookup(std::move(lookup))
{
}

void XLSXParser::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    if (name == u"si") {
        m_si.clear();
    } else if (name == u"c") {
        m_ref = attributes.value(QStringLiteral("r")).toString();
        m_type = attributes.value(QStringLiteral("t")).toString();
        m_val.clear();
    } else if (name == u"t" || name == u"v") {
        m_capturing = true;
        m_buf.clear();
    }
}

void XLSXParser::characters(QStringView text)
{
    if (m_capturing)
        m_buf.append(text);
}

void XLSXParser::endElement(QStringView name)
{
    if (name == u"t") {
        m_capturing = false;
        (m_sharedMode ? m_si : m_val).append(m_buf);
    } else if (name == u"v") {
        m_capturing = false;
        m_val = m_buf;
    } else if (name == u"si") {
        if (m_shared.size() >= XLSX::kMaxCells) {
            m_tooLarge = true;
            return;
        }
        m_shared.append(m_si);
    } else if (name == u"c") {
        endCell();
    }
}

void XLSXParser::endCell()
{
    // Letters make the column (A = 1), digits the row; anything else is skipped. A number past the
    // spreadsheet's grid is unreadable, which also keeps the arithmetic far from overflow.
    qint64 column = 0;
    qint64 row = 0;
    bool outside = false;
    for (const QChar ch : std::as_const(m_ref)) {
        const char16_t u = ch.unicode();
        if (u >= u'A' && u <= u'Z')
            column = column * 26 + (u - u'A' + 1);
        else if (u >= u'0' && u <= u'9')
            row = row * 10 + (u - u'0');
        else
            continue;
        if (column > XLSX::kMaxColumns || row > XLSX::kMaxRows) {
            outside = true;
            break;
        }
    }

    QString text;
    if (m_type == u"s") {
        const auto index = parseInteger(m_val);
        if (index && *index >= 0 && *index < m_lookup.size())
            text = m_lookup.at(*index);
    } else {
        text = m_val;
    }

    if (outside || row < 1 || column < 1)
        return;
    auto &columns = m_cells[row];
    if (!columns.contains(column - 1)) {
        if (m_cellCount >= XLSX::kMaxCells) {
            m_tooLarge = true;
            return;
        }
        ++m_cellCount;
    }
    columns.insert(column - 1, text);
}

bool XLSXParser::parse(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !m_tooLarge) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            startElement(reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::Characters:
            characters(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            endElement(reader.qualifiedName());
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

// ---- XLSX

namespace XLSX {

QString columnName(qint64 index)
{
    // Bijective base 26: after Z comes AA.
    QString letters;
    for (qint64 n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((n - 1) % 26)));
    return letters;
}

ConvResult<SheetRows> readRows(const QByteArray &package, const ZipArchive::ReadLimits &limits)
{
    auto archive = ZipArchive::read(package, limits);
    if (!archive)
        return archive.error();
    const ZipArchive::Entries &entries = archive.value();

    SheetRows result;
    bool damaged = false;

    QStringList sharedStrings;
    if (const auto it = entries.constFind(kSharedStringsPart); it != entries.cend()) {
        XLSXParser parser(true, {});
        damaged |= !parser.parse(it.value());
        if (parser.tooLarge())
            return ConvError{tooLargeMessage()};
        sharedStrings = parser.shared();
    }

    QStringList sheets;
    for (const QString &name : entries.keys()) {
        if (name.startsWith(u"xl/worksheets/sheet") && name.endsWith(u".xml"))
            sheets.append(name);
    }
    if (sheets.isEmpty())
        return ConvError{QStringLiteral("No sheet found in this spreadsheet.")};
    std::sort(sheets.begin(), sheets.end(), TextOrder::plainLess);

    XLSXParser parser(false, sharedStrings);
    damaged |= !parser.parse(entries.value(sheets.first()));
    if (parser.tooLarge())
        return ConvError{tooLargeMessage()};
    const auto &cells = parser.cells();

    if (!cells.isEmpty()) {
        // Empty cells between the ones present are filled in, so a few far-apart references could ask for
        // a huge grid; it gets the same cap as the cells themselves.
        qint64 gridCells = 0;
        for (const auto &columns : cells)
            gridCells += columns.isEmpty() ? 0 : columns.lastKey() + 1;
        if (gridCells > kMaxCells)
            return ConvError{tooLargeMessage()};

        const qint64 rowCount = cells.lastKey();
        result.rows.resize(rowCount);
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            QStringList &row = result.rows[it.key() - 1];
            row.resize(it.value().lastKey() + 1);
            for (auto c = it.value().cbegin(); c != it.value().cend(); ++c)
                row[c.key()] = c.value();
        }
    }
    if (damaged)
        result.notes.append(damagedNote());
    return result;
}

QByteArray write(const QList<Row> &rows)
{
    QStringList table;
    QHash<QString, qint64> indexOf;

    QString sheet = QString::fromUtf16(kDeclaration) + u"<worksheet xmlns=\"" + QString::fromUtf16(kMainNamespace)
                    + u"\"><sheetData>";
    const qint64 rowCount = std::min<qint64>(rows.size(), kMaxRows);
    for (qint64 r = 0; r < rowCount; ++r) {
        const QString number = QString::number(r + 1);
        sheet += u"<row r=\"" + number + u"\">";
        const Row &row = rows.at(r);
        const qint64 columnCount = std::min<qint64>(row.size(), kMaxColumns);
        for (qint64 k = 0; k < columnCount; ++k) {
            const Cell &cell = row.at(k);
            const QString ref = columnName(k) + number;
            if (cell.kind() == Cell::Kind::Num) {
                sheet += u"<c r=\"" + ref + u"\"><v>" + QString::number(cell.numValue()) + u"</v></c>";
                continue;
            }
            if (cell.textValue().isEmpty())
                continue;
            auto it = indexOf.constFind(cell.textValue());
            if (it == indexOf.cend()) {
                it = indexOf.insert(cell.textValue(), table.size());
                table.append(cell.textValue());
            }
            sheet += u"<c r=\"" + ref + u"\" t=\"s\"><v>" + QString::number(it.value()) + u"</v></c>";
        }
        sheet += u"</row>";
    }
    sheet += u"</sheetData></worksheet>";

    const QString count = QString::number(table.size());
    QString strings = QString::fromUtf16(kDeclaration) + u"<sst xmlns=\"" + QString::fromUtf16(kMainNamespace)
                      + u"\" count=\"" + count + u"\" uniqueCount=\"" + count + u"\">";
    for (const QString &text : std::as_const(table))
        strings += u"<si><t xml:space=\"preserve\">" + escapeXml(text) + u"</t></si>";
    strings += u"</sst>";

    return ZipArchive::write({
        {QStringLiteral("[Content_Types].xml"), contentTypesPart().toUtf8()},
        {QStringLiteral("_rels/.rels"), packageRelationshipsPart().toUtf8()},
        {QStringLiteral("xl/workbook.xml"), workbookPart().toUtf8()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelationshipsPart().toUtf8()},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8()},
        {kSharedStringsPart, strings.toUtf8()},
    });
}

} // namespace XLSX
