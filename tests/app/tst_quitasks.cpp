#include "FakeModelServer.h"
#include "FreshLaunch.h"
#include "LumoretViewModel.h"
#include "QuitGuard.h"

#include <QDir>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using FreshLaunch::twoQuestions;
} // namespace

// Quitting (Ctrl+Q, File > Quit, closing the last window) while the maker holds changes not saved, or while
// a quiz runs with answers given, asks first. From the state a new user is in, in both makers' buckets.
class TstQuitAsks : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;
    std::unique_ptr<QSignalSpy> m_agreed;
    FakeModelServer *m_model = nullptr; // grades the voice quiz's answers

    QQuickWindow *window() const { return m_main->window(); }
    bool click(const QString &name) const { return m_main->click(name); }
    QQuickItem *shown(const QString &name) const { return m_main->shown(name); }

    bool popupOpen(const QString &name) const { return m_main->popupOpen(name); }
    bool popupGone(const QString &name) const { return m_main->popupGone(name); }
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
    // Clicks into the field (a labelled one's text field) and types.
    void typeInto(const QString &field, const QString &text) const
    {
        QQuickItem *item = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (item = shown(field)) != nullptr; }));
        if (auto *inner = item->property("field").value<QQuickItem *>())
            item = inner;
        ScreenTest::click(window(), item);
        QTRY_VERIFY(item->hasActiveFocus());
        typeText(text);
    }

    void launch(bool redesign)
    {
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(redesign));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
        m_agreed = std::make_unique<QSignalSpy>(&QuitRequest::shared(), &QuitRequest::agreed);
    }

    // The maker as the bucket has it, with a quiz titled "Rivers" and one whole question not saved.
    bool makerRedesigned() const
    {
        return window()->property("rootView").value<QObject *>()->property("makerredesign").toBool();
    }
    void editInMaker()
    {
        QVERIFY(m_main->openMaker());
        if (makerRedesigned()) {
            QTRY_VERIFY(shown(u"quizMakerView"_s));
            typeInto(u"titleField"_s, u"Rivers"_s);
            QVERIFY(click(u"addQuestionButton"_s));
            QVERIFY(click(u"rowSummary"_s));
            QTRY_VERIFY(shown(u"promptField"_s));
            typeInto(u"promptField"_s, u"Longest river?"_s);
            typeInto(u"typedAnswerField"_s, u"Nile"_s);
        } else {
            QTRY_VERIFY(shown(u"classicMakerView"_s));
            typeInto(u"titleField"_s, u"Rivers"_s);
            typeInto(u"termsField"_s, u"nile"_s);
            typeInto(u"promptsField"_s, u"Longest river?"_s);
            typeInto(u"answersField"_s, u"Nile"_s);
            QVERIFY(click(u"addQuestionButton"_s));
            QTRY_VERIFY(shown(u"questionKey"_s));
        }
    }

    QString libraryFile() const
    {
        const QString folder = makerRedesigned() ? LumoretViewModel::libraryRootPath()
                                                 : QDir::homePath() + u"/Documents/Lumoret"_s;
        return QDir(folder).filePath(u"Rivers.lumoretn"_s);
    }

