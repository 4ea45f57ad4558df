/*
 * Checks the shared CSV code in both directions: bytes to text, text to rows, and a field to its
 * written form. In the table-driven tests a _data method fills the columns and the method of the
 * same name runs once per row, fetching them by name. The two directions meet in quoteField(),
 * where a written field must come back unchanged through parseRows() while Python's csv module
 * shows what another reader sees. The tests need the source directory in the environment and a
 * Python 3 to run.
 */
#include "CsvText.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using Rows = QList<QStringList>;

namespace {

// A file written by an outside tool (tests/common/csv/make-fixtures.sh says which).
QByteArray fixture(const QString &name)
{
    // A file that can't be opened gives empty bytes, which decode() reports as a failure of its
    // own before it compares any text.
    QFile file(qEnvironmentVariable("LUMORET_SOURCE_DIR") + QStringLiteral("/tests/common/csv/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The CSV reader and field writer every import and export shares: separator, encoding, the formula guard.
class TstCsvText : public QObject
{
    Q_OBJECT

private slots:
    // The first row that holds a separator outside quotes decides, and later rows have no say. In
    // that row a tab wins over commas, otherwise the more frequent of comma and semicolon wins. A
    // comma is the answer for a tie and when nothing is found.
    void separatorOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        // Two commas in the first row beat four semicolons in the second.
        QTest::newRow("commas") << "a,b,c\nd;e;f;g;h\n" << QChar(u',');
        QTest::newRow("semicolons") << "a;b;c\nd,e,f,g,h\n" << QChar(u';');
        // One tab against three commas: the tab wins although it is outnumbered.
        QTest::newRow("a tab beats commas in cells") << "Q, with comma, two\tA, too\n" << QChar(u'\t');
        QTest::newRow("more semicolons than commas") << "Answer 3, optional;Answer 4;Time\n" << QChar(u';');
        QTest::newRow("a tie is a comma") << "Question,Answer (a;b)\n" << QChar(u',');
        QTest::newRow("quoted separators do not count") << "\"a;b;c\",d\n" << QChar(u',');
        // The row runs on past the quoted break to its seven semicolons, so the comma in the line
        // below is not reached.
        QTest::newRow("a quoted line break stays in the row")
            << "\"Blooket\nImport Template\";;;;;;;\nQuestion #,Question Text\n" << QChar(u';');
        // The single semicolon in the second row decides before the two commas of the third are
        // seen.
        QTest::newRow("a row without any: the next decides") << "Title\r\na;b\r\nc,d,e\n" << QChar(u';');
        QTest::newRow("none at all") << "just text\nmore" << QChar(u',');
        QTest::newRow("empty") << "" << QChar(u',');
    }

    void separatorOf()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QCOMPARE(CSV::separatorOf(text), separator);
    }

    void parseRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        // The mark is dropped wherever it stands, not just at the start, so a cell holding one
        // still equals the same text without it.
        const QString bom(QChar(0xFEFF));
        QTest::newRow("plain") << "a,b\nc,d" << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("bom at start") << QString(bom + "a,b\n") << Rows{{"a", "b"}};
        QTest::newRow("bom inside a field") << QString("a" + bom + "b,c") << Rows{{"ab", "c"}};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << Rows{{"say \"hi\"", "x"}};
        QTest::newRow("quoted comma and line break") << "\"a,b\nc\",d\n" << Rows{{"a,b\nc", "d"}};
        QTest::newRow("quoted CRLF kept") << "\"a\r\nb\"" << Rows{{"a\r\nb"}};
        // CRLF has to count as one break, or an empty row would appear between a and b.
        QTest::newRow("CRLF, CR and LF end rows") << "a\r\nb\rc\nd" << Rows{{"a"}, {"b"}, {"c"}, {"d"}};
        QTest::newRow("final line break adds no row") << "a,b\r\n" << Rows{{"a", "b"}};
        QTest::newRow("empty line in the middle") << "a\n\nb\n" << Rows{{"a"}, {""}, {"b"}};
        QTest::newRow("trailing comma") << "a," << Rows{{"a", ""}};
        // Quotes switch quoting on and off anywhere in a field and are dropped themselves: ab, the
        // quoted c,d and then e join into one field.
        QTest::newRow("quote mid-field starts quoting") << "ab\"c,d\"e,f" << Rows{{"abc,de", "f"}};
        QTest::newRow("open quote runs to the end") << "a,\"b,c\nd" << Rows{{"a", "b,c\nd"}};
        // Walked by visible characters, the comma and the accent after it are one unit and the
        // comma would be missed. The split has to look at single code units.
        QTest::newRow("comma before a combining mark still splits")
            << QString::fromUtf8("a,\u0301b") << Rows{{"a", QString::fromUtf8("\u0301b")}};
        QTest::newRow("empty text") << "" << Rows{};
        QTest::newRow("semicolons, one quoted") << "a;\"b;c\";d, e\n" << Rows{{"a", "b;c", "d, e"}};
        QTest::newRow("tabs") << "a\tb,c\n\"x\ty\"\tz" << Rows{{"a", "b,c"}, {"x\ty", "z"}};
        // The guard is an apostrophe before =, +, -, @, a tab or a carriage return. It comes off
        // in quoted cells too.
        QTest::newRow("our guard comes off") << "'=1+1,'+x,'-2,'@me,\"'\tt\",\"'\rr\"\n"
                                             << Rows{{"=1+1", "+x", "-2", "@me", "\tt", "\rr"}};
        // Exactly one apostrophe goes, which restores text that had its own: '=x is written as
        // ''=x and read back as '=x.
        QTest::newRow("one guard of several") << "''=x,'''-y\n" << Rows{{"'=x", "''-y"}};
        // Apostrophes with no formula character after them belong to the text and stay, however
        // many there are.
        QTest::newRow("other quotes stay") << "'hello,',''',''1,'=\n" << Rows{{"'hello", "'", "'''", "''1", "="}};
    }

    void parseRows()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(CSV::parseRows(text).value(), rows);
    }

