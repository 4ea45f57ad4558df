/*
 * Checks ContentViewState and the library state it holds without loading any QML. A test builds
 * one or more states, calls them as the interface would and reads the result from their properties
 * and signals, the recorded analytics events or the files on disk. States do not know each other
 * but listen to the same shared notifications and preferences, which is why several tests build
 * two and expect two events. Preferences and analytics are cleared before each test; the library
 * folder is not, so quizzes written by one test are still there for the next.
 */
#include "Analytics.h"
#include "AppNotifications.h"
#include "ContentViewState.h"
#include "LibraryListModel.h"
#include "LibraryOpenMode.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MacCommands.h"
#include "MacRootView.h"
#include "Preferences.h"
#include "QuickActionManager.h"
#include "QuizTagStore.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A quiz that opens without error. Tests that need a failure write "{ not json" in its place.
const QByteArray quizJson = R"({"questions": {"1": {"type": ["2choice"], "prompts": ["Two plus two?"],
    "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";

// Gives one entry per recorded event of that name, in the order recorded. An event without the
// property still adds an entry, so callers that only want the number of events pass an empty
// property and look at the size.
QStringList events(const QString &name, const QString &property)
{
    QStringList values;
    for (const Analytics::Event &event : Analytics::shared().recordedEvents())
        if (event.name == name)
            values.append(event.props.value(property));
    return values;
}

QList<int> tagsOf(const ContentViewState &state)
{
    return state.tabTags();
}

using Kind = LibraryListModel::Kind;

// The list's rows of one kind.
QList<LibraryListModel::Row> rowsOf(const ContentViewState &state, Kind kind)
{
    // A copy, so removing the rows of other kinds leaves the model alone. The order of the
    // remaining rows is the list's own.
    QList<LibraryListModel::Row> rows = state.library()->libraryRows()->rows();
    rows.removeIf([kind](const LibraryListModel::Row &row) { return row.kind != kind; });
    return rows;
}

// Keeps the order of the rows, so comparing with an expected list checks the sorting as well as
// the content.
QStringList titlesOf(const QList<LibraryListModel::Row> &rows)
{
    QStringList titles;
    for (const LibraryListModel::Row &row : rows)
        titles.append(row.title);
    return titles;
}

} // namespace

