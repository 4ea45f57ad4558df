#include "FakeModelServer.h"
#include "FreshLaunch.h"
#include "KeyFocus.h"
#include "LibraryStorage.h"

#include <QDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray sums = R"({"questions": {
    "1": {"type": ["2choice"], "prompts": ["Two plus two?"], "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";

} // namespace

// Every screen a user reaches from a fresh launch, walked with Tab: at each stop the keys are on something
// shown, marked by an accent ring (or a text field's caret). In both buckets, every flag on and every flag off.
class TstFocusShows : public QObject
{
    Q_OBJECT

    FakeModelServer *m_model = nullptr;
    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }

    // The first of the names "a|b" that shows, or an empty string.
    QString shownOf(const QString &names) const
    {
        for (const QString &name : names.split(u'|'))
            if (m_main->shown(name))
                return name;
        return {};
    }

    // One step of the way a user takes: "click:name" (or "click:a|b", whichever shows), "menu:menu/entry"
    // from the menu bar, "ctrl:N" for a shortcut, "return" for a dialog's default button.
    bool take(const QString &step)
    {
        const QString how = step.section(u':', 0, 0);
        const QString what = step.section(u':', 1);
        if (how == u"click"_s) {
            QString name;
            return QTest::qWaitFor([&] { return !(name = shownOf(what)).isEmpty(); }) && m_main->click(name);
        }
        if (how == u"menu"_s)
            return m_main->chooseFromMenuBar(what.section(u'/', 0, 0), what.section(u'/', 1));
        if (how == u"return"_s) {
            QTest::keyClick(window(), Qt::Key_Return);
            return true;
        }
        if (how == u"ctrl"_s) {
            // Qt's letter keys are the capital letters' codes.
            QTest::keyClick(window(), Qt::Key(what.at(0).toUpper().unicode()), Qt::ControlModifier);
            return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // A model answers, so the voice quiz and the question assistant are offered.
        m_model = new FakeModelServer();
        m_model->setParent(this);
        qputenv("LUMORET_MODEL_URL", (m_model->url().toString() + u"/v1"_s).toUtf8());
        FreshLaunch::startUp();
    }

    void cleanup()
    {
        m_main.reset();
        QDir(LibraryRoot::root()).removeRecursively();
    }

    void tabShowsFocus_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<QStringList>("way");
        QTest::addColumn<QString>("screen");
        const QString entry = u"click:quizCard|fileRow"_s;
        for (bool flagsOn : {true, false}) {
            const auto row = [flagsOn](const char *name) -> QTestData & {
                return QTest::addRow("%s, flags %s", name, flagsOn ? "on" : "off") << flagsOn;
            };
            row("home") << false << QStringList{} << u"homePane"_s;
            row("trophies") << false << QStringList{u"menu:viewMenu/viewTrophiesItem"_s} << u"trophiesView"_s;
            row("statistics") << false << QStringList{u"menu:viewMenu/viewStatsItem"_s} << u"statsView"_s;
            row("planner") << false << QStringList{u"click:section_planner"_s} << u"plannerView"_s;
            row("maker chooser") << false << QStringList{u"click:section_maker"_s} << u"quizCreationChooserDeb"_s;
            row("quiz editor") << false << QStringList{u"click:section_maker"_s, u"click:manualQuizCard"_s}
                                << u"quizMakerView"_s;
            row("converter") << true << QStringList{u"click:section_converter"_s} << u"converterScreen"_s;
            row("web builder") << true << QStringList{u"click:section_webBuilder"_s} << u"webBuilderScreen"_s;
            row("voice quiz") << false << QStringList{u"click:section_library"_s, entry, u"click:openOption_2"_s}
                               << u"voiceQuizView"_s;
            row("classroom host") << true
                                   << QStringList{u"click:section_classroom"_s, u"click:chooseQuizToHostButton"_s,
                                                  u"click:filePickerRow_Sums.lumoret"_s, u"return"_s}
                                   << u"classroomHostView"_s;
            row("question assistant") << false
                                       << QStringList{u"ctrl:N"_s, u"click:floatingAssistantButton|toolbarAssistantButton"_s}
                                       << u"questionAssistantView"_s;
        }
    }
    void tabShowsFocus()
    {
        QFETCH(bool, flagsOn);
        QFETCH(bool, teacher);
        QFETCH(QStringList, way);
        QFETCH(QString, screen);
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(flagsOn));
        QDir(LibraryRoot::root()).removeRecursively();
        QVERIFY(TestSupport::writeFile(QDir(LibraryRoot::root()).filePath(u"Sums.lumoret"_s), sums));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->resize(1100, 720);
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // A teacher's sections are chosen on the welcome pages' mode picker.
        if (teacher) {
            QVERIFY(m_main->click(u"welcomeButton"_s));
            QVERIFY(m_main->click(u"welcomeButton"_s));
            QVERIFY(m_main->click(u"segment_teacher"_s));
        }
        QVERIFY(m_main->passWelcome());
        for (const QString &step : way)
            QVERIFY2(take(step), qPrintable(step));
        QTRY_VERIFY2(m_main->shown(screen), qPrintable(screen));

        // Every stop checked, each problem named once: a fault shows everywhere the control is used.
        QStringList problems;
        QStringList stops;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            QString problem;
            // A page scrolls to the control the keys reach: its last frames are waited for.
            if (QTest::qWaitFor([&] { return (problem = KeyFocus::focusProblem(window())).isEmpty(); }, 1000))
                problem.clear();
            stops << KeyFocus::describe(window()->activeFocusItem());
            if (!problem.isEmpty() && !problems.contains(problem))
                problems << problem;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n') + u"\nstops: "_s + stops.join(u", "_s)));
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }
};

QTEST_MAIN(TstFocusShows)
#include "tst_focusshows.moc"
