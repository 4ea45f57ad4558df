/*
 * Checks the Kahoot spreadsheet code from both directions. Sheets made by writeKahoot are opened
 * with openpyxl, and sheets made with openpyxl are read back, so writer and reader are each held
 * against an independent program. The round trip goes through exportQuiz and importQuiz, while the
 * finer parsing rules are tried on rows of strings built in memory and given straight to
 * readTemplateRows. Slots ending in _data fill a table, and the slot of the same name runs once
 * per table row. The tests share no state and can run in any order, but three of them need a
 * Python with openpyxl.
 */
#include "ImportDispatch.h"
#include "KahootFormat.h"
#include "TestSupport.h"
#include "XLSX.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Converter;

namespace {

// The positions in correct count from 0, while the sheets count answers from 1, so {1} here
// appears as 2 in a Kahoot cell. Nothing is checked or sorted, which lets a test pass in positions
// that are out of order or name no answer.
ConverterQuestion question(const QString &text, const QStringList &answers, const QList<qint64> &correct, qint64 time)
{
    ConverterQuestion q;
    q.text = text;
    q.answers = answers;
    q.correct = correct;
    q.timeLimit = time;
    return q;
}

// openpyxl's view of the first sheet: for every row, the A..H cells as [value, python type name].
const char kDumpSheet[] = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = []
for r in range(1, ws.max_row + 1):
    rows.append([[ws.cell(r, c).value, type(ws.cell(r, c).value).__name__] for c in range(1, 9)])
print(json.dumps(rows))
)";

} // namespace

// Qt Test finds the tests through the meta-object, so a new test has to be declared among the
// private slots to run at all. A data slot must carry its test's exact name plus _data, or the
// test finds no table to fetch from.
class TestKahoot : public QObject
{
    Q_OBJECT

private slots:
    // Besides the values, this checks the type of cells, because a spreadsheet can show the number
    // 2 and the text "2" alike. Each question of the quiz strains a different limit, and the rows
    // are then compared one by one in the same order.
    void writtenSheetOpensInOpenpyxl();
    void openpyxlSheetReads();
    void unsavedFormulaCells();
    void writtenSheetReadsBack();
    void readErrors_data();
    void readErrors();
    void timeCells_data();
    void timeCells();
    void correctCells();
    void correctCellRuns_data();
    void correctCellRuns();
    void splitOnNonDigits();
    void headerCells_data();
    void headerCells();
    void longSharedTexts();
    void templateCaps();
};

