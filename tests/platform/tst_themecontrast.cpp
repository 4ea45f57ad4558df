/*
 * Checks the colours the app theme picks against contrast ratios worked out in a python3 process.
 * Each test gathers (foreground, background) pairs, sends them off in one go through
 * pythonContrast and gets the ratios back in the same order, so a ratio is matched to its surface
 * by index alone. That is why the number of ratios is compared before one of them is read. Both
 * the light and the dark theme are built directly, so the theme checks do not depend on which one
 * is active.
 */
#include "AppTheme.h"
#include "TestSupport.h"

#include <QColor>
#include <QTest>

#include <algorithm>

// Text on the accent and accent-coloured text, judged by WCAG's contrast as python3 computes it from the
// published formula, not by our own arithmetic.
class TstThemeContrast : public QObject
{
    Q_OBJECT

    // Contrast ratios of each (foreground, background) pair of "#rrggbb" names, one a line.
    static QList<double> pythonContrast(const QList<std::pair<QColor, QColor>> &pairs)
    {
        // name() gives "#rrggbb" without the alpha channel, so each colour is measured as if it
        // were opaque.
        QByteArray input;
        for (const auto &[a, b] : pairs)
            input += a.name().toLatin1() + ' ' + b.name().toLatin1() + '\n';
        // The script turns each channel into linear light, weighs the three into a luminance and
        // divides the lighter by the darker, so the order within a pair does not matter. Black and
        // white give 1.05 / 0.05 = 21.0000. Ratios are printed with four decimals, and the checks
        // compare these rounded values.
        const QString script = QStringLiteral(
            "import sys\n"
            "def lum(h):\n"
            "    c = [int(h[i:i + 2], 16) / 255 for i in (1, 3, 5)]\n"
            "    c = [x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4 for x in c]\n"
            "    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]\n"
            "for line in sys.stdin:\n"
            "    a, b = line.split()\n"
            "    la, lb = sorted((lum(a), lum(b)))\n"
            "    print('%.4f' % ((lb + 0.05) / (la + 0.05)))\n");
        const auto result = TestSupport::run(TestSupport::python3(), {QStringLiteral("-c"), script}, input);
        // A failed run only warns here. The list then comes back without its ratios, and the
        // caller's size check turns that into a test failure.
        if (result.exitCode != 0)
            qWarning("%s", result.err.constData());
        QList<double> ratios;
        // The output ends with a newline, so split leaves an empty last piece; read as a number it
        // would add a false ratio of 0.
        for (const QByteArray &line : result.out.split('\n'))
            if (!line.isEmpty())
                ratios.append(line.toDouble());
        return ratios;
    }

    static void colourRows()
    {
        // Both slots that use these rows share one set of colours. #777777 and #767676 lie on
        // either side of 4.5:1 against white, at about 4.48 and 4.54.
        QTest::addColumn<QColor>("colour");
        for (const char *name : {"#ffe600", "#ffcc00", "#34c759", "#00c7be", "#32ade6", "#ff9500", "#007aff",
                                 "#ff3b30", "#ff2d55", "#af52de", "#5856d6", "#a2845e", "#8e8e93", "#777777",
                                 "#767676", "#ffffff", "#000000", "#1a1a1a", "#f2f2f7"})
            QTest::newRow(name) << QColor(QString::fromLatin1(name));
    }

private slots:
    // Black or white, whichever python finds the higher contrast, and at least 4.5:1.
    void textOnAFill_data() { colourRows(); }
    void textOnAFill()
    {
        QFETCH(QColor, colour);
        const QColor text = AppTheme::textOn(colour);
        QVERIFY(text == QColor(Qt::black) || text == QColor(Qt::white));
        // The order of the pairs sets the meaning of the indexes below: 0 is black, 1 is white.
        const QList<double> ratios = pythonContrast({{colour, QColor(Qt::black)}, {colour, QColor(Qt::white)}});
        QCOMPARE(ratios.size(), 2);
        const double chosen = text == QColor(Qt::black) ? ratios.at(0) : ratios.at(1);
        // chosen is one of the two ratios, so this holds only for the larger one; on a tie either
        // colour passes.
        QVERIFY2(chosen >= std::max(ratios.at(0), ratios.at(1)), qPrintable(text.name()));
        // The better of black and white reaches at least the square root of 21, about 4.58, on any
        // opaque colour, so this limit can be met for every row.
        QVERIFY2(chosen >= 4.5, qPrintable(QString::number(chosen)));
    }

