/*
 * Drives the quiz view model from start to end against a throwaway library folder: a test writes
 * quiz files, opens them, answers through the session, then compares results, points, stored
 * statistics and recorded usage events. Preferences, the event recorder, the classroom store and
 * the library root are shared by the whole process, so init() resets the folder, preferences and
 * events before a test and cleanup() lets the folder go. The subsystem wiring is installed once
 * beforehand, and what it connects is checked through the recorded events and stores. Model
 * grading runs against a local fake server whose replies are queued before the answer is
 * submitted. Countdown tests mostly call the tick by hand, so they don't wait in real time.
 */
#include "Analytics.h"
#include "ClassKitManager.h"
#include "Clock.h"
#include "Diagnostics.h"
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "Percentage.h"
#include "Preferences.h"
#include "QuizStatsStore.h"
#include "SeededShuffle.h"
#include "SubsystemWiring.h"
#include "TestSupport.h"
#include "WorkFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <limits>

namespace {

// One question as the quiz JSON holds it.
QJsonObject q(const QStringList &type, const QString &prompt, const QString &field = QString(),
              const QStringList &values = {}, const QString &group = QString())
{
    // Both fields are arrays even for one value, so a single prompt is wrapped in a list here.
    QJsonObject o{{QStringLiteral("type"), QJsonArray::fromStringList(type)},
                  {QStringLiteral("prompts"), QJsonArray::fromStringList({prompt})}};
    // Without a field name the values are dropped and the question has no answer list at all,
    // which is what the "no checkanswers" row of checking_data() needs.
    if (!field.isEmpty())
        o.insert(field, QJsonArray::fromStringList(values));
    // An ungrouped question lacks the key altogether instead of holding an empty string.
    if (!group.isEmpty())
        o.insert(QStringLiteral("group"), group);
    return o;
}

// A question graded by comparing text, so its result is there as soon as submitAnswer() returns.
// Tests use it where no model should be involved.
QJsonObject typed(const QString &prompt, const QString &answer, const QString &group = QString())
{
    return q({QStringLiteral("typed")}, prompt, QStringLiteral("answers"), {answer}, group);
}

// QJsonObject keeps its keys sorted, so the order in which a test lists its questions is not the
// order in the file. Some callers pass a path in a subfolder they never create, such as
// "Sub/Bio.lumoret", and rely on the write to make it.
bool writeQuiz(const QString &path, const QJsonObject &questions)
{
    return TestSupport::writeFile(path, QJsonDocument(QJsonObject{{QStringLiteral("questions"), questions}}).toJson());
}

// Copies the events of one name in the order they were recorded since init() cleared them, so
// last() is the newest. The list may be empty: callers check its size before they use first().
QList<Analytics::Event> events(const QString &name)
{
    QList<Analytics::Event> found;
    for (const Analytics::Event &e : Analytics::shared().recordedEvents()) {
        if (e.name == name)
            found.append(e);
    }
    return found;
}

// Builds a zip archive through Python from entry names and contents. The contents travel as
// command-line arguments, so they have to be UTF-8 text; binary data would not survive the trip.
bool zip(const QString &archive, const QMap<QString, QByteArray> &entries)
{
    // The archive path comes first and then name and content in turns, so the script finds the
    // path in argv[1] and walks the rest in steps of two: a[0] is a name, a[1] its content.
    QStringList args{archive};
    for (auto it = entries.begin(); it != entries.end(); ++it)
        args << it.key() << QString::fromUtf8(it.value());
    const auto r = TestSupport::runPython(QStringLiteral(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
        "a = sys.argv[2:]\n"
        "for i in range(0, len(a), 2): z.writestr(a[i], a[i + 1])\n"
        "z.close()\n"), args);
    // A Python exception ends the script with a non-zero code, so a failed write shows up here as
    // false.
    return r.exitCode == 0;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. init() and cleanup() run around each row too, so a row never finds the files
// of the row before.
class TestViewModel : public QObject
{
    Q_OBJECT

private:
    // Set only between init() and cleanup(), so root() and path() may not be used outside a
    // running test.
    QTemporaryDir *m_root = nullptr;
    QString root() const { return m_root->path(); }
    // Joins text without looking at the disk; nested names such as "Sub/loop" work, and the file
    // need not exist.
    QString path(const QString &name) const { return root() + QLatin1Char('/') + name; }

    // A quiz loaded and started, play list in key order.
    void startWith(LumoretViewModel &vm, const QJsonObject &questions, const QString &name = QStringLiteral("Quiz.lumoret"))
    {
        // A failed check in this helper leaves the helper, not the test that called it: the
        // failure is recorded and the caller carries on. A file of the same name is overwritten.
        QVERIFY(writeQuiz(path(name), questions));
        QVERIFY(vm.openQuiz(path(name)));
        // Has to come before startQuiz(), which fixes the play order. Shuffling is on by default,
        // and the tests give their answers by position.
        vm.session().setShuffleQuestions(false);
        vm.session().startQuiz();
    }

    // Plays the part of the answer box. For text and choice questions the result is in place on
    // return; with a model the grade arrives later through the event loop, so callers then wait
    // for gradingPending() to fall.
    void answer(LumoretViewModel &vm, const QString &text)
    {
        vm.session().setUserAnswer(text);
        vm.session().submitAnswer();
    }

private slots:
    // The statistics, usage events and assignments checked here hear the view model as in the application.
    void initTestCase() { SubsystemWiring::install(); }

    void init()
    {
        // A new folder for each test keeps files of one test out of the library scans of another.
        m_root = new QTemporaryDir;
        // Set before a test creates its view model, which takes its current folder from here, as
        // creationDefaults() checks.
        LibraryRoot::setCustomLibraryFolder(m_root->path());
        Preferences &prefs = Preferences::shared();
        // Points are kept in the preferences, so without this the score of one test would add to
        // the total the next one compares.
        TestSupport::clearPreferences(prefs);
        Analytics::shared().clearRecordedEvents();
    }

    void cleanup()
    {
        // The library root is taken off the folder before the folder goes, so it never names a
        // deleted path.
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
        // Deleting the QTemporaryDir also removes the folder and whatever the test wrote in it.
        delete m_root;
        m_root = nullptr;
    }

    void creationDefaults()
    {
        // Stored before the view model exists: the 42 seen below shows that the ledger starts from
        // the saved points and not from zero. The quiz file and the subfolder are made early for
        // the same reason, as the listing is read without any reload.
        Preferences::shared().setInt(QStringLiteral("quizPoints"), 42);
        QVERIFY(writeQuiz(path(QStringLiteral("A.lumoret")), {{QStringLiteral("q"), typed("p", "a")}}));
        QDir(root()).mkdir(QStringLiteral("Sub"));
        LumoretViewModel vm;
        QCOMPARE(vm.session().shuffleQuestions(), true);
        QCOMPARE(vm.session().timerEnabled(), false);
        QCOMPARE(vm.session().timerOption(), QuizSession::TimerOption::TenMinutes);
        QCOMPARE(vm.setup()->timerOptionText(), QStringLiteral("10 min"));
        QCOMPARE(vm.session().customTimerMinutes(), 15);
        QCOMPARE(vm.ledger().points(), 42);
        QCOMPARE(vm.library().currentFolder(), root());
        QCOMPARE(vm.library().files(), QStringList{path(QStringLiteral("A.lumoret"))});
        QCOMPARE(vm.library().folders(), QStringList{path(QStringLiteral("Sub"))});
        QVERIFY(!vm.hasQuiz());
        QCOMPARE(vm.selectedFile(), QString());

        // Timer options parse exactly.
        vm.setup()->setTimerOptionText(QStringLiteral("custom"));
        // "custom" differs from "Custom" in case alone and so matches no option; an unmatched text
        // leaves the current option as it was.
        QCOMPARE(vm.session().timerOption(), QuizSession::TimerOption::TenMinutes);
        vm.setup()->setTimerOptionText(QStringLiteral("Custom"));
        QCOMPARE(vm.session().timerOption(), QuizSession::TimerOption::Custom);
    }

    void loadKeepsOrderAndFailureKeepsPreviousQuiz()
    {
        // The keys are chosen to tell plain text order from number-aware and case-blind order.
        QVERIFY(writeQuiz(path(QStringLiteral("Good.lumoret")),
                          {{QStringLiteral("Q2"), typed("two", "2")}, {QStringLiteral("Q10"), typed("ten", "10")},
                           {QStringLiteral("Q1"), typed("one", "1")}, {QStringLiteral("bee"), typed("b", "b")},
                           {QStringLiteral("Cat"), typed("c", "c")}}));
        // Valid JSON of the wrong shape, so the failure comes from decoding and the message can
        // name the key and the value found.
        QVERIFY(TestSupport::writeFile(path(QStringLiteral("Bad.lumoret")), "{\"questions\": 3}"));
        // A readable archive without a collection in it, so the open fails on what it contains and
        // not on the zip format.
        QVERIFY(zip(path(QStringLiteral("Empty.apkg")), {{QStringLiteral("media"), "{}"}}));

        LumoretViewModel vm;
        QVERIFY(vm.openQuiz(path(QStringLiteral("Good.lumoret"))));
        // Comparison goes by character code: capitals come before small letters, hence "bee" at
        // the end, and "Q10" precedes "Q2" because "1" sorts before "2".
        const QStringList order{QStringLiteral("Cat"), QStringLiteral("Q1"), QStringLiteral("Q10"), QStringLiteral("Q2"),
                                QStringLiteral("bee")};
        QCOMPARE(vm.session().questionKeys(), order);
        QCOMPARE(vm.loadError(), QString());

        struct Case { QString file; QString message; };
        const QList<Case> cases{
            {QStringLiteral("Bad.lumoret"),
             QStringLiteral("This quiz file is damaged or in an unknown format (key \"questions\": expected an object, found 3).")},
            {QStringLiteral("Missing.lumoret"), QStringLiteral("Could not read \u201CMissing.lumoret\u201D: No such file or directory.")},
            {QStringLiteral("Empty.apkg"), QStringLiteral("This APKG does not contain an Anki collection.")},
        };
        // The cases share one view model, so each failure after the first also has to replace the
        // message of the one before.
        for (const Case &c : cases) {
            // Made anew in each pass, so a line printed for an earlier file can't satisfy the
            // check for this one.
            Diagnostics::Capture capture;
            QSignalSpy errors(&vm, &LumoretViewModel::loadErrorChanged);
            QVERIFY(!vm.openQuiz(path(c.file)));
            QVERIFY2(capture.contains(QStringLiteral("Decode error: ")), qPrintable(c.file));
            // A failed open returns false and changes the error text alone; the file chosen before
            // and its questions stay usable.
            QCOMPARE(vm.selectedFile(), path(QStringLiteral("Good.lumoret")));
            QCOMPARE(vm.session().questionKeys(), order);
            QCOMPARE(vm.loadError(), c.message);
        }
        // A good load clears the error.
        QVERIFY(vm.openQuiz(path(QStringLiteral("Good.lumoret"))));
        QCOMPARE(vm.loadError(), QString());
    }

    // A quiz opened on a worker ends as the same quiz, error and selection as one opened on this thread,
    // and this thread keeps running its timers meanwhile.
    void backgroundOpenMatchesDirectOpen_data()
    {
        // Each file named here is written by the test body, except "Missing.lumoret", which stays
        // absent so that a read failure is compared as well.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::newRow("plain") << "Plain.lumoret" << true;
        QTest::newRow("clips") << "Clips.lumoretn" << true;
        QTest::newRow("clip not ASCII") << "Accent.lumoretn" << true;
        QTest::newRow("clips, broken after") << "Cut.lumoretn" << false;
        QTest::newRow("bundle") << "B.lumbun" << true;
        QTest::newRow("missing") << "Missing.lumoret" << false;
    }

    void backgroundOpenMatchesDirectOpen()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QVERIFY(writeQuiz(path(QStringLiteral("Plain.lumoret")), {{QStringLiteral("q"), typed("p", "a")}}));
        // Clips of a few hundred kilobytes of Base64, "/" written as "\/" as the maker writes it.
        const auto made = TestSupport::runPython(QStringLiteral(
            "import sys, base64, json, random\n"
            "r = random.Random(4)\n"
            "def clip(n): return base64.b64encode(bytes(r.getrandbits(8) for _ in range(n))).decode()\n"
            "qs = {f'Q{i}': {'type': ['typed'], 'prompts': [f'p{i}'], 'answers': ['a'],\n"
            "      'media': {'kind': 'video', 'ext': 'mp4', 'data': clip(300000)}} for i in range(3)}\n"
            "text = json.dumps({'title': 'Clips', 'questions': qs}).replace('/', '\\\\/')\n"
            "open(sys.argv[1], 'w').write(text)\n"
            "qs['Q1']['media']['data'] = 'é' + qs['Q1']['media']['data']\n"
            "open(sys.argv[2], 'w', encoding='utf-8').write(json.dumps({'questions': qs}, ensure_ascii=False))\n"
            "open(sys.argv[3], 'w').write(text[:-1] + ', \"x\": }')\n"),
            {path(QStringLiteral("Clips.lumoretn")), path(QStringLiteral("Accent.lumoretn")), path(QStringLiteral("Cut.lumoretn"))});
        // The script wrote three files with three clips each, about 400,000 Base64 characters a
        // clip. The first escapes its slashes; the second puts a raw "é" in front of one clip; the
        // third is the first with its closing brace replaced by a member without a value, so the
        // damage appears only after the clips have been read. The fixed random seed makes the
        // bytes the same in every run.
        QCOMPARE(made.exitCode, 0);
        // The bundle is a folder inside the archive, and its info entry names the quiz file to
        // read.
        QVERIFY(zip(path(QStringLiteral("B.lumbun")),
                    {{QStringLiteral("U.lumoretbundle/info"), "{\"title\":\"T\",\"file\":\"quiz.json\"}"},
                     {QStringLiteral("U.lumoretbundle/quiz.json"), "{\"questions\":{\"k\":{\"type\":[\"typed\"],\"prompts\":[\"p\"]}}}"}}));

        LumoretViewModel direct;
        LumoretViewModel worker;
        // Both start with the same open quiz, so in the failing rows there is a previous quiz to
        // keep and the two can still be compared field by field.
        QVERIFY(direct.openQuiz(path(QStringLiteral("Plain.lumoret"))));
        QVERIFY(worker.openQuiz(path(QStringLiteral("Plain.lumoret"))));
        // The direct open is the reference. It has to agree with the row first, or a match between
        // the two below could mean that both are wrong.
        QCOMPARE(direct.openQuiz(path(file)), opens);

        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // A timer of zero fires whenever the event loop is idle, so a count above zero at the end
        // shows that this thread's loop kept turning while the file was read.
        timer.start(0);
        // Optional, to tell "not finished yet" from "finished and failed".
        std::optional<bool> done;
        // The return value tells only that the work was started; whether the quiz opened comes
        // through the callback.
        QVERIFY(worker.openQuizInBackground(path(file), [&](bool opened) { done = opened; }));
        QVERIFY(worker.libraryBusy());
        // While one open is under way another is refused, and its callback must not run even
        // later.
        QVERIFY(!worker.openQuizInBackground(path(file), [](bool) { QFAIL("a second open ran"); }));
        QCOMPARE(worker.selectedFile(), path(QStringLiteral("Plain.lumoret"))); // nothing changes before the end
        // Waiting here runs the event loop, which delivers the end of the work and lets the timer
        // above tick. The long limit is for slow machines; the wait ends as soon as the callback
        // has run.
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), 60000);
        QVERIFY(ticks > 0);
        QVERIFY(!worker.libraryBusy());
        QCOMPARE(*done, opens);
        QCOMPARE(worker.selectedFile(), direct.selectedFile());
        QCOMPARE(worker.loadError(), direct.loadError());
        QVERIFY(worker.session().data() == direct.session().data());
        QCOMPARE(worker.session().questionKeys(), direct.session().questionKeys());
        if (file.endsWith(QLatin1String(".lumoretn"))) {
            // The clips are read apart from the document; the quiz is what the whole file decodes to.
            const auto whole = QuizDocument::decodeTitled(TestSupport::readFile(path(file)));
            // In the "Cut" row the whole-file decode must fail too, which guards the test data
            // itself.
            QCOMPARE(bool(whole), opens);
            if (whole) {
                QVERIFY(worker.session().data()->questions == whole->data.questions);
                // Q0, Q1 and Q2. Without a count, two decodes that both lost a question would
                // still compare equal.
                QCOMPARE(worker.session().data()->questions.size(), 3);
            } else {
                // The error shown has to carry the same reason as a decode of the whole text,
                // although the clips were handled separately.
                QVERIFY(worker.loadError().contains(whole.error()));
            }
        }
    }

    // A bundle is unpacked into a work folder that belongs to the view model. It has to last as
    // long as the quiz is open and go away on the next successful open or with the view model.
    void unpackedQuizFolderIsRemovedWhenReplaced()
    {
        const QByteArray info = "{\"title\":\"T\",\"file\":\"quiz.json\"}";
        const QByteArray quiz = "{\"questions\":{\"k\":{\"type\":[\"typed\"],\"prompts\":[\"p\"]}}}";
        QVERIFY(zip(path(QStringLiteral("B.lumbun")),
                    {{QStringLiteral("U.lumoretbundle/info"), info}, {QStringLiteral("U.lumoretbundle/quiz.json"), quiz}}));
        QVERIFY(writeQuiz(path(QStringLiteral("J.lumoret")), {{QStringLiteral("q"), typed("p", "a")}}));

        // Declared outside the block so that the path can still be checked after the view model is
        // gone.
        QString unpacked;
        {
            LumoretViewModel vm;
            QVERIFY(vm.openQuiz(path(QStringLiteral("B.lumbun"))));
            unpacked = vm.bundleFolder();
            QVERIFY(QFileInfo(unpacked).isDir());
            QVERIFY(unpacked.startsWith(WorkFolder::root()));
            QVERIFY(!vm.openQuiz(path(QStringLiteral("Nope.lumoret")))); // a failed open keeps it
            QVERIFY(QFileInfo(unpacked).isDir());
            QVERIFY(vm.openQuiz(path(QStringLiteral("J.lumoret"))));
            QVERIFY(!QFileInfo::exists(unpacked));

            // Opened a second time so that the view model holds an unpacked folder at the moment
            // it is destroyed.
            QVERIFY(vm.openQuiz(path(QStringLiteral("B.lumbun"))));
            unpacked = vm.bundleFolder();
            QVERIFY(QFileInfo(unpacked).isDir());
        }
        QVERIFY(!QFileInfo::exists(unpacked)); // the window closed
    }

    void selectedFileAssignmentClearsGroupFilter()
    {
        LumoretViewModel vm;
        startWith(vm, {{QStringLiteral("a"), typed("p", "x", QStringLiteral("G"))}});
        // startWith() has already begun a run; the reset brings the session back to setup, where
        // groups are chosen.
        vm.session().resetQuiz();
        vm.session().setGroupSkipped(QStringLiteral("G"), true);
        vm.session().startQuizWithGroups();
        // The group start sets the unfiltered questions aside, so this is filled even though the
        // one group is skipped and nothing is left to play.
        QVERIFY(!vm.session().fullQuestions().isEmpty());
        // Assigns the value it already has: the filter is cleared by the assignment itself, not by
        // a change of file.
        vm.setSelectedFile(vm.selectedFile());
        QVERIFY(vm.session().fullQuestions().isEmpty());
        QVERIFY(vm.session().skippedGroupSet().isEmpty());
    }

    void startShufflesWithSeedAndSendsEvent()
    {
        QJsonObject questions;
        // Numbers are padded to two digits, "k00" to "k11", so that key order is also number
        // order.
        for (int i = 0; i < 12; ++i)
            questions.insert(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), typed("p", "a"));
        QVERIFY(writeQuiz(path(QStringLiteral("S.lumoret")), questions));
        LumoretViewModel vm;
        QVERIFY(vm.openQuiz(path(QStringLiteral("S.lumoret"))));
        // Taken before the start, while the keys are still in file order, then shuffled with the
        // same generator and seed as the session. A change in either the shuffle or the way the
        // session seeds it breaks the comparison.
        QStringList expected = vm.session().questionKeys();
        SplitMix64 rng(7);
        SeededShuffle::shuffle(expected, rng);
        // The seed has to be set before startQuiz(), which does the shuffling.
        vm.session().setShuffleSeed(7);
        vm.session().setCramMode(true);
        vm.session().startQuiz();
        QCOMPARE(vm.session().questionKeys(), expected);
        QVERIFY(vm.session().quizStarted() && vm.session().quizActive() && !vm.session().quizFinished());

        const auto starts = events(QStringLiteral("quiz_start"));
        QCOMPARE(starts.size(), 1);
        // The whole map is compared, so an added or missing property fails too. Cram mode is
        // reported under the name "exam_lock".
        const QMap<QString, QString> props{{QStringLiteral("questions"), QStringLiteral("12")},
                                           {QStringLiteral("timer"), QStringLiteral("false")},
                                           {QStringLiteral("shuffle"), QStringLiteral("true")},
                                           {QStringLiteral("exam_lock"), QStringLiteral("true")},
                                           {QStringLiteral("wlp"), QStringLiteral("false")},
                                           {QStringLiteral("retry"), QStringLiteral("false")}};
        QCOMPARE(starts.first().props, props);

        // Reset during the run: abandoned, back to setup.
        vm.session().resetQuiz();
        QCOMPARE(events(QStringLiteral("quiz_abandoned")).size(), 1);
        // The reset also turns cram mode off, so the next run has to ask for it again.
        QVERIFY(!vm.session().quizStarted() && !vm.session().quizActive() && !vm.session().cramMode());
        vm.session().resetQuiz();
        QCOMPARE(events(QStringLiteral("quiz_abandoned")).size(), 1); // not again from setup
    }

    void groupsOrderFilterAndCounts()
    {
        QVERIFY(writeQuiz(path(QStringLiteral("G.lumoret")),
                          {{QStringLiteral("a"), typed("p", "x", QStringLiteral("Week 10"))},
                           {QStringLiteral("b"), typed("p", "x")},
                           {QStringLiteral("c"), typed("p", "x", QStringLiteral(" Week 2 "))},
                           {QStringLiteral("d"), typed("p", "x", QStringLiteral("Week 10"))},
                           {QStringLiteral("e"), typed("p", "x", QStringLiteral("Extra"))}}));
        LumoretViewModel vm;
        QVERIFY(vm.openQuiz(path(QStringLiteral("G.lumoret"))));
        QVERIFY(vm.session().hasGroups());
        // Names are trimmed, " Week 2 " becoming "Week 2", and sorted by the numbers in them, so 2
        // comes before 10. Ungrouped questions stand last under the empty name.
        QCOMPARE(vm.session().groupNames(), (QStringList{QStringLiteral("Extra"), QStringLiteral("Week 2"),
                                               QStringLiteral("Week 10"), QString()}));
        QCOMPARE(vm.session().groupQuestionCount(QStringLiteral("Week 10")), 2);
        // Group names are matched with their case; a name that fits no group counts zero.
        QCOMPARE(vm.session().groupQuestionCount(QStringLiteral("week 10")), 0);
        vm.session().setGroupSkipped(QStringLiteral("Extra"), true);
        // Five questions less the one in "Extra".
        QCOMPARE(vm.session().activeQuestionCount(), 4);

        vm.session().setShuffleQuestions(false);
        vm.session().startQuizWithGroups();
        // With shuffling off the run follows the group order and then the key order within a
        // group: c from "Week 2", a and d from "Week 10", and the ungrouped b at the end.
        QCOMPARE(vm.session().questionKeys(), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d"),
                                                 QStringLiteral("b")}));
        QCOMPARE(events(QStringLiteral("quiz_start")).last().props.value(QStringLiteral("questions")), QStringLiteral("4"));

        // Every group off: an empty run.
        vm.session().resetQuiz();
        // The empty string in the list turns off the questions without a group.
        vm.setup()->setSkippedGroupList({QStringLiteral("Extra"), QStringLiteral("Week 2"), QStringLiteral("Week 10"), QString()});
        QCOMPARE(vm.session().activeQuestionCount(), 0);
        vm.session().startQuizWithGroups();
        QCOMPARE(vm.session().questionCount(), 0);
    }

    void countdownRunsOutAndEndsTheRun()
    {
        ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
        ScopedClock scoped(clock);
        LumoretViewModel vm;
        // Set before startWith(), since starting the quiz is what starts the countdown. The
        // ten-minute default gives the 600 seconds checked below.
        vm.session().setTimerEnabled(true);
        // Four kinds matter here: a is answered, b is on screen when the time ends, c comes later
        // and has no prompt, and d needs a model that isn't there.
        startWith(vm, {{QStringLiteral("a"), typed("p", "x")}, {QStringLiteral("b"), typed("p", "y")},
                       {QStringLiteral("c"), QJsonObject{{"type", QJsonArray{"2choice"}}, {"prompts", QJsonArray{}},
                                                         {"checkanswers", QJsonArray{"z"}}}},
                       {QStringLiteral("d"), q({"html"}, "Make", "refrence", {"<p>"})}});
        QVERIFY(vm.session().timerActive());
        QCOMPARE(vm.session().timeRemaining(), 600);
        answer(vm, QStringLiteral("x"));
        // Ticks are called directly, and the test never runs the event loop, so no real timer
        // event can add one. 600 ticks take 600 down to 0 and leave the run active; the end comes
        // with the tick that finds zero.
        for (int i = 0; i < 600; ++i)
            vm.session().timerTick();
        QCOMPARE(vm.session().timeRemaining(), 0);
        QVERIFY(vm.session().timerActive() && vm.session().quizActive());
        vm.session().timerTick(); // tick 601
        QVERIFY(!vm.session().timerActive() && !vm.session().quizActive() && vm.session().quizFinished() && vm.session().timedOut());
        QCOMPARE(vm.session().currentIndex(), vm.session().questionCount()); // the results show
        const auto timeouts = events(QStringLiteral("quiz_timeout"));
        QCOMPARE(timeouts.size(), 1);
        // The event counts all four questions in its total, d included, unlike the points further
        // down.
        QCOMPARE(timeouts.first().props.value(QStringLiteral("answered")), QStringLiteral("1"));
        QCOMPARE(timeouts.first().props.value(QStringLiteral("total")), QStringLiteral("4"));
        QVERIFY(events(QStringLiteral("quiz_complete")).isEmpty());
        // The question on screen when time ran out and those after it are kept for the results and
        // "Redo Missed"; the code question, which no model would grade, is not.
        QCOMPARE(vm.session().unansweredQuestions().size(), 2);
        QCOMPARE(vm.session().unansweredQuestions().first().first, QStringLiteral("b"));
        QCOMPARE(vm.session().unansweredQuestions().last().first, QStringLiteral("c"));
        // They are no attempts, in the score as in the statistics; the points pay for the answered share.
        QCOMPARE(vm.session().scoredCount(), 1);
        // One answer, and it was right, so the score is 1 of 1; unanswered questions don't pull it
        // down.
        QCOMPARE(vm.session().runScore(), 100);
        // The share is the one answered question out of that one plus the two kept as unanswered:
        // 1 of 3 pays 33 of the 100 points. The code question is left out on both sides.
        QCOMPARE(vm.ledger().points(), 33);
        const auto stats = QuizStatsStore().loadStats();
        QCOMPARE(stats.size(), 1);
        // Statistics are filed under the quiz file name and the question key, joined by "||".
        QCOMPARE(stats.value(QStringLiteral("Quiz.lumoret||a")).attempts, 1);
        QCOMPARE(stats.value(QStringLiteral("Quiz.lumoret||a")).correct, 1);
        QCOMPARE(QuizStatsStore().loadAttemptLog().size(), 1);

        // Nothing more is taken after the time is up.
        answer(vm, QStringLiteral("y"));
        vm.session().advance();
        QCOMPARE(vm.session().resultCount(), 1);
        QVERIFY(events(QStringLiteral("question_answered")).size() == 1);
        QCOMPARE(vm.ledger().points(), 33);

        // A new run wipes what the timeout left behind, or the results of the old run would show
        // in the new one.
        vm.session().retryQuiz({QStringLiteral("b")});
        QVERIFY(!vm.session().timedOut());
        QVERIFY(vm.session().unansweredQuestions().isEmpty());
        QCOMPARE(vm.session().scoredCount(), 0);

        // A run the countdown ends before any answer earns nothing.
        vm.session().resetQuiz();
        vm.session().startQuiz();
        // Counts from 0 to 600 inclusive, which makes the 601 ticks needed to end the run.
        for (int i = 0; i <= 600; ++i)
            vm.session().timerTick();
        QVERIFY(vm.session().timedOut());
        QCOMPARE(vm.session().runScore(), 0);
        // The earlier 33 are unchanged: with no answer there is nothing to pay for.
        QCOMPARE(vm.ledger().points(), 33);
    }

    void countdownLengths_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("custom");
        QTest::addColumn<int>("seconds");
        // The custom minutes are filled in here too but must be ignored, as the option is a fixed
        // one.
        QTest::newRow("twenty") << "20 min" << 15 << 1200;
        QTest::newRow("custom") << "Custom" << 3 << 180;
        // Custom times below one minute are raised to one, so zero and negative input both give 60
        // seconds.
        QTest::newRow("custom zero") << "Custom" << 0 << 60;
        QTest::newRow("custom negative") << "Custom" << -5 << 60;
        // The minutes are capped so that the seconds still fit an int: 2147483647 / 60 is 35791394
        // whole minutes, which makes 2147483640 seconds.
        QTest::newRow("custom huge") << "Custom" << std::numeric_limits<int>::max()
                                     << (std::numeric_limits<int>::max() / 60) * 60;
    }

    void countdownLengths()
    {
        QFETCH(QString, option);
        QFETCH(int, custom);
        QFETCH(int, seconds);
        LumoretViewModel vm;
        vm.session().setTimerEnabled(true);
        vm.setup()->setTimerOptionText(option);
        vm.session().setCustomTimerMinutes(custom);
        // The countdown can be started without a quiz, which keeps this table about lengths alone.
        vm.session().startTimer();
        QCOMPARE(vm.session().timeRemaining(), seconds);
        // Turned off: a new start stops the old countdown but keeps the display.
        vm.session().setTimerEnabled(false);
        vm.session().startTimer();
        QVERIFY(!vm.session().timerActive());
        QCOMPARE(vm.session().timeRemaining(), seconds);
    }

    void countdownTicksOncePerSecond()
    {
        LumoretViewModel vm;
        vm.session().setTimerEnabled(true);
        vm.setup()->setTimerOptionText(QStringLiteral("Custom"));
        vm.session().setCustomTimerMinutes(1);
        vm.session().startTimer();
        // Uses the real timer: one custom minute starts at 60, and the first tick makes it 59. The
        // wait ends once 59 is seen, and 2.5 seconds leave room for a late tick.
        QTRY_COMPARE_WITH_TIMEOUT(vm.session().timeRemaining(), 59, 2500);
    }

    void finishingByAnsweringStopsCountdown()
    {
        LumoretViewModel vm;
        vm.session().setTimerEnabled(true);
        startWith(vm, {{QStringLiteral("a"), typed("p", "x")}});
        answer(vm, QStringLiteral("x"));
        QVERIFY(vm.session().quizFinished());
        QVERIFY(!vm.session().timerActive());
        // More than the 601 ticks that would end a ten-minute run, so a countdown left alive by
        // the last answer would show up as a timeout.
        for (int i = 0; i < 700; ++i)
            vm.session().timerTick();
        QVERIFY(events(QStringLiteral("quiz_timeout")).isEmpty());
        QVERIFY(!vm.session().timedOut());
    }

    void checking_data()
    {
        QTest::addColumn<QJsonObject>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<QStringList>("accepted");
        const QJsonObject paris = typed("Capital?", "Paris");
        QTest::newRow("typed upper") << paris << "PARIS" << true << QStringList{"Paris"};
        QTest::newRow("typed spaces") << paris << " paris\n" << true << QStringList{"Paris"};
        QTest::newRow("typed wrong") << paris << "Lyon" << false << QStringList{"Paris"};
        // An entry may hold several letters separated by commas: "A, B" counts as A and B, each
        // accepted on its own.
        const QJsonObject choice = q({"2choice"}, "Pick", "checkanswers", {"A, B", "C"});
        QTest::newRow("choice a") << choice << "a" << true << QStringList{"A", "B", "C"};
        QTest::newRow("choice c") << choice << " c " << true << QStringList{"A", "B", "C"};
        QTest::newRow("choice d") << choice << "d" << false << QStringList{"A", "B", "C"};
        // Pieces are trimmed and empty ones dropped, which leaves A and B. If they were kept, an
        // empty answer would match one of them and be marked right.
        const QJsonObject blanks = q({"2choice"}, "Pick", "checkanswers", {"A, ,B", ",", ""});
        QTest::newRow("blank piece dropped") << blanks << "" << false << QStringList{"A", "B"};
        QTest::newRow("blank piece b") << blanks << "b" << true << QStringList{"A", "B"};
        QTest::newRow("no checkanswers") << q({"2choice"}, "Pick") << "" << false << QStringList{};
        // Two types on one question: "typed" decides, so the "answers" list is used and "two" is
        // not among the accepted answers.
        QJsonObject both = q({"typed", "blank"}, "Both", "answers", {"one"});
        both.insert("blank", QJsonArray{"two"});
        QTest::newRow("typed before blank") << both << "one" << true << QStringList{"one"};
        QTest::newRow("blank field") << q({"blank"}, "Fill", "blank", {"Gap"}) << "gap" << true << QStringList{"Gap"};
        // Type names are matched with their case. "Typed" is not "typed", so the question is
        // treated as a choice, finds no "checkanswers", and accepts nothing.
        QTest::newRow("capital Typed is choice") << q({"Typed"}, "T", "answers", {"x"}) << "x" << false << QStringList{};
        // Ignoring case must not go as far as treating "ß" as "ss", which a comparison of
        // upper-case forms would do.
        QTest::newRow("full case mapping") << typed("German", "STRASSE") << "straße" << false << QStringList{"STRASSE"};
        // The same letter in two encodings: one code point in the answer key, and a plain E
        // followed by a combining accent in what is typed. They must match, with case ignored as
        // well.
        QTest::newRow("canonical equivalence") << typed("Cafe", QString::fromUtf8("caf\u00e9"))
                                               << QString::fromUtf8("CAFE\u0301") << true
                                               << QStringList{QString::fromUtf8("caf\u00e9")};
    }

    void checking()
    {
        QFETCH(QJsonObject, question);
        QFETCH(QString, answer);
        QFETCH(bool, correct);
        QFETCH(QStringList, accepted);
        LumoretViewModel vm;
        startWith(vm, {{QStringLiteral("k"), question}});
        // The explicit this-> is needed because the fetched column "answer" hides the helper
        // method of that name.
        this->answer(vm, answer);
        QCOMPARE(vm.session().resultCount(), 1);
        const QuizResult &r = vm.session().results().first();
        QCOMPARE(r.isCorrect, correct);
        QCOMPARE(r.correctAnswers, accepted);
        // Trimming and case folding are for the comparison alone; the result keeps the text with
        // its spaces and line break.
        QCOMPARE(r.userAnswer, answer); // as typed
        QCOMPARE(r.question, QStringLiteral("k"));
        // The box is emptied after an accepted answer, so the next question starts blank.
        QCOMPARE(vm.session().userAnswer(), QString());
        QVERIFY(vm.session().quizFinished());
    }

    // Every percentage of counts the screens show (score, results, stats, voice results).
    void scoring_data()
    {
        QTest::addColumn<qint64>("correct");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("score");
        // Halves round up: 1 of 8 is 12.5 and gives 13. The rows 5/8, 1/200 and 199/200 sit on a
        // half as well.
        QTest::newRow("1/8") << qint64(1) << qint64(8) << qint64(13);
        QTest::newRow("5/8") << qint64(5) << qint64(8) << qint64(63);
        QTest::newRow("1/3") << qint64(1) << qint64(3) << qint64(33);
        QTest::newRow("2/3") << qint64(2) << qint64(3) << qint64(67);
        // 0.25 rounds down to 0 although one answer was right.
        QTest::newRow("1/400") << qint64(1) << qint64(400) << qint64(0);
        QTest::newRow("1/200") << qint64(1) << qint64(200) << qint64(1);
        // No questions gives 0 instead of a division by zero.
        QTest::newRow("0/0") << qint64(0) << qint64(0) << qint64(0);
        // A fraction taken through a double lands just below these.
        QTest::newRow("29/100") << qint64(29) << qint64(100) << qint64(29);
        QTest::newRow("57/100") << qint64(57) << qint64(100) << qint64(57);
        QTest::newRow("58/100") << qint64(58) << qint64(100) << qint64(58);
        QTest::newRow("199/200") << qint64(199) << qint64(200) << qint64(100);
        QTest::newRow("8/8") << qint64(8) << qint64(8) << qint64(100);
        QTest::newRow("negative total") << qint64(1) << qint64(-3) << qint64(0);
        const qint64 big = std::numeric_limits<qint64>::max();
        // Multiplying the count by 100 first would overflow 64 bits here, so this row fails for a
        // plain correct * 100 / total.
        QTest::newRow("counts near the 64-bit limit") << big / 3 << big << qint64(33);
    }

    void scoring()
    {
        QFETCH(qint64, correct);
        QFETCH(qint64, total);
        QFETCH(qint64, score);
        QCOMPARE(Percentage::of(correct, total), score);
    }

    void completionRecordsEverything()
    {
        ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
        ScopedClock scoped(clock);
        LumoretViewModel vm;
        // The second question has no prompt, which the attempt log has to cope with further down.
        startWith(vm, {{QStringLiteral("a"), typed("Prompt A", "x")},
                       {QStringLiteral("b"), QJsonObject{{"type", QJsonArray{"2choice"}}, {"prompts", QJsonArray{}},
                                                         {"checkanswers", QJsonArray{"y"}}}},
                       {QStringLiteral("c"), typed("Prompt C", "z")}},
                  QStringLiteral("Deck.lumoret"));
        // Time moves only by these calls. The three answers take 12, 0 and 3 seconds, each counted
        // from the answer before, and the run takes 15 in all.
        clock.advance(12);
        answer(vm, QStringLiteral("x"));
        answer(vm, QStringLiteral("no"));
        clock.advance(3);
        answer(vm, QStringLiteral("z"));

        const auto answered = events(QStringLiteral("question_answered"));
        QCOMPARE(answered.size(), 3);
        QCOMPARE(answered[0].props, (QMap<QString, QString>{{"correct", "true"}, {"type", "typed"}, {"seconds", "12.0"}}));
        QCOMPARE(answered[1].props.value("type"), QStringLiteral("2choice"));
        QCOMPARE(answered[2].props.value("seconds"), QStringLiteral("3.0"));

        const auto complete = events(QStringLiteral("quiz_complete"));
        QCOMPARE(complete.size(), 1);
        // Two of three right is 66.7, rounded to 67, and the run pays its score in points. The
        // run's seconds are a whole number, while those of a question carry one decimal.
        QCOMPARE(complete.first().props,
                 (QMap<QString, QString>{{"score", "67"}, {"correct", "2"}, {"total", "3"}, {"seconds", "15"},
                                         {"exam_lock", "false"}, {"wlp", "false"}, {"points", "67"}}));
        QCOMPARE(vm.ledger().points(), 67);
        // The ledger saves the new total at once; nothing has to be closed or flushed first.
        QCOMPARE(Preferences::shared().intValue("quizPoints"), 67);

        const auto stats = QuizStatsStore().loadStats();
        QCOMPARE(stats.value(QStringLiteral("Deck.lumoret||a")).correct, 1);
        // A wrong answer counts as an attempt too.
        QCOMPARE(stats.value(QStringLiteral("Deck.lumoret||b")).attempts, 1);
        const auto log = QuizStatsStore().loadAttemptLog();
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[1].prompt, QStringLiteral("b")); // no prompt: the key
    }

    void examLockRequeuesAndReportsAttempts()
    {
        ClassKitManager &ck = ClassKitManager::shared();
        // Two goals for one quiz file, both beginning with their counts at zero, so that a single
        // run can be seen to count for one thing and not for the other.
        ck.saveAssignments({{"Lock.lumoret#strong80", {"Lock.lumoret", "strong80", 0, 0, 0, false}},
                            {"Lock.lumoret#times10", {"Lock.lumoret", "times10", 0, 0, 0, false}}});
        LumoretViewModel vm;
        startWith(vm, {{QStringLiteral("k"), typed("p", "right")}}, QStringLiteral("Lock.lumoret"));
        // Switched on after the start and still in effect, because the mode is looked at when an
        // answer is handled.
        vm.session().setCramMode(true);
        answer(vm, QStringLiteral("wrong"));
        answer(vm, QStringLiteral("wrong"));
        // A wrong answer puts the question into the run again: one question and two wrong answers
        // make three entries. A result is kept only for the right answer that ends it.
        QCOMPARE(vm.session().questionCount(), 3);
        QVERIFY(vm.session().results().isEmpty());
        answer(vm, QStringLiteral("right"));
        QVERIFY(vm.session().quizFinished());
        QCOMPARE(vm.session().resultCount(), 1);
        QCOMPARE(vm.session().cramWrongCounts().value(QStringLiteral("k")), 2);
        // The points look at the one result, which is right, and pay in full; the classroom report
        // counts the two wrong tries as well, so 1 of 3 is too low for a streak.
        QCOMPARE(vm.ledger().points(), 100);
        // Lets pending events run before the records are read, so that the report of the finished
        // run has arrived.
        QCoreApplication::processEvents();
        // score 1 of 3 attempts: a run, but no strong result
        const auto records = ck.loadAssignments();
        QCOMPARE(records.value("Lock.lumoret#times10").runs, 1);
        QCOMPARE(records.value("Lock.lumoret#strong80").runs, 1);
        QCOMPARE(records.value("Lock.lumoret#strong80").streak, 0);

        // A "Redo Missed" run adds points but makes no classroom report.
        vm.session().retryQuiz({QStringLiteral("k")});
        answer(vm, QStringLiteral("right"));
        QCOMPARE(vm.ledger().points(), 200);
        QCoreApplication::processEvents();
        QCOMPARE(ck.loadAssignments().value("Lock.lumoret#times10").runs, 1);
        // The store is shared by the whole process, so it is emptied for the tests that follow.
        ck.saveAssignments({});
    }

    void redoMissedAndStartingOver()
    {
        LumoretViewModel vm;
        startWith(vm, {{QStringLiteral("a"), typed("p", "x")}, {QStringLiteral("b"), typed("p", "y")},
                       {QStringLiteral("c"), typed("p", "z")}});
        answer(vm, QStringLiteral("x"));
        answer(vm, QStringLiteral("no"));
        answer(vm, QStringLiteral("no"));
        // Keys the quiz doesn't have are left out, while the given order and the repeated "c" are
        // kept.
        vm.session().retryQuiz({QStringLiteral("c"), QStringLiteral("gone"), QStringLiteral("b"), QStringLiteral("c")});
        QCOMPARE(vm.session().questionKeys(), (QStringList{"c", "b", "c"}));
        QVERIFY(vm.session().quizActive() && vm.session().quizStarted() && !vm.session().quizFinished());
        QVERIFY(!vm.session().countsForClassKit());
        QCOMPARE(vm.session().resultCount(), 0);
        const auto start = events(QStringLiteral("quiz_start")).last();
        // A retry sends a shorter set of properties than a normal start: no timer, shuffle or exam
        // lock entries.
        QCOMPARE(start.props, (QMap<QString, QString>{{"questions", "3"}, {"retry", "true"}, {"wlp", "false"}}));

        // Starting over plays the whole quiz again, not the missed ones.
        vm.session().resetQuiz();
        // The retry had replaced the play list, so the reset has to bring back the whole quiz and
        // not just the retried keys.
        QCOMPARE(vm.session().questionKeys(), (QStringList{"a", "b", "c"}));
        vm.session().retryQuiz({QStringLiteral("b")});
        vm.session().resetQuiz();
        vm.session().startQuizWithGroups();
        QCOMPARE(vm.session().questionCount(), 3);
    }

    void gradedQuestionsSkippedWithoutModel()
    {
        LumoretViewModel vm; // handed no model
        QVERIFY(!vm.checker().modelAvailable());
        // Both kinds need a model to grade them. Without one, submitting moves on to the next
        // question and leaves no result, event or log entry.
        startWith(vm, {{QStringLiteral("a"), q({"explain"}, "Why?", "answers", {"Because"})},
                       {QStringLiteral("b"), q({"html"}, "Make", "refrence", {"<p>"})}});
        answer(vm, QStringLiteral("because"));
        QCOMPARE(vm.session().currentIndex(), 1);
        answer(vm, QStringLiteral("<p>"));
        QVERIFY(vm.session().quizFinished());
        QVERIFY(vm.session().results().isEmpty());
        QVERIFY(events(QStringLiteral("question_answered")).isEmpty());
        // The run ends as finished, but with nothing graded there is no score to report.
        QVERIFY(events(QStringLiteral("quiz_complete")).isEmpty());
        QVERIFY(QuizStatsStore().loadAttemptLog().isEmpty());

        // A last question that can't be graded does not cost the run its points.
        startWith(vm, {{QStringLiteral("a"), typed("p", "x")},
                       {QStringLiteral("b"), q({"explain"}, "Why?", "answers", {"Because"})}},
                  QStringLiteral("Mixed.lumoret"));
        answer(vm, QStringLiteral("x"));
        answer(vm, QStringLiteral("because"));
        QVERIFY(vm.session().quizFinished() && !vm.session().quizActive());
        QCOMPARE(vm.session().resultCount(), 1);
        const auto complete = events(QStringLiteral("quiz_complete"));
        // The events were not cleared after the first run, so a count of one also confirms that
        // the first run sent none.
        QCOMPARE(complete.size(), 1);
        // One of one: the question that was passed over is not part of the total.
        QCOMPARE(complete.first().props.value(QStringLiteral("score")), QStringLiteral("100"));
        QCOMPARE(vm.ledger().points(), 100);
    }

    void gradedAnswersOneAtATimeAndStaleOnesDropped()
    {
        FakeModelServer server;
        LanguageModelClient model;
        // The address is changed after the client was built; the client has to notice this and
        // check the new server by itself, which the wait below relies on.
        Preferences::shared().setText(QStringLiteral("localModelURL"), server.url().toString());
        QTRY_VERIFY(model.isAvailable()); // the server has answered its health check
        LumoretViewModel vm;
        vm.checker().setLanguageModel(&model);
        startWith(vm, {{QStringLiteral("a"), q({"explain"}, "Why?", "answers", {"Because"})},
                       {QStringLiteral("b"), q({"html"}, "Make", "refrence", {"<p>x</p>"})}});
        // Empty answers stay on the question.
        answer(vm, QStringLiteral("  \n"));
        QVERIFY(!vm.session().gradingPending());
        QCOMPARE(server.chatRequests(), 0);

        // Holding the reply back keeps the grade pending for as long as the checks below need,
        // instead of racing the server.
        server.hold();
        server.queueContent("{\"isCorrect\": true}");
        // The run announces the grader's state: the player's busy mark binds to it.
        QSignalSpy pendingChanged(vm.run(), &QuizSession::gradingPendingChanged);
        answer(vm, QStringLiteral("  it is so  "));
        QVERIFY(vm.session().gradingPending());
        // One signal when the grading starts and a second when it ends; the ignored answer in
        // between must add none.
        QCOMPARE(pendingChanged.count(), 1);
        answer(vm, QStringLiteral("again")); // ignored while the grade is pending
        // The request leaves through the event loop, so it has to be waited for. A count of one
        // also means that the second answer sent nothing.
        QTRY_COMPARE(server.chatRequests(), 1);
        server.release();
        QTRY_VERIFY(!vm.session().gradingPending());
        QCOMPARE(pendingChanged.count(), 2);
        QCOMPARE(vm.session().resultCount(), 1);
        // Graded answers are trimmed before they are sent and stored, unlike typed ones, which
        // keep their spaces.
        QCOMPARE(vm.session().results().first().userAnswer, QStringLiteral("it is so"));
        QCOMPARE(vm.session().results().first().correctAnswers, QStringList{"Because"});
        QVERIFY(vm.session().results().first().isCorrect);
        QCOMPARE(vm.session().currentIndex(), 1);
        const QByteArray body = server.requests().last().body;
        // The request body is JSON, so a line break in the prompt shows up as a backslash and an
        // n.
        QVERIFY(body.contains("Reference answer:\\nBecause"));
        QVERIFY(body.contains("\"isCorrect\""));

        // A grade that returns after a reset is dropped.
        server.hold();
        server.queueContent("{\"isCorrect\": true}");
        answer(vm, QStringLiteral("<p>x</p>"));
        QVERIFY(vm.session().gradingPending());
        QTRY_COMPARE(server.chatRequests(), 2);
        // The pending mark falls at once, without waiting for the server, so a new run isn't
        // blocked by the old request.
        vm.session().resetQuiz();
        QVERIFY(!vm.session().gradingPending());
        server.release();
        // A dropped grade gives no sign to wait for, so the test allows a fixed time for the late
        // reply to arrive before it checks that nothing changed.
        QTest::qWait(200);
        QCOMPARE(vm.session().resultCount(), 0);
        QCOMPARE(vm.session().currentIndex(), 0);

        // A failing server keeps the question and its answer with the reason, and prints the request's label;
        // the next question or a new run forgets the reason.
        vm.session().setShuffleQuestions(false);
        vm.session().startQuiz();
        server.queueStatus(500);
        Diagnostics::Capture capture;
        QSignalSpy errorChanged(vm.run(), &QuizSession::gradingErrorChanged);
        answer(vm, QStringLiteral("because"));
        QTRY_VERIFY(!vm.session().gradingPending());
        QVERIFY2(vm.session().gradingError().startsWith(QStringLiteral("The answer couldn't be graded: ")), qPrintable(vm.session().gradingError()));
        // One change, from empty to the message. Nothing is announced for an error that was
        // already empty when the answer went out.
        QCOMPARE(errorChanged.count(), 1);
        QCOMPARE(vm.session().currentIndex(), 0);
        QCOMPARE(vm.session().userAnswer(), QStringLiteral("because"));
        QVERIFY(capture.contains(QStringLiteral("Explain question AI evaluation failed: ")));
        QCOMPARE(vm.session().resultCount(), 0);
        vm.session().startQuiz();
        QVERIFY(vm.session().gradingError().isEmpty());
        server.queueStatus(500);
        answer(vm, QStringLiteral("because"));
        QTRY_VERIFY(!vm.session().gradingError().isEmpty());
        // Moving on by hand is the way past a question that can't be graded, and the reason goes
        // with the question.
        vm.session().advance();
        QVERIFY(vm.session().gradingError().isEmpty());
        QCOMPARE(vm.session().currentIndex(), 1);

        // The server gone mid-run: the model turns unavailable, and asking again still gives the reason
        // instead of passing the question over.
        server.queueStatus(500);
        // This failure leaves the answer in the box, which lets the later submitAnswer() send it
        // again without setting the text.
        answer(vm, QStringLiteral("<p>x</p>"));
        QTRY_VERIFY(!vm.session().gradingError().isEmpty());
        Preferences::shared().setText(QStringLiteral("localModelURL"), QStringLiteral("http://127.0.0.1:9"));
        // Asked for directly, so that the client finds the server gone before the answer is sent
        // again.
        model.checkHealth();
        QTRY_VERIFY(!model.isAvailable());
        vm.session().submitAnswer();
        QTRY_VERIFY(!vm.session().gradingPending());
        // Having a model that is unavailable differs from having none: without a model the
        // question is skipped, but here it stays and the message names the address that was tried.
        QCOMPARE(vm.session().gradingError(), QStringLiteral("The on-device AI at http://127.0.0.1:9 didn't answer."));
        QCOMPARE(vm.session().currentIndex(), 1);
        Preferences::shared().remove(QStringLiteral("localModelURL"));
    }

    void pointsSaturateAndFollowOtherWindows()
    {
        // Two view models in one process stand for two windows over the same saved total.
        LumoretViewModel a;
        LumoretViewModel b;
        a.ledger().addPoints(5);
        QCOMPARE(b.ledger().points(), 5);
        b.ledger().addPoints(7);
        QCOMPARE(a.ledger().points(), 12);
        QCOMPARE(Preferences::shared().intValue("quizPoints"), 12);
        // Another window wrote while this one kept an old value: nothing is lost.
        Preferences::shared().setInt("quizPoints", 100);
        // The sum starts from the stored 100 and not from the 12 the ledger last showed.
        a.ledger().addPoints(1);
        QCOMPARE(a.ledger().points(), 101);

        a.ledger().setPoints(std::numeric_limits<qint64>::max() - 2);
        // Two below the limit plus ten would overflow; the total stops at the limit instead of
        // wrapping to a negative number, and the same holds at the lower end.
        a.ledger().addPoints(10);
        QCOMPARE(a.ledger().points(), std::numeric_limits<qint64>::max());
        QCOMPARE(b.ledger().points(), std::numeric_limits<qint64>::max());
        a.ledger().setPoints(std::numeric_limits<qint64>::min() + 1);
        a.ledger().addPoints(-10);
        QCOMPARE(a.ledger().points(), std::numeric_limits<qint64>::min());
    }

    void trophies_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<int>("count");
        QTest::newRow("0") << qint64(0) << 0;
        QTest::newRow("1") << qint64(1) << 1;
        // This row and the next hold the border: 999 still gives one trophy, and reaching exactly
        // 1000 gives the second.
        QTest::newRow("999") << qint64(999) << 1;
        QTest::newRow("1000") << qint64(1000) << 2;
        QTest::newRow("20000") << qint64(20000) << 3;
        QTest::newRow("100000") << qint64(100000) << 4;
        QTest::newRow("100000000") << qint64(100000000) << 5;
        QTest::newRow("negative") << qint64(-5) << 0;
    }

    void trophies()
    {
        QFETCH(qint64, points);
        QFETCH(int, count);
        LumoretViewModel vm;
        vm.ledger().setPoints(points);
        const QList<Trophy> earned = vm.ledger().earnedTrophies();
        QCOMPARE(earned.size(), count);
        // Trophies come in the order of their definitions, so the earned ones must be the first
        // entries of that list.
        for (int i = 0; i < count; ++i)
            QCOMPARE(earned[i].title, PointsLedger::trophyDefinitions()[i].title);
    }

    void trophyOverrides()
    {
        LumoretViewModel vm;
        QSignalSpy changed(vm.pointsLedger(), &PointsLedger::trophiesChanged);
        vm.ledger().setTrophyOverride(QStringLiteral("Too much!!"), true);
        QCOMPARE(changed.size(), 1);
        // An override is saved under a key made from the trophy's title, so a renamed trophy would
        // lose its override.
        QCOMPARE(Preferences::shared().boolValue(QStringLiteral("trophyOverride-Too much!!")), true);
        // 5000 points earn the first two trophies. The overrides then take one away and add one
        // the points don't reach, which leaves the two titles below.
        vm.ledger().setPoints(5000);
        vm.ledger().setTrophyOverride(QStringLiteral("Start the grind!"), false);
        QStringList titles;
        for (const Trophy &t : vm.ledger().earnedTrophies())
            titles << t.title;
        QCOMPARE(titles, (QStringList{"10 Day course", "Too much!!"}));
        // Each call builds its trophies with new ids, so an id can't be used to find the same
        // trophy in a later list.
        QVERIFY(vm.ledger().earnedTrophies().first().id != vm.ledger().earnedTrophies().first().id);
    }

    void wholeLibraryMergeKeys()
    {
        // "q1 (2)" is taken by a real question, so the "q1" of the second Bio file has to go on to
        // "(3)" instead of overwriting it.
        QVERIFY(writeQuiz(path("Bio.lumoret"), {{"q1", typed("a", "a")}, {"q1 (2)", typed("b", "b")}}));
        QVERIFY(writeQuiz(path("Sub/Bio.lumoret"), {{"q1", typed("c", "c")}}));
        // This folder, the recently deleted one and the hidden one are left out of the merge, so
        // no "x" from them may appear; the one under Projects is taken.
        QVERIFY(writeQuiz(path("Archive/Old.lumoret"), {{"x", typed("x", "x")}}));
        QVERIFY(writeQuiz(path("recentlyDeleted/Gone.lumoret"), {{"x", typed("x", "x")}}));
        QVERIFY(writeQuiz(path(".hidden/H.lumoret"), {{"x", typed("x", "x")}}));
        QVERIFY(writeQuiz(path("Projects/P1/Proj.lumoretn"), {{"x", typed("x", "x")}}));
        // A bundle folder counts as one quiz named after the folder. Only the file its info names
        // is read, so the "Inner" quiz beside it must not be picked up.
        QVERIFY(writeQuiz(path("Unit 2.lumoretbundle/quiz.json"), {{"u", typed("u", "u")}}));
        QVERIFY(TestSupport::writeFile(path("Unit 2.lumoretbundle/info"), "{\"title\":\"U\",\"file\":\"quiz.json\"}"));
        QVERIFY(writeQuiz(path("Unit 2.lumoretbundle/Inner.lumoret"), {{"no", typed("x", "x")}}));
        QVERIFY(TestSupport::writeFile(path("Notes.txt"), "hello"));
        QVERIFY(zip(path("Loose.lumbun"), {{"quiz.json", "{}"}}));
        // A link back to the library root: a scan that followed it would go round in circles or
        // list the files twice.
        QVERIFY(QFile::link(root(), path("Sub/loop")));

        const auto notes = LumoretViewModel::loadQuizData(path("Notes.txt"));
        // Opened alone, a file of an unknown kind or an archive without a bundle gives an error
        // with its own code; in the merge below the same files are passed over without stopping
        // it.
        QCOMPARE(notes.code(), QuizError::Library::UnknownKind);
        const auto loose = LumoretViewModel::loadQuizData(path("Loose.lumbun"));
        QCOMPARE(loose.code(), QuizError::Library::NoBundle);

        const QStringList keys = LumoretViewModel::mergeLibrary(root()).questions.keys();
        QCOMPARE(keys, (QStringList{"Bio - q1", "Bio - q1 (2)", "Bio - q1 (3)", "Proj - x", "Unit 2 - u"}));
        // The merge must leave no unpacked folder behind, even for the archive it could not use.
        QCOMPARE(QDir(WorkFolder::root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void wholeLibraryBuildInstallsOrReports()
    {
        LumoretViewModel vm;
        QSignalSpy built(&vm, &LumoretViewModel::wholeLibraryQuizBuilt);
        vm.buildWholeLibraryQuiz();
        QVERIFY(vm.libraryBusy());
        // The wait looks for a signal sent from now on, which works because the build reports
        // through the event loop and not within the call.
        QVERIFY(built.wait());
        QCOMPARE(built.first().first().toBool(), false);
        QCOMPARE(vm.errorMessage(), LumoretViewModel::noQuizzesMessage());
        QVERIFY(!vm.libraryBusy());

        QVERIFY(writeQuiz(path("A.lumoret"), {{"k", typed("a", "a")}}));
        QVERIFY(writeQuiz(path("B.lumoret"), {{"k", typed("b", "b")}}));
        QVERIFY(vm.openQuiz(path("A.lumoret")));
        vm.session().startQuiz();
        // Emptied before the next build, so that first() means the new signal and not the old
        // failure.
        built.clear();
        vm.buildWholeLibraryQuiz();
        QVERIFY(built.wait());
        QCOMPARE(built.first().first().toBool(), true);
        QVERIFY(vm.session().wlpMode());
        QCOMPARE(vm.selectedFile(), QString());
        QCOMPARE(vm.bundleFolder(), QString());
        // The run begun on "A" ends when the merged quiz is installed, and the session is back in
        // setup.
        QVERIFY(!vm.session().quizStarted());
        QCOMPARE(vm.session().questionKeys(), (QStringList{"A - k", "B - k"}));

        // A merged run is scored but not reported to the classroom store, and a failed open returns to it.
        QVERIFY(!vm.openQuiz(path("Missing.lumoret")));
        // A merged quiz belongs to no file, so after the failed open the selection is empty again
        // and the merged questions stay loaded.
        QCOMPARE(vm.selectedFile(), QString());
        vm.session().setShuffleQuestions(false);
        vm.session().startQuiz();
        QCOMPARE(events("quiz_start").last().props.value("wlp"), QStringLiteral("true"));
    }

    void subjectQuiz()
    {
        QVERIFY(writeQuiz(path("Bio.lumoret"), {{"cell", typed("What is a cell?", "a")}, {"dna", typed("DNA?", "b")},
                                                {"war", typed("When?", "c")}}));
        LumoretViewModel vm;
        QSignalSpy built(&vm, &LumoretViewModel::subjectQuizBuilt);
        vm.buildSubjectQuiz(QStringLiteral("   "));
        // A blank subject still ends with a signal, so a caller waiting for the result isn't left
        // hanging.
        QVERIFY(built.wait());
        QCOMPARE(built.first().first().toBool(), false);

        FakeModelServer server;
        LanguageModelClient model;
        vm.checker().setLanguageModel(&model);
        // The address already ends in "/v1/" here; the path checked below shows that this part is
        // not doubled in the request.
        Preferences::shared().setText(QStringLiteral("localModelURL"), server.url().toString() + "/v1/");
        // The reply repeats a key and makes one up. The repeat and the unknown key are dropped,
        // and the questions end up in key order, not in the order of the reply.
        server.queueContent("{\"selectedKeys\": [\"Bio - dna\", \"Invented\", \"Bio - cell\", \"Bio - dna\"]}");
        built.clear();
        vm.buildSubjectQuiz(QStringLiteral(" biology\n"));
        QVERIFY(built.wait());
        QCOMPARE(built.first().first().toBool(), true);
        QCOMPARE(vm.session().questionKeys(), (QStringList{"Bio - cell", "Bio - dna"}));
        QVERIFY(vm.session().wlpMode());
        const QByteArray body = server.requests().last().body;
        QCOMPARE(server.requests().last().path, QByteArray("/v1/chat/completions"));
        // The subject is trimmed, and each candidate goes out as its merged key followed by its
        // prompt.
        QVERIFY(body.contains("Subject: biology\\n\\nCandidate questions:\\nBio - cell: What is a cell?\\nBio - dna: DNA?"));

        // Every failure says why: no usable keys, or the model's own error.
        server.queueContent("{\"selectedKeys\": [\"Invented\"]}");
        built.clear();
        vm.buildSubjectQuiz(QStringLiteral("history"));
        QVERIFY(built.wait());
        QCOMPARE(built.first().first().toBool(), false);
        QCOMPARE(built.first().at(1).toString(), QStringLiteral("No questions in your library fit history."));
        QCOMPARE(vm.session().questionCount(), 2); // unchanged
        server.queueStatus(500);
        built.clear();
        vm.buildSubjectQuiz(QStringLiteral("history"));
        QVERIFY(built.wait());
        QCOMPARE(built.first().first().toBool(), false);
        const QString failure = built.first().at(1).toString();
        // The message has two parts: what failed, put in front here, and the reason the model
        // client gave.
        QVERIFY2(failure.startsWith(QStringLiteral("The questions couldn't be picked: ")) && failure.contains(QStringLiteral("server replied")),
                 qPrintable(failure));
        Preferences::shared().remove(QStringLiteral("localModelURL"));
    }

    void folderEditing()
    {
        LumoretViewModel vm;
        QVERIFY(vm.library().createFolder(QStringLiteral("  "))); // a blank name is ignored, not refused
        QCOMPARE(vm.library().folders(), QStringList());
        QVERIFY(vm.library().createFolder(QStringLiteral(" Unit ")));
        QCOMPARE(vm.library().folders(), QStringList{path("Unit")});
        // A name already present, one with a path separator, one starting with a dot, and
        // "Archive", which is refused although no such folder exists here.
        const struct { QString name; } refused[] = {{"Unit"}, {"a/b"}, {".dot"}, {"Archive"}};
        for (const auto &r : refused) {
            Diagnostics::Capture capture;
            const Result<void> created = vm.library().createFolder(r.name);
            QVERIFY2(!created, qPrintable(r.name));
            // The reason printed has to be the one returned, so the log and the caller tell the
            // same story.
            QVERIFY2(capture.contains(QStringLiteral("Failed to create folder: ") + created.error()), qPrintable(r.name));
        }
        QCOMPARE(vm.library().folders(), QStringList{path("Unit")});
        vm.library().openFolder(path("Unit"));
        QCOMPARE(vm.library().currentFolder(), path("Unit"));
        vm.library().goBack();
        QCOMPARE(vm.library().currentFolder(), root());
        // Going back from the library root stays there, so the browser can't climb out of the
        // library.
        vm.library().goBack();
        QCOMPARE(vm.library().currentFolder(), root());
        QVERIFY(vm.library().renameFolder(path("Unit"), QStringLiteral("Unit 1")));
        // The list is current right after the rename, with no reload in between.
        QCOMPARE(vm.library().folders(), QStringList{path("Unit 1")});
    }

    void promptTexts()
    {
        // Fixed lengths catch an accidental edit of the instruction texts; whoever changes a text
        // on purpose has to change the number with it.
        QCOMPARE(AnswerGrading::explainInstructions().size(), 1057);
        QCOMPARE(AnswerGrading::htmlInstructions().size(), 604);
        QCOMPARE(AnswerGrading::subjectInstructions().size(), 575);
        QCOMPARE(AnswerGrading::explainPrompt("Q", "R", "A"),
                 QStringLiteral("Question:\nQ\n\nReference answer:\nR\n\nStudent's answer:\nA\n\n"
                                "Determine whether the student's answer should receive credit."));
        QCOMPARE(AnswerGrading::htmlPrompt("Q", "R", "C"),
                 QStringLiteral("Question:\nQ\n\nReference code:\nR\n\nStudent's code:\nC\n\n"
                                "Determine whether the student's code should receive credit."));
        QList<AnswerGrading::Candidate> many;
        // More candidates than a prompt may hold. The first 400 are listed, k0 to k399, so k400
        // marks the first one left out.
        for (int i = 0; i < 450; ++i)
            many.append({QStringLiteral("k%1").arg(i), QStringLiteral("t")});
        const QString prompt = AnswerGrading::subjectPrompt("S", many);
        QVERIFY(prompt.startsWith("Subject: S\n\nCandidate questions:\nk0: t\nk1: t\n"));
        QVERIFY(prompt.contains("\nk399: t\n\nReturn only the selected keys, most relevant first."));
        QVERIFY(!prompt.contains("k400"));
    }
};

// Supplies main() with an application object, whose event loop the waits and timers above depend
// on. The moc include after it is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestViewModel)
#include "tst_viewmodel.moc"
