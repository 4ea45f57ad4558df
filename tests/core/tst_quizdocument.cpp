/*
 * Pins down how quiz JSON is read and written: which files are accepted, the exact words of a
 * refusal, and the exact bytes encoded. Most slots are table-driven: a function ending in "_data"
 * fills rows and its namesake runs once per row, fetching columns by name. Text goes through
 * decode() into a LumoretData, whose question table then feeds the checks on kinds, groups, play
 * order and encoding. Decoding is also run through the direct and the Qt-based reader separately,
 * to hold them to one answer. Many expected strings are whole messages, so rewording an error
 * means changing rows here too.
 */
#include "QuizDocument.h"

#include <QTest>

#include <QMap>

#include <array>

// The class has no fields, so the slots share no state and can run alone or in any order. Qt Test
// pairs a slot with its rows by name: renaming one of a pair without the other leaves the test
// with no data to fetch.
class Tst_quizdocument : public QObject
{
    Q_OBJECT
private slots:
    void strictDecoding_data();
    void strictDecoding();
    void allFieldsRoundTrip();
    void kindReaders_data();
    void kindReaders();
    void kindWords();
    void groupNames();
    void playOrder_data();
    void playOrder();
    void playOrderSharesTheQuiz();
    void questionTableOrder_data();
    void questionTableOrder();
    void quizResultJson();
    void errorTexts();
    void firstFaultInFieldOrder_data();
    void firstFaultInFieldOrder();
    void directAndQtDecodingAgree_data();
    void directAndQtDecodingAgree();
    void classicRecord_data();
    void classicRecord();
    void titles_data();
    void titles();
    void hostileKeysGiveOneShortLine();
};

namespace {

// For JSON a test expects to be valid. The result is dereferenced either way, so input that should
// be refused belongs with decode() itself; the warning puts the reason in the log when a fixture
// stops decoding.
LumoretData decoded(const QByteArray &json)
{
    auto result = QuizDocument::decode(json);
    if (!result)
        qWarning("unexpected error: %s", qPrintable(QuizError::description(result.failure())));
    return *result;
}

} // namespace

void Tst_quizdocument::strictDecoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");

    // Wraps a member list as the single question "q1", which is why the reasons below name
    // questions.q1. The body "type":[] becomes {"questions":{"q1":{"type":[]}}}.
    auto q = [](const char *body) -> QByteArray { return QByteArray(R"({"questions":{"q1":{)") + body + "}}}"; };
    // The two required members, so that rows built by with() differ only in the optional or
    // unknown member under test.
    const char *base = R"("type":["typed"],"prompts":["P"])";
    // The joined QByteArray is a temporary, but it lives until the whole expression ends, so the
    // pointer from constData() is still good while q() copies from it.
    auto with = [&](const char *extra) -> QByteArray { return q(QByteArray(QByteArray(base) + "," + extra).constData()); };

    // A quiz without questions is valid; only a missing or wrongly typed "questions" is refused.
    QTest::newRow("empty questions") << QByteArray(R"({"questions":{}})") << true << QString();
    QTest::newRow("title is dropped") << QByteArray(R"({"title":"T","questions":{}})") << true << QString();
    QTest::newRow("unknown keys") << with(R"("colour":"red","extra":{"a":1})") << true << QString();
    // Null on an optional member reads as if the member were absent. On a required one it is
    // refused, see "type null".
    QTest::newRow("optionals null") << with(R"("bun":null,"media":null,"group":null,"order":null)") << true << QString();
    QTest::newRow("order integral") << with(R"("order":3)") << true << QString();
    // Required means present and a list, not filled: empty lists pass.
    QTest::newRow("empty lists") << q(R"("type":[],"prompts":[])") << true << QString();
    // Unknown keys are ignored inside media too, and an empty "data" text is enough, since only a
    // missing or wrongly typed one is refused.
    QTest::newRow("media extra key") << with(R"("media":{"kind":"audio","ext":"m4a","data":"","x":1})") << true << QString();

    // The inner part is the JSON parser's own wording and offset, so this row also depends on how
    // Qt phrases its parse errors.
    QTest::newRow("not json") << QByteArray("questions: none") << false << QStringLiteral("This quiz file is damaged or in an unknown format (not valid JSON (illegal value at offset 1)).");
    QTest::newRow("top level array") << QByteArray("[]") << false << QStringLiteral("This quiz file is damaged or in an unknown format (expected a JSON object at the top level).");
    // Qt's parser allows 1024 levels. The prefix {"questions": is 13 bytes and its brace is level
    // 1, so the 1024th bracket is the first one too deep: 13 + 1024 = offset 1037.
    QTest::newRow("nested too deep") << QByteArray(R"({"questions":)") + QByteArray(5000, '[') << false << QStringLiteral("This quiz file is damaged or in an unknown format (not valid JSON (too deeply nested document at offset 1037)).");
    QTest::newRow("no questions") << QByteArray(R"({"title":"T"})") << false << QStringLiteral("This quiz file is damaged or in an unknown format (key \"questions\" is missing).");
    QTest::newRow("questions array") << QByteArray(R"({"questions":[]})") << false << QStringLiteral("This quiz file is damaged or in an unknown format (key \"questions\": expected an object, found an array).");
    QTest::newRow("question null") << QByteArray(R"({"questions":{"q1":null}})") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: expected an object).");
    QTest::newRow("type missing") << q(R"("prompts":["P"])") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"type\" is missing).");
    // Reported as missing, in the same words as an absent key, rather than as a wrong type.
    QTest::newRow("type null") << q(R"("type":null,"prompts":["P"])") << false
                               << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"type\" is missing).");
    QTest::newRow("type single text") << q(R"("type":"typed","prompts":["P"])") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"type\": expected an array of strings, found a string).");
    QTest::newRow("prompts missing") << q(R"("type":["typed"])") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"prompts\" is missing).");
    // One wrong element refuses the whole list. The message names what the member holds, an array,
    // and not the element at fault, hence "expected an array of strings, found an array".
    QTest::newRow("number in list") << q(R"("type":["typed", 2],"prompts":["P"])") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"type\": expected an array of strings, found an array).");
    QTest::newRow("bun text") << with(R"("bun":"a.png")") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"bun\": expected an array of strings, found a string).");
    QTest::newRow("group list") << with(R"("group":["G"])") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"group\": expected a string, found an array).");
    // A number is quoted by its value in the reason (2.5 here, 1 in "media data number"), while
    // other values are named by their type.
    QTest::newRow("order fractional") << with(R"("order":2.5)") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"order\": expected an integer, found 2.5).");
    QTest::newRow("order text") << with(R"("order":"2")") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"order\": expected an integer, found a string).");
    // A fault inside media moves the path to questions.q1.media. When media itself has the wrong
    // type, as in "media list", the path stays at the question.
    QTest::newRow("media no data") << with(R"("media":{"kind":"audio","ext":"m4a"})") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1.media: key \"data\" is missing).");
    QTest::newRow("media data number") << with(R"("media":{"kind":"audio","ext":"m4a","data":1})") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1.media: key \"data\": expected a string, found 1).");
    QTest::newRow("media list") << with(R"("media":[])") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.q1: key \"media\": expected an object, found an array).");
    // Question "a" is good, yet nothing of it is returned: decoding gives the whole quiz or a
    // failure, with no partial result.
    QTest::newRow("one bad question fails all")
        << QByteArray(R"({"questions":{"a":{"type":["typed"],"prompts":["P"]},"b":{"type":["typed"]}}})") << false << QStringLiteral("This quiz file is damaged or in an unknown format (questions.b: key \"prompts\" is missing).");
}