void TestKahoot::writtenSheetOpensInOpenpyxl()
{
    // The emoji family is five code points joined by zero-width joiners, eight UTF-16 units in
    // all, yet one grapheme. The text is therefore 96 graphemes, one above the limit of 95, while
    // its QString size is 103. Cutting by code units could split the family or a surrogate pair.
    const QString long96 = QString(95, QLatin1Char('x')) + QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
    ConverterQuiz quiz;
    quiz.title = QStringLiteral("Sums");
    // The correct positions {2, 0} are out of order on purpose, and {7} points past a list of two
    // answers.
    quiz.questions = {
        question(long96, {QStringLiteral("a"), QStringLiteral("b")}, {1}, 45),
        question(QStringLiteral("Two right"), {QStringLiteral("A & <B>"), QStringLiteral("y"), QStringLiteral("z")},
                 {2, 0}, 300),
        question(QStringLiteral("Alone"), {QStringLiteral("only")}, {0}, 0),
        question(QStringLiteral("Six"),
                 {QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"),
                  QStringLiteral("a4"), QStringLiteral("a5")},
                 {0, 5}, 20),
        question(QString(95, QLatin1Char('q')), {QString(61, QLatin1Char('w')), QStringLiteral("v")}, {7}, 20),
    };
    const auto written = writeKahoot(quiz);
    QVERIFY(written.ok());
    // Notes tell of shortened text, lost answers and too few answers. Moving a time to an allowed
    // value adds no note, as with 45 in Q1 and 300 in Q2, and neither does the position 7 in Q5.
    QCOMPARE(written.value().notes,
             QStringList({QStringLiteral("Q1: text was shortened to Kahoot's character limits."),
                          QStringLiteral("Q3: Kahoot needs at least 2 answers."),
                          QStringLiteral("Q4: \"Six\" lost \"a3\" and \"a4\" (only 4 answers fit)."),
                          QStringLiteral("Q5: text was shortened to Kahoot's character limits.")}));

    // The directory and the file in it are deleted when this object goes out of scope, so it has
    // to outlive the Python run.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quiz.xlsx"));
    QVERIFY(TestSupport::writeFile(path, written.value().bytes));
    const auto result = TestSupport::runPython(QString::fromLatin1(kDumpSheet), {path});
    // The script's error output becomes the failure message, so a missing openpyxl shows up as a
    // Python traceback and not as a puzzling row count further down.
    QVERIFY2(result.exitCode == 0, result.err.constData());
    const QJsonArray rows = QJsonDocument::fromJson(result.out).array();
    // Seven rows of preamble, the header in row 8 and five questions make 13.
    QCOMPARE(rows.size(), 13);
    // Rows count from 1 as in the spreadsheet, but columns count from 0, so cell(9, 7) is H9. The
    // inner array holds the value at 0 and the Python type name at 1.
    auto cell = [&](int row, int column) { return rows.at(row - 1).toArray().at(column).toArray(); };
    auto value = [&](int row, int column) { return cell(row, column).at(0).toVariant(); };
    // QVariant turns the text "2" into the integer 2 as readily as a number, so toInt alone can't
    // tell the two kinds of cell apart. The type name does.
    auto type = [&](int row, int column) { return cell(row, column).at(1).toString(); };

    QCOMPARE(value(1, 0).toString(), QStringLiteral("Created with Lumoret"));
    // The header has to stay in row 8, so the rows between it and the title must exist as blanks.
    for (int r = 2; r <= 7; ++r) {
        for (int c = 0; c < 8; ++c)
            QCOMPARE(type(r, c), QStringLiteral("NoneType"));
    }
    // The empty first entry stands for column A, which has no heading, and keeps the index equal
    // to the column number used in the loop below.
    const QStringList header = {QString(),
                                QStringLiteral("Question - max 95 characters"),
                                QStringLiteral("Answer 1 - max 60 characters"),
                                QStringLiteral("Answer 2 - max 60 characters"),
                                QStringLiteral("Answer 3 - max 60 characters"),
                                QStringLiteral("Answer 4 - max 60 characters"),
                                QStringLiteral("Time limit (sec) \u2013 5, 10, 20, 30, 60, 90, 120, 240 secs"),
                                QStringLiteral("Correct answer(s) \u2013 choose at least one")};
    QCOMPARE(type(8, 0), QStringLiteral("NoneType"));
    for (int c = 1; c < 8; ++c)
        QCOMPARE(value(8, c).toString(), header.at(c));

    // Q1: cut to 94 graphemes and the ellipsis; time 45 snaps to 60; one correct answer is a number cell.
    QCOMPARE(type(9, 0), QStringLiteral("int"));
    QCOMPARE(value(9, 0).toInt(), 1);
    QCOMPARE(value(9, 1).toString(), QString(94, QLatin1Char('x')) + QChar(0x2026));
    // 45 lies exactly halfway between the allowed 30 and 60, so this also fixes that a tie goes to
    // the longer time.
    QCOMPARE(value(9, 6).toInt(), 60);
    QCOMPARE(type(9, 7), QStringLiteral("int"));
    // Position 1 in the quiz is answer 2 in the sheet.
    QCOMPARE(value(9, 7).toInt(), 2);
    // Q2: several correct answers are the text "1,3"; 300 s gives 240; markup stays literal text.
    QCOMPARE(value(10, 2).toString(), QStringLiteral("A & <B>"));
    QCOMPARE(value(10, 6).toInt(), 240);
    QCOMPARE(type(10, 7), QStringLiteral("str"));
    // The positions came in as {2, 0}; they are written counting from 1 and in ascending order.
    QCOMPARE(value(10, 7).toString(), QStringLiteral("1,3"));
    // Q3: one answer cell only, time 0 gives 5.
    QCOMPARE(value(11, 2).toString(), QStringLiteral("only"));
    QCOMPARE(type(11, 3), QStringLiteral("NoneType"));
    QCOMPARE(value(11, 6).toInt(), 5);
    // Q4: six answers fitted to four, the sixth correct one now answer 4.
    QCOMPARE(value(12, 5).toString(), QStringLiteral("a5"));
    // The correct a5 keeps a place while the wrong a3 and a4 give theirs up. The row holds a0, a1,
    // a2 and a5, so the correct positions 0 and 5 become answers 1 and 4.
    QCOMPARE(value(12, 7).toString(), QStringLiteral("1,4"));
    // Q5: exactly 95 characters stay whole; a 61-character answer is cut; a correct position naming no
    // answer is not written.
    QCOMPARE(value(13, 1).toString(), QString(95, QLatin1Char('q')));
    // The ellipsis counts towards the limit: 59 letters and the ellipsis make 60.
    QCOMPARE(value(13, 2).toString(), QString(59, QLatin1Char('w')) + QChar(0x2026));
    QCOMPARE(type(13, 7), QStringLiteral("NoneType"));
}

