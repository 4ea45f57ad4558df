#include "AppServices.h"
#include "FreshLaunch.h"
#include "LanguageModel.h"

#include "FakeModelServer.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

QQuickItem *item(QQuickWindow *window, const char *name)
{
    return ScreenTest::findInWindow(window, QLatin1String(name));
}

} // namespace

// A new user switches the on-device AI on: File ▸ Settings…, the model server's address typed in the
// "On-device AI" section, whose status line says it answered; the maker then offers its question assistant.
class TstOnDeviceAI : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FreshLaunch::startUp(); }

    void typedInSettingsTheAssistantAppears()
    {
        FakeModelServer server;
        FreshLaunch::MainWindow main;
        QVERIFY(main.window());
        QVERIFY(main.passWelcome());

        QQuickWindow *settings = main.openSettings();
        QVERIFY(settings);
        // The user makes the window tall enough to see every section, and it is drawn at that size.
        QSignalSpy drawn(settings, &QQuickWindow::frameSwapped);
        settings->setHeight(1600);
        QTRY_VERIFY(!drawn.isEmpty());
        QTRY_VERIFY(item(settings, "modelAddressField") && item(settings, "modelAddressField")->isVisible());
        QQuickItem *status = item(settings, "modelStatus");
        QVERIFY(status);
        QCOMPARE(status->property("textFormat").toInt(), int(Qt::PlainText));

        ScreenTest::click(settings, item(settings, "modelAddressField"));
        QTRY_VERIFY(item(settings, "modelAddressField")->hasActiveFocus());
        for (const QChar c : server.url().toString())
            QTest::keyClick(settings, c.toLatin1());
        QTest::keyClick(settings, Qt::Key_Return);
        const QString connected = QStringLiteral("Connected to local at ") + server.url().toString();
        QTRY_COMPARE(status->property("text").toString(), connected);
        settings->close();

        // The main window's maker offers the assistant; its button opens it.
        main.select(QStringLiteral("maker"));
        QVERIFY(main.click(QStringLiteral("manualQuizCard")));
        QQuickItem *assistant = nullptr;
        QTRY_VERIFY((assistant = main.shown(QStringLiteral("floatingAssistantButton")))
                    || (assistant = main.shown(QStringLiteral("toolbarAssistantButton"))));
        QVERIFY(main.click(assistant->objectName()));
        QTRY_VERIFY(item(main.window(), "questionAssistantView") && item(main.window(), "questionAssistantView")->isVisible());

        // The server stops. The first request it leaves unanswered says why, and the settings' line and the
        // maker's offers follow at once, without Check Again.
        const QString assistantName = assistant->objectName();
        // The assistant asks after the server as it opens; that look ends before the server goes.
        QTRY_VERIFY(!AppServices::languageModel().isChecking());
        QTRY_VERIFY(main.shown(QStringLiteral("inputField")));
        server.stop();
        QVERIFY(main.click(QStringLiteral("inputField")));
        QTRY_VERIFY(item(main.window(), "inputField")->hasActiveFocus());
        for (const QChar c : QStringLiteral("Photosynthesis"))
            QTest::keyClick(main.window(), c.toLatin1());
        QVERIFY(main.click(QStringLiteral("sendButton")));
        QTRY_VERIFY(main.shown(QStringLiteral("errorText")));
        QVERIFY2(item(main.window(), "errorText")->property("text").toString().startsWith(u"Connection refused"),
                 qPrintable(item(main.window(), "errorText")->property("text").toString()));
        QTRY_VERIFY(main.shown(QStringLiteral("unavailableText")));
        QVERIFY(main.click(QStringLiteral("errorOkButton")));
        QTRY_VERIFY(!main.shown(QStringLiteral("errorText")));
        QVERIFY(!main.shown(assistantName));
        QVERIFY(main.click(QStringLiteral("doneButton")));
        QTRY_VERIFY(!main.shown(QStringLiteral("questionAssistantView")));

        settings = main.openSettings();
        QVERIFY(settings);
        QSignalSpy drawnAgain(settings, &QQuickWindow::frameSwapped);
        settings->setHeight(1600);
        QTRY_VERIFY(!drawnAgain.isEmpty());
        status = item(settings, "modelStatus");
        QVERIFY(status);
        QTRY_COMPARE(status->property("text").toString(),
                     QStringLiteral("No server answers at %1: Connection refused").arg(server.url().toString()));

        // Back again: Check Again finds it, and the maker offers the assistant once more.
        QVERIFY(server.start());
        QTRY_VERIFY(item(settings, "checkModelAgain") && item(settings, "checkModelAgain")->isVisible());
        ScreenTest::click(settings, item(settings, "checkModelAgain"));
        QTRY_COMPARE(status->property("text").toString(), connected);
        settings->close();
        QTRY_VERIFY(main.shown(assistantName));
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

QTEST_MAIN(TstOnDeviceAI)
#include "tst_ondeviceai.moc"
