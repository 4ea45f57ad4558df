/*
 * Runs the code preview in a real window and watches what a page does from three sides: scripts
 * run inside it, the address of the view, and a local TCP server and UDP socket that note what
 * reaches them. Most tests show a page, wait for its load, then read it back. init() makes a new
 * window for each test and cleanup() takes down what the test has shown, while the engine, the
 * server and the socket last for the whole run.
 */
#include "CodePreviewWeb.h"
#include "ScreenTest.h"
#include "CodePreviewPages.h"
#include "LumoretViewModel.h"
#include "TestSupport.h"
#include "WebEngineSanitizer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkDatagram>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// For plugins that are linked statically: without these lines the linker may drop them, and the
// harness's import of Lumoret.Player would fail.
Q_IMPORT_QML_PLUGIN(LumoretPlayerPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

// The code preview in a real Qt WebEngine view: the typed page's scripts run, and nothing the page does
// reaches the network, the files or another address. A local server stands in for "the outside".
class TestCodePreview : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<LumoretViewModel> m_vm; // outlives the screen bound to it
    // Declared after the window and the view model, so it is destroyed before them even if
    // cleanup() didn't run.
    std::unique_ptr<QQuickItem> m_root;
    QTcpServer m_server;
    QStringList m_seen; // every connection and request line that reached the server
    QUdpSocket m_udp;
    int m_datagrams = 0;

    QString outside(const QString &path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }

    // A preview in a window, with a helper to run scripts in its page and read their results.
    QQuickItem *showPreview(const QString &html)
    {
        const QByteArray harness(CodePreviewPages::previewHarness);
        QQmlComponent component(m_engine);
        // The source comes from the byte array; the URL only gives it a base address and a name
        // for error messages.
        component.setData(harness, QUrl(QStringLiteral("qrc:/test/Harness.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("html"), html}}));
        if (!object) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        // Ownership passes to m_root, and an earlier preview is deleted here. setParentItem below
        // sets just the visual parent, so the window doesn't own the item.
        m_root.reset(qobject_cast<QQuickItem *>(object.release()));
        m_root->setParentItem(m_window->contentItem());
        // The preview fills this root item, which would have no area without an explicit size.
        m_root->setSize(m_window->size());
        return m_root.get();
    }

    QObject *view() const { return m_root->property("view").value<QObject *>(); }
    int loads() const { return m_root->property("loaded").toInt(); }

    // count is the total since the harness was created, not the number of further loads: after one
    // page and one replacement a test waits for 2.
    bool waitForLoads(int count)
    {
        return QTest::qWaitFor([&] { return loads() >= count; }, 20000);
    }

    // Turns the answer that comes later into a return value. The counter is noted before the call,
    // and once it has grown lastResult belongs to this script, provided that calls don't overlap.
    // After 10 seconds without an answer a marker text is returned instead.
    QVariant js(const QString &script)
    {
        const int before = m_root->property("results").toInt();
        // Untyped parameters of a QML function are QVariant to the meta-object system, so the
        // script has to be passed as one.
        QMetaObject::invokeMethod(m_root.get(), "run", Q_ARG(QVariant, script));
        if (!QTest::qWaitFor([&] { return m_root->property("results").toInt() > before; }, 10000))
            return QStringLiteral("<no answer>");
        return m_root->property("lastResult");
    }

    // Breadth-first search along childItems(). findChild() follows QObject parents instead, which
    // can differ from the visual tree. A null scope is put in the queue, skipped, and ends in
    // nullptr.
    static QQuickItem *findItem(QQuickItem *scope, const QString &name)
    {
        QList<QQuickItem *> queue{scope};
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            if (item && item->objectName() == name)
                return item;
            if (item)
                queue << item->childItems();
        }
        return nullptr;
    }

    // For an unknown id the empty object stands in, so the script gives undefined instead of
    // throwing, and the result is an empty string. Tests use this to see that an old page is gone.
    QString text(const QString &id)
    {
        return js(QStringLiteral("(document.getElementById('%1') || {}).textContent").arg(id)).toString();
    }

private slots:
    void initTestCase()
    {
        // Stops the run early if the set-up made in main() didn't take effect.
        QVERIFY(CodePreviewWeb::initialized());
        ScreenTest::useAppStyle();
        m_engine = new ScreenTest::Engine(this);
        // No port is named, so the system picks a free one and several runs can go on side by
        // side.
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Noted before anything is read, so a connection that never sends a request counts
                // too.
                m_seen << QStringLiteral("connection");
                // Answered and closed, so a request that got out fails fast instead of hanging the page.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Keeps the request line, such as "GET /fetch HTTP/1.1", to name the culprit
                    // in a failure message; the headers are dropped.
                    m_seen << QString::fromLatin1(socket->readLine()).trimmed();
                    socket->readAll();
                    socket->write("HTTP/1.0 204 No Content\r\n\r\n");
                    socket->disconnectFromHost();
                });
                // The server is the parent of its sockets and lives for the whole run, so each
                // socket is deleted once it is closed.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        QVERIFY(m_udp.bind(QHostAddress::LocalHost));
        connect(&m_udp, &QUdpSocket::readyRead, this, [this] {
            while (m_udp.hasPendingDatagrams()) {
                // The datagram has to be taken off the queue, or the loop would never end.
                m_udp.receiveDatagram();
                ++m_datagrams;
            }
        });
    }

    void init()
    {
        // The server and the socket outlast a single test, so their records have to start empty
        // each time.
        m_seen.clear();
        m_datagrams = 0;
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(640, 480);
        m_window->setColor(Qt::white);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The items sit in the window and are bound to the view model, so they go before both.
        m_root.reset();
        m_window.reset();
        m_vm.reset();
        // Lets the event loop carry out deferred deletions before the next test starts.
        QTest::qWait(50);
    }

    void cleanupTestCase()
    {
        // The views go before the profile they use.
        delete m_engine;
        m_engine = nullptr;
    }

    void scriptsRunInAFragmentWithoutDocumentStructure()
    {
        QVERIFY(showPreview(QStringLiteral(
            "<p id=\"out\">before</p><script>document.getElementById('out').textContent = 'written by script'</script>")));
        QVERIFY(view());
        QVERIFY(waitForLoads(1));
        QCOMPARE(text(QStringLiteral("out")), QStringLiteral("written by script"));
        // No base address: the document is the data: URL of the string itself.
        QCOMPARE(view()->property("url").toUrl().scheme(), QStringLiteral("data"));
        QCOMPARE(js(QStringLiteral("document.baseURI.startsWith('data:')")).toBool(), true);

        // A new string replaces the page.
        m_root->setProperty("html", QStringLiteral("<h1 id=\"t\">Second</h1>"));
        QVERIFY(waitForLoads(2));
        QCOMPARE(text(QStringLiteral("t")), QStringLiteral("Second"));
        QCOMPARE(text(QStringLiteral("out")), QString());
    }

    void thePageReachesNoNetworkAndNoFiles()
    {
        QTemporaryDir dir;
        QImage dot(4, 4, QImage::Format_RGB32);
        dot.fill(Qt::red);
        const QString png = dir.filePath(QStringLiteral("dot.png"));
        // A real, readable picture, so a refusal can't be put down to a missing or broken file.
        QVERIFY(dot.save(png));
        // arg() with several texts fills all places in one pass. In a chain of single calls, a
        // percent sign in the file's URL could be mistaken for a place.
        const QString page = QString::fromUtf8(CodePreviewPages::blockedPage)
                                 .arg(outside(), QUrl::fromLocalFile(png).toString(),
                                      QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort()));
        QVERIFY(showPreview(page));
        QVERIFY(waitForLoads(1));
        const QUrl url = view()->property("url").toUrl();
        // The attempts are settled in their own time, possibly after the load is reported, so each
        // paragraph is read again until it changes from "waiting".
        QTRY_COMPARE(text(QStringLiteral("fetch")), QStringLiteral("refused"));
        QTRY_COMPARE(text(QStringLiteral("file")), QStringLiteral("refused"));
        QTRY_COMPARE(text(QStringLiteral("xhr")), QStringLiteral("refused"));
        QTRY_COMPARE(text(QStringLiteral("img")), QStringLiteral("refused"));
        // naturalWidth stays 0 for an image that was not loaded.
        QCOMPARE(js(QStringLiteral("document.getElementById('hostname').naturalWidth")).toInt(), 0);
        // Attempts that have no paragraph, such as the beacon and the popup, get a second to reach
        // the server before its list is checked.
        QTest::qWait(1000);
        QVERIFY2(m_seen.isEmpty(), qPrintable(m_seen.join(QLatin1Char(';'))));
        QCOMPARE(view()->property("url").toUrl(), url);
    }

    void thePageCannotNavigateTheViewAway()
    {
        const QString page = QString::fromUtf8(CodePreviewPages::navigationPage)
                                 .arg(outside());
        QVERIFY(showPreview(page));
        QVERIFY(waitForLoads(1));
        const QUrl url = view()->property("url").toUrl();
        // The page's last attempt is set for 150 ms, so 1500 ms leaves ample time for all four.
        QTest::qWait(1500);
        QCOMPARE(view()->property("url").toUrl(), url);
        QCOMPARE(text(QStringLiteral("alive")), QStringLiteral("alive"));
        QVERIFY2(m_seen.isEmpty(), qPrintable(m_seen.join(QLatin1Char(';'))));

        // A move to about:blank is not asked about; the page comes back.
        js(QStringLiteral("document.getElementById('alive').textContent = 'changed'; location = 'about:blank'"));
        QTRY_COMPARE(view()->property("url").toUrl(), url);
        // The old document says "changed" by now, so "alive" can only come from a fresh load; the
        // address alone would not prove that.
        QTRY_COMPARE(text(QStringLiteral("alive")), QStringLiteral("alive"));
    }

    void webRtcSendsNothing()
    {
        const QString page = QString::fromUtf8(CodePreviewPages::webRtcPage)
                                 .arg(m_udp.localPort());
        QVERIFY(showPreview(page));
        QVERIFY(waitForLoads(1));
        // The page writes this after setLocalDescription has succeeded, so the wait below starts
        // once gathering is under way.
        QTRY_COMPARE(text(QStringLiteral("rtc")), QStringLiteral("gathering"));
        // A STUN request goes out within moments of gathering when UDP is allowed.
        QTest::qWait(2000);
        QCOMPARE(m_datagrams, 0);
    }

    void aPageOverTwoMegabytesIsServedByItsOwnScheme()
    {
        // 3 * 1024 * 1024 = 3145728 letters inside an HTML comment make the page big without
        // adding anything to draw.
        const QString filler = QStringLiteral("<!-- %1 -->").arg(QString(3 * 1024 * 1024, QLatin1Char('x')));
        // The call to arg() binds before the plus signs, so it works on the short tail and doesn't
        // search the filler.
        const QString page = filler
            + QStringLiteral("<p id=\"out\">before</p><img src=\"relative.png\"><img src=\"%1big.png\">"
                             "<script>document.getElementById('out').textContent = 'big page ran'</script>")
                  .arg(outside());
        // Without this the test could pass through a data: URL and never touch the other scheme.
        QVERIFY(!CodePreviewWeb::fitsInDataUrl(page));
        QVERIFY(showPreview(page));
        QVERIFY(waitForLoads(1));
        const QUrl url = view()->property("url").toUrl();
        QCOMPARE(url.scheme(), QLatin1String(CodePreviewWeb::pageScheme));
        QCOMPARE(text(QStringLiteral("out")), QStringLiteral("big page ran"));

        // Another page of the same scheme is not reachable from a frame, and the page can't leave.
        js(QStringLiteral("location = 'https://example.org'"));
        QTest::qWait(800);
        QCOMPARE(view()->property("url").toUrl(), url);
        // What could turn up here is the request for big.png; the move to example.org is judged by
        // the address above.
        QVERIFY2(m_seen.isEmpty(), qPrintable(m_seen.join(QLatin1Char(';'))));

        // A small page afterwards goes back to a data: URL, and the big one is no longer served.
        m_root->setProperty("html", QStringLiteral("<p id=\"out\">small</p>"));
        QVERIFY(waitForLoads(2));
        QCOMPARE(view()->property("url").toUrl().scheme(), QStringLiteral("data"));
        QCOMPARE(text(QStringLiteral("out")), QStringLiteral("small"));
        m_root->setProperty("html", page);
        QVERIFY(waitForLoads(3));
        // The same text gets a new address when it is shown again, so the address from the first
        // time is not reused.
        QVERIFY(view()->property("url").toUrl() != url);
        QCOMPARE(text(QStringLiteral("out")), QStringLiteral("big page ran"));
    }

    void theDataUrlLimitCountsTheEncodedPage()
    {
        QVERIFY(CodePreviewWeb::fitsInDataUrl(QString()));
        // Letters like this stay one byte each: 600 * 1024 = 614400 bytes fit. The next check has
        // half as many characters, but 307200 * 9 = 2764800 bytes.
        QVERIFY(CodePreviewWeb::fitsInDataUrl(QString(600 * 1024, QLatin1Char('a'))));
        // Each of these takes nine bytes once percent-encoded: 300 K of them is over the limit.
        QVERIFY(!CodePreviewWeb::fitsInDataUrl(QString(300 * 1024, QChar(0x4E2D))));
        // 3145728 bytes, too many even though nothing grows by encoding.
        QVERIFY(!CodePreviewWeb::fitsInDataUrl(QString(3 * 1024 * 1024, QLatin1Char('a'))));
    }

    // Without Qt WebEngine's libraries the plugin can't load: the preview names the package to install (one the
    // Debian package recommends); a plugin file broken some other way keeps the loader's own words.
    void aMissingWebEngineNamesItsPackage()
    {
        CodePreviewWeb missing(QStringLiteral(LUMORET_TEST_NEEDS_MISSING_LIBRARY));
        // available() is true even for this plugin. The trouble shows with profile(), which gives
        // null, and failure() is read after it.
        QVERIFY(missing.available());
        QVERIFY(!missing.profile());
        QCOMPARE(missing.failure(), QStringLiteral("The code preview needs the package qml6-module-qtwebengine. "
                                                   "Install it and restart Lumoret."));
        const auto recommends = TestSupport::run(qEnvironmentVariable("LUMORET_SOURCE_DIR")
                                                     + QStringLiteral("/scripts/install-deps"),
                                                 {QStringLiteral("--recommends")});
        // The output is split into lines and one of them must match in full, so the package named
        // in the message can't drift away from the script's list.
        QVERIFY(QString::fromUtf8(recommends.out).split(QLatin1Char('\n')).contains(QLatin1String("qml6-module-qtwebengine")));

        QTemporaryDir dir;
        const QString junk = dir.filePath(QStringLiteral("lumoret-webengine.so"));
        // Plain text under a library's name fails to load for a reason other than a missing
        // dependency, so the advice to install a package would be wrong.
        TestSupport::writeFile(junk, "not a library");
        CodePreviewWeb broken(junk);
        QVERIFY(!broken.profile());
        QVERIFY(!broken.failure().isEmpty());
        QVERIFY2(!broken.failure().contains(QLatin1String("package")), qPrintable(broken.failure()));
    }

    void theTextFallbackFetchesNothing()
    {
        // The sample mixes capital and small tags, quoted and bare attributes, a background
        // attribute, a CSS url() and a link. The readable text has to survive while the addresses
        // go.
        const QString markup = CodePreviewWeb::textOnlyMarkup(QStringLiteral(
            "<b>Hi</b><IMG SRC='file:///etc/hostname'><img src=x><table background=\"http://h/b.png\"><tr>"
            "<td style=\"background-image: url(http://h/c.png)\">cell</td></tr></table><a href=\"http://h\">a</a>"));
        QVERIFY(markup.contains(QLatin1String("<b>Hi</b>")));
        QVERIFY(markup.contains(QLatin1String("cell")));
        QVERIFY(!markup.contains(QLatin1String("hostname")));
        QVERIFY(!markup.contains(QLatin1String("url("), Qt::CaseInsensitive));
        QVERIFY(!markup.contains(QLatin1String("href"), Qt::CaseInsensitive));
        QVERIFY(!markup.contains(QLatin1String("<img"), Qt::CaseInsensitive));
    }

    void theSheetShowsTheTypedPage()
    {
        // A member and not a local, so it is still alive when cleanup() destroys the sheet, even
        // after a failed check has returned early.
        m_vm = std::make_unique<LumoretViewModel>();
        LumoretViewModel &vm = *m_vm;
        // The box is 3000 pixels high in a window of 480, so it covers the middle of the preview,
        // where the colour is sampled.
        vm.session().setUserAnswer(QStringLiteral(
            "<body style=\"margin:0\"><div id=\"box\" style=\"height:3000px;background:rgb(230,20,20)\"></div>"
            "<script>document.getElementById('box').textContent = 'Hello from the page'</script></body>"));
        QQmlComponent component(m_engine);
        component.setData(QByteArray(CodePreviewPages::sheetHarness),
                          QUrl(QStringLiteral("qrc:/test/Sheet.qml")));
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(&vm)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        m_root.reset(qobject_cast<QQuickItem *>(object.release()));
        m_root->setParentItem(m_window->contentItem());
        m_root->setSize(m_window->size());
        QObject *sheet = m_root->findChild<QObject *>(QStringLiteral("sheet"));
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        QQuickItem *preview = nullptr;
        // The assignment sits inside the condition so that the search is repeated on each try; the
        // preview may appear later than the sheet reports itself open.
        QTRY_VERIFY((preview = findItem(sheet->property("contentItem").value<QQuickItem *>(),
                                        QStringLiteral("htmlPreview"))));
        QTRY_VERIFY(preview->property("usingWebView").toBool());
        QCOMPARE(preview->property("html").toString(), vm.session().userAnswer());

        // The page's red shows through in the window: the page was rendered, not just loaded.
        const QPointF centre = preview->mapToScene(QPointF(preview->width() / 2, preview->height() / 2));
        // The page's rgb(230,20,20) passes with room for small shifts in colour, while the
        // window's white fails on green and blue.
        auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
        QImage shot;
        // The comma operator takes a new picture on each try, and shot keeps the last one for
        // saving. Scene positions are in logical pixels and the picture is in device pixels: at a
        // ratio of 2 the point (320, 240) is read at (640, 480).
        QTRY_VERIFY_WITH_TIMEOUT(
            (shot = m_window->grabWindow(), isRed(shot.pixel(centre.toPoint() * shot.devicePixelRatio()))), 15000);
        // Saving is optional and decides nothing: with the variable unset or empty the picture is
        // dropped.
        const QString folder = qEnvironmentVariable("LUMORET_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            shot.save(QDir(folder).filePath(QStringLiteral("code-preview-sheet.png")));
    }
};

int main(int argc, char **argv)
{
    // As the application does: the web view's set-up must come before the application object.
    CodePreviewWeb::initialize();
    QGuiApplication app(argc, argv);
    // Created after the application object and so destroyed before it, which its window and
    // sockets need.
    TestCodePreview t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_codepreview.moc"