// Reads a sheet laid out unlike the writer's own: the header sits in row 3 under a title and a
// blank row, its cells vary in case and padding, and the correct answers are separated by ";" or
// "and". It takes the two stages apart, first bytes to rows and then rows to a quiz.
void TestKahoot::openpyxlSheetReads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.xlsx"));
    const char script[] = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Quiz export"])
ws.append([])
ws.append(["#", "  QUESTION  ", "ANSWER 1", " Answer 2\n", "answer 3", "Answer 4 ", "TIME LIMIT", "Correct Answers"])
ws.append([1, "Capital of France?", "Paris", "Rome", "Paris, France", None, 7.9, "1;3"])
ws.append([2, "   ", "skipped", "row"])
ws.append([3, " Even? ", "1", "2", None, "4", "abc", "2 and 4"])
ws.append([4, "No key", "a", "b", None, None, -3.5, "3"])
ws.append([5, "Point zero", "a", "b", None, None, 30, "2.0"])
wb.save(sys.argv[1])
)";
    const auto made = TestSupport::runPython(QString::fromLatin1(script), {path});
    QVERIFY2(made.exitCode == 0, made.err.constData());

    const auto rows = XLSX::readRows(TestSupport::readFile(path));
    QVERIFY(rows.ok());
    // The keyword is given in lower case and picks the question column. The title is taken from
    // the argument, not from the sheet's "Quiz export" line, and 25 is the time for cells that
    // hold no usable number.
    const auto read = readTemplateRows(rows.value().rows, QStringLiteral("question"), QStringLiteral("made"), 25);
    QVERIFY_OK(read);
    const ConverterQuiz &quiz = read.value().quiz;
    QCOMPARE(quiz.title, QStringLiteral("made"));
    // Five rows follow the header, but the one whose question is only spaces is dropped although
    // it has answers.
    QCOMPARE(quiz.questions.size(), 4);

    QCOMPARE(quiz.questions.at(0).text, QStringLiteral("Capital of France?"));
    QCOMPARE(quiz.questions.at(0).answers,
             QStringList({QStringLiteral("Paris"), QStringLiteral("Rome"), QStringLiteral("Paris, France")}));
    // "1;3" names answers 1 and 3, which are positions 0 and 2. The comma inside "Paris, France"
    // doesn't split that answer.
    QCOMPARE(quiz.questions.at(0).correct, QList<qint64>({0, 2}));
    QCOMPARE(quiz.questions.at(0).timeLimit, 7);
    QVERIFY(quiz.questions.at(0).explanation.isEmpty());

    // Answer 3 empty: answers 2 and 4 are positions 1 and 2 of the compacted list.
    QCOMPARE(quiz.questions.at(1).text, QStringLiteral("Even?"));
    QCOMPARE(quiz.questions.at(1).answers,
             QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
    QCOMPARE(quiz.questions.at(1).correct, QList<qint64>({1, 2}));
    // "abc" is no number, so the time is the 25 passed in above.
    QCOMPARE(quiz.questions.at(1).timeLimit, 25);

    // The key says 3 but the row has only two answers, so the first answer is taken and the note
    // below reports it.
    QCOMPARE(quiz.questions.at(2).correct, QList<qint64>({0}));
    // The fraction is cut towards zero, so -3.5 gives -3 and not -4. The reader keeps even a
    // negative time as it is; fitting times to Kahoot's list happens on writing.
    QCOMPARE(quiz.questions.at(2).timeLimit, -3);
    // "2.0" is the single answer 2. Read as the separate numbers 2 and 0 it would still pass here,
    // so the cells with decimals in correctCellRuns_data test this more sharply.
    QCOMPARE(quiz.questions.at(3).correct, QList<qint64>({1}));
    QCOMPARE(quiz.questions.at(3).timeLimit, 30);

    // The skipped blank row does not count: the keyless question is number 3.
    QCOMPARE(read.value().notes,
             QStringList({QStringLiteral("Question 3: no correct answer found, defaulted to answer 1.")}));
}

