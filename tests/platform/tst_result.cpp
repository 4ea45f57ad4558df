#include "Result.h"

#include <QTest>

#include <memory>

class Tst_result : public QObject
{
    Q_OBJECT
private slots:
    void valueOrFailure();
    void failurePassesOnWithItsCode();
    void voidResult();
};

void Tst_result::valueOrFailure()
{
    // A QString value and a failure's message must not be mistaken for each other.
    const Result<QString> good = QStringLiteral("Paris");
    QVERIFY(good.ok());
    QCOMPARE(*good, QStringLiteral("Paris"));
    QCOMPARE(good->size(), 5);

    const Result<QString> bad = Failure{QStringLiteral("The file is damaged."), 7};
    QVERIFY(!bad);
    QCOMPARE(bad.error(), QStringLiteral("The file is damaged."));
    QCOMPARE(bad.code(), 7);
    QCOMPARE(Result<QString>(Failure{QStringLiteral("No code.")}).code(), 0);

    // Move-only values come out whole.
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(42);
    const std::unique_ptr<int> taken = std::move(owned).value();
    QCOMPARE(*taken, 42);
}

void Tst_result::failurePassesOnWithItsCode()
{
    const auto parse = [](const QString &text) -> Result<int> {
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok)
            return Failure{QStringLiteral("\u201c%1\u201d is not a number.").arg(text), 3};
        return n;
    };
    const auto doubled = [&](const QString &text) -> Result<QList<int>> {
        const auto n = parse(text);
        if (!n)
            return n.failure();
        return QList<int>{*n, *n};
    };
    QCOMPARE(*doubled(QStringLiteral("4")), QList<int>({4, 4}));
    const auto failed = doubled(QStringLiteral("four"));
    QCOMPARE(failed.failure(), (Failure{QStringLiteral("\u201cfour\u201d is not a number."), 3}));
}

void Tst_result::voidResult()
{
    const auto save = [](bool works) -> Result<void> {
        if (!works)
            return Failure{QStringLiteral("Couldn't save."), 2};
        return {};
    };
    QVERIFY(save(true).ok());
    const Result<void> failed = save(false);
    QVERIFY(!failed);
    QCOMPARE(failed.error(), QStringLiteral("Couldn't save."));
    QCOMPARE(failed.code(), 2);
}

QTEST_GUILESS_MAIN(Tst_result)
#include "tst_result.moc"
