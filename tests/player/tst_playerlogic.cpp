#include "AnswerKey.h"
#include "AnswerGrading.h"
#include "GroupRecap.h"
#include "OptionOrder.h"
#include "PlayerFixture.h"
#include "PlayerTexts.h"
#include "QuizLeaving.h"
#include "QuizPlayer.h"
#include "StudyDeck.h"
#include "WorkFolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace PlayerFixture;

namespace {

Question makeQuestion(const QStringList &type, const QStringList &prompts = {})
{
    Question q;
    q.type = type;
    q.prompts = prompts;
    return q;
}

// Options "1" .. "n" with "1" right.
QJsonObject manyOptions(int n)
{
    QStringList wrong;
    for (int i = 2; i <= n; ++i)
        wrong << QString::number(i);
    return choice(QStringLiteral("Pick"), QStringLiteral("1"), wrong.join(QLatin1Char(',')));
}

} // namespace

class TestPlayerLogic : public QObject
{
    Q_OBJECT

private slots:
    void counts_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("0") << qint64(0) << "0 questions" << "0 minutes";
        QTest::newRow("1") << qint64(1) << "1 question" << "1 minute";
        QTest::newRow("12") << qint64(12) << "12 questions" << "12 minutes";
    }
    void counts()
    {
        QFETCH(qint64, n);
        QFETCH(QString, questions);
        QFETCH(QString, minutes);
        QCOMPARE(PlayerTexts::questionCount(n), questions);
        QCOMPARE(PlayerTexts::minuteCount(n), minutes);
    }

    void countdown_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("605") << 605 << "10:05";
        QTest::newRow("59") << 59 << "00:59";
        QTest::newRow("10800") << 10800 << "180:00";
        QTest::newRow("0") << 0 << "00:00";
    }
    void countdown()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlayerTexts::countdown(seconds), text);
    }

    // The file's title rule itself is the library's; tested with it.
    void quizTitle()
    {
        QCOMPARE(PlayerTexts::quizTitle(QStringLiteral("/lib/Birds ") + QChar(0x3164) + QStringLiteral(".json")),
                 QStringLiteral("Birds"));
        QCOMPARE(PlayerTexts::quizTitle(QString()), QStringLiteral("Quiz"));
    }

    // Blank pieces between commas never become options (an empty option could only be "chosen" by
    // submitting nothing) nor empty answers in the teacher's texts.
    void optionList()
    {
        Question q = makeQuestion({QStringLiteral("2choice")}, {QStringLiteral("P")});
        q.checkanswers = QStringList{QStringLiteral(" Paris ,, Rome")};
        q.wronganswers = QStringList{QStringLiteral("a, ,b"), QStringLiteral(",,"), QStringLiteral(",c,")};
        QCOMPARE(OptionOrder::choiceOptions(q),
                 (QStringList{"Paris", "Rome", "a", "b", "c"}));
        QCOMPARE(PlayerTexts::teacherAnswerText(q), QStringLiteral("Paris / Rome"));
        QCOMPARE(PlayerTexts::teacherWrongOptions(q), (QStringList{"a", "b", "c"}));
        QVERIFY(OptionOrder::choiceOptions(makeQuestion({})).isEmpty());
    }

    void optionOrder()
    {
        const QStringList abcd{"A", "B", "C", "D"};
        // Window seed chosen so that the whole seed is 0 for the empty prompt at index 0.
        const std::uint64_t zero = std::uint64_t(0) - 5381;
        QCOMPARE(OptionOrder::shuffledOptions(abcd, QString(), zero, 0), (QStringList{"D", "C", "B", "A"}));
        QCOMPARE(OptionOrder::shuffledOptions({"only"}, QStringLiteral("x"), 99, 3), QStringList{"only"});
        // Same seed, prompt and index: same order; it is a permutation either way.
        const QStringList once = OptionOrder::shuffledOptions(abcd, QStringLiteral("Capital?"), 1234, 2);
        QCOMPARE(OptionOrder::shuffledOptions(abcd, QStringLiteral("Capital?"), 1234, 2), once);
        QStringList sorted = once;
        sorted.sort();
        QCOMPARE(sorted, abcd);
    }

    void teacherTexts_data()
    {
        QTest::addColumn<QStringList>("type");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("study");
        QTest::addColumn<bool>("instructions");
        QTest::newRow("blank+html") << QStringList{"blank", "html"} << "Start ____ End" << "b1 / b2" << "b1" << true;
        QTest::newRow("html") << QStringList{"html"} << "Prompt" << "<p>" << "<p>" << true;
        QTest::newRow("typed") << QStringList{"typed"} << "Prompt" << "x / y" << "c1 x" << false;
        QTest::newRow("explain+html") << QStringList{"explain", "html"} << "Prompt" << "<p>" << "<p>" << true;
        QTest::newRow("explain") << QStringList{"explain"} << "Prompt" << "x / y" << "c1 x" << true;
        QTest::newRow("none") << QStringList{} << "Prompt" << "c1 / c2" << "c1 x" << false;
    }
    void teacherTexts()
    {
        QFETCH(QStringList, type);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(QString, study);
        QFETCH(bool, instructions);
        Question q = makeQuestion(type, {QStringLiteral("Prompt")});
        q.start = QStringList{QStringLiteral("Start")};
        q.end = QStringList{QStringLiteral("End")};
        q.blank = QStringList{QStringLiteral("b1"), QStringLiteral("b2")};
        q.refrence = QStringList{QStringLiteral("<p>")};
        q.answers = QStringList{QStringLiteral("x"), QStringLiteral("y")};
        q.checkanswers = QStringList{QStringLiteral("c1,c2")};
        QCOMPARE(PlayerTexts::teacherQuestionText(q), question);
        QCOMPARE(PlayerTexts::teacherAnswerText(q), answer);
        QCOMPARE(PlayerTexts::studyAnswerText(q).replace(QStringLiteral("c1,c2"), QStringLiteral("c1")),
                 study);
        const std::optional<QString> logic = PlayerTexts::graderInstructions(q, true);
        QCOMPARE(logic.has_value(), instructions);
        if (type.contains(QStringLiteral("explain")))
            QCOMPARE(*logic, AnswerGrading::explainInstructions());
        // Without a usable model nothing is graded by it, so no instructions are shown.
        QVERIFY(!PlayerTexts::graderInstructions(q, false));
    }

    void missingTexts()
    {
        const Question blank = makeQuestion({QStringLiteral("blank")});
        QCOMPARE(PlayerTexts::teacherQuestionText(blank), QStringLiteral(" ____ "));
        QCOMPARE(PlayerTexts::teacherAnswerText(blank), QString());
        QCOMPARE(PlayerTexts::studyAnswerText(makeQuestion({QStringLiteral("typed")})), QStringLiteral(" "));
        Question typedOnly = makeQuestion({QStringLiteral("typed")});
        typedOnly.answers = QStringList{QStringLiteral("x")};
        QCOMPARE(PlayerTexts::studyAnswerText(typedOnly), QStringLiteral(" x"));
        QCOMPARE(PlayerTexts::displayQuestion(QStringLiteral("Q1"), &typedOnly), QStringLiteral("Q1"));
        typedOnly.prompts = QStringList{QStringLiteral("What?")};
        QCOMPARE(PlayerTexts::displayQuestion(QStringLiteral("Q1"), &typedOnly), QStringLiteral("What?"));
    }

    // The answer key's exact bytes: header, key line, Q and A lines, blank lines, em dash in UTF-8.
    void answerKeyText()
    {
        QCOMPARE(AnswerKey::exportText(QStringLiteral("Empty"), {}).toUtf8(), QByteArray("Empty \xE2\x80\x94 Answer Key\n\n"));
        Question blank = makeQuestion({QStringLiteral("blank")}, {QStringLiteral("ignored")});
        blank.start = QStringList{QStringLiteral("The sky is")};
        blank.blank = QStringList{QStringLiteral("blue")};
        Question pick = makeQuestion({QStringLiteral("2choice")}, {QStringLiteral("Capital of France?")});
        pick.checkanswers = QStringList{QStringLiteral("Paris")};
        const PlayList questions{{QStringLiteral("Q1"), blank}, {QStringLiteral("Q2"), pick}};
        QCOMPARE(AnswerKey::exportText(QStringLiteral("Geo"), questions).toUtf8(),
                 QByteArray("Geo \xE2\x80\x94 Answer Key\n\n"
                            "1. Q1\n   Q: The sky is ____ \n   A: blue\n\n"
                            "2. Q2\n   Q: Capital of France?\n   A: Paris\n\n"));
    }

    // The title names the file only through the safe-name rule, in the private work folder; a failed
    // write is reported and leaves no path to share.
    void answerKeyExport()
    {
        AnswerKey key;
        key.setTitle(QStringLiteral("../Unit 1/2"));
        key.setQuestions({{QStringLiteral("Q1"), makeQuestion({QStringLiteral("typed")}, {QStringLiteral("P")})}});
        QVERIFY(key.exportAnswerKey());
        const QString path = key.exportPath();
        QVERIFY(key.exportError().isEmpty());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("..-Unit 1-2 Answer Key.txt"));
        QVERIFY(path.startsWith(WorkFolder::root() + QLatin1Char('/')));
        QCOMPARE(TestSupport::readFile(path), AnswerKey::exportText(key.title(), key.questions()).toUtf8());

        // A re-export replaces the file; a folder in the file's place makes the write fail.
        QVERIFY(key.exportAnswerKey());
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(!key.exportAnswerKey());
        QVERIFY(key.exportPath().isEmpty());
        QVERIFY(key.exportError().startsWith(QStringLiteral("Could not export the answer key")));
        QVERIFY(QFileInfo(path).isDir());

        const QString folder = QFileInfo(path).absolutePath();
        {
            AnswerKey other;
            other.setTitle(QString());
            QVERIFY(other.exportAnswerKey());
            QCOMPARE(QFileInfo(other.exportPath()).fileName(), QStringLiteral("Untitled Quiz Answer Key.txt"));
        }
        QVERIFY(QDir(folder).exists());
    }

    void setupGroups()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("G.lumoret"),
                         {{"a1", typed("p", "x", "Alpha")}, {"a2", typed("p", "x", "Alpha")},
                          {"b1", typed("p", "x", "Beta")}, {"u1", typed("p", "x")}}));
        QuizPlayer player;
        player.setViewModel(&vm);
        QCOMPARE(player.setup()->title(), QStringLiteral("G"));
        auto labels = [&] {
            QStringList out;
            for (const QVariant &row : player.setup()->groupRows()) {
                const QVariantMap m = row.toMap();
                out << QStringLiteral("%1:%2:%3").arg(m["label"].toString(), m["count"].toString(),
                                                       m["on"].toBool() ? "on" : "off");
            }
            return out;
        };
        QCOMPARE(labels(), (QStringList{"Alpha:2:on", "Beta:1:on", "Ungrouped:1:on"}));
        QCOMPARE(player.setup()->activeQuestionsText(), QStringLiteral("4 questions"));

        player.setup()->selectNoGroups();
        QCOMPARE(labels(), (QStringList{"Alpha:2:off", "Beta:1:off", "Ungrouped:1:off"}));
        QCOMPARE(player.setup()->activeQuestionsText(), QStringLiteral("0 questions"));
        player.setup()->startFromSetup();
        QVERIFY(!vm.quizStarted());

        player.setup()->selectAllGroups();
        player.setup()->onlyThisGroup(QStringLiteral("Beta"));
        QCOMPARE(labels(), (QStringList{"Alpha:2:off", "Beta:1:on", "Ungrouped:1:off"}));
        QCOMPARE(player.setup()->activeQuestionsText(), QStringLiteral("1 question"));
        player.setup()->setGroupOn(QString(), true);
        QCOMPARE(player.setup()->activeQuestionsText(), QStringLiteral("2 questions"));
        QCOMPARE(player.setup()->allQuestionsText(), QStringLiteral("4 questions"));

        player.setup()->startFromSetup();
        QVERIFY(vm.quizStarted());
        QCOMPARE(vm.questionCount(), 2);
    }

    // The minutes stepper follows the chosen duration by its value, with the timer on only.
    void customMinutesShownForCustomDuration()
    {
        LumoretViewModel vm;
        QuizPlayer player;
        player.setViewModel(&vm);
        QSignalSpy setup(player.setup(), &QuizSetupForm::changed);
        vm.setTimerOption(LumoretViewModel::TimerOption::Custom);
        QVERIFY(!player.setup()->showsCustomMinutes());
        vm.setTimerEnabled(true);
        QVERIFY(player.setup()->showsCustomMinutes());
        vm.setTimerOption(LumoretViewModel::TimerOption::TwentyMinutes);
        QVERIFY(!player.setup()->showsCustomMinutes());
        QCOMPARE(setup.count(), 3);
    }

    void simpleCardStartsEverything()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("S.lumoret"),
                         {{"a", typed("p", "x", "A")}, {"b", typed("p", "x", "B")}}));
        vm.setSkippedGroups({QStringLiteral("A")});
        vm.setShuffleQuestions(false);
        vm.setTimerEnabled(true);
        vm.setCramMode(true);
        QuizPlayer player;
        player.setViewModel(&vm);
        player.setup()->startFromSimpleCard();
        QVERIFY(vm.quizStarted());
        QCOMPARE(vm.questionCount(), 2);
        QVERIFY(vm.shuffleQuestions());
        QVERIFY(!vm.timerEnabled());
        QVERIFY(!vm.timerActive());
        QVERIFY(vm.cramMode());
    }

    void frameValues()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("F.lumoret"), {{"a", typed("p", "x")}, {"b", typed("p", "y")}}));
        vm.setShuffleQuestions(false);
        vm.setTimerEnabled(true);
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.startQuiz();
        QCOMPARE(player.shownNumber(), 1);
        QCOMPARE(player.total(), 2);
        QCOMPARE(player.progress(), 0.0);
        QVERIFY(player.countdown()->shown());
        QCOMPARE(player.countdown()->text(), QStringLiteral("10:00"));
        QVERIFY(!player.countdown()->warning());
        QCOMPARE(player.focusTarget(), QStringLiteral("answer"));
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("simple"));
        QVERIFY(!player.countdown()->shown());
        QCOMPARE(player.looks()->submitTitle(), QStringLiteral("Check! ✅"));
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("normal"));
        vm.setUserAnswer(QStringLiteral("x"));
        player.answerFeedback();
        vm.setUserAnswer(QStringLiteral("no"));
        player.answerFeedback();
        QVERIFY(player.showingResults());
        QCOMPARE(player.shownNumber(), 2);
        QCOMPARE(player.progress(), 1.0);
    }

    // Number keys with 12 and 25 options; the 700 ms wait of a digit that could still grow.
    void digitSelection_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("keys"); // "|" = a pause longer than the wait
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("12: 1 then 2") << 12 << "12" << QList<int>{1, 12};
        QTest::newRow("12: 1 then 3") << 12 << "13" << QList<int>{1, 3};
        QTest::newRow("12: 1 then 5") << 12 << "15" << QList<int>{1, 5};
        QTest::newRow("12: 0") << 12 << "0" << QList<int>{};
        QTest::newRow("12: 1, pause, 2") << 12 << "1|2" << QList<int>{1, 2};
        QTest::newRow("25: 2 then 5") << 25 << "25" << QList<int>{2, 25};
        QTest::newRow("25: 2 then 6") << 25 << "26" << QList<int>{2, 6};
        QTest::newRow("9: 1 then 2") << 9 << "12" << QList<int>{1, 2};
    }
    void digitSelection()
    {
        QFETCH(int, options);
        QFETCH(QString, keys);
        QFETCH(QList<int>, selected);
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("K.lumoret"), {{"q", manyOptions(options)}}));
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.startQuiz();
        QCOMPARE(player.currentOptions().size(), options);
        QCOMPARE(player.focusTarget(), QStringLiteral("quiz"));
        QList<int> seen;
        QObject::connect(&vm, &LumoretViewModel::userAnswerChanged, &player, [&] {
            seen << int(player.currentOptions().indexOf(vm.userAnswer())) + 1;
        });
        for (const QChar key : keys) {
            if (key == QLatin1Char('|')) {
                QTRY_VERIFY_WITH_TIMEOUT(player.digitBuffer().isEmpty(), 2000);
                continue;
            }
            QVERIFY(player.handleQuizKey(false, QString(key), Qt::NoModifier));
        }
        QCOMPARE(seen, selected);
        QVERIFY(vm.resultCount() == 0);
    }

    void keysThatAreNotUsed()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("N.lumoret"),
                         {{"1", choice("c", "a", "b")}, {"2", typed("t", "x")}}));
        vm.setShuffleQuestions(false);
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.startQuiz();
        QVERIFY(!player.handleQuizKey(false, QStringLiteral("1"), Qt::ControlModifier));
        QVERIFY(!player.handleQuizKey(false, QStringLiteral("a"), Qt::NoModifier));
        QVERIFY(vm.userAnswer().isEmpty());
        // Return submits a choice question even with nothing chosen.
        QVERIFY(player.handleQuizKey(true, QStringLiteral("\r"), Qt::ShiftModifier));
        QCOMPARE(vm.resultCount(), 1);
        QCOMPARE(vm.currentIndex(), 1);
        // A text question keeps its own keys.
        QVERIFY(!player.handleQuizKey(false, QStringLiteral("1"), Qt::NoModifier));
        QVERIFY(!player.handleQuizKey(true, QStringLiteral("\r"), Qt::NoModifier));
        QCOMPARE(vm.resultCount(), 1);
    }

    void feedbackWithEngagement()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("E.lumoret"), {{"a", typed("p", "x")}, {"b", typed("p", "y")}}));
        vm.setShuffleQuestions(false);
        QuizPlayer player;
        player.setViewModel(&vm);
        QSignalSpy shakes(&player, &QuizPlayer::wrongAnswerShake);
        vm.startQuiz();
        vm.setUserAnswer(QStringLiteral("x"));
        player.answerFeedback();
        QVERIFY(!player.showCorrectBurst()); // the look is off by default
        Preferences::shared().setBool(QStringLiteral("AB_engagement"), true);
        vm.setUserAnswer(QStringLiteral("wrong"));
        player.answerFeedback();
        QCOMPARE(shakes.size(), 1);
        vm.resetQuiz();
        vm.startQuiz();
        vm.setUserAnswer(QStringLiteral("x"));
        player.answerFeedback();
        QVERIFY(player.showCorrectBurst());
        QTRY_VERIFY_WITH_TIMEOUT(!player.showCorrectBurst(), 2000);
    }

    void resultsAndRedoMissed()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("R.lumoret"),
                         {{"k1", typed("First?", "x")}, {"k2", typed("", "y")}, {"k3", typed("Third?", "z")}}));
        vm.setShuffleQuestions(false);
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.startQuiz();
        QCOMPARE(player.results()->title(), QStringLiteral("Done!"));
        for (const char *answer : {"x", "nope", "z"}) {
            vm.setUserAnswer(QString::fromLatin1(answer));
            player.answerFeedback();
        }
        QVERIFY(player.showingResults());
        QCOMPARE(player.results()->scorePercent(), 67);
        QCOMPARE(player.results()->missedCount(), 1);
        QCOMPARE(player.results()->title(), QStringLiteral("Your Results"));
        const QVariantList cards = player.results()->reviewCards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0].toMap()["question"].toString(), QStringLiteral("First?"));
        QCOMPARE(cards[1].toMap()["question"].toString(), QStringLiteral("k2")); // no prompt: the key
        QCOMPARE(cards[1].toMap()["userAnswer"].toString(), QStringLiteral("nope"));
        QCOMPARE(cards[1].toMap()["correctAnswers"].toString(), QStringLiteral("y"));
        QVERIFY(!cards[1].toMap()["isCorrect"].toBool());
        Preferences::shared().setText(QStringLiteral("libraryMode"), QStringLiteral("simple"));
        QCOMPARE(player.results()->title(), QStringLiteral("Great Job! 🎉"));

        player.results()->redoMissed();
        QVERIFY(!player.showingResults());
        QCOMPARE(vm.questionKeys(), QStringList{QStringLiteral("k2")});
        QCOMPARE(player.results()->reviewCards().size(), 0);
        QCOMPARE(player.results()->scorePercent(), 0);
    }

    // When a recap comes up: groups A, A, B, B and shuffled A, B, A, B; never under Exam Lock.
    void recapDecision_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("cram");
        QTest::addColumn<QStringList>("recaps"); // name:correct/total per recap, in order
        QTest::newRow("AABB") << QStringList{"A", "A", "B", "B"} << false << QStringList{"A:1/2"};
        QTest::newRow("ABAB") << QStringList{"A", "B", "A", "B"} << false << QStringList{"A:1/1", "B:0/1", "A:2/2"};
        QTest::newRow("blank and none") << QStringList{"", "  ", "B"} << false << QStringList{"Ungrouped:1/2"};
        QTest::newRow("exam lock") << QStringList{"A", "B"} << true << QStringList{};
    }
    void recapDecision()
    {
        QFETCH(QStringList, groups);
        QFETCH(bool, cram);
        QFETCH(QStringList, recaps);
        Library lib;
        LumoretViewModel vm;
        QJsonObject questions;
        for (int i = 0; i < groups.size(); ++i) {
            // Keys in play order; the third question is answered wrongly.
            QJsonObject q = typed(QStringLiteral("Prompt %1").arg(i), QStringLiteral("ok"));
            q.insert(QStringLiteral("group"), groups[i]);
            questions.insert(QStringLiteral("q%1").arg(i), q);
        }
        QVERIFY(lib.open(vm, QStringLiteral("G.lumoret"), questions));
        vm.setShuffleQuestions(false);
        vm.setResultsPerGroup(true);
        vm.setCramMode(cram);
        QuizPlayer player;
        player.setViewModel(&vm);
        vm.startQuiz();
        QStringList seen;
        for (int i = 0; i < groups.size() && !player.showingResults(); ++i) {
            vm.setUserAnswer(i == 1 ? QStringLiteral("bad") : QStringLiteral("ok"));
            player.answerFeedback();
            if (player.recap()->shown()) {
                const GroupRecap r = *player.recap()->recap();
                seen << QStringLiteral("%1:%2/%3").arg(r.name).arg(r.correct).arg(r.total);
                if (!r.missed.isEmpty())
                    QCOMPARE(r.missed.first().question, QStringLiteral("Prompt 1"));
                player.recap()->dismiss();
            }
            if (vm.cramMode() && i == 1)
                break;
        }
        QCOMPARE(seen, recaps);
    }

    void studySet()
    {
        Library lib;
        LumoretViewModel vm;
        StudyDeck deck;
        deck.setViewModel(&vm);
        QVERIFY(!deck.hasQuiz());
        QJsonObject explainOnly = typed("E", "e");
        explainOnly[QStringLiteral("type")] = list({"typed", "explain"});
        QVERIFY(lib.open(vm, QStringLiteral("St.lumoret"),
                         {{"q1", typed("", "one")}, {"Q2", typed("Two?", "two")}, {"Q10", choice("Ten?", "10", "9")},
                          {"Qx", explainOnly}}));
        QStringList keys, questions, answers;
        for (const QVariant &card : deck.cards()) {
            keys << card.toMap()["key"].toString();
            questions << card.toMap()["question"].toString();
            answers << card.toMap()["answer"].toString();
        }
        QCOMPARE(keys, (QStringList{"Q10", "Q2", "q1"}));
        QCOMPARE(questions, (QStringList{"Ten?", "Two?", "q1"}));
        QCOMPARE(answers, (QStringList{"10 ", " two", " one"}));

        QVERIFY(!deck.flashcards());
        QSignalSpy layout(&deck, &StudyDeck::flashcardsChanged);
        Preferences::shared().setBool(QStringLiteral("studyflashcards"), true);
        QVERIFY(deck.flashcards());
        QCOMPARE(layout.size(), 1);
        deck.flipCard(QStringLiteral("Q2"));
        QVERIFY(deck.isFlipped(QStringLiteral("Q2")));
        QVERIFY(!deck.isFlipped(QStringLiteral("q1")));
        deck.flipCard(QStringLiteral("Q2"));
        QVERIFY(!deck.isFlipped(QStringLiteral("Q2")));
    }

    // The keys of the flashcards: one card back or on, the ends; never past either end.
    void flashcardKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << 3 << 1;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 1 << 3 << 2;
        QTest::newRow("down at the last card") << int(Qt::Key_Down) << 2 << 3 << 2;
        QTest::newRow("left") << int(Qt::Key_Left) << 2 << 3 << 1;
        QTest::newRow("page up at the first card") << int(Qt::Key_PageUp) << 0 << 3 << 0;
        QTest::newRow("home") << int(Qt::Key_Home) << 2 << 3 << 0;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 3 << 2;
        QTest::newRow("a letter") << int(Qt::Key_A) << 1 << 3 << -1;
        QTest::newRow("no cards") << int(Qt::Key_Right) << 0 << 0 << -1;
    }
    void flashcardKeys()
    {
        QFETCH(int, key);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, page);
        QCOMPARE(StudyDeck::pageAfterKey(key, current, count), page);
    }

    // Who may leave a run and when leaving asks: answers handed in or one typed, Exam Lock until the end.
    void leaving()
    {
        Library lib;
        LumoretViewModel vm;
        QVERIFY(lib.open(vm, QStringLiteral("Lv.lumoret"), {{"k1", typed("One?", "one")}, {"k2", typed("Two?", "two")}}));
        vm.setShuffleQuestions(false);
        QuizPlayer player;
        player.setViewModel(&vm);
        QSignalSpy changed(&player, &QuizPlayer::leaveChanged);
        QVERIFY(player.canLeave() && !player.leaveAsks()); // not started

        vm.startQuiz();
        QVERIFY(player.canLeave() && !player.leaveAsks());
        vm.setUserAnswer(QStringLiteral("  "));
        QVERIFY(!player.leaveAsks()); // blanks are no answer
        vm.setUserAnswer(QStringLiteral("on"));
        QVERIFY(player.leaveAsks());
        vm.setUserAnswer(QStringLiteral("one"));
        vm.submitAnswer();
        QVERIFY(player.leaveAsks());
        QVERIFY(changed.size() > 0);
        player.leave();
        QVERIFY(!vm.quizStarted());

        vm.setCramMode(true);
        vm.startQuiz();
        QVERIFY(!player.canLeave() && !QuizLeaving::allowed(&vm));
        player.leave(); // refused
        QVERIFY(vm.quizActive());
        for (const char *answer : {"one", "two"}) {
            vm.setUserAnswer(QString::fromLatin1(answer));
            vm.submitAnswer();
        }
        QVERIFY(vm.quizFinished());
        QVERIFY(player.canLeave() && !player.leaveAsks()); // over: the results lose nothing
    }
};

QTEST_MAIN(TestPlayerLogic)
#include "tst_playerlogic.moc"
