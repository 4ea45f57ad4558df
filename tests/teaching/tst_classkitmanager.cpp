/*
 * Checks how quizzes become assignable contexts, how a deep link starts a goal's progress record
 * and how quiz results move that record on. Published files and reported activities end up in a
 * JSON store, while progress records are kept in the preferences under one key. The manager queues
 * part of its work and the store answers on a thread of its own, so the tests let events run, or
 * wait for a line or signal, before they look at results. The manager and its store are shared by
 * the whole run, so tests that depend on a fresh name use file names of their own.
 */
#include "AppNotifications.h"
#include "ClassKitManager.h"
#include "Diagnostics.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The preference that holds all progress records as one JSON object. The tests use it to look at
// the raw bytes and to plant bad ones.
const QString Key = QString::fromLatin1(ClassKitManager::AssignmentsKey);
// moc stumbles over "#" in raw strings inside the test class, so the fixtures live out here.
const QByteArray StoredAlgebra =
    R"({"Algebra.lumoret#strong80":{"deck":"Algebra.lumoret","goalID":"strong80","runs":0,"streak":0,"fraction":0,"done":false}})"_ba;
// Well-formed JSON whose record has a deck but none of the other fields that StoredAlgebra shows,
// so it parses as JSON and still cannot be read as progress.
const QByteArray Unreadable = R"({"D#once":{"deck":"D"}})"_ba;

// Lets the queued work of the manager run.
void settle()
{
    // The second pass gives work that was queued during the first one its turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Loads the records anew on each call, so it shows the state at that moment. Where there is no
// record for the pair, the result is a default-constructed one with an empty deck name.
AssignmentProgress progress(const QString &deck, const QString &goal)
{
    return ClassKitManager::shared().loadAssignments().value(ClassKitManager::recordKey(deck, goal));
}

} // namespace

class Tst_classkitmanager : public QObject
{
    Q_OBJECT

private slots:
    // Progress records live in the preferences, so this removes them as well. The manager's memory
    // of published files is not part of the preferences, and the publish tests therefore each
    // bring new names.
    void init()
    {
        Preferences &prefs = Preferences::shared();
        TestSupport::clearPreferences(prefs);
    }

    void publishOnlyInTeacherMode_data()
    {
        // A QVariant column lets a row carry an invalid value for a mode that was not set. The
        // "Teacher" row shows that the comparison minds upper and lower case.
        QTest::addColumn<QVariant>("mode");
        QTest::newRow("unset") << QVariant();
        QTest::newRow("normal") << QVariant(u"normal"_s);
        QTest::newRow("other case") << QVariant(u"Teacher"_s);
    }

    void publishOnlyInTeacherMode()
    {
        QFETCH(QVariant, mode);
        Preferences::shared().setValue(u"libraryMode"_s, mode);
        Diagnostics::Capture capture;
        ClassKitManager::shared().publish({u"/lib/Skipped.lumoret"_s});
        QCOMPARE(capture.lines(), QStringList{u"ClassKit: not in Teacher mode, skipping publish"_s});
        // A skipped file must not count as published, or a later publish in Teacher mode would
        // pass over it.
        QVERIFY(!ClassKitManager::shared().wasPublished(u"Skipped.lumoret"_s));
    }

