/*
 * Tests the logic behind the quiz player, its teacher's answer key and its study cards by
 * comparing results with expected values written out by hand. The first half mostly builds
 * questions in memory and calls the text, option order, answer key and recap code directly. The
 * second half opens small quiz files in a view model, hands that to a player or study deck, and
 * then types, submits and leaves as a user would. Tests that answer in a fixed order turn
 * shuffling off before the quiz starts. Preferences are one shared object, so a value set there
 * reaches players that already exist.
 */
#include "AnswerKey.h"
#include "GroupRecap.h"
#include "ModelTester.h"
#include "OptionOrder.h"
#include "PlayerFixture.h"
#include "PlayerTexts.h"
#include "QuizLeaving.h"
#include "QuizPlayer.h"
#include "StudyDeck.h"
#include "WorkFolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace PlayerFixture;

namespace {

// Only the type and the prompts are filled in. The other fields keep their defaults, so a test
// sets just the ones it is about and the rest stand for missing data.
Question makeQuestion(const QStringList &type, const QStringList &prompts = {})
{
    Question q;
    q.type = type;
    q.prompts = prompts;
    return q;
}

// Options "1" .. "n" with "1" right.
QJsonObject manyOptions(int n)
{
    // The wrong options go in as one comma-separated string, so the count only comes out right if
    // commas are split later. For n = 12 the right answer is "1" and the string is
    // "2,3,4,5,6,7,8,9,10,11,12", giving twelve options in all.
    QStringList wrong;
    for (int i = 2; i <= n; ++i)
        wrong << QString::number(i);
    return choice(QStringLiteral("Pick"), QStringLiteral("1"), wrong.join(QLatin1Char(',')));
}

// The explanation grader's instructions, written out line by line.
QString explainGraderInstructions()
{
    // Adjacent literals are joined into one string, so the line breaks are just the written \n.
    // The last line has none, and adding one would break both the comparison in teacherTexts and
    // the length check.
    return QStringLiteral("You are grading an educational explanation question.\n"
                          "\n"
                          "Decide whether the student's answer demonstrates that they\n"
                          "understand and correctly answer the question.\n"
                          "\n"
                          "The student's answer does NOT need to use the same wording as\n"
                          "the reference answer.\n"
                          "\n"
                          "Accept:\n"
                          "- Correct facts expressed in different words.\n"
                          "- Concise answers that contain the important information.\n"
                          "- Answers that contain only part of the reference answer if that\n"
                          "  part directly and correctly answers the question.\n"
                          "- Minor spelling, grammar, or wording mistakes that do not change\n"
                          "  the meaning.\n"
                          "- Not having every single piece of information from the original\n"
                          "  if the explanation doesn't explicitly specify it has to.\n"
                          "\n"
                          "Reject:\n"
                          "- Factually incorrect answers.\n"
                          "- Answers that contradict the reference answer.\n"
                          "- Answers that are unrelated to the question.\n"
                          "- Answers that are too vague to demonstrate understanding.\n"
                          "\n"
                          "Do not require the student to reproduce the reference answer.\n"
                          "Judge semantic correctness and whether the answer actually\n"
                          "satisfies the question.\n"
                          "\n"
                          "Return only the structured evaluation.");
}

// The code grader's instructions, likewise.
QString codeGraderInstructions()
{
    // The same rules hold here: an empty line is a lone \n and the text ends without one. A change
    // to the wording has to be made here and in the length test together.
    return QStringLiteral("You are grading an HTML/CSS/JS coding question.\n"
                          "\n"
                          "Decide whether the student's code correctly implements what\n"
                          "the question asked for. Use the reference code only as one\n"
                          "example solution - the student's code can use different tags,\n"
                          "attribute order, variable names, or structure as long as it\n"
                          "is functionally equivalent.\n"
                          "\n"
                          "Accept:\n"
                          "- Functionally equivalent code, even if written differently.\n"
                          "- Minor differences in formatting, whitespace, or quote style.\n"
                          "\n"
                          "Reject:\n"
                          "- Code that doesn't fulfill the request.\n"
                          "- Invalid or unparsable HTML.\n"
                          "- Code unrelated to the question.\n"
                          "\n"
                          "Return only the structured evaluation.");
}

} // namespace

