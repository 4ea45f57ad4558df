#include "FreshLaunch.h"
#include "MacRecentQuizzes.h"
#include "ScreenTest.h"


using namespace Qt::StringLiterals;

// Home's recent files stored by an older or damaged copy: Home says why it lists nothing (the list is kept
// aside at the next save, tst_shellstores).
class TstUnreadableRecents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FreshLaunch::startUp(); }

    void homeSaysWhy()
    {
        const QString key = QString::fromLatin1(MacRecentQuizzes::Key);
        const QByteArray unreadable = R"([{"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","name":"Old"}])";
        Preferences::shared().setBytes(key, unreadable);

        FreshLaunch::MainWindow main;
        QVERIFY(QTest::qWaitForWindowExposed(main.window()));
        QVERIFY(main.passWelcome());
        QVERIFY(main.click(u"section_home"_s));
        QTRY_VERIFY(main.shown(u"recentsErrorBanner"_s));
        auto *text = ScreenTest::findNamed(main.shown(u"recentsErrorBanner"_s), u"errorBannerText"_s);
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(),
                 u"The recent files can't be read: [0]: key \"path\" is missing."_s);
        QVERIFY(main.shown(u"emptyState"_s));

        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

QTEST_MAIN(TstUnreadableRecents)
#include "tst_unreadablerecents.moc"
