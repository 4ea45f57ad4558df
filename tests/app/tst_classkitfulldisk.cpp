// A teacher's class assignments are saved into a full disk: the window says so instead of only printing it.
#include "ClassicQuizFixture.h"
#include "FreshLaunch.h"
#include "FullDisk.h"
#include "LibraryStorage.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The data folder (where the assignments live) is on a 2 MB tmpfs; set before anything reads the paths.
static FullDisk *disk = nullptr;

class Tst_classkitfulldisk : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;

private slots:
    void initTestCase()
    {
        if (!disk->mounted())
            QSKIP(qPrintable(disk->skipReason()));
        FreshLaunch::startUp();
        QVERIFY(!ClassicQuizFixture::write(LibraryStorage::libraryRoot(), u"Cells"_s).isEmpty());
    }

    void teacherHearsTheAssignmentsWereNotSaved()
    {
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(m_main->window()));
        // The welcome pages, as a teacher: the library's quizzes are published as assignments.
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(disk->fill());
        QVERIFY(m_main->click(u"segment_teacher"_s));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(m_main->click(u"welcomeButton"_s));
        QVERIFY(m_main->click(u"section_library"_s));

        // The alert is made when the failed save is told.
        QObject *alert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alert = ScreenTest::findNamed(m_main->window()->contentItem(), u"classSaveFailedAlert"_s)), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(alert->property("opened").toBool(), 20000);
        QCOMPARE(alert->property("contentItem").value<QQuickItem *>()->property("text").toString(),
                 u"Couldn't save the class assignments: there isn't enough space on the disk."_s);
        QVERIFY(m_main->click(u"classSaveFailedOK"_s));
        QTRY_VERIFY(!alert->property("visible").toBool());
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        QVERIFY(disk->makeRoom());
    }
};

LUMORET_FULL_DISK_MAIN(Tst_classkitfulldisk, "XDG_DATA_HOME")
#include "tst_classkitfulldisk.moc"