// openpyxl saves formulas without their values, as a program that leaves computing to the next one to open
// the file does: no key is guessed for such a row, and every cell left empty that way is told.
void TestKahoot::unsavedFormulaCells()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formulas.xlsx"));
    // The raw string needs the delimiter py because the heading "Correct answer(s)" contains a
    // closing parenthesis followed by a quote, which would end a plain raw string there.
    const char script[] = R"py(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["#", "Question", "Answer 1", "Answer 2", "Answer 3", "Answer 4", "Time limit", "Correct answer(s)"])
ws.append([1, "Kept", "a", "b", None, None, 20, "2"])
ws.append([2, "Key by formula", "1", "2", None, None, 20, "=1+1"])
ws.append([3, '="Question by formula"', "a", "b", None, None, 20, "1"])
ws.append([4, "Answer and time by formula", '="x"', "b", "c", None, "=10*3", "3"])
ws.append([5, "No key", "a", "b", None, None, 20, None])
wb.save(sys.argv[1])
)py";
    const auto made = TestSupport::runPython(QString::fromLatin1(script), {path});
    QVERIFY2(made.exitCode == 0, made.err.constData());

    // Goes through importQuiz from the raw bytes, since the notes on formulas depend on what the
    // file says about a cell and not only on its text.
    const auto read = importQuiz(TestSupport::readFile(path), ConverterFormat::kahoot, QStringLiteral("f"),
                                 ConverterOptions{});
    QVERIFY_OK(read);
    const QList<ConverterQuestion> &qs = read.value().quiz.questions;
    // Five rows give three questions: a formula in the question or the key costs the whole
    // question, while one in an answer or the time costs only that cell.
    QCOMPARE(qs.size(), 3);
    QCOMPARE(qs.at(0).text, QStringLiteral("Kept"));
    QCOMPARE(qs.at(0).correct, QList<qint64>({1}));
    // Answer 1 is left out; answer 3 keeps its number, and the time is the default.
    QCOMPARE(qs.at(1).text, QStringLiteral("Answer and time by formula"));
    QCOMPARE(qs.at(1).answers, QStringList({QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(qs.at(1).correct, QList<qint64>({1}));
    QCOMPARE(qs.at(1).timeLimit, ConverterOptions{}.defaultTime);
    // A key cell that is truly empty still falls back to answer 1 with a note. Only a key whose
    // formula has no saved value makes the reader skip the question.
    QCOMPARE(qs.at(2).text, QStringLiteral("No key"));
    const QString unsaved = QStringLiteral(" cell holds a formula whose value the spreadsheet program didn't save; ");
    // "Row" counts rows of the sheet with the header as row 1, while "Question" counts the
    // questions kept. That is why the last note says 3 for a question that stands in row 6.
    QCOMPARE(read.value().notes,
             QStringList({QStringLiteral("Row 3: the correct-answer") + unsaved + QStringLiteral("the question was skipped."),
                          QStringLiteral("Row 4: the question") + unsaved + QStringLiteral("the question was skipped."),
                          QStringLiteral("Row 5: the answer 1") + unsaved + QStringLiteral("the answer was left out."),
                          QStringLiteral("Row 5: the time") + unsaved + QStringLiteral("the default time was used."),
                          QStringLiteral("Question 3: no correct answer found, defaulted to answer 1.")}));
}

// Exporting and importing changes only what the format forces: the time 45 comes back as 60, and
// the correct positions {2, 0} come back sorted as {0, 2}. The import must have nothing to report
// about a sheet the exporter wrote.
void TestKahoot::writtenSheetReadsBack()
{
    ConverterQuiz quiz;
    quiz.questions = {
        question(QStringLiteral("One"), {QStringLiteral("a"), QStringLiteral("b")}, {1}, 20),
        question(QStringLiteral("Two"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {2, 0}, 45),
    };
    // The whole road through the converter's export and import entries.
    const auto written = exportQuiz(quiz, ConverterFormat::kahoot);
    QVERIFY(written.ok());
    const auto read = importQuiz(written.value().bytes, ConverterFormat::kahoot, QStringLiteral("back"), ConverterOptions{});
    QVERIFY(read.ok());
    QCOMPARE(read.value().quiz.questions.size(), 2);
    const ConverterQuestion &two = read.value().quiz.questions.at(1);
    QCOMPARE(two.text, QStringLiteral("Two"));
    QCOMPARE(two.answers, quiz.questions.at(1).answers);
    QCOMPARE(two.correct, QList<qint64>({0, 2}));
    QCOMPARE(two.timeLimit, 60);
    QCOMPARE(read.value().quiz.questions.at(0).correct, QList<qint64>({1}));
    QVERIFY(read.value().notes.isEmpty());
}

// The cases fail at successive stages. A row counts as the header only if it has both the question
// and answer 1; after that a missing answer 2 gets its own message. In "header only" the second
// row has an answer but no question text, so no question remains.
void TestKahoot::readErrors_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    const QString noHeader = QStringLiteral("Couldn't find the header row. Is this a Kahoot/Blooket template?");
    QTest::newRow("empty") << QList<QStringList>() << noHeader;
    QTest::newRow("no answer 1") << QList<QStringList>{{QStringLiteral("Question"), QStringLiteral("Answer 2")}}
                                 << noHeader;
    QTest::newRow("no answer 2") << QList<QStringList>{{QStringLiteral("Question"), QStringLiteral("Answer 1")}}
                                 << QStringLiteral("Missing question or answer columns.");
    QTest::newRow("header only") << QList<QStringList>{{QStringLiteral("Question"), QStringLiteral("Answer 1"),
                                                        QStringLiteral("Answer 2")},
                                                       {QString(), QStringLiteral("x")}}
                                 << QStringLiteral("No questions found in this file.");
}

// Compares the whole message, so any change in its wording has to be made in the table too.
void TestKahoot::readErrors()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    const auto read = readTemplateRows(rows, QStringLiteral("question"), QStringLiteral("n"), 20);
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), message);
}