void Tst_quizdocument::strictDecoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    const auto result = QuizDocument::decode(json);
    QCOMPARE(result.ok(), ok);
    if (!ok) {
        // The refusals here share one code, so only the description tells them apart.
        QCOMPARE(result.code(), QuizError::Code::Decode);
        // Fetched only on this branch, as the accepted rows carry an empty reason that means
        // nothing.
        QFETCH(QString, reason);
        QCOMPARE(QuizError::description(result.failure()), reason);
    }
}

void Tst_quizdocument::allFieldsRoundTrip()
{
    // The members of "k" stand in exactly the reverse of the order encode() writes, so the
    // comparison below fails if encoding merely follows the input.
    const QByteArray json = R"({"title":"Dropped","questions":{"k":{
        "order":7,"group":" G ","media":{"data":"AAE=","ext":"m4a","kind":"audio"},
        "refrence":["<p>"],"end":["e"],"blank":["b"],"start":["s"],"wronganswers":["w1","w2"],
        "checkanswers":["c"],"answers":["a"],"bun":["pic.png"],"prompts":["P"],"type":["2choice"]},
        "plain":{"prompts":["Q"],"type":["typed"],"bun":null},
        "empty":{"type":[],"prompts":[],"bun":[],"answers":[],"checkanswers":[],"wronganswers":[],
        "start":[],"blank":[],"end":[],"refrence":[],"group":""}}})";
    const LumoretData data = decoded(json);
    QCOMPARE(data.questions.size(), 3);

    const Question &k = data.questions.value(QStringLiteral("k"));
    QCOMPARE(k.type, QStringList{QStringLiteral("2choice")});
    QCOMPARE(k.wronganswers.value(), QStringList({QStringLiteral("w1"), QStringLiteral("w2")}));
    QCOMPARE(k.refrence.value(), QStringList{QStringLiteral("<p>")});
    // Decoding keeps the spaces around a group; groupName() trims them when the name is read.
    QCOMPARE(k.group.value(), QStringLiteral(" G "));
    QCOMPARE(k.order.value(), qint64(7));
    // The media data stays the base64 text from the file. "AAE=" isn't turned into its two bytes
    // here.
    QCOMPARE(k.media.value(), (QuestionMedia{QStringLiteral("audio"), QStringLiteral("m4a"), QByteArrayLiteral("AAE=")}));
    const Question &plain = data.questions.value(QStringLiteral("plain"));
    // "bun" was null in the file and the others were absent; both end as an optional without a
    // value.
    QVERIFY(!plain.bun && !plain.media && !plain.group && !plain.order);
    // An empty list is there, unlike an absent one.
    const Question &empty = data.questions.value(QStringLiteral("empty"));
    // Walks the table of optional lists by member pointer. A list added to that table must also be
    // added to the "empty" question in the JSON above, or this check fails for it.
    for (const QuestionKeys::OptionalList &list : QuestionKeys::optionalLists)
        QVERIFY2((empty.*list.member).has_value() && (empty.*list.member)->isEmpty(), list.key.data());
    // Present but empty lists must count in the comparison, otherwise "empty" would equal a
    // question that has none. Both != and == are tried.
    QVERIFY(empty != plain && !(empty == Question()));

    // Field order of the table, absent optionals left out, no "title".
    const QByteArray expected =
        R"({"questions":{"empty":{"type":[],"prompts":[],"bun":[],"answers":[],"checkanswers":[],)"
        R"("wronganswers":[],"start":[],"blank":[],"end":[],"refrence":[],"group":""},"k":{"type":["2choice"],"prompts":["P"],"bun":["pic.png"],"answers":["a"],)"
        R"("checkanswers":["c"],"wronganswers":["w1","w2"],"start":["s"],"blank":["b"],"end":["e"],)"
        R"("refrence":["<p>"],"media":{"kind":"audio","ext":"m4a","data":"AAE="},"group":" G ","order":7},)"
        R"("plain":{"type":["typed"],"prompts":["Q"]}}})";
    // The default style is compact. The questions come out in key order, "empty", "k", "plain",
    // although the file had "k" first.
    QCOMPARE(QuizDocument::encode(data), expected);
    // Line breaks and indentation change the bytes only: the pretty form decodes to equal data.
    QCOMPARE(decoded(QuizDocument::encode(data, Json::Value::Style::Pretty)), data);

    // Copies are whole and apart: changing one leaves the other as it was.
    Question copy = k;
    QCOMPARE(copy, k);
    // One change of each sort: growing a list in place, writing inside media, and clearing an
    // optional. None may reach k through storage the two might share.
    copy.wronganswers->append(QStringLiteral("w3"));
    copy.media->ext = QStringLiteral("mp3");
    copy.bun.reset();
    QCOMPARE(k.wronganswers->size(), 2);
    QCOMPARE(k.media->ext, QStringLiteral("m4a"));
    QVERIFY(k.bun.has_value());
    // Assigning over a filled question must also clear what the source lacks: copy still held
    // media, a group and an order, and plain has none of them.
    copy = plain;
    QCOMPARE(copy, plain);
}

