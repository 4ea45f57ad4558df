/*
 * Exercises Result and Failure, first at compile time through static_asserts and then in Qt Test
 * slots. Two enums with the same numbers, Disk::Code and Parser::Code, stand for separate
 * subsystems, so a check that compared numbers alone would be caught. The slots follow a failure
 * from where it is made, through functions with other result types, to a caller that asks for its
 * code. They share no state, so their order doesn't matter.
 */
#include "Result.h"

#include "TestSupport.h"

#include <QTest>

#include <concepts>
#include <memory>

// Two subsystems that number their codes alike, as every subsystem starts at 1.
namespace Disk {
enum class Code { Missing = 1, Full = 2 };
// Sits in the enum's own namespace, so a template given the enum can find it by argument-dependent
// lookup. The returned text is what sets Missing (1) apart from Parser::Code::Empty (1).
constexpr const char *failureDomain(Code) { return "Disk"; }
} // namespace Disk
namespace Parser {
enum class Code { Empty = 1, NotANumber = 2 };
constexpr const char *failureDomain(Code) { return "Parser"; }
} // namespace Parser
// Registered, but its values turn into ints by themselves: not a code.
enum LooseCode { LooseOne = 1 };
constexpr const char *failureDomain(LooseCode) { return "Loose"; }

// True when failure.is(code) compiles for C. A type has to be turned away in the declaration of
// is(), as an error inside its body would stop the build instead of making this false.
template <typename C>
concept AskableCode = requires(const Failure &failure, C code) { failure.is(code); };
static_assert(AskableCode<Disk::Code>);
// LooseCode has a failureDomain just like the real codes, so having one is not enough to be
// accepted.
static_assert(!AskableCode<int> && !AskableCode<LooseCode>);
// A bare number names no domain, so it can be neither compared with a FailureCode nor turned into
// one.
static_assert(!std::equality_comparable_with<FailureCode, int>);
static_assert(!std::is_constructible_v<FailureCode, int>);

class Tst_result : public QObject
{
    Q_OBJECT
private slots:
    void valueOrFailure();
    void codesOfTwoDomainsNeverMatch_data();
    void codesOfTwoDomainsNeverMatch();
    void failurePassesOnWithItsDomain_data();
    void failurePassesOnWithItsDomain();
    void voidResult();
};

void Tst_result::valueOrFailure()
{
    // A QString value and a failure's message must not be mistaken for each other.
    const Result<QString> good = QStringLiteral("Paris");
    QVERIFY(good.ok());
    QCOMPARE(*good, QStringLiteral("Paris"));
    QCOMPARE(good->size(), 5);
    // Asking a success for a code is allowed and answers false, so callers needn't check ok()
    // first.
    QVERIFY(!good.is(Disk::Code::Full));

    const Result<QString> bad = Failure{QStringLiteral("The file is damaged."), Disk::Code::Full};
    QVERIFY(!bad);
    QCOMPARE(bad.error(), QStringLiteral("The file is damaged."));
    QCOMPARE(bad.code(), Disk::Code::Full);
    QVERIFY(bad.is(Disk::Code::Full));
    QVERIFY(Result<QString>(Failure{QStringLiteral("No code.")}).code().isNone());

    // Move-only values come out whole.
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(42);
    // A unique_ptr can't be copied, so value() is called on an rvalue to let the pointer move out.
    const std::unique_ptr<int> taken = std::move(owned).value();
    QCOMPARE(*taken, 42);
}

// A check two layers up can only match a code of the domain it names, whatever the numbers.
void Tst_result::codesOfTwoDomainsNeverMatch_data()
{
    QTest::addColumn<FailureCode>("failed");
    QTest::addColumn<FailureCode>("asked");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same code") << FailureCode(Disk::Code::Missing) << FailureCode(Disk::Code::Missing) << true;
    // Both codes are 1, so only the domain can make this false.
    QTest::newRow("1 of another domain") << FailureCode(Disk::Code::Missing) << FailureCode(Parser::Code::Empty) << false;
    QTest::newRow("2 of another domain") << FailureCode(Parser::Code::NotANumber) << FailureCode(Disk::Code::Full) << false;
    QTest::newRow("another code") << FailureCode(Disk::Code::Missing) << FailureCode(Disk::Code::Full) << false;
    QTest::newRow("no code") << FailureCode() << FailureCode(Disk::Code::Missing) << false;
    // Two absent codes are equal to each other, while an absent code equals no real one.
    QTest::newRow("both without") << FailureCode() << FailureCode() << true;
}