    // Where the reader stops: fields in one row and fields in all (an empty line is one).
    void parseLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // n - 1 commas make n fields, so this row has exactly the allowed width and one more comma
        // is too many.
        const QString widest = QString(u',').repeated(CSV::kMaxFieldsPerRow - 1);
        // Rows of eight reach the total exactly while kMaxFields is a multiple of 8. With another
        // value the extra x below would still fit and its row would fail.
        const QString eight = QStringLiteral("a,b,c,d,e,f,g,h\n").repeated(CSV::kMaxFields / 8);
        QTest::newRow("widest row") << QString(widest + "\nq,a,b") << true;
        QTest::newRow("one field wider") << QString(widest + ",\nq,a,b") << false;
        // The extra field is empty and ends with the text, so the limit must hold without a line
        // break after it.
        QTest::newRow("one field wider, last row unended") << QString("q,a,b\n" + widest + ",") << false;
        QTest::newRow("quoted commas are one field") << QString('"' + widest + widest + '"') << true;
        QTest::newRow("all fields") << eight << true;
        QTest::newRow("one field more") << QString(eight + "x") << false;
        QTest::newRow("empty lines up to the limit") << QString(u'\n').repeated(CSV::kMaxFields) << true;
        QTest::newRow("one empty line more") << QString(u'\n').repeated(CSV::kMaxFields + 1) << false;
    }

    void parseLimits()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const auto rows = CSV::parseRows(text);
        QCOMPARE(rows.ok(), accepted);
        if (!accepted)
            QCOMPARE(rows.error(), QString("This file is too large to import."));
    }

    // A row must not keep the room of the widest row before it: after a row of 100,000 fields, 70,000 short
    // rows used to reserve hundreds of GB and end the app. Rows after the widest one allowed stay small,
    // and empty lines share one row.
    void rowsKeepOnlyTheirOwnRoom()
    {
        // One wide row, then 1000 pairs of a short row and an empty line: 1 + 2 * 1000 = 2001
        // rows. Short rows have the odd indexes, empty ones the even indexes from 2.
        const QString text = QString(u',').repeated(CSV::kMaxFieldsPerRow - 1) + "\n"
            + QStringLiteral("q,a,b\n\n").repeated(1000);
        const auto rows = CSV::parseRows(text);
        QVERIFY(rows.ok());
        QCOMPARE(rows->size(), 2001);
        QCOMPARE(rows->first().size(), CSV::kMaxFieldsPerRow);
        for (qsizetype r = 1; r < rows->size(); r += 2) {
            QCOMPARE(rows->at(r), (QStringList{"q", "a", "b"}));
            // The size would not show room reserved in advance, so the capacity is compared: a
            // little spare is fine for three fields.
            QVERIFY2(rows->at(r).capacity() < 16, qPrintable(QString::number(rows->at(r).capacity())));
            QCOMPARE(rows->at(r + 1), QStringList{""});
            QVERIFY(rows->at(r + 1).isSharedWith(rows->at(2)));
        }
    }

    // What we write, what a spreadsheet's CSV reader (Python's csv module) takes from it, and that our
    // reader gives the text back.
    void quoteField_data()
    {
        // The third column is what a reader that knows nothing of the guard ends up with: the
        // quoting is undone, the guard is still there.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "Paris" << "Paris" << "Paris";
        // The guard goes inside the quotes, so it is the first character of the cell and not of
        // the quoting.
        QTest::newRow("formula") << "=HYPERLINK(\"http://x\")" << "\"'=HYPERLINK(\"\"http://x\"\")\""
                                 << "'=HYPERLINK(\"http://x\")";
        QTest::newRow("minus") << "-2+3" << "'-2+3" << "'-2+3";
        // A plain number cannot be a formula: every reader would show a guard as part of the text.
        QTest::newRow("negative number") << "-5" << "-5" << "-5";
        QTest::newRow("signed number") << "+5" << "+5" << "+5";
        QTest::newRow("negative fraction") << "-0.5" << "-0.5" << "-0.5";
        QTest::newRow("fraction without a leading digit") << "-.5" << "-.5" << "-.5";
        QTest::newRow("signed exponent") << "+1e3" << "+1e3" << "+1e3";
        QTest::newRow("negative exponent") << "-2.5E-3" << "-2.5E-3" << "-2.5E-3";
        // Not just a number: guarded as before.
        QTest::newRow("sum of numbers") << "-1+2" << "'-1+2" << "'-1+2";
        QTest::newRow("sign alone") << "-" << "'-" << "'-";
        QTest::newRow("sign and point") << "-." << "'-." << "'-.";
        QTest::newRow("exponent without digits") << "-1e" << "'-1e" << "'-1e";
        QTest::newRow("two signs") << "--5" << "'--5" << "'--5";
        QTest::newRow("two points") << "-1.2.3" << "'-1.2.3" << "'-1.2.3";
        QTest::newRow("trailing space") << "-5 " << "'-5 " << "'-5 ";
        QTest::newRow("thousands comma") << "-1,000" << "\"'-1,000\"" << "'-1,000";
        QTest::newRow("hexadecimal") << "-0x1F" << "'-0x1F" << "'-0x1F";
        // Digits outside ASCII don't make a plain number, so this Arabic-Indic five keeps the
        // guard.
        QTest::newRow("other digits") << QString::fromUtf8("-\u0665") << QString::fromUtf8("'-\u0665")
                                      << QString::fromUtf8("'-\u0665");
        QTest::newRow("equals a number") << "=5" << "'=5" << "'=5";
        // Here the guard is needed although -5 alone goes without: written as it is, '-5 would be
        // read back as -5.
        QTest::newRow("guard before a number") << "'-5" << "''-5" << "''-5";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)" << "'@SUM(A1)";
        // The guard is for the formula, the quotes for the tab as a separator: bare, it would win
        // over the comma when the line is read back.
        QTest::newRow("tab") << "\tcmd" << "\"'\tcmd\"" << "'\tcmd";
        QTest::newRow("semicolon") << "a;b" << "\"a;b\"" << "a;b";
        QTest::newRow("carriage return") << "\rcmd" << "\"'\rcmd\"" << "'\rcmd";
        QTest::newRow("already guarded") << "'=x" << "''=x" << "''=x";
        QTest::newRow("a quote alone") << "'" << "'" << "'";
        QTest::newRow("formula with a comma") << "=1,2" << "\"'=1,2\"" << "'=1,2";
        QTest::newRow("minus inside") << "a-b" << "a-b" << "a-b";
        QTest::newRow("empty") << "" << "" << "";
    }

    void quoteField()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(QString, cell);
        QCOMPARE(CSV::quoteField(text), written);
        // The second field puts a real comma on the line, so the separator is found as in a file,
        // and a field that spills over its end changes the cells.
        const QString line = written + QStringLiteral(",x\n");
        QCOMPARE(CSV::parseRows(line).value(), (Rows{{text, "x"}}));
        // The line goes in on standard input, so it needs no escaping as an argument. With
        // newline='' StringIO leaves line breaks as they are, and JSON brings control characters
        // back intact.
        const auto python = TestSupport::run(
            TestSupport::python3(),
            {"-c", "import csv, io, json, sys\n"
                   "print(json.dumps(next(csv.reader(io.StringIO(sys.stdin.read(), newline='')))))"},
            line.toUtf8());
        QCOMPARE(python.exitCode, 0);
        const QJsonArray cells = QJsonDocument::fromJson(python.out).array();
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0).toString(), cell);
    }

    void quotedAlways()
    {
        QCOMPARE(CSV::quoteField("Ann", CSV::Quotes::Always), QStringLiteral("\"Ann\""));
        // Quoting everything changes neither the guard nor the doubling of inner quotes.
        QCOMPARE(CSV::quoteField("-Ann \"A\"", CSV::Quotes::Always), QStringLiteral("\"'-Ann \"\"A\"\"\""));
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noted");
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9") << QString::fromUtf8("Café") << false;
        // The literal is split because a hex escape takes in all hex digits that follow, and the C
        // of Caf is one.
        QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xef\xbb\xbf" "Caf\xc3\xa9")
                                                      << QString::fromUtf8("Café") << false;
        // 0xE9 before a space is not valid UTF-8, and that sends the whole text to Windows-1252:
        // 0x80 becomes the euro sign, 0x93 an opening quote.
        QTest::newRow("not UTF-8") << QByteArray("Caf\xe9 \x80\x93\x81") << QString::fromUtf8("Café €“\u0081") << true;
        QTest::newRow("Windows-1252 by iconv")
            << fixture("windows-1252.csv")
            << QString::fromUtf8("Question Text,Answer 1,Answer 2\nCafé crème?,Oui,Non\n“Quoted” — €5?,Sí,Señor\n")
            << true;
        QTest::newRow("UTF-16 LE with a byte order mark by iconv")
            << fixture("utf16le-bom.csv")
            << QString::fromUtf8("Question Text,Answer 1,Answer 2\nΓειά σου?,Ναι,Όχι\nEmoji 🦊?,Fox,Dog\n") << false;
        QTest::newRow("UTF-16 BE with a byte order mark by iconv")
            << fixture("utf16be-bom.csv") << QString::fromUtf8("Question Text;Answer 1;Answer 2\nСтолица?;Москва;Киев\n")
            << false;
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, noted);
        // No row has empty input on purpose, so empty bytes mean a fixture was not read.
        QVERIFY(!bytes.isEmpty());
        const CSV::DecodedText decoded = CSV::decode(bytes);
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.note, noted ? CSV::windows1252Note() : QString());
    }

    // Every byte as Python's cp1252 codec reads it; the five it leaves undefined stay C1 controls.
    void windows1252AsPythonReadsIt()
    {
        // With 'replace' an undefined byte becomes U+FFFD instead of raising an error, which marks
        // it for the loop below. json.dumps writes plain ASCII, so the output does not depend on
        // the console's encoding.
        const auto python = TestSupport::run(
            TestSupport::python3(),
            {"-c", "import json; print(json.dumps([bytes([b]).decode('cp1252', 'replace') for b in range(256)]))"});
        QCOMPARE(python.exitCode, 0);
        const QJsonArray expected = QJsonDocument::fromJson(python.out).array();
        QCOMPARE(expected.size(), 256);
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString read = CSV::fromWindows1252(all);
        // One UTF-16 unit per byte, so the byte value can index the text.
        QCOMPARE(read.size(), 256);
        for (int b = 0; b < 256; ++b) {
            const QString want = expected.at(b).toString();
            // A marked byte must keep its own value, 0x81 as U+0081; the rest must match Python,
            // such as 0x80 as U+20AC.
            QCOMPARE(QString(read.at(b)), want == QStringLiteral("\uFFFD") ? QString(QChar(b)) : want);
        }
    }
};

QTEST_GUILESS_MAIN(TstCsvText)
#include "tst_csvtext.moc"
