#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// What `cmake --install` puts on a desktop, judged by the desktop's own tools: the launcher entry by
// desktop-file-validate, the software centre's description by appstreamcli, the manual page by man.
class TestDesktopInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix;

    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        const auto r = TestSupport::run(QStringLiteral(LUMORET_CMAKE),
                                        {QStringLiteral("--install"), QStringLiteral(LUMORET_BUILD_DIR),
                                         QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY2(r.exitCode == 0, r.err.constData());
    }

    void filesInPlace_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"bin/lumoret", "share/applications/io.github.ulv.lumoret.desktop",
                                 "share/metainfo/io.github.ulv.lumoret.metainfo.xml", "share/mime/packages/lumoret.xml",
                                 "share/icons/hicolor/48x48/apps/lumoret.png", "share/icons/hicolor/256x256/apps/lumoret.png",
                                 "share/icons/hicolor/scalable/apps/lumoret.svg",
                                 "share/icons/hicolor/symbolic/apps/lumoret-symbolic.svg",
                                 "share/man/man1/lumoret.1.gz"})
            QTest::newRow(path) << QString::fromUtf8(path);
    }

    void filesInPlace()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo(installed(path)).size() > 0, qPrintable(path));
    }

    // The command users run is the application itself, started directly: no program in between that execs it
    // (and once set the C library's tunables for it), so its start is the application's own.
    void commandIsTheApplication()
    {
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("libexec/lumoret"))));
        const auto r = TestSupport::run(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(QStringLiteral("bin/lumoret"))});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("Shared library: [libQt6Core.so.6]"), r.out.constData());
    }

    void toolsAcceptIt_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args"); // "@" marks a path inside the prefix
        QTest::newRow("launcher entry") << "desktop-file-validate"
                                        << QStringList{"@share/applications/io.github.ulv.lumoret.desktop"};
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{"validate", "--pedantic", "--no-net",
                                                 "@share/metainfo/io.github.ulv.lumoret.metainfo.xml"};
        // The description, its launcher entry and its icon read together, as a software centre does.
        QTest::newRow("install tree") << "appstreamcli" << QStringList{"validate-tree", "--no-net", "@"};
    }

    void toolsAcceptIt()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        const QString program = QStringLiteral("/usr/bin/") + tool;
        if (!QFileInfo::exists(program))
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/install-deps)")));
        for (QString &arg : args) {
            if (arg.startsWith(u'@'))
                arg = installed(arg.mid(1));
        }
        const auto r = TestSupport::run(program, args);
        QVERIFY2(r.exitCode == 0, QByteArray(r.out + r.err).constData());
        // appstreamcli passes what only its pedantic (P:) or warning (W:) lines report; information (I:) is fine.
        static const QRegularExpression remark(QStringLiteral("^[EWP]: "), QRegularExpression::MultilineOption);
        QVERIFY2(!remark.match(QString::fromUtf8(r.out + r.err)).hasMatch(), QByteArray(r.out + r.err).constData());
    }

    // The manual page is made from --help: every option there is in the page, which man formats without a
    // warning (as lintian checks it).
    void manualPageHasEveryOption()
    {
#ifdef LUMORET_INSTALLED_PROGRAM_CANNOT_START
        QSKIP("the sanitizer build installs no libraries for its program");
#endif
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/man")))
            QSKIP("man is not installed");
        const auto help = TestSupport::run(installed(QStringLiteral("bin/lumoret")), {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QStringList options;
        static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*"));
        const QString helpText = QString::fromUtf8(help.out);
        for (auto it = option.globalMatch(helpText.section(QStringLiteral("Options:"), 1)); it.hasNext();)
            options.append(it.next().captured());
        QVERIFY2(options.contains(QStringLiteral("--voice-input")), qPrintable(helpText));

        const QString page = installed(QStringLiteral("share/man/man1/lumoret.1.gz"));
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
        man.setProcessEnvironment(env);
        man.start(QStringLiteral("/usr/bin/man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                                   QStringLiteral("-l"), page});
        QVERIFY(man.waitForFinished(60000));
        const QString text = QString::fromUtf8(man.readAllStandardOutput());
        QCOMPARE(QString::fromUtf8(man.readAllStandardError()), QString());
        QCOMPARE(man.exitCode(), 0);
        for (const QString &name : options)
            QVERIFY2(text.contains(name), qPrintable(name + u'\n' + text));
    }

    // The software centre's newest release, the program's version and the Debian changelog agree.
    void releaseIsTheProgramsVersion()
    {
#ifdef LUMORET_INSTALLED_PROGRAM_CANNOT_START
        QSKIP("the sanitizer build installs no libraries for its program");
#endif
        const auto version = TestSupport::run(installed(QStringLiteral("bin/lumoret")), {QStringLiteral("--version")});
        const QString programVersion = QString::fromUtf8(version.out).trimmed().section(u' ', 1);
        QVERIFY(!programVersion.isEmpty());
        const QString metainfo = readText(installed(QStringLiteral("share/metainfo/io.github.ulv.lumoret.metainfo.xml")));
        static const QRegularExpression release(QStringLiteral("<release version=\"([^\"]+)\""));
        QCOMPARE(release.match(metainfo).captured(1), programVersion);
        const QString changelog = readText(QStringLiteral(LUMORET_SOURCE_DIR "/packaging/debian/changelog"));
        QCOMPARE(changelog.section(u'(', 1).section(u')', 0, 0), programVersion);
    }

    void entryFindsItsKeywordsAndTypes()
    {
        const QString entry = readText(installed(QStringLiteral("share/applications/io.github.ulv.lumoret.desktop")));
        const QStringList keywords = lineValue(entry, QStringLiteral("Keywords")).split(u';');
        for (const char *word : {"quiz", "flashcards", "Anki"})
            QVERIFY2(keywords.contains(QString::fromUtf8(word)), qPrintable(keywords.join(u';')));
        QCOMPARE(lineValue(entry, QStringLiteral("Icon")), QStringLiteral("lumoret"));

        // The install refreshed the desktop's caches: a quiz file opens with Lumoret at once.
        if (QFileInfo::exists(QStringLiteral("/usr/bin/update-mime-database")))
            QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/mime/application/x-lumoret.xml"))));
        if (QFileInfo::exists(QStringLiteral("/usr/bin/update-desktop-database"))) {
            const QString cache = readText(installed(QStringLiteral("share/applications/mimeinfo.cache")));
            QCOMPARE(lineValue(cache, QStringLiteral("application/x-lumoretn")), QStringLiteral("io.github.ulv.lumoret.desktop;"));
        }
    }

    // Each screenshot the software centre fetches is a file of this tree, small enough to keep there.
    void screenshotsAreKeptHere()
    {
        const QString metainfo = readText(installed(QStringLiteral("share/metainfo/io.github.ulv.lumoret.metainfo.xml")));
        static const QRegularExpression image(QStringLiteral("<image>https://raw.githubusercontent.com/ulv/lumoret/main/([^<]+)</image>"));
        int images = 0;
        for (auto it = image.globalMatch(metainfo); it.hasNext(); ++images) {
            const QFileInfo file(QStringLiteral(LUMORET_SOURCE_DIR "/") + it.next().captured(1));
            QVERIFY2(file.isFile(), qPrintable(file.filePath()));
            QVERIFY2(file.size() < 150 * 1024, qPrintable(file.filePath()));
        }
        QVERIFY(images > 0);
    }

private:
    static QString readText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The value of the first "key=value" line.
    static QString lineValue(const QString &text, const QString &key)
    {
        for (const QString &line : text.split(u'\n')) {
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        }
        return QString();
    }
};

QTEST_GUILESS_MAIN(TestDesktopInstall)
#include "tst_desktopinstall.moc"
