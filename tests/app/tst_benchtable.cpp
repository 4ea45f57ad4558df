/*
 * Tests the benchmark table script from outside, running it with Python in a child process. The
 * data-driven test hands two lists of timings to the script's ratio function and compares the
 * printed figures. The other builds a temporary build tree with a shell script in place of the
 * benchmark driver, runs the script's command line, then reads back the call log and the printed
 * table.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// bench/table.py's figures beside a peer: the ratio of the medians and the median of each pair's ratio, and
// the load a row ran under. The script's own arithmetic is judged through python3 importing it.
class TestBenchTable : public QObject
{
    Q_OBJECT

    static TestSupport::ProcessResult ratios(const QString &ours, const QString &peer)
    {
        // The lists travel as Python literals in the arguments and are evaluated there. Only a
        // ValueError becomes "refused" with exit code 0; another exception ends Python with a
        // failure code, so a crash can't pass for a refusal.
        return TestSupport::runPython(QStringLiteral("import importlib.util, sys\n"
                                                     "spec = importlib.util.spec_from_file_location('table', sys.argv[1])\n"
                                                     "table = importlib.util.module_from_spec(spec)\n"
                                                     "spec.loader.exec_module(table)\n"
                                                     "try:\n"
                                                     "    print('%.3f %.3f' % table.peer_ratios(eval(sys.argv[2]), eval(sys.argv[3])))\n"
                                                     "except ValueError as e:\n"
                                                     "    print('refused')\n"),
                                      {QStringLiteral(BENCH_TABLE), ours, peer});
    }

private slots:
    void pairRatios_data()
    {
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("expected"); // ratio of medians, median of pair ratios
        QTest::newRow("steady") << "[0.2, 0.2, 0.2]" << "[0.1, 0.1, 0.1]" << "2.000 2.000";
        // The machine got busier during the row: each pair is even, the medians are not.
        QTest::newRow("load rose within the row") << "[1, 3, 3]" << "[1, 1, 3]" << "3.000 1.000";
        // The median is the mean of the middle two, (2 + 3) / 2 = 2.5, for the runs and for the
        // pair ratios 1, 2, 3, 4 alike.
        QTest::newRow("even count") << "[1, 2, 3, 4]" << "[1, 1, 1, 1]" << "2.500 2.500";
        // Medians give 1 / 4; the pairs give 0.25, 0.2 and 0.5, whose median is 0.25 too.
        QTest::newRow("faster than the peer") << "[1, 1, 1]" << "[4, 5, 2]" << "0.250 0.250";
        QTest::newRow("a run missing") << "[1, 2]" << "[1]" << "refused";
        QTest::newRow("no runs") << "[]" << "[]" << "refused";
        // Python's own division by zero is not a ValueError, so the refusal has to be raised as
        // one.
        QTest::newRow("a peer of no time") << "[1, 1]" << "[1, 0]" << "refused";
    }

    void pairRatios()
    {
        QFETCH(QString, ours);
        QFETCH(QString, peer);
        QFETCH(QString, expected);
        const auto r = ratios(ours, peer);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), expected);
    }

    // A whole row against a stand-in driver that only notes what it was asked: ours and the peer alternate,
    // and the printed row has both ratios and the load at its start and end under their headings.
    void rowWithPeer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("build/bench")));
        const QString driver = dir.filePath(QStringLiteral("build/bench/lumoret-bench"));
        const QString log = dir.filePath(QStringLiteral("calls"));
        QFile script(driver);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Appending keeps the calls of all runs in one log, in the order they were made.
        script.write("#!/bin/sh\necho \"$1\" >> '" + log.toUtf8() + "'\n");
        // Closing flushes the script, and Linux won't execute a file that is still open for
        // writing.
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

        const auto r = TestSupport::run(TestSupport::python3(),
                                        {QStringLiteral(BENCH_TABLE), QStringLiteral("--build"), dir.filePath(QStringLiteral("build")),
                                         QStringLiteral("--work"), dir.filePath(QStringLiteral("work")),
                                         QStringLiteral("--runs"), QStringLiteral("3"), QStringLiteral("startup")});
        QVERIFY2(r.exitCode == 0, r.err.constData());

        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        // Three runs give six lines. Running all of ours before the peer's would give the same
        // counts but fail here on order.
        QCOMPARE(calls.readAll(), QByteArray("startup\nstartup-minimal\n").repeated(3));

        const QList<QByteArray> lines = r.out.split('\n');
        const auto header = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("| row |"); });
        QVERIFY2(header != lines.end(), r.out.constData());
        const QStringList headings = QString::fromUtf8(*header).split(u'|');
        const auto row = std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith("| start-up"); });
        QVERIFY2(row != lines.end(), r.out.constData());
        const QStringList cells = QString::fromUtf8(*row).split(u'|');
        // Equal counts let a heading's index pick the cell beneath it.
        QCOMPARE(cells.size(), headings.size());
        // The heading must match with exactly one space on each side. A missing one gives index
        // -1, for which value() returns an empty string that fails the patterns below.
        const auto cell = [&](const QString &heading) { return cells.value(headings.indexOf(u' ' + heading + u' ')).trimmed(); };
        const QRegularExpression ratio(QStringLiteral("^\\d+\\.\\d\\dx( \\(\\d+\\.\\dx faster\\))?$"));
        QVERIFY2(ratio.match(cell(QStringLiteral("ratio of medians"))).hasMatch(), row->constData());
        QVERIFY2(ratio.match(cell(QStringLiteral("median of pair ratios"))).hasMatch(), row->constData());
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d-\\d+\\.\\d$")).match(cell(QStringLiteral("load"))).hasMatch(),
                 row->constData());
    }
};

QTEST_GUILESS_MAIN(TestBenchTable)
#include "tst_benchtable.moc"
