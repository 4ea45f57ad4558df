#pragma once

#include "Result.h"
#include "ZipArchive.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

// The spreadsheet (.xlsx) code the converter needs: the first tab as rows of the texts its cells show, and a
// minimal one-sheet workbook of texts and whole numbers.
namespace XLSX {

// The grid limits of a spreadsheet: A1 .. XFD1048576. Cells outside are dropped on reading and left out on
// writing.
constexpr qint64 kMaxRows = 1048576;
constexpr qint64 kMaxColumns = 16384;
// At most this many shared strings, cells, or texts in the returned rows; past it a read fails with
// "This file is too large to import." instead of taking unbounded memory.
constexpr qint64 kMaxCells = qint64(1) << 20;
// A text (a shared string, a cell's value) is cut to this many UTF-16 units while it is read, a surrogate
// pair never split. The templates read from sheets hold far less (95 characters a question, 60 an answer),
// so only a hostile cell loses anything, and a huge one costs no more than this.
constexpr qsizetype kMaxTextLength = 4096;
// The parts a read unpacks and holds (the shared strings and the first sheet) may add up to this many
// bytes, or to kMaxPartsPerPackageByte times the package's size when that is more; past it the read fails
// with "This file is too large to import." before unpacking them. Parsed, the parts take a few times their
// size, so memory stays a fixed multiple of the file plus a constant; a real quiz sheet is a few hundred KiB.
constexpr qint64 kMaxPartsSize = qint64(32) << 20;
constexpr qint64 kMaxPartsPerPackageByte = 4;

class Cell
{
public:
    enum class Kind { Text, Num };

    static Cell text(QString value) { return Cell(Kind::Text, std::move(value), 0); }
    static Cell num(qint64 value) { return Cell(Kind::Num, QString(), value); }

    Kind kind() const { return m_kind; }
    const QString &textValue() const { return m_text; }
    qint64 numValue() const { return m_num; }
    friend bool operator==(const Cell &, const Cell &) = default;

private:
    Cell(Kind kind, QString text, qint64 num) : m_kind(kind), m_text(std::move(text)), m_num(num) {}
    Kind m_kind;
    QString m_text;
    qint64 m_num;
};

using Row = QList<Cell>;

// How a number cell shows, read from its number format: the first section of the format code decides.
struct NumberFormat
{
    enum class Kind { General, Fixed, Percent, Scientific, DateTime };
    Kind kind = Kind::General;
    // Fixed, Percent, Scientific: decimals always shown ('0') and at most shown (with '#' and '?').
    int minDecimals = 0;
    int maxDecimals = 0;
    // DateTime: the parts the format shows; elapsed ("[h]:mm") counts its first unit past a day.
    bool date = false;
    bool hours = false;
    bool minutes = false;
    bool seconds = false;
    bool elapsed = false;
    friend bool operator==(const NumberFormat &, const NumberFormat &) = default;
};

// The format a code such as "0.00%", "yyyy-mm-dd hh:mm" or "#,##0.0#" stands for.
NumberFormat numberFormat(QStringView code);
// A built-in format id (0-49, the ones a workbook uses without writing out their code).
NumberFormat builtInFormat(qint64 id);

// What the styles and workbook parts say about showing numbers: each cell style's format (a cell's "s"
// attribute indexes it; a missing or unknown index is General) and the workbook's date system.
struct CellFormats
{
    QList<NumberFormat> styles;
    bool date1904 = false;
};

// A number as its format shows it: dates as yyyy-MM-dd (with " HH:mm" and ":ss" when the format has
// them), percentages, fixed decimals; otherwise the shortest text that reads back as the same number,
// at most 15 significant digits as spreadsheets show (0.1+0.2 shows 0.3).
QString shownNumber(double value, const NumberFormat &format, bool date1904 = false);

// A cell's place in SheetRows::rows: both 0-based.
struct CellPosition
{
    qint64 row = 0;
    qint64 column = 0;
    friend bool operator==(const CellPosition &, const CellPosition &) = default;
};

struct SheetRows
{
    // Row 1 first; each row holds the texts of columns A .. its last cell (missing cells are empty).
    QList<QStringList> rows;
    // Formula cells saved without their value (a program that leaves computing to the next one to open the
    // file, such as openpyxl), in row order: each reads as empty text in rows.
    QList<CellPosition> unsavedFormulas;
    // Summary notes for the teacher, such as the one saying the sheet was damaged and only the cells before
    // the damage were read, or that long texts were cut. Callers append them to their import notes.
    QStringList notes;
};

// The workbook's first tab (its first visible worksheet, found through the workbook's relationships) as rows
// of the texts the cells show; cells that share a string share its storage. A package without a workbook part
// is read from its first worksheet part in text order. Fails with "No sheet found in this spreadsheet.",
// "This spreadsheet's first sheet is missing from the file.", "This spreadsheet's first sheet points outside
// the file.", "This file is too large to import." or the ZIP reader's error unchanged.
Result<SheetRows> readRows(const QByteArray &package, const ZipArchive::ReadLimits &limits = {});

// A one-sheet workbook: text cells as shared strings (an empty text writes no cell), numbers as number
// cells. Never fails.
QByteArray write(const QList<Row> &rows);

// The letters of a 0-based column index: 0 -> "A", 25 -> "Z", 26 -> "AA", 16383 -> "XFD".
QString columnName(qint64 index);

} // namespace XLSX

