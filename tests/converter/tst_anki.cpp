/*
 * Checks that quizzes exported as Anki packages are valid to outside tools, read back to the same
 * questions, and that foreign or broken packages are handled with exact notes and messages. The
 * tests make their input either by exporting a small quiz or by running a Python script that
 * builds the archive, then feed the bytes to the reader and compare questions, notes and errors.
 * python3 with its sqlite3 module, and unzip, must therefore be on the machine. The tests share no
 * member state, but several expect the common work folder to be empty afterwards, so a test that
 * leaves something there can make a later one fail.
 */
#include "AnkiFormat.h"
#include "AnswerChecker.h"
#include "ChoiceOptions.h"
#include "ImportDispatch.h"
#include "NativeFormat.h"
#include "QuizFileLoader.h"
#include "TestSupport.h"
#include "WorkFolder.h"
#include "ZipArchive.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Converter;

namespace {

// The positions in correct count from zero and are not checked against answers, so a test can pass
// a position that names no answer.
ConverterQuestion question(const QString &text, const QStringList &answers, const QList<qint64> &correct,
                   const QString &explanation = QString())
{
    ConverterQuestion q;
    q.text = text;
    q.answers = answers;
    q.correct = correct;
    // Differs on purpose from the 17 in options(): a question read back with 17 shows that the
    // time came from the import options and not from the quiz that was exported.
    q.timeLimit = 45;
    q.explanation = explanation;
    return q;
}

// A choice question whose right answer, "4", is at position 1. On a card it becomes option B,
// which the expected texts in several tests spell out.
ConverterQuestion example()
{
    return question(QStringLiteral("What is 2 + 2?"), {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")},
                    {1}, QStringLiteral("Basic sums"));
}

// With toChoice true, a card with one answer may be turned into a choice that borrows the backs of
// other cards. Tests that compare plain flashcards pass false.
ConverterOptions options(bool toChoice = true)
{
    ConverterOptions o;
    o.defaultTime = 17;
    o.flashcardsToChoice = toChoice;
    return o;
}

// Builds a package from a Python script that receives the output path; the script makes the archive.
QByteArray pythonPackage(const QString &body)
{
    // The folder is deleted when the function returns, so the package has to be read into memory
    // before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.apkg"));
    // The prefix gives every body its imports and the variable out, so the bodies must write the
    // archive to out and need no imports of their own.
    const QString script = QStringLiteral("import sqlite3, sys, zipfile, os, tempfile\nout = sys.argv[1]\n") + body;
    const auto result = TestSupport::runPython(script, {path});
    // A failing script only prints a warning here. Callers check that the returned bytes are not
    // empty, which is where the test stops.
    if (result.exitCode != 0)
        qWarning("%s", result.err.constData());
    return TestSupport::readFile(path);
}

// A package whose collection entry holds notes with the given fields texts, in id order.
const char kNotesDeck[] = R"(
def collection(rows):
    fd, db = tempfile.mkstemp(suffix='.db'); os.close(fd); os.remove(db)
    c = sqlite3.connect(db)
    c.execute('CREATE TABLE notes (id integer primary key, flds text)')
    c.executemany('INSERT INTO notes VALUES (?, ?)', rows)
    c.commit(); c.close()
    data = open(db, 'rb').read(); os.remove(db)
    return data
)";

// Each question as one line: text | answers | right positions | explanation.
QStringList shapes(const ConverterQuiz &quiz)
{
    // The time limit is left out, as it does not survive the trip through a package. The example
    // question gives "What is 2 + 2? | 3 / 4 / 5 | 1 | Basic sums"; an empty explanation still
    // leaves the last separator.
    QStringList lines;
    for (const ConverterQuestion &q : quiz.questions) {
        QStringList correct;
        for (const qint64 c : q.correct)
            correct.append(QString::number(c));
        lines.append(QStringList{q.text, q.answers.join(QStringLiteral(" / ")), correct.join(u','), q.explanation}
                         .join(QStringLiteral(" | ")));
    }
    return lines;
}

// A teacher's quiz of every kind, placed by the maker ("order") against the order of its keys.
LumoretData everyKind()
{
    // Sets only what all the kinds have in common. The answer fields differ by kind and are filled
    // in afterwards.
    const auto make = [](const QString &type, const QString &prompt, qint64 order) {
        Question q;
        q.type = QStringList{type};
        q.prompts = QStringList{prompt};
        q.order = order;
        return q;
    };
    // The right option contains a comma itself and goes through ChoiceOptions::stored, while the
    // wrong options are given as one string with a comma in it. The pair shows whether commas
    // inside and between options are told apart.
    Question capital = make(QStringLiteral("2choice"), QStringLiteral("Capital of the USA?"), 0);
    capital.checkanswers = QStringList{ChoiceOptions::stored(QStringLiteral("Washington, D.C."))};
    capital.wronganswers = QStringList{QStringLiteral("New York, Boston")};
    // Two right answers, listed as 4 then 2, so a question with several right positions takes part
    // in the round trip.
    Question even = make(QStringLiteral("2choice"), QStringLiteral("Which are even?"), 1);
    even.checkanswers = QStringList{QStringLiteral("4"), QStringLiteral("2")};
    even.wronganswers = QStringList{QStringLiteral("3, 5")};
    Question typed = make(QStringLiteral("typed"), QStringLiteral("Largest planet?"), 2);
    typed.answers = QStringList{QStringLiteral("Jupiter")};
    // A gap question has no prompt. Its text comes from the parts before and after the gap.
    Question blank = make(QStringLiteral("blank"), QString(), 3);
    blank.start = QStringList{QStringLiteral("The sun is a")};
    blank.blank = QStringList{QStringLiteral("star")};
    blank.end = QStringList{QStringLiteral("of the Milky Way.")};
    // The answer has several lines and a "<", so it needs both line breaks and escaping to come
    // through a card field whole.
    Question code = make(QStringLiteral("html"), QStringLiteral("Print the smaller of a and b"), 4);
    code.refrence = QStringList{QStringLiteral("if a < b:\nprint(a)\nelse:\nprint(b)")};
    Question explain = make(QStringLiteral("explain"), QStringLiteral("Why is the sky blue?"), 5);
    explain.answers = QStringList{QStringLiteral("Air scatters blue light more than red & yellow")};
    Question water = make(QStringLiteral("typed"), QStringLiteral("H2O is called?"), 6);
    water.answers = QStringList{QStringLiteral("water")};
    LumoretData data;
    // The keys run from z down to t while order runs from 0 to 6, so reading the questions by key
    // would give exactly the reverse of the wanted order.
    data.questions = {{QStringLiteral("z capital"), capital}, {QStringLiteral("y even"), even},
                      {QStringLiteral("x planet"), typed},   {QStringLiteral("w sun"), blank},
                      {QStringLiteral("v code"), code},      {QStringLiteral("u sky"), explain},
                      {QStringLiteral("t water"), water}};
    return data;
}

// The package with the given SQL run on its collection by python3's sqlite3, as another tool would change it.
QByteArray changedPackage(const QByteArray &package, const QString &sql)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.apkg"));
    const QString out = dir.filePath(QStringLiteral("out.apkg"));
    // An empty result stands for failure, and the caller checks for it before importing.
    if (!TestSupport::writeFile(in, package))
        return {};
    // The collection is unpacked to a temporary file, changed, and packed again under the same
    // entry name with an empty media map. executescript is needed rather than execute because the
    // SQL may hold several statements, as in the row that adds both a note and its card.
    const auto result = TestSupport::runPython(QStringLiteral(R"(
import sqlite3, sys, zipfile, os, tempfile
fd, db = tempfile.mkstemp(suffix='.db'); os.close(fd)
open(db, 'wb').write(zipfile.ZipFile(sys.argv[1]).read('collection.anki2'))
c = sqlite3.connect(db); c.executescript(sys.argv[3]); c.commit(); c.close()
z = zipfile.ZipFile(sys.argv[2], 'w'); z.writestr('collection.anki2', open(db, 'rb').read()); z.writestr('media', '{}')
z.close(); os.remove(db)
)"), {in, out, sql});
    if (result.exitCode != 0)
        qWarning("%s", result.err.constData());
    return TestSupport::readFile(out);
}

// Hidden files count as leftovers too. A root folder that does not exist also passes, since QDir
// lists nothing for it.
bool workFolderEmpty()
{
    return QDir(WorkFolder::root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table of rows for the slot of the same name, which then runs once
// per row.
class TestAnki : public QObject
{
    Q_OBJECT

private slots:
    void packageJudgedByPythonAndUnzip();
    void awkwardTextsSurviveTheExport();
    void lineBreaksAndTabsSurvive();
    void writtenPackageReadsBack();
    void quizOfEveryKindComesBack();
    void otherDecksKeepTheFlashcardRule_data();
    void otherDecksKeepTheFlashcardRule();
    void loaderOpensTheConvertersPackage();
    void pythonDeckReads();
    void ankiApkgExportDeckReads();
    void flashcardsToChoice();
    void walCollectionReads();
    void bigCollectionsRead_data();
    void bigCollectionsRead();
    void fieldsOfOddRows();
    void readErrors_data();
    void readErrors();
    void damagedCollectionFails();
    void oversizedArchiveIsAnError();
    void collectionWriteFailures();
};

// Looks at a written package only through outside tools, so a mistake shared by the converter's
// own writer and reader cannot hide here. The second question has a single answer, which takes the
// other card layout.
void TestAnki::packageJudgedByPythonAndUnzip()
{
    ConverterQuiz quiz;
    quiz.title = QStringLiteral("Tom's sums");
    quiz.questions = {example(), question(QStringLiteral("Alone"), {QStringLiteral("x")}, {0})};
    const auto written = writeApkg(quiz);
    QVERIFY_OK(written);
    QCOMPARE(written.value().notes,
             QStringList({QStringLiteral("Anki has no timers, so each question becomes a card with the options "
                                         "listed on the front.")}));
    // Checked right after the export, before anything else could use the folder: the database
    // built on the way to the bytes must be gone.
    QVERIFY(workFolderEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.apkg"));
    QVERIFY(TestSupport::writeFile(path, written.value().bytes));
    // The -Z1 switch prints bare entry names, one per line in archive order, so the comparison
    // covers the names, their order and the absence of further entries.
    const auto listing = TestSupport::run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    QCOMPARE(listing.exitCode, 0);
    QCOMPARE(listing.out, QByteArray("collection.anki2\nmedia\n"));

    // The ids depend on the moment of export, so the script prints them relative to mod, which
    // also serves as the note type's id; the deck's id is mod + 1. That gives fixed numbers to
    // compare. Looking up models[str(mod)] and decks[str(mod + 1)] already fails the script if
    // those ids are not kept.
    const char script[] = R"(
import json, sqlite3, sys, zipfile, os
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
db = os.path.join(sys.argv[2], 'c.anki2')
open(db, 'wb').write(z.read('collection.anki2'))
c = sqlite3.connect(db)
col = c.execute('SELECT ver, crt, mod, conf, models, decks, dconf, tags FROM col').fetchall()
assert len(col) == 1
ver, crt, mod, conf, models, decks, dconf, tags = col[0]
models = json.loads(models); decks = json.loads(decks); conf = json.loads(conf); dconf = json.loads(dconf)
model = models[str(mod)]
deck = decks[str(mod + 1)]
notes = c.execute('SELECT id, mid, flds, sfld, csum, typeof(sfld) FROM notes ORDER BY id').fetchall()
cards = c.execute('SELECT id, nid, did, due, queue FROM cards ORDER BY id').fetchall()
print(json.dumps({
  'integrity': c.execute('PRAGMA integrity_check').fetchone()[0],
  'ver': ver, 'dayStart': crt % 86400 == 0 and mod % 1000 == 0, 'tags': tags,
  'media': z.read('media').decode(),
  'model': model['name'], 'curModel': conf['curModel'] == str(mod), 'modelDeck': model['did'] == mod + 1,
  'fields': [f['name'] for f in model['flds']], 'deck': deck['name'], 'default': decks['1']['name'],
  'ease4': dconf['1']['rev']['ease4'], 'fuzz': dconf['1']['rev']['fuzz'],
  'latexPre': model['latexPre'],
  'notes': [[n[0] - mod, n[1] == mod, n[2], n[3], n[4], n[5]] for n in notes],
  'cards': [[k[0] - mod, k[1] == k[0], k[2] == mod + 1, k[3], k[4]] for k in cards],
}))
)";
    const auto judged = TestSupport::runPython(QString::fromLatin1(script), {path, dir.path()});
    QVERIFY2(judged.exitCode == 0, judged.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(judged.out).object();
    QCOMPARE(o.value("integrity").toString(), QStringLiteral("ok"));
    QCOMPARE(o.value("ver").toInt(), 11);
    // True only if crt falls on a whole day (a multiple of 86400) and mod on a whole thousand.
    QVERIFY(o.value("dayStart").toBool());
    QCOMPARE(o.value("tags").toString(), QStringLiteral("{}"));
    QCOMPARE(o.value("media").toString(), QStringLiteral("{}"));
    QCOMPARE(o.value("model").toString(), QStringLiteral("Lumoret Card"));
    QVERIFY(o.value("curModel").toBool());
    QVERIFY(o.value("modelDeck").toBool());
    QCOMPARE(o.value("fields").toArray(), QJsonArray({"Front", "Back"}));
    QCOMPARE(o.value("deck").toString(), QStringLiteral("Tom's sums"));
    QCOMPARE(o.value("default").toString(), QStringLiteral("Default"));
    QCOMPARE(o.value("ease4").toDouble(), 1.3);
    QCOMPARE(o.value("fuzz").toDouble(), 0.05);
    QVERIFY(o.value("latexPre").toString().startsWith(QStringLiteral("\\documentclass[12pt]{article}\n")));

    const QJsonArray notes = o.value("notes").toArray();
    QCOMPARE(notes.size(), 2);
    const QJsonArray first = notes.at(0).toArray();
    // Note ids start at mod + 10, clear of mod and mod + 1, which the note type and the deck use.
    QCOMPARE(first.at(0).toInt(), 10);
    QVERIFY(first.at(1).toBool());
    // The two fields are joined by the character 0x1F. The front lists the options under letters,
    // and the back repeats the right option with its letter, then the explanation in italics. The
    // reader recognises its own choice cards by this layout, so a change here has to be made on
    // both sides.
    QCOMPARE(first.at(2).toString(), QStringLiteral("What is 2 + 2?<br><br>A. 3<br>B. 4<br>C. 5\u001F"
                                                    "B. 4<br><br><i>Basic sums</i>"));
    // The sort field holds the front as plain text: each <br> has become a line break and no
    // markup is left.
    QCOMPARE(first.at(3).toString(), QStringLiteral("What is 2 + 2?\n\nA. 3\nB. 4\nC. 5"));
    // The value is above 2147483647, the largest signed 32-bit number, so it has to be read with
    // toInteger and not toInt.
    QCOMPARE(first.at(4).toInteger(), qint64(2923003014));
    QCOMPARE(first.at(5).toString(), QStringLiteral("text"));
    // A single answer: no option lines, the bare answer on the back.
    QCOMPARE(notes.at(1).toArray().at(2).toString(), QStringLiteral("Alone\u001Fx"));

    const QJsonArray cards = o.value("cards").toArray();
    QCOMPARE(cards.size(), 2);
    // The second card has the id of its note (mod + 11), lies in the quiz's deck, is second in
    // line and has queue 0. The due numbers count from 1.
    QCOMPARE(cards.at(1).toArray(), QJsonArray({11, true, true, 2, 0}));
}

void TestAnki::awkwardTextsSurviveTheExport()
{
    // Quotes, a NUL and markup go in as bound values: stored exactly, nothing breaks the statement.
    ConverterQuiz quiz;
    // The title ends up inside the JSON of the decks column, while the question texts go into the
    // notes table, so both routes into the database meet a quote.
    quiz.title = QStringLiteral("It's '); DROP TABLE notes; --");
    // The NUL is joined in as a QChar because text handled as a C string would end at it. If any
    // step did so, only "a" would be left of the answer.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    quiz.questions = {question(QStringLiteral("Say \"hi\"\nit's <b>"), {QStringLiteral("x'y"), nul}, {1})};
    const auto written = writeApkg(quiz);
    QVERIFY_OK(written);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.apkg"));
    QVERIFY(TestSupport::writeFile(path, written.value().bytes));
    const char script[] = R"(
import json, sqlite3, sys, zipfile, os
db = os.path.join(sys.argv[2], 'c.anki2')
open(db, 'wb').write(zipfile.ZipFile(sys.argv[1]).read('collection.anki2'))
c = sqlite3.connect(db)
decks = json.loads(c.execute('SELECT decks FROM col').fetchone()[0])
print(json.dumps({'decks': sorted(d['name'] for d in decks.values()),
                  'flds': c.execute('SELECT flds FROM notes').fetchone()[0],
                  'count': c.execute('SELECT count(*) FROM notes').fetchone()[0]}))
)";
    const auto judged = TestSupport::runPython(QString::fromLatin1(script), {path, dir.path()});
    QVERIFY2(judged.exitCode == 0, judged.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(judged.out).object();
    // The names are sorted by the script, so "Default" comes before "It's…" whatever the order in
    // the JSON.
    QCOMPARE(o.value("decks").toArray(), QJsonArray({"Default", quiz.title}));
    // One row also shows that the table named in the title's SQL is still there.
    QCOMPARE(o.value("count").toInt(), 1);
    // Double quotes and angle brackets become entities, the line break becomes <br>, and the
    // apostrophe and the NUL stay as they are. The NUL appears twice, in option B on the front and
    // in the answer on the back.
    QCOMPARE(o.value("flds").toString(),
             QStringLiteral("Say &quot;hi&quot;<br>it's &lt;b&gt;<br><br>A. x'y<br>B. ") + nul
                 + QStringLiteral("\u001FB. ") + nul);
}

// Line breaks go in as <br>, tabs as spans that keep them: Anki shows both, and the package reads back
// to the same texts.
void TestAnki::lineBreaksAndTabsSurvive()
{
    ConverterQuiz quiz;
    // The first question has two right answers, so its back has two option lines, one of which
    // itself contains a line break. Its explanation uses a carriage return with the line feed.
    quiz.questions = {
        question(QStringLiteral("Line one\nLine two\tafter a tab"),
                 {QStringLiteral("Answer on\ntwo lines"), QStringLiteral("a\tb"), QStringLiteral("plain")}, {0, 1},
                 QStringLiteral("Why:\r\nbecause")),
        question(QStringLiteral("Flashcard"), {QStringLiteral("Back one\nBack two")}, {0}),
    };
    const auto written = writeApkg(quiz);
    QVERIFY_OK(written);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.apkg"));
    QVERIFY(TestSupport::writeFile(path, written.value().bytes));
    const char script[] = R"(
import json, sqlite3, sys, zipfile, os
db = os.path.join(sys.argv[2], 'c.anki2')
open(db, 'wb').write(zipfile.ZipFile(sys.argv[1]).read('collection.anki2'))
c = sqlite3.connect(db)
print(json.dumps([r[0] for r in c.execute('SELECT flds FROM notes ORDER BY id')]))
)";
    const auto judged = TestSupport::runPython(QString::fromLatin1(script), {path, dir.path()});
    QVERIFY2(judged.exitCode == 0, judged.err.constData());
    // A bare tab in HTML is shown as a space, so it is written as an entity inside a span that
    // preserves white space.
    const QString tab = QStringLiteral("<span style=\"white-space:pre\">&#9;</span>");
    const QString front = "Line one<br>Line two" + tab + "after a tab<br><br>A. Answer on<br>two lines<br>B. a" + tab
                          + "b<br>C. plain";
    // The carriage return and line feed give one <br>, not two. The explanation is set apart from
    // the right options by an empty line.
    const QString back = "A. Answer on<br>two lines<br>B. a" + tab + "b<br><br><i>Why:<br>because</i>";
    QCOMPARE(QJsonDocument::fromJson(judged.out).array(),
             QJsonArray({QString(front + QChar(0x1f) + back), QStringLiteral("Flashcard\u001FBack one<br>Back two")}));

    // Conversion to choices is off so that the second card's single answer is compared as written.
    const auto read = readAnki(written.value().bytes, QStringLiteral("Deck"), options(false));
    QVERIFY_OK(read);
    const auto &qs = read.value().quiz.questions;
    QCOMPARE(qs.size(), 2);
    QCOMPARE(qs.at(0).text, quiz.questions.at(0).text);
    QCOMPARE(qs.at(0).answers, quiz.questions.at(0).answers);
    QCOMPARE(qs.at(0).correct, QList<qint64>({0, 1}));
    // Compared with a literal and not with the original, because the carriage return is not
    // restored: "\r\n" was exported and "\n" comes back.
    QCOMPARE(qs.at(0).explanation, QStringLiteral("Why:\nbecause"));
    QCOMPARE(qs.at(1).text, QStringLiteral("Flashcard"));
    QCOMPARE(qs.at(1).answers, quiz.questions.at(1).answers);
}

// Covers what a round trip does not keep, next to what it does: the time limit, the order of right
// answers, positions beyond the last answer, and the letter of a ninth option.
void TestAnki::writtenPackageReadsBack()
{
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine.append(QStringLiteral("opt %1").arg(i));
    ConverterQuiz quiz;
    // With no title in the quiz, the title checked below can only come from the name handed to the
    // import.
    quiz.title = QString();
    // The second question gives its right positions out of order, and 9 lies beyond its three
    // answers, so {2, 0, 9} has to come back as {0, 2}.
    quiz.questions = {
        example(),
        question(QStringLiteral("Both & more"), {QStringLiteral("<a>"), QStringLiteral("b"), QStringLiteral("c")},
                 {2, 0, 9}),
        question(QStringLiteral("Ninth"), nine, {8}),
        question(QStringLiteral("Single"), {QStringLiteral("only")}, {0}),
    };
    // The whole road through the converter's export and import entries.
    const auto written = exportQuiz(quiz, ConverterFormat::anki);
    QVERIFY(written.ok());
    const auto read = importQuiz(written.value().bytes, ConverterFormat::anki, QStringLiteral("Deck"), options(true));
    QVERIFY_OK(read);
    QVERIFY(workFolderEmpty());
    const auto &qs = read.value().quiz.questions;
    QCOMPARE(read.value().quiz.title, QStringLiteral("Deck"));
    QCOMPARE(qs.size(), 4);

    QCOMPARE(qs.at(0).text, example().text);
    QCOMPARE(qs.at(0).answers, example().answers);
    QCOMPARE(qs.at(0).correct, QList<qint64>({1}));
    QCOMPARE(qs.at(0).explanation, QStringLiteral("Basic sums"));
    QCOMPARE(qs.at(0).timeLimit, 17);
    // Correct answers come back ascending; a position naming no answer was never written.
    QCOMPARE(qs.at(1).text, QStringLiteral("Both & more"));
    QCOMPARE(qs.at(1).answers.at(0), QStringLiteral("<a>"));
    QCOMPARE(qs.at(1).correct, QList<qint64>({0, 2}));
    // The eighth and ninth options both carry H; the H line names the eighth.
    QCOMPARE(qs.at(2).answers.size(), 9);
    QCOMPARE(qs.at(2).correct, QList<qint64>({7}));
    // The single-answer question comes back as it was: the deck is the converter's own.
    QCOMPARE(qs.at(3).answers, QStringList({QStringLiteral("only")}));
    QCOMPARE(qs.at(3).correct, QList<qint64>({0}));
    QVERIFY(read.value().notes.isEmpty());

    // Card recognition on its own: option letters must be capitals followed by ". ".
    QVERIFY(!parseExportedAnkiCard(QStringLiteral("Q\nA. x\nb. y"), QStringLiteral("A. x"), 20));
    // The front is well formed here, but the back names option C while the front stops at B.
    QVERIFY(!parseExportedAnkiCard(QStringLiteral("Q\nA. x\nB. y"), QStringLiteral("C. z"), 20));
}

// Takes a library quiz through the converter's own question form, into a package and out again.
// The one-answer questions matter most: with conversion switched on they would become choices if
// the deck were not recognised as the converter's own.
void TestAnki::quizOfEveryKindComesBack()
{
    const auto imported = fromQuizData(everyKind(), QStringLiteral("Kinds"), QString());
    QVERIFY_OK(imported);
    ConverterQuiz quiz = imported->quiz;
    // A one-answer question with an explanation, a pairing that none of the library questions sets
    // here.
    quiz.questions.append(question(QStringLiteral("Water boils at?"), {QStringLiteral("100 \u00b0C")}, {0},
                                   QStringLiteral("At sea level")));
    quiz.questions.append(example());
    // Taken before the export, so it describes the quiz that went in and not something already
    // changed by the trip.
    const QStringList expected = shapes(quiz);
    // The gap is drawn as five underscores between the start and end texts, and its word becomes
    // the only answer, at position 0. The question is at index 3 because its order is 3, although
    // its key sorts elsewhere.
    QCOMPARE(expected.at(3), QStringLiteral("The sun is a _____ of the Milky Way. | star | 0 | "));

    const auto written = exportQuiz(quiz, ConverterFormat::anki);
    QVERIFY_OK(written);
    // Each import gives the quiz back as it was, in its order; none of its one-answer questions turns into
    // a choice between other cards' answers.
    for (int round = 0; round < 2; ++round) {
        const auto read = importQuiz(written->bytes, ConverterFormat::anki, QStringLiteral("Kinds"), options(true));
        QVERIFY_OK(read);
        QCOMPARE(shapes(read->quiz), expected);
        // No notes at all: the remark about picked wrong answers would be the sign that the
        // flashcard rule had been applied.
        QVERIFY(read->notes.isEmpty());
        for (const ConverterQuestion &q : read->quiz.questions)
            QCOMPARE(q.timeLimit, 17);
    }
}

// Each row makes one change after which the package no longer counts as the converter's own. The
// test's quiz has four cards with due numbers 1 to 4, and the SQL relies on those numbers.
void TestAnki::otherDecksKeepTheFlashcardRule_data()
{
    QTest::addColumn<QString>("sql");
    // The quotes are part of the searched text, so only a JSON string that is exactly this name is
    // replaced.
    QTest::newRow("the note type renamed")
        << "UPDATE col SET models = replace(models, '\"Lumoret Card\"', '\"Basic\"')";
    QTest::newRow("a field renamed") << "UPDATE col SET models = replace(models, '\"Back\"', '\"Answer\"')";
    // Number 2 is the choice card, so even a studied card that is recognised by its own layout
    // changes how the flashcards around it are treated.
    QTest::newRow("a card studied") << "UPDATE cards SET due = 20480, queue = 2, type = 2 WHERE due = 2";
    // Turns 1, 2, 3, 4 into 4, 3, 2, 1. The numbers are still complete and distinct; only their
    // match with the order of the notes is lost.
    QTest::newRow("the cards repositioned") << "UPDATE cards SET due = 5 - due";
    // Copies the last note and its card under ids raised by 100, with 7 as the note type and a
    // changed guid. The new card takes the next due number, 5, so the numbering itself has no gap
    // and the foreign type is what sets the deck apart.
    QTest::newRow("a note of another type added")
        << "INSERT INTO notes SELECT id + 100, guid || 'x', 7, mod, usn, tags, 'Extra' || char(31) || 'more', "
           "'Extra', csum, flags, data FROM notes WHERE id = (SELECT max(id) FROM notes);"
           "INSERT INTO cards SELECT id + 100, nid + 100, did, ord, mod, usn, type, queue, due + 1, ivl, factor, "
           "reps, lapses, left, odue, odid, flags, data FROM cards WHERE id = (SELECT max(id) FROM cards)";
    // Removes the last card only. The remaining due numbers, 1 to 3, run on without a gap, while
    // the fourth note stays in the table.
    QTest::newRow("a note without its card") << "DELETE FROM cards WHERE due = 4";
}

// The counterpart of quizOfEveryKindComesBack: once a package has been altered, its one-answer
// cards are flashcards like those of any other deck and get wrong answers from their neighbours.
void TestAnki::otherDecksKeepTheFlashcardRule()
{
    QFETCH(QString, sql);
    ConverterQuiz quiz;
    quiz.questions = {question(QStringLiteral("Largest planet?"), {QStringLiteral("Jupiter")}, {0}), example(),
                      question(QStringLiteral("Red planet?"), {QStringLiteral("Mars")}, {0}),
                      question(QStringLiteral("Ringed planet?"), {QStringLiteral("Saturn")}, {0})};
    const auto written = exportQuiz(quiz, ConverterFormat::anki);
    QVERIFY_OK(written);
    const QByteArray package = changedPackage(written->bytes, sql);
    QVERIFY(!package.isEmpty());
    const auto read = importQuiz(package, ConverterFormat::anki, QStringLiteral("Planets"), options(true));
    QVERIFY_OK(read);
    // The choice card comes first, the flashcards after it, each a choice among the other cards' backs.
    const QList<ConverterQuestion> &qs = read->quiz.questions;
    // The choice card was written second. It comes first here because recognised cards are placed
    // before the flashcards.
    QCOMPARE(qs.first().text, example().text);
    QCOMPARE(qs.first().answers, example().answers);
    // The flashcards follow the notes and not the due numbers, so this order also holds for the
    // row that turns the due numbers round.
    QCOMPARE(qs.at(1).text, QStringLiteral("Largest planet?"));
    QCOMPARE(qs.at(2).text, QStringLiteral("Red planet?"));
    // Runs to the actual size because the row that adds a note yields one question more than the
    // others.
    for (qsizetype i = 1; i < qs.size(); ++i) {
        QVERIFY2(qs.at(i).answers.size() > 1, qPrintable(qs.at(i).text));
        QCOMPARE(qs.at(i).correct.size(), 1);
    }
    // The options are in no fixed order, so the right one has to be looked up through its
    // position.
    QCOMPARE(qs.at(1).answers.at(qs.at(1).correct.first()), QStringLiteral("Jupiter"));
    QVERIFY(read->notes.first().startsWith(QStringLiteral("Wrong answers for ")));
}

void TestAnki::loaderOpensTheConvertersPackage()
{
    // A package the converter wrote, opened from the library: the questions it was made from, in order.
    ConverterQuiz quiz;
    // A comma inside the right option, two right answers, a one-word answer and an answer of
    // several lines: each could be split or lost when turned into the library's own question form.
    quiz.questions = {
        question(QStringLiteral("Capital of the USA?"),
                 {QStringLiteral("New York"), QStringLiteral("Washington, D.C."), QStringLiteral("Boston")}, {1}),
        question(QStringLiteral("Which are even?"),
                 {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("2")}, {1, 3}),
        question(QStringLiteral("Largest planet?"), {QStringLiteral("Jupiter")}, {0}),
        question(QStringLiteral("Print the smaller"), {QStringLiteral("if a < b:\nprint(a)")}, {0}),
    };
    const auto written = exportQuiz(quiz, ConverterFormat::anki);
    QVERIFY_OK(written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Own.apkg"));
    QVERIFY(TestSupport::writeFile(path, written->bytes));
    const auto loaded = QuizFileLoader::load(path);
    QVERIFY_OK(loaded);
    // Removed before the comparisons, because a failing one leaves the function at once and would
    // leave the folder behind for tests that expect none. The loaded questions are used from
    // memory after this.
    WorkFolder::removeFolder(loaded->workFolder);

    // The played order is compared, not the order of the keys, as that is what has to match the
    // exported quiz.
    const PlayList played = playOrder(loaded->data);
    QCOMPARE(played.size(), 4);
    const auto accepts = [](const Question &q, const QString &answer) {
        return AnswerChecker::matches(answer, AnswerChecker::acceptedAnswers(q));
    };
    // Takes a copy, sorts it and returns it, so that options are compared as a set whatever order
    // the loader keeps them in.
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    const Question &capital = played.at(0).second;
    QCOMPARE(capital.type, QStringList{QStringLiteral("2choice")});
    QCOMPARE(capital.prompts, QStringList{QStringLiteral("Capital of the USA?")});
    QCOMPARE(sorted(ChoiceOptions::all(capital)), sorted(quiz.questions.at(0).answers));
    QVERIFY(accepts(capital, QStringLiteral("Washington, D.C.")));
    QVERIFY(!accepts(capital, QStringLiteral("Boston")));
    const Question &even = played.at(1).second;
    QCOMPARE(sorted(ChoiceOptions::all(even)), sorted(quiz.questions.at(1).answers));
    // Either right answer is accepted on its own; they need not be given together.
    QVERIFY(accepts(even, QStringLiteral("4")));
    QVERIFY(accepts(even, QStringLiteral("2")));
    QVERIFY(!accepts(even, QStringLiteral("3")));
    // The questions with a single answer load as typed ones. They are not given wrong options from
    // each other.
    for (int i : {2, 3}) {
        const Question &typed = played.at(i).second;
        QCOMPARE(typed.type, QStringList{QStringLiteral("typed")});
        QCOMPARE(typed.prompts, QStringList{quiz.questions.at(i).text});
        QCOMPARE(typed.answers, quiz.questions.at(i).answers);
    }

    // The whole-library quiz reads the same questions.
    const auto library = QuizFileLoader::questionsFromAnkiPackage(path);
    QVERIFY_OK(library);
    // Compares the whole containers, keys included, so both ways of loading have to name and fill
    // the questions alike.
    QCOMPARE(*library, loaded->data.questions);
}

// A hand-made deck with both collection entries, of which only the newer, collection.anki21, may
// be read. Of its nine notes four are usable: 4 as a choice card, and 1, 3 and 5 as flashcards.
// Notes 2 and 8 are cloze cards, 6 has a back without text, 7 has no second field, and 9 is null.
void TestAnki::pythonDeckReads()
{
    const QByteArray package = pythonPackage(QString::fromLatin1(kNotesDeck) + QStringLiteral(R"(
sep = '\x1f'
rows = [
  (1, 'Capital of Peru' + sep + 'Lima'),
  (2, '{{c1::Paris}} is in France' + sep + ''),
  (3, 'Pick' + sep + '<img src="a.png">Cat'),
  (4, 'What is 2 + 2?<br><br>A. 3<br>B. 4<br>C. 5' + sep + 'B. 4<br><br><i>Basic sums</i>'),
  (5, 'Hear [sound:x.mp3]' + sep + '<b>Bird</b>'),
  (6, 'Gone' + sep + '<div></div>'),
  (7, 'one field only'),
  (8, '{{c2::Rome}}' + sep + 'x'),
  (9, None),
]
z = zipfile.ZipFile(out, 'w')
z.writestr('collection.anki2', collection([(1, 'Decoy' + sep + 'not read')]))
z.writestr('collection.anki21', collection(rows))
z.close()
)"));
    QVERIFY(!package.isEmpty());
    const auto read = readAnki(package, QStringLiteral("Peru"), options(false));
    QVERIFY_OK(read);
    const auto &qs = read.value().quiz.questions;
    QCOMPARE(qs.size(), 4);
    // Recognised cards first, then the flashcards in note order.
    QCOMPARE(qs.at(0).text, QStringLiteral("What is 2 + 2?"));
    QCOMPARE(qs.at(1).text, QStringLiteral("Capital of Peru"));
    QCOMPARE(qs.at(1).answers, QStringList({QStringLiteral("Lima")}));
    // The image tag is dropped and the text after it kept, so the note is still usable.
    QCOMPARE(qs.at(2).text, QStringLiteral("Pick"));
    QCOMPARE(qs.at(2).answers, QStringList({QStringLiteral("Cat")}));
    QCOMPARE(qs.at(3).text, QStringLiteral("Hear")); // the sound goes, with the media note
    QCOMPARE(qs.at(3).answers, QStringList({QStringLiteral("Bird")}));
    for (const ConverterQuestion &q : qs)
        QCOMPARE(q.timeLimit, 17);
    // The cloze count is 2 although note 2 also has an empty back: it is counted as cloze and not
    // passed over silently like note 6. The remark about media appears once for the image and the
    // sound together.
    QCOMPARE(read.value().notes,
             QStringList({QStringLiteral("Flashcards have one answer each; Kahoot and Blooket need at least 2."),
                          QStringLiteral("2 cloze cards were skipped."),
                          QStringLiteral("Images and audio on cards aren't imported.")}));
    QVERIFY(workFolderEmpty());
}

// Reads a deck made by a different writer, so the reader is not tested only against packages from
// the tests' own scripts.
void TestAnki::ankiApkgExportDeckReads()
{
    // Written by the npm package anki-apkg-export (the script beside the file).
    const QByteArray package = TestSupport::readFile(qEnvironmentVariable("LUMORET_SOURCE_DIR")
                                                     + QStringLiteral("/tests/common/anki-apkg-export/deck.apkg"));
    // LUMORET_SOURCE_DIR has to point at the source tree. Without it the path leads nowhere and
    // the test stops here.
    QVERIFY(!package.isEmpty());
    const auto read = importQuiz(package, ConverterFormat::anki, QStringLiteral("Tools"), options(false));
    QVERIFY_OK(read);
    // Each card is flattened to its text followed by its answers, so one comparison covers the
    // number of cards, their order and their contents.
    QList<QStringList> cards;
    for (const ConverterQuestion &q : read.value().quiz.questions)
        cards.append(QStringList{q.text} + q.answers);
    const QList<QStringList> expected{
        {QStringLiteral("Primary colours of light:\nRed\nGreen\nBlue"), QStringLiteral("All three")},
        {QStringLiteral("Caf\u00e9 price \u20ac3 \u2014 fair?"), QStringLiteral("Yes, fair")},
        {QStringLiteral("Listen:"), QStringLiteral("A bird\nsinging")},
        {QStringLiteral("Element\nSymbol\nIron\nFe"), QStringLiteral("Fe<26>")},
        {QStringLiteral("Line one\nLine two\nLine three"), QStringLiteral("Back one\nBack two\nBack three")},
        {QStringLiteral("Tab\tinside"), QStringLiteral("x\ty")},
    };
    QCOMPARE(cards, expected);
    QCOMPARE(read.value().notes,
             QStringList({QStringLiteral("Flashcards have one answer each; Kahoot and Blooket need at least 2."),
                          QStringLiteral("Images and audio on cards aren't imported.")}));
    QVERIFY(workFolderEmpty());
}

void TestAnki::walCollectionReads()
{
    // A collection last written in WAL mode still says so in its header, though a package carries no log.
    const QByteArray package = pythonPackage(QStringLiteral(R"(
fd, db = tempfile.mkstemp(suffix='.db'); os.close(fd); os.remove(db)
c = sqlite3.connect(db)
c.execute('PRAGMA journal_mode=WAL')
c.execute('CREATE TABLE notes (id integer primary key, flds text)')
c.executemany('INSERT INTO notes VALUES (?, ?)', [(2, 'Second\x1fTwo'), (1, 'First\x1fOne')])
c.commit(); c.close()
data = open(db, 'rb').read(); os.remove(db)
assert data[18] == 2 and data[19] == 2
z = zipfile.ZipFile(out, 'w'); z.writestr('collection.anki2', data); z.close()
)"));
    // Closing the last connection moved the log into the main file, so the bytes are complete
    // without it. The script's assert on bytes 18 and 19 makes sure that the header really still
    // names WAL mode.
    QVERIFY(!package.isEmpty());
    const auto read = readAnki(package, QStringLiteral("d"), options(false));
    QVERIFY_OK(read);
    const auto &qs = read.value().quiz.questions;
    QCOMPARE(qs.size(), 2);
    // Note 2 was inserted before note 1, so this shows that the notes come in id order.
    QCOMPARE(qs.at(0).text, QStringLiteral("First"));
    QCOMPARE(qs.at(1).answers, QStringList({QStringLiteral("Two")}));
}

void TestAnki::bigCollectionsRead_data()
{
    QTest::addColumn<int>("padMiB");
    // Past 16 MiB a collection small against its budget is read in memory, a larger one from a file: both
    // in WAL mode, whose header the in-memory read has to mend.
    QTest::newRow("20 MiB, in memory") << 20;
    QTest::newRow("40 MiB, from a file") << 40;
}

void TestAnki::bigCollectionsRead()
{
    QFETCH(int, padMiB);
    // The size comes from a blob of zeros in a table of its own, which compresses to very little
    // and leaves the notes small. The number is put in twice, once for the blob and once for the
    // assert that the database really is larger than that.
    const QByteArray package = pythonPackage(QStringLiteral(R"(
fd, db = tempfile.mkstemp(suffix='.db'); os.close(fd); os.remove(db)
c = sqlite3.connect(db)
c.execute('PRAGMA journal_mode=WAL')
c.execute('CREATE TABLE notes (id integer primary key, flds text)')
c.execute('CREATE TABLE pad (b blob)')
c.execute('INSERT INTO pad VALUES (zeroblob(%1 << 20))')
c.executemany('INSERT INTO notes VALUES (?, ?)', [(2, 'Second\x1f<b>Two</b>'), (1, 'First\x1fOne')])
c.commit(); c.close()
data = open(db, 'rb').read(); os.remove(db)
assert data[18] == 2 and len(data) > (%1 << 20)
z = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); z.writestr('collection.anki2', data); z.close()
)").arg(padMiB));
    QVERIFY(!package.isEmpty());
    const auto read = readAnki(package, QStringLiteral("d"), options(false));
    QVERIFY_OK(read);
    const auto &qs = read.value().quiz.questions;
    QCOMPARE(qs.size(), 2);
    QCOMPARE(qs.at(0).text, QStringLiteral("First"));
    QCOMPARE(qs.at(1).answers, QStringList({QStringLiteral("Two")}));
    // Matters most for the larger row, where the collection is read from a file that has to be
    // removed afterwards.
    QVERIFY(workFolderEmpty());
}

void TestAnki::fieldsOfOddRows()
{
    // Multi-byte characters at the separators, a trailing empty field, and a row that is not UTF-8 at all.
    const QByteArray package = pythonPackage(QString::fromLatin1(kNotesDeck) + QStringLiteral(R"(
rows = [(1, '\u00e9\x1f\u4e2d\x1f'), (2, b'caf\xe9\x1fback'), (3, '\x1fno front')]
z = zipfile.ZipFile(out, 'w'); z.writestr('collection.anki2', collection(rows)); z.close()
)"));
    QVERIFY(!package.isEmpty());
    const auto read = readAnki(package, QStringLiteral("d"), options(false));
    QVERIFY_OK(read);
    const auto &qs = read.value().quiz.questions;
    // Three rows but two questions: the third has an empty front and is passed over.
    QCOMPARE(qs.size(), 2);
    QCOMPARE(qs.at(0).text, QStringLiteral("\u00e9"));
    // The field after the second separator is empty and does not become another answer.
    QCOMPARE(qs.at(0).answers, QStringList({QStringLiteral("\u4e2d")}));
    // The byte 0xE9 would open a three-byte character in UTF-8. It has to become one replacement
    // character without swallowing the separator after it, or the back would be lost.
    QCOMPARE(qs.at(1).text, QStringLiteral("caf\uFFFD"));
    QCOMPARE(qs.at(1).answers, QStringList({QStringLiteral("back")}));
}

// Covers the random choice of wrong answers: how many there are, that none repeats or equals the
// right one, that a very long back is never offered, and what happens when there are no other
// cards.
void TestAnki::flashcardsToChoice()
{
    const QString longBack(121, QLatin1Char('L'));
    const QStringList backs = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                               QStringLiteral("four"), QStringLiteral("five"), longBack};
    QStringList rows;
    // The first arg fills both places of %1, so the first row reads (1, 'front 1' + sep + 'one').
    for (int i = 0; i < backs.size(); ++i)
        rows.append(QStringLiteral("(%1, 'front %1' + sep + '%2')").arg(i + 1).arg(backs.at(i)));
    const QByteArray package = pythonPackage(QString::fromLatin1(kNotesDeck) + QStringLiteral(R"(
sep = '\x1f'
z = zipfile.ZipFile(out, 'w')
z.writestr('collection.anki2', collection([%1]))
z.close()
)").arg(rows.join(QLatin1Char(','))));
    QVERIFY(!package.isEmpty());

    QSet<QString> offered;
    // The picks are random, so a single reading could pass by luck. The wrong answers of all
    // rounds are gathered in offered and judged after the loop.
    for (int round = 0; round < 20; ++round) {
        const auto read = readAnki(package, QStringLiteral("d"), options(true));
        QVERIFY(read.ok());
        const auto &qs = read.value().quiz.questions;
        QCOMPARE(qs.size(), 6);
        for (int i = 0; i < qs.size(); ++i) {
            const ConverterQuestion &q = qs.at(i);
            // One right answer and three borrowed ones. A card with a short back has four short
            // ones to borrow from, and the card with the long back has five, so there are enough
            // for each.
            QCOMPARE(q.answers.size(), 4);
            QCOMPARE(QSet<QString>(q.answers.begin(), q.answers.end()).size(), 4);
            QCOMPARE(q.correct.size(), 1);
            // No card here is recognised as a choice card, so question i belongs to note i + 1 and
            // to backs.at(i).
            QCOMPARE(q.answers.at(q.correct.at(0)), backs.at(i));
            for (int a = 0; a < q.answers.size(); ++a) {
                if (a != q.correct.at(0))
                    offered.insert(q.answers.at(a));
            }
        }
        // All six are counted, as the card with the long back also gets wrong answers even though
        // its own back is not lent out.
        QCOMPARE(read.value().notes,
                 QStringList({QStringLiteral("Wrong answers for 6 flashcards were picked at random from your other "
                                             "cards. Skim them before class.")}));
    }
    QVERIFY(!offered.contains(longBack));
    // All five short backs must have turned up as wrong answers. With even picks, one of them is
    // missed in a round with a chance of 1/4 four times over and 2/5 once, about 0.0016, so
    // missing it in all 20 rounds is practically impossible.
    QCOMPARE(offered.size(), 5);

    // A lone card keeps its back, a long one too, though it was never a candidate.
    const QByteArray lone = pythonPackage(QString::fromLatin1(kNotesDeck) + QStringLiteral(R"(
z = zipfile.ZipFile(out, 'w')
z.writestr('collection.anki2', collection([(1, 'front' + '\x1f' + '%1')]))
z.close()
)").arg(longBack));
    const auto read = readAnki(lone, QStringLiteral("d"), options(true));
    QVERIFY(read.ok());
    QCOMPARE(read.value().quiz.questions.size(), 1);
    // With nothing to borrow, the card stays a question with one answer even though conversion is
    // on.
    QCOMPARE(read.value().quiz.questions.at(0).answers, QStringList{longBack});
    QCOMPARE(read.value().quiz.questions.at(0).correct, QList<qint64>{0});
}

// Each row pairs the body of a script with the exact message shown to the user. The scripts have
// to succeed themselves: it is the finished package that is at fault.
void TestAnki::readErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    // Only the entry of the newest format is present. Its content is not real data, so the message
    // has to come from the entry's name.
    QTest::newRow("newest format only")
        << QStringLiteral("z = zipfile.ZipFile(out, 'w'); z.writestr('collection.anki21b', b'zstd'); z.close()")
        << QStringLiteral("This deck uses Anki's newest format. In Anki, export again and tick \u201cSupport older "
                          "Anki versions\u201d.");
    QTest::newRow("empty archive") << QStringLiteral("zipfile.ZipFile(out, 'w').close()")
                                   << QStringLiteral("No Anki collection found in this .apkg.");
    // SQLite opens a file of zero bytes as a valid empty database, so this can get as far as the
    // missing notes table.
    QTest::newRow("empty collection")
        << QStringLiteral("z = zipfile.ZipFile(out, 'w'); z.writestr('collection.anki2', b''); z.close()")
        << QStringLiteral("Couldn't read notes from this Anki deck.");
    QTest::newRow("not a database")
        << QStringLiteral("z = zipfile.ZipFile(out, 'w'); z.writestr('collection.anki2', b'hello' * 200); z.close()")
        << QStringLiteral("Couldn't read notes from this Anki deck.");
    // The table is renamed in both the CREATE and the INSERT, so the script still runs and gives a
    // sound database that merely has no notes table.
    QTest::newRow("no notes table")
        << QString::fromLatin1(kNotesDeck).replace(QStringLiteral("TABLE notes"), QStringLiteral("TABLE other"))
               .replace(QStringLiteral("INTO notes"), QStringLiteral("INTO other"))
               + QStringLiteral("z = zipfile.ZipFile(out, 'w'); z.writestr('collection.anki2', collection([])); "
                                "z.close()")
        << QStringLiteral("Couldn't read notes from this Anki deck.");
    // One note has a back that is empty once its markup is gone, the other is a cloze card. With
    // both passed over, the result is an error and not a quiz without questions.
    QTest::newRow("only unusable notes")
        << QString::fromLatin1(kNotesDeck)
               + QStringLiteral("z = zipfile.ZipFile(out, 'w'); z.writestr('collection.anki2', collection("
                                "[(1, 'front\\x1f<br>'), (2, '{{c1::x}}\\x1fy')])); z.close()")
        << QStringLiteral("No usable cards found in this deck.");
    // Sorting the rows of a recursive view would wait for ever.
    QTest::newRow("notes is an endless view")
        << QStringLiteral(R"(fd, db = tempfile.mkstemp(suffix='.db'); os.close(fd); os.remove(db)
c = sqlite3.connect(db)
c.execute("CREATE VIEW notes AS WITH RECURSIVE r(id, flds) AS (SELECT 1, 'a' || char(31) || 'b' "
          "UNION ALL SELECT id + 1, flds FROM r) SELECT id, flds FROM r")
c.commit(); c.close()
z = zipfile.ZipFile(out, 'w'); z.write(db, 'collection.anki2'); z.close(); os.remove(db)
)")
        << QStringLiteral("Couldn't read notes from this Anki deck.");
    // Small packages that would take hundreds of megabytes once read.
    const QString compressed = QStringLiteral("z = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED); "
                                              "z.writestr('collection.anki2', collection([%1])); z.close()");
    // 3,000,000 separators make 3,000,001 fields out of about 3 MB of text, so a limit on the
    // length of the text alone would not stop it.
    QTest::newRow("three million fields")
        << QString::fromLatin1(kNotesDeck) + compressed.arg(QStringLiteral("(1, 'q' + '\\x1f' * 3000000 + 'b')"))
        << QStringLiteral("This file is too large to import.");
    // 30 << 20 gives 31,457,280 characters in a single field of a single note: few pieces, but one
    // very large one.
    QTest::newRow("a 30 MB field")
        << QString::fromLatin1(kNotesDeck) + compressed.arg(QStringLiteral("(1, 'q\\x1f' + 'x' * (30 << 20))"))
        << QStringLiteral("This file is too large to import.");
    // Each note has three characters, 1.2 million in all. Here the number of rows is the burden,
    // not the size of any one of them.
    QTest::newRow("400,000 tiny notes")
        << QString::fromLatin1(kNotesDeck)
               + compressed.arg(QStringLiteral("*[(i, 'a\\x1fb') for i in range(1, 400001)]"))
        << QStringLiteral("This file is too large to import.");
}

void TestAnki::readErrors()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    const QByteArray package = pythonPackage(script);
    // Guards against a broken script: without it an empty input would give a different error and
    // blur the cause.
    QVERIFY(!package.isEmpty());
    const auto read = readAnki(package, QStringLiteral("d"), options());
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), message);
    // A failed import has to clear its temporary files just as a successful one does.
    QVERIFY(workFolderEmpty());

    const auto notZip = readAnki(QByteArray("not a zip"), QStringLiteral("d"), options());
    QVERIFY(!notZip.ok());
    // Compared with what ZipArchive::read itself reports, so the test demands that the message is
    // passed on unchanged without fixing its wording here.
    QCOMPARE(notZip.error(), ZipArchive::read(QByteArray("not a zip")).error());
}

void TestAnki::damagedCollectionFails()
{
    // The first half of the pages is intact, the rest is garbage: stepping yields rows, then fails. That must
    // not pass as a deck of half its cards.
    const QByteArray package = pythonPackage(QString::fromLatin1(kNotesDeck) + QStringLiteral(R"(
rows = [(i, 'front %d\x1f' % i + 'back ' * 200) for i in range(1, 400)]
data = collection(rows)
z = zipfile.ZipFile(out, 'w')
half = len(data) // 2 - (len(data) // 2) % 4096
z.writestr('collection.anki2', data[:half] + b'\xff' * (len(data) - half))
z.close()
)"));
    // The script rounds the half down to a multiple of 4096 so that the intact part ends at a page
    // boundary. The 399 notes of about 1,000 characters each spread over many pages, so good rows
    // come before the damage.
    QVERIFY(!package.isEmpty());
    const auto read = readAnki(package, QStringLiteral("d"), options(false));
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), QStringLiteral("Couldn't read notes from this Anki deck."));
    QVERIFY(workFolderEmpty());
}

void TestAnki::oversizedArchiveIsAnError()
{
    // More entries than the format's 16-bit count: the ZIP writer refuses, and that must not pass as a
    // package of zero bytes.
    ZipArchive::EntryList entries;
    // The largest 16-bit number is 65535, so 65536 entries are one too many. They are all empty,
    // which leaves their number as the only reason to refuse.
    for (int i = 0; i < 65536; ++i)
        entries.append({QString::number(i), QByteArray()});
    const auto archive = zipOrError(entries);
    QVERIFY(!archive.ok());
    QCOMPARE(archive.error(), QStringLiteral("This quiz is too large for an Anki package."));
    // An ordinary small archive passes, so the error above is not simply returned for every input.
    QVERIFY(zipOrError({{QStringLiteral("media"), "{}"}}).ok());
}

void TestAnki::collectionWriteFailures()
{
    ConverterQuiz quiz;
    quiz.questions = {example()};
    QTemporaryDir dir;
    // SQLite creates a missing file but not a missing folder, so opening the database fails before
    // any statement runs.
    const auto nowhere = writeAnkiCollection(quiz, dir.filePath(QStringLiteral("missing/c.anki2")), 1700000000);
    QVERIFY(!nowhere.ok());
    QCOMPARE(nowhere.error(), QStringLiteral("Couldn't create the Anki database."));

    // A statement that fails stops the write with SQLite's own message.
    const QString path = dir.filePath(QStringLiteral("c.anki2"));
    // This write has to succeed and leaves its file in place, which sets up the failure of the
    // next one.
    QVERIFY(writeAnkiCollection(quiz, path, 1700000000).ok());
    // The existing file is neither removed nor emptied, so the first table to be created is
    // already there. Callers therefore have to pass a path where no collection exists yet.
    const auto again = writeAnkiCollection(quiz, path, 1700000000);
    QVERIFY(!again.ok());
    QCOMPARE(again.error(), QStringLiteral("table col already exists"));
}

// Gives the program a main function without a window system, so the tests run where there is no
// display. The moc include has to follow because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestAnki)
#include "tst_anki.moc"
