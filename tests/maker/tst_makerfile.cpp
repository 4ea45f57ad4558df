/*
 * Exercises MakerQuizFile, which turns draft questions into quiz files and back, and checks what
 * it writes with independent readers. Small helpers build drafts and quiz files, and python3
 * re-reads saved files so that the expected JSON does not depend on the code under test. The tests
 * cover saving, loading, the round trip between them and the copies made for sharing, including
 * the messages shown when a step is refused. Many tests share one temporary folder that outlives
 * each of them, so those that check exact file names or an untouched folder make their own. A save
 * never overwrites, so saving a title again in the same folder gives a numbered name.
 */
#include "LibraryStorage.h"
#include "ChoiceOptions.h"
#include "MakerQuizFile.h"
#include "QuizDocument.h"
#include "MessageText.h"
#include "TestSupport.h"
#include "WorkFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Leaves the type alone and relies on create() starting a draft as the typed kind; a different
// default there would change most tests below.
DraftQuestion typed(const QString &prompt, const QString &answer)
{
    DraftQuestion d = DraftQuestion::create();
    d.prompt = prompt;
    d.typedAnswer = answer;
    return d;
}

// The wrong answers go in as one comma-separated string, as in "1703, 1720, 1700", while the
// correct answer is a single value whose commas belong to it.
DraftQuestion choice(const QString &prompt, const QString &correct, const QString &wrong)
{
    DraftQuestion d = DraftQuestion::create();
    d.type = DraftQuestionType::twoChoice;
    d.prompt = prompt;
    d.correctAnswer = correct;
    d.wrongAnswers = wrong;
    return d;
}

// Python's json module reads the file (refusing duplicate keys) and hands it back canonically.
QJsonObject judge(const QString &path)
{
    // The path arrives as sys.argv[1]. The hook sees each object's pairs before they become a
    // dict, which is the last moment when a repeated key can still be noticed: a plain json.load
    // would silently keep the last one.
    static const char script[] = R"(
import json, sys
def no_dupes(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        raise SystemExit("duplicate key")
    return dict(pairs)
with open(sys.argv[1], encoding="utf-8") as f:
    doc = json.load(f, object_pairs_hook=no_dupes)
print(json.dumps(doc, sort_keys=True))
)";
    // The canonical JSON comes back on standard output and is parsed into a QJsonObject, so
    // callers compare content and not layout.
    const auto r = TestSupport::runPython(QString::fromUtf8(script), {path});
    // A refused file becomes an empty object plus a warning that carries python's own error text,
    // so a comparison with expected members fails and the log says why.
    if (r.exitCode != 0) {
        qWarning() << "python3 refused" << path << r.err;
        return {};
    }
    return QJsonDocument::fromJson(r.out).object();
}

// Parses an expected value written as a literal. A typing error in the literal gives an empty
// object, which shows up as a mismatch in the comparison that uses it.
QJsonObject obj(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Gives back the path for use in loadQuiz, or a null string when the write failed, so that the
// caller's load fails too and does not read an older file of that name.
QString writeQuiz(const QTemporaryDir &dir, const QString &name, const QByteArray &json)
{
    const QString path = dir.filePath(name);
    return writeFile(path, json) ? path : QString();
}

// Reduces loaded drafts to their prompts in list order, which lets a test compare the order of a
// whole quiz in one step.
QStringList prompts(const QList<DraftQuestion> &drafts)
{
    QStringList list;
    for (const DraftQuestion &d : drafts)
        list << d.prompt;
    return list;
}

} // namespace

