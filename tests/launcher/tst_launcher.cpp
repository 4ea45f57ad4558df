#include "AppProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The `lumoret` command as `make run` and the desktop start it: it runs the application with the C library's
// huge-page tunable added to the user's own, and says so when the application is not beside it.
class TestLauncher : public QObject
{
    Q_OBJECT

    static QByteArray procFile(qint64 pid, const char *name)
    {
        QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void runsTheApplication()
    {
        const auto launched = TestSupport::run(QStringLiteral(LUMORET_LAUNCHER), {QStringLiteral("--version")});
        const auto direct = TestSupport::run(QStringLiteral(LUMORET_BINARY), {QStringLiteral("--version")});
        QCOMPARE(launched.exitCode, 0);
        QCOMPARE(launched.out, direct.out);
        QVERIFY(launched.out.startsWith("Lumoret "));
    }

    void startsWithHugePages_data()
    {
        QTest::addColumn<QByteArray>("current"); // "-": unset
        QTest::newRow("unset") << QByteArray("-");
        QTest::newRow("the user's") << QByteArray("glibc.malloc.arena_max=4");
    }

    // The window's process is the application, started with the user's tunables kept aside for its children
    // (how they are joined is tst_heaptunables'). Where the kernel gives huge pages only when asked, its heap is
    // marked for them: the tunable reached the C library.
    void startsWithHugePages()
    {
        QFETCH(QByteArray, current);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        for (const char *folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(folder), home.filePath(QString::fromLatin1(folder)));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (current == "-")
            env.remove(QStringLiteral("GLIBC_TUNABLES"));
        else
            env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(current));
        QProcess app;
        QByteArray output;
        const bool ready = AppProcess::startUntilReady(app, QStringLiteral(LUMORET_LAUNCHER), env, output);
        const qint64 pid = app.processId(); // exec keeps the process: this is the application's
        const QByteArray environment = procFile(pid, "environ");
        const QByteArray maps = procFile(pid, "smaps");
        const QByteArray executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).toUtf8();
        AppProcess::stop(app);
        QVERIFY2(ready, output.constData());
        QCOMPARE(executable, QFileInfo(QStringLiteral(LUMORET_BINARY)).canonicalFilePath().toUtf8());
        // The C library cuts the tunables' own entry where it reads it, so the kept value is what shows.
        const QByteArray saved = current == "-" ? QByteArray() : '=' + current;
        QVERIFY2(environment.split('\0').contains("LUMORET_SAVED_GLIBC_TUNABLES=" + saved),
                 QByteArray(environment).replace('\0', '\n').constData());

        QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!mode.open(QIODevice::ReadOnly) || !mode.readAll().contains("[madvise]"))
            QSKIP("this kernel gives huge pages without being asked, or never");
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator takes no glibc tunables");
#endif
        const qsizetype heap = maps.indexOf("[heap]");
        QVERIFY2(heap >= 0, maps.constData());
        const qsizetype flags = maps.indexOf("VmFlags:", heap);
        QVERIFY(flags > heap);
        const QByteArray heapFlags = maps.mid(flags, maps.indexOf('\n', flags) - flags);
        QVERIFY2(heapFlags.contains(" hg"), heapFlags.constData());
    }

    void missingApplicationIsSaid()
    {
        QTemporaryDir alone;
        QVERIFY(alone.isValid());
        const QString copy = alone.filePath(QStringLiteral("lumoret"));
        QVERIFY(QFile::copy(QStringLiteral(LUMORET_LAUNCHER), copy));
        const auto r = TestSupport::run(copy, {QStringLiteral("--version")});
        QCOMPARE(r.exitCode, 127);
        QVERIFY2(r.err.contains("lumoret: the application is missing: "), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
