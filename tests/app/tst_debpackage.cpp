/*
 * Builds the package once, then inspects that single file from several sides. The set-up runs
 * cpack into a temporary directory and keeps the path of the .deb and the text of its control
 * data. The later tests read these two and never rebuild. Relations are checked in the saved text,
 * while the other checks hand the .deb to dpkg-deb or lintian again. The last test unpacks it and
 * runs the program from there, so nothing is installed on the system.
 */
#include "AppProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The Debian package `make deb` makes, built with cpack from this build and judged by dpkg-deb and lintian:
// what it needs and what it only recommends, its files, and the program started from an unpacked copy.
class TestDebPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_deb;
    QString m_control;

    // The package names of a relation field ("libc6 (>= 2.34), a | b"), alternatives included.
    QStringList packagesOf(const QString &field) const
    {
        QString value;
        bool inField = false;
        for (const QString &line : m_control.split(u'\n')) {
            // The colon is part of the match and the line must begin with the name, so asking for
            // "Depends" does not pick up "Pre-Depends:".
            if (line.startsWith(field + u':')) {
                value = line.mid(field.size() + 1);
                inField = true;
            } else if (inField && line.startsWith(u' ')) {
                // A line starting with a space continues the field above it. The space is kept
                // here and trimmed from each relation below.
                value += line;
            } else {
                // Without this reset, the continuation lines of a later field, such as a long
                // description, would be added to the value.
                inField = false;
            }
        }
        QStringList names;
        static const QRegularExpression separator(QStringLiteral("[,|]"));
        // For "libc6 (>= 2.34), a | b" the pieces are "libc6 (>= 2.34)", " a " and " b". Trimming
        // and cutting at the first space leaves libc6, a and b; the cut at ':' turns a name like
        // "python3:any" into "python3". An absent field gives an empty list.
        for (const QString &relation : value.split(separator, Qt::SkipEmptyParts))
            names.append(relation.trimmed().section(u' ', 0, 0).section(u':', 0, 0));
        return names;
    }

    static TestSupport::ProcessResult dpkgDeb(const QStringList &args)
    {
        return TestSupport::run(QStringLiteral("/usr/bin/dpkg-deb"), args);
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole test, so no later function runs with an empty
        // m_deb.
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/dpkg-deb")))
            QSKIP("dpkg-deb is not installed (scripts/install-deps)");
        QVERIFY(m_dir.isValid());
        // -B sends the result to the temporary directory, so the listing below sees only what this
        // run made.
        const auto made = TestSupport::run(QStringLiteral(LUMORET_CPACK),
                                           {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                            QStringLiteral(LUMORET_BUILD_DIR "/CPackConfig.cmake"),
                                            QStringLiteral("-B"), m_dir.path()},
                                           {}, 600000);
        QVERIFY2(made.exitCode == 0, QByteArray(made.out + made.err).constData());
        const QStringList debs = QDir(m_dir.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        m_deb = m_dir.filePath(debs.first());
        // With no field names given, dpkg-deb prints the whole control data, so one call serves
        // every relation row.
        const auto info = dpkgDeb({QStringLiteral("--field"), m_deb});
        QVERIFY2(info.exitCode == 0, info.err.constData());
        m_control = QString::fromUtf8(info.out);
    }

    // The optional parts are recommended, so a plain install can leave them out; the program says on
    // screen when one is missing.
    void needsOrRecommends_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("field");
        QTest::newRow("C library (linked)") << "libc6" << "Depends";
        QTest::newRow("Qt Quick (linked)") << "libqt6quick6" << "Depends";
        QTest::newRow("a QML module") << "qml6-module-qtquick-controls" << "Depends";
        QTest::newRow("Qt Multimedia (media plugin)") << "libqt6multimedia6" << "Depends";
        QTest::newRow("speech model") << "pocketsphinx-en-us" << "Recommends";
        QTest::newRow("web engine QML module") << "qml6-module-qtwebengine" << "Recommends";
        QTest::newRow("web engine (plugin's library)") << "libqt6webenginequick6" << "Recommends";
        QTest::newRow("Wayland platform") << "qt6-wayland" << "Recommends";
    }

    void needsOrRecommends()
    {
        QFETCH(QString, package);
        QFETCH(QString, field);
        // Each row is checked both ways: a recommended package must also be absent from Depends,
        // or a plain install could not leave it out.
        const QString other = field == u"Depends" ? QStringLiteral("Recommends") : QStringLiteral("Depends");
        QVERIFY2(packagesOf(field).contains(package), qPrintable(m_control));
        QVERIFY2(!packagesOf(other).contains(package), qPrintable(m_control));
    }

    void filesInPlace()
    {
        const auto listing = dpkgDeb({QStringLiteral("--contents"), m_deb});
        QVERIFY2(listing.exitCode == 0, listing.err.constData());
        const QString files = QString::fromUtf8(listing.out);
        // The newline ties each path to the end of its listing line: "./usr/bin/lumoret" is not
        // satisfied by a longer name, nor by a symbolic link, which is listed with " -> target"
        // after it.
        for (const char *path : {"./usr/bin/lumoret", "./usr/share/man/man1/lumoret.1.gz",
                                 "./usr/share/metainfo/io.github.ulv.lumoret.metainfo.xml",
                                 "./usr/share/applications/io.github.ulv.lumoret.desktop",
                                 "./usr/share/doc/lumoret/copyright"})
            QVERIFY2(files.contains(QString::fromUtf8(path) + u'\n'), path);
    }

    // dpkg's triggers refresh the launcher, file type and icon caches.
    void noMaintainerScripts()
    {
        const QString control = m_dir.filePath(QStringLiteral("control"));
        const auto extracted = dpkgDeb({QStringLiteral("--control"), m_deb, control});
        QVERIFY2(extracted.exitCode == 0, extracted.err.constData());
        // The patterns cover preinst, postinst, prerm and postrm. A missing folder would also list
        // as empty, so the exit code is checked first.
        QCOMPARE(QDir(control).entryList({QStringLiteral("*inst"), QStringLiteral("*rm")}, QDir::Files), QStringList());
    }

    // Lintian's errors, warnings and pedantic remarks; information (I:) and overrides are not failures.
    void lintianFindsNothing()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/lintian")))
            QSKIP("lintian is not installed (scripts/install-deps)");
        const auto checked = TestSupport::run(QStringLiteral("/usr/bin/lintian"),
                                              {QStringLiteral("--pedantic"), m_deb}, {}, 600000);
        QStringList remarks;
        for (const QString &line : QString::fromUtf8(checked.out + checked.err).split(u'\n')) {
            if (line.startsWith(QStringLiteral("E: ")) || line.startsWith(QStringLiteral("W: "))
                || line.startsWith(QStringLiteral("P: ")))
                remarks.append(line);
        }
        QVERIFY2(remarks.isEmpty(), qPrintable(remarks.join(u'\n')));
        // Checked after the remarks, so that a failure shows those first; this one catches a
        // lintian run that failed without printing such a line.
        QVERIFY2(checked.exitCode == 0, QByteArray(checked.out + checked.err).constData());
    }

    // Unpacked into a scratch root, the program finds its own plugins beside it and opens its window.
    void startsFromUnpackedPackage()
    {
        const QString root = m_dir.filePath(QStringLiteral("root"));
        const auto unpacked = dpkgDeb({QStringLiteral("--extract"), m_deb, root});
        QVERIFY2(unpacked.exitCode == 0, unpacked.err.constData());
        const QString program = root + QStringLiteral("/usr/bin/lumoret");
        const auto version = TestSupport::run(program, {QStringLiteral("--version")});
        // An exact comparison, final newline included; a program that cannot load its libraries
        // already fails here.
        QCOMPARE(version.out, QByteArray("Lumoret " LUMORET_VERSION "\n"));

        QProcess app;
        QByteArray output;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const bool ready = AppProcess::startUntilReady(app, program, env, output);
        // Stopped before the result is judged, because a failing QVERIFY2 returns at once and
        // would leave the program running.
        AppProcess::stop(app);
        QVERIFY2(ready, output.constData());
    }
};

// No GUI application is needed in this process: the window belongs to the child program.
QTEST_GUILESS_MAIN(TestDebPackage)
#include "tst_debpackage.moc"
