/*
 * Pins the random generator, the shuffle built on it and the djb2 hash to fixed values, so a
 * change that would give another order for the same seed fails here. Each draw moves the
 * generator's state on, so the tests compare states to tell whether, and how far, a call has
 * drawn.
 */
#include "SeededShuffle.h"

#include <QTest>

class Tst_shuffle : public QObject
{
    Q_OBJECT
private slots:
    void generatorReferenceOutputs();
    // Qt Test runs a slot ending in _data first, to fill the rows for the test of the same name.
    void shuffleReferenceOrders_data();
    void shuffleReferenceOrders();
    void shortListsDrawNothing();
    void boundedDrawStaysInRange();
    void boundedDrawRejectsBiasedProducts();
    void djb2_data();
    void djb2();
};

void Tst_shuffle::generatorReferenceOutputs()
{
    SplitMix64 rng(0);
    QCOMPARE(rng.next(), 0xE220A8397B1DCDAFULL);
    QCOMPARE(rng.next(), 0x6E789E6AA1B965F4ULL);
    QCOMPARE(rng.next(), 0x06C45D188009454FULL);
    // Each draw adds the same constant to the state, so three draws from seed 0 leave three times
    // it, modulo 2^64.
    QCOMPARE(rng.state(), 3 * 0x9E3779B97F4A7C15ULL);
}

void Tst_shuffle::shuffleReferenceOrders_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<QStringList>("expected");
    const QStringList cities{"Paris", "Lyon", "Nice", "Lille"};
    QTest::newRow("seed 0") << cities << quint64(0) << QStringList{"Lille", "Nice", "Lyon", "Paris"};
    QTest::newRow("seed 1") << cities << quint64(1) << QStringList{"Nice", "Lille", "Lyon", "Paris"};
    QTest::newRow("seed 42") << cities << quint64(42) << QStringList{"Nice", "Lyon", "Paris", "Lille"};
    // Same seed and length as the first row, so the same reversal: the order doesn't depend on the
    // texts.
    QTest::newRow("letters seed 0") << QStringList{"A", "B", "C", "D"} << quint64(0)
                                    << QStringList{"D", "C", "B", "A"};
}

void Tst_shuffle::shuffleReferenceOrders()
{
    QFETCH(QStringList, input);
    QFETCH(quint64, seed);
    QFETCH(QStringList, expected);
    QCOMPARE(SeededShuffle::shuffled(input, seed), expected);

    // The template works on any indexable list and leaves the generator where the shuffle stopped.
    std::vector<QString> asVector(input.begin(), input.end());
    SplitMix64 rng(seed);
    SeededShuffle::shuffle(asVector, rng);
    QCOMPARE(QStringList(asVector.begin(), asVector.end()), expected);
    // Holds because the rows have four entries; a list of fewer than two would leave the state at
    // the seed.
    QVERIFY(rng.state() != seed);
}

void Tst_shuffle::shortListsDrawNothing()
{
    for (const QStringList &list : {QStringList{}, QStringList{"only"}}) {
        QStringList copy = list;
        SplitMix64 rng(7);
        SeededShuffle::shuffle(copy, rng);
        QCOMPARE(copy, list);
        QCOMPARE(rng.state(), 7ULL);
    }
}

void Tst_shuffle::boundedDrawStaysInRange()
{
    SplitMix64 rng(123);
    // Starts at 1, as no result could be below a bound of 0.
    for (std::uint64_t n = 1; n <= 64; ++n) {
        for (int k = 0; k < 50; ++k)
            QVERIFY(rng.below(n) < n);
    }
    const std::uint64_t huge = ~0ULL;
    for (int k = 0; k < 50; ++k)
        QVERIFY(rng.below(huge) < huge);
    QCOMPARE(rng.below(1), 0ULL);
}

void Tst_shuffle::boundedDrawRejectsBiasedProducts()
{
    // With bound 2^63 + 1, any draw whose product's low half falls below (2^64 - bound) mod bound is
    // thrown away; find such a draw and check that the result comes from the next one.
    const std::uint64_t bound = (1ULL << 63) + 1;
    // Unsigned wrap-around makes 0 - bound equal 2^64 - bound, here 2^63 - 1. That is already less
    // than the bound, so it is the threshold itself, and about half of all draws are rejected; 200
    // seeds are ample to find one.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        SplitMix64 probe(seed);
        const std::uint64_t first = probe.next();
        const auto low = static_cast<std::uint64_t>(static_cast<unsigned __int128>(first) * bound);
        if (low >= threshold)
            continue;
        // The next draw can be rejected too, so the probe goes on until one passes, as below() has
        // to.
        std::uint64_t accepted = probe.next();
        while (static_cast<std::uint64_t>(static_cast<unsigned __int128>(accepted) * bound) < threshold)
            accepted = probe.next();
        SplitMix64 rng(seed);
        // The result is the product's high half: an accepted draw of 2^63 would give 2^62.
        QCOMPARE(rng.below(bound),
                 static_cast<std::uint64_t>((static_cast<unsigned __int128>(accepted) * bound) >> 64));
        // Equal states show that below() used exactly as many draws as the probe.
        QCOMPARE(rng.state(), probe.state());
        return;
    }
    // Without this the test would pass having checked nothing.
    QFAIL("no rejected draw found among the seeds tried");
}

void Tst_shuffle::djb2_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("expected");
    QTest::newRow("empty") << QString() << quint64(5381);
    // Each step is hash * 33 + scalar, from 5381: 177670 after a, 5863208 after b, 193485963 after
    // c.
    QTest::newRow("abc") << QStringLiteral("abc") << quint64(193485963);
    // One step per scalar, whatever its UTF-8 or UTF-16 length.
    QTest::newRow("precomposed é") << QStringLiteral("\u00E9") << quint64(5381 * 33 + 0xE9);
    // Two scalars take two steps, so this differs from the precomposed letter: the text isn't
    // normalized first.
    QTest::newRow("e + combining acute") << QStringLiteral("e\u0301")
                                         << quint64((5381 * 33 + 'e') * 33 + 0x301);
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << quint64(5381 * 33 + 0x1F600);
    // Long enough to wrap modulo 2^64; the value was computed with Python's arbitrary-precision integers.
    const QString mixed = QStringLiteral("Quiz \u2013 \u00DCn\u00EFc\u00F8d\u00E9 \U0001F1EA\U0001F1EA ");
    QTest::newRow("wraps") << mixed.repeated(4) << quint64(0xE7522F53C55323C9ULL);
}

void Tst_shuffle::djb2()
{
    QFETCH(QString, text);
    QFETCH(quint64, expected);
    QCOMPARE(SeededShuffle::djb2(text), expected);
}

QTEST_GUILESS_MAIN(Tst_shuffle)
#include "tst_shuffle.moc"
