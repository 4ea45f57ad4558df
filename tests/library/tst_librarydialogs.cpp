/*
 * Tests the state behind the library's dialogs without any QML: the ways to open a quiz, the
 * folder alerts and the Subject Quiz offer. Folder and quiz actions go through a real
 * LumoretViewModel to a temporary library on disk, while a local fake server plays the language
 * model. The library folder and the preferences are shared by the whole process. The folder is set
 * once and keeps what a test leaves in it; the preferences are cleared before each test.
 */
#include "Diagnostics.h"
#include "FakeModelServer.h"
#include "FolderAlertState.h"
#include "LanguageModelClient.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "OpenOptions.h"
#include "Preferences.h"
#include "SubjectQuizState.h"
#include "TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns entries into their texts, so a failed comparison prints titles instead of enum numbers.
QStringList titles(const QList<OpenOptions::Entry> &entries)
{
    QStringList list;
    for (OpenOptions::Entry entry : entries)
        list.append(OpenOptions::title(entry));
    return list;
}

// The same list read through the model's row count, indexes and TitleRole, as a view would read
// it.
QStringList titles(const OpenOptionsModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.data(model.index(row), OpenOptionsModel::TitleRole).toString());
    return list;
}

// Two questions, so that a subject quiz that picked only "cell" can be told from one that took
// everything.
const QByteArray quizJson = R"({"questions": {"cell": {"type": ["typed"], "prompts": ["What is a cell?"],
    "answers": ["unit of life"]}, "war": {"type": ["typed"], "prompts": ["When?"], "answers": ["1914"]}}})";

} // namespace

