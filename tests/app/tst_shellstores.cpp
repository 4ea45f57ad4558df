/*
 * Drives process-wide stores, and a few locally built ones, through Qt Test slots that mostly
 * share one Preferences object. Both recent lists are emptied before each test, while the library
 * root is reset by the tests that change it. Effects are often read from a neighbour: a quiz added
 * to the recent store shows up in the quick-action list, and a handled action shows up as a signal
 * on AppNotifications. Qt Test runs the slots in declaration order, which matters for the start-up
 * test: it needs a process in which the launch tasks have not run yet.
 */
#include "ActivityStatusCenter.h"
#include "AppNotifications.h"
#include "AppStartup.h"
#include "Clock.h"
#include "LibraryFolder.h"
#include "LibraryStorage.h"
#include "MacRecentQuizzes.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "QuickActionManager.h"
#include "RecentQuizzesStore.h"
#include "TestSupport.h"

#include <QMetaEnum>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using TestSupport::writeFile;

// The shell's small stores: both recent lists, the quick-action list, the activity centre, the library
// folder choice and the once-per-process launch tasks.
class TstShellStores : public QObject
{
    Q_OBJECT

    Preferences &prefs() { return Preferences::shared(); }

    // Keeps the list's order, so one comparison checks both which entries are there and how they
    // are sorted, whatever their titles and paths.
    QStringList fileNames(const QList<RecentQuiz> &list)
    {
        QStringList names;
        for (const RecentQuiz &entry : list)
            names.append(entry.fileName);
        return names;
    }

private slots:
    // One manager for the whole process: its recent-quiz list is checked through every test.
    void initTestCase() { checkModel(QuickActionManager::shared().recentQuizzes()); }

    // Qt Test calls this before each test function and again before each data row, so no row sees
    // entries left by the one before.
    void init()
    {
        prefs().remove(QString::fromLatin1(RecentQuizzesStore::Key));
        prefs().remove(QString::fromLatin1(MacRecentQuizzes::Key));
        // This store holds its items in memory, so removing the key is not enough: load() has to
        // read the now absent value.
        MacRecentQuizzes::shared().load();
    }

    void recentQuizzesKeepFiveNewestByFileName()
    {
        RecentQuizzesStore &store = RecentQuizzesStore::shared();
        // One add more than the list holds, so that the limit has something to push out.
        for (int i = 1; i <= 6; ++i)
            store.add(QStringLiteral("Quiz %1").arg(i), QStringLiteral("Quiz %1.lumoret").arg(i));
        // Newest first. Quiz 1, the oldest of the six, has dropped off the end.
        QCOMPARE(fileNames(store.load()),
                 QStringList({"Quiz 6.lumoret", "Quiz 5.lumoret", "Quiz 4.lumoret", "Quiz 3.lumoret", "Quiz 2.lumoret"}));

        // Same name again (from any folder: only the name counts): one entry, at the front, newest title.
        store.add(QStringLiteral("Renamed"), QStringLiteral("Quiz 4.lumoret"));
        // The order is now 4, 6, 5, 3, 2: the old Quiz 4 entry was taken out before the new one
        // went in front, so no other quiz was pushed off.
        const QList<RecentQuiz> list = store.load();
        QCOMPARE(list.size(), 5);
        QCOMPARE(list.first(), (RecentQuiz{"Renamed", "Quiz 4.lumoret"}));
        QCOMPARE(fileNames(list).count(QStringLiteral("Quiz 4.lumoret")), 1);

        // Stored form: compact JSON array of {"title","fileName"}.
        QVERIFY(prefs().bytesValue(QStringLiteral("recentQuizzes"))
                    ->startsWith("[{\"title\":\"Renamed\",\"fileName\":\"Quiz 4.lumoret\"},{"));
    }

