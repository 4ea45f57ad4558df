/*
 * Exercises the rules and state behind the open-mode cover without showing a window. Table-driven
 * tests call the static helpers directly, while the others write a quiz file, open it through
 * ContentViewState and read back the cover, the session and the recorded events. Preferences and
 * Analytics are shared by the whole process, so init() clears both before a test runs. The library
 * folder is redirected once for the whole run and keeps what is written to it, so no test placed
 * before wholeLibraryQuiz() may leave a quiz there: that test begins by expecting an empty
 * library.
 */
#include "Analytics.h"
#include "ContentViewState.h"
#include "LibraryModes.h"
#include "LibraryOpenMode.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "PlayerTexts.h"
#include "Preferences.h"
#include "StudyDeck.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One complete question is enough for a file to load as a quiz and for a session to start. The
// tests write this same text both outside and inside the library folder.
const QByteArray quizJson = R"({"questions": {"1": {"type": ["2choice"], "prompts": ["Two plus two?"],
    "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";

using Kind = LibraryOpenMode::Kind;

// Counts since the last clearRecordedEvents(), which init() calls, so a test sees only the quizzes
// it abandoned itself.
int abandoned()
{
    int count = 0;
    for (const Analytics::Event &event : Analytics::shared().recordedEvents())
        count += event.name == QLatin1String("quiz_abandoned");
    return count;
}

} // namespace

// The open-mode cover: its title and toolbar rules, how each mode closes, and what opens it.
class TstOpenCover : public QObject
{
    Q_OBJECT

private:
    // Serves as the library folder, so whatever is written here becomes part of All Quizzes.
    QTemporaryDir m_root;
    // Holds quizzes that are opened by path and must not be found when the library is searched.
    QTemporaryDir m_outside;
    Preferences &prefs() { return Preferences::shared(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_outside.isValid());
        // Has to come before any ContentViewState is made, so that the tests work on the temporary
        // folder and not on the user's own library.
        LibraryRoot::setCustomLibraryFolder(m_root.path());
    }

    // Qt Test runs this before each test function, and before each row of a table-driven one, so a
    // teacher mode stored by closing() does not reach the next test.
    void init()
    {
        TestSupport::clearPreferences(prefs());
        Analytics::shared().clearRecordedEvents();
    }

    void titles_data()
    {
        // The kind travels through the table as an int and is cast back to Kind in titles().
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("wlp");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("title");
        QTest::newRow("quiz of a file") << int(Kind::quiz) << false << "Maths" << "Maths";
        QTest::newRow("quiz, nothing loaded") << int(Kind::quiz) << false << "" << "Quiz";
        QTest::newRow("merged quiz wins over a file") << int(Kind::quiz) << true << "Maths" << "All Quizzes";
        QTest::newRow("study") << int(Kind::study) << false << "" << "Study";
        // The merged flag is set here as well, yet the file's name wins: the flag changes the
        // title of the quiz kind, not that of study.
        QTest::newRow("study of a file") << int(Kind::study) << true << "Maths" << "Maths";
        QTest::newRow("voice") << int(Kind::voice) << false << "" << "Voice Quiz";
        QTest::newRow("answer key") << int(Kind::answerKey) << false << "" << "Answer Key";
    }
    void titles()
    {
        QFETCH(int, kind);
        QFETCH(bool, wlp);
        QFETCH(QString, loaded);
        QFETCH(QString, title);
        QCOMPARE(LibraryOpenMode::coverTitle(Kind(kind), wlp, loaded), title);
    }

