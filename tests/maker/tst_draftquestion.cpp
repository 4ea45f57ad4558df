/*
 * Exercises the quiz maker's draft question: the words and labels of its kinds, the state of a new
 * draft, the seeded order of its answer options, and the rules for saving and titling a quiz.
 * choice() builds a multiple-choice draft with a fixed seed, which the shuffle test feeds from its
 * table. The save test turns each table row into a draft of the wanted kind and passes it to the
 * free function canSave(). No state is shared between the tests, since each builds its own drafts.
 */
#include "DraftQuestion.h"

#include <QTest>

namespace {

// The wrong answers go in as one comma-separated string, the form the draft stores. Setting the
// seed replaces the random one from create(); without that the expected orders could not be
// written down.
DraftQuestion choice(const QString &correct, const QString &wrong, std::uint64_t seed)
{
    DraftQuestion d = DraftQuestion::create();
    d.type = DraftQuestionType::twoChoice;
    d.prompt = QStringLiteral("Capital of France?");
    d.correctAnswer = correct;
    d.wrongAnswers = wrong;
    d.shuffleSeed = seed;
    return d;
}

} // namespace

class TestDraftQuestion : public QObject
{
    Q_OBJECT

private slots:
    void typeWords()
    {
        const QList<DraftQuestionType> all = DraftQuestionTypes::all();
        // QCOMPARE on lists also checks the order, so moving a kind within all() fails here and in
        // the two lists below.
        QCOMPARE(all, (QList<DraftQuestionType>{DraftQuestionType::typed, DraftQuestionType::twoChoice,
                                                DraftQuestionType::explain, DraftQuestionType::blank,
                                                DraftQuestionType::html}));
        QStringList words, labels;
        for (DraftQuestionType t : all) {
            words << DraftQuestionTypes::text(t);
            labels << DraftQuestionTypes::label(t);
            QCOMPARE(DraftQuestionTypes::fromText(DraftQuestionTypes::text(t)), t);
        }
        QCOMPARE(words, (QStringList{"typed", "2choice", "explain", "blank", "html"}));
        QCOMPARE(labels, (QStringList{"Typed Answer", "Multiple Choice", "Explanation Question",
                                      "Fill in the Blank", "HTML Code"}));
        // The words must match exactly: a capital, a space before or after, an unknown word and an
        // empty text each give no kind.
        for (const char *bad : {"2Choice", " typed", "truefalse", "", "Typed", "html "})
            QVERIFY2(!DraftQuestionTypes::fromText(QString::fromLatin1(bad)), bad);
    }

    void createdDraftIsEmptyTyped()
    {
        const DraftQuestion a = DraftQuestion::create();
        const DraftQuestion b = DraftQuestion::create();
        QVERIFY(!a.id.isNull());
        QVERIFY(a.id != b.id);
        QVERIFY(a.shuffleSeed != b.shuffleSeed); // 64 random bits each
        QCOMPARE(a.type, DraftQuestionType::typed);
        QVERIFY(a.prompt.isEmpty() && a.typedAnswer.isEmpty() && a.group.isEmpty());
        // A new draft has neither a clip nor a source, which is different from having an empty
        // one.
        QVERIFY(!a.media && !a.source);
    }

    void shuffledOptions_data()
    {
        QTest::addColumn<QString>("correct");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<QStringList>("options");
        // Qt Test checks the type of each streamed value against its column at run time, hence the
        // explicit quint64 and qsizetype in the rows.
        QTest::addColumn<qsizetype>("correctIndex");

        // Reference order of the seeded shuffle.
        QTest::newRow("seed 0") << "Paris" << "Lyon, Nice, Lille" << quint64(0)
                                << QStringList{"Lille", "Nice", "Lyon", "Paris"} << qsizetype(3);
        QTest::newRow("seed 1") << "Paris" << "Lyon, Nice, Lille" << quint64(1)
                                << QStringList{"Nice", "Lille", "Lyon", "Paris"} << qsizetype(3);
        // The index counts from zero in the shuffled list: Nice 0, Lyon 1, Paris 2, so the key is
        // 2.
        QTest::newRow("seed 42") << "Paris" << "Lyon, Nice, Lille" << quint64(42)
                                 << QStringList{"Nice", "Lyon", "Paris", "Lille"} << qsizetype(2);
        // Texts are trimmed and empty pieces dropped before shuffling, so this is the same list.
        QTest::newRow("untidy input") << "  Paris\n" << ",Lyon ,, Nice,\t, Lille ," << quint64(42)
                                      << QStringList{"Nice", "Lyon", "Paris", "Lille"} << qsizetype(2);
        // Each wrong piece is blank once trimmed, which leaves the correct answer alone at index
        // 0.
        QTest::newRow("one option") << "Paris" << " , ," << quint64(7) << QStringList{"Paris"} << qsizetype(0);
        // The correct answer is exempt from the dropping of empty pieces, so there is still one
        // option for the index to point at.
        QTest::newRow("empty correct kept") << "" << "" << quint64(7) << QStringList{""} << qsizetype(0);
        // The key names whichever equal text comes first.
        QTest::newRow("wrong equals correct") << "Paris" << "Paris" << quint64(0) << QStringList{"Paris", "Paris"}
                                              << qsizetype(0);
    }

