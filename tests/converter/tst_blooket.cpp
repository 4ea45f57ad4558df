#include "BlooketFormat.h"
#include "ImportDispatch.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

using Rows = QList<QStringList>;

namespace {

CQuestion question(const QString &text, const QStringList &answers, const QList<qint64> &correct,
                   qint64 time = 20)
{
    CQuestion q;
    q.text = text;
    q.answers = answers;
    q.correct = correct;
    q.timeLimit = time;
    return q;
}

// Python's csv module as the judge of what our CSV says.
Rows pythonCsvRows(const QByteArray &csv)
{
    const auto result = TestSupport::run(TestSupport::python3(),
                                         {QStringLiteral("-c"),
                                          QStringLiteral("import csv, io, json, sys\n"
                                                         "text = sys.stdin.buffer.read().decode('utf-8')\n"
                                                         "print(json.dumps(list(csv.reader(io.StringIO(text, "
                                                         "newline='')))))\n")},
                                         csv);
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

} // namespace

class TstBlooket : public QObject
{
    Q_OBJECT

private slots:
    void parseRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        const QString bom(QChar(0xFEFF));
        QTest::newRow("plain") << "a,b\nc,d" << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("bom at start") << QString(bom + "a,b\n") << Rows{{"a", "b"}};
        QTest::newRow("bom inside a field") << QString("a" + bom + "b,c") << Rows{{"ab", "c"}};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << Rows{{"say \"hi\"", "x"}};
        QTest::newRow("quoted comma and line break") << "\"a,b\nc\",d\n" << Rows{{"a,b\nc", "d"}};
        QTest::newRow("quoted CRLF kept") << "\"a\r\nb\"" << Rows{{"a\r\nb"}};
        QTest::newRow("CRLF, CR and LF end rows") << "a\r\nb\rc\nd" << Rows{{"a"}, {"b"}, {"c"}, {"d"}};
        QTest::newRow("final line break adds no row") << "a,b\r\n" << Rows{{"a", "b"}};
        QTest::newRow("empty line in the middle") << "a\n\nb\n" << Rows{{"a"}, {""}, {"b"}};
        QTest::newRow("trailing comma") << "a," << Rows{{"a", ""}};
        QTest::newRow("quote mid-field starts quoting") << "ab\"c,d\"e,f" << Rows{{"abc,de", "f"}};
        QTest::newRow("open quote runs to the end") << "a,\"b,c\nd" << Rows{{"a", "b,c\nd"}};
        QTest::newRow("comma before a combining mark still splits")
            << QString::fromUtf8("a,\u0301b") << Rows{{"a", QString::fromUtf8("\u0301b")}};
        QTest::newRow("empty text") << "" << Rows{};
    }

    void parseRows()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(CSV::parseRows(text), rows);
    }

    void writeBlooketLayout()
    {
        CQuiz quiz;
        quiz.questions = {question("Say \"hi\", please", {"a", "b", "c", "d"}, {3, 0}, 2),
                          question("Plain", {"x", "y"}, {}, 1000)};
        const ConvExport out = Converter::writeBlooket(quiz);
        QCOMPARE(out.bytes, QByteArray("\"Blooket\nImport Template\",,,,,,,\n"
                                       "Question #,Question Text,Answer 1,Answer 2,Answer 3 (Optional),"
                                       "Answer 4 (Optional),Time Limit (sec),Correct Answer(s)\n"
                                       "1,\"Say \"\"hi\"\", please\",a,b,c,d,5,\"1,4\"\n"
                                       "2,Plain,x,y,,,300,\n"));
        QVERIFY(out.notes.isEmpty());

        const Rows expected = {
            {"Blooket\nImport Template", "", "", "", "", "", "", ""},
            {"Question #", "Question Text", "Answer 1", "Answer 2", "Answer 3 (Optional)", "Answer 4 (Optional)",
             "Time Limit (sec)", "Correct Answer(s)"},
            {"1", "Say \"hi\", please", "a", "b", "c", "d", "5", "1,4"},
            {"2", "Plain", "x", "y", "", "", "300", ""},
        };
        QCOMPARE(pythonCsvRows(out.bytes), expected);
        QCOMPARE(CSV::parseRows(QString::fromUtf8(out.bytes)), expected);
    }

    // Texts with every character that needs quoting, and some that do not, survive a real CSV reader.
    void writeBlooketTextsSurvivePythonCsv()
    {
        const QStringList texts = {"line\nbreak", "cr\rreturn", "crlf\r\npair", "\"quoted\"", " spaced ",
                                   QString::fromUtf8("émoji 👩‍👩‍👧 ✓"), "tab\there", ""};
        CQuiz quiz;
        for (const QString &text : texts)
            quiz.questions.append(question(text, {text + "1", text + "2"}, {1}, 45));
        const Rows rows = pythonCsvRows(Converter::writeBlooket(quiz).bytes);
        QCOMPARE(rows.size(), texts.size() + 2);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QStringList expected = {QString::number(i + 1), texts[i], texts[i] + "1", texts[i] + "2", "", "",
                                          "45", "2"};
            QCOMPARE(rows[i + 2], expected);
        }
    }

    void writeBlooketNotesAndFit()
    {
        CQuiz quiz;
        quiz.questions = {question("one", {"only"}, {0}),
                          question("six", {"a0", "a1", "a2", "a3", "a4", "a5"}, {0, 5}),
                          question("none", {}, {0})};
        const ConvExport out = Converter::writeBlooket(quiz);
        QCOMPARE(out.notes, (QStringList{"Q1: Blooket needs at least 2 answers.",
                                         "Q2: trimmed to 4 answers (some wrong answers dropped).",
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
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "300";
    }

    void writeBlooketTimeClamp()
    {
        QFETCH(qint64, time);
        QFETCH(QString, written);
        CQuiz quiz;
        quiz.questions = {question("q", {"a", "b"}, {0}, time)};
        QCOMPARE(CSV::parseRows(QString::fromUtf8(Converter::writeBlooket(quiz).bytes)).at(2).at(6), written);
    }

    // The whole road: our CSV bytes read back through the import entry (template reader included).
    void importWrittenTemplate()
    {
        CQuiz quiz;
        quiz.questions = {question("Capital of France?", {"Paris", "Rome", "Oslo"}, {0}, 30),
                          question("Evens", {"1", "2", "3", "4"}, {1, 3}, 2)};
        QByteArray bytes = Converter::writeBlooket(quiz).bytes;
        bytes.append("3,Bad \xff byte,x,y,,,10,1\n");
        const auto imported = Converter::importQuiz(bytes, ConvFormat::blooket, "Sheet", ConvOptions{});
        if (!imported && imported.error().contains("not available yet"))
            QSKIP("the template reader is not linked in yet");
        QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.error()));
        const CQuiz &read = imported.value().quiz;
        QCOMPARE(read.title, QString("Sheet"));
        QCOMPARE(read.questions.size(), 3);
        QCOMPARE(read.questions[0].answers, (QStringList{"Paris", "Rome", "Oslo"}));
        QCOMPARE(read.questions[0].correct, (QList<qint64>{0}));
        QCOMPARE(read.questions[0].timeLimit, qint64(30));
        QCOMPARE(read.questions[1].correct, (QList<qint64>{1, 3}));
        QCOMPARE(read.questions[1].timeLimit, qint64(5));
        QCOMPARE(read.questions[2].text, QString::fromUtf8("Bad \uFFFD byte"));
    }
};

QTEST_GUILESS_MAIN(TstBlooket)
#include "tst_blooket.moc"
