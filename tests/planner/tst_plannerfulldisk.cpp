/*
 * Drives the planner screen through two saves, one with room on the disk and one without, and
 * compares three things after each: what the sheet shows, what the store holds in memory and what
 * the preferences file contains. The first exam has to be saved before the disk is filled, so that
 * there is a stored list the failed save could damage. Freeing space then lets the second exam
 * through from the sheet that is still open.
 */
#include "CalendarStore.h"
#include "DesktopReminderCenter.h"
#include "Exam.h"
#include "ExamStore.h"
#include "FullDisk.h"
#include "PlannerKeys.h"
#include "Preferences.h"
#include "ScreenTest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoretPlannerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using namespace Qt::StringLiterals;

// The preferences (and with them the exam list) live on a 2 MB tmpfs; it must be in place before the
// store is first used.
static FullDisk *disk = nullptr;

using ScreenTest::click;

// Saving an exam into a full disk: the stored list stays as it was and the add-exam sheet says why.
class Tst_plannerfulldisk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Members are built in declaration order, so the directory must stay above the objects that
    // take paths in it, and those above the store.
    DesktopReminderCenter m_reminders{m_dir.filePath(u"reminders.json"_s)};
    CalendarStore m_calendar{m_dir.filePath(u"exams.ics"_s)};
    ExamStore m_store{QString::fromLatin1(PlannerKeys::PlannerExams), m_reminders, m_calendar};

    static QStringList storedTitles()
    {
        // A second Preferences object on the same file reads back what was stored, independently
        // of the store's own list. A missing key or undecodable bytes give an empty list.
        Preferences stored(Preferences::shared().filePath());
        const auto bytes = stored.bytesValue(QString::fromLatin1(PlannerKeys::PlannerExams));
        QStringList titles;
        if (bytes)
            for (const Exam &exam : ExamCoding::decode(*bytes).valueOr({}).exams)
                titles.append(exam.title);
        return titles;
    }

    static void addExam(ScreenTest::Screen &screen, const QByteArray &title)
    {
        QTRY_VERIFY(screen.visibleItem(u"examTitleField"_s));
        // Key presses go to the item with focus, so typing earlier would lose letters.
        QTRY_VERIFY(screen.visibleItem(u"examTitleField"_s)->hasActiveFocus());
        for (const char c : title)
            QTest::keyClick(screen.window, c);
        click(screen.window, screen.visibleItem(u"addExamSave"_s));
    }

private slots:
    void initTestCase()
    {
        if (!disk->mounted())
            QSKIP(qPrintable(disk->skipReason()));
        ScreenTest::useAppStyle();
        QVERIFY(m_dir.isValid());
        // Filling the disk proves nothing unless the preferences file is on it.
        QVERIFY(Preferences::shared().filePath().startsWith(disk->path()));
    }

    void fullDiskKeepsTheStoredExamsAndSaysWhy()
    {
        ScreenTest::Screen screen({&m_store}, "import Lumoret.Planner", "PlannerView { anchors.fill: parent }", QSize(480, 520));
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        click(screen.window, screen.visibleItem(u"emptyAddExamButton"_s));
        addExam(screen, "Biology");
        QTRY_VERIFY(!screen.visibleItem(u"addExamView"_s));
        QCOMPARE(storedTitles(), QStringList{u"Biology"_s});
        QTRY_VERIFY(!screen.find<QObject>(u"addExamView"_s)->property("visible").toBool());
        QTest::qWait(400); // the sheet's dimmer takes clicks until it has closed

        QVERIFY(disk->fill());
        click(screen.window, screen.visibleItem(u"addExamButton"_s));
        addExam(screen, "Chemistry");
        QTRY_VERIFY2(screen.visibleItem(u"addExamFailure"_s),
                     qPrintable(storedTitles().join(u',') + u" on screen: "_s
                                + QString::number(m_store.count())));
        QCOMPARE(screen.visibleItem(u"addExamFailure"_s)->property("text").toString(),
                 u"Couldn't save the exams: there isn't enough space on the disk."_s);
        QVERIFY(screen.find<QObject>(u"addExamView"_s)->property("visible").toBool());
        // The rejected exam must not linger in memory either: still one exam, not two.
        QCOMPARE(m_store.count(), 1);
        QCOMPARE(storedTitles(), QStringList{u"Biology"_s});

        // With room again the same sheet saves.
        QVERIFY(disk->makeRoom());
        // Nothing is retyped: "Chemistry" is still in the title field from the failed attempt.
        click(screen.window, screen.visibleItem(u"addExamSave"_s));
        QTRY_VERIFY(!screen.visibleItem(u"addExamView"_s));
        QCOMPARE(storedTitles(), (QStringList{u"Biology"_s, u"Chemistry"_s}));
    }
};

LUMORET_FULL_DISK_MAIN(Tst_plannerfulldisk, "XDG_CONFIG_HOME")
#include "tst_plannerfulldisk.moc"
