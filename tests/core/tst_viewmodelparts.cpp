// The parts behind the window's view model, each on its own.

#include "AnswerChecker.h"
#include "CoreEvents.h"
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "LibraryBrowser.h"
#include "LibraryStorage.h"
#include "PointsLedger.h"
#include "Preferences.h"
#include "QuizSession.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

namespace {

Question question(const QString &type, const QString &prompt, const QStringList &answers)
{
    Question q;
    q.type = {type};
    q.prompts = {prompt};
    if (type == QLatin1String("html"))
        q.refrence = answers;
    else
        q.answers = answers;
    return q;
}

// A change made to the folder as another program makes it: "add", "remove" and "rename" a quiz, "mkdir" a
// folder, "other" a file that is no quiz.
bool changeFolder(const QDir &dir, const QString &change)
{
    if (change == u"add")
        return TestSupport::writeFile(dir.filePath(QStringLiteral("B.lumoret")), "{\"questions\": {}}");
    if (change == u"remove")
        return QDir(dir).remove(QStringLiteral("A.lumoret"));
    if (change == u"rename")
        return QDir(dir).rename(QStringLiteral("A.lumoret"), QStringLiteral("C.lumoret"));
    if (change == u"mkdir")
        return dir.mkdir(QStringLiteral("Sub"));
    return TestSupport::writeFile(dir.filePath(QStringLiteral("notes.txt")), "not a quiz");
}

// The changes above that list something new, from a folder holding A.lumoret.
void folderChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("quiz added") << "add" << QStringList{"A.lumoret", "B.lumoret"} << QStringList{};
    QTest::newRow("quiz removed") << "remove" << QStringList{} << QStringList{};
    QTest::newRow("quiz renamed") << "rename" << QStringList{"C.lumoret"} << QStringList{};
    QTest::newRow("folder added") << "mkdir" << QStringList{"A.lumoret"} << QStringList{"Sub"};
}

QStringList fileNames(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(QFileInfo(path).fileName());
    result.sort();
    return result;
}

} // namespace