// The event handler for one parsed part: the shared strings (sharedMode) or a worksheet, whose shared-string
// cells are looked up in lookup. Element names are compared as written, without namespace resolution.
class XLSXParser
{
public:
    XLSXParser(bool sharedMode, QStringList lookup, XLSX::CellFormats formats = {});

    // Which reader a parse may use: the byte scanner handles the plain UTF-8 XML that spreadsheet programs
    // write and hands anything else to the XML stream reader; StreamOnly skips the scanner (for comparing).
    enum class Path { Auto, StreamOnly };

    // Feeds the whole part through the XML reader. False when the XML is damaged: what was read before
    // the damage stays in the results.
    bool parse(const QByteArray &xml, Path path = Path::Auto);

    // Shared mode: one text per string item, in document order.
    const QStringList &shared() const { return m_shared; }
    // Worksheet mode: row 1 first, each row holding columns A .. its last cell (missing cells are empty).
    // False when filling in the empty cells would pass kMaxCells.
    bool takeRows(QList<QStringList> &rows);
    // Worksheet mode, once takeRows has run: the formula cells of those rows that hold no saved value.
    const QList<XLSX::CellPosition> &unsavedFormulas() const { return m_unsavedFormulas; }
    // More than kMaxCells strings or cells were met; parsing stopped there.
    bool tooLarge() const { return m_tooLarge; }
    // Some text was longer than kMaxTextLength and was cut.
    bool cut() const { return m_cut; }

private:
    enum class Tag { Other, Si, C, T, V, F };
    struct CellEntry
    {
        qint64 key; // (row - 1) * kMaxColumns + column - 1
        QString text;
        bool unsavedFormula;
    };

    static Tag tagNamed(QByteArrayView name);
    bool parseStream(const QByteArray &xml);
    bool parseBytes(const QByteArray &xml);
    void reset();
    bool appendText(const char *p, const char *end);
    void keepWithinLimit(QString &text);

    void startCell(QStringView ref, QStringView type, QStringView style);
    void startCell(QByteArrayView ref, QByteArrayView type, QByteArrayView style);
    template <typename View>
    void readReference(View ref);
    template <typename View>
    void readType(View type, View style);
    void startElement(Tag tag);
    void characters(QStringView text);
    void endElement(Tag tag);
    void endCell();

    bool m_sharedMode;
    QStringList m_lookup;
    QStringList m_shared;
    // Cells in document order; sorted (later ones winning) only if they came out of order.
    std::vector<CellEntry> m_entries;
    bool m_ordered = true;
    QSet<qint64> m_keys; // only once out of order
    qint64 m_cellCount = 0;
    bool m_tooLarge = false;
    QString m_buf;
    bool m_capturing = false;
    QString m_si;
    qint64 m_cellRow = 0;
    qint64 m_cellColumn = 0;
    bool m_cellOutside = false;
    enum class CellType { Number, Shared, Boolean, Text };
    CellType m_cellType = CellType::Number;
    qint64 m_cellStyle = 0;
    bool m_cellFormula = false;
    bool m_cellValue = false; // a <v> was met
    QList<XLSX::CellPosition> m_unsavedFormulas;
    XLSX::CellFormats m_formats;
    QString m_val;
    bool m_cut = false;
};
