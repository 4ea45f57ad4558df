#include "FreshLaunch.h"
#include "KeyFocus.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "QuitGuard.h"
#include "QuizTagStore.h"

#include <QDir>
#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;
using KeyFocus::describe;

namespace {

using FreshLaunch::twoQuestions;
} // namespace

// A check that failed ends the test there: the rest would only report what follows from it.
#define CHECK_FOCUS(...)                                                                                    \
    do {                                                                                                   \
        checkFocus(__VA_ARGS__);                                                                           \
        if (QTest::currentTestFailed())                                                                    \
            return;                                                                                        \
    } while (false)

// One session with the keyboard alone, from a fresh launch to the quit: the welcome pages, a library quiz
// taken, a tag given from the quiz's menu, a quiz made and saved, the quit alert answered. After every step
// the keys are on something a user sees on the screen shown, marked as having them. Only key presses reach
// the window.
class TstKeyboardWhole : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
    QObject *find(const QString &name) const { return ScreenTest::findNamed(window()->contentItem(), name); }
    static QString libraryFile(const QString &name) { return QDir(LibraryRoot::root()).filePath(name); }

    // The keys are in sight and marked, or the step named fails. A run's own screen has them unmarked, by
    // design: its keys are the quiz's (a number chooses, Return submits) and the choice shows on the option.
    void checkFocus(const QString &step, bool runningQuiz = false)
    {
        QString problem;
        const auto inPlace = [&] {
            problem = KeyFocus::focusProblem(window());
            if (runningQuiz && problem.endsWith(u"shows no focus mark"_s)
                && QString::fromLatin1(focused()->metaObject()->className()).startsWith(u"RunningQuizScreen"_s))
                problem.clear();
            return problem.isEmpty();
        };
        // Popups and pages move in: the last frames of a transition are waited for, never a wrong place.
        if (!QTest::qWaitFor(inPlace, 2000))
            QFAIL(qPrintable(step + u": "_s + problem));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), key, modifiers);
    }

    // Tab until the keys are in the item of that name (inside the item named inside, when given).
    bool tabTo(const QString &name, const QString &inside = {})
    {
        const auto there = [&] {
            QQuickItem *item = KeyFocus::namedAncestor(focused(), {name});
            return item && (inside.isEmpty() || KeyFocus::namedAncestor(item, {inside}));
        };
        for (int i = 0; i < 40 && !there(); ++i)
            press(Qt::Key_Tab);
        return there();
    }

    // Down until the open menu's entry of that name has the keys, then Return.
    bool chooseInMenu(const QString &entry)
    {
        for (int i = 0; i < 12; ++i) {
            press(Qt::Key_Down);
            if (focused() && focused()->objectName() == entry) {
                checkFocus(u"the menu's "_s + entry);
                if (QTest::currentTestFailed())
                    return false;
                press(Qt::Key_Return);
                return true;
            }
        }
        return false;
    }

    QObject *welcomePager() const { return find(u"welcomePager"_s); }
    int welcomePage() const
    {
        QObject *model = welcomePager() ? welcomePager()->property("model").value<QObject *>() : nullptr;
        return model ? model->property("page").toInt() : -1;
    }

    // The run of the quiz the library opened.
    LumoretViewModel *coverModel() const
    {
        QObject *cover = find(u"openModeCover"_s);
        QObject *state = cover ? cover->property("state").value<QObject *>() : nullptr;
        return state ? state->property("vm").value<LumoretViewModel *>() : nullptr;
    }

    // The library's grid or list, whichever shows.
    QQuickItem *libraryView() const
    {
        QQuickItem *grid = m_main->shown(u"libraryGrid"_s);
        return grid ? grid : m_main->shown(u"libraryList"_s);
    }

