/*
 * Runs the language model client against small HTTP servers on the loopback address, so that
 * availability, detection, requests and failures are checked over real sockets. A test names a
 * server through the stored preference, the environment or the probe list, starts a health check
 * or a request, and lets the event loop run until a signal or callback arrives. The requests a
 * fake server has recorded then show what was asked and in which order. Address settings are
 * shared by the whole process, so init() clears them first. A few tests need no server and call
 * the client's static functions directly.
 */
#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

using Kind = LanguageModel::Property::Kind;

namespace {
// A port nothing listens on: one just given up.
quint16 closedPort()
{
    // listen() without a port lets the system pick a free one. The server's destructor closes it
    // on return, so the number is read while it is still bound.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
} // namespace
using namespace Qt::StringLiterals;

class TestLanguageModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so an address set by one
    // doesn't reach the next. The model name variable is not cleared here; the test that sets it
    // has to unset it.
    void init()
    {
        Preferences::shared().remove(QString::fromLatin1(LanguageModelClient::UrlPreference));
        qunsetenv(LanguageModelClient::UrlEnvironment);
    }

    // Available only once the server at the address in use has answered its health check.
    void availabilityFollowsTheServersAnswer()
    {
        LanguageModelClient model;
        QSignalSpy checked(&model, &LanguageModel::healthChecked);
        model.checkHealth(); // no address: nothing to ask, answered at once
        // The spy's wait() counts signals that arrive while it waits. Even with nothing to ask,
        // healthChecked must therefore come later from the event loop and not from inside
        // checkHealth().
        QVERIFY(checked.wait());
        QVERIFY(!model.isAvailable());
        qputenv(LanguageModelClient::UrlEnvironment, "ftp://127.0.0.1/");
        // An address with another scheme counts as no address at all, rather than as a server that
        // is down.
        QVERIFY(model.baseUrl().isEmpty()); // only http and https

        // Set but never asked, then a closed port: unavailable before and after the answer.
        qputenv(LanguageModelClient::UrlEnvironment, "http://127.0.0.1:9");
        // The environment is read when the client is asked, with no signal for a change. That is
        // why checkHealth() is called by hand here, while the preference below needs no call.
        QVERIFY(!model.isAvailable());
        model.checkHealth();
        QVERIFY(model.isChecking());
        QVERIFY(checked.wait());
        QVERIFY(!model.isChecking());
        QVERIFY(!model.isAvailable());

        // The preference wins over the environment; setting it asks the new server by itself.
        FakeModelServer server;
        // The spy starts here, so its count covers the changes from now on: 1 when the fake server
        // answers, 2 when the address is replaced, and still 2 after the closed port has failed.
        QSignalSpy changed(&model, &LanguageModel::availabilityChanged);
        Preferences::shared().setText(QString::fromLatin1(LanguageModelClient::UrlPreference), server.url().toString());
        QCOMPARE(model.baseUrl(), server.url());
        // The preference is in effect at once but its server has not been heard yet, since the
        // reply needs the event loop.
        QVERIFY(!model.isAvailable());
        QTRY_VERIFY(model.isAvailable());
        QCOMPARE(changed.size(), 1);
        // Setting the preference must lead to a single health check, not one per signal or getter
        // call.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path, QByteArray("/v1/models"));

        // Another address: its own verdict, unavailable until then; a server that went away is noticed.
        Preferences::shared().setText(QString::fromLatin1(LanguageModelClient::UrlPreference), u"http://127.0.0.1:9"_s);
        // The verdict belongs to an address. Keeping the old one until the new answer came would
        // send requests to a server nobody has checked.
        QVERIFY(!model.isAvailable());
        QCOMPARE(changed.size(), 2);
        QVERIFY(checked.wait());
        QVERIFY(!model.isAvailable());
        // Unavailable before and after the answer is no change, so no third signal.
        QCOMPARE(changed.size(), 2);
    }

    // With no address set, the usual local servers are asked at once and the first in order that answers is
    // used, with or without "/v1" in its address; only loopback addresses are ever tried.
    void detectsTheFirstLocalServerThatAnswers_data()
    {
        QTest::addColumn<QList<bool>>("answering");
        QTest::addColumn<int>("found"); // the probe used, -1 for none
        QTest::newRow("the second") << QList<bool>{false, true} << 1;
        QTest::newRow("both: the first") << QList<bool>{true, true} << 0;
        QTest::newRow("the first only") << QList<bool>{true, false} << 0;
        QTest::newRow("none") << QList<bool>{false, false} << -1;
    }

