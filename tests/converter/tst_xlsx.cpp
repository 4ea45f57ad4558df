/*
 * Checks the spreadsheet writer, the reader and the number formatting from several sides: exact
 * bytes, openpyxl as a second reader, fixture files from other programs, and small packages
 * assembled in memory. The crafted cases pass XML fragments through the package helpers into
 * XLSX::readRows and compare rows, notes or the error text. The reader's two parsing paths are
 * also run against each other on the same bytes. Tests whose name has a partner ending in _data
 * run once for each table row that partner fills in. The tests share constants and helpers but no
 * changing state, so their order does not matter.
 */
#include "XLSX.h"

#include "ImportDispatch.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using Rows = QList<QStringList>;

namespace {

// Used in two roles: it heads the parts crafted for the reader, and writesTheFixedSheetAndStrings
// expects it byte for byte at the start of what the writer produces. A change here therefore
// alters test input and expected output together.
const QByteArray kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
// The writer must declare this namespace, while the crafted reader parts mostly carry none or a
// made-up one. The reader cases thus also show that cells are found without it.
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// One message covers separate limits: a grid with too many cells, parts that unpack too large, and
// a part whose declared size is too large. A test that expects it cannot tell by the text which
// limit was hit, so each one stays well inside the others.
const QString kTooLarge = QStringLiteral("This file is too large to import.");
// The number is spelled out here, whereas cutsLongTexts takes its lengths from
// XLSX::kMaxTextLength. If the limit and the note's wording change, this text has to be changed by
// hand.
const QString kCutNote = QStringLiteral("Some cells held more than 4096 characters; only their first 4096 were read.");

// A package holding the given parts, for reader cases the outside tools cannot make.
QByteArray package(const ZipArchive::EntryList &parts)
{
    // Nothing is added to the given parts, so a package has no content types and no workbook
    // unless the caller lists them. That is enough for XLSX::readRows, which is what the crafted
    // packages are for.
    return ZipArchive::write(parts);
}

// Wraps raw cell markup as the first sheet of a package without a workbook part, so the reader has
// to find the sheet by its part name. The markup is inserted as it stands; callers may pass broken
// XML on purpose.
QByteArray sheetPackage(const QByteArray &sheetData, const QByteArray &shared = {})
{
    ZipArchive::EntryList parts{{QStringLiteral("xl/worksheets/sheet1.xml"),
                                 kDeclaration + "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    // With no shared strings the part is left out altogether, which is a different case for the
    // reader than a part holding an empty table.
    if (!shared.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), kDeclaration + "<sst>" + shared + "</sst>"});
    return package(parts);
}

QString fixture(const char *name)
{
    // XLSX_FIXTURES must expand to a string literal, because it is joined with the slash at
    // compile time.
    return QStringLiteral(XLSX_FIXTURES "/") + QLatin1String(name);
}

// Serves both as the namespace of the r:id attribute in the workbook and as the prefix of
// relationship types, so the two stay in step.
const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// A workbook whose tabs and relationships are given: sheets as <sheet> elements, relationships as
// <Relationship> elements of the workbook's relationships part, and the parts they may point to.
QByteArray workbookPackage(const QByteArray &sheets, const QByteArray &relationships, ZipArchive::EntryList parts)
{
    const QByteArray rels = kRelationships.toUtf8();
    // Callers write REL/ as a short form: REL/worksheet becomes the relationships prefix followed
    // by /worksheet. The replacement covers the whole text, so a Target must not contain REL/
    // itself. It works on a copy because replace changes the array in place and the parameter is
    // const.
    const QByteArray relsPart = kDeclaration + "<Relationships>"
                                + QByteArray(relationships).replace("REL/", QByteArray(rels + "/")) + "</Relationships>";
    const QByteArray workbook =
        kDeclaration + "<workbook xmlns:r=\"" + rels + "\"><sheets>" + sheets + "</sheets></workbook>";
    // Prepending the relationships first and the workbook second leaves the workbook at the front,
    // then its relationships, then the caller's parts.
    parts.prepend(qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"), relsPart));
    parts.prepend(qMakePair(QStringLiteral("xl/workbook.xml"), workbook));
    return package(parts);
}

// The text sits in A1 as an inline string, so the sheet needs no shared strings part. It is not
// escaped, so pass only text that is already valid XML.
QPair<QString, QByteArray> namedSheet(const QString &part, const char *text)
{
    return {part, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(text)
                      + "</t></is></c></row></sheetData></worksheet>"};
}

// openpyxl is an outside judge here: without it the test must fail, not pass quietly.
bool haveOpenpyxl()
{
    // The import runs in a separate Python process, and a missing module shows up as a non-zero
    // exit code. Tests that need openpyxl check this first so that the failure names the missing
    // package instead of a puzzling script error.
    return runPython(QStringLiteral("import openpyxl")).exitCode == 0;
}

} // namespace

// Qt Test finds the tests through the private slots, so a helper that is not a test belongs in the
// unnamed namespace above and not among them. The class has no fields; anything a test needs is
// built inside it.
class Tst_xlsx : public QObject
{
    Q_OBJECT

private slots:
    void columnNames_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("A") << qint64(0) << QStringLiteral("A");
        QTest::newRow("Z") << qint64(25) << QStringLiteral("Z");
        QTest::newRow("AA") << qint64(26) << QStringLiteral("AA");
        QTest::newRow("AZ") << qint64(51) << QStringLiteral("AZ");
        QTest::newRow("BA") << qint64(52) << QStringLiteral("BA");
        // Column letters count like base 26 without a zero digit. There are 26 one-letter names
        // and 26 × 26 = 676 two-letter ones, 702 in all, so index 701 is the last two-letter name
        // and 702 starts the three-letter ones.
        QTest::newRow("ZZ") << qint64(701) << QStringLiteral("ZZ");
        QTest::newRow("AAA") << qint64(702) << QStringLiteral("AAA");
        // The last column of the sheet grid: X, F and D are 24, 6 and 4, and 24 × 676 + 6 × 26 + 4
        // = 16384, which is index 16383 when counting from zero.
        QTest::newRow("XFD") << qint64(16383) << QStringLiteral("XFD");
    }

    void columnNames()
    {
        QFETCH(qint64, index);
        QFETCH(QString, name);
        QCOMPARE(XLSX::columnName(index), name);
    }

    void writesTheFixedSheetAndStrings()
    {
        // The three rows hold one case each: an empty text at the end of a row, a row with no
        // cells, and a text used before next to one full of characters that XML treats specially.
        const QByteArray xlsx = XLSX::write({
            {XLSX::Cell::num(1), XLSX::Cell::text(QStringLiteral("x")), XLSX::Cell::text(QString())},
            {},
            {XLSX::Cell::text(QStringLiteral("x")), XLSX::Cell::text(QStringLiteral("y&<>\"'"))},
        });
        const auto parts = ZipArchive::read(xlsx);
        QVERIFY(parts.ok());
        // The whole part is compared, so attribute order counts too. The empty text in C1 yields
        // no cell at all, while the empty second row is still written. Both uses of x point to
        // string 0, and y, the next new text, gets 1.
        QCOMPARE(parts.value().value(QStringLiteral("xl/worksheets/sheet1.xml")),
                 kDeclaration + "<worksheet xmlns=\"" + kMain
                     + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                       "<row r=\"2\"></row><row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c>"
                       "<c r=\"B3\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>");
        // Strings appear in order of first use, which is what makes the indices in the sheet
        // right. The double quote is escaped but the apostrophe is not, and the space attribute
        // keeps leading and trailing blanks from being dropped by readers.
        QCOMPARE(parts.value().value(QStringLiteral("xl/sharedStrings.xml")),
                 kDeclaration + "<sst xmlns=\"" + kMain
                     + "\" count=\"2\" uniqueCount=\"2\"><si><t xml:space=\"preserve\">x</t></si>"
                       "<si><t xml:space=\"preserve\">y&amp;&lt;&gt;&quot;'</t></si></sst>");
    }