    void publishEachFileOncePerRun()
    {
        Preferences::shared().setText(u"libraryMode"_s, u"teacher"_s);
        ClassKitManager &manager = ClassKitManager::shared();
        {
            Diagnostics::Capture capture;
            // The second name ends in a space and the filler character U+3164 before its
            // extension; the title expected below is plain "Sample".
            manager.publish({u"/lib/Unit 1.lumoret"_s, u"/lib/sub/Sample \u3164.json"_s});
            // Checked before any event runs: publish itself marks the name, without waiting for
            // the store.
            QVERIFY(manager.wasPublished(u"Unit 1.lumoret"_s));
            // Ten lookups, then the save and its read-back, all answered on the store's thread.
            QTRY_COMPARE(capture.lines().size(), 12);
            const QStringList lines = capture.lines();
            QCOMPARE(lines.first(), u"ClassKit: context ready -> Unit 1 \u2013 Complete once | assignable: true"_s);
            QCOMPARE(lines.at(4), u"ClassKit: context ready -> Unit 1 \u2013 Get strong (90%+, 3 in a row) | assignable: true"_s);
            QCOMPARE(lines.at(5), u"ClassKit: context ready -> Sample \u2013 Complete once | assignable: true"_s);
        }
        // A new capture starts from no lines, so the count below covers the second publish alone.
        Diagnostics::Capture capture;
        // Unit 1 comes from another folder but has the same file name, and the name is what
        // counts, so it is skipped. Unit 2 gives five lookups, a save and a read-back: 7 lines.
        manager.publish({u"/elsewhere/Unit 1.lumoret"_s, u"/lib/Unit 2.lumoret"_s});
        QTRY_COMPARE(capture.lines().size(), 7);
        QVERIFY(capture.lines().first().contains(u"Unit 2 \u2013 Complete once"_s));
        QCOMPARE(capture.lines().at(5), u"ClassKit: save OK"_s);
        QCOMPARE(capture.lines().at(6),
                 u"ClassKit: read-back -> Unit 2 \u2013 Complete once | assignable: true | parent: Unit 2 | err: none"_s);
        // The store's file is plain JSON an outside reader takes.
        QProcess python;
        // With -c, the first argument after the script is sys.argv[1], here the store's path. The
        // script keeps one deck's contexts, as the shared store also holds those of other files.
        python.start(u"/usr/bin/python3"_s,
                     {u"-c"_s, u"import json,sys; d=json.load(open(sys.argv[1])); "
                               u"print(sorted(c['title'] for c in d['contexts'] if c['path'][0]=='Unit 2.lumoret'))"_s,
                      ClassroomAssignmentStore::shared().filePath()});
        QVERIFY(python.waitForFinished(20000));
        // Six titles: the deck itself and its five goals. They are sorted as text, which puts "10
        // times" before "5 times".
        QCOMPARE(python.readAllStandardOutput().trimmed(),
                 "['Unit 2', 'Unit 2 \u2013 Complete 10 times', 'Unit 2 \u2013 Complete 5 times', "
                 "'Unit 2 \u2013 Complete once', 'Unit 2 \u2013 Get strong (80%+, 2 in a row)', "
                 "'Unit 2 \u2013 Get strong (90%+, 3 in a row)']"_ba);
    }

    // A later launch publishing the same files finds every context and leaves the file alone; only a
    // new file's contexts make it write.
    void storeWritesOnlyWhatChanged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store.json"_s);
        {
            ClassroomAssignmentStore store(path);
            store.setDelegate(&ClassKitManager::makeContext);
            // The store is empty, so the lookup has to get this context from the delegate; that
            // gives the save something to write.
            QVERIFY(store.descendantMatchingIdentifierPath({u"A.lumoret"_s, u"once"_s}));
            QVERIFY(store.save());
        }
        // Dating the file back a day makes any later write visible at once, without waiting for
        // the clock to pass the file system's time step.
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        {
            QFile file(path);
            // ReadWrite keeps the contents, where WriteOnly alone would empty the file. The file
            // has to be open for its time to be set.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        // Builds a new QFileInfo for each call because an existing one may answer from its cache.
        // Whole seconds are compared, so a file system that drops fractions does not matter.
        const auto modified = [&] { return QFileInfo(path).lastModified().toSecsSinceEpoch(); };
        {
            ClassroomAssignmentStore store(path);
            // A delegate that makes nothing: the lookup can only answer from the file.
            store.setDelegate([](const QString &, const QStringList &) { return std::optional<ClassKitContext>(); });
            const Result<ClassKitContext> found = store.descendantMatchingIdentifierPath({u"A.lumoret"_s, u"once"_s});
            QVERIFY(found);
            QCOMPARE(found->title, u"A \u2013 Complete once"_s);
            // Saving with nothing changed still reports success; the unchanged time on the next
            // line shows that the file was not written.
            QVERIFY(store.save());
            QCOMPARE(modified(), old.toSecsSinceEpoch());

            store.setDelegate(&ClassKitManager::makeContext);
            QVERIFY(store.descendantMatchingIdentifierPath({u"B.lumoret"_s, u"times5"_s}));
            QVERIFY(store.save());
            QVERIFY(modified() > old.toSecsSinceEpoch());
        }
        // This store has no delegate, so both contexts can only come from the file. The first one
        // must have survived the write that added the second.
        const ClassroomAssignmentStore reread(path);
        QVERIFY(reread.context({u"A.lumoret"_s, u"once"_s}));
        QCOMPARE(reread.context({u"B.lumoret"_s, u"times5"_s}).value_or(ClassKitContext{}).title,
                 u"B \u2013 Complete 5 times"_s);
    }

