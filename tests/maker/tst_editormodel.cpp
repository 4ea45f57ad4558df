/*
 * Drives the quiz editor model through what a user does: adding, moving and editing questions,
 * importing quizzes and clips, saving, sharing and printing. Most tests create their own editor,
 * change it through its question list, and read the result back from the drafts, the rows or the
 * alerts. Loading, saving and attaching a clip finish later through the event loop, so these tests
 * wait for a flag or a signal before they check the outcome. Preferences and the library folder
 * are shared by the whole process, and init() puts the ones it covers back before each test. The
 * last tests cover the settings behind the editor's offers and the chooser that starts a new quiz.
 */
#include "CorrectAnswerFields.h"
#include "DraftQuestionList.h"
#include "FullDisk.h"
#include "LibraryStorage.h"
#include "MakerQuizFile.h"
#include "MediaAttachment.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "QuizCreationChooser.h"
#include "QuizEditorModel.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Imports take URLs, as a file picker gives them, while loadQuiz() takes a plain path.
QUrl fileUrl(const QString &path) { return QUrl::fromLocalFile(path); }

// One complete question of each kind the picker always offers.
void addCompleteQuestions(QuizEditorModel &editor)
{
    // Expects an empty editor, since the fields below are set on rows 0 to 2. Row 0 keeps the
    // typed kind that a new question has.
    editor.addQuestion();
    editor.addQuestion();
    editor.addQuestion();
    DraftQuestionList *q = editor.questions();
    q->setField(0, "prompt", "Capital of France?");
    q->setField(0, "typedAnswer", "Paris");
    q->setField(1, "type", "2choice");
    q->setField(1, "prompt", "Largest planet?");
    q->setField(1, "correctAnswer", "Jupiter");
    q->setField(1, "wrongAnswers", "Mars, Venus");
    // The blank gets no prompt, because its start and answer are enough for the save rule. Tests
    // that list prompts see an empty string for this row.
    q->setField(2, "type", "blank");
    q->setField(2, "blankStart", "The sky is");
    q->setField(2, "blankAnswer", "blue");
}

// Reads the drafts themselves rather than the rows, so a test sees what would be saved and in
// which order.
QStringList prompts(const QuizEditorModel &editor)
{
    QStringList out;
    for (const DraftQuestion &d : editor.drafts())
        out << d.prompt;
    return out;
}

// A quiz file in a scratch folder.
QString writeQuiz(const QTemporaryDir &dir, const QString &name, const QString &title, const QString &prompt)
{
    // The prompt fills both places marked %2, the question's key and its prompt list. Title and
    // prompt go in unescaped, so a quote or backslash in them would break the JSON.
    const QString path = dir.filePath(name);
    const QByteArray json = QStringLiteral(R"({"title": "%1", "questions": {"%2": {"type": ["typed"],
        "prompts": ["%2"], "answers": ["yes"], "order": 0}}})")
                                .arg(title, prompt)
                                .toUtf8();
    TestSupport::writeFile(path, json);
    return path;
}

// The content is just filler and no real clip. That suffices because the clip tests turn on the
// file's name and size.
QString writeBytes(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    TestSupport::writeFile(path, QByteArray(size, 'x'));
    return path;
}

} // namespace

