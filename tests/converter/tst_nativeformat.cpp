/*
 * Exercises the quiz file converter in both directions: JSON bytes go through
 * Converter::readNative to become questions plus notes about what was changed or left behind, and
 * ConverterQuiz values go through Converter::writeNative to become bytes plus notes. Reading is
 * checked on small hand-written entries placed inside a whole document by a helper. Written bytes
 * are compared literally, parsed by Python or Qt, or fed back to the reader. Option order is not
 * fixed on reading, so options are compared as sorted "right"/"wrong" labels. The tests share no
 * state; each builds its own input, so they can run alone or in any order.
 */
#include "NativeFormat.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// Only the four given fields are set; any other member, such as the time limit, keeps the default
// of ConverterQuestion. Positions in correct count from 0 and are stored unchecked, which lets
// tests pass negative or too large ones on purpose.
ConverterQuestion question(const QString &text, const QStringList &answers, const QList<qint64> &correct,
                   const QString &explanation = QString())
{
    ConverterQuestion q;
    q.text = text;
    q.answers = answers;
    q.correct = correct;
    q.explanation = explanation;
    return q;
}

// A quiz file holds no order for a choice question's options, so the reader mixes them: what is kept is
// each option and whether it is correct, compared here whatever the order.
QStringList marked(const QStringList &answers, const QList<qint64> &correct)
{
    // For answers {"Paris", "Rome"} and correct {0} the result is {"right: Paris", "wrong: Rome"}.
    // The loop goes over the answers, so a position in correct that matches no answer leaves no
    // trace here.
    QStringList out;
    for (qsizetype i = 0; i < answers.size(); ++i)
        out.append((correct.contains(i) ? QStringLiteral("right: ") : QStringLiteral("wrong: ")) + answers.at(i));
    // Sorting removes the order but keeps duplicates, so an option that appears twice on one side
    // and once on the other still makes a comparison fail.
    std::sort(out.begin(), out.end());
    return out;
}

// Lets a question that was read be compared directly with the literal lists a test expects.
QStringList marked(const ConverterQuestion &q) { return marked(q.answers, q.correct); }

// Both arguments are pasted in as raw JSON: questions is the inside of an object, without its
// braces, and title must bring its own quotes. That is why the default is "\"T\"", and why an
// empty questions argument still yields a valid document with an empty object.
QByteArray wrap(const QByteArray &questions, const QByteArray &title = "\"T\"")
{
    return "{\"title\":" + title + ",\"questions\":{" + questions + "}}";
}

// Python's json module reads the file; prints the top-level keys, then per entry its key and its
// members in file order, so both the content and the key order are judged by an outside parser.
QByteArray pythonView(const QByteArray &json)
{
    // A Python dict keeps insertion order, so listing keys and items shows the order in the file.
    // Qt's QJsonObject sorts its keys and could not show it.
    const auto result = TestSupport::run(
        TestSupport::python3(),
        {QStringLiteral("-c"),
         QStringLiteral("import json, sys\n"
                        "doc = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                        "lines = [repr(list(doc.keys())), repr(doc['title'])]\n"
                        "for k, v in doc['questions'].items():\n"
                        "    lines.append(repr(k) + ' ' + repr(list(v.items())))\n"
                        "sys.stdout.buffer.write(('\\n'.join(lines) + '\\n').encode('utf-8'))\n")},
        json);
    // A failed run is only logged here. The caller's comparison with the expected text is what
    // makes the test fail, and the logged stderr tells why.
    if (result.exitCode != 0)
        qWarning() << result.err;
    return result.out;
}


// The keys writeNative gave the questions, in question order (each question's answer names its position).
QStringList writtenKeys(const QStringList &texts)
{
    ConverterQuiz quiz;
    // A single answer that is also correct is written as a typed question, so the position lands
    // unsplit in the "answers" list, where the loop below looks for it.
    for (qsizetype i = 0; i < texts.size(); ++i)
        quiz.questions.append(question(texts[i], {QString::number(i)}, {0}));
    const QJsonObject questions =
        QJsonDocument::fromJson(Converter::writeNative(quiz).value().bytes).object().value("questions").toObject();
    // Sized up front so that keys can be assigned by position, because iterating a QJsonObject
    // yields sorted keys rather than question order. A question missing from the output would
    // leave its slot empty and show up in the comparison.
    QStringList keys(texts.size());
    for (auto it = questions.begin(); it != questions.end(); ++it)
        keys[it.value().toObject().value("answers").toArray().at(0).toString().toInt()] = it.key();
    return keys;
}

