#include "FakeModelServer.h"
#include "LanguageModelClient.h"
#include "ModelServerSettings.h"
#include "Preferences.h"

#include <QTest>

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
        // SERVER: the scripted server's address; CLOSED: one nobody answers at.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("detects"); // nothing typed: Check Again looks at the server's address
        QTest::addColumn<int>("modelsStatus");
        QTest::addColumn<QByteArray>("modelsBody");
        QTest::addColumn<QString>("expected");
        const QByteArray listed = R"({"data":[{"id":"llama-3.2-3b"}]})";
        const QByteArray none = R"({"object":"list","data":[]})";
        QTest::newRow("nothing") << u""_s << false << 200 << listed << u"Not set"_s;
        QTest::newRow("typed") << u"SERVER"_s << false << 200 << listed << u"Connected to llama-3.2-3b at SERVER"_s;
        QTest::newRow("typed with /v1, no model listed")
            << u" SERVER/v1 "_s << false << 200 << none << u"Connected to local at SERVER/v1"_s;
        QTest::newRow("detected") << u""_s << true << 200 << listed << u"Connected to llama-3.2-3b at SERVER/v1"_s;
        // A 200 is not enough: only a list of models shows a model server is there.
        QTest::newRow("empty reply") << u"SERVER"_s << false << 200 << QByteArray()
                                     << u"No server answers at SERVER: it sent an empty reply"_s;
        QTest::newRow("empty object") << u"SERVER"_s << false << 200 << QByteArray("{}")
                                      << u"No server answers at SERVER: its reply is not a list of models"_s;
        QTest::newRow("a web page") << u"SERVER"_s << false << 200 << QByteArray("<html><body>It works!</body></html>")
                                    << u"No server answers at SERVER: its reply is not a list of models"_s;
        QTest::newRow("detected, empty reply") << u""_s << true << 200 << QByteArray() << u"Not set"_s;
        QTest::newRow("refused") << u"CLOSED"_s << false << 200 << listed
                                 << u"No server answers at CLOSED: Connection refused"_s;
        QTest::newRow("not a model server") << u"SERVER"_s << false << 404 << QByteArray("{}")
                                            << u"No server answers at SERVER: the server replied 404 X"_s;
        QTest::newRow("not a web address")
            << u"ftp://127.0.0.1/"_s << false << 200 << listed
            << u"No server answers at ftp://127.0.0.1/: it is not an http:// or https:// address"_s;
    }

    void statusSaysWhatTheCheckFound()
    {
        QFETCH(QString, typed);
        QFETCH(bool, detects);
        QFETCH(int, modelsStatus);
        QFETCH(QByteArray, modelsBody);
        QFETCH(QString, expected);
        FakeModelServer server;
        server.setModelsReply(modelsStatus, modelsBody);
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
        QVERIFY(!section.checking());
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
