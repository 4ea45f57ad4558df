#include "AppProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// A GNOME Wayland session without X: the program must open its window through Qt's Wayland platform
// (qt6-wayland), which Qt picks by itself there. A headless Weston stands in for the desktop.
class TestWaylandStart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QProcess m_weston;
    QByteArray m_westonOutput;
    static constexpr auto Socket = "lumoret-test";

private slots:
    void initTestCase()
    {
        const QString weston = QStringLiteral("/usr/bin/weston");
        if (!QFileInfo::exists(weston))
            QSKIP("weston is not installed (scripts/install-deps)");
        QVERIFY(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DISPLAY"));
        m_weston.setProcessEnvironment(env);
        m_weston.setProcessChannelMode(QProcess::MergedChannels);
        m_weston.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                QStringLiteral("--socket=") + QString::fromUtf8(Socket), QStringLiteral("--idle-time=0")});
        QVERIFY(m_weston.waitForStarted(30000));
        const QString socket = m_runtime.filePath(QString::fromUtf8(Socket));
        const bool listening = QTest::qWaitFor([&] {
            return QFileInfo::exists(socket) || m_weston.state() == QProcess::NotRunning;
        }, 60000);
        m_westonOutput = m_weston.readAll();
        QVERIFY2(listening && m_weston.state() == QProcess::Running, m_westonOutput.constData());
    }

    void cleanupTestCase()
    {
        if (m_weston.state() != QProcess::NotRunning) {
            m_weston.terminate();
            if (!m_weston.waitForFinished(10000))
                AppProcess::stop(m_weston);
        }
    }

    void opensItsWindowOnWayland()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "XAUTHORITY"})
            env.remove(QString::fromUtf8(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromUtf8(Socket));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        // Headless Weston has no seat, and Qt 6.4's own Wayland text input dereferences the seat's (a desktop
        // session always has one): the input method is the one a GNOME session on Debian sets.
        env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
        QProcess app;
        QByteArray output;
        const bool ready = AppProcess::startUntilReady(app, QStringLiteral(LUMORET_BINARY), env, output);
        AppProcess::stop(app);
        QVERIFY2(ready, output.constData());
        // Qt names the platform it could not load before falling back to another.
        QVERIFY2(!output.contains("qt.qpa.plugin"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestWaylandStart)
#include "tst_waylandstart.moc"
