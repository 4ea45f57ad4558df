/*
 * Tests the converter's steps first one by one and then as a whole: finding a format, shuffling
 * and fitting answers, turning HTML into plain text, the JSON form, and the path from import
 * through an optional shuffle to export. Small cases compare with literals, while Python serves as
 * an independent reader for entities, JSON and CSV. Shuffling is random, so it is checked by what
 * must hold in any order, or by outcomes whose chance of failing is tiny. The later cases run the
 * full pipeline for its notes, its errors, its behavior when memory runs out, and round trips
 * through the other formats. The cases share no state.
 */
#include "BlooketFormat.h"
#include "ChoiceOptions.h"
#include "ConverterModel.h"
#include "HtmlText.h"
#include "ImportDispatch.h"
#include "QuizDocument.h"
#include "TestSupport.h"
#include "TextOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using Positions = QList<qint64>;
using MaybeFormat = std::optional<ConverterFormat>;
// Test tables keep their cells by meta type, and this makes the optional format known to that
// system. It has to stay at global scope, outside the unnamed namespace, because the macro
// specializes a Qt template.
Q_DECLARE_METATYPE(MaybeFormat)

namespace {

// Time limit and explanation keep their defaults. The correct positions, counted from zero, are
// stored unchecked, so edge cases can pass values such as -1 or 9.
ConverterQuestion question(const QString &text, const QStringList &answers, const Positions &correct)
{
    ConverterQuestion q;
    q.text = text;
    q.answers = answers;
    q.correct = correct;
    return q;
}

// Turns correct positions into answer texts, which stay comparable after the answers have moved:
// with answers B, A and correct {1} it gives "A". at() needs positions that exist, so it is used
// on shuffled questions, from which the others have been removed.
QStringList answerTexts(const ConverterQuestion &q)
{
    QStringList out;
    for (const qint64 c : q.correct)
        out.append(q.answers.at(c));
    return out;
}

QString cardText(const QString &html)
{
    return HtmlText::plainText(html);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A failing check ends only the
// current slot or table row, and the rest still run.
class TstConverter : public QObject
{
    Q_OBJECT

private slots:
    void formatForURL_data()
    {
        QTest::addColumn<QString>("path");
        // An empty MaybeFormat means that the path belongs to no known format.
        QTest::addColumn<MaybeFormat>("format");
        QTest::newRow("XLSX in capitals") << "/tmp/Quiz.XLSX" << MaybeFormat(ConverterFormat::kahoot);
        QTest::newRow("json") << "/a/b.json" << MaybeFormat(ConverterFormat::lumoret);
        QTest::newRow("lumoret") << "/a/b.lumoret" << MaybeFormat(ConverterFormat::lumoret);
        QTest::newRow("lumoretn") << "/a/b.LumoretN" << MaybeFormat(ConverterFormat::lumoret);
        // Only what follows the last dot counts, so the ".c" before it changes nothing.
        QTest::newRow("csv") << "/a/b.c.csv" << MaybeFormat(ConverterFormat::blooket);
        QTest::newRow("apkg") << "/a/deck.apkg" << MaybeFormat(ConverterFormat::anki);
        QTest::newRow("txt") << "/a/b.txt" << MaybeFormat();
        QTest::newRow("no extension") << "/a/csv" << MaybeFormat();
        QTest::newRow("trailing dot") << "/a/b." << MaybeFormat();
        // The dot belongs to the folder; the file name "b" has no extension and so no format.
        QTest::newRow("folder extension only") << "/a.csv/b" << MaybeFormat();
    }

    void formatForURL()
    {
        QFETCH(QString, path);
        QFETCH(MaybeFormat, format);
        // The URL form and the path form must give the same answer for each row.
        QCOMPARE(Converter::formatForURL(QUrl::fromLocalFile(path)), format);
        QCOMPARE(Converter::formatForPath(path), format);
    }

    void formatTables()
    {
        QStringList texts;
        // Each format's text must lead back to the same format. The list gathered here also fixes
        // the texts themselves and the order of allFormats.
        for (const ConverterFormat f : Converter::allFormats()) {
            texts.append(Converter::formatText(f));
            QCOMPARE(Converter::formatFromText(Converter::formatText(f)), MaybeFormat(f));
        }
        QCOMPARE(texts, (QStringList{"lumoret", "kahoot", "blooket", "anki"}));
        QCOMPARE(Converter::outputExtension(ConverterFormat::lumoret), QString("lumoretn"));
        // The lookup is case-sensitive, unlike the one for file extensions: only "kahoot" is
        // known.
        QCOMPARE(Converter::formatFromText("Kahoot"), MaybeFormat());
    }

    void shuffleMovesCorrectWithAnswers()
    {
        // The right answers are C and A, given in descending order of position.
        const ConverterQuestion q = question("q", {"A", "B", "C", "D"}, {2, 0});
        QSet<QString> orders;
        for (int run = 0; run < 200; ++run) {
            const ConverterQuestion s = Converter::shuffleAnswers(q);
            QCOMPARE(s.id, q.id);
            QCOMPARE(s.text, q.text);
            QCOMPARE(QSet<QString>(s.answers.begin(), s.answers.end()), (QSet<QString>{"A", "B", "C", "D"}));
            // Positions come out ascending, whatever order they came in. The right texts therefore
            // follow the new answer order, which is why they are sorted before the comparison
            // below.
            QVERIFY(std::is_sorted(s.correct.begin(), s.correct.end()));
            QStringList correct = answerTexts(s);
            correct.sort();
            QCOMPARE(correct, (QStringList{"A", "C"}));
            // If all 24 orders are equally likely, a given one is missing from 200 runs with a
            // chance of (23/24)^200, about 1 in 5,000. Finding no more than 12 is then practically
            // impossible.
            orders.insert(s.answers.join(QLatin1Char(',')));
        }
        // 24 orders are possible; a fixed order would show one.
        QVERIFY(orders.size() > 12);
    }

    void shuffleEdgeCases()
    {
        const ConverterQuestion one = question("q", {"A"}, {0});
        QCOMPARE(Converter::shuffleAnswers(one), one);
        // A position that names no answer is dropped, not moved along: 5 among three answers, 0
        // among none, and -1. In the last of these cases only the valid 1, answer B, is left.
        QCOMPARE(Converter::shuffleAnswers(question("q", {"A", "B", "C"}, {5})).correct, Positions{});
        QCOMPARE(Converter::shuffleAnswers(question("q", {}, {0})).correct, Positions{});
        QCOMPARE(answerTexts(Converter::shuffleAnswers(question("q", {"A", "B"}, {-1, 1}))), QStringList{"B"});

        ConverterQuiz quiz;
        quiz.title = "T";
        // Answers move only within their own question; the title and the order of the questions
        // stay. The right answer is compared by text, because its position is random.
        quiz.questions = {question("1", {"a", "b", "c"}, {1}), question("2", {"x", "y"}, {0})};
        const ConverterQuiz shuffled = Converter::shuffleAllAnswers(quiz);
        QCOMPARE(shuffled.title, quiz.title);
        QCOMPARE(shuffled.questions.size(), 2);
        QCOMPARE(answerTexts(shuffled.questions[0]), QStringList{"b"});
        QCOMPARE(answerTexts(shuffled.questions[1]), QStringList{"x"});
    }

    void fitAnswers_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<Positions>("correct");
        QTest::addColumn<QStringList>("keptAnswers");
        QTest::addColumn<Positions>("keptCorrect");
        QTest::addColumn<QString>("note");
        const QStringList six = {"a0", "a1", "a2", "a3", "a4", "a5"};
        // The right answers a4 and a5 take two of the four places, and a0 and a1 fill the rest
        // from the front. The kept answers stay in their old order, so positions 4 and 5 become 2
        // and 3.
        QTest::newRow("late correct answers kept") << six << Positions{4, 5} << QStringList{"a0", "a1", "a4", "a5"}
                                                   << Positions{2, 3}
                                                   << R"(Q3: "q" lost "a2" and "a3" (only 4 answers fit).)";
        // With more right answers than places, the first four listed win, and a4 is lost although
        // it is right.
        QTest::newRow("five correct") << six << Positions{0, 1, 2, 3, 4} << QStringList{"a0", "a1", "a2", "a3"}
                                      << Positions{0, 1, 2, 3} << R"(Q3: "q" lost "a4" and "a5" (only 4 answers fit).)";
        // Places go by the order of the correct list, not of the answers: 5, 4, 3 and 2 come first
        // and 0 is too late. The new positions keep the list's order too, so 5, 4, 3, 2 become 3,
        // 2, 1, 0.
        QTest::newRow("fifth correct dropped")
            << six << Positions{5, 4, 3, 2, 0} << QStringList{"a2", "a3", "a4", "a5"} << Positions{3, 2, 1, 0}
            << R"(Q3: "q" lost "a0" and "a1" (only 4 answers fit).)";
        // The four entries of 5 name one answer and take one place between them, so a0 is kept as
        // well. Repeats aren't merged: each 5 becomes 3, and the 0 stays 0.
        QTest::newRow("correct beyond max kept as filler")
            << six << Positions{5, 5, 5, 5, 0} << QStringList{"a0", "a1", "a2", "a5"} << Positions{3, 3, 3, 3, 0}
            << R"(Q3: "q" lost "a3" and "a4" (only 4 answers fit).)";
        QTest::newRow("no correct") << six << Positions{} << QStringList{"a0", "a1", "a2", "a3"} << Positions{}
                                    << R"(Q3: "q" lost "a4" and "a5" (only 4 answers fit).)";
        // 9 and -1 are dropped from the correct list and reserve no place, so three places are
        // left for a0, a1 and a2.
        QTest::newRow("correct naming nothing takes no place")
            << six << Positions{9, -1, 5} << QStringList{"a0", "a1", "a2", "a5"} << Positions{3}
            << R"(Q3: "q" lost "a3" and "a4" (only 4 answers fit).)";
        QTest::newRow("repeated correct") << six << Positions{5, 5} << QStringList{"a0", "a1", "a2", "a5"}
                                          << Positions{3, 3} << R"(Q3: "q" lost "a3" and "a4" (only 4 answers fit).)";
        // With three names the note uses a comma and then "and"; the rows above cover two names
        // joined by "and" alone.
        QTest::newRow("three lost, in their order")
            << QStringList{"a0", "a1", "a2", "a3", "a4", "a5", "a6"} << Positions{6} << QStringList{"a0", "a1", "a2", "a6"}
            << Positions{3} << R"(Q3: "q" lost "a3", "a4" and "a5" (only 4 answers fit).)";
    }

    void fitAnswers()
    {
        QFETCH(QStringList, answers);
        QFETCH(Positions, correct);
        QFETCH(QStringList, keptAnswers);
        QFETCH(Positions, keptCorrect);
        QFETCH(QString, note);
        // Starting with an entry shows that fitAnswers adds to the caller's list and doesn't
        // replace it.
        QStringList notes{"earlier"};
        const ConverterQuestion fitted = Converter::fitAnswers(question("q", answers, correct), 4, "Q3", notes);
        QCOMPARE(fitted.answers, keptAnswers);
        QCOMPARE(fitted.correct, keptCorrect);
        QCOMPARE(notes, (QStringList{"earlier", note}));
    }

    void fitAnswersLeavesShortQuestions()
    {
        QStringList notes;
        // Position 7 names nothing, yet it survives: a question with no more answers than the
        // limit comes back untouched, without the removal that shuffleAnswers does.
        const ConverterQuestion four = question("q", {"a", "b", "c", "d"}, {7});
        QCOMPARE(Converter::fitAnswers(four, 4, "Q1", notes), four);
        QVERIFY(notes.isEmpty());
    }

    void htmlToPlainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("capital br with slash") << "one<BR />two" << "one\ntwo";
        QTest::newRow("bold") << "a <b>bold</b> word" << "a bold word";
        // Entities are decoded once only. "&amp;lt;" becomes "&lt;", and a second pass would
        // wrongly turn that into "<".
        QTest::newRow("double escaped") << "&amp;lt;" << "&lt;";
        QTest::newRow("paragraph") << "<p>Hello</p>" << "Hello";
        // Non-breaking spaces become plain ones, which are then trimmed at the start like other
        // white space.
        QTest::newRow("nbsp") << "&nbsp;&nbsp;Word" << "Word";
        // The end of a div starts a new line, but the last one leaves no line break behind. Named
        // and numeric entities are both decoded.
        QTest::newRow("div and entities") << "<div>x &quot;y&quot;</div><div>&#39;z&#39; &gt; 1</div>"
                                          << "x \"y\"\n'z' > 1";
        // A "<" followed by a space opens no tag, so the rest of the text isn't swallowed.
        QTest::newRow("lone angle bracket kept") << "1 < 2" << "1 < 2";
    }