private slots:
    void initTestCase()
    {
        // A server address nothing answers at: no model, whatever runs on this machine.
        qputenv("LUMORET_MODEL_URL", "http://127.0.0.1:1/v1");
        FreshLaunch::startUp();
    }

    void cleanup()
    {
        m_main.reset();
        QDir(LibraryRoot::root()).removeRecursively();
    }

    void wholeSessionByKeys_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::addColumn<QSize>("size");
        for (bool flagsOn : {true, false}) {
            QTest::addRow("flags %s, default window", flagsOn ? "on" : "off") << flagsOn << QSize(1100, 720);
            QTest::addRow("flags %s, smallest window", flagsOn ? "on" : "off") << flagsOn << QSize(640, 520);
        }
    }
    void wholeSessionByKeys()
    {
        QFETCH(bool, flagsOn);
        QFETCH(QSize, size);
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(flagsOn));
        QDir(LibraryRoot::root()).removeRecursively();
        const QString sums = libraryFile(u"Sums.lumoret"_s);
        QVERIFY(TestSupport::writeFile(sums, twoQuestions));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->resize(size);
        QTRY_COMPARE(window()->size(), size);
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QSignalSpy agreed(&QuitRequest::shared(), &QuitRequest::agreed);

        // The welcome pages: each shows with the keys on it; the last one's name field takes a name with a space
        // and Return from it finishes.
        QTRY_VERIFY(m_main->popupOpen(u"welcomeCover"_s));
        for (int page = 0; page < 3; ++page) {
            QTRY_COMPARE(welcomePage(), page);
            CHECK_FOCUS(u"welcome page %1"_s.arg(page));
            press(Qt::Key_Right);
        }
        QTRY_COMPARE(welcomePage(), 3);
        QTRY_VERIFY2(focused() && focused()->objectName() == u"nameFieldRowField"_s, qPrintable(describe(focused())));
        CHECK_FOCUS(u"the name page"_s);
        KeyFocus::typeText(window(), u"Ana Lee"_s);
        press(Qt::Key_Return);
        QTRY_VERIFY(m_main->popupGone(u"welcomeCover"_s));
        QCOMPARE(Preferences::shared().textValue(u"shareDisplayName"_s), u"Ana Lee"_s);
        QVERIFY(Preferences::shared().flag(u"hasShownWelcome"_s));
        CHECK_FOCUS(u"after the welcome pages"_s);

        // The Library from the sidebar: its grid or list has the keys, on the quiz.
        QVERIFY2(tabTo(u"section_home"_s), qPrintable(describe(focused())));
        press(Qt::Key_Down);
        QCOMPARE(focused()->objectName(), u"section_library"_s);
        press(Qt::Key_Return);
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = libraryView()));
        QTRY_VERIFY2(view->hasActiveFocus(), qPrintable(describe(focused())));
        const auto current = [&] {
            auto *item = libraryView() ? libraryView()->property("currentItem").value<QQuickItem *>() : nullptr;
            return item ? item->property("path").toString() : QString();
        };
        const bool list = view->objectName() == u"libraryList"_s;
        for (int i = 0; i < 20 && current() != sums; ++i)
            press(list ? Qt::Key_Down : Qt::Key_Right);
        QCOMPARE(current(), sums);
        CHECK_FOCUS(u"the library"_s);

        // The quiz opened with Return, its first open option and start taken with Return.
        press(Qt::Key_Return);
        QTRY_VERIFY(m_main->popupOpen(u"openOptionsDialog"_s));
        CHECK_FOCUS(u"the open options"_s);
        press(Qt::Key_Return);
        QTRY_VERIFY(m_main->popupOpen(u"openModeCover"_s));
        QTRY_VERIFY(m_main->shown(u"startQuizButton"_s) || m_main->shown(u"startCardButton"_s));
        CHECK_FOCUS(u"the quiz's start"_s);
        press(Qt::Key_Return);

        // Every question answered right by its number key and Return, to the results.
        LumoretViewModel *run = nullptr;
        QTRY_VERIFY((run = coverModel()) && run->session().quizActive());
        const QStringList rightAnswers{u"4"_s, u"6"_s};
        for (int question = 0; question < run->session().questionCount(); ++question) {
            QTRY_COMPARE(run->session().currentIndex(), question);
            QTRY_VERIFY(m_main->shown(u"option_0"_s));
            CHECK_FOCUS(u"question %1"_s.arg(question + 1), true);
            int right = -1;
            for (int i = 0; i < 3; ++i) {
                QQuickItem *option = m_main->shown(u"option_%1"_s.arg(i));
                if (option && rightAnswers.contains(option->property("text").toString()))
                    right = i;
            }
            QVERIFY(right >= 0);
            press(Qt::Key(Qt::Key_1 + right));
            press(Qt::Key_Return);
        }
        QTRY_VERIFY(m_main->shown(u"resultsTitle"_s));
        QCOMPARE(run->session().results().size(), 2);
        for (const QuizResult &result : run->session().results())
            QVERIFY(result.isCorrect);
        CHECK_FOCUS(u"the results"_s, true);

        // Escape leaves the finished run: the library has the keys again.
        press(Qt::Key_Escape);
        QTRY_VERIFY(m_main->popupGone(u"openModeCover"_s));
        QTRY_VERIFY2(libraryView() && libraryView()->hasActiveFocus(), qPrintable(describe(focused())));
        QCOMPARE(current(), sums);
        CHECK_FOCUS(u"back in the library"_s);

        // The quiz's menu by the Menu key, "Edit Tags…", a new tag typed and Return to add it, Return to store.
        press(Qt::Key_Menu);
        QObject *menu = nullptr;
        QTRY_VERIFY((menu = find(u"entryMenu"_s)) && menu->property("opened").toBool());
        QVERIFY2(chooseInMenu(u"menuEntry_editTags"_s), qPrintable(describe(focused())));
        QObject *picker = nullptr;
        QTRY_VERIFY((picker = find(u"tagPickerSheet"_s)) && picker->property("opened").toBool());
        QCOMPARE(picker->property("file").toString(), sums);
        QTRY_VERIFY2(focused() && focused()->objectName() == u"newTagField"_s, qPrintable(describe(focused())));
        CHECK_FOCUS(u"the tag picker"_s);
        KeyFocus::typeText(window(), u"Exam week"_s);
        press(Qt::Key_Return);
        QTRY_VERIFY(m_main->shown(u"tagPickerRow"_s));
        CHECK_FOCUS(u"the tag added"_s);
        press(Qt::Key_Return);
        QTRY_VERIFY(m_main->popupGone(u"tagPickerSheet"_s));
        const QList<QuizTag> tags = QuizTagStore::tags(Preferences::shared(), sums);
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first().name, u"Exam week"_s);
        QTRY_VERIFY2(libraryView() && libraryView()->hasActiveFocus(), qPrintable(describe(focused())));
        CHECK_FOCUS(u"the tag stored"_s);

        // A quiz of two questions made in the maker: Ctrl+N, its title, Ctrl+Return for each question, its
        // prompt and answer; Ctrl+S saves it.
        press(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(m_main->shown(u"quizMakerView"_s));
        QTRY_VERIFY2(KeyFocus::namedAncestor(focused(), {u"titleField"_s}), qPrintable(describe(focused())));
        CHECK_FOCUS(u"a new quiz"_s);
        KeyFocus::typeText(window(), u"Keys Quiz"_s);
        const QList<std::pair<QString, QString>> made{{u"Two plus two?"_s, u"4"_s}, {u"Capital of France?"_s, u"Paris"_s}};
        for (qsizetype i = 0; i < made.size(); ++i) {
            const QString row = u"questionRow_%1"_s.arg(i);
            press(Qt::Key_Return, Qt::ControlModifier);
            QTRY_VERIFY2(KeyFocus::namedAncestor(focused(), {u"promptField"_s})
                             && KeyFocus::namedAncestor(focused(), {row}),
                         qPrintable(describe(focused())));
            CHECK_FOCUS(u"question %1's prompt"_s.arg(i + 1));
            KeyFocus::typeText(window(), made[i].first);
            QVERIFY2(tabTo(u"typedAnswerField"_s, row), qPrintable(describe(focused())));
            CHECK_FOCUS(u"question %1's answer"_s.arg(i + 1));
            KeyFocus::typeText(window(), made[i].second);
        }
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(m_main->popupOpen(u"savedAlert"_s));
        CHECK_FOCUS(u"the quiz saved"_s);
        // The quiz as python reads it from the one file saved.
        const auto savedQuiz = []() -> QString {
            const QStringList files = QDir(LibraryRoot::root()).entryList({u"*.lumoretn"_s}, QDir::Files);
            if (files.size() != 1)
                return u"files saved: "_s + files.join(u", "_s);
            const auto r = TestSupport::runPython(
                u"import json, sys\n"
                "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                "qs = sorted(d['questions'].values(), key=lambda q: q.get('order', 0))\n"
                "print(d['title'])\n"
                "for q in qs: print(q['prompts'][0], json.dumps(q.get('answers')), sep='|')\n"_s,
                {QDir(LibraryRoot::root()).filePath(files.first())});
            return QString::fromUtf8(r.out) + QString::fromUtf8(r.err);
        };
        QCOMPARE(savedQuiz(), u"Keys Quiz\nTwo plus two?|[\"4\"]\nCapital of France?|[\"Paris\"]\n"_s);
        press(Qt::Key_Return);
        QTRY_VERIFY(m_main->popupGone(u"savedAlert"_s));
        CHECK_FOCUS(u"the saved alert answered"_s);

        // Saved, the maker makes way for a new quiz: one typed there whole is work Ctrl+Q asks about. The alert
        // opens with the keys on Save; Tab to "Discard" and Return quit, the saved quiz as it was.
        QVERIFY2(KeyFocus::namedAncestor(focused(), {u"titleField"_s}), qPrintable(describe(focused())));
        KeyFocus::typeText(window(), u"Draft"_s);
        press(Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY2(KeyFocus::namedAncestor(focused(), {u"promptField"_s}), qPrintable(describe(focused())));
        KeyFocus::typeText(window(), u"Three plus three?"_s);
        QVERIFY2(tabTo(u"typedAnswerField"_s, u"questionRow_0"_s), qPrintable(describe(focused())));
        KeyFocus::typeText(window(), u"6"_s);
        press(Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(m_main->popupOpen(u"makerQuitAlert"_s));
        QCOMPARE(focused()->objectName(), u"quitSaveButton"_s);
        CHECK_FOCUS(u"the quit alert"_s);
        QVERIFY2(tabTo(u"quitDiscardButton"_s), qPrintable(describe(focused())));
        CHECK_FOCUS(u"the quit alert's Discard"_s);
        QCOMPARE(agreed.size(), 0);
        press(Qt::Key_Return);
        QTRY_COMPARE(agreed.size(), 1);
        QVERIFY2(!agreed.first().first().value<QObject *>(), "the whole application quits, not one window");
        QCOMPARE(savedQuiz(), u"Keys Quiz\nTwo plus two?|[\"4\"]\nCapital of France?|[\"Paris\"]\n"_s);
        QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    }
};

QTEST_MAIN(TstKeyboardWhole)
#include "tst_keyboardwhole.moc"