    // Done / Exit / Escape of the quiz cover by running, Exam Lock and teacher. Escape never takes away a
    // running quiz as it is: the quiz's own Escape leaves it, asking first.
    void quizToolbar_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<bool>("escape");
        QTest::newRow("running") << true << false << false << true << false << false;
        // Exam Lock takes Done away from a student, and Exit belongs to the teacher, so neither
        // button is left. In the teacher's row under the same lock, Exit stays.
        QTest::newRow("running under Exam Lock") << true << true << false << false << false << false;
        QTest::newRow("ended") << false << false << false << true << false << true;
        QTest::newRow("teacher running") << true << false << true << false << true << false;
        QTest::newRow("teacher under Exam Lock") << true << true << true << false << true << false;
        QTest::newRow("teacher idle") << false << false << true << true << false << true;
    }
    void quizToolbar()
    {
        QFETCH(bool, active);
        QFETCH(bool, locked);
        QFETCH(bool, teacher);
        QFETCH(bool, done);
        QFETCH(bool, exit);
        QFETCH(bool, escape);
        // The helper takes the opposite of the lock, whether leaving is allowed, hence the
        // negation of the column.
        QCOMPARE(LibraryOpenMode::quizCoverShowsDone(active, !locked, teacher), done);
        QCOMPARE(LibraryOpenMode::quizCoverShowsExit(active, teacher), exit);
        QCOMPARE(LibraryOpenMode::coverDismissible(Kind::quiz, active), escape);
        // Study can be dismissed even while active; voice, like the quiz, only when nothing is
        // running.
        QVERIFY(LibraryOpenMode::coverDismissible(Kind::study, true));
        QCOMPARE(LibraryOpenMode::coverDismissible(Kind::voice, active), !active);
    }

    // Study and the answer key leave the quiz loaded; the quiz cover resets the session.
    void closing()
    {
        const QString file = m_outside.filePath(QStringLiteral("Maths.lumoret"));
        QVERIFY(TestSupport::writeFile(file, quizJson));
        ContentViewState state;
        QVERIFY(state.openInStudy(file));
        QCOMPARE(state.cover()->title(), QStringLiteral("Maths"));
        state.closeActiveMode();
        QVERIFY(state.activeModeId().isEmpty());
        QCOMPARE(state.vm()->selectedFile(), file);
        QVERIFY(state.vm()->hasQuiz());

        // Opens the file that study left loaded, this time as a quiz. Opening alone does not make
        // it active; startQuiz() does.
        QVERIFY(state.openInQuiz(file));
        state.vm()->session().startQuiz();
        QVERIFY(state.quizActive());
        QVERIFY(state.cover()->showsDone() && !state.cover()->showsExit() && !state.cover()->dismissible());
        // The mode is changed while the quiz is running, and the same cover object must answer by
        // the new mode at once.
        prefs().setText(QStringLiteral("libraryMode"), QStringLiteral("teacher"));
        QVERIFY(state.cover()->showsExit());
        state.closeQuizCover();
        QVERIFY(state.activeModeId().isEmpty());
        QVERIFY(!state.quizActive());
        // Exactly one event: closing study earlier recorded none, and closing the running quiz
        // recorded one.
        QCOMPARE(abandoned(), 1);

        // The eye button flips the stored choice, which starts on.
        QVERIFY(state.cover()->teacherShowAnswers());
        state.toggleTeacherShowAnswers();
        QCOMPARE(state.cover()->teacherEyeSymbol(), QStringLiteral("eye.slash.fill"));
    }

    // All Quizzes opens only a quiz the build made: an empty library says so and keeps the loaded quiz.
    void wholeLibraryQuiz()
    {
        // Lies outside the library, so it can be loaded while the library itself is still empty.
        const QString file = m_outside.filePath(QStringLiteral("Kept.lumoret"));
        QVERIFY(TestSupport::writeFile(file, quizJson));
        ContentViewState state;
        QVERIFY(state.openInStudy(file));
        state.closeOpenModeCover();

        state.library()->openWholeLibraryQuiz();
        // The build runs on after the call returns; the checks below mean something only once it
        // is no longer busy.
        QTRY_VERIFY(!state.vm()->libraryBusy());
        QVERIFY(state.activeModeId().isEmpty());
        QCOMPARE(state.library()->libraryError(), LumoretViewModel::noQuizzesMessage());
        QCOMPARE(state.vm()->selectedFile(), file);
        QVERIFY(state.vm()->hasQuiz());
        QVERIFY(!state.vm()->session().wlpMode());

        QVERIFY(TestSupport::writeFile(QDir(m_root.path()).filePath(QStringLiteral("Lib.lumoret")), quizJson));
        // Drops the message of the first attempt, so that the empty error checked below speaks for
        // the second build.
        state.library()->clearLibraryError();
        state.library()->openWholeLibraryQuiz();
        // A merged quiz has no file of its own, so the active file is the fixed WholeLibraryPath
        // marker.
        QTRY_COMPARE(state.activeModeFile(), QString::fromLatin1(LibraryModes::WholeLibraryPath));
        QCOMPARE(state.activeModeKind(), QStringLiteral("quiz"));
        QCOMPARE(state.cover()->title(), QStringLiteral("All Quizzes"));
        QVERIFY(state.library()->libraryError().isEmpty());
        state.vm()->session().startQuiz();
        QVERIFY(state.cover()->showsDone() && !state.cover()->dismissible()); // left through the quiz, which asks
        // Closing a running quiz also ends the merged mode and counts as abandoned. The kept quiz
        // was never started, so the total is 1.
        state.closeActiveMode();
        QVERIFY(!state.vm()->session().wlpMode());
        QCOMPARE(abandoned(), 1);
    }

    // The back of a study card: blank before html before the typed answer; absent lists are empty text.
    void studyAnswerText_data()
    {
        QTest::addColumn<QStringList>("type");
        QTest::addColumn<QVariant>("blank");
        QTest::addColumn<QVariant>("refrence");
        QTest::addColumn<QVariant>("checkanswers");
        QTest::addColumn<QVariant>("answers");
        QTest::addColumn<QString>("text");
        // An invalid QVariant stands for a list the question does not have, as opposed to
        // list({}), which is present but empty.
        const QVariant none;
        const auto list = [](std::initializer_list<QString> items) { return QVariant(QStringList(items)); };
        QTest::newRow("blank wins over html") << QStringList{"html", "blank"} << list({"b1", "b2"}) << list({"<p>"})
                                              << list({"c"}) << list({"a"}) << "b1";
        // A blank question with no entries gives empty text and does not fall through to the
        // reference "<p>".
        QTest::newRow("blank without entries") << QStringList{"blank"} << list({}) << list({"<p>"}) << none << none << "";
        QTest::newRow("html") << QStringList{"html"} << none << list({"<b>x</b>"}) << list({"c"}) << none << "<b>x</b>";
        QTest::newRow("html without reference") << QStringList{"html"} << none << none << list({"c"}) << none << "";
        // The typed answer is the first check answer, a space, then the first answer. With no
        // answers the space remains, giving "c1 ", and with neither list the text is a single
        // space.
        QTest::newRow("check answer alone") << QStringList{"typed"} << none << none << list({"c1", "c2"}) << none << "c1 ";
        QTest::newRow("neither") << QStringList{"typed"} << none << none << none << none << " ";
        QTest::newRow("both") << QStringList{"4choice"} << none << none << list({"4"}) << list({"four"}) << "4 four";
        QTest::newRow("word inside another is no match") << QStringList{"blanks", "htmlish"} << list({"b"})
                                                         << list({"<p>"}) << list({"c"}) << list({"a"}) << "c a";
    }
    void studyAnswerText()
    {
        QFETCH(QStringList, type);
        QFETCH(QVariant, blank);
        QFETCH(QVariant, refrence);
        QFETCH(QVariant, checkanswers);
        QFETCH(QVariant, answers);
        QFETCH(QString, text);
        // Keeps absent and empty apart: an invalid variant becomes nullopt, an empty list becomes
        // an optional holding an empty list.
        const auto optionalList = [](const QVariant &v) {
            return v.isValid() ? std::optional<QStringList>(v.toStringList()) : std::nullopt;
        };
        Question q;
        q.type = type;
        q.blank = optionalList(blank);
        q.refrence = optionalList(refrence);
        q.checkanswers = optionalList(checkanswers);
        q.answers = optionalList(answers);
        QCOMPARE(PlayerTexts::studyAnswerText(q), text);
    }

    // Study decks leave out exactly the questions whose type list holds "explain".
    void studyDeckLeavesOutExplanations()
    {
        const auto question = [](QStringList type) {
            Question q;
            q.type = std::move(type);
            return q;
        };
        // Only "b" is dropped, although it is also "typed". The match is on a whole entry and is
        // case-sensitive, so "explanation" and "Explain" stay, as does a question with no type at
        // all.
        const QuestionTable questions{{"b", question({"typed", "explain"})},
                                      {"a", question({"explanation"})},
                                      {"c", question({"Explain"})},
                                      {"d", question({})}};
        QStringList kept;
        for (const QuestionEntry &entry : StudyDeck::studySet(LumoretData{questions}))
            kept.append(entry.first);
        QCOMPARE(kept, (QStringList{"a", "c", "d"}));
    }

    // A subject quiz that fails opens nothing; the alert flag is the screen's.
    void subjectQuizFailureOpensNothing()
    {
        ContentViewState state;
        // A subject of nothing but spaces makes the build fail. The failure is waited for, since
        // it may arrive after the call returns.
        state.subjectQuiz()->buildSubjectQuiz(QStringLiteral("   "));
        QTRY_VERIFY(state.subjectQuiz()->subjectQuizFailed());
        QVERIFY(state.activeModeId().isEmpty());
    }
};

QTEST_MAIN(TstOpenCover)
#include "tst_opencover.moc"
