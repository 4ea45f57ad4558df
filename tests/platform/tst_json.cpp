#include <QTest>

class Tst_json : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(Tst_json)
#include "tst_json.moc"