void Tst_quizdocument::kindReaders_data()
{
    QTest::addColumn<QStringList>("type");
    QTest::addColumn<QuestionKind>("checking");
    QTest::addColumn<QuestionKind>("screen");
    QTest::addColumn<QuestionKind>("answer");
    QTest::addColumn<QuestionKind>("classroom");
    QTest::addColumn<QuestionKind>("voice");
    QTest::addColumn<QuestionKind>("leading");

    using K = QuestionKind;
    // Spreads the array over the columns by index, so the order of kinds in a row must match the
    // order of the addColumn calls above.
    const auto row = [](const char *tag, const QStringList &type, std::array<K, 6> kinds) {
        QTest::newRow(tag) << type << kinds[0] << kinds[1] << kinds[2] << kinds[3] << kinds[4] << kinds[5];
    };
    // Columns: checking, screen, answer, classroom, voice, leading.
    row("empty", {}, {K::Choice, K::Choice, K::Choice, K::Choice, K::Choice, K::Choice});
    row("2choice", {"2choice"}, {K::Choice, K::Choice, K::Choice, K::Choice, K::Choice, K::Choice});
    // A word no reader knows falls back to Choice, just as an empty list does.
    row("unknown", {"essay"}, {K::Choice, K::Choice, K::Choice, K::Choice, K::Choice, K::Choice});
    // Words are matched with their case: "TYPED" isn't "typed", so the fallback applies.
    row("capitals", {"TYPED"}, {K::Choice, K::Choice, K::Choice, K::Choice, K::Choice, K::Choice});
    row("typed", {"typed"}, {K::Typed, K::Typed, K::Typed, K::Typed, K::Typed, K::Typed});
    row("blank", {"blank"}, {K::Blank, K::Blank, K::Blank, K::Blank, K::Blank, K::Blank});
    row("html", {"html"}, {K::Code, K::Code, K::Code, K::Code, K::Code, K::Code});
    row("explain", {"explain"}, {K::Explain, K::Explain, K::Explain, K::Explain, K::Explain, K::Explain});
    // From here on the type holds several words and the readers disagree on which wins. Only the
    // screen reader puts typed before html.
    row("html+typed", {"html", "typed"}, {K::Code, K::Typed, K::Code, K::Code, K::Code, K::Code});
    // The rows fit a fixed ranking for each reader, whatever the word order. Checking: explain,
    // html, typed, blank. Screen: explain, typed, blank, html. Answer: blank, html, explain,
    // typed. Classroom: explain, html, blank, typed. Voice: blank, explain, html, typed.
    row("blank+html", {"blank", "html"}, {K::Code, K::Blank, K::Blank, K::Code, K::Blank, K::Blank});
    row("typed+blank", {"typed", "blank"}, {K::Typed, K::Typed, K::Blank, K::Blank, K::Blank, K::Typed});
    // Leading follows position instead of rank: html comes first here and gives Code, while
    // "explain+blank" gives Explain.
    row("html+explain", {"html", "explain"}, {K::Explain, K::Explain, K::Code, K::Explain, K::Explain, K::Code});
    row("explain+blank", {"explain", "blank"}, {K::Explain, K::Explain, K::Blank, K::Explain, K::Blank, K::Explain});
    row("explain+typed", {"explain", "typed"}, {K::Explain, K::Explain, K::Explain, K::Explain, K::Explain, K::Explain});
    // Leading looks at the first word alone. "2choice" gives Choice although typed and explain
    // follow, while the other readers search on and find explain.
    row("unknown first", {"2choice", "typed", "explain"}, {K::Explain, K::Explain, K::Explain, K::Explain, K::Explain, K::Choice});
}

void Tst_quizdocument::kindReaders()
{
    QFETCH(QStringList, type);
    // QTEST compares with the named column of the current row, so the expected kinds need no
    // QFETCH. A wrong name here shows only when the test runs.
    QTEST(checkingKind(type), "checking");
    QTEST(screenKind(type), "screen");
    QTEST(answerKind(type), "answer");
    QTEST(classroomKind(type), "classroom");
    QTEST(voiceKind(type), "voice");
    QTEST(leadingKind(type), "leading");
}

void Tst_quizdocument::kindWords()
{
    using K = QuestionKind;
    // The stored word isn't always the name of the kind: Code is written "html" and Choice
    // "2choice". These words are in saved files, so changing one changes what old files mean.
    const QList<std::pair<K, QString>> words{
        {K::Choice, "2choice"}, {K::Typed, "typed"}, {K::Blank, "blank"}, {K::Code, "html"}, {K::Explain, "explain"}};
    const QStringList all{"2choice", "typed", "blank", "html", "explain"};
    for (const auto &[kind, word] : words) {
        // Writing and reading must be inverse: the word typeWord() gives for a kind has to read
        // back as that kind.
        QCOMPARE(typeWord(kind), word);
        // A single-word type reads back as its kind in every order.
        QCOMPARE(checkingKind(QStringList{word}), kind);
        // With all five words present, each kind is found except Choice.
        QCOMPARE(namesKind(all, kind), kind != K::Choice);
        QVERIFY(!namesKind(QStringList{word.toUpper()}, kind));
    }
    // "2choice" is not a word any reader looks for: choice is what is left.
    QVERIFY(!namesKind(QStringList{"2choice"}, K::Choice));
}

void Tst_quizdocument::groupNames()
{
    Question q;
    // No group and a group of blanks both give the empty string, so callers can't tell them apart
    // by name.
    QCOMPARE(groupName(q), QString());
    q.group = QStringLiteral("  Cells \n");
    // Line breaks are trimmed along with spaces, at both ends.
    QCOMPARE(groupName(q), QStringLiteral("Cells"));
    q.group = QStringLiteral("   ");
    QCOMPARE(groupName(q), QString());
}