// Each private slot is a test, and a slot ending in _data fills the rows for the test of the same
// name. The folder m_dir lives as long as the test object, so files from one test are still there
// when the next one runs.
class TestMakerFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // QTest calls this after each test function and each data row, even a failed one. Without it,
    // a test that chose a library folder and stopped early would leave later saves pointing at a
    // deleted temporary folder.
    void cleanup() { LibraryRoot::setCustomLibraryFolder(std::nullopt); }

    // Saves one draft of each kind and compares the whole file, so a member that is missing and a
    // member that should not be there both fail. The inputs carry stray spaces and leftover fields
    // to show what the writer trims and leaves out.
    void eachKindWritesItsMembers()
    {
        DraftQuestion t = typed(QStringLiteral("  Capital of Peru? "), QStringLiteral(" Lima\n"));
        t.correctAnswer = QStringLiteral("left over from another kind"); // not written for a typed draft
        t.wrongAnswers = QStringLiteral("x, y");
        t.group = QStringLiteral("  Geography / Maps ");
        DraftQuestion c = choice(QStringLiteral("Year?"), QStringLiteral("1701"), QStringLiteral("1703, 1720, 1700"));
        c.media = QuestionMedia{QStringLiteral("audio"), QStringLiteral("mp3"), QByteArrayLiteral("AAEC")};
        // A group of spaces only counts as no group: the expected record for this question has no
        // "group" member.
        c.group = QStringLiteral("   ");
        DraftQuestion e = DraftQuestion::create();
        e.type = DraftQuestionType::explain;
        e.prompt = QStringLiteral("Why is the sky blue?");
        e.explanationAnswer = QStringLiteral("Scattering");
        DraftQuestion b = DraftQuestion::create();
        b.type = DraftQuestionType::blank;
        // A blank question has no prompt of its own in the file. Its "prompts" list is written
        // empty, and its key is made from its parts: "The sky is" and the gap give "The sky is
        // ____".
        b.prompt = QStringLiteral("ignored");
        // The space at the front here and the one after "blue" are trimmed on saving. The text
        // after the gap is never set, and is still written, as one empty entry under "end".
        b.blankStart = QStringLiteral(" The sky is");
        b.blankAnswer = QStringLiteral("blue ");
        DraftQuestion h = DraftQuestion::create();
        h.type = DraftQuestionType::html;
        h.prompt = QStringLiteral("Make a link");
        h.htmlReference = QStringLiteral("<a href='/x'>x</a>\n");

        // The title is trimmed before it is used for both the "title" member and the file name, so
        // "  Kinds " gives "Kinds".
        const auto saved = MakerQuizFile::saveQuiz(QStringLiteral("  Kinds "), {t, c, e, b, h}, m_dir.path());
        // The conditional asks for error() only when the save failed, since a good result has no
        // error to give.
        QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error()));
        QCOMPARE(saved->fileName, QStringLiteral("Kinds.lumoretn"));

        // QJsonObject comparison ignores the order of members, so this checks content only; the
        // raw bytes are checked separately below. The "order" values 0 to 4 follow the positions
        // in the list handed to saveQuiz.
        const QJsonObject expected = obj(R"({
            "title": "Kinds",
            "questions": {
              "Capital of Peru?": {"type": ["typed"], "prompts": ["Capital of Peru?"], "answers": ["Lima"],
                                   "group": "Geography / Maps", "order": 0},
              "Year?": {"type": ["2choice"], "prompts": ["Year?"], "checkanswers": ["1701"],
                        "wronganswers": ["1703, 1720, 1700"],
                        "media": {"kind": "audio", "ext": "mp3", "data": "AAEC"}, "order": 1},
              "Why is the sky blue?": {"type": ["explain"], "prompts": ["Why is the sky blue?"],
                                       "answers": ["Scattering"], "order": 2},
              "The sky is ____": {"type": ["blank"], "prompts": [], "answers": [], "checkanswers": [],
                                  "wronganswers": [], "start": ["The sky is"], "blank": ["blue"], "end": [""],
                                  "order": 3},
              "Make a link": {"type": ["html"], "prompts": ["Make a link"],
                              "refrence": ["<a href='/x'>x</a>"], "order": 4}
            }})");
        QCOMPARE(judge(saved->path), expected);

        // The platform encoder's layout: two-space indent, " : ", slashes escaped, members in record order.
        const QByteArray raw = readFile(saved->path);
        QVERIFY(raw.startsWith("{\n  \""));
        QVERIFY(raw.contains("\"title\" : \"Kinds\""));
        QVERIFY(raw.contains("\"group\" : \"Geography \\/ Maps\""));
        // The eight spaces are four levels of two: the document, "questions", the question and the
        // "type" list. Finding the choice question first gives a starting point for the searches
        // below, because earlier records use the same member names.
        const qsizetype type = raw.indexOf("\"type\" : [\n        \"2choice\"");
        QVERIFY(type > 0);
        QVERIFY(type < raw.indexOf("\"prompts\"", type));
        QVERIFY(raw.indexOf("\"checkanswers\"", type) < raw.indexOf("\"wronganswers\"", type));
        QVERIFY(raw.indexOf("\"media\"", type) < raw.indexOf("\"order\"", type));
    }

    // Shows that the number which keeps a key unique goes into the key alone. The second
    // "Capital?" gets the key "Capital? (2)"; the draft whose prompt really is "Capital? (2)" then
    // finds its key taken and becomes "Capital? (2) (2)".
    void keysAreDeduplicatedAndPromptsKept()
    {
        const QList<DraftQuestion> drafts{
            typed(QStringLiteral("Capital?"), QStringLiteral("a")), typed(QStringLiteral("Capital?"), QStringLiteral("b")),
            typed(QStringLiteral("Capital? (2)"), QStringLiteral("c")), typed(QString(), QStringLiteral("d")),
            typed(QStringLiteral("   "), QStringLiteral("e")), typed(QString(), QStringLiteral("f"))};
        // With no text before or after the gap, the key is the gap mark alone, "____".
        DraftQuestion onlyBlank = DraftQuestion::create();
        onlyBlank.type = DraftQuestionType::blank;
        onlyBlank.blankAnswer = QStringLiteral("g");
        const auto saved = MakerQuizFile::saveQuiz(QStringLiteral("Dupes"), drafts, m_dir.path());
        QVERIFY(!saved.ok()); // empty prompts: not complete, nothing is written
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("Dupes.lumoretn"))));

        // The writer itself names every draft, complete or not.
        const QString path = m_dir.filePath(QStringLiteral("dupes.json"));
        // encodedQuizData does not ask whether the drafts are complete, so the naming of empty
        // prompts can be seen here although saveQuiz refuses them.
        QVERIFY(writeFile(path, MakerQuizFile::encodedQuizData(QStringLiteral("Dupes"), drafts + QList{onlyBlank})));
        // The keys are also proved unique at this point: judge() refuses a file that repeats one,
        // while a Qt object would have merged the two.
        const QJsonObject questions = judge(path).value(u"questions").toObject();
        const QStringList expectedKeys{"Capital?", "Capital? (2)", "Capital? (2) (2)", "Question", "Question (2)",
                                       "Question (3)", "____"};
        // Both lists are sorted the same way because the object hands out its keys in its own
        // order, not in the order of the questions.
        QStringList keys = questions.keys();
        QStringList sortedExpected = expectedKeys;
        keys.sort();
        sortedExpected.sort();
        QCOMPARE(keys, sortedExpected);
        // The three checks on prompts show the text as typed: the duplicate still asks "Capital?",
        // and a draft without a prompt keeps an empty one although its key says "Question (2)".
        QCOMPARE(questions.value(u"Capital?").toObject().value(u"prompts").toArray(), QJsonArray{"Capital?"});
        QCOMPARE(questions.value(u"Capital? (2)").toObject().value(u"prompts").toArray(), QJsonArray{"Capital?"});
        QCOMPARE(questions.value(u"Capital? (2)").toObject().value(u"answers").toArray(), QJsonArray{"b"});
        QCOMPARE(questions.value(u"Capital? (2) (2)").toObject().value(u"answers").toArray(), QJsonArray{"c"});
        QCOMPARE(questions.value(u"Question (2)").toObject().value(u"prompts").toArray(), QJsonArray{""});
        // expectedKeys is in the order of the drafts, so its index is the expected "order". The
        // default of -1 keeps a missing "order" from passing as 0 for the first question.
        for (int i = 0; i < expectedKeys.size(); ++i) // orders follow the list, 0..n-1
            QCOMPARE(questions.value(expectedKeys[i]).toObject().value(u"order").toInt(-1), i);
    }

    // Each duplicate takes the next free number of its key; a real prompt that looks numbered is passed over.
    void duplicateKeys_data()
    {
        // Both columns are in question order, and the key at each position belongs to the prompt
        // at the same position.
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("equal prompts") << QStringList{"Q", "Q", "Q"} << QStringList{"Q", "Q (2)", "Q (3)"};
        // "Q (2)" is already taken when the second "Q" needs a number, so the duplicates go on
        // with 3 and 4.
        QTest::newRow("real \"Q (2)\" before duplicates")
            << QStringList{"Q (2)", "Q", "Q", "Q"} << QStringList{"Q (2)", "Q", "Q (3)", "Q (4)"};
        // Here the duplicate reaches "Q (2)" first, and the real prompt of that name gets a number
        // of its own: "Q (2) (2)". The last "Q" continues with 3, since numbers are counted per
        // key.
        QTest::newRow("real \"Q (2)\" after duplicates")
            << QStringList{"Q", "Q", "Q (2)", "Q"} << QStringList{"Q", "Q (2)", "Q (2) (2)", "Q (3)"};
        // The real "Q (3)" keeps its name, and the duplicate that would have taken 3 moves on to
        // 4.
        QTest::newRow("real \"Q (3)\" between duplicates")
            << QStringList{"Q", "Q", "Q (3)", "Q", "Q"} << QStringList{"Q", "Q (2)", "Q (3)", "Q (4)", "Q (5)"};
        // An empty prompt uses the key "Question", so it competes with a real prompt of that name,
        // which becomes "Question (2)". The third prompt is trimmed, finds that key taken and gets
        // its own suffix; the last empty prompt takes 3.
        QTest::newRow("blank prompts and their stand-in")
            << QStringList{"", "Question", " Question (2) ", ""}
            << QStringList{"Question", "Question (2)", "Question (2) (2)", "Question (3)"};
        // The maker compares keys as written.
        QTest::newRow("two spellings stay two keys")
            << QStringList{QString::fromUtf8("caf\u00e9"), QString::fromUtf8("cafe\u0301")}
            << QStringList{QString::fromUtf8("caf\u00e9"), QString::fromUtf8("cafe\u0301")};
    }

    void duplicateKeys()
    {
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, keys);
        QList<DraftQuestion> drafts;
        for (const QString &prompt : prompts)
            drafts.append(typed(prompt, QStringLiteral("a")));
        QStringList written;
        // exportData keeps the questions as an ordered list of key and record pairs, so the keys
        // can be compared in sequence without writing or parsing JSON.
        for (const ExportEntry &entry : MakerQuizFile::exportData(QStringLiteral("T"), drafts).questions)
            written.append(entry.first);
        QCOMPARE(written, keys);
    }

    // A quiz that can't be saved yet says what it lacks, on one short line, and nothing is written.
    void notReadySaysWhatIsMissing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<DraftQuestion>>("drafts");
        QTest::addColumn<QString>("message");
        const DraftQuestion complete = typed(QStringLiteral("Q?"), QStringLiteral("A"));
        // Only the text after the gap is filled in. The message asks for the text before it and
        // the answer, in that order.
        DraftQuestion emptyBlank = DraftQuestion::create();
        emptyBlank.type = DraftQuestionType::blank;
        emptyBlank.blankEnd = QStringLiteral("is the capital.");
        // A title of spaces counts as missing, just like an empty one.
        QTest::newRow("no title") << QString(" ") << QList{complete}
                                  << QString("Could not save quiz: the quiz needs a title.");
        QTest::newRow("empty quiz") << QString() << QList<DraftQuestion>()
                                    << QString("Could not save quiz: the quiz needs a title and a question.");
        QTest::newRow("no questions") << QString("T") << QList<DraftQuestion>()
                                      << QString("Could not save quiz: the quiz needs a question.");
        // Questions are numbered from 1 in messages, so the second draft is "question 2". It has
        // no prompt to quote, so the number stands alone.
        QTest::newRow("an untouched question")
            << QString("T") << QList{complete, choice(QString(), QString(), QString())}
            << QString("Could not save quiz: question 2 needs a prompt, a correct answer and wrong answers.");
        QTest::newRow("a blank without its parts")
            << QString("T") << QList{emptyBlank}
            << QString("Could not save quiz: question 1 needs the text before the blank and the answer for the "
                       "blank.");
        // Only the first incomplete question is described, and the others are counted: drafts 1, 3
        // and 4 are incomplete, so question 1 is named and "2 more" follow. The line break in the
        // prompt is shown as a backslash and an n, which keeps the message on one line.
        QTest::newRow("several incomplete")
            << QString() << QList{typed(QStringLiteral("Capital\nof Peru?"), QString()), complete,
                                  typed(QString(), QStringLiteral("x")), typed(QString(), QString())}
            << QString("Could not save quiz: the quiz needs a title; question 1 (\"Capital\\nof Peru?\") needs a "
                       "correct answer; 2 more questions are incomplete.");
        // The quoted prompt is cut to 40 characters: 39 of the 1000 letters and the ellipsis.
        QTest::newRow("a long prompt is shortened")
            << QString("T") << QList{choice(QString(1000, u'x'), QStringLiteral("A"), QString())}
            << QString("Could not save quiz: question 1 (\"" + QString(39, u'x') + QChar(0x2026)
                       + "\") needs wrong answers.");
    }

    void notReadySaysWhatIsMissing()
    {
        QFETCH(QString, title);
        QFETCH(QList<DraftQuestion>, drafts);
        QFETCH(QString, message);
        // Each row gets a fresh folder, because the check at the end needs one in which nothing
        // has been saved before.
        QTemporaryDir dir;
        const auto result = MakerQuizFile::saveQuiz(title, drafts, dir.path());
        QCOMPARE(result.code(), MakerQuizFile::SaveCode::NotReady);
        QCOMPARE(result.error(), message);
        // The limit holds even for the row with a prompt of 1000 characters, because quoted
        // prompts are shortened.
        QVERIFY(result.error().size() <= 200);
        // Hidden entries are included so that a leftover temporary file would be found too.
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Covers the step from title to file name: characters such as ":", "/", "?" and "%" become
    // "-", and a name already in use gets the next free number.
    void fileNames()
    {
        QTemporaryDir dir;
        const QList<DraftQuestion> one{typed(QStringLiteral("Q?"), QStringLiteral("A"))};
        // The three replaced characters give "Math- Unit 1-2-"; the space after the colon stays.
        auto first = MakerQuizFile::saveQuiz(QStringLiteral("Math: Unit 1/2?"), one, dir.path());
        QCOMPARE(first->fileName, QStringLiteral("Math- Unit 1-2-.lumoretn"));
        auto second = MakerQuizFile::saveQuiz(QStringLiteral("Math: Unit 1/2?"), one, dir.path());
        QCOMPARE(second->fileName, QStringLiteral("Math- Unit 1-2- 2.lumoretn")); // never replaces
        QVERIFY(!judge(first->path).isEmpty());

        // Both names are occupied before the save, so the search for a free one has to pass "Quiz"
        // and "Quiz 2" and stop at 3. The existing file is read again afterwards to show that its
        // bytes were left alone.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Quiz.lumoretn")), "keep"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Quiz 2.lumoretn")), "keep"));
        QCOMPARE(MakerQuizFile::saveQuiz(QStringLiteral(" Quiz "), one, dir.path())->fileName,
                 QStringLiteral("Quiz 3.lumoretn"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("Quiz.lumoretn"))), QByteArray("keep"));
        QCOMPARE(MakerQuizFile::saveQuiz(QStringLiteral("50% done"), one, dir.path())->fileName,
                 QStringLiteral("50- done.lumoretn"));
        QCOMPARE(MakerQuizFile::savedMessage(QStringLiteral("Quiz 3.lumoretn")),
                 QStringLiteral("Saved as Quiz 3.lumoretn. You'll find it in your Library."));
    }

    // Leaves out the folder argument, which makes saveQuiz use the library's own root, and checks
    // the result with and without a chosen folder.
    void savesIntoTheLibraryRoot()
    {
        const QList<DraftQuestion> one{typed(QStringLiteral("Q?"), QStringLiteral("A"))};
        // Without a chosen folder: the Documents library.
        auto plain = MakerQuizFile::saveQuiz(QStringLiteral("Rooted"), one);
        QVERIFY(plain.ok());
        // Compares only the folder. The file name depends on what that folder already holds, since
        // a taken name is numbered.
        QCOMPARE(QFileInfo(plain->path).absolutePath(), QFileInfo(LibraryRoot::root()).absoluteFilePath());

        // With a chosen library folder the quiz lands there, where the library will list it.
        QTemporaryDir chosen;
        // The setting is global and takes effect for the next save. cleanup() takes it back after
        // the test.
        LibraryRoot::setCustomLibraryFolder(chosen.path());
        auto custom = MakerQuizFile::saveQuiz(QStringLiteral("Rooted"), one);
        QVERIFY(custom.ok());
        QCOMPARE(custom->path, QDir(chosen.path()).filePath(QStringLiteral("Rooted.lumoretn")));
        // The scan must report the file under exactly the path the save returned, so that the two
        // can be matched as plain strings.
        QVERIFY(LibraryStorage::scan(chosen.path())->files.contains(custom->path));
    }

    void saveFailureLeavesNothing()
    {
        const QList<DraftQuestion> one{typed(QStringLiteral("Q?"), QStringLiteral("A"))};
        // A missing title is reported as NotReady, a different code from the WriteFailed below, so
        // callers can tell an unfinished quiz from a folder problem.
        QCOMPARE(MakerQuizFile::saveQuiz(QString(), one, m_dir.path()).code(), MakerQuizFile::SaveCode::NotReady);

        // The folder can't be written into: here a file stands where the folder should be.
        QTemporaryDir dir;
        // A plain file in the folder's place blocks the save whatever rights the user has; a
        // read-only folder would not stop an administrator.
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        QVERIFY(writeFile(notAFolder, "x"));
        const auto failed = MakerQuizFile::saveQuiz(QStringLiteral("Blocked"), one, notAFolder);
        QCOMPARE(failed.code(), MakerQuizFile::SaveCode::WriteFailed);
        QCOMPARE(failed.error(), QStringLiteral("Nothing can be saved in \"%1\": it is a file, not a folder.").arg(notAFolder));
        // The blocking file must be the only entry left beside it, hidden ones included, so the
        // failed save has not put a temporary file next to its target either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"file"});
    }

    // Questions with an "order" come first, sorted by it: c with 0, then b with 2. A null counts
    // as absent, so "B" joins the rest, which are sorted by key; capital B comes before small a
    // because the comparison is by code and not alphabetical.
    void loadOrder()
    {
        // orders 2, absent, 0, absent under b, a, c, B
        const QString path = writeQuiz(m_dir, QStringLiteral("order.lumoretn"), R"({"questions": {
            "b": {"type": ["typed"], "prompts": ["b"], "order": 2},
            "a": {"type": ["typed"], "prompts": ["a"]},
            "c": {"type": ["typed"], "prompts": ["c"], "order": 0},
            "B": {"type": ["typed"], "prompts": ["B"], "order": null},
            "\u00e9": {"type": ["typed"], "prompts": ["e-acute"]},
            "e\u0301z": {"type": ["typed"], "prompts": ["e-combining"]}}})");
        const auto loaded = MakerQuizFile::loadQuiz(path);
        QVERIFY2(loaded.ok(), loaded.ok() ? "" : qPrintable(loaded.error()));
        // Keys without an order follow in plain order of their NFC forms ("e\u0301z" is "\u00e9z").
        QCOMPARE(prompts(loaded->drafts),
                 (QStringList{"c", "b", "B", "a", "e-acute", "e-combining"}));
        // The file has no "title", so the title is the file's name without its extension.
        QCOMPARE(loaded->title, QStringLiteral("order"));
    }

    // Feeds the loader shapes that the maker itself would not write: a true/false type, two types
    // on one question, empty prompt lists and missing answers. The numbers under "order" fix the
    // positions used in the checks below.
    void loadBuildsDrafts()
    {
        const QString path = writeQuiz(m_dir, QStringLiteral("Rivers.lumoretn"), R"({"title": "  ", "questions": {
            "tf": {"type": ["truefalse"], "prompts": [" Is it? "], "checkanswers": ["True"],
                   "wronganswers": ["Lyon", "Nice"], "order": 0},
            "bh": {"type": ["blank", "html"], "prompts": [], "start": ["The Nile is"], "blank": ["long"],
                   "refrence": ["<p>"], "order": 1, "group": "Africa"},
            "html key": {"type": ["html"], "prompts": [], "refrence": ["<b>x</b>"], "order": 2,
                         "media": {"kind": "video", "ext": "mp4", "data": "AAAA"}},
            "ex": {"type": ["explain", "typed"], "prompts": ["Why?"], "answers": ["Because"], "order": 3},
            "ty": {"type": ["typed"], "prompts": ["Name?"], "order": 4, "bun": ["img.png"]}}})");
        const auto loaded = MakerQuizFile::loadQuiz(path);
        QVERIFY2(loaded.ok(), loaded.ok() ? "" : qPrintable(loaded.error()));
        QCOMPARE(loaded->title, QStringLiteral("Rivers")); // blank title: the file's name
        QCOMPARE(loaded->drafts.size(), 5);

        const DraftQuestion &tf = loaded->drafts[0];
        QCOMPARE(tf.type, DraftQuestionType::twoChoice);
        // Loading keeps the spaces around a prompt. Trimming is part of saving, as the first test
        // shows.
        QCOMPARE(tf.prompt, QStringLiteral(" Is it? ")); // as in the file
        QCOMPARE(tf.correctAnswer, QStringLiteral("True"));
        QCOMPARE(tf.wrongAnswers, QStringLiteral("Lyon, Nice")); // every option, as the player offers them
        const DraftQuestion &bh = loaded->drafts[1];
        // The question lists both "blank" and "html" and loads as a blank. Its "refrence" text is
        // not put in the HTML field, which is checked to be empty below.
        QCOMPARE(bh.type, DraftQuestionType::blank);
        QCOMPARE(bh.prompt, QStringLiteral("bh")); // no prompts: the key
        QCOMPARE(bh.blankStart, QStringLiteral("The Nile is"));
        QCOMPARE(bh.blankAnswer, QStringLiteral("long"));
        QVERIFY(bh.blankEnd.isEmpty() && bh.htmlReference.isEmpty());
        QCOMPARE(bh.group, QStringLiteral("Africa"));
        QCOMPARE(loaded->drafts[2].type, DraftQuestionType::html);
        QCOMPARE(loaded->drafts[2].htmlReference, QStringLiteral("<b>x</b>"));
        QCOMPARE(loaded->drafts[2].media, (QuestionMedia{"video", "mp4", "AAAA"}));
        QCOMPARE(loaded->drafts[3].type, DraftQuestionType::explain);
        QCOMPARE(loaded->drafts[3].explanationAnswer, QStringLiteral("Because"));
        QCOMPARE(loaded->drafts[4].type, DraftQuestionType::typed);
        // The question has no "answers" at all. That is accepted and gives an empty field, so the
        // quiz opens and the answer can be filled in.
        QVERIFY(loaded->drafts[4].typedAnswer.isEmpty());

        // A set drops repeated values, so five ids in it mean that no two drafts share one.
        QSet<QUuid> ids;
        for (const DraftQuestion &d : loaded->drafts)
            ids.insert(d.id);
        QCOMPARE(ids.size(), 5);
    }

    // Each row breaks one rule of the format, and the detail names the member at fault, so the
    // message must point to it.
    void invalidFilesFailWhole_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("detail"); // a word the message must carry
        QTest::newRow("not json") << QByteArray("{\"questions\": ") << QString();
        QTest::newRow("array") << QByteArray("[]") << QString();
        QTest::newRow("no questions") << QByteArray(R"({"title": "x"})") << QStringLiteral("questions");
        // One good question does not save the file: the other lacks its prompts, and the whole
        // load fails. An empty "prompts" list is accepted elsewhere, so it is the missing member
        // that counts here.
        QTest::newRow("one lacks prompts")
            << QByteArray(R"({"questions": {"ok": {"type": ["typed"], "prompts": ["ok"]}, "bad": {"type": ["typed"]}}})")
            << QStringLiteral("prompts");
        QTest::newRow("title not text") << QByteArray(R"({"title": 3, "questions": {}})") << QStringLiteral("title");
        // An "order" may be absent or null, but a number there has to be whole.
        QTest::newRow("fractional order")
            << QByteArray(R"({"questions": {"q": {"type": ["typed"], "prompts": ["q"], "order": 1.5}}})")
            << QStringLiteral("order");
        QTest::newRow("answers not a list")
            << QByteArray(R"({"questions": {"q": {"type": ["typed"], "prompts": ["q"], "answers": "x"}}})")
            << QStringLiteral("answers");
        // A "media" member must be complete: kind and ext without data fail the file, and the
        // question is not loaded without its clip.
        QTest::newRow("media without data")
            << QByteArray(R"({"questions": {"q": {"type": ["typed"], "prompts": ["q"], "media": {"kind": "audio", "ext": "mp3"}}}})")
            << QStringLiteral("data");
    }

    void invalidFilesFailWhole()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, detail);
        const QString path = writeQuiz(m_dir, QStringLiteral("bad.lumoretn"), content);
        const auto loaded = MakerQuizFile::loadQuiz(path);
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error().startsWith(QStringLiteral("That file doesn't look like a valid quiz: ")),
                 qPrintable(loaded.error()));
        // The reason after the fixed opening has to mention the faulty member, which shows that
        // the file was refused for the intended fault and not for another one.
        QVERIFY2(loaded.error().contains(detail), qPrintable(loaded.error()));
    }

    // Memory running out while reading is a refusal, not a crash.
    void outOfMemoryIsRefused()
    {
        // Builds 20000 questions with prompts of 1000 characters, so the text alone is over 20 MB
        // and its parsed form needs more still.
        QByteArray questions;
        for (int i = 0; i < 20000; ++i)
            questions += "\"k" + QByteArray::number(i) + "\":{\"type\":[\"typed\"],\"prompts\":[\""
                + QByteArray(1000, 'p') + "\"],\"answers\":[\"a\"]},";
        // Drops the comma after the last question, which would make the JSON invalid and lead to a
        // different refusal.
        questions.chop(1);
        const QString path = writeQuiz(m_dir, QStringLiteral("big.lumoretn"), "{\"questions\":{" + questions + "}}");
        std::optional<Result<MakerQuizFile::EditorQuiz>> loaded;
        // 64 << 20 is 64 MiB. The result is stored from inside the callback, and only the checks
        // after it run without the limit. A false return means the limit could not be set, so the
        // test is skipped and does not count as passed.
        if (!TestSupport::withLittleMemory(64 << 20, [&] { loaded = MakerQuizFile::loadQuiz(path); }))
            QSKIP("the address space can't be limited here");
        QVERIFY(!loaded->ok());
        QCOMPARE(loaded->error(), QStringLiteral("This file is too large to import."));
    }

    void unreadableFilesFail()
    {
        // Two paths that cannot be read as a file: one that does not exist and one that is a
        // folder.
        for (const QString &path : {m_dir.filePath(QStringLiteral("missing.lumoretn")), m_dir.path()}) {
            const auto loaded = MakerQuizFile::loadQuiz(path);
            QVERIFY(!loaded.ok());
            // The fixed opening is 42 characters long, so a message of more than 45 must carry a
            // reason of at least 4 characters after it.
            QVERIFY2(loaded.error().startsWith(QStringLiteral("That file doesn't look like a valid quiz: "))
                         && loaded.error().size() > 45,
                     qPrintable(loaded.error()));
        }
    }

    // Sends a mixed quiz through save, load and a second save. Comparing field by field shows what
    // the editor gets back, and comparing the two files shows that nothing shifts with repeated
    // saving.
    void saveAndLoadKeepTheQuiz()
    {
        DraftQuestion b = DraftQuestion::create();
        b.type = DraftQuestionType::blank;
        b.blankStart = QStringLiteral("Water boils at");
        b.blankAnswer = QStringLiteral("100");
        b.blankEnd = QStringLiteral("degrees");
        DraftQuestion c = choice(QStringLiteral("Capital?"), QStringLiteral("Paris"), QStringLiteral("Lyon, Nice"));
        c.group = QStringLiteral("Europe");
        c.media = QuestionMedia{QStringLiteral("audio"), QStringLiteral("ogg"), QByteArrayLiteral("T2dnUw==")};
        DraftQuestion h = DraftQuestion::create();
        h.type = DraftQuestionType::html;
        h.prompt = QStringLiteral("Heading");
        h.htmlReference = QStringLiteral("<h1>Hi</h1>");
        // "Z" sorts after "W" and "C": only "order" keeps the list order.
        const QList<DraftQuestion> drafts{typed(QStringLiteral("Zebra?"), QStringLiteral("horse")), b, c, h};

        const auto saved = MakerQuizFile::saveQuiz(QStringLiteral("Mixed"), drafts, m_dir.path());
        QVERIFY(saved.ok());
        const auto loaded = MakerQuizFile::loadQuiz(saved->path);
        QVERIFY(loaded.ok());
        QCOMPARE(loaded->title, QStringLiteral("Mixed"));
        QCOMPARE(loaded->drafts.size(), drafts.size());
        for (int i = 0; i < drafts.size(); ++i) {
            const DraftQuestion &a = drafts[i], &l = loaded->drafts[i];
            QCOMPARE(l.type, a.type);
            // Ids are not part of the file, so each load makes new ones. Code that holds on to an
            // id cannot use it to find the same question after reloading.
            QVERIFY(l.id != a.id);
            QCOMPARE(l.typedAnswer, a.typedAnswer);
            QCOMPARE(l.correctAnswer, a.correctAnswer);
            QCOMPARE(l.wrongAnswers, a.wrongAnswers);
            QCOMPARE(l.blankStart, a.blankStart);
            QCOMPARE(l.blankAnswer, a.blankAnswer);
            QCOMPARE(l.blankEnd, a.blankEnd);
            QCOMPARE(l.htmlReference, a.htmlReference);
            QCOMPARE(l.group, a.group);
            QCOMPARE(l.media, a.media);
            // A blank question is saved with an empty "prompts" list, and loading then fills the
            // prompt with the key. It therefore differs from the empty prompt of the original
            // draft.
            if (a.type != DraftQuestionType::blank)
                QCOMPARE(l.prompt, a.prompt);
        }
        // Saving the loaded quiz again gives the same file content.
        const auto again = MakerQuizFile::saveQuiz(loaded->title, loaded->drafts, m_dir.path());
        // The second save lands in a new file, since the first still has the name. Equal content
        // also means that the prompt filled in for the blank question is not written out.
        QCOMPARE(judge(again->path), judge(saved->path));
    }

    // The editor shows one value where a file may hold several, such as three accepted answers.
    // The drafts carry the rest along unseen, and the test fixes when those are written back and
    // when they are dropped.
    void hiddenEntriesSurviveLoadAndSave()
    {
        const QByteArray original = R"({"title": "Extras", "questions": {
            "Capital?": {"type": ["typed"], "prompts": ["Capital?", "second prompt"],
                         "answers": ["Paris", "paris city", "PARIS"], "order": 0},
            "Primes?": {"type": ["2choice"], "prompts": ["Primes?"], "checkanswers": ["2", "3", "5"],
                        "wronganswers": ["4", "6"], "order": 1},
            "TF": {"type": ["truefalse"], "prompts": ["TF"], "checkanswers": ["True"], "wronganswers": ["False"],
                   "order": 2},
            "The sky is ____": {"type": ["blank", "html"], "prompts": [], "answers": [], "checkanswers": [],
                                "wronganswers": [], "start": ["The sky is"], "blank": ["blue", "azure"],
                                "end": [""], "order": 3},
            "Why?": {"type": ["explain"], "prompts": ["Why?"], "answers": ["Because", "Since"], "order": 4},
            "Code": {"type": ["html"], "prompts": ["Code"], "refrence": ["<p>", "<div>"], "order": 5}}})";
        const QString path = writeQuiz(m_dir, QStringLiteral("extras.lumoretn"), original);
        const auto loaded = MakerQuizFile::loadQuiz(path);
        QVERIFY(loaded.ok());
        // Saving must be allowed straight after loading, without an edit; otherwise a quiz with
        // such extra entries could be opened but not stored.
        QVERIFY(::canSave(loaded->title, loaded->drafts));

        const auto resaved = MakerQuizFile::saveQuiz(loaded->title, loaded->drafts, m_dir.path());
        QVERIFY(resaved.ok());
        // Equality here covers details that the draft fields do not show: "truefalse" is not
        // turned into "2choice", the second type of the blank question stays, and the wrong
        // answers "4" and "6" remain two entries although the editor shows them joined.
        QCOMPARE(judge(resaved->path), judge(path)); // nothing lost, nothing added

        // Once the shown value changes, the hidden ones no longer belong to it; a new kind writes its own.
        QList<DraftQuestion> edited = loaded->drafts;
        // With "Lima" in place of "Paris", the other spellings of the old answer are dropped. The
        // "second prompt" stays, because the prompt itself was not changed.
        edited[0].typedAnswer = QStringLiteral("Lima");
        // Changing the kind drops the lists of the old one: neither "checkanswers" nor
        // "wronganswers" may appear in the record, only the typed answer "2".
        edited[1].type = DraftQuestionType::typed;
        edited[1].typedAnswer = QStringLiteral("2");
        const QString editedPath = m_dir.filePath(QStringLiteral("edited.json"));
        // Encodes directly to a path of its own, so no title or free name comes into it.
        QVERIFY(writeFile(editedPath, MakerQuizFile::encodedQuizData(loaded->title, edited)));
        const QJsonObject questions = judge(editedPath).value(u"questions").toObject();
        QCOMPARE(questions.value(u"Capital?").toObject(),
                 obj(R"({"type": ["typed"], "prompts": ["Capital?", "second prompt"], "answers": ["Lima"], "order": 0})"));
        QCOMPARE(questions.value(u"Primes?").toObject(),
                 obj(R"({"type": ["typed"], "prompts": ["Primes?"], "answers": ["2"], "order": 1})"));
    }

    // Clips large enough to be streamed: the file is the tree writer's bytes exactly, Python reads each
    // clip back to the input bytes, and loading gives the drafts' clips back.
    // A correct answer with commas is one answer: one entry in the file (its commas stored as look-alikes,
    // as python3's json reads it), one option in the player, one field when loaded, and the saved message says
    // what the file did. Several correct answers are one entry each.
    void commasStayInsideOneAnswer()
    {
        DraftQuestion capital = choice(QStringLiteral("Capital of the USA?"), QStringLiteral(" Washington, D.C. "),
                                       QStringLiteral("Boston, Denver"));
        DraftQuestion thousand = choice(QStringLiteral("A thousand?"), QStringLiteral("1,000"), QStringLiteral("100"));
        // The entry of spaces is dropped on saving. With "1,000" from the main field, that leaves
        // three entries in the file.
        thousand.moreCorrectAnswers = {QStringLiteral("10 hundreds"), QStringLiteral("  "), QStringLiteral("M, in Roman")};
        const auto saved = MakerQuizFile::saveQuiz(QStringLiteral("Commas"), {capital, thousand}, m_dir.path());
        QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error()));
        const QJsonObject questions = judge(saved->path).value("questions").toObject();
        const QJsonObject usa = questions.value("Capital of the USA?").toObject();
        // Commas in a correct answer are stored as U+201A, a character that looks like one, and
        // the outer spaces are trimmed.
        QCOMPARE(usa.value("checkanswers"), QJsonValue(QJsonArray{QStringLiteral("Washington\u201A D.C.")}));
        // The wrong answers keep their plain commas and stay one entry, because there the comma is
        // what separates one choice from the next.
        QCOMPARE(usa.value("wronganswers"), QJsonValue(QJsonArray{"Boston, Denver"}));
        QCOMPARE(questions.value("A thousand?").toObject().value("checkanswers"),
                 QJsonValue(QJsonArray{QStringLiteral("1\u201A000"), "10 hundreds", QStringLiteral("M\u201A in Roman")}));
        // The note goes question by question and quotes only the answers that were changed, so "10
        // hundreds" is not mentioned.
        QCOMPARE(saved->note,
                 QStringLiteral("Q1: in \"Washington, D.C.\" each comma became \"\u201A\" (a look-alike), because "
                                ".lumoretn splits choices at commas. Q2: in \"1,000\" and \"M, in Roman\" each comma "
                                "became \"\u201A\" (a look-alike), because .lumoretn splits choices at commas."));
        QVERIFY(MakerQuizFile::savedMessage(saved->fileName, saved->note).endsWith(saved->note));

        // The player's reading: each correct answer whole, with its comma.
        const auto quiz = QuizDocument::decodeTitled(TestSupport::readFile(saved->path));
        QVERIFY(quiz.ok());
        // The player's code turns the look-alike back into a comma, so the person answering sees
        // the text as the author typed it.
        QCOMPARE(ChoiceOptions::correct(quiz->data.questions.value("Capital of the USA?")),
                 QStringList{"Washington, D.C."});
        // The correct options come first, in the order of their entries, followed by the wrong
        // one.
        QCOMPARE(ChoiceOptions::all(quiz->data.questions.value("A thousand?")),
                 (QStringList{"1,000", "10 hundreds", "M, in Roman", "100"}));

        // Loaded again: one field per correct answer, commas shown; saved again unchanged, the same entries.
        const auto loaded = MakerQuizFile::loadQuiz(saved->path);
        QVERIFY(loaded.ok());
        // Loading restores the comma as well, so the look-alike exists only in the file and never
        // reaches an editing field.
        QCOMPARE(loaded->drafts.at(0).correctAnswer, QStringLiteral("Washington, D.C."));
        QVERIFY(loaded->drafts.at(0).moreCorrectAnswers.isEmpty());
        QCOMPARE(loaded->drafts.at(1).correctAnswer, QStringLiteral("1,000"));
        QCOMPARE(loaded->drafts.at(1).moreCorrectAnswers, (QStringList{"10 hundreds", "M, in Roman"}));
        const auto again = MakerQuizFile::saveQuiz(loaded->title, loaded->drafts, m_dir.path());
        QVERIFY(again.ok());
        // The second save makes the same replacement again from the restored commas, so repeated
        // saving neither loses them nor splits an answer.
        QCOMPARE(judge(again->path).value("questions"), QJsonValue(questions));
    }

    // A question whose options are all correct (as a Kahoot row may be) saves as it was read; one correct
    // answer alone still needs wrong ones.
    void allCorrectQuestionSaves()
    {
        const QString path = writeQuiz(m_dir, QStringLiteral("all.lumoretn"), R"({"title": "All", "questions": {
            "All correct?": {"type": ["2choice"], "prompts": ["All correct?"], "checkanswers": ["1", "2"]}}})");
        const auto loaded = MakerQuizFile::loadQuiz(path);
        QVERIFY(loaded.ok());
        QCOMPARE(loaded->drafts.at(0).correctAnswer, QStringLiteral("1"));
        QCOMPARE(loaded->drafts.at(0).moreCorrectAnswers, QStringList{"2"});
        // Two correct answers already give the player a choice, so the question is complete
        // although it has no wrong ones.
        QVERIFY(loaded->drafts.at(0).isComplete());
        const auto saved = MakerQuizFile::saveQuiz(loaded->title, loaded->drafts, m_dir.path());
        QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error()));
        const QJsonObject written = judge(saved->path).value("questions").toObject().value("All correct?").toObject();
        QCOMPARE(written.value("checkanswers"), QJsonValue(QJsonArray{"1", "2"}));
        // The file had no "wronganswers" member, and the save leaves it out and does not add an
        // empty list.
        QVERIFY(!written.contains("wronganswers"));

        // An additional answer made only of spaces does not count, so this question still has a
        // single option and needs wrong answers. Giving that entry real text is enough to complete
        // it.
        DraftQuestion alone = choice(QStringLiteral("Alone?"), QStringLiteral("yes"), QString());
        alone.moreCorrectAnswers = {QStringLiteral(" ")};
        QCOMPARE(alone.missingParts(), QStringList{"wrong answers"});
        alone.moreCorrectAnswers = {QStringLiteral("also yes")};
        QVERIFY(alone.isComplete());
    }

    // Sends clips of chosen sizes through the writer and the loader and compares the bytes at each
    // stage. 49151 and 49152 bytes both give 65536 characters, the first with one "=" at the end;
    // 49153 bytes give 65540 with two; 1500001 bytes give 2000004, which is more than one piece.
    void largeClipsStreamThroughTheFile()
    {
        QList<DraftQuestion> drafts;
        QList<QByteArray> inputs;
        // Base64 lengths around the cut-off (65536 characters = 49152 bytes), padded and unpadded, and a
        // clip over the 1 MiB piece size; random bytes put "/" (written "\/") all through the text.
        for (const qsizetype size : {qsizetype(0), qsizetype(49151), qsizetype(49152), qsizetype(49153),
                                     qsizetype(1500001)}) {
            QByteArray bytes(size, Qt::Uninitialized);
            // The formula gives the same bytes in every run, so a failure can be repeated. Without
            // the i / 251 term the pattern would start again every 256 bytes, and a piece that was
            // repeated or misplaced might go unnoticed.
            for (qsizetype i = 0; i < size; ++i)
                bytes[i] = char((i * 7919 + i / 251) & 0xff);
            inputs << bytes;
            // The size in the prompt keeps the five keys apart.
            DraftQuestion d = typed(QStringLiteral("Clip %1?").arg(size), QStringLiteral("yes"));
            d.media = QuestionMedia{QStringLiteral("video"), QStringLiteral("mp4"), bytes.toBase64()};
            drafts << d;
        }
        // The progress a background save shows: from 0 up to 1, never back, piece by piece.
        QList<double> progress;
        const auto saved = MakerQuizFile::saveQuiz(QStringLiteral("Clips"), drafts, m_dir.path(),
                                                   [&progress](double fraction) { progress << fraction; });
        QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error()));
        QVERIFY(progress.size() > 3);
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), 1.0);
        // Sorted still allows equal neighbours, so reporting the same fraction twice is fine, but
        // going back is not.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        const QByteArray written = readFile(saved->path);
        // The right side builds the whole document in memory and formats it in one go, and the
        // streamed file must match it byte for byte. The next line asks the same of the version
        // that is encoded to memory.
        QCOMPARE(written, MakerQuizFile::toJson(MakerQuizFile::exportData(QStringLiteral("Clips"), drafts)).pretty().value());
        QCOMPARE(MakerQuizFile::encodedQuizData(QStringLiteral("Clips"), drafts), written);

        // Prints one SHA-256 hash per clip in question order, which avoids passing megabytes back
        // through the pipe. With validate=True, python raises an error for characters outside the
        // Base64 alphabet, where it would otherwise skip them.
        static const char script[] = R"(