class TstLibraryDialogs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    // The one shared instance, which the tested classes read as well; a value set by one test
    // would reach the next without init().
    Preferences &prefs() { return Preferences::shared(); }
    // Builds the full path of a name in the library root; the file need not exist.
    QString path(const QString &name) const { return QDir(m_root.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        LibraryRoot::setCustomLibraryFolder(m_root.path());
    }

    // Qt Test calls this before each test function, and before each row of a data-driven one.
    void init()
    {
        TestSupport::clearPreferences(prefs());
    }

    // Every combination of the four conditions: the entries in order, "Cancel" always last.
    void openOptionsMatrix_data()
    {
        QTest::addColumn<bool>("anki");
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<QStringList>("expected");
        const QString quiz = QStringLiteral("Open in Quiz"), study = QStringLiteral("Open in Study"),
                      voice = QStringLiteral("Open in Voice"), key = QStringLiteral("Answer Key"),
                      host = QStringLiteral("Host in classroom"), send = QStringLiteral("Send to Nearby\u2026"),
                      cancel = QStringLiteral("Cancel");
        // Counts through all 16 combinations, one bit for each condition. For bits = 6 teacher and
        // voice are on, so the list is Open in Quiz, Open in Voice, Answer Key, Host in classroom,
        // Send to Nearby and Cancel.
        for (int bits = 0; bits < 16; ++bits) {
            const bool anki = bits & 1, teacher = bits & 2, voiceOn = bits & 4, directory = bits & 8;
            QStringList expected;
            if (!anki)
                expected << quiz;
            if (!teacher)
                expected << study;
            if (voiceOn)
                expected << voice;
            if (teacher)
                expected << key << host;
            // Being a directory matters in teacher mode only: bits 0 and 8 expect the same list,
            // while 2 and 10 differ by the "Send" entry.
            if (teacher && !directory)
                expected << send;
            expected << cancel;
            QTest::addRow("anki=%d teacher=%d voice=%d dir=%d", anki, teacher, voiceOn, directory)
                << anki << teacher << voiceOn << directory << expected;
        }
    }
    void openOptionsMatrix()
    {
        QFETCH(bool, anki);
        QFETCH(bool, teacher);
        QFETCH(bool, voice);
        QFETCH(bool, directory);
        QFETCH(QStringList, expected);
        // The braces fill the conditions by position, and all four are bool, so a swapped pair
        // would still compile.
        QCOMPARE(titles(OpenOptions::entries({anki, teacher, voice, directory})), expected);
    }

    // The model reads the teacher mode and asks the file system; only a folder it can see loses "Send".
    void openOptionsModelForFiles()
    {
        // A bundle is a directory on disk, which is what the model finds when it asks the file
        // system.
        const QString bundle = path(QStringLiteral("Unit.lumoretbundle"));
        QVERIFY(QDir().mkpath(bundle));
        // The name ends in a blank and an invisible character. file() must keep them, while
        // title() drops both and gives "Maths".
        const QString file = path(QStringLiteral("Maths ㅤ.lumoretn"));
        QVERIFY(TestSupport::writeFile(file, quizJson));

        OpenOptionsModel model;
        // Attached before the model is filled, so that the changes made by each openFor are
        // checked too.
        checkModel(&model);
        model.setAnkiMode(true);
        // Given as a file URL here and as a plain path further down; either way the model must
        // arrive at the local file.
        model.openFor(QUrl::fromLocalFile(file).toString());
        QCOMPARE(model.file(), file);
        QCOMPARE(model.title(), QStringLiteral("Maths"));
        QCOMPARE(titles(model), (QStringList{"Open in Study", "Cancel"}));

        // The mode changes in the preferences while the model exists, and the next openFor has to
        // pick it up.
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        model.setAnkiMode(false);
        model.openFor(bundle);
        QCOMPARE(titles(model), (QStringList{"Open in Quiz", "Answer Key", "Host in classroom", "Cancel"}));
        model.openFor(file);
        QVERIFY(titles(model).contains(QStringLiteral("Send to Nearby\u2026")));
        model.openFor(path(QStringLiteral("Gone.lumoretn"))); // unknown counts as a file
        QVERIFY(titles(model).contains(QStringLiteral("Send to Nearby\u2026")));
        // Identifies the last row by its choice value, which doesn't depend on the wording of the
        // title.
        QCOMPARE(model.data(model.index(model.rowCount() - 1), OpenOptionsModel::ChoiceRole).toInt(),
                 int(OpenOptionsModel::Cancel));

        model.clear();
        QCOMPARE(model.title(), QString());
    }

    // The alerts pass names as typed; trimming, blanks and refusals are the library store's rules.
    void folderAlerts()
    {
        LumoretViewModel vm;
        FolderAlertState alerts;
        // The alerts work on the library through this browser, so it is set before the first
        // folder is created.
        alerts.setBrowser(vm.browser());

        alerts.beginNewFolder();
        QVERIFY(alerts.showNewFolderAlert());
        alerts.setNewFolderName(QStringLiteral("  Unit 1 \n"));
        alerts.createFolder();
        QVERIFY(!alerts.showNewFolderAlert());
        // The blanks and the line break are gone from the name. The bundle directory made by an
        // earlier test lies in the same root and must not be listed as a folder.
        QCOMPARE(vm.library().folders(), QStringList{path(QStringLiteral("Unit 1"))});

        // A second alert starts empty. A blank name creates nothing and closes the alert; a refused one keeps
        // it open with the store's own sentence, until the next try or the alert closes.
        const struct {
            QString name;
            QString failure;
        } names[] = {
            {QStringLiteral(" \n\t"), QString()},
            {QStringLiteral("Unit 1"), QStringLiteral("An item named \u201CUnit 1\u201D already exists.")},
            {QStringLiteral("a/b"), QStringLiteral("A folder name can\u2019t contain \u201C/\u201D or \u201C\\\u201D.")},
            {QStringLiteral("Archive"), QStringLiteral("\u201CArchive\u201D is reserved by the library. Choose another name.")},
        };
        // An empty failure stands for "not refused". The blank name is such a case: createFolder
        // returns true and the alert closes, although no folder is made.
        for (const auto &[name, failure] : names) {
            alerts.beginNewFolder();
            QCOMPARE(alerts.newFolderName(), QString());
            QCOMPARE(alerts.failure(), QString());
            alerts.setNewFolderName(name);
            // A new capture for each name, so a message logged for the previous one can't satisfy
            // the check below.
            Diagnostics::Capture capture;
            QCOMPARE(alerts.createFolder(), failure.isEmpty());
            QCOMPARE(alerts.showNewFolderAlert(), !failure.isEmpty());
            QCOMPARE(alerts.failure(), failure);
            QCOMPARE(vm.library().folders(), QStringList{path(QStringLiteral("Unit 1"))});
            // For the blank name the text looked for is only the prefix, which must not have been
            // logged at all.
            QCOMPARE(capture.contains(QStringLiteral("Failed to create folder: ") + failure), !failure.isEmpty());
            alerts.setShowNewFolderAlert(false);
            QCOMPARE(alerts.failure(), QString());
        }

        // Created directly in the library, so that only renaming goes through the alerts from here
        // on.
        QVERIFY(vm.library().createFolder(QStringLiteral("Unit 2")));
        alerts.beginRenameFolder(path(QStringLiteral("Unit 2")));
        QCOMPARE(alerts.renameFolderName(), QStringLiteral("Unit 2"));
        alerts.cancelRename();
        QVERIFY(alerts.renameFolderTarget().isEmpty());

        alerts.beginRenameFolder(path(QStringLiteral("Unit 2")));
        alerts.setRenameFolderName(QStringLiteral("Unit 1"));
        {
            Diagnostics::Capture capture;
            QVERIFY(!alerts.renameFolder());
            QVERIFY(capture.contains(QStringLiteral("Failed to rename folder: ") + alerts.failure()));
        }
        QCOMPARE(alerts.failure(), QStringLiteral("An item named \u201CUnit 1\u201D already exists."));
        // A refused rename keeps its target, which lets the next attempt set another name without
        // beginning again.
        QCOMPARE(alerts.renameFolderTarget(), path(QStringLiteral("Unit 2")));
        QCOMPARE(vm.library().folders(), (QStringList{path(QStringLiteral("Unit 1")), path(QStringLiteral("Unit 2"))}));

        alerts.setRenameFolderName(QStringLiteral(" Unit 3 "));
        QVERIFY(alerts.renameFolder());
        QVERIFY(alerts.renameFolderTarget().isEmpty());
        QCOMPARE(alerts.failure(), QString());
        QCOMPARE(vm.library().folders(), (QStringList{path(QStringLiteral("Unit 1")), path(QStringLiteral("Unit 3"))}));
        // The root is shared with the tests that follow, and leftover folders would appear in
        // their libraries.
        QVERIFY(QDir(path(QStringLiteral("Unit 1"))).removeRecursively());
        QVERIFY(QDir(path(QStringLiteral("Unit 3"))).removeRecursively());
    }

    // Picker, building, then the quiz or the failure alert; a failed build keeps the loaded quiz.
    // The Subject Quiz card shows only while the model's server answers; opening the picker asks again.
    void subjectQuizOfferedOnlyWhenTheServerAnswers()
    {
        LanguageModelClient model;
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        SubjectQuizState subject(&vm);
        // Nothing is expected to answer at this address, so the check ends without a server.
        prefs().setText(QStringLiteral("localModelURL"), QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(!subject.available());
        // The check runs in the event loop: the false before this line means "not known yet", the
        // one after it is the result.
        QTRY_VERIFY(!model.isChecking());
        QVERIFY(!subject.available());

        // Held by pointer so that the server can be taken away in the middle of the test.
        auto server = std::make_unique<FakeModelServer>();
        // Created after the failed check, so the count starts at 0: the server's arrival makes it
        // 1 and its loss 2.
        QSignalSpy changed(&subject, &SubjectQuizState::availableChanged);
        prefs().setText(QStringLiteral("localModelURL"), server->url().toString());
        QTRY_VERIFY(subject.available());
        QCOMPARE(changed.size(), 1);

        // The server went away since: the picker's opening finds out and the card goes.
        server.reset();
        // Stopping the server tells the client nothing by itself; the offer goes only after this
        // call has made it ask again.
        subject.openSubjectQuizPicker();
        QTRY_VERIFY(!subject.available());
        QCOMPARE(changed.size(), 2);
        subject.setShowSubjectQuizPicker(false);
        prefs().remove(QStringLiteral("localModelURL"));
    }

    // While the library is on screen, its AI offers follow the server with nothing asked: a typed address
    // that never answered brings them when its server starts, a server that stops takes them away.
    void offersFollowTheServerWhileOnScreen()
    {
        // Stopped before its address is entered, so that nothing answers at first. start() must
        // bring it back at the same address, since the preference isn't written again.
        FakeModelServer server;
        server.stop();
        LanguageModelClient model;
        // Shortens the pause between two looks, so that several fit into the waits below.
        model.setLookAgainInterval(30);
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        SubjectQuizState subject(&vm);
        prefs().setText(QStringLiteral("localModelURL"), server.url().toString());
        QTRY_VERIFY(!model.isChecking());
        // The check caused by the new address is over by now, so an offer that appears later can
        // only come from watching the server.
        subject.setOnScreen(true);
        QVERIFY(server.start());
        QTRY_VERIFY(subject.available());
        server.stop();
        QTRY_VERIFY(!subject.available());
        // Finding out whether the server is there must not cost a chat request.
        QCOMPARE(server.chatRequests(), 0);

        subject.setOnScreen(false);
        QVERIFY(!model.isWatched());
        prefs().remove(QStringLiteral("localModelURL"));
    }

    // Three builds on one state object: without a model, with a queued answer, and with a blank
    // subject. The count of quizReady stays at 0, rises to 1 and stays there.
    void subjectQuiz()
    {
        QVERIFY(TestSupport::writeFile(path(QStringLiteral("Bio.lumoretn")), quizJson));
        LumoretViewModel vm;
        SubjectQuizState subject(&vm);
        QSignalSpy ready(&subject, &SubjectQuizState::quizReady);
        QVERIFY(!subject.available());

        subject.openSubjectQuizPicker();
        QVERIFY(subject.showSubjectQuizPicker());
        // The picker closes and the generating flag rises during the call itself; even a failure
        // arrives later, through the event loop.
        subject.buildSubjectQuiz(QStringLiteral("cells")); // no model: the build fails
        QVERIFY(!subject.showSubjectQuizPicker());
        QVERIFY(subject.isGeneratingSubjectQuiz());
        QTRY_VERIFY(!subject.isGeneratingSubjectQuiz());
        QVERIFY(subject.subjectQuizFailed());
        QCOMPARE(ready.size(), 0);
        QVERIFY(!vm.hasQuiz());
        // Lowered by hand, so that the flag checked after the second build shows that build's own
        // outcome.
        subject.setSubjectQuizFailed(false);

        FakeModelServer server;
        LanguageModelClient model;
        vm.checker().setLanguageModel(&model);
        // The address carries a "/v1/" ending here, unlike in the other tests, and the client must
        // reach the server with it as well.
        prefs().setText(QStringLiteral("localModelURL"), server.url().toString() + QStringLiteral("/v1/"));
        // Queued before the build asks for it. A key joins the file's name and the question's own
        // key: "cell" in Bio.lumoretn becomes "Bio - cell", and "war" stays out because it isn't
        // selected.
        server.queueContent(R"({"selectedKeys": ["Bio - cell"]})");
        subject.buildSubjectQuiz(QStringLiteral("cells"));
        QTRY_VERIFY(!subject.isGeneratingSubjectQuiz());
        QVERIFY(!subject.subjectQuizFailed());
        QCOMPARE(ready.size(), 1);
        QCOMPARE(vm.session().questionKeys(), QStringList{QStringLiteral("Bio - cell")});

        subject.buildSubjectQuiz(QStringLiteral("   ")); // blank: the view model refuses
        QTRY_VERIFY(subject.subjectQuizFailed());
        QCOMPARE(ready.size(), 1);
        QCOMPARE(vm.session().questionKeys(), QStringList{QStringLiteral("Bio - cell")});
        // The library folder outlives this test, so its quiz is taken out again.
        QVERIFY(QFile::remove(path(QStringLiteral("Bio.lumoretn"))));
    }
};

QTEST_GUILESS_MAIN(TstLibraryDialogs)
#include "tst_librarydialogs.moc"
