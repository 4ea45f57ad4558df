/*
 * Covers the voice quiz's grading in two ways. The text functions are called directly on questions
 * built from JSON, with fixed expected strings. The requests go through a real LanguageModelClient
 * to a fake local server, whose address the client finds in the shared localModelURL preference.
 * That preference outlives a single test, so each test that grades sets or removes it first.
 * Replies are queued before the call that uses them, and results arrive later through callbacks,
 * so a test waits for its callback before it checks anything.
 */
#include "Diagnostics.h"
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "Preferences.h"
#include "VoiceGrading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A field missing from the JSON stays nullopt, while an empty array becomes an empty list, so the
// rows can test the two cases apart. Only prompts loses the difference, because it is a plain list
// in Question.
Question make(const QStringList &type, const QJsonObject &fields)
{
    Question q;
    q.type = type;
    auto list = [&](const char *name) -> std::optional<QStringList> {
        // Without this check a missing key would read as an empty array, and "not given" could no
        // longer be told from "given but empty".
        if (!fields.contains(QLatin1String(name)))
            return std::nullopt;
        QStringList out;
        for (const auto &v : fields.value(QLatin1String(name)).toArray())
            out.append(v.toString());
        return out;
    };
    q.prompts = list("prompts").value_or(QStringList());
    q.answers = list("answers");
    q.checkanswers = list("checkanswers");
    q.start = list("start");
    q.blank = list("blank");
    q.end = list("end");
    q.refrence = list("refrence");
    return q;
}

// Drops the error text, so nullopt here means that the grading failed.
std::optional<bool> verdictOf(const Result<bool> &result)
{
    return result ? std::optional<bool>(*result) : std::nullopt;
}

// A body that isn't JSON or an index past the end gives an empty object, so a wrong request shows
// up as a failed comparison of its content and not as a crash.
QJsonObject messagesOf(const QByteArray &body, int index)
{
    return QJsonDocument::fromJson(body).object().value("messages"_L1).toArray().at(index).toObject();
}

} // namespace

class TstVoiceGrading : public QObject
{
    Q_OBJECT

private slots:
    void questionText_data()
    {
        QTest::addColumn<QStringList>("type");
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("expected");
        const QStringList blank{u"blank"_s};
        // The parts are joined by single spaces around five underscores, which is why a space
        // stands before the full stop.
        QTest::newRow("blank with start and end")
            << blank << QJsonObject{{"start", QJsonArray{"The capital of France is"}}, {"end", QJsonArray{"."}}}
            << u"The capital of France is _____ ."_s;
        QTest::newRow("blank alone is the key") << blank << QJsonObject{} << u"q1"_s;
        // Lists that are present but empty count as missing: the text falls back to the question's
        // key, as in the row above.
        QTest::newRow("blank with empty lists") << blank << QJsonObject{{"start", QJsonArray{}}, {"end", QJsonArray{}}}
                                                << u"q1"_s;
        QTest::newRow("blank with only end")
            << blank << QJsonObject{{"end", QJsonArray{"is the capital of France."}}}
            << u"_____ is the capital of France."_s;
        // Only the first prompt is used; "Two?" must not appear.
        QTest::newRow("typed: first prompt") << QStringList{u"typed"_s}
                                             << QJsonObject{{"prompts", QJsonArray{"One?", "Two?"}}} << u"One?"_s;
        QTest::newRow("no prompts: key") << QStringList{u"typed"_s} << QJsonObject{} << u"q1"_s;
    }

    void questionText()
    {
        QFETCH(QStringList, type);
        QFETCH(QJsonObject, fields);
        QFETCH(QString, expected);
        QCOMPARE(VoiceGrading::questionText(make(type, fields), u"q1"_s), expected);
    }

    void spokenBlank()
    {
        // Five underscores turn into ", blank, " and the text around them stays, so "of _____"
        // ends as "of , blank, " with its trailing space.
        QCOMPARE(VoiceGrading::spokenText(u"Paris is the capital of _____"_s), u"Paris is the capital of , blank, "_s);
        // Six underscores are one blank of five and one left over, which stays in the text as "_".
        QCOMPARE(VoiceGrading::spokenText(u"a ______ b"_s), u"a , blank, _ b"_s);
    }

