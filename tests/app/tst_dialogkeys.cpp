#include "AppServices.h"
#include "FakeModelServer.h"
#include "FreshLaunch.h"
#include "KeyFocus.h"
#include "LanguageModelClient.h"
#include "LumoretViewModel.h"
#include "OpenRouter.h"
#include "QuitGuard.h"

#include <QDir>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using FreshLaunch::twoQuestions;
using KeyFocus::describe;

} // namespace

// Dialogs and alerts answered with the keyboard alone, from a fresh launch: Return and Enter press an alert's
// default button (or the focused one), Escape cancels; the files panel is walked with keys and a typed path;
// the open options, the start card, the setup's "Start Quiz", and the subject quiz's field take the keys as
// they show.
class TstDialogKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;
    std::unique_ptr<QSignalSpy> m_agreed;
    QString m_root;

    QQuickWindow *window() const { return m_main->window(); }
    WindowManager &windows() const { return *m_main->windows; }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
    bool click(const QString &name) const { return m_main->click(name); }
    QQuickItem *shown(const QString &name) const { return m_main->shown(name); }
    bool popupOpen(const QString &name) const { return m_main->popupOpen(name); }
    bool popupGone(const QString &name) const { return m_main->popupGone(name); }
    QObject *named(const QString &name) const { return ScreenTest::findNamed(window()->contentItem(), name); }
    // The button of an open alert that has the keys and shows it.
    QString ringedButton() const
    {
        QQuickItem *item = focused();
        return focusShows(item) ? item->objectName() : QString();
    }

    // The whole quit was agreed to (QuitRequest's agreed without a window).
    int quitsAgreed() const
    {
        int n = 0;
        for (const QList<QVariant> &args : std::as_const(*m_agreed))
            n += args.value(0).value<QObject *>() == nullptr;
        return n;
    }

    void typeText(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }
    // Clicks into the field and types.
    void typeInto(const QString &field, const QString &text) const
    {
        QQuickItem *item = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (item = shown(field)) != nullptr; }));
        // A labelled field: its text field takes the keys.
        if (auto *inner = item->property("field").value<QQuickItem *>())
            item = inner;
        ScreenTest::click(window(), item);
        QTRY_VERIFY(item->hasActiveFocus());
        typeText(text);
    }

    void launch(bool everyFlag, const QString &style = {})
    {
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(everyFlag));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        if (style.isEmpty()) {
            QVERIFY(m_main->passWelcome());
        } else {
            QVERIFY(click(u"welcomeButton"_s));
            QVERIFY(click(u"welcomeButton"_s));
            QVERIFY(click(u"segment_"_s + style));
            QVERIFY(click(u"welcomeButton"_s));
            QVERIFY(click(u"welcomeButton"_s));
            QTRY_VERIFY(popupGone(u"welcomeCover"_s));
        }
        m_agreed = std::make_unique<QSignalSpy>(&QuitRequest::shared(), &QuitRequest::agreed);
    }

    LumoretViewModel *coverModel() const
    {
        QObject *cover = named(u"openModeCover"_s);
        QObject *state = cover ? cover->property("state").value<QObject *>() : nullptr;
        return state ? state->property("vm").value<LumoretViewModel *>() : nullptr;
    }

    // Tab until the item of that name has the keys; false when it never does.
    bool tabTo(const QString &name) const
    {
        return KeyFocus::tabTo(window(), name, 8);
    }

    QObject *picker() const
    {
        QObject *panel = ScreenTest::findOpen(window()->contentItem(), u"filePickerDialog"_s);
        return panel ? panel->property("picker").value<QObject *>() : nullptr;
    }
    // The name of the row the panel's keys are on.
    QString currentRow() const
    {
        auto *list = qobject_cast<QQuickItem *>(named(u"filePickerList"_s));
        QQuickItem *row = list ? list->property("currentItem").value<QQuickItem *>() : nullptr;
        return row ? row->property("name").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        FreshLaunch::startUp();
        m_root = LumoretViewModel::libraryRootPath();
        QVERIFY(TestSupport::writeFile(QDir(m_root).filePath(u"Sums.lumoret"_s), twoQuestions));
    }

    void cleanup()
    {
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
        m_agreed.reset();
        QFile::remove(QDir(m_root).filePath(u"Rivers.lumoretn"_s));
        QDir(QDir(m_root).filePath(u"Keys"_s)).removeRecursively();
        QTest::qWait(10);
    }

    void quitAlertTakesKeys_data()
    {
        QTest::addColumn<QString>("focusFirst"); // the button Tab reaches first, if any
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("quits");
        QTest::newRow("Return: Quit") << QString() << Qt::Key_Return << true;
        QTest::newRow("Enter: Quit") << QString() << Qt::Key_Enter << true;
        QTest::newRow("Escape: Keep Playing") << QString() << Qt::Key_Escape << false;
        // Return presses the focused button, not the default one.
        QTest::newRow("Return on Keep Playing") << u"keepPlayingButton"_s << Qt::Key_Return << false;
        QTest::newRow("Return on Quit") << u"leaveQuizButton"_s << Qt::Key_Return << true;
    }

    // "Quit Lumoret?" over a run with an answer given.
    void quitAlertTakesKeys()
    {
        QFETCH(QString, focusFirst);
        QFETCH(Qt::Key, key);
        QFETCH(bool, quits);
        launch(false);
        QVERIFY(click(u"section_library"_s));
        QVERIFY(click(u"quizCard"_s));
        QVERIFY(click(u"openOption_0"_s));
        QTRY_VERIFY(popupOpen(u"openModeCover"_s));
        QVERIFY(click(u"startQuizButton"_s));
        QVERIFY(click(u"option_0"_s));
        QVERIFY(click(u"submitButton"_s));
        QTRY_COMPARE(coverModel()->session().currentIndex(), 1);

        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(popupOpen(u"leaveQuizAlert"_s));
        QCOMPARE(named(u"leaveQuizAlert"_s)->property("title").toString(), u"Quit Lumoret?"_s);
        if (!focusFirst.isEmpty())
            QVERIFY2(tabTo(focusFirst), qPrintable(describe(focused())));
        // The keys rest on the message: the button they press shows it.
        QTRY_COMPARE(ringedButton(), focusFirst.isEmpty() ? u"leaveQuizButton"_s : focusFirst);
        QTest::keyClick(window(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (quits) {
            QTRY_COMPARE(quitsAgreed(), 1);
        } else {
            QTRY_VERIFY(popupGone(u"leaveQuizAlert"_s));
            QCOMPARE(quitsAgreed(), 0);
            QVERIFY(popupOpen(u"openModeCover"_s));
            QVERIFY(coverModel()->session().quizActive());
            // Asked again, the alert starts on its default button, not where Tab left it.
            QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
            QTRY_VERIFY(popupOpen(u"leaveQuizAlert"_s));
            QTRY_COMPARE(ringedButton(), u"leaveQuizButton"_s);
            QTest::keyClick(window(), Qt::Key_Escape);
            QTRY_VERIFY(popupGone(u"leaveQuizAlert"_s));
        }
    }

    void makerAlertsTakeKeys_data()
    {
        QTest::addColumn<bool>("quitting"); // "Save This Quiz Before Quitting?", else "Quiz Saved" after SAVE
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Quiz Saved, Return") << false << Qt::Key_Return;
        QTest::newRow("Quiz Saved, Escape") << false << Qt::Key_Escape;
        QTest::newRow("Before Quitting, Return: Save") << true << Qt::Key_Return;
        QTest::newRow("Before Quitting, Escape: Cancel") << true << Qt::Key_Escape;
    }

    void makerAlertsTakeKeys()
    {
        QFETCH(bool, quitting);
        QFETCH(Qt::Key, key);
        launch(true);
        QVERIFY(m_main->openMaker());
        QTRY_VERIFY(shown(u"quizMakerView"_s));
        typeInto(u"titleField"_s, u"Rivers"_s);
        QVERIFY(click(u"addQuestionButton"_s));
        QVERIFY(click(u"rowSummary"_s));
        typeInto(u"promptField"_s, u"Longest river?"_s);
        typeInto(u"typedAnswerField"_s, u"Nile"_s);
        const QString file = QDir(m_root).filePath(u"Rivers.lumoretn"_s);

        if (!quitting) {
            QVERIFY(click(u"saveButton"_s));
            QTRY_VERIFY(popupOpen(u"savedAlert"_s));
            QTRY_VERIFY(QFile::exists(file));
            QTest::keyClick(window(), key);
            QTRY_VERIFY(popupGone(u"savedAlert"_s));
            // Acknowledged: it does not come back.
            QTest::qWait(50);
            QVERIFY(popupGone(u"savedAlert"_s));
            return;
        }
        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(popupOpen(u"makerQuitAlert"_s));
        QTest::keyClick(window(), key);
        if (key == Qt::Key_Return) {
            QTRY_COMPARE(quitsAgreed(), 1);
            QVERIFY(QFile::exists(file));
        } else {
            QTRY_VERIFY(popupGone(u"makerQuitAlert"_s));
            QCOMPARE(quitsAgreed(), 0);
            QVERIFY(!QFile::exists(file));
            QVERIFY(window()->isVisible());
        }
    }

    // Open Quiz… by Ctrl+O, then only keys: a path that is not there is said in the panel; a typed path
    // goes to the folder; arrows, Shift and Space pick; Return enters a folder, Backspace goes back up; Return
    // on a file opens it.
    void filesPanelByKeys()
    {
        const QString keys = QDir(m_root).filePath(u"Keys"_s);
        QVERIFY(QDir().mkpath(keys + u"/A folder"_s));
        QVERIFY(TestSupport::writeFile(keys + u"/Sub/Deep.lumoret"_s, twoQuestions));
        QVERIFY(TestSupport::writeFile(keys + u"/Sub/Other.lumoret"_s, twoQuestions));
        launch(false);
        // As main() has it: a file picked opens in a quiz window.
        OpenRouter router;
        connect(&router, &OpenRouter::quizWindowRequested, &windows(), &WindowManager::openQuiz);

        QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
        QObject *files = nullptr;
        QTRY_VERIFY((files = picker()));
        auto *list = qobject_cast<QQuickItem *>(named(u"filePickerList"_s));
        QTRY_VERIFY2(list->hasActiveFocus(), qPrintable(describe(focused())));

        // Ctrl+L: the entry, with the folder shown in it.
        auto *entry = qobject_cast<QQuickItem *>(named(u"filePickerPathField"_s));
        QVERIFY(entry && !entry->isVisible());
        QTest::keyClick(window(), Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(entry->isVisible() && entry->hasActiveFocus());
        QCOMPARE(entry->property("text").toString(), files->property("folder").toString() + u'/');
        typeText(u"Nowhere"_s);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(named(u"filePickerPathError"_s)->property("text").toString(),
                     u"There is no folder or file at \u201c%1/Nowhere\u201d."_s.arg(files->property("folder").toString()));
        QVERIFY(named(u"filePickerPathError"_s)->property("visible").toBool());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!entry->isVisible() && list->hasActiveFocus());
        QVERIFY(popupOpen(u"filePickerDialog"_s));

        // A "/" typed on the rows starts a path.
        QTest::keyClick(window(), '/');
        QTRY_VERIFY(entry->hasActiveFocus());
        QCOMPARE(entry->property("text").toString(), u"/"_s);
        typeText(keys.mid(1));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(files->property("folder").toString(), keys);
        QTRY_VERIFY(!entry->isVisible() && list->hasActiveFocus());
        QCOMPARE(named(u"filePickerPathError"_s)->property("text").toString(), QString());

        QCOMPARE(currentRow(), u"A folder"_s);
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(currentRow(), u"Sub"_s);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(files->property("folder").toString(), keys + u"/Sub"_s);
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTRY_COMPARE(files->property("folder").toString(), keys);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(files->property("folder").toString(), keys + u"/Sub"_s);

        // Down picks the file moved to, Shift+Up takes the run back to the first; Ctrl+Down and Ctrl+Up drop
        // each file moved to from the pick; Space picks the row alone.
        QCOMPARE(currentRow(), u"Deep.lumoret"_s);
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(currentRow(), u"Other.lumoret"_s);
        QCOMPARE(files->property("selectedCount").toInt(), 1);
        QTest::keyClick(window(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(files->property("selectedCount").toInt(), 2);
        QTest::keyClick(window(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(files->property("selectedCount").toInt(), 1);
        QTest::keyClick(window(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(files->property("selectedCount").toInt(), 0);
        QTest::keyClick(window(), Qt::Key_Space);
        QCOMPARE(files->property("selectedCount").toInt(), 1);
        QCOMPARE(currentRow(), u"Deep.lumoret"_s);

        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(popupGone(u"filePickerDialog"_s));
        QTRY_VERIFY(windows().quizWindow(keys + u"/Sub/Deep.lumoret"_s));
        QVERIFY(!windows().quizWindow(keys + u"/Sub/Other.lumoret"_s));
        windows().quizWindow(keys + u"/Sub/Deep.lumoret"_s)->close();
    }

    // The focused control carries a shown focus ring.
    static bool focusShows(QQuickItem *item)
    {
        const QQuickItem *mark = KeyFocus::focusMark(item);
        return mark && mark->isVisible();
    }

    // From the open options to the setup by keys, every control that takes the keys shows it has them: the
    // open options' entries, the cover's Done, the switches, and "Start Quiz".
    void setupFocusShows()
    {
        launch(false);
        QVERIFY(click(u"section_library"_s));
        QVERIFY(click(u"quizCard"_s));
        QTRY_VERIFY(popupOpen(u"openOptionsDialog"_s));
        QTRY_VERIFY2(focusShows(focused()), qPrintable(describe(focused())));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(shown(u"startQuizButton"_s));
        QTRY_COMPARE(focused()->objectName(), u"startQuizButton"_s);
        QVERIFY(focusShows(focused()));
        QStringList reached;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            reached << describe(focused());
            QVERIFY2(focusShows(focused()), qPrintable(reached.join(u" > "_s)));
            if (focused()->objectName() == u"startQuizButton"_s)
                break;
        }
        QVERIFY2(focused()->objectName() == u"startQuizButton"_s, qPrintable(reached.join(u" > "_s)));
    }

    // Tab through Settings, taller than its window: each control that takes the keys is scrolled into sight.
    void settingsKeepTheKeysInSight()
    {
        launch(false);
        QQuickWindow *settings = m_main->openSettings();
        QVERIFY(settings);
        settings->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QStringList reached;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(settings, Qt::Key_Tab);
            QQuickItem *item = settings->activeFocusItem();
            QVERIFY(item);
            reached << describe(item);
            const auto inSight = [&] {
                const QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                return QRectF(QPointF(), QSizeF(settings->size())).contains(place.center());
            };
            QTRY_VERIFY2(inSight(), qPrintable(reached.join(u" > "_s)));
        }
        settings->close();
    }

    void quizStartsWithReturn_data()
    {
        QTest::addColumn<bool>("everyFlag");
        QTest::addColumn<QString>("style"); // the welcome pages' style: "simple" shows the start card
        for (bool on : {true, false}) {
            const char *bucket = on ? "all flags on" : "all flags off";
            QTest::addRow("%s, setup", bucket) << on << QString();
            QTest::addRow("%s, start card", bucket) << on << u"simple"_s;
        }
    }

    // The open options choose their first entry on Return without a Tab first; then the setup's "Start Quiz",
    // or the start card's Start (marked as having the keys), take Return.
    void quizStartsWithReturn()
    {
        QFETCH(bool, everyFlag);
        QFETCH(QString, style);
        launch(everyFlag, style);
        QVERIFY(click(u"section_library"_s));
        if (style == u"simple") {
            QVERIFY(click(u"kidsTile"_s));
            QTRY_VERIFY(popupOpen(u"openModeCover"_s));
            QQuickItem *start = nullptr;
            QTRY_VERIFY((start = shown(u"startCardButton"_s)));
            QTRY_VERIFY2(start->hasActiveFocus(), qPrintable(describe(focused())));
            QVERIFY(KeyFocus::hasRing(start, start, AppTheme::shared().accent()));
        } else {
            QVERIFY(click(u"quizCard"_s));
            QTRY_VERIFY(popupOpen(u"openOptionsDialog"_s));
            QTest::keyClick(window(), Qt::Key_Return);
            QTRY_VERIFY(popupOpen(u"openModeCover"_s));
            QVERIFY(popupGone(u"openOptionsDialog"_s));
            QTRY_VERIFY(shown(u"startQuizButton"_s));
        }
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY2(coverModel() && coverModel()->session().quizActive(), qPrintable(describe(focused())));
    }

    // The subject quiz's sheet opens with its field taking what is typed; Escape closes it.
    void subjectPickerTakesTyping()
    {
        FakeModelServer server;
        launch(false);
        // A model server the user named in Settings.
        Preferences::shared().setText(QString::fromLatin1(LanguageModelClient::UrlPreference), server.url().toString());
        QTRY_VERIFY(AppServices::languageModel().isAvailable());
        QVERIFY(click(u"section_library"_s));
        QVERIFY(click(u"subjectQuizCard"_s));
        QTRY_VERIFY(popupOpen(u"subjectQuizPicker"_s));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = shown(u"subjectField"_s)));
        QTRY_VERIFY2(field->hasActiveFocus(), qPrintable(describe(focused())));
        typeText(u"cells"_s);
        QCOMPARE(field->property("text").toString(), u"cells"_s);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(popupGone(u"subjectQuizPicker"_s));
        Preferences::shared().remove(QString::fromLatin1(LanguageModelClient::UrlPreference));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstDialogKeys t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dialogkeys.moc"
