#include "FreshLaunch.h"
#include "LibraryStorage.h"
#include "ScreenTest.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray quiz = R"({"questions":{"q1":{"type":["typed"],"prompts":["Why?"],"answers":["So"]}}})";

// The titles of the cards and rows shown, in order.
QStringList shownTitles(QQuickItem *item)
{
    QStringList titles;
    if (!item || !item->isVisible())
        return titles;
    if (item->objectName() == QLatin1String("cardTitle") || item->objectName() == QLatin1String("rowTitle"))
        titles << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        titles << shownTitles(child);
    return titles;
}

} // namespace

// A new user chooses another quiz folder from Home: the Library section lists it at once and keeps listing it
// on Reload, without a restart.
class TstChosenFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
        QVERIFY(TestSupport::writeFile(QDir(LibraryRoot::root()).filePath(QStringLiteral("Old.lumoretn")), quiz));
    }

    void libraryFollowsTheChosenFolder()
    {
        QTemporaryDir chosen;
        QVERIFY(TestSupport::writeFile(chosen.filePath(QStringLiteral("New.lumoretn")), quiz));

        FreshLaunch::MainWindow main;
        QQuickWindow *window = main.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(main.passWelcome());
        const auto lists = [window](const QString &title) { return shownTitles(window->contentItem()).contains(title); };
        QVERIFY(main.click(QStringLiteral("section_library")));
        QTRY_VERIFY(lists(QStringLiteral("Old")) && !lists(QStringLiteral("New")));

        // Home ▸ "Choose Quiz Folder…", and the step the folder panel's accept takes.
        QVERIFY(main.click(QStringLiteral("section_home")));
        QVERIFY(main.click(QStringLiteral("chooseFolderButton")));
        QObject *panel = ScreenTest::findNamed(window->contentItem(), QStringLiteral("folderPanel"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->property("visible").toBool());
        bool chosenOk = false;
        QVERIFY(QMetaObject::invokeMethod(window->property("rootView").value<QObject *>(), "chooseFolder",
                                          Q_RETURN_ARG(bool, chosenOk), Q_ARG(QUrl, QUrl::fromLocalFile(chosen.path()))));
        QVERIFY(chosenOk);
        QVERIFY(QMetaObject::invokeMethod(panel, "close"));

        QVERIFY(main.click(QStringLiteral("section_library")));
        QTRY_VERIFY(lists(QStringLiteral("New")) && !lists(QStringLiteral("Old")));

        // A quiz the maker or a file manager puts there shows on Reload, in the new folder.
        QVERIFY(TestSupport::writeFile(chosen.filePath(QStringLiteral("Newer.lumoretn")), quiz));
        const QString reload = main.shown(QStringLiteral("reloadButton")) ? QStringLiteral("reloadButton")
                                                                          : QStringLiteral("columnRefreshButton");
        QVERIFY(main.click(reload));
        QTRY_VERIFY(lists(QStringLiteral("Newer")) && lists(QStringLiteral("New")));
        QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
    }
};

QTEST_MAIN(TstChosenFolder)
#include "tst_chosenfolder.moc"
