/*
 * Pins down how option entries are split at commas into trimmed pieces, and how a question's
 * correct and wrong lists go through the same splitting. Each row of pieces_data gives one input
 * with its result for blank pieces dropped and for blank pieces kept, and pieces compares them
 * over three calls. questionOptions then checks the order in which the two lists are joined.
 */
#include "ChoiceOptions.h"

#include <QTest>

using Blank = ChoiceOptions::BlankPieces;

// The one reading of a question's options that the player, the checker, the converter, the maker, the
// classroom and the web builder share.
class TstChoiceOptions : public QObject
{
    Q_OBJECT

private slots:
    void pieces_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("dropped"); // blank pieces dropped
        QTest::addColumn<QStringList>("kept");    // blank pieces kept

        QTest::newRow("one entry") << QStringList{"Green"} << QStringList{"Green"} << QStringList{"Green"};
        QTest::newRow("every entry counts") << QStringList{"Yellow", "Brown", "Pink"}
                                            << QStringList{"Yellow", "Brown", "Pink"}
                                            << QStringList{"Yellow", "Brown", "Pink"};
        // A comma splits inside an entry too, so these two entries give four pieces.
        QTest::newRow("commas inside entries") << QStringList{"2, 3, 5", "7"} << QStringList{"2", "3", "5", "7"}
                                               << QStringList{"2", "3", "5", "7"};
        QTest::newRow("spaces and line breaks trimmed")
            << QStringList{"  a \n,\tb\r\n"} << QStringList{"a", "b"} << QStringList{"a", "b"};
        QTest::newRow("adjacent, leading and trailing commas")
            << QStringList{",a,,b,"} << QStringList{"a", "b"} << QStringList{"a", "b"};
        // Only a piece that holds whitespace counts as blank for Keep: "a, ,b" keeps a "" in the
        // middle, while ",a,,b," in the row above loses its empty pieces in both columns.
        QTest::newRow("a piece of spaces") << QStringList{"a, ,b"} << QStringList{"a", "b"}
                                           << QStringList{"a", "", "b"};
        QTest::newRow("empty entries") << QStringList{"", "x", ""} << QStringList{"x"} << QStringList{"x"};
        QTest::newRow("only commas") << QStringList{",,"} << QStringList{} << QStringList{};
        QTest::newRow("no entries") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("emoji and inner spaces kept")
            << QStringList{"❤️, New York"} << QStringList{"❤️", "New York"} << QStringList{"❤️", "New York"};
    }

    void pieces()
    {
        QFETCH(QStringList, entries);
        QTEST(ChoiceOptions::pieces(entries), "dropped");
        QTEST(ChoiceOptions::pieces(entries, Blank::Keep), "kept");
        // An optional list gives the same result as a plain one, with blank pieces dropped by
        // default.
        QTEST(ChoiceOptions::pieces(std::optional<QStringList>(entries)), "dropped");
    }

    void questionOptions()
    {
        Question q;
        q.type = {"2choice"};
        QVERIFY(ChoiceOptions::all(q).isEmpty()); // absent lists are empty
        q.checkanswers = QStringList{"2, 3", "5"};
        q.wronganswers = QStringList{"4", "6, 9"};
        QCOMPARE(ChoiceOptions::correct(q), (QStringList{"2", "3", "5"}));
        QCOMPARE(ChoiceOptions::wrong(q), (QStringList{"4", "6", "9"}));
        // Correct pieces come first, then the wrong ones, in entry order; sorting would put 4
        // before 5.
        QCOMPARE(ChoiceOptions::all(q), (QStringList{"2", "3", "5", "4", "6", "9"}));
    }
};

QTEST_GUILESS_MAIN(TstChoiceOptions)
#include "tst_choiceoptions.moc"
