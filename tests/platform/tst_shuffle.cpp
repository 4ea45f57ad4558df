#include <QTest>

class Tst_shuffle : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(Tst_shuffle)
#include "tst_shuffle.moc"
