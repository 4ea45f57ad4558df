#include "FakeModelServer.h"
#include "FreshLaunch.h"
#include "LumoretViewModel.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Two code questions: a teacher sees how each is graded, and Run shows the code typed so far.
const QByteArray codeQuestions = R"({"questions": {
    "1": {"type": ["html"], "prompts": ["Make a heading"], "refrence": ["<h1>Hi</h1>"]},
    "2": {"type": ["html"], "prompts": ["Make a list"], "refrence": ["<ul><li>a</li></ul>"]}}})";

// One question in each of two groups: the first answer brings up the group's recap.
const QByteArray groupedQuestions = R"({"questions": {
    "1": {"type": ["2choice"], "prompts": ["Two plus two?"], "checkanswers": ["4"], "wronganswers": ["3, 5"],
          "group": "Sums"},
    "2": {"type": ["2choice"], "prompts": ["Three times two?"], "checkanswers": ["6"], "wronganswers": ["7, 8"],
          "group": "Products"}}})";

// The first visible item of that name under the window's root (popups included).
QQuickItem *visibleNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleNamed(child, name))
            return found;
    return nullptr;
}

} // namespace

// Escape during a run acts on what is in front: a sheet or alert over the running quiz goes first, and only
// with nothing over the run does Escape ask to leave it. From the state a new teacher is in, through the
// library section's screens.
class TstEscapeSheets : public QObject
{
    Q_OBJECT

    FakeModelServer *m_model = nullptr;
    QVariantMap m_launched;
    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    bool click(const QString &name) const { return m_main->click(name); }
    bool popupOpen(const QString &name) const { return m_main->popupOpen(name); }
    bool popupGone(const QString &name) const { return m_main->popupGone(name); }

    LumoretViewModel *coverModel() const
    {
        QObject *cover = ScreenTest::findNamed(window()->contentItem(), u"openModeCover"_s);
        QObject *state = cover ? cover->property("state").value<QObject *>() : nullptr;
        return state ? state->property("vm").value<LumoretViewModel *>() : nullptr;
    }
    bool running() const { return popupOpen(u"openModeCover"_s) && coverModel() && coverModel()->session().quizActive(); }

    // The only quiz of the library: the welcome pages with the teacher style, the quiz card, "Open in Quiz",
    // the setup (results after each group when asked) and Start.
    void startRun(const QByteArray &quiz, bool resultsPerGroup)
    {
        QDir library(LumoretViewModel::libraryRootPath());
        library.removeRecursively();
        QVERIFY(TestSupport::writeFile(library.filePath(u"Class.lumoret"_s), quiz));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(click(u"welcomeButton"_s));
        QVERIFY(click(u"welcomeButton"_s));
        QVERIFY(click(u"segment_teacher"_s));
        QVERIFY(click(u"welcomeButton"_s));
        QVERIFY(click(u"welcomeButton"_s));
        QTRY_VERIFY(popupGone(u"welcomeCover"_s));
        QVERIFY(click(u"section_library"_s));
        QVERIFY(click(u"quizCard"_s));
        QVERIFY(click(u"openOption_0"_s));
        QTRY_VERIFY(popupGone(u"openOptionsDialog"_s));
        QTRY_VERIFY(popupOpen(u"openModeCover"_s));
        if (resultsPerGroup) {
            QQuickItem *row = nullptr;
            QTRY_VERIFY((row = m_main->shown(u"resultsPerGroupRow"_s)));
            ScreenTest::click(window(), row->property("toggle").value<QQuickItem *>());
            QTRY_VERIFY(coverModel()->setup()->resultsPerGroup());
        }
        QVERIFY(click(u"startQuizButton"_s));
        QTRY_VERIFY(running());
    }

    void typeText(const char *text) const
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window(), *c);
    }

    // Escape with nothing over the run: it asks first once answers would be lost, else the run is left.
    void escapeLeaves(bool asks)
    {
        QTest::keyClick(window(), Qt::Key_Escape);
        if (!asks) {
            QTRY_VERIFY(popupGone(u"openModeCover"_s));
            QVERIFY(!coverModel()->session().quizStarted());
            return;
        }
        QTRY_VERIFY(popupOpen(u"leaveQuizAlert"_s));
        QQuickItem *title = visibleNamed(window()->contentItem(), u"alertTitle"_s);
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), u"Leave This Quiz?"_s);
        // The alert is in front now: Escape takes it away and the run goes on, and asks again after.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(popupGone(u"leaveQuizAlert"_s));
        QVERIFY(running());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(popupOpen(u"leaveQuizAlert"_s));
        QVERIFY(click(u"leaveQuizButton"_s));
        QTRY_VERIFY(popupGone(u"openModeCover"_s));
        QVERIFY(!coverModel()->session().quizStarted());
    }

private slots:
    void initTestCase()
    {
        // A model answers, so a teacher is shown how a code question is graded.
        m_model = new FakeModelServer();
        m_model->setParent(this);
        qputenv("LUMORET_MODEL_URL", (m_model->url().toString() + QStringLiteral("/v1")).toUtf8());
        FreshLaunch::startUp();
        for (const QString &key : Preferences::shared().keys())
            m_launched.insert(key, Preferences::shared().value(key));
    }

    void init()
    {
        TestSupport::clearPreferences();
        for (auto it = m_launched.cbegin(); it != m_launched.cend(); ++it)
            Preferences::shared().setValue(it.key(), it.value());
    }

    void cleanup()
    {
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
        QTest::qWait(10);
    }

    void sheetGoesFirst_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("typed"); // an answer typed before the sheet opens
        QTest::newRow("how this is graded, nothing typed") << "graderLogicSheet" << false;
        QTest::newRow("how this is graded, an answer typed") << "graderLogicSheet" << true;
        QTest::newRow("code preview") << "codePreviewSheet" << true;
    }
    void sheetGoesFirst()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, typed);
        startRun(codeQuestions, false);
        if (QTest::currentTestFailed())
            return;
        if (typed) {
            QTRY_VERIFY(m_main->shown(u"answerField"_s) && m_main->shown(u"answerField"_s)->hasActiveFocus());
            typeText("<h1>Hi</h1>");
            QCOMPARE(coverModel()->session().userAnswer(), u"<h1>Hi</h1>"_s);
        }
        // A teacher sees the answer box, and how the question is graded, from the start.
        QVERIFY(click(sheet == u"graderLogicSheet" ? u"howGradedButton"_s : u"runButton"_s));
        QTRY_VERIFY(popupOpen(sheet));

        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(popupGone(sheet));
        QVERIFY(running());
        QVERIFY(popupGone(u"leaveQuizAlert"_s));
        QCOMPARE(coverModel()->session().userAnswer(), typed ? u"<h1>Hi</h1>"_s : QString());

        escapeLeaves(typed);
    }

    // The group recap closes only by its Continue: Escape leaves it up and the run with it.
    void recapStaysOverTheRun()
    {
        startRun(groupedQuestions, true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(click(u"option_0"_s));
        QVERIFY(click(u"submitButton"_s));
        QTRY_VERIFY(popupOpen(u"groupRecapSheet"_s));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTest::qWait(100);
        QVERIFY(popupOpen(u"groupRecapSheet"_s));
        QVERIFY(popupGone(u"leaveQuizAlert"_s));
        QVERIFY(running());

        QVERIFY(click(u"recapContinue"_s));
        QTRY_VERIFY(popupGone(u"groupRecapSheet"_s));
        escapeLeaves(true);
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstEscapeSheets t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_escapesheets.moc"
