#include "XLSX.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using Rows = QList<QStringList>;

namespace {

const QByteArray kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QString kTooLarge = QStringLiteral("This file is too large to import.");
const QString kCutNote = QStringLiteral("Some cells held more than 4096 characters; only their first 4096 were read.");

// A package holding the given parts, for reader cases the outside tools cannot make.
QByteArray package(const ZipArchive::EntryList &parts)
{
    return ZipArchive::write(parts);
}

QByteArray sheetPackage(const QByteArray &sheetData, const QByteArray &shared = {})
{
    ZipArchive::EntryList parts{{QStringLiteral("xl/worksheets/sheet1.xml"),
                                 kDeclaration + "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    if (!shared.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), kDeclaration + "<sst>" + shared + "</sst>"});
    return package(parts);
}

// openpyxl is an outside judge here: without it the test must fail, not pass quietly.
bool haveOpenpyxl()
{
    return runPython(QStringLiteral("import openpyxl")).exitCode == 0;
}

} // namespace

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
        QTest::newRow("ZZ") << qint64(701) << QStringLiteral("ZZ");
        QTest::newRow("AAA") << qint64(702) << QStringLiteral("AAA");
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
        const QByteArray xlsx = XLSX::write({
            {XLSX::Cell::num(1), XLSX::Cell::text(QStringLiteral("x")), XLSX::Cell::text(QString())},
            {},
            {XLSX::Cell::text(QStringLiteral("x")), XLSX::Cell::text(QStringLiteral("y&<>\"'"))},
        });
        const auto parts = ZipArchive::read(xlsx);
        QVERIFY(parts.ok());
        QCOMPARE(parts.value().value(QStringLiteral("xl/worksheets/sheet1.xml")),
                 kDeclaration + "<worksheet xmlns=\"" + kMain
                     + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                       "<row r=\"2\"></row><row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c>"
                       "<c r=\"B3\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>");
        QCOMPARE(parts.value().value(QStringLiteral("xl/sharedStrings.xml")),
                 kDeclaration + "<sst xmlns=\"" + kMain
                     + "\" count=\"2\" uniqueCount=\"2\"><si><t xml:space=\"preserve\">x</t></si>"
                       "<si><t xml:space=\"preserve\">y&amp;&lt;&gt;&quot;'</t></si></sst>");
    }

