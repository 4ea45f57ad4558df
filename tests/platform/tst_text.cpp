#include <QTest>

class Tst_text : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(Tst_text)
#include "tst_text.moc"
