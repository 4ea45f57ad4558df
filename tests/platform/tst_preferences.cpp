#include <QTest>

class Tst_preferences : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(Tst_preferences)
#include "tst_preferences.moc"
