#include <QTest>

class Tst_unzip : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(Tst_unzip)
#include "tst_unzip.moc"
