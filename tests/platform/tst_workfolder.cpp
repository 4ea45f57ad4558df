#include <QTest>

class Tst_workfolder : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(Tst_workfolder)
#include "tst_workfolder.moc"