void Tst_quizdocument::playOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");

    // Keys compare as text, character by character: "Q10" comes before "Q2" because '1' is less
    // than '2'.
    QTest::newRow("no numeric order") << QStringList{"Q2", "Q10", "Q1"} << QStringList{"Q1", "Q10", "Q2"};
    // Capitals come first by code point: 'C' is U+0043 and 'b' is U+0062.
    QTest::newRow("no case folding") << QStringList{"banana", "Cherry"} << QStringList{"Cherry", "banana"};
    QTest::newRow("anki keys") << QStringList{"Anki 2", "Anki 19", "Anki 10", "Anki 1"}
                               << QStringList{"Anki 1", "Anki 10", "Anki 19", "Anki 2"};
    // Decomposed "é" sorts as the composed one (U+00E9), after "f", not as "e".
    QTest::newRow("nfc") << QStringList{QStringLiteral("e\u0301b"), QStringLiteral("\u00e9a"), "f"}
                         << QStringList{"f", QStringLiteral("\u00e9a"), QStringLiteral("e\u0301b")};
    // Code points, not UTF-16 units: U+1F600 (a surrogate pair) sorts after U+FF01.
    QTest::newRow("astral") << QStringList{QStringLiteral("\U0001F600"), QStringLiteral("\uFF01")}
                            << QStringList{QStringLiteral("\uFF01"), QStringLiteral("\U0001F600")};
    // Composed keys only: the map's own order already is the play order.
    QTest::newRow("composed only") << QStringList{QStringLiteral("\u00e9"), "f", "e"}
                                   << QStringList{"e", "f", QStringLiteral("\u00e9")};
    // Keys equal once normalised keep the map's order.
    QTest::newRow("equal after nfc") << QStringList{QStringLiteral("\u00e9"), QStringLiteral("e\u0301"), "z"}
                                     << QStringList{"z", QStringLiteral("e\u0301"), QStringLiteral("\u00e9")};
    // "key=N" gives the question the maker's order N: ordered ones first, by order, then the rest by key.
    QTest::newRow("maker's order") << QStringList{"b=2", "a", "c=0", "B"} << QStringList{"c", "b", "B", "a"};
    // Orders compare as signed numbers, and even the largest qint64 still comes before a question
    // with no order. So "no order" can't be stood in for by a very large number when sorting.
    QTest::newRow("negative and largest order")
        << QStringList{"x=9223372036854775807", "y", "z=-1", "w=0"} << QStringList{"z", "w", "x", "y"};
    // The order decides before the key does: Q10 with 0, Q2 with 1, Q1 with 9.
    QTest::newRow("order over key") << QStringList{"Q1=9", "Q10=0", "Q2=1"} << QStringList{"Q10", "Q2", "Q1"};
}

void Tst_quizdocument::playOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    LumoretData data;
    for (const QString &entry : keys) {
        // "b=2" gives the key "b" and the order 2. A key in these rows therefore can't itself
        // contain '='.
        const QString key = entry.section(QLatin1Char('='), 0, 0);
        Question q;
        // The prompt repeats the key, so the loop below can tell that each list entry pairs a key
        // with its own question and not a neighbour's.
        q.prompts = QStringList{key};
        if (entry.contains(QLatin1Char('=')))
            q.order = entry.section(QLatin1Char('='), 1).toLongLong();
        data.questions.insert(key, q);
    }
    // The leading :: is needed: inside this class the plain name means the test slot, which hides
    // the free function.
    const PlayList list = ::playOrder(data);
    QStringList order;
    for (const auto &[key, question] : list) {
        QCOMPARE(question->prompts.first(), key);
        order << key;
    }
    QCOMPARE(order, expected);
}

// The play order points into the quiz rather than copying each question, and stays whole when the quiz it
// came from is replaced or edited.
void Tst_quizdocument::playOrderSharesTheQuiz()
{
    // Declared outside the block so that it outlives the quiz, which is destroyed at the closing
    // brace.
    PlayList list;
    {
        LumoretData data;
        // Put in out of order, and with one decomposed key, so the list has to be sorted and can't
        // just repeat the order of insertion.
        for (const QString &key : {QStringLiteral("b"), QStringLiteral("e\u0301"), QStringLiteral("a")}) {
            Question q;
            q.prompts = QStringList{key + QStringLiteral(" prompt")};
            data.questions.insert(key, q);
        }
        list = ::playOrder(data);
        QCOMPARE(list.size(), 3);
        // Compares addresses, not contents: an equal copy of the question would fail here.
        for (const QuestionEntry &entry : std::as_const(list))
            QCOMPARE(&entry.second.get(), &*data.questions.constFind(entry.first));

        // Editing the quiz leaves the play order as it was.
        data.questions[QStringLiteral("a")].prompts = QStringList{QStringLiteral("changed")};
        // The entry pointed into the table a moment ago and still shows the old prompt, so the
        // edit must have gone to separate storage. An edit made in place would change a running
        // play order.
        QCOMPARE(list.first().second->prompts, QStringList{QStringLiteral("a prompt")});
    }
    // The quiz is gone by now. Reading the prompts shows that the list itself keeps the questions
    // alive.
    QStringList prompts;
    for (const QuestionEntry &entry : std::as_const(list))
        prompts << entry.second->prompts;
    QCOMPARE(prompts, (QStringList{QStringLiteral("a prompt"), QStringLiteral("b prompt"),
                                   QStringLiteral("e\u0301 prompt")}));
}

// The table keeps the order and the last-one-counts rule of a map filled one insertion at a time, whether
// it is filled that way or taken whole from entries in file order.
void Tst_quizdocument::questionTableOrder_data()
{
    QTest::addColumn<QStringList>("keys"); // in file order; a question's prompt is its position

    QTest::newRow("in order") << QStringList{"a", "b", "c"};
    QTest::newRow("reversed") << QStringList{"c", "b", "a"};
    // Text order again, so "Question 10" comes before "Question 2", and the empty key is allowed
    // and sorts first.
    QTest::newRow("numbers as text") << QStringList{"Question 1", "Question 2", "Question 10", "Question 11", ""};
    // Counting positions from 0, the last "a" is at 5, "b" at 7, "c" at 3 and "d" at 6, so the
    // table must hold four questions with the prompts 5, 7, 3 and 6.
    QTest::newRow("repeats side by side and apart")
        << QStringList{"b", "a", "b", "c", "a", "a", "d", "b"};
    // UTF-16 units, not code points: U+1F600 sorts before U+FFFD as its surrogates do.
    QTest::newRow("surrogates and composed forms")
        << QStringList{"\uFFFD", "\U0001F600", "e\u0301", "\u00E9", "\u00E9", "z"};
}

