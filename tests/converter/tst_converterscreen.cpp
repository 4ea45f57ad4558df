/*
 * Drives ConverterViewModel, alone or behind the QML converter screen: quizzes go in as paths,
 * URLs or library entries, and the tests read back list roles, signals, alerts and the files
 * written to disk. Conversion finishes later than the call that starts it, so a test adds items,
 * calls waitIdle and only then reads the results. The library root and the work folder root are
 * shared by the whole process; init() points the library at a new folder before each test, so a
 * test may change the root without affecting the next one. The tests with a window find their
 * items by object name.
 */
#include "ClassicQuizFixture.h"
#include "ConverterViewModel.h"
#include "CsvText.h"
#include "FullDisk.h"
#include "ModelTester.h"
#include "ScreenTest.h"
#include "LibraryStorage.h"
#include "TestSupport.h"
#include "WorkFolder.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

// In a static build nothing else refers to the QML plugin classes, so the linker could drop them
// and "import Lumoret.Converter" would fail to resolve at run time.
Q_IMPORT_QML_PLUGIN(LumoretConverterPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)


namespace {

// Question 1 has one right answer and four wrong ones packed into a single comma-separated string,
// five in all, which is one more than a Blooket row holds. Question 2 is a fill-in-the-blank with
// an empty prompt, so its text has to come from "start". The notes expected in convertsPickedFiles
// follow from these two details.
const QByteArray nativeCapitals = R"({
  "title" : "Capitals",
  "questions" : {
    "1" : { "type" : ["2choice"], "prompts" : ["Capital of France?"], "checkanswers" : ["Paris"],
            "wronganswers" : ["Lyon, Nice, Lille, Brest"] },
    "2" : { "type" : ["blank"], "prompts" : [""], "start" : ["Rome is in"], "blank" : ["Italy"], "end" : [""] }
  }
})";

// The first cell is quoted and holds a line break, so a reader that splits on lines before it
// handles quotes would go wrong here. Question 1 marks answer 2 as correct; question 2 leaves that
// last column empty to provoke the fallback to answer 1.
const QByteArray blooketAnimals = "\"Blooket\nImport Template\",,,,,,,\n"
                                  "Question #,Question Text,Answer 1,Answer 2,Answer 3 (Optional),"
                                  "Answer 4 (Optional),Time Limit (sec),Correct Answer(s)\n"
                                  "1,Which one barks?,Cat,Dog,,,20,2\n"
                                  "2,Which one swims?,Trout,Owl,,,30,\n";

// The title is pasted into the JSON as it is, so a caller must pass quotes and backslashes already
// escaped for JSON. A percent sign in the title does no harm, because arg() runs once and doesn't
// scan the text it has inserted.
QByteArray nativeWithTitle(const QString &title)
{
    return QStringLiteral(R"({"title": "%1", "questions": {"1": {"type": ["2choice"], "prompts": ["Q?"],
        "checkanswers": ["yes"], "wronganswers": ["no"]}}})")
        .arg(title)
        .toUtf8();
}

// Positions in the view model's list of four formats, as setTarget() takes them. They must stay in
// step with the rows of everyTarget_data, where 0 is the native format and 2 is Blooket; a new
// model starts at 1, Kahoot.
constexpr int lumoretIndex = 0;
constexpr int blooketIndex = 2;