    // openpyxl reads our package: part order, the workbook wiring and the exact cells.
    void openpyxlReadsOurWorkbook()
    {
        QVERIFY2(haveOpenpyxl(), "python3-openpyxl is missing: run scripts/install-deps");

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
        for (int k = 0; k < 30; ++k)
            wide.append(XLSX::Cell::text(k == 29 ? QStringLiteral("Question") : QStringLiteral("c%1").arg(k)));
        rows[2] = wide;

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
        QVERIFY(writeFile(path, XLSX::write(rows)));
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
        QCOMPARE(out.value(QStringLiteral("parts")).toArray(),
                 (QJsonArray{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}));
        QCOMPARE(out.value(QStringLiteral("sheets")).toArray(), QJsonArray{"Sheet1"});

        QJsonArray expected{QJsonArray{"A1", 1}, QJsonArray{"B1", "Question"},
                            QJsonArray{"D1", "a&b <c> \"d\" 'e'"}, QJsonArray{"E1", -20}};
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (int k = 0; k < 30; ++k) {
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

    void readsCraftedSheets_data()
    {
        QTest::addColumn<QByteArray>("xlsx");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<bool>("damaged");

        QTest::newRow("sparse cells") << sheetPackage(R"(<row r="2"><c r="B2"><v>b</v></c><c r="D2"><v>d</v></c></row>)")
                                      << Rows{{}, {QString(), "b", QString(), "d"}} << false;
        QTest::newRow("rich text, phonetic run, inline string, 1.0")
            << sheetPackage(R"(<row><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>in</t><t>line</t></is></c>)"
                            R"(<c r="C1"><v>1.0</v></c><c r="D1" t="str"><f>A1</f><v>calc</v></c></row>)",
                            R"(<si><r><t>Hel</t></r><r><t xml:space="preserve">lo </t></r><rPh><t>x</t></rPh></si>)")
            << Rows{{"Hello x", "inline", "1.0", "calc"}} << false;
        QTest::newRow("bad shared-string indices")
            << sheetPackage(R"(<c r="A1" t="s"><v>1</v></c><c r="B1" t="s"><v>-1</v></c><c r="C1" t="s"><v> 0</v></c>)"
                            R"(<c r="D1" t="s"><v>0</v></c>)",
                            "<si><t>only</t></si>")
            << Rows{{QString(), QString(), QString(), "only"}} << false;
        QTest::newRow("unreadable references are dropped")
            << sheetPackage(R"(<c><v>none</v></c><c r="b2"><v>small</v></c><c r="A0"><v>row 0</v></c>)"
                            R"(<c r="1"><v>no column</v></c><c r="A99999999999999999999999"><v>overflow</v></c>)"
                            R"(<c r="XFE1"><v>past XFD</v></c><c r="A1048577"><v>past the last row</v></c>)"
                            R"(<c r="$B$1"><v>kept</v></c><c r="B1"><v>replaced</v></c>)")
            << Rows{{QString(), "replaced"}} << false;
        QTest::newRow("one huge reference") << sheetPackage(R"(<c r="A9000000000000"><v>x</v></c>)") << Rows{}
                                            << false;
        QTest::newRow("damaged sheet keeps what came first")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"),
                         R"(<worksheet><sheetData><row><c r="A1"><v>ok</v></c><c r="B1"><v>lost</v></)"}})
            << Rows{{"ok"}} << true;
        QTest::newRow("mismatched tags")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"), R"(<a><c r="A1"><v>ok</v></c><b></a>)"}})
            << Rows{{"ok"}} << true;
        QTest::newRow("damaged shared strings")
            << sheetPackage(R"(<c r="A1" t="s"><v>0</v></c>)", "<si><t>first</t></si><si><t>")
            << Rows{{"first"}} << true;
        QByteArray laughs = R"(<!DOCTYPE w [<!ENTITY l0 "lol">)";
        for (int i = 1; i <= 9; ++i)
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \""
                      + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        laughs += R"(]><w><c r="A1"><v>ok</v></c><c r="A2"><v>&l9;</v></c></w>)";
        QTest::newRow("entity expansion bomb")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"), laughs}}) << Rows{{"ok"}} << true;
        QByteArray deep = R"(<w><c r="A1"><v>ok</v></c>)" + QByteArray("<x>").repeated(1 << 20)
                          + QByteArray("</x>").repeated(1 << 20) + R"(<c r="A2"><v>lost</v></c></w>)";
        QTest::newRow("nested too deep") << package({{QStringLiteral("xl/worksheets/sheet1.xml"), deep}})
                                         << Rows{{"ok"}} << true;
        QTest::newRow("nested too deep, stream reader")
            << package({{QStringLiteral("xl/worksheets/sheet1.xml"), "<!-- c -->" + deep}}) << Rows{{"ok"}} << true;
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
        QCOMPARE(read.value().notes,
                 damaged ? QStringList{QStringLiteral(
                               "This spreadsheet is damaged; only the cells before the damage were read.")}
                         : QStringList());
    }

    // The byte scanner and the XML stream reader must agree on every part, damaged or not: the scanner
    // either reads it alike or hands it over.
    void scannerMatchesStreamReader_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("sharedMode");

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
            QTest::addRow("%s (shared)", name) << QByteArray(xml).replace("<c ", "<si ").replace("</c>", "</si>")
                                              << true;
        }
    }

    void scannerMatchesStreamReader()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, sharedMode);
        const QStringList lookup{QStringLiteral("zero"), QStringLiteral("one")};
        const auto compare = [&](const QByteArray &part) {
            XLSXParser fast(sharedMode, lookup);
            XLSXParser slow(sharedMode, lookup);
            const bool fastOk = fast.parse(part);
            const bool slowOk = slow.parse(part, XLSXParser::Path::StreamOnly);
            QList<QStringList> fastRows;
            QList<QStringList> slowRows;
            QCOMPARE(fast.takeRows(fastRows), slow.takeRows(slowRows));
            QCOMPARE(fastOk, slowOk);
            QCOMPARE(fast.shared(), slow.shared());
            QCOMPARE(fastRows, slowRows);
        };
        compare(xml);
        if (QTest::currentTestFailed())
            return;
        // Every cut of the part is damage somewhere.
        for (qsizetype n = 0; n < xml.size(); ++n) {
            compare(xml.left(n));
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
        QCOMPARE(read.value().rows.size(), qsizetype(1048576));
        QCOMPARE(read.value().rows.last().size(), qsizetype(16384));
        QCOMPARE(read.value().rows.last().last(), QStringLiteral("last"));

        // A few far-right cells would fill in millions of empty ones.
        QByteArray far;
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
        for (int r = 1; r <= 1500; ++r)
            cells += "<c r=\"A" + QByteArray::number(r) + "\" t=\"s\"><v>0</v></c>";
        cells += R"(<c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
                 R"(<c r="D1" t="inlineStr"><is><t>)" + QByteArray(max, 'a') + "</t><t>b</t></is></c>"
                 R"(<c r="E1"><v>)" + QByteArray(max - 1, 'v') + pair + "</v></c>";
        const QByteArray shared = "<si><t>" + huge + "</t></si><si><t>" + QByteArray(max, 'x') + "</t></si>"
                                  "<si><t>" + QByteArray(max - 2, 'y') + pair + "</t><t>&amp;</t></si>";
        const auto read = XLSX::readRows(sheetPackage(cells, shared));
        QVERIFY(read.ok());
        const Rows &rows = read.value().rows;
        QCOMPARE(rows.size(), qsizetype(1500));
        QCOMPARE(rows.at(0).at(0), QString::fromLatin1(huge.left(max)));
        for (const QStringList &row : rows)
            QCOMPARE(row.at(0).constData(), rows.at(0).at(0).constData());
        QCOMPARE(rows.at(0).at(1), QString(max, u'x')); // exactly at the limit: whole
        QCOMPARE(rows.at(0).at(2), QString(max - 2, u'y') + QString::fromUtf8(pair));
        QCOMPARE(rows.at(0).at(3), QString(max, u'a'));
        QCOMPARE(rows.at(0).at(4), QString(max - 1, u'v')); // the pair would pass the limit: left out
        QCOMPARE(read.value().notes, QStringList{kCutNote});

        // The XML stream reader cuts alike (a comment hands the parts to it).
        XLSXParser stream(true, {});
        XLSXParser scanner(true, {});
        const QByteArray part = "<sst>" + shared + "</sst>";
        QVERIFY(stream.parse("<!-- c -->" + part) && scanner.parse(part));
        QCOMPARE(stream.shared(), scanner.shared());
        QVERIFY(stream.cut() && scanner.cut());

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
        QTest::newRow("shared strings past the floor")
            << make.arg(QStringLiteral("    z.writestr('xl/sharedStrings.xml', strings(%1))\n"
                                       "    z.writestr('xl/worksheets/sheet1.xml', sheet)")
                            .arg(floor / 64 + 10))
            << kTooLarge;
        QTest::newRow("shared strings below the floor")
            << make.arg(QStringLiteral("    z.writestr('xl/sharedStrings.xml', strings(%1))\n"
                                       "    z.writestr('xl/worksheets/sheet1.xml', sheet)")
                            .arg(floor / 64 - 10))
            << QString();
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
        QVERIFY(xlsx.size() < XLSX::kMaxPartsSize / XLSX::kMaxPartsPerPackageByte);
        const auto read = XLSX::readRows(xlsx);
        QCOMPARE(read.ok() ? QString() : read.error(), error);
        if (read.ok())
            QCOMPARE(read.value().rows, (Rows{{QStringLiteral("hello") + QString(43, u'.')}}));
    }

    // A sheet claiming a huge size is refused from the directory, before anything is unpacked.
    void refusesAClaimedHugePart()
    {
        QByteArray xlsx = sheetPackage(R"(<c r="A1"><v>1</v></c>)");
        const qint64 directory = ZipArchive::readUInt32(xlsx.size() - 6, xlsx);
        for (int i = 0; i < 4; ++i)
            xlsx[directory + 24 + i] = char(0xF0); // uncompressed size 0xF0F0F0F0
        xlsx[directory + 10] = 8;                    // deflated
        const auto read = XLSX::readRows(xlsx);
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), kTooLarge);
    }

    void failures()
    {
        auto read = XLSX::readRows(package({{QStringLiteral("xl/workbook.xml"), "<workbook/>"},
                                            {QStringLiteral("xl/worksheets/sheet1.xml.rels"), "<x/>"}}));
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), QStringLiteral("No sheet found in this spreadsheet."));

        read = XLSX::readRows("not a spreadsheet at all");
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), QStringLiteral("This isn't a valid zip-based file."));
    }
};

QTEST_GUILESS_MAIN(Tst_xlsx)
#include "tst_xlsx.moc"