    void acceptableAnswers_data()
    {
        QTest::addColumn<QStringList>("type");
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QStringList>("expected");
        const QStringList typed{u"typed"_s};
        QTest::newRow("checkanswers split and trimmed")
            << typed << QJsonObject{{"checkanswers", QJsonArray{"Paris, City of Light"}}}
            << QStringList{u"Paris"_s, u"City of Light"_s};
        // Pieces are dropped for being empty before they are trimmed. "a,,b" has a truly empty
        // middle piece, so two answers remain.
        QTest::newRow("a,,b drops the empty piece")
            << typed << QJsonObject{{"checkanswers", QJsonArray{"a,,b"}}} << QStringList{u"a"_s, u"b"_s};
        // Here the middle piece is a space: it isn't empty when the pieces are filtered, and the
        // trimming afterwards makes it "". Swapping the two steps would break this row.
        QTest::newRow("a, ,b keeps a blank piece")
            << typed << QJsonObject{{"checkanswers", QJsonArray{"a, ,b"}}} << QStringList{u"a"_s, u""_s, u"b"_s};
        // Stored answers win over checkanswers and are neither split nor trimmed: " x, y " stays
        // one answer with its spaces.
        QTest::newRow("answers as stored")
            << typed << QJsonObject{{"answers", QJsonArray{" x, y "}}, {"checkanswers", QJsonArray{"z"}}}
            << QStringList{u" x, y "_s};
        QTest::newRow("blank before answers")
            << QStringList{u"blank"_s} << QJsonObject{{"blank", QJsonArray{"Paris"}}, {"answers", QJsonArray{"Rome"}}}
            << QStringList{u"Paris"_s};
        // An empty blank list doesn't count as an answer list, so the lookup goes on to answers.
        QTest::newRow("empty blank falls to answers")
            << QStringList{u"blank"_s} << QJsonObject{{"blank", QJsonArray{}}, {"answers", QJsonArray{"Rome"}}}
            << QStringList{u"Rome"_s};
        QTest::newRow("explain: answers, never refrence")
            << QStringList{u"explain"_s}
            << QJsonObject{{"answers", QJsonArray{"cells"}}, {"refrence", QJsonArray{"ref"}}} << QStringList{u"cells"_s};
        // The refrence list isn't even a last resort: with nothing else given, the result is
        // empty, and the prompt then says that no reference answer was supplied.
        QTest::newRow("only refrence: nothing")
            << QStringList{u"explain"_s} << QJsonObject{{"refrence", QJsonArray{"ref"}}} << QStringList{};
    }

    void acceptableAnswers()
    {
        QFETCH(QStringList, type);
        QFETCH(QJsonObject, fields);
        QFETCH(QStringList, expected);
        QCOMPARE(VoiceGrading::acceptableAnswers(make(type, fields)), expected);
    }

    void styleAndInstructions()
    {
        // With both types present blank wins, whatever explain would ask for.
        QCOMPARE(VoiceGrading::style({u"blank"_s, u"explain"_s}), VoiceQuestionStyle::blank);
        QCOMPARE(VoiceGrading::style({u"explain"_s}), VoiceQuestionStyle::explain);
        // Type names are compared with their case: "Blank" isn't "blank", so the question is
        // graded as a standard one.
        QCOMPARE(VoiceGrading::style({u"typed"_s, u"Blank"_s}), VoiceQuestionStyle::standard);
        // The lengths pin the wording of the instructions. Any edit that changes a length must
        // change these numbers too, and the 1400 (1026 + 374) checked on the sent request below.
        QCOMPARE(VoiceGrading::baseInstructions().size(), 1026);
        QCOMPARE(VoiceGrading::instructions(VoiceQuestionStyle::standard), VoiceGrading::baseInstructions());
        QCOMPARE(VoiceGrading::instructions(VoiceQuestionStyle::blank).size(), 1026 + 374);
        QCOMPARE(VoiceGrading::instructions(VoiceQuestionStyle::explain).size(), 1026 + 372);
        // The addition starts on a line of its own straight after the base text. As the base
        // doesn't end in a newline, the one between them is part of the 374 added characters.
        QVERIFY(VoiceGrading::instructions(VoiceQuestionStyle::blank)
                    .contains(u"Return only the structured evaluation.\nThis is a fill-in-the-blank question."_s));
        QVERIFY(!VoiceGrading::baseInstructions().endsWith(u'\n'));
    }

