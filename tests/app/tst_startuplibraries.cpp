#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The program starts without Qt Multimedia and Qt TextToSpeech (and the gstreamer and pulse libraries
// they pull): they come with the media plugin when a clip, the microphone or speech is first used.
class Tst_startuplibraries : public QObject
{
    Q_OBJECT

private slots:
    void programsLeaveMediaToThePlugin_data();
    void programsLeaveMediaToThePlugin();
    void benchFileOperationsLoadWhatTheyUse_data();
    void benchFileOperationsLoadWhatTheyUse();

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

// A file row of the benchmarks times the whole process, so the driver's own start is in it: each operation
// must load no library it never calls (read from the dynamic loader's own report of the files it opens).
void Tst_startuplibraries::benchFileOperationsLoadWhatTheyUse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output"); // a line the operation prints among the diagnostics
    QTest::addColumn<QStringList>("unused");

    const QStringList gui{QStringLiteral("libQt6Gui.so"), QStringLiteral("libQt6DBus.so"), QStringLiteral("libQt6Quick.so"),
                          QStringLiteral("libQt6Multimedia.so")};
    const QStringList peers{QStringLiteral("libsodium.so")};
    // The platform's file work links Qt Core alone: no QML engine, no network.
    const QStringList qmlAndNetwork{QStringLiteral("libQt6Qml.so"), QStringLiteral("libQt6Network.so")};
    QTest::newRow("prefs") << QStringList{QStringLiteral("prefs"), QStringLiteral("3")} << QStringLiteral("keys: 3\n")
                           << gui + peers + qmlAndNetwork
                                  + QStringList{QStringLiteral("libsqlite3.so"), QStringLiteral("libxml2.so"),
                                                QStringLiteral("libsimdjson.so")};
    QTest::newRow("convert") << QStringList{QStringLiteral("convert"), QStringLiteral("quiz.lumoret"), QStringLiteral("out.csv")}
                             << QStringLiteral("questions: 1\n") << gui + peers + qmlAndNetwork;
    QTest::newRow("resave") << QStringList{QStringLiteral("resave"), QStringLiteral("quiz.lumoret"), QStringLiteral("saved")}
                            << QString()
                            << gui + peers + qmlAndNetwork + QStringList{QStringLiteral("libsqlite3.so"), QStringLiteral("libxml2.so")};
    // The library's view model draws cards and reports to the subsystems, but opens no window and no peer.
    QTest::newRow("scan") << QStringList{QStringLiteral("scan"), QStringLiteral("library")}
                          << QStringLiteral("files: 1\nfolders: 0\n")
                          << peers + QStringList{QStringLiteral("libQt6Quick.so"), QStringLiteral("libQt6Multimedia.so")};
    QTest::newRow("load") << QStringList{QStringLiteral("load"), QStringLiteral("quiz.lumoret")}
                          << QStringLiteral("questions: 1\n")
                          << peers + QStringList{QStringLiteral("libQt6Quick.so"), QStringLiteral("libQt6Multimedia.so")};
}

void Tst_startuplibraries::benchFileOperationsLoadWhatTheyUse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(QStringList, unused);
#ifdef LUMORET_SHARED_LIBS
    // Each shared subsystem library brings every library it links; the shipped programs link them statically.
    QSKIP("The subsystem libraries are shared in this build.");
#endif

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray quiz = R"({"title": "Sums", "questions": {"What is 2 + 2?": {"type": ["2choice"],
        "prompts": ["What is 2 + 2?"], "checkanswers": ["4"], "wronganswers": ["3", "5", "22"]}}})";
    QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("quiz.lumoret")), quiz));
    QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("library/Sums.lumoret")), quiz));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("saved")));

    QProcess bench;
    bench.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    bench.setProcessEnvironment(environment);
    bench.start(QStringLiteral(LUMORET_BENCH), args);
    QVERIFY(bench.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(bench.readAllStandardError());
    const QString out = QString::fromUtf8(bench.readAllStandardOutput());
    QVERIFY2(bench.exitStatus() == QProcess::NormalExit && bench.exitCode() == 0, qPrintable(out + err));
    QVERIFY2(out.contains(output), qPrintable(out));

    QStringList loaded;
    static const QRegularExpression file(QStringLiteral(R"(file=(\S+) \[)"));
    for (auto match = file.globalMatch(err); match.hasNext();)
        loaded << QFileInfo(match.next().captured(1)).fileName();
    QVERIFY2(loaded.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(err.left(2000)));
    for (const QString &library : unused) {
        const bool found = std::any_of(loaded.cbegin(), loaded.cend(),
                                       [&library](const QString &name) { return name.startsWith(library); });
        QVERIFY2(!found, qPrintable(library + QStringLiteral(" loaded: ") + loaded.join(u' ')));
    }
}

QTEST_GUILESS_MAIN(Tst_startuplibraries)
#include "tst_startuplibraries.moc"
