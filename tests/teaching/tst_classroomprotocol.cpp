/*
 * Checks the classroom protocol and the rules around it without a window: messages and answers to
 * and from their JSON bytes, quiz records turned into questions, quiz files loaded, points and the
 * results file. Table-driven slots come in pairs: the one ending in _data fills rows, and its
 * partner runs once for a row and fetches the columns by name. The slots share no state, and those
 * that need a file write it into a temporary directory of their own. The check of the results file
 * starts /usr/bin/python3, so that interpreter has to be installed.
 */
#include "ClassroomHost.h"
#include "ClassroomProtocol.h"
#include "QuizDocument.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUrl>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// QTest keeps the values of a data column by their metatype, so addColumn and QFETCH need
// ClassroomMessage registered as one.
Q_DECLARE_METATYPE(ClassroomMessage)

class TstClassroomProtocol : public QObject
{
    Q_OBJECT

private slots:
    // The rows hold exact bytes, so the order of the keys, the missing spaces and the escaping
    // count as much as the meaning of the JSON.
    void messagesOnTheWire_data()
    {
        QTest::addColumn<ClassroomMessage>("message");
        QTest::addColumn<QByteArray>("json");
        using namespace ClassroomMessages;
        // The quotes inside the name are there for the escaping: Bo "B" goes out with a backslash
        // before each quote.
        QTest::newRow("lobby") << ClassroomMessage(Lobby{{{"Ann", 0}, {"Bo \"B\"", 5}}, "Unit 3"})
                               << QByteArray("{\"lobby\":{\"players\":[{\"name\":\"Ann\",\"score\":0},"
                                             "{\"name\":\"Bo \\\"B\\\"\",\"score\":5}],\"title\":\"Unit 3\"}}");
        // A question is wrapped once more, under "_0", while the lobby's fields stand directly
        // under their case key.
        QTest::newRow("question")
            << ClassroomMessage(ClassroomMessages::Question{{0, 1, "2+2?", "2choice", {"4", "5"}, 20}})
            << QByteArray(R"({"question":{"_0":{"index":0,"total":1,"prompt":"2+2?","type":"2choice","choices":["4","5"],"seconds":20}}})");
        // The slash goes out as \/, which means the same in JSON but would fail a comparison of
        // bytes. An empty explanation is still written.
        QTest::newRow("reveal") << ClassroomMessage(Reveal{"4 / four", ""})
                                << QByteArray(R"({"reveal":{"correct":"4 \/ four","explanation":""}})");
        QTest::newRow("result") << ClassroomMessage(ClassroomMessages::Result{true, 825, 1825})
                                << QByteArray(R"({"result":{"correct":true,"gained":825,"total":1825}})");
        QTest::newRow("leaderboard") << ClassroomMessage(Leaderboard{{{"Ann", 1000}}})
                                     << QByteArray(R"({"leaderboard":{"_0":[{"name":"Ann","score":1000}]}})");
        // A quiz that is not there leaves its key out; it is not written as null.
        QTest::newRow("finished without the quiz")
            << ClassroomMessage(Finished{{{"Ann", 1000}}, "T", std::nullopt})
            << QByteArray(R"({"finished":{"leaderboard":[{"name":"Ann","score":1000}],"title":"T"}})");
        // The fourth field adds quizFileFollows when true. The rows that leave it false show that
        // false writes no key.
        QTest::newRow("finished, the quiz following as a resource")
            << ClassroomMessage(Finished{{}, "T", std::nullopt, true})
            << QByteArray(R"({"finished":{"leaderboard":[],"title":"T","quizFileFollows":true}})");
        // The quiz travels as Base64: the two bytes of {} become "e30=".
        QTest::newRow("finished with the quiz")
            << ClassroomMessage(Finished{{}, "T", QByteArray("{}")})
            << QByteArray(R"({"finished":{"leaderboard":[],"title":"T","quizFile":"e30="}})");
        QTest::newRow("finished, ended by the teacher")
            << ClassroomMessage(Finished{{{"Ann", 1350}}, "T", std::nullopt, false, true})
            << QByteArray(R"({"finished":{"leaderboard":[{"name":"Ann","score":1350}],"title":"T","ended":true}})");
    }

    void messagesOnTheWire()
    {
        QFETCH(ClassroomMessage, message);
        QFETCH(QByteArray, json);
        // A failed encoding becomes an empty array here, which then fails against the expected
        // bytes with both values in the report.
        QCOMPARE(ClassroomWire::encode(message).valueOr(QByteArray()), json);
        auto decoded = ClassroomWire::decodeMessage(json);
        QVERIFY_OK(decoded);
        // The way back has to give an equal message too, so a field that is written but not read
        // again is caught.
        QVERIFY(*decoded == message);
    }

