#include "Diagnostics.h"

#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// What printLines wrote to standard output.
QByteArray printedBy(const QStringList &lines)
{
    QTemporaryFile file;
    if (!file.open())
        return "cannot open a temporary file";
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    Diagnostics::printLines(Diagnostics::app(), lines);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

class Tst_diagnostics : public QObject
{
    Q_OBJECT
private slots:
    // The lines are encoded into one buffer; the bytes must be each line's toUtf8() and a newline, for
    // text that is not well-formed UTF-16 too.
    void printLinesWritesEachLineAsUtf8_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("plain") << QStringList{QStringLiteral("Library: 2 files"), QString(), QStringLiteral("x")};
        QTest::newRow("non-ASCII") << QStringList{QStringLiteral("Z\u00fcrich \u20ac \U0001F600"), QStringLiteral("\uffff\ufffd")};
        QTest::newRow("nul character") << QStringList{QString(QChar(0)) + QStringLiteral("after")};
        QTest::newRow("lone surrogates")
            << QStringList{QString(QChar(0xd800)), QString(QChar(0xdc00)) + QStringLiteral("a"),
                           QStringLiteral("a") + QChar(0xd83d), QString(QChar(0xd83d)) + QChar(0xd83d) + QChar(0xde00)};
        QStringList many;
        for (int i = 0; i < 500; ++i)
            many.append(QStringLiteral("line %1 \u00e9").arg(i).repeated(i % 7));
        QTest::newRow("many") << many;
    }

    void printLinesWritesEachLineAsUtf8()
    {
        QFETCH(QStringList, lines);
        // Shown only where a rule turns the subject on.
        QLoggingCategory::setFilterRules(QStringLiteral("lumoret.app.info=true"));
        QByteArray expected;
        for (const QString &line : lines)
            expected += line.toUtf8() + '\n';
        QCOMPARE(printedBy(lines), expected);
    }
};

QTEST_GUILESS_MAIN(Tst_diagnostics)
#include "tst_diagnostics.moc"
