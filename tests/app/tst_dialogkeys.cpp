#include "AppServices.h"
#include "FakeModelServer.h"
#include "FreshLaunch.h"
#include "KeyFocus.h"
#include "LanguageModelClient.h"
#include "LumoretViewModel.h"
#include "OpenRouter.h"
#include "QuitGuard.h"
#include "ScreenTest.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using FreshLaunch::twoQuestions;
using KeyFocus::describe;

// One alert as the source declares it: its file, its objectName, its file's imports (its own module's too)
// and its declaration, "AlertDialog {" to the closing brace.
struct DeclaredAlert
{
    QString key; // "File.qml/objectName"
    QByteArray imports;
    QByteArray body;
};

// Just past the brace that closes the one at open, strings and comments skipped; -1 when it never closes.
qsizetype pastClosingBrace(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\'') {
            for (++i; i < text.size() && text.at(i) != c; ++i)
                if (text.at(i) == u'\\')
                    ++i;
        } else if (c == u'/' && text.mid(i, 2) == u"//"_s) {
            i = text.indexOf(u'\n', i);
            if (i < 0)
                return -1;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// The QML module of a source folder: the URI in the nearest CMakeLists.txt above it that names one.
QString moduleOf(QDir folder, const QString &source)
{
    static const QRegularExpression uri(u"^\\s*URI\\s+(\\S+)"_s, QRegularExpression::MultilineOption);
    do {
        QFile cmake(folder.filePath(u"CMakeLists.txt"_s));
        if (cmake.open(QIODevice::ReadOnly))
            if (const auto match = uri.match(QString::fromUtf8(cmake.readAll())); match.hasMatch())
                return match.captured(1);
    } while (folder.cdUp() && folder.absolutePath().startsWith(source));
    return {};
}

// Every alert declared in the application's QML; *skipped when the test runs without the source tree.
QList<DeclaredAlert> declaredAlerts(bool *skipped)
{
    const QString source = qEnvironmentVariable("LUMORET_SOURCE_DIR");
    *skipped = source.isEmpty();
    QList<DeclaredAlert> found;
    if (*skipped)
        return found;
    static const QRegularExpression start(u"^[ \\t]*(?:sourceComponent:[ \\t]*)?(AlertDialog[ \\t]*\\{)"_s,
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression importLine(u"^import [^\\n]*$"_s, QRegularExpression::MultilineOption);
    static const QRegularExpression objectName(u"objectName:\\s*\"([^\"]+)\""_s);
    QDirIterator files(source + u"/src"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        QString imports;
        for (auto lines = importLine.globalMatch(text); lines.hasNext();)
            imports += lines.next().captured() + u'\n';
        const QFileInfo info(file.fileName());
        if (const QString module = moduleOf(info.dir(), source); !module.isEmpty())
            imports += u"import "_s + module + u'\n';
        for (auto starts = start.globalMatch(text); starts.hasNext();) {
            const qsizetype open = starts.next().capturedStart(1);
            const qsizetype end = pastClosingBrace(text, open);
            if (end < 0)
                continue;
            // A file that is an alert asks its users for some properties; alone, it goes without.
            QString body = text.mid(open, end - open);
            body.replace(u"required property"_s, u"property"_s);
            const QString name = objectName.match(body).captured(1);
            found.append({info.fileName() + u'/' + name, imports.toUtf8(), body.toUtf8()});
        }
    }
    return found;
}

// Every alert of the application and the button Return presses as it opens, with those that must never be
// pressed by a Return or an Escape not aimed at them: the ones that destroy, discard or trust.
struct AlertJudged
{
    QString defaultButton;
    QStringList risky;
};
const QMap<QString, AlertJudged> &judgedAlerts()
{
    static const QMap<QString, AlertJudged> alerts{
        {u"ConverterScreen.qml/alertDialog"_s, {u"OK"_s, {}}},
        {u"DebugMeEverythingView.qml/replaceDummiesAlert"_s, {u"Cancel"_s, {u"Replace"_s}}},
        {u"IncomingQuizAlert.qml/incomingQuizAlert"_s, {u"Decline"_s, {u"Accept"_s}}},
        {u"QuizSharingAlert.qml/quizSharingAlert"_s, {u"OK"_s, {}}},
        {u"ClassInviteAlert.qml/classInviteAlert"_s, {u"Decline"_s, {u"Join"_s}}},
        {u"ClassLostAlert.qml/classLostAlert"_s, {u"OK"_s, {}}},
        {u"ClassroomHostView.qml/exportFailedAlert"_s, {u"OK"_s, {}}},
        {u"ClassroomHostView.qml/endClassAlert"_s, {u"Keep Playing"_s, {u"End Class"_s}}},
        {u"ClassroomHostView.qml/codeCheckAlert"_s, {u"Not Now"_s, {u"Codes Match"_s}}},
        {u"PlannerView.qml/subscribeFailedAlert"_s, {u"OK"_s, {}}},
        {u"VoiceQuizView.qml/voiceQuitAlert"_s, {u"Keep Playing"_s, {u"Leave"_s}}},
        {u"ProjectBoard.qml/boardDeleteAlert"_s, {u"Cancel"_s, {u"Delete"_s}}},
        {u"DeleteFolderAlert.qml/deleteFolderAlert"_s, {u"Cancel"_s, {u"Delete"_s}}},
        {u"SampleLibraryPage.qml/sampleErrorAlert"_s, {u"OK"_s, {}}},
        {u"DeleteProjectAlert.qml/deleteProjectAlert"_s, {u"Cancel"_s, {u"Delete"_s}}},
        {u"SubjectQuizSheets.qml/subjectQuizFailedAlert"_s, {u"OK"_s, {}}},
        {u"LaunchFailureWindow.qml/launchFailureAlert"_s, {u"OK"_s, {}}},
        {u"QuizWindow.qml/openRecentFailedAlert"_s, {u"OK"_s, {}}},
        {u"Main.qml/settingsResetAlert"_s, {u"OK"_s, {}}},
        {u"Main.qml/deviceKeyAlert"_s, {u"OK"_s, {}}},
        {u"Main.qml/openRecentFailedAlert"_s, {u"OK"_s, {}}},
        {u"Main.qml/recentGoneAlert"_s, {u"Keep"_s, {u"Remove from Recents"_s}}},
        {u"Main.qml/showFolderFailedAlert"_s, {u"OK"_s, {}}},
        {u"Main.qml/classSaveFailedAlert"_s, {u"OK"_s, {}}},
        {u"LibraryBackgroundPhotoButton.qml/photoFailedAlert"_s, {u"OK"_s, {}}},
        {u"QuizTab.qml/leaveQuizAlert"_s, {u"Keep Playing"_s, {u"Leave"_s}}},
        {u"TeacherAnswerKeyView.qml/exportFailedDialog"_s, {u"OK"_s, {}}},
        {u"ShareSheet.qml/shareFailedAlert"_s, {u"OK"_s, {}}},
        // Asked only when the quiz can be saved: Save keeps the work, Discard loses it.
        {u"MakerQuitSheet.qml/makerQuitAlert"_s, {u"Save"_s, {u"Discard"_s}}},
        {u"ClassicMakerView.qml/replaceFileAlert"_s, {u"Cancel"_s, {u"Replace"_s}}},
        {u"ClassicMakerView.qml/errorAlert"_s, {u"OK"_s, {}}},
        {u"QuizMakerView.qml/savedAlert"_s, {u"OK"_s, {}}},
        {u"QuizMakerView.qml/saveErrorAlert"_s, {u"OK"_s, {}}},
        {u"QuizMakerView.qml/loadErrorAlert"_s, {u"OK"_s, {}}},
        {u"QuizMakerView.qml/replaceConfirm"_s, {u"Cancel"_s, {u"Load File"_s}}},
        {u"QuizMakerView.qml/picturesDroppedAlert"_s, {u"Cancel"_s, {u"Save Without Pictures"_s}}},
    };
    return alerts;
}

// The buttons in an alert's footer.
QList<QQuickItem *> alertButtons(QObject *alert)
{
    QList<QQuickItem *> buttons;
    ScreenTest::visitObjects(alert->property("footer").value<QObject *>(), [&](QObject *object) {
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item && item->inherits("QQuickAbstractButton"))
            buttons << item;
        return false;
    });
    return buttons;
}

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
        // The default is the safe button: a Return never throws the answers away.
        QTest::newRow("Return: Keep Playing") << QString() << Qt::Key_Return << false;
        QTest::newRow("Enter: Keep Playing") << QString() << Qt::Key_Enter << false;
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
        QTRY_COMPARE(ringedButton(), focusFirst.isEmpty() ? u"keepPlayingButton"_s : focusFirst);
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
            QTRY_COMPARE(ringedButton(), u"keepPlayingButton"_s);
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

        // Ctrl+L: the entry, with the folder shown in it, selected: what is typed replaces it.
        auto *entry = qobject_cast<QQuickItem *>(named(u"filePickerPathField"_s));
        QVERIFY(entry && !entry->isVisible());
        QTest::keyClick(window(), Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(entry->isVisible() && entry->hasActiveFocus());
        QCOMPARE(entry->property("text").toString(), files->property("folder").toString() + u'/');
        QCOMPARE(entry->property("selectedText").toString(), entry->property("text").toString());
        typeText(keys + u"/Nowhere"_s);
        QCOMPARE(entry->property("text").toString(), keys + u"/Nowhere"_s);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(named(u"filePickerPathError"_s)->property("text").toString(),
                     u"There is no folder or file at \u201c%1/Nowhere\u201d."_s.arg(keys));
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

    // No alert is left out of the table below: each new one is judged for what Return may press.
    void everyAlertIsJudged()
    {
        bool skipped = false;
        QStringList declared;
        for (const DeclaredAlert &alert : declaredAlerts(&skipped))
            declared << alert.key;
        if (skipped)
            QSKIP("The source tree is not known (run by ctest).");
        const QStringList judged = judgedAlerts().keys();
        QStringList unjudged;
        for (const QString &key : std::as_const(declared))
            if (!judged.contains(key))
                unjudged << key;
        QVERIFY2(unjudged.isEmpty(), qPrintable(u"not judged: "_s + unjudged.join(u", "_s)));
        QStringList gone;
        for (const QString &key : judged)
            if (!declared.contains(key))
                gone << key;
        QVERIFY2(gone.isEmpty(), qPrintable(u"no longer declared: "_s + gone.join(u", "_s)));
    }

    void everyAlertDefaultsToSafety_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QStringList>("risky");
        for (auto it = judgedAlerts().cbegin(); it != judgedAlerts().cend(); ++it)
            QTest::addRow("%s", qPrintable(it.key())) << it.key() << it->defaultButton << it->risky;
    }

    // Every alert, made with its own buttons as its file declares them: it opens with the keys on its safe
    // default, which Return presses; Tab reaches each of its buttons without leaving it; Escape presses no
    // button that destroys, discards or trusts, and either closes the alert or presses a safe button.
    void everyAlertDefaultsToSafety()
    {
        QFETCH(QString, key);
        QFETCH(QString, defaultButton);
        QFETCH(QStringList, risky);
        bool skipped = false;
        const QList<DeclaredAlert> alerts = declaredAlerts(&skipped);
        if (skipped)
            QSKIP("The source tree is not known (run by ctest).");
        const auto declared = std::find_if(alerts.begin(), alerts.end(), [&](const DeclaredAlert &a) { return a.key == key; });
        QVERIFY2(declared != alerts.end(), qPrintable(key + u" is no longer declared"_s));

        // Alone, what the alert binds to outside itself is not there: those warnings are expected.
        ScreenTest::Screen screen(declared->imports, declared->body, QSize(700, 500));
        QVERIFY2(screen.window, qPrintable(screen.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QObject *alert = screen.find<QObject>(key.section(u'/', 1));
        QVERIFY(alert);
        const QList<QQuickItem *> buttons = alertButtons(alert);
        QStringList texts;
        std::vector<std::unique_ptr<QSignalSpy>> clicks;
        for (QQuickItem *button : buttons) {
            texts << button->property("text").toString();
            clicks.push_back(std::make_unique<QSignalSpy>(button, SIGNAL(clicked())));
        }
        for (const QString &text : std::as_const(risky))
            QVERIFY2(texts.contains(text), qPrintable(texts.join(u", "_s)));
        const auto clicked = [&] {
            QStringList pressed;
            for (size_t i = 0; i < clicks.size(); ++i)
                if (!clicks[i]->isEmpty())
                    pressed << texts.at(qsizetype(i));
            return pressed;
        };
        const auto focusedText = [&] {
            QQuickItem *item = screen.window->activeFocusItem();
            return buttons.contains(item) ? item->property("text").toString() : describe(item);
        };
        const auto reopen = [&] {
            for (auto &spy : clicks)
                spy->clear();
            if (!alert->property("opened").toBool())
                QMetaObject::invokeMethod(alert, "open");
            QTRY_VERIFY(alert->property("opened").toBool());
            QTRY_COMPARE(focusedText(), defaultButton);
        };

        reopen();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(screen.window, Qt::Key_Return);
        QTRY_COMPARE(clicked(), QStringList{defaultButton});

        reopen();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(screen.window, Qt::Key_Escape);
        QTRY_VERIFY2(!alert->property("visible").toBool() || !clicked().isEmpty(), "Escape did nothing");
        for (const QString &text : clicked())
            QVERIFY2(!risky.contains(text), qPrintable(u"Escape pressed "_s + text));

        reopen();
        if (QTest::currentTestFailed())
            return;
        QStringList reached{defaultButton};
        for (qsizetype i = 1; i < buttons.size(); ++i) {
            QTest::keyClick(screen.window, Qt::Key_Tab);
            QTRY_VERIFY2(buttons.contains(screen.window->activeFocusItem()), qPrintable(focusedText()));
            reached << focusedText();
        }
        QStringList all = texts;
        reached.sort();
        all.sort();
        QCOMPARE(reached, all);
        QVERIFY(clicked().isEmpty());

        // Escape cancels wherever the keys are: with a risky button focused it still presses none.
        for (qsizetype tabs = 1; tabs < buttons.size(); ++tabs) {
            QMetaObject::invokeMethod(alert, "close");
            QTRY_VERIFY(!alert->property("visible").toBool());
            reopen();
            if (QTest::currentTestFailed())
                return;
            for (qsizetype i = 0; i < tabs; ++i)
                QTest::keyClick(screen.window, Qt::Key_Tab);
            const QString focused = focusedText();
            QTest::keyClick(screen.window, Qt::Key_Escape);
            QTRY_VERIFY2(!alert->property("visible").toBool() || !clicked().isEmpty(),
                         qPrintable(u"Escape did nothing on "_s + focused));
            for (const QString &text : clicked())
                QVERIFY2(!risky.contains(text), qPrintable(u"Escape on "_s + focused + u" pressed "_s + text));
        }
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
