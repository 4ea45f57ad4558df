/*
 * Exercises, with Qt Test, the routes by which a quiz gets opened: links, command-line arguments,
 * quick actions, notifications and reminders. Setup fills a temporary library folder, puts a quiz
 * beside it and symlinks into the library that lead there, so a refusal can be told apart from a
 * file that is merely missing. Parsing and link resolution are checked by return value. The
 * routing tests put a local OpenRouter behind signal spies, feed it through its own methods or
 * through signals of the shared managers, then look at which window requests come out. As those
 * managers are shared by the whole process, tests compare event counts before and after, or clear
 * stored records first.
 */
#include "Analytics.h"
#include "AppNotifications.h"
#include "AppStartup.h"
#include "ClassKitManager.h"
#include "Diagnostics.h"
#include "LaunchArguments.h"
#include "LibraryStorage.h"
#include "OpenRouter.h"
#include "Preferences.h"
#include "QuickActionManager.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::writeFile;

// Which file a launch, a link, a quick action or "lumoretOpenFile" opens, and what is refused.
class TstOpenRouting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The library folder inside m_dir. Expected paths are built by appending to it, so it has to
    // be set before any data function runs.
    QString m_root;
    // A sibling of the library, so "../Outside/Secret.lumoret" taken from the root names a file
    // that really exists; its refusal cannot be explained by a missing file.
    QString m_outside;

    // Counts over everything the shared Analytics has recorded, including opens from earlier
    // tests. Callers therefore take the number first and compare the difference.
    int quizOpenEvents()
    {
        int n = 0;
        for (const Analytics::Event &e : Analytics::shared().recordedEvents())
            n += e.name == u"quiz_open";
        return n;
    }