private slots:
    void initTestCase()
    {
        m_model = new FakeModelServer();
        m_model->setParent(this);
        qputenv("LUMORET_MODEL_URL", (m_model->url().toString() + u"/v1"_s).toUtf8());
        qputenv("LUMORET_TTS_ENGINE", "none");
        FreshLaunch::startUp();
        QVERIFY(TestSupport::writeFile(QDir(LumoretViewModel::libraryRootPath()).filePath(u"Sums.lumoret"_s),
                                       twoQuestions));
    }

    void cleanup()
    {
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
        m_agreed.reset();
        QFile::remove(QDir(LumoretViewModel::libraryRootPath()).filePath(u"Rivers.lumoretn"_s));
        QFile::remove(QDir::homePath() + u"/Documents/Lumoret/Rivers.lumoretn"_s);
        QTest::qWait(10);
    }

    void makerAsks_data()
    {
        QTest::addColumn<bool>("redesign"); // the bucket's maker
        QTest::addColumn<QString>("answer"); // the button that ends it
        for (bool redesign : {true, false}) {
            const char *maker = redesign ? "editor" : "classic";
            QTest::addRow("%s, Save", maker) << redesign << u"quitSaveButton"_s;
            QTest::addRow("%s, Discard", maker) << redesign << u"quitDiscardButton"_s;
        }
    }

    // Cancel keeps the application and the draft; Save writes the quiz, then quits; Discard quits.
    void makerAsks()
    {
        QFETCH(bool, redesign);
        QFETCH(QString, answer);
        launch(redesign);
        editInMaker();
        if (QTest::currentTestFailed())
            return;

        // Closing the only window is quitting too.
        window()->close();
        QTRY_VERIFY(popupOpen(u"makerQuitAlert"_s));
        QVERIFY(window()->isVisible());
        QVERIFY(click(u"quitCancelButton"_s));
        QTRY_VERIFY(popupGone(u"makerQuitAlert"_s));
        QVERIFY(window()->isVisible());

        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(popupOpen(u"makerQuitAlert"_s));
        QCOMPARE(ScreenTest::findNamed(window()->contentItem(), u"makerQuitAlert"_s)->property("title").toString(),
                 u"Save This Quiz Before Quitting?"_s);
        QVERIFY(click(u"quitCancelButton"_s));
        QTRY_VERIFY(popupGone(u"makerQuitAlert"_s));
        QCOMPARE(quitsAgreed(), 0);
        QVERIFY(!QFile::exists(libraryFile()));

        QVERIFY(m_main->chooseFromMenuBar(u"fileMenu"_s, u"quitItem"_s));
        QTRY_VERIFY(popupOpen(u"makerQuitAlert"_s));
        QVERIFY(click(answer));
        QTRY_COMPARE(quitsAgreed(), 1);
        QCOMPARE(QFile::exists(libraryFile()), answer == u"quitSaveButton");
    }

    // A run with an answer given: "Keep Playing" stays in it, "Quit" quits.
    void runningQuizAsks()
    {
        launch(false);
        QVERIFY(click(u"section_library"_s));
        QVERIFY(click(u"quizCard"_s));
        QVERIFY(click(u"openOption_0"_s));
        QTRY_VERIFY(popupGone(u"openOptionsDialog"_s));
        QTRY_VERIFY(popupOpen(u"openModeCover"_s));
        QVERIFY(click(u"startQuizButton"_s));
        QVERIFY(click(u"option_0"_s));
        QVERIFY(click(u"submitButton"_s));
        QTRY_VERIFY(shown(u"option_0"_s));

        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(popupOpen(u"leaveQuizAlert"_s));
        QCOMPARE(ScreenTest::findNamed(window()->contentItem(), u"leaveQuizAlert"_s)->property("title").toString(),
                 u"Quit Lumoret?"_s);
        QVERIFY(click(u"keepPlayingButton"_s));
        QTRY_VERIFY(popupGone(u"leaveQuizAlert"_s));
        QVERIFY(popupOpen(u"openModeCover"_s));
        QCOMPARE(quitsAgreed(), 0);

        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(popupOpen(u"leaveQuizAlert"_s));
        QVERIFY(click(u"leaveQuizButton"_s));
        QTRY_COMPARE(quitsAgreed(), 1);
    }

    void makerDraftBehindQuiz_data()
    {
        QTest::addColumn<bool>("redesign"); // the bucket's maker
        QTest::addColumn<bool>("saveable"); // the draft is whole, else only a title
        QTest::addRow("editor, a title only") << true << false;
        QTest::addRow("editor, whole") << true << true;
        QTest::addRow("classic, whole") << false << true;
    }

    // A quiz runs over the Library while the maker, out of sight, holds a draft. A draft that can't be saved
    // is not asked about (its Save could only fail); one that can be is asked about by its title.
    void makerDraftBehindQuiz()
    {
        QFETCH(bool, redesign);
        QFETCH(bool, saveable);
        launch(redesign);
        if (saveable) {
            editInMaker();
        } else {
            QVERIFY(m_main->openMaker());
            QTRY_VERIFY(shown(u"quizMakerView"_s));
            typeInto(u"titleField"_s, u"Rivers"_s);
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY(click(u"section_library"_s));
        QVERIFY(click(shown(u"quizCard"_s) ? u"quizCard"_s : u"fileRow"_s));
        QVERIFY(click(u"openOption_0"_s));
        QTRY_VERIFY(popupOpen(u"openModeCover"_s));
        QVERIFY(click(u"startQuizButton"_s));
        QVERIFY(click(u"option_0"_s));
        QVERIFY(click(u"submitButton"_s));
        QTRY_VERIFY(shown(u"option_0"_s));

        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        // Each alert in turn, in whichever order the guards ask: the run's is answered with Quit, the maker's
        // read and answered with Discard.
        QStringList asked;
        QString makerMessage;
        while (quitsAgreed() == 0) {
            QTRY_VERIFY(quitsAgreed() > 0 || popupOpen(u"leaveQuizAlert"_s) || popupOpen(u"makerQuitAlert"_s));
            if (popupOpen(u"leaveQuizAlert"_s)) {
                asked << u"leaveQuizAlert"_s;
                QVERIFY(click(u"leaveQuizButton"_s));
                QTRY_VERIFY(popupGone(u"leaveQuizAlert"_s));
            } else if (popupOpen(u"makerQuitAlert"_s)) {
                asked << u"makerQuitAlert"_s;
                makerMessage = ScreenTest::findNamed(window()->contentItem(), u"makerQuitAlert"_s)->property("message").toString();
                QVERIFY(click(u"quitDiscardButton"_s));
                QTRY_VERIFY(popupGone(u"makerQuitAlert"_s));
            }
            QVERIFY2(asked.size() <= 2, qPrintable(asked.join(u", "_s)));
        }
        asked.sort();
        if (saveable) {
            QCOMPARE(asked, (QStringList{u"leaveQuizAlert"_s, u"makerQuitAlert"_s}));
            QCOMPARE(makerMessage, u"Your changes to \u201CRivers\u201D will be lost if you don't save them."_s);
        } else {
            QCOMPARE(asked, QStringList{u"leaveQuizAlert"_s});
        }
        QCOMPARE(quitsAgreed(), 1);
        QVERIFY(!QFile::exists(libraryFile()));
    }

    void voiceQuizAsks_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::addRow("flags on") << true;
        QTest::addRow("flags off") << false;
    }

    // A voice quiz with an answer graded: "Keep Playing" stays on the question, "Quit" quits. Before the
    // first answer there is nothing to lose and the quit is not asked.
    void voiceQuizAsks()
    {
        QFETCH(bool, flagsOn);
        launch(flagsOn);
        QVERIFY(click(u"section_library"_s));
        QVERIFY(click(shown(u"quizCard"_s) ? u"quizCard"_s : u"fileRow"_s));
        QVERIFY(click(u"openOption_2"_s));
        QTRY_VERIFY(shown(u"voiceQuizView"_s));
        QVERIFY(click(u"voiceStart"_s));
        QTRY_VERIFY(shown(u"voiceAnswerField"_s) && shown(u"voiceAnswerField"_s)->hasActiveFocus());
        m_model->queueContent(R"({"isCorrect": true})");
        typeText(u"4"_s);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(shown(u"voiceProgress"_s)->property("text").toString(), u"Question 2 of 2"_s);

        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(popupOpen(u"voiceQuitAlert"_s));
        QCOMPARE(ScreenTest::findNamed(window()->contentItem(), u"voiceQuitAlert"_s)->property("title").toString(),
                 u"Quit Lumoret?"_s);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(popupGone(u"voiceQuitAlert"_s));
        QVERIFY(shown(u"voiceQuizView"_s));
        QCOMPARE(quitsAgreed(), 0);

        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(popupOpen(u"voiceQuitAlert"_s));
        QVERIFY(click(u"leaveQuizButton"_s));
        QTRY_COMPARE(quitsAgreed(), 1);
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstQuitAsks t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_quitasks.moc"
