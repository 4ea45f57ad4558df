/*
 * Checks the text that HtmlText::plainText makes of HTML fields, as Qt Test cases that need no
 * display. A table of inputs and expected strings pins the rules for line breaks, white space,
 * entities and broken markup, and Python's entity table serves as an outside reference. Two more
 * tests run the same input through the default path and through HtmlText::Path::ParserOnly, so
 * both have to give one result. The rest strain the parser with parallel threads and very deep
 * nesting. No fixture is shared: each test builds its own input.
 */
#include "HtmlText.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

// Qt Test runs the slots in the order they are declared, so a test put above workerThreadsAtOnce
// would do the set-up on a single thread and leave that test nothing to catch.
class Tst_htmltext : public QObject
{
    Q_OBJECT
private slots:
    // First in the process: the parser's one-time set-up must hold when several threads start together.
    void workerThreadsAtOnce()
    {
        const QString html = QStringLiteral("<ul><li>caf&eacute;</li><li>&#8364;</li></ul>");
        std::vector<std::unique_ptr<QThread>> threads;
        // The eight slots exist before a thread starts, so nothing is appended while they run, and
        // thread i writes to slot i alone. The list has no second owner, so the non-const index in
        // the threads doesn't detach it.
        QList<QString> results(8);
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back(QThread::create([&results, &html, i] {
                for (int round = 0; round < 200; ++round)
                    results[i] = HtmlText::plainText(html);
            }));
            threads.back()->start();
        }
        // Joining comes before the results are read, as the slots are written without a lock. A
        // QThread must also have finished before it is destroyed.
        for (auto &thread : threads)
            QVERIFY(thread->wait());
        for (const QString &result : std::as_const(results))
            QCOMPARE(result, QStringLiteral("caf\u00e9\n\u20ac"));
    }

    // A row reaches plainText() through the two columns. Qt Test turns a plain char literal into a
    // QString as UTF-8, so the rows can mix such literals with QStringLiteral.
    void plainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");

        QTest::newRow("list items") << "<ul><li>a</li><li>b</li></ul>" << "a\nb";
        // An item starts and ends a line, yet breaks that meet give one newline: after "dark" two
        // lists and an item close or open, and "blue" still follows on the next line.
        QTest::newRow("list after text, nested list")
            << "Colours:<ol><li>red<ul><li>dark</li></ul></li><li>blue</li></ol>done" << "Colours:\nred\ndark\nblue\ndone";
        QTest::newRow("named entity") << "caf&eacute;" << QStringLiteral("caf\u00e9");
        // 8364 is 0x20ac, so both forms give the same sign. 128512 is 0x1F600, past 0xFFFF, and
        // has to come out as a surrogate pair.
        QTest::newRow("numeric entities") << "&#8364;5 &#x20ac;6 &#128512;" << QStringLiteral("\u20ac5 \u20ac6 \U0001F600");
        QTest::newRow("dash and no-break spaces") << "a&nbsp;&mdash;&nbsp;b" << QStringLiteral("a \u2014 b");
        QTest::newRow("only no-break spaces") << "&nbsp;&nbsp;Word&nbsp;" << "Word";
        QTest::newRow("table: every cell a line")
            << "<table><tr><th>Element</th><th>Symbol</th></tr><tr><td>Iron</td><td>Fe</td></tr></table>"
            << "Element\nSymbol\nIron\nFe";
        QTest::newRow("nested divs") << "<div><div>a</div><div>b<div>c</div></div></div>d" << "a\nb\nc\nd";
        QTest::newRow("headings and paragraphs") << "<h1>Title</h1><p>one</p><p>two</p>" << "Title\none\ntwo";
        QTest::newRow("broken: unclosed paragraphs and items") << "<p>one<p>two<ul><li>x<li>y" << "one\ntwo\nx\ny";
        // An end tag with nothing open adds no line break, even for a block such as div, and
        // crossed tags lose no text.
        QTest::newRow("broken: stray and crossed end tags") << "x</div>y<b>bold<i>both</b>it</i>z"
                                                            << "xyboldbothitz";
        // What follows the unfinished tag's "<" is dropped, then the space after "a" goes as
        // trailing white space.
        QTest::newRow("broken: tag without end") << "a <b class=\"x" << "a";
        QTest::newRow("inline elements at the top level") << "<b>Word</b> means <i>this</i>." << "Word means this.";
        QTest::newRow("line breaks any case") << "a<br>b<BR/>c<Br />d" << "a\nb\nc\nd";
        // One br ends the line and a second leaves a blank line. The row "no runs of blank lines"
        // sets the limit: four in a row still leave just one.
        QTest::newRow("exported card keeps its one blank line")
            << "What is 2 + 2?<br><br>A. 3<br>B. 4" << "What is 2 + 2?\n\nA. 3\nB. 4";
        QTest::newRow("no runs of blank lines") << "a<br><br><br><br>b<p></p><p></p><div><br></div>c"
                                                << "a\n\nb\n\nc";
        QTest::newRow("white space as on a page") << "  a \n\t b <b> c </b> d\n" << "a b c d";
        QTest::newRow("preformatted keeps it") << "<pre>x\n  y</pre>z" << "x\n  y\nz";
        QTest::newRow("tab in a white-space:pre span") << "a<span style=\"white-space:pre\">&#9;</span>b<br>"
                                                          "<span style=\"white-space:pre\">&#9;</span>c"
                                                       << "a\tb\n\tc";
        // Two spaces stand before z: the one after y is kept by the styled span, and the run
        // outside it shrinks to one more. The property name matches in any case, and "!important"
        // doesn't hide the value.
        QTest::newRow("kept only inside the styled element, a space before it shown")
            << "<p>x <span style='color:red; White-Space: pre-wrap !important'>\t y </span>  z</p>"
            << "x \t y  z";
        QTest::newRow("the last white-space declaration counts")
            << "a<span style=\"white-space:pre;white-space:normal\">&#9;&#9;</span>b" << "a b";
        QTest::newRow("script and style dropped")
            << "<style>.q{color:red}</style>Hi<script>document.write('<b>x</b>')</script> there" << "Hi there";
        QTest::newRow("title dropped") << "<title>Page</title>Body" << "Body";
        QTest::newRow("images and comments go") << "<img src=\"cat.jpg\">a<!-- note -->b" << "ab";
        // Entities are decoded in one pass: "&amp;" becomes "&", and the "&lt;" this forms is not
        // decoded again.
        QTest::newRow("text escaped twice comes out escaped once") << "&amp;lt;" << "&lt;";
        QTest::newRow("escaped tags are text") << "&lt;b&gt;x&lt;/b&gt; &quot;q&quot; &#39;s&#39;"
                                               << "<b>x</b> \"q\" 's'";
        QTest::newRow("lone angle brackets kept") << "1 < 2 and a<>b" << "1 < 2 and a<>b";
        QTest::newRow("unknown entity and bare ampersand kept") << "&bogus; R&D" << "&bogus; R&D";
        QTest::newRow("UTF-8 whatever a meta tag says") << "<meta charset=\"iso-8859-1\">\u00e9\u4e2d"
                                                        << QStringLiteral("\u00e9\u4e2d");
        QTest::newRow("cloze markers are text") << "{{c1::Paris}}" << "{{c1::Paris}}";
        QTest::newRow("plain text trimmed") << " \n plain \t" << "plain";
        QTest::newRow("empty") << "" << "";
    }
    void plainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HtmlText::plainText(html), text);
    }

    // Every entity of HTML 4, as Python's own table (html.entities) decodes it.
    void everyHtml4Entity()
    {
        const auto py = TestSupport::runPython(QStringLiteral(
            "import json, html.entities\n"
            "print(json.dumps(sorted(html.entities.name2codepoint.items())))\n"));
        QVERIFY2(py.exitCode == 0, py.err.constData());
        const QJsonArray entities = QJsonDocument::fromJson(py.out).array();
        // Output that isn't JSON gives an empty array, and the loop below would then pass without
        // checking anything. The lower bound rules that out.
        QVERIFY(entities.size() > 250);
        for (const QJsonValue &entry : entities) {
            const QString name = entry[0].toString();
            const char32_t code = char32_t(entry[1].toInt());
            // The x on both sides keeps entities that are white space, such as the em space, away
            // from the ends, where they would be trimmed. The no-break space, 0xa0, is the one
            // code expected as something else: an ordinary space.
            const QString expected = QStringLiteral("x") + (code == 0xa0 ? QStringLiteral(" ")
                                                                         : QString::fromUcs4(&code, 1))
                                     + QStringLiteral("x");
            QCOMPARE(HtmlText::plainText(QStringLiteral("x&") + name + QStringLiteral(";x")), expected);
        }
    }

    // Fields without markup, most of them returned as they are: the same text as the parser's, white space
    // at the ends, in runs, of other kinds and the no-break space included.
    void markupFreeAsParsed()
    {
        const QStringList fields = {
            QStringLiteral("plain words"), QStringLiteral(" lead"), QStringLiteral("trail "),
            QStringLiteral("two  spaces"), QStringLiteral("tab\tinside"), QStringLiteral("line\nbreak"),
            QStringLiteral("cr\rlf"), QStringLiteral("no\u00a0break"), QStringLiteral("\u2003em ends\u2003"),
            QStringLiteral("x\u0001y > z"), QStringLiteral("\U0001F600 smile"), QStringLiteral(" "),
            QString(), QStringLiteral("a")};
        for (const QString &field : fields)
            QCOMPARE(HtmlText::plainText(field), HtmlText::plainText(field, HtmlText::Path::ParserOnly));
    }

    // Card markup laid out without the parser reads as the parser reads it: random mixes of the inline tags,
    // line breaks, entities and white space it takes, and of the near misses it must leave to the parser.
    void simpleMarkupAsParsed()
    {
        const QStringList pieces = {
            QStringLiteral("word"), QStringLiteral("two words"), QStringLiteral(" "), QStringLiteral("\n"),
            QStringLiteral("\t \r\n"), QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("<I>"),
            QStringLiteral("</i >"), QStringLiteral("<br>"), QStringLiteral("<BR/>"), QStringLiteral("<br />"),
            QStringLiteral("<span>"), QStringLiteral("</span>"), QStringLiteral("<strong>"), QStringLiteral("</em>"),
            QStringLiteral("<sub>"), QStringLiteral("</sup>"), QStringLiteral("<u>"), QStringLiteral("&amp;"),
            QStringLiteral("&lt;"), QStringLiteral("&gt;"), QStringLiteral("&quot;"), QStringLiteral("&nbsp;"),
            QStringLiteral("\u00e9\u4e2d"), QStringLiteral("\U0001F600"), QStringLiteral("&amp"),
            QStringLiteral("<b/>"), QStringLiteral("</br>"), QStringLiteral("<p>"), QStringLiteral("<div>"),
            QStringLiteral("< "), QStringLiteral("<b class=x>"), QStringLiteral("&eacute;"), QStringLiteral("&#39;"),
            QStringLiteral("\u0001"), QStringLiteral("\f"), QStringLiteral("<"), QStringLiteral(">"),
            QStringLiteral("&"), QStringLiteral("<strongest>")};
        // A fixed seed gives the same 4000 mixes on each run, so a failing one comes back.
        QRandomGenerator rng(31);
        for (int round = 0; round < 4000; ++round) {
            QString html;
            // The upper bound is exclusive, so a mix has 1 to 13 pieces. They are joined with
            // nothing between, which makes new near misses: "<" before "word" reads as the start
            // of a tag.
            for (int n = int(rng.bounded(1, 14)); n > 0; --n)
                html += pieces.at(rng.bounded(int(pieces.size())));
            QCOMPARE(HtmlText::plainText(html), HtmlText::plainText(html, HtmlText::Path::ParserOnly));
        }
    }

    // Nesting far past what the parser holds open: every word comes out, in order.
    void deepNestingLosesNoText()
    {
        QString html;
        QStringList words;
        // Two elements are opened per round and none is closed, so 6000 are open at the end. The
        // space after the last word is trimmed, which is why the joined list matches.
        for (int i = 0; i < 3000; ++i) {
            words.append(QStringLiteral("w%1").arg(i));
            html += QStringLiteral("<span><b>") + words.back() + QLatin1Char(' ');
            if (i % 500 == 0)
                html += QStringLiteral("</i></div>"); // end tags matching nothing open
        }
        QCOMPARE(HtmlText::plainText(html), words.join(QLatin1Char(' ')));
        // A block tag where the parse starts again still breaks the line.
        QCOMPARE(HtmlText::plainText(QStringLiteral("<b>").repeated(300) + QStringLiteral("a<div>b</div>c")),
                 QStringLiteral("a\nb\nc"));
    }
};

QTEST_GUILESS_MAIN(Tst_htmltext)
#include "tst_htmltext.moc"
