#include "DesktopReminderCenter.h"
#include "ExamPlannerViewModel.h"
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

using ScreenTest::click;

// The planner screen and its add-exam sheet, offscreen, on the process's planner store.
class Tst_plannerscreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    DesktopReminderCenter m_reminders{m_dir.filePath(u"reminders.json"_s)};

private slots:
    void initTestCase()
    {
        ScreenTest::useAppStyle();
        QVERIFY(m_dir.isValid());
        ExamPlannerViewModel::useReminderCenter(m_reminders);
    }

    void addAndDeleteAnExamOnScreen()
    {
        ScreenTest::Screen screen("import Lumoret.Planner",
                                  R"(PlannerView { anchors.fill: parent
                                       quizFiles: ["/lib/Cells.lumoret", "/lib/Maths.lumoretbundle"] })",
                                  QSize(480, 520));
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QVERIFY(screen.visibleItem(u"plannerEmptyState"_s));
        QVERIFY(!screen.visibleItem(u"examList"_s));
        // Coming on screen writes the widgets' list, empty as it is.
        QCOMPARE(Preferences::suite().bytesValue(u"sharedExams"_s), "[]"_ba);

        click(screen.window, screen.visibleItem(u"emptyAddExamButton"_s));
        QTRY_VERIFY(screen.visibleItem(u"examTitleField"_s));
        QQuickItem *save = screen.visibleItem(u"addExamSave"_s);
        QVERIFY(save);
        QVERIFY(!save->isEnabled());
        QTRY_VERIFY(screen.visibleItem(u"examTitleField"_s)->hasActiveFocus());
        for (const char c : QByteArray("Biology"))
            QTest::keyClick(screen.window, c);
        QVERIFY(save->isEnabled());

        QObject *picker = screen.visibleItem(u"quizFilePicker"_s);
        QVERIFY(picker);
        QCOMPARE(picker->property("count").toInt(), 3);
        QVERIFY(QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 2)));
        // Below the fold at this size: toggled as a key press would.
        QObject *reminders = screen.visibleItem(u"remindersSwitch"_s);
        QVERIFY(reminders);
        QVERIFY(QMetaObject::invokeMethod(reminders, "toggle"));
        QVERIFY(QMetaObject::invokeMethod(reminders, "toggled"));
        QTRY_VERIFY(!screen.visibleItem(u"reminderTimeRow"_s));
        click(screen.window, save);
        QTRY_VERIFY(!screen.visibleItem(u"addExamView"_s));

        QCOMPARE(ExamPlannerViewModel::shared().count(), 1);
        const Exam exam = ExamPlannerViewModel::shared().exams().first();
        QCOMPARE(exam.title, u"Biology"_s);
        QCOMPARE(exam.quizFileName, u"Maths.lumoretbundle"_s);
        QVERIFY(!exam.remindersEnabled);
        QCOMPARE(exam.notificationHour, 18);
        QTRY_VERIFY(screen.visibleItem(u"examRow"_s));
        QVERIFY(screen.visibleItem(u"quizFileLabel"_s));
        QVERIFY(!screen.visibleItem(u"remindersLabel"_s));
        // Adding does not write the widgets' list.
        QCOMPARE(Preferences::suite().bytesValue(u"sharedExams"_s), "[]"_ba);

        // The sheet's dimmer takes clicks until its closing transition is over.
        QTRY_VERIFY(!screen.find<QObject>(u"addExamView"_s)->property("visible").toBool());
        QTest::qWait(400);
        click(screen.window, screen.visibleItem(u"deleteExamButton"_s));
        QTRY_VERIFY(screen.visibleItem(u"plannerEmptyState"_s));
        QCOMPARE(ExamPlannerViewModel::shared().count(), 0);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }
};

QTEST_MAIN(Tst_plannerscreen)
#include "tst_plannerscreen.moc"
