#include "FreshLaunch.h"
#include "LumoretViewModel.h"
#include "QuizStatsStore.h"

#include <QDir>
#include <QFont>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using FreshLaunch::twoQuestions;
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

// A running quiz is left as a user leaves it: Escape or Done, asked first once answers would be lost, and
// not at all under Exam Lock. From the state a new user is in, through the library section's screens.
class TstLeaveQuiz : public QObject
{
    Q_OBJECT

    QVariantMap m_launched;
    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    QQuickItem *top() const { return window()->contentItem(); }
    QQuickItem *shown(const QString &name) const { return visibleNamed(top(), name); }

    // Waits until the item shows and has a size, then clicks its middle.
    bool click(const QString &name) const
    {
        QQuickItem *item = nullptr;
        // Still sliding in (a page of a pager) counts as not there yet.
        const QRectF inside(QPointF(0, 0), QSizeF(window()->size()));
        if (!QTest::qWaitFor([&] {
                return (item = shown(name)) && item->width() > 0 && item->isEnabled()
                       && inside.contains(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
            }))
            return false;
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }

    // A popup by name: open, and done with its opening or closing transition.
    bool popupOpen(const QString &name) const { return m_main->popupOpen(name); }
    bool popupGone(const QString &name) const { return m_main->popupGone(name); }

    LumoretViewModel *coverModel() const
    {
        QObject *cover = ScreenTest::findNamed(window()->contentItem(), u"openModeCover"_s);
        QObject *state = cover ? cover->property("state").value<QObject *>() : nullptr;
        return state ? state->property("vm").value<LumoretViewModel *>() : nullptr;
    }

    // The welcome pages (picking the style when given), the Library section, the quiz card, "Open in Quiz",
    // the start, and one answer handed in.
    void startAndAnswerOne(const QString &mode, bool examLock, bool answer)
    {
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(click(u"welcomeButton"_s));
        QVERIFY(click(u"welcomeButton"_s));
        if (!mode.isEmpty())
            QVERIFY(click(u"segment_"_s + mode));
        QVERIFY(click(u"welcomeButton"_s));
        QVERIFY(click(u"welcomeButton"_s));
        QTRY_VERIFY(popupGone(u"welcomeCover"_s));
        QVERIFY(click(u"section_library"_s));

        if (mode == u"simple") {
            QVERIFY(click(u"kidsTile"_s));
        } else {
            QVERIFY(click(u"quizCard"_s));
            QVERIFY(click(u"openOption_0"_s));
            QTRY_VERIFY(popupGone(u"openOptionsDialog"_s));
        }
        QTRY_VERIFY(popupOpen(u"openModeCover"_s));
        if (examLock) {
            QQuickItem *row = nullptr;
            QTRY_VERIFY((row = shown(u"examLockRow"_s)));
            auto *toggle = row->property("toggle").value<QQuickItem *>();
            QTest::mouseClick(window(), Qt::LeftButton, {},
                              toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
            QTRY_VERIFY(coverModel()->session().cramMode());
        }
        QVERIFY(click(mode == u"simple" ? u"startCardButton"_s : u"startQuizButton"_s));
        QTRY_VERIFY(coverModel() && coverModel()->session().quizActive());
        if (answer) {
            QVERIFY(click(u"option_0"_s));
            QVERIFY(click(u"submitButton"_s));
            QTRY_COMPARE(coverModel()->session().currentIndex(), 1);
        }
    }

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
        // What start-up stored is the state each case begins in.
        for (const QString &key : Preferences::shared().keys())
            m_launched.insert(key, Preferences::shared().value(key));
        QVERIFY(TestSupport::writeFile(QDir(LumoretViewModel::libraryRootPath()).filePath(u"Sums.lumoret"_s),
                                       twoQuestions));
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

    void leaves_data()
    {
        QTest::addColumn<QString>("mode"); // the style picked in the welcome pages; empty: none picked
        QTest::addColumn<bool>("escape");  // Escape, else the cover's "Done"
        QTest::addColumn<bool>("answer");
        QTest::newRow("normal, Escape") << "" << true << true;
        QTest::newRow("normal, Done") << "" << false << true;
        QTest::newRow("simple, Escape") << "simple" << true << true;
        QTest::newRow("simple, Done") << "simple" << false << true;
        QTest::newRow("clean, Escape") << "clean" << true << true;
        QTest::newRow("clean, Done") << "clean" << false << true;
        QTest::newRow("nothing answered yet: no question") << "" << true << false;
    }

    void leaves()
    {
        QFETCH(QString, mode);
        QFETCH(bool, escape);
        QFETCH(bool, answer);
        startAndAnswerOne(mode, false, answer);
        if (QTest::currentTestFailed())
            return;

        if (escape)
            QTest::keyClick(window(), Qt::Key_Escape);
        else
            QVERIFY(click(u"coverDone"_s));
        if (answer) {
            QTRY_VERIFY(popupOpen(u"leaveQuizAlert"_s));
            QCOMPARE(shown(u"alertTitle"_s)->property("text").toString(), u"Leave This Quiz?"_s);
            // Its buttons read as written, not in the style's capitals.
            for (const QString &button : {u"keepPlayingButton"_s, u"leaveQuizButton"_s})
                QCOMPARE(shown(button)->property("font").value<QFont>().capitalization(), QFont::MixedCase);
            QCOMPARE(shown(u"keepPlayingButton"_s)->property("text").toString(), u"Keep Playing"_s);
            // "Keep Playing" keeps the run as it was.
            QVERIFY(click(u"keepPlayingButton"_s));
            QTRY_VERIFY(popupGone(u"leaveQuizAlert"_s));
            QVERIFY(coverModel()->session().quizActive());
            QCOMPARE(coverModel()->session().resultCount(), 1);
            if (escape)
                QTest::keyClick(window(), Qt::Key_Escape);
            else
                QVERIFY(click(u"coverDone"_s));
            QVERIFY(click(u"leaveQuizButton"_s));
        }
        QTRY_VERIFY(popupGone(u"openModeCover"_s));
        QVERIFY(popupGone(u"leaveQuizAlert"_s));
        QVERIFY(!coverModel()->session().quizActive() && !coverModel()->session().quizStarted());
    }

    // Exam Lock: no Done and Escape does nothing until the run ends.
    void examLockStays()
    {
        startAndAnswerOne(QString(), true, true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(popupOpen(u"openModeCover"_s));
        QVERIFY(!shown(u"coverDone"_s));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(popupOpen(u"openModeCover"_s));
        QVERIFY(popupGone(u"leaveQuizAlert"_s));
        QVERIFY(coverModel()->session().quizActive());
    }

    // Quitting right after an answer: the answer is on disk once the application has quit, whether the
    // background save had written it already or not.
    void answerSurvivesAQuit()
    {
        startAndAnswerOne(QString(), false, true);
        if (QTest::currentTestFailed())
            return;
        // The quit once the user has confirmed it: quit() itself would ask first, as a running quiz holds it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();

        const Preferences stored(Preferences::shared().filePath());
        const auto tallies = QuizStatsStore::decodeStats(
            stored.bytesValue(QString::fromLatin1(QuizStatsStore::StatsKey)).value_or(QByteArray()));
        QVERIFY(tallies);
        qint64 attempts = 0;
        for (const QuizStatEntry &entry : *tallies)
            attempts += entry.attempts;
        QCOMPARE(attempts, qint64(1));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstLeaveQuiz t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_leavequiz.moc"
