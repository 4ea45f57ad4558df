/*
 * Tests the spreadsheet format in both directions: quizzes built in memory are written with
 * Converter::writeBlooket or streamed with Converter::convertQuizInto, and sheets are read through
 * Converter::importQuiz. Written bytes are compared with literals and also parsed by Python's csv
 * module in a child process, so a mistake shared by our writer and our parser still shows. A
 * written sheet starts with two rows, a title cell and the column names, so question i of a quiz
 * is found at rows[i + 2]. The cases share no state, but they need a Python 3 and, for the sample
 * files, the source folder in LUMORET_SOURCE_DIR.
 */
#include "BlooketFormat.h"
#include "ImportDispatch.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

using Rows = QList<QStringList>;

namespace {

// Positions in correct count from zero, while the sheet's last column counts from one, so {3, 0}
// is written as "1,4". Nothing is checked here, which lets a case pass positions that name no
// answer. The default time of 20 lies inside the written range of 5 to 300 and so passes through
// unchanged.
ConverterQuestion question(const QString &text, const QStringList &answers, const QList<qint64> &correct,
                   qint64 time = 20)
{
    ConverterQuestion q;
    q.text = text;
    q.answers = answers;
    q.correct = correct;
    q.timeLimit = time;
    return q;
}

// Python's csv module as the judge of what our CSV says.
Rows pythonCsvRows(const QByteArray &csv)
{
    // The bytes are decoded as UTF-8 by hand, so the child's locale has no say. With newline=''
    // the line ends stay untranslated, and a "\r" or "\r\n" inside a quoted field reaches the csv
    // reader as written. The rows come back as JSON, which keeps line breaks and quotes inside a
    // field apart from the row structure.
    const auto result = TestSupport::run(TestSupport::python3(),
                                         {QStringLiteral("-c"),
                                          QStringLiteral("import csv, io, json, sys\n"
                                                         "text = sys.stdin.buffer.read().decode('utf-8')\n"
                                                         "print(json.dumps(list(csv.reader(io.StringIO(text, "
                                                         "newline='')))))\n")},
                                         csv);
    // QVERIFY returns without a value and can't be used in a function that returns rows. An empty
    // list stands for failure instead: a written sheet has at least its two heading rows, so it is
    // never empty. The warning carries Python's own error output.
    if (result.exitCode != 0) {
        qWarning() << result.err;
        return {};
    }
    Rows rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(result.out).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields.append(field.toString());
        rows.append(fields);
    }
    return rows;
}

// Takes the first `room` bytes, then refuses every write.
class RefusingDevice : public QIODevice
{
public:
    // Opens itself, because QIODevice::write refuses a device that isn't open for writing.
    explicit RefusingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    QByteArray taken;

protected:
    // Pure virtual in QIODevice, so it must exist; -1 reports an error to a reader.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // A write is taken whole or not at all. With room for 10 bytes and 8 taken, a write of 3
        // is refused and leaves the 8 as they are, while a write of 2 still fits. So taken ends
        // where an accepted write ended and may be shorter than m_room.
        if (taken.size() + size > m_room) {
            // Set before returning -1, because this is the text the conversion is expected to hand
            // on as its own error.
            setErrorString(QStringLiteral("No room left"));
            return -1;
        }
        taken.append(data, size);
        return size;
    }

private:
    qint64 m_room;
};

} // namespace

