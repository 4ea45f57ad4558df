/*
 * Feeds a table of link texts to WebLink::openable and compares the address that comes back, or
 * the lack of one, with the expected text. The accepted rows end up as http, https or mailto
 * addresses, with https put in front of a bare host; the others yield no URL. For an accepted row
 * the scheme of the result also goes to isOpenableScheme, so the two functions have to agree.
 */
#include "WebLink.h"

#include <QTest>

class TstWebLink : public QObject
{
    Q_OBJECT

private slots:
    // Which link texts leave the application, and as what address ("" for never).
    void openable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        const auto row = [](const char *name, const QString &text, const QString &opened) {
            QTest::newRow(name) << text << opened;
        };
        row("https", "https://example.org/a?b=1#c", "https://example.org/a?b=1#c");
        // QUrl lowercases the scheme and the host but leaves the path alone, so Page keeps its
        // capital.
        row("http, any case", "HTTP://Example.org/Page", "http://example.org/Page");
        row("surrounding blanks", " \t https://example.org \n", "https://example.org");
        row("mailto", "mailto:someone@example.org", "mailto:someone@example.org");
        row("bare host", "example.org", "https://example.org");
        row("bare host with path", "www.example.org/notes?q=1", "https://www.example.org/notes?q=1");
        // By URL syntax alone "example.org" would be a valid scheme here, so a port has to be told
        // apart from a scheme.
        row("bare host with port", "example.org:8080/page", "https://example.org:8080/page");
        row("localhost with port", "localhost:3000", "https://localhost:3000");
        row("bare address", "192.168.1.20", "https://192.168.1.20");
        row("medium-style path", "medium.com/@writer", "https://medium.com/@writer");

        row("empty", "", "");
        row("blank", "  \n ", "");
        row("file", "file:///etc/passwd", "");
        row("file, capitals", "FILE:///home/user/.ssh/id_rsa", "");
        row("javascript", "javascript:alert(1)", "");
        row("data", "data:text/html,<script>alert(1)</script>", "");
        row("ftp", "ftp://example.org/file", "");
        row("smb", "smb://server/share", "");
        row("custom scheme", "lumoret://import?file=/etc/passwd", "");
        row("desktop handler", "vscode://file/etc/passwd", "");
        row("absolute path", "/usr/bin/xterm", "");
        row("home path", "~/notes.txt", "");
        row("relative path", "./run.sh", "");
        // Unescaped, the text is \\server\share.
        row("windows share", "\\\\server\\share", "");
        row("a word", "notes", "");
        row("a sentence", "see chapter 3 of the book", "");
        row("scheme without host", "https://", "");
        row("scheme without slashes", "https:example.org", "");
        row("empty mailto", "mailto:", "");
        row("space in host", "https://exa mple.org", "");
        row("user part without scheme", "user@example.org", "");
        // 20 characters and 40000 more: well formed, so only the length sets it apart from the
        // accepted rows.
        row("endless", "https://example.org/" + QString(40000, u'a'), "");
    }

    void openable()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        const std::optional<QUrl> url = WebLink::openable(text);
        // A refusal becomes a null QString, which compares equal to the "" in the table.
        QCOMPARE(url ? url->toString() : QString(), opened);
        if (url)
            QVERIFY(WebLink::isOpenableScheme(url->scheme()));
    }
};

QTEST_GUILESS_MAIN(TstWebLink)
#include "tst_weblink.moc"
