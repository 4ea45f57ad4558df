#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using Kind = LanguageModel::Property::Kind;
using namespace Qt::StringLiterals;

class TestLanguageModel : public QObject
{
    Q_OBJECT

private slots:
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
        QVERIFY(checked.wait());
        QVERIFY(!model.isAvailable());
        qputenv(LanguageModelClient::UrlEnvironment, "ftp://127.0.0.1/");
        QVERIFY(model.baseUrl().isEmpty()); // only http and https

        // Set but never asked, then a closed port: unavailable before and after the answer.
        qputenv(LanguageModelClient::UrlEnvironment, "http://127.0.0.1:9");
        QVERIFY(!model.isAvailable());
        model.checkHealth();
        QVERIFY(model.isChecking());
        QVERIFY(checked.wait());
        QVERIFY(!model.isChecking());
        QVERIFY(!model.isAvailable());

        // The preference wins over the environment; setting it asks the new server by itself.
        FakeModelServer server;
        QSignalSpy changed(&model, &LanguageModel::availabilityChanged);
        Preferences::shared().setText(QString::fromLatin1(LanguageModelClient::UrlPreference), server.url().toString());
        QCOMPARE(model.baseUrl(), server.url());
        QVERIFY(!model.isAvailable());
        QTRY_VERIFY(model.isAvailable());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path, QByteArray("/v1/models"));

        // Another address: its own verdict, unavailable until then; a server that went away is noticed.
        Preferences::shared().setText(QString::fromLatin1(LanguageModelClient::UrlPreference), u"http://127.0.0.1:9"_s);
        QVERIFY(!model.isAvailable());
        QCOMPARE(changed.size(), 2);
        QVERIFY(checked.wait());
        QVERIFY(!model.isAvailable());
        QCOMPARE(changed.size(), 2);
    }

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
        LanguageModel::Response got;
        LanguageModel::ask(handedIn ? &model : nullptr, {"i", "p", {{"isCorrect", Kind::Boolean, "d"}}}, &model,
                           [&](const LanguageModel::Response &r) {
                               called = true;
                               got = r;
                           });
        QVERIFY(!called); // never synchronously
        QTRY_VERIFY(called);
        QVERIFY(!got.value && got.unavailable);
    }

    void requestBodyCarriesSchema()
    {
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
        const QJsonObject reply{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", QString::fromUtf8(content)}}}}}}};
        const auto r = LanguageModelClient::decodeReply(QJsonDocument(reply).toJson(), {{"isCorrect", Kind::Boolean, "d"}});
        QCOMPARE(r.value.has_value(), ok);
        QCOMPARE(r.error.isEmpty(), ok);
    }

    void roundTripWithServer()
    {
        FakeModelServer server;
        qputenv(LanguageModelClient::UrlEnvironment, server.url().toString().toUtf8());
        LanguageModelClient model;
        server.queueContent("{\"selectedKeys\": [\"a\", \"b\"]}");
        std::optional<LanguageModel::Response> got;
        model.respond({"i", "p", {{"selectedKeys", Kind::StringList, "d"}}}, &model,
                      [&](const LanguageModel::Response &r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->value);
        QCOMPARE(got->value->value("selectedKeys").toArray(), (QJsonArray{"a", "b"}));
        // Asked first whether it answers, then the request.
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(0).path, QByteArray("/v1/models"));
        QCOMPARE(server.requests().at(1).path, QByteArray("/v1/chat/completions"));

        // A request whose context is gone calls nothing back.
        auto *context = new QObject;
        bool called = false;
        server.hold();
        model.respond({"i", "p", {{"isCorrect", Kind::Boolean, "d"}}}, context, [&](const auto &) { called = true; });
        QTRY_COMPARE(server.chatRequests(), 2);
        delete context;
        server.release();
        QTest::qWait(200);
        QVERIFY(!called);
    }
};

QTEST_MAIN(TestLanguageModel)
#include "tst_languagemodel.moc"
