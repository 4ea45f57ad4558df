#include <QTest>

class Tst_safefilename : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(Tst_safefilename)
#include "tst_safefilename.moc"
