/*
 * Drives the quiz maker's QML screens in real windows and checks that screen, editor model and
 * saved files agree. A test builds a Screen, takes the QuizEditorModel out of it, then acts either
 * through keys, clicks and emitted signals or directly on the model, and reads the result back on
 * the other side. Items are reached by object name, so a renamed object in the QML breaks the
 * lookup here. Preferences and the library folder are shared by the whole process, so they are
 * reset between tests or put back by a scope guard. Effects that come through the event loop, a
 * worker or a transition are awaited with the QTRY macros.
 */
#include "FakeLanguageModel.h"
#include "FullDisk.h"
#include "KeyFocus.h"
#include "LibraryStorage.h"
#include "Preferences.h"
#include "QuizCreationChooser.h"
#include "QuizEditorModel.h"
#include "ScreenTest.h"
#include "TestSupport.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Statically linked QML modules have to be pulled in by name. Otherwise the linker may drop them
// and "import Lumoret.Maker" finds no module when a Screen is built.
Q_IMPORT_QML_PLUGIN(LumoretMakerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

namespace {

// T defaults to QQuickItem. Ask for QObject when the target is no visual item, such as a dialog or
// popup.
template <typename T = QQuickItem>
T *findIn(QObject *root, const QString &name)
{
    // The cast gives null both for a name that isn't there and for an object of another type, so a
    // null here can also mean the wrong T.
    return qobject_cast<T *>(ScreenTest::findNamed(root, name));
}

// The model the screens are handed: there, and never available.
FakeLanguageModel &offlineModel()
{
    // A function-local static outlives each Screen that is handed its address, and all screens
    // share the one instance.
    static FakeLanguageModel model;
    return model;
}

// One screen of the module filling a window of its own.
struct Screen : ScreenTest::Screen
{
    // The type name is pasted into the QML text. "QuizMakerView" becomes "QuizMakerView { id:
    // screenItem; anchors.fill: parent }", and the root's "screen" property points at that item so
    // screen() can read it back.
    explicit Screen(const QByteArray &type, const QSize &size = QSize(900, 800))
        : ScreenTest::Screen({&offlineModel()}, "import Lumoret.Maker", "property Item screen: screenItem\n" + type
                                                         + " { id: screenItem; anchors.fill: parent }",
                             size)
    {
    }

    // Null when the QML didn't load, which is why several tests verify screen() before they go on.
    QQuickItem *screen() const { return root ? root->property("screen").value<QQuickItem *>() : nullptr; }
    // Goes through screen() without a check, so it may only be called once the QML has loaded.
    QuizEditorModel *editor() const { return screen()->property("editor").value<QuizEditorModel *>(); }
};

// isVisible() is the effective visibility: an item inside a hidden parent counts as hidden.
bool shown(QQuickItem *item)
{
    // A missing item counts as not shown, so "!shown(...)" holds both for a hidden item and for
    // one that was never created. A misspelt name would pass there too.
    return item && item->isVisible();
}

// The row's editor fields that are visible, by object name.
QStringList visibleFields(QQuickItem *row)
{
    // The fields of all question kinds together. A field added to the row's editor has to be
    // listed here, or oneEditorPerKind can't notice it showing under the wrong kind.
    static const QStringList names{"promptField",      "typedAnswerField", "correctAnswerField", "wrongAnswersField",
                                   "blankStartField",  "blankAnswerField", "blankEndField",      "explanationEditor",
                                   "htmlEditor",       "groupField",       "kindPicker",         "mediaSection"};
    QStringList out;
    for (const QString &name : names)
        if (shown(findIn<QQuickItem>(row, name)))
            out << name;
    // The names come in the order of the list above, not in screen order, so callers sort before
    // they compare.
    return out;
}

// The index counts from zero, as in the model: the first question's row is "questionRow_0".
QQuickItem *rowAt(const Screen &s, int index)
{
    return s.find(QStringLiteral("questionRow_%1").arg(index));
}

// Types through real key events, so the QML bindings from field to model are tested too, which
// setting the text property would not do in the same way.
void typeInto(QQuickWindow &window, QQuickItem *field, const QString &text)
{
    // Labelled and multi-line fields take their keys in the text field or area inside them.
    if (auto *inner = field->property("field").value<QQuickItem *>())
        field = inner;
    // Looked up on the result of the step before, so a labelled field wrapping a text area is
    // unwrapped twice. A plain field has neither property and is used as it is.
    if (auto *area = field->property("area").value<QQuickItem *>())
        field = area;
    // Key events go to the window's focus item, so the focus has to be set before the first key.
    field->forceActiveFocus();
    // toLatin1() gives 0 for a character outside Latin-1, so the text has to stay within that
    // range.
    for (const QChar c : text)
        QTest::keyClick(&window, c.toLatin1());
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for its
// namesake, which then runs once per row and reads the columns with QFETCH under the same names.
class Tst_editorscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Quick Controls settles its style when the first controls load, so this has to happen
        // once, ahead of every Screen.
        ScreenTest::useAppStyle();
    }

    // Runs before each test and before each data row. Without it, teacher mode or the redesign
    // flag set by one test would still be on in the next.
    void init()
    {
        Preferences::shared().remove(QStringLiteral("libraryMode"));
        Preferences::shared().remove(QStringLiteral("explanationunsup"));
        Preferences::shared().remove(QStringLiteral("AB_makerredesign"));
    }

    // Its texts go through qsTr, as every other screen's do.
    void textsGoThroughTranslation()
    {
        bool skipped = false;
        // The scan reports through "skipped" that it could not run. An empty list alone would look
        // like success.
        const QStringList found = ScreenTest::untranslatedTexts(QStringLiteral("src/maker/qml"), &skipped);
        if (skipped)
            QSKIP("run through ctest, which names the source folder");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // Takes one editor through its stages: empty, teacher mode, titled, one incomplete question,
    // one complete question, scanned text. Each stage checks which parts of the screen appear and
    // whether Save and Share are live.
    void emptyEditorLoadsCleanly()
    {
        Screen s("QuizMakerView");
        QVERIFY(s.screen());
        QuizEditorModel *editor = s.editor();
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(s.window));

        QVERIFY(shown(s.find("noQuestions")));
        QVERIFY(!shown(s.find("summarySection")));
        QVERIFY(!shown(s.find("scannedTextSection")));
        QVERIFY(!s.find("saveButton")->isEnabled());
        QVERIFY(!shown(s.find("shareMenuButton"))); // not a teacher
        QVERIFY(!shown(s.find("floatingAssistantButton"))); // no on-device model
        QVERIFY(!shown(s.find("toolbarAssistantButton")));

        // Teacher mode shows the share menu, live; it stays off until the quiz can be saved.
        Preferences::shared().setValue("libraryMode", QStringLiteral("teacher"));
        // No wait is needed: the binding has to follow the preference as it is set, without the
        // screen being rebuilt.
        QVERIFY(shown(s.find("shareMenuButton")));
        QVERIFY(!s.find("shareMenuButton")->isEnabled());

        typeInto(*s.window, s.find("titleField"), "Rivers");
        QCOMPARE(editor->quizTitle(), QStringLiteral("Rivers"));
        // Emits the button's signal directly. No mouse event is involved, so this works regardless
        // of layout, and it says nothing about whether the button can be hit.
        QMetaObject::invokeMethod(s.find("addQuestionButton"), "clicked");
        QCOMPARE(editor->questionCount(), 1);
        QVERIFY(!shown(s.find("noQuestions")));
        QVERIFY(shown(s.find("summarySection")));
        QCOMPARE(s.find("questionCountLabel")->property("text").toString(), QStringLiteral("1"));
        auto *row = rowAt(s, 0);
        QVERIFY(row);
        QCOMPARE(findIn<QQuickItem>(row, "rowTitle")->property("text").toString(), QStringLiteral("New Question"));
        QCOMPARE(findIn<QQuickItem>(row, "rowKind")->property("text").toString(), QStringLiteral("Typed Answer"));
        // A new row starts collapsed: its editor shows only after a click on the summary or when
        // "expanded" is set.
        QVERIFY(!shown(findIn<QQuickItem>(row, "questionEditor")));

        // The title is already "Rivers", so these two fields are the last missing parts. Once both
        // are there, Save and Share turn on together.
        editor->questions()->setField(0, "prompt", "Longest river?");
        editor->questions()->setField(0, "typedAnswer", "Nile");
        QVERIFY(s.find("saveButton")->isEnabled());
        QVERIFY(s.find("shareMenuButton")->isEnabled());

        editor->setScannedText("Worksheet text");
        QVERIFY(shown(s.find("scannedTextSection")));
        editor->setScannedText(QString());
        QVERIFY(!shown(s.find("scannedTextSection")));

        // Warnings from delayed bindings or later events arrive only as the event loop turns, so
        // it gets a moment before the list is checked.
        QTest::qWait(50);
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // A comma typed in the correct answer stays in one answer; each further correct answer has a field of
    // its own, reached from the keyboard, that keeps the focus while typed into and can be taken away.
    void severalCorrectAnswersEachInAField()
    {
        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        // The prompt is left empty for the whole test, which is why "a prompt" is among the
        // missing parts at the end.
        editor->addQuestion();
        editor->questions()->setField(0, "type", "2choice");
        QQuickItem *row = rowAt(s, 0);
        QVERIFY(row);
        QMetaObject::invokeMethod(findIn<QObject>(row, "rowSummary"), "clicked");
        QVERIFY(QTest::qWaitForWindowExposed(s.window));

        // The comma is the point: were the text split on it, correctAnswer would hold only "Paris"
        // and the comparison further down would fail.
        typeInto(*s.window, findIn<QQuickItem>(row, "correctAnswerField"), "Paris, France");
        auto *add = findIn<QQuickItem>(row, "addCorrectAnswerButton");
        QVERIFY(shown(add));
        add->forceActiveFocus();
        QTest::keyClick(s.window, Qt::Key_Space);
        // One empty string, not an empty list: the further answer exists in the draft as soon as
        // its field does.
        QCOMPARE(editor->drafts().at(0).moreCorrectAnswers, QStringList{""});
        QQuickItem *more = nullptr;
        // The row makes the field some time after the model changes, so the lookup is repeated
        // until it is found.
        QTRY_VERIFY((more = findIn<QQuickItem>(row, "moreCorrectAnswerField_0")));
        // The new field has the focus: typing goes on there.
        QTRY_VERIFY(more->property("field").value<QQuickItem *>()->hasActiveFocus());
        // The keys go to the window and not through typeInto, which would set the focus itself and
        // hide a field that loses it after the first letter.
        for (const char c : {'P', 'a', 'r', 'i', 's'})
            QTest::keyClick(s.window, c);
        QCOMPARE(editor->drafts().at(0).correctAnswer, QStringLiteral("Paris, France"));
        QCOMPARE(editor->drafts().at(0).moreCorrectAnswers, QStringList{"Paris"});
        // Two correct answers are a question of their own: no wrong answers needed.
        QVERIFY(editor->drafts().at(0).correctOptions() == (QStringList{"Paris, France", "Paris"}));
        QVERIFY(!editor->drafts().at(0).missingParts().contains("wrong answers"));

        // The suffix is the index among the further answers, so _0 is the second correct answer.
        QMetaObject::invokeMethod(findIn<QObject>(row, "removeCorrectAnswerButton_0"), "clicked");
        QVERIFY(editor->drafts().at(0).moreCorrectAnswers.isEmpty());
        // With one correct answer left, the wrong answers are required again.
        QCOMPARE(editor->drafts().at(0).missingParts(), (QStringList{"a prompt", "wrong answers"}));

        QTest::qWait(50);
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // Adding a correct answer, by Tab and Space on "Add Another Correct Answer" or by a click on it, adds one
    // field and moves the typing there: the fields before keep their texts, and the saved file holds each
    // answer whole, for a new question and for one loaded with two answers.
    void addedCorrectAnswersKeepTheirFields_data()
    {
        // An empty "loaded" is also the switch between the two paths of the test: build a question
        // by hand or import one from a file.
        QTest::addColumn<QStringList>("loaded"); // the file's correct answers; none: a new question
        QTest::addColumn<QStringList>("typed");  // a new question's first into the correct answer's field
        QTest::addColumn<bool>("click");
        const QStringList primes{"2", "3", "5", "7", "11"};
        // Four rows for each way of adding, eight in all. The row for three answers types
        // primes.first(3), which is 2, 3 and 5.
        for (const bool click : {false, true}) {
            const char *by = click ? "by click" : "by keys";
            for (const int n : {2, 3, 5})
                QTest::addRow("%d answers %s", n, by) << QStringList() << primes.first(n) << click;
            QTest::addRow("loaded 2, 4 plus 6, 8 %s", by) << QStringList{"2", "4"} << QStringList{"6", "8"} << click;
        }
    }

    void addedCorrectAnswersKeepTheirFields()
    {
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, typed);
        QFETCH(bool, click);
        QTemporaryDir library;
        // The folder setting is global. The guard puts it back on every way out, including a
        // failed check, which returns from the middle of the test.
        LibraryRoot::setCustomLibraryFolder(library.path());
        const auto restore = qScopeGuard([] { LibraryRoot::setCustomLibraryFolder(std::nullopt); });

        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        QVERIFY(QTest::qWaitForWindowExposed(s.window));
        // Kept apart from the library, because the imported file has the same name as the saved
        // one. In a shared folder the final read could find the import instead of the save.
        QTemporaryDir source;
        if (loaded.isEmpty()) {
            editor->setQuizTitle(QStringLiteral("Numbers"));
            editor->addQuestion();
            editor->questions()->setField(0, "type", "2choice");
            editor->questions()->setField(0, "prompt", "Which?");
        } else {
            const QString path = source.filePath(QStringLiteral("Numbers.lumoretn"));
            // Two correct answers as separate entries, but the wrong answers as one
            // comma-separated string. The title matches the hand-made quiz, so both paths save to
            // Numbers.lumoretn.
            QVERIFY(TestSupport::writeFile(path, R"({"title": "Numbers", "questions": {"Which are even?": {
                "type": ["2choice"], "prompts": ["Which are even?"], "checkanswers": ["2", "4"],
                "wronganswers": ["1, 3"], "order": 0}}})"));
            // The editor is still empty, so the import starts without asking to replace anything.
            // It finishes later, hence the wait for the question count.
            editor->handleImport({QUrl::fromLocalFile(path)});
            QTRY_COMPARE(editor->questionCount(), 1);
        }
        QQuickItem *row = rowAt(s, 0);
        QVERIFY(row);
        QMetaObject::invokeMethod(findIn<QObject>(row, "rowSummary"), "clicked");
        // Gives the inner text field of further answer k, or null while the row hasn't made it. It
        // looks the field up each time, so no pointer is kept across changes to the list.
        const auto moreField = [&](qsizetype k) {
            auto *field = findIn<QQuickItem>(row, QStringLiteral("moreCorrectAnswerField_%1").arg(k));
            return field ? field->property("field").value<QQuickItem *>() : nullptr;
        };
        // Typing starts in the last field that holds an answer.
        QStringList answers = loaded;
        if (loaded.isEmpty()) {
            // The first answer has a field from the start; only the rest need the add button. For
            // 2, 3, 5 this leaves 3 and 5 in "typed".
            answers.append(typed.takeFirst());
            typeInto(*s.window, findIn<QQuickItem>(row, "correctAnswerField"), answers.first());
        } else {
            QQuickItem *last = nullptr;
            // The first answer sits in correctAnswerField and the further ones count from 0, so
            // the last of n answers has index n - 2. For the loaded 2 and 4 that is index 0, the
            // field holding 4.
            QTRY_VERIFY((last = moreField(loaded.size() - 2)) && last->isVisible());
            last->forceActiveFocus();
        }

        auto *add = findIn<QQuickItem>(row, "addCorrectAnswerButton");
        for (const QString &text : std::as_const(typed)) {
            // With only "2" entered, the size is 1 and the new field is number 0. With 2 and 4
            // loaded, the size is 2 and the new field is number 1.
            const qsizetype k = answers.size() - 1; // the new field's index among the further answers
            if (click) {
                // The button moves down as fields are added, so its centre is worked out anew in
                // each round and only once it has a width.
                QTRY_VERIFY(shown(add) && add->width() > 0);
                const QPoint centre = add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint();
                // A click outside the window would hit nothing, and the test would fail later with
                // a less telling message.
                QVERIFY2(QRect(QPoint(), s.window->size()).contains(centre), "the add button is off the window");
                QTest::mouseClick(s.window, Qt::LeftButton, {}, centre);
            } else {
                // From the correct answer's field the button is next; from a further one, past its remove button.
                for (int tabs = k == 0 ? 1 : 2; tabs > 0; --tabs)
                    QTest::keyClick(s.window, Qt::Key_Tab);
                QTRY_VERIFY2(add->hasActiveFocus(), qPrintable(KeyFocus::describe(s.window->activeFocusItem())));
                QTest::keyClick(s.window, Qt::Key_Space);
            }
            // Both parts matter: the field has to exist and has to have taken the focus from the
            // button, since the keys that follow go wherever the focus is.
            QTRY_VERIFY(moreField(k) && moreField(k)->hasActiveFocus());
            for (const QChar c : text)
                QTest::keyClick(s.window, c.toLatin1());
            answers.append(text);
            // Every further field is compared again after each addition, so an earlier text lost
            // when the list is rebuilt shows at the step that lost it. Answer j is in further
            // field j - 1.
            for (qsizetype j = 1; j < answers.size(); ++j)
                QCOMPARE(moreField(j - 1)->property("text").toString(), answers.at(j));
        }
        QCOMPARE(editor->drafts().at(0).correctOptions(), answers);

        // Attached before the save starts, so the signal can't be missed.
        QSignalSpy ended(editor, &QuizEditorModel::saveEnded);
        // True here means only that the save was started. Its outcome is the first argument of
        // saveEnded.
        QVERIFY(editor->saveQuiz());
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QVERIFY(ended.first().first().toBool());
        // The file is named after the title. The questions object is keyed by question, so with
        // one question begin() is the one to read.
        const QJsonObject questions = QJsonDocument::fromJson(TestSupport::readFile(library.filePath("Numbers.lumoretn")))
                                          .object()
                                          .value("questions")
                                          .toObject();
        QCOMPARE(questions.size(), 1);
        // An array with one entry per answer. Answers joined into a single string would give a
        // shorter list and fail.
        QCOMPARE(questions.begin()->toObject().value("checkanswers").toVariant().toStringList(), answers);
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    void oneEditorPerKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("fields");
        // Together with "draftField" this pairs an input on the screen with the key under which
        // the model's get(0) must return what was typed.
        QTest::addColumn<QString>("typedField"); // a field typed into through the keyboard
        QTest::addColumn<QString>("draftField");

        // Shown for every kind. In the rows below, + binds tighter than <<, so each joined list
        // goes in as one column.
        const QStringList common{"groupField", "kindPicker", "mediaSection"};
        QTest::newRow("typed") << "typed" << QStringList{"promptField", "typedAnswerField"} + common
                               << "typedAnswerField" << "typedAnswer";
        QTest::newRow("multiple choice")
            << "2choice" << QStringList{"promptField", "correctAnswerField", "wrongAnswersField"} + common
            << "wrongAnswersField" << "wrongAnswers";
        // A blank question has no prompt field: the texts before and after the gap take its place.
        QTest::newRow("blank") << "blank"
                               << QStringList{"blankStartField", "blankAnswerField", "blankEndField"} + common
                               << "blankEndField" << "blankEnd";
        QTest::newRow("explanation") << "explain" << QStringList{"promptField", "explanationEditor"} + common
                                     << "explanationEditor" << "explanationAnswer";
        QTest::newRow("html") << "html" << QStringList{"promptField", "htmlEditor"} + common << "htmlEditor"
                              << "htmlReference";
    }

    void oneEditorPerKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, fields);
        QFETCH(QString, typedField);
        QFETCH(QString, draftField);

        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        // Type is set while the row is still collapsed, so the editor has to open with the right
        // fields at once.
        editor->addQuestion();
        editor->questions()->setField(0, "type", kind);
        QQuickItem *row = rowAt(s, 0);
        QVERIFY(row);
        QMetaObject::invokeMethod(findIn<QObject>(row, "rowSummary"), "clicked");
        QVERIFY(row->property("expanded").toBool());
        QVERIFY(QTest::qWaitForWindowExposed(s.window));

        // Exact lists are compared, so a leftover field of another kind fails as surely as a
        // missing one.
        QStringList expected = fields;
        QStringList actual = visibleFields(row);
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);

        // The picker marks the kind; the folder menu waits for a group.
        auto *segment = findIn<QObject>(row, "kind_" + kind);
        QVERIFY(segment);
        QVERIFY(segment->property("checked").toBool());
        QVERIFY(!shown(findIn<QQuickItem>(row, "groupMenuButton")));
        QCOMPARE(findIn<QQuickItem>(row, "chooseClip")->property("text").toString(),
                 QStringLiteral("Add Audio or Video"));

        // Typing goes straight into the draft, and the summary follows.
        typeInto(*s.window, findIn<QQuickItem>(row, typedField), "Nile");
        // Read back from the model and not from the field, which shows that the typing got through
        // the binding.
        QCOMPARE(editor->questions()->get(0).value(draftField).toString(), QStringLiteral("Nile"));
        typeInto(*s.window, findIn<QQuickItem>(row, "groupField"), "Rivers");
        QCOMPARE(editor->drafts().at(0).group, QStringLiteral("Rivers"));
        // The same button was hidden above while the group was empty.
        QVERIFY(shown(findIn<QQuickItem>(row, "groupMenuButton")));
        QCOMPARE(findIn<QQuickItem>(row, "rowGroup")->property("text").toString(),
                 QString::fromUtf8("\u00B7 Rivers"));

        // Another kind from the picker changes only the kind.
        auto *typedSegment = findIn<QObject>(row, "kind_typed");
        // In the "typed" row this clicks the kind already chosen, which must leave it chosen.
        QMetaObject::invokeMethod(typedSegment, "clicked");
        QCOMPARE(editor->drafts().at(0).type, DraftQuestionType::typed);
        // The text of the former kind stays in the draft, so switching there and back loses
        // nothing.
        QCOMPARE(editor->questions()->get(0).value(draftField).toString(), QStringLiteral("Nile"));

        QTest::qWait(50);
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // Without a model a code question is still offered and marked, with the note that it would be skipped.
    void gradedKindWithoutAModel()
    {
        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        editor->addQuestion();
        editor->questions()->setField(0, "type", "html");
        QQuickItem *row = rowAt(s, 0);
        // Opens the row by its property, which needs neither layout nor an exposed window.
        row->setProperty("expanded", true);
        QVERIFY(shown(findIn<QQuickItem>(row, "htmlEditor")));
        auto *segment = findIn<QObject>(row, "kind_html");
        QVERIFY(segment);
        QVERIFY(segment->property("checked").toBool());
        // Together with the check above: exactly one of the five kinds is marked.
        for (const char *k : {"kind_typed", "kind_2choice", "kind_blank", "kind_explain"})
            QVERIFY(!findIn<QObject>(row, k)->property("checked").toBool());
        QVERIFY(shown(findIn<QQuickItem>(row, "gradingNote")));
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    void clipRows()
    {
        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        editor->addQuestion();
        // The clip goes in through a changed copy of the draft that update() hands back to the
        // model; changing the copy alone would do nothing.
        DraftQuestion d = editor->drafts().at(0);
        // The clip's data is Base64 text, in which four characters carry three bytes. That is
        // where the "3 bytes" in clipInfo comes from.
        d.media = QuestionMedia{"audio", "wav", "QUJD"};
        editor->questions()->update(0, d);
        QQuickItem *row = rowAt(s, 0);
        row->setProperty("expanded", true);
        QVERIFY(QTest::qWaitForWindowExposed(s.window));

        QVERIFY(shown(findIn<QQuickItem>(row, "clipPreview")));
        QCOMPARE(findIn<QQuickItem>(row, "clipInfo")->property("text").toString(),
                 QString::fromUtf8("Audio \u00B7 3 bytes"));
        QCOMPARE(findIn<QQuickItem>(row, "chooseClip")->property("text").toString(),
                 QStringLiteral("Replace Audio or Video"));
        QVERIFY(shown(findIn<QQuickItem>(row, "rowClip")));

        QMetaObject::invokeMethod(findIn<QObject>(row, "removeClip"), "clicked");
        // Removing has to clear the draft itself. The preview, the row's clip mark and the
        // button's text then follow from it.
        QVERIFY(!editor->drafts().at(0).media);
        QVERIFY(!shown(findIn<QQuickItem>(row, "clipPreview")));
        QVERIFY(!shown(findIn<QQuickItem>(row, "rowClip")));
        QCOMPARE(findIn<QQuickItem>(row, "chooseClip")->property("text").toString(),
                 QStringLiteral("Add Audio or Video"));
        QTest::qWait(50);
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // Swiping a row left shows Delete inside the row, and a click on it deletes that question.
    void swipeToDelete()
    {
        Screen s("QuizMakerView");
        QVERIFY(QTest::qWaitForWindowExposed(s.window));
        QuizEditorModel *editor = s.editor();
        // Two questions, so that the count falls from 2 to 1 and the deletion isn't confused with
        // an emptied editor.
        editor->addQuestion();
        editor->addQuestion();
        QQuickItem *summary = nullptr;
        // once laid out across the window
        QTRY_VERIFY((summary = findIn<QQuickItem>(rowAt(s, 0), "rowSummary")) && summary->width() > s.window->width() / 2);
        // Starts at 70 % of the width to leave room for 200 pixels to the left. Even at the least
        // width let through above, 450 in a window of 900, that is 315 - 200 = 115, still inside
        // the row.
        const QPointF start = summary->mapToScene(QPointF(summary->width() * 0.7, summary->height() / 2));
        QTest::mousePress(s.window, Qt::LeftButton, {}, start.toPoint());
        // Twenty small moves of 10 pixels, 10 ms apart: the delegate takes the press for a swipe
        // only after movement past the drag threshold, and then follows the pointer.
        for (int dx = 10; dx <= 200; dx += 10)
            QTest::mouseMove(s.window, (start - QPointF(dx, 0)).toPoint(), 10);
        QTest::mouseRelease(s.window, Qt::LeftButton, {}, (start - QPointF(200, 0)).toPoint());
        QObject *swipe = summary->property("swipe").value<QObject *>();
        // "complete" turns true only once the row has settled fully open, so the button's place is
        // final when it is measured.
        QTRY_VERIFY(swipe->property("complete").toBool());

        auto *button = swipe->property("rightItem").value<QQuickItem *>();
        QVERIFY(button);
        // Mapped into the summary's coordinates, so the check is that the button lies wholly
        // within the row and not over its neighbour or past the edge.
        const QRectF shownAt = button->mapRectToItem(summary, QRectF(0, 0, button->width(), button->height()));
        QVERIFY(QRectF(0, 0, summary->width(), summary->height()).contains(shownAt));
        QTest::mouseClick(s.window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_COMPARE(editor->questionCount(), 1);
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // Checks both directions: a flag on the editor opens the dialog, and closing the dialog clears
    // the flag. A flag left standing would keep the same alert from opening a second time.
    void alertsFollowTheEditor()
    {
        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        auto *loadError = s.find<QObject>("loadErrorAlert");
        QVERIFY(loadError);
        editor->openQuizImporter();
        editor->importFailed("No such device");
        // A popup's "opened" is true only after its enter transition, hence the wait.
        QTRY_VERIFY(loadError->property("opened").toBool());
        QCOMPARE(findIn<QObject>(loadError, "alertMessage")->property("text").toString(),
                 QStringLiteral("Could not open file: No such device"));
        QMetaObject::invokeMethod(loadError, "reject");
        QTRY_VERIFY(!editor->alerts()->showLoadError());

        // The title gives the editor something to lose, so the import asks first. The path needn't
        // exist: closing the question ends the matter before the file is read.
        editor->setQuizTitle("Mine");
        editor->handleImport({QUrl::fromLocalFile("/nowhere/quiz.lumoretn")});
        auto *confirm = s.find<QObject>("replaceConfirm");
        QTRY_VERIFY(confirm->property("opened").toBool());
        QMetaObject::invokeMethod(confirm, "close");
        QTRY_VERIFY(!editor->alerts()->showOverwriteConfirm());
        // A declined import must not leave its file behind for a later confirmation to pick up.
        QVERIFY(editor->alerts()->pendingImportUrl().isEmpty());
        QCOMPARE(editor->quizTitle(), QStringLiteral("Mine"));
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // Saving into a full library: the alert says there isn't enough space and the quiz there stays whole.
    void saveIntoAFullDiskSaysSo()
    {
        FullDisk disk;
        // Needs a small disk that can be mounted. Where that isn't possible the test is skipped
        // with the reason and not failed.
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        LibraryRoot::setCustomLibraryFolder(disk.path());
        // Declared after the disk and so run before the disk goes away: the library never points
        // at a folder that is gone.
        const auto restore = qScopeGuard([] { LibraryRoot::setCustomLibraryFolder(std::nullopt); });
        // Written before the disk is filled, and under the name the new quiz will get, so the
        // failing save is one that would replace an existing file.
        QVERIFY(TestSupport::writeFile(disk.path() + QStringLiteral("/Rivers.lumoretn"), "older quiz"));
        QVERIFY(disk.fill());

        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        QVERIFY(QTest::qWaitForWindowExposed(s.window));
        typeInto(*s.window, s.find("titleField"), "Rivers");
        QMetaObject::invokeMethod(s.find("addQuestionButton"), "clicked");
        editor->questions()->setField(0, "prompt", "Longest river?");
        editor->questions()->setField(0, "typedAnswer", "Nile");
        QQuickItem *save = s.find("saveButton");
        QVERIFY(save->isEnabled());
        QTest::mouseClick(s.window, Qt::LeftButton, {}, save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());

        auto *alert = s.find<QObject>("saveErrorAlert");
        // The save has to run into the error first, so this waits up to 20 seconds instead of the
        // usual 5.
        QTRY_VERIFY_WITH_TIMEOUT(alert->property("opened").toBool(), 20000);
        const QString message = findIn<QObject>(alert, "alertMessage")->property("text").toString();
        QVERIFY2(message.endsWith(QStringLiteral("there isn't enough space on the disk.")), qPrintable(message));
        // Hidden files are listed too, so a half-written temporary file left by the failed save
        // would show as a third name.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".filler"), QStringLiteral("Rivers.lumoretn")}));
        QCOMPARE(TestSupport::readFile(disk.path() + QStringLiteral("/Rivers.lumoretn")), QByteArray("older quiz"));
    }

    // A loaded quiz whose question shows a picture (a bundle's quiz beside its image): a maker file can't
    // hold it, so Save says so before writing; Cancel writes nothing, "Save Without Pictures" writes a new
    // file, and the opened quiz keeps its picture.
    void savingPicturesAsksFirst()
    {
        QTemporaryDir bundle;
        QTemporaryDir library;
        LibraryRoot::setCustomLibraryFolder(library.path());
        const auto restore = qScopeGuard([] { LibraryRoot::setCustomLibraryFolder(std::nullopt); });
        const QString quizPath = bundle.filePath("Cats.lumoret");
        // Only the first question has a "bun" entry naming an image, so the alert must count one
        // question out of two.
        const QByteArray quiz = R"({"title": "Cats", "questions": {
            "1": {"type": ["typed"], "prompts": ["Which cat?"], "answers": ["Tabby"], "bun": ["tabby.png"], "order": 0},
            "2": {"type": ["typed"], "prompts": ["Its sound?"], "answers": ["Meow"], "order": 1}}})";
        QVERIFY(TestSupport::writeFile(quizPath, quiz));
        QVERIFY(TestSupport::writeFile(bundle.filePath("tabby.png"), "\x89PNG"));

        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        QVERIFY(QTest::qWaitForWindowExposed(s.window));
        editor->handleImport({QUrl::fromLocalFile(quizPath)});
        QTRY_COMPARE(editor->questionCount(), 2);
        // Waits until the item can really be hit, visible, enabled and laid out, then clicks its
        // centre with the mouse.
        const auto clickNamed = [&](const char *name) {
            QQuickItem *item = nullptr;
            QTRY_VERIFY((item = s.find(name)) && item->isVisible() && item->isEnabled() && item->width() > 0);
            QTest::mouseClick(s.window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        auto *ask = s.find<QObject>("picturesDroppedAlert");
        QVERIFY(ask);
        const QStringList none;

        clickNamed("saveButton");
        QTRY_VERIFY(ask->property("opened").toBool());
        QCOMPARE(findIn<QObject>(ask, "alertMessage")->property("text").toString(),
                 QStringLiteral("1 question of this quiz shows a picture, which a maker file can't hold. The saved "
                                "quiz will have no pictures; the file you opened keeps them."));
        // A write that had wrongly begun gets time to reach the folder. Checked at once, the
        // folder might be empty only because the write was still under way.
        QTest::qWait(100);
        QCOMPARE(QDir(library.path()).entryList(QDir::Files), none);
        clickNamed("keepPicturesButton");
        // Waits for "visible" and not just "opened": the dialog stays visible through its exit
        // transition and could still catch the next click.
        QTRY_VERIFY(!ask->property("visible").toBool());
        QTest::qWait(100);
        QCOMPARE(QDir(library.path()).entryList(QDir::Files), none);
        QVERIFY(!editor->saving());

        // Asked again after Cancel: the earlier answer isn't remembered.
        clickNamed("saveButton");
        QTRY_VERIFY(ask->property("opened").toBool());
        clickNamed("saveWithoutPicturesButton");
        QTRY_VERIFY(s.find<QObject>("savedAlert")->property("opened").toBool());
        // The opened file was a .lumoret beside its picture; the save makes a separate .lumoretn
        // in the library.
        QCOMPARE(QDir(library.path()).entryList(QDir::Files), QStringList{"Cats.lumoretn"});
        // Compared byte for byte, since the alert promises that the opened file keeps its
        // pictures.
        QCOMPARE(TestSupport::readFile(quizPath), quiz);
        QVERIFY(!editor->hasUnsavedChanges());
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // "Load File" starts in the library and offers every kind of quiz file the editor reads.
    void loadFileStartsInTheLibrary()
    {
        Screen s("QuizMakerView");
        QVERIFY(QTest::qWaitForWindowExposed(s.window));
        QQuickItem *button = s.find("loadFileButton");
        QTRY_VERIFY(shown(button) && button->width() > 0);
        QTest::mouseClick(s.window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        auto *importer = s.find<QObject>("importer");
        QTRY_VERIFY(importer->property("visible").toBool());
        QCOMPARE(importer->property("currentFolder").toUrl(), QUrl::fromLocalFile(LibraryRoot::root()));
        // Mixed case on purpose: the first three have to pass whatever the case of their
        // extension, and only the .png is turned away.
        const QStringList names{QStringLiteral("a.lumoretn"), QStringLiteral("B.LUMORET"), QStringLiteral("c.Json"),
                                QStringLiteral("d.png")};
        QCOMPARE(TestSupport::namesFilterPasses(importer->property("nameFilters").toStringList().first(), names),
                 names.first(3));
        // Where Qt would show its own dialog, the files panel shows instead and names the filter by the
        // extensions as a user types them.
        QObject *filter = nullptr;
        QTRY_VERIFY((filter = s.find<QObject>("filePickerFilter")));
        QCOMPARE(filter->property("displayText").toString(), QStringLiteral("Quiz files (*.lumoretn *.lumoret *.json)"));
        QMetaObject::invokeMethod(importer, "reject");
        // Closing the panel has to reach the editor as well, since showImporter is what holds it
        // open.
        QTRY_VERIFY(!s.editor()->showImporter());
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // Load File reads the quiz on a worker: the window keeps turning, a bar offers Cancel, and the editor
    // keeps what it holds until the file is read; a cancelled load changes nothing, a broken file says why.
    void loadFileRunsBesideTheWindow_data()
    {
        QTest::addColumn<bool>("broken");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("loaded") << false << false;
        QTest::newRow("cancelled") << false << true;
        QTest::newRow("broken file") << true << false;
    }
    void loadFileRunsBesideTheWindow()
    {
        QFETCH(bool, broken);
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString path = dir.filePath("Big.lumoret");
        // Few questions with large clips, as the maker saves them: the file is big, the screen's rows few.
        constexpr int count = 12;
        // Twelve clips of 4 MiB make about 48 MiB, enough for the read to last over several turns
        // of the event loop.
        const QByteArray clip(4 * 1024 * 1024, 'A');
        QByteArray json = "{\"title\": \"Big\", \"questions\": {";
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            // The comma goes before every question but the first, so the list is well formed up to
            // the line that ends it.
            json += (i ? ",\"Question " : "\"Question ") + n + "\": {\"type\": [\"typed\"], \"prompts\": [\"Question " + n
                    + "\"], \"answers\": [\"answer\"], \"media\": {\"kind\": \"audio\", \"ext\": \"mp3\", \"data\": \""
                    + clip + "\"}, \"order\": " + n + "}";
        }
        // The broken file ends in a comma with nothing closed, so the error comes only at its very
        // end, after the worker has read everything before it.
        json += broken ? "," : "}}";
        QVERIFY(TestSupport::writeFile(path, json));

        Screen s("QuizMakerView");
        QuizEditorModel *editor = s.editor();
        QVERIFY(QTest::qWaitForWindowExposed(s.window));
        // Makes the editor ask before it replaces, and gives a text that must still be there after
        // a cancelled or broken load.
        editor->setQuizTitle("Mine");
        // The file dialog's choice, as its onAccepted hands it over.
        editor->handleImport({QUrl::fromLocalFile(path)});
        auto *confirm = s.find<QObject>("replaceConfirm");
        QTRY_VERIFY(confirm->property("opened").toBool());
        // The file waits here, unread, until the question is answered.
        QCOMPARE(editor->alerts()->pendingImportUrl(), QUrl::fromLocalFile(path));

        // A timer of interval 0 fires once per turn of the event loop. Counting only while loading
        // shows whether the window stayed alive during the read; a read on this thread would leave
        // the count near 0.
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&] { ticks += editor->loading() ? 1 : 0; });
        timer.start();
        QMetaObject::invokeMethod(s.find<QObject>("confirmLoadButton"), "clicked");
        // Checked without a wait: loading has to be set by the click itself, before the worker can
        // have finished.
        QVERIFY(editor->loading());
        QTRY_VERIFY(shown(s.find("loadingBar")));
        QVERIFY(!shown(s.find("busyIndicator")));
        if (cancel) {
            QMetaObject::invokeMethod(s.find<QObject>("cancelLoadButton"), "clicked");
            // Cancel takes effect at once for the editor, even though the worker may still be
            // reading.
            QVERIFY(!editor->loading());
            // Blocks until the worker is done, so its late result surely lies in the queue when
            // the event loop turns next.
            QThreadPool::globalInstance()->waitForDone();
            QTest::qWait(50); // the worker's result arrives and is dropped
        }
        QTRY_VERIFY_WITH_TIMEOUT(!editor->loading(), 30000);
        QVERIFY(!shown(s.find("loadingBar")));

        auto *loadError = s.find<QObject>("loadErrorAlert");
        // Title and count together show that nothing was replaced in part.
        if (cancel || broken) {
            QCOMPARE(editor->quizTitle(), QStringLiteral("Mine"));
            QCOMPARE(editor->questionCount(), 0);
        }
        if (broken) {
            QTRY_VERIFY(loadError->property("opened").toBool());
            const QString message = findIn<QObject>(loadError, "alertMessage")->property("text").toString();
            QVERIFY2(message.startsWith(QStringLiteral("That file doesn't look like a valid quiz: ")), qPrintable(message));
        } else {
            QVERIFY(!loadError->property("opened").toBool());
        }
        // A cancelled load ends too early for its ticks to mean anything.
        if (!cancel) {
            // The event loop turned while the worker read the file.
            QVERIFY2(ticks > 1, qPrintable(QString::number(ticks)));
        }
        if (!cancel && !broken) {
            QCOMPARE(editor->quizTitle(), QStringLiteral("Big"));
            QCOMPARE(editor->questionCount(), count);
            QCOMPARE(editor->drafts().first().prompt, QStringLiteral("Question 0"));
        }
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // The two-card chooser's manual card always opens the classic maker; only the variant follows the
    // redesign flag. Nothing is handed in, so the destinations are the module's own.
    void chooserOpensTheMaker_data()
    {
        // The type name goes straight into the Screen's QML. Of the four rows only the variant
        // with the flag on leads to quizMakerView.
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("redesign");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("notOpened");
        QTest::newRow("chooser, redesign on") << QByteArray("QuizCreationChooserView") << true << "classicMakerView" << "quizMakerView";
        QTest::newRow("chooser, redesign off") << QByteArray("QuizCreationChooserView") << false << "classicMakerView" << "quizMakerView";
        QTest::newRow("variant, redesign on") << QByteArray("QuizCreationChooserViewDeb") << true << "quizMakerView" << "classicMakerView";
        QTest::newRow("variant, redesign off") << QByteArray("QuizCreationChooserViewDeb") << false << "classicMakerView" << "quizMakerView";
    }

    void chooserOpensTheMaker()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, redesign);
        QFETCH(QString, opens);
        QFETCH(QString, notOpened);
        Preferences::shared().setValue("AB_makerredesign", redesign);
        Screen s(type);
        QVERIFY(s.screen());
        // Set on the chooser so that it can be checked further down that quizMakerView, once
        // pushed, was given the same value.
        s.screen()->setProperty("libraryBackgroundActive", true);
        QVERIFY(QTest::qWaitForWindowExposed(s.window));
        auto *stack = s.find("chooserStack");
        QVERIFY(stack);
        auto *chooser = s.screen()->property("chooser").value<QuizCreationChooser *>();
        QVERIFY(chooser);
        auto *manual = s.find("manualQuizCard");
        QTRY_VERIFY(shown(manual));
        QVERIFY(!shown(s.find("aiQuizCard"))); // no on-device model, and never in the variant

        QMetaObject::invokeMethod(manual, "clicked");
        // The click sets the flag on the chooser at once; the stack follows the flag, so its depth
        // is awaited.
        QVERIFY(chooser->showManualQuiz());
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QTRY_VERIFY(shown(s.find(opens)));
        // Looks for the object itself and not its visibility: the other maker must not even have
        // been created.
        QVERIFY(!s.find<QObject>(notOpened));
        if (opens == QLatin1String("quizMakerView"))
            QVERIFY(s.find(opens)->property("libraryBackgroundActive").toBool());

        // Back: the pushed maker goes out of sight, the chooser and its card are there again. Chosen again,
        // the maker comes back with what was typed in it.
        QQuickItem *maker = s.find(opens);
        s.find(QStringLiteral("titleField"))->setProperty("text", QStringLiteral("Rivers"));
        // While "busy" a transition is running. Going back before it ends would test an
        // interrupted push instead.
        QTRY_VERIFY(!stack->property("busy").toBool());
        QMetaObject::invokeMethod(s.find("backButton"), "clicked");
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QTRY_VERIFY(!shown(s.find(opens)));
        // Going back also has to clear the flag, or the next click on the card would change
        // nothing and open nothing.
        QVERIFY(!chooser->showManualQuiz());
        QTRY_VERIFY(shown(s.find("manualQuizCard")));
        QTRY_VERIFY(!stack->property("busy").toBool());
        QMetaObject::invokeMethod(manual, "clicked");
        QTRY_VERIFY(shown(s.find(opens)));
        QCOMPARE(s.find(opens), maker);
        QCOMPARE(s.find(QStringLiteral("titleField"))->property("text").toString(), QStringLiteral("Rivers"));
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    void variantFollowsTheRedesignFlag()
    {
        Screen s("QuizCreationChooserViewDeb");
        QVERIFY(s.screen());
        QQmlComponent classic(&s.engine);
        // A bare item with a name of its own. Finding "classicMaker" shows that the component
        // handed in was opened and not the module's default.
        classic.setData("import QtQuick\nItem { objectName: \"classicMaker\" }", QUrl());
        s.screen()->setProperty("classicMakerComponent", QVariant::fromValue(&classic));
        auto *stack = s.find("chooserStack");
        auto *chooser = s.screen()->property("chooser").value<QuizCreationChooser *>();

        // Set while the screen is already up: the flag counts at the moment of the click, not when
        // the screen was built.
        Preferences::shared().setValue("AB_makerredesign", false);
        QMetaObject::invokeMethod(s.find("manualQuizCard"), "clicked");
        QTRY_VERIFY(s.find<QObject>("classicMaker"));
        QMetaObject::invokeMethod(s.find("backButton"), "clicked");
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QVERIFY(!chooser->showManualQuiz());

        Preferences::shared().setValue("AB_makerredesign", true);
        // The same screen now opens the other maker, so the choice made the first time isn't kept.
        QMetaObject::invokeMethod(s.find("manualQuizCard"), "clicked");
        QTRY_VERIFY(s.find("quizMakerView"));
        QVERIFY2(s.engine.warnings.isEmpty(), qPrintable(s.warningText()));
    }

    // Not a check: with LUMORET_SCREENSHOT=<file.png> it saves the editor with one question of each kind.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("LUMORET_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("LUMORET_SCREENSHOT not set");
        Preferences::shared().setValue("libraryMode", QStringLiteral("teacher"));
        Screen s("QuizMakerView", QSize(1000, 2700));
        QuizEditorModel *editor = s.editor();
        editor->setQuizTitle("World Geography");
        editor->setScannedText("Rivers of the world: the Nile flows north...\nThe Amazon carries the most water.");
        // These three become questions 0 to 2 and the two added below become 3 and 4, which the
        // indexes further down rely on.
        editor->addSuggestedQuestions({
            QVariantMap{{"type", "typed"}, {"prompt", "What is the longest river in Africa?"}, {"answer", "Nile"}},
            QVariantMap{{"type", "2choice"}, {"prompt", "Which ocean is the largest?"}, {"answer", "Pacific"},
                        {"wrongAnswers", "Atlantic, Indian, Arctic"}},
            QVariantMap{{"type", "blank"}, {"blankStart", "The capital of Japan is"}, {"answer", "Tokyo"},
                        {"blankEnd", "."}},
        });
        editor->addQuestion();
        editor->addQuestion();
        auto *q = editor->questions();
        q->setField(3, "type", "explain");
        q->setField(3, "prompt", "Why do rivers meander?");
        q->setField(3, "explanationAnswer", "Erosion on the outer bank and deposition on the inner bank.");
        q->setField(4, "type", "html");
        q->setField(4, "prompt", "Make a heading that says Hello");
        q->setField(4, "htmlReference", "<h1>Hello</h1>");
        editor->setGroup(0, "Rivers");
        editor->setGroup(2, "Capitals");
        DraftQuestion d = editor->drafts().at(0);
        d.media = QuestionMedia{"audio", "wav", "QUJD"};
        q->update(0, d);
        // All five rows are opened, which is why the window is made 2700 pixels high.
        for (int i = 0; i < 5; ++i)
            rowAt(s, i)->setProperty("expanded", true);
        QVERIFY(QTest::qWaitForWindowExposed(s.window));
        // Leaves time for layout and transitions, so the picture shows the screen at rest.
        QTest::qWait(400);
        QVERIFY(s.window->grabWindow().save(path));

        Screen chooser("QuizCreationChooserView", QSize(900, 700));
        QVERIFY(QTest::qWaitForWindowExposed(chooser.window));
        QTest::qWait(300);
        // "maker.png" gives "maker-chooser.png". The path needs ".png" in it, since only that
        // gives the second picture a name of its own.
        QVERIFY(chooser.window->grabWindow().save(QString(path).replace(".png", "-chooser.png")));
    }
};

// Supplies main() with the application object that windows and timers need. The .moc include has
// to follow because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(Tst_editorscreen)
#include "tst_editorscreen.moc"
