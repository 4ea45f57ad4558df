#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "ModelServerSettings.h"
#include "Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// The "On-device AI" section's status line says what the health check of the address found, against a
// scripted server on 127.0.0.1; the address is typed through the section as the screen does.
class TstModelServerSettings : public QObject
{
    Q_OBJECT

    static quint16 closedPort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

private slots:
    void init()
    {
        Preferences::shared().remove(QString::fromLatin1(LanguageModelClient::UrlPreference));
        qunsetenv(LanguageModelClient::UrlEnvironment);
    }

    void statusSaysWhatTheCheckFound_data()
    {
        // SERVER: a scripted web server's address; CLOSED: one nobody answers at. The server answers the
        // model list, then a chat completion, each with status and its body.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("detects"); // nothing typed: Check Again looks at the server's address
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("modelsBody");
        QTest::addColumn<QByteArray>("chatBody");
        QTest::addColumn<QString>("expected");
        const QByteArray listed = R"({"data":[{"id":"llama-3.2-3b"}]})";
        const QByteArray none = R"({"object":"list","data":[]})";
        const QByteArray chat = R"({"choices":[{"index":0,"message":{"role":"assistant","content":"H"}}]})";
        const QByteArray page = "<html><body>It works!</body></html>";
        const QString other = u"SERVER answers, but not as a language model server"_s;
        QTest::newRow("nothing") << u""_s << false << 200 << listed << chat << u"Not set"_s;
        QTest::newRow("typed") << u"SERVER"_s << false << 200 << listed << chat << u"Connected to llama-3.2-3b at SERVER"_s;
        // No model listed, but one answers a chat: a server that serves a model it does not list.
        QTest::newRow("typed with /v1, no model listed")
            << u" SERVER/v1 "_s << false << 200 << none << chat << u"Connected to local at SERVER/v1"_s;
        QTest::newRow("detected") << u""_s << true << 200 << listed << chat << u"Connected to llama-3.2-3b at SERVER/v1"_s;
        // Any web server answers 200: only a model list or a chat completion shows a model server is there.
        QTest::newRow("a web page") << u"SERVER"_s << false << 200 << page << page << other;
        QTest::newRow("empty reply") << u"SERVER"_s << false << 200 << QByteArray() << QByteArray() << other;
        QTest::newRow("empty object") << u"SERVER"_s << false << 200 << QByteArray("{}") << QByteArray("{}") << other;
        QTest::newRow("an empty list, no chat") << u"SERVER"_s << false << 200 << none << none << other;
        QTest::newRow("not found") << u"SERVER"_s << false << 404 << page << page << other;
        QTest::newRow("detected, a web page") << u""_s << true << 200 << page << page << u"Not set"_s;
        QTest::newRow("refused") << u"CLOSED"_s << false << 200 << listed << chat
                                 << u"No server answers at CLOSED: Connection refused"_s;
        QTest::newRow("not a web address")
            << u"ftp://127.0.0.1/"_s << false << 200 << listed << chat
            << u"No server answers at ftp://127.0.0.1/: it is not an http:// or https:// address"_s;
    }

    void statusSaysWhatTheCheckFound()
    {
        QFETCH(QString, typed);
        QFETCH(bool, detects);
        QFETCH(int, status);
        QFETCH(QByteArray, modelsBody);
        QFETCH(QByteArray, chatBody);
        QFETCH(QString, expected);
        FakeHttpServer server;
        server.queueReply(status, modelsBody);
        server.queueReply(status, chatBody);
        const QString closed = u"http://127.0.0.1:%1"_s.arg(closedPort());
        const auto fill = [&](QString text) {
            return text.replace(u"SERVER"_s, server.url().toString()).replace(u"CLOSED"_s, closed);
        };
        typed = fill(typed);
        expected = fill(expected);

        LanguageModelClient model;
        model.setProbeUrls(detects ? QList<QUrl>{QUrl(server.url().toString() + u"/v1"_s)} : QList<QUrl>{});
        ModelServerSettings section(nullptr, &model);
        QCOMPARE(section.status(), u"Not set"_s);
        section.setAddress(typed);
        QCOMPARE(section.address(), typed.trimmed());
        if (detects)
            section.checkAgain();
        QTRY_COMPARE(section.status(), expected);
        QCOMPARE(section.connected(), expected.startsWith(u"Connected"_s));
        QCOMPARE(model.isAvailable(), section.connected());
        QVERIFY(!section.checking());
        // The list first; a chat only when it names no model.
        if (!server.requests().isEmpty())
            QCOMPARE(server.requests().first().path, QByteArray("/v1/models"));
        if (server.requests().size() > 1) {
            const QJsonObject body = QJsonDocument::fromJson(server.requests().at(1).body).object();
            QCOMPARE(server.requests().at(1).path, QByteArray("/v1/chat/completions"));
            QCOMPARE(body.value(u"max_tokens"_s).toInt(), 1);
        }
        QVERIFY(server.requests().size() <= (modelsBody.contains("\"id\"") ? 1 : 2));
    }