    void detectsTheFirstLocalServerThatAnswers()
    {
        QFETCH(QList<bool>, answering);
        QFETCH(int, found);
        // Probes that don't answer have no entry, so the map is keyed by probe index and not by
        // position. Holding the servers here keeps them listening until the test ends.
        std::map<qsizetype, std::unique_ptr<FakeModelServer>> servers; // by probe
        QList<QUrl> probes;
        for (qsizetype i = 0; i < answering.size(); ++i) {
            QUrl url;
            if (answering[i]) {
                servers[i] = std::make_unique<FakeModelServer>();
                url = servers[i]->url();
            } else {
                url = QUrl(u"http://127.0.0.1:%1"_s.arg(closedPort()));
            }
            // The first probe carries the path and the second does not, so the rows cover both
            // forms of address: "the first only" with it, "the second" without.
            if (i == 0)
                url.setPath(u"/v1"_s);
            probes << url;
        }
        LanguageModelClient model;
        model.setProbeUrls(probes);
        QSignalSpy checked(&model, &LanguageModel::healthChecked);
        // Nothing may be settled inside detect() itself: the client is still checking when it
        // returns, and the outcome comes with the signal.
        model.detect();
        QVERIFY(model.isChecking());
        QVERIFY(checked.wait());
        // However many probes were asked, detection reports once. With both answering, the first
        // in the list is taken, whichever reply arrives first.
        QCOMPARE(checked.size(), 1);
        QCOMPARE(model.baseUrl(), found < 0 ? QUrl() : probes[found]);
        // When no probe answers, the address stays empty and the model unavailable, the same state
        // as before detection.
        QCOMPARE(model.isAvailable(), found >= 0);
        QVERIFY(!model.isChecking());
        // Found for this run only: nothing is stored as if typed.
        QVERIFY(!Preferences::shared().contains(QString::fromLatin1(LanguageModelClient::UrlPreference)));
        // Either form of address is asked at ".../v1/models". A later probe is dropped once an earlier one has
        // answered, so it may never reach its server.
        if (found >= 0)
            QCOMPARE(servers.at(found)->requests().value(0).path, QByteArray("/v1/models"));
        // The loop covers a server that was asked but not chosen. An address that already ends in
        // /v1 must not be asked at /v1/v1/models.
        for (const auto &entry : servers) {
            const FakeModelServer *server = entry.second.get();
            if (!server->requests().isEmpty())
                QCOMPARE(server->requests().first().path, QByteArray("/v1/models"));
        }
    }

    void probesAreLoopbackOnly()
    {
        // The order matters as well as the members, because the earlier probe wins when both
        // answer.
        QCOMPARE(LanguageModelClient::defaultProbeUrls(),
                 (QList<QUrl>{QUrl(u"http://127.0.0.1:11434/v1"_s), QUrl(u"http://127.0.0.1:8080/v1"_s)}));
        LanguageModelClient model;
        QCOMPARE(model.probeUrls(), LanguageModelClient::defaultProbeUrls());
        // Addresses outside this computer are dropped without an error and the rest keep their
        // order: of four given, the name localhost and the IPv6 loopback remain.
        model.setProbeUrls({QUrl(u"http://192.0.2.1:8080/v1"_s), QUrl(u"http://localhost:8080"_s),
                            QUrl(u"http://[::1]:8080/v1"_s), QUrl(u"http://example.com/v1"_s)});
        QCOMPARE(model.probeUrls(), (QList<QUrl>{QUrl(u"http://localhost:8080"_s), QUrl(u"http://[::1]:8080/v1"_s)}));
    }

