/*
 * Checks the choice of font files twice: as a pure rule on made-up path lists, and as its effect
 * on the fonts this process really sees. The rule's table passes lists to wrappedToLeaveOut and
 * compares what comes back, so it needs no font installed. The live check asks fontconfig for the
 * family's files and Qt for the font. It depends on main calling preferPlainFile before the
 * application object exists.
 */
#include "IconFontFile.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>

#include <fontconfig/fontconfig.h>

// The symbols' font is read from a plain file when one is installed beside the WOFF and WOFF2 ones, and the
// symbols still come from that family.
class TstIconFontFile : public QObject
{
    Q_OBJECT

    static QStringList familyFiles()
    {
        QStringList files;
        // The null configuration passed to FcFontList means the process's current one, so the list
        // reflects what this process can use, not what is on disk.
        FcPattern *family = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, "Material Icons", nullptr);
        FcObjectSet *fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet *fonts = FcFontList(nullptr, family, fileOnly);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8 *file = nullptr;
            // The string belongs to the font set, so it is copied into a QString before the set is
            // destroyed below.
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files.append(QString::fromUtf8(reinterpret_cast<const char *>(file)));
        }
        if (fonts)
            FcFontSetDestroy(fonts);
        FcObjectSetDestroy(fileOnly);
        FcPatternDestroy(family);
        return files;
    }

private slots:
    void leavesOutWrappedFilesOnlyBesideAPlainOne_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("leftOut");
        const QString ttf = QStringLiteral("/usr/share/fonts/truetype/m/MaterialIcons-Regular.ttf");
        const QString woff = QStringLiteral("/usr/share/fonts/woff/m/MaterialIcons-Regular.woff");
        const QString woff2 = QStringLiteral("/usr/share/fonts/woff/m/MaterialIcons-Regular.woff2");
        // The result keeps the input's order: woff2, ttf, woff gives woff2, woff.
        QTest::newRow("Debian's three") << QStringList{woff2, ttf, woff} << QStringList{woff2, woff};
        QTest::newRow("WOFF2 alone") << QStringList{woff2} << QStringList{};
        QTest::newRow("both wrapped, no plain") << QStringList{woff, woff2} << QStringList{};
        QTest::newRow("plain alone") << QStringList{ttf} << QStringList{};
        QTest::newRow("OpenType, upper case") << QStringList{QStringLiteral("/f/Icons.OTF"), QStringLiteral("/f/Icons.WOFF2")}
                                              << QStringList{QStringLiteral("/f/Icons.WOFF2")};
        // The characters * and [ would act as wildcards, so these wrapped files stay even though a
        // plain one is present.
        QTest::newRow("a path fontconfig reads as a pattern")
            << QStringList{ttf, QStringLiteral("/f/*/Icons.woff2"), QStringLiteral("/f/[a]/Icons.woff")} << QStringList{};
        QTest::newRow("no files") << QStringList{} << QStringList{};
    }
    void leavesOutWrappedFilesOnlyBesideAPlainOne()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, leftOut);
        QCOMPARE(IconFontFile::wrappedToLeaveOut(files), leftOut);
    }

    // preferPlainFile ran before the application, as at start-up.
    void symbolsComeFromThePlainFile()
    {
        const QStringList files = familyFiles();
        if (files.isEmpty())
            QSKIP("Material Icons is not installed");
        const QFont font(QStringLiteral("Material Icons"));
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Material Icons"));
        // "home", drawn from the font itself rather than a fallback.
        QVERIFY(QFontMetrics(font).inFontUcs4(0xe88a));
        // With no .ttf listed, wrapped files may be the only source of the symbols, so their
        // presence is accepted.
        if (std::none_of(files.begin(), files.end(), [](const QString &f) { return f.endsWith(QLatin1String(".ttf")); }))
            return;
        for (const QString &file : files)
            QVERIFY2(!file.endsWith(QLatin1String(".woff2")) && !file.endsWith(QLatin1String(".woff")), qPrintable(file));
    }
};

int main(int argc, char **argv)
{
    IconFontFile::preferPlainFile();
    QGuiApplication app(argc, argv);
    TstIconFontFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_iconfontfile.moc"
