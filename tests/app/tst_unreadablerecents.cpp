#include "FreshLaunch.h"
#include "MacRecentQuizzes.h"
#include "ScreenTest.h"

#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

// Home's recent files stored by an older or damaged copy: Home says why it lists nothing, and opening a quiz
// keeps the unreadable list under a key of its own instead of writing over it.
class TstUnreadableRecents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FreshLaunch::startUp(); }

    void homeSaysWhyAndKeepsTheList()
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

        // Opened as the open panel's choice opens it.
        QTemporaryDir dir;
        const QString quiz = dir.filePath(u"Fresh.lumoret"_s);
        QVERIFY(TestSupport::writeFile(
            quiz, R"({"questions":{"q1":{"type":["typed"],"prompts":["Why?"],"answers":["So"]}}})"));
        QVERIFY(QMetaObject::invokeMethod(main.window()->property("rootView").value<QObject *>(), "openFiles",
                                          Q_ARG(QList<QUrl>, {QUrl::fromLocalFile(quiz)})));
        QTRY_VERIFY(main.shown(u"recentList"_s));
        QVERIFY(!main.shown(u"recentsErrorBanner"_s));
        QCOMPARE(Preferences::shared().bytesValue(key + u".unreadable"_s), unreadable);
        QCOMPARE(MacRecentQuizzes::shared().items().size(), 1);
        QCOMPARE(MacRecentQuizzes::shared().items().first().path, quiz);
        if (QQuickWindow *opened = main.windows->quizWindow(quiz))
            opened->close();
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

QTEST_MAIN(TstUnreadableRecents)
#include "tst_unreadablerecents.moc"