import base64, hashlib, json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
for key, q in sorted(doc["questions"].items(), key=lambda kv: kv[1]["order"]):
    print(hashlib.sha256(base64.b64decode(q["media"]["data"], validate=True)).hexdigest())
)";
        const auto r = TestSupport::runPython(QString::fromUtf8(script), {saved->path});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QByteArrayList expected;
        for (const QByteArray &bytes : inputs)
            expected << QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        // Trimming removes the line break after the last hash; without it the split would give one
        // empty entry too many.
        QCOMPARE(r.out.trimmed().split('\n'), expected);

        const auto loaded = MakerQuizFile::loadQuiz(saved->path);
        QVERIFY2(loaded.ok(), loaded.ok() ? "" : qPrintable(loaded.error()));
        QCOMPARE(loaded->drafts.size(), drafts.size());
        for (qsizetype i = 0; i < drafts.size(); ++i)
            QCOMPARE(loaded->drafts[i].media, drafts[i].media);
    }

    // A large "data" string however it is written reads as a whole-document parser reads it, and a
    // broken one fails with the whole file's message.
    void largeClipTextsReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("data"); // the string's text between the quotes
        QTest::addColumn<QByteArray>("before"); // whitespace shifting where the 1 MiB pieces cut
        // 70000 characters are over the cut-off of 65536, so the text before an oddity in the rows
        // below is already long enough to be treated as a large clip.
        const QByteArray plain = QByteArray(70000, 'A');
        // 600000 pairs of two characters make 1200000 bytes, more than the 1048576 of one piece,
        // so a cut falls somewhere within this text. The row with one extra space moves that cut
        // by one byte, so that between the two rows it falls both between pairs and inside one.
        const QByteArray slashes = QByteArray("\\/").repeated(600000);
        QTest::newRow("plain") << plain << QByteArray();
        QTest::newRow("escaped slashes") << slashes << QByteArray();
        QTest::newRow("escaped slashes, shifted") << slashes << QByteArray(" ");
        QTest::newRow("line breaks") << QByteArray("QUJD\\nREVG\\r\\n").repeated(10000) << QByteArray();
        // An escape for a character outside ASCII becomes two bytes in UTF-8, so the decoded text
        // differs in length from what the file holds. The next row has the same character written
        // directly.
        QTest::newRow("unicode escape midway") << plain + "\\u00e9" + plain << QByteArray();
        QTest::newRow("non-ASCII midway") << plain + "\xc3\xa9" + plain << QByteArray();
        QTest::newRow("quote and backslash escapes") << plain + "\\\"\\\\" + plain << QByteArray();
        // JSON does not allow an unescaped control character inside a string, so this row and the
        // two after it test refusals in the middle of a large text.
        QTest::newRow("raw control character") << plain + "\t" + plain << QByteArray();
        QTest::newRow("bad escape") << plain + "\\x" + plain << QByteArray();
        QTest::newRow("invalid UTF-8") << plain + "\xff" + plain << QByteArray();
        // The word in the second column is a marker and not whitespace: the test below recognises
        // it and cuts the file short.
        QTest::newRow("unterminated") << plain << QByteArray("unterminated");
    }

    void largeClipTextsReadAsWritten()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, before);
        QByteArray content = "{\"title\": \"T\"," + (before == "unterminated" ? QByteArray() : before)
            + "\"questions\": {\"q\": {\"type\": [\"typed\"], \"prompts\": [\"q\"], \"media\": {\"kind\": \"audio\", "
              "\"ext\": \"mp3\", \"data\": \"" + data + "\"}}}}";
        // The five characters are the closing quote and four braces, so the file ends inside the
        // string.
        if (before == "unterminated")
            content.chop(5); // the string's closing quote and what follows it
        const QString path = writeQuiz(m_dir, QStringLiteral("text.lumoretn"), content);
        const auto loaded = MakerQuizFile::loadQuiz(path);
        // decode() reads the same bytes in one piece and serves as the reference: whether loadQuiz
        // must succeed, and with which reason it must fail, comes from here and not from the data
        // rows.
        const auto whole = MakerQuizFile::decode(content);
        if (!whole) {
            QVERIFY(!loaded.ok());
            // The reason is joined to the opening and then put on one line, in that order, because
            // loadQuiz's message is compared as a whole.
            QCOMPARE(loaded.error(),
                     MessageText::oneLine(QString(QStringLiteral("That file doesn't look like a valid quiz: ") + whole.error())));
            return;
        }
        QVERIFY2(loaded.ok(), loaded.ok() ? "" : qPrintable(loaded.error()));
        QCOMPARE(loaded->drafts.size(), 1);
        // The expected clip text comes from Qt's own parser, with the escapes resolved. Comparing
        // UTF-8 bytes covers the rows with characters outside ASCII.
        const QJsonValue expected = QJsonDocument::fromJson(content)[u"questions"][u"q"][u"media"][u"data"];
        QVERIFY(expected.isString());
        QCOMPARE(loaded->drafts[0].media->data, expected.toString().toUtf8());
    }

    void shareCopiesGoToThePrivateFolder()
    {
        const QList<DraftQuestion> one{typed(QStringLiteral("Q?"), QStringLiteral("A"))};
        const QString folder = MakerQuizFile::shareFolder();
        QVERIFY(!folder.isEmpty());
        // The added slash requires a folder below the root. Without it, a sibling folder whose
        // name merely starts with the same text would pass.
        QVERIFY(folder.startsWith(WorkFolder::root() + u'/'));

        const auto shared = MakerQuizFile::shareQuizFile(QStringLiteral("A/B: test?"), one);
        QVERIFY2(shared.ok(), shared.ok() ? "" : qPrintable(shared.error()));
        // The title is turned into a file name by the same replacements as on saving, so the slash
        // in "A/B" cannot create a subfolder.
        QCOMPARE(*shared, folder + QStringLiteral("/A-B- test-.lumoretn"));
        QCOMPARE(readFile(*shared), MakerQuizFile::encodedQuizData(QStringLiteral("A/B: test?"), one));

        // The same title again replaces the earlier copy instead of numbering it.
        const QList<DraftQuestion> two{typed(QStringLiteral("Q2?"), QStringLiteral("B"))};
        // Unlike saveQuiz, sharing reuses the name, so sharing a title again does not pile up
        // copies. It also means that an earlier path for that title now leads to the newer
        // content.
        QCOMPARE(*MakerQuizFile::shareQuizFile(QStringLiteral("A/B: test?"), two), *shared);
        QCOMPARE(judge(*shared).value(u"questions").toObject().keys(), QStringList{"Q2?"});

        QCOMPARE(QFileInfo(*MakerQuizFile::shareQuizFile(QStringLiteral(" "), one)).fileName(),
                 QStringLiteral("Untitled Quiz.lumoretn"));
        QCOMPARE(QFileInfo(*MakerQuizFile::shareQuizFile(QStringLiteral("50% done"), one)).fileName(),
                 QStringLiteral("50- done.lumoretn"));
    }
};

// Supplies main(), which creates the application object and runs the slots of the class. The
// include after it brings in the generated meta-object code; Q_OBJECT in a source file needs this,
// and it has to follow the class definition.
QTEST_MAIN(TestMakerFile)
#include "tst_makerfile.moc"