    void damagedStoreIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("reason");
        // "illegal value" is Qt's own text for a JSON parse error. The array in the next row
        // parses, so its reason has to come from the store.
        QTest::newRow("not JSON") << "{\"contexts\": [tor"_ba << u"illegal value"_s;
        QTest::newRow("not an object") << "[1, 2]"_ba << u"the top level is not an object"_s;
        QTest::newRow("empty") << QByteArray() << u"illegal value"_s;
    }

    // What was there is kept beside the new store, never written over by the next save.
    void damagedStoreIsSetAside()
    {
        QFETCH(QByteArray, damaged);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"store.json"_s);
        {
            // The inner block closes the file, and so flushes it, before the store reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        ClassroomAssignmentStore store(path);
        store.setDelegate(&ClassKitManager::makeContext);
        // Damage does not stop the store from working: it goes on as if it had been empty and can
        // still make contexts.
        QVERIFY(store.descendantMatchingIdentifierPath({u"A.lumoret"_s, u"once"_s}));
        QFETCH(QString, reason);
        QCOMPARE(store.loadError(), reason);
        QVERIFY(store.save());

        // Exactly one file must match, also in the row where the damaged file has no bytes at all.
        const QStringList aside = QDir(dir.path()).entryList({u"store.json.bad-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        // A fresh store on the original path finds the context, so the save went there and not to
        // the file set aside.
        QVERIFY(ClassroomAssignmentStore(path).context({u"A.lumoret"_s, u"once"_s}));
    }

    void contextsForTheStore_data()
    {
        QTest::addColumn<QString>("identifier");
        // The identifiers above this one. None means a quiz, one means a goal of that quiz, and
        // two are too deep for a context.
        QTest::addColumn<QStringList>("parent");
        QTest::addColumn<QString>("title"); // empty: no context
        QTest::addColumn<int>("order");     // -1: none
        QTest::newRow("quiz") << u"Unit 1.lumoret"_s << QStringList() << u"Unit 1"_s << -1;
        // The order counts from 0: strong80 follows once, times5 and times10, so it gets 3.
        QTest::newRow("goal") << u"strong80"_s << QStringList{u"Unit 1.lumoret"_s}
                              << u"Unit 1 \u2013 Get strong (80%+, 2 in a row)"_s << 3;
        // Only the title is cleaned. The test body expects the identifier path to keep the name
        // exactly as given, tab and filler included, since that is what the context is found by.
        QTest::newRow("filler and tabs") << u"\t\u3164Quiz\u3164 .lumoret"_s << QStringList() << u"Quiz"_s << -1;
        QTest::newRow("unknown goal") << u"times3"_s << QStringList{u"Unit 1.lumoret"_s} << QString() << -1;
        QTest::newRow("too deep") << u"once"_s << QStringList{u"a"_s, u"b"_s} << QString() << -1;
    }

    void contextsForTheStore()
    {
        QFETCH(QString, identifier);
        QFETCH(QStringList, parent);
        QFETCH(QString, title);
        QFETCH(int, order);
        const auto context = ClassKitManager::makeContext(identifier, parent);
        // An empty title in the row stands for no context. The return below keeps those rows from
        // reading an empty optional.
        QCOMPARE(context.has_value(), !title.isEmpty());
        if (!context)
            return;
        QCOMPARE(context->identifierPath, parent + QStringList{identifier});
        QCOMPARE(context->title, title);
        QVERIFY(context->assignable);
        QCOMPARE(context->displayOrder.value_or(-1), order);
    }

    void deepLinkOpensGoalAndQuiz()
    {
        ClassKitManager &manager = ClassKitManager::shared();
        QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::openFileRequested);
        manager.handleDeepLink({u"Algebra.lumoret"_s, u"strong80"_s});
        // The record is there as soon as the call returns, with no runs, streak or fraction yet.
        QCOMPARE(progress(u"Algebra.lumoret"_s, u"strong80"_s),
                 (AssignmentProgress{u"Algebra.lumoret"_s, u"strong80"_s, 0, 0, 0, false}));
        // Compares the stored bytes themselves, which pins the field names, their order and the
        // "deck#goal" form of the key.
        QCOMPARE(Preferences::shared().bytesValue(Key).value(),
                 StoredAlgebra);
        // The request to open the quiz must come later, from the event loop, and not from inside
        // the call. The spy has to be empty here for the wait to stand for the first request.
        QVERIFY(posted.isEmpty());
        QVERIFY(posted.wait(5000));
        QCOMPARE(posted.first(), (QVariantList{u"Algebra.lumoret"_s, QString()}));

        // An existing record stays; a deck alone or an unknown goal adds nothing.
        QMap<QString, AssignmentProgress> records = manager.loadAssignments();
        // Gives the record a value that a newly made one would not have, so an overwrite by the
        // next link would show.
        records[ClassKitManager::recordKey(u"Algebra.lumoret"_s, u"strong80"_s)].runs = 4;
        manager.saveAssignments(records);
        manager.handleDeepLink({u"Algebra.lumoret"_s, u"strong80"_s});
        manager.handleDeepLink({u"Algebra.lumoret"_s});
        manager.handleDeepLink({u"Algebra.lumoret"_s, u"times3"_s});
        manager.handleDeepLink({});
        QCOMPARE(manager.loadAssignments().size(), 1);
        QCOMPARE(progress(u"Algebra.lumoret"_s, u"strong80"_s).runs, 4);
        // One request from the first link and three from the links above: the repeated one, the
        // deck alone and the unknown goal, which still opens its deck. The empty path asks for
        // nothing, so the total is 4.
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 4, 5000);
    }

    // Deep links come from outside: the deck must be one plain file name inside the library root, or the
    // link neither makes a record nor opens anything.
    void hostileDeepLinksStayOutside_data()
    {
        QTest::addColumn<QString>("deck");
        QTest::newRow("parent") << u"../Algebra.lumoret"_s;
        QTest::newRow("subfolder") << u"Unit/Algebra.lumoret"_s;
        QTest::newRow("absolute") << u"/etc/passwd"_s;
        QTest::newRow("dot-dot") << u".."_s;
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("backslash") << u"..\\Algebra.lumoret"_s;
        QTest::newRow("control") << u"Alg\u0001ebra.lumoret"_s;
        // A plain file name by its spelling. It fails because the link made in the test body leads
        // out of the library root, so checking the text alone would not catch it.
        QTest::newRow("symlink out") << u"escape.lumoret"_s;
    }

    void hostileDeepLinksStayOutside()
    {
        QFETCH(QString, deck);
        const QString root = LibraryRoot::root();
        QTemporaryDir outside;
        // QFile::link fails if the name is taken, so a link that is already there is accepted too.
        QVERIFY(QFile::link(outside.filePath(u"target.lumoret"_s), root + u"/escape.lumoret"_s)
                || QFileInfo(root + u"/escape.lumoret"_s).isSymLink());
        // Opening for writing creates the file, so the link has a real target outside the root and
        // does not dangle.
        QVERIFY(QFile(outside.filePath(u"target.lumoret"_s)).open(QIODevice::WriteOnly));
        QVERIFY(!ClassKitManager::isLibraryFileName(deck, root));
        QSignalSpy posted(&AppNotifications::shared(), &AppNotifications::openFileRequested);
        Diagnostics::Capture capture;
        ClassKitManager::shared().handleDeepLink({deck, u"once"_s});
        QVERIFY(ClassKitManager::shared().loadAssignments().isEmpty());
        // That no signal comes can only be shown by letting the time run out, so each row takes a
        // full second here.
        QVERIFY(!posted.wait(1000));
        QCOMPARE(capture.lines().size(), 1);
        QVERIFY(capture.lines().first().startsWith(u"ClassKit: ignored a deep link"_s));
        // Removes the link itself and leaves its target alone.
        QFile::remove(root + u"/escape.lumoret"_s);
    }

    void assignmentLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("path"); // empty: not an assignment link
        // The parser decodes percent escapes: %20 comes back as a space here, and %2F as a slash
        // in the row with the hostile deck.
        QTest::newRow("deck and goal") << u"lumoret://assignment?deck=Unit%201.lumoret&goal=strong80"_s
                                       << QStringList{u"Unit 1.lumoret"_s, u"strong80"_s};
        QTest::newRow("deck alone") << u"lumoret://assignment?deck=A.lumoret"_s << QStringList{u"A.lumoret"_s};
        QTest::newRow("slash before query") << u"lumoret://assignment/?deck=A.lumoret"_s << QStringList{u"A.lumoret"_s};
        // The deck is checked by handleDeepLink, not here.
        QTest::newRow("hostile deck passed on") << u"lumoret://assignment?deck=..%2Fx.lumoret"_s
                                                << QStringList{u"../x.lumoret"_s};
        QTest::newRow("no deck") << u"lumoret://assignment?goal=once"_s << QStringList();
        QTest::newRow("other host") << u"lumoret://openQuiz?file=A.lumoret"_s << QStringList();
        // The host must match as a whole; a longer word that begins the same way is another link.
        QTest::newRow("longer host") << u"lumoret://assignments?deck=A.lumoret"_s << QStringList();
        // QUrl turns scheme and host into lower case, so code that compared its parsed parts would
        // accept this one. It is expected to be refused.
        QTest::newRow("upper case") << u"LUMORET://ASSIGNMENT?deck=A.lumoret"_s << QStringList();
        QTest::newRow("a file path") << u"/home/x/A.lumoret"_s << QStringList();
    }

    void assignmentLinks()
    {
        QFETCH(QString, link);
        QFETCH(QStringList, path);
        const std::optional<QStringList> parsed = ClassKitManager::identifierPathFromLink(link);
        // No result and an empty path look the same here, which is what the empty rows rely on.
        QCOMPARE(parsed.value_or(QStringList()), path);
    }

    void runsMoveGoalsOn()
    {
        ClassKitManager &manager = ClassKitManager::shared();
        // Makes four of the five goals, leaving out times10, which is why four activities are
        // expected below.
        for (const char *goal : {"once", "times5", "strong80", "strong90"})
            manager.handleDeepLink({u"Deck.lumoret"_s, QString::fromLatin1(goal)});
        // A second deck with a goal of its own, to show that results for one deck leave the other
        // alone.
        manager.handleDeepLink({u"Other.lumoret"_s, u"once"_s});

        manager.beginActivities(u"Deck.lumoret"_s);
        QVERIFY(manager.liveActivities().isEmpty()); // posted, not run at once
        settle();
        QCOMPARE(manager.liveActivities().size(), 4);

        // 3 of 4 is 75 %. That completes "once", is one of the five runs for times5 and so gives
        // 0.2, and is too low for either streak goal.
        manager.recordResult(u"Deck.lumoret"_s, 3, 4);
        settle();
        QVERIFY(manager.liveActivities().isEmpty());
        QCOMPARE(progress(u"Deck.lumoret"_s, u"once"_s), (AssignmentProgress{u"Deck.lumoret"_s, u"once"_s, 1, 0, 1, true}));
        QCOMPARE(progress(u"Deck.lumoret"_s, u"times5"_s), (AssignmentProgress{u"Deck.lumoret"_s, u"times5"_s, 1, 0, 0.2, false}));
        QCOMPARE(progress(u"Other.lumoret"_s, u"once"_s).runs, 0);

        // The store keeps what the runs reported, across a reload of its file: progress ranges, the latest
        // score and the goal-met item of "once"; every activity stopped.
        {
            const ClassroomAssignmentStore reloaded(ClassroomAssignmentStore::shared().filePath());
            // The map sorts by goal identifier, so the keys are compared in alphabetical order and
            // not in display order.
            QMap<QString, ClassroomActivity> byGoal;
            for (const ClassroomActivity &activity : reloaded.activities())
                if (activity.contextPath.value(0) == u"Deck.lumoret"_s)
                    byGoal.insert(activity.contextPath.value(1), activity);
            QCOMPARE(byGoal.keys(), (QStringList{u"once"_s, u"strong80"_s, u"strong90"_s, u"times5"_s}));
            const ClassroomActivity once = byGoal.value(u"once"_s);
            QCOMPARE(once.progressRanges, (QList<QPair<double, double>>{{0.0, 1.0}}));
            QCOMPARE(once.score.value_or(-1), 3.0);
            QCOMPARE(once.maxScore.value_or(-1), 4.0);
            QCOMPARE(once.goalsMet, QStringList{u"Complete once"_s});
            QCOMPARE(byGoal.value(u"times5"_s).progressRanges, (QList<QPair<double, double>>{{0.0, 0.2}}));
            QVERIFY(byGoal.value(u"times5"_s).goalsMet.isEmpty());
            // 75 % starts no streak: no progress to report.
            QVERIFY(byGoal.value(u"strong80"_s).progressRanges.isEmpty());
            QCOMPARE(reloaded.context({u"Deck.lumoret"_s, u"times5"_s}).value_or(ClassKitContext{}).title,
                     u"Deck \u2013 Complete 5 times"_s);
        }

        // Streak goals: 80 % counts, a broken streak keeps the progress shown, done goals stay put.
        struct Run { int score, max; qint64 streak80; double fraction80; qint64 streak90; double fraction90; };
        // In percent the runs are 80, 50, 85, 90, 89, 100, 100 and 90. For strong80, 80 starts a
        // streak, 50 breaks it, and 85 and 90 make the two in a row. For strong90, 90 starts one,
        // 89 breaks it, and the last three complete it. After the break the fraction stays at 1/3,
        // and the next good run brings the streak back to 1 with the same 1/3.
        const Run runs[] = {{4, 5, 1, 0.5, 0, 0}, {1, 2, 0, 0.5, 0, 0}, {17, 20, 1, 0.5, 0, 0},
                            {9, 10, 2, 1, 1, 1.0 / 3}, {89, 100, 2, 1, 0, 1.0 / 3}, {10, 10, 2, 1, 1, 1.0 / 3},
                            {10, 10, 2, 1, 2, 2.0 / 3}, {9, 10, 2, 1, 3, 1}};
        for (const Run &run : runs) {
            manager.recordResult(u"Deck.lumoret"_s, run.score, run.max);
            // Results are handled from the event loop, so reading before this would show the state
            // of the previous run.
            settle();
            const AssignmentProgress s80 = progress(u"Deck.lumoret"_s, u"strong80"_s);
            const AssignmentProgress s90 = progress(u"Deck.lumoret"_s, u"strong90"_s);
            // QCOMPARE needs both sides to have the same type, hence qint64 in the table. For the
            // fractions it compares doubles with a tolerance, so thirds can be written as
            // divisions.
            QCOMPARE(s80.streak, run.streak80);
            QCOMPARE(s80.fraction, run.fraction80);
            QCOMPARE(s90.streak, run.streak90);
            QCOMPARE(s90.fraction, run.fraction90);
        }
        QCOMPARE(progress(u"Deck.lumoret"_s, u"strong80"_s).runs, 5); // 3 of 4, then four runs to done
        QVERIFY(progress(u"Deck.lumoret"_s, u"strong90"_s).done);
        // A goal that is done takes no more runs: "once" still has the one from 3 of 4 after eight
        // further results.
        QCOMPARE(progress(u"Deck.lumoret"_s, u"once"_s).runs, 1);

        // No score to record: nothing changes.
        const auto before = manager.loadAssignments();
        // With a maximum of 0 there is no percentage to work out, so the whole set of records must
        // stay as it was, run counts included.
        manager.recordResult(u"Deck.lumoret"_s, 0, 0);
        settle();
        QCOMPARE(manager.loadAssignments(), before);
    }

    void endingClearsActivities()
    {
        ClassKitManager &manager = ClassKitManager::shared();
        manager.handleDeepLink({u"End.lumoret"_s, u"times10"_s});
        manager.beginActivities(u"End.lumoret"_s);
        // Called before the queued start has run. Both then run in settle, and no activity may be
        // left afterwards.
        manager.endActivities();
        settle();
        QVERIFY(manager.liveActivities().isEmpty());
        // Ending is not a result, so the record made by the link does not count a run.
        QCOMPARE(progress(u"End.lumoret"_s, u"times10"_s).runs, 0);
    }

    void unreadableProgressIsSetAside()
    {
        Preferences &prefs = Preferences::shared();
        prefs.setBytes(Key, Unreadable);
        ClassKitManager &manager = ClassKitManager::shared();
        // Bytes that cannot be read give no records rather than part of one.
        QVERIFY(manager.loadAssignments().isEmpty());
        // Adding a record writes the preference again, which would destroy the old bytes if they
        // had not been copied first.
        manager.handleDeepLink({u"D"_s, u"once"_s});
        QCOMPARE(manager.loadAssignments().size(), 1);
        // The old bytes must be under the key with ".unreadable" added, unchanged.
        QCOMPARE(prefs.bytesValue(Key + u".unreadable"_s).value(), Unreadable);
    }
};

// Runs with a QCoreApplication: the queued work and the signal waits need an event loop, but
// nothing here needs a display.
QTEST_GUILESS_MAIN(Tst_classkitmanager)
#include "tst_classkitmanager.moc"