void Tst_result::codesOfTwoDomainsNeverMatch()
{
    QFETCH(FailureCode, failed);
    QFETCH(FailureCode, asked);
    QFETCH(bool, matches);
    const Result<int> result = Failure{QStringLiteral("It failed."), failed};
    // Compared in both orders, so equality can't depend on which side the code stands.
    QCOMPARE(result.code() == asked, matches);
    QCOMPARE(asked == result.code(), matches);
    // Asked in one domain, a code of another is nothing there.
    const std::optional<Disk::Code> disk = failed.as<Disk::Code>();
    // Wrapping domain() in a QByteArray compares the text; two char pointers would be compared by
    // address.
    QCOMPARE(disk.has_value(), QByteArray(failed.domain()) == "Disk");
    if (disk)
        QVERIFY(result.is(*disk));
    // For Parser's NotANumber (2) the first line must be false, though Full is 2 as well, and the
    // second true.
    QCOMPARE(result.is(Disk::Code::Full), failed == FailureCode(Disk::Code::Full));
    QCOMPARE(result.is(Parser::Code::NotANumber), failed == FailureCode(Parser::Code::NotANumber));
}

// The parser's failure passes up through layers that don't know it unchanged: the layer above still finds
// the parser's code, and the disk's code of the same number is not it.
void Tst_result::failurePassesOnWithItsDomain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("layers");
    QTest::addColumn<FailureCode>("code");
    QTest::newRow("straight from the parser") << "four" << 0 << FailureCode(Parser::Code::NotANumber);
    QTest::newRow("passed up once") << "four" << 1 << FailureCode(Parser::Code::NotANumber);
    QTest::newRow("passed up twice") << "four" << 2 << FailureCode(Parser::Code::NotANumber);
    QTest::newRow("empty, passed up twice") << "" << 2 << FailureCode(Parser::Code::Empty);
}

void Tst_result::failurePassesOnWithItsDomain()
{
    QFETCH(QString, text);
    QFETCH(int, layers);
    QFETCH(FailureCode, code);
    const auto parse = [](const QString &text) -> Result<int> {
        if (text.isEmpty())
            return Failure{QStringLiteral("There is no number."), Parser::Code::Empty};
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok)
            return Failure{QStringLiteral("\u201c%1\u201d is not a number.").arg(text), Parser::Code::NotANumber};
        return n;
    };
    const auto doubled = [&](const QString &text) -> Result<QList<int>> {
        const auto n = parse(text);
        // The value types differ between layers, so the Failure is taken out and wrapped in the
        // new Result.
        if (!n)
            return n.failure();
        return QList<int>{*n, *n};
    };
    const auto summed = [&](const QString &text) -> Result<int> {
        const auto pair = doubled(text);
        if (!pair)
            return pair.failure();
        return pair->at(0) + pair->at(1);
    };
    // 4 becomes the list {4, 4} and then 8, so the layers also pass a success on.
    QCOMPARE(*summed(QStringLiteral("4")), 8);

    // Every row's text fails to parse, so there is a failure to take at whichever layer is picked.
    const Failure failed = layers == 0 ? parse(text).failure()
                           : layers == 1 ? doubled(text).failure()
                                         : summed(text).failure();
    QCOMPARE(failed, parse(text).failure());
    QCOMPARE(failed.code, code);
    QCOMPARE(failed.code.as<Parser::Code>(), code.as<Parser::Code>());
    QCOMPARE(failed.code.as<Disk::Code>(), std::nullopt);
    QVERIFY(!failed.is(Disk::Code::Missing) && !failed.is(Disk::Code::Full));
}

void Tst_result::voidResult()
{
    const auto save = [](bool works) -> Result<void> {
        if (!works)
            return Failure{QStringLiteral("Couldn't save."), Disk::Code::Full};
        // With no value to carry, empty braces mean success.
        return {};
    };
    QVERIFY(save(true).ok());
    QVERIFY(!save(true).is(Disk::Code::Full));
    const Result<void> failed = save(false);
    QVERIFY(!failed);
    QCOMPARE(failed.error(), QStringLiteral("Couldn't save."));
    QCOMPARE(failed.code(), Disk::Code::Full);
    QVERIFY(!failed.is(Parser::Code::NotANumber));
}

QTEST_GUILESS_MAIN(Tst_result)
#include "tst_result.moc"
