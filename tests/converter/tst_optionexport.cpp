#include "ConverterModel.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kColour = QStringLiteral("Multiple choice: which of these is a primary colour of light?");
const QString kPrime = QStringLiteral("Multiple choice with several right options: pick a prime number.");
const QString kHeart = QStringLiteral("Emoji options: which one is a red heart?");

// question text -> [answer 1..4, correct], as openpyxl reads the Kahoot sheet (rows below the header).
const char kKahootRows[] = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
out = {}
for r in range(9, ws.max_row + 1):
    cells = [ws.cell(r, c).value for c in range(2, 9)]
    out[cells[0]] = [("" if v is None else str(v)) for v in cells[1:5]] + [str(cells[6])]
print(json.dumps(out))
)";

// The same from the Blooket CSV, as Python's csv module reads it (two template lines first).
const char kBlooketRows[] = R"(
import csv, json, sys
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    rows = list(csv.reader(f))[2:]
print(json.dumps({row[1]: row[2:6] + [row[7]] for row in rows}))
)";

QMap<QString, QStringList> judged(const char *script, const QByteArray &bytes, const QString &name)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!TestSupport::writeFile(path, bytes))
        return {};
    const auto result = TestSupport::runPython(QString::fromLatin1(script), {path});
    if (result.exitCode != 0)
        qWarning() << result.err;
    QMap<QString, QStringList> rows;
    const QJsonObject object = QJsonDocument::fromJson(result.out).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        QStringList cells;
        for (const QJsonValue &cell : it.value().toArray())
            cells.append(cell.toString());
        rows.insert(it.key(), cells);
    }
    return rows;
}

// A row's four answer cells and its correct column ("1,3") as "right: x" / "wrong: y", sorted: a quiz file
// holds no order for the options, so what must survive is each option and whether it is right.
QStringList marked(const QStringList &row)
{
    QStringList out;
    const QStringList right = row.value(4).split(QLatin1Char(','));
    for (qsizetype i = 0; i < 4 && i < row.size(); ++i) {
        if (!row.at(i).isEmpty())
            out.append((right.contains(QString::number(i + 1)) ? QStringLiteral("right: ") : QStringLiteral("wrong: "))
                       + row.at(i));
    }
    std::sort(out.begin(), out.end());
    return out;
}

QStringList marked(const QStringList &right, const QStringList &wrong)
{
    QStringList out;
    for (const QString &r : right)
        out.append(QStringLiteral("right: ") + r);
    for (const QString &w : wrong)
        out.append(QStringLiteral("wrong: ") + w);
    std::sort(out.begin(), out.end());
    return out;
}

QByteArray sample()
{
    return TestSupport::readFile(QStringLiteral(SAMPLES_DIR "/formats.lumoretn"));
}

} // namespace

// The shipped sample quiz exported as the player offers it: every option of every entry.
class TstOptionExport : public QObject
{
    Q_OBJECT

private slots:
    void sampleKeepsEveryOption_data()
    {
        QTest::addColumn<ConverterFormat>("target");
        QTest::addColumn<QString>("file");
        QTest::newRow("Kahoot sheet") << ConverterFormat::kahoot << "formats.xlsx";
        QTest::newRow("Blooket CSV") << ConverterFormat::blooket << "formats.csv";
    }

