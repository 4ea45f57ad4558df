#include "FreshLaunch.h"
#include "LumoretViewModel.h"

#include <QDir>
#include <QHash>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Ten questions, two of them (a code and an explanation question) passed over ungraded without a model.
const QByteArray weather = R"({"questions": {
    "q01": {"type": ["typed"], "prompts": ["Capital of France?"], "answers": ["Paris"]},
    "q02": {"type": ["typed"], "prompts": ["Two plus two?"], "answers": ["4"]},
    "q03": {"type": ["typed"], "prompts": ["Largest planet?"], "answers": ["Jupiter"]},
    "q04": {"type": ["html"], "prompts": ["Write a heading that reads Forecast"], "refrence": ["<h1>Forecast</h1>"]},
    "q05": {"type": ["explain"], "prompts": ["Why does it rain?"], "answers": ["Condensation"]},
    "q06": {"type": ["typed"], "prompts": ["Frozen rain?"], "answers": ["Hail"]},
    "q07": {"type": ["typed"], "prompts": ["Opposite of hot?"], "answers": ["Cold"]},
    "q08": {"type": ["typed"], "prompts": ["Colour of the sky?"], "answers": ["Blue"]},
    "q09": {"type": ["typed"], "prompts": ["Wind speed unit?"], "answers": ["Knots"]},
    "q10": {"type": ["typed"], "prompts": ["Cloud of the ground?"], "answers": ["Fog"]}}})";

// A group of one code question, then a group of one typed question.
const QByteArray grouped = R"({"questions": {
    "c1": {"type": ["html"], "prompts": ["Write a paragraph"], "refrence": ["<p>Hi</p>"], "group": "Code"},
    "w1": {"type": ["typed"], "prompts": ["Opposite of up?"], "answers": ["Down"], "group": "Words"}}})";

// The first visible item of that name under item (popups included) whose property equals value, when given.
QQuickItem *visibleNamed(QQuickItem *item, const QString &name, const char *property = nullptr,
                         const QVariant &value = {})
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name && (!property || item->property(property) == value))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleNamed(child, name, property, value))
            return found;
    return nullptr;
}

// Every visible item under item that has a "detail" property (the stats rows), as "name: detail".
void statsRows(QQuickItem *item, QStringList &rows)
{
    if (!item || !item->isVisible())
        return;
    const QVariant detail = item->property("detail");
    if (detail.isValid() && item->property("name").isValid())
        rows << item->property("name").toString() + u": "_s + detail.toString();
    for (QQuickItem *child : item->childItems())
        statsRows(child, rows);
}

} // namespace

// Questions the app passes over ungraded (code and explanation questions without an on-device model) are
// no attempts anywhere, and neither is a question the countdown cut off: the results and the statistics
// count the answers given. From the state a new user is in, through the library's screens.
class TstSkippedQuestions : public QObject
{
    Q_OBJECT

    QVariantMap m_launched;
    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    QQuickItem *shown(const QString &name) const { return visibleNamed(window()->contentItem(), name); }
    QString textOf(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : u"(not shown)"_s;
    }

