#include "Symbols.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>

// Every screen draws its icons from one table: a name must give a glyph the icon font really has, or
// the screen shows a blank square.
class Tst_symbols : public QObject
{
    Q_OBJECT
private slots:
    void everyGlyphIsInTheIconFont()
    {
        if (!QFontDatabase::families().contains(QStringLiteral("Material Icons")))
            QSKIP("the Material Icons font is not installed");
        QFont font(QStringLiteral("Material Icons"));
        font.setStyleStrategy(QFont::NoFontMerging);
        const QFontMetrics metrics(font);
        const QStringList names = Symbols::names();
        QVERIFY(names.size() > 40);
        for (const QString &name : names) {
            const QString glyph = Symbols::glyph(name);
            QCOMPARE(glyph.size(), 1);
            QVERIFY2(metrics.inFont(glyph.at(0)), qPrintable(name));
        }
    }

    void namesFromEveryScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("maker") << "paperclip" << QStringLiteral("\ue226");
        QTest::newRow("assistant") << "doc.on.clipboard" << QStringLiteral("\ue14f");
        QTest::newRow("player") << "gamecontroller.fill" << QStringLiteral("\uea28");
        QTest::newRow("shell") << "house" << QStringLiteral("\ue88a");
        QTest::newRow("converter") << "books.vertical" << QStringLiteral("\ue02f");
        QTest::newRow("content tab") << "questionmark.text.page.fill" << QStringLiteral("\uf04c");
        QTest::newRow("content search") << "magnifyingglass" << QStringLiteral("\ue8b6");
        // Three dots in a row, as the symbol's name says, on every screen alike.
        QTest::newRow("ellipsis") << "ellipsis" << QStringLiteral("\ue5d3");
        QTest::newRow("unknown") << "no.such.symbol" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void namesFromEveryScreen()
    {
        QFETCH(QString, name);
        QFETCH(QString, glyph);
        QCOMPARE(Symbols::glyph(name), glyph);
    }
};

QTEST_MAIN(Tst_symbols)
#include "tst_symbols.moc"