    // openpyxl reads our package: part order, the workbook wiring and the exact cells.
    void openpyxlReadsOurWorkbook()
    {
        QVERIFY2(haveOpenpyxl(), "python3-openpyxl is missing: run scripts/install-deps");

        // The two empty rows have different uses: the first stays blank to check that a gap keeps
        // later rows in place, the second holds the place for the wide row filled in below.
        QList<XLSX::Row> rows{
            {XLSX::Cell::num(1), XLSX::Cell::text(QStringLiteral("Question")), XLSX::Cell::text(QString()),
             XLSX::Cell::text(QStringLiteral("a&b <c> \"d\" 'e'")), XLSX::Cell::num(-20)},
            {},
            {},
            {XLSX::Cell::text(QStringLiteral("  padded  ")), XLSX::Cell::text(QStringLiteral("line1\nline2")),
             XLSX::Cell::text(QStringLiteral("emoji 😀 ñ")), XLSX::Cell::text(QStringLiteral("bell\x01 end")),
             // Two- and three-byte UTF-8 with nothing to escape; a text that escapes to six times its length.
             XLSX::Cell::text(QStringLiteral("ñ 中 €\uFFFD")), XLSX::Cell::text(QString(1000, u'"'))},
        };
        XLSX::Row wide;
        // Thirty cells run past Z, so k from 26 to 29 lands in AA to AD. The last one repeats the
        // text already in B1, which checks that a shared string still resolves from another row.
        for (int k = 0; k < 30; ++k)
            wide.append(XLSX::Cell::text(k == 29 ? QStringLiteral("Question") : QStringLiteral("c%1").arg(k)));
        // Index 2 is sheet row 3, which is why the expected references below end in 3.
        rows[2] = wide;

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
        QVERIFY(writeFile(path, XLSX::write(rows)));
        // The script reports the archive's part names in stored order, the sheet names, and each
        // cell that has a value together with its reference. Cells without a value are skipped, so
        // a misplaced cell shows up by its reference and not by counting blanks.
        const auto r = runPython(QStringLiteral(R"PY(
import sys, json, zipfile, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(json.dumps({'parts': zipfile.ZipFile(sys.argv[1]).namelist(), 'sheets': wb.sheetnames,
    'cells': [[c.coordinate, c.value] for row in ws.iter_rows() for c in row if c.value is not None]}))
)PY"),
                                 {path});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject out = QJsonDocument::fromJson(r.out).object();
        // Arrays compare element by element, so a part that moves within the archive fails here
        // just as a missing one does.
        QCOMPARE(out.value(QStringLiteral("parts")).toArray(),
                 (QJsonArray{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}));
        QCOMPARE(out.value(QStringLiteral("sheets")).toArray(), QJsonArray{"Sheet1"});

        // C1 is absent because the writer leaves out an empty text. The numbers must come back as
        // JSON numbers, so 1 stored as the text "1" would not match.
        QJsonArray expected{QJsonArray{"A1", 1}, QJsonArray{"B1", "Question"},
                            QJsonArray{"D1", "a&b <c> \"d\" 'e'"}, QJsonArray{"E1", -20}};
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (int k = 0; k < 30; ++k) {
            // Rebuilds the reference without calling XLSX::columnName, so an error there cannot
            // hide itself: k = 25 gives Z3, k = 26 gives AA3 and k = 29 gives AD3.
            const QString ref = (k < 26 ? QString(letters[k]) : QStringLiteral("A") + letters[k - 26]) + u'3';
            expected.append(QJsonArray{ref, k == 29 ? QStringLiteral("Question") : QStringLiteral("c%1").arg(k)});
        }
        expected.append(QJsonArray{"A4", "  padded  "});
        expected.append(QJsonArray{"B4", "line1\nline2"});
        expected.append(QJsonArray{"C4", QStringLiteral("emoji 😀 ñ")});
        expected.append(QJsonArray{"D4", "bell end"}); // XML cannot carry U+0001
        expected.append(QJsonArray{"E4", QStringLiteral("ñ 中 €\uFFFD")});
        expected.append(QJsonArray{"F4", QString(1000, u'"')});
        QCOMPARE(out.value(QStringLiteral("cells")).toArray(), expected);
    }

    // A workbook saved by openpyxl (shared strings, numbers, gaps, header on row 3), repacked by python's
    // zipfile with DEFLATE and one cell turned into an inline string.
    void readsOpenpyxlWorkbook()
    {
        QVERIFY2(haveOpenpyxl(), "python3-openpyxl is missing: run scripts/install-deps");

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("theirs.xlsx"));
        // openpyxl saves to a temporary name, and the parts are then copied one by one into a
        // compressed archive at the real path. The assertion stops the script if A7 was not
        // replaced exactly once; otherwise the inline string case could drop out unnoticed.
        const auto r = runPython(QStringLiteral(R"PY(
import sys, re, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws['A1'] = 'My quiz'
for col, v in zip('BCDEF', ['Question', 'Answer 1', 'Answer 2', 'Time limit', 'Correct']):
    ws[col + '3'] = v
for col, v in zip('BCDEF', ['What is 2+2?', '4', 5, 20, 1]):
    ws[col + '4'] = v
ws['B5'] = 'Answer 1'
ws['E5'] = 1.5
ws['F5'] = '1,2'
ws['A7'] = 'later'
wb.create_sheet('Other')['A1'] = 'not read'
wb.save(sys.argv[1] + '.tmp')
src = zipfile.ZipFile(sys.argv[1] + '.tmp')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:
    for info in src.infolist():
        data = src.read(info)
        if info.filename == 'xl/worksheets/sheet1.xml':
            data, n = re.subn(rb'<c r="A7"[^>]*>.*?</c>',
                              '<c r="A7" t="inlineStr"><is><t>inline \u00f1 \U0001F600</t></is></c>'.encode(), data)
            assert n == 1, data
        out.writestr(info.filename, data)
)PY"),
                                 {path});
        QVERIFY2(r.exitCode == 0, r.err.constData());

