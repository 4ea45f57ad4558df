/*
 * Checks a quiz maker from three sides: its form fields and stored records, the files it writes
 * and reads, and its QML view. Most tests follow one path: fill() sets the form, addQuestion()
 * turns it into records, and these are compared directly, as encoded JSON or after a trip through
 * the disk. The maker tests without a view share one temporary folder, emptied before each run, so
 * none may rely on files left by another. The two view tests instead take the maker that the QML
 * holds, and with it that maker's own folder.
 */
#include "ClassicMaker.h"
#include "Diagnostics.h"
#include "QuizFileLoader.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "ScreenTest.h"
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// A statically linked QML plugin has to be referenced from the program, or the linker may drop it
// and "import Lumoret.Maker" fails at run time.
Q_IMPORT_QML_PLUGIN(LumoretMakerPlugin)

namespace {

// A file that can't be opened reads as empty, so a missing file shows up as a failed comparison in
// the caller.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces any earlier content. A failed QVERIFY leaves only this helper: the test is marked as
// failed, but the caller carries on. The file is flushed and closed on return, so the caller may
// read it at once.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Sets the six question fields together, so leaving out the last two clears what an earlier call
// put there. The title isn't touched: tests that need one set it themselves.
void fill(ClassicMaker &m, const QString &type, const QString &terms, const QString &prompts, const QString &answers,
          const QString &wrong = {}, const QString &result = {})
{
    m.setQuestionType(type);
    m.setTerms(terms);
    m.setPrompts(prompts);
    m.setAnswers(answers);
    m.setWrongAnswers(wrong);
    m.setResult(result);
}


} // namespace