void TestKahoot::timeCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<qint64>("time");
    // Must equal the default time that timeCells passes to the reader. No cell in the table holds
    // 33 itself, so this result can only come from the fallback.
    const qint64 fallback = 33;
    QTest::newRow("whole") << QStringLiteral("20") << qint64(20);
    QTest::newRow("fraction truncates") << QStringLiteral("20.9") << qint64(20);
    QTest::newRow("negative") << QStringLiteral("-7.9") << qint64(-7);
    QTest::newRow("plus") << QStringLiteral("+12") << qint64(12);
    QTest::newRow("exponent") << QStringLiteral("1.5e2") << qint64(150);
    // Hexadecimal floating point: 0x1A is 26, and p0 multiplies it by 2 to the power 0.
    QTest::newRow("hex") << QStringLiteral("0x1Ap0") << qint64(26);
    QTest::newRow("padded") << QStringLiteral(" 9 ") << qint64(9);
    QTest::newRow("word") << QStringLiteral("twenty") << fallback;
    QTest::newRow("empty") << QString() << fallback;
    QTest::newRow("two signs") << QStringLiteral("+-5") << fallback;
    QTest::newRow("trailing text") << QStringLiteral("20s") << fallback;
    QTest::newRow("comma decimal") << QStringLiteral("20,5") << fallback;
    QTest::newRow("inf") << QStringLiteral("inf") << fallback;
    QTest::newRow("infinity") << QStringLiteral("-Infinity") << fallback;
    QTest::newRow("nan") << QStringLiteral("NaN") << fallback;
    QTest::newRow("huge") << QStringLiteral("1e300") << fallback;
    // This is 2 to the power 63, one more than the largest qint64. The negative bound below is
    // itself in range, so the limits aren't symmetric.
    QTest::newRow("just past int64") << QStringLiteral("9223372036854775808") << fallback;
    QTest::newRow("int64 min") << QStringLiteral("-9223372036854775808") << std::numeric_limits<qint64>::min();
}

// Everything but the time cell is valid, including the key, so a wrong result can only come from
// how the time was read.
void TestKahoot::timeCells()
{
    QFETCH(QString, cell);
    QFETCH(qint64, time);
    const QList<QStringList> rows = {
        {QStringLiteral("Question"), QStringLiteral("Answer 1"), QStringLiteral("Answer 2"), QStringLiteral("Time"),
         QStringLiteral("Correct")},
        {QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("b"), cell, QStringLiteral("1")}};
    const auto read = readTemplateRows(rows, QStringLiteral("question"), QStringLiteral("n"), 33);
    QVERIFY(read.ok());
    QCOMPARE(read.value().quiz.questions.at(0).timeLimit, time);
}