    // Each row pairs stored bytes with the exact error text that decode() must give for them.
    void recentQuizzesUnreadableValueReadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("failure");
        const QString prefix = QStringLiteral("The recent quizzes can't be read: ");
        QTest::newRow("not json") << QByteArray("garbage") << prefix + QStringLiteral("not valid JSON (illegal value at offset 1).");
        QTest::newRow("object") << QByteArray("{\"title\":\"a\",\"fileName\":\"b\"}") << prefix + QStringLiteral("expected a JSON array at the top level.");
        // "[0]" is the index of the bad element. One bad element fails the whole list; it is not
        // skipped.
        QTest::newRow("missing fileName") << QByteArray("[{\"title\":\"a\"}]") << prefix + QStringLiteral("[0]: key \"fileName\" is missing.");
        QTest::newRow("number title") << QByteArray("[{\"title\":1,\"fileName\":\"b\"}]") << prefix + QStringLiteral("[0]: key \"title\": expected a string, found 1.");
        QTest::newRow("element not object") << QByteArray("[\"a\"]") << prefix + QStringLiteral("[0]: expected an object.");
        // The path may be absent, but when it is there it has to be a string like the other two.
        QTest::newRow("number path") << QByteArray("[{\"title\":\"a\",\"fileName\":\"b\",\"path\":3}]")
                                     << prefix + QStringLiteral("[0]: key \"path\": expected a string, found 3.");
    }

    void recentQuizzesUnreadableValueReadsEmpty()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, failure);
        // decode() hands back the reason, while load() turns the same failure into an empty list.
        QCOMPARE(RecentQuizzesStore::decode(stored).error(), failure);
        prefs().setBytes(QStringLiteral("recentQuizzes"), stored);
        QVERIFY(RecentQuizzesStore::shared().load().isEmpty());
        // Adding starts from that empty list and writes over the unreadable value, so the new
        // entry is the only one afterwards.
        RecentQuizzesStore::shared().add(QStringLiteral("A"), QStringLiteral("A.lumoret"));
        QCOMPARE(RecentQuizzesStore::shared().load(), QList<RecentQuiz>({{"A", "A.lumoret"}}));
    }

    // Where the file was opened from is kept, so a quiz in a subfolder can be opened again; lists stored
    // before paths were kept still read, without one.
    void recentQuizzesKeepThePath()
    {
        // Written directly to the preferences, as a list stored without paths would be found
        // there.
        prefs().setBytes(QStringLiteral("recentQuizzes"), R"([{"title":"Old","fileName":"Old.lumoret"}])");
        RecentQuizzesStore::shared().add(QStringLiteral("Cells"), QStringLiteral("Cells.lumoret"),
                                         QStringLiteral("/lib/Unit 1/Cells.lumoret"));
        QCOMPARE(RecentQuizzesStore::shared().load(),
                 QList<RecentQuiz>({{"Cells", "Cells.lumoret", "/lib/Unit 1/Cells.lumoret"}, {"Old", "Old.lumoret", {}}}));
        // The manager's model has followed the add by itself; this test does not ask it to update.
        QCOMPARE(QuickActionManager::shared().recentQuizzes()->count(), 2);
    }

    void quickActionsFollowRecentQuizzes()
    {
        QuickActionManager &manager = QuickActionManager::shared();
        // init() removes the stored value without telling the manager, so the list is rebuilt here
        // before its two fixed items are expected to stand alone.
        manager.updateShortcutItems();
        QList<ShortcutItem> items = manager.shortcutItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0), (ShortcutItem{"ulv.Lumoret-Kesk.maker", "Maker", {}, "hammer.fill", {}}));
        QCOMPARE(items.at(1), (ShortcutItem{"ulv.Lumoret-Kesk.planner", "Planner", {}, "calendar", {}}));

        // Adding rebuilds the list at once; only the two newest appear.
        for (const char *name : {"One", "Two", "Three", "Four", "Five"})
            RecentQuizzesStore::shared().add(QString::fromLatin1(name), QString::fromLatin1(name) + ".lumoret");
        items = manager.shortcutItems();
        QCOMPARE(items.size(), 4);
        // Quiz items come after the fixed ones. The user info holds no path because these quizzes
        // were added without one.
        QCOMPARE(items.at(2), (ShortcutItem{"ulv.Lumoret-Kesk.openQuiz", "Five", "Open quiz", "questionmark.text.page",
                                            {{"fileName", "Five.lumoret"}}}));
        QCOMPARE(items.at(3).title, QStringLiteral("Four"));
        QCOMPARE(manager.shortcutItemsForQml().size(), 4);
    }

    // The "heard" column lists the notifications expected, in order; an empty list means the
    // action must post nothing.
    void quickActionHandlingPostsNotifications_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<QStringList>("heard");
        const QVariantMap none;
        QTest::newRow("maker") << "ulv.Lumoret-Kesk.maker" << none << QStringList{"tab Maker"};
        QTest::newRow("planner") << "ulv.Lumoret-Kesk.planner" << none << QStringList{"tab Planner"};
        // Without a path the listener still writes "at " and then nothing, hence the trailing
        // space in the expected text.
        QTest::newRow("open quiz") << "ulv.Lumoret-Kesk.openQuiz" << QVariantMap{{"fileName", "Bio.lumoret"}}
                                   << QStringList{"open Bio.lumoret at "};
        QTest::newRow("open recent quiz") << "ulv.Lumoret-Kesk.openQuiz"
                                          << QVariantMap{{"fileName", "Bio.lumoret"}, {"path", "/q/Bio.lumoret"}}
                                          << QStringList{"open Bio.lumoret at /q/Bio.lumoret"};
        QTest::newRow("open quiz, no info") << "ulv.Lumoret-Kesk.openQuiz" << none << QStringList();
        // QVariant would readily turn 7 into the text "7". Nothing may be posted, so the handler
        // has to check the type and not just convert.
        QTest::newRow("open quiz, name not text") << "ulv.Lumoret-Kesk.openQuiz" << QVariantMap{{"fileName", 7}}
                                                  << QStringList();
        QTest::newRow("unknown type") << "ulv.Lumoret-Kesk.other" << none << QStringList();
        // Types are matched as whole identifiers; the last part on its own opens nothing.
        QTest::newRow("short name is not a type") << "maker" << none << QStringList();
    }

    void quickActionHandlingPostsNotifications()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, userInfo);
        QFETCH(QStringList, heard);
        QStringList requests;
        // The context object for both connections. It is declared after the list the lambdas write
        // to, so it is destroyed first and the connections end before that list is gone.
        QObject listener;
        AppNotifications &bus = AppNotifications::shared();
        connect(&bus, &AppNotifications::switchTabRequested, &listener, [&](AppNotifications::Tab tab) {
            // The enum value becomes its key name, such as "tab Planner", so the data rows can
            // hold plain text.
            requests << QStringLiteral("tab ") + QString::fromLatin1(QMetaEnum::fromType<AppNotifications::Tab>().valueToKey(int(tab)));
        });
        connect(&bus, &AppNotifications::openFileRequested, &listener,
                [&](const QString &fileName, const QString &path) { requests << QStringLiteral("open %1 at %2").arg(fileName, path); });
        // The signals are delivered directly on this thread, so the list is complete as soon as
        // the call returns.
        QuickActionManager::shared().handleAction(type, userInfo);
        QCOMPARE(requests, heard);
    }

    void pendingQuickActionIsHandledOnce()
    {
        QuickActionManager &manager = QuickActionManager::shared();
        QSignalSpy spy(&AppNotifications::shared(), &AppNotifications::switchTabRequested);
        // There is room for one pending item: the second call takes the place of the first, so
        // Maker must not be heard below.
        manager.setPendingShortcutItem({"ulv.Lumoret-Kesk.maker", {}, {}, {}, {}});
        manager.setPendingShortcutItem({"ulv.Lumoret-Kesk.planner", {}, {}, {}, {}}); // replaces
        QVERIFY(manager.hasPendingShortcutItem());
        // Storing an item posts nothing; the tab switch waits until the item is consumed.
        QCOMPARE(spy.size(), 0);
        QVERIFY(manager.consumePendingShortcutItem());
        // Consuming empties the slot before the next call, which therefore reports false and posts
        // no second signal.
        QVERIFY(!manager.consumePendingShortcutItem());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).value<AppNotifications::Tab>(), AppNotifications::Tab::Planner);
    }

    void macRecentsKeepTwelveByStandardizedPath()
    {
        QTemporaryDir dir;
        ManualClock clock(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        Clock::setCurrent(&clock);
        MacRecentQuizzes &store = MacRecentQuizzes::shared();
        // Thirteen files for a list of twelve. Each is created first, because add() refuses a path
        // with no file behind it.
        for (int i = 1; i <= 13; ++i) {
            const QString path = dir.filePath(QStringLiteral("q%1.lumoret").arg(i));
            QVERIFY(writeFile(path, "{}"));
            QVERIFY(store.add(path));
        }
        QCOMPARE(store.items().size(), 12);
        QCOMPARE(store.items().first().name, QStringLiteral("q13"));
        // q1 was added first and is the one pushed out, leaving q13 down to q2.
        QCOMPARE(store.items().last().name, QStringLiteral("q2"));

        // The same file through "." and ".." is one entry, moved to the front with a new id.
        const QUuid oldId = store.items().at(5).id;
        // The folder "sub" is not created, so "sub/.." has to be resolved in the text of the path;
        // asking the file system for it as written would fail.
        QVERIFY(store.add(dir.path() + QStringLiteral("/./sub/../q8.lumoret")));
        QCOMPARE(store.items().size(), 12);
        QCOMPARE(store.items().first().path, dir.filePath(QStringLiteral("q8.lumoret")));
        QVERIFY(store.items().first().id != oldId);
        // The bookmark is simply the cleaned absolute path as UTF-8 bytes.
        QCOMPARE(store.items().first().bookmark, dir.filePath(QStringLiteral("q8.lumoret")).toUtf8());

        // The stored list reads back the same after a relaunch.
        MacRecentQuizzes reloaded(prefs());
        QCOMPARE(reloaded.items(), store.items());
        // The clock is a local object, so the process-wide pointer to it is cleared before it goes
        // out of scope.
        Clock::setCurrent(nullptr);
    }

    void macRecentsMissingFileIsNotAdded()
    {
        MacRecentQuizzes &store = MacRecentQuizzes::shared();
        // A refused add must not save either: init() removed the key, and it has to be still
        // absent at the end.
        QVERIFY(!store.add(QStringLiteral("/nonexistent/Quiz.lumoret")));
        QVERIFY(store.items().isEmpty());
        QVERIFY(!prefs().contains(QStringLiteral("macRecentQuizzes")));
    }

    void macRecentsStaleBookmarksAndRemoval()
    {
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("Kept.lumoret"));
        const QString gone = dir.filePath(QStringLiteral("Gone.lumoret"));
        QVERIFY(writeFile(kept, "{}"));
        QVERIFY(writeFile(gone, "{}"));
        MacRecentQuizzes &store = MacRecentQuizzes::shared();
        QVERIFY(store.add(kept));
        QVERIFY(store.add(gone));
        // The file goes after both adds, since add() would have refused it otherwise; its entry
        // now points at nothing.
        QVERIFY(QFile::remove(gone));

        // Gone was added last, so it is the first item and Kept is the last.
        const QUuid goneId = store.items().first().id;
        // A missing file still resolves, with the stale flag set. That differs from a bookmark
        // that cannot be resolved at all, which gives no value.
        QVERIFY(MacRecentQuizzes::resolveBookmark(store.items().first().bookmark)->stale);
        // The click says so and keeps the entry, for the user to remove.
        QCOMPARE(store.reachableFile(goneId).error(), QStringLiteral("\u201CGone\u201D is no longer there."));
        // Asking for the file changes nothing in the list; only the explicit remove() below takes
        // the entry out.
        QCOMPARE(store.items().size(), 2);
        QCOMPARE(*store.reachableFile(store.items().last().id), kept);
        store.remove(goneId);
        QCOMPARE(store.items().size(), 1);

        // A bookmark that names no absolute path does not resolve.
        QVERIFY(!MacRecentQuizzes::resolveBookmark("relative/path"));
        // The length is given because a plain literal would end at the NUL byte. The path starts
        // with a slash, yet the NUL inside makes it unusable.
        QVERIFY(!MacRecentQuizzes::resolveBookmark(QByteArray("/a\0b", 4)));

        // Removing an unknown id still writes the list; clear empties it.
        prefs().remove(QStringLiteral("macRecentQuizzes"));
        store.remove(QUuid::createUuid());
        QVERIFY(prefs().contains(QStringLiteral("macRecentQuizzes")));
        store.clear();
        QVERIFY(store.items().isEmpty());
        // Clearing stores an empty array; the key stays.
        QCOMPARE(*prefs().bytesValue(QStringLiteral("macRecentQuizzes")), QByteArray("[]"));
    }

    // Read as empty, with the reason; the next save keeps the unreadable list under a key of its own.
    void macRecentsCorruptDataLoadsEmpty()
    {
        // Valid JSON with all its keys present; the id is the one value that does not parse.
        const QByteArray corrupt = "[{\"id\":\"not-a-uuid\",\"name\":\"a\",\"path\":\"/a\",\"bookmark\":\"\",\"date\":0}]";
        prefs().setBytes(QStringLiteral("macRecentQuizzes"), corrupt);
        // Occupies the first name for a set-aside list, so the store has to move on to the one
        // ending in ".2" and leave this value alone.
        prefs().setBytes(QStringLiteral("macRecentQuizzes.unreadable"), "taken");
        // A store of its own, because the constructor is what reads the corrupt value.
        MacRecentQuizzes store(prefs());
        QVERIFY(store.items().isEmpty());
        QCOMPARE(store.loadError(), QStringLiteral("The recent files can't be read: [0]: key \"id\": expected a UUID, found a string."));
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("A.lumoret"), "{}"));
        QVERIFY(store.add(dir.filePath("A.lumoret")));
        // Once the save has gone through, the earlier load error is cleared.
        QCOMPARE(store.loadError(), QString());
        QCOMPARE(MacRecentQuizzes::decode(*prefs().bytesValue(QStringLiteral("macRecentQuizzes")))->size(), 1);
        QCOMPARE(prefs().bytesValue(QStringLiteral("macRecentQuizzes.unreadable.2")), corrupt);
        QCOMPARE(prefs().bytesValue(QStringLiteral("macRecentQuizzes.unreadable")), QByteArray("taken"));
    }

    void activityCentreCurrentAndProgress()
    {
        ActivityStatusCenter center;
        QSignalSpy current(&center, &ActivityStatusCenter::currentChanged);
        QVERIFY(!center.isActive());
        // The last field is the progress. Left empty, the activity has text but no progress to
        // show.
        center.setGenerating(ActivityStatusCenter::Activity{ActivityStatusCenter::Kind::generating, "Drafting", {}});
        QCOMPARE(center.currentText(), QStringLiteral("Drafting"));
        QVERIFY(!center.hasProgress());
        center.setSending(ActivityStatusCenter::Activity{ActivityStatusCenter::Kind::sending, "Sending to Mac\u2026", 0.5});
        QCOMPARE(center.currentText(), QStringLiteral("Sending to Mac\u2026")); // sending wins
        QCOMPARE(center.currentPercent(), 50);
        // Two changes so far: from nothing to Drafting, then from Drafting to Sending.
        QCOMPARE(current.size(), 2);
        center.setSending(center.sending()); // same activity: no change
        QCOMPARE(current.size(), 2);
        // Generating was kept underneath all along, so its text comes back without being set
        // again.
        center.setSending(std::nullopt);
        QCOMPARE(center.currentText(), QStringLiteral("Drafting"));

        QCOMPARE(ActivityStatusCenter::clampedProgress(-0.5), 0.0);
        QCOMPARE(ActivityStatusCenter::clampedProgress(1.7), 1.0);
        // NaN is neither below 0 nor above 1, so a plain range check would let it through; it
        // counts as no progress.
        QCOMPARE(ActivityStatusCenter::clampedProgress(std::numeric_limits<double>::quiet_NaN()), 0.0);
        // 0.999 is 99.9 percent, and the fraction is dropped, not rounded up to 100.
        QCOMPARE(ActivityStatusCenter::percent(0.999), 99); // towards zero
        // Infinity has to be limited to 1 before it becomes a whole number, as converting it
        // directly is undefined in C++.
        QCOMPARE(ActivityStatusCenter::percent(std::numeric_limits<double>::infinity()), 100);
    }

    void activityBannerOffOnlyInSimpleMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("simple") << "simple" << false;
        QTest::newRow("normal") << "normal" << true;
        QTest::newRow("teacher") << "teacher" << true;
        // The comparison is case-sensitive, and anything other than the exact word "simple" leaves
        // the banner allowed.
        QTest::newRow("not a mode") << "Simple" << true;
        QTest::newRow("empty") << "" << true;
    }

    void activityBannerOffOnlyInSimpleMode()
    {
        QFETCH(QString, mode);
        QFETCH(bool, allowed);
        QTemporaryDir dir;
        // Preferences in a file of their own, which hides the shared ones used by the other tests
        // for the length of this function.
        Preferences prefs(dir.filePath(QStringLiteral("preferences.json")));
        prefs.setText(QStringLiteral("libraryMode"), mode);
        QCOMPARE(ActivityStatusCenter::bannerAllowed(storedLibraryMode(prefs)), allowed);
    }

    void choosingLibraryFolderChecksItFirst()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("First"));
        QVERIFY(QDir().mkpath(first));
        LibraryFolder folder(prefs());
        // A successful choice does two things at once: it moves the process-wide library root and
        // stores the path as a bookmark.
        QVERIFY(folder.chooseMacLibraryFolder(first));
        QCOMPARE(LibraryRoot::root(), first);
        QCOMPARE(*prefs().bytesValue(QStringLiteral("macLibraryFolderBookmark")), first.toUtf8());

        QVERIFY(writeFile(dir.filePath("plain.txt"), "x"));
        // /proc refuses new files even to root, unlike permission bits.
        const QList<std::pair<QString, QString>> refused{
            {dir.filePath("Missing"), QStringLiteral("The folder \u201CMissing\u201D doesn\u2019t exist.")},
            {dir.filePath("plain.txt"), QStringLiteral("\u201Cplain.txt\u201D isn\u2019t a folder.")},
            {QStringLiteral("/proc"), QStringLiteral("Lumoret can\u2019t save quizzes in \u201Cproc\u201D.")},
        };
        // Each refusal must leave both the root and the stored bookmark at the first folder, which
        // holds only if the new folder is checked before anything is changed.
        for (const auto &[bad, failure] : refused) {
            QVERIFY2(!folder.chooseMacLibraryFolder(bad), qPrintable(bad));
            QCOMPARE(folder.lastError(), failure);
            QCOMPARE(LibraryRoot::root(), first);
            QCOMPARE(*prefs().bytesValue(QStringLiteral("macLibraryFolderBookmark")), first.toUtf8());
        }
        // The URL overload: a remote address has no local path, so it is refused with a message of
        // its own.
        QVERIFY(!folder.chooseMacLibraryFolder(QUrl(QStringLiteral("sftp://host/quizzes"))));
        QCOMPARE(folder.lastError(), QStringLiteral("Only folders on this computer can hold the library."));
        QVERIFY(!folder.chooseMacLibraryFolder(QUrl())); // a cancelled panel
        QVERIFY(QDir(first).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()); // no probe left

        // After a relaunch the chosen folder is the root again; a folder that is gone leaves Documents.
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
        // Clearing the custom folder just before puts the process in the state of a fresh launch,
        // so the root can come only from the stored bookmark.
        QVERIFY(LibraryFolder::restoreMacLibraryFolder(prefs()));
        QCOMPARE(LibraryRoot::root(), first);
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
        QVERIFY(QDir(first).removeRecursively());
        QVERIFY(!LibraryFolder::restoreMacLibraryFolder(prefs()));
        QVERIFY(!LibraryRoot::customLibraryFolder());
        // A failed restore sets no custom folder but leaves the bookmark stored.
        QVERIFY(prefs().contains(QStringLiteral("macLibraryFolderBookmark")));
        // init() does not clear this key, so it is removed here.
        prefs().remove(QStringLiteral("macLibraryFolderBookmark"));
    }

    void startUpRestoresFolderAndRunsLaunchTasksOnce()
    {
        QTemporaryDir dir;
        // Has to be stored before startUp(), which reads it to set the library root.
        prefs().setBytes(QStringLiteral("macLibraryFolderBookmark"), dir.path().toUtf8());
        // A redesign flag turned off in the last session is on again after a launch; other flags keep theirs.
        prefs().setBool(QStringLiteral("AB_relayout"), false);
        prefs().setBool(QStringLiteral("AB_worksheetscanlibrary"), false);
        // A precondition, since the launch tasks run once per process: this fails if anything
        // earlier has already started them.
        QVERIFY(!AppStartup::launchTasksStarted());
        AppStartup::startUp();
        QCOMPARE(LibraryRoot::root(), dir.path());
        QVERIFY(AppStartup::launchTasksStarted());
        QCOMPARE(prefs().boolValue(QStringLiteral("AB_relayout")), true);
        QCOMPARE(prefs().boolValue(QStringLiteral("AB_worksheetscanlibrary")), false);
        QVERIFY(!AppStartup::runLaunchTasksOnce()); // a quiz window's content comes later: nothing again
        // Only Maker and Planner are listed, because init() emptied the recent quizzes.
        QCOMPARE(QuickActionManager::shared().shortcutItems().size(), 2);
        // The root is shared by the whole process and points into a temporary folder about to be
        // deleted.
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
        prefs().remove(QStringLiteral("macLibraryFolderBookmark"));
    }
};

// Written out because QTEST_MAIN would create the application object before configureApplication()
// could run.
int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstShellStores t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_shellstores.moc"