        const auto read = XLSX::readRows(readFile(path));
        QVERIFY(read.ok());
        // List positions are grid positions: index 0 is column A or row 1. Gaps before a filled
        // cell become empty strings, a row ends at its last filled cell, and blank rows 2 and 6
        // stay as empty lists so that later rows keep their numbers. Numbers come back as text,
        // and the second sheet contributes nothing.
        QCOMPARE(read.value().rows,
                 (Rows{{QStringLiteral("My quiz")},
                       {},
                       {QString(), QStringLiteral("Question"), QStringLiteral("Answer 1"), QStringLiteral("Answer 2"),
                        QStringLiteral("Time limit"), QStringLiteral("Correct")},
                       {QString(), QStringLiteral("What is 2+2?"), QStringLiteral("4"), QStringLiteral("5"),
                        QStringLiteral("20"), QStringLiteral("1")},
                       {QString(), QStringLiteral("Answer 1"), QString(), QString(), QStringLiteral("1.5"),
                        QStringLiteral("1,2")},
                       {},
                       {QStringLiteral("inline ñ 😀")}}));
        QVERIFY(read.value().notes.isEmpty());
    }

    // The damaged column only decides whether a note is expected. Reading succeeds in each of
    // these cases, so the rows column holds what must survive even when the XML breaks off.
    void readsCraftedSheets_data()
    {
        QTest::addColumn<QByteArray>("xlsx");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<bool>("damaged");

        // Neither row 1 nor columns A and C exist in the markup; the reader has to fill them in
        // from the references B2 and D2.
        QTest::newRow("sparse cells") << sheetPackage(R"(<row r="2"><c r="B2"><v>b</v></c><c r="D2"><v>d</v></c></row>)")
                                      << Rows{{}, {QString(), "b", QString(), "d"}} << false;
        // Each text run inside one string is joined, the phonetic one included: "Hel", "lo " and
        // "x" give "Hello x". The formula cell shows its saved value, not the formula.
        QTest::newRow("rich text, phonetic run, inline string, 1.0 shown as 1")
            << sheetPackage(R"(<row><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>in</t><t>line</t></is></c>)"
                            R"(<c r="C1"><v>1.0</v></c><c r="D1" t="str"><f>A1</f><v>calc</v></c></row>)",
                            R"(<si><r><t>Hel</t></r><r><t xml:space="preserve">lo </t></r><rPh><t>x</t></rPh></si>)")
            << Rows{{"Hello x", "inline", "1", "calc"}} << false;
        // The table has one string, so only index 0 is valid. An index past the end, a negative
        // one and one with a leading blank each give an empty cell, which still holds its place so
        // that D1 remains the fourth value.
        QTest::newRow("bad shared-string indices")
            << sheetPackage(R"(<c r="A1" t="s"><v>1</v></c><c r="B1" t="s"><v>-1</v></c><c r="C1" t="s"><v> 0</v></c>)"
                            R"(<c r="D1" t="s"><v>0</v></c>)",
                            "<si><t>only</t></si>")
            << Rows{{QString(), QString(), QString(), "only"}} << false;
        // A reference needs capital letters and a row from 1 to 1048576, with columns up to XFD.
        // Dollar signs are accepted, so $B$1 is first stored as B1 and then replaced by the later
        // B1. Only column B is filled, which leaves an empty string for A.
        QTest::newRow("unreadable references are dropped")
            << sheetPackage(R"(<c><v>none</v></c><c r="b2"><v>small</v></c><c r="A0"><v>row 0</v></c>)"
                            R"(<c r="1"><v>no column</v></c><c r="A99999999999999999999999"><v>overflow</v></c>)"
                            R"(<c r="XFE1"><v>past XFD</v></c><c r="A1048577"><v>past the last row</v></c>)"
                            R"(<c r="$B$1"><v>kept</v></c><c r="B1"><v>replaced</v></c>)")
            << Rows{{QString(), "replaced"}} << false;
        // The row number fits a 64-bit integer but lies far past the last row. The cell is dropped
        // before the grid could grow to reach it, so the result is an empty sheet and not an
        // error.
        QTest::newRow("one huge reference") << sheetPackage(R"(<c r="A9000000000000"><v>x</v></c>)") << Rows{}
                                            << false;
        // The part ends inside the closing tag of B1. Its value was already complete, yet the cell
        // is not kept, because a cell counts only once its own end has been read.
        QTest::newRow("damaged sheet keeps what came first")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"),
                         R"(<worksheet><sheetData><row><c r="A1"><v>ok</v></c><c r="B1"><v>lost</v></)"}})
            << Rows{{"ok"}} << true;
        QTest::newRow("mismatched tags")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"), R"(<a><c r="A1"><v>ok</v></c><b></a>)"}})
            << Rows{{"ok"}} << true;
        // Damage in the string table is reported like damage in the sheet, but strings finished
        // before it stay usable, so index 0 still resolves.
        QTest::newRow("damaged shared strings")
            << sheetPackage(R"(<c r="A1" t="s"><v>0</v></c>)", "<si><t>first</t></si><si><t>")
            << Rows{{"first"}} << true;
        // Each entity stands for ten of the one before it, so l9 would unfold to 10^9 copies of
        // three letters, about 3 GB of text, from a part of a few hundred bytes. The reader has to
        // stop at it and still return A1, which came earlier.
        QByteArray laughs = R"(<!DOCTYPE w [<!ENTITY l0 "lol">)";
        for (int i = 1; i <= 9; ++i)
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \""
                      + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        laughs += R"(]><w><c r="A1"><v>ok</v></c><c r="A2"><v>&l9;</v></c></w>)";
        QTest::newRow("entity expansion bomb")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"), laughs}}) << Rows{{"ok"}} << true;
        // The markup is well formed but opens 1 << 20, or 1048576, elements inside one another.
        // The reader gives up at a depth limit and reports damage, so A1 is kept and A2, which
        // follows the nesting, is lost.
        QByteArray deep = R"(<w><c r="A1"><v>ok</v></c>)" + QByteArray("<x>").repeated(1 << 20)
                          + QByteArray("</x>").repeated(1 << 20) + R"(<c r="A2"><v>lost</v></c></w>)";
        QTest::newRow("nested too deep") << package({{QStringLiteral("xl/worksheets/sheet1.xml"), deep}})
                                         << Rows{{"ok"}} << true;
        // The leading comment makes the byte scanner hand the part to the stream reader, so the
        // depth limit is checked on that path as well.
        QTest::newRow("nested too deep, stream reader")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"), "<!-- c -->" + deep}}) << Rows{{"ok"}} << true;
        // Without a workbook part the first sheet is chosen by comparing part names as text, where
        // "sheet10" precedes "sheet2" because 1 sorts before 2. The relationships file contains a
        // sheet's name but must not be taken for a sheet.
        QTest::newRow("sheet10 sorts before sheet2")
            << package({{QStringLiteral("xl/worksheets/sheet2.xml"), R"(<c r="A1"><v>two</v></c>)"},
                        {QStringLiteral("xl/worksheets/sheet10.xml"), R"(<c r="A1"><v>ten</v></c>)"},
                        {QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), "<x/>"}})
            << Rows{{"ten"}} << false;
    }

    void readsCraftedSheets()
    {
        QFETCH(QByteArray, xlsx);
        QFETCH(Rows, rows);
        QFETCH(bool, damaged);
        const auto read = XLSX::readRows(xlsx);
        QVERIFY(read.ok());
        QCOMPARE(read.value().rows, rows);
        // The full list of notes is compared, so one instance of damage must give exactly one
        // note, and an undamaged sheet must give none.
        QCOMPARE(read.value().notes,
                 damaged ? QStringList{QStringLiteral(
                               "This spreadsheet is damaged; only the cells before the damage were read.")}
                         : QStringList());
    }

    // A formula's saved value is read; one never saved reads as empty and is listed, so that a reader can
    // tell it from a cell left empty. An empty saved value is an empty text only in a text ("str") cell.
    void unsavedFormulas_data()
    {
        QTest::addColumn<QByteArray>("xlsx");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("unsaved");

        // A1, D1, B3, C3 and D3 have a formula but no usable saved value. C1 is a text cell with
        // an empty saved value, which counts as saved; B3 is the same type without any value
        // element, which does not. A3 has an empty value but no formula, so it is simply empty.
        const QByteArray cells = R"(<row r="1"><c r="A1"><f>1+1</f><v></v></c><c r="B1"><f>1+1</f><v>2</v></c>)"
                                 R"(<c r="C1" t="str"><f>""</f><v></v></c><c r="D1" t="b"><f>TRUE()</f></c></row>)"
                                 R"(<row r="3"><c r="A3"><v></v></c><c r="B3" t="str"><f>A1</f></c>)"
                                 R"(<c r="C3"><f t="shared" ref="C3:C4" si="0"/><v/></c><c r="D3" t="s"><f>X</f></c></row>)";
        // Cells that read as empty still take up their place here, so the first and third rows are
        // four values long even though their ends are blank.
        const Rows rows{{QString(), "2", QString(), QString()}, {}, {QString(), QString(), QString(), QString()}};
        const QStringList unsaved{"A1", "D1", "B3", "C3", "D3"};
        QTest::newRow("byte scanner") << sheetPackage(cells) << rows << unsaved;
        QTest::newRow("stream reader")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"),
                         "<!-- c --><worksheet><sheetData>" + cells + "</sheetData></worksheet>"}})
            << rows << unsaved;
        // Order decides in both directions. A1 is a formula first and a value later, so it ends as
        // x and is not listed. B2 is a value first and an unsaved formula later, so y disappears
        // and B2 is listed.
        QTest::newRow("a repeated reference keeps the last cell")
            << sheetPackage(R"(<c r="B2"><v>y</v></c><c r="A1"><f>1</f></c><c r="A1"><v>x</v></c><c r="B2"><f>1</f></c>)")
            << Rows{{"x"}, {QString(), QString()}} << QStringList{"B2"};
    }

    void unsavedFormulas()
    {
        QFETCH(QByteArray, xlsx);
        QFETCH(Rows, rows);
        QFETCH(QStringList, unsaved);
        const auto read = XLSX::readRows(xlsx);
        QVERIFY_OK(read);
        QCOMPARE(read.value().rows, rows);
        QStringList names;
        // Cell positions count from zero, while references count rows from one: column 0 and row 0
        // is A1.
        for (const XLSX::CellPosition &cell : read.value().unsavedFormulas)
            names.append(XLSX::columnName(cell.column) + QString::number(cell.row + 1));
        QCOMPARE(names, unsaved);
        QVERIFY(read.value().notes.isEmpty());
    }

    // The byte scanner and the XML stream reader must agree on every part, damaged or not: the scanner
    // either reads it alike or hands it over.
    void scannerMatchesStreamReader_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("sharedMode");

        // One part gathers the ordinary variations: both kinds of quotes, named and numeric
        // references, characters outside ASCII, a line break within a value, a self-closing cell,
        // a cell after one further right, and a cell given twice.
        const QByteArray sheet = kDeclaration + R"(<worksheet xmlns="m" xmlns:x14ac="x"><sheetData>)"
                                 R"(<row r="1" x14ac:dyDescent="0.25"><c r="A1" t="s"><v>1</v></c><c r='B1' ><v>2.5</v></c>)"
                                 R"(<c r="C1" t="inlineStr"><is><t>a &amp; b &lt;&gt;&quot;&apos; &#65;&#x1F600; ñ 😀</t></is></c>)"
                                 R"(<c r="D1" s="3"/><c r="E1"><v>
 spaced </v></c></row><row r="3"><c r="B3"><v>x</v></c><c r="A3"><v>back</v></c><c r="B3"><v>again</v></c>)"
                                 "</row></sheetData></worksheet>\n";
        const QByteArray shared = kDeclaration + R"(<sst count="2"><si><t xml:space="preserve"> one </t></si>)"
                                  R"(<si><r><rPr><b/></rPr><t>t&#x77;o</t></r><rPh sb="0"><t>ph</t></rPh></si></sst>)";
        QTest::newRow("sheet") << sheet << false;
        QTest::newRow("shared") << shared << true;
        // These cases are for agreement between the two paths, so no expected rows are given. In
        // the nesting pair, the root plus 255 inner elements makes 256 levels, and one more empty
        // element inside makes 257. The invalid UTF-8 literal is split after \xC3 because a hex
        // escape also takes in following hex digits, and b is one.
        const QList<QPair<const char *, QByteArray>> odd = {
            {"no declaration", "<w><c r=\"A1\"><v>1</v></c></w>"},
            {"declaration variants", "<?xml version='1.0' encoding='utf-8'?><w><c r=\"A1\"><v>1</v></c></w>"},
            {"declaration without version", "<?xml encoding=\"UTF-8\"?><w/>"},
            {"other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><w><c r=\"A1\"><v>\xE9</v></c></w>"},
            {"byte-order mark", "\xEF\xBB\xBF<w><c r=\"A1\"><v>1</v></c></w>"},
            {"comment and instruction", "<w><!-- c --><?pi x?><c r=\"A1\"><v>1</v></c></w>"},
            {"CDATA", "<w><c r=\"A1\"><v><![CDATA[<b>&]]></v></c></w>"},
            {"DOCTYPE entity", "<!DOCTYPE w [<!ENTITY e \"E\">]><w><c r=\"A1\"><v>&e;</v></c></w>"},
            {"unknown entity", "<w><c r=\"A1\"><v>&nbsp;</v></c></w>"},
            {"bad character reference", "<w><c r=\"A1\"><v>&#1;</v></c><c r=\"A2\"><v>&#xD800;</v></c></w>"},
            {"carriage returns", "<w>\r\n<c r=\"A1\"><v>a\r\nb\rc</v></c></w>"},
            {"control character", "<w><c r=\"A1\"><v>a\x01b</v></c></w>"},
            {"invalid UTF-8", "<w><c r=\"A1\"><v>a\xC3" "b</v></c></w>"},
            {"reference in attribute", "<w><c r=\"&#65;1\" t=\"s\"><v>0</v></c><c r=\"B&#10;1\"><v>n</v></c></w>"},
            {"white space in attribute", "<w><c r=\" A1\"><v>1</v></c><c r=\"B\t1\" t=\"s \"><v>0</v></c></w>"},
            {"duplicate attribute", "<w><c r=\"A1\" r=\"B1\"><v>1</v></c></w>"},
            {"attribute without space", "<w><c r=\"A1\"t=\"s\"><v>0</v></c></w>"},
            {"prefixed names", "<x:w xmlns:x=\"m\"><x:c r=\"A1\"><x:v>1</x:v></x:c><c r=\"A2\"><v>2</v></c></x:w>"},
            {"odd names", "<w><a:b:c/><_1 a-b.c=\"1\"/><c r=\"A1\"><v>1</v></c></w>"},
            {"end of CDATA in text", "<w><c r=\"A1\"><v>a]]>b</v></c></w>"},
            {"lone angle in attribute", "<w><c r=\"A1\" q=\"a<b\"><v>1</v></c></w>"},
            {"two roots", "<w><c r=\"A1\"><v>1</v></c></w><w/>"},
            {"text after the root", "<w><c r=\"A1\"><v>1</v></c></w>x"},
            {"nested cells and values", "<w><c r=\"A1\"><v>1<t>2</t>3</v><c r=\"B1\" t=\"s\"/></c></w>"},
            {"non-characters", "<w><c r=\"A1\"><v>\xEF\xBF\xBF</v></c></w>"},
            {"nested 256 deep", "<w><c r=\"A1\"><v>1</v></c>" + QByteArray("<x>").repeated(255)
                                    + QByteArray("</x>").repeated(255) + "<c r=\"A2\"><v>2</v></c></w>"},
            {"nested 257 deep", "<w><c r=\"A1\"><v>1</v></c>" + QByteArray("<x>").repeated(255) + "<x/>"
                                    + QByteArray("</x>").repeated(255) + "<c r=\"A2\"><v>2</v></c></w>"},
            {"empty", ""},
        };
        for (const auto &[name, xml] : odd) {
            QTest::addRow("%s (sheet)", name) << xml << false;
            // Turning cells into string items lets the same odd markup run in shared mode, where
            // it would otherwise hold no strings. Prefixed cells such as x:c do not match the
            // replacement and stay as they are.
            QTest::addRow("%s (shared)", name) << QByteArray(xml).replace("<c ", "<si ").replace("</c>", "</si>")
                                              << true;
        }
    }

    void scannerMatchesStreamReader()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, sharedMode);
        // Gives index 0 and 1 distinct texts, so that a path resolving the wrong index cannot
        // match the other by chance.
        const QStringList lookup{QStringLiteral("zero"), QStringLiteral("one")};
        const auto compare = [&](const QByteArray &part) {
            // A parser keeps the rows, strings and flags it has gathered, so each part needs a new
            // pair. Reusing one would carry results from an earlier cut into the next comparison.
            XLSXParser fast(sharedMode, lookup);
            XLSXParser slow(sharedMode, lookup);
            const bool fastOk = fast.parse(part);
            const bool slowOk = slow.parse(part, XLSXParser::Path::StreamOnly);
            QList<QStringList> fastRows;
            QList<QStringList> slowRows;
            // Rows, strings and return values are compared even if parsing failed, since the cells
            // read before the damage reach the user too. A scanner that notices damage earlier or
            // later than the stream reader therefore fails here.
            QCOMPARE(fast.takeRows(fastRows), slow.takeRows(slowRows));
            QCOMPARE(fastOk, slowOk);
            QCOMPARE(fast.shared(), slow.shared());
            QCOMPARE(fastRows, slowRows);
        };
        compare(xml);
        // A failing QCOMPARE inside the lambda leaves only the lambda, so the test has to ask
        // whether it failed and return by itself.
        if (QTest::currentTestFailed())
            return;
        // Every cut of the part is damage somewhere.
        for (qsizetype n = 0; n < xml.size(); ++n) {
            compare(xml.left(n));
            // Stopping at the first bad cut avoids one failure for each remaining length. The
            // printed length tells where to cut the part to see the difference again.
            if (QTest::currentTestFailed()) {
                qWarning("cut at %lld", qlonglong(n));
                return;
            }
        }
    }

    void gridLimits()
    {
        // The very last cell of a spreadsheet still reads.
        auto read = XLSX::readRows(sheetPackage(R"(<c r="XFD1048576"><v>last</v></c>)"));
        QVERIFY(read.ok());
        // The cell sits at zero-based row 1048575 and column 16383, so both sizes are one more
        // than that. Reaching it takes a full list of rows, which the grid limit must still allow.
        QCOMPARE(read.value().rows.size(), qsizetype(1048576));
        QCOMPARE(read.value().rows.last().size(), qsizetype(16384));
        QCOMPARE(read.value().rows.last().last(), QStringLiteral("last"));

        // A few far-right cells would fill in millions of empty ones.
        QByteArray far;
        // Each reference is valid by itself, but 100 rows of 16384 columns make 1638400 cells for
        // 100 short texts. The limit has to count the filled-in blanks and not just the cells
        // present in the file.
        for (int r = 1; r <= 100; ++r)
            far += "<c r=\"XFD" + QByteArray::number(r) + "\"><v>x</v></c>";
        read = XLSX::readRows(sheetPackage(far));
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), kTooLarge);
    }

    // A text is cut to kMaxTextLength while it is read, never splitting a surrogate pair, and the cells
    // showing one shared string share its storage, however long it was.
    void cutsLongTexts()
    {
        const qsizetype max = XLSX::kMaxTextLength;
        const QByteArray huge = QByteArray(" Paris ").repeated(3 << 20); // 21 MB
        const QByteArray pair = "\xF0\x9F\x98\x80";                      // one character, two UTF-16 units
        QByteArray cells;
        // So many cells on one long string would be very costly if each had its own copy, which is
        // why the storage is checked further down.
        for (int r = 1; r <= 1500; ++r)
            cells += "<c r=\"A" + QByteArray::number(r) + "\" t=\"s\"><v>0</v></c>";
        // D1 spreads its text over two elements, with the first one already full, so the limit
        // must apply to the joined text. E1 leaves room for one UTF-16 unit while the emoji needs
        // two.
        cells += R"(<c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
                 R"(<c r="D1" t="inlineStr"><is><t>)" + QByteArray(max, 'a') + "</t><t>b</t></is></c>"
                 R"(<c r="E1"><v>)" + QByteArray(max - 1, 'v') + pair + "</v></c>";
        // String 0 is far too long, string 1 is exactly at the limit, and string 2 reaches it with
        // an emoji as its last two units, so that the ampersand after it must be dropped.
        const QByteArray shared = "<si><t>" + huge + "</t></si><si><t>" + QByteArray(max, 'x') + "</t></si>"
                                  "<si><t>" + QByteArray(max - 2, 'y') + pair + "</t><t>&amp;</t></si>";
        const auto read = XLSX::readRows(sheetPackage(cells, shared));
        QVERIFY(read.ok());
        const Rows &rows = read.value().rows;
        QCOMPARE(rows.size(), qsizetype(1500));
        QCOMPARE(rows.at(0).at(0), QString::fromLatin1(huge.left(max)));
        // This compares addresses, not contents: equal pointers mean that the strings use the same
        // buffer. Building a new string for each cell would keep the texts equal but fail here.
        for (const QStringList &row : rows)
            QCOMPARE(row.at(0).constData(), rows.at(0).at(0).constData());
        QCOMPARE(rows.at(0).at(1), QString(max, u'x')); // exactly at the limit: whole
        QCOMPARE(rows.at(0).at(2), QString(max - 2, u'y') + QString::fromUtf8(pair));
        QCOMPARE(rows.at(0).at(3), QString(max, u'a'));
        QCOMPARE(rows.at(0).at(4), QString(max - 1, u'v')); // the pair would pass the limit: left out
        // Several cells and strings were cut, yet the note appears once.
        QCOMPARE(read.value().notes, QStringList{kCutNote});

        // The XML stream reader cuts alike (a comment hands the parts to it).
        XLSXParser stream(true, {});
        XLSXParser scanner(true, {});
        const QByteArray part = "<sst>" + shared + "</sst>";
        // Both parsers must accept the part, because cutting a text is not damage. The cut is
        // reported by its own flag, checked below.
        QVERIFY(stream.parse("<!-- c -->" + part) && scanner.parse(part));
        QCOMPARE(stream.shared(), scanner.shared());
        QVERIFY(stream.cut() && scanner.cut());

        // A text of exactly the limit loses nothing, so it must not bring up the note; a check
        // that is off by one would.
        const QByteArray atLimit = "<si><t>" + QByteArray(max, 'x') + "</t></si>";
        const auto whole = XLSX::readRows(sheetPackage(R"(<c r="A1" t="s"><v>0</v></c>)", atLimit));
        QVERIFY(whole.ok());
        QVERIFY(whole.value().notes.isEmpty());
    }

    // Memory follows the file: the parts read (the shared strings and the first sheet only) may unpack to
    // a few times the package's size, or to a fixed floor.
    void refusesPartsFarLargerThanTheFile_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error"); // empty: reads

        // One string entry is 64 bytes: 7 for the opening tags, 5 for hello, 43 dots and 9 for the
        // closing tags. That makes the size of the part easy to steer, and such repetitive text
        // compresses to a very small file.
        const QString make = QStringLiteral(R"PY(
import sys, zipfile
sheet = b'<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>'
def strings(n):
    return b'<sst>' + (b'<si><t>hello' + b'.' * 43 + b'</t></si>') * n + b'</sst>'
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
%1
print('{}')
)PY");
        const qint64 floor = XLSX::kMaxPartsSize;
        // Ten entries more than fit the floor put the strings at least a few hundred bytes over
        // it. The count is filled into the inner text first, and the result then replaces the
        // placeholder in the script.
        QTest::newRow("shared strings past the floor")
            << make.arg(QStringLiteral("    z.writestr('xl/sharedStrings.xml', strings(%1))\n"
                                       "    z.writestr('xl/worksheets/sheet1.xml', sheet)")
                            .arg(floor / 64 + 10))
            << kTooLarge;
        // Ten entries fewer free 640 bytes, enough for the 11 bytes of the enclosing tags and the
        // 91 bytes of the sheet, which count towards the same total.
        QTest::newRow("shared strings below the floor")
            << make.arg(QStringLiteral("    z.writestr('xl/sharedStrings.xml', strings(%1))\n"
                                       "    z.writestr('xl/worksheets/sheet1.xml', sheet)")
                            .arg(floor / 64 - 10))
            << QString();
        // The second sheet alone is twice the floor and comes earlier in the archive than the
        // first. Reading succeeds only if the sheet is chosen by name and the other one is left
        // out of the total.
        QTest::newRow("a large second sheet is not read")
            << make.arg(QStringLiteral("    z.writestr('xl/sharedStrings.xml', strings(1))\n"
                                       "    z.writestr('xl/worksheets/sheet2.xml', b' ' * %1)\n"
                                       "    z.writestr('xl/worksheets/sheet1.xml', sheet)")
                            .arg(floor * 2))
            << QString();
    }

    void refusesPartsFarLargerThanTheFile()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.xlsx"));
        const auto made = runPython(script, {path});
        QVERIFY2(made.exitCode == 0, made.err.constData());
        const QByteArray xlsx = readFile(path);
        // Makes sure the fixed floor is the limit being tested. With a larger package, the
        // allowance that grows with the file would exceed the floor and the first case could be
        // read after all.
        QVERIFY(xlsx.size() < XLSX::kMaxPartsSize / XLSX::kMaxPartsPerPackageByte);
        const auto read = XLSX::readRows(xlsx);
        QCOMPARE(TestSupport::whyNot(read), error);
        // A successful read must also return the right text, so that skipping the strings part
        // would not pass as staying below the limit.
        if (read.ok())
            QCOMPARE(read.value().rows, (Rows{{QStringLiteral("hello") + QString(43, u'.')}}));
    }

    // A sheet claiming a huge size is refused from the directory, before anything is unpacked.
    void refusesAClaimedHugePart()
    {
        QByteArray xlsx = sheetPackage(R"(<c r="A1"><v>1</v></c>)");
        // The last record of a zip file without a comment is 22 bytes long and holds the
        // directory's offset at byte 16, which is 6 bytes before the end. The package has one
        // part, so its entry starts right at that offset.
        const qint64 directory = ZipArchive::readUInt32(xlsx.size() - 6, xlsx);
        // The uncompressed size takes up bytes 24 to 27 of a directory entry. All four get the
        // same value, so byte order does not matter, and the part now claims about 4 GB.
        for (int i = 0; i < 4; ++i)
            xlsx[directory + 24 + i] = char(0xF0); // uncompressed size 0xF0F0F0F0
        xlsx[directory + 10] = 8;                    // deflated
        const auto read = XLSX::readRows(xlsx);
        QVERIFY(!read.ok());
        // Reading the altered data would lead to some other error, so this exact message shows
        // that the declared size was checked first.
        QCOMPARE(read.error(), kTooLarge);
    }

    void showsNumbersAsFormatted_data()
    {
        QTest::addColumn<qint64>("builtIn"); // -1: the code
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("shown");

        // Each case gives either a built-in format number with an empty code, or -1 with a code.
        // The 1904 date system is off unless the last argument turns it on.
        const auto row = [](const char *name, qint64 id, const char *code, double value, const char *shown,
                            bool date1904 = false) {
            QTest::newRow(name) << id << QString::fromUtf8(code) << value << date1904 << QString::fromUtf8(shown);
        };
        // As a double the sum is 0.30000000000000004. Rounding to 15 significant digits gives 0.3,
        // and the same rule keeps all of 123456789.012345 below.
        row("general: 0.1+0.2 as spreadsheets show it", 0, "", 0.1 + 0.2, "0.3");
        row("general: shortest", 0, "", 1.5, "1.5");
        row("general: whole number", 0, "", 20, "20");
        row("general: a million in digits", 0, "", 1e6, "1000000");
        row("general: small", 0, "", 0.0001, "0.0001");
        row("general: negative", 0, "", -2.25, "-2.25");
        row("general: huge", 0, "", 1e20, "1e+20");
        row("general: 15 digits kept", 0, "", 123456789.012345, "123456789.012345");
        row("general: text format", 49, "", 7.5, "7.5");
        row("fixed 0.00", -1, "0.00", 1.5, "1.50");
        // The added last digit matters: the double closest to 2.675 lies slightly below it, so the
        // plain number would not be a clear case of rounding up.
        row("fixed 0.00 rounds", -1, "0.00", 2.675000001, "2.68");
        // Halves round away from zero, so 2.5 becomes 3; rounding to the nearest even number would
        // give 2.
        row("fixed 0", 1, "", 2.5, "3");
        // The grouping comma in the format is left out of the result, so the text stays readable
        // as a number.
        row("fixed #,##0.00", 4, "", 1234.5, "1234.50");
        // A # after the decimal point allows a digit without demanding it: 1.234 keeps two
        // decimals, while 1.5 in the next case gets no trailing zero.
        row("optional decimals", -1, "#,##0.0#", 1.234, "1.23");
        row("optional decimals dropped", -1, "0.0#", 1.5, "1.5");
        // The value rounds to zero, and a zero must not keep the minus sign.
        row("negative zero", -1, "0.00", -0.001, "0.00");
        row("percent 0%", 9, "", 0.5, "50%");
        row("percent 0.00%", 10, "", 0.125, "12.50%");
        row("percent with colour", -1, "[Red]0.0%", 0.25, "25.0%");
        row("scientific", 11, "", 12345, "1.23E+04");
        row("fraction shows the number", 12, "", 0.5, "0.5");
        // A format made of quoted words has no place for digits, so the number itself is shown.
        row("literal text only", -1, "\"TRUE\";\"TRUE\";\"FALSE\"", 1, "1");
        // Dates come out as year, month and day whatever order the format asks for. Day 25404 is
        // 165 days before 25569, which is 1970-01-01.
        row("date 14", 14, "", 25404, "1969-07-20");
        row("date code", -1, "yyyy\\-mm\\-dd", 45351, "2024-02-29");
        // The format shows no time, so the three quarters of a day are dropped and do not push the
        // date to the next day.
        row("date month names", 15, "", 25404.75, "1969-07-20");
        row("date and time 22", 22, "", 25404.8451388889, "1969-07-20 20:17");
        row("date and time with seconds", -1, "dd/mm/yyyy hh:mm:ss", 25404.8451388889, "1969-07-20 20:17:00");
        // The fraction is 86399.999 seconds, which rounds to a full 86400, so the carry must go
        // through minutes and hours into the date.
        row("date rounds to the second", -1, "yyyy-mm-dd hh:mm:ss", 25404.99999999, "1969-07-21 00:00:00");
        // The fraction is 73060 seconds of the day, which is 20 hours, 17 minutes and 40 seconds.
        row("time 21", 21, "", 0.845601851851852, "20:17:40");
        row("time 12-hour clock", 18, "", 0.75, "18:00");
        // 0.00125 of a day is 108 seconds.
        row("time minutes and seconds", 45, "", 0.00125, "01:48");
        // Brackets mean elapsed time that does not wrap at a full day or hour: 1.5 days are 36
        // hours, and an eighth of a day is 180 minutes in the next case.
        row("elapsed hours", 46, "", 1.5, "36:00:00");
        row("elapsed minutes", -1, "[mm]:ss", 0.125, "180:00");
        // The letter m can mean months or minutes. Without hours or seconds beside it, it is a
        // month, and the full date is shown even though the format leaves out the day.
        row("month, not minutes", -1, "mmm yyyy", 25404, "1969-07-20");
        row("locale prefix", -1, "[$-409]d\\-mmm\\-yy;@", 25404, "1969-07-20");
        row("1900: first day", 14, "", 1, "1900-01-01");
        row("1900: day before the false leap day", 14, "", 59, "1900-02-28");
        // Spreadsheets count a 29 February 1900 that did not exist. Day 60 must show it, and later
        // days are shifted by one, so an ordinary calendar calculation needs separate handling on
        // either side of it.
        row("1900: the false leap day", 14, "", 60, "1900-02-29");
        row("1900: after it", 14, "", 61, "1900-03-01");
        row("1900: day zero", 14, "", 0, "1900-01-00");
        row("1904: first day", 14, "", 0, "1904-01-01", true);
        // The two date systems are 1462 days apart, so the same day is 23942 here.
        row("1904: same day as 1900's 25404", 14, "", 25404 - 1462, "1969-07-20", true);
        // A value that no date can stand for falls back to the plain number, both below zero and
        // past the year 9999.
        row("negative date shows the number", 14, "", -1, "-1");
        row("date past 9999 shows the number", 14, "", 3e6, "3000000");
    }

    void showsNumbersAsFormatted()
    {
        QFETCH(qint64, builtIn);
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(bool, date1904);
        QFETCH(QString, shown);
        // Zero is a valid built-in number, which is why -1 marks the cases that go by their code.
        const XLSX::NumberFormat format = builtIn >= 0 ? XLSX::builtInFormat(builtIn) : XLSX::numberFormat(code);
        QCOMPARE(XLSX::shownNumber(value, format, date1904), shown);
    }

    // Sheets saved by LibreOffice Calc: a date, a date with time, a time, percentages, booleans, cached formula
    // results (a number, a text, an error) and a "0.00" number, in the 1900 and the 1904 date systems.
    void readsCellsAsLibreOfficeShowsThem_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("1900 dates") << fixture("values.xlsx");
        QTest::newRow("1904 dates") << fixture("values-1904.xlsx");
    }

    void readsCellsAsLibreOfficeShowsThem()
    {
        QFETCH(QString, path);
        const auto read = XLSX::readRows(readFile(path));
        QVERIFY_OK(read);
        const Rows &rows = read.value().rows;
        // Both workbooks must give the same rows although their stored day numbers differ, so a
        // date system that is ignored shows up in one of the two.
        QCOMPARE(rows.size(), qsizetype(5));
        QCOMPARE(rows.at(0), QStringList{"Values as shown"});
        QCOMPARE(rows.at(2), (QStringList{"When did Apollo 11 land?", "1969-07-20", "1969-07-20 20:17", "20:17:40",
                                          "2024-02-29", "20", "1"}));
        QCOMPARE(rows.at(3), (QStringList{"Half as a percentage?", "50%", "12.50%", "TRUE", "FALSE", "20", "1"}));
        // An error saved by a formula is passed on as its text, and the million is written in
        // digits without an exponent.
        QCOMPARE(rows.at(4), (QStringList{"What is 0.1 + 0.2?", "0.3", "1.50", "1000000", "xy", "20", "#DIV/0!"}));
        QVERIFY(read.value().notes.isEmpty());
    }

    // openpyxl reads the same cells (its dates, booleans and cached values); each is written out the way
    // the sheet shows it and must match ours.
    void openpyxlAgreesOnShownValues()
    {
        QVERIFY2(haveOpenpyxl(), "python3-openpyxl is missing: run scripts/install-deps");
        for (const char *name : {"values.xlsx", "values-1904.xlsx"}) {
            // Loading with data_only yields the saved results of formulas instead of their text.
            // The script tests for booleans before numbers because a Python bool is also an int,
            // and for dates it looks at the format's letters to decide whether date, time or both
            // are shown.
            const auto r = runPython(QStringLiteral(R"PY(
import sys, json, re, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]
def shown(c):
    v, fmt = c.value, c.number_format
    if v is None:
        return ''
    if isinstance(v, bool):
        return 'TRUE' if v else 'FALSE'
    if isinstance(v, datetime.datetime):
        if re.search('[hs]', fmt, re.I):
            return v.strftime('%Y-%m-%d %H:%M' + (':%S' if 's' in fmt else '')) if re.search('[yd]', fmt, re.I)                 else v.strftime('%H:%M' + (':%S' if 's' in fmt else ''))
        return v.strftime('%Y-%m-%d')
    if isinstance(v, datetime.time):
        return v.strftime('%H:%M' + (':%S' if 's' in fmt else ''))
    if isinstance(v, (int, float)):
        m = re.fullmatch(r'0(?:\.(0+))?(%?)', fmt)
        if m:
            return '%.*f' % (len(m.group(1) or ''), v * (100 if m.group(2) else 1)) + m.group(2)
        return repr(v)[:-2] if float(v).is_integer() and isinstance(v, float) else repr(v)
    return str(v)
print(json.dumps([[shown(c) for c in row] for row in ws.iter_rows()]))
)PY"),
                                     {fixture(name)});
            QVERIFY2(r.exitCode == 0, r.err.constData());
            const QJsonArray theirs = QJsonDocument::fromJson(r.out).array();
            const auto read = XLSX::readRows(readFile(fixture(name)));
            QVERIFY(read.ok());
            // Comparing the sizes first also keeps the index below within our rows.
            QCOMPARE(read.value().rows.size(), theirs.size());
            for (qsizetype i = 0; i < theirs.size(); ++i) {
                QStringList row;
                for (const QJsonValue &cell : theirs.at(i).toArray())
                    row.append(cell.toString());
                // openpyxl fills each row up to the width of the sheet, while our rows end at the
                // last filled cell. Dropping the blank end makes them comparable, and a blank row
                // becomes an empty list.
                while (!row.isEmpty() && row.last().isEmpty())
                    row.removeLast();
                QCOMPARE(read.value().rows.at(i), row);
            }
        }
    }

    // exceljs wrote these as Excel leaves a workbook whose quiz tab was moved to the front: the tab's part
    // keeps its name (sheet3.xml, sheet10.xml) and workbook.xml lists it first.
    void importsTheFirstTab_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("quiz tab moved first") << fixture("moved-tab.xlsx") << QStringLiteral("Moved to the front");
        QTest::newRow("ten sheets") << fixture("ten-sheets.xlsx") << QStringLiteral("Ten sheets, quiz first");
    }

    void importsTheFirstTab()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QVERIFY2(haveOpenpyxl(), "python3-openpyxl is missing: run scripts/install-deps");
        // First has openpyxl confirm that the fixture's leading tab holds the expected title, so a
        // wrong fixture is not mistaken for a reader error.
        const auto r = runPython(QStringLiteral("import sys, openpyxl\n"
                                                "print(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['A1'].value)"),
                                 {path});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(QString::fromUtf8(r.out.trimmed()), title);

        const QByteArray xlsx = readFile(path);
        const auto read = XLSX::readRows(xlsx);
        QVERIFY(read.ok());
        QCOMPARE(read.value().rows.value(0).value(0), title);

        // Runs the same bytes through the whole import as well. Only the quiz tab gives this
        // question with these answers, so choosing another tab fails here even if the rows above
        // were right.
        const auto imported = Converter::importQuiz(xlsx, ConverterFormat::kahoot, QStringLiteral("Quiz"), {});
        QVERIFY_OK(imported);
        QCOMPARE(imported.value().quiz.questions.size(), qsizetype(1));
        QCOMPARE(imported.value().quiz.questions.first().text, QStringLiteral("Which tab is this?"));
        QCOMPARE(imported.value().quiz.questions.first().answers,
                 (QStringList{QStringLiteral("The first"), QStringLiteral("The last")}));
    }

    void findsTheFirstTabThroughRelationships_data()
    {
        QTest::addColumn<QByteArray>("xlsx");
        QTest::addColumn<QString>("shown"); // A1 of the sheet read, or the error

        // Each of the three sheets has its own text in A1, so the value read tells which part was
        // opened.
        const auto sheets = [](const QByteArray &tabs, const QByteArray &rels) {
            return workbookPackage(tabs, rels,
                                   {namedSheet(QStringLiteral("xl/worksheets/sheet1.xml"), "one"),
                                    namedSheet(QStringLiteral("xl/worksheets/quiz.xml"), "quiz"),
                                    namedSheet(QStringLiteral("other/q.xml"), "elsewhere")});
        };
        // The first tab points to rId2 and the second to rId1. A result of "one" therefore means
        // that the first tab was passed over.
        const QByteArray two = R"(<sheet name="Q" r:id="rId2"/><sheet name="S" r:id="rId1"/>)";
        const QByteArray sheet1 = R"(<Relationship Id="rId1" Type="REL/worksheet" Target="worksheets/sheet1.xml"/>)";
        // A relative target starts from the folder of the workbook part, so this is
        // xl/worksheets/quiz.xml; a leading slash in the next case starts from the package root
        // instead.
        QTest::newRow("relative target")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="worksheets/quiz.xml"/>)")
            << "quiz";
        QTest::newRow("absolute target")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="/xl/worksheets/quiz.xml"/>)")
            << "quiz";
        // From xl, the path stays, goes up to the root and back into xl, and %71 is the letter q,
        // which ends at xl/worksheets/quiz.xml.
        QTest::newRow("dot segments and percent-encoding")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="./../xl/worksheets/%71uiz.xml"/>)")
            << "quiz";
        QTest::newRow("outside the xl folder")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="../other/q.xml"/>)")
            << "elsewhere";
        QTest::newRow("hidden first tab passed over")
            << sheets(R"(<sheet name="Q" state="hidden" r:id="rId2"/><sheet name="S" r:id="rId1"/>)",
                      sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="worksheets/quiz.xml"/>)")
            << "one";
        // The relationship type rules the tab out, not its target: the chart part is not in the
        // package, and that must not lead to an error.
        QTest::newRow("chart sheet first passed over")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/chartsheet" Target="chartsheets/c.xml"/>)")
            << "one";
        // Unlike a hidden tab or a chart, a visible first tab that cannot be found ends in an
        // error. Falling back to the second tab would import the wrong sheet without a word.
        QTest::newRow("relationship missing")
            << sheets(two, sheet1) << "This spreadsheet's first sheet is missing from the file.";
        QTest::newRow("part missing")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="worksheets/gone.xml"/>)")
            << "This spreadsheet's first sheet is missing from the file.";
        const QString outside = QStringLiteral("This spreadsheet's first sheet points outside the file.");
        // The target names a part that does exist in the package, so the external mode alone must
        // cause the refusal.
        QTest::newRow("external")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="worksheets/quiz.xml" TargetMode="External"/>)")
            << outside;
        // Two steps up from xl leave the package. Stopping at the root instead would find an
        // existing part, and the refusal shows that this is not done.
        QTest::newRow("above the package root")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="../../xl/worksheets/quiz.xml"/>)")
            << outside;
        QTest::newRow("a URL")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="https:evil.example/sheet.xml"/>)")
            << outside;
        // The sheet parts are present, but a workbook that lists no tabs decides the matter; there
        // is no search by part name.
        QTest::newRow("no tabs") << sheets("", sheet1) << "No sheet found in this spreadsheet.";
        // Relationship types without the usual prefix, one of them without a target as well, must
        // not disturb finding the sheet.
        QTest::newRow("bare relationship types")
            << sheets(two, sheet1 + R"(<Relationship Id="rId2" Type="REL/worksheet" Target="worksheets/quiz.xml"/>)"
                               R"(<Relationship Id="x" Type="sharedStrings" Target="s.xml"/><Relationship Id="y" Type="styles"/>)")
            << "quiz";

        // The package's relationships name the workbook part; its styles come through its own relationships.
        const QByteArray rels = kRelationships.toUtf8();
        // Style 1 of the cell means the second entry of cellXfs, which leads to format 200, a
        // date; with the 1904 setting, day 0 is 1904-01-01. The entries of cellStyleXfs are a
        // trap: counting them too would pick the percent format and show 0%.
        QTest::newRow("workbook elsewhere, styles through relationships")
            << package({{QStringLiteral("_rels/.rels"),
                         R"(<Relationships><Relationship Id="rId1" Type=")" + rels
                             + R"(/officeDocument" Target="/book/main.xml"/></Relationships>)"},
                        {QStringLiteral("book/main.xml"),
                         R"(<x:workbook xmlns:x="m" xmlns:rel=")" + rels
                             + R"("><x:workbookPr date1904="1"/><x:sheets><x:sheet rel:id="a"/></x:sheets></x:workbook>)"},
                        {QStringLiteral("book/_rels/main.xml.rels"),
                         R"(<Relationships><Relationship Id="a" Type=")" + rels
                             + R"(/worksheet" Target="s.xml"/><Relationship Id="b" Type=")" + rels
                             + R"(/styles" Target="looks.xml"/></Relationships>)"},
                        {QStringLiteral("book/s.xml"), R"(<worksheet><sheetData><c r="A1" s="1"><v>0</v></c></sheetData></worksheet>)"},
                        {QStringLiteral("book/looks.xml"),
                         R"(<styleSheet><numFmts><numFmt numFmtId="200" formatCode="yyyy-mm-dd"/></numFmts>)"
                         R"(<cellStyleXfs><xf numFmtId="9"/><xf numFmtId="9"/></cellStyleXfs>)"
                         R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="200"/></cellXfs></styleSheet>)"}})
            << "1904-01-01";
    }

    void findsTheFirstTabThroughRelationships()
    {
        QFETCH(QByteArray, xlsx);
        QFETCH(QString, shown);
        const auto read = XLSX::readRows(xlsx);
        // Text and error share one expected column, so a wrong outcome of either kind appears
        // directly in the failure message.
        QCOMPARE(read.ok() ? read.value().rows.value(0).value(0) : read.error(), shown);
    }

    void failures()
    {
        // The only other part has a name that begins like a sheet but ends in .rels, so a loose
        // name match would wrongly take it for one.
        auto read = XLSX::readRows(package({{QStringLiteral("xl/workbook.xml"), "<workbook/>"},
                                            {QStringLiteral("xl/worksheets/sheet1.xml.rels"), "<x/>"}}));
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), QStringLiteral("No sheet found in this spreadsheet."));

        read = XLSX::readRows("not a spreadsheet at all");
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), QStringLiteral("This isn't a valid zip-based file."));
    }
};

// The tests need no window system, so the main function sets up an application without a GUI. The
// moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(Tst_xlsx)
#include "tst_xlsx.moc"