// How the writer numbered duplicates when every one counted up from "(2)": the keys must stay these.
QStringList countedUpKeys(const QStringList &texts)
{
    // Holds keys in composed form (NFC), so two Unicode spellings of one text count as a clash,
    // while the list of results keeps each key in its own spelling.
    QSet<QString> used;
    QStringList keys;
    for (const QString &base : texts) {
        // The first free key wins, starting with the bare text. For "Q", "Q", "Q (2)", "Q" this
        // gives "Q", then "Q (2)", then "Q (2) (2)" because the third text is already taken, then
        // "Q (3)". Restarting at 2 for each text is slow but simple enough to serve as the
        // reference.
        QString key = base;
        for (qint64 n = 2; used.contains(key.normalized(QString::NormalizationForm_C)); ++n)
            key = base + " (" + QString::number(n) + ")";
        used.insert(key.normalized(QString::NormalizationForm_C));
        keys.append(key);
    }
    return keys;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row.
class TstNativeFormat : public QObject
{
    Q_OBJECT

private slots:
    void readQuestionKinds_data()
    {
        // The columns are one raw question entry and what the reader should make of it; correct
        // holds positions in the answers column, not in the mixed list the reader returns.
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<qint64>>("correct");
        const QList<qint64> first{0};
        // One wronganswers string is split at commas, each piece is trimmed and blank pieces are
        // dropped: " Rome ,, Oslo,  ,\nBern" gives Rome, Oslo and Bern. The \n stands in a raw
        // string, so it is the JSON parser that turns it into a line break.
        QTest::newRow("choice with pieces")
            << QByteArray(R"("k":{"type":["2choice"],"prompts":["Capital?"],"checkanswers":["Paris"],)"
                          R"("wronganswers":[" Rome ,, Oslo,  ,\nBern"]})")
            << "Capital?" << QStringList{"Paris", "Rome", "Oslo", "Bern"} << first;
        // Every entry holds options, as the player reads them: none is left behind.
        QTest::newRow("choice with several entries")
            << QByteArray(R"("k":{"type":["2choice"],"prompts":["Colour?"],"checkanswers":["Green"],)"
                          R"("wronganswers":["Yellow","Brown, Pink"]})")
            << "Colour?" << QStringList{"Green", "Yellow", "Brown", "Pink"} << first;
        // The correct list is split at commas as well, so "2, 3" and "5" make three correct
        // options, at positions 0, 1 and 2, before the wrong "4".
        QTest::newRow("several correct options")
            << QByteArray(R"("k":{"type":["2choice"],"prompts":["Prime?"],"checkanswers":["2, 3","5"],)"
                          R"("wronganswers":["4"]})")
            << "Prime?" << QStringList{"2", "3", "5", "4"} << QList<qint64>{0, 1, 2};
        // An empty prompt is treated like a missing one: the entry's key becomes the question
        // text.
        QTest::newRow("choice with empty prompt takes the key")
            << QByteArray(R"("The key":{"type":["2choice"],"prompts":[""],"checkanswers":["a"]})") << "The key"
            << QStringList{"a"} << first;
        // No correct option is no correct answer, not an empty one.
        QTest::newRow("unknown type reads as choice, missing lists as empty")
            << QByteArray(R"("k":{"type":["poll"],"prompts":[]})") << "k" << QStringList{} << QList<qint64>{};
        // The text comes from start, the gap marker and end, not from prompts. With no end,
        // nothing follows the marker, not even a space.
        QTest::newRow("blank with start only")
            << QByteArray(R"("k":{"type":["blank"],"prompts":["ignored"],"start":["The sky is"],)"
                          R"("blank":["blue"]})")
            << "The sky is _____" << QStringList{"blue"} << first;
        // With neither text nor answer the question is the bare marker, and its one answer is an
        // empty string that counts as correct. A choice question without options differs: it gets
        // no answers at all.
        QTest::newRow("blank alone") << QByteArray(R"("k":{"type":["blank"],"prompts":[],"start":[""],"end":[]})") << "_____"
                                     << QStringList{""} << first;
        // The type list may hold several names; "blank" decides here although "typed" comes first.
        QTest::newRow("blank both sides")
            << QByteArray(R"("k":{"type":["typed","blank"],"prompts":[],"start":["a"],"end":["c"],"blank":["b"]})")
            << "a _____ c" << QStringList{"b"} << first;
        // The answer of an html question is read from the key "refrence", spelled exactly so;
        // another spelling would not be found.
        QTest::newRow("html") << QByteArray(R"("k":{"type":["html"],"prompts":["Code"],"refrence":["<p>"]})")
                              << "Code" << QStringList{"<p>"} << first;
        // Only the first accepted answer is taken over, so "B" is gone from the result.
        QTest::newRow("typed") << QByteArray(R"("k":{"type":["typed"],"prompts":["Q"],"answers":["A","B"]})")
                               << "Q" << QStringList{"A"} << first;
        // Members that a converted question has no place for, whatever their JSON type, must
        // neither make the entry invalid nor change its text and answers.
        QTest::newRow("other keys ignored")
            << QByteArray(R"("k":{"type":["typed"],"prompts":["Q"],"answers":["A"],"bun":["p.png"],)"
                          R"("media":{"kind":"audio","ext":"m4a","data":"AAAA"},"order":3,"group":"G","x":[1]})")
            << "Q" << QStringList{"A"} << first;
        // The classic maker writes one text as the type; its true/false and math questions read as the
        // library reads them.
        QTest::newRow("classic true/false")
            << QByteArray(R"("Sky":{"type":"truefalse","prompts":["The sky is blue"],"correctBool":false})")
            << "The sky is blue" << QStringList{"False", "True"} << first;
        // The expression is appended to the prompt after a space, and result becomes the only
        // answer.
        QTest::newRow("classic math")
            << QByteArray(R"("Divide":{"type":"math","prompts":["Divide"],"expression":"12 / 4","result":"3"})")
            << "Divide 12 / 4" << QStringList{"3"} << first;
    }

    void readQuestionKinds()
    {
        // QFETCH finds a column by the variable's name and type, so these declarations must match
        // the addColumn calls exactly.
        QFETCH(QByteArray, entry);
        QFETCH(QString, text);
        QFETCH(QStringList, answers);
        const auto read = Converter::readNative(wrap(entry), "src");
        // The conditional asks for the error text only when reading failed.
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error()));
        QCOMPARE(read.value().quiz.questions.size(), 1);
        const ConverterQuestion &q = read.value().quiz.questions.first();
        QCOMPARE(q.text, text);
        QFETCH(QList<qint64>, correct);
        QCOMPARE(marked(q), marked(answers, correct));
        // No entry in the table gives a time limit, so this is the value the reader itself sets.
        QCOMPARE(q.timeLimit, qint64(20));
        QVERIFY(q.explanation.isEmpty());
    }

    void readOrderTitleAndNote()
    {
        // The entries carry no order and are deliberately out of sequence. Most also have empty
        // prompts and so show their key as text, which makes the resulting order visible.
        const QByteArray data = wrap(R"("b":{"type":["explain"],"prompts":[]},"a":{"type":["typed"],"prompts":[]},)"
                                     R"("10":{"type":["blank"],"prompts":[]},"2":{"type":["2choice"],"prompts":[]},)"
                                     R"("B":{"type":["html"],"prompts":[]})",
                                     "\"  \\n Title \\t\"");
        const auto read = Converter::readNative(data, "src");
        QVERIFY(read.ok());
        QStringList order;
        for (const ConverterQuestion &q : read.value().quiz.questions)
            order.append(q.text);
        // Keys are sorted as text, not as numbers, with capitals before small letters: "10", "2",
        // "B", "a", "b". The first shows as "_____" because a blank question builds its text from
        // the marker and not from its key.
        QCOMPARE(order, (QStringList{"_____", "2", "B", "a", "b"}));
        QCOMPARE(read.value().quiz.title, QString("Title"));
        // The explain, blank and html entries count towards the 3; typed and choice questions keep
        // their kind and do not.
        QCOMPARE(read.value().notes,
                 QStringList{"3 fill-in-the-blank, HTML or explanation questions were turned into plain "
                             "typed-answer questions."});

        // With nothing to convert, the note must be absent rather than say 0.
        QVERIFY(Converter::readNative(wrap(R"("a":{"type":["typed"],"prompts":[]})"), "src").value().notes.isEmpty());
    }

    void readTitleFallback_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Here the braces are included, since these rows build the whole document themselves in
        // order to vary or omit the title, which wrap would always write.
        const QByteArray questions = R"({"a":{"type":["typed"],"prompts":["p"]}})";
        QTest::newRow("absent") << QByteArray("{\"questions\":" + questions + "}");
        QTest::newRow("null") << QByteArray("{\"title\":null,\"questions\":" + questions + "}");
        QTest::newRow("spaces") << QByteArray("{\"title\":\"   \",\"questions\":" + questions + "}");
        // The library reads the quiz whatever its title holds; only a text names it.
        QTest::newRow("a number") << QByteArray("{\"title\":3,\"questions\":" + questions + "}");
    }

    void readTitleFallback()
    {
        QFETCH(QByteArray, data);
        // The second argument of readNative names the quiz whenever the file has no usable title.
        QCOMPARE(Converter::readNative(data, "Source name").value().quiz.title, QString("Source name"));
    }

    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        // Every structural failure shares this one message; only a well-formed file without
        // questions gets another.
        const QString invalid = "That doesn't look like a valid Lumoret quiz file.";
        QTest::newRow("not json") << QByteArray("title: x") << invalid;
        QTest::newRow("empty") << QByteArray() << invalid;
        QTest::newRow("array") << QByteArray("[]") << invalid;
        QTest::newRow("no questions") << QByteArray(R"({"title":"x"})") << invalid;
        QTest::newRow("questions is a list") << QByteArray(R"({"questions":[]})") << invalid;
        QTest::newRow("question not an object") << wrap(R"("a":"typed")") << invalid;
        QTest::newRow("no type") << wrap(R"("a":{"prompts":["p"]})") << invalid;
        QTest::newRow("no prompts, as the library requires") << wrap(R"("a":{"type":["typed"]})") << invalid;
        // A type given as plain text is accepted elsewhere, so it is the missing prompts that
        // rejects this record.
        QTest::newRow("classic record without prompts") << wrap(R"("a":{"type":"typed"})") << invalid;
        QTest::newRow("prompts of numbers") << wrap(R"("a":{"type":["typed"],"prompts":[1]})") << invalid;
        // Reading is all or nothing: the first question is fine, but the second has text where a
        // list of answers belongs, and the whole file is refused instead of being read in part.
        QTest::newRow("one bad question of two")
            << wrap(R"("a":{"type":["typed"],"prompts":[]},"b":{"type":["typed"],"prompts":[],"answers":"x"})")
            << invalid;
        // wrap("") produces a valid document with an empty questions object, so it passes the
        // structure checks and fails only for having nothing to convert.
        QTest::newRow("empty questions") << wrap("") << "No questions found in this file.";
    }

    void readFailures()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        const auto read = Converter::readNative(data, "src");
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), message);
    }

    // The exact bytes of the platform encoder's pretty layout, keys in record order.
    void writeLayout()
    {
        ConverterQuiz quiz;
        quiz.title = "A/B";
        // One question of each written kind: several answers make a "2choice", a single answer
        // makes a "typed". Capital? also comes before 2+2, although sorted keys would put the
        // digit first.
        quiz.questions = {question("Capital?", {"Rome", "Paris", "Oslo"}, {1}), question("2+2", {"4"}, {0})};
        const auto written = Converter::writeNative(quiz);
        QVERIFY(written.ok());
        // Compared byte for byte, so these details count: the slash written as \/, a space on both
        // sides of each colon, two spaces per level, wrong options joined into one string, and no
        // line break at the end.
        QCOMPARE(written.value().bytes, QByteArray(R"({
  "title" : "A\/B",
  "questions" : {
    "Capital?" : {
      "type" : [
        "2choice"
      ],
      "prompts" : [
        "Capital?"
      ],
      "checkanswers" : [
        "Paris"
      ],
      "wronganswers" : [
        "Rome, Oslo"
      ],
      "order" : 0
    },
    "2+2" : {
      "type" : [
        "typed"
      ],
      "prompts" : [
        "2+2"
      ],
      "answers" : [
        "4"
      ],
      "order" : 1
    }
  }
})"));
        QVERIFY(written.value().notes.isEmpty());
    }

    // Every correct answer is a checkanswers entry; a comma in a choice becomes U+201A and the note names
    // the answer, so nothing splits into two options.
    void writeKeysCorrectAnswersAndNotes()
    {
        // Both strings look the same on screen but hold different code points, one é against an e
        // followed by a combining accent. They must clash as keys and yet be written in their own
        // spelling.
        const QString composed = QString::fromUtf8("caf\u00e9");
        const QString decomposed = QString::fromUtf8("cafe\u0301");
        ConverterQuiz quiz;
        quiz.title = "Quiz";
        // Each entry covers one rule. The second is trimmed to "Same" and clashes with the first;
        // the empty fourth text becomes "Question 4"; the fifth and seventh point only at answers
        // that do not exist. In "Several", {2, 0, 7, 2} leaves C and A, since 7 is out of range
        // and the second 2 is a repeat.
        quiz.questions = {
            question("Same", {"a", "b"}, {0}),
            question("  Same\n", {"x"}, {0}),
            question("Numbers", {"1,000", "2,5", "3"}, {2}),
            question("", {"a", "b"}, {1, 0}, "because"),
            question("none", {}, {0}),
            question("Same", {"c"}, {0}),
            question("bad", {"a"}, {-1}),
            question(composed, {"a"}, {0}),
            question(decomposed, {"a"}, {0}),
            question("Several", {"A", "B", "C"}, {2, 0, 7, 2}),
            question("Capital", {"Washington, D.C.", "Boston", "Austin, TX"}, {0}),
            question("Typed", {"1,000"}, {0}),
        };
        const auto written = Converter::writeNative(quiz);
        QVERIFY(written.ok());
        // Q numbers are positions in the input list, counting from 1 and including skipped
        // questions. Notes on single questions come first, and the one on explanations, given once
        // for the file, comes last.
        QCOMPARE(written.value().notes,
                 (QStringList{"Q3: in \"1,000\" and \"2,5\" each comma became \"\u201A\" (a look-alike), because "
                              ".lumoretn splits choices at commas.",
                              "Q5: no correct answer, skipped.", "Q7: no correct answer, skipped.",
                              "Q11: in \"Washington, D.C.\" and \"Austin, TX\" each comma became \"\u201A\" (a "
                              "look-alike), because .lumoretn splits choices at commas.",
                              "Explanations aren't stored in .lumoretn files."}));

        // The order values run from 0 over written questions only, so "Capital" is Q11 in the
        // notes but order 8 here, after two skips. "Question 4" has no wronganswers key because
        // both its options are correct, and "Typed" keeps its real comma because typed answers are
        // not split.
        const QByteArray expected =
            "['title', 'questions']\n"
            "'Quiz'\n"
            "'Same' [('type', ['2choice']), ('prompts', ['Same']), ('checkanswers', ['a']), "
            "('wronganswers', ['b']), ('order', 0)]\n"
            "'Same (2)' [('type', ['typed']), ('prompts', ['Same']), ('answers', ['x']), ('order', 1)]\n"
            "'Numbers' [('type', ['2choice']), ('prompts', ['Numbers']), ('checkanswers', ['3']), "
            "('wronganswers', ['1\u201A000, 2\u201A5']), ('order', 2)]\n"
            "'Question 4' [('type', ['2choice']), ('prompts', ['Question 4']), ('checkanswers', ['b', 'a']), ('order', 3)]\n"
            "'Same (3)' [('type', ['typed']), ('prompts', ['Same']), ('answers', ['c']), ('order', 4)]\n"
            "'caf\u00e9' [('type', ['typed']), ('prompts', ['caf\u00e9']), ('answers', ['a']), ('order', 5)]\n"
            "'cafe\u0301 (2)' [('type', ['typed']), ('prompts', ['cafe\u0301']), ('answers', ['a']), ('order', 6)]\n"
            "'Several' [('type', ['2choice']), ('prompts', ['Several']), ('checkanswers', ['C', 'A']), "
            "('wronganswers', ['B']), ('order', 7)]\n"
            "'Capital' [('type', ['2choice']), ('prompts', ['Capital']), ('checkanswers', ['Washington\u201A D.C.']), "
            "('wronganswers', ['Boston, Austin\u201A TX']), ('order', 8)]\n"
            "'Typed' [('type', ['typed']), ('prompts', ['Typed']), ('answers', ['1,000']), ('order', 9)]\n";
        QCOMPARE(QString::fromUtf8(pythonView(written.value().bytes)), QString::fromUtf8(expected));
    }

    // Each duplicate takes the next free number of its text; a real text that looks numbered is passed over.
    void duplicateKeys_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("keys");
        const QString composed = QString::fromUtf8("caf\u00e9");
        const QString decomposed = QString::fromUtf8("cafe\u0301");
        QTest::newRow("equal texts") << QStringList{"Q", "Q", "Q"} << QStringList{"Q", "Q (2)", "Q (3)"};
        QTest::newRow("real \"Q (2)\" before duplicates")
            << QStringList{"Q (2)", "Q", "Q", "Q"} << QStringList{"Q (2)", "Q", "Q (3)", "Q (4)"};
        // The third text finds "Q (2)" already given to a duplicate and gets a suffix of its own,
        // while the fourth goes on counting from the plain "Q" and takes 3.
        QTest::newRow("real \"Q (2)\" after duplicates")
            << QStringList{"Q", "Q", "Q (2)", "Q"} << QStringList{"Q", "Q (2)", "Q (2) (2)", "Q (3)"};
        QTest::newRow("real \"Q (3)\" between duplicates")
            << QStringList{"Q", "Q", "Q (3)", "Q", "Q"} << QStringList{"Q", "Q (2)", "Q (3)", "Q (4)", "Q (5)"};
        // A text that already ends in a number is numbered as a whole: the second "Q (2)" becomes
        // "Q (2) (2)" and not "Q (3)". The later real "Q (2) (2)" then has to grow once more.
        QTest::newRow("numbered texts repeated")
            << QStringList{"Q (2)", "Q (2)", "Q", "Q", "Q (2) (2)"}
            << QStringList{"Q (2)", "Q (2) (2)", "Q", "Q (3)", "Q (2) (2) (2)"};
        // A blank text is named after its position counted from 1, and that name can clash like
        // any other. The blank in second place meets a real "Question 2" and becomes "Question 2
        // (2)"; the blank in third place takes "Question 3" before the real one arrives.
        QTest::newRow("blank texts and their stand-in")
            << QStringList{"Question 2", "", " ", "Question 3"}
            << QStringList{"Question 2", "Question 2 (2)", "Question 3", "Question 3 (2)"};
        // Clashes are found across spellings, yet each key keeps the spelling of its own text. The
        // third text equals the key just given to the second once both are composed, so it gets
        // another suffix.
        QTest::newRow("two spellings are one text")
            << QStringList{composed, decomposed, composed + " (2)", decomposed}
            << QStringList{composed, decomposed + " (2)", composed + " (2) (2)", decomposed + " (3)"};
    }

    void duplicateKeys()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, keys);
        QCOMPARE(writtenKeys(texts), keys);
    }

    // Random runs of look-alike texts get the numbers they got when every duplicate counted up from "(2)".
    void duplicateKeysAsCountedUp()
    {
        // "Q (1)" and "Q (02)" look numbered but are forms that counting from 2 does not produce,
        // so they must not use up a number. Blank or untrimmed texts are left out, because
        // countedUpKeys neither trims nor fills in "Question n".
        const QStringList pool = {"Q", "Q (2)", "Q (3)", "Q (2) (2)", "Q (1)", "Q (02)", "Q (3) (2)",
                                  QString::fromUtf8("caf\u00e9"), QString::fromUtf8("cafe\u0301 (2)")};
        // The fixed seed gives the same runs each time, so a failure can be repeated.
        QRandomGenerator random(20);
        for (int run = 0; run < 300; ++run) {
            QStringList texts;
            // Each run has 1 to 14 texts drawn from a pool of nine, which makes clashes frequent.
            for (int i = 0, n = 1 + random.bounded(14); i < n; ++i)
                texts.append(pool.at(random.bounded(int(pool.size()))));
            QCOMPARE(writtenKeys(texts), countedUpKeys(texts));
        }
    }

    void writeEmptyTitle()
    {
        ConverterQuiz quiz;
        quiz.questions = {question("a", {"x", "y"}, {0})};
        const auto written = Converter::writeNative(quiz);
        QCOMPARE(QJsonDocument::fromJson(written.value().bytes).object().value("title").toString(), QString(""));
        // The comparison above would also pass for a missing or null title, since toString() gives
        // an empty string for those. This makes sure the key is there and holds text.
        QVERIFY(QJsonDocument::fromJson(written.value().bytes).object().value("title").isString());
    }

    // What the writer keeps comes back through the reader: texts and which are correct, in the order written.
    void writeThenRead()
    {
        ConverterQuiz quiz;
        quiz.title = "Round trip";
        // "b" comes before "a" on purpose: sorted by key they would swap, so finding "a" at
        // position 1 below shows that the written order is followed.
        quiz.questions = {question("b", {"w1", "c", "w2"}, {1}), question("a", {"only"}, {0})};
        const auto read = Converter::readNative(Converter::writeNative(quiz).value().bytes, "src");
        QVERIFY(read.ok());
        QCOMPARE(read.value().quiz.title, QString("Round trip"));
        QCOMPARE(read.value().quiz.questions.size(), 2);
        QCOMPARE(read.value().quiz.questions[1].text, QString("a"));
        QCOMPARE(read.value().quiz.questions[1].answers, QStringList{"only"});
        // The writer puts correct options ahead of wrong ones and the reader mixes them, so only
        // the labels are compared, not the positions.
        QCOMPARE(marked(read.value().quiz.questions[0]), marked({"c", "w1", "w2"}, {0}));
        QVERIFY(read.value().notes.isEmpty());
    }

    // Several correct answers and answers with commas come back as they were written: no option splits,
    // no correct one turns wrong, and the look-alike the file keeps is a comma again.
    void correctAnswersAndCommasReadBack()
    {
        ConverterQuiz quiz;
        // The correct positions are out of order and both point at answers with commas, while "10"
        // and "x" are wrong options sharing one joined string. The look-alike may turn back into a
        // comma only after splitting, or "a, b, c" would come apart into three options.
        quiz.questions = {question("q", {"1,000", "10", "a, b, c", "x"}, {2, 0})};
        const auto read = Converter::readNative(Converter::writeNative(quiz).value().bytes, "src");
        QVERIFY(read.ok());
        QCOMPARE(marked(read.value().quiz.questions[0]), marked({"1,000", "10", "a, b, c", "x"}, {2, 0}));
    }

    // Options are mixed by the quiz and the question: the right one is not always first, and the same file
    // reads the same way every time.
    void choiceOptionsAreMixedTheSameWayEachTime()
    {
        QByteArray entries;
        // The twelve entries differ only in their keys, Q0 to Q11. Prompt and options are the
        // same, so any difference in the mixing must come from the key or the place of the
        // question.
        for (int i = 0; i < 12; ++i) {
            const QByteArray entry = R"({"type":["2choice"],"prompts":["Q"],"checkanswers":["right"],"wronganswers":["a, b, c"]})";
            entries += QByteArray(i ? ",\"Q" : "\"Q") + QByteArray::number(i) + "\":" + entry;
        }
        const auto first = Converter::readNative(wrap(entries), "src");
        const auto again = Converter::readNative(wrap(entries), "src");
        QVERIFY(first.ok() && again.ok());
        // Collects the distinct positions of the right option. Each question has four options, and
        // two different positions among the twelve questions are enough.
        QSet<qint64> rightAt;
        for (qsizetype i = 0; i < first.value().quiz.questions.size(); ++i) {
            const ConverterQuestion &q = first.value().quiz.questions.at(i);
            QCOMPARE(q.answers, again.value().quiz.questions.at(i).answers);
            QCOMPARE(q.correct, again.value().quiz.questions.at(i).correct);
            // Checked before first() is used below, which needs a list that is not empty.
            QCOMPARE(q.correct.size(), 1);
            QCOMPARE(q.answers.at(q.correct.first()), QStringLiteral("right"));
            rightAt.insert(q.correct.first());
        }
        QVERIFY2(rightAt.size() > 1, "the right option sits at the same place in every question");
    }

    // Pictures of a bundle's questions don't go into other formats: the note says how many are left behind.
    void picturesAreNamedAsNotKept()
    {
        // "none" in bun means no picture and is not counted, while " cow.jpg " counts in spite of
        // its spaces, so the total is 2 of 3.
        const QByteArray data = wrap(
            R"("1":{"type":["typed"],"prompts":["Cat?"],"answers":["cat"],"bun":["cat.png"]},)"
            R"("2":{"type":["typed"],"prompts":["Dog?"],"answers":["dog"],"bun":["none"]},)"
            R"("3":{"type":["typed"],"prompts":["Cow?"],"answers":["cow"],"bun":[" cow.jpg "]})");
        const auto read = Converter::readNative(data, "src");
        QVERIFY(read.ok());
        QCOMPARE(read.value().notes, QStringList{"2 questions' pictures aren't kept: pictures aren't converted."});
    }

    // What a converted question cannot hold is named: the other accepted answers of a typed, blank or
    // code question, and the groups.
    void readNamesWhatIsNotKept()
    {
        // The blank answer " " in the first entry is not reported as lost. The choice question
        // keeps both its correct answers and so causes no note of that kind. "Unit 1" is used
        // twice but named once, and " Unit 2 " is trimmed.
        const QByteArray data = wrap(
            R"("1":{"type":["typed"],"prompts":["Capital?"],"answers":["Paris","paris city"," ","Lutetia"],"group":"Unit 1"},)"
            R"("2":{"type":["blank"],"prompts":[""],"start":["Big"],"blank":["Ben"],"end":[""],"group":" Unit 2 "},)"
            R"("3":{"type":["2choice"],"prompts":["Even?"],"checkanswers":["2","4"],"wronganswers":["3"],"group":"Unit 1"},)"
            R"("4":{"type":["html"],"prompts":["Tag?"],"refrence":["<b>","<strong>"]})");
        const auto read = Converter::readNative(data, "src");
        QVERIFY(read.ok());
        // Notes on single questions stand first, in question order, followed by those for the
        // whole file. The wording follows the number lost: "answers" with "and" for two, "answer"
        // for one.
        QCOMPARE(read.value().notes,
                 (QStringList{"Q1: \"Capital?\" lost its other accepted answers \"paris city\" and \"Lutetia\" "
                              "(only one fits).",
                              "Q4: \"Tag?\" lost its other accepted answer \"<strong>\" (only one fits).",
                              "2 fill-in-the-blank, HTML or explanation questions were turned into plain "
                              "typed-answer questions.",
                              "The groups \"Unit 1\" and \"Unit 2\" aren't kept: their questions are converted "
                              "ungrouped."}));
        QCOMPARE(marked(read.value().quiz.questions[2]), marked({"2", "4", "3"}, {0, 1}));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TstNativeFormat)
#include "tst_nativeformat.moc"