// QTest runs the private slots as tests, in the order declared. A slot with a partner named with
// the suffix _data runs once for each row the partner adds, and QFETCH finds the columns by name
// and type, so both must agree.
class TestClassicMaker : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // QTest calls this by name before each test function and again before each data row. Removing
    // the folder takes the folder itself away too, so it has to be made again.
    void init()
    {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void startsEmpty()
    {
        ClassicMaker m(nullptr, dir.path());
        // The record's title and the title field are separate: the record starts with this name,
        // yet a save with the field left empty writes "Untitled LumoretN", as saveAndLoad()
        // checks.
        QCOMPARE(m.quiz().title, QStringLiteral("New LumoretN"));
        QVERIFY(m.quiz().questions.isEmpty());
        QCOMPARE(m.questionType(), QStringLiteral("typed"));
        // Compares the order as well as the names.
        QCOMPARE(ClassicMaker::types(), (QStringList{"typed", "2choice", "truefalse", "algebra", "math"}));
        // Documents unless told otherwise
        QVERIFY(ClassicMaker().folder().startsWith(QDir::homePath()));
    }

    void splitPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("plain") << "pet, animal" << QStringList{"pet", "animal"};
        QTest::newRow("empty") << "" << QStringList{};
        // Splitting gives "", "a", "", "b", "", and the three empty pieces go.
        QTest::newRow("adjacent commas dropped before trimming") << ",a,,b," << QStringList{"a", "b"};
        // The middle piece is a single space when empty pieces are dropped, so it stays, and only
        // then is trimmed to "". termsRules() shows the result: a question with an empty key.
        QTest::newRow("blank piece survives") << "a, ,b" << QStringList{"a", "", "b"};
        // The newline also shields the space before it: only the leading tab of the first piece
        // and the space before "y" are removed.
        QTest::newRow("tabs trimmed, newlines kept") << "\tx \n, y" << QStringList{"x \n", "y"};
    }

    void splitPieces()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(ClassicMakerFile::splitPieces(text), pieces);
    }

    // Each row gives the JSON of one question. The test passes the same wrong answers, "rock,
    // tree", for all rows, so the rows also show that only 2choice stores them.
    void addQuestionByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("typed") << "typed" << "pet, animal" << "" << QByteArray(R"({"type":"typed","prompts":["What is it?"],"answers":["pet","animal"]})");
        QTest::newRow("2choice") << "2choice" << "pet" << "" << QByteArray(R"({"type":"2choice","prompts":["What is it?"],"checkanswers":["pet"],"wronganswers":["rock","tree"]})");
        QTest::newRow("true upper") << "truefalse" << "TRUE" << "" << QByteArray(R"({"type":"truefalse","prompts":["What is it?"],"correctBool":true})");
        QTest::newRow("first piece only") << "truefalse" << "true, false" << "" << QByteArray(R"({"type":"truefalse","prompts":["What is it?"],"correctBool":true})");
        // Words other than "true" aren't refused: "yes" and an empty field are both stored as
        // false, while "TRUE" above counts as true.
        QTest::newRow("yes") << "truefalse" << "yes" << "" << QByteArray(R"({"type":"truefalse","prompts":["What is it?"],"correctBool":false})");
        QTest::newRow("tf empty") << "truefalse" << "" << "" << QByteArray(R"({"type":"truefalse","prompts":["What is it?"],"correctBool":false})");
        // Only the first piece of the answers, "2+2", becomes the expression. The result is kept
        // exactly as typed, spaces included.
        QTest::newRow("math") << "math" << "2+2, 4" << " 4 " << QByteArray(R"({"type":"math","prompts":["What is it?"],"expression":"2+2","result":" 4 "})");
        // With no answer piece the expression is left out altogether, whereas an empty result is
        // still written.
        QTest::newRow("algebra empty") << "algebra" << "" << "" << QByteArray(R"({"type":"algebra","prompts":["What is it?"],"result":""})");
    }

    void addQuestionByType()
    {
        QFETCH(QString, type);
        QFETCH(QString, answers);
        QFETCH(QString, result);
        QFETCH(QByteArray, json);
        ClassicMaker m(nullptr, dir.path());
        fill(m, type, "cat, dog", "What is it?", answers, "rock, tree", result);
        m.addQuestion();
        QCOMPARE(m.questionKeys(), (QStringList{"cat", "dog"}));
        // One form gives every term an equal record. The key check above returns on failure, so
        // neither find() is null here.
        QCOMPARE(*m.quiz().find("cat"), *m.quiz().find("dog"));
        const QByteArray file = ClassicMakerFile::encode(m.quiz());
        // The comparison is byte for byte, so it also fixes the order of the members and the
        // absence of white space.
        QCOMPARE(file, R"({"title":"New LumoretN","questions":{"cat":)" + json + R"(,"dog":)" + json + "}}");
        // the question fields are emptied, the title and type stay
        QVERIFY(m.terms().isEmpty() && m.prompts().isEmpty() && m.answers().isEmpty() && m.wrongAnswers().isEmpty()
                && m.result().isEmpty());
        QCOMPARE(m.questionType(), type);
    }

    void termsRules()
    {
        ClassicMaker m(nullptr, dir.path());
        // Without terms there is no key to store under, but the form is still treated as used.
        fill(m, "typed", "", "p", "a");
        m.addQuestion();
        QVERIFY(m.quiz().questions.isEmpty());
        QVERIFY(m.prompts().isEmpty()); // emptied anyway

        fill(m, "typed", "a, ,b", "p", "x");
        m.addQuestion();
        // The blank piece between the commas becomes the key "", which sorts first.
        QCOMPARE(m.questionKeys(), (QStringList{"", "a", "b"}));

        // an existing key is replaced, the others stay
        fill(m, "typed", "b", "new", "y");
        m.addQuestion();
        QCOMPARE(m.quiz().questions.size(), 3);
        QCOMPARE(m.quiz().find("b")->prompts, QStringList{"new"});
        QCOMPARE(m.quiz().find("a")->prompts, QStringList{"p"});

        // plain, case-sensitive order
        fill(m, "typed", "banana, apple, Apple", "p", "x");
        m.addQuestion();
        // Capitals come before small letters, so "Apple" precedes "a", and a prefix precedes the
        // longer word, so "a" comes before "apple" and "b" before "banana".
        QCOMPARE(m.questionKeys(), (QStringList{"", "Apple", "a", "apple", "b", "banana"}));

        // a type outside the five stores nothing and keeps the fields
        fill(m, "essay", "z", "p", "x");
        m.addQuestion();
        QVERIFY(!m.quiz().find("z"));
        QCOMPARE(m.terms(), QStringLiteral("z"));
    }

    // shownAnswers is what the form displays after the record is opened for editing. It can differ
    // from what was typed: "pet,animal" returns as "pet, animal", "true" as "True" and "no" as
    // "False".
    void editRoundTrips_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("shownAnswers");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("result");
        QTest::newRow("typed") << "typed" << "pet,animal" << "pet, animal" << "" << "";
        QTest::newRow("2choice") << "2choice" << "a" << "a" << "b, c" << "";
        QTest::newRow("truefalse") << "truefalse" << "true" << "True" << "" << "";
        QTest::newRow("false") << "truefalse" << "no" << "False" << "" << "";
        QTest::newRow("math") << "math" << "1+1" << "1+1" << "" << "2";
    }

    void editRoundTrips()
    {
        QFETCH(QString, type);
        QFETCH(QString, answers);
        QFETCH(QString, shownAnswers);
        QFETCH(QString, wrong);
        QFETCH(QString, result);
        ClassicMaker m(nullptr, dir.path());
        fill(m, type, "k", "p1,p2", answers, wrong, result);
        m.addQuestion();
        // Takes a copy, since the second addQuestion() below replaces the record behind the
        // pointer.
        const QuizMakerQuestion stored = *m.quiz().find("k");
        m.setQuestionType("typed");
        // Rows whose type has no wrong answers expect an empty field, so editQuestion() has to
        // clear this leftover and not just skip the field.
        m.setWrongAnswers("stale");
        m.editQuestion("k");
        QCOMPARE(m.terms(), QStringLiteral("k"));
        QCOMPARE(m.prompts(), QStringLiteral("p1, p2"));
        QCOMPARE(m.questionType(), type);
        QCOMPARE(m.answers(), shownAnswers);
        QCOMPARE(m.wrongAnswers(), wrong);
        QCOMPARE(m.result(), result);
        // Adding the form again unchanged must give the same record, so the displayed forms such
        // as "True" and "p1, p2" have to parse back to the stored values.
        m.addQuestion();
        QCOMPARE(*m.quiz().find("k"), stored);

        m.setTerms("keep");
        // An unknown key leaves the form as it was, so half-typed input isn't lost.
        m.editQuestion("missing");
        QCOMPARE(m.terms(), QStringLiteral("keep"));
    }

    void saveAndLoad()
    {
        ClassicMaker m(nullptr, dir.path());
        fill(m, "typed", "cat", "What?", "pet");
        m.addQuestion();
        // an empty title saves as "Untitled LumoretN" while the field stays empty
        QVERIFY(m.saveQuiz());
        const QString untitled = dir.filePath("Untitled LumoretN.lumoretn");
        QCOMPARE(QJsonDocument::fromJson(readFile(untitled)).object().value("title").toString(), QStringLiteral("Untitled LumoretN"));
        QVERIFY(m.title().isEmpty());
        QCOMPARE(m.statusMessage(), QStringLiteral("Saved as Untitled LumoretN.lumoretn."));
        // the library opens what the classic maker saves
        const auto opened = QuizFileLoader::load(untitled);
        QVERIFY(opened.ok());
        // The maker writes the type as a single string; the loader hands it over as a list with
        // one entry.
        const Question cat = opened->data.questions.value("cat");
        QCOMPARE(cat.type, QStringList{"typed"});
        QCOMPARE(cat.answers.value_or(QStringList()), QStringList{"pet"});

        // a title never names a path outside the folder; saving again replaces that one file, so Load
        // gives back the latest edit
        m.setTitle("Bio/Chem: 100%");
        QVERIFY(m.saveQuiz());
        fill(m, "typed", "cat", "What is it now?", "pet");
        m.addQuestion();
        QVERIFY(m.saveQuiz());
        // The slash, the colon and the percent sign each turn into a hyphen, while spaces stay:
        // "Bio/Chem: 100%" becomes "Bio-Chem- 100-".
        QCOMPARE(m.statusMessage(), QStringLiteral("Saved as Bio-Chem- 100-.lumoretn."));
        // Hidden files are listed too, so a temporary file left behind by a save would fail the
        // check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Bio-Chem- 100-.lumoretn", "Untitled LumoretN.lumoretn"}));
        // Only the file name is altered; the record keeps the title as typed.
        QCOMPARE(m.quiz().title, QStringLiteral("Bio/Chem: 100%"));

        // loading by the same name brings back the record and the title
        ClassicMaker other(nullptr, dir.path());
        other.setTitle("Bio/Chem: 100%");
        // Differs from the type of the loaded question, to show that loading leaves the picker
        // alone.
        other.setQuestionType("math");
        // Created after the setters, so it counts only what loadQuiz() sends: one signal for the
        // whole quiz.
        QSignalSpy keys(&other, &ClassicMaker::questionsChanged);
        QVERIFY(other.loadQuiz());
        QCOMPARE(other.questionKeys(), QStringList{"cat"});
        QCOMPARE(other.quiz().find("cat")->prompts, QStringList{"What is it now?"});
        QCOMPARE(other.title(), QStringLiteral("Bio/Chem: 100%"));
        QCOMPARE(other.questionType(), QStringLiteral("math"));
        QCOMPARE(keys.size(), 1);
        // an empty title loads what an empty title saved
        other.setTitle("");
        QVERIFY(other.loadQuiz());
        // The field is filled from the title inside the file, though it was empty when the load
        // began.
        QCOMPARE(other.title(), QStringLiteral("Untitled LumoretN"));
    }

    // The fragment is the part of the error message that tells which check refused the file. Empty
    // content stands for a file that doesn't exist.
    void loadFailuresChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("missing") << QByteArray() << "Could not read \u201CQ.lumoretn\u201D";
        QTest::newRow("not json") << QByteArray("garbage") << "This quiz file is damaged or in an unknown format (not valid JSON";
        QTest::newRow("no title") << QByteArray(R"({"questions":{}})") << "title";
        // The type is a list here. The maker accepts only a single string, so it refuses this
        // file.
        QTest::newRow("editor file") << QByteArray(R"({"title":"Q","questions":{"a":{"type":["typed"],"prompts":["p"]}}})") << "type";
        QTest::newRow("no prompts") << QByteArray(R"({"title":"Q","questions":{"a":{"type":"typed"}}})") << "prompts";
        QTest::newRow("wrong kind") << QByteArray(R"({"title":"Q","questions":{"a":{"type":"truefalse","prompts":[],"correctBool":"yes"}}})") << "correctBool";
    }

    void loadFailuresChangeNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fragment);
        // init() has emptied the folder, so skipping the write leaves no Q.lumoretn to find.
        if (!content.isEmpty())
            writeFile(dir.filePath("Q.lumoretn"), content);
        ClassicMaker m(nullptr, dir.path());
        fill(m, "typed", "keep", "p", "a");
        m.addQuestion();
        m.setTitle("Q");
        m.setTerms("typed text");
        // Starts just before the load, so the single line expected below comes from the failure
        // and not from the setup.
        Diagnostics::Capture printed;
        QVERIFY(!m.loadQuiz());
        QVERIFY2(m.errorMessage().contains(fragment), qPrintable(m.errorMessage()));
        QCOMPARE(printed.lines().size(), 1);
        // The stored questions, the title and the half-filled form all have to survive, so a
        // refused file can't cost the user any work.
        QCOMPARE(m.questionKeys(), QStringList{"keep"});
        QCOMPARE(m.title(), QStringLiteral("Q"));
        QCOMPARE(m.terms(), QStringLiteral("typed text"));
        m.dismissError();
        QVERIFY(m.errorMessage().isEmpty());
    }

    // Decoding is more lenient than adding: a type outside the five and the unknown member "extra"
    // both load. addQuestion() then refuses that type, which shows in the terms field not being
    // emptied.
    void loadedUnknownTypeGoesToThePicker()
    {
        writeFile(dir.filePath("Q.lumoretn"), R"({"title":"Q","extra":1,"questions":{"a":{"type":"essay","prompts":["p"]}}})");
        ClassicMaker m(nullptr, dir.path());
        m.setTitle("Q");
        QVERIFY(m.loadQuiz());
        m.editQuestion("a");
        QCOMPARE(m.questionType(), QStringLiteral("essay"));
        QVERIFY(m.answers().isEmpty());
        m.addQuestion(); // nothing happens
        QCOMPARE(m.terms(), QStringLiteral("a"));
    }

    // The form follows the type, and a failed load shows its error until it is dismissed.
    void screen()
    {
        ScreenTest::Screen screen("import Lumoret.Maker", "ClassicMakerView { anchors.fill: parent }");
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        auto *view = screen.root->findChild<QQuickItem *>("classicMakerView");
        QVERIFY(view);
        auto *maker = view->property("maker").value<ClassicMaker *>();
        QVERIFY(maker);
        // The type starts as "typed", which needs neither field.
        QVERIFY(!screen.visibleItem("wrongAnswersField") && !screen.visibleItem("resultField"));
        maker->setQuestionType("2choice");
        QTRY_VERIFY(screen.visibleItem("wrongAnswersField"));
        maker->setQuestionType("math");
        QTRY_VERIFY(screen.visibleItem("resultField") && !screen.visibleItem("wrongAnswersField"));

        screen.visibleItem("titleField")->setProperty("text", "No Such Quiz");
        // Setting the text from code doesn't send textEdited, which Qt Quick keeps for user input,
        // so the signal is raised by hand to pass the new title on to the maker.
        QMetaObject::invokeMethod(screen.visibleItem("titleField"), "textEdited");
        QCOMPARE(maker->title(), QStringLiteral("No Such Quiz"));
        QMetaObject::invokeMethod(screen.visibleItem("loadButton"), "clicked");
        QTRY_VERIFY(screen.visibleItem("alertMessage"));
        QVERIFY(screen.visibleItem("alertMessage")->property("text").toString().startsWith("Could not read \u201CNo Such Quiz.lumoretn\u201D"));
        QObject *alert = screen.root->findChild<QObject *>("errorAlert");
        QVERIFY(alert);
        QMetaObject::invokeMethod(alert, "accept");
        QTRY_VERIFY(maker->errorMessage().isEmpty());

        // keys and file names are shown as they are, never as markup
        fill(*maker, "typed", "<b>cat</b>", "p", "a");
        maker->addQuestion();
        maker->setTitle("<i>Bio</i>");
        QVERIFY(maker->saveQuiz());
        QQuickItem *key = nullptr;
        // The item may not exist until the event loop has run, so the lookup is repeated, and the
        // assignment inside the macro keeps the pointer that was finally found.
        QTRY_VERIFY((key = screen.visibleItem("questionKey")));
        auto *keyText = key->property("contentItem").value<QQuickItem *>();
        QCOMPARE(keyText->property("text").toString(), QStringLiteral("<b>cat</b>"));
        QTRY_VERIFY(screen.visibleItem("statusText"));
        for (QQuickItem *label : {keyText, screen.visibleItem("statusText")})
        {
            const QVariant format = label->property("textFormat"); // a button's own label has none
            // Needed before the comparison: a missing property converts to 0, which is also the
            // value of Qt::PlainText, so the next check alone would pass for a label without the
            // property.
            QVERIFY(format.isValid());
            QCOMPARE(format.toInt(), int(Qt::PlainText));
        }
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // Save doesn't silently replace a library quiz of the same name that this maker didn't load or write:
    // it asks, Cancel keeps the quiz, Replace writes; the maker's own file is saved again without asking.
    void saveAsksBeforeReplacingAnotherQuiz()
    {
        ScreenTest::Screen screen("import Lumoret.Maker", "ClassicMakerView { anchors.fill: parent }");
        screen.window->resize(640, 520); // the windows' smallest
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        auto *maker = screen.root->findChild<QQuickItem *>("classicMakerView")->property("maker").value<ClassicMaker *>();
        // This is the folder of the view's own maker, not the temporary one, so init() doesn't
        // clean it.
        const QString path = QDir(maker->folder()).filePath("Rivers.lumoretn");
        // Four questions, with list types and no title: a form that loadQuiz() refuses, yet saving
        // over it still has to ask.
        const QByteArray converted = R"({"questions": {
            "1": {"type": ["typed"], "prompts": ["Longest?"], "answers": ["Nile"]},
            "2": {"type": ["typed"], "prompts": ["Widest?"], "answers": ["Amazon"]},
            "3": {"type": ["typed"], "prompts": ["In Paris?"], "answers": ["Seine"]},
            "4": {"type": ["typed"], "prompts": ["In Rome?"], "answers": ["Tiber"]}}})";
        writeFile(path, converted);
        // Runs on each way out, including the early return of a failed check, so the file doesn't
        // stay in the view's folder.
        const auto cleanup = qScopeGuard([&] { QFile::remove(path); });

        QQuickItem *title = screen.visibleItem("titleField");
        title->setProperty("text", "Rivers");
        QMetaObject::invokeMethod(title, "textEdited");
        fill(*maker, "typed", "nile", "Longest?", "Nile");
        maker->addQuestion();
        QVERIFY(maker->hasUnsavedChanges());
        QObject *ask = screen.root->findChild<QObject *>("replaceFileAlert");
        QVERIFY(ask);

        QMetaObject::invokeMethod(screen.visibleItem("saveButton"), "clicked");
        QTRY_VERIFY(ask->property("opened").toBool());
        QCOMPARE(screen.visibleItem("alertTitle")->property("text").toString(),
                 QStringLiteral("\u201CRivers.lumoretn\u201D already exists. Do you want to replace it?"));
        // Whole, in the smallest window, not cut after "Do".
        QCOMPARE(screen.visibleItem("alertTitle")->property("truncated").toBool(), false);
        // More than one line proves that the text wrapped at this width, so the truncation check
        // above was put to the test.
        QVERIFY(screen.visibleItem("alertTitle")->property("lineCount").toInt() > 1);
        // Nothing may be written while the question is open.
        QCOMPARE(readFile(path), converted);
        // Created after the Save click, so it sees only how the question ends: one signal,
        // carrying false when cancelled.
        QSignalSpy ended(maker, &ClassicMaker::saveEnded);
        QMetaObject::invokeMethod(screen.visibleItem("cancelReplaceButton"), "clicked");
        QTRY_VERIFY(!ask->property("visible").toBool());
        QCOMPARE(readFile(path), converted);
        QVERIFY(maker->hasUnsavedChanges());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), false);

        QMetaObject::invokeMethod(screen.visibleItem("saveButton"), "clicked");
        QTRY_VERIFY(ask->property("opened").toBool());
        QMetaObject::invokeMethod(screen.visibleItem("confirmReplaceButton"), "clicked");
        QTRY_VERIFY(!ask->property("visible").toBool());
        // Replacing doesn't merge: the four old questions are gone and only the maker's own
        // remains.
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object().value("questions").toObject().keys(), QStringList{"nile"});
        QVERIFY(!maker->hasUnsavedChanges());

        // Its own file now: saved over without a question.
        fill(*maker, "typed", "amazon", "Widest?", "Amazon");
        maker->addQuestion();
        QMetaObject::invokeMethod(screen.visibleItem("saveButton"), "clicked");
        // Read at once, without waiting: a save that needs no answer is finished within the click.
        QCOMPARE(QJsonDocument::fromJson(readFile(path)).object().value("questions").toObject().keys(),
                 (QStringList{"amazon", "nile"}));
        // Gives the event loop time to show the question if one was opened by mistake; an
        // immediate check could pass too early.
        QTest::qWait(50);
        QVERIFY(!ask->property("visible").toBool());

        // A file the maker loaded is its own as well.
        ClassicMaker other(nullptr, maker->folder());
        other.setTitle("Rivers");
        QVERIFY(other.loadQuiz());
        QVERIFY(other.saveQuiz());
        // An empty name means that no replacement is waiting for an answer.
        QVERIFY(other.replaceFileName().isEmpty());
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // The folder path given to the maker is an ordinary file, so no quiz can be written below it.
    // The failure has to return false, set the error, print one line and leave the status empty,
    // so the screen can't claim a save that didn't happen.
    void saveFailureIsShown()
    {
        const QString blocked = dir.filePath("blocked");
        writeFile(blocked, "a file where the folder should be");
        ClassicMaker m(nullptr, blocked);
        Diagnostics::Capture printed;
        QVERIFY(!m.saveQuiz());
        QVERIFY2(m.errorMessage().startsWith("The folder "), qPrintable(m.errorMessage()));
        QCOMPARE(printed.lines().size(), 1);
        QVERIFY(m.statusMessage().isEmpty());
    }
};

// Supplies main() with the application object that the windows and the event loop need. The
// include after it is required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestClassicMaker)
#include "tst_classicmaker.moc"