// Qt Test finds the private slots through the meta object and runs them in the order they are
// declared. A slot ending in _data fills a table, and the slot of the same name then runs once for
// each of its rows, reading the cells with QFETCH.
class TstBlooket : public QObject
{
    Q_OBJECT

private slots:
    // Hostile sheets through the import entry: refused with the one message, never a crash.
    void hostileSheetsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("csv");
        const QByteArray header = "Question #,Question Text,Answer 1,Answer 2,Time Limit (sec),Correct Answer(s)\n";
        // The short rows are ordinary by themselves; it is their number next to one very wide row
        // that counts. A table padded to the widest row would need about 100,001 x 70,000, or 7
        // billion, cells.
        QByteArray shortRows;
        for (int i = 0; i < 70000; ++i)
            shortRows += QByteArray::number(i) + ",q,a,b,20,1\n";
        QTest::newRow("a row of 100,000 fields, then 70,000 short rows")
            << QByteArray(header + QByteArray("x,").repeated(100000) + "\n" + shortRows);
        // The size is taken from the parser's own limit, so the case follows when that limit
        // changes. The line breaks alone number exactly kMaxFields, and the fields of the header
        // and of the last row come on top.
        QTest::newRow("more empty lines than fields allowed")
            << QByteArray(header + QByteArray(CSV::kMaxFields, '\n') + "1,q,a,b,20,1\n");
    }

    void hostileSheetsAreRefused()
    {
        // Both rows expect the same message, so a sheet refused for another reason, such as a
        // missing column, would fail the comparison.
        QFETCH(QByteArray, csv);
        const auto imported = Converter::importQuiz(csv, ConverterFormat::blooket, "Sheet", ConverterOptions{});
        QVERIFY(!imported.ok());
        QCOMPARE(imported.error(), QString("This file is too large to import."));
    }

    // Empty lines within the allowance are passed over.
    void manyEmptyLinesStillImport()
    {
        // Both "\n" and "\r" count as line ends here, 100,000 empty lines in all, before and after
        // the one question. The header also shows the least an import needs: no question number,
        // time or correct column.
        const QByteArray csv = "Question Text,Answer 1,Answer 2\n" + QByteArray(50000, '\n')
            + "Capital of France?,Paris,Rome\n" + QByteArray(50000, '\r');
        const auto imported = Converter::importQuiz(csv, ConverterFormat::blooket, "Sheet", ConverterOptions{});
        // QVERIFY2 may evaluate its message even when the check holds, so the error is asked for
        // only when the import failed.
        QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.error()));
        QCOMPARE(imported->quiz.questions.size(), 1);
        QCOMPARE(imported->quiz.questions[0].answers, (QStringList{"Paris", "Rome"}));
    }

    void writeBlooketLayout()
    {
        ConverterQuiz quiz;
        // The correct positions are given out of order, {3, 0}, and must be written ascending and
        // from one: "1,4". The times 2 and 1000 lie outside the range and come out as 5 and 300. A
        // question with no correct answer gets an empty last cell.
        quiz.questions = {question("Say \"hi\", please", {"a", "b", "c", "d"}, {3, 0}, 2),
                          question("Plain", {"x", "y"}, {}, 1000)};
        const ConverterExport out = Converter::writeBlooket(quiz);
        // Only fields holding a comma, a quote or a line break are quoted, and quotes inside them
        // are doubled. The title cell holds a line break, so the first row spans two lines of
        // text. A question with two answers still gets empty cells for the third and fourth, which
        // keeps the time in the seventh column.
        QCOMPARE(out.bytes, QByteArray("\"Blooket\nImport Template\",,,,,,,\n"
                                       "Question #,Question Text,Answer 1,Answer 2,Answer 3 (Optional),"
                                       "Answer 4 (Optional),Time Limit (sec),Correct Answer(s)\n"
                                       "1,\"Say \"\"hi\"\", please\",a,b,c,d,5,\"1,4\"\n"
                                       "2,Plain,x,y,,,300,\n"));
        // Changing the time to fit the range gives no note, and neither does a question without a
        // correct answer.
        QVERIFY(out.notes.isEmpty());

        const Rows expected = {
            {"Blooket\nImport Template", "", "", "", "", "", "", ""},
            {"Question #", "Question Text", "Answer 1", "Answer 2", "Answer 3 (Optional)", "Answer 4 (Optional)",
             "Time Limit (sec)", "Correct Answer(s)"},
            {"1", "Say \"hi\", please", "a", "b", "c", "d", "5", "1,4"},
            {"2", "Plain", "x", "y", "", "", "300", ""},
        };
        // Both readers must find the same rows: Python judges the writer, and the next line holds
        // our own parser to the same reading.
        QCOMPARE(pythonCsvRows(out.bytes), expected);
        QCOMPARE(CSV::parseRows(QString::fromUtf8(out.bytes)).value(), expected);

        // A stray surrogate is encoded as QString::toUtf8 encodes it, in a quoted field too.
        ConverterQuiz odd;
        // The lone high surrogate is followed by a quote, so it has no partner, while the emoji
        // after it is a proper pair. The quotes in the text force the field to be quoted, which
        // sends both through the path that doubles quotes.
        const QString stray = QStringLiteral("a\"") + QChar(0xD800) + QStringLiteral("\"\U0001F600");
        odd.questions = {question(stray, {"x", "y"}, {0}, 20)};
        const QString line = QStringLiteral("1,\"a\"\"") + QChar(0xD800) + QStringLiteral("\"\"\U0001F600\",x,y,,,20,1\n");
        // Only the end is compared, which leaves out the two heading rows checked above.
        QVERIFY(Converter::writeBlooket(odd).bytes.endsWith(line.toUtf8()));
    }

    // Texts with every character that needs quoting, and some that do not, survive a real CSV reader.
    void writeBlooketTextsSurvivePythonCsv()
    {
        const QStringList texts = {"line\nbreak", "cr\rreturn", "crlf\r\npair", "\"quoted\"", " spaced ",
                                   QString::fromUtf8("émoji 👩‍👩‍👧 ✓"), "tab\there", ""};
        ConverterQuiz quiz;
        // Each text is used as the question and, with "1" or "2" added, as both answers, so its
        // special characters are also tried away from the end of a field. The empty text gives the
        // answers "1" and "2".
        for (const QString &text : texts)
            quiz.questions.append(question(text, {text + "1", text + "2"}, {1}, 45));
        const Rows rows = pythonCsvRows(Converter::writeBlooket(quiz).bytes);
        // Checked before any row is indexed. A line break that got out of its quotes would split a
        // row and show up here as a wrong count.
        QCOMPARE(rows.size(), texts.size() + 2);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QStringList expected = {QString::number(i + 1), texts[i], texts[i] + "1", texts[i] + "2", "", "",
                                          "45", "2"};
            QCOMPARE(rows[i + 2], expected);
        }
    }

    void writeBlooketNotesAndFit()
    {
        ConverterQuiz quiz;
        // The second question has six answers, of which 0 and 5 are right. The right ones keep
        // their places and the free ones are filled from the front, leaving a0, a1, a2 and a5. The
        // old position 5 is now 3 and is written as 4, hence "1,4".
        quiz.questions = {question("one", {"only"}, {0}),
                          question("six", {"a0", "a1", "a2", "a3", "a4", "a5"}, {0, 5}),
                          question("none", {}, {0})};
        const ConverterExport out = Converter::writeBlooket(quiz);
        // A question with too few answers gets a note but is still written, as the rows below
        // show, so question numbers in the notes and in the sheet agree.
        QCOMPARE(out.notes, (QStringList{"Q1: Blooket needs at least 2 answers.",
                                         "Q2: \"six\" lost \"a3\" and \"a4\" (only 4 answers fit).",
                                         "Q3: Blooket needs at least 2 answers."}));
        const Rows rows = pythonCsvRows(out.bytes);
        QCOMPARE(rows[2], (QStringList{"1", "one", "only", "", "", "", "20", "1"}));
        QCOMPARE(rows[3], (QStringList{"2", "six", "a0", "a1", "a2", "a5", "20", "1,4"}));
        // [0] on a question without answers names nothing, so no number is written.
        QCOMPARE(rows[4], (QStringList{"3", "none", "", "", "", "", "20", ""}));
    }

    void writeBlooketTimeClamp_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("written");
        QTest::newRow("2") << qint64(2) << "5";
        QTest::newRow("45") << qint64(45) << "45";
        QTest::newRow("1000") << qint64(1000) << "300";
        QTest::newRow("negative") << qint64(-7) << "5";
        // The range has to be applied to the 64-bit value. Cut down to 32 bits first, the largest
        // value would become -1 and come out as "5" instead of "300".
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "300";
    }

    void writeBlooketTimeClamp()
    {
        QFETCH(qint64, time);
        QFETCH(QString, written);
        ConverterQuiz quiz;
        quiz.questions = {question("q", {"a", "b"}, {0}, time)};
        const auto rows = CSV::parseRows(QString::fromUtf8(Converter::writeBlooket(quiz).bytes));
        // Row 2 is the first question after the two heading rows, and column 6 holds the time
        // limit.
        QCOMPARE(rows.value().at(2).at(6), written);
    }

    // Written into a device a block at a time, a sheet of many blocks (quoted, multi-byte and surrogate
    // texts crossing their ends) is the one writeBlooket makes, with the same notes; a device that stops
    // taking bytes ends the conversion with its own error text.
    void streamedSheetMatchesBuffered()
    {
        ConverterQuiz quiz;
        for (int i = 0; i < 10000; ++i) {
            // The run of "x" is i % 197 long, so the rows differ in length and block ends fall at
            // changing places within them. Every 500th question has one answer, and the others
            // have five, one more than fits, so each question adds a note to compare.
            quiz.questions.append(question(QStringLiteral("Question \"%1\", caf\u00e9 \u20ac \U0001F600 %2")
                                               .arg(i)
                                               .arg(QString(i % 197, u'x')),
                                           i % 500 == 0 ? QStringList{"only"}
                                                        : QStringList{"a,b", "=1+1", "c", "d", "e"},
                                           {1}));
        }
        const ConverterExport buffered = Converter::writeBlooket(quiz);
        // 256 << 10 is 262,144, so the sheet must pass 786,432 bytes. A short sheet might go out
        // in one write and say nothing about joining blocks.
        QVERIFY(buffered.bytes.size() > 3 * (256 << 10));

        // With the largest qint64 as room no write is refused, so the device simply collects the
        // bytes.
        RefusingDevice roomy(std::numeric_limits<qint64>::max());
        const auto streamed = Converter::convertQuizInto(quiz, ConverterOptions{}, ConverterFormat::blooket, roomy);
        QVERIFY2(streamed.ok(), streamed.ok() ? "" : qPrintable(streamed.error()));
        QCOMPARE(roomy.taken, buffered.bytes);
        // A successful streamed conversion returns just the notes, as the bytes have already gone
        // to the device.
        QCOMPARE(streamed.value(), buffered.notes);

        // 300 << 10 is 307,200 bytes, less than half of the size checked above, so at some point a
        // write must be refused.
        RefusingDevice full(300 << 10);
        const auto refused = Converter::convertQuizInto(quiz, ConverterOptions{}, ConverterFormat::blooket, full);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.code(), Converter::ExportCode::WriteRefused);
        QCOMPARE(refused.error(), QString("No room left"));
        // What went out before the refusal must be the beginning of the sheet, with nothing
        // skipped or reordered.
        QVERIFY(buffered.bytes.startsWith(full.taken));

        // Formats written whole go in one piece.
        RefusingDevice native(std::numeric_limits<qint64>::max());
        QVERIFY(Converter::convertQuizInto(quiz, ConverterOptions{}, ConverterFormat::lumoret, native).ok());
        QCOMPARE(native.taken, Converter::exportQuiz(quiz, ConverterFormat::lumoret).value().bytes);
    }

    // The whole road: our CSV bytes read back through the import entry (template reader included).
    void importWrittenTemplate()
    {
        ConverterQuiz quiz;
        quiz.questions = {question("Capital of France?", {"Paris", "Rome", "Oslo"}, {0}, 30),
                          question("Evens", {"1", "2", "3", "4"}, {1, 3}, 2)};
        QByteArray bytes = Converter::writeBlooket(quiz).bytes;
        // The byte 0xff never occurs in UTF-8, so this added row makes the whole file invalid as
        // UTF-8. The space after \xff ends the escape; a "b" right after it would be read as one
        // more hex digit.
        bytes.append("3,Bad \xff byte,x,y,,,10,1\n");
        const auto imported = Converter::importQuiz(bytes, ConverterFormat::blooket, "Sheet", ConverterOptions{});
        // Only this one message leads to a skip; another import error goes on to fail the check
        // below.
        if (!imported && imported.error().contains("not available yet"))
            QSKIP("the template reader is not linked in yet");
        QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.error()));
        const ConverterQuiz &read = imported.value().quiz;
        QCOMPARE(read.title, QString("Sheet"));
        QCOMPARE(read.questions.size(), 3);
        QCOMPARE(read.questions[0].answers, (QStringList{"Paris", "Rome", "Oslo"}));
        QCOMPARE(read.questions[0].correct, (QList<qint64>{0}));
        QCOMPARE(read.questions[0].timeLimit, qint64(30));
        QCOMPARE(read.questions[1].correct, (QList<qint64>{1, 3}));
        // The quiz said 2, but the writer had already raised it to 5, and the import returns what
        // the sheet says.
        QCOMPARE(read.questions[1].timeLimit, qint64(5));
        // A byte that is no UTF-8 makes the whole file Windows-1252, and the import says so.
        QCOMPARE(read.questions[2].text, QString::fromUtf8("Bad \u00FF byte"));
        QCOMPARE(imported.value().notes.last(), CSV::windows1252Note());
    }

    // A text a spreadsheet would run as a formula is written with "'" before it, as Python's csv module
    // shows, and the import takes the "'" off again. Plain numbers, ours and the quiz's, are written as they are.
    void writeBlooketGuardsFormulas_data()
    {
        // text is what the quiz holds, cell what a CSV reader sees in the sheet, and reimported
        // what our import gives back.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("reimported");
        QTest::newRow("hyperlink") << "=HYPERLINK(\"http://evil.example\",\"click\")"
                                   << "'=HYPERLINK(\"http://evil.example\",\"click\")"
                                   << "=HYPERLINK(\"http://evil.example\",\"click\")";
        // More than one sign or number makes this a formula, so it is guarded, while "+1" and "-5"
        // below are plain numbers and stay bare.
        QTest::newRow("sum") << "+1+1" << "'+1+1" << "+1+1";
        QTest::newRow("signed number") << "+1" << "+1" << "+1";
        QTest::newRow("negative number") << "-5" << "-5" << "-5";
        QTest::newRow("at") << "@SUM(A1:A9)" << "'@SUM(A1:A9)" << "@SUM(A1:A9)";
        // A text that already starts with a guard gets a second one. The import takes off one, so
        // "'=x" goes out as "''=x" and returns as "'=x"; without the second it would return as
        // "=x".
        QTest::newRow("already guarded") << "'=x" << "''=x" << "'=x";
        // The template reader trims what surrounds a text: only the guard is checked here.
        QTest::newRow("tab") << "\tcmd|' /C calc'!A0" << "'\tcmd|' /C calc'!A0" << "cmd|' /C calc'!A0";
        QTest::newRow("carriage return") << "\rcmd" << "'\rcmd" << "cmd";
    }

    void writeBlooketGuardsFormulas()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QFETCH(QString, reimported);
        ConverterQuiz quiz;
        // The text serves as the question and as the first answer, so both columns are checked.
        // The "-2" beside it must stay without a guard in each run.
        quiz.questions = {question(text, {text, "-2"}, {0}, 20)};
        const QByteArray bytes = Converter::writeBlooket(quiz).bytes;
        const Rows rows = pythonCsvRows(bytes);
        // Also shows that a carriage return inside a text doesn't start a new row.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2], (QStringList{"1", cell, cell, "-2", "", "", "20", "1"}));

        const auto imported = Converter::importQuiz(bytes, ConverterFormat::blooket, "Sheet", ConverterOptions{});
        QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.error()));
        QCOMPARE(imported->quiz.questions.size(), 1);
        QCOMPARE(imported->quiz.questions[0].text, reimported);
        QCOMPARE(imported->quiz.questions[0].answers, (QStringList{reimported, "-2"}));
        QCOMPARE(imported->quiz.questions[0].timeLimit, qint64(20));
    }

    // Files written by other tools (tests/common/csv/make-fixtures.sh): a semicolon sheet saved by
    // LibreOffice, Windows-1252 and UTF-16 text by iconv.
    void importsOtherToolsFiles_data()
    {
        // noted says whether the import has to report that it read the file as Windows-1252.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("noted");
        // The question holds the sheet's own separator and one answer holds a comma, so neither
        // may be split when the semicolon is used as separator.
        QTest::newRow("semicolons by LibreOffice") << "semicolon-libreoffice.csv"
                                                   << QString::fromUtf8("Où est la tour Eiffel; à Paris?")
                                                   << QStringList{"Paris", "Lyon, France", "Nice"} << false;
        QTest::newRow("Windows-1252") << "windows-1252.csv" << QString::fromUtf8("Café crème?")
                                      << QStringList{"Oui", "Non"} << true;
        QTest::newRow("UTF-16 LE") << "utf16le-bom.csv" << QString::fromUtf8("Γειά σου?")
                                   << QStringList{QString::fromUtf8("Ναι"), QString::fromUtf8("Όχι")} << false;
        QTest::newRow("UTF-16 BE, semicolons") << "utf16be-bom.csv" << QString::fromUtf8("Столица?")
                                               << QStringList{QString::fromUtf8("Москва"), QString::fromUtf8("Киев")}
                                               << false;
    }

    void importsOtherToolsFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QStringList, answers);
        QFETCH(bool, noted);
        const QByteArray bytes = TestSupport::readFile(qEnvironmentVariable("LUMORET_SOURCE_DIR")
                                                       + QStringLiteral("/tests/common/csv/") + file);
        // An empty read ends the test here, so it isn't mistaken for a refusal by the importer.
        QVERIFY(!bytes.isEmpty());
        const auto imported = Converter::importQuiz(bytes, ConverterFormat::blooket, "Sheet", ConverterOptions{});
        QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.error()));
        QVERIFY(!imported->quiz.questions.isEmpty());
        QCOMPARE(imported->quiz.questions[0].text, text);
        QCOMPARE(imported->quiz.questions[0].answers, answers);
        // Compared in both directions: the note must also be absent from files that are UTF-16 or
        // UTF-8.
        QCOMPARE(imported->notes.contains(CSV::windows1252Note()), noted);
    }
};

// Makes a main with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and has no header of its own.
QTEST_GUILESS_MAIN(TstBlooket)
#include "tst_blooket.moc"