void Tst_quizdocument::questionTableOrder()
{
    QFETCH(QStringList, keys);
    // QMap serves as the model: it sorts by QString's own comparison and replaces the value when a
    // key comes again.
    QMap<QString, QString> expected;
    QuestionTable inserted;
    QList<QuestionTable::Entry> entries;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        Question q;
        // The position as prompt shows which of several equal keys was kept; equal questions would
        // hide a first-one-wins mistake.
        q.prompts = QStringList{QString::number(i)};
        expected.insert(keys.at(i), q.prompts.first());
        inserted.insert(keys.at(i), q);
        entries.append({keys.at(i), q});
    }
    const QuestionTable whole = QuestionTable::fromEntries(entries);
    // Both ways of filling must give equal tables, and the checks on whole below then hold for
    // inserted as well.
    QCOMPARE(whole, inserted);
    QCOMPARE(whole.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY(whole.contains(it.key()));
        QCOMPARE(whole.constFind(it.key())->prompts, QStringList{it.value()});
    }
    QVERIFY(!whole.contains(QStringLiteral("missing")));
    // A missing key gives a default question instead of failing, so contains() is needed to tell
    // absent from empty.
    QCOMPARE(whole.value(QStringLiteral("missing")), Question());

    // Taking one out and putting it back in gives the same table.
    QuestionTable edited = whole;
    // Taken from the middle, so the gap is usually inside the table. For the row with repeats this
    // is position 4, "a", a key given three times.
    const QString key = keys.at(keys.size() / 2);
    const Question kept = edited.value(key);
    QCOMPARE(edited.remove(key), qsizetype(1));
    // The second removal finds nothing, which also shows that a repeated key left a single entry
    // behind.
    QCOMPARE(edited.remove(key), qsizetype(0));
    QCOMPARE(edited.size(), whole.size() - 1);
    // Writing through [] with a missing key inserts it, and it must land at its sorted place for
    // the tables to be equal again.
    edited[key] = kept;
    QCOMPARE(edited, whole);
}

void Tst_quizdocument::quizResultJson()
{
    // The id is given in lower case and with braces, the answer with spaces around it, to show
    // below which of these the JSON keeps.
    const QuizResult result{QUuid(QStringLiteral("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}")), QStringLiteral("q1"),
                            QStringLiteral(" Paris "), QStringList{"paris"}, true, QStringList{"typed"}};
    const QByteArray json = QuizDocument::toJson(result).compact().value();
    // The id is written in upper case without braces, and the user's answer keeps its spaces. The
    // comparison is by bytes, so member order counts too.
    QCOMPARE(json, QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","question":"q1","userAnswer":" Paris ",)"
                              R"("correctAnswers":["paris"],"isCorrect":true,"type":["typed"]})"));
    const auto object = Json::parseObject(json);
    QVERIFY(object);
    const auto back = QuizDocument::decodeResult(*object);
    QVERIFY(back.ok());
    // The changed form of the id is only notation: it reads back as the same QUuid.
    QCOMPARE(*back, result);

    // Works on a copy with one member taken out. A result without "isCorrect" is refused and not
    // read as a wrong answer.
    QJsonObject missing = *object;
    missing.remove(QStringLiteral("isCorrect"));
    QVERIFY(!QuizDocument::decodeResult(missing).ok());
}

void Tst_quizdocument::errorTexts()
{
    const Failure noCollection = QuizError::anki(QuizError::Anki::NoCollection);
    QCOMPARE(noCollection.code, QuizError::Anki::NoCollection);
    QCOMPARE(noCollection.message, QStringLiteral("This APKG does not contain an Anki collection."));
    // For these errors the description is the message followed by the domain and the code in
    // brackets.
    QCOMPARE(QuizError::description(noCollection),
             QStringLiteral("This APKG does not contain an Anki collection. (LumoretAPKG error 3)"));
    QCOMPARE(QuizError::anki(QuizError::Anki::ReadFailed).message, QStringLiteral("Could not read Anki notes."));

    // The library codes give the window a sentence; the diagnostics line names only the code.
    const Failure wlp = QuizError::library(QuizError::Library::NoCollection);
    QCOMPARE(wlp.code, QuizError::Library::NoCollection);
    // Two error domains share the sentence for a missing collection, while their descriptions
    // differ.
    QCOMPARE(wlp.message, noCollection.message);
    QCOMPARE(QuizError::description(wlp), QStringLiteral("LumoretWLP error 12"));
    QCOMPARE(QuizError::library(QuizError::Library::UnknownKind).message, QStringLiteral("This kind of file is not a quiz."));
    // This one is described by its sentence alone, with no domain or code after it.
    QCOMPARE(QuizError::description(QuizError::noBundle()), QStringLiteral("This archive contains no quiz bundle."));
}

void Tst_quizdocument::firstFaultInFieldOrder_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QString>("detail");

    // "bun" sorts before "type" in the object, yet "type" is read, and reported, first.
    QTest::newRow("type before bun") << QByteArray(R"({"bun":"b","type":"t","prompts":["P"]})")
                                     << QStringLiteral("questions.q1: key \"type\": expected an array of strings, found a string");
    // Two faults in one question: "group" is a number and media's "kind" is null. Media is read
    // first, so its fault is the one reported, although "group" sorts before it.
    QTest::newRow("media before group") << QByteArray(R"({"type":[],"prompts":[],"group":1,"media":{"kind":null}})")
                                        << QStringLiteral("questions.q1.media: key \"kind\" is missing");
    // "order" is wrong as well and written first, but it is read last, so the bad list in
    // "answers" is what the user sees.
    QTest::newRow("order last") << QByteArray(R"({"type":[],"prompts":[],"order":1.5,"answers":[true]})")
                                << QStringLiteral("questions.q1: key \"answers\": expected an array of strings, found an array");
}

void Tst_quizdocument::firstFaultInFieldOrder()
{
    QFETCH(QByteArray, question);
    QFETCH(QString, detail);
    const auto result = QuizDocument::decode(QByteArray(R"({"questions":{"q1":)") + question + "}}");
    QVERIFY(!result.ok());
    // The expected text is built with the same QuizError functions, so this checks only which
    // fault is chosen. The full wording is spelled out in the rows of strictDecoding.
    QCOMPARE(QuizError::description(result.failure()), QuizError::description(QuizError::decode(QStringLiteral("quiz file"), detail)));
}


