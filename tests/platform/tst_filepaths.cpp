#include "FilePaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class Tst_filepaths : public QObject
{
    Q_OBJECT

private slots:
    void cleanAbsolute_data();
    void cleanAbsolute();
};

void Tst_filepaths::cleanAbsolute_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");     // "<cwd>": none given, the current folder is used
    QTest::addColumn<QString>("expected"); // "<cwd>" stands for the current folder

    QTest::newRow("clean already") << "/a/b" << "" << "/a/b";
    QTest::newRow("dot and dot-dot") << "/a/./b/../c" << "" << "/a/c";
    QTest::newRow("doubled and trailing slashes") << "//a//b///" << "" << "/a/b";
    QTest::newRow("above the root") << "/../a" << "" << "/a";
    QTest::newRow("only above the root") << "/a/../.." << "" << "/";
    QTest::newRow("root") << "/" << "" << "/";
    QTest::newRow("relative: current folder") << "x/../y.lumoret" << "" << "<cwd>/y.lumoret";
    QTest::newRow("relative: base") << "../y.lumoret" << "/home/me/quizzes" << "/home/me/y.lumoret";
    QTest::newRow("absolute ignores base") << "/q/./z" << "/home/me" << "/q/z";
    QTest::newRow("empty stays empty") << "" << "/home/me" << "";
    QTest::newRow("spaces and dots in names") << "/a/ b /..c/c.." << "" << "/a/ b /..c/c..";
}

// One form for keys and comparisons: resolved as text only.
void Tst_filepaths::cleanAbsolute()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    expected.replace(QStringLiteral("<cwd>"), QDir::currentPath());
    QCOMPARE(FilePaths::cleanAbsolute(path, base), expected);
}

QTEST_GUILESS_MAIN(Tst_filepaths)
#include "tst_filepaths.moc"
