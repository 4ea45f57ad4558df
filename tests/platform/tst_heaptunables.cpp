#include "HeapTunables.h"

#include <QTest>

#include <cstdlib>

class TestHeapTunables : public QObject
{
    Q_OBJECT

private slots:
    // The huge-page tunable joins whatever the user set; a value of their own for it wins.
    void addsHugePages_data()
    {
        QTest::addColumn<QByteArray>("current"); // "-": unset
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("unset") << QByteArray("-") << QByteArray("glibc.malloc.hugetlb=1");
        QTest::newRow("empty") << QByteArray("") << QByteArray("glibc.malloc.hugetlb=1");
        QTest::newRow("another") << QByteArray("glibc.malloc.arena_max=2")
                                 << QByteArray("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1");
        QTest::newRow("the user's own, last") << QByteArray("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0")
                                              << QByteArray("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0");
        QTest::newRow("the user's own, first") << QByteArray("glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2")
                                               << QByteArray("glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2");
        // Only a whole name counts: a longer one that starts the same is another tunable.
        QTest::newRow("a longer name") << QByteArray("xglibc.malloc.hugetlb=0")
                                       << QByteArray("xglibc.malloc.hugetlb=0:glibc.malloc.hugetlb=1");
    }

    void addsHugePages()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, expected);
        const char *value = current == "-" ? nullptr : current.constData();
        QCOMPARE(QByteArray(HeapTunables::withHugePages(value).data), expected);

        // The program started so hands its children what the user had.
        if (value)
            qputenv(HeapTunables::Variable, current);
        else
            qunsetenv(HeapTunables::Variable);
        QVERIFY(HeapTunables::addForNextProgram());
        QCOMPARE(qgetenv(HeapTunables::Variable), expected);
        HeapTunables::restoreForChildren();
        QCOMPARE(qEnvironmentVariableIsSet(HeapTunables::Variable), value != nullptr);
        QCOMPARE(qgetenv(HeapTunables::Variable), value ? current : QByteArray());
        QVERIFY(!qEnvironmentVariableIsSet(HeapTunables::Saved));
    }
};

QTEST_GUILESS_MAIN(TestHeapTunables)
#include "tst_heaptunables.moc"