// decode() reads most files straight from the bytes and leaves the rest to the Qt-based reader. Each row
// runs both: whatever the direct reader takes must equal the Qt reader's result, and decode() must answer
// exactly what the Qt reader answers, data or error text.
void Tst_quizdocument::directAndQtDecodingAgree_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("direct"); // taken by the direct reader
    QTest::addColumn<bool>("ok");     // decodes at all

    auto q = [](const QByteArray &body) -> QByteArray { return R"({"questions":{"q1":{)" + body + "}}}"; };
    const QByteArray base = R"("type":["typed"],"prompts":["P"])";
    auto with = [&](const QByteArray &extra) -> QByteArray { return q(base + "," + extra); };

    // The order is the smallest qint64, so the direct reader has to handle the full negative
    // range, and nested unknown values must be skipped at both question and media level.
    QTest::newRow("every field") << QByteArray(R"({"title":"T","questions":{"k":{
        "order":-9223372036854775808,"group":" G ","media":{"data":"AAE=","ext":"m4a","kind":"audio","x":[1]},
        "refrence":["<p>"],"end":["e"],"blank":["b"],"start":["s"],"wronganswers":["w1","w2"],
        "checkanswers":[],"answers":["a"],"bun":["pic.png"],"prompts":["P"],"type":["2choice","html"]},
        "plain":{"prompts":["Q"],"type":["typed"],"bun":null,"unknown":{"deep":[[{"x":null}]]}}}})") << true << true;
    // Types run typed, typed, choice, typed while groups run G, G, H, H. They change at different
    // questions, which would expose a value carried over from the previous one.
    QTest::newRow("shared types and groups")
        << QByteArray(R"({"questions":{"a":{"type":["typed"],"prompts":["1"],"group":"G"},)"
                      R"("b":{"type":["typed"],"prompts":["2"],"group":"G"},"c":{"type":["choice"],"prompts":["3"],"group":"H"},)"
                      R"("d":{"type":["typed"],"prompts":["4"],"group":"H"}}})") << true << true;
    QTest::newRow("keys out of order") << QByteArray(R"({"questions":{"b":{"type":[],"prompts":[]},"a":{"type":[],"prompts":[]}}})") << true << true;
    // 1200 brackets inside one text, with an escaped quote and backslash between them. They
    // mustn't count as nesting: real brackets half as deep make the direct reader step aside, see
    // "deep unknown value".
    QTest::newRow("brackets in texts")
        << with(R"("answers":[")" + QByteArray(600, '[') + R"(\"\\)" + QByteArray(600, '{') + R"("])") << true << true;
    // The same emoji comes once as an escaped surrogate pair and once as raw UTF-8, and an escaped
    // NUL sits inside a text, so a text's length can't be found by looking for a zero byte.
    QTest::newRow("escapes and unicode")
        << QByteArray("{\"questions\":{\"\\u00e9t\\u00e9 \xe2\x82\xac\":{\"type\":[\"t\\\"\\\\\\/\\b\\f\\n\\r\\t\"],"
                      "\"prompts\":[\"\\ud83d\\ude00 \xf0\x9f\x98\x80 nul:\\u0000.\"]}}}") << true << true;
    QTest::newRow("repeated question: last wins")
        << QByteArray(R"({"questions":{"a":{"type":["x"],"prompts":["1"]},"a":{"type":["y"],"prompts":["2"]}}})") << true << true;
    // Both repeats come back after other keys. What must remain is "a" with prompt 5, "b" with
    // prompt 3, and "c".
    QTest::newRow("repeated questions out of order: last wins")
        << QByteArray(R"({"questions":{"b":{"type":["x"],"prompts":["1"]},"a":{"type":["y"],"prompts":["2"]},)"
                      R"("b":{"type":["z"],"prompts":["3"]},"c":{"type":[],"prompts":[]},"a":{"type":[],"prompts":["5"]}}})")
        << true << true;
    // The second "questions" replaces the first whole, so only "b" remains; the two aren't merged.
    QTest::newRow("repeated questions member: last wins")
        << QByteArray(R"({"questions":{"a":{"type":["x"],"prompts":["1"]}},"questions":{"b":{"type":["y"],"prompts":["2"]}}})") << true << true;
    // A later null must undo a value already stored, which a reader that merely skips nulls would
    // get wrong.
    QTest::newRow("repeated member: later null empties it") << with(R"("bun":["a.png"],"group":"G","order":1,"bun":null,"group":null,"order":null)") << true << true;
    // Replaced, not appended: "answers" ends as ["b"].
    QTest::newRow("repeated member: later value replaces") << with(R"("answers":["a"],"answers":["b"],"type":["choice"])") << true << true;
    // A null in a required member is no fault by itself. Whether "kind" is missing can only be
    // decided once the media object has ended.
    QTest::newRow("repeated media member") << with(R"("media":{"kind":null,"ext":"m","data":"","kind":"audio"})") << true << true;
    QTest::newRow("unknown keys of any kind") << with(R"("x":1.5e300,"y":[true,false,null],"z":{"type":3})") << true << true;

    // Accepted only by the Qt reader; decode() still gives its result.
    QTest::newRow("order written as 2.0") << with(R"("order":2.0)") << false << true;
    // A whole number in another notation is still an integer to the Qt reader, here 1000.
    QTest::newRow("order with exponent") << with(R"("order":1e3)") << false << true;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf" R"({"questions":{}})") << false << true;
    QTest::newRow("lone surrogate") << with(R"("answers":["\ud800"])") << false << true;
    QTest::newRow("raw control character") << with("\"answers\":[\"a\x01\"]") << false << true;
    QTest::newRow("number ending in a dot") << with(R"("x":1.)") << false << true;
    // The Qt reader judges only the member that is left after parsing. The direct reader leaves
    // such a file to it, although the last value is good.
    QTest::newRow("bad member replaced by a later good one") << q(base + R"(,"type":"typed","type":["typed"])") << false << true;
    QTest::newRow("bad question replaced by a later good one")
        << QByteArray(R"({"questions":{"a":null,"a":{"type":[],"prompts":[]}}})") << false << true;
    // 600 levels are more than the direct reader takes but within the 1024 of Qt's parser, so the
    // file still decodes.
    QTest::newRow("deep unknown value")
        << with("\"x\":" + QByteArray(600, '[') + QByteArray(600, ']')) << false << true;

    // Refused by both; the Qt reader words the error.
    QTest::newRow("not json") << QByteArray("questions: none") << false << false;
    QTest::newRow("trailing garbage") << QByteArray(R"({"questions":{}} x)") << false << false;
    // The byte C3 opens a two-byte sequence, and 28, an opening bracket, can't continue it.
    QTest::newRow("invalid utf-8") << with("\"answers\":[\"\xc3\x28\"]") << false << false;
    QTest::newRow("top level array") << QByteArray("[]") << false << false;
    QTest::newRow("nested past both readers") << QByteArray(R"({"questions":)") + QByteArray(5000, '[') << false << false;
    QTest::newRow("questions missing") << QByteArray(R"({"title":"T"})") << false << false;
    QTest::newRow("questions null") << QByteArray(R"({"questions":null})") << false << false;
    QTest::newRow("question not an object") << QByteArray(R"({"questions":{"q1":[]}})") << false << false;
    QTest::newRow("type missing") << q(R"("prompts":["P"])") << false << false;
    QTest::newRow("prompts null") << q(R"("type":["t"],"prompts":null)") << false << false;
    // The mirror of the optional case: a later null empties "type", which then counts as missing.
    QTest::newRow("required emptied by a later null") << q(base + R"(,"type":null)") << false << false;
    QTest::newRow("list of numbers") << with(R"("answers":[1])") << false << false;
    QTest::newRow("group number") << with(R"("group":1)") << false << false;
    QTest::newRow("order fractional") << with(R"("order":2.5)") << false << false;
    // One above the largest qint64, which is 9223372036854775807. It is refused, not rounded or
    // wrapped.
    QTest::newRow("order above int64") << with(R"("order":9223372036854775808)") << false << false;
    QTest::newRow("order boolean") << with(R"("order":true)") << false << false;
    QTest::newRow("media missing data") << with(R"("media":{"kind":"audio","ext":"m4a"})") << false << false;
    QTest::newRow("media member null") << with(R"("media":{"kind":"audio","ext":"m4a","data":null})") << false << false;
    QTest::newRow("media text") << with(R"("media":"audio")") << false << false;
    // The last value counts even when it is the bad one; an earlier good list doesn't rescue the
    // file.
    QTest::newRow("good member replaced by a bad one") << with(R"("bun":["a"],"bun":"a")") << false << false;
}