    // Waits until the item shows, has a size and is inside the window, then clicks its middle.
    bool clickItem(const std::function<QQuickItem *()> &find) const
    {
        QQuickItem *item = nullptr;
        const QRectF inside(QPointF(0, 0), QSizeF(window()->size()));
        if (!QTest::qWaitFor([&] {
                return (item = find()) && item->width() > 0 && item->isEnabled()
                       && inside.contains(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
            }))
            return false;
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    bool click(const QString &name) const { return clickItem([&] { return shown(name); }); }
    // The score ring's label: the ring shows with the engagement look only, its label is bound either way.
    QString scoreLabel() const
    {
        QQuickItem *title = shown(u"resultsTitle"_s);
        QObject *label = title ? ScreenTest::findNamed(title->parentItem(), u"scorePercentLabel"_s) : nullptr;
        return label ? label->property("text").toString() : QString();
    }

    LumoretViewModel *coverModel() const
    {
        QObject *cover = ScreenTest::findNamed(window()->contentItem(), u"openModeCover"_s);
        QObject *state = cover ? cover->property("state").value<QObject *>() : nullptr;
        return state ? state->property("vm").value<LumoretViewModel *>() : nullptr;
    }

    // The welcome pages, the Library section, the quiz's card, "Open in Quiz": its setup form.
    void openQuiz(const QString &title)
    {
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
        QVERIFY(click(u"section_library"_s));
        QVERIFY(clickItem([&] { return visibleNamed(window()->contentItem(), u"quizCard"_s, "title", title); }));
        QVERIFY(click(u"openOption_0"_s));
        QTRY_VERIFY(m_main->popupGone(u"openOptionsDialog"_s));
        QTRY_VERIFY(m_main->popupOpen(u"openModeCover"_s));
    }

    // Sets a setup row's switch as a user does, clicking it when it stands the other way.
    void setRow(const QString &row, bool on)
    {
        QQuickItem *found = nullptr;
        QTRY_VERIFY((found = shown(row)));
        auto *toggle = found->property("toggle").value<QQuickItem *>();
        if (toggle->property("checked").toBool() != on)
            QVERIFY(clickItem([toggle] { return toggle; }));
        QTRY_COMPARE(toggle->property("checked").toBool(), on);
    }

    void typeText(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    // Types the answer into the question's field and hands it in with Submit; false when it was not taken.
    bool typeAnswer(const QString &answer)
    {
        const int before = coverModel()->session().currentIndex();
        if (!click(u"answerField"_s) || !QTest::qWaitFor([&] { return shown(u"answerField"_s)->hasActiveFocus(); }))
            return false;
        typeText(answer);
        if (!QTest::qWaitFor([&] { return coverModel()->session().userAnswer() == answer; }) || !click(u"submitButton"_s))
            return false;
        return QTest::qWaitFor([&] { return coverModel()->session().currentIndex() > before; });
    }

private slots:
    void initTestCase()
    {
        // A server address nothing answers at: no model, whatever runs on this machine, so the code and
        // explanation questions are passed over.
        qputenv("LUMORET_MODEL_URL", "http://127.0.0.1:1/v1");
        FreshLaunch::startUp();
        for (const QString &key : Preferences::shared().keys())
            m_launched.insert(key, Preferences::shared().value(key));
        const QDir library(LumoretViewModel::libraryRootPath());
        QVERIFY(TestSupport::writeFile(library.filePath(u"Weather.lumoret"_s), weather));
        QVERIFY(TestSupport::writeFile(library.filePath(u"Groups.lumoret"_s), grouped));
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

    // A one-minute timed run answering three (two right), then "Redo Missed" answering six (four right):
    // counted by hand, 9 answers and 6 right, 67 %. The statistics screen shows just that, and no try for
    // the two questions passed over.
    void statisticsMatchAHandCount()
    {
        openQuiz(u"Weather"_s);
        if (QTest::currentTestFailed())
            return;
        // In the quiz's own order: the countdown then cuts off the code and explanation questions.
        setRow(u"shuffleRow"_s, false);
        setRow(u"timerRow"_s, true);
        QVERIFY(click(u"duration_Custom"_s));
        // The minutes typed into the stepper: one.
        QQuickItem *stepper = nullptr;
        QTRY_VERIFY((stepper = shown(u"customMinutesStepper"_s)));
        auto *minutes = stepper->property("contentItem").value<QQuickItem *>();
        QVERIFY(clickItem([minutes] { return minutes; }));
        QTRY_VERIFY(minutes->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        typeText(u"1"_s);
        QTest::keyClick(window(), Qt::Key_Tab);
        QTRY_COMPARE(coverModel()->session().customTimerMinutes(), 1);
        QVERIFY(click(u"startQuizButton"_s));
        QTRY_VERIFY(coverModel()->session().quizActive());

        QVERIFY(typeAnswer(u"Paris"_s));
        QVERIFY(typeAnswer(u"4"_s));
        QVERIFY(typeAnswer(u"Saturn"_s));
        // The countdown runs out on the fourth question, the code question.
        QTRY_VERIFY_WITH_TIMEOUT(shown(u"timeUpNote"_s), 120000);
        QCOMPARE(textOf(u"timeUpNote"_s), u"Time ran out with 5 questions unanswered."_s);
        QCOMPARE(scoreLabel(), u"67%"_s); // 2 of the 3 answered
        QCOMPARE(textOf(u"redoMissedButton"_s), u"Redo Missed (6)"_s);

        QVERIFY(click(u"redoMissedButton"_s));
        const QHash<QString, QString> answers{
            {u"Largest planet?"_s, u"Jupiter"_s}, {u"Frozen rain?"_s, u"Hail"_s},
            {u"Opposite of hot?"_s, u"Cold"_s},   {u"Colour of the sky?"_s, u"Blue"_s},
            {u"Wind speed unit?"_s, u"Miles"_s},  {u"Cloud of the ground?"_s, u"Mist"_s}};
        QStringList asked;
        QTRY_VERIFY(!coverModel()->session().quizFinished());
        while (coverModel()->session().currentIndex() < coverModel()->session().questionCount() && asked.size() < 10) {
            QTRY_VERIFY(shown(u"promptText"_s));
            const QString prompt = textOf(u"promptText"_s);
            asked << prompt;
            if (shown(u"gradingUnavailableNote"_s)) {
                // Passed over, as its note says.
                const int before = coverModel()->session().currentIndex();
                QVERIFY(click(u"submitButton"_s));
                QTRY_VERIFY(coverModel()->session().currentIndex() > before);
                continue;
            }
            QVERIFY2(answers.contains(prompt), qPrintable(prompt));
            QVERIFY(typeAnswer(answers.value(prompt)));
        }
        QCOMPARE(asked, (QStringList{u"Largest planet?"_s, u"Frozen rain?"_s, u"Opposite of hot?"_s,
                                     u"Colour of the sky?"_s, u"Wind speed unit?"_s, u"Cloud of the ground?"_s}));
        QTRY_COMPARE(textOf(u"redoMissedButton"_s), u"Redo Missed (2)"_s);
        QCOMPARE(scoreLabel(), u"67%"_s); // 4 of 6
        QVERIFY(!shown(u"timeUpNote"_s));

        // Done, then View ▸ Statistics.
        QVERIFY(click(u"coverDone"_s));
        QTRY_VERIFY(m_main->popupGone(u"openModeCover"_s));
        QVERIFY(m_main->chooseFromMenuBar(u"viewMenu"_s, u"viewStatsItem"_s));
        QTRY_VERIFY(shown(u"statsView"_s));
        QStringList quizRows;
        QTRY_VERIFY((quizRows.clear(), statsRows(shown(u"strongestQuizzes"_s), quizRows), !quizRows.isEmpty()));
        // The rows themselves when they differ: a list compare names only the sizes.
        QVERIFY2(quizRows == QStringList{u"Weather: 67% · 9 tries"_s}, qPrintable(quizRows.join(u" | "_s)));
        QStringList kindRows;
        statsRows(shown(u"byQuestionType"_s), kindRows);
        QVERIFY2(kindRows == QStringList{u"Typed Question: 67% · 9 tries"_s}, qPrintable(kindRows.join(u" | "_s)));
    }

    // A group whose only question was passed over has nothing graded, and its recap says so instead of
    // "0 / 0 correct" and "Perfect!".
    void recapOfAGroupPassedOver()
    {
        openQuiz(u"Groups"_s);
        if (QTest::currentTestFailed())
            return;
        setRow(u"shuffleRow"_s, false);
        setRow(u"resultsPerGroupRow"_s, true);
        QVERIFY(click(u"startQuizButton"_s));
        QTRY_VERIFY(coverModel()->session().quizActive());
        QTRY_COMPARE(textOf(u"promptText"_s), u"Write a paragraph"_s);
        QVERIFY(shown(u"gradingUnavailableNote"_s));
        QVERIFY(click(u"submitButton"_s));

        QTRY_VERIFY(m_main->popupOpen(u"groupRecapSheet"_s));
        QCOMPARE(textOf(u"recapName"_s), u"Code"_s);
        QCOMPARE(textOf(u"recapScore"_s), u"Not scored"_s);
        QVERIFY(!shown(u"recapPerfect"_s));
        QCOMPARE(textOf(u"recapUngraded"_s), u"Nothing in this group was graded, so it has no score."_s);
        QVERIFY(click(u"recapContinue"_s));
        QTRY_VERIFY(m_main->popupGone(u"groupRecapSheet"_s));

        // The next group is scored as ever.
        QVERIFY(typeAnswer(u"Down"_s));
        QTRY_COMPARE(textOf(u"resultsTitle"_s), u"Your Results"_s);
        QVERIFY(!shown(u"redoMissedButton"_s));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstSkippedQuestions t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_skippedquestions.moc"
