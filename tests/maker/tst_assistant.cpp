/*
 * Runs the question assistant against a fake model server in the same process and checks the
 * messages it keeps, the exact requests it sends, its error texts and the screen built on it. The
 * usual path is to queue an answer on the server, set the input, call send() and wait until
 * isWorking() is false; only then are messages and recorded requests compared. Holding the server
 * keeps a request open for the tests that act in the middle of one. Server and client are made
 * anew for each test, and the client finds the server through an environment variable, so a test
 * can make the model unavailable by unsetting it.
 */
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "QuestionAssistant.h"
#include "QuestionAssistantSchema.h"
#include "QuizEditorModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include "ScreenTest.h"
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// The screen tests name these modules only in QML text. Importing the plugins here links them in
// when they are static libraries.
Q_IMPORT_QML_PLUGIN(LumoretMakerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

namespace {

// Writes all six properties even when they are empty, because the decoder rejects a question that
// lacks one. The format is passed through unchecked.
QByteArray questionJson(const QString &format, const QStringList &wrong = {}, const QString &start = {},
                        const QString &end = {})
{
    // QJsonObject sorts its keys, so the text begins with "answer" and not with "prompt" as in the
    // schema. The decoder has to find the properties by name, whatever their order.
    const QJsonObject q{{"prompt", "P"}, {"format", format}, {"answer", "A"}, {"wrongAnswers", QJsonArray::fromStringList(wrong)},
                        {"blankStart", start}, {"blankEnd", end}};
    return QJsonDocument(q).toJson(QJsonDocument::Compact);
}

QByteArray setJson(const QList<QByteArray> &questions)
{
    QByteArray joined;
    // The comma goes before every question but the first. With no questions the result is
    // {"questions":[]}, a valid answer that the tests use when only the request matters.
    for (const QByteArray &q : questions)
        joined += (joined.isEmpty() ? "" : ",") + q;
    return "{\"questions\":[" + joined + "]}";
}

// The question schema as the server must receive it.
const QByteArray QuestionSchema =
    "{\"type\":\"object\",\"properties\":{\"questions\":{\"type\":\"array\",\"items\":{\"type\":\"object\",\"properties\":{"
    "\"prompt\":{\"type\":\"string\",\"description\":\"The question text. Leave empty for fill in the blank.\"},"
    "\"format\":{\"type\":\"string\",\"enum\":[\"typed\",\"multiple\",\"blank\"],\"description\":\"The question format.\"},"
    "\"answer\":{\"type\":\"string\",\"description\":\"The correct answer. Short and exact. In a blank, this is the user answer\"},"
    "\"wrongAnswers\":{\"type\":\"array\",\"items\":{\"type\":\"string\"},\"description\":\"For multiple choice only: 2 or 3 plausible wrong answers, none containing commas. Empty otherwise.\"},"
    "\"blankStart\":{\"type\":\"string\",\"description\":\"For fill in the blank only: the sentence text before the blank. Empty otherwise.\"},"
    "\"blankEnd\":{\"type\":\"string\",\"description\":\"For fill in the blank only: the sentence text after the blank. Empty otherwise.\"}},"
    "\"required\":[\"prompt\",\"format\",\"answer\",\"wrongAnswers\",\"blankStart\",\"blankEnd\"],\"additionalProperties\":false}}},"
    "\"required\":[\"questions\"],\"additionalProperties\":false}";

// The same properties as in the schema above, described in words. The text is kept in escaped
// form, with \n and \" as two characters each, because it is spliced into a raw request body where
// it sits inside a JSON string.
const QByteArray SchemaInPrompt =
    "Answer with one JSON object and nothing else. Its properties:\\n"
    "- \\\"questions\\\" (array of objects with these properties)\\n"
    "  - \\\"prompt\\\" (string): The question text. Leave empty for fill in the blank.\\n"
    "  - \\\"format\\\" (string, one of \\\"typed\\\", \\\"multiple\\\", \\\"blank\\\"): The question format.\\n"
    "  - \\\"answer\\\" (string): The correct answer. Short and exact. In a blank, this is the user answer\\n"
    "  - \\\"wrongAnswers\\\" (array of strings): For multiple choice only: 2 or 3 plausible wrong answers, none containing commas. Empty otherwise.\\n"
    "  - \\\"blankStart\\\" (string): For fill in the blank only: the sentence text before the blank. Empty otherwise.\\n"
    "  - \\\"blankEnd\\\" (string): For fill in the blank only: the sentence text after the blank. Empty otherwise.";

// Spliced into the expected body as it stands, which works while it contains no quotation mark,
// backslash or line break. Any of these would have to be escaped here.
const QByteArray QuestionInstructions =
    "You write quiz questions strictly from the content the user gives you. Never invent facts that aren't in the "
    "content. Keep questions and answers short and unambiguous.";
const QByteArray ChatInstructions =
    "You are a helpful assistant inside a quiz maker app. Help the user write clear quiz questions and answers. "
    "Keep replies short.";


} // namespace

class TestAssistant : public QObject
{
    Q_OBJECT

    FakeModelServer *server = nullptr;
    // Raw pointers owned by the test object. They are made in init() and freed in cleanup(), which
    // Qt Test also runs after a failed test.
    LanguageModelClient *model = nullptr;

    // Presses the centre of the item in window coordinates: an item of 100 by 40 at (20, 10) is
    // clicked at (70, 30). QVERIFY returns only from this helper, so after a missing item the test
    // is marked as failed but its next lines still run.
    static void click(QQuickWindow *window, QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

private slots:
    void init()
    {
        // A stored address is removed first, so that the environment variable alone names the
        // server.
        Preferences::shared().remove(QString::fromLatin1(LanguageModelClient::UrlPreference));
        server = new FakeModelServer;
        // The address is known only once the server exists, so the order is server, variable,
        // client.
        qputenv(LanguageModelClient::UrlEnvironment, server->url().toString().toUtf8());
        model = new LanguageModelClient;
    }

    void cleanup()
    {
        // The client goes first, while the server it may still be connected to is alive. The
        // variable is left as it is, because init() sets it again, also after the tests that unset
        // it.
        delete model;
        model = nullptr;
        delete server;
        server = nullptr;
    }

    void suggestionFromGenerated_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("wrong");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("joined");
        // The type is called "2choice" whatever the number of wrong answers: three here, one in
        // the last row. The answers are joined with a comma and a blank.
        QTest::newRow("multiple") << "multiple" << QStringList{"a", "b", "c"} << "2choice" << "a, b, c";
        QTest::newRow("blank") << "blank" << QStringList{} << "blank" << "";
        QTest::newRow("typed") << "typed" << QStringList{} << "typed" << "";
        // The format is compared exactly. A capital letter or a leading blank already makes it
        // unknown, and everything unknown becomes a typed question.
        QTest::newRow("case differs") << "Multiple" << QStringList{} << "typed" << "";
        QTest::newRow("spaces") << " blank" << QStringList{} << "typed" << "";
        QTest::newRow("empty") << "" << QStringList{} << "typed" << "";
        // A single wrong answer that contains a comma passes through unchanged, so the joined text
        // no longer tells it from two answers. This is why the schema asks for answers without
        // commas.
        QTest::newRow("comma kept") << "multiple" << QStringList{" x, y "} << "2choice" << " x, y ";
    }

    void suggestionFromGenerated()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, wrong);
        QFETCH(QString, type);
        QFETCH(QString, joined);
        const GeneratedQuestion g{" p ", format, " a ", wrong, " s", "e "};
        const AIQuestionSuggestion s = AIQuestionSuggestion::fromGenerated(g);
        QCOMPARE(s.type, type);
        QCOMPARE(s.wrongAnswers, joined);
        // copied untrimmed
        QCOMPARE(s.prompt, QStringLiteral(" p "));
        QCOMPARE(s.answer, QStringLiteral(" a "));
        QCOMPARE(s.blankStart, QStringLiteral(" s"));
        QCOMPARE(s.blankEnd, QStringLiteral("e "));
        // Converting the same question twice gives two ids, so two cards with equal content can
        // still be told apart.
        const AIQuestionSuggestion again = AIQuestionSuggestion::fromGenerated(g);
        QVERIFY(!s.id.isNull() && again.id != s.id);
    }

    void cardLines()
    {
        // For a blank question the title ignores the prompt "P" and is made of the start, " ____ "
        // and the end. With an empty end the blank after the gap remains, as the expected text
        // shows.
        AIQuestionSuggestion blank = AIQuestionSuggestion::fromGenerated({"P", "blank", "A", {}, "Water boils at", ""});
        QCOMPARE(blank.cardTitle(), QStringLiteral("Water boils at ____ "));
        QCOMPARE(blank.answerLine(), QStringLiteral("Answer: A"));
        QVERIFY(blank.wrongLine().isEmpty());
        AIQuestionSuggestion choice = AIQuestionSuggestion::fromGenerated({"P", "multiple", "A", {"x", "y"}, "", ""});
        QCOMPARE(choice.cardTitle(), QStringLiteral("P"));
        QCOMPARE(choice.wrongLine(), QStringLiteral("Wrong: x, y"));
        // the editor takes the hand-off back from the screen's maps
        const std::optional<AIQuestionSuggestion> back = AIQuestionSuggestion::fromVariant(choice.toVariant());
        QVERIFY(back);
        QCOMPARE(back->id, choice.id);
        QCOMPARE(back->wrongAnswers, choice.wrongAnswers);
        QVERIFY(!AIQuestionSuggestion::fromVariant({}));
    }

    void questionSetContent()
    {
        const GeneratedQuestionSet set{{{"p", "typed", "a", {"w"}, "s", "e"}}};
        // Compared as text because the order counts: the properties come out in the order of the
        // schema, not sorted as QJsonObject would write them.
        QCOMPARE(set.content().compact().value(),
                 QByteArray("{\"questions\":[{\"prompt\":\"p\",\"format\":\"typed\",\"answer\":\"a\",\"wrongAnswers\":[\"w\"],\"blankStart\":\"s\",\"blankEnd\":\"e\"}]}"));
        // every property is required
        QJsonObject q = QJsonDocument::fromJson(questionJson("typed")).object();
        // One property is enough to refuse the whole set, and the error has to name it.
        q.remove("blankEnd");
        const auto missing = GeneratedQuestionSet::fromContent(QJsonObject{{"questions", QJsonArray{q}}});
        QVERIFY(!missing);
        QVERIFY2(missing.error().contains("blankEnd"), qPrintable(missing.error()));
        // An empty list is no error. It leads to an answer without cards, not to the error card.
        const auto empty = GeneratedQuestionSet::fromContent(QJsonObject{{"questions", QJsonArray{}}});
        QVERIFY(empty && empty->questions.isEmpty());
        QVERIFY(AIQuestionSuggestion::fromGenerated(*empty).isEmpty());
    }

    // What the server receives for a question request, byte for byte: a fresh conversation with the
    // question instructions, the prompt, and the schema both in the prompt and as the response format.
    void questionRequestBytes()
    {
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        // A count of 1 gives "exactly 1 quiz questions" in the prompt: the number is inserted and
        // the wording stays the same.
        assistant.setCount(1);
        server->queueContent(setJson({questionJson("typed")}));
        // The blanks, tab and line breaks around the notes must not reach the server; the expected
        // prompt holds only "Rivers flow downhill."
        assistant.setInput("  \n Rivers flow downhill. \t\n");
        assistant.send();
        QTRY_VERIFY(!assistant.isWorking());
        server->queueContent(setJson({}));
        assistant.setInput("Second");
        assistant.send();
        QTRY_VERIFY(!assistant.isWorking());

        // chatRequests() leaves out the health check, while requests() holds everything received.
        // That is why the bodies of the two chats are at the indexes 1 and 2, and the second send
        // makes no new health check in between.
        QCOMPARE(server->chatRequests(), 2);
        const QByteArray expected = "{\"model\":\"local\",\"messages\":[{\"role\":\"system\",\"content\":\"" + QuestionInstructions
                                    + "\"},{\"role\":\"user\",\"content\":\"Write exactly 1 quiz questions from this content. "
                                      "Mix the formats.\\n\\nRivers flow downhill.\\n\\n"
                                    + SchemaInPrompt
                                    + "\"}],\"response_format\":{\"type\":\"json_schema\",\"json_schema\":{\"name\":\"response\","
                                      "\"strict\":true,\"schema\":"
                                    + QuestionSchema + "}},\"stream\":false}";
        // After the health check: the two chat requests.
        QCOMPARE(server->requests().at(0).path, QByteArray("/v1/models"));
        QCOMPARE(server->requests().at(1).body, expected);
        // The second request starts afresh: nothing of the first goes with it.
        QByteArray second = expected;
        // Only the notes differ between the two requests. If the pattern were not found, the text
        // would stay that of the first request and the comparison below would fail.
        second.replace("1 quiz questions from this content. Mix the formats.\\n\\nRivers flow downhill.",
                       "1 quiz questions from this content. Mix the formats.\\n\\nSecond");
        QCOMPARE(server->requests().at(2).body, second);
    }

    void questionAnswerBecomesCards()
    {
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        QList<QList<AIQuestionSuggestion>> added;
        assistant.setOnAdd([&](const QList<AIQuestionSuggestion> &s) { added.append(s); });
        QSignalSpy addedSignal(&assistant, &QuestionAssistant::suggestionsAdded);

        // The three answers are used up in this order, one for each send in the loop: three
        // questions, one, none.
        server->queueContent(setJson({questionJson("multiple", {"x", "y"}), questionJson("blank", {}, "S", "E"),
                                      questionJson("typed")}));
        server->queueContent(setJson({questionJson("typed")}));
        server->queueContent(setJson({}));
        for (const char *notes : {"one", "two", "three"}) {
            assistant.setInput(notes);
            assistant.send();
            // send() has to set the working state before it returns. If it did not, the wait on
            // the next line would end at once and the checks would run before the answer is there.
            QVERIFY(assistant.isWorking());
            QTRY_VERIFY(!assistant.isWorking());
        }
        // A reference to the assistant's own list, so it shows later changes too. Each send adds
        // the user's message and then the answer: three sends make six messages, with the answers
        // at 1, 3 and 5.
        const QList<AssistantMessage> &m = assistant.messages();
        QCOMPARE(m.size(), 6);
        QVERIFY(m[0].isUser && !m[1].isUser);
        QCOMPARE(m[1].text, QStringLiteral("Here are 3 questions."));
        QCOMPARE(m[3].text, QStringLiteral("Here is 1 question."));
        QCOMPARE(m[5].text, QStringLiteral("Here are 0 questions."));
        QCOMPARE(m[1].suggestions.size(), 3);
        QCOMPARE(m[1].suggestions[0].type, QStringLiteral("2choice"));
        QCOMPARE(m[1].suggestions[1].cardTitle(), QStringLiteral("S ____ E"));

        // From here on this name hides the client of the test object and means the list model that
        // the screen shows.
        QuestionAssistantMessages *model = assistant.messageModel();
        QCOMPARE(model->data(model->index(1), QuestionAssistantMessages::AddButtonTextRole).toString(), QStringLiteral("Add 3 to quiz"));
        QVERIFY(!model->data(model->index(5), QuestionAssistantMessages::HasSuggestionsRole).toBool());

        // The argument is the index of the message, not the number of the answer, so the first
        // answer is 1.
        assistant.addSuggestions(1);
        assistant.addSuggestions(1); // once only
        assistant.addSuggestions(5); // no suggestions: nothing to add
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0].size(), 3);
        // The callback gets the very suggestions of the message with their ids, not new
        // conversions of them.
        QCOMPARE(added[0][2].id, m[1].suggestions[2].id);
        QCOMPARE(addedSignal.size(), 1);
        QCOMPARE(addedSignal[0][0].toList().size(), 3);
        QVERIFY(model->data(model->index(1), QuestionAssistantMessages::AddedRole).toBool());
        // Being added is remembered for each message, so the answer at 3 can still be added after
        // the one at 1.
        QVERIFY(!model->data(model->index(3), QuestionAssistantMessages::AddedRole).toBool());
        assistant.addSuggestions(3);
        QCOMPARE(added.size(), 2);
    }

    void sendRefusesBlankInputAndSecondRequest()
    {
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        assistant.setInput(" \n\t ");
        QVERIFY(!assistant.canSend());
        assistant.send();
        QCOMPARE(assistant.messageCount(), 0);
        // Refused text is left as the user typed it, blanks included; only an accepted send clears
        // the field.
        QCOMPARE(assistant.input(), QStringLiteral(" \n\t "));

        // The server keeps its answer back until release(), which holds the assistant in its
        // working state for the checks in between. The answer can be queued meanwhile.
        server->hold();
        assistant.setInput("notes");
        assistant.send();
        // The input is cleared at the moment of sending and not when the answer arrives, so the
        // user can already type the next text.
        QCOMPARE(assistant.input(), QString());
        assistant.setInput("more");
        QVERIFY(!assistant.canSend());
        assistant.send(); // refused while working; the text stays
        QCOMPARE(assistant.input(), QStringLiteral("more"));
        QCOMPARE(assistant.messageCount(), 1);
        server->queueContent(setJson({}));
        server->release();
        QTRY_VERIFY(!assistant.isWorking());
        QVERIFY(assistant.canSend());
        // The refused send was dropped and not kept for later; "more" is still waiting in the
        // input.
        QCOMPARE(server->chatRequests(), 1);
    }

    void countStaysInRange()
    {
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        QCOMPARE(assistant.count(), 5);
        // Values outside the range are moved to its nearer end and not ignored: from 5, setting 0
        // gives 1 and setting 11 gives 10.
        assistant.setCount(0);
        QCOMPARE(assistant.count(), 1);
        assistant.setCount(11);
        QCOMPARE(assistant.count(), 10);
        QCOMPARE(assistant.countLabel(), QStringLiteral("Questions: 10"));
    }

    void failuresShowTheErrorCard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // This advice follows the general errors. Where the text already says what to do, as for a
        // text that is too long or blocked, it is not added.
        const QString tail = QStringLiteral("\n\nIf your text is very long, try pasting a smaller chunk.");
        // Servers report a full context in different ways: this one by the error type beside a
        // numeric code, the next by a code that is itself a word. Both lead to the same text.
        QTest::newRow("context (llama.cpp)")
            << 400 << QByteArray("{\"error\":{\"code\":400,\"message\":\"the request exceeds the available context size\",\"type\":\"exceed_context_size_error\"}}")
            << "That text is too long. Try pasting a smaller chunk.";
        QTest::newRow("context (openai)") << 400 << QByteArray("{\"error\":{\"code\":\"context_length_exceeded\",\"message\":\"x\"}}")
                                          << "That text is too long. Try pasting a smaller chunk.";
        // Status 200 with half a JSON object. The finish reason has to be looked at before the
        // content is parsed, or this would be reported as an answer that is not JSON.
        QTest::newRow("cut short") << 200 << QByteArray("{\"choices\":[{\"finish_reason\":\"length\",\"message\":{\"content\":\"{\\\"quest\"}}]}")
                                   << "That text is too long. Try pasting a smaller chunk.";
        QTest::newRow("guardrail") << 200 << QByteArray("{\"choices\":[{\"finish_reason\":\"content_filter\",\"message\":{\"content\":\"\"}}]}")
                                   << "The on-device AI's safety filter blocked this. Try rewording your notes or pasting a smaller chunk.";
        // The empty QString turns the sum into a string operation, as C++ cannot add two literals.
        // \x01 is a literal of its own and marks the place of the parser's words.
        QTest::newRow("garbage") << 200 << QByteArray("{\"choices\":[{\"message\":{\"content\":\"Sure! Here you go\"}}]}")
                                 << "The model's answer is not a JSON object: " + QString() + "\x01" + tail;
        // The question has only a prompt, so the first property missing in schema order is the
        // format. The message gives the path to it, with the index of the question.
        QTest::newRow("wrong shape")
            << 200 << QByteArray("{\"choices\":[{\"message\":{\"content\":\"{\\\"questions\\\":[{\\\"prompt\\\":\\\"p\\\"}]}\"}}]}")
            << "The model's answer lacks \"questions[0].format\" of type string, one of \"typed\", \"multiple\", \"blank\"." + tail;
        QTest::newRow("server error") << 500 << QByteArray("{}") << QString("\x01") + tail;
    }

    void failuresShowTheErrorCard()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        server->queueReply(status, body);
        assistant.setInput("notes");
        assistant.send();
        QTRY_VERIFY(!assistant.isWorking());
        QVERIFY(assistant.hasError());
        // \x01 stands for a description of the server's or parser's own
        const QStringList parts = message.split(QChar(1));
        QVERIFY2(assistant.errorMessage().startsWith(parts.first()) && assistant.errorMessage().endsWith(parts.last()),
                 qPrintable(assistant.errorMessage()));
        // the user's message stays, no answer is added, the input stays cleared
        QCOMPARE(assistant.messageCount(), 1);
        QVERIFY(assistant.messages().first().isUser);
        QCOMPARE(assistant.input(), QString());
        assistant.dismissError();
        QVERIFY(!assistant.hasError());
        // and the next send works
        server->queueContent(setJson({}));
        assistant.setInput("again");
        assistant.send();
        // The failed send left one message, and this one adds the user's text and an answer: 1 + 2
        // = 3.
        QTRY_COMPARE(assistant.messageCount(), 3);
    }

    void unavailableModel()
    {
        // The client already exists here, so it has to look at the variable when it is asked and
        // not just when it is created.
        qunsetenv(LanguageModelClient::UrlEnvironment);
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        QVERIFY(!assistant.modelAvailable());
        QCOMPARE(QuestionAssistant::unavailableText(), QStringLiteral("On-device AI isn't available on this device right now."));
        assistant.setInput("notes");
        assistant.send();
        // Sending is not refused without a model. It ends in the error text instead, and no chat
        // request reaches the server.
        QTRY_VERIFY(!assistant.isWorking());
        QVERIFY(assistant.errorMessage().startsWith(QuestionAssistant::unavailableText()));
        QCOMPARE(server->chatRequests(), 0);
    }

    void chatContinuesOneConversation()
    {
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        // Teacher mode has to come first, because the chat cannot be chosen without it. The preset
        // questions are set as well, or there would be none to show.
        assistant.setTeacherMode(true);
        assistant.setPresetQuestions(QuestionAssistantTexts::editorPresetQuestions());
        assistant.setMode(QuestionAssistant::Chat);
        QCOMPARE(assistant.placeholderText(), QStringLiteral("Ask something…"));
        QCOMPARE(assistant.hintText(), QStringLiteral("Ask me anything about writing your quiz."));
        QVERIFY(assistant.showsPresets() && !assistant.showsCount());

        server->queueContent("Cut filler words.");
        // With no request running a preset is sent at once, without passing through the input
        // field by hand.
        assistant.sendPreset("How do I make my questions more concise?");
        QVERIFY(assistant.presetsDismissed());
        QTRY_VERIFY(!assistant.isWorking());
        // a question request in between is not part of the chat
        assistant.setMode(QuestionAssistant::Questions);
        server->queueContent(setJson({}));
        assistant.setInput("notes");
        assistant.send();
        QTRY_VERIFY(!assistant.isWorking());
        assistant.setMode(QuestionAssistant::Chat);
        server->queueReply(500, "{}"); // a failed exchange is not remembered either
        assistant.setInput("lost");
        assistant.send();
        QTRY_VERIFY(!assistant.isWorking());
        assistant.dismissError();
        server->queueContent("Ask why, not what.");
        assistant.setInput("And harder?");
        assistant.send();
        QTRY_VERIFY(!assistant.isWorking());

        QCOMPARE(assistant.messages().at(1).text, QStringLiteral("Cut filler words."));
        QCOMPARE(assistant.messages().last().text, QStringLiteral("Ask why, not what."));
        QVERIFY(assistant.messages().last().suggestions.isEmpty());
        // Two answered chats, the question request and the failed chat make 4. All of them reached
        // the server, but only the answered chats are carried on into the next request.
        QCOMPARE(server->chatRequests(), 4);
        // The last request repeats the first chat question with its answer. Neither "notes" nor
        // "lost" appears, the instructions are those of the chat, and there is no response format
        // because the answer is free text.
        const QByteArray expected = "{\"model\":\"local\",\"messages\":[{\"role\":\"system\",\"content\":\"" + ChatInstructions
                                    + "\"},{\"role\":\"user\",\"content\":\"How do I make my questions more concise?\"},"
                                      "{\"role\":\"assistant\",\"content\":\"Cut filler words.\"},"
                                      "{\"role\":\"user\",\"content\":\"And harder?\"}],\"stream\":false}";
        QCOMPARE(server->requests().last().body, expected);
    }

    void modeAndPresetRules()
    {
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        // without teacher mode there is no chat
        assistant.setMode(QuestionAssistant::Chat);
        QCOMPARE(assistant.mode(), QuestionAssistant::Questions);
        QCOMPARE(assistant.placeholderText(), QStringLiteral("Paste notes here…"));
        QCOMPARE(assistant.hintText(), QStringLiteral("Paste your notes, then click send. I'll turn them into questions you can add to your quiz."));
        // typing in questions mode leaves the presets
        assistant.setInput("x");
        QVERIFY(!assistant.presetsDismissed());

        assistant.setTeacherMode(true);
        assistant.setMode(QuestionAssistant::Chat);
        // Setting an empty text does not count as typing, so the presets stay until the first real
        // character, the "a" below.
        assistant.setInput("");
        QVERIFY(!assistant.presetsDismissed());
        assistant.setInput("a");
        QVERIFY(assistant.presetsDismissed());
        assistant.setInput("");
        QVERIFY(!assistant.showsPresets()); // gone for good

        // leaving teacher mode goes back to questions
        assistant.setTeacherMode(false);
        // The mode changes by itself, so a screen whose picker disappears is not left in a chat it
        // cannot leave.
        QCOMPARE(assistant.mode(), QuestionAssistant::Questions);
    }

    void presetWhileWorkingOnlyFillsTheInput()
    {
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        assistant.setTeacherMode(true);
        assistant.setMode(QuestionAssistant::Chat);
        server->hold();
        assistant.setInput("first");
        assistant.send();
        // While the first request runs, the preset goes into the input instead of being sent. It
        // counts as used all the same, so the presets disappear.
        assistant.sendPreset("How can I make my questions harder?");
        QVERIFY(assistant.presetsDismissed());
        QCOMPARE(assistant.input(), QStringLiteral("How can I make my questions harder?"));
        QCOMPARE(assistant.messageCount(), 1);
        server->queueContent("ok");
        server->release();
        QTRY_VERIFY(!assistant.isWorking());
        // The text in the input is not sent on its own when the first answer arrives; that is left
        // to the user.
        QCOMPARE(server->chatRequests(), 1);
    }

    void pasteAndScannedText()
    {
        QuestionAssistant assistant(nullptr, model);
        checkModel(assistant.messageModel());
        assistant.setScannedText("scanned words");
        // Setting the scanned text only keeps it ready; this call puts it into the input.
        assistant.useScannedText();
        QCOMPARE(assistant.input(), QStringLiteral("scanned words"));
        QGuiApplication::clipboard()->setText("from clipboard");
        // Pasting replaces the input and does not append to it: nothing of "scanned words" is
        // left. By the same rule an empty clipboard empties the input.
        assistant.pasteFromClipboard();
        QCOMPARE(assistant.input(), QStringLiteral("from clipboard"));
        QGuiApplication::clipboard()->clear();
        assistant.pasteFromClipboard();
        QCOMPARE(assistant.input(), QString());
    }

    void screenWithoutModel()
    {
        // Unset before the screen is created, so that it comes up in the unavailable state from
        // the start.
        qunsetenv(LanguageModelClient::UrlEnvironment);
        ScreenTest::Screen screen({model}, "import Lumoret.Maker", "QuestionAssistantView { anchors.fill: parent }");
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        auto *text = screen.visibleItem("unavailableText");
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QuestionAssistant::unavailableText());
        // The controls are not shown at all, rather than shown and disabled.
        QVERIFY(!screen.visibleItem("sendButton"));
        QVERIFY(!screen.visibleItem("modePicker"));
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // Notes typed into the sheet come back as cards; "Add" hands them to the editor once; an error shows
    // the card until OK; "Done" asks the editor to close the sheet.
    void screenDraftsAndHandsOn()
    {
        ScreenTest::Screen screen({model}, "import Lumoret.Maker", "QuizEditorModel { id: editorModel; showAI: true }\n"
                      "QuestionAssistantView { anchors.fill: parent; scannedText: \"scan\"; editor: editorModel }");
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        auto *view = screen.root->findChild<QQuickItem *>("questionAssistantView");
        QVERIFY(view);
        // The view makes its own assistant. The test takes it from the property so that it can
        // compare both sides, the fields on the screen and the state behind them.
        auto *assistant = view->property("assistant").value<QuestionAssistant *>();
        QVERIFY(assistant);
        auto *editor = view->property("editor").value<QuizEditorModel *>();
        QVERIFY(editor);
        // The editor may start with questions of its own, so the check after "Add" is for three
        // more and not for three.
        const int before = editor->questionCount();
        QTRY_VERIFY(screen.visibleItem("scannedTextButton")); // once the server has answered
        QVERIFY(!screen.visibleItem("modePicker"));

        QQuickItem *send = screen.visibleItem("sendButton");
        QVERIFY(send && !send->isEnabled());
        // The text has to travel from the field to the assistant. After the send it goes the other
        // way: the assistant clears its input and the field follows.
        screen.visibleItem("inputField")->setProperty("text", "Rivers flow downhill.");
        QCOMPARE(assistant->input(), QStringLiteral("Rivers flow downhill."));
        QTRY_VERIFY(send->isEnabled());
        server->queueContent(setJson({questionJson("multiple", {"x"}), questionJson("typed"), questionJson("blank")}));
        click(screen.window, send);
        QTRY_VERIFY(screen.visibleItem("addButton"));
        QCOMPARE(screen.visibleItem("addButton")->property("text").toString(), QStringLiteral("Add 3 to quiz"));
        QCOMPARE(screen.visibleItem("inputField")->property("text").toString(), QString());
        click(screen.window, screen.visibleItem("addButton"));
        // The button disappears once its cards are handed over, so the screen offers no second
        // adding of the same answer.
        QTRY_VERIFY(!screen.visibleItem("addButton"));
        QCOMPARE(editor->questionCount(), before + 3);

        server->queueReply(400, "{\"error\":{\"code\":\"context_length_exceeded\"}}");
        assistant->setInput("Too much");
        click(screen.window, screen.visibleItem("sendButton"));
        QTRY_VERIFY(screen.visibleItem("errorText"));
        QCOMPARE(screen.visibleItem("errorText")->property("text").toString(),
                 QStringLiteral("That text is too long. Try pasting a smaller chunk."));
        // the card scales in, so it is pressed through its signal rather than at a moving position
        QMetaObject::invokeMethod(screen.visibleItem("errorOkButton"), "clicked");
        QTRY_VERIFY(!assistant->hasError());
        // findChild() also finds hidden objects, unlike visibleItem(), which would return null as
        // soon as the overlay is gone.
        QTRY_VERIFY(!screen.root->findChild<QObject *>("errorOverlay")->property("visible").toBool());

        // The signal is declared in QML, so there is no C++ member to point to and the spy takes
        // it by its text signature.
        QSignalSpy finished(view, SIGNAL(finished()));
        click(screen.window, screen.visibleItem("doneButton"));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!editor->property("showAI").toBool());
        QVERIFY2(screen.engine.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    void closedSheetGetsNoAnswer()
    {
        // Created with new so that it can be deleted in the middle of a request, as happens when
        // the sheet is closed while an answer is pending.
        auto *assistant = new QuestionAssistant(nullptr, model);
        server->hold();
        assistant->setInput("notes");
        assistant->send();
        // Waits until the request has reached the server. Deleting earlier could end the test
        // before anything was on its way, and no late answer would be tried.
        QTRY_COMPARE(server->chatRequests(), 1);
        delete assistant;
        server->queueContent(setJson({}));
        server->release();
        QTest::qWait(100); // nothing to call back into; ASan catches a use after free
    }
};

// Creates a GUI application, which the clipboard and the Qt Quick windows in these tests need.
QTEST_MAIN(TestAssistant)
#include "tst_assistant.moc"