// Covers keys that repeat, name missing answers or aren't there at all. The keyword "question
// text" has to pass over the "Question #" column, which the shorter "question" would also match.
void TestKahoot::correctCells()
{
    // Blooket's keyword; no time column at all.
    const QStringList header = {QStringLiteral("Question #"), QStringLiteral("Question Text"),
                                QStringLiteral("Answer 1"), QStringLiteral("Answer 2"),
                                QStringLiteral("Answer 3 (Optional)"), QStringLiteral("Correct Answer(s)")};
    const QList<QStringList> rows = {
        header,
        {QStringLiteral("1"), QStringLiteral("repeat"), QStringLiteral("a"), QStringLiteral("b"),
         QStringLiteral("c"), QStringLiteral("3 then 1 and 3 again")},
        {QStringLiteral("2"), QStringLiteral("out of range"), QStringLiteral("a"), QStringLiteral("b"), QString(),
         QStringLiteral("3, 99999999999999999999")},
        {QStringLiteral("3"), QStringLiteral("short row"), QStringLiteral("a")},
    };
    const auto read = readTemplateRows(rows, QStringLiteral("question text"), QStringLiteral("n"), 15);
    QVERIFY(read.ok());
    const auto &questions = read.value().quiz.questions;
    QCOMPARE(questions.size(), 3);
    // Numbers keep the order of the cell, and repeats are kept too: 3, 1 and 3 become {2, 0, 2}.
    QCOMPARE(questions.at(0).correct, QList<qint64>({2, 0, 2}));
    QCOMPARE(questions.at(0).timeLimit, 15);
    // Answer 3 is empty in this row and the 20-digit number doesn't fit 64 bits, so neither names
    // an answer.
    QCOMPARE(questions.at(1).correct, QList<qint64>({0}));
    QCOMPARE(questions.at(2).answers, QStringList({QStringLiteral("a")}));
    QCOMPARE(read.value().notes,
             QStringList({QStringLiteral("Question 2: no correct answer found, defaulted to answer 1."),
                          QStringLiteral("Question 3: no correct answer found, defaulted to answer 1.")}));
}

// Runs are made of every character with a Unicode numeric type, whatever its category, and only runs of
// ASCII digits read as numbers; anything else in a run spoils the whole run. An empty list stands for
// "no correct answer found": answer 1 with the note.
void TestKahoot::correctCellRuns_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QList<qint64>>("correct");
    const QList<qint64> fallback;
    QTest::newRow("ascii") << QStringLiteral("2") << QList<qint64>{1};
    QTest::newRow("spreadsheet numbers") << QStringLiteral("2.0, 4.0") << QList<qint64>{1, 3};
    // A column shown with two decimals: "1.00" is answer 1, never 10.
    QTest::newRow("two decimals") << QStringLiteral("1.00;3.00") << QList<qint64>{0, 2};
    // This is answer 10, which a question with four answers doesn't have. Splitting it into 1 and
    // 0 would wrongly pick answer 1.
    QTest::newRow("ten with a decimal") << QStringLiteral("10.0") << QList<qint64>{};
    // The ideographic comma is punctuation without a numeric value, so it separates like an ASCII
    // comma.
    QTest::newRow("ideographic comma") << QStringLiteral("4\u30012") << QList<qint64>{3, 1};
    // The numeral is a run of its own between the spaces, so only that run is dropped and 4 and 2
    // still count.
    QTest::newRow("cjk numeral as its own run") << QStringLiteral("4 \u4E09 2") << QList<qint64>{3, 1};
    QTest::newRow("cjk numeral joins its run") << QStringLiteral("1\u4E093") << fallback;
    QTest::newRow("cjk numeral after digit") << QStringLiteral("2\u56DB") << fallback;
    QTest::newRow("ideographic zero") << QStringLiteral("3\u3007") << fallback;
    QTest::newRow("cjk numeral only") << QStringLiteral("\u4E09") << fallback;
    QTest::newRow("fullwidth digit") << QStringLiteral("\uFF13") << fallback;
    QTest::newRow("fullwidth after ascii") << QStringLiteral("1\uFF13") << fallback;
    // The same fullwidth digit that spoils "1" when it touches it does no harm across a space.
    QTest::newRow("fullwidth beside ascii") << QStringLiteral("\uFF13 2") << QList<qint64>{1};
    QTest::newRow("superscript") << QStringLiteral("2\u00B2") << fallback;
    QTest::newRow("roman twelve") << QStringLiteral("\u216B") << fallback;
    QTest::newRow("roman between digits") << QStringLiteral("2\u216B4") << fallback;
    // The half sign joins the 1 and spoils that run, but the 3 after the comma still names
    // position 2.
    QTest::newRow("vulgar half") << QStringLiteral("1\u00BD, 3") << QList<qint64>{2};
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0662") << fallback;
    QTest::newRow("letters separate") << QStringLiteral("1x3") << QList<qint64>{0, 2};
    QTest::newRow("empty") << QString() << fallback;
}