    // These rows are mostly input that encode would not write, each with whether decoding takes
    // it.
    void receivedMessages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        // Both cases are complete and valid by themselves; having two of them in one object is
        // what gets the message refused.
        QTest::newRow("two case keys") << QByteArray(R"({"lobby":{"players":[],"title":""},"reveal":{"correct":"","explanation":""}})") << false;
        QTest::newRow("no case key") << QByteArray(R"({"other":{}})") << false;
        // Keys that name no case are passed over, as long as one known case is there.
        QTest::newRow("a further key that is no case") << QByteArray(R"({"lobby":{"players":[],"title":"T"},"x":1})") << true;
        QTest::newRow("question without _0") << QByteArray(R"({"question":{"index":0,"total":1,"prompt":"","type":"typed","choices":[],"seconds":20}})") << false;
        QTest::newRow("leaderboard without _0") << QByteArray(R"({"leaderboard":[]})") << false;
        QTest::newRow("score as text") << QByteArray(R"({"leaderboard":{"_0":[{"name":"A","score":"1"}]}})") << false;
        QTest::newRow("missing gained") << QByteArray(R"({"result":{"correct":true,"total":1}})") << false;
        // Null counts as no quiz, unlike the broken Base64 of the next row, which fails the whole
        // message.
        QTest::newRow("quizFile null") << QByteArray(R"({"finished":{"leaderboard":[],"title":"T","quizFile":null}})") << true;
        QTest::newRow("quizFile not Base64") << QByteArray(R"({"finished":{"leaderboard":[],"title":"T","quizFile":"%%%"}})") << false;
        QTest::newRow("not an object") << QByteArray(R"([1])") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void receivedMessages()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        auto decoded = ClassroomWire::decodeMessage(json);
        // QCOMPARE leaves the slot on a mismatch, so the lines below read the error of a refused
        // message and the value of an accepted one.
        QCOMPARE(decoded.ok(), accepted);
        if (QByteArray(QTest::currentDataTag()) == "two case keys")
            QVERIFY(decoded.error().contains(QLatin1String("Invalid number of keys found, expected one.")));
        if (QByteArray(QTest::currentDataTag()) == "quizFile null")
            QVERIFY(!std::get<ClassroomMessages::Finished>(*decoded).quizFile);
    }

    void answers()
    {
        // An answer has no case key around it, so it goes through decodeAnswer and not through
        // decodeMessage.
        QCOMPARE(ClassroomWire::encode(ClassroomAnswer{0, "Paris"}).valueOr(QByteArray()),
            QByteArray(R"({"index":0,"text":"Paris"})"));
        // Both fields are required, and the index must be a whole number: 0.5 is refused instead
        // of being cut down to 0.
        QVERIFY(!ClassroomWire::decodeAnswer(R"({"index":0})").ok());
        QVERIFY(!ClassroomWire::decodeAnswer(R"({"text":"x"})").ok());
        QVERIFY(!ClassroomWire::decodeAnswer(R"({"index":0.5,"text":"x"})").ok());
    }

    // Random bytes and every cut of real messages are dropped or read, never a crash.
    void damagedPacketsNeverCrash()
    {
        // 300 bytes make 400 characters of Base64, so most cuts of the first sample fall inside
        // the quizFile string.
        const QList<QByteArray> samples{
            *ClassroomWire::encode(ClassroomMessage(ClassroomMessages::Finished{{{"A", 1}}, "T", QByteArray(300, 'x')})),
            *ClassroomWire::encode(ClassroomMessage(ClassroomMessages::Question{{0, 3, "p", "2choice", {"a", "b"}, 20}})),
        };
        for (const QByteArray &sample : samples) {
            // The loop stops one short of the full size, because the whole sample does decode. A
            // shorter piece lacks at least the closing brace.
            for (qsizetype cut = 0; cut < sample.size(); ++cut)
                QVERIFY(!ClassroomWire::decodeMessage(sample.left(cut)).ok());
        }
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator random(15);
        for (int i = 0; i < 2000; ++i) {
            // Sizes run from 0 to 63, so empty packets are among them. The loop below fills the
            // bytes before they are read.
            QByteArray bytes(random.bounded(64), Qt::Uninitialized);
            for (char &c : bytes)
                c = char(random.bounded(256));
            // Odd rounds begin like a real lobby message, so the noise stands where a value is
            // expected and not at the very first byte.
            if (i % 2)
                bytes.prepend(R"({"lobby":)");
            // Only that they return: random bytes may or may not decode.
            (void)ClassroomWire::decodeMessage(bytes);
            (void)ClassroomWire::decodeAnswer(bytes);
        }
    }

    void questionKinds_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QString>("correctText");
        QTest::addColumn<QString>("explanation");
        // The gap of a blank question: five U+2581 blocks with a space on either side.
        const QString marker = QStringLiteral(" \u2581\u2581\u2581\u2581\u2581 ");
        // Without a prompt the question falls back to the key of its record, which questionKinds
        // sets to "key".
        QTest::newRow("no prompts: the key") << QByteArray(R"({"type":["typed"],"prompts":[],"answers":["4","four"]})")
                                             << "typed" << "key" << QStringList{"4", "four"} << "4 / four" << "";
        // With both words present, explain decides the type. Nothing is accepted as right, and the
        // answer moves to the explanation.
        QTest::newRow("typed and explain")
            << QByteArray(R"({"type":["typed","explain"],"prompts":["Why?"],"answers":["Because"]})") << "explain"
            << "Why?" << QStringList() << "" << "Because";
        // The words are matched by case, and one that is not recognised makes the question a
        // choice.
        QTest::newRow("capital Typed is a choice") << QByteArray(R"({"type":["Typed"],"prompts":["P"]})") << "2choice"
                                                   << "P" << QStringList() << "" << "";
        // A blank question ignores its prompts, and its answer stays whole: "a, b" is one accepted
        // answer, not two as in the choice row below.
        QTest::newRow("blank without start and end")
            << QByteArray(R"({"type":["blank"],"prompts":["ignored"],"blank":["a, b"]})") << "blank" << marker
            << QStringList{"a, b"} << "a, b" << "";
        // The space that ends "The " and the one that begins the marker are both kept, so two
        // spaces stand before the blocks.
        QTest::newRow("blank start ends in a space")
            << QByteArray(R"({"type":["blank"],"prompts":[],"start":["The "],"end":["sky."],"blank":["blue"]})")
            << "blank" << QString(QStringLiteral("The ") + marker + QStringLiteral("sky.")) << QStringList{"blue"}
            << "blue" << "";
        QTest::newRow("html") << QByteArray(R"({"type":["html"],"prompts":["Make"],"refrence":["<p>"]})") << "html"
                              << "Make" << QStringList() << "" << "<p>";
        // Every right option is revealed, not only the first.
        QTest::newRow("choice with a comma")
            << QByteArray(R"({"type":["2choice"],"prompts":["Cap"],"checkanswers":["Paris, France"],"wronganswers":["Rome,,Oslo, "]})")
            << "2choice" << "Cap" << QStringList{"Paris", "France"} << "Paris / France" << "";
    }

    void questionKinds()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, type);
        // The record is put into a quiz of one question, so first() below is that record.
        auto data = QuizDocument::decode("{\"questions\":{\"key\":" + record + "}}");
        QVERIFY_OK(data);
        const ClassroomQuestion q = ClassroomQuestion::fromRecord(QStringLiteral("key"), data->questions.first());
        QCOMPARE(q.type(), type);
        // QTEST compares with the column of the given name, so these columns need no QFETCH.
        QTEST(q.prompt, "prompt");
        QTEST(q.accepted, "accepted");
        QTEST(q.correctText(), "correctText");
        QTEST(q.explanation, "explanation");
        if (QByteArray(QTest::currentDataTag()) == "choice with a comma") {
            // Sorted first, so the check does not depend on the order the options come in.
            // "Rome,,Oslo, " has an empty piece between its commas and another at its end, yet one
            // empty choice is expected.
            QStringList choices = q.choices;
            choices.sort();
            QCOMPARE(choices, (QStringList{"", "France", "Oslo", "Paris", "Rome"}));
        }
    }

    void loading()
    {
        QTemporaryDir dir;
        // The name has a dot inside, so the title shows that just the last suffix is cut off.
        const QString path = dir.filePath(QStringLiteral("Unit 3.final.lumoret"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"questions":{"a":{"type":["typed"],"prompts":["1"]},"b":{"type":["typed"],"prompts":["2"]}}})");
        // Closing writes the buffered bytes out, so that load finds the whole file.
        file.close();
        // load takes a file URL as well as the plain path used in the next line.
        auto first = LoadedQuiz::load(QUrl::fromLocalFile(path).toString());
        auto second = LoadedQuiz::load(path);
        QVERIFY(first.ok() && second.ok());
        QCOMPARE(first->title, QStringLiteral("Unit 3.final"));
        QCOMPARE(first->questions.size(), 2);
        // Loading the same file twice gives two ids, so an id stands for one loading and not for
        // the file.
        QVERIFY(first->id != second->id);
        QCOMPARE(first->raw.size(), QFileInfo(path).size());
        QVERIFY(!LoadedQuiz::load(dir.path()).ok());
        QVERIFY(!LoadedQuiz::load(dir.filePath(QStringLiteral("missing.lumoret"))).ok());
        QFile zip(dir.filePath(QStringLiteral("b.lumoret")));
        QVERIFY(zip.open(QIODevice::WriteOnly));
        // The file begins with the signature of a ZIP archive, and what follows is no archive and
        // no JSON either.
        zip.write("PK\x03\x04 not json");
        zip.close();
        QVERIFY(!LoadedQuiz::load(zip.fileName()).ok());
    }

    // A quiz the teacher put in order is asked in that order, every time; keys sort otherwise.
    void loadingKeepsTheTeachersOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Weather Basics.lumoretn"));
        QByteArray questions;
        // The first round writes key Q10 with prompt "j" and order 0, the last one Q1 with "a" and
        // order 9.
        for (int i = 0; i < 10; ++i) {
            // Keys sort another way than the order: "Q10" before "Q2", and the prompts backwards.
            questions += (i ? "," : "") + QByteArray("\"Q") + QByteArray::number(10 - i)
                + "\":{\"type\":[\"typed\"],\"prompts\":[\"" + QByteArray(1, char('j' - i))
                + "\"],\"answers\":[\"x\"],\"order\":" + QByteArray::number(i) + "}";
        }
        QVERIFY(TestSupport::writeFile(path, "{\"title\":\"Weather Basics\",\"questions\":{" + questions + "}}"));
        // Loading three times would show an order that is drawn anew with each load.
        for (int round = 0; round < 3; ++round) {
            const auto quiz = LoadedQuiz::load(path);
            QVERIFY(quiz.ok());
            QStringList asked;
            for (const ClassroomQuestion &q : quiz->questions)
                asked << q.prompt;
            QCOMPARE(asked, (QStringList{"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}));
        }
    }

    void scoring()
    {
        // The values are 500 plus up to 500 for the share of the first number in the second: 13 of
        // 20 gives 500 + 325. With 0 of 0 the 500 alone remain, without a division by zero.
        QCOMPARE(ClassroomHost::points(13, 20), 825);
        QCOMPARE(ClassroomHost::points(20, 20), 1000);
        QCOMPARE(ClassroomHost::points(1, 20), 525);
        QCOMPARE(ClassroomHost::points(0, 0), 500);
    }

    // The results file as a spreadsheet program reads it: names quoted, formulas defused, "%1" kept as text,
    // equal scores sharing a rank.
    void resultsCsvReadByPython()
    {
        // The list is handed over already sorted by score. The ranks go 1, 2, 2 and then 4, as a
        // shared place uses up the one after it.
        const QList<ClassroomPlayer> ranked{{"Ann \"A\"", 1825}, {"=HYPERLINK(\"x\")", 1000}, {"Bo, Jr", 1000},
            {"-2", 0}, {"@me", 0}, {"+1", 0}, {"%3 %1%2", 0}, {"\tcmd", 0}, {"\rcmd", 0}, {"'=x", 0}};
        const QString csv = ClassroomHost::resultsCsv(ranked);
        QVERIFY(!csv.endsWith(QLatin1Char('\n')));
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import csv,sys,json; print(json.dumps(list(csv.reader(sys.stdin))))")});
        QVERIFY(python.waitForStarted());
        python.write(csv.toUtf8());
        // The script reads its input to the end, so it would not finish while the channel is open.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished());
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // Ten players and the header row. The name beginning with a carriage return must not split
        // its row in two.
        QCOMPARE(rows.size(), 11);
        QCOMPARE(rows.at(0).toArray().toVariantList(), (QVariantList{"Rank", "Name", "Score"}));
        QCOMPARE(rows.at(1).toArray().toVariantList(), (QVariantList{"1", "Ann \"A\"", "1825"}));
        QCOMPARE(rows.at(2).toArray().toVariantList(), (QVariantList{"2", "'=HYPERLINK(\"x\")", "1000"}));
        QCOMPARE(rows.at(3).toArray().toVariantList(), (QVariantList{"2", "Bo, Jr", "1000"}));
        QCOMPARE(rows.at(4).toArray().at(1).toString(), QStringLiteral("-2")); // a number, not a formula
        QCOMPARE(rows.at(5).toArray().at(1).toString(), QStringLiteral("'@me"));
        QCOMPARE(rows.at(6).toArray().at(1).toString(), QStringLiteral("+1"));
        QCOMPARE(rows.at(7).toArray().toVariantList(), (QVariantList{"4", "%3 %1%2", "0"}));
        QCOMPARE(rows.at(8).toArray().toVariantList(), (QVariantList{"4", "'\tcmd", "0"}));
        QCOMPARE(rows.at(9).toArray().toVariantList(), (QVariantList{"4", "'\rcmd", "0"}));
        // A name that already begins with an apostrophe gets another, so it stays distinct from a
        // name "=x" that was given one.
        QCOMPARE(rows.at(10).toArray().toVariantList(), (QVariantList{"4", "''=x", "0"}));
    }
};

// No slot opens a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstClassroomProtocol)
#include "tst_classroomprotocol.moc"