class TestViewModelParts : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Preferences &prefs = Preferences::shared();
        TestSupport::clearPreferences(prefs);
    }

    // ---- PointsLedger ---------------------------------------------------------------------------

    void ledgersShareTheStoredPointsAndOverrides()
    {
        PointsLedger a;
        PointsLedger b;
        QSignalSpy bPoints(&b, &PointsLedger::pointsChanged);
        a.addPoints(5);
        b.addPoints(7);
        QCOMPARE(a.points(), 12);
        QCOMPARE(b.points(), 12);
        QCOMPARE(bPoints.count(), 2);
        QCOMPARE(b.earnedTrophies().size(), 1);

        // An override beats the points in both directions, and each ledger hears of it once.
        QSignalSpy aTrophies(&a, &PointsLedger::trophiesChanged);
        QSignalSpy bTrophies(&b, &PointsLedger::trophiesChanged);
        a.setTrophyOverride(QStringLiteral("Start the grind!"), false);
        a.setTrophyOverride(QStringLiteral("Too much!!"), true);
        QCOMPARE(aTrophies.count(), 2);
        QCOMPARE(bTrophies.count(), 2);
        const QList<Trophy> earned = b.earnedTrophies();
        QCOMPARE(earned.size(), 1);
        QCOMPARE(earned.first().title, QStringLiteral("Too much!!"));
    }

    // ---- AnswerChecker --------------------------------------------------------------------------

    void checkerHandsOnOnlyTheLatestGrade()
    {
        FakeModelServer server;
        Preferences::shared().setText(QStringLiteral("localModelURL"), server.url().toString());
        LanguageModelClient model;
        AnswerChecker checker;
        checker.setLanguageModel(&model);
        QSignalSpy pending(&checker, &AnswerChecker::pendingChanged);
        QList<std::pair<int, std::optional<bool>>> heard;
        auto listener = [&heard](int which) {
            return [&heard, which](Result<bool> verdict) {
                heard.append({which, verdict ? std::optional<bool>(*verdict) : std::nullopt});
            };
        };

        server.hold();
        server.queueContent("{\"isCorrect\": true}");
        server.queueContent("{\"isCorrect\": true}");
        checker.grade(question(QStringLiteral("explain"), QStringLiteral("Why?"), {QStringLiteral("Because")}),
                      QStringLiteral("first"), listener(1));
        checker.grade(question(QStringLiteral("html"), QStringLiteral("Make"), {QStringLiteral("body { color: red }")}),
                      QStringLiteral("second"), listener(2));
        QVERIFY(checker.pending());
        QCOMPARE(pending.count(), 1);
        QTRY_COMPARE(server.chatRequests(), 2);
        // The explanation goes with its reference answer, the code with its reference code.
        QByteArray bodies;
        for (const auto &seen : server.requests())
            bodies += seen.body;
        QVERIFY(bodies.contains("Reference answer:\\nBecause"));
        QVERIFY(bodies.contains("Reference code:\\nbody { color: red }"));
        server.release();
        QTRY_VERIFY(!checker.pending());
        QTest::qWait(100);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().first, 2);
        QCOMPARE(heard.first().second, std::optional<bool>(true));

        // A cancelled grade is never heard.
        server.hold();
        server.queueContent("{\"isCorrect\": true}");
        checker.grade(question(QStringLiteral("explain"), QStringLiteral("Why?"), {}), QStringLiteral("x"), listener(3));
        QTRY_COMPARE(server.chatRequests(), 3);
        checker.cancel();
        QVERIFY(!checker.pending());
        server.release();
        QTest::qWait(200);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(pending.count(), 4);
    }

    // ---- LibraryBrowser -------------------------------------------------------------------------

    // Another root (a folder the user chose) is listed at once, from its top: the old root's back stack goes.
    void browserFollowsANewRoot()
    {
        QTemporaryDir first, second;
        LibraryRoot::setCustomLibraryFolder(first.path());
        QVERIFY(QDir(first.path()).mkpath(QStringLiteral("Sub")));
        const QString moved = second.path() + QStringLiteral("/B.lumoret");
        QVERIFY(TestSupport::writeFile(moved, "{\"questions\": {}}"));

        LibraryBrowser browser([] { return qint64(0); });
        browser.loadFiles();
        browser.openFolder(first.path() + QStringLiteral("/Sub"));
        QSignalSpy folderChanged(&browser, &LibraryBrowser::currentFolderChanged);
        browser.setRoot(second.path());
        QCOMPARE(browser.root(), second.path());
        QCOMPARE(browser.currentFolder(), second.path());
        QVERIFY(!browser.canGoBack());
        QCOMPARE(browser.files(), QStringList{moved});
        QVERIFY(folderChanged.count() > 0);

        // The same root again changes nothing; neither does an empty one.
        folderChanged.clear();
        browser.setRoot(second.path());
        browser.setRoot(QString());
        QCOMPARE(folderChanged.count(), 0);
        QCOMPARE(browser.currentFolder(), second.path());
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    void browserWalksFoldersAndReportsItsEdits()
    {
        QTemporaryDir root;
        LibraryRoot::setCustomLibraryFolder(root.path());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Sub")));
        const QString quiz = root.path() + QStringLiteral("/A.lumoret");
        QVERIFY(TestSupport::writeFile(quiz, "{\"questions\": {}}"));

        QSignalSpy scanned(&CoreEvents::shared(), &CoreEvents::libraryScanned);
        LibraryBrowser browser([] { return qint64(7); });
        QCOMPARE(browser.currentFolder(), root.path());
        browser.loadFiles();
        QCOMPARE(browser.files(), QStringList{quiz});
        QCOMPARE(browser.folders(), QStringList{root.path() + QStringLiteral("/Sub")});
        QCOMPARE(scanned.count(), 1);
        QCOMPARE(scanned.first().at(0).toStringList(), QStringList{quiz});
        QCOMPARE(scanned.first().at(2).toLongLong(), 7);

        // The same folder twice still stacks, and back retraces it.
        const QString sub = browser.folders().first();
        browser.openFolder(sub);
        browser.openFolder(sub);
        QCOMPARE(browser.folderStack(), (QStringList{root.path(), sub}));
        QVERIFY(browser.files().isEmpty());
        browser.goBack();
        browser.goBack();
        QVERIFY(!browser.canGoBack());
        QCOMPARE(browser.currentFolder(), root.path());

        // A refused edit says why and leaves the lists; a move is announced before the rescan.
        QSignalSpy rescanned(&browser, &LibraryBrowser::foldersChanged);
        QCOMPARE(browser.createFolder(QStringLiteral("Sub")).error(), QStringLiteral("An item named \u201CSub\u201D already exists."));
        QCOMPARE(rescanned.count(), 0);
        QStringList order;
        connect(&browser, &LibraryBrowser::fileMoved, this,
                [&order, &browser](const QString &, const QString &to) { order << to << browser.files().join(u'|'); });
        connect(&browser, &LibraryBrowser::filesChanged, this, [&order] { order << QStringLiteral("rescanned"); });
        QVERIFY(browser.moveFile(quiz, sub));
        QCOMPARE(order, (QStringList{sub + QStringLiteral("/A.lumoret"), quiz, QStringLiteral("rescanned")}));
        QVERIFY(browser.files().isEmpty());
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    // A window opening beside another may take that one's listing, but never one the folder has changed
    // since, even within the same second.
    void newBrowserListsTheFolderAsItIsNow_data() { folderChanges_data(); }

    void newBrowserListsTheFolderAsItIsNow()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QTemporaryDir root;
        LibraryRoot::setCustomLibraryFolder(root.path());
        QDir dir(root.path());
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("A.lumoret")), "{\"questions\": {}}"));
        // A folder last changed an hour ago, as a library is when a second window opens on it.
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(root.path()).constData(), times, 0), 0);
        LibraryBrowser first([] { return qint64(0); });
        first.loadFiles();
        QSignalSpy scanned(&CoreEvents::shared(), &CoreEvents::libraryScanned);
        LibraryBrowser beside([] { return qint64(0); });
        beside.loadFilesOrReuse();
        QCOMPARE(beside.files(), first.files());
        QCOMPARE(beside.folders(), first.folders());
        QCOMPARE(scanned.count(), 1); // reported as a scan, for the widget snapshot

        QVERIFY(changeFolder(dir, change));
        LibraryBrowser later([] { return qint64(0); });
        later.loadFilesOrReuse();
        QCOMPARE(fileNames(later.files()), files);
        QCOMPARE(fileNames(later.folders()), folders);
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    // A change made outside the app (a download, a file manager) reaches the browser of the shown folder
    // without a reload; a change that lists nothing new reports nothing.
    void browserNoticesChangesMadeOutside_data()
    {
        folderChanges_data();
        QTest::newRow("other file added") << "other" << QStringList{"A.lumoret"} << QStringList{};
    }

    void browserNoticesChangesMadeOutside()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QTemporaryDir root;
        LibraryRoot::setCustomLibraryFolder(root.path());
        QDir dir(root.path());
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("A.lumoret")), "{\"questions\": {}}"));
        LibraryBrowser browser([] { return qint64(0); });
        browser.loadFiles();
        QSignalSpy scanned(&CoreEvents::shared(), &CoreEvents::libraryScanned);

        QVERIFY(changeFolder(dir, change));
        const bool listsSomethingNew = change != u"other";
        if (listsSomethingNew) {
            QTRY_COMPARE(scanned.count(), 1);
            QCOMPARE(fileNames(browser.files()), files);
            QCOMPARE(fileNames(browser.folders()), folders);
        } else {
            QTest::qWait(1000);
            QCOMPARE(scanned.count(), 0);
            QCOMPARE(fileNames(browser.files()), files);
        }
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    // A window coming to show lists a change made a moment ago at once, and a folder unchanged since its
    // listing is not scanned again; the watch follows the folder shown.
    void browserListsOnlyWhatChangedWhenShown()
    {
        QTemporaryDir root;
        LibraryRoot::setCustomLibraryFolder(root.path());
        QDir dir(root.path());
        QVERIFY(dir.mkdir(QStringLiteral("Sub")));
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("A.lumoret")), "{\"questions\": {}}"));
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(root.path()).constData(), times, 0), 0);
        LibraryBrowser browser([] { return qint64(0); });
        browser.loadFiles();
        QSignalSpy scanned(&CoreEvents::shared(), &CoreEvents::libraryScanned);
        browser.loadFilesIfChanged();
        QCOMPARE(scanned.count(), 0);

        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("B.lumoret")), "{\"questions\": {}}"));
        browser.loadFilesIfChanged(); // before the watch has said a word
        QCOMPARE(fileNames(browser.files()), (QStringList{"A.lumoret", "B.lumoret"}));

        browser.openFolder(dir.filePath(QStringLiteral("Sub")));
        scanned.clear();
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("Sub/C.lumoret")), "{\"questions\": {}}"));
        QTRY_COMPARE(fileNames(browser.files()), QStringList{"C.lumoret"});
        QCOMPARE(scanned.count(), 1);
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("D.lumoret")), "{\"questions\": {}}"));
        QTest::qWait(1000); // the root is no longer shown
        QCOMPARE(scanned.count(), 1);
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    // The name order, sorted on a worker or when asked, is the one of the latest scan: a window taking
    // another's listing takes its order, and a rescan that finds a new file never answers the old order.
    void namesOrderFollowsEachScan_data()
    {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("sorted ahead") << true;
        QTest::newRow("sorted when asked") << false;
    }

    void namesOrderFollowsEachScan()
    {
        QFETCH(bool, ahead);
        LibraryBrowser::setSortsAhead(ahead);
        QTemporaryDir root;
        LibraryRoot::setCustomLibraryFolder(root.path());
        QDir dir(root.path());
        for (const char *name : {"b.lumoret", "A.lumoret", "c.lumoret"})
            QVERIFY(TestSupport::writeFile(dir.filePath(QLatin1String(name)), "{\"questions\": {}}"));
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(root.path()).constData(), times, 0), 0);
        const auto inOrder = [&dir](const QStringList &names) {
            QStringList paths;
            for (const QString &name : names)
                paths.append(dir.filePath(name));
            return paths;
        };

        LibraryBrowser first([] { return qint64(0); });
        first.loadFiles();
        const QStringList sorted = inOrder({"A.lumoret", "b.lumoret", "c.lumoret"});
        QCOMPARE(first.filesByName(), sorted);
        LibraryBrowser beside([] { return qint64(0); });
        beside.loadFilesOrReuse();
        QCOMPARE(beside.filesByName(), sorted);

        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("B2.lumoret")), "{\"questions\": {}}"));
        first.loadFiles();
        QCOMPARE(first.filesByName(), inOrder({"A.lumoret", "b.lumoret", "B2.lumoret", "c.lumoret"}));
        first.loadFiles(); // the same files: the same order
        QCOMPARE(first.filesByName(), inOrder({"A.lumoret", "b.lumoret", "B2.lumoret", "c.lumoret"}));
        LibraryBrowser::setSortsAhead(false);
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    // ---- QuizSession ----------------------------------------------------------------------------

    void sessionRunsScoresAndRetriesOnItsOwn()
    {
        AnswerChecker checker;
        PointsLedger ledger;
        QuizSession session(checker, ledger);
        session.setData(LumoretData{{{QStringLiteral("a"), question(QStringLiteral("typed"), "A?", {"yes"})},
                                     {QStringLiteral("b"), question(QStringLiteral("typed"), "B?", {"no"})}}});
        session.rebuildQuestions();
        session.setShuffleQuestions(false);
        QSignalSpy completed(&CoreEvents::shared(), &CoreEvents::quizCompleted);
        session.startQuiz();
        session.setUserAnswer(QStringLiteral(" YES "));
        session.submitAnswer();
        session.setUserAnswer(QStringLiteral("maybe"));
        session.submitAnswer();
        QVERIFY(session.quizFinished() && !session.quizActive());
        QCOMPARE(session.correctCount(), 1);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(ledger.points(), 50);

        // "Redo Missed" plays the missed question alone; a reset brings back the whole list.
        session.retryQuiz({QStringLiteral("b")});
        QCOMPARE(session.questionKeys(), QStringList{"b"});
        QVERIFY(!session.countsForClassKit());
        session.resetQuiz();
        QCOMPARE(session.questionKeys(), (QStringList{"a", "b"}));

        // The countdown ends the run and keeps what it cut off.
        session.setTimerEnabled(true);
        session.setTimerOption(QuizSession::TimerOption::Custom);
        session.setCustomTimerMinutes(1);
        session.startQuiz();
        QCOMPARE(session.timeRemaining(), 60);
        for (int tick = 0; tick <= 60; ++tick)
            session.timerTick();
        QVERIFY(session.timedOut() && !session.timerActive());
        QCOMPARE(session.unansweredQuestions().size(), 2);
        QCOMPARE(session.currentIndex(), 2);
    }
};

QTEST_MAIN(TestViewModelParts)
#include "tst_viewmodelparts.moc"