// All four answers are filled, so 1 to 4 are valid and a fallback can only be due to the cell's
// text.
void TestKahoot::correctCellRuns()
{
    QFETCH(QString, cell);
    QFETCH(QList<qint64>, correct);
    const QList<QStringList> rows = {
        {QStringLiteral("Question"), QStringLiteral("Answer 1"), QStringLiteral("Answer 2"),
         QStringLiteral("Answer 3"), QStringLiteral("Answer 4"), QStringLiteral("Correct")},
        {QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
         cell}};
    const auto read = readTemplateRows(rows, QStringLiteral("question"), QStringLiteral("n"), 20);
    QVERIFY(read.ok());
    const QStringList defaulted = {QStringLiteral("Question 1: no correct answer found, defaulted to answer 1.")};
    QCOMPARE(read.value().quiz.questions.at(0).correct, correct.isEmpty() ? QList<qint64>{0} : correct);
    // The fallback and a cell that really names answer 1 both give {0}. Only the note tells them
    // apart, so both are compared.
    QCOMPARE(read.value().notes, correct.isEmpty() ? defaulted : QStringList());
}

// The splitter only finds the runs: it returns the half sign and the Arabic-Indic digit as pieces,
// though correctCellRuns shows that such runs name no answer. Text without any numeric character
// gives an empty list, not a list with an empty string.
void TestKahoot::splitOnNonDigits()
{
    QCOMPARE(Converter::splitOnNonDigits(QStringLiteral("1,3;12 and\u00BD x\u0663")),
             QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("\u00BD"),
                          QStringLiteral("\u0663")}));
    QVERIFY(Converter::splitOnNonDigits(QStringLiteral(" ,-")).isEmpty());
}


// White space around a heading is ignored, in any amount and including Unicode kinds such as the
// ideographic space. Inside it, a line break doesn't stand in for the space, and a heading behind
// 100 other characters isn't recognised.
void TestKahoot::headerCells_data()
{
    QTest::addColumn<QString>("questionCell");
    QTest::addColumn<QString>("answerCell");
    QTest::addColumn<bool>("found");
    const QString spaces(100, u' ');
    QTest::newRow("capitals and spaces") << QStringLiteral("  QUESTION  ") << QStringLiteral("\tANSWER 1\n") << true;
    QTest::newRow("other white space") << QStringLiteral("\u3000\u00A0Question #") << QStringLiteral("\u2028Answer 1")
                                       << true;
    QTest::newRow("long, white space first") << spaces + QStringLiteral("Question - max 95 characters") + spaces
                                             << spaces + QStringLiteral("Answer 1 - max 60 characters") << true;
    QTest::newRow("broken by a line") << QStringLiteral("Question") << QStringLiteral("Answer\n1") << false;
    QTest::newRow("long, text first") << QStringLiteral("Question")
                                      << QString(100, u'x') + QStringLiteral("Answer 1") << false;
}

// A valid question follows the header, so the read succeeds whenever the header is found, and a
// failure must be the header error and no other.
void TestKahoot::headerCells()
{
    QFETCH(QString, questionCell);
    QFETCH(QString, answerCell);
    QFETCH(bool, found);
    const QList<QStringList> rows = {
        {questionCell, answerCell, QStringLiteral("Answer 2")},
        {QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("b")}};
    const auto read = readTemplateRows(rows, QStringLiteral("question"), QStringLiteral("n"), 20);
    QCOMPARE(read.ok(), found);
    if (!found)
        QCOMPARE(read.error(), QStringLiteral("Couldn't find the header row. Is this a Kahoot/Blooket template?"));
}