class TstContentState : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, never emptied between tests. A test that compares a full list
    // depends on what earlier ones left here, and so uses a subfolder or a file type that keeps it
    // apart.
    QTemporaryDir m_root;
    Preferences &prefs() { return Preferences::shared(); }

    // Only writes the file into the library's top folder and returns its path. No state hears of
    // it until it scans the folder, through loadFiles() or the filesChanged notification.
    QString quiz(const QString &name, const QByteArray &content = quizJson)
    {
        const QString path = m_root.filePath(name);
        TestSupport::writeFile(path, content);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Set before any state is built, so that each of them works in the temporary folder and
        // not in the user's library.
        LibraryRoot::setCustomLibraryFolder(m_root.path());
    }

    void init()
    {
        // Preferences first, so that anything recorded while they are being cleared is wiped
        // together with the log.
        TestSupport::clearPreferences(prefs());
        Analytics::shared().clearRecordedEvents();
    }

    void openModeIdentity_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        // The id is the kind, a dash and the path, so the same file opened in two ways has two
        // ids. File URLs are turned into plain paths first, while "/wlp-mode", which names no quiz
        // file, goes in unchanged.
        QTest::newRow("quiz") << int(LibraryOpenMode::Kind::quiz) << "/a/b.json" << "quiz-/a/b.json";
        QTest::newRow("study") << int(LibraryOpenMode::Kind::study) << "/a/b.json" << "study-/a/b.json";
        QTest::newRow("voice") << int(LibraryOpenMode::Kind::voice) << "/a/b.json" << "voice-/a/b.json";
        QTest::newRow("answer key is lower case") << int(LibraryOpenMode::Kind::answerKey) << "/a/b.json"
                                                  << "answerkey-/a/b.json";
        QTest::newRow("URL with spaces decoded") << int(LibraryOpenMode::Kind::quiz)
                                                 << "file:///My%20Folder/Q%20one.json" << "quiz-/My Folder/Q one.json";
        QTest::newRow("whole library") << int(LibraryOpenMode::Kind::quiz) << "/wlp-mode" << "quiz-/wlp-mode";
    }
    void openModeIdentity()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QString, id);
        QCOMPARE(LibraryOpenMode::make(LibraryOpenMode::Kind(kind), file).id(), id);
    }

    // Each writer prepares the view model first; a file that can't be read presents nothing.
    void libraryOpenModes()
    {
        const QString good = quiz(QStringLiteral("Maths.json"));
        const QString bad = quiz(QStringLiteral("Broken.json"), "{ not json");
        ContentViewState state;

        QVERIFY(state.openInQuiz(good));
        QCOMPARE(state.activeModeKind(), QStringLiteral("quiz"));
        QCOMPARE(state.activeModeId(), QStringLiteral("quiz-") + good);
        QCOMPARE(state.vm()->selectedFile(), good);
        // The property is left empty because only the number of events counts here.
        QCOMPARE(events(QStringLiteral("quiz_open"), {}).size(), 1);

        // The spy starts after the first opening, so the one signal expected below is the switch
        // from quiz to study. Closing and opening as two steps would give two.
        QSignalSpy changed(&state, &ContentViewState::activeModeChanged);
        QVERIFY(state.openInStudy(good));
        QCOMPARE(state.activeModeId(), QStringLiteral("study-") + good); // replaces the quiz screen
        QCOMPARE(changed.size(), 1);
        QCOMPARE(events(QStringLiteral("study_open"), QStringLiteral("flashcards")), QStringList{QStringLiteral("false")});

        QVERIFY(state.openAnswerKey(good));
        QCOMPARE(state.activeModeKind(), QStringLiteral("answerKey"));
        QVERIFY(state.openVoice(good));
        QCOMPARE(state.activeModeKind(), QStringLiteral("voice"));

        // A failed opening must leave everything as it was: the voice screen stays presented, and
        // the error names the file so that the user knows which one it was.
        QVERIFY(!state.openInQuiz(bad));
        QCOMPARE(state.activeModeKind(), QStringLiteral("voice")); // nothing new presented
        QVERIFY(state.library()->libraryError().contains(QStringLiteral("Broken")));
        QCOMPARE(state.vm()->selectedFile(), good); // the loaded quiz is kept

        state.closeActiveMode();
        QVERIFY(state.activeModeId().isEmpty());
    }

    // The Library tab asks its state; the root carries each request out, or says why it could not.
    void libraryRequestsReachTheRoot_data()
    {
        // The request is the name of the method to invoke. An empty kind marks hosting, which
        // presents no mode but stores the file in hostQuizFile.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("kind");
        QTest::newRow("quiz") << QByteArray("openInQuiz") << "quiz";
        QTest::newRow("study") << QByteArray("openInStudy") << "study";
        QTest::newRow("voice") << QByteArray("openVoice") << "voice";
        QTest::newRow("answer key") << QByteArray("openAnswerKey") << "answerKey";
        QTest::newRow("host") << QByteArray("hostQuizFromFile") << QString();
    }
    void libraryRequestsReachTheRoot()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, kind);
        // Outside the library, so the other cases' lists stay as they are.
        QTemporaryDir outside;
        const QString good = outside.filePath(QStringLiteral("Maths.lumoret"));
        const QString bad = outside.filePath(QStringLiteral("Broken.json"));
        TestSupport::writeFile(good, quizJson);
        TestSupport::writeFile(bad, "{ not json");
        ContentViewState state;
        // The calls below go to this object and the results are read from the root's state, so a
        // request that is not wired through fails the test.
        LibraryScreenState *library = state.library();

        // invokeMethod returns true when the method was found and called, and says nothing about
        // the quiz being opened. The broken file comes first, while nothing is presented yet, so
        // that the empty kind really shows the failure.
        QVERIFY(QMetaObject::invokeMethod(library, request.constData(), Q_ARG(QString, bad)));
        QVERIFY(state.activeModeKind().isEmpty());
        QVERIFY(state.hostQuizFile().isEmpty());
        QVERIFY(library->libraryError().contains(QStringLiteral("Broken")));

        QVERIFY(QMetaObject::invokeMethod(library, request.constData(), Q_ARG(QString, good)));
        QCOMPARE(state.activeModeKind(), kind);
        // For the hosting row the file itself is expected here and no active mode above; for the
        // other rows it is the reverse.
        QCOMPARE(state.hostQuizFile(), kind.isEmpty() ? good : QString());
    }

    void searchAndTagFilter()
    {
        const QString algebra = quiz(QStringLiteral("Algebra.lumoret"));
        const QString biology = quiz(QStringLiteral("Biology Basics.lumoret"));
        // U+3164 is a letter that draws nothing. Ordinary trimming stops at it, so the title
        // "Chem" shows that it is removed together with the blank before it.
        const QString padded = quiz(QStringLiteral("Chem \u3164.lumoret"));
        ContentViewState state;
        state.vm()->library().loadFiles();
        // libraryOpenModes leaves two .json quizzes in this same folder, and they are not among
        // the three.
        QCOMPARE(state.library()->visibleFilePaths().size(), 3);
        QVERIFY(state.library()->visibleFilePaths().contains(padded));
        QCOMPARE(LibraryScreenState::displayName(padded), QStringLiteral("Chem"));

        // Upper case finds "Biology Basics", so case does not matter in a search.
        state.library()->setLibrarySearchText(QStringLiteral("BIO"));
        QCOMPARE(state.library()->visibleFilePaths(), QStringList{biology});
        // The search looks at the name as stored, blank and marker included, not at the trimmed title.
        state.library()->setLibrarySearchText(QStringLiteral("chem "));
        QCOMPARE(state.library()->visibleFilePaths(), QStringList{padded}); // the name is searched, not the title
        // The stored name has a blank between "Chem" and the marker. Without the blank the text is
        // no part of it and nothing matches, though both would look alike on screen.
        state.library()->setLibrarySearchText(QStringLiteral("chem\u3164"));
        QVERIFY(state.library()->visibleFilePaths().isEmpty());

        state.library()->setLibrarySearchText(QString());
        // The tag must be checked with ok() before it is dereferenced below.
        const Result<QuizTag> tag = QuizTagStore::createTag(prefs(), QStringLiteral("Exam"));
        QVERIFY(tag.ok());
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {*tag}, algebra));
        // The filter takes the tag's id as text without braces, not its name.
        state.library()->setSelectedTagFilter(tag->id.toString(QUuid::WithoutBraces));
        QCOMPARE(state.library()->visibleFilePaths(), QStringList{algebra});

        // The clean mode drops the tag filter, not the search.
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("clean"));
        QCOMPARE(state.library()->visibleFilePaths().size(), 3);
        state.library()->setLibrarySearchText(QStringLiteral("bio"));
        QCOMPARE(state.library()->visibleFilePaths(), QStringList{biology});
    }

    // Files are listed by name (localized, case-insensitive), whatever order the folder lists them in.
    void libraryListInNameOrder()
    {
        // A folder of its own keeps these six quizzes out of the top folder that other tests
        // count. searchChangesTheListInOneStep opens it again.
        const QString folder = m_root.filePath(QStringLiteral("Ordered"));
        QDir().mkpath(folder + QStringLiteral("/Sub"));
        // Written neither in order nor in one case, so a list that merely followed the folder or
        // the character codes would come out wrong.
        for (const char *name : {"delta", "Charlie", "Echo 9", "bravo", "echo 10", "Alpha"})
            TestSupport::writeFile(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".lumoret"), quizJson);
        ContentViewState state;
        state.library()->openFolder(folder);

        QList<Kind> kinds;
        for (const LibraryListModel::Row &row : state.library()->libraryRows()->rows())
            kinds.append(row.kind);
        // Inside a folder: the special rows, the projects, the subfolder, then the quizzes without a header.
        QCOMPARE(kinds, (QList<Kind>{Kind::AllQuizzes, Kind::Archive, Kind::Header, Kind::NewProject, Kind::Header,
                                     Kind::NewFolder, Kind::Folder, Kind::File, Kind::File, Kind::File, Kind::File,
                                     Kind::File, Kind::File}));
        // Case is ignored, so "bravo" stands between "Alpha" and "Charlie", where plain character
        // codes would put all capitals first. Digits are compared one by one: the 1 of "echo 10"
        // comes before the 9 of "Echo 9", although 10 is the larger number.
        const QStringList sorted{"Alpha", "bravo", "Charlie", "delta", "echo 10", "Echo 9"};
        QCOMPARE(titlesOf(rowsOf(state, Kind::File)), sorted);
        const LibraryListModel::Row alpha = rowsOf(state, Kind::File).first();
        // The row's title has no extension while its file name does; the path is the full one.
        QCOMPARE(alpha.fileName, QStringLiteral("Alpha.lumoret"));
        QCOMPARE(alpha.path, folder + QStringLiteral("/Alpha.lumoret"));
        QCOMPARE(state.library()->visibleFilePaths().size(), 6);
    }

    // A search keystroke changes the list in one step: one change, one removal and one insertion at most,
    // never a reset or a signal per row, and the order stays.
    void searchChangesTheListInOneStep()
    {
        // Uses the six quizzes that libraryListInNameOrder wrote, so it has to run after that
        // test.
        const QString folder = m_root.filePath(QStringLiteral("Ordered"));
        ContentViewState state;
        state.library()->openFolder(folder);
        // The spies below watch this one model, so it has to stay the same object through the
        // whole search.
        LibraryListModel *model = state.library()->libraryRows();
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy count(state.library(), &LibraryScreenState::visibleFilesChanged);

        // Each step starts from the list the step before it left, so rows are taken out, brought
        // back and exchanged. "A" finds the four names with an a in them, "Al" only "Alpha", since
        // "Charlie" has an r between the two letters.
        const QList<std::pair<QString, QStringList>> steps{
            {QStringLiteral("A"), {"Alpha", "bravo", "Charlie", "delta"}},
            {QStringLiteral("Al"), {"Alpha"}},
            {QStringLiteral("Alx"), {}},
            {QStringLiteral("ECHO"), {"echo 10", "Echo 9"}},
            {QString(), {"Alpha", "bravo", "Charlie", "delta", "echo 10", "Echo 9"}},
        };
        for (const auto &[text, titles] : steps) {
            // Cleared so that the limits apply to each keystroke. The reset spy is left out on
            // purpose, because it must still be at 0 after all the steps.
            removed.clear();
            inserted.clear();
            changed.clear();
            count.clear();
            state.library()->setLibrarySearchText(text);
            QCOMPARE(titlesOf(rowsOf(state, Kind::File)), titles);
            QCOMPARE(rowsOf(state, Kind::Header).size(), text.isEmpty() ? 2 : 0); // a search shows the quizzes alone
            // Rows that take another's place change in place, the rest go or come in one run each.
            QVERIFY2(changed.size() <= 1 && removed.size() <= 1 && inserted.size() <= 1, qPrintable(text));
            QCOMPARE(state.library()->visibleFileCount(), titles.size());
            // One signal per keystroke, even when the result is empty as with "Alx".
            QCOMPARE(count.size(), 1);
        }
        QCOMPARE(reset.size(), 0);
    }

    void tabLayouts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("trophies");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QList<int>>("tags");
        // The tags are listed in the order the tabs appear. With nothing stored there are three:
        // 0, 5 and 4.
        QTest::newRow("nothing stored") << QString() << false << false << QList<int>{0, 5, 4};
        QTest::newRow("teacher, trophies on") << "teacher" << true << false << QList<int>{0, 5, 9, 12, 4};
        // Trophies add tag 6 here, while the teacher row above has them switched on too and gets
        // no such tab.
        QTest::newRow("normal, trophies on") << "normal" << true << false << QList<int>{0, 6, 5, 13, 4};
        // The mode is compared exactly, so "Teacher" with a capital counts as unknown and gives
        // the same tabs as nothing stored. The extra 8 comes from the debug setting.
        QTest::newRow("unknown text") << "Teacher" << false << true << QList<int>{0, 5, 8, 4};
        QTest::newRow("teacher with dme") << "teacher" << false << true << QList<int>{0, 5, 9, 12, 8, 4};
        // This mode overrides the debug setting: it is on, yet tag 8 does not appear.
        QTest::newRow("simple") << "simple" << true << true << QList<int>{0, 6};
    }
    void tabLayouts()
    {
        QFETCH(QString, mode);
        QFETCH(bool, trophies);
        QFETCH(bool, debug);
        QFETCH(QList<int>, tags);
        // For the first row nothing is written at all, so it tests an absent preference and not an
        // empty text.
        if (!mode.isEmpty())
            prefs().setText(QStringLiteral("libraryMode"), mode);
        prefs().setBool(QStringLiteral("trophieson"), trophies);
        prefs().setBool(QStringLiteral("debugMeEverything"), debug);
        ContentViewState state;
        QCOMPARE(tagsOf(state), tags);
        // The library is the first tab shown, whichever layout is stored.
        QCOMPARE(state.tab(), 0);
    }

    void quizNotices()
    {
        ContentViewState state;
        // The argument is a tab's tag, 4 for the Maker and 6 for the trophies. An empty text means
        // there is nothing to announce, as here where no quiz is running.
        QVERIFY(state.quizNotice(4).isEmpty());
        QVERIFY(state.openInQuiz(quiz(QStringLiteral("Run.json"))));
        state.vm()->session().startQuiz();
        QVERIFY(state.quizActive());
        QCOMPARE(state.quizNotice(4), QStringLiteral("Maker is disabled during a quiz."));
        QCOMPARE(state.quizNotice(6), QStringLiteral("Trophies are disabled during a quiz."));
        QVERIFY(state.quizNotice(0).isEmpty()); // the library stays
        // Not every tool is announced as disabled during a quiz: tag 13 gets no notice.
        QVERIFY(state.quizNotice(13).isEmpty());
    }

    void switchTabNotification()
    {
        // Both states listen to the same notification, so one post moves both and each records its
        // own event.
        ContentViewState first;
        ContentViewState second;
        const auto post = [](AppNotifications::Tab tab) { emit AppNotifications::shared().switchTabRequested(tab); };
        QCOMPARE(first.tab(), 0);
        // Building a state starts on tab 0 without counting as a view of it.
        QVERIFY(events(QStringLiteral("tab_view"), QStringLiteral("tab")).isEmpty());

        post(AppNotifications::Tab::Maker);
        QCOMPARE(first.tab(), 4);
        QCOMPARE(second.tab(), 4);
        // Once per view, and no second event for the same tab.
        post(AppNotifications::Tab::Maker);
        // Two posts and two states give 2 events and not 4, because the second post changes
        // nothing.
        QCOMPARE(events(QStringLiteral("tab_view"), QStringLiteral("tab")),
                 (QStringList{QStringLiteral("maker"), QStringLiteral("maker")}));

        Analytics::shared().clearRecordedEvents();
        // Tag 12 is recorded by name, while 13 has none and goes in as its number. Only the first
        // state moves here; the Planner post then moves it from 12 and the second state from 4,
        // which makes four events in all.
        first.setTab(13);
        first.setTab(12);
        post(AppNotifications::Tab::Planner);
        QCOMPARE(events(QStringLiteral("tab_view"), QStringLiteral("tab")),
                 (QStringList{QStringLiteral("13"), QStringLiteral("web_builder"), QStringLiteral("planner"),
                              QStringLiteral("planner")}));
    }

    void modeChangeOncePerChange()
    {
        ContentViewState first;
        ContentViewState second;
        // The first call changes the mode and is heard by both states; the second stores the same
        // text and must add nothing, so 2 events remain.
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        QCOMPARE(events(QStringLiteral("mode_change"), QStringLiteral("mode")),
                 (QStringList{QStringLiteral("teacher"), QStringLiteral("teacher")}));
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("bogus"));
        // mid(2) skips the two events checked above. An unknown mode is recorded as it was stored,
        // not under the name of the layout it falls back to.
        QCOMPARE(events(QStringLiteral("mode_change"), QStringLiteral("mode")).mid(2),
                 (QStringList{QStringLiteral("bogus"), QStringLiteral("bogus")}));
        QCOMPARE(first.tab(), 0); // a mode change never moves the tab
    }

    void filesChangedRescansOnce()
    {
        ContentViewState state;
        // Attached after the state is built, so a scan signalled during construction is not
        // counted.
        QSignalSpy scans(state.vm()->browser(), &LibraryBrowser::filesChanged);
        // The file is written behind the state's back. It appears only because of the notification
        // that follows, and that may cause a single scan.
        quiz(QStringLiteral("Received.lumoret"));
        emit AppNotifications::shared().filesChanged();
        QTRY_VERIFY(state.vm()->library().files().contains(m_root.filePath(QStringLiteral("Received.lumoret"))));
        QCOMPARE(scans.size(), 1);
    }

    void debugUnlockAndCovers()
    {
        ContentViewState state;
        // The blank at the end keeps this from matching, so the word has to stand alone in the
        // search field. Its case does not matter, as the next attempt shows.
        state.library()->setLibrarySearchText(QStringLiteral("wemblo "));
        QVERIFY(!prefs().flag(QStringLiteral("debugMeEverything")));
        state.library()->setLibrarySearchText(QStringLiteral("WEMBLO"));
        QVERIFY(prefs().flag(QStringLiteral("debugMeEverything")));
        // The word is cleared once it has worked, otherwise it would stay as a search and empty
        // the list.
        QVERIFY(state.library()->librarySearchText().isEmpty());
        QVERIFY(state.tabTags().contains(8));

        QSignalSpy sheets(state.library(), &LibraryScreenState::sheetRequested);
        state.setTab(5);
        // The gesture works on the library tab alone: pressed on tab 5 it asks for nothing,
        // pressed on tab 0 it asks for one sheet.
        state.threeFingerPress();
        QCOMPARE(sheets.count(), 0);
        state.setTab(0);
        state.threeFingerPress();
        QCOMPARE(sheets.count(), 1);
        QCOMPARE(sheets.first().first().value<LibraryScreenState::Sheet>(), LibraryScreenState::Sheet::RecentlyDeleted);
    }

    void welcomeAndPendingShortcut()
    {
        // Stored before any state exists, so the shortcut must wait until a first appearance picks
        // it up.
        QuickActionManager::shared().setPendingShortcutItem(
            {QString::fromLatin1(QuickActionManager::MakerType), QStringLiteral("Maker"), {}, {}, {}});
        ContentViewState first;
        ContentViewState second;
        first.onFirstAppear();
        second.onFirstAppear();
        QCOMPARE(first.tab(), 4); // handled exactly once, through switchTabRequested
        // Two events for one shortcut: the first state to appear takes it and announces the tab,
        // and both states follow the announcement. The second finds nothing pending any more.
        QCOMPARE(events(QStringLiteral("tab_view"), QStringLiteral("tab")).size(), 2);
        QVERIFY(!QuickActionManager::shared().hasPendingShortcutItem());

        // init cleared the preferences, so the welcome counts as not yet seen. Finishing it must
        // be stored and not just remembered by this state, or the third one would show it again.
        QVERIFY(first.showWelcome());
        first.finishWelcome();
        QVERIFY(!first.showWelcome());
        ContentViewState third;
        third.onFirstAppear();
        QVERIFY(!third.showWelcome());
    }

    // The View menu's sheets and the importer open over the Library tab in every mode but "simple", where
    // nothing opens.
    void librarySheetsFromTheViewMenu_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("opens");
        QTest::newRow("projects") << "projects" << true;
        QTest::newRow("teacher") << "teacher" << true;
        QTest::newRow("clean") << "clean" << true;
        QTest::newRow("simple") << "simple" << false;
    }
    void librarySheetsFromTheViewMenu()
    {
        QFETCH(QString, mode);
        QFETCH(bool, opens);
        prefs().setText(QStringLiteral("libraryMode"), mode);
        ContentViewState state;
        QSignalSpy sheets(state.library(), &LibraryScreenState::sheetRequested);
        // Starts away from the library, so the last check can tell whether the tab moved. It must
        // go to the library when a sheet opens and stay on the Planner when it is refused.
        state.setTab(ContentViewState::PlannerTag);
        // The return value says whether the sheet was opened. The menu's constants and the
        // library's Sheet values are separate enums, so the list below checks that each is
        // translated to its counterpart.
        QCOMPARE(state.showLibrarySheet(MacRootView::StatsSheet), opens);
        QCOMPARE(state.showLibrarySheet(MacRootView::TrophiesSheet), opens);
        QCOMPARE(state.showLibrarySheet(MacRootView::SampleLibrarySheet), opens);
        QCOMPARE(state.showLibrarySheet(MacRootView::ImportSheet), opens);
        QList<LibraryScreenState::Sheet> requested;
        for (const QList<QVariant> &request : std::as_const(sheets))
            requested.append(request.first().value<LibraryScreenState::Sheet>());
        using Sheet = LibraryScreenState::Sheet;
        QCOMPARE(requested, opens ? (QList<Sheet>{Sheet::Stats, Sheet::Trophies, Sheet::SampleLibrary, Sheet::Importer})
                                  : QList<Sheet>());
        QCOMPARE(state.tab(), opens ? int(ContentViewState::LibraryTag) : int(ContentViewState::PlannerTag));
        MacRootView rootView;
        // Reads the same stored mode, so what the main window offers must agree with what the
        // content state accepts.
        QCOMPARE(rootView.offersLibrarySheets(), opens);
        // File ▸ "Import Quizzes…" asks the main window for the importer, except where the sheets are not offered.
        QSignalSpy asked(&rootView, &MacRootView::librarySheetRequested);
        // The command object is given no reference to the root view, yet the request has to reach
        // it. The view and its spy must therefore exist before the command runs.
        MacCommands().importQuizzes();
        QCOMPARE(asked.count(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(asked.first().first().toInt(), int(MacRootView::ImportSheet));
    }

    void projects()
    {
        ContentViewState state;
        // Goes through the alert as a user would: type the name, submit, dismiss. It returns what
        // submit said and dismisses the alert either way, so the next one starts fresh.
        const auto named = [&state](ProjectNameAlertModel *alert, const QString &name) {
            alert->setName(name);
            const bool done = alert->submit();
            alert->dismiss();
            return done;
        };
        // Creating a project trims the name: "  Thesis  " becomes "Thesis".
        QVERIFY(named(state.library()->openNewProject(), QStringLiteral("  Thesis  ")));
        QCOMPARE(titlesOf(rowsOf(state, Kind::Project)), QStringList{QStringLiteral("Thesis")});
        const QString folder = rowsOf(state, Kind::Project).first().path;
        QCOMPARE(LibraryScreenState::projectName(folder), QStringLiteral("Thesis"));
        const int version = state.library()->projectsVersion();
        // A name made of blanks creates nothing, so the count stays at 1.
        named(state.library()->openNewProject(), QStringLiteral("   "));
        QCOMPARE(rowsOf(state, Kind::Project).size(), 1);
        QCOMPARE(state.library()->projectsVersion(), version + 1); // the list reloads anyway

        const QString metaPath = folder + QStringLiteral("/project.json");
        // Kept for comparison with the record after the rename.
        const ProjectMeta before = *ProjectMeta::decode(TestSupport::readFile(metaPath));
        ProjectNameAlertModel *rename = state.library()->openRenameProject(folder);
        // The rename alert starts with the present name filled in, unlike the one for a new
        // project, which gets its name typed from scratch.
        QCOMPARE(rename->name(), QStringLiteral("Thesis"));
        QVERIFY(named(rename, QStringLiteral(" Final ")));
        ProjectMeta after = *ProjectMeta::decode(TestSupport::readFile(metaPath));
        // Renaming keeps the blanks around the name, where creating a project trims them.
        QCOMPARE(after.name, QStringLiteral(" Final ")); // as typed
        QCOMPARE(titlesOf(rowsOf(state, Kind::Project)), QStringList{QStringLiteral(" Final ")});
        // With the old name put back into the copy, one comparison of the whole record shows that
        // nothing but the name was changed.
        after.name = before.name;
        QCOMPARE(after, before); // id, colour, symbol and links kept

        // Undecodable: set aside first, then a fresh record named as typed.
        TestSupport::writeFile(metaPath, "{ broken");
        QVERIFY(named(state.library()->openRenameProject(folder), QStringLiteral("Again")));
        const ProjectMeta fresh = *ProjectMeta::decode(TestSupport::readFile(metaPath));
        // The old id cannot be read from the broken record, so the folder's name takes its place.
        QCOMPARE(fresh.id, QFileInfo(folder).fileName());
        QCOMPARE(fresh.name, QStringLiteral("Again"));
        // A new colour is chosen, and it has to be one of the twelve indexes from 0 to 11.
        QVERIFY(fresh.colorIndex >= 0 && fresh.colorIndex <= 11);
        // The unreadable record is kept under a new name beside the fresh one, and exactly once,
        // so its content is not lost by renaming the project.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("project.json.bad-*")}).size(), 1);
    }

};

QTEST_MAIN(TstContentState)
#include "tst_contentstate.moc"