// Each successful conversion keeps its output in a folder of its own under the work root, so the
// size of this list is the number of outputs alive. A root that doesn't exist yet gives an empty
// list, which the tests read as no outputs.
QStringList workFolders()
{
    return QDir(WorkFolder::root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Reads through data() with a model index, the same way a QML delegate gets its values, so the
// tests see what the screen would see.
QVariant role(ConverterItemList *list, int row, ConverterItemList::Role r)
{
    return list->data(list->index(row), r);
}

// The view model's calls for one item take its id, not its row, because rows shift when an item is
// removed. Ask for the id again at each use rather than keeping a row number.
QString itemId(ConverterViewModel &vm, int row)
{
    return role(vm.items(), row, ConverterItemList::ItemIdRole).toString();
}

} // namespace

// Each private slot is a test of its own, run by Qt Test with init() before it; a slot ending in
// _data supplies the rows for the slot of the same name. QVERIFY, QCOMPARE and QSKIP return from
// the function they stand in, so a check inside a helper or lambda would not stop the test.
class TstConverterScreen : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with it, so all tests share this folder. A
    // name used in one test may already exist from an earlier one, which is why each test writes
    // its input again instead of expecting it.
    QTemporaryDir m_files;
    QString m_library;

    // Returns the full path, so a call can stand directly inside the list handed to addPaths() or
    // addFiles().
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_files.filePath(name);
        TestSupport::writeFile(path, content);
        return path;
    }

    // A window holding the converter screen, or nothing (with the reason printed).
    struct ConverterWindow : ScreenTest::Screen
    {
        ConverterWindow()
            : ScreenTest::Screen("import Lumoret.Converter",
                                 "title: \"Converter\"\n  ConverterScreen { anchors.fill: parent }", QSize(900, 760))
        {
        }
    };

    // Returns true at once if the model isn't busy, so it only works because busy() is already
    // true when addFiles(), addPaths() or setTarget() returns. If a conversion were merely queued,
    // the tests would read rows before any result was there. Events are processed while waiting,
    // and after 20 seconds it gives up and returns false.
    static bool waitIdle(ConverterViewModel &vm)
    {
        return QTest::qWaitFor([&] { return !vm.busy(); }, 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
    }

    void init()
    {
        // A fresh, empty library root per test.
        static int n = 0;
        // The counter is static, so it keeps rising across tests and data rows: library-1,
        // library-2 and so on. Reusing one folder would let quizzes saved by one test show up in
        // the next one's library list.
        m_library = m_files.filePath(QStringLiteral("library-%1").arg(++n));
        QVERIFY(QDir().mkpath(m_library));
        // The root is a process-wide setting and several tests leave it pointing at another
        // folder, even one that doesn't exist. Setting it here undoes that even when the earlier
        // test stopped at a failed check.
        LibraryRoot::setCustomLibraryFolder(m_library);
        // Tests compare workFolders() with exact counts, so folders left over from before must not
        // be included.
        WorkFolder::cleanLeftovers();
    }

    // Its texts go through qsTr, as every other screen's do.
    void textsGoThroughTranslation()
    {
        // The helper reports through this flag that it couldn't look, and the test must then skip
        // itself: an empty result would otherwise pass although no source was read.
        bool skipped = false;
        const QStringList found = ScreenTest::untranslatedTexts(QStringLiteral("src/converter/qml"), &skipped);
        if (skipped)
            QSKIP("run through ctest, which names the source folder");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void startsEmpty()
    {
        ConverterViewModel vm;
        checkModel(vm.items());
        QCOMPARE(vm.target(), 1);
        QCOMPARE(vm.targetLabel(), QStringLiteral("Kahoot"));
        QCOMPARE(vm.options(), (ConverterOptions{20, false, true}));
        QCOMPARE(vm.formats().size(), 4);
        // With no items a new target only changes the description: nothing is written.
        vm.setTarget(blooketIndex);
        // The description is compared straight after setTarget(), without a wait, so it has to
        // change inside that call.
        QCOMPARE(vm.targetDescription(),
                 QStringLiteral("Use Blooket's import-from-spreadsheet option when creating a set."));
        QVERIFY(!vm.busy());
        QVERIFY(workFolders().isEmpty());
    }

    // A native file, a Blooket file, a file of an unknown kind and a broken quiz go through one pick.
    void convertsPickedFiles()
    {
        ConverterViewModel vm;
        checkModel(vm.items());
        vm.setTarget(blooketIndex);
        const QString missing = m_files.filePath(QStringLiteral("gone.csv"));
        // The six files become rows 0 to 5 in the order given here, whether they convert or not.
        // The checks below rely on that: rows 0 and 1 succeed, rows 2 to 5 fail, each with its own
        // message.
        vm.addFiles({QUrl::fromLocalFile(file(QStringLiteral("capitals.lumoretn"), nativeCapitals)),
                     QUrl::fromLocalFile(file(QStringLiteral("Animals.csv"), blooketAnimals)),
                     QUrl::fromLocalFile(file(QStringLiteral("notes.txt"), "hello")),
                     QUrl::fromLocalFile(file(QStringLiteral("broken.lumoretn"), "{ not json")),
                     QUrl::fromLocalFile(missing), QUrl::fromLocalFile(file(QStringLiteral("README"), "x"))});
        // Busy must be set before addFiles() returns; waitIdle depends on it.
        QVERIFY(vm.busy());
        QVERIFY(waitIdle(vm));
        ConverterItemList *items = vm.items();
        QCOMPARE(items->count(), 6);

        QCOMPARE(role(items, 0, ConverterItemList::NameRole).toString(), QStringLiteral("capitals"));
        QCOMPARE(role(items, 0, ConverterItemList::SubtitleRole).toString(),
                 QStringLiteral("Lumoretn \u2192 Blooket \u00B7 2 questions"));
        QCOMPARE(role(items, 0, ConverterItemList::ErrorRole).toString(), QString());
        const QStringList nativeNotes = role(items, 0, ConverterItemList::NotesRole).toStringList();
        QCOMPARE(nativeNotes.value(0), QStringLiteral("1 fill-in-the-blank, HTML or explanation questions were turned "
                                                      "into plain typed-answer questions."));
        // Five answers against four places means one is lost, but the check matches only the start
        // and the end of the note. Which wrong answer is dropped is left open, so a different
        // choice by the writer doesn't break the test.
        QVERIFY(std::any_of(nativeNotes.begin(), nativeNotes.end(), [](const QString &note) {
            return note.startsWith(QStringLiteral("Q1: \"Capital of France?\" lost \""))
                && note.endsWith(QStringLiteral("\" (only 4 answers fit)."));
        }));
        QVERIFY(role(items, 0, ConverterItemList::CanAddToLibraryRole).toBool());
        // The output is named after the quiz title, not the file, in a private job folder.
        const QString capitalsOutput = role(items, 0, ConverterItemList::OutputPathRole).toString();
        QCOMPARE(QFileInfo(capitalsOutput).fileName(), QStringLiteral("Capitals.csv"));
        // Taking path() twice climbs two levels: from root/job/Capitals.csv to root/job, then to
        // root. The output therefore lies exactly one folder below the work root.
        QCOMPARE(QFileInfo(QFileInfo(capitalsOutput).path()).path(), WorkFolder::root());
        QVERIFY(TestSupport::readFile(capitalsOutput).contains("Capital of France?"));

        QCOMPARE(role(items, 1, ConverterItemList::SubtitleRole).toString(),
                 QStringLiteral("Blooket \u2192 Blooket \u00B7 2 questions"));
        // Row "2,Which one swims?,Trout,Owl,,,30," ends in an empty correct-answer column, so the
        // reader falls back to the first answer and says so.
        QCOMPARE(role(items, 1, ConverterItemList::NotesRole).toStringList().value(0),
                 QStringLiteral("Question 2: no correct answer found, defaulted to answer 1."));
        // The sheet carries no quiz title, so the output takes the name of the source file
        // instead.
        QCOMPARE(QFileInfo(role(items, 1, ConverterItemList::OutputPathRole).toString()).fileName(),
                 QStringLiteral("Animals.csv"));

        struct Failed
        {
            int row;
            QString error;
        };
        const QList<Failed> failed = {
            {2, QStringLiteral("Can't read .txt files.")},
            {3, QStringLiteral("That doesn't look like a valid Lumoret quiz file.")},
            {4, QStringLiteral("Can't read .csv files.")},
            {5, QStringLiteral("Can't read . files.")},
        };
        // A failed item keeps its row, but has no output path and can't be added to the library,
        // so the screen has nothing to share or save for it.
        for (const Failed &f : failed) {
            QCOMPARE(role(items, f.row, ConverterItemList::ErrorRole).toString(), f.error);
            QCOMPARE(role(items, f.row, ConverterItemList::OutputPathRole).toString(), QString());
            QVERIFY(!role(items, f.row, ConverterItemList::CanAddToLibraryRole).toBool());
        }
        QCOMPARE(role(items, 2, ConverterItemList::SubtitleRole).toString(),
                 QStringLiteral("Lumoret library \u2192 Blooket \u00B7 0 questions"));
        QCOMPARE(role(items, 3, ConverterItemList::SubtitleRole).toString(),
                 QStringLiteral("Lumoretn \u2192 Blooket \u00B7 0 questions"));
        // Only the two converted items own a folder; the four failures must not leave one behind.
        QCOMPARE(workFolders().size(), 2);

        // A new target converts every item again, from the bytes read at the start: the file may be gone.
        QFile::remove(m_files.filePath(QStringLiteral("Animals.csv")));
        vm.setTarget(lumoretIndex);
        // Read before waitIdle on purpose: the subtitle names the new target as soon as it is
        // chosen, while the conversions are still running.
        QCOMPARE(role(items, 2, ConverterItemList::SubtitleRole).toString(),
                 QStringLiteral("Lumoret library \u2192 Lumoretn \u00B7 0 questions"));
        QVERIFY(waitIdle(vm));
        const QString animalsOutput = role(items, 1, ConverterItemList::OutputPathRole).toString();
        QCOMPARE(QFileInfo(animalsOutput).fileName(), QStringLiteral("Animals.lumoretn"));
        QVERIFY(TestSupport::readFile(animalsOutput).contains("Which one swims?"));
        // With Blooket as the target this row had at least two notes, the fill-in-the-blank one
        // and the lost answer. Notes belong to a single conversion, so a new target must replace
        // the old list rather than add to it.
        QCOMPARE(role(items, 0, ConverterItemList::NotesRole).toStringList().size(), 1); // native writes all 5
        QCOMPARE(role(items, 3, ConverterItemList::ErrorRole).toString(),
                 QStringLiteral("That doesn't look like a valid Lumoret quiz file."));
        // The superseded outputs are gone; one folder per current output remains.
        QVERIFY(!QFile::exists(capitalsOutput));
        QCOMPARE(workFolders().size(), 2);

        // Removing an item removes its output and converts nothing.
        vm.removeItem(itemId(vm, 1));
        QVERIFY(!vm.busy());
        QVERIFY(!QFile::exists(animalsOutput));
        QCOMPARE(items->count(), 5);
        QCOMPARE(workFolders().size(), 1);
    }

    // Spreadsheets picked on the screen: the first tab of a workbook whose quiz tab was moved first, and
    // answers as LibreOffice shows them (a date, a percentage, TRUE, a formula's 0.3) in the converted file.
    void convertsSpreadsheetsAsShown()
    {
        ConverterViewModel vm;
        checkModel(vm.items());
        vm.setTarget(blooketIndex);
        // XLSX_FIXTURES is a macro that expands to a string literal, so the compiler joins it with
        // the file name. These workbooks are read where they lie, not copied into m_files.
        vm.addFiles({QUrl::fromLocalFile(QStringLiteral(XLSX_FIXTURES "/moved-tab.xlsx")),
                     QUrl::fromLocalFile(QStringLiteral(XLSX_FIXTURES "/values.xlsx"))});
        QVERIFY(waitIdle(vm));
        ConverterItemList *items = vm.items();
        QCOMPARE(items->count(), 2);
        QCOMPARE(role(items, 0, ConverterItemList::ErrorRole).toString(), QString());
        QVERIFY(TestSupport::readFile(role(items, 0, ConverterItemList::OutputPathRole).toString())
                    .contains("Which tab is this?"));
        QCOMPARE(role(items, 1, ConverterItemList::ErrorRole).toString(), QString());
        const QByteArray values = TestSupport::readFile(role(items, 1, ConverterItemList::OutputPathRole).toString());
        // Each fragment is a run of four neighbouring answers in the written CSV, commas included,
        // so it checks their order as well as their form. A date written as its serial number, or
        // 50% written as 0.5, would break the run and fail.
        for (const char *shown : {"1969-07-20,1969-07-20 20:17,20:17:40,2024-02-29", "50%,12.50%,TRUE,FALSE",
                                  "0.3,1.50,1000000,xy"})
            QVERIFY2(values.contains(shown), values.constData());
    }

    // The start bytes show that the right writer ran, which the file name alone can't. Both .xlsx
    // and .apkg are zip archives and begin with "PK", so for those two only the extension tells
    // them apart; JSON begins with a brace and the Blooket sheet with its quoted header.
    void everyTarget_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("lumoret") << 0 << "Capitals.lumoretn" << QByteArray("{");
        QTest::newRow("kahoot") << 1 << "Capitals.xlsx" << QByteArray("PK");
        QTest::newRow("blooket") << 2 << "Capitals.csv" << QByteArray("\"Blooket");
        QTest::newRow("anki") << 3 << "Capitals.apkg" << QByteArray("PK");
    }

    // Every target's writer is reached, and its file gets the target's extension.
    void everyTarget()
    {
        QFETCH(int, target);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, start);
        ConverterViewModel vm;
        checkModel(vm.items());
        // Chosen before the file is added, so the item is converted once, straight to the target
        // under test.
        vm.setTarget(target);
        vm.addPaths({file(QStringLiteral("capitals.lumoretn"), nativeCapitals)});
        QVERIFY(waitIdle(vm));
        QCOMPARE(role(vm.items(), 0, ConverterItemList::ErrorRole).toString(), QString());
        const QString output = role(vm.items(), 0, ConverterItemList::OutputPathRole).toString();
        QCOMPARE(QFileInfo(output).fileName(), fileName);
        QVERIFY(TestSupport::readFile(output).startsWith(start));
    }

    // Converted files live only as long as the screen: whether applied or still on their way.
    void outputsGoWithTheModel()
    {
        // Declared outside the block, so the path can still be checked after the view model has
        // been destroyed at the closing brace.
        QString output;
        {
            ConverterViewModel vm;
            checkModel(vm.items());
            vm.addPaths({file(QStringLiteral("a.lumoretn"), nativeCapitals)});
            // The item was added under the default target, so this starts a second conversion. The
            // path is read after waitIdle and belongs to that later run.
            vm.setTarget(lumoretIndex);
            QVERIFY(waitIdle(vm));
            output = role(vm.items(), 0, ConverterItemList::OutputPathRole).toString();
            QVERIFY(QFile::exists(output));
        }
        QVERIFY(!QFile::exists(output));
        QVERIFY(workFolders().isEmpty());

        {
            ConverterViewModel vm;
            checkModel(vm.items());
            vm.setTarget(lumoretIndex);
            QStringList many;
            // Twenty files give the first run enough work that the change of target and the end of
            // the block are likely to come while conversions are still going on.
            for (int i = 0; i < 20; ++i)
                many.append(file(QStringLiteral("q%1.lumoretn").arg(i), nativeCapitals));
            vm.addPaths(many);
            vm.setTarget(blooketIndex); // voids the first run while it works
            // Runs the event loop for 5 ms, so work can start and some results can arrive, and
            // then the model is destroyed without waiting for idle. The check after the block
            // doesn't wait either: once the destructor has returned, no job may still hold or
            // create a folder.
            QTest::qWait(5);
        }
        QVERIFY(workFolders().isEmpty());
    }

    // Every quiz the library lists is offered, whatever its kind, and read only when chosen: a classic
    // maker file converts with all its questions, an unreadable one says why.
    void libraryList()
    {
        // The folder mixes what must be listed with what must not: upper-case and lower-case
        // extensions, the older .lumoret, a damaged file and a classic one are in; the CSV sheet
        // and the quiz in the subfolder are out. Titles differ from file names, so the list shows
        // which of the two it uses.
        TestSupport::writeFile(m_library + QStringLiteral("/beta.lumoretn"), nativeWithTitle(QStringLiteral("B")));
        TestSupport::writeFile(m_library + QStringLiteral("/Zeta.LUMORETN"), nativeWithTitle(QStringLiteral("Z")));
        TestSupport::writeFile(m_library + QStringLiteral("/Alpha.lumoretn"), nativeWithTitle(QStringLiteral("A")));
        TestSupport::writeFile(m_library + QStringLiteral("/old.lumoret"), nativeWithTitle(QStringLiteral("O")));
        TestSupport::writeFile(m_library + QStringLiteral("/broken.lumoretn"), "[]");
        QVERIFY(!ClassicQuizFixture::write(m_library, QStringLiteral("Classic")).isEmpty());
        TestSupport::writeFile(m_library + QStringLiteral("/sheet.csv"), blooketAnimals);
        TestSupport::writeFile(m_library + QStringLiteral("/sub/inner.lumoretn"), nativeWithTitle(QStringLiteral("I")));

        ConverterViewModel vm;
        checkModel(vm.items());
        // The spy must exist before loadLibrary(), and wait() counts only signals that arrive
        // while it waits. The list is therefore expected to come later, from the event loop; a
        // signal sent inside loadLibrary() would make wait() time out.
        QSignalSpy changed(&vm, &ConverterViewModel::libraryChanged);
        vm.loadLibrary();
        QVERIFY(changed.wait(10000));
        // Names are file names without the extension, sorted by character code, so all capitals
        // come before the small letters: "Zeta" stands ahead of "beta". The positions used with
        // addFromLibrary() below are positions in this list.
        QCOMPARE(vm.libraryNames(), (QStringList{"Alpha", "Classic", "Zeta", "beta", "broken", "old"}));

        // The window hands over a folder the user chose: it is listed at once; the root of the moment again
        // when it hands over none.
        QTemporaryDir chosen;
        TestSupport::writeFile(chosen.filePath(QStringLiteral("Chosen.lumoretn")), nativeWithTitle(QStringLiteral("C")));
        vm.setLibraryRoot(chosen.path());
        QCOMPARE(vm.libraryFolder(), QUrl::fromLocalFile(chosen.path()));
        QTRY_COMPARE(vm.libraryNames(), QStringList{QStringLiteral("Chosen")});
        // An empty path means no folder of its own: the model goes back to the root held by
        // LibraryRoot, which init() set to m_library.
        vm.setLibraryRoot(QString());
        QTRY_COMPARE(vm.libraryNames(), (QStringList{"Alpha", "Classic", "Zeta", "beta", "broken", "old"}));

        vm.setTarget(lumoretIndex);
        // In the sorted list 2 is Zeta, 4 is broken and 1 is Classic, while 7 lies past the last
        // position, 5, and is ignored. The calls thus give four rows: Zeta, Zeta, broken, Classic.
        vm.addFromLibrary(2);
        vm.addFromLibrary(2); // each addition is an item of its own
        vm.addFromLibrary(7); // no such entry
        vm.addFromLibrary(4);
        vm.addFromLibrary(1);
        QVERIFY(waitIdle(vm));
        QCOMPARE(vm.items()->count(), 4);
        QCOMPARE(role(vm.items(), 0, ConverterItemList::NameRole).toString(), QStringLiteral("Zeta"));
        QCOMPARE(role(vm.items(), 0, ConverterItemList::SubtitleRole).toString(),
                 QStringLiteral("Lumoret library \u2192 Lumoretn \u00B7 1 question"));
        // The quiz came out of the library, so putting it back in isn't offered, although it
        // converted without an error.
        QVERIFY(!role(vm.items(), 0, ConverterItemList::CanAddToLibraryRole).toBool());
        // The row is called Zeta after the library file, but the output is named after the title
        // inside it, "Z".
        QCOMPARE(QFileInfo(role(vm.items(), 1, ConverterItemList::OutputPathRole).toString()).fileName(),
                 QStringLiteral("Z.lumoretn"));

        // The library's own reason, and no output.
        const QString error = role(vm.items(), 2, ConverterItemList::ErrorRole).toString();
        QVERIFY2(error.startsWith(QStringLiteral("This quiz file is damaged or in an unknown format")),
                 qPrintable(error));
        QVERIFY(role(vm.items(), 2, ConverterItemList::OutputPathRole).toString().isEmpty());

        // The classic file, written again by the converter and judged by Python's json module.
        QCOMPARE(role(vm.items(), 3, ConverterItemList::ErrorRole).toString(), QString());
        const QString output = role(vm.items(), 3, ConverterItemList::OutputPathRole).toString();
        QCOMPARE(QFileInfo(output).fileName(), QStringLiteral("Classic.lumoretn"));
        // The keys are sorted so the printed order doesn't depend on the order in the file. A
        // question keeps its right answers under either "answers" or "checkanswers", so the script
        // takes whichever is there; None in the last column means the question has no wrong
        // answers at all.
        const auto python = TestSupport::runPython(
            QStringLiteral("import json, sys\n"
                           "doc = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                           "for k in sorted(doc['questions']):\n"
                           "    q = doc['questions'][k]\n"
                           "    print(k, '|', q.get('answers', q.get('checkanswers')), '|', q.get('wronganswers'))\n"),
            {output});
        QCOMPARE(python.exitCode, 0);
        QCOMPARE(QString::fromUtf8(python.out),
                 QStringLiteral("Divide 12 / 4 | ['3'] | None\n"
                                "Solve for x 2x = 10 | ['5'] | None\n"
                                "The sky is blue | ['True'] | ['False']\n"));

        // A root that can't be listed gives an empty list.
        LibraryRoot::setCustomLibraryFolder(m_files.filePath(QStringLiteral("no-such-folder")));
        // The same view model now holds six names, so this also shows that a failed listing
        // replaces the old names instead of leaving them on show. The signal must still come, or
        // the wait on the next line fails.
        vm.loadLibrary();
        QVERIFY(changed.wait(10000));
        QVERIFY(vm.libraryNames().isEmpty());
    }

    // With the mouse, as a teacher does: the library menu lists a quiz that can't be read, and choosing it
    // shows the library's reason on its row.
    void unreadableLibraryQuizSaysWhy()
    {
        TestSupport::writeFile(m_library + QStringLiteral("/broken.lumoretn"), "{\"questions\": 3}");
        QVERIFY(!ClassicQuizFixture::write(m_library, QStringLiteral("Classic")).isEmpty());
        const ConverterWindow converter;
        auto *window = qobject_cast<QQuickWindow *>(converter.root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        // Clicks the middle of the item, converted to window coordinates. The event goes to the
        // window, so whatever lies on top at that point receives it: an item that is covered or
        // not laid out yet would not get the click.
        const auto click = [window](QQuickItem *item) {
            const QPointF centre(item->width() / 2, item->height() / 2);
            QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(centre).toPoint());
        };
        QQuickItem *libraryButton = nullptr;
        QTRY_VERIFY((libraryButton = converter.visibleItem(QStringLiteral("libraryButton"))));
        click(libraryButton);
        // The menu's rows, in the order shown, once it has laid them out: a list view makes its rows over
        // more than one layout pass, so they are waited for, not read at the first row's appearance.
        QQuickItem *menu = nullptr;
        QTRY_VERIFY((menu = converter.visibleItem(QStringLiteral("libraryMenuList"))));
        // childItems() lists rows in no promised visual order and may hold rows the list view has
        // hidden or not sized yet, hence the filter and the sort by y. The lambda looks afresh at
        // each call, so QTRY_COMPARE below can repeat it until the rows are complete.
        const auto rows = [menu] {
            QList<QQuickItem *> shown;
            for (QQuickItem *row : menu->property("contentItem").value<QQuickItem *>()->childItems())
                if (row->objectName() == QLatin1String("libraryEntry") && row->isVisible() && row->height() > 0)
                    shown.append(row);
            std::sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            return shown;
        };
        const auto texts = [&rows] {
            QStringList shown;
            for (QQuickItem *row : rows())
                shown.append(row->property("text").toString());
            return shown;
        };
        QTRY_COMPARE(texts(), (QStringList{QStringLiteral("Classic"), QStringLiteral("broken")}));
        // Index 1 is valid only because the comparison above has seen both rows; "Classic" sorts
        // before "broken" for its capital letter.
        QQuickItem *broken = rows().at(1);
        click(broken);
        QQuickItem *error = nullptr;
        // The click starts reading and converting in the background, so this gets the same 20
        // seconds as waitIdle instead of the shorter default of QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT((error = converter.visibleItem(QStringLiteral("itemError"))), 20000);
        QString shown;
        // The error item is made of several children, so their texts are joined and searched as
        // one. A child without a "text" property adds an empty string.
        for (QQuickItem *child : error->childItems())
            shown += child->property("text").toString();
        QVERIFY2(shown.contains(QStringLiteral("This quiz file is damaged or in an unknown format")),
                 qPrintable(shown));
        QVERIFY(!converter.visibleItem(QStringLiteral("shareButton")));
        QVERIFY2(converter.engine.warnings.isEmpty(), qPrintable(converter.warningText()));
    }

    void saveToLibraryNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("outputName");
        QTest::addColumn<QString>("libraryName");
        QTest::newRow("plain") << "Capitals" << "Capitals.lumoretn" << "Capitals";
        // The question mark becomes a dash in both names, while the percent sign stays in the
        // output file and becomes a dash only in the library: "100% sure-" against "100- sure-".
        QTest::newRow("percent kept in output only") << "100% sure?" << "100% sure-.lumoretn" << "100- sure-";
        // The title is escaped twice, once for C++ and once for JSON, since nativeWithTitle()
        // pastes it in unchanged. After both steps it reads a/b\c:d*e|f"g<h>i, and each
        // punctuation mark turns into one dash.
        QTest::newRow("nine characters") << "a/b\\\\c:d*e|f\\\"g<h>i" << "a-b-c-d-e-f-g-h-i.lumoretn"
                                         << "a-b-c-d-e-f-g-h-i";
    }

    // Saving the same quiz again never replaces a file: " 2", " 3" follow.
    void saveToLibraryNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, outputName);
        QFETCH(QString, libraryName);
        ConverterViewModel vm;
        checkModel(vm.items());
        vm.setTarget(lumoretIndex);
        vm.addPaths({file(QStringLiteral("source.lumoretn"), nativeWithTitle(title))});
        QVERIFY(waitIdle(vm));
        QCOMPARE(QFileInfo(role(vm.items(), 0, ConverterItemList::OutputPathRole).toString()).fileName(), outputName);

        QSignalSpy saved(&vm, &ConverterViewModel::savedToLibrary);
        const QStringList suffixes = {QString(), QStringLiteral(" 2"), QStringLiteral(" 3")};
        for (const QString &suffix : suffixes) {
            // The alert stays set until someone clears it. Without this reset the second and third
            // rounds would pass on the alert left by the first.
            vm.setShowAlert(false);
            vm.saveToLibrary(itemId(vm, 0));
            const QString name = libraryName + suffix + QStringLiteral(".lumoretn");
            QVERIFY(vm.showAlert());
            QCOMPARE(vm.alertText(),
                     QStringLiteral("Saved as ") + name + QStringLiteral(". You'll find it in your Library."));
            QVERIFY(QFile::exists(m_library + u'/' + name));
            // takeLast() removes the signal it returns, so each round must have sent one of its
            // own; a leftover can't stand in for it.
            QCOMPARE(saved.takeLast().value(0).toString(), m_library + u'/' + name);
        }
        QCOMPARE(QDir(m_library).entryList(QDir::Files).size(), 3);
        // The test never calls loadLibrary(), so the list has to refresh by itself after a save.
        // That happens in the background, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(vm.libraryNames().size(), 3, 30000); // slow under the sanitizers on a busy machine
        // The conversion does not run again after a save.
        QVERIFY(!vm.busy());
    }

    void saveToLibraryFailure()
    {
        ConverterViewModel vm;
        checkModel(vm.items());
        vm.setTarget(lumoretIndex);
        vm.addPaths({file(QStringLiteral("x.lumoretn"), nativeCapitals)});
        QVERIFY(waitIdle(vm));
        const QString missing = m_files.filePath(QStringLiteral("removed-library"));
        // Changed only after the conversion is done, so the save alone meets the absent folder. It
        // also shows that saveToLibrary() looks up the root when it is called.
        LibraryRoot::setCustomLibraryFolder(missing);
        QSignalSpy saved(&vm, &ConverterViewModel::savedToLibrary);
        vm.saveToLibrary(itemId(vm, 0));
        QVERIFY(vm.showAlert());
        QCOMPARE(vm.alertText(), QStringLiteral("The folder \"%1\" does not exist.").arg(missing));
        QCOMPARE(saved.count(), 0);
        // A save must not create the library folder itself: a quiz written to a newly made folder
        // would hide from the user that the chosen one is gone.
        QVERIFY(!QFileInfo::exists(missing));
    }

    // Names come from files and quizzes: markup in them is shown as typed, never rendered. The file
    // dialog starts in the library, also after another library folder is chosen.
    void namesAsTypedAndPickerInLibrary()
    {
        TestSupport::writeFile(m_library + QStringLiteral("/<b>Lib.lumoretn"), nativeWithTitle(QStringLiteral("L")));
        const ConverterWindow converter;
        const std::unique_ptr<QObject> &root = converter.root;
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto *screen = root->findChild<QQuickItem *>(QStringLiteral("converterScreen"));
        auto *vm = screen->property("viewModel").value<ConverterViewModel *>();
        // The test doesn't ask for the list; the screen loads it when it is created. Waiting here
        // also makes sure the menu opened below has an entry to show.
        QTRY_COMPARE(vm->libraryNames(), QStringList{QStringLiteral("<b>Lib")});

        vm->addPaths({file(QStringLiteral("<b>x.csv"), blooketAnimals),
                      file(QStringLiteral("<img src=\"x.png\">.txt"), "x")});
        QVERIFY(waitIdle(*vm));
        QQuickItem *libraryButton = root->findChild<QQuickItem *>(QStringLiteral("libraryButton"));
        // Emits the button's clicked signal directly, so this works wherever the button lies and
        // doesn't test the mouse path.
        QVERIFY(QMetaObject::invokeMethod(libraryButton, "clicked"));
        QTRY_VERIFY(converter.visibleItem(QStringLiteral("libraryEntry")));

        // The text items on show whose text holds markup, by whether they render it.
        QStringList rendered;
        QStringList plain;
        // isVisible() is false as soon as a parent is hidden, so a hidden branch can be left out
        // whole. A std::function is used because a plain lambda can't call itself by name.
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->inherits("QQuickText")) {
                const QString text = item->property("text").toString();
                if (text.contains(u'<'))
                    (item->property("textFormat").toInt() == 0 ? plain : rendered) << text;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window->contentItem());
        QVERIFY2(rendered.isEmpty(), qPrintable(rendered.join(u'|')));
        // These checks keep the one before from passing on nothing: the names must really be on
        // show, from a converted file, a failed file and the library menu.
        QVERIFY2(plain.contains(QStringLiteral("<b>x")), qPrintable(plain.join(u'|')));
        QVERIFY(plain.contains(QStringLiteral("<img src=\"x.png\">")));
        QVERIFY(plain.contains(QStringLiteral("<b>Lib")));

        QObject *dialog = root->findChild<QObject *>(QStringLiteral("openDialog"));
        QVERIFY(dialog);
        // The dialog offers every file, then exactly the files a reader takes.
        const QStringList filters = dialog->property("nameFilters").toStringList();
        QCOMPARE(filters.value(0), QStringLiteral("All files (*)"));
        const QString quizFilter = filters.value(1);
        const qsizetype open = quizFilter.indexOf(u'(');
        // Takes what stands between the brackets. For "Q (*.a *.b)" the size is 11 and the bracket
        // is at 2, so mid(3, 7) gives "*.a *.b", which splits into two patterns. The filter must
        // end with the closing bracket and separate its patterns by single spaces.
        const QStringList quizPatterns = quizFilter.mid(open + 1, quizFilter.size() - open - 2).split(u' ');
        for (const char *name : {"a.lumoretn", "a.lumoret", "a.json", "a.xlsx", "a.csv", "a.apkg", "a.txt", "a.zip"})
            QCOMPARE(QDir::match(quizPatterns, name), Converter::formatForPath(name).has_value());
        QQuickItem *choose = root->findChild<QQuickItem *>(QStringLiteral("chooseFilesButton"));
        // The screen stays open while the root changes, so the second round fails if the dialog
        // took its folder only once, when the screen was loaded.
        for (const QString &folder : {m_library, m_files.filePath(QStringLiteral("other-library"))}) {
            QVERIFY(QDir().mkpath(folder));
            LibraryRoot::setCustomLibraryFolder(folder);
            QVERIFY(QMetaObject::invokeMethod(choose, "clicked"));
            QTRY_VERIFY(dialog->property("visible").toBool());
            QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder));
            // Closed again before the next round; otherwise its "visible" check would pass on the
            // dialog still open from this one.
            QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
            QTRY_VERIFY(!dialog->property("visible").toBool());
        }
    }

    // A sheet saved as Windows-1252 (tests/common/csv) comes through with its accents, and its row on the
    // screen says how it was read.
    void windows1252SheetSaysSo()
    {
        const ConverterWindow converter;
        auto *window = qobject_cast<QQuickWindow *>(converter.root.get());
        QVERIFY(window);
        auto *screen = converter.root->findChild<QQuickItem *>(QStringLiteral("converterScreen"));
        QVERIFY(screen);
        auto *vm = screen->property("viewModel").value<ConverterViewModel *>();
        QVERIFY(vm);
        const QByteArray bytes = TestSupport::readFile(qEnvironmentVariable("LUMORET_SOURCE_DIR")
                                                       + QStringLiteral("/tests/common/csv/windows-1252.csv"));
        QVERIFY(!bytes.isEmpty());
        vm->setTarget(lumoretIndex);
        vm->addPaths({file(QStringLiteral("Café.csv"), bytes)});
        QVERIFY(waitIdle(*vm));
        QCOMPARE(vm->items()->rowCount(), 1);
        QVERIFY(role(vm->items(), 0, ConverterItemList::NotesRole).toStringList().contains(CSV::windows1252Note()));
        // Both sides are decoded as UTF-8, so this shows that the sheet's single-byte accents were
        // converted and not copied through.
        QVERIFY(QString::fromUtf8(TestSupport::readFile(vm->outputPath(itemId(*vm, 0))))
                    .contains(QString::fromUtf8("Café crème?")));
        // Searches the visible tree for an item showing exactly this note. The width must be above
        // zero, because an item squeezed to nothing still counts as visible. The function hands
        // itself to any_of, so it goes down through each child in turn.
        const std::function<bool(QQuickItem *)> shown = [&](QQuickItem *item) {
            if (!item->isVisible())
                return false;
            if (item->property("text").toString() == CSV::windows1252Note() && item->width() > 0)
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.begin(), children.end(), shown);
        };
        QTRY_VERIFY(shown(window->contentItem()));
    }

    // The screen loads without a warning, and a converted item shows its share button, notes and
    // "Add to my library".
    void screenLoads()
    {
        const ConverterWindow converter;
        // A reference, not a copy: the check at the end of the test also sees warnings raised by
        // the share menu, the alert and everything else done in between.
        const QList<QQmlError> &warnings = converter.engine.warnings;
        const std::unique_ptr<QObject> &root = converter.root;
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        auto *screen = root->findChild<QQuickItem *>(QStringLiteral("converterScreen"));
        QVERIFY(screen);
        auto *vm = screen->property("viewModel").value<ConverterViewModel *>();
        QVERIFY(vm);

        vm->setTarget(blooketIndex);
        vm->addPaths({file(QStringLiteral("capitals.lumoretn"), nativeCapitals),
                      file(QStringLiteral("notes.txt"), "x")});
        QVERIFY(waitIdle(*vm));
        QTest::qWait(100);

        // Repeater rows are found through the item tree, not QObject children.
        const std::function<int(QQuickItem *, const QString &)> countVisible = [&](QQuickItem *item,
                                                                                    const QString &name) {
            if (!item->isVisible())
                return 0;
            int n = item->objectName() == name ? 1 : 0;
            for (QQuickItem *child : item->childItems())
                n += countVisible(child, name);
            return n;
        };
        const auto visibleChildren = [&](const QString &name) { return countVisible(window->contentItem(), name); };
        QCOMPARE(visibleChildren(QStringLiteral("itemRow")), 2);
        // There are two rows but one share button and one library button, as notes.txt has no
        // output; the single error belongs to that row.
        QCOMPARE(visibleChildren(QStringLiteral("shareButton")), 1);
        QCOMPARE(visibleChildren(QStringLiteral("addToLibraryButton")), 1);
        QCOMPARE(visibleChildren(QStringLiteral("itemError")), 1);
        // Compared with the notes of row 0 only, so the failed row must show none.
        QCOMPARE(visibleChildren(QStringLiteral("itemNote")),
                 role(vm->items(), 0, ConverterItemList::NotesRole).toStringList().size());
        QCOMPARE(visibleChildren(QStringLiteral("emptyHint")), 0);

        // The share button offers the output through the share menu.
        using Finder = std::function<QQuickItem *(QQuickItem *, const QString &)>;
        // The return type is spelled out because the branches return both nullptr and a pointer,
        // from which the compiler can't deduce one type. The first match in tree order wins.
        const Finder findVisible = [&](QQuickItem *item, const QString &name) -> QQuickItem * {
            if (!item->isVisible())
                return nullptr;
            if (item->objectName() == name)
                return item;
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = findVisible(child, name))
                    return found;
            }
            return nullptr;
        };
        QQuickItem *share = findVisible(window->contentItem(), QStringLiteral("shareButton"));
        QVERIFY(share);
        QVERIFY(QMetaObject::invokeMethod(share, "clicked"));
        QObject *menu = root->findChild<QObject *>(QStringLiteral("shareMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("visible").toBool());
        QCOMPARE(menu->property("items").toStringList(), QStringList{vm->outputPath(itemId(*vm, 0))});
        // The menu has to be gone before the save below opens the alert, so the two don't overlap.
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("visible").toBool());

        vm->saveToLibrary(itemId(*vm, 0));
        QTRY_VERIFY(root->findChild<QObject *>(QStringLiteral("alertDialog"))->property("visible").toBool());
        QTRY_VERIFY(visibleChildren(QStringLiteral("libraryButton")) == 1);
        QTest::qWait(300); // let the dialog's transition settle

        // Off unless the variable names a folder. The alert is hidden first, with time for it to
        // fade, so the picture shows the screen itself.
        const QByteArray shots = qgetenv("LUMORET_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            root->findChild<QObject *>(QStringLiteral("alertDialog"))->setProperty("visible", false);
            QTest::qWait(400);
            QVERIFY(window->grabWindow().save(QFile::decodeName(shots) + QStringLiteral("/converter.png")));
        }

        for (const QQmlError &e : warnings)
            qWarning() << e.toString();
        QVERIFY(warnings.isEmpty());
    }

    // Converting and adding to the library with the disk full: the row and the alert say there isn't
    // enough space, and nothing half-written is left in the library.
    void fullDiskSaysSo()
    {
        // Declared first and therefore destroyed last: the window and its view model, which still
        // use folders on this disk, are gone by then.
        FullDisk disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString library = disk.path() + QStringLiteral("/library");
        const QString runtime = disk.path() + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(library) && QDir().mkpath(runtime));
        // The XDG base directory specification asks for a runtime folder that only its owner can
        // reach, and Qt checks the permissions when it looks the folder up.
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        LibraryRoot::setCustomLibraryFolder(library);
        const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8()); // the converted files' work folder
        // A failed check returns early, and later tests need the real runtime folder, so restoring
        // it can't be left to a last line. The guard is declared before the window, so the
        // variable changes back only after the view model has been destroyed.
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtimeBefore); });
        // Confirms that the work root follows the variable now. If it had been fixed earlier, the
        // output would go to another disk and the conversion would simply succeed.
        QVERIFY(WorkFolder::root().startsWith(runtime));
        const QString source = file(QStringLiteral("capitals.lumoretn"), nativeCapitals);
        // Comes after the folders and the source file are made, since nothing more can be written
        // to this disk afterwards. The source lies in m_files, so reading it isn't affected.
        QVERIFY(disk.fill());

        const ConverterWindow converter;
        auto *window = qobject_cast<QQuickWindow *>(converter.root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        auto *vm = converter.root->findChild<QQuickItem *>(QStringLiteral("converterScreen"))
                       ->property("viewModel").value<ConverterViewModel *>();
        QVERIFY(vm);
        vm->addPaths({source});
        QVERIFY(waitIdle(*vm));
        QQuickItem *error = nullptr;
        QTRY_VERIFY((error = converter.visibleItem(QStringLiteral("itemError"))));
        QString shown;
        for (QQuickItem *child : error->childItems())
            shown += child->property("text").toString();
        QVERIFY2(shown.endsWith(QStringLiteral("Couldn't write the converted file: there isn't enough space on the disk")),
                 qPrintable(shown)); // after the row's warning symbol
        QVERIFY(!converter.visibleItem(QStringLiteral("shareButton")));

        // The button is there although the row has an error and no output. Adding to the library
        // is offered independently of the converted file, so the save makes its own attempt and
        // meets the full disk itself.
        QQuickItem *add = converter.visibleItem(QStringLiteral("addToLibraryButton"));
        QVERIFY(add);
        QTest::mouseClick(window, Qt::LeftButton, {}, add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
        QObject *alert = converter.root->findChild<QObject *>(QStringLiteral("alertDialog"));
        QTRY_VERIFY(alert->property("visible").toBool());
        const QString message = alert->property("message").toString();
        QVERIFY2(message.startsWith(QStringLiteral("Could not write to the folder \""))
                     && message.endsWith(QStringLiteral("\": there isn't enough space on the disk.")),
                 qPrintable(message));
        // Hidden files are listed too, so a partly written temporary file with a leading dot would
        // also be found.
        QCOMPARE(QDir(library).entryList(QDir::Files | QDir::Hidden), QStringList());
        LibraryRoot::setCustomLibraryFolder(m_library);
    }
};

QTEST_MAIN(TstConverterScreen)
#include "tst_converterscreen.moc"