// Cells of a sheet that show one shared string share its storage: a long text is trimmed and lower-cased
// once, not once per cell, above the header as below it.
void TestKahoot::longSharedTexts()
{
    // About 18.9 million UTF-16 units, or 38 MB. Five cells in each of 300 rows show it, so a
    // separate trimmed copy per cell would take more than 50 GB.
    const QString huge = QStringLiteral("  ") + QStringLiteral("Paris ").repeated(3 << 20) + u'\n';
    const QString above(1 << 20, u'A');
    // Copying a QString only raises a reference count, so these 16,000 cells share one buffer of 2
    // MB. None of the rows is a header, so the reader has to look through all of them first.
    QList<QStringList> rows(2000, QStringList(8, above));
    rows.append({QStringLiteral("Question"), QStringLiteral("Answer 1"), QStringLiteral("Answer 2"),
                 QStringLiteral("Answer 3"), QStringLiteral("Answer 4"), QStringLiteral("Correct")});
    for (int r = 0; r < 300; ++r)
        rows.append({huge, huge, huge, huge, huge, QStringLiteral("2")});

    const auto read = readTemplateRows(rows, QStringLiteral("question"), QStringLiteral("n"), 20);
    QVERIFY(read.ok());
    const auto &questions = read.value().quiz.questions;
    QCOMPARE(questions.size(), 300);
    const QString &text = questions.at(0).text;
    QVERIFY(text == huge.trimmed());
    for (const ConverterQuestion &q : questions) {
        // Compares addresses, not text: equal pointers prove that the trimmed string is shared
        // between all questions and answers.
        QCOMPARE(q.text.constData(), text.constData());
        QCOMPARE(q.answers.size(), 4);
        for (const QString &answer : q.answers)
            QCOMPARE(answer.constData(), text.constData());
        QCOMPARE(q.correct, QList<qint64>{1});
    }
}

// A template holds at most 50,000 questions, and four correct answers a question on average: a shared
// correct cell naming answer 1 two thousand times, shown on every row, would otherwise take gigabytes.
void TestKahoot::templateCaps()
{
    const QString tooLarge = QStringLiteral("This file is too large to import.");
    const QStringList header = {QStringLiteral("Question"), QStringLiteral("Answer 1"), QStringLiteral("Answer 2"),
                                QStringLiteral("Time"), QStringLiteral("Correct")};
    // Repeats one row count times under the header. The copies share their strings, so even 50,001
    // rows stay small in memory.
    const auto rows = [&](qsizetype count, const QString &time, const QString &correct) {
        QList<QStringList> rows{header};
        rows.append(QList<QStringList>(count, {QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("b"), time,
                                               correct}));
        return rows;
    };

    // The limit itself is still accepted; one more question makes the whole import fail instead of
    // being cut off.
    auto read = readTemplateRows(rows(50000, QStringLiteral("10"), QStringLiteral("2")), QStringLiteral("question"),
                                 QStringLiteral("n"), 20);
    QVERIFY(read.ok());
    QCOMPARE(read.value().quiz.questions.size(), 50000);
    read = readTemplateRows(rows(50001, QStringLiteral("10"), QStringLiteral("2")), QStringLiteral("question"),
                            QStringLiteral("n"), 20);
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), tooLarge);

    // Long number cells are read once each: a 4096-digit time and a correct cell naming answer 1 2048 times.
    const QString hugeTime(4096, u'9');
    const QString ones = QStringLiteral("1,").repeated(2048);
    // Four correct answers for each of 50,000 questions make 200,000. Here 97 rows of 2048 give
    // 198,656, which fits, while the 98 rows below give 200,704 and are refused, although both are
    // far below the limit on questions.
    read = readTemplateRows(rows(97, hugeTime, ones), QStringLiteral("question"), QStringLiteral("n"), 20);
    QVERIFY(read.ok());
    QCOMPARE(read.value().quiz.questions.last().correct, QList<qint64>(2048, 0));
    QCOMPARE(read.value().quiz.questions.last().timeLimit, 20); // past the 64-bit range: the default
    read = readTemplateRows(rows(98, hugeTime, ones), QStringLiteral("question"), QStringLiteral("n"), 20);
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), tooLarge);
}

// Runs without a GUI application, so no display is needed. The class is declared in a .cpp file,
// so moc's output has to be included at the end; without it the meta-object code for Q_OBJECT
// would be undefined.
QTEST_GUILESS_MAIN(TestKahoot)
#include "tst_kahoot.moc"