    // A typed address wins over a detected one and never looks elsewhere; clearing it looks again.
    void typedAddressWinsOverDetected()
    {
        FakeModelServer local;
        FakeModelServer typed;
        LanguageModelClient model;
        // The probe list is replaced before the first check, so the test doesn't depend on what
        // runs on the usual ports of the machine.
        model.setProbeUrls({local.url()});
        QSignalSpy checked(&model, &LanguageModel::healthChecked);
        model.checkAgain();
        QVERIFY(checked.wait());
        QCOMPARE(model.baseUrl(), local.url());
        QVERIFY(model.isAvailable());

        const QString key = QString::fromLatin1(LanguageModelClient::UrlPreference);
        // The trailing slash is part of the test: the request below must still go to /v1/models,
        // without a doubled slash or a second /v1.
        Preferences::shared().setText(key, typed.url().toString() + u"/v1/"_s);
        QVERIFY(!model.isAvailable());
        QTRY_VERIFY(model.isAvailable());
        // Just the port is compared, which tells the two servers apart without fixing how the path
        // is kept in baseUrl().
        QCOMPARE(model.baseUrl().port(), typed.url().port());
        QCOMPARE(typed.requests().value(0).path, QByteArray("/v1/models"));
        // Taken before the second check, so that any further request to the detected server shows
        // as a difference.
        const qsizetype localAsked = local.requests().size();
        model.checkAgain();
        QVERIFY(checked.wait());
        QCOMPARE(local.requests().size(), localAsked);
        // One request came from setting the preference and one from checkAgain().
        QCOMPARE(typed.requests().size(), 2);

        // Removing the preference starts detection without a call from here. The detected server
        // gets exactly one more request and is in use again.
        Preferences::shared().remove(key);
        QTRY_COMPARE(local.requests().size(), localAsked + 1);
        QTRY_VERIFY(model.isAvailable());
        QCOMPARE(model.baseUrl(), local.url());
    }

    // Ollama answers only for a model it has: with none configured, the one the server lists is asked for.
    void modelNameFromTheServerUnlessConfigured()
    {
        FakeModelServer server;
        // Two models are listed, so the test shows that the first one is taken.
        server.setModelsReply(200, R"({"object":"list","data":[{"id":"qwen2.5:7b"},{"id":"other"}]})");
        qputenv(LanguageModelClient::UrlEnvironment, server.url().toString().toUtf8());
        LanguageModelClient model;
        // Until the server has listed its models, a fixed name is given instead of an empty one.
        QCOMPARE(model.modelName(), u"local"_s); // not asked yet
        model.checkHealth();
        QTRY_VERIFY(model.isAvailable());
        QCOMPARE(model.modelName(), u"qwen2.5:7b"_s);
        bool answered = false;
        model.respond({"i", "p", {}}, &model, [&](const Result<QJsonObject> &) { answered = true; });
        QTRY_VERIFY(answered);
        // The health check came first, so the last request is the chat. Its body must carry the
        // listed name, not the one given before the check.
        QCOMPARE(QJsonDocument::fromJson(server.requests().last().body).object().value("model").toString(),
                 u"qwen2.5:7b"_s);
        // A configured name wins over the listed one, and at once: no new health check is needed.
        qputenv(LanguageModelClient::ModelEnvironment, "mine");
        QCOMPARE(model.modelName(), u"mine"_s);
        qunsetenv(LanguageModelClient::ModelEnvironment);
    }

