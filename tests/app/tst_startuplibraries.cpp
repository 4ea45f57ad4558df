#include "TestSupport.h"

#include <QTest>

// The program starts without Qt Multimedia and Qt TextToSpeech (and the gstreamer and pulse libraries
// they pull): they come with the media plugin when a clip, the microphone or speech is first used.
class Tst_startuplibraries : public QObject
{
    Q_OBJECT

private slots:
    void programsLeaveMediaToThePlugin_data();
    void programsLeaveMediaToThePlugin();

private:
    static QStringList needed(const QString &file)
    {
        const TestSupport::ProcessResult r =
            TestSupport::run(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
        if (r.exitCode != 0)
            return {QStringLiteral("readelf failed: ") + QString::fromLocal8Bit(r.err)};
        QStringList libraries;
        for (const QByteArray &line : r.out.split('\n')) {
            const qsizetype open = line.indexOf("Shared library: [");
            if (open >= 0)
                libraries << QString::fromUtf8(line.mid(open + 17).chopped(1));
        }
        return libraries;
    }
};

void Tst_startuplibraries::programsLeaveMediaToThePlugin_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("media");

    QTest::newRow("lumoret") << LUMORET_BINARY << false;
    QTest::newRow("lumoret-bench") << LUMORET_BENCH << false;
    QTest::newRow("lumoret-bench-gui") << LUMORET_BENCH_GUI << false;
    // The test reads the right section: the plugin does need both.
    QTest::newRow("media plugin") << LUMORET_MEDIA_PLUGIN << true;
}

void Tst_startuplibraries::programsLeaveMediaToThePlugin()
{
    QFETCH(QString, file);
    QFETCH(bool, media);

    const QStringList libraries = needed(file);
    QVERIFY2(!libraries.isEmpty() && !libraries.first().startsWith(QLatin1String("readelf")),
             qPrintable(libraries.join(u' ')));
    for (const QString &library :
         {QStringLiteral("libQt6Multimedia.so.6"), QStringLiteral("libQt6TextToSpeech.so.6")}) {
        QVERIFY2(libraries.contains(library) == media,
                 qPrintable(library + QStringLiteral(" in ") + libraries.join(u' ')));
    }
}

QTEST_GUILESS_MAIN(Tst_startuplibraries)
#include "tst_startuplibraries.moc"