void Tst_quizdocument::directAndQtDecodingAgree()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, direct);
    QFETCH(bool, ok);

    const auto viaQt = QuizDocument::decodeWithQt(json);
    // Pins the Qt reader against the table first, since the comparisons below use its answer as
    // the measure.
    QCOMPARE(viaQt.ok(), ok);
    // No value means "not taken", not "refused": the rows with direct false and ok true depend on
    // decode() going on to the Qt reader.
    const std::optional<LumoretData> viaBytes = QuizDocument::decodeDirect(json);
    QCOMPARE(viaBytes.has_value(), direct);
    if (viaBytes)
        QCOMPARE(*viaBytes, *viaQt);

    const auto result = QuizDocument::decode(json);
    // The check without the questions takes and refuses what decode() does, with the same words.
    const Result<void> checked = QuizDocument::check(json);
    QCOMPARE(checked.ok(), ok);
    if (ok) {
        // Compared with the Qt reader's data whichever reader decode() used, so a difference
        // between the two can't pass unseen.
        QCOMPARE(*result, *viaQt);
    } else {
        QCOMPARE(result.code(), QuizError::Code::Decode);
        // The user sees the Qt reader's words for a refusal, whatever made the direct reader give
        // up.
        QCOMPARE(QuizError::description(result.failure()), QuizError::description(viaQt.failure()));
        QCOMPARE(QuizError::description(checked.failure()), QuizError::description(result.failure()));
    }
}

// The classic maker writes "type" as one text; the reader takes such a record (and only a whole one) as
// the quiz it means.
void Tst_quizdocument::classicRecord_data()
{
    QTest::addColumn<QByteArray>("question"); // one classic question, or a whole file when it starts with "{\"title"
    QTest::addColumn<QByteArray>("expected"); // the question as the quiz file writes it; empty: refused

    QTest::newRow("typed") << QByteArray(R"({"type":"typed","prompts":["What is it?"],"answers":["pet","animal"]})")
                           << QByteArray(R"({"type":["typed"],"prompts":["What is it?"],"answers":["pet","animal"]})");
    QTest::newRow("2choice") << QByteArray(R"({"type":"2choice","prompts":["P"],"checkanswers":["a"],"wronganswers":["b","c"]})")
                             << QByteArray(R"({"type":["2choice"],"prompts":["P"],"checkanswers":["a"],"wronganswers":["b","c"]})");
    // A true/false question becomes a choice of two: the right word goes to "checkanswers" and the
    // other to "wronganswers". The row "false" swaps them.
    QTest::newRow("true") << QByteArray(R"({"type":"truefalse","prompts":["Sky is blue"],"correctBool":true})")
                          << QByteArray(R"({"type":["2choice"],"prompts":["Sky is blue"],"checkanswers":["True"],"wronganswers":["False"]})");
    QTest::newRow("false") << QByteArray(R"({"type":"truefalse","prompts":["P"],"correctBool":false})")
                           << QByteArray(R"({"type":["2choice"],"prompts":["P"],"checkanswers":["False"],"wronganswers":["True"]})");
    // The expression is joined to the prompt with a space, and the result becomes the only answer.
    QTest::newRow("math with result") << QByteArray(R"({"type":"math","prompts":["Work out"],"expression":"2+2","result":"4"})")
                                      << QByteArray(R"({"type":["typed"],"prompts":["Work out 2+2"],"answers":["4"]})");
    // Without a prompt the expression stands alone as the prompt, with no leading space.
    QTest::newRow("algebra, no prompt") << QByteArray(R"({"type":"algebra","prompts":[],"expression":"x+1=3","result":"x=2"})")
                                        << QByteArray(R"({"type":["typed"],"prompts":["x+1=3"],"answers":["x=2"]})");
    // When the result is empty, the expression is taken as the answer and stays out of the prompt:
    // "2+2" is asked and "4" expected.
    QTest::newRow("math, answer only") << QByteArray(R"({"type":"math","prompts":["2+2"],"expression":"4","result":""})")
                                       << QByteArray(R"({"type":["typed"],"prompts":["2+2"],"answers":["4"]})");
    // With neither expression nor result the question is kept, with a list of answers that is
    // present but empty.
    QTest::newRow("math, nothing") << QByteArray(R"({"type":"math","prompts":["P"],"result":""})")
                                   << QByteArray(R"({"type":["typed"],"prompts":["P"],"answers":[]})");
    // A kind the reader doesn't know isn't refused: its word is put in a list unchanged.
    QTest::newRow("unknown kind kept") << QByteArray(R"({"type":"essay","prompts":["P"]})")
                                       << QByteArray(R"({"type":["essay"],"prompts":["P"]})");

    // The question is good classic form, but without a title the file isn't taken as a classic
    // record, and a "type" written as text is then refused by the strict rules.
    QTest::newRow("no title") << QByteArray(R"({"questions":{"k":{"type":"typed","prompts":["P"]}}})") << QByteArray();
    QTest::newRow("wrong kind") << QByteArray(R"({"type":"truefalse","prompts":["P"],"correctBool":"yes"})") << QByteArray();
    QTest::newRow("no prompts") << QByteArray(R"({"type":"typed"})") << QByteArray();
    // One question with a list type is enough to refuse the file, even though each of the two
    // would be good in a file of its own form.
    QTest::newRow("mixed with a list type")
        << QByteArray(R"({"title":"T","questions":{"k":{"type":"typed","prompts":["P"]},"l":{"type":["typed"],"prompts":["P"]}}})")
        << QByteArray();
}