    // Each answer is its own conversation, with the exact prompt; the verdict comes back, failures print.
    void requestsThroughTheModel()
    {
        // Server, model and context are locals that the callbacks and requests depend on, so each
        // grading is waited for before the next step.
        FakeModelServer server;
        Preferences::shared().setText(u"localModelURL"_s, server.url().toString() + u"/v1/"_s);
        LanguageModelClient model;
        QObject context;
        std::optional<bool> first, second;
        bool firstDone = false, secondDone = false;
        // The replies are used up in the order they are queued: true for the first answer, false
        // for the second.
        server.queueContent(R"({"isCorrect": true})");
        server.queueContent(R"({"isCorrect": false})");
        const QString text = u"The capital of France is _____ ."_s;
        VoiceGrading::gradeAnswer(&model, &context, text, {u"Paris"_s}, u"paris"_s, VoiceQuestionStyle::blank,
                                  [&](const Result<bool> &v) { first = verdictOf(v), firstDone = true; });
        // The first grading must finish before the second is sent, so that bodies[0] and bodies[1]
        // below belong to known questions.
        QTRY_VERIFY(firstDone);
        VoiceGrading::gradeAnswer(&model, &context, u"Name a fruit."_s, {}, u"apple"_s, VoiceQuestionStyle::standard,
                                  [&](const Result<bool> &v) { second = verdictOf(v), secondDone = true; });
        QTRY_VERIFY(secondDone);
        QCOMPARE(first, std::optional<bool>(true));
        QCOMPARE(second, std::optional<bool>(false));

        QList<QByteArray> bodies;
        // The server records every request it sees; only the chat requests carry a conversation,
        // so the others are left out of the count.
        for (const auto &seen : server.requests())
            if (seen.path.endsWith("/chat/completions"))
                bodies.append(seen.body);
        QCOMPARE(bodies.size(), 2);
        // Two messages, the instructions and the question, show that the second request carries
        // nothing over from the first.
        for (const QByteArray &body : bodies)
            QCOMPARE(QJsonDocument::fromJson(body).object().value("messages"_L1).toArray().size(), 2);
        QCOMPARE(messagesOf(bodies[0], 0).value("content"_L1).toString(),
                 VoiceGrading::instructions(VoiceQuestionStyle::blank));
        QCOMPARE(messagesOf(bodies[0], 0).value("content"_L1).toString().size(), 1400);
        QVERIFY(messagesOf(bodies[0], 1).value("content"_L1).toString().startsWith(
            u"Question:\nThe capital of France is _____ .\n\nAcceptable/reference answers:\nParis\n\n"
            u"Student's answer:\nparis\n\nDecide whether the student's answer should receive credit.\n\n"_s));
        // An empty answer list is spelled out in the prompt, so the model isn't left with an empty
        // heading.
        QVERIFY(messagesOf(bodies[1], 1).value("content"_L1).toString().contains(
            u"Acceptable/reference answers:\n(No reference answer was supplied.)\n\nStudent's answer:\napple"_s));
        // The prompt must name the field that the queued replies carry, since the verdict is read
        // from it.
        QVERIFY(messagesOf(bodies[1], 1).value("content"_L1).toString().contains(u"isCorrect"_s));

        // A failed request: no verdict, one line.
        Diagnostics::Capture capture;
        server.queueStatus(500);
        // The outer optional tells "not called back yet" from "called back with an error", which a
        // bare Result couldn't show.
        std::optional<Result<bool>> failed;
        VoiceGrading::gradeAnswer(&model, &context, text, {}, u"x"_s, VoiceQuestionStyle::standard,
                                  [&](const Result<bool> &v) { failed = v; });
        QTRY_VERIFY(failed);
        QVERIFY(!*failed);
        QVERIFY2(failed->error().startsWith(u"The answer couldn't be graded: "_s), qPrintable(failed->error()));
        // The user's message and the printed line are different texts: the first goes to the
        // callback, the second to the diagnostics.
        QCOMPARE(capture.lines().size(), 1);
        QVERIFY(capture.lines().first().startsWith(u"Voice quiz AI grading failed: "_s));
    }

    // No address, or a server that doesn't answer its health check: no grade, the reason, nothing printed.
    void unavailableModelAsksNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("no address") << QString() << true << u"No on-device AI is set up to grade the answer."_s;
        // Counts on nothing listening on port 9 of this computer, so the connection fails without
        // any outside server.
        QTest::newRow("server down") << u"http://127.0.0.1:9"_s << true
                                     << u"The on-device AI at http://127.0.0.1:9 didn't answer."_s;
        // The address is the same as in the row above, but without a model it is never tried: the
        // message is the one for a missing set-up, not for a silent server.
        QTest::newRow("no model handed in") << u"http://127.0.0.1:9"_s << false
                                            << u"No on-device AI is set up to grade the answer."_s;
    }

    void unavailableModelAsksNothing()
    {
        QFETCH(QString, address);
        QFETCH(bool, handedIn);
        QFETCH(QString, message);
        // An empty address in a row means that the preference is absent, not that it holds an
        // empty text.
        if (address.isEmpty())
            Preferences::shared().remove(u"localModelURL"_s);
        else
            Preferences::shared().setText(u"localModelURL"_s, address);
        // Cleared so that a value from the surroundings of the test run can't influence the rows.
        qunsetenv("LUMORET_MODEL_URL");
        // Starts before the grading, so that a line printed at any point of it would be caught.
        Diagnostics::Capture capture;
        LanguageModelClient model;
        QObject context;
        std::optional<Result<bool>> verdict;
        // No reply is queued and no server exists here: the verdict has to come from the checks
        // made before a question is sent.
        VoiceGrading::gradeAnswer(handedIn ? &model : nullptr, &context, u"Q"_s, {}, u"a"_s, VoiceQuestionStyle::standard,
                                  [&](const Result<bool> &v) { verdict = v; });
        QTRY_VERIFY(verdict);
        QVERIFY(!*verdict);
        QCOMPARE(verdict->error(), message);
        QVERIFY(capture.lines().isEmpty());
        // The preference is shared, so the address of this row is taken out again.
        Preferences::shared().remove(u"localModelURL"_s);
    }
};

QTEST_GUILESS_MAIN(TstVoiceGrading)
#include "tst_voicegrading.moc"