    void sampleKeepsEveryOption()
    {
        QFETCH(ConverterFormat, target);
        QFETCH(QString, file);
        const QByteArray bytes = sample();
        QVERIFY(!bytes.isEmpty());
        const auto conversion = Converter::convert(bytes, ConverterFormat::lumoret, "formats", ConverterOptions{}, target);
        QVERIFY2(conversion.ok(), conversion.ok() ? "" : qPrintable(conversion.error()));
        const auto rows = judged(target == ConverterFormat::kahoot ? kKahootRows : kBlooketRows,
                                 conversion->output.bytes, file);
        QCOMPARE(marked(rows.value(kColour)), marked({"Green"}, {"Yellow", "Brown", "Pink"}));
        QCOMPARE(marked(rows.value(kHeart)), marked({"❤️"}, {"💙", "💚", "💛"}));
        // Four right options and three wrong ones: the four right ones fill the four places.
        QCOMPARE(marked(rows.value(kPrime)), marked({"2", "3", "5", "7"}, {}));
        // The right answer is not always the first: the sample's correct column holds other places too.
        QSet<QString> correctColumns;
        for (const QStringList &row : rows)
            correctColumns.insert(row.value(4));
        QVERIFY2(correctColumns.size() > 2, qPrintable(QStringList(correctColumns.values()).join(QLatin1Char(' '))));
        const qsizetype prime = conversion->quiz.questions.indexOf(
            *std::find_if(conversion->quiz.questions.begin(), conversion->quiz.questions.end(),
                          [](const ConverterQuestion &q) { return q.text == kPrime; }));
        const QString lost = QStringLiteral("Q%1: \"Multiple choice with several right options: pick a prime nu…\" lost ")
                                 .arg(prime + 1);
        QVERIFY(std::any_of(conversion->output.notes.begin(), conversion->output.notes.end(), [&](const QString &note) {
            return note.startsWith(lost) && note.endsWith(QStringLiteral(" (only 4 answers fit)."))
                && note.contains("\"4\"") && note.contains("\"6\"") && note.contains("\"9\"");
        }));
    }

    // A comma the quiz file stores as a look-alike is a comma again in the sheets other programs read.
    void commasComeBackInSheets_data() { sampleKeepsEveryOption_data(); }

    void commasComeBackInSheets()
    {
        QFETCH(ConverterFormat, target);
        QFETCH(QString, file);
        const QByteArray quiz = R"({"title": "Commas", "questions": {
            "a": {"type": ["2choice"], "prompts": ["Capital of the USA?"], "checkanswers": ["Washington\u201a D.C."],
                  "wronganswers": ["New York, Boston\u201a MA"]}}})";
        const auto conversion = Converter::convert(quiz, ConverterFormat::lumoret, "Commas", ConverterOptions{}, target);
        QVERIFY(conversion.ok());
        const auto rows = judged(target == ConverterFormat::kahoot ? kKahootRows : kBlooketRows,
                                 conversion->output.bytes, file);
        QCOMPARE(marked(rows.value("Capital of the USA?")),
                 marked({"Washington, D.C."}, {"New York", "Boston, MA"}));
    }

    // Six options into a four-answer sheet: the note says which question lost which two.
    void sixOptionsToKahootNameTheDropped()
    {
        const QByteArray quiz = R"({"title": "Capitals", "questions": {
            "a": {"type": ["2choice"], "prompts": ["Capital of Chile?"], "checkanswers": ["Santiago"],
                  "wronganswers": ["Lima"]},
            "b": {"type": ["2choice"], "prompts": ["Capital of France?"], "checkanswers": ["Paris"],
                  "wronganswers": ["Lyon, Nice", "Lille", "Brest, Metz"]}}})";
        const auto conversion = Converter::convert(quiz, ConverterFormat::lumoret, "Capitals", ConverterOptions{},
                                                   ConverterFormat::kahoot);
        QVERIFY(conversion.ok());
        const auto rows = judged(kKahootRows, conversion->output.bytes, "capitals.xlsx");
        // The right one always fits; the note names exactly the two wrong ones that didn't.
        const QStringList france = marked(rows.value("Capital of France?"));
        QCOMPARE(france.size(), 4);
        QVERIFY(france.contains("right: Paris"));
        QStringList dropped;
        for (const QString city : {"Lyon", "Nice", "Lille", "Brest", "Metz"}) {
            if (!france.contains("wrong: " + city))
                dropped.append(city);
        }
        QCOMPARE(dropped.size(), 2);
        QCOMPARE(conversion->output.notes.size(), 1);
        QVERIFY2(conversion->output.notes.first().startsWith("Q2: \"Capital of France?\" lost \"")
                     && conversion->output.notes.first().contains(dropped.at(0))
                     && conversion->output.notes.first().contains(dropped.at(1)),
                 qPrintable(conversion->output.notes.first()));
        QCOMPARE(marked(rows.value("Capital of Chile?")), marked({"Santiago"}, {"Lima"}));
    }
};

QTEST_GUILESS_MAIN(TstOptionExport)
#include "tst_optionexport.moc"