void Tst_quizdocument::classicRecord()
{
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, expected);
    // Most rows give only the question, which is wrapped here in a titled file. Rows that test the
    // file's outer shape bring their own and are passed through untouched.
    const QByteArray json = question.startsWith("{\"title\"") || question.startsWith("{\"questions\"")
                                ? question
                                : R"({"title":"T","questions":{"k":)" + question + "}}";
    const auto result = QuizDocument::decode(json);
    // An empty expectation stands for a refusal. The early return matters, since there is no quiz
    // to encode in that case.
    if (expected.isEmpty()) {
        QVERIFY(!result.ok());
        QCOMPARE(result.code(), QuizError::Code::Decode);
        return;
    }
    QVERIFY(result.ok());
    // Compared in encoded form, so a converted question is shown exactly as it would be saved,
    // without the title.
    QCOMPARE(QuizDocument::encode(*result), R"({"questions":{"k":)" + expected + "}}");
}

void Tst_quizdocument::titles_data()
{
    QTest::addColumn<QByteArray>("title"); // the member's JSON, or empty for none
    QTest::addColumn<QString>("expected"); // "-" for no title
    QTest::addColumn<bool>("classic");
    QTest::newRow("text") << QByteArray(R"("Capitals")") << "Capitals" << false;
    // A title given as a list counts by its first element; the rest is ignored.
    QTest::newRow("list") << QByteArray(R"(["Capitals","x"])") << "Capitals" << false;
    QTest::newRow("empty list") << QByteArray("[]") << "-" << false;
    // A title of the wrong type reads as no title and doesn't refuse the file, unlike a wrong type
    // in a question.
    QTest::newRow("number: the quiz reads all the same") << QByteArray("3") << "-" << false;
    QTest::newRow("null") << QByteArray("null") << "-" << false;
    QTest::newRow("absent") << QByteArray() << "-" << false;
    QTest::newRow("classic maker's") << QByteArray(R"("Unit 7")") << "Unit 7" << true;
}

// The title the converter and the web builder show, from both ways of decoding (a byte order mark leaves
// the file to the Qt-based one) and from the classic maker's record.
void Tst_quizdocument::titles()
{
    QFETCH(QByteArray, title);
    QFETCH(QString, expected);
    QFETCH(bool, classic);
    // Only the shape of the question decides which path is taken: "type" as a text leads to the
    // classic record, as a list to the ordinary quiz.
    const QByteArray questions = classic ? R"({"k":{"type":"truefalse","prompts":["P"],"correctBool":true}})"
                                         : R"({"k":{"type":["typed"],"prompts":["P"]}})";
    // With no title the member is left out along with its comma, so the JSON stays valid.
    const QByteArray json = "{" + (title.isEmpty() ? QByteArray() : "\"title\":" + title + ",")
                            + "\"questions\":" + questions + "}";
    for (const QByteArray &bytes : {json, QByteArray(QByteArray("\xef\xbb\xbf") + json)}) {
        const auto decoded = QuizDocument::decodeTitled(bytes);
        QVERIFY(decoded.ok());
        QCOMPARE(decoded->title.value_or(QStringLiteral("-")), expected);
        // Asking for the title as well mustn't change the quiz that decode() gives for the same
        // bytes.
        QCOMPARE(decoded->data, QuizDocument::decode(bytes).value());
        QCOMPARE(decoded->data.questions.size(), 1);
    }
}

// A question key holding a line break, or a whole page of text, still gives one short line: in the
// library's quiz files and in the classic maker's files alike.
void Tst_quizdocument::hostileKeysGiveOneShortLine()
{
    // A generic lambda, so that it can take the results of both decoders. Success gives an empty
    // string, which the check for a non-empty message below then fails.
    const auto messageOf = [](const auto &result) { return result ? QString() : result.error(); };
    // One key short enough to be shown whole and two far too long, the last to show that the
    // message doesn't grow with the key.
    for (const int length : {10, 1000, 100000}) {
        const QByteArray key = "line\\nbreak\\u0007" + QByteArray(length, 'k');
        // Two faults for each decoder: a question that isn't an object, and a member of the wrong
        // type inside a question, as the two may build their path in different places.
        const QStringList messages = {
            messageOf(QuizDocument::decode("{\"questions\":{\"" + key + "\":5}}")),
            messageOf(QuizDocument::decode("{\"questions\":{\"" + key + "\":{\"type\":[\"typed\"],\"prompts\":{}}}}")),
            messageOf(ClassicMakerFile::decode("{\"title\":\"T\",\"questions\":{\"" + key + "\":5}}")),
            messageOf(ClassicMakerFile::decode("{\"title\":\"T\",\"questions\":{\"" + key + "\":{\"type\":1}}}")),
        };
        for (const QString &message : messages) {
            // Neither control character may appear raw, and 200 is the limit for the whole
            // message, not just the key. The text shown on failure is cut as well, since it could
            // be 100000 characters long.
            QVERIFY2(!message.isEmpty() && !message.contains(u'\n') && !message.contains(QChar(7))
                         && message.size() <= 200,
                     qPrintable(message.left(300)));
            // The control characters must show up escaped, as a backslash and a letter, and the
            // start of the key must survive, so that the question can still be found.
            QVERIFY2(message.contains(QStringLiteral("line\\nbreak\\u0007k")), qPrintable(message));
            // The ellipsis marks a shortened key, so it must be there for 1000 and 100000 and must
            // not be for 10.
            QCOMPARE(message.contains(u'\u2026'), length > 100);
        }
    }
}

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(Tst_quizdocument)
#include "tst_quizdocument.moc"