    // A server that stops is noticed by the first request it leaves unanswered, not only by Check Again;
    // one that turns a request down is still there.
    void statusFollowsAServerThatStops()
    {
        FakeModelServer server;
        LanguageModelClient model;
        model.setProbeUrls({});
        ModelServerSettings section(nullptr, &model);
        section.setAddress(server.url().toString());
        const QString connected = u"Connected to local at %1"_s.arg(server.url().toString());
        QTRY_COMPARE(section.status(), connected);

        std::optional<Result<QJsonObject>> answer;
        const auto ask = [&] {
            answer.reset();
            model.respond({u"i"_s, u"p"_s, {}}, &model, [&](const Result<QJsonObject> &r) { answer = r; });
            QTRY_VERIFY(answer.has_value());
        };
        server.queueStatus(500);
        ask();
        QVERIFY(!*answer);
        QCOMPARE(section.status(), connected);
        QCOMPARE(server.requests().size(), 2); // no second look at the server

        server.stop();
        ask();
        QVERIFY(!*answer);
        QTRY_COMPARE(section.status(), u"No server answers at %1: Connection refused"_s.arg(server.url().toString()));
        QVERIFY(!section.connected());

        // Back again: found by the next look, with no Check Again.
        model.setLookAgainInterval(50);
        const qsizetype asked = server.requests().size();
        QVERIFY(server.start());
        QTRY_COMPARE(section.status(), connected);
        QVERIFY(section.connected());
        QVERIFY(server.requests().size() > asked);
    }

    // A connected server that stops while nothing is asked is noticed by the next look, not only by a
    // request or Check Again.
    void connectedServerIsLookedAt()
    {
        FakeModelServer server;
        LanguageModelClient model;
        model.setProbeUrls({});
        model.setLookAgainInterval(50);
        ModelServerSettings section(nullptr, &model);
        section.setAddress(server.url().toString());
        QTRY_VERIFY(section.connected());
        QTRY_VERIFY(server.requests().size() > 2); // looked at while it answers
        server.stop();
        QTRY_COMPARE(section.status(), u"No server answers at %1: Connection refused"_s.arg(server.url().toString()));
        QVERIFY(!model.isAvailable());
        QCOMPARE(server.chatRequests(), 0);
    }

    // An address that never answered is looked at again only while something watches (the settings, an AI
    // offer): with nothing on screen, Check Again is the way.
    void neverAnsweredIsLookedAtWhileWatched()
    {
        FakeModelServer server;
        const QString address = server.url().toString();
        server.stop();
        LanguageModelClient model;
        model.setProbeUrls({});
        model.setLookAgainInterval(20);
        Preferences::shared().setText(QString::fromLatin1(LanguageModelClient::UrlPreference), address);
        QTRY_VERIFY(!model.isChecking());
        QVERIFY(!model.isAvailable());
        QVERIFY(server.start());
        QTest::qWait(300);
        QVERIFY(!model.isAvailable());
        QCOMPARE(server.requests().size(), 0);

        {
            ModelServerSettings section(nullptr, &model); // the settings on screen
            QTRY_VERIFY(section.connected());
            QCOMPARE(section.status(), u"Connected to local at %1"_s.arg(address));
        }
        server.stop();
        QTRY_VERIFY(!model.isAvailable()); // still looked at while it answers

        // Gone again and nothing watches: looked at as a server that went away, until it answers.
        QVERIFY(server.start());
        QTRY_VERIFY(model.isAvailable());
    }

    // Watching ends with the watcher or unwatch(); one watcher holds it whatever the others do.
    void watchesEnd()
    {
        LanguageModelClient model;
        QVERIFY(!model.isWatched());
        {
            QObject a;
            QObject b;
            model.watch(&a);
            model.watch(&a);
            model.watch(&b);
            model.unwatch(&a);
            QVERIFY(model.isWatched());
        }
        QVERIFY(!model.isWatched());
    }

    // A changed address is checked at once, and the line says so until the answer; clearing it removes
    // the preference rather than storing an empty address.
    void changingTheAddressChecksAtOnce()
    {
        FakeModelServer server;
        server.hold(); // holds only chat requests: the check answers
        LanguageModelClient model;
        model.setProbeUrls({});
        ModelServerSettings section(nullptr, &model);
        section.setAddress(server.url().toString());
        QCOMPARE(section.status(), u"Checking %1…"_s.arg(server.url().toString()));
        QVERIFY(section.checking());
        QTRY_VERIFY(section.connected());
        QCOMPARE(server.requests().size(), 1);

        section.setAddress(u"  "_s);
        QVERIFY(!Preferences::shared().contains(QString::fromLatin1(LanguageModelClient::UrlPreference)));
        QTRY_COMPARE(section.status(), u"Not set"_s);
        QVERIFY(!section.connected());
    }
};

QTEST_MAIN(TstModelServerSettings)
#include "tst_modelserversettings.moc"
