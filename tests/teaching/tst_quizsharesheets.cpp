#include "LumoretViewModel.h"
#include "Preferences.h"
#include "QuizShareService.h"
#include "ScreenTest.h"
#include "TeachingKeys.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LumoretTeachingPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using namespace Qt::StringLiterals;

// The send sheet and the window's sharing hook offscreen, with the shared service on the registry backend.
class Tst_quizsharesheets : public QObject
{
    Q_OBJECT

    QTemporaryDir m_registry;

    static void setShareName(const QString &name)
    {
        Preferences::shared().setValue(QString::fromLatin1(TeachingKeys::ShareDisplayName), name);
    }

private slots:
    void initTestCase()
    {
        qputenv("LUMORET_PEER_REGISTRY", m_registry.path().toUtf8());
        ScreenTest::useAppStyle();
    }

    void cleanup() { QuizShareService::shared().stop(); }

    // Without a share name the sheet only asks for one and nothing is browsed.
    void blankNameAsksForOne()
    {
        setShareName(u"  "_s);
        ScreenTest::Screen screen("import Lumoret.Teaching",
                                  "SendQuizSheet { objectName: \"sheet\"; file: \"/tmp/Fractions.lumoretn\" }");
        QVERIFY(screen.window);
        QTRY_VERIFY(screen.visibleItem(u"sendQuizNoName"_s));
        QVERIFY(!screen.visibleItem(u"sendQuizLooking"_s));
        QVERIFY(!QuizShareService::shared().isRunning());
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // With a name the sheet browses and waits for devices; "Cancel" closes it and hands the file back.
    void namedSheetLooksAndCancels()
    {
        setShareName(u"Room 12"_s);
        ScreenTest::Screen screen("import Lumoret.Teaching",
                                  "property string picked: \"/tmp/Fractions.lumoretn\"\n"
                                  "SendQuizSheet { file: picked; onDismissed: picked = \"\" }");
        QVERIFY(screen.window);
        QTRY_VERIFY(screen.visibleItem(u"sendQuizLooking"_s));
        QVERIFY(!screen.visibleItem(u"sendQuizNoName"_s));
        // The registry discovery of the tests reaches only this computer, and the sheet says so.
        QQuickItem *status = screen.visibleItem(u"discoveryStatus"_s);
        QVERIFY(status);
        QCOMPARE(status->property("text").toString(),
                 u"Only Lumoret windows on this computer can be found: the Avahi service is not running."_s);
        QTRY_VERIFY(QuizShareService::shared().isRunning());
        // A new name restarts the service; the open sheet goes on browsing under it.
        setShareName(u"Room 13"_s);
        QuizShareService::shared().scheduleRestart();
        QTRY_COMPARE(QuizShareService::shared().myPeer().value_or(PeerId()).displayName(), u"Room 13"_s);
        QTRY_VERIFY(QuizShareService::shared().isBrowsing());
        QQuickItem *cancel = screen.visibleItem(u"sendQuizCancel"_s);
        QVERIFY(cancel);
        QTest::mouseClick(screen.window, Qt::LeftButton, {},
                          cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
        QTRY_COMPARE(screen.root->property("picked").toString(), QString());
        QTRY_VERIFY(!QuizShareService::shared().isBrowsing());
        QTRY_VERIFY(!screen.visibleItem(u"sendQuizLooking"_s));
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // The window's hook starts the service under the share name and loads without complaint.
    void hookStartsTheService()
    {
        setShareName(u"Room 12"_s);
        LumoretViewModel vm;
        ScreenTest::Screen screen("import Lumoret.Teaching\nimport Lumoret.Core",
                                  "property LumoretViewModel model\nQuizShareSheets { vm: model }", QSize(700, 760),
                                  QVariantMap{{u"model"_s, QVariant::fromValue(&vm)}});
        QVERIFY(screen.window);
        QTRY_VERIFY(QuizShareService::shared().isRunning());
        QCOMPARE(QuizShareService::shared().myPeer()->displayName(), u"Room 12"_s);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }
};

QTEST_MAIN(Tst_quizsharesheets)
#include "tst_quizsharesheets.moc"