    // An accent used as text reads at 4.5:1 on every surface of both themes (a focus ring at 3:1), and one
    // that already does is left as it is.
    void tintReadsOnEverySurface_data() { colourRows(); }
    void tintReadsOnEverySurface()
    {
        QFETCH(QColor, colour);
        for (const bool dark : {false, true}) {
            const ThemeColors theme(dark);
            // The theme's surfaces and the style's own window and dialog colours.
            const QList<QColor> surfaces{theme.pageBackground, theme.libraryBackground, theme.sectionBackground,
                                         theme.formSectionBackground, theme.groupBackground, theme.barBackground,
                                         theme.background, QColor(dark ? 0x303030 : 0xfafafa),
                                         QColor(dark ? 0x424242 : 0xffffff)};
            // The untouched colour is measured first, to know later whether it needed changing at
            // all.
            QList<std::pair<QColor, QColor>> asGiven;
            for (const QColor &surface : surfaces)
                asGiven.append({colour, surface});
            const QList<double> given = pythonContrast(asGiven);
            QCOMPARE(given.size(), surfaces.size());
            // Each minimum asks for its own tint, since a colour good enough for a ring may still
            // be too weak for text.
            for (const double minimum : {4.5, 3.0}) {
                // Only the colour, the theme and the minimum go in; the one tint that comes back
                // has to work on all nine surfaces.
                const QColor tint = AppTheme::readableTint(colour, dark, minimum);
                QList<std::pair<QColor, QColor>> asShown;
                for (const QColor &surface : surfaces)
                    asShown.append({tint, surface});
                const QList<double> shown = pythonContrast(asShown);
                QCOMPARE(shown.size(), surfaces.size());
                for (qsizetype i = 0; i < surfaces.size(); ++i)
                    QVERIFY2(shown.at(i) >= minimum, qPrintable(QStringLiteral("%1 on %2: %3 (dark %4, wanted %5)")
                                                                .arg(tint.name(), surfaces.at(i).name())
                                                                .arg(shown.at(i))
                                                                .arg(dark)
                                                                .arg(minimum)));
                // The worst surface decides. A colour whose lowest ratio is 3.2 must come back
                // unchanged for 3.0, while for 4.5 this check does not apply to it.
                if (*std::min_element(given.begin(), given.end()) >= minimum)
                    QCOMPARE(tint.name(), colour.name());
            }
        }
    }

    // The status colours and the secondary label read as text on every surface of their theme, and white reads on
    // every answer tile.
    void statusColoursRead_data()
    {
        // A row holds one text colour and all the surfaces it can stand on, so a single python3
        // run covers the row.
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QList<QColor>>("behind");
        for (const bool dark : {false, true}) {
            const ThemeColors theme(dark);
            const QList<QColor> surfaces{theme.pageBackground, theme.libraryBackground, theme.sectionBackground,
                                         theme.formSectionBackground, theme.groupBackground, theme.barBackground,
                                         theme.background};
            // Row names carry the theme, because the same labels are added once for light and once
            // for dark.
            const char *themeName = dark ? "dark" : "light";
            QTest::addRow("%s correct", themeName) << theme.correct << surfaces;
            QTest::addRow("%s incorrect", themeName) << theme.incorrect << surfaces;
            QTest::addRow("%s warning", themeName) << theme.warning << surfaces;
            QTest::addRow("%s error", themeName) << theme.error << surfaces;
            // Also on the style's own window and dialog colours, where hints and placeholders show too.
            QTest::addRow("%s secondary label", themeName)
                << theme.secondaryLabel
                << surfaces + QList<QColor>{dark ? QColor(0x303030) : QColor(0xfafafa), dark ? QColor(0x424242) : QColor(Qt::white)};
        }
        // The tiles are read by property name, which the compiler does not check: a renamed
        // property has to be renamed in this list too.
        QList<QColor> tiles;
        for (const char *tile : {"tileRed", "tileBlue", "tileOrange", "tileGreen"})
            tiles << AppTheme::shared().property(tile).value<QColor>();
        QTest::newRow("white on the tiles") << QColor(Qt::white) << tiles;
    }
    void statusColoursRead()
    {
        QFETCH(QColor, text);
        QFETCH(QList<QColor>, behind);
        // The pairs keep the order of the surfaces, so index i below names the surface that
        // failed.
        QList<std::pair<QColor, QColor>> pairs;
        for (const QColor &surface : behind)
            pairs.append({text, surface});
        const QList<double> ratios = pythonContrast(pairs);
        QCOMPARE(ratios.size(), behind.size());
        for (qsizetype i = 0; i < behind.size(); ++i)
            QVERIFY2(ratios.at(i) >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                     .arg(text.name(), behind.at(i).name()).arg(ratios.at(i))));
    }
};

// QColor needs no GUI application, so the plain core one is enough.
QTEST_GUILESS_MAIN(TstThemeContrast)
#include "tst_themecontrast.moc"