class Tst_editormodel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a data table. A failed
    // check returns from its test at once and skips any reset at the end, so the next test must
    // not depend on that. The other preferences changed below are not covered here and are removed
    // by the tests that set them.
    void init()
    {
        Preferences::shared().remove(QStringLiteral("libraryMode"));
        Preferences::shared().remove(QStringLiteral("explanationunsup"));
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    void addDeleteAndMove()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        QSignalSpy count(&editor, &QuizEditorModel::questionsChanged);
        editor.addQuestion();
        QCOMPARE(editor.questionCount(), 1);
        const QVariantMap fresh = editor.questions()->get(0);
        // With no prompt yet the row shows a placeholder, while the draft's own prompt stays
        // empty.
        QCOMPARE(fresh.value("summaryTitle").toString(), QStringLiteral("New Question"));
        QCOMPARE(fresh.value("typeLabel").toString(), QStringLiteral("Typed Answer"));
        QCOMPARE(fresh.value("type").toString(), QStringLiteral("typed"));
        QCOMPARE(fresh.value("hasMedia").toBool(), false);

        editor.addQuestion();
        editor.addQuestion();
        for (int i = 0; i < 3; ++i)
            editor.questions()->setField(i, "prompt", QStringLiteral("Q%1").arg(i));
        QVERIFY(editor.drafts().at(0).id != editor.drafts().at(1).id);

        // The second number is the row where the question ends up: moving 0 to 2 turns Q0, Q1, Q2
        // into Q1, Q2, Q0. Qt's beginMoveRows() would want 3 for the same move.
        QVERIFY(editor.moveQuestion(0, 2));
        QCOMPARE(prompts(editor), (QStringList{"Q1", "Q2", "Q0"}));
        QVERIFY(editor.moveQuestion(2, 0));
        QCOMPARE(prompts(editor), (QStringList{"Q0", "Q1", "Q2"}));
        // With three questions the last valid target is 2. A refused move returns false and leaves
        // the order alone.
        QVERIFY(!editor.moveQuestion(0, 3));
        QVERIFY(!editor.moveQuestion(-1, 0));
        QCOMPARE(prompts(editor), (QStringList{"Q0", "Q1", "Q2"}));

        // Rows 2 and 0 take Q2 and Q0 away; row 7 does not exist and is passed over without
        // stopping the rest.
        editor.deleteQuestions({2, 0, 7});
        QCOMPARE(prompts(editor), (QStringList{"Q1"}));
        editor.deleteQuestion(5);
        QCOMPARE(editor.questionCount(), 1);
        // A lower bound, so the test does not fix how many signals one edit may send.
        QVERIFY(count.count() >= 4);
    }

    // A draft's further correct answers as rows: each edit inserts, removes or changes only its own row, so the
    // fields shown for the others stay; the rows follow the draft, not its place in the list.
    void correctAnswerFieldsChangeOnlyTheirRows()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.addQuestion();
        editor.addQuestion();
        CorrectAnswerFields fields;
        checkModel(&fields);
        // The rows need both the list and a draft id. The id is what they follow, which is why the
        // move further down does not switch them to another draft.
        fields.setQuestions(editor.questions());
        fields.setDraftId(editor.drafts().at(1).id.toString(QUuid::WithoutBraces));
        // Reads the texts through the model's role, as a view would, and not from the draft.
        const auto texts = [&] {
            QStringList out;
            for (int i = 0; i < fields.rowCount(); ++i)
                out << fields.data(fields.index(i), CorrectAnswerFields::TextRole).toString();
            return out;
        };
        QSignalSpy inserted(&fields, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&fields, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&fields, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&fields, &QAbstractItemModel::modelReset);

        for (int k = 0; k < 3; ++k)
            QVERIFY(fields.add());
        QCOMPARE(inserted.size(), 3);
        // The arguments of rowsInserted are parent, first and last. The third add() reports first
        // as 2, so new rows go to the end.
        QCOMPARE(inserted.last().at(1).toInt(), 2);
        // Two equal texts are allowed and stay separate rows, which the removal below depends on.
        QVERIFY(fields.setText(0, "2") && fields.setText(1, "2") && fields.setText(2, "5"));
        // One dataChanged for each edit, and the second names row 1: a change must not announce
        // its neighbours.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 1);
        // The edits are written through to the draft at once; there is no separate step to apply
        // them.
        QCOMPARE(editor.drafts().at(1).moreCorrectAnswers, (QStringList{"2", "2", "5"}));
        // Of two equal texts, the one asked for goes.
        QVERIFY(fields.remove(0));
        // The removal is reported for row 0 itself, and "2", "5" remain. After that row 2 is out
        // of range and is refused.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.last().at(1).toInt(), 0);
        QCOMPARE(texts(), (QStringList{"2", "5"}));
        QVERIFY(!fields.remove(2));

        // Other drafts, moves and the list's own edits leave the rows alone; a change of the draft made
        // elsewhere reaches them.
        editor.questions()->setField(0, "prompt", "Other");
        // The followed draft moves from row 1 to row 0, so the next line addresses it as 0.
        // Removing its answer 1 takes "5" away and leaves "2".
        QVERIFY(editor.moveQuestion(1, 0));
        QVERIFY(editor.questions()->removeCorrectAnswerAt(0, 1));
        QCOMPARE(texts(), QStringList{"2"});
        QCOMPARE(removed.last().at(1).toInt(), 1);
        // Deleting the followed draft empties the rows.
        editor.deleteQuestion(0);
        QCOMPARE(fields.rowCount(), 0);
        // Still the three insertions from add(): neither the move nor the edits made through the
        // list refilled the rows.
        QCOMPARE(inserted.size(), 3);
        // A model reset would make a view rebuild its fields, and the one being typed in would
        // lose the focus. Changes therefore have to arrive as single insertions, removals and
        // changes.
        QCOMPARE(reset.size(), 0);
    }

    void fieldsAreBoundAndKindSwitchKeepsTexts()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.addQuestion();
        DraftQuestionList *q = editor.questions();
        // The texts of a multiple-choice question must survive a trip to another kind and back, so
        // a wrong pick in the kind menu costs the user nothing.
        QVERIFY(q->setField(0, "type", "2choice"));
        q->setField(0, "correctAnswer", "1703");
        q->setField(0, "wrongAnswers", "1720, 1700");
        QVERIFY(q->setField(0, "type", "typed"));
        QVERIFY(q->setField(0, "type", "2choice"));
        QCOMPARE(q->get(0).value("correctAnswer").toString(), QStringLiteral("1703"));
        // The editor shows the fields of the kind it is told, word by word.
        const QList<std::pair<const char *, DraftQuestionList::Kind>> kinds{{"typed", DraftQuestionList::Kind::Typed},
            {"2choice", DraftQuestionList::Kind::Choice}, {"explain", DraftQuestionList::Kind::Explain},
            {"blank", DraftQuestionList::Kind::Blank}, {"html", DraftQuestionList::Kind::Html}};
        // The kind goes in as a word and comes back as the number of the Kind enum. The table ties
        // the two together, so a change to either side alone fails here.
        for (const auto &[word, kind] : kinds) {
            QVERIFY(q->setField(0, "type", QString::fromLatin1(word)));
            QCOMPARE(q->get(0).value("kind").toInt(), int(kind));
        }
        // The draft has now been through each of the five kinds, and the wrong answers are still
        // as typed.
        QVERIFY(q->setField(0, "type", "2choice"));
        QCOMPARE(q->get(0).value("wrongAnswers").toString(), QStringLiteral("1720, 1700"));

        // Not a kind word, not a field, read-only, out of range: refused, nothing changes.
        QVERIFY(!q->setField(0, "type", "2Choice"));
        QVERIFY(!q->setField(0, "nonsense", "x"));
        // The summary title is computed from the draft. It can be read through get() but not
        // written.
        QVERIFY(!q->setField(0, "summaryTitle", "x"));
        QVERIFY(!q->setField(3, "prompt", "x"));
        // The refused "2Choice" neither changed the kind nor reset it to a default.
        QCOMPARE(editor.drafts().at(0).type, DraftQuestionType::twoChoice);
    }

    void rowSummaries_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("group");

        // The title of a blank is start, " ____ " and end put together. With an empty end the
        // gap's trailing space remains, and with an empty start its leading space does.
        QTest::newRow("blank, start only") << "blank" << QVariantMap{{"blankStart", "The sky is"}}
                                           << "The sky is ____ " << "";
        // With neither start nor end the placeholder is shown. The answer is not given away, and
        // the prompt "P" is not used for a blank.
        QTest::newRow("blank, answer only") << "blank" << QVariantMap{{"blankAnswer", "blue"}, {"prompt", "P"}}
                                            << "New Question" << "";
        QTest::newRow("blank, end only") << "blank" << QVariantMap{{"blankEnd", "today."}} << " ____ today."
                                         << "";
        // The title is not trimmed: a prompt of spaces is shown as it is, and the placeholder is
        // kept for an empty one.
        QTest::newRow("prompt of spaces") << "typed" << QVariantMap{{"prompt", "   "}} << "   " << "";
        // The caption is a middle dot, a space and the group as typed. Two spaces as the group
        // therefore give the dot followed by three spaces.
        QTest::newRow("group as typed") << "typed" << QVariantMap{{"prompt", "Q"}, {"group", "  "}} << "Q"
                                        << QString::fromUtf8("\u00B7   ");
        QTest::newRow("html") << "html" << QVariantMap{{"prompt", "Make a button"}, {"group", "Web"}}
                              << "Make a button" << QString::fromUtf8("\u00B7 Web");
    }

    void rowSummaries()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, title);
        QFETCH(QString, group);

        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.addQuestion();
        editor.questions()->setField(0, "type", type);
        // The map hands out its fields sorted by key, not in the order written in the table, so a
        // row must not depend on which field is set first.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            editor.questions()->setField(0, it.key(), it.value());
        const QVariantMap row = editor.questions()->get(0);
        QCOMPARE(row.value("summaryTitle").toString(), title);
        QCOMPARE(row.value("groupCaption").toString(), group);
    }

    void clipSummary()
    {
        DraftQuestion draft = DraftQuestion::create();
        // A draft without a clip gives empty texts for both the symbol and the info.
        QCOMPARE(QuestionSummary::mediaSymbol(draft), QString());
        QCOMPARE(QuestionSummary::mediaInfo(draft), QString());
        // The data is kept as base64, and the size shown is that of the decoded clip: 4 characters
        // stand for 3 bytes.
        draft.media = QuestionMedia{"audio", "mp3", "QUJD"};
        QCOMPARE(QuestionSummary::mediaSymbol(draft), QStringLiteral("waveform"));
        QCOMPARE(QuestionSummary::mediaInfo(draft), QString::fromUtf8("Audio \u00B7 3 bytes"));
        // 2000 base64 characters hold 2000 / 4 * 3 = 1500 bytes, shown as 1.5 kB, so a kB is 1000
        // bytes here.
        draft.media = QuestionMedia{"video", "mp4", QByteArray(2000, 'A')};
        QCOMPARE(QuestionSummary::mediaSymbol(draft), QStringLiteral("video.fill"));
        QCOMPARE(QuestionSummary::mediaInfo(draft), QString::fromUtf8("Video \u00B7 1.5 kB"));
    }

    void saveRuleFollowsEdits()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        QSignalSpy changed(&editor, &QuizEditorModel::canSaveChanged);
        QVERIFY(!editor.canSave());
        editor.setQuizTitle("Geography");
        QVERIFY(!editor.canSave()); // no questions
        addCompleteQuestions(editor);
        QVERIFY(editor.canSave());
        // The signal tells of a change of the answer, not of each edit. The rule stays false until
        // the last field of the third question is filled in, so it flips just once.
        QCOMPARE(changed.count(), 1);

        editor.setQuizTitle(" \n\t ");
        QVERIFY(!editor.canSave());
        editor.setQuizTitle("Geography");
        // A blank needs the text before it and the answer, not the prompt or the text after it.
        editor.questions()->setField(2, "blankStart", "");
        editor.questions()->setField(2, "blankEnd", "is blue");
        // The text after the gap does not replace the missing text before it.
        QVERIFY(!editor.canSave());
        editor.questions()->setField(2, "blankStart", "The sky");
        QVERIFY(editor.canSave());
        // A single comma counts as wrong answers.
        editor.questions()->setField(1, "wrongAnswers", ",");
        QVERIFY(editor.canSave());
        // A prompt of white space counts as missing, although the row would still show it as its
        // title.
        editor.questions()->setField(0, "prompt", "   ");
        QVERIFY(!editor.canSave());
        QCOMPARE(editor.questions()->get(0).value("complete").toBool(), false);
        QVERIFY(!editor.saveQuiz()); // nothing is written while the rule fails
        // Relies on the order of the tests, which run as declared: saveAndAcknowledge() writes to
        // this same default folder and comes later. Placed after it, this check would meet the
        // quizzes that test leaves behind.
        QVERIFY(QDir(LibraryRoot::root()).entryList({"*.lumoretn"}).isEmpty());
    }

    void existingGroups()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        QSignalSpy changed(&editor, &QuizEditorModel::existingGroupsChanged);
        for (int i = 0; i < 6; ++i)
            editor.addQuestion();
        // These six texts give three groups. Names are trimmed, blank ones are dropped, and case
        // matters, so "Rivers" and "rivers" both stay. The last two spell the same word with a
        // combining accent and with a single character; they count as equal, and the form entered
        // first is kept.
        const QStringList typed{" Rivers ", "Rivers", "rivers", "   ", QString::fromUtf8("Cafe\u0301"),
                                QString::fromUtf8("Caf\u00e9")};
        for (int i = 0; i < typed.size(); ++i)
            editor.questions()->setField(i, "group", typed.at(i));
        QCOMPARE(editor.existingGroups(), (QStringList{"Rivers", "rivers", QString::fromUtf8("Cafe\u0301")}));
        QVERIFY(changed.count() > 0);

        editor.setGroup(3, "rivers");
        QCOMPARE(editor.drafts().at(3).group, QStringLiteral("rivers"));
        editor.clearGroup(0);
        QCOMPARE(editor.drafts().at(0).group, QString());
        QCOMPARE(editor.questions()->get(0).value("groupCaption").toString(), QString());
        // Question 0 lost its group, but question 1 still has "Rivers", so the name stays on
        // offer.
        QCOMPARE(editor.existingGroups().first(), QStringLiteral("Rivers"));
    }

    void suggestionsBecomeDrafts()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.addQuestion();
        editor.questions()->setField(0, "prompt", "Mine");
        // Suggestions are added behind the user's own questions, and the single "answer" goes to
        // the field that belongs to the kind. The four maps cover a multiple choice, a blank with
        // an empty start, a blank with a start, and a kind word that does not exist.
        editor.addSuggestedQuestions({
            QVariantMap{{"type", "2choice"}, {"prompt", "Largest ocean?"}, {"answer", "Pacific"},
                        {"wrongAnswers", "Atlantic, Indian"}},
            QVariantMap{{"type", "blank"}, {"prompt", "Water boils at"}, {"answer", "100"}, {"blankStart", ""},
                        {"blankEnd", "degrees"}},
            QVariantMap{{"type", "blank"}, {"prompt", "P"}, {"answer", "Rome"}, {"blankStart", "The capital is"}},
            QVariantMap{{"type", "multiple"}, {"prompt", "Why?"}, {"answer", "Because"}},
        });
        const QList<DraftQuestion> &d = editor.drafts();
        // One question of the user's own plus four suggestions: even the one with the unknown kind
        // is kept.
        QCOMPARE(d.size(), 5);
        QCOMPARE(d.at(0).prompt, QStringLiteral("Mine"));
        QCOMPARE(d.at(1).type, DraftQuestionType::twoChoice);
        QCOMPARE(d.at(1).correctAnswer, QStringLiteral("Pacific"));
        QCOMPARE(d.at(1).wrongAnswers, QStringLiteral("Atlantic, Indian"));
        QCOMPARE(d.at(2).type, DraftQuestionType::blank);
        // With an empty blankStart the prompt is used as the text before the gap, and the draft's
        // prompt is left empty so that the text does not appear twice.
        QCOMPARE(d.at(2).blankStart, QStringLiteral("Water boils at"));
        QCOMPARE(d.at(2).prompt, QString());
        QCOMPARE(d.at(2).blankAnswer, QStringLiteral("100"));
        QCOMPARE(d.at(2).blankEnd, QStringLiteral("degrees"));
        QCOMPARE(d.at(3).blankStart, QStringLiteral("The capital is"));
        // "multiple" is no kind word, so the suggestion becomes a typed question and its answer
        // goes to typedAnswer.
        QCOMPARE(d.at(4).type, DraftQuestionType::typed);
        QCOMPARE(d.at(4).typedAnswer, QStringLiteral("Because"));
        // Each suggestion gets an id of its own; clips and answer rows find their draft by it.
        QVERIFY(d.at(1).id != d.at(2).id);
        QVERIFY(!d.at(4).media && d.at(4).group.isEmpty());
    }

    void clearEditorKeepsScannedText()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.setScannedText("From the worksheet");
        editor.setQuizTitle("T");
        addCompleteQuestions(editor);
        // Title and questions go, but the scanned text stays, so another quiz can be made from the
        // same sheet.
        editor.clearEditor();
        QCOMPARE(editor.quizTitle(), QString());
        QCOMPARE(editor.questionCount(), 0);
        QCOMPARE(editor.scannedText(), QStringLiteral("From the worksheet"));
        QVERIFY(!editor.canSave());
    }

    void importLoadsAtOnceOrAsks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withQuestion");
        QTest::addColumn<bool>("asks");
        QTest::newRow("empty") << "" << false << false;
        // A title of white space is not worth asking about, so the import replaces it straight
        // away.
        QTest::newRow("title of spaces") << " \n " << false << false;
        QTest::newRow("title only") << "Mine" << false << true;
        // One untouched new question already counts as work that could be lost.
        QTest::newRow("question only") << "" << true << true;
    }

    void importLoadsAtOnceOrAsks()
    {
        QFETCH(QString, title);
        QFETCH(bool, withQuestion);
        QFETCH(bool, asks);
        QTemporaryDir dir;
        const QString path = writeQuiz(dir, "Rivers.lumoretn", "Rivers", "Longest river?");

        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.setQuizTitle(title);
        if (withQuestion)
            editor.addQuestion();
        editor.openQuizImporter();
        QVERIFY(editor.showImporter());
        // Choosing a file closes the picker in either case. What differs is whether the quiz loads
        // now or waits for an answer.
        editor.handleImport({fileUrl(path)});
        QVERIFY(!editor.showImporter());
        QCOMPARE(editor.alerts()->showOverwriteConfirm(), asks);
        // Goes through both answers. Cancelling must leave the editor as it was and forget the
        // file, so the import is started a second time before it is confirmed.
        if (asks) {
            QCOMPARE(editor.alerts()->pendingImportUrl(), fileUrl(path));
            editor.cancelPendingImport();
            QCOMPARE(editor.quizTitle(), title);
            QCOMPARE(editor.questionCount(), withQuestion ? 1 : 0);
            QVERIFY(editor.alerts()->pendingImportUrl().isEmpty());
            editor.handleImport({fileUrl(path)});
            editor.confirmPendingImport();
            QVERIFY(!editor.alerts()->showOverwriteConfirm());
            QVERIFY(editor.alerts()->pendingImportUrl().isEmpty());
        }
        // Loading ends in the event loop, which QTRY_VERIFY keeps running while it checks the flag
        // again and again. A plain QVERIFY would look too early.
        QTRY_VERIFY(!editor.loading());
        QCOMPARE(editor.quizTitle(), QStringLiteral("Rivers"));
        QCOMPARE(prompts(editor), QStringList{"Longest river?"});
        QVERIFY(!editor.alerts()->showLoadError());
    }

    void failedLoadKeepsEverything()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath("broken.lumoretn");
        // Valid JSON whose question has a kind but neither prompts nor answers, so reading the
        // file works and making a quiz of it fails.
        TestSupport::writeFile(bad, R"({"questions": {"Q": {"type": ["typed"]}}})");

        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.setQuizTitle("Mine");
        addCompleteQuestions(editor);
        const QList<DraftQuestion> before = editor.drafts();
        editor.handleImport({fileUrl(bad)});
        // The editor already has content, so the import waits for this answer before the file is
        // loaded.
        editor.confirmPendingImport();
        QTRY_VERIFY(!editor.loading());
        QVERIFY(editor.alerts()->showLoadError());
        // Just the opening words are compared; the rest is the detail of what was wrong and may
        // change.
        QVERIFY2(editor.alerts()->loadErrorMessage().startsWith("That file doesn't look like a valid quiz: "),
                 qPrintable(editor.alerts()->loadErrorMessage()));
        QCOMPARE(editor.quizTitle(), QStringLiteral("Mine"));
        QCOMPARE(editor.drafts().size(), before.size());
        // The same id shows that the old draft itself was kept, not rebuilt from equal texts.
        QCOMPARE(editor.drafts().first().id, before.first().id);

        editor.alerts()->setShowLoadError(false);
        editor.openQuizImporter();
        // A failure reported by the picker goes through the same alert as a failed load, with the
        // picker's own reason after the fixed words.
        editor.importFailed("Permission denied");
        QCOMPARE(editor.alerts()->loadErrorMessage(), QStringLiteral("Could not open file: Permission denied"));

        // No file chosen: nothing happens.
        editor.alerts()->setShowLoadError(false);
        editor.handleImport({});
        QVERIFY(!editor.alerts()->showLoadError() && !editor.alerts()->showOverwriteConfirm());
    }

    void clipAttachesOffTheGuiThread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("error"); // empty: attached
        QTest::addColumn<QString>("ext");

        // The limit is inclusive: a file of exactly MaxBytes is attached, and one byte more is
        // refused.
        QTest::newRow("exactly 10 MB") << "clip.mp3" << qint64(MediaAttachment::MaxBytes) << "" << "mp3";
        // The extension is recognised in capitals and stored in lower case.
        QTest::newRow("capital extension") << "CLIP.MP4" << qint64(16) << "" << "mp4";
        QTest::newRow("one byte too many") << "clip.mp3" << qint64(MediaAttachment::MaxBytes + 1)
                                           << "That file is too large. Keep clips under 10 MB." << "";
        QTest::newRow("text file") << "notes.txt" << qint64(4) << "That file isn't a supported audio or video format."
                                   << "";
        QTest::newRow("no extension") << "clip" << qint64(4) << "That file isn't a supported audio or video format."
                                      << "";
    }

    void clipAttachesOffTheGuiThread()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, error);
        QFETCH(QString, ext);
        QTemporaryDir dir;
        const QString path = writeBytes(dir, name, size);

        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.addQuestion();
        editor.addQuestion();
        // The question starts with a clip, so the rows that fail can show that a refused file does
        // not cost the user the old one.
        const QuestionMedia old{"audio", "wav", "QUJD"};
        DraftQuestion second = editor.drafts().at(1);
        second.media = old;
        // update() puts a whole draft in place of the old one, so it has to be a changed copy that
        // keeps the id.
        editor.questions()->update(1, second);

        editor.chooseMedia(1);
        // The target is remembered by id and not by row, so the question can move while the picker
        // is open.
        QCOMPARE(editor.mediaTargetId(), second.id);
        QVERIFY(editor.showImporter());
        // The picker starts in the library, not wherever the process was started.
        QCOMPARE(editor.importerFolder(), QUrl::fromLocalFile(LibraryRoot::root()));
        // A camera's upper-case extension is a clip too.
        QCOMPARE(TestSupport::namesFilterPasses(editor.importerNameFilters().first(),
                                                {"clip.mp3", "clip.MP3", "Clip.Mov", "notes.txt", "quiz.lumoretn"}),
                 (QStringList{"clip.mp3", "clip.MP3", "Clip.Mov"}));
        // The spy must exist before the import starts, or it could miss the signal.
        QSignalSpy finished(&editor, &QuizEditorModel::mediaImportFinished);
        editor.handleImport({fileUrl(path)});
        // The target is cleared as soon as the file is taken over, before the clip is read, so the
        // next import is not mistaken for a clip.
        QVERIFY(editor.mediaTargetId().isNull());
        // wait() counts just the signals that arrive while it runs. Refused files must therefore
        // also report through the event loop and not from within handleImport().
        QVERIFY(finished.wait(10000));
        QVERIFY(!editor.busy());
        QVERIFY(!editor.questions()->get(1).value("attaching").toBool());

        const DraftQuestion &after = editor.drafts().at(1);
        QVERIFY(!editor.drafts().at(0).media);
        if (error.isEmpty()) {
            QVERIFY(!editor.alerts()->showLoadError());
            QVERIFY(after.media);
            QCOMPARE(after.media->ext, ext);
            // Base64 turns each started group of 3 bytes into 4 characters. For 16 bytes the
            // whole-number division gives (16 + 2) / 3 = 6 groups, so 24 characters.
            QCOMPARE(after.media->data.size(), (size + 2) / 3 * 4);
            QCOMPARE(after.media->kind, ext == "mp4" ? QStringLiteral("video") : QStringLiteral("audio"));
        } else {
            QVERIFY(editor.alerts()->showLoadError());
            QCOMPARE(editor.alerts()->loadErrorMessage(), error);
            QCOMPARE(after.media, std::optional<QuestionMedia>(old));
        }
    }

    void clipCancelAndRemove()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.addQuestion();
        DraftQuestion d = editor.drafts().at(0);
        d.media = QuestionMedia{"video", "mp4", "QUJD"};
        editor.questions()->update(0, d);

        // A cancel clears the target quietly; the next "Load File" loads a quiz.
        editor.chooseMedia(0);
        // Must also clear the remembered target; otherwise the next chosen file would be treated
        // as a clip for this question.
        editor.importCancelled();
        QVERIFY(editor.mediaTargetId().isNull());
        QVERIFY(!editor.alerts()->showLoadError());
        QVERIFY(editor.drafts().at(0).media);

        // The clip importer dismissed without a result, then "Load File".
        editor.chooseMedia(0);
        // Opening the quiz picker has to drop the leftover clip target itself, since no cancel was
        // reported this time.
        editor.openQuizImporter();
        QVERIFY(editor.mediaTargetId().isNull());
        QCOMPARE(TestSupport::namesFilterPasses(editor.importerNameFilters().first(),
                                                {"a.lumoretn", "B.LUMORETN", "c.Json", "clip.mp3"}),
                 (QStringList{"a.lumoretn", "B.LUMORETN", "c.Json"}));
        // The file does not exist, and still the question about overwriting comes up: it is asked
        // before the file is read.
        editor.handleImport({QUrl::fromLocalFile("/nonexistent/quiz.lumoretn")});
        QVERIFY(editor.alerts()->showOverwriteConfirm()); // taken as a quiz, not a clip
        editor.cancelPendingImport();

        editor.chooseMedia(0);
        editor.importFailed("Disk on fire");
        QCOMPARE(editor.alerts()->loadErrorMessage(), QStringLiteral("Could not open file: Disk on fire"));

        editor.removeMedia(0);
        QVERIFY(!editor.drafts().at(0).media);
        QCOMPARE(editor.questions()->get(0).value("mediaSymbol").toString(), QString());
    }

    void clipForADeletedQuestionIsDropped()
    {
        QTemporaryDir dir;
        // One megabyte, well within the clip limit, so a missing clip at the end is not due to a
        // refusal.
        const QString path = writeBytes(dir, "clip.wav", 1 << 20);
        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.addQuestion();
        editor.chooseMedia(0);
        QSignalSpy finished(&editor, &QuizEditorModel::mediaImportFinished);
        editor.handleImport({fileUrl(path)});
        // The new question takes over row 0 once the first is deleted. A result delivered by row
        // would land on it; delivered by id, it finds no question and is dropped without an alert.
        editor.addQuestion();
        editor.deleteQuestion(0);
        QVERIFY(finished.wait(10000));
        QCOMPARE(editor.questionCount(), 1);
        QVERIFY(!editor.drafts().at(0).media);
        QVERIFY(!editor.alerts()->showLoadError());
    }

    // What quitting would lose: an edit since the last load or save; an empty editor holds nothing.
    void unsavedChangesFollowEdits()
    {
        QTemporaryDir dir;
        // Saves go to the scratch folder, which is deleted with the test. init() sets the library
        // back before the next one runs.
        LibraryRoot::setCustomLibraryFolder(dir.path());
        QuizEditorModel editor;
        checkModel(editor.questions());
        QVERIFY(!editor.hasUnsavedChanges());
        editor.setQuizTitle("Rivers");
        QVERIFY(editor.hasUnsavedChanges());
        editor.setQuizTitle("");
        QVERIFY(!editor.hasUnsavedChanges()); // back to empty
        editor.setQuizTitle("Rivers");
        addCompleteQuestions(editor);
        // saveQuiz() just starts the save. The changes count as saved once it has finished, hence
        // the wait before the check.
        QVERIFY(editor.saveQuiz());
        QTRY_VERIFY(!editor.saving());
        QVERIFY(!editor.hasUnsavedChanges());
        editor.questions()->setField(0, "typedAnswer", "Lyon");
        QVERIFY(editor.hasUnsavedChanges());

        // loadQuiz() replaces the content without asking, despite the unsaved edit; the question
        // belongs to handleImport().
        editor.loadQuiz(writeQuiz(dir, "Other.lumoretn", "Other", "Why?"));
        QTRY_VERIFY(!editor.loading());
        QCOMPARE(editor.quizTitle(), QStringLiteral("Other"));
        // The loaded quiz is the new starting point, so its own title and questions are no unsaved
        // change.
        QVERIFY(!editor.hasUnsavedChanges());
        // The title remains, so the editor is not empty and the deletion counts as an edit.
        editor.deleteQuestion(0);
        QVERIFY(editor.hasUnsavedChanges());
    }

    void saveAndAcknowledge()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.setScannedText("Scan");
        editor.setQuizTitle("Math: Unit 1/2?");
        addCompleteQuestions(editor);
        QSignalSpy saved(&editor, &QuizEditorModel::saved);
        // True means that the save has started; how it ended shows in the alerts once saving() is
        // false.
        QVERIFY(editor.saveQuiz());
        // The file is written on a worker thread: one save at a time, the editor busy meanwhile.
        QVERIFY(editor.saving());
        QVERIFY(editor.busy());
        // A second save is turned away while the first is running.
        QVERIFY(!editor.saveQuiz());
        QTRY_VERIFY(!editor.saving());
        QVERIFY(!editor.busy());
        QCOMPARE(editor.saveProgress(), 1.0);
        // The characters ':', '/' and '?' are not usable in file names everywhere, so each becomes
        // a '-': "Math: Unit 1/2?" turns into "Math- Unit 1-2-".
        QCOMPARE(editor.alerts()->savedFileName(), QStringLiteral("Math- Unit 1-2-.lumoretn"));
        QVERIFY(editor.alerts()->showSavedAlert());
        QCOMPARE(editor.alerts()->savedMessage(),
                 QStringLiteral("Saved as Math- Unit 1-2-.lumoretn. You'll find it in your Library."));
        QCOMPARE(saved.count(), 1);
        // The signal carries the full path of the written file, kept here to load the quiz again
        // at the end.
        const QString path = saved.first().first().toString();
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(editor.questionCount(), 3); // the drafts stay until "OK"

        QVERIFY(editor.saveQuiz());
        QTRY_VERIFY(!editor.saving());
        // Saving again under the same title does not overwrite the first file; the new one gets a
        // number.
        QCOMPARE(editor.alerts()->savedFileName(), QStringLiteral("Math- Unit 1-2- 2.lumoretn"));

        // The OK in the alert is what clears the editor. As with clearEditor(), the scanned text
        // is kept.
        editor.acknowledgeSaved();
        QVERIFY(!editor.alerts()->showSavedAlert());
        QCOMPARE(editor.quizTitle(), QString());
        QCOMPARE(editor.questionCount(), 0);
        QCOMPARE(editor.scannedText(), QStringLiteral("Scan"));

        // What was saved loads back into the editor.
        editor.loadQuiz(path);
        QVERIFY(editor.loading());
        QTRY_VERIFY(!editor.loading());
        // The title comes back with its ':' , '/' and '?', so it is read from inside the file and
        // not from the file name.
        QCOMPARE(editor.quizTitle(), QStringLiteral("Math: Unit 1/2?"));
        // The third question is a blank without a prompt, so it is checked by its kind and start
        // below.
        QCOMPARE(prompts(editor).mid(0, 2), (QStringList{"Capital of France?", "Largest planet?"}));
        QCOMPARE(editor.drafts().at(2).type, DraftQuestionType::blank);
        QCOMPARE(editor.drafts().at(2).blankStart, QStringLiteral("The sky is"));
    }

    void saveFailureKeepsTheQuiz()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath("library");
        TestSupport::writeFile(notAFolder, "plain file");
        // The library folder is set to a plain file, a cause of failure that needs no special
        // rights on the test machine.
        LibraryRoot::setCustomLibraryFolder(notAFolder);

        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.setQuizTitle("Rivers");
        addCompleteQuestions(editor);
        // The save is accepted here, since the quiz itself is complete. The failure comes up
        // later, when the file is to be written.
        QVERIFY(editor.saveQuiz());
        QTRY_VERIFY(!editor.saving());
        QVERIFY(editor.alerts()->showSaveError());
        QCOMPARE(editor.alerts()->saveErrorMessage(),
            QStringLiteral("Nothing can be saved in \"%1\": it is a file, not a folder.").arg(notAFolder));
        QVERIFY(!editor.alerts()->showSavedAlert());
        // After a failure the drafts stay, so the user can choose another folder and try again.
        QCOMPARE(editor.questionCount(), 3);
        QCOMPARE(editor.quizTitle(), QStringLiteral("Rivers"));
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    void saveIntoAFullDiskSaysSo()
    {
        // Needs a small disk that can be mounted; where that is not possible the test is skipped
        // with the reason.
        FullDisk disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        LibraryRoot::setCustomLibraryFolder(disk.path());
        // Has to be written before the disk is filled, as it stands for the quizzes that a failed
        // save must not harm.
        QVERIFY(TestSupport::writeFile(disk.path() + QStringLiteral("/Older.lumoretn"), "older quiz"));
        QVERIFY(disk.fill());

        QuizEditorModel editor;
        checkModel(editor.questions());
        editor.setQuizTitle("Rivers");
        addCompleteQuestions(editor);
        QVERIFY(editor.saveQuiz());
        QTRY_VERIFY(!editor.saving());
        QVERIFY(editor.alerts()->showSaveError());
        // Just the end is compared, because this part names the cause.
        QVERIFY2(editor.alerts()->saveErrorMessage().endsWith(QStringLiteral("there isn't enough space on the disk.")),
                 qPrintable(editor.alerts()->saveErrorMessage()));
        // Nothing half-written is left beside the quizzes, and what was there is untouched.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".filler"), QStringLiteral("Older.lumoretn")}));
        // The older quiz must keep its bytes, not just its name.
        QCOMPARE(TestSupport::readFile(disk.path() + QStringLiteral("/Older.lumoretn")), QByteArray("older quiz"));
        QCOMPARE(editor.questionCount(), 3);

        QVERIFY(disk.makeRoom());
        QVERIFY(editor.saveQuiz());
        QTRY_VERIFY(!editor.saving());
        // No number after the name: the failed try left no "Rivers.lumoretn" behind that would
        // have to be avoided.
        QCOMPARE(editor.alerts()->savedFileName(), QStringLiteral("Rivers.lumoretn"));
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
    }

    void shareAndExport()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        QVERIFY(!editor.shareQuizFile()); // the menu is off while the quiz is incomplete
        QVERIFY(!editor.share()->hasShareItem());

        editor.setQuizTitle("A/B: test?");
        addCompleteQuestions(editor);
        QVERIFY(editor.shareQuizFile());
        QCOMPARE(editor.share()->shareItemName(), QStringLiteral("A-B- test-.lumoretn"));
        // Kept to show further down that a later share item gets a different id.
        const QString first = editor.share()->shareItemId();
        // The shared file holds exactly what encodedQuizData() gives for the same title and
        // drafts. This needs the encoding to give the same bytes each time.
        QCOMPARE(TestSupport::readFile(editor.share()->shareItemPath()),
                 MakerQuizFile::encodedQuizData(editor.quizTitle(), editor.drafts()));

        // Pairs each export with the name of its PDF. The names are built on the cleaned title, as
        // for the quiz file.
        struct Case
        {
            QuizEditorModel::ExportKind kind;
            const char *name;
        };
        for (const Case &c : {Case{QuizEditorModel::QuizSheet, "A-B- test- - Quiz.pdf"},
                              Case{QuizEditorModel::AnswerKey, "A-B- test- - Answer Key.pdf"},
                              Case{QuizEditorModel::QuizAndAnswerKey, "A-B- test- - Quiz + Answer Key.pdf"}}) {
            QVERIFY(editor.exportPDF(c.kind));
            QCOMPARE(editor.share()->shareItemName(), QString::fromUtf8(c.name));
            // "%PDF" is how a PDF file begins, so this tells a written document from an empty or
            // missing one.
            QVERIFY(TestSupport::readFile(editor.share()->shareItemPath()).startsWith("%PDF"));
        }
        QVERIFY(editor.share()->shareItemId() != first);
        // The kind arrives as a number, and 7 names no export, so it is refused.
        QVERIFY(!editor.exportPDF(7));

        // The refused export did not take away the item from the last good one.
        QVERIFY(editor.share()->hasShareItem());
        editor.dismissShare();
        QVERIFY(!editor.share()->hasShareItem());
        QCOMPARE(editor.share()->shareItemPath(), QString());
    }

    // A bundle's quiz exports its picture; one that can't be read still gives the PDF, and the alert says which
    // question printed without it.
    void exportSaysWhichPictureIsLeftOut_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("readable") << true;
        QTest::newRow("broken") << false;
    }

    void exportSaysWhichPictureIsLeftOut()
    {
        QFETCH(bool, readable);
        QTemporaryDir bundle;
        const QString path = bundle.filePath("Cats.lumoret");
        // The second question names its picture under "bun", and the picture file lies in the same
        // folder as the quiz.
        QVERIFY(TestSupport::writeFile(path, R"({"title": "Cats", "questions": {
            "1": {"type": ["typed"], "prompts": ["Its sound?"], "answers": ["Meow"], "order": 0},
            "2": {"type": ["typed"], "prompts": ["Which cat?"], "answers": ["Tabby"], "bun": ["tabby.png"], "order": 1}}})"));
        QImage tabby(40, 30, QImage::Format_RGB32);
        tabby.fill(Qt::darkYellow);
        // The broken picture exists under the right name but holds just the first bytes of a PNG
        // signature, so it is found and cannot be decoded.
        if (readable)
            QVERIFY(tabby.save(bundle.filePath("tabby.png"), "PNG"));
        else
            QVERIFY(TestSupport::writeFile(bundle.filePath("tabby.png"), "\x89PNG"));

        QuizEditorModel editor;
        checkModel(editor.questions());
        // The editor is empty, so the quiz loads without the question about overwriting.
        editor.handleImport({fileUrl(path)});
        QTRY_VERIFY(!editor.loading());
        QCOMPARE(editor.questionCount(), 2);
        // Succeeds in both rows: an unreadable picture is no reason to withhold the PDF.
        QVERIFY(editor.exportPDF(QuizEditorModel::QuizSheet));
        QVERIFY(TestSupport::readFile(editor.share()->shareItemPath()).startsWith("%PDF"));
        // The alert for save errors doubles as the warning, under a title of its own, while the
        // PDF is there to be shared.
        QCOMPARE(editor.alerts()->showSaveError(), !readable);
        if (!readable)
            QCOMPARE(editor.alerts()->saveErrorTitle(), QStringLiteral("Printed Without Some Pictures"));
        if (!readable)
            QCOMPARE(editor.alerts()->saveErrorMessage(),
                     QStringLiteral("The picture of question 2 (\"tabby.png\") is missing or can't be read: the question "
                                    "is printed without it."));
    }

    void settingsAreReadLive()
    {
        QuizEditorModel editor;
        checkModel(editor.questions());
        // Held by reference through the whole test, so each change of a preference must reach this
        // same object.
        EditorOffers &offers = *editor.offers();
        QSignalSpy changed(&offers, &EditorOffers::changed);
        QVERIFY(!offers.isTeacherMode());
        QVERIFY(!offers.gradingAvailable()); // no model server in tests
        QVERIFY(!offers.assistantAvailable());

        // The mode is on for the exact word "teacher"; a capital, a trailing space or an empty
        // text leaves it off.
        for (const char *mode : {"Teacher", "teacher ", ""}) {
            Preferences::shared().setValue("libraryMode", QString::fromLatin1(mode));
            QVERIFY2(!offers.isTeacherMode(), mode);
        }
        Preferences::shared().setValue("libraryMode", QStringLiteral("teacher"));
        QVERIFY(offers.isTeacherMode());

        // Every kind in both buckets of "explanationunsup", without a model.
        for (const bool bucket : {false, true}) {
            Preferences::shared().setValue("explanationunsup", bucket);
            QStringList kinds;
            for (const KindOptionModel::Option &o : offers.kindOptions()->options())
                kinds << o.label;
            // The order here is the picker's own: the blank comes before the explanation, while
            // DraftQuestionTypes::all() has them the other way round.
            QCOMPARE(kinds, (QStringList{"Typed Answer", "Multiple Choice", "Fill in the Blank",
                                         "Explanation Question", "HTML Code"}));
        }
        QVERIFY(changed.count() >= 4);

        // Two conditions must hold: the background is active and the preference is on. With
        // nothing stored the preference reads as off.
        offers.setLibraryBackgroundActive(true);
        QVERIFY(!offers.showsLibraryBackground());
        Preferences::shared().setValue("AB_quizLibraryBackground", true);
        QVERIFY(offers.showsLibraryBackground());
        // init() does not remove this key, so a value left here would carry over into later tests.
        Preferences::shared().remove("AB_quizLibraryBackground");
    }

    void chooser()
    {
        QuizCreationChooser chooser;
        QVERIFY(!chooser.aiAvailable());
        // Without a model the choice is ignored, so the page cannot open even if the call gets
        // through.
        chooser.chooseAIQuiz(); // no on-device model: no AI page
        QVERIFY(!chooser.showAIQuiz());
        chooser.chooseManualQuiz();
        QVERIFY(chooser.showManualQuiz());
        chooser.back();
        QVERIFY(!chooser.showManualQuiz());

        // Launch switches the redesign on, so with nothing stored it reads as on; a stored value wins.
        QSignalSpy redesign(&chooser, &QuizCreationChooser::makerRedesignChanged);
        QVERIFY(chooser.makerRedesign());
        Preferences::shared().setValue("AB_makerredesign", false);
        QVERIFY(!chooser.makerRedesign());
        // Storing the value sent one signal, and reading makerRedesign() sends none.
        QCOMPARE(redesign.count(), 1);
        // Also outside init(), so the test takes its stored value away itself.
        Preferences::shared().remove("AB_makerredesign");
    }
};

// QTEST_MAIN creates the application object; its event loop delivers the results of loading,
// saving and attaching that the tests wait for.
QTEST_MAIN(Tst_editormodel)
#include "tst_editormodel.moc"
