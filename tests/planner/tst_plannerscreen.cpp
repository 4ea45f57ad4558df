#include "CalendarStore.h"
#include "DesktopReminderCenter.h"
#include "ExamStore.h"
#include "Preferences.h"
#include "ScreenTest.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LumoretPlannerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using namespace Qt::StringLiterals;

using ScreenTest::click;

// Set in the child process that makes one screen model on an engine given no exam store.
static constexpr const char *StorelessModel = "LUMORET_TEST_STORELESS_MODEL";

// The planner screen and its add-exam sheet, offscreen, on a store of the test's own.
class Tst_plannerscreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    DesktopReminderCenter m_reminders{m_dir.filePath(u"reminders.json"_s)};
    CalendarStore m_calendar{m_dir.filePath(u"exams.ics"_s)};
    ExamStore m_store{u"plannerScreenTest"_s, m_reminders, m_calendar};

private slots:
    void initTestCase()
    {
        ScreenTest::useAppStyle();
        QVERIFY(m_dir.isValid());
    }

    void addAndDeleteAnExamOnScreen()
    {
        ScreenTest::Screen screen({&m_store}, "import Lumoret.Planner",
                                  R"(PlannerView { anchors.fill: parent
                                       quizFiles: ["Cells.lumoret", "Maths.lumoretbundle"] })",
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

        QCOMPARE(m_store.count(), 1);
        const Exam exam = m_store.exams().first();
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
        QCOMPARE(m_store.count(), 0);
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // The exam day by keys: Tab reaches the days with the chosen one marked, the arrows move a day or a week,
    // Page Up and Down a month (to its last day when shorter), Return or Space choose.
    void chooseTheDayWithKeys()
    {
        ScreenTest::Screen screen({&m_store}, "import Lumoret.Planner", "PlannerView { anchors.fill: parent }",
                                  QSize(480, 720));
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        click(screen.window, screen.visibleItem(u"emptyAddExamButton"_s));
        QTRY_VERIFY(screen.visibleItem(u"examTitleField"_s) && screen.visibleItem(u"examTitleField"_s)->hasActiveFocus());
        QObject *form = screen.find<QObject>(u"addExamForm"_s);
        QVERIFY(form);
        const auto chosen = [form] {
            return QDate(form->property("examYear").toInt(), form->property("examMonth").toInt() + 1,
                         form->property("examDay").toInt());
        };
        // The one day marked, by its number and month.
        const auto marked = [&]() -> QString {
            QStringList days;
            ScreenTest::visitObjects(screen.window->contentItem(), [&](QObject *o) {
                auto *mark = qobject_cast<QQuickItem *>(o);
                if (mark && mark->objectName() == u"keyDayMark"_s && mark->isVisible())
                    days << mark->parentItem()->property("text").toString();
                return false;
            });
            return days.join(u',') + u' ' + screen.visibleItem(u"shownMonth"_s)->property("text").toString();
        };
        const auto monthTitle = [](QDate d) -> QString { return QLocale().standaloneMonthName(d.month()) + u' ' + QString::number(d.year()); };
        const auto keys = [&](std::initializer_list<Qt::Key> list) {
            for (Qt::Key k : list)
                QTest::keyClick(screen.window, k);
        };

        const QDate start = chosen();
        QCOMPARE(start, QDate::currentDate().addDays(1));
        // On the way the month buttons show their ring too.
        for (int i = 0; i < 6 && screen.window->activeFocusItem()->objectName() != u"monthGrid"_s; ++i) {
            keys({Qt::Key_Tab});
            QQuickItem *at = screen.window->activeFocusItem();
            if (at->objectName().endsWith(u"Month"_s)) {
                const auto children = at->childItems();
                QVERIFY2(std::any_of(children.begin(), children.end(), [](QQuickItem *c) {
                             QObject *border = c->inherits("QQuickRectangle") && c->isVisible() ? c->property("border").value<QObject *>() : nullptr;
                             return border && border->property("width").toReal() >= 2;
                         }),
                         qPrintable(at->objectName()));
            }
        }
        QCOMPARE(screen.window->activeFocusItem()->objectName(), u"monthGrid"_s);
        QCOMPARE(marked(), QString(QString::number(start.day()) + u' ' + monthTitle(start)));

        keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down});
        const QDate moved = start.addDays(9);
        QCOMPARE(marked(), QString(QString::number(moved.day()) + u' ' + monthTitle(moved)));
        QCOMPARE(chosen(), start);
        keys({Qt::Key_Return});
        QCOMPARE(chosen(), moved);

        keys({Qt::Key_PageDown});
        const QDate nextMonth = moved.addMonths(1);
        QCOMPARE(marked(), QString(QString::number(nextMonth.day()) + u' ' + monthTitle(nextMonth)));
        keys({Qt::Key_Space});
        QCOMPARE(chosen(), nextMonth);

        keys({Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Up, Qt::Key_Enter});
        QCOMPARE(chosen(), nextMonth.addMonths(-2).addDays(-8));
        QVERIFY2(screen.warningText().isEmpty(), qPrintable(screen.warningText()));
    }

    // A screen model on an engine given no store would show no exams and schedule no reminders, unnoticed:
    // it stops the program instead, saying which model was made without one.
    void aScreenModelWithoutAStoreStopsTheProgram_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("planner") << "PlannerViewState"_ba;
        QTest::newRow("add exam") << "AddExamForm"_ba;
    }
    void aScreenModelWithoutAStoreStopsTheProgram()
    {
        QFETCH(QByteArray, type);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(StorelessModel), QString::fromLatin1(type));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray said = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(said.contains(QByteArray(type + " was made on an engine that was handed no exam store")), said.constData());
    }
};

// The child: one model of the given type on a bare engine. Returns only if it was made.
static int makeStorelessModel(const QByteArray &type)
{
    QQmlEngine engine;
    return ScreenTest::createOnce(engine, "import Lumoret.Planner\n" + type + " {}\n");
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet(StorelessModel))
        return makeStorelessModel(qgetenv(StorelessModel));
    QTEST_SET_MAIN_SOURCE_PATH
    Tst_plannerscreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_plannerscreen.moc"