    void htmlToPlainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(cardText(html), text);
    }

    // Text without tags against Python's own entity decoding (html.unescape), white space laid out as on
    // a page; and every text, tags or not, comes out trimmed with no run of blank lines.
    void htmlToPlainTextOnPieces()
    {
        // The pieces join into whole and broken tags and entities. For example "&", "amp;" and
        // "lt;" in a row make the double-escaped "&amp;lt;", and "<br" without a ">" is a tag that
        // never ends.
        const QStringList pieces = {
            QStringLiteral("<"),     QStringLiteral(">"),      QStringLiteral("&"),     QStringLiteral(";"),
            QStringLiteral("amp;"),  QStringLiteral("lt;"),    QStringLiteral("nbsp;"), QStringLiteral("&amp;"),
            QStringLiteral("<br"),   QStringLiteral("<BR \t/>"), QStringLiteral("</div>"), QStringLiteral("</P>"),
            QStringLiteral("</Di"),  QStringLiteral("/"),      QStringLiteral(" "),     QStringLiteral("x"),
            QStringLiteral("\n"),    QStringLiteral("<>"),     QStringLiteral("\u00a0"), QStringLiteral("#39;"),
            QStringLiteral("eacute;"), QStringLiteral("#8364;"), QStringLiteral("<li>"), QStringLiteral("\t"),
        };
        const QStringList samples = TestSupport::pieceSamples(
            pieces,
            {QStringLiteral("&amp;amp;lt;"), QStringLiteral("&amp;nbsp;"), QStringLiteral("<a </p> b>c"),
             QStringLiteral("<br\u2003\u00a0>")},
            7);
        QStringList withoutTags;
        for (const QString &html : samples) {
            const QString text = cardText(html);
            // Holds for a sample whatever its tags: nothing to trim at either end, at most one
            // blank line in a row, and no non-breaking space left over. The message is the HTML
            // itself, since these samples have no row names.
            QVERIFY2(text == TextOrder::trimWhitespaceAndNewlines(text) && !text.contains(QLatin1String("\n\n\n"))
                         && !text.contains(QChar(0xa0)),
                     html.toUtf8().constData());
            // html.unescape knows nothing of tags, so only samples without "<" can be compared
            // with it.
            if (!html.contains(u'<'))
                withoutTags.append(html);
        }
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("samples.json"));
        // The samples go through a file, which no limit on the length of a command line can cut
        // short, and JSON keeps their tabs and line breaks intact. The folder is deleted when dir
        // goes out of scope, so Python has to run within this function.
        QVERIFY(TestSupport::writeFile(input, QJsonDocument(QJsonArray::fromStringList(withoutTags)).toJson()));
        // The order of the steps matters. Runs of white space shrink to one space while
        // non-breaking spaces are still distinct, so "x&nbsp;&nbsp;x" keeps two spaces. Only then
        // do those become plain spaces, and strip() takes away the ones at the ends.
        const auto py = TestSupport::runPython(QStringLiteral(
            "import html, json, re, sys\n"
            "texts = json.load(open(sys.argv[1], encoding='utf-8'))\n"
            "out = [re.sub('[ \\t\\n\\r\\f]+', ' ', html.unescape(t)).replace('\\xa0', ' ').strip() for t in texts]\n"
            "sys.stdout.write(json.dumps(out))\n"), {input});
        QVERIFY2(py.exitCode == 0, py.err.constData());
        const QJsonArray expected = QJsonDocument::fromJson(py.out).array();
        // Equal sizes keep the two lists in step for the loop below.
        QCOMPARE(expected.size(), withoutTags.size());
        // Keeps the comparison from passing on a handful of samples should most of them come to
        // contain "<".
        QVERIFY(withoutTags.size() > 1000);
        for (qsizetype i = 0; i < withoutTags.size(); ++i)
            QVERIFY2(cardText(withoutTags.at(i)) == expected.at(i).toString(), withoutTags.at(i).toUtf8().constData());
    }

    void jsonForm()
    {
        ConverterQuiz quiz;
        quiz.title = "T";
        // The positions are given as {1, 0} on purpose of order: the JSON form must keep them so,
        // not sort them.
        quiz.questions = {question("Q \"1\"", {"a", "b"}, {1, 0})};
        quiz.questions[0].timeLimit = 45;
        quiz.questions[0].explanation = "why";
        const QByteArray json = *Converter::toJson(quiz).compact();
        // Python's dict keeps the order of the keys in the text, so printing the key lists checks
        // both the names and their order. No id is among them.
        const auto py = TestSupport::runPython(
            "import json, sys\n"
            "d = json.loads(sys.argv[1])\n"
            "q = d['questions'][0]\n"
            "print(list(d), list(q), q['correct'], q['timeLimit'], q['text'])\n",
            {QString::fromUtf8(json)});
        QCOMPARE(py.out.trimmed(), QByteArray("['title', 'questions'] ['text', 'answers', 'correct', 'timeLimit', "
                                              "'explanation'] [1, 0] 45 Q \"1\""));

        const auto back = Converter::quizFromJson(QJsonDocument::fromJson(json).object());
        QVERIFY(back);
        QVERIFY(back->id != quiz.id);
        QCOMPARE(back->title, quiz.title);
        QCOMPARE(back->questions.size(), 1);
        // Ids aren't part of the JSON, so the quiz and its questions get new ones when read. The
        // new question id is copied over before the full comparison, which then covers the other
        // fields.
        ConverterQuestion expected = quiz.questions[0];
        expected.id = back->questions[0].id;
        QCOMPARE(back->questions[0], expected);

        // QJson values are copies, so the changed question has to be put back into the array, and
        // the array into the object. A missing key is refused, not filled with a default, and the
        // error has to name it.
        QJsonObject missing = QJsonDocument::fromJson(json).object();
        QJsonArray questions = missing.value("questions").toArray();
        QJsonObject q0 = questions[0].toObject();
        q0.remove("explanation");
        questions[0] = q0;
        missing.insert("questions", questions);
        const auto refused = Converter::quizFromJson(missing);
        QVERIFY(!refused);
        QVERIFY(refused.error().contains("explanation"));
    }

    void importNativeIgnoresDefaultTime()
    {
        ConverterOptions options;
        options.defaultTime = 45;
        // The file gives neither a title nor a time. The title falls back to the name passed in,
        // while the time becomes 20 and not the 45 from the options.
        const auto imported = Converter::importQuiz(R"({"questions":{"a":{"type":["typed"],"prompts":["p"],"answers":["x"]}}})",
                                                    ConverterFormat::lumoret, "Name", options);
        QVERIFY(imported.ok());
        QCOMPARE(imported.value().quiz.title, QString("Name"));
        QCOMPARE(imported.value().quiz.questions.first().timeLimit, qint64(20));
    }

    void importErrorsPassThrough()
    {
        const auto kahoot = Converter::importQuiz("not a zip", ConverterFormat::kahoot, "n", ConverterOptions{});
        QVERIFY(!kahoot.ok());
        QCOMPARE(kahoot.error(), QString("This isn't a valid zip-based file."));

        // "{}" is valid JSON, so this shows that a quiz without questions is refused by the reader
        // itself, not by the JSON parser.
        const auto native = Converter::importQuiz("{}", ConverterFormat::lumoret, "n", ConverterOptions{});
        QCOMPARE(native.error(), QString("That doesn't look like a valid Lumoret quiz file."));
    }

    // Import notes and export notes stay apart; each list keeps per-question notes before summary notes.
    void pipelineNotes()
    {
        // Questions a and c are turned into typed ones, which gives the "2" in the import note,
        // and each ends up with a single answer, too few for a sheet. Question b has one right
        // option and five wrong ones, stored in one string separated by commas, so two of six must
        // go.
        const QByteArray source = R"({"title":"Mixed","questions":{
            "a":{"type":["blank"],"prompts":[],"start":["x"],"blank":["y"]},
            "b":{"type":["2choice"],"prompts":["Pick"],"checkanswers":["1"],"wronganswers":["2,3,4,5,6"]},
            "c":{"type":["explain"],"prompts":["Why?"],"answers":["Because"]}}})";
        const auto conversion = Converter::convert(source, ConverterFormat::lumoret, "n", ConverterOptions{},
                                                   ConverterFormat::blooket);
        QVERIFY(conversion.ok());
        QCOMPARE(conversion.value().importNotes,
                 QStringList{"2 fill-in-the-blank, HTML or explanation questions were turned into plain "
                             "typed-answer questions."});
        // The lost options are "2" and "4", not the last two of the file, so the options don't
        // reach the fitting step in the order they were listed.
        QCOMPARE(conversion.value().output.notes,
                 (QStringList{"Q1: Blooket needs at least 2 answers.",
                              "Q2: \"Pick\" lost \"2\" and \"4\" (only 4 answers fit).",
                              "Q3: Blooket needs at least 2 answers."}));
        QCOMPARE(conversion.value().quiz.title, QString("Mixed"));
        // Python's csv module reads the row: the right option kept among the four, its place in the last column.
        const auto python = TestSupport::run(
            TestSupport::python3(),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, io, sys\n"
                            "row = list(csv.reader(io.StringIO(sys.stdin.read())))[3]\n"
                            "print(row[1], sorted(row[2:6]), row[6], row[2 + int(row[7]) - 1])\n")},
            conversion.value().output.bytes);
        QCOMPARE(python.out.trimmed(), QByteArray("Pick ['1', '3', '5', '6'] 20 1"));
    }

    void pipelineShufflesOnlyTheExport()
    {
        ConverterQuiz quiz;
        quiz.title = "S";
        for (int i = 0; i < 20; ++i)
            quiz.questions.append(question(QString::number(i), {"r", "w1", "w2", "w3"}, {0}));
        ConverterOptions options;
        options.shuffleAnswers = true;
        const auto conversion = Converter::convertQuiz(quiz, options, ConverterFormat::blooket);
        QVERIFY(conversion.ok());
        // The returned quiz must still have its answers in the original order; only the exported
        // bytes are shuffled.
        QCOMPARE(conversion.value().quiz, quiz);
        const auto rows = CSV::parseRows(QString::fromUtf8(conversion.value().output.bytes)).value();
        QCOMPARE(rows.size(), 22);
        bool moved = false;
        for (qsizetype i = 2; i < rows.size(); ++i) {
            // Answers start at column 2 and the number in column 7 counts from one, so number 1
            // means column 2, where "r" stood before the shuffle.
            const qsizetype correctColumn = 1 + rows[i][7].toInt();
            QCOMPARE(rows[i][correctColumn], QString("r"));
            moved = moved || correctColumn != 2;
        }
        // If the four places are equally likely, all 20 right answers stay first with a chance of
        // 1 in 4^20, about 1 in a trillion.
        QVERIFY(moved);
    }

    // Behind the readers' limits: memory running out during an import or an export is a refusal, not a crash.
    void outOfMemoryIsRefused_data()
    {
        QTest::addColumn<ConverterFormat>("format");
        QTest::addColumn<QByteArray>("data");
        QByteArray questions;
        // 20,000 questions with prompts of 1,000 characters make about 20 MB of JSON.
        for (int i = 0; i < 20000; ++i)
            questions += "\"k" + QByteArray::number(i) + "\":{\"type\":[\"typed\"],\"prompts\":[\""
                + QByteArray(1000, 'p') + "\"],\"answers\":[\"a\"]},";
        // Removes the comma after the last question, which JSON doesn't allow.
        questions.chop(1);
        QTest::newRow("native") << ConverterFormat::lumoret
                                << QByteArray("{\"title\":\"big\",\"questions\":{" + questions + "}}");
        // The text takes 20 MiB as bytes and 40 MiB as a QString, which uses two bytes for each
        // character, close to the 48 MiB set in the test by itself.
        QTest::newRow("blooket") << ConverterFormat::blooket
                                 << QByteArray("Question Text,Answer 1,Answer 2\n\"" + QByteArray(20 << 20, 'q')
                                               + "\",a,b\n");
    }

    void outOfMemoryIsRefused()
    {
        QFETCH(ConverterFormat, format);
        QFETCH(QByteArray, data);
        // The optional carries the result out of the lambda without the need for an empty Result.
        // It may be read only after withLittleMemory has returned true; otherwise the test is
        // skipped.
        std::optional<Result<ConverterImport>> imported;
        if (!TestSupport::withLittleMemory(48 << 20, [&] {
                imported = Converter::importQuiz(data, format, "big", ConverterOptions{});
            }))
            QSKIP("the address space can't be limited here");
        QVERIFY(!imported->ok());
        QCOMPARE(imported->error(), QString("This file is too large to import."));
    }

    void outOfMemoryInTheWriterIsRefused()
    {
        // Long texts, so that the write fails on a large allocation: Qt's containers report those as
        // bad_alloc, while a small one failing inside Qt may not be reported at all.
        ConverterQuiz quiz;
        // Each text has 16,777,216 characters, or 32 MiB in memory, as much as the whole limit set
        // below. The quiz is built before the limit applies, so it is the conversion that runs
        // out.
        for (int i = 0; i < 4; ++i)
            quiz.questions.append(question("q" + QString::number(i) + QString(16 << 20, u'p'), {"a", "b"}, {0}));
        std::optional<Result<Converter::Conversion>> converted;
        if (!TestSupport::withLittleMemory(32 << 20, [&] {
                converted = Converter::convertQuiz(quiz, ConverterOptions{}, ConverterFormat::lumoret);
            }))
            QSKIP("the address space can't be limited here");
        QVERIFY(!converted->ok());
        // The message speaks of converting, not importing, because here the quiz is already in
        // memory and the export fails.
        QCOMPARE(converted->error(), QString("This quiz is too large to convert."));
    }

    void pipelineImportFailure()
    {
        // An array is valid JSON but no quiz. The import's error must come out of the whole
        // conversion unchanged.
        const auto conversion = Converter::convert("[]", ConverterFormat::lumoret, "n", ConverterOptions{},
                                                   ConverterFormat::lumoret);
        QVERIFY(!conversion.ok());
        QCOMPARE(conversion.error(), QString("That doesn't look like a valid Lumoret quiz file."));
    }

    // A teacher's sheet through each format and back: every question in the teacher's order, each option
    // whole (commas, a minus sign, a line break), right ones right and wrong ones wrong.
    void teachersSheetRoundTrips_data()
    {
        QTest::addColumn<ConverterFormat>("format");
        QTest::newRow("Kahoot") << ConverterFormat::kahoot;
        QTest::newRow("Blooket") << ConverterFormat::blooket;
        QTest::newRow("Anki") << ConverterFormat::anki;
    }

    void teachersSheetRoundTrips()
    {
        QFETCH(ConverterFormat, format);
        // As the quiz maker saves it: commas stored as look-alikes, the teacher's order in "order".
        const QByteArray sheet = R"({"title": "The teacher sheet", "questions": {
            "Which are prime?": {"type": ["2choice"], "prompts": ["Which are prime?"],
                "checkanswers": ["2", "3"], "wronganswers": ["4, 6"], "order": 3},
            "Capital of the USA?": {"type": ["2choice"], "prompts": ["Capital of the USA?"],
                "checkanswers": ["Washington\u201a D.C."], "wronganswers": ["New York, Boston\u201a MA"], "order": 0},
            "5 - 10 = ?": {"type": ["2choice"], "prompts": ["5 - 10 = ?"],
                "checkanswers": ["-5"], "wronganswers": ["+5, 15"], "order": 7},
            "Which is two lines?": {"type": ["2choice"], "prompts": ["Which is two lines?"],
                "checkanswers": ["Line one\nLine two"], "wronganswers": ["One line"], "order": 1},
            "All correct?": {"type": ["2choice"], "prompts": ["All correct?"],
                "checkanswers": ["1", "2"], "order": 6},
            "A thousand?": {"type": ["2choice"], "prompts": ["A thousand?"],
                "checkanswers": ["1\u201a000", "10 hundreds"], "wronganswers": ["100"], "order": 2},
            "Pick the even numbers": {"type": ["2choice"], "prompts": ["Pick the even numbers"],
                "checkanswers": ["2", "4"], "wronganswers": ["3, 5"], "order": 5},
            "Largest planet?": {"type": ["2choice"], "prompts": ["Largest planet?"],
                "checkanswers": ["Jupiter"], "wronganswers": ["Mars, Venus"], "order": 4}}})";
        // Puts a quiz into a form that can be compared: one line for each question in play order,
        // with its right and wrong options sorted, because their order within a question may
        // change on the way. A file that can't be decoded gives its error as the only line.
        const auto view = [](const QByteArray &bytes) {
            const auto quiz = QuizDocument::decodeTitled(bytes);
            QStringList lines;
            if (!quiz)
                return QStringList{quiz.error()};
            for (const auto &[key, question] : playOrder(quiz->data)) {
                QStringList right = ChoiceOptions::correct(question), wrong = ChoiceOptions::wrong(question);
                right.sort();
                wrong.sort();
                lines << question->prompts.value(0) + QStringLiteral(" | right: ") + right.join(QStringLiteral(" ; "))
                             + QStringLiteral(" | wrong: ") + wrong.join(QStringLiteral(" ; "));
            }
            return lines;
        };
        const auto there = Converter::convert(sheet, ConverterFormat::lumoret, "sheet", ConverterOptions{}, format);
        QVERIFY2(there.ok(), there.ok() ? "" : qPrintable(there.error()));
        // Takes the bytes just written, not the quiz in memory, so whatever the format can't carry
        // is lost here and shows in the comparison.
        const auto back = Converter::convert(there->output.bytes, format, "sheet", ConverterOptions{},
                                             ConverterFormat::lumoret);
        QVERIFY2(back.ok(), back.ok() ? "" : qPrintable(back.error()));
        QCOMPARE(view(back->output.bytes), view(sheet));
        // Two failed decodings would give equal error lines and pass the check above; this literal
        // rules that out. It also shows that the look-alikes come back as real commas and that the
        // play order starts with order 0.
        QCOMPARE(view(sheet).value(0), QStringLiteral("Capital of the USA? | right: Washington, D.C. | wrong: Boston, MA ; New York"));
    }
};

// Makes a main without a GUI application. The moc file has to be included after the class, whose
// Q_OBJECT code it completes.
QTEST_GUILESS_MAIN(TstConverter)
#include "tst_converter.moc"
