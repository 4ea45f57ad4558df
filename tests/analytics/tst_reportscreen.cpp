/*
 * Shows the analytics report view in a window and checks which of its parts are visible as the
 * service configuration and the report key change. One test gives the view no model and no
 * configured service. The other injects a model pointed at a fake HTTP server and follows it from
 * key entry through a load to forgetting the key. Both rely on initTestCase having prepared the
 * environment first.
 */
#include "AnalyticsReportModel.h"
#include "FakeHttpServer.h"
#include "ReportKeyStore.h"
#include "ScreenTest.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

// A statically linked QML plugin is registered only if the program refers to it, which these
// macros do.
Q_IMPORT_QML_PLUGIN(LumoretAnalyticsPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray report = R"({"totals": {"users": 1234, "events": 56789}, "dau": [{"day": "2025-03-09", "users": 40}],
  "top_events_7d": [{"name": "quiz_start", "n": 900}], "users_by_mode": [{"mode": "teacher", "users": 12}],
  "experiments": [{"name": "AB_engagement", "rows": [{"variant": "ON", "users": 100}], "lift": {"sessions": 0.1}}]})";

struct ReportWindow : ScreenTest::Screen
{
    // With a model, the QML root declares a property whose name must match the key in the map;
    // without one, the view's model is left unset here. Only the pointer is handed over, so the
    // model must outlive the window.
    explicit ReportWindow(AnalyticsReportModel *model = nullptr)
        : ScreenTest::Screen("import Lumoret.Analytics",
                             model ? "property AnalyticsReportModel injected\n"
                                     "  AnalyticsReportView { anchors.fill: parent; model: injected }"
                                   : "AnalyticsReportView { anchors.fill: parent }",
                             QSize(640, 700), model ? QVariantMap{{u"injected"_s, QVariant::fromValue(model)}} : QVariantMap{})
    {
    }
};

} // namespace

class Tst_reportscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ScreenTest::useAppStyle();
        // Before the service configuration is first read.
        qunsetenv("LUMORET_ANALYTICS_URL");
        qunsetenv("LUMORET_ANALYTICS_INGEST_KEY");
        // The screen's own model asks the Secret Service: keep it from the user's keyring (and from starting
        // a session bus for the display).
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir::home().filePath(u"no-bus"_s).toUtf8());
    }

    void saysWhenTheServiceIsNotConfigured()
    {
        ReportWindow screen;
        QVERIFY(screen.root);
        QVERIFY(screen.visibleItem(u"notConfigured"_s));
        QVERIFY(!screen.visibleItem(u"keyForm"_s));
        QVERIFY(!screen.visibleItem(u"reportMenuButton"_s));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // Key form, save, the first load, the list; "Forget Report Key" returns to the form.
    void keyFormGivesWayToTheReport()
    {
        FakeHttpServer service;
        service.queueReply(200, report);
        SessionReportKeyStore keys;
        AnalyticsReportModel model({service.url(), u"0123456789abcdef0123456789abcdef"_s}, keys);
        ReportWindow screen(&model);
        QVERIFY(screen.root);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QVERIFY(screen.visibleItem(u"keyForm"_s));
        QVERIFY(!screen.visibleItem(u"reportMenuButton"_s));
        // Gives the event loop time to deliver a stray request, which an immediate count would
        // miss.
        QTest::qWait(50);
        QCOMPARE(service.requests().size(), 0); // no key: showing loads nothing

        auto *save = screen.visibleItem(u"saveKeyButton"_s);
        auto *field = screen.visibleItem(u"reportKeyField"_s);
        QVERIFY(save && field);
        field->setProperty("text", u"   "_s);
        QVERIFY(!save->isEnabled());
        // Surrounding spaces are accepted but not sent: the header checked below is "Bearer k1".
        field->setProperty("text", u" k1 "_s);
        QVERIFY(save->isEnabled());
        QSignalSpy finished(&model, &AnalyticsReportModel::loadFinished);
        // Invoking by name ignores the enabled state, hence the separate isEnabled checks above.
        QMetaObject::invokeMethod(save, "clicked");
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(finished.wait(5000));
        QCOMPARE(service.requests().value(0).headers.value("authorization"), "Bearer k1"_ba);
        QVERIFY(screen.visibleItem(u"reportList"_s));
        QVERIFY(screen.visibleItem(u"reportMenuButton"_s));
        QTRY_VERIFY(screen.find<QQuickItem>(u"reportList"_s)->property("count").toInt() > 5);

        // Called on the model, not through the menu, so this checks that the view follows the
        // model's key state.
        model.forgetKey();
        QVERIFY(screen.visibleItem(u"keyForm"_s));
        QVERIFY(!screen.visibleItem(u"reportMenuButton"_s));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }
};

QTEST_MAIN(Tst_reportscreen)
#include "tst_reportscreen.moc"