    // Three causes, one outcome: the caller gets the same failure and code whether there is no
    // address, no answer or no model object. The last row's "none" is not an address; it makes the
    // test pass a null model.
    void unavailableAnswersNothing_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("no address") << QByteArray();
        QTest::newRow("server down") << QByteArray("http://127.0.0.1:9");
        QTest::newRow("none handed in") << QByteArray("none");
    }

    void unavailableAnswersNothing()
    {
        QFETCH(QByteArray, address);
        const bool handedIn = address != "none";
        if (!address.isEmpty() && handedIn)
            qputenv(LanguageModelClient::UrlEnvironment, address);
        LanguageModelClient model;
        bool called = false;
        std::optional<Result<QJsonObject>> got;
        // The context is the client even when the model passed is null, because the callback's
        // lifetime hangs on the context and not on the model.
        LanguageModel::ask(handedIn ? &model : nullptr, {"i", "p", {{"isCorrect", Kind::Boolean, "d"}}}, &model,
                           [&](const Result<QJsonObject> &r) {
                               called = true;
                               got = r;
                           });
        // Code after ask() can rely on running before its callback, also when the failure is known
        // from the start.
        QVERIFY(!called); // never synchronously
        QTRY_VERIFY(called);
        QVERIFY(!*got);
        QCOMPARE(got->failure(), LanguageModel::unavailableFailure());
        QCOMPARE(got->code(), LanguageModel::Code::Unavailable);
    }

    void requestBodyCarriesSchema()
    {
        // The wanted fields go out twice: in words after the prompt, set off by a blank line, and
        // as a JSON schema in response_format. Both come from the same property list, so a new
        // kind of property has to be covered in both.
        const QByteArray body = LanguageModelClient::requestBody(
            {"Be brief.", "Question?", {{"selectedKeys", Kind::StringList, "The keys."}}}, "m");
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        QCOMPARE(o.value("model").toString(), QStringLiteral("m"));
        const QJsonArray messages = o.value("messages").toArray();
        QCOMPARE(messages[0].toObject().value("content").toString(), QStringLiteral("Be brief."));
        QVERIFY(messages[1].toObject().value("content").toString().startsWith("Question?\n\n"));
        QVERIFY(messages[1].toObject().value("content").toString().contains("\"selectedKeys\" (array of strings): The keys."));
        const QJsonObject schema = o.value("response_format").toObject().value("json_schema").toObject().value("schema").toObject();
        QCOMPARE(schema.value("required").toArray(), QJsonArray{"selectedKeys"});
        QCOMPARE(schema.value("properties").toObject().value("selectedKeys").toObject().value("type").toString(),
                 QStringLiteral("array"));
    }

    // The content must be a JSON object with the wanted fields in their types. A Markdown code
    // fence around it is taken off, but a value is not converted: the string "yes" is no Boolean.
    void decodeReply_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << QByteArray("{\"isCorrect\": false}") << true;
        QTest::newRow("fenced") << QByteArray("```json\n{\"isCorrect\": true}\n```") << true;
        QTest::newRow("missing") << QByteArray("{}") << false;
        QTest::newRow("mistyped") << QByteArray("{\"isCorrect\": \"yes\"}") << false;
        QTest::newRow("not json") << QByteArray("yes") << false;
    }

    void decodeReply()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        // The model's answer is JSON inside a JSON string, so decodeReply() parses twice: the
        // server's envelope first, then the text in the first choice's message.
        const QJsonObject reply{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", QString::fromUtf8(content)}}}}}}};
        const auto r = LanguageModelClient::decodeReply(QJsonDocument(reply).toJson(), {{"isCorrect", Kind::Boolean, "d"}});
        QCOMPARE(r.ok(), ok);
    }

    // A failed request says what the server said about it, on one line, else its HTTP status, never Qt's
    // transfer text; the server is still there, so it is not looked at again.
    void failedRequestSaysTheServersWords_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("OpenAI's shape")
            << 500 << QByteArray(R"({"error":{"message":"CUDA out of memory","type":"server_error","code":null}})")
            << u"CUDA out of memory"_s;
        // Runs of spaces, tabs and line breaks become one space and the ends are trimmed, so the
        // message fits on one line.
        QTest::newRow("several lines") << 500 << QByteArray(R"({"error":{"message":"  failed:
	too big
"}})")
                                       << u"failed: too big"_s;
        // A long message is cut to 160 characters, the ellipsis included: 159 of the 300 letters
        // remain.
        QTest::newRow("long") << 500 << QByteArray(R"({"error":{"message":")" + QByteArray(300, 'a') + R"("}})")
                              << QString(QString(159, u'a') + QChar(0x2026));
        QTest::newRow("only a string") << 503 << QByteArray(R"({"error":"Loading model"})") << u"Loading model"_s;
        // From here on the body holds no usable message: it is empty, a web page, or JSON without
        // the field. The text is then built from the status number and its standard phrase.
        QTest::newRow("no body") << 500 << QByteArray() << u"The model server replied 500 Internal Server Error."_s;
        QTest::newRow("a page") << 500 << QByteArray("<h1>Internal Server Error</h1>")
                                << u"The model server replied 500 Internal Server Error."_s;
        QTest::newRow("no message") << 400 << QByteArray(R"({"error":{"type":"invalid_request_error"}})")
                                    << u"The model server replied 400 Bad Request."_s;
    }

    void failedRequestSaysTheServersWords()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        FakeModelServer server;
        qputenv(LanguageModelClient::UrlEnvironment, server.url().toString().toUtf8());
        LanguageModelClient model;
        // The check is finished before the failure is set up, so what fails below is the chat and
        // not the question whether the server is there.
        model.checkHealth();
        QTRY_VERIFY(model.isAvailable());
        server.queueReply(status, body);
        std::optional<Result<QJsonObject>> got;
        model.respond({"i", "p", {}}, &model, [&](const Result<QJsonObject> &r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(!*got);
        QCOMPARE(got->error(), expected);
        // The code stays empty because an answer did arrive, which sets this apart from
        // Unavailable and TimedOut.
        QVERIFY(got->code().isNone());
        QVERIFY(model.isAvailable());
        // The health check and the chat. A third request would mean that the failure had set off
        // another look at the server.
        QCOMPARE(server.requests().size(), 2);
    }

    // A request that gets no answer in time says how long it was waited for, and has the server looked at
    // again: still answering its list, it stays in use.
    void noAnswerInTimeSaysHowLong()
    {
        // The wording follows the time limit: minutes for the default, and a singular "1 second"
        // for the 1000 ms set below.
        QCOMPARE(LanguageModelClient::timeoutFailure(LanguageModelClient::DefaultTimeoutMs).message,
                 u"The model server didn't answer within 2 minutes."_s);
        FakeModelServer server;
        qputenv(LanguageModelClient::UrlEnvironment, server.url().toString().toUtf8());
        LanguageModelClient model;
        model.setTimeout(1000);
        model.checkHealth();
        QTRY_VERIFY(model.isAvailable());
        server.hold(); // the chat only
        std::optional<Result<QJsonObject>> got;
        model.respond({"i", "p", {}}, &model, [&](const Result<QJsonObject> &r) { got = r; });
        // The wait is far longer than the client's own limit of one second, so a slow machine
        // doesn't fail the test.
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
        QVERIFY(!*got);
        QCOMPARE(got->error(), u"The model server didn't answer within 1 second."_s);
        QCOMPARE(got->code(), LanguageModel::Code::TimedOut);
        // Health check, chat, then the health check that the timeout sets off.
        QTRY_COMPARE(server.requests().size(), 3);
        QCOMPARE(server.requests().last().path, QByteArray("/v1/models"));
        // The verdict means something once the new check is over; read earlier, it could still be
        // the one from before the timeout.
        QTRY_VERIFY(!model.isChecking());
        QVERIFY(model.isAvailable());
        server.release();
    }

    void roundTripWithServer()
    {
        FakeModelServer server;
        qputenv(LanguageModelClient::UrlEnvironment, server.url().toString().toUtf8());
        LanguageModelClient model;
        // No health check is started here by hand. respond() does it by itself before it sends the
        // chat, and the counts below show the order.
        server.queueContent("{\"selectedKeys\": [\"a\", \"b\"]}");
        std::optional<Result<QJsonObject>> got;
        model.respond({"i", "p", {{"selectedKeys", Kind::StringList, "d"}}}, &model,
                      [&](const Result<QJsonObject> &r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(*got);
        QCOMPARE((*got)->value("selectedKeys").toArray(), (QJsonArray{"a", "b"}));
        // Asked first whether it answers, then the request.
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(0).path, QByteArray("/v1/models"));
        QCOMPARE(server.requests().at(1).path, QByteArray("/v1/chat/completions"));

        // A request whose context is gone calls nothing back.
        auto *context = new QObject;
        bool called = false;
        // The reply is held back so that it can't arrive before the context is deleted.
        server.hold();
        model.respond({"i", "p", {{"isCorrect", Kind::Boolean, "d"}}}, context, [&](const auto &) { called = true; });
        // The first chat was answered above, so a count of 2 means this request has reached the
        // server and is really under way when its context goes.
        QTRY_COMPARE(server.chatRequests(), 2);
        delete context;
        server.release();
        // There is no signal for a callback that does not come, so the event loop gets 200 ms in
        // which a wrong one would show.
        QTest::qWait(200);
        QVERIFY(!called);
    }
};

QTEST_MAIN(TestLanguageModel)
#include "tst_languagemodel.moc"