    void shuffledOptions()
    {
        QFETCH(QString, correct);
        QFETCH(QString, wrong);
        QFETCH(quint64, seed);
        QFETCH(QStringList, options);
        QFETCH(qsizetype, correctIndex);
        const DraftQuestion d = choice(correct, wrong, seed);
        const ShuffledOptions got = d.shuffledOptions();
        QCOMPARE(got.options, options);
        QCOMPARE(got.correctIndex, correctIndex);
        // A pure function of the draft: asking again gives the same order.
        QCOMPARE(d.shuffledOptions().options, options);
    }

    void canSave_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("fields"); // prompt, answer 1, answer 2 for the kind
        QTest::addColumn<bool>("expected");

        // The kinds travel through the table as plain ints and are cast back in canSave().
        const int typed = int(DraftQuestionType::typed), choice = int(DraftQuestionType::twoChoice),
                  blank = int(DraftQuestionType::blank), explain = int(DraftQuestionType::explain),
                  html = int(DraftQuestionType::html);
        QTest::newRow("typed complete") << "Quiz" << typed << QStringList{"Q?", "A", ""} << true;
        QTest::newRow("blank title") << " \n\t" << typed << QStringList{"Q?", "A", ""} << false;
        QTest::newRow("typed prompt of spaces") << "Quiz" << typed << QStringList{"   ", "A", ""} << false;
        // A lone comma is text enough for the save rule, while the single space in the next row is
        // not.
        QTest::newRow("choice, wrong is a comma") << "Quiz" << choice << QStringList{"Q?", "A", ","} << true;
        QTest::newRow("choice, no wrong") << "Quiz" << choice << QStringList{"Q?", "A", " "} << false;
        // A blank is judged by the text before the gap and the answer; its prompt may stay empty,
        // and as the next row shows, a prompt does not make up for a missing start.
        QTest::newRow("blank, no prompt needed") << "Quiz" << blank << QStringList{"", "The sky is", "blue"} << true;
        QTest::newRow("blank, no start") << "Quiz" << blank << QStringList{"Q?", "", "blue"} << false;
        QTest::newRow("explain") << "Quiz" << explain << QStringList{"Why?", "Because", ""} << true;
        QTest::newRow("explain, no answer") << "Quiz" << explain << QStringList{"Why?", "\n", ""} << false;
        QTest::newRow("html") << "Quiz" << html << QStringList{"Make a div", "<div></div>", ""} << true;
        QTest::newRow("html, no code") << "Quiz" << html << QStringList{"Make a div", "", ""} << false;
    }

    void canSave()
    {
        QFETCH(QString, title);
        QFETCH(int, kind);
        QFETCH(QStringList, fields);
        QFETCH(bool, expected);
        DraftQuestion d = DraftQuestion::create();
        d.type = DraftQuestionType(kind);
        // Puts the generic columns into the fields that belong to the kind; fields[2] is used just
        // for multiple choice and blanks.
        switch (d.type) {
        case DraftQuestionType::typed:
            d.prompt = fields[0], d.typedAnswer = fields[1];
            break;
        case DraftQuestionType::twoChoice:
            d.prompt = fields[0], d.correctAnswer = fields[1], d.wrongAnswers = fields[2];
            break;
        case DraftQuestionType::blank:
            d.prompt = fields[0], d.blankStart = fields[1], d.blankAnswer = fields[2];
            break;
        case DraftQuestionType::explain:
            d.prompt = fields[0], d.explanationAnswer = fields[1];
            break;
        case DraftQuestionType::html:
            d.prompt = fields[0], d.htmlReference = fields[1];
            break;
        }
        // The leading :: is needed because the test slot has the same name and would hide the free
        // function.
        QCOMPARE(::canSave(title, {d}), expected);
        // Texts of another kind never make a draft complete.
        DraftQuestion other = d;
        // Switches to a kind whose answer field is then cleared. A complete blank, for example,
        // becomes a typed question without a typed answer, and its leftover blankStart and
        // blankAnswer must not count.
        other.type = d.type == DraftQuestionType::typed ? DraftQuestionType::html : DraftQuestionType::typed;
        other.typedAnswer.clear();
        other.htmlReference.clear();
        QVERIFY(!::canSave(title, {other}));
    }

    void canSaveNeedsQuestionsAndEveryOneComplete()
    {
        DraftQuestion good = DraftQuestion::create();
        good.prompt = QStringLiteral("Q?");
        good.typedAnswer = QStringLiteral("A");
        // An empty list is refused even though no question in it is incomplete.
        QVERIFY(!::canSave(QStringLiteral("Quiz"), {}));
        // The same draft twice, with one id, still passes.
        QVERIFY(::canSave(QStringLiteral("Quiz"), {good, good}));
        QVERIFY(!::canSave(QStringLiteral("Quiz"), {good, DraftQuestion::create()}));
    }

    void displayTitle()
    {
        QCOMPARE(::displayTitle(QStringLiteral("  Volcanoes \n")), QStringLiteral("Volcanoes"));
        // The no-break space counts as white space too, so nothing remains after trimming and the
        // placeholder is shown.
        QCOMPARE(::displayTitle(QStringLiteral(" \t\u00A0")), QStringLiteral("Untitled Quiz"));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestDraftQuestion)
#include "tst_draftquestion.moc"