// Qt Test runs the private slots one by one, and a slot named like another with _data appended
// supplies its rows: the plain slot runs once per row and fetches the columns by name. A failing
// check ends the current row only. Helpers are therefore kept outside the slots, where they would
// be run as tests.
class TestPlayerLogic : public QObject
{
    Q_OBJECT

private slots:
    // Zero takes the plural, and only exactly one takes the singular.
    void counts_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("minutes");
        // The cast is needed because a row value must have exactly its column's type. A bare 0 is
        // an int and would not match the qint64 column.
        QTest::newRow("0") << qint64(0) << "0 questions" << "0 minutes";
        QTest::newRow("1") << qint64(1) << "1 question" << "1 minute";
        QTest::newRow("12") << qint64(12) << "12 questions" << "12 minutes";
    }
    void counts()
    {
        QFETCH(qint64, n);
        QFETCH(QString, questions);
        QFETCH(QString, minutes);
        QCOMPARE(PlayerTexts::questionCount(n), questions);
        QCOMPARE(PlayerTexts::minuteCount(n), minutes);
    }

    // Minutes are never folded into hours: 10800 seconds is 180 × 60 and reads "180:00". Both
    // parts are padded to two digits, so 605 = 10 × 60 + 5 gives "10:05" and 59 gives "00:59".
    void countdown_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("605") << 605 << "10:05";
        QTest::newRow("59") << 59 << "00:59";
        QTest::newRow("10800") << 10800 << "180:00";
        QTest::newRow("0") << 0 << "00:00";
    }
    void countdown()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlayerTexts::countdown(seconds), text);
    }

    // The file's title rule itself is the library's; tested with it.
    void quizTitle()
    {
        // U+3164 shows as a blank but is not a space, so ordinary trimming would stop at it and
        // leave it in the title together with the space before it. Folder and extension have to go
        // as well, which leaves "Birds".
        QCOMPARE(PlayerTexts::quizTitle(QStringLiteral("/lib/Birds ") + QChar(0x3164) + QStringLiteral(".json")),
                 QStringLiteral("Birds"));
        // Without a path there is no name to derive, and the title falls back to a fixed word
        // instead of being empty.
        QCOMPARE(PlayerTexts::quizTitle(QString()), QStringLiteral("Quiz"));
    }

    // Blank pieces between commas never become options (an empty option could only be "chosen" by
    // submitting nothing) nor empty answers in the teacher's texts.
    void optionList()
    {
        // Traced through: " Paris ,, Rome" splits into " Paris ", "" and " Rome", of which Paris
        // and Rome remain. "a, ,b" gives a and b, ",," gives nothing and ",c," gives c. The right
        // answers come before the wrong ones because this is the order before shuffling.
        Question q = makeQuestion({QStringLiteral("2choice")}, {QStringLiteral("P")});
        q.checkanswers = QStringList{QStringLiteral(" Paris ,, Rome")};
        q.wronganswers = QStringList{QStringLiteral("a, ,b"), QStringLiteral(",,"), QStringLiteral(",c,")};
        QCOMPARE(OptionOrder::choiceOptions(q),
                 (QStringList{"Paris", "Rome", "a", "b", "c"}));
        QCOMPARE(PlayerTexts::teacherAnswerText(q), QStringLiteral("Paris / Rome"));
        QCOMPARE(PlayerTexts::teacherWrongOptions(q), (QStringList{"a", "b", "c"}));
        // A question with neither right nor wrong answers gives an empty list, not a list holding
        // one empty option.
        QVERIFY(OptionOrder::choiceOptions(makeQuestion({})).isEmpty());
    }

    // The shown order: seed = window seed + djb2 of the first prompt over Unicode scalars + index × 7919
    // (wrapping), then SplitMix64 and the forward Fisher-Yates. Every expected order below was worked out
    // from those steps outside this code base (a short Python transcription of them), not by running this
    // code. The "seed 0" rows pick the window seed so that the whole seed is 0, which turns A, B, C, D into
    // D, C, B, A: each names one term of the seed.
    void optionOrder_data()
    {
        // The window seed is unsigned and 64 bits wide because the seed sum is meant to wrap. With
        // a signed type the "seed 0" rows could not be written as a subtraction from zero.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<quint64>("windowSeed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        // With a whole seed of 0 the shuffle reverses these four. A term of the seed that is left
        // out or computed differently makes the sum something other than 0, so the row that
        // isolates that term points to the cause.
        const QStringList abcd{"A", "B", "C", "D"};
        const QStringList dcba{"D", "C", "B", "A"};
        const QStringList cities{"Paris", "Lyon", "Nice", "Lille", "Marseille"};
        const QString capital = QStringLiteral("Capital of France?");
        // The empty prompt hashes to 5381, "abc" to 193485963 and the one emoji U+1F600, one scalar, to
        // 5381 × 33 + 0x1F600.
        QTest::newRow("seed 0: empty prompt") << abcd << QString() << quint64(0) - 5381 << 0 << dcba;
        // The hash starts at 5381 and takes h × 33 + scalar for each character: 5381 × 33 + 97 =
        // 177670, then × 33 + 98 = 5863208, then × 33 + 99 = 193485963.
        QTest::newRow("seed 0: prompt abc") << abcd << QStringLiteral("abc") << quint64(0) - 193485963 << 0 << dcba;
        // Here the index term is 3 × 7919 = 23757. Together with 5381 for the empty prompt that
        // makes 29138, which the window seed cancels exactly.
        QTest::newRow("seed 0: index 3") << abcd << QString() << quint64(0) - (5381 + 3 * 7919) << 3 << dcba;
        QTest::newRow("seed 0: emoji prompt") << abcd << QStringLiteral("\U0001F600")
                                              << quint64(0) - (5381 * 33 + 0x1F600) << 0 << dcba;
        // This row is the base for the next three. Each changes a single input, the index, the
        // window seed or one space in the prompt, and gets a different order.
        QTest::newRow("index 0") << cities << capital << quint64(1234) << 0
                                 << QStringList{"Nice", "Paris", "Lyon", "Marseille", "Lille"};
        QTest::newRow("index 1") << cities << capital << quint64(1234) << 1
                                 << QStringList{"Paris", "Lyon", "Marseille", "Lille", "Nice"};
        QTest::newRow("another window") << cities << capital << quint64(1235) << 0
                                        << QStringList{"Lyon", "Lille", "Paris", "Nice", "Marseille"};
        QTest::newRow("another prompt") << cities << QStringLiteral("Capital of France ?") << quint64(1234) << 0
                                        << QStringList{"Paris", "Nice", "Lille", "Marseille", "Lyon"};
        QTest::newRow("non-ASCII prompt")
            << cities << QStringLiteral("Qu\u2019est-ce que la capitale de la Fran\u00E7aise\u00A0?")
            << quint64(0x0123456789ABCDEFULL) << 4 << QStringList{"Lille", "Nice", "Marseille", "Paris", "Lyon"};
        // Two scalars beyond U+FFFF: hashing their UTF-16 units or UTF-8 bytes instead gives another order
        // here (with the emoji row above it happens to give D, C, B, A too).
        QTest::newRow("flag prompt") << cities << QStringLiteral("Flag \U0001F1EB\U0001F1F7?") << quint64(2024) << 1
                                     << QStringList{"Nice", "Lyon", "Paris", "Lille", "Marseille"};
        // The window seed lies 16 below 2^64 and the index alone adds 9 × 7919 = 71271, so the sum
        // passes the top of the range. It must continue from 0; saturating or a wider type would
        // give another order.
        QTest::newRow("twelve options, seed wraps")
            << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"} << QStringLiteral("Pick")
            << quint64(0xFFFFFFFFFFFFFFF0ULL) << 9
            << QStringList{"L", "I", "F", "J", "E", "A", "H", "K", "C", "D", "B", "G"};
        QTest::newRow("two options") << QStringList{"yes", "no"} << QStringLiteral("Sure?") << quint64(42) << 0
                                     << QStringList{"no", "yes"};
        // With one option or none there is nothing to swap, and the list has to come back as it
        // was without reading outside its bounds.
        QTest::newRow("one option") << QStringList{"only"} << QStringLiteral("x") << quint64(99) << 3
                                    << QStringList{"only"};
        QTest::newRow("no options") << QStringList{} << QStringLiteral("x") << quint64(99) << 3 << QStringList{};
    }
    void optionOrder()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, prompt);
        QFETCH(quint64, windowSeed);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        // The order depends on these four arguments alone. That is what lets a question show its
        // options in the same places each time it is drawn within one window.
        QCOMPARE(OptionOrder::shuffledOptions(options, prompt, windowSeed, index), expected);
    }

    // A question's shown options: checkanswers then wronganswers, split at commas and trimmed, in the order
    // seeded by its first prompt (the empty text without one). Expected orders worked out as above.
    void displayedOptions_data()
    {
        // Where optionOrder passes a finished list, these rows start from the raw question fields,
        // so splitting, trimming and the choice of prompt are covered too.
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("checkanswers");
        QTest::addColumn<QStringList>("wronganswers");
        QTest::addColumn<quint64>("windowSeed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        // The list is Paris, Lyon, Nice, Lille, Marseille; seeded by the first prompt alone it shows
        // as row "index 1" of optionOrder.
        QTest::newRow("first prompt")
            << QStringList{"Capital of France?", "Ignored"} << QStringList{"Paris"}
            << QStringList{" Lyon ,Nice", "Lille,\nMarseille"} << quint64(1234) << 1
            << QStringList{"Paris", "Lyon", "Marseille", "Lille", "Nice"};
        // The list is A, B, C, D and the whole seed 0.
        QTest::newRow("no prompt") << QStringList{} << QStringList{"A"} << QStringList{"B,C", "D"}
                                   << quint64(0) - 5381 << 0 << QStringList{"D", "C", "B", "A"};
        // Before shuffling the list is right 1, right 2, wrong 1, wrong 2, wrong 3. If the wrong
        // options were put first, the same seed would move other texts into these places.
        QTest::newRow("right answers first")
            << QStringList{"Pick two"} << QStringList{"right 1, right 2"} << QStringList{"wrong 1,wrong 2,wrong 3"}
            << quint64(7) << 2 << QStringList{"wrong 1", "wrong 3", "right 2", "right 1", "wrong 2"};
    }
    void displayedOptions()
    {
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, checkanswers);
        QFETCH(QStringList, wronganswers);
        QFETCH(quint64, windowSeed);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        // The prompts are passed as a whole list so that rows can carry a second prompt, which
        // must not affect the seed, or none at all, which counts as empty text.
        Question q = makeQuestion({QStringLiteral("2choice")}, prompts);
        q.checkanswers = checkanswers;
        q.wronganswers = wronganswers;
        QCOMPARE(OptionOrder::displayedOptions(q, windowSeed, index), expected);
    }

    // The teacher's texts and the study answer for each kind, on one question that carries every field.
    // The expected texts are written out, the grader instructions line by line.
    void teacherTexts_data()
    {
        // The teacher's answer lists all values, joined by " / ", while the study answer takes
        // only the first of its field. For kinds other than "blank" and "html" the study text is
        // the first right-answer entry, a space and the first typed answer, which is how "c1,c2 x"
        // arises; that entry is not split at its comma.
        QTest::addColumn<QStringList>("type");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("instructions"); // empty: none
        // A null string compares equal to an empty one, so rows can use it to say that no
        // instructions are expected.
        const QString none;
        // "blank" is tested first for the texts, "explain" then "html" for the instructions.
        QTest::newRow("blank+html") << QStringList{"blank", "html"} << "Start ____ End" << "b1 / b2" << "b1"
                                    << codeGraderInstructions();
        QTest::newRow("blank+explain") << QStringList{"blank", "explain"} << "Start ____ End" << "b1 / b2" << "b1"
                                       << explainGraderInstructions();
        QTest::newRow("blank") << QStringList{"blank"} << "Start ____ End" << "b1 / b2" << "b1" << none;
        // Only the first reference entry is shown, "<p>" without "<div>", in contrast to the
        // blanks and typed answers, which are listed in full.
        QTest::newRow("html") << QStringList{"html"} << "Prompt" << "<p>" << "<p>" << codeGraderInstructions();
        QTest::newRow("explain+html") << QStringList{"explain", "html"} << "Prompt" << "<p>" << "<p>"
                                      << explainGraderInstructions();
        // "typed" takes the teacher's answer from the typed answers, whereas the rows without it
        // or "explain" take it from the right options. The study text is the same in both cases.
        QTest::newRow("typed") << QStringList{"typed"} << "Prompt" << "x / y" << "c1,c2 x" << none;
        QTest::newRow("typed+explain") << QStringList{"typed", "explain"} << "Prompt" << "x / y" << "c1,c2 x"
                                       << explainGraderInstructions();
        QTest::newRow("explain") << QStringList{"explain"} << "Prompt" << "x / y" << "c1,c2 x"
                                 << explainGraderInstructions();
        QTest::newRow("2choice") << QStringList{"2choice"} << "Prompt" << "c1 / c2" << "c1,c2 x" << none;
        QTest::newRow("none") << QStringList{} << "Prompt" << "c1 / c2" << "c1,c2 x" << none;
    }
    void teacherTexts()
    {
        QFETCH(QStringList, type);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(QString, study);
        QFETCH(QString, instructions);
        // The fields read by these texts hold values that differ from one another, and the second
        // entries differ from the first. Reading the wrong field or the wrong entry therefore
        // changes the result instead of passing by chance.
        Question q = makeQuestion(type, {QStringLiteral("Prompt"), QStringLiteral("Second prompt")});
        q.start = QStringList{QStringLiteral("Start"), QStringLiteral("Start 2")};
        q.end = QStringList{QStringLiteral("End"), QStringLiteral("End 2")};
        q.blank = QStringList{QStringLiteral("b1"), QStringLiteral("b2")};
        q.refrence = QStringList{QStringLiteral("<p>"), QStringLiteral("<div>")};
        q.answers = QStringList{QStringLiteral("x"), QStringLiteral("y")};
        q.checkanswers = QStringList{QStringLiteral("c1,c2")};
        q.wronganswers = QStringList{QStringLiteral(" w1 ,w2")};
        QCOMPARE(PlayerTexts::teacherQuestionText(q), question);
        QCOMPARE(PlayerTexts::teacherAnswerText(q), answer);
        // The wrong options are given for every kind.
        QCOMPARE(PlayerTexts::teacherWrongOptions(q), (QStringList{"w1", "w2"}));
        // This is the same text the study cards show, so a change to its form also changes the
        // answers expected in studySet.
        QCOMPARE(PlayerTexts::studyAnswerText(q), study);
        const std::optional<QString> logic = PlayerTexts::graderInstructions(q, true);
        // The fallback turns "no instructions" into empty text so that it can be compared. The
        // next check then tells the two apart: a present but empty text would pass here and fail
        // there.
        QCOMPARE(logic.value_or(QString()), instructions);
        QCOMPARE(logic.has_value(), !instructions.isEmpty());
        // Without a usable model nothing is graded by it, so no instructions are shown.
        QVERIFY(!PlayerTexts::graderInstructions(q, false));
    }

    // The transcriptions above are whole: the instructions are 1,057 and 604 characters long.
    void graderInstructionLengths()
    {
        // The count is in UTF-16 units. It equals the number of characters because the text is
        // plain ASCII, and each \n counts as one.
        QCOMPARE(explainGraderInstructions().size(), 1057);
        QCOMPARE(codeGraderInstructions().size(), 604);
    }

    void missingTexts()
    {
        // With start and end missing, the spaces around the gap stay: "" + " ____ " + "". Callers
        // get this text and no error.
        const Question blank = makeQuestion({QStringLiteral("blank")});
        QCOMPARE(PlayerTexts::teacherQuestionText(blank), QStringLiteral(" ____ "));
        QCOMPARE(PlayerTexts::teacherAnswerText(blank), QString());
        // The study text always has its separating space: with both parts missing it is " ", with
        // only the typed answer it is " x". A test for an empty result would therefore not find a
        // missing answer.
        QCOMPARE(PlayerTexts::studyAnswerText(makeQuestion({QStringLiteral("typed")})), QStringLiteral(" "));
        Question typedOnly = makeQuestion({QStringLiteral("typed")});
        typedOnly.answers = QStringList{QStringLiteral("x")};
        QCOMPARE(PlayerTexts::studyAnswerText(typedOnly), QStringLiteral(" x"));
        // The question's key stands in for a prompt that is missing. As soon as there is a first
        // prompt, that one is shown.
        QCOMPARE(PlayerTexts::displayQuestion(QStringLiteral("Q1"), &typedOnly), QStringLiteral("Q1"));
        typedOnly.prompts = QStringList{QStringLiteral("What?")};
        QCOMPARE(PlayerTexts::displayQuestion(QStringLiteral("Q1"), &typedOnly), QStringLiteral("What?"));
    }

    // The answer key's exact bytes: header, key line, Q and A lines, blank lines, em dash in UTF-8.
    void answerKeyText()
    {
        // An empty quiz still gets its heading and a blank line. Comparing UTF-8 bytes rather than
        // strings fixes the encoding of the dash as well, and the space after the last escape
        // keeps the A of "Answer" from being read as a hex digit.
        QCOMPARE(AnswerKey::exportText(QStringLiteral("Empty"), {}).toUtf8(), QByteArray("Empty \xE2\x80\x94 Answer Key\n\n"));
        // The prompt is set only to show that it is not used: a blank question is built from its
        // start, gap and end. As the end is missing, its line finishes with a space after the gap.
        Question blank = makeQuestion({QStringLiteral("blank")}, {QStringLiteral("ignored")});
        blank.start = QStringList{QStringLiteral("The sky is")};
        blank.blank = QStringList{QStringLiteral("blue")};
        Question pick = makeQuestion({QStringLiteral("2choice")}, {QStringLiteral("Capital of France?")});
        pick.checkanswers = QStringList{QStringLiteral("Paris")};
        // The list pairs each key with its question and is exported in the given order, so the
        // numbers are positions and not part of the keys.
        const PlayList questions{{QStringLiteral("Q1"), blank}, {QStringLiteral("Q2"), pick}};
        QCOMPARE(AnswerKey::exportText(QStringLiteral("Geo"), questions).toUtf8(),
                 QByteArray("Geo \xE2\x80\x94 Answer Key\n\n"
                            "1. Q1\n   Q: The sky is ____ \n   A: blue\n\n"
                            "2. Q2\n   Q: Capital of France?\n   A: Paris\n\n"));
    }

    // The key's rows follow the questions: numbered from 1, code answers marked, the key's texts per row.
    void answerKeyRows()
    {
        AnswerKey key;
        // The reference is taken before there are questions and used until the end. It works only
        // because setQuestions refills this one model instead of putting a new one in its place.
        const AnswerKeyRowModel &rows = *key.rows();
        checkModel(key.rows());
        // The "html" type makes this a code row although it is also "typed". Its answer comes from
        // the same teacher text as elsewhere, so the key and that text cannot drift apart.
        Question code = makeQuestion({QStringLiteral("typed"), QStringLiteral("html")}, {QStringLiteral("Print 1")});
        code.answers = QStringList{QStringLiteral("print(1)")};
        Question pick = makeQuestion({QStringLiteral("2choice")}, {QStringLiteral("Capital of France?")});
        pick.checkanswers = QStringList{QStringLiteral("Paris")};
        key.setQuestions({{QStringLiteral("Q1"), pick}, {QStringLiteral("Q2"), code}});
        QCOMPARE(roleColumn(rows, "number"), (QVariantList{1, 2}));
        QCOMPARE(roleTexts(rows, "question"), (QStringList{PlayerTexts::teacherQuestionText(pick),
                                                           PlayerTexts::teacherQuestionText(code)}));
        QCOMPARE(roleTexts(rows, "answer"), (QStringList{"Paris", PlayerTexts::teacherAnswerText(code)}));
        QCOMPARE(roleColumn(rows, "isCode"), (QVariantList{false, true}));
        // Only one value per row is asked for here, since the texts themselves depend on whether a
        // model is usable and are compared in teacherTexts.
        QCOMPARE(roleColumn(rows, "graderLogic").size(), 2);
        // Setting an empty list must remove the old rows, or the key of the previous quiz would
        // stay on screen.
        key.setQuestions({});
        QCOMPARE(rows.rowCount(), 0);
    }

    // The recap's verdict: "Perfect!" only with something graded and nothing missed, the note instead
    // for a group passed over; once dismissed it shows nothing.
    void groupRecapVerdict_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("missed");
        QTest::addColumn<bool>("perfect");
        QTest::addColumn<bool>("ungraded");
        // Comparing correct with total is not enough for the verdict: 2 of 2 is perfect, but 0 of
        // 0 is equal too and must get the note.
        QTest::newRow("all right") << 2 << 2 << QStringList() << true << false;
        QTest::newRow("one missed") << 1 << 2 << QStringList{"Two"} << false << false;
        QTest::newRow("passed over") << 0 << 0 << QStringList() << false << true;
    }

    void groupRecapVerdict()
    {
        QFETCH(int, correct);
        QFETCH(int, total);
        QFETCH(QStringList, missed);
        QFETCH(bool, perfect);
        QFETCH(bool, ungraded);
        // The missed list starts empty and is filled below, each entry with a new id and the same
        // answer "x". Only the question texts come from the row.
        GroupRecap shown{QUuid::createUuid(), QStringLiteral("A"), correct, total, {}};
        for (const QString &question : missed)
            shown.missed.append({QUuid::createUuid(), question, QStringLiteral("x")});
        QuizGroupRecap recap;
        checkModel(recap.missed());
        recap.show(shown);
        QCOMPARE(recap.name(), QStringLiteral("A"));
        QCOMPARE(recap.perfect(), perfect);
        QCOMPARE(!recap.ungradedNote().isEmpty(), ungraded);
        // There is a score text even for 0 of 0, so the note is shown in addition to the score and
        // does not replace it.
        QVERIFY(!recap.scoreText().isEmpty());
        QCOMPARE(roleTexts(*recap.missed(), "question"), missed);
        // The expected column is "x" repeated once per missed question, and an empty list when
        // nothing was missed.
        QCOMPARE(roleTexts(*recap.missed(), "answer"), QStringList(missed.size(), QStringLiteral("x")));

        // Dismissing has to clear everything derived from the recap. In the "all right" row
        // perfect() was true just before, so a value left behind would be noticed here.
        recap.dismiss();
        QVERIFY(!recap.shown() && !recap.perfect());
        QVERIFY(recap.name().isEmpty() && recap.scoreText().isEmpty() && recap.ungradedNote().isEmpty());
        QCOMPARE(recap.missed()->rowCount(), 0);
    }

    // The title names the file only through the safe-name rule, in the private work folder; a failed
    // write is reported and leaves no path to share.
    void answerKeyExport()
    {
        AnswerKey key;
        // The title holds path characters on purpose. Both slashes become "-", so "../Unit 1/2"
        // turns into "..-Unit 1-2", a plain file name that cannot lead to another folder.
        key.setTitle(QStringLiteral("../Unit 1/2"));
        key.setQuestions({{QStringLiteral("Q1"), makeQuestion({QStringLiteral("typed")}, {QStringLiteral("P")})}});
        QVERIFY(key.exportAnswerKey());
        const QString path = key.exportPath();
        QVERIFY(key.exportError().isEmpty());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("..-Unit 1-2 Answer Key.txt"));
        // The slash after the root matters: without it a neighbouring folder whose name merely
        // begins with the root's name would also match.
        QVERIFY(path.startsWith(WorkFolder::root() + QLatin1Char('/')));
        // The file must hold exactly the bytes of exportText, so that the shared key and the text
        // tested above are the same.
        QCOMPARE(TestSupport::readFile(path), AnswerKey::exportText(key.title(), key.questions()).toUtf8());

        // A re-export replaces the file; a folder in the file's place makes the write fail.
        QVERIFY(key.exportAnswerKey());
        // The file has to be removed first, because a folder cannot be created under a name that
        // is taken.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(!key.exportAnswerKey());
        // The path of the earlier successful export must be gone too. Otherwise a stale path would
        // remain to be shared after the failure.
        QVERIFY(key.exportPath().isEmpty());
        QCOMPARE(key.exportError(), QStringLiteral("Nothing could be written to \u201C..-Unit 1-2 Answer Key.txt\u201D: it is a folder, not a file."));
        // The failed export has to leave what it found in place and must not clear it away to make
        // room for the file.
        QVERIFY(QFileInfo(path).isDir());

        const QString folder = QFileInfo(path).absolutePath();
        {
            // The inner block ends the life of this second key before the folder is checked again.
            // Destroying one key must not take away the folder that another has written to.
            AnswerKey other;
            other.setTitle(QString());
            QVERIFY(other.exportAnswerKey());
            QCOMPARE(QFileInfo(other.exportPath()).fileName(), QStringLiteral("Untitled Quiz Answer Key.txt"));
        }
        QVERIFY(QDir(folder).exists());
    }

    void setupGroups()
    {
        Library lib;
        // The view model is declared before the player, and locals are destroyed in reverse order.
        // The player thus goes first, while the view model it was handed still exists. The other
        // tests keep this order as well.
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("G.lumoret"),
                         {{"a1", typed("p", "x", "Alpha")}, {"a2", typed("p", "x", "Alpha")},
                          {"b1", typed("p", "x", "Beta")}, {"u1", typed("p", "x")}}));
        QuizPlayer player;
        player.setViewModel(&vm);
        QCOMPARE(player.setup()->title(), QStringLiteral("G"));
        const SetupGroupModel &groups = *player.setup()->groupRows();
        checkModel(player.setup()->groupRows());
        // Each row is flattened to "label:count:on" so that one comparison covers three roles and
        // the row order. The model is read again on each call, since the switches change between
        // calls.
        auto labels = [&] {
            QStringList out;
            const QStringList label = roleTexts(groups, "label"), count = roleTexts(groups, "count");
            const QVariantList on = roleColumn(groups, "isOn");
            for (int i = 0; i < label.size(); ++i)
                out << QStringLiteral("%1:%2:%3").arg(label[i], count[i], on[i].toBool() ? "on" : "off");
            return out;
        };
        // Questions without a group form a row of their own, placed last, and all groups start
        // switched on. The counts 2 + 1 + 1 make up the four questions.
        QCOMPARE(labels(), (QStringList{"Alpha:2:on", "Beta:1:on", "Ungrouped:1:on"}));
        QCOMPARE(player.setup()->activeQuestionsText(), QStringLiteral("4 questions"));

        player.setup()->selectNoGroups();
        QCOMPARE(labels(), (QStringList{"Alpha:2:off", "Beta:1:off", "Ungrouped:1:off"}));
        QCOMPARE(player.setup()->activeQuestionsText(), QStringLiteral("0 questions"));
        // With no group on there is nothing to play, so the start is refused and the session stays
        // where it was.
        player.setup()->startFromSetup();
        QVERIFY(!vm.session().quizStarted());

        // All groups are switched on again first. After selectNoGroups the others would be off
        // anyway, and onlyThisGroup would pass without switching anything off.
        player.setup()->selectAllGroups();
        player.setup()->onlyThisGroup(QStringLiteral("Beta"));
        QCOMPARE(labels(), (QStringList{"Alpha:2:off", "Beta:1:on", "Ungrouped:1:off"}));
        QCOMPARE(player.setup()->activeQuestionsText(), QStringLiteral("1 question"));
        // The ungrouped row is addressed by an empty name; "Ungrouped" is only its label.
        player.setup()->setGroupOn(QString(), true);
        QCOMPARE(player.setup()->activeQuestionsText(), QStringLiteral("2 questions"));
        // This total ignores the switches, while the active count follows them: one from Beta and
        // one ungrouped make 2 of 4.
        QCOMPARE(player.setup()->allQuestionsText(), QStringLiteral("4 questions"));

        player.setup()->startFromSetup();
        QVERIFY(vm.session().quizStarted());
        // The run must contain what the form promised, so the two questions counted as active are
        // the ones started.
        QCOMPARE(vm.session().questionCount(), 2);
    }

    // The minutes stepper follows the chosen duration by its value, with the timer on only.
    void customMinutesShownForCustomDuration()
    {
        LumoretViewModel vm;
        QuizPlayer player;
        player.setViewModel(&vm);
        // The spy is set up before the first change so that it sees all three setters. Each is
        // expected to signal once, including the first, which leaves the stepper hidden because
        // the timer is still off.
        QSignalSpy setup(player.setup(), &QuizSetupForm::changed);
        vm.session().setTimerOption(QuizSession::TimerOption::Custom);
        QVERIFY(!player.setup()->showsCustomMinutes());
        vm.session().setTimerEnabled(true);
        QVERIFY(player.setup()->showsCustomMinutes());
        vm.session().setTimerOption(QuizSession::TimerOption::TwentyMinutes);
        QVERIFY(!player.setup()->showsCustomMinutes());
        QCOMPARE(setup.count(), 3);
    }

    void simpleCardStartsEverything()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("S.lumoret"),
                         {{"a", typed("p", "x", "A")}, {"b", typed("p", "x", "B")}}));
        // These settings are the opposite of what the simple card wants, so that each one it
        // overrides can be seen to change: the skipped group is played again, shuffling goes on
        // and the timer goes off. Exam Lock is the exception and keeps the value set here.
        vm.session().setSkippedGroups({QStringLiteral("A")});
        vm.session().setShuffleQuestions(false);
        vm.session().setTimerEnabled(true);
        vm.session().setCramMode(true);
        QuizPlayer player;
        player.setViewModel(&vm);
        player.setup()->startFromSimpleCard();
        QVERIFY(vm.session().quizStarted());
        // Both questions are in the run, which shows that the skipped group A was not left out.
        QCOMPARE(vm.session().questionCount(), 2);
        QVERIFY(vm.session().shuffleQuestions());
        QVERIFY(!vm.session().timerEnabled());
        QVERIFY(!vm.session().timerActive());
        QVERIFY(vm.session().cramMode());
    }

    void frameValues()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("F.lumoret"), {{"a", typed("p", "x")}, {"b", typed("p", "y")}}));
        vm.session().setShuffleQuestions(false);
        // The timer has to be on before the start for the countdown to appear. No duration is
        // chosen, so the text shows the default of ten minutes.
        vm.session().setTimerEnabled(true);
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.session().startQuiz();
        QCOMPARE(player.shownNumber(), 1);
        QCOMPARE(player.total(), 2);
        // Progress counts answered questions and so starts at 0, although the number shown already
        // reads 1.
        QCOMPARE(player.progress(), 0.0);
        QVERIFY(player.countdown()->shown());
        QCOMPARE(player.countdown()->text(), QStringLiteral("10:00"));
        QVERIFY(!player.countdown()->warning());
        QCOMPARE(player.focusTarget(), QStringLiteral("answer"));
        // The preference changes while the quiz is running, and the player must follow at once:
        // simple mode hides the countdown without stopping the run.
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("simple"));
        QVERIFY(!player.countdown()->shown());
        QCOMPARE(player.looks()->submitTitle(), QStringLiteral("Check! ✅"));
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("normal"));
        vm.session().setUserAnswer(QStringLiteral("x"));
        player.answerFeedback();
        vm.session().setUserAnswer(QStringLiteral("no"));
        player.answerFeedback();
        QVERIFY(player.showingResults());
        // After the last answer the shown number stays at the total, 2, instead of moving to a
        // third question. Progress reaches 1.0 although one answer was wrong, because it measures
        // how far the run is and not the score.
        QCOMPARE(player.shownNumber(), 2);
        QCOMPARE(player.progress(), 1.0);
    }

    // Number keys with 12 and 25 options; the 700 ms wait of a digit that could still grow.
    void digitSelection_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("keys"); // "|" = a pause longer than the wait
        QTest::addColumn<QList<int>>("selected");
        // With 12 options a "1" may still become 10, 11 or 12. It selects option 1 at once and is
        // also kept, so the "2" that follows turns it into 12.
        QTest::newRow("12: 1 then 2") << 12 << "12" << QList<int>{1, 12};
        // 13 is beyond the 12 options, so the second digit cannot extend the first and counts as a
        // new choice, option 3.
        QTest::newRow("12: 1 then 3") << 12 << "13" << QList<int>{1, 3};
        QTest::newRow("12: 1 then 5") << 12 << "15" << QList<int>{1, 5};
        // There is no option 0 and no number starts with it, so nothing is selected. The key still
        // counts as handled.
        QTest::newRow("12: 0") << 12 << "0" << QList<int>{};
        // The pause outlasts the wait, so the "1" is forgotten and the "2" stands alone instead of
        // making 12.
        QTest::newRow("12: 1, pause, 2") << 12 << "1|2" << QList<int>{1, 2};
        QTest::newRow("25: 2 then 5") << 25 << "25" << QList<int>{2, 25};
        QTest::newRow("25: 2 then 6") << 25 << "26" << QList<int>{2, 6};
        // With nine options no two-digit number exists, so each digit is final and selects its own
        // option.
        QTest::newRow("9: 1 then 2") << 9 << "12" << QList<int>{1, 2};
    }
    void digitSelection()
    {
        QFETCH(int, options);
        QFETCH(QString, keys);
        QFETCH(QList<int>, selected);
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("K.lumoret"), {{"q", manyOptions(options)}}));
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.session().startQuiz();
        QCOMPARE(player.currentOptions().size(), options);
        QCOMPARE(player.focusTarget(), QStringLiteral("quiz"));
        QList<int> seen;
        // The connection is made after the start, so only changes caused by keys are recorded. The
        // position is looked up in the shown order, since the options are shuffled and option 3
        // need not have the text "3". The added 1 turns a list index into the number a user types.
        QObject::connect(vm.run(), &QuizSession::userAnswerChanged, &player, [&] {
            seen << int(player.currentOptions().indexOf(vm.session().userAnswer())) + 1;
        });
        for (const QChar key : keys) {
            if (key == QLatin1Char('|')) {
                // The macro keeps the event loop running while it waits, which the timer that
                // empties the buffer needs. The limit of 2000 ms leaves ample room over the 700 ms
                // wait.
                QTRY_VERIFY_WITH_TIMEOUT(player.digitBuffer().isEmpty(), 2000);
                continue;
            }
            QVERIFY(player.handleQuizKey(false, QString(key), Qt::NoModifier));
        }
        QCOMPARE(seen, selected);
        // Number keys only choose. Submitting is a separate step, so no result may exist yet.
        QVERIFY(vm.session().resultCount() == 0);
    }

    void keysThatAreNotUsed()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("N.lumoret"),
                         {{"1", choice("c", "a", "b")}, {"2", typed("t", "x")}}));
        // The choice question has to come first, as the test relies on the move from it to the
        // text question.
        vm.session().setShuffleQuestions(false);
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.session().startQuiz();
        // A digit together with Control is left for shortcuts, and a letter selects nothing.
        // Returning false tells the caller that the key is still free.
        QVERIFY(!player.handleQuizKey(false, QStringLiteral("1"), Qt::ControlModifier));
        QVERIFY(!player.handleQuizKey(false, QStringLiteral("a"), Qt::NoModifier));
        QVERIFY(vm.session().userAnswer().isEmpty());
        // Return submits a choice question even with nothing chosen.
        QVERIFY(player.handleQuizKey(true, QStringLiteral("\r"), Qt::ShiftModifier));
        // The empty submission counts as an answer and the run moves on, so the text question at
        // index 1 is now current.
        QCOMPARE(vm.session().resultCount(), 1);
        QCOMPARE(vm.session().currentIndex(), 1);
        // A text question keeps its own keys.
        QVERIFY(!player.handleQuizKey(false, QStringLiteral("1"), Qt::NoModifier));
        // If Return were taken here as well, an answer could be submitted twice, once by this
        // handler and once by the text field. The result count stays at 1.
        QVERIFY(!player.handleQuizKey(true, QStringLiteral("\r"), Qt::NoModifier));
        QCOMPARE(vm.session().resultCount(), 1);
    }

    void feedbackWithEngagement()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("E.lumoret"), {{"a", typed("p", "x")}, {"b", typed("p", "y")}}));
        vm.session().setShuffleQuestions(false);
        QuizPlayer player;
        player.setViewModel(&vm);
        // The shake is a signal for a single moment and not a state, so it has to be counted by a
        // spy. The burst is a property that can be read.
        QSignalSpy shakes(&player, &QuizPlayer::wrongAnswerShake);
        vm.session().startQuiz();
        vm.session().setUserAnswer(QStringLiteral("x"));
        player.answerFeedback();
        QVERIFY(!player.showCorrectBurst()); // the look is off by default
        // The setting is changed after the player was created, and the next answer already has to
        // respect it.
        Preferences::shared().setBool(QStringLiteral("AB_engagement"), true);
        vm.session().setUserAnswer(QStringLiteral("wrong"));
        player.answerFeedback();
        QCOMPARE(shakes.size(), 1);
        // The wrong answer was the second of two, so the run is over. It has to be reset before a
        // right answer can be given with the look switched on.
        vm.session().resetQuiz();
        vm.session().startQuiz();
        vm.session().setUserAnswer(QStringLiteral("x"));
        player.answerFeedback();
        QVERIFY(player.showCorrectBurst());
        // The burst ends by itself after a moment, without another answer. Waiting for it needs
        // the running event loop that this macro provides.
        QTRY_VERIFY_WITH_TIMEOUT(!player.showCorrectBurst(), 2000);
    }

    void resultsAndRedoMissed()
    {
        Library lib;
        LumoretViewModel vm;
        // The second question has an empty prompt so that the review can be seen to fall back to
        // its key. It is also the one answered wrongly below.
        QVERIFY(lib.open(vm, QStringLiteral("R.lumoret"),
                         {{"k1", typed("First?", "x")}, {"k2", typed("", "y")}, {"k3", typed("Third?", "z")}}));
        vm.session().setShuffleQuestions(false);
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.session().startQuiz();
        // Before anything is answered the title is the neutral one, since there is no result to
        // speak of.
        QCOMPARE(player.results()->title(), QStringLiteral("Done!"));
        for (const char *answer : {"x", "nope", "z"}) {
            vm.session().setUserAnswer(QString::fromLatin1(answer));
            player.answerFeedback();
        }
        QVERIFY(player.showingResults());
        // Two of three is 66.67 percent, which is rounded to 67 and not cut off to 66.
        QCOMPARE(player.results()->scorePercent(), 67);
        QCOMPARE(player.results()->missedCount(), 1);
        QCOMPARE(player.results()->title(), QStringLiteral("Your Results"));
        const ReviewCardModel &cards = *player.results()->reviewCards();
        checkModel(player.results()->reviewCards());
        QCOMPARE(roleTexts(cards, "question"), (QStringList{"First?", "k2", "Third?"})); // no prompt: the key
        QCOMPARE(roleTexts(cards, "userAnswer"), (QStringList{"x", "nope", "z"}));
        QCOMPARE(roleTexts(cards, "correctAnswers"), (QStringList{"x", "y", "z"}));
        QCOMPARE(roleColumn(cards, "isCorrect"), (QVariantList{true, false, true}));
        QCOMPARE(roleColumn(cards, "position"), (QVariantList{0, 1, 2}));
        QCOMPARE(roleColumn(cards, "unanswered"), (QVariantList{false, false, false}));
        // The title is worked out again when the preference changes, with the results already on
        // screen.
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("simple"));
        QCOMPARE(player.results()->title(), QStringLiteral("Great Job! 🎉"));

        // The redo begins a new run made up of only the missed question, k2. The old results must
        // go with it, otherwise the cards and the 67 percent would still describe the previous
        // run.
        player.results()->redoMissed();
        QVERIFY(!player.showingResults());
        QCOMPARE(vm.session().questionKeys(), QStringList{QStringLiteral("k2")});
        QCOMPARE(cards.rowCount(), 0);
        QCOMPARE(player.results()->scorePercent(), 0);
    }

    // When a recap comes up: groups A, A, B, B and shuffled A, B, A, B; never under Exam Lock.
    void recapDecision_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("cram");
        QTest::addColumn<QStringList>("recaps"); // name:correct/total per recap, in order
        // A recap comes when the next question belongs to another group. After the first two
        // questions A has 1 of 2; the second B question ends the quiz, so the results appear and B
        // gets no recap of its own.
        QTest::newRow("AABB") << QStringList{"A", "A", "B", "B"} << false << QStringList{"A:1/2"};
        // Scores add up over the whole run and not per stretch: when A comes round again its recap
        // says 2 of 2, not 1 of 1.
        QTest::newRow("ABAB") << QStringList{"A", "B", "A", "B"} << false << QStringList{"A:1/1", "B:0/1", "A:2/2"};
        // An empty name and one made of spaces count as the same group, so there is no recap
        // between them, only one when B follows.
        QTest::newRow("blank and none") << QStringList{"", "  ", "B"} << false << QStringList{"Ungrouped:1/2"};
        QTest::newRow("exam lock") << QStringList{"A", "B"} << true << QStringList{};
    }
    void recapDecision()
    {
        QFETCH(QStringList, groups);
        QFETCH(bool, cram);
        QFETCH(QStringList, recaps);
        Library lib;
        LumoretViewModel vm;
        QJsonObject questions;
        for (int i = 0; i < groups.size(); ++i) {
            // Keys in play order; the third question is answered wrongly.
            QJsonObject q = typed(QStringLiteral("Prompt %1").arg(i), QStringLiteral("ok"));
            // The group is written into the file's data, so the blank names go through loading
            // just as they would in a user's file.
            q.insert(QStringLiteral("group"), groups[i]);
            questions.insert(QStringLiteral("q%1").arg(i), q);
        }
        QVERIFY(lib.open(vm, QStringLiteral("G.lumoret"), questions));
        vm.session().setShuffleQuestions(false);
        // Recaps appear only with this option on. It stays on in the Exam Lock row too, so their
        // absence there is due to the lock alone.
        vm.session().setResultsPerGroup(true);
        vm.session().setCramMode(cram);
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.session().startQuiz();
        QStringList seen;
        for (int i = 0; i < groups.size() && !player.showingResults(); ++i) {
            // The question at index 1 gets "bad" and the others get "ok". This explains the single
            // point lost in AABB and the 0 of 1 for B in ABAB.
            vm.session().setUserAnswer(i == 1 ? QStringLiteral("bad") : QStringLiteral("ok"));
            player.answerFeedback();
            if (player.recap()->shown()) {
                const GroupRecap r = *player.recap()->recap();
                seen << QStringLiteral("%1:%2/%3").arg(r.name).arg(r.correct).arg(r.total);
                if (!r.missed.isEmpty())
                    QCOMPARE(r.missed.first().question, QStringLiteral("Prompt 1"));
                // The recap is closed before the next answer, so that shown() in the next round
                // can only be true for a new one.
                player.recap()->dismiss();
            }
            if (vm.session().cramMode() && i == 1)
                break;
        }
        QCOMPARE(seen, recaps);
    }

    void studySet()
    {
        Library lib;
        LumoretViewModel vm;
        StudyDeck deck;
        deck.setViewModel(&vm);
        // A deck with a view model but no open file reports that there is no quiz. The file is
        // opened only afterwards, and the deck has to notice by itself.
        QVERIFY(!deck.hasQuiz());
        QJsonObject explainOnly = typed("E", "e");
        // The question is also "typed", yet "explain" is enough to keep it out of the study set:
        // the four questions below give three cards.
        explainOnly[QStringLiteral("type")] = list({"typed", "explain"});
        // The clip reaches the card whole, as the question's own media.
        QJsonObject withClip = typed("Two?", "two");
        // The data stays in its encoded text form. The card is expected to hold the same
        // characters and not the decoded bytes.
        withClip[QStringLiteral("media")] = QJsonObject{{"kind", "audio"}, {"ext", "m4a"}, {"data", "AAE="}};
        QVERIFY(lib.open(vm, QStringLiteral("St.lumoret"),
                         {{"q1", typed("", "one")}, {"Q2", withClip}, {"Q10", choice("Ten?", "10", "9")},
                          {"Qx", explainOnly}}));
        const StudyCardModel &cards = *deck.cards();
        checkModel(deck.cards());
        // Keys sort by character code: "Q10" comes before "Q2" because 1 is below 2, and both come
        // before "q1" because capitals precede small letters.
        QCOMPARE(roleTexts(cards, "key"), (QStringList{"Q10", "Q2", "q1"}));
        QCOMPARE(roleTexts(cards, "question"), (QStringList{"Ten?", "Two?", "q1"}));
        // The answers have the form of studyAnswerText. The choice question has no typed answer,
        // so its text ends with a space, while the typed ones have no right option and begin with
        // one.
        QCOMPARE(roleTexts(cards, "answer"), (QStringList{"10 ", " two", " one"}));
        QCOMPARE(roleColumn(cards, "hasMedia"), (QVariantList{false, true, false}));
        const QVariantList media = roleColumn(cards, "media");
        QCOMPARE(media.at(0).value<QuestionMedia>(), QuestionMedia());
        QCOMPARE(media.at(1).value<QuestionMedia>(),
                 (QuestionMedia{QStringLiteral("audio"), QStringLiteral("m4a"), QByteArrayLiteral("AAE=")}));

        QVERIFY(!deck.flashcards());
        // The spy is set after the first read and expects one signal for one change of the
        // preference; a missing or doubled signal would both show.
        QSignalSpy layout(&deck, &StudyDeck::flashcardsChanged);
        Preferences::shared().setBool(QStringLiteral("studyflashcards"), true);
        QVERIFY(deck.flashcards());
        QCOMPARE(layout.size(), 1);
        // Flipping is remembered by key, so turning one card leaves the others alone and a second
        // flip turns it back.
        deck.flipCard(QStringLiteral("Q2"));
        QVERIFY(deck.isFlipped(QStringLiteral("Q2")));
        QVERIFY(!deck.isFlipped(QStringLiteral("q1")));
        deck.flipCard(QStringLiteral("Q2"));
        QVERIFY(!deck.isFlipped(QStringLiteral("Q2")));
        // The flashcards turn the card of the page shown; no page, no card.
        deck.flipCardAt(2);
        // Index 2 is the third card in the sorted order, q1. The pages -1 and 3 tried next lie
        // just outside the three cards and must change nothing.
        QCOMPARE(deck.flippedKeys(), QStringList{"q1"});
        for (const int outside : {-1, 3})
            deck.flipCardAt(outside);
        QCOMPARE(deck.flippedKeys(), QStringList{"q1"});
        QCOMPARE(roleColumn(cards, "flipped"), (QVariantList{false, false, true}));
        deck.flipCardAt(2);

        // A teacher's order: study lists the questions as the run plays them, not by key; a question
        // without a place follows those with one.
        const auto placed = [](QJsonObject q, int order) {
            // The object is taken by value, so the place is added to a copy and explainOnly can be
            // used again unchanged.
            q[QStringLiteral("order")] = order;
            return q;
        };
        // A second file replaces the first in the same deck, so the card model referenced above
        // has to refill. The file mixes places 2, none, 0, 1 and 1; d shares place 1 with e but is
        // an explanation, which leaves c, e, a, b.
        QVERIFY(lib.open(vm, QStringLiteral("Ordered.lumoret"),
                         {{"a", placed(typed("First?", "1"), 2)}, {"b", typed("Unplaced?", "x")},
                          {"c", placed(typed("Zero?", "0"), 0)}, {"d", placed(explainOnly, 1)},
                          {"e", placed(choice("One?", "1", "2"), 1)}}));
        const QStringList keys = roleTexts(cards, "key");
        QCOMPARE(keys, (QStringList{"c", "e", "a", "b"}));
        QStringList playList; // the run's, with no shuffle
        for (const QuestionEntry &entry : vm.session().questions()) {
            if (!namesKind(entry.second, QuestionKind::Explain))
                playList << entry.first;
        }
        // The expected order is checked a second time against the session's own list with the
        // explanations filtered out. This way the deck cannot drift from the order in which a run
        // would play them.
        QCOMPARE(keys, playList);
    }

    // The keys of the flashcards: one card back or on, the ends; never past either end.
    void flashcardKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        // A result of -1 means there is no page to go to and the key is not used. At either end
        // the current page is returned instead, so such a key still counts as used.
        QTest::addColumn<int>("page");
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << 3 << 1;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 1 << 3 << 2;
        QTest::newRow("down at the last card") << int(Qt::Key_Down) << 2 << 3 << 2;
        QTest::newRow("left") << int(Qt::Key_Left) << 2 << 3 << 1;
        QTest::newRow("page up at the first card") << int(Qt::Key_PageUp) << 0 << 3 << 0;
        QTest::newRow("home") << int(Qt::Key_Home) << 2 << 3 << 0;
        // End gives count - 1, which is 2 for three cards. With no cards this would be no valid
        // page, so an empty deck answers -1.
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 3 << 2;
        QTest::newRow("a letter") << int(Qt::Key_A) << 1 << 3 << -1;
        QTest::newRow("no cards") << int(Qt::Key_Right) << 0 << 0 << -1;
    }
    void flashcardKeys()
    {
        QFETCH(int, key);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, page);
        QCOMPARE(StudyDeck::pageAfterKey(key, current, count), page);
    }

    // Who may leave a run and when leaving asks: answers handed in or one typed, Exam Lock until the end.
    void leaving()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("Lv.lumoret"), {{"k1", typed("One?", "one")}, {"k2", typed("Two?", "two")}}));
        vm.session().setShuffleQuestions(false);
        QuizPlayer player;
        player.setViewModel(&vm);
        QSignalSpy changed(&player, &QuizPlayer::leaveChanged);
        // Leaving is described by two separate answers: canLeave says whether it is possible at
        // all, and leaveAsks says whether something would be lost by it.
        QVERIFY(player.canLeave() && !player.leaveAsks()); // not started

        vm.session().startQuiz();
        QVERIFY(player.canLeave() && !player.leaveAsks());
        vm.session().setUserAnswer(QStringLiteral("  "));
        QVERIFY(!player.leaveAsks()); // blanks are no answer
        // A half-typed answer is enough to ask, even one that has not been submitted and would be
        // wrong.
        vm.session().setUserAnswer(QStringLiteral("on"));
        QVERIFY(player.leaveAsks());
        vm.session().setUserAnswer(QStringLiteral("one"));
        // Handing in the first answer moves on to the second question. From then on the result
        // already given is reason enough to ask, whatever has been typed since.
        vm.session().submitAnswer();
        QVERIFY(player.leaveAsks());
        QVERIFY(changed.size() > 0);
        // leave() ends the run without asking anything itself. The caller has to look at leaveAsks
        // first and put the question to the user.
        player.leave();
        QVERIFY(!vm.session().quizStarted());

        vm.session().setCramMode(true);
        vm.session().startQuiz();
        // The player and the free function must give the same answer, so that other ways out of a
        // quiz follow the same rule.
        QVERIFY(!player.canLeave() && !QuizLeaving::allowed(vm.run()));
        player.leave(); // refused
        // The refusal leaves the run active and unchanged, which is why both questions can still
        // be answered below.
        QVERIFY(vm.session().quizActive());
        for (const char *answer : {"one", "two"}) {
            vm.session().setUserAnswer(QString::fromLatin1(answer));
            vm.session().submitAnswer();
        }
        QVERIFY(vm.session().quizFinished());
        QVERIFY(player.canLeave() && !player.leaveAsks()); // over: the results lose nothing
    }
};

// The generated main creates the application object that timers and event loops need, then runs
// the test class. The include after it brings in the meta-object code, which a Q_OBJECT class
// defined in a source file needs in that same file.
QTEST_MAIN(TestPlayerLogic)
#include "tst_playerlogic.moc"