private slots:
    // Qt Test runs this once before all tests. Nothing here creates the folders, so the setup
    // relies on writeFile making the parents of names such as "Unit 1/Cells.lumoret".
    void initTestCase()
    {
        m_root = m_dir.filePath(QStringLiteral("Library"));
        m_outside = m_dir.filePath(QStringLiteral("Outside"));
        // One entry for each kind the tests tell apart: quizzes at the root and in a folder, a
        // plain text file, two packed formats, a bundle that is a folder, and a bare JSON file.
        for (const char *name : {"Biology.lumoret", "Chapter 3.lumoret", "Unit 1/Cells.lumoret", "notes.txt",
                                 "Deck.apkg", "Pack.lumbun", "Old.lumoretbundle/quiz.json", "Plain.json"})
            QVERIFY(writeFile(m_root + u'/' + QString::fromLatin1(name), "{}"));
        QVERIFY(writeFile(m_outside + QStringLiteral("/Secret.lumoret"), "{}"));
        // QFile::link takes the target first and the link name second. "Escape" is a link to a
        // folder and "Linked.lumoret" a link to a file, because a check of the last path part
        // alone would catch only the second.
        QVERIFY(QFile::link(m_outside, m_root + QStringLiteral("/Escape")));
        QVERIFY(QFile::link(m_outside + QStringLiteral("/Secret.lumoret"), m_root + QStringLiteral("/Linked.lumoret")));
        // The tests never hand a root to the router, so this setting is what points it at the
        // temporary library; resolveQuizLink gets the root as an argument instead.
        LibraryRoot::setCustomLibraryFolder(m_root);
    }

    // Withdraws the folder set in initTestCase, as the temporary directory is deleted together
    // with the test object.
    void cleanupTestCase() { LibraryRoot::setCustomLibraryFolder(std::nullopt); }

    // Qt Test calls quizLinks once for each row. A row fills either "expected" or "why" and leaves
    // the other empty, and the test branches on that.
    void quizLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected"); // relative to the root; empty: refused
        QTest::addColumn<QString>("why");      // the reason a refusal gives
        QTest::newRow("name") << "lumoret://openQuiz?file=Biology.lumoret" << "Biology.lumoret" << "";
        QTest::newRow("percent-encoded") << "lumoret://openQuiz?file=Chapter%203.lumoret" << "Chapter 3.lumoret" << "";
        QTest::newRow("subfolder") << "lumoret://openQuiz?file=Unit%201/Cells.lumoret" << "Unit 1/Cells.lumoret" << "";
        // A slash written as %2F counts as a folder separator just like a plain one, so both
        // spellings of this link give the same path.
        QTest::newRow("encoded slash") << "lumoret://openQuiz?file=Unit%201%2FCells.lumoret" << "Unit 1/Cells.lumoret" << "";
        // With a repeated item the first wins. Deck.apkg exists too, so the resulting path shows
        // which of the two was used.
        QTest::newRow("first file item") << "lumoret://openQuiz?file=Biology.lumoret&file=Deck.apkg" << "Biology.lumoret" << "";
        QTest::newRow("path after host") << "lumoret://openQuiz/?file=Deck.apkg" << "Deck.apkg" << "";
        QTest::newRow("zipped bundle") << "lumoret://openQuiz?file=Pack.lumbun" << "Pack.lumbun" << "";
        // A folder is accepted here because of its extension; the "a folder" row below shows an
        // ordinary folder being refused.
        QTest::newRow("bundle folder") << "lumoret://openQuiz?file=Old.lumoretbundle" << "Old.lumoretbundle" << "";

        // Scheme and host are matched with their exact case. QUrl turns both into lower case when
        // it parses, so a check on a parsed QUrl alone could not tell openQuiz from openquiz.
        QTest::newRow("host lower case") << "lumoret://openquiz?file=Biology.lumoret" << "" << "The link is not a lumoret://openQuiz link.";
        QTest::newRow("scheme capitals") << "LUMORET://openQuiz?file=Biology.lumoret" << "" << "The link is not a lumoret://openQuiz link.";
        QTest::newRow("longer host") << "lumoret://openQuizzes?file=Biology.lumoret" << "" << "The link is not a lumoret://openQuiz link.";
        QTest::newRow("port") << "lumoret://openQuiz:80?file=Biology.lumoret" << "" << "The link is not a lumoret://openQuiz link.";
        QTest::newRow("item named name") << "lumoret://openQuiz?name=Biology.lumoret" << "" << "The link names no file.";
        QTest::newRow("no query") << "lumoret://openQuiz" << "" << "The link names no file.";
        // An item that is present but empty gets another message than a link without the item.
        QTest::newRow("empty file") << "lumoret://openQuiz?file=" << "" << "No file is named.";
        QTest::newRow("absolute") << "lumoret://openQuiz?file=/etc/passwd" << "" << "\u201C/etc/passwd\u201D is an absolute path, not a library file.";
        // The checks see the decoded text: %2Fetc%2Fpasswd becomes /etc/passwd and is refused with
        // the same words as the plain spelling. Checking before decoding would let the encoded
        // form through.
        QTest::newRow("absolute encoded") << "lumoret://openQuiz?file=%2Fetc%2Fpasswd" << "" << "\u201C/etc/passwd\u201D is an absolute path, not a library file.";
        QTest::newRow("dot dot") << "lumoret://openQuiz?file=../Outside/Secret.lumoret" << "" << "\u201C../Outside/Secret.lumoret\u201D has an empty, \".\" or \"..\" part.";
        QTest::newRow("dot dot encoded") << "lumoret://openQuiz?file=%2E%2E%2FOutside%2FSecret.lumoret" << "" << "\u201C../Outside/Secret.lumoret\u201D has an empty, \".\" or \"..\" part.";
        // This path would end at a quiz inside the library, yet it is refused: the rule looks at
        // each part as written and does not simplify the path first.
        QTest::newRow("dot dot inside") << "lumoret://openQuiz?file=Unit%201/../Biology.lumoret" << "" << "\u201CUnit 1/../Biology.lumoret\u201D has an empty, \".\" or \"..\" part.";
        QTest::newRow("dot segment") << "lumoret://openQuiz?file=./Biology.lumoret" << "" << "\u201C./Biology.lumoret\u201D has an empty, \".\" or \"..\" part.";
        QTest::newRow("empty segment") << "lumoret://openQuiz?file=Unit%201//Cells.lumoret" << "" << "\u201CUnit 1//Cells.lumoret\u201D has an empty, \".\" or \"..\" part.";
        QTest::newRow("backslash") << "lumoret://openQuiz?file=Unit%201%5CCells.lumoret" << "" << "\u201CUnit 1\\Cells.lumoret\u201D holds a backslash or a control character.";
        // %0A decodes to a line break. The message shows it as a backslash and an n, which keeps
        // the sentence on one line.
        QTest::newRow("control character") << "lumoret://openQuiz?file=Bio%0Alogy.lumoret" << "" << "\u201CBio\\nlogy.lumoret\u201D holds a backslash or a control character.";
        QTest::newRow("missing file") << "lumoret://openQuiz?file=Chemistry.lumoret" << "" << "There is no \u201CChemistry.lumoret\u201D in the library.";
        QTest::newRow("not a quiz") << "lumoret://openQuiz?file=notes.txt" << "" << "\u201Cnotes.txt\u201D is not a quiz file.";
        // The file exists, and the open dialog's filters do take JSON; a link to the library does
        // not.
        QTest::newRow("json is not a library quiz") << "lumoret://openQuiz?file=Plain.json" << "" << "\u201CPlain.json\u201D is not a quiz file.";
        QTest::newRow("a folder") << "lumoret://openQuiz?file=Unit%201" << "" << "\u201CUnit 1\u201D is not a quiz file.";
        // The text of this path breaks no rule and the file can be reached, so only following the
        // symlink reveals that it lies outside the root.
        QTest::newRow("symlinked folder out") << "lumoret://openQuiz?file=Escape/Secret.lumoret" << "" << "\u201CEscape/Secret.lumoret\u201D leads outside the library.";
        QTest::newRow("symlinked file out") << "lumoret://openQuiz?file=Linked.lumoret" << "" << "\u201CLinked.lumoret\u201D leads outside the library.";
    }

    void quizLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QFETCH(QString, why);
        const Result<QString> path = OpenRouter::resolveQuizLink(link, m_root);
        if (expected.isEmpty()) {
            // The result holds either a path or an error, so the message reads the path only if
            // there is one. On failure it shows what was wrongly accepted.
            QVERIFY2(!path, qPrintable(path ? *path : QString()));
            QCOMPARE(path.error(), why);
        } else {
            QVERIFY2(path, qPrintable(path ? QString() : path.error()));
            // The path must come back spelled below m_root as given. Returning the form with
            // symlinks resolved would fail wherever the temporary folder is itself reached through
            // a symlink.
            QCOMPARE(*path, m_root + u'/' + expected);
        }
    }

    // The open and import dialogs take a quiz whatever the case of its extension; each filter only its kind.
    void quizFiltersTakeAnyCase()
    {
        // The order of the filters matters to these checks: the first takes all quiz kinds, and
        // the following four take native quizzes, zipped bundles, decks and JSON.
        const QStringList filters = OpenRouter::quizFileNameFilters();
        // Kept in the order of the filters, so that mid(0, 6) is everything except g.txt and
        // mid(0, 3) is the three native names.
        const QStringList names{"a.lumoretn", "B.LUMORETN", "c.Lumoret", "d.LUMBUN", "e.APKG", "f.JSON", "g.txt"};
        QCOMPARE(TestSupport::namesFilterPasses(filters.at(0), names), names.mid(0, 6));
        QCOMPARE(TestSupport::namesFilterPasses(filters.at(1), names), names.mid(0, 3));
        QCOMPARE(TestSupport::namesFilterPasses(filters.at(2), names), QStringList{"d.LUMBUN"});
        QCOMPARE(TestSupport::namesFilterPasses(filters.at(3), names), QStringList{"e.APKG"});
        QCOMPARE(TestSupport::namesFilterPasses(filters.at(4), names), QStringList{"f.JSON"});
        QVERIFY(filters.at(0).startsWith(QStringLiteral("Quiz files (")));
    }

    void refusedLinkOpensNothingAndSaysWhy()
    {
        OpenRouter router;
        QSignalSpy opened(&router, &OpenRouter::quizWindowRequested);
        // Has to exist before the link is handled, to catch the line logged about it.
        Diagnostics::Capture capture;
        router.handleOpenURL(QStringLiteral("lumoret://openQuiz?file=../Outside/Secret.lumoret"));
        QCOMPARE(opened.size(), 0);
        QVERIFY(capture.contains(QStringLiteral("Lumoret: ignored link lumoret://openQuiz?file=../Outside")));

        // The same router then takes a good link, which shows that the refusal left it working and
        // that the spy would have noticed a window.
        router.handleOpenURL(QStringLiteral("lumoret://openQuiz?file=Unit%201/Cells.lumoret"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), m_root + QStringLiteral("/Unit 1/Cells.lumoret"));
        // The window records it in the Home pane's recents once it could read it.
        QVERIFY(opened.first().at(1).toBool());
    }

    void launchArguments()
    {
        const QString cwd = m_dir.path();
        // The first entry is the program name. Relative paths are resolved against cwd, which is
        // the parent of the library, so "Library/Biology.lumoret" becomes m_root +
        // "/Biology.lumoret".
        LaunchArguments a = LaunchArguments::parse(
            {"lumoret", "Library/Biology.lumoret", "file://" + m_root + "/Deck.apkg", "lumoret://openQuiz?file=x",
             "https://example.com/q.lumoret", "--quick-action", "ulv.Lumoret-Kesk.openQuiz", "--file", "Deck.apkg"},
            cwd);
        QVERIFY(a.error.isEmpty());
        // Nine entries follow the program name, yet only four requests result: two files, one
        // link, and a quick action that absorbs its "--file" value. The web link becomes a problem
        // instead.
        QCOMPARE(a.requests.size(), 4);
        QCOMPARE(a.requests.at(0), (LaunchRequest{LaunchRequest::Kind::OpenFile, m_root + "/Biology.lumoret", {}, false}));
        QCOMPARE(a.requests.at(1), (LaunchRequest{LaunchRequest::Kind::OpenFile, m_root + "/Deck.apkg", {}, false}));
        // The link is passed on untouched even though no file "x" exists; parsing does not look
        // into it.
        QCOMPARE(a.requests.at(2), (LaunchRequest{LaunchRequest::Kind::OpenLink, "lumoret://openQuiz?file=x", {}, false}));
        // The file of a quick action stays as typed, unlike the plain file arguments, which are
        // made absolute.
        QCOMPARE(a.requests.at(3),
                 (LaunchRequest{LaunchRequest::Kind::QuickAction, "ulv.Lumoret-Kesk.openQuiz", "Deck.apkg", true}));
        QCOMPARE(a.problems.size(), 1); // the web link

        // An option that cannot be parsed sets "error", while an argument that is merely skipped
        // goes into "problems".
        QCOMPARE(LaunchArguments::parse({"lumoret", "--bogus"}, cwd).error, QStringLiteral("Unknown option 'bogus'."));
        QCOMPARE(LaunchArguments::parse({"lumoret", "--quick-action"}, cwd).error,
                 QStringLiteral("Missing value after '--quick-action'."));
        // "--file" without a quick action to belong to is reported as a problem and not as an
        // error.
        QCOMPARE(LaunchArguments::parse({"lumoret", "--file", "x"}, cwd).problems.size(), 1);
        // What another launch forwards can hold line breaks and NULs: what is said about them stays one line.
        QCOMPARE(LaunchArguments::parse({"lumoret", QStringLiteral("-\r") + QChar(0) + "x"}, cwd).error,
                 QStringLiteral("Unknown options: \\r, \\u0000, x."));
        QCOMPARE(LaunchArguments::parse({"lumoret", "https://a\nb"}, cwd).problems,
                 QStringList{QStringLiteral("ignored \u201Chttps://a\\nb\u201D: not a file or a lumoret link")});

        // The demo option for the voice quiz: a path made absolute, listed in --help, kept out of the requests.
        const LaunchArguments voice = LaunchArguments::parse({"lumoret", "--voice-input", "answer.wav"}, cwd);
        QVERIFY(voice.error.isEmpty());
        // Only the path is computed; no answer.wav is created here, so parsing must not depend on
        // the file existing.
        QCOMPARE(voice.voiceInput, QDir(cwd).absoluteFilePath("answer.wav"));
        QVERIFY(voice.requests.isEmpty());
        QVERIFY(voice.helpText.contains("--voice-input <file>"));
        QVERIFY(LaunchArguments::parse({"lumoret"}, cwd).voiceInput.isEmpty());
    }

    // An assignment link from the command line or another launch reaches the assignment manager: the goal
    // gets its record and the quiz opens; a deck that leads outside the library does neither.
    void assignmentLinksReachTheManager()
    {
        // Records are stored under this key, and the check below compares the full list of keys,
        // so leftovers would make it fail.
        Preferences::shared().remove(QString::fromLatin1(ClassKitManager::AssignmentsKey));
        OpenRouter router;
        QSignalSpy opened(&router, &OpenRouter::quizWindowRequested);
        router.handle(LaunchArguments::parse({"lumoret", "lumoret://assignment?deck=Biology.lumoret&goal=once",
                                              "lumoret://assignment?deck=Linked.lumoret&goal=once",
                                              "lumoret://assignment?deck=..%2FOutside%2FSecret.lumoret&goal=once"},
                                             m_dir.path()),
                      false);
        const QMap<QString, AssignmentProgress> records = ClassKitManager::shared().loadAssignments();
        // The key joins deck and goal with "#". Only the first link leaves a record; the other two
        // lead outside by a symlink and by an encoded "..".
        QCOMPARE(records.keys(), QStringList{QStringLiteral("Biology.lumoret#once")});
        // The quiz opens some time after handle returns, so the test waits with the event loop
        // running, for up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 5000);
        QCOMPARE(opened.first().first().toString(), m_root + QStringLiteral("/Biology.lumoret"));
        // Leaves time for a late window from one of the refused links; without the wait, the count
        // of one could be read too early.
        QTest::qWait(800);
        QCOMPARE(opened.size(), 1);
        Preferences::shared().remove(QString::fromLatin1(ClassKitManager::AssignmentsKey));
    }

    void openFileNotificationOpensOneWindowOnce()
    {
        OpenRouter router;
        QSignalSpy opened(&router, &OpenRouter::quizWindowRequested);
        // The event is expected to be recorded during the emit, so the count is taken first and
        // must rise by exactly one.
        const int before = quizOpenEvents();
        emit AppNotifications::shared().openFileRequested(QStringLiteral("Biology.lumoret"), QString());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), m_root + QStringLiteral("/Biology.lumoret"));
        QVERIFY(!opened.first().at(1).toBool()); // library files stay out of the Home pane's recents
        QCOMPARE(quizOpenEvents(), before + 1);
    }

    void openFileNotificationRefusals_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("path");
        QTest::newRow("no name") << QString() << QString();
        // Names are matched with their exact case: Biology.lumoret exists, but this spelling does
        // not open it.
        QTest::newRow("other case") << "biology.lumoret" << QString();
        QTest::newRow("missing") << "Chemistry.lumoret" << QString();
        QTest::newRow("missing, gone path") << "Chemistry.lumoret" << QString(m_root + "/Chemistry.lumoret");
        // The path names an existing quiz but is relative, so it must not stand in for the missing
        // file name.
        QTest::newRow("missing, relative path") << "Chemistry.lumoret" << "Biology.lumoret";
        // A notification's file name may not contain a folder, although the same text is valid in
        // a link.
        QTest::newRow("subfolder path") << "Unit 1/Cells.lumoret" << QString();
        QTest::newRow("parent") << "../Outside/Secret.lumoret" << QString();
        QTest::newRow("absolute") << QString(m_outside + "/Secret.lumoret") << QString();
        QTest::newRow("not a quiz") << "notes.txt" << QString();
        QTest::newRow("link out") << "Linked.lumoret" << QString();
    }

    void openFileNotificationRefusals()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, path);
        OpenRouter router;
        QSignalSpy opened(&router, &OpenRouter::quizWindowRequested);
        const int before = quizOpenEvents();
        emit AppNotifications::shared().openFileRequested(fileName, path);
        // A refusal must also leave no "quiz_open" event, or the analytics would count quizzes
        // that never opened.
        QCOMPARE(opened.size(), 0);
        QCOMPARE(quizOpenEvents(), before);
    }

    // A reminder's quiz is the one at its path in the library, or none: a quiz gone from there, or a path that
    // is none inside the library, is said in a sentence naming it, and no other quiz of its name opens.
    void reminderQuizOpensThatQuizOrSaysWhy_data()
    {
        QTest::addColumn<QString>("libraryPath");
        QTest::addColumn<QString>("expected"); // below the root; empty: refused
        QTest::addColumn<QString>("said");
        QTest::newRow("at the root") << "Biology.lumoret" << "Biology.lumoret" << "";
        QTest::newRow("in a folder") << "Unit 1/Cells.lumoret" << "Unit 1/Cells.lumoret" << "";
        QTest::newRow("bundle folder") << "Old.lumoretbundle" << "Old.lumoretbundle" << "";
        // Biology.lumoret does exist at the root, so a fallback that searched by name would open
        // the wrong quiz here.
        QTest::newRow("gone from its folder, its name at the root")
            << "Unit 2/Biology.lumoret" << ""
            << "The quiz \u201CUnit 2/Biology.lumoret\u201D is no longer in your library: it was moved or deleted.";
        QTest::newRow("gone from the root")
            << "Chemistry.lumoret" << ""
            << "The quiz \u201CChemistry.lumoret\u201D is no longer in your library: it was moved or deleted.";
        QTest::newRow("parent") << "../Outside/Secret.lumoret" << ""
                                << "\u201C../Outside/Secret.lumoret\u201D has an empty, \".\" or \"..\" part.";
        QTest::newRow("link out") << "Escape/Secret.lumoret" << ""
                                  << "\u201CEscape/Secret.lumoret\u201D leads outside the library.";
        QTest::newRow("not a quiz") << "notes.txt" << "" << "\u201Cnotes.txt\u201D is not a quiz file.";
    }
    void reminderQuizOpensThatQuizOrSaysWhy()
    {
        QFETCH(QString, libraryPath);
        QFETCH(QString, expected);
        QFETCH(QString, said);
        OpenRouter router;
        QSignalSpy opened(&router, &OpenRouter::quizWindowRequested);
        // Both signals are counted in both branches, so each request has to end in exactly one of
        // them: a window or a sentence that says why not.
        QSignalSpy failed(&router, &OpenRouter::openFailed);
        emit AppNotifications::shared().openLibraryQuizRequested(libraryPath);
        if (expected.isEmpty()) {
            QCOMPARE(opened.size(), 0);
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed[0][0].toString(), said);
        } else {
            QCOMPARE(failed.size(), 0);
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened[0][0].toString(), m_root + u'/' + expected);
        }
    }

    // One spy gathers the windows of all three steps, so the expected count climbs from 1 to 3 and
    // the steps depend on their order.
    void everyPosterReachesTheReceiver()
    {
        OpenRouter router;
        QSignalSpy opened(&router, &OpenRouter::quizWindowRequested);
        // An open-quiz quick action forwarded from a later launch.
        router.handle(LaunchArguments::parse({"lumoret", "--quick-action", "ulv.Lumoret-Kesk.openQuiz", "--file",
                                              "Chapter 3.lumoret"},
                                             m_dir.path()),
                      false);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).first().toString(), m_root + QStringLiteral("/Chapter 3.lumoret"));

        // A classroom-assignment link opens its quiz a moment later.
        ClassKitManager::shared().handleDeepLink({QStringLiteral("Deck.apkg")});
        // Runs the event loop until the second window request arrives; a plain comparison right
        // after the call could come too early.
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(opened.at(1).first().toString(), m_root + QStringLiteral("/Deck.apkg"));

        // A cold launch keeps its quick action until the windows are up.
        router.handle(LaunchArguments::parse({"lumoret", "--quick-action", "ulv.Lumoret-Kesk.openQuiz", "--file",
                                              "Biology.lumoret"},
                                             m_dir.path()),
                      true);
        // Still two: with true as the last argument, handle only stores the action. Consuming it
        // below returns true and opens the quiz at once.
        QCOMPARE(opened.size(), 2);
        QVERIFY(QuickActionManager::shared().consumePendingShortcutItem());
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.at(2).first().toString(), m_root + QStringLiteral("/Biology.lumoret"));
    }

    void filesAndBareLaunches()
    {
        OpenRouter router;
        QSignalSpy opened(&router, &OpenRouter::quizWindowRequested);
        QSignalSpy raised(&router, &OpenRouter::mainWindowRequested);
        // A file handed over explicitly opens whatever its extension and wherever it is.
        router.handle(LaunchArguments::parse({"lumoret", m_root + "/notes.txt", "Outside/Secret.lumoret"}, m_dir.path()),
                      false);
        // Neither file would pass the library rules: one is not a quiz and the other lies outside.
        // The second is given relative to the temporary folder, and the windows come in
        // command-line order.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(1).first().toString(), m_outside + QStringLiteral("/Secret.lumoret"));
        // Opening a file does not also ask for the main window; the launch without arguments below
        // does.
        QCOMPARE(raised.size(), 0);
        router.handle(LaunchArguments::parse({"lumoret"}, m_dir.path()), false);
        QCOMPARE(raised.size(), 1);
        // A broken forwarded command line is ignored.
        router.handle(LaunchArguments::parse({"lumoret", "--bogus"}, m_dir.path()), false);
        QCOMPARE(opened.size(), 2);
    }
};

int main(int argc, char **argv)
{
    // Comes before the application object because some Qt settings take effect only if they are
    // made before it is constructed.
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    // Created after the application and so destroyed before it; its destruction also removes the
    // temporary folder.
    TstOpenRouting t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_openrouting.moc"
