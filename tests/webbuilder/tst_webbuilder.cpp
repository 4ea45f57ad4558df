/*
 * Tests the way from a quiz file to a web page: files in several formats become questions,
 * questions and options become one HTML page, and a screen state ties import, preview and export
 * together. WebImport and WebPage are mostly called directly on small inputs, while tests of
 * WebBuilderState go through importAndWait, because there an import answers by signal. Slots
 * ending in _data supply the rows for the slot of the same name. Tests build their own state and
 * options, and the files they write go into temporary folders that vanish with them. Some need
 * things from outside: the source folder named by an environment variable, Python 3 and openpyxl.
 */
#include "ClassicQuizFixture.h"
#include "ImportDispatch.h"
#include "LibraryStorage.h"
#include "ModelTester.h"
#include "TestSupport.h"
#include "WebBuilderOptions.h"
#include "WebBuilderState.h"
#include "WebImport.h"
#include "WebPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The builder's lists, each under Qt's model checker.
void checkModels(WebBuilderState &state)
{
    // The choice models belong to the state's choices object, so the state must outlive this
    // pointer. Tests call this right after creating a state, before any import or option change.
    const WebBuilderChoices *c = state.choices();
    checkModel(state.localFiles(), c->presets(), c->swatches(), c->fonts(), c->corners(), c->playOptions(), c->timers());
}

// NoAnswer stands apart from Refused so that a hang or a wrong importing() flag can't pass for the
// refusal a test expects.
enum class Outcome { Loaded, Refused, NoAnswer };

// Starts an import as the screen does and waits for its outcome.
Outcome importAndWait(WebBuilderState &state, const QVariant &file)
{
    // The spy has to exist before the import starts, or a quick answer could be missed and the
    // wait would run to its end.
    QSignalSpy finished(&state, &WebBuilderState::importFinished);
    state.importFile(file);
    // Three things must hold in turn: the state is busy as soon as importFile returns, the signal
    // comes within 60 seconds, and the state is idle again once it has. The order of the
    // conditions matters, since the last importing() must be asked only after the wait.
    if (!state.importing() || !finished.wait(60000) || state.importing())
        return Outcome::NoAnswer;
    // The signal's first argument says whether a quiz was loaded. Just the first signal caught is
    // looked at, which the test of two overlapping imports relies on.
    return finished.first().first().toBool() ? Outcome::Loaded : Outcome::Refused;
}

// Gives back the path of the written file, or an empty string when it can't be opened or takes
// fewer bytes than given. The file closes as the function returns, which flushes it, so callers
// can hand the path straight to an import.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

// The web builder's logic: colours, script-safe JSON, the one-pass template fill, options and themes, the
// three import formats and the screen state's import and export.
class TestWebBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared here, not in the order of their
    // definitions below. A new test has to be declared here to run, and its _data slot must carry
    // the same name for its rows to reach it.
    void hexString_data();
    void hexString();
    void everyThemeColourSurvives();
    void scriptSafeJsonEscapesWhatCouldEndTheScript();
    void questionDataIsTheSerialisersText_data();
    void questionDataIsTheSerialisersText();
    void templateIsFilledInOnePass();
    void pageOptions();
    void applyTheme();
    void quizKeepsTheTeachersOrder();
    void parseCSV_data();
    void parseCSV();
    void splitCSVRows();
    void otherToolsFiles_data();
    void otherToolsFiles();
    void templatesReadAsTheConverterReadsThem_data();
    void templatesReadAsTheConverterReadsThem();
    void unsavedFormulasReadAsTheConverterReadsThem_data();
    void unsavedFormulasReadAsTheConverterReadsThem();
    void parseQuizJSON();
    void codeQuestionAnswersWithItsReferenceCode_data();
    void codeQuestionAnswersWithItsReferenceCode();
    void classicMakerFile();
    void jsonThatIsNoQuizIsRefused_data();
    void jsonThatIsNoQuizIsRefused();
    void repeatedCorrectNumbersKeepThePageSmall();
    void oversizedTextIsRefused();
    void refusedFilesSayWhy_data();
    void refusedFilesSayWhy();
    void zeroFilledFileIsRefusedFromItsStart_data();
    void zeroFilledFileIsRefusedFromItsStart();
    void localFilesAreSortedWithCaseMattering();
    void localListFollowsTheChosenFolder();
    void exportFileName_data();
    void exportFileName();
    void stateImportsAndExports();
    void failedImportKeepsTheQuiz();
    void filesThatAreNoFilesSayWhy_data();
    void filesThatAreNoFilesSayWhy();
    void failedExportShowsToast();
    void choicesFollowTheOptions();
};

void TestWebBuilder::hexString_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("hex");
    // Channels are cut, not rounded: 0.07 × 255 = 17.85 gives 17 (11), 0.08 × 255 = 20.4 gives 20
    // (14) and 0.12 × 255 = 30.6 gives 30 (1E). Rounding would give #12141F instead, which is the
    // Midnight preset's own background.
    QTest::newRow("default background truncates") << QColor::fromRgbF(0.07f, 0.08f, 0.12f) << "#11141E";
    QTest::newRow("white") << QColor(Qt::white) << "#FFFFFF";
    QTest::newRow("opacity dropped") << QColor(10, 20, 30, 40) << "#0A141E";
    // Extended RGB keeps channels outside 0 to 1, so the clamp has to come from hexString: 1.4
    // becomes FF, -0.3 becomes 00, and 0.5 × 255 = 127.5 is cut to 127 (7F).
    QTest::newRow("wide gamut clamps") << QColor::fromRgbF(1.4f, -0.3f, 0.5f).toExtendedRgb() << "#FF007F";
}

void TestWebBuilder::hexString()
{
    QFETCH(QColor, color);
    QFETCH(QString, hex);
    QCOMPARE(WebPage::hexString(color), hex);
}

void TestWebBuilder::everyThemeColourSurvives()
{
    for (const QString &name : WebBuilderOptions::presetNames()) {
        const auto theme = WebBuilderOptions::themes().value(name);
        // Because hexString cuts fractions, a channel stored slightly below its whole 8-bit value
        // would come out one too low. QColor::name gives the 8-bit value to compare with, so a
        // theme colour that loses a step shows up here.
        for (const QColor &c : {theme.bg, theme.text, theme.accent})
            QCOMPARE(WebPage::hexString(c), c.name(QColor::HexRgb).toUpper());
    }
    // The loop sees just the themes that presetNames lists. Equal counts catch a theme that was
    // added to one of the two and forgotten in the other.
    QCOMPARE(WebBuilderOptions::themes().size(), WebBuilderOptions::presetNames().size());
}

void TestWebBuilder::scriptSafeJsonEscapesWhatCouldEndTheScript()
{
    // Besides the tags, the text has the two Unicode line separators, which JSON allows raw inside
    // strings but older JavaScript reads as line ends, and an é, which is harmless and must come
    // through unchanged.
    const QString hostile = QStringLiteral("</script><!--<script>&\u2028\u2029é");
    const QString json = WebPage::scriptSafeJSON(QJsonArray{hostile});
    for (const QChar c : {QChar(u'<'), QChar(u'>'), QChar(u'&'), QChar(0x2028), QChar(0x2029)})
        QVERIFY2(!json.contains(c), qPrintable(json));
    // Python's json reads it back to the same text.
    const QByteArray check = "import json,sys; v=json.loads(sys.stdin.read()); print(v[0].encode('unicode_escape').decode())";
    // A reader that shares no code with Qt's JSON shows that the escapes are standard ones. Its
    // unicode_escape output is plain ASCII, so the comparison doesn't depend on how the terminal
    // or locale encodes é or the separators.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(check)});
    QVERIFY(python.waitForStarted());
    python.write(json.toUtf8());
    // The script reads its input to the end, so without closing the channel Python would go on
    // waiting and waitForFinished would time out.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished());
    QCOMPARE(python.readAllStandardOutput().trimmed(), QByteArray("</script><!--<script>&\\u2028\\u2029\\xe9"));
    // scriptSafeString returns a complete literal with its double quotes. The apostrophe can stay
    // as it is because the literal is never delimited by one.
    QCOMPARE(WebPage::scriptSafeString(QStringLiteral("a'b\"c\n")), QStringLiteral("\"a'b\\\"c\\n\""));

    // The question data's own writer means the same as the JSON serialiser and is as script-safe.
    WebBuilderQuestion q;
    // Adds what JSON itself must escape (quote, backslash, newline, tab, a control character) and
    // a character outside the basic plane, which QString holds as two code units.
    q.prompt = hostile + QStringLiteral("\"\\\n\t\x01\U0001F30D");
    q.type = QStringLiteral("2choice");
    q.answers = {QStringLiteral("a&b"), QStringLiteral("")};
    q.wrong = {QStringLiteral("<c>")};
    q.html = QStringLiteral("<p style=\"x\">\u2029</p>");
    // The default question makes the writer put out empty fields and lists too, and gives the
    // array a second element, so the separators are tested as well.
    const QList<WebBuilderQuestion> questions{q, WebBuilderQuestion()};
    const QString data = WebPage::questionDataJSON(questions);
    for (const QChar c : {QChar(u'<'), QChar(u'>'), QChar(u'&'), QChar(0x2028), QChar(0x2029)})
        QVERIFY2(!data.contains(c), qPrintable(data));
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(data.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Equal parsed values show that the meaning is kept. The comparison after it is stricter and
    // asks for the very same text as the serialiser's, key order and choice of escapes included.
    QCOMPARE(parsed.array(), (QJsonArray{q.jsonObject(), WebBuilderQuestion().jsonObject()}));
    QCOMPARE(data, WebPage::scriptSafeJSON(QJsonArray{q.jsonObject(), WebBuilderQuestion().jsonObject()}));
}

void TestWebBuilder::questionDataIsTheSerialisersText_data()
{
    QTest::addColumn<QString>("text");
    QString markup;
    // Two hundred table rows mix short plain stretches with characters that need escaping, among
    // them quotes, a backslash, newlines and a surrogate pair, so a writer that copies plain
    // stretches whole has to stop and resume many times.
    for (int k = 0; k < 200; ++k)
        markup += QStringLiteral("<tr><td class=\"c%1\">a &amp; b \\ \u00E9\U0001F30D</td></tr>\n").arg(k);
    QTest::newRow("empty") << QString();
    QTest::newRow("plain run") << QString(5000, u'x');
    QTest::newRow("markup") << markup;
    // No plain character stands between these, so a stretch of length zero lies between one escape
    // and the next. Both short escapes such as \n and numbered ones for \x01 and \x1F are needed.
    QTest::newRow("escapes back to back") << QStringLiteral("\"\"<>&\\\n\r\t\b\f\x01\x1F\u2028\u2029");
    QTest::newRow("pair at the end") << QStringLiteral("ab\U0001F30D");
    // Surrogates without their partner are not valid Unicode and can't be encoded as UTF-8 as they
    // are. The expected text comes from the serialiser, so the question writer must treat them
    // exactly as it does.
    QTest::newRow("lone halves") << QString(QStringLiteral("a") + QChar(0xD800) + u'b' + QChar(0xDC00) + QChar(0xD800));
}

// The data the page carries is what the JSON serialiser writes, made script-safe, in every field, and the
// page is the one without questions with that data in place.
void TestWebBuilder::questionDataIsTheSerialisersText()
{
    QFETCH(QString, text);
    WebBuilderQuestion q;
    // The same text goes into the single-text fields and both lists, so a field the writer forgets
    // to escape, or writes in another place, makes the comparison fail.
    q.prompt = q.start = q.end = q.explanation = q.html = q.type = text;
    q.answers = {text, QStringLiteral("x")};
    q.wrong = {text};
    const QList<WebBuilderQuestion> questions{q, WebBuilderQuestion(), q};
    const QString expected = WebPage::scriptSafeJSON(QJsonArray{q.jsonObject(), WebBuilderQuestion().jsonObject(), q.jsonObject()});
    QCOMPARE(WebPage::questionDataJSON(questions), expected);

    const WebBuilderOptions options;
    QString page = WebPage::buildHTML(QStringLiteral("T"), {}, options);
    // Checked before the replacement: if the page without questions didn't hold exactly this
    // statement, replace() would change nothing and the comparison below would fail with a far
    // less helpful message.
    QVERIFY(page.contains(QStringLiteral("let Q = [];")));
    page.replace(QStringLiteral("let Q = [];"), QStringLiteral("let Q = ") + expected + u';');
    // Comparing the whole page shows that the questions affect nothing outside the Q statement. A
    // change that derives other parts of the page from the questions has to change this test as
    // well.
    QCOMPARE(WebPage::buildHTML(QStringLiteral("T"), questions, options), page);
}

void TestWebBuilder::templateIsFilledInOnePass()
{
    WebBuilderOptions options;
    // The title, footer and prompt are given texts that look like the template's own placeholders.
    // A fill that made one replacement after another would find them in the inserted values and
    // expand them too.
    options.setPageTitle(QStringLiteral("__FONT__ & <b>"));
    options.setFooter(QStringLiteral("__DATA__"));
    options.setCornerRadius(16.9);
    options.setFont(QStringLiteral("serif"));
    WebBuilderQuestion q;
    q.prompt = QStringLiteral("__CFG__");
    const QString page = WebPage::buildHTML(QStringLiteral("fallback"), {q}, options);
    // The ampersand and the opening bracket are escaped, while the closing one may stay. The
    // ampersand must not be escaped after the bracket, or &lt; would turn into &amp;lt;.
    QVERIFY(page.contains(QStringLiteral("<title>__FONT__ &amp; &lt;b></title>")));
    QVERIFY(page.contains(QStringLiteral("const FOOT = \"__DATA__\";")));
    QVERIFY(page.contains(QStringLiteral("\"prompt\":\"__CFG__\"")));
    // The radius is cut to whole pixels, so 16.9 gives 16px, not 17px.
    QVERIFY(page.contains(QStringLiteral("--r:16px")));
    // The font set above as "serif" ends up as the system font stack with a sans-serif fallback,
    // so the value is not copied into the style sheet as it stands.
    QVERIFY(page.contains(QStringLiteral("font-family:-apple-system, Helvetica, Arial, sans-serif")));
    // Each of the three words has a double underscore at both ends, so 3 × 2 = 6. A placeholder
    // the fill left in the page would raise the count.
    QCOMPARE(page.count(QStringLiteral("__")), 6); // only the three words the values carried in
    // Without a page title of its own, the page takes the title passed to buildHTML, and that one
    // is escaped in the same way.
    options.setPageTitle(QString());
    QVERIFY(WebPage::buildHTML(QStringLiteral("Fall & back"), {q}, options)
                .contains(QStringLiteral("<title>Fall &amp; back</title>")));
}

void TestWebBuilder::pageOptions()
{
    WebBuilderOptions options;
    QCOMPARE(options.theme(), QStringLiteral("Midnight"));
    // The default background is one step off the Midnight preset's #12141F, although the theme's
    // name is Midnight from the start. applyTheme below checks the other half of this.
    QCOMPARE(WebPage::hexString(options.background()), QStringLiteral("#11141E"));
    QCOMPARE(WebPage::hexString(options.textColor()), QStringLiteral("#FFFFFF"));
    QCOMPARE(options.footer(), QStringLiteral("Made with Lumoret"));
    const QJsonObject cfg = WebPage::configuration(options);
    // QJsonObject keeps its keys sorted, so the compact text is stable and can be compared as a
    // whole. The page's script reads these short keys, so renaming one changes the page as well.
    QCOMPARE(QJsonDocument(cfg).toJson(QJsonDocument::Compact),
             QByteArray(R"({"cs":false,"expl":true,"progress":true,"shuffleQ":true,"teacher":false,"timer":0})"));
    QSignalSpy changed(&options, &WebBuilderOptions::changed);
    QVERIFY(options.toggleOption(QStringLiteral("teacherMode")));
    QVERIFY(options.teacherMode());
    // The footer is an option but not a switch: the call answers false and sends no signal, which
    // is why the count below is 1 after two calls.
    QVERIFY(!options.toggleOption(QStringLiteral("footer")));
    QCOMPARE(changed.count(), 1);
}

void TestWebBuilder::applyTheme()
{
    WebBuilderOptions options;
    const QColor text = options.textColor();
    const QColor accent = options.accent();
    // Applying the theme whose name is already set still has an effect: the background moves from
    // the default #11141E to the preset's #12141F, while text and accent already match.
    options.applyTheme(QStringLiteral("Midnight"));
    QCOMPARE(WebPage::hexString(options.background()), QStringLiteral("#12141F"));
    QCOMPARE(options.textColor(), text);
    QCOMPARE(options.accent(), accent);
    // Theme names are matched with their case. The unknown "paper" is kept as the name, but no
    // colour changes, so the background is still Midnight's.
    options.applyTheme(QStringLiteral("paper"));
    QCOMPARE(options.theme(), QStringLiteral("paper"));
    QCOMPARE(WebPage::hexString(options.background()), QStringLiteral("#12141F"));
    // An accent chosen by hand doesn't survive the next theme: Paper replaces the red with its own
    // #111111.
    options.setAccent(Qt::red);
    options.applyTheme(QStringLiteral("Paper"));
    QCOMPARE(WebPage::hexString(options.background()), QStringLiteral("#FFFFFF"));
    QCOMPARE(WebPage::hexString(options.textColor()), QStringLiteral("#111111"));
    QCOMPARE(WebPage::hexString(options.accent()), QStringLiteral("#111111"));
}

using Rows = QList<QStringList>;

void TestWebBuilder::parseCSV_data()
{
    QTest::addColumn<QString>("text");
    // The lists have one entry per question, and parseCSV indexes them by question number. A typed
    // question therefore still needs its empty list among the wrong answers.
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<Rows>("answers");
    QTest::addColumn<Rows>("wrong");
    // The cell is split at spaces, commas and semicolons into 3, 3, 1, 3. Repeats are dropped and
    // the order of first mention is kept, so the answers are C, then A, and B is left as the wrong
    // one.
    QTest::newRow("a number named again counts once") << "Question,Answer 1,Answer 2,Answer 3,Correct\nQ,A,B,C,\"3 3,1;3\"\n"
                                                      << QStringList{"2choice"} << Rows{{"C", "A"}} << Rows{{"B"}};
    QTest::newRow("header, correct 1,3") << "Question,Answer 1,Answer 2,Answer 3,Correct\nCapital?,Paris,Lyon,Nice,\"1, 3\"\n"
                                         << QStringList{"2choice"} << Rows{{"Paris", "Nice"}} << Rows{{"Lyon"}};
    // Option 5 of two and the word "x" both name nothing, so the first option is taken as right in
    // either row: A, and C.
    QTest::newRow("correct out of range") << "Question,Answer 1,Answer 2,Correct\nQ,A,B,5\nR,C,D,x\n"
                                          << QStringList{"2choice", "2choice"} << Rows{{"A"}, {"C"}}
                                          << Rows{{"B"}, {"D"}};
    // Numbers count the filled options alone. With Paris, an empty cell and Rome, the number 2
    // means Rome, although Rome stands under "Answer 3".
    QTest::newRow("empty option not counted") << "Question,Answer 1,Answer 2,Answer 3,Correct\nQ,Paris,,Rome,2\n"
                                              << QStringList{"2choice"} << Rows{{"Rome"}} << Rows{{"Paris"}};
    // With one option and nothing wrong to set beside it there is no choice to offer, so the
    // question becomes a typed one.
    QTest::newRow("single answer column") << "Question,Answer\nQ,A\n" << QStringList{"typed"} << Rows{{"A"}}
                                          << Rows{{}};
    // A tab in the first line makes the tab the separator, and commas are then ordinary text. The
    // CRLF line ends must not leave a carriage return on the last field.
    QTest::newRow("tab splits, commas stay") << "Q, with comma\tA, too\r\nR\tB\r\n" << QStringList{"typed", "typed"}
                                             << Rows{{"A, too"}, {"B"}} << Rows{{}, {}};
    // The tab inside the quoted question must not switch the separator, since the first row has
    // commas. The apostrophe that spreadsheets put before a formula-like text is removed, so '=1+1
    // reads as =1+1, and with no Correct column the first answer is right.
    QTest::newRow("the header row decides, not a tab below") << "Question,Answer 1,Answer 2\n\"Q\tx\",'=1+1,B\n"
                                                             << QStringList{"2choice"} << Rows{{"=1+1"}} << Rows{{"B"}};
    // The comma in "Capital, France?" stays in the question because the header is split at
    // semicolons.
    QTest::newRow("semicolon header") << "Question;Answer 1;Answer 2;Correct\nCapital, France?;Lyon;Paris;2\n"
                                      << QStringList{"2choice"} << Rows{{"Paris"}} << Rows{{"Lyon"}};
    // No header is recognised here, so the first column is the question, the second its answer,
    // and the third is ignored.
    QTest::newRow("two columns") << "Capital of France,Paris,Big city\n" << QStringList{"typed"} << Rows{{"Paris"}}
                                 << Rows{{}};
    // The first row counts as a header as soon as it has the word "question", even inside a
    // sentence. Its second column isn't named as an answer, so the row below keeps its question Q
    // but gets no answer.
    QTest::newRow("question word makes a header") << "Which question?,x\nQ,A\n" << QStringList{"typed"} << Rows{{}}
                                                  << Rows{{}};
    // An answer before any question has nothing to belong to and is dropped, and so is "First",
    // which is followed by another question instead of an answer. The markers are matched in
    // either case and the spaces around the text are trimmed.
    QTest::newRow("q and a lines") << "A: ignored\nQ: First\nq: Capital of France?\n  a:  Paris \n"
                                   << QStringList{"typed"} << Rows{{"Paris"}} << Rows{{}};
    // Columns are tried before Q: and A: lines. The comma splits the first line in two, so its
    // second half, "3 or 4", becomes the answer, and the line "A: 3" has too few columns to count.
    QTest::newRow("one comma makes two columns") << "Q: Name 2, 3 or 4\nA: 3\n" << QStringList{"typed"}
                                                 << Rows{{"3 or 4"}} << Rows{{}};
}

void TestWebBuilder::parseCSV()
{
    QFETCH(QString, text);
    QFETCH(QStringList, types);
    QFETCH(Rows, answers);
    QFETCH(Rows, wrong);
    const auto result = WebImport::parseCSV(text, QStringLiteral("Unit 3"));
    QVERIFY(result);
    QCOMPARE(result->title, QStringLiteral("Unit 3"));
    // The size is compared first, because QCOMPARE leaves the test on a mismatch and the loop
    // below may then index both lists freely.
    QCOMPARE(result->questions.size(), types.size());
    for (qsizetype k = 0; k < types.size(); ++k) {
        QCOMPARE(result->questions[k].type, types[k]);
        QCOMPARE(result->questions[k].answers, answers[k]);
        QCOMPARE(result->questions[k].wrong, wrong[k]);
    }
    // Two inputs that give no quiz: lines with a single column and no Q: or A: markers, and rows
    // whose fields are all blank.
    QVERIFY(!WebImport::parseCSV(QStringLiteral("just one line\nand another\n"), QString()));
    QVERIFY(!WebImport::parseCSV(QStringLiteral(" , \n\n"), QString()));
}

void TestWebBuilder::splitCSVRows()
{
    // One input for the quoting rules: a separator within quotes, a doubled quote standing for
    // one, a line break within quotes that doesn't end the row, and spaces trimmed around the
    // unquoted x.
    const Rows rows = WebImport::splitCSVRows(QStringLiteral("\"a,b\",\"say \"\"hi\"\"\"\r\n\"two\nlines\", x \n"),
                                              QLatin1Char(','));
    QCOMPARE(rows, (Rows{{"a,b", "say \"hi\""}, {"two\nlines", "x"}}));
    // Windows and Unix line ends must give the same rows, with no empty row after the last line
    // end.
    QCOMPARE(WebImport::splitCSVRows(QStringLiteral("a\r\nb\r\n"), QLatin1Char(',')),
             WebImport::splitCSVRows(QStringLiteral("a\nb\n"), QLatin1Char(',')));
    // Spaces, commas and semicolons all separate, and a run of them yields no empty entries.
    // Repeats are not this function's concern.
    QCOMPARE(WebImport::splitNumbers(QStringLiteral("1, 3;;2 ")), (QStringList{"1", "3", "2"}));
}

// Files written by other tools (tests/common/csv/make-fixtures.sh), read as the import panel reads them.
void TestWebBuilder::otherToolsFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("wrong");
    QTest::addColumn<QStringList>("notes");
    // Blooket sheets without a correct column: the converter's reader says what it took for right.
    QTest::newRow("Windows-1252") << "windows-1252.csv" << QString::fromUtf8("Café crème?") << QStringList{"Oui"}
                                  << QStringList{"Non"}
                                  << QStringList{"Question 1: no correct answer found, defaulted to answer 1.",
                                                 "Question 2: no correct answer found, defaulted to answer 1.",
                                                 "The file isn’t UTF-8, so it was read as Windows-1252 (Western European)."};
    // The text is decoded without a note about its encoding, unlike the Windows-1252 file above.
    // The question mark stays in the prompt and the semicolons separate the columns.
    QTest::newRow("UTF-16 BE, semicolons") << "utf16be-bom.csv" << QString::fromUtf8("Столица?")
                                           << QStringList{QString::fromUtf8("Москва")}
                                           << QStringList{QString::fromUtf8("Киев")}
                                           << QStringList{"Question 1: no correct answer found, defaulted to answer 1."};
}

void TestWebBuilder::otherToolsFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, prompt);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, wrong);
    QFETCH(QStringList, notes);
    // The path starts at the folder named by LUMORET_SOURCE_DIR. When that variable isn't set, the
    // file isn't found and the test fails at the next line.
    const auto result = WebImport::importFile(qEnvironmentVariable("LUMORET_SOURCE_DIR") + "/tests/common/csv/" + file);
    QVERIFY_OK(result);
    // A spreadsheet has no title field, so the title is the file's name without its suffix, here
    // "windows-1252" or "utf16be-bom".
    QCOMPARE(result->title, QFileInfo(file).completeBaseName());
    QCOMPARE(result->questions.first().prompt, prompt);
    QCOMPARE(result->questions.first().answers, answers);
    QCOMPARE(result->questions.first().wrong, wrong);
    QCOMPARE(result->notes, notes);
}

// Blooket's header ("Question #" before "Question Text"), with or without its title row, and a Kahoot
// sheet's header below lines of instructions: the questions are the template's, never its labels.
void TestWebBuilder::templatesReadAsTheConverterReadsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<Rows>("answers");
    QTest::addColumn<Rows>("wrong");
    // "Question #" also has the word "question" in it, so a reader that took the first such column
    // would use 1 and 2 as prompts. The time limit, 20, must not be mistaken for an option either.
    const QString blooketHeader = QStringLiteral("Question #,Question Text,Answer 1,Answer 2,Answer 3 (Optional),"
                                                 "Answer 4 (Optional),Time Limit (sec),Correct Answer(s)\n");
    const QString blooketRows = QStringLiteral("1,Capital of France?,Rome,Paris,,,20,2\n2,Two plus two?,4,,,,20,1\n");
    // The title cell has a line break within its quotes, so the header is the second row of the
    // sheet but starts on the third line of the text.
    QTest::newRow("Blooket with its title row")
        << QStringLiteral("\"Blooket\nImport Template\",,,,,,,\n") + blooketHeader + blooketRows
        << QStringList{"Capital of France?", "Two plus two?"} << Rows{{"Paris"}, {"4"}} << Rows{{"Rome"}, {}};
    QTest::newRow("Blooket header first") << blooketHeader + blooketRows
                                          << QStringList{"Capital of France?", "Two plus two?"}
                                          << Rows{{"Paris"}, {"4"}} << Rows{{"Rome"}, {}};
    // The header is the fourth row, and its column names carry a length limit that must not hide
    // what they are. Of Atlantic, Pacific and Indian, "2,3" names the last two, and the 1 in the
    // unnamed first column is just a row number.
    QTest::newRow("Kahoot below instructions")
        << QStringLiteral("Quiz template,\nAdd questions below,\n,\n"
                          ",Question - max 120 characters,Answer 1 - max 75 characters,Answer 2 - max 75 characters,"
                          "Answer 3 - max 75 characters,Answer 4 - max 75 characters,Time limit (sec),Correct answer(s)\n"
                          "1,Largest ocean?,Atlantic,Pacific,Indian,,30,\"2,3\"\n")
        << QStringList{"Largest ocean?"} << Rows{{"Pacific", "Indian"}} << Rows{{"Atlantic"}};
}

void TestWebBuilder::templatesReadAsTheConverterReadsThem()
{
    QFETCH(QString, text);
    QFETCH(QStringList, prompts);
    QFETCH(Rows, answers);
    QFETCH(Rows, wrong);
    const auto result = WebImport::parseCSV(text, QStringLiteral("Sheet"));
    QVERIFY_OK(result);
    QStringList got;
    for (const WebBuilderQuestion &q : result->questions)
        got.append(q.prompt);
    // Comparing all prompts at once also proves that the count is right before the loop indexes
    // the questions. A label taken for a question would show up by name in the failure.
    QCOMPARE(got, prompts);
    for (qsizetype k = 0; k < prompts.size(); ++k) {
        QCOMPARE(result->questions[k].answers, answers[k]);
        QCOMPARE(result->questions[k].wrong, wrong[k]);
        // The type follows from the wrong answers: "Two plus two?" has 4 as its single option and
        // nothing wrong, so it must be typed, while the others are choices.
        QCOMPARE(result->questions[k].type, QString(wrong[k].isEmpty() ? "typed" : "2choice"));
    }
}

// openpyxl saves formulas without their values: a row whose key is such a formula is left out with the
// converter's note, never given answer 1 for a key, and the other such cells are told as the converter tells them;
// below Kahoot's lines of instructions and with its header first.
void TestWebBuilder::unsavedFormulasReadAsTheConverterReadsThem_data()
{
    QTest::addColumn<bool>("instructions");
    QTest::addColumn<QString>("keyNote");
    // Rows are counted as the sheet shows them. With instructions the header is row 3, "Kept" is
    // row 4 and the formula key is row 5; without them the header is row 1 and the key is in row
    // 3, the next row's number.
    QTest::newRow("below instructions") << true << "Row 5: the correct-answer cell";
    QTest::newRow("header first") << false << "Row 3: the correct-answer cell";
}

void TestWebBuilder::unsavedFormulasReadAsTheConverterReadsThem()
{
    QFETCH(bool, instructions);
    QFETCH(QString, keyNote);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formulas.xlsx"));
    // The workbook is made on the spot because openpyxl writes a formula without a result, which
    // is the case under test. The answer cell must hold ="x" with its equals sign, or it would be
    // plain text.
    const char script[] = R"py(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
if sys.argv[2] == "instructions":
    ws.append(["Quiz template"])
    ws.append([])
ws.append(["", "Question - max 120 characters", "Answer 1 - max 75 characters", "Answer 2 - max 75 characters",
           "Answer 3 - max 75 characters", "Answer 4 - max 75 characters", "Time limit (sec)", "Correct answer(s)"])
ws.append([1, "Kept", "a", "b", None, None, 20, "2"])
ws.append([2, "Key by formula", "1", "2", None, None, 20, "=1+1"])
ws.append([3, "Answer by formula", "a", "b", "c", '="x"', 20, "2"])
wb.save(sys.argv[1])
)py";
    const auto made =
        TestSupport::runPython(QString::fromLatin1(script), {path, instructions ? "instructions" : "header"});
    // A missing openpyxl fails here, with Python's own message, instead of later as an unreadable
    // file.
    QVERIFY2(made.exitCode == 0, made.err.constData());

    const auto result = WebImport::importFile(path);
    QVERIFY_OK(result);
    QStringList prompts;
    for (const WebBuilderQuestion &q : result->questions)
        prompts.append(q.prompt);
    // "Key by formula" is missing because =1+1 has no stored result. Guessing answer 1 would have
    // marked "1" as right, while the formula stands for 2.
    QCOMPARE(prompts, (QStringList{"Kept", "Answer by formula"}));
    QCOMPARE(result->questions[1].answers, QStringList{"b"});
    // The formula in the fourth option has no value, so that option is left out and the question
    // stays: b is right, a and c are wrong.
    QCOMPARE(result->questions[1].wrong, (QStringList{"a", "c"}));
    // The same bytes go through the converter as a Kahoot sheet, and both ways must give the same
    // notes. A change to the wording in one of them has to reach the other.
    const auto converted = Converter::importQuiz(TestSupport::readFile(path), ConverterFormat::kahoot,
                                                 QStringLiteral("formulas"), ConverterOptions{});
    QVERIFY_OK(converted);
    QCOMPARE(result->notes, converted->notes);
    // value(0) gives an empty string when there are no notes, so a missing note is a failed check
    // with a message and not an index out of range.
    QVERIFY2(result->notes.value(0).startsWith(keyNote), qPrintable(result->notes.join(u'\n')));
}

void TestWebBuilder::parseQuizJSON()
{
    const QByteArray json = R"({"title": ["Capitals"], "questions": {
        "k1": {"type": ["blank"], "prompts": ["The capital of France is ___ today."], "answers": ["Paris"]},
        "k2": {"type": ["typed"], "answers": [], "blank": ["a", "b"], "prompts": ["B?"]},
        "noPrompt": {"type": [], "prompts": [""], "answers": ["", "3", "1"]},
        "k4": {"type": ["2choice"], "prompts": ["C?"], "checkanswers": ["x"], "wronganswers": ["Rome, Madrid", "Berlin"]},
        "k5": {"type": ["2choice"], "prompts": ["D?"], "wronganswers": ["Rome"]},
        "k6": {"type": ["blank"], "prompts": ["one _ underscore"]}}})";
    const auto result = WebImport::loadQuizFile(json, QStringLiteral("file.lumoretn"));
    QVERIFY_OK(result);
    QCOMPARE(result->title, QStringLiteral("Capitals"));
    QStringList prompts;
    for (const WebBuilderQuestion &q : result->questions)
        prompts.append(q.prompt);
    // The questions come sorted by prompt with capitals before small letters, not by key, so the
    // indexes below follow this list. An empty prompt is replaced by the question's key, which is
    // how "noPrompt" gets in, and "D?" is absent because it has no right answer.
    QCOMPARE(prompts, (QStringList{"B?", "C?", "The capital of France is ___ today.", "noPrompt", "one _ underscore"}));
    // With an empty "answers" list, the entries under "blank" are used.
    QCOMPARE(result->questions[0].answers, (QStringList{"a", "b"}));
    QCOMPARE(result->questions[0].type, QStringLiteral("typed"));
    // A wrong answer with a comma in it is split, so two entries give three options. The question
    // itself is kept since "checkanswers" supplies its right answer.
    QCOMPARE(result->questions[1].wrong, (QStringList{"Rome", "Madrid", "Berlin"}));
    // The prompt is divided at the run of underscores, and the spaces next to the gap are trimmed
    // from both parts.
    QCOMPARE(result->questions[2].start, QStringLiteral("The capital of France is"));
    QCOMPARE(result->questions[2].end, QStringLiteral("today."));
    QCOMPARE(result->questions[3].answers, (QStringList{"3", "1"}));
    // An empty type list counts as typed, and the blank entry among its answers is dropped while
    // the order of 3 and 1 stays.
    QCOMPARE(result->questions[3].type, QStringLiteral("typed"));
    // A single underscore is ordinary text, so this prompt isn't divided and nothing stands before
    // a gap.
    QCOMPARE(result->questions[4].start, QString());
    // The choice without a right option is left out, and the import says so.
    QCOMPARE(result->notes, QStringList{"1 choice question without a right answer was left out."});
}

// The page reveals a code question's model answer: its reference code, or what else it holds without one.
void TestWebBuilder::codeQuestionAnswersWithItsReferenceCode_data()
{
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("reference only") << QByteArray(R"({"type": ["html"], "prompts": ["P"], "refrence": ["<h1>Hi</h1>"]})")
                                    << QStringList{"<h1>Hi</h1>"};
    // The reference wins over "old", and its blank entries are dropped. The key is spelt
    // "refrence" in the files, so it has to stay that way here.
    QTest::newRow("reference before answers")
        << QByteArray(R"({"type": ["html"], "prompts": ["P"], "answers": ["old"], "refrence": ["", "<p>x</p>"]})")
        << QStringList{"<p>x</p>"};
    QTest::newRow("no reference") << QByteArray(R"({"type": ["html"], "prompts": ["P"], "answers": ["a"], "refrence": []})")
                                  << QStringList{"a"};
    // The first entry of the type list decides. Here it is "typed", so the reference code is
    // passed over even though "html" follows.
    QTest::newRow("a reference of another kind is not its answer")
        << QByteArray(R"({"type": ["typed", "html"], "prompts": ["P"], "answers": ["a"], "refrence": ["r"]})")
        << QStringList{"a"};
}

void TestWebBuilder::codeQuestionAnswersWithItsReferenceCode()
{
    QFETCH(QByteArray, question);
    QFETCH(QStringList, answers);
    // The question is wrapped in the smallest quiz the loader takes, so the rows above have to
    // hold just the part that differs.
    const auto result = WebImport::loadQuizFile("{\"questions\": {\"q\": " + question + "}}", QStringLiteral("Code.lumoretn"));
    QVERIFY_OK(result);
    QCOMPARE(result->questions.size(), 1);
    QCOMPARE(result->questions[0].answers, answers);
}

// A file of the classic maker (true/false, algebra, math) reads as the library reads it: every question
// has its answer, the expression stays with its prompt, and the title is the file's.
void TestWebBuilder::classicMakerFile()
{
    QTemporaryDir dir;
    const QString path = ClassicQuizFixture::write(dir.path(), QStringLiteral("Unit 7"));
    // Makes sure the fixture was written, so that a failure there isn't taken for a fault in the
    // reader.
    QVERIFY(QFileInfo(path).isFile());
    const auto result = WebImport::importFile(path);
    QVERIFY_OK(result);
    QCOMPARE(result->title, QStringLiteral("Unit 7"));
    QCOMPARE(result->questions.size(), 3);
    const WebBuilderQuestion &divide = result->questions[0];
    QCOMPARE(divide.prompt, QStringLiteral("Divide 12 / 4"));
    QCOMPARE(divide.answers, QStringList{"3"});
    QVERIFY(!divide.isChoice());
    QCOMPARE(result->questions[1].prompt, QStringLiteral("Solve for x 2x = 10"));
    QCOMPARE(result->questions[1].answers, QStringList{"5"});
    const WebBuilderQuestion &sky = result->questions[2];
    QCOMPARE(sky.prompt, QStringLiteral("The sky is blue"));
    QCOMPARE(sky.answers, QStringList{"True"});
    // A true/false question becomes a choice: the side that isn't right is added as the wrong
    // option.
    QCOMPARE(sky.wrong, QStringList{"False"});
    QVERIFY(result->notes.isEmpty());
}

void TestWebBuilder::jsonThatIsNoQuizIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("top-level array") << QByteArray("[{\"question\": 1}]");
    // "questions" has to be an object with one entry per key. An array is refused even when its
    // entries look like questions.
    QTest::newRow("questions array") << QByteArray("{\"questions\": [{\"prompts\": [\"a,b\"]}]}");
    QTest::newRow("no question objects") << QByteArray("{\"questions\": {\"a\": 1}}");
    QTest::newRow("question without a type, which the library refuses too")
        << QByteArray("{\"questions\": {\"a\": {\"prompts\": [\"Q?\"], \"answers\": [\"A\"]}}}");
    // The length is given because the first byte is zero, and without it the array would end there
    // and be empty.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3);
}

void TestWebBuilder::jsonThatIsNoQuizIsRefused()
{
    QFETCH(QByteArray, bytes);
    const auto result = WebImport::loadQuizFile(bytes, QStringLiteral("x.json"));
    QVERIFY(!result.ok());
    // JSON gets the library's reason; bytes that are no text say so.
    const bool json = bytes.startsWith('{') || bytes.startsWith('[');
    QVERIFY2(json ? result.error().startsWith(QStringLiteral("This quiz file is damaged"))
                  : result.error() == WebImport::notQuizMessage(),
             qPrintable(result.error()));
}

// A "Correct" cell that names one option many times gives it once: the page stays about the size of the
// file instead of growing with the product of the two.
void TestWebBuilder::repeatedCorrectNumbersKeepThePageSmall()
{
    QByteArray csv = "Question,Answer 1,Answer 2,Correct\n";
    for (int row = 0; row < 4; ++row)
        csv += "Q" + QByteArray::number(row) + "," + QByteArray(5000, 'x') + ",y,\"" + QByteArray(5000, '1').replace("1", "1,") + "\"\n";
    const auto result = WebImport::loadQuizFile(csv, QStringLiteral("Big.csv"));
    QVERIFY(result.ok());
    QCOMPARE(result->questions.size(), 4);
    QCOMPARE(result->questions[0].answers, QStringList{QString(5000, u'x')});
    WebBuilderOptions options;
    const qsizetype emptyPage = WebPage::buildHTML(QStringLiteral("Big"), {}, options).size();
    // The page without questions is measured first, so the limit concerns the quiz data alone:
    // four rows of about 15 KB allow roughly 120 KB more. The factor of two leaves room for field
    // names and for the text being written in more than one field.
    QVERIFY(WebPage::buildHTML(result->title, result->questions, options).size() < emptyPage + 2 * csv.size());
}

// Text beyond the limit is refused, the limit named, before it is parsed.
void TestWebBuilder::oversizedTextIsRefused()
{
    QTemporaryDir dir;
    QByteArray text;
    // One pair of lines is 31 bytes, so the text passes the limit by that much at most. That tests
    // the edge and not just some very large file.
    while (text.size() <= WebImport::MaxTextBytes)
        text += "Q: Capital of France?\nA: Paris\n";
    const QString path = writeFile(dir, QStringLiteral("Huge.txt"), text);
    QVERIFY(!path.isEmpty());
    const auto result = WebImport::importFile(path);
    QVERIFY(!result.ok());
    QCOMPARE(result.error(),
             QStringLiteral("Couldn't read \u201cHuge.txt\u201d: it is larger than the 16 MB a spreadsheet or text file may be."));
    // Just within it, the same lines are a quiz.
    text.truncate(text.lastIndexOf("Q: ", WebImport::MaxTextBytes));
    QVERIFY(WebImport::importFile(writeFile(dir, QStringLiteral("Fits.txt"), text)).ok());
}

// A refused file says why: the limit it met, with its size, or what it lacks to make a question.
void TestWebBuilder::refusedFilesSayWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // zeros follow the bytes up to it (a sparse file); 0: none
    QTest::addColumn<QString>("error");
    const QByteArray row("Capital of France?,Paris\n");
    // Real rows, not zeros, so that the size alone is what's wrong: the 25-byte row is repeated
    // until it fills 30 MB.
    QTest::newRow("30 MB spreadsheet") << "big.csv" << "Question,Answer\n" + row.repeated((30 << 20) / row.size()) << qint64(0)
                                       << "Couldn't read \u201cbig.csv\u201d: it is larger than the 16 MB a spreadsheet or text file may be.";
    // A head that opens like JSON is read as a quiz, which may be larger than text.
    QTest::newRow("300 MB quiz") << "big.lumoretn" << "{\"questions\": {" + QByteArray(70 * 1024, ' ') << (qint64(300) << 20)
                                 << "Couldn't read \u201cbig.lumoretn\u201d: it is larger than the 256 MB a quiz file may be.";
    // No bytes at all and nothing but blank fields get the same message, though the second file
    // isn't empty on disk.
    QTest::newRow("empty") << "empty.csv" << QByteArray() << qint64(0) << "Couldn't read that file: it is empty.";
    QTest::newRow("blank fields") << "blank.csv" << QByteArray(" , \n\n") << qint64(0) << "Couldn't read that file: it is empty.";
    QTest::newRow("question column without questions")
        << "sheet.csv" << QByteArray("Question,Answer\n,Paris\n") << qint64(0)
        << "Couldn't read that file: no row below the header has a question.";
    // Names both ways a text file could have worked, columns or marked lines, because neither was
    // found.
    QTest::newRow("one column") << "notes.txt" << QByteArray("just one line\nand another\n") << qint64(0)
                                << "Couldn't read that file: no row has a question and an answer, and no lines start "
                                   "with \u201cQ:\u201d and \u201cA:\u201d.";
    QTest::newRow("quiz without questions") << "quiz.lumoretn" << QByteArray(R"({"title": "T", "questions": {}})") << qint64(0)
                                            << "Couldn't read that file: it holds no questions.";
    QTest::newRow("choices without a right answer")
        << "quiz.lumoretn"
        << QByteArray(R"({"questions": {"k": {"type": ["2choice"], "prompts": ["D?"], "wronganswers": ["Rome"]}}})")
        << qint64(0) << "Couldn't read that file: none of its choice questions has a right answer.";
}

void TestWebBuilder::refusedFilesSayWhy()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = writeFile(dir, name, bytes);
    QVERIFY(!path.isEmpty());
    if (size > 0) {
        // ReadWrite keeps the bytes already written, whereas WriteOnly alone would empty the file.
        // Growing it with resize fills the rest with zeros.
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::ReadWrite) && sparse.resize(size));
    }
    const auto result = WebImport::importFile(path);
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), error);
}

void TestWebBuilder::zeroFilledFileIsRefusedFromItsStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text"); // what the file starts with; zeros follow
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");
    // Which message is due depends on the size: past the text limit the file is called too large
    // by name, within it the zeros make it no quiz. The rows come in pairs to cover both.
    const QString notQuiz = WebImport::notQuizMessage();
    const auto tooLarge = [](const char *name) {
        return QStringLiteral("Couldn't read \u201c%1\u201d: it is larger than the 16 MB a spreadsheet or text file may be.")
            .arg(QLatin1String(name));
    };
    QTest::newRow("sheet past the text limit") << "Big.csv" << QByteArray("Question,Answer\n") << (qint64(255) << 20)
                                               << tooLarge("Big.csv");
    QTest::newRow("quiz past the text limit") << "Big.lumoretn" << QByteArray() << (qint64(255) << 20)
                                              << tooLarge("Big.lumoretn");
    QTest::newRow("sheet within it") << "Small.csv" << QByteArray("Question,Answer\n") << (qint64(15) << 20)
                                     << notQuiz;
    // An opening that looks like JSON doesn't earn the larger quiz limit when zeros follow it at
    // once, so this file gets the text limit's message.
    QTest::newRow("JSON past the text limit") << "Big.lumoretn" << QByteArray("{\"questions\": {\"q") << (qint64(255) << 20)
                                              << tooLarge("Big.lumoretn");
    QTest::newRow("JSON within it") << "Small.json" << QByteArray("[") << (qint64(15) << 20) << notQuiz;
    // Zeros are normal bytes in UTF-16 text, so they can't by themselves mark this file as binary.
    // It must still be refused. The length of 8 is given because the literal has zeros within it.
    QTest::newRow("marked UTF-16 text") << "Wide.txt" << QByteArray("\xFF\xFEQ\0:\0 \0", 8) << (qint64(15) << 20)
                                        << notQuiz;
}

void TestWebBuilder::zeroFilledFileIsRefusedFromItsStart()
{
    // A sparse file takes no disk; it is refused from its first block instead of being read whole.
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(qint64, size);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = writeFile(dir, name, text);
    QFile sparse(path);
    QVERIFY(sparse.open(QIODevice::ReadWrite) && sparse.resize(size));
    sparse.close();
    WebBuilderState state;
    checkModels(state);
    // Starts as NoAnswer, so the check below also fails if the measured function never ran the
    // import.
    Outcome outcome = Outcome::NoAnswer;
    const qint64 growth = TestSupport::peakMemoryGrowth([&] { outcome = importAndWait(state, path); });
    QCOMPARE(outcome, Outcome::Refused);
    QCOMPARE(state.error(), error);
    // A negative growth means there is no measurement, and the check is skipped. The bound of 12
    // MB lies below the smallest file here, 15 MB, so reading any of them whole into memory would
    // go past it.
    if (growth >= 0)
        QVERIFY2(growth < (qint64(12) << 20), qPrintable(QString::number(growth)));
}

void TestWebBuilder::localFilesAreSortedWithCaseMattering()
{
    QTemporaryDir dir;
    // The four names cover a capital against a small first letter, a suffix in capitals and a file
    // of another kind.
    for (const char *name : {"b.lumoretn", "A.lumoretn", "Quiz.LUMORETN", "other.csv"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList names;
    for (const QString &path : WebImport::loadLocalFiles(dir.path()))
        names.append(QFileInfo(path).fileName());
    // Sorted by character code, so capitals come before small letters: A, Q, b. The suffix is
    // matched in either case, and the empty files are listed too, so listing doesn't require a
    // readable quiz.
    QCOMPARE(names, (QStringList{"A.lumoretn", "Quiz.LUMORETN", "b.lumoretn"}));
    // A folder that doesn't exist gives an empty list, not an error.
    QVERIFY(WebImport::loadLocalFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

// The window hands over the folder the user chose: the list shows its quizzes at once.
void TestWebBuilder::localListFollowsTheChosenFolder()
{
    QTemporaryDir first, chosen;
    for (const QString &path : {first.filePath(QStringLiteral("Old.lumoretn")), chosen.filePath(QStringLiteral("New.lumoretn"))}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto listed = [](const WebBuilderState &state) {
        QStringList names;
        // A choice carries the file's full path as its value, and the test folders have random
        // names, so just the file name is compared.
        for (const auto &choice : state.localFiles()->choices())
            names.append(QFileInfo(choice.value.toString()).fileName());
        return names;
    };
    WebBuilderState state;
    checkModels(state);
    QSignalSpy moved(&state, &WebBuilderState::localFolderChanged);
    state.setLocalFolder(first.path());
    QCOMPARE(listed(state), QStringList{QStringLiteral("Old.lumoretn")});
    state.setLocalFolder(chosen.path());
    // The new folder replaces the old one's files and doesn't add to them. The list is checked
    // without waiting, so it must be up to date when setLocalFolder returns.
    QCOMPARE(listed(state), QStringList{QStringLiteral("New.lumoretn")});
    // The file picker is to open in the same folder, given as a URL and not as a plain path.
    QCOMPARE(state.pickerFolder(), QUrl::fromLocalFile(chosen.path()));
    QCOMPARE(moved.count(), 2);
}

void TestWebBuilder::exportFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << "Unit 3/4" << "Unit 3-4.html";
    QTest::newRow("empty") << "" << "quiz.html";
    QTest::newRow("question mark kept") << "What?" << "What?.html";
    QTest::newRow("backslash") << "Unit 3\\4" << "Unit 3-4.html";
    // Both kinds of slash become hyphens, so the dots that remain can't lead out of the export
    // folder and the result is a single file name.
    QTest::newRow("climbing") << "..\\../x" << "..-..-x.html";
    QTest::newRow("control characters") << "a\nb\tc" << "a-b-c.html";
    QTest::newRow("dot") << "." << "..html";
    QTest::newRow("blank kept") << "  " << "  .html";
    // A name holds 255 bytes: the title is cut between whole characters, ".html" kept.
    QTest::newRow("250 bytes fit") << QString(250, u'a') << QString(250, u'a') + ".html";
    // An é takes two bytes in UTF-8. Of the 255 bytes, ".html" takes 5, which leaves 250, or 125
    // letters out of 300.
    QTest::newRow("long") << QString(300, QChar(0xE9)) << QString(125, QChar(0xE9)) + ".html";
    // 249 letters and the two bytes of é make 251, one too many. Cutting at byte 250 would leave
    // half of it, so the é goes entirely.
    QTest::newRow("no half letter") << QString(249, u'a') + QChar(0xE9) << QString(249, u'a') + ".html";
    // Two emoji of 4 bytes and the 3-byte joiner between them make 11, and 240 + 11 = 251 is over
    // 250. They show as one character, so all three go, although the first emoji alone would have
    // fitted.
    QTest::newRow("no half emoji") << QString(240, u'a') + QStringLiteral("\U0001F469\u200D\U0001F467")
                                   << QString(240, u'a') + ".html";
}

// The name, and an export of a quiz with that title writing the file under it.
void TestWebBuilder::exportFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(WebPage::exportFileName(title), name);
    // The limit is on bytes, not characters, so the length is taken from the UTF-8 form.
    QVERIFY(name.toUtf8().size() <= 255);
    if (title.isEmpty())
        return;

    QTemporaryDir dir;
    // The title goes in through a quiz file because the state takes it from an import. Titles with
    // line breaks or slashes are written by the JSON serialiser, which escapes them properly.
    const QJsonObject quiz{{"title", QJsonArray{title}},
                           {"questions", QJsonObject{{"k", QJsonObject{{"type", QJsonArray{"typed"}}, {"prompts", QJsonArray{"Q?"}},
                                                                       {"answers", QJsonArray{"A"}}}}}}};
    QFile file(dir.filePath(QStringLiteral("in.lumoretn")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(quiz).toJson());
    // The bytes may still be in the file's buffer until it is closed, and the import opens the
    // file by its path.
    file.close();
    WebBuilderState state;
    checkModels(state);
    state.setExportFolder(dir.path());
    QCOMPARE(importAndWait(state, file.fileName()), Outcome::Loaded);
    // The state keeps the title as the teacher wrote it. Only the file's name is altered.
    QCOMPARE(state.title(), title);
    QVERIFY(state.exportHTML());
    QCOMPARE(state.toast(), QString());
    QCOMPARE(state.shareFile(), dir.filePath(name));
    // The operating system has to accept the name as well, which matters most for the rows near
    // 255 bytes.
    QVERIFY(QFileInfo(state.shareFile()).isFile());
}

void TestWebBuilder::stateImportsAndExports()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("Unit 3.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Question,Answer 1,Answer 2,Correct\nCapital?,Paris,Rome,1\n");
    file.close();

    WebBuilderState state;
    checkModels(state);
    state.setExportFolder(dir.path());
    QVERIFY(!state.loaded());
    QVERIFY(state.pageHtml().isEmpty());
    // Hands over a URL, as a file dialog does, while other tests pass a plain path. The state
    // takes both.
    QCOMPARE(importAndWait(state, QUrl::fromLocalFile(csv)), Outcome::Loaded);
    QCOMPARE(state.loadedText(), QStringLiteral("Unit 3 \u00B7 1 question"));
    QVERIFY(state.pageHtml().contains(QStringLiteral("Capital?")));

    // Option changes rebuild the page after a short delay, not on every keystroke.
    QSignalSpy rebuilt(&state, &WebBuilderState::pageHtmlChanged);
    state.opts()->setFooter(QStringLiteral("a"));
    state.opts()->setFooter(QStringLiteral("ab"));
    // Both edits have been made and no event has been handled yet, so nothing may be rebuilt so
    // far. The two then end in a single rebuild, which has the later footer.
    QCOMPARE(rebuilt.count(), 0);
    QTRY_COMPARE(rebuilt.count(), 1);
    QVERIFY(state.pageHtml().contains(QStringLiteral("\"ab\"")));

    QSignalSpy exported(&state, &WebBuilderState::exported);
    QVERIFY(state.exportHTML());
    QVERIFY(state.exportHTML()); // replaces the earlier file
    QCOMPARE(exported.count(), 2);
    QCOMPARE(state.shareFile(), dir.filePath(QStringLiteral("Unit 3.html")));
    QFile page(state.shareFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The exported file is the previewed page encoded as UTF-8, with nothing added or left out.
    QCOMPARE(QString::fromUtf8(page.readAll()), state.pageHtml());
}

void TestWebBuilder::failedImportKeepsTheQuiz()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    QFile file(good);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Q: One?\nA: 1\n");
    file.close();
    WebBuilderState state;
    checkModels(state);
    // Even a missing file is refused by signal and not at once, since importAndWait requires the
    // state to be importing first.
    QCOMPARE(importAndWait(state, dir.filePath(QStringLiteral("missing.csv"))), Outcome::Refused);
    QCOMPARE(state.error(), QStringLiteral("Could not read \u201cmissing.csv\u201d: No such file or directory."));
    QCOMPARE(importAndWait(state, good), Outcome::Loaded);
    // A successful import clears the message the failed one left.
    QCOMPARE(state.error(), QString());
    // A folder is refused, and the quiz loaded before must remain complete, with its count and its
    // title.
    QCOMPARE(importAndWait(state, QUrl::fromLocalFile(dir.path())), Outcome::Refused);
    QCOMPARE(state.questionCount(), 1);
    QCOMPARE(state.title(), QStringLiteral("good"));

    // Of two imports started one after the other, the later one's outcome is the one kept.
    const QString other = writeFile(dir, QStringLiteral("other.txt"), "Q: Two?\nA: 2\nQ: Three?\nA: 3\n");
    // No event is handled between the two starts, so the second comes while the first is still
    // pending.
    state.importFile(dir.filePath(QStringLiteral("missing.csv")));
    // The spy in here starts after the first import and takes the first signal it sees. If the
    // replaced import still announced its failure, that would be counted and this would be
    // Refused.
    QCOMPARE(importAndWait(state, other), Outcome::Loaded);
    QCOMPARE(state.title(), QStringLiteral("other"));
    QCOMPARE(state.error(), QString());
}

void TestWebBuilder::failedExportShowsToast()
{
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("x.txt"));
    QFile file(txt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Q: One?\nA: 1\n");
    file.close();
    WebBuilderState state;
    checkModels(state);
    QCOMPARE(importAndWait(state, txt), Outcome::Loaded);
    // The export doesn't create missing folders, so writing to this path has to fail.
    state.setExportFolder(dir.filePath(QStringLiteral("no/such/folder")));
    QSignalSpy exported(&state, &WebBuilderState::exported);
    QVERIFY(!state.exportHTML());
    QCOMPARE(state.toast(), QStringLiteral("Export failed"));
    // After a failure nothing is announced and there is no file to share, so the screen can't
    // offer one that wasn't written.
    QCOMPARE(exported.count(), 0);
    QCOMPARE(state.shareFile(), QString());
    // The toast goes away by itself. The test waits up to four seconds for that, handling events
    // meanwhile so that a timer can fire.
    QTRY_COMPARE_WITH_TIMEOUT(state.toast(), QString(), 4000);
}

void TestWebBuilder::choicesFollowTheOptions()
{
    WebBuilderState state;
    checkModels(state);
    // Collects the labels of all selected rows, so the comparisons below also fail when a second
    // row is selected by mistake.
    const auto selected = [](WebBuilderChoiceModel *model) {
        QStringList labels;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->isSelected(row))
                labels.append(model->labelAt(row));
        return labels;
    };
    QCOMPARE(selected(state.choices()->presets()), QStringList{"Midnight"});
    QCOMPARE(selected(state.choices()->swatches()), QStringList{WebPage::hexString(WebBuilderOptions::swatches().first())});
    QCOMPARE(selected(state.choices()->fonts()), QStringList{"Aa System"});
    QCOMPARE(selected(state.choices()->playOptions()), (QStringList{"Shuffle", "Explanations", "Progress bar"}));
    QCOMPARE(selected(state.choices()->timers()), QStringList{"Off"});
    // The label is made from the value: the fifth row is 60 seconds and reads "60s", while the row
    // for no timer reads "Off".
    QCOMPARE(state.choices()->timers()->labelAt(4), QStringLiteral("60s"));
    state.opts()->applyTheme(QStringLiteral("Forest"));
    // A background changed by hand doesn't unselect the preset: Forest stays marked, because the
    // theme's name decides and not its colours.
    state.opts()->setBackground(Qt::black);
    state.opts()->setTimerSeconds(15);
    state.opts()->setCornerRadius(16.5);
    QCOMPARE(selected(state.choices()->presets()), QStringList{"Forest"});
    QCOMPARE(selected(state.choices()->swatches()), QStringList{WebPage::hexString(WebBuilderOptions::standardColor("green"))});
    // 15 seconds and a radius of 16.5 are valid options that no button offers, so nothing is
    // selected. The nearest value must not be marked in their place.
    QVERIFY(selected(state.choices()->timers()).isEmpty());
    QVERIFY(selected(state.choices()->corners()).isEmpty());
    // Same 8-bit colour at another opacity still rings the swatch.
    QColor teal = WebBuilderOptions::standardColor(QStringLiteral("teal"));
    // The swatches are matched by their hex text, which has no opacity.
    teal.setAlphaF(0.3f);
    state.opts()->setAccent(teal);
    QCOMPARE(selected(state.choices()->swatches()), QStringList{WebPage::hexString(teal)});
}

// A quiz the maker put in order makes a page in that order; one without keeps the prompt order.
void TestWebBuilder::quizKeepsTheTeachersOrder()
{
    LumoretData data;
    // Neither in alphabetical order nor in its reverse, so sorting by prompt or by key can't
    // produce the expected list by chance.
    const QStringList prompts{"Zebra?", "Apple?", "Mango?"};
    for (int i = 0; i < prompts.size(); ++i) {
        Question q;
        q.type = QStringList{"typed"};
        q.prompts = QStringList{prompts.at(i)};
        q.answers = QStringList{"x"};
        q.order = i;
        data.questions.insert(QStringLiteral("k") + prompts.at(i), q);
    }
    const auto ordered = WebImport::fromQuiz(data, QStringLiteral("T"), QString());
    QVERIFY(ordered.ok());
    QStringList got;
    for (const WebBuilderQuestion &q : ordered->questions)
        got << q.prompt;
    QCOMPARE(got, prompts);
    // The order is optional. Once it is removed from every question, sorting by prompt applies and
    // "Apple?" comes first.
    for (Question &q : data.questions)
        q.order.reset();
    const auto unordered = WebImport::fromQuiz(data, QStringLiteral("T"), QString());
    QVERIFY(unordered.ok());
    QCOMPARE(unordered->questions.first().prompt, QStringLiteral("Apple?"));
}

// Runs the tests with a core application and no window system. The application object is needed
// all the same, because the waits for signals and timers run an event loop.
QTEST_GUILESS_MAIN(TestWebBuilder)
// What is no file, or too large, gets the sentence the library's reader gives a quiz file of that kind; text
// names the limit it met.
void TestWebBuilder::filesThatAreNoFilesSayWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    const QString notRegular = QStringLiteral("Could not read \u201c%1\u201d: not a regular file.");
    const QString tooLarge = QStringLiteral("This file is too large to import.");
    QTest::newRow("a folder") << "Notes" << "folder" << notRegular.arg("Notes");
    QTest::newRow("a folder named as a package") << "deck.apkg" << "folder" << notRegular.arg("deck.apkg");
    // Opening a FIFO for reading normally blocks until something writes to it, and nothing does
    // here. The kind of file therefore has to be known before it is opened, or the test would
    // hang.
    QTest::newRow("a FIFO package") << "deck.apkg" << "fifo" << notRegular.arg("deck.apkg");
    QTest::newRow("a FIFO spreadsheet") << "sheet.csv" << "fifo" << notRegular.arg("sheet.csv");
    // The link points to itself, so the system gives up following it, and the message passes on
    // the system's own reason.
    QTest::newRow("a link loop") << "quiz.json" << "loop"
                                 << "Could not read \u201cquiz.json\u201d: Too many levels of symbolic links.";
    // Packages and zipped bundles get the general sentence, while text gets the one with the
    // file's name and the 16 MB limit.
    QTest::newRow("10 GB package") << "deck.apkg" << "huge" << tooLarge;
    QTest::newRow("10 GB zipped bundle") << "quiz.lumbun" << "huge" << tooLarge;
    QTest::newRow("10 GB text") << "quiz.txt" << "huge"
                                << "Couldn't read \u201cquiz.txt\u201d: it is larger than the 16 MB a spreadsheet or text file may be.";
}

void TestWebBuilder::filesThatAreNoFilesSayWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"loop") {
        // The target doesn't need to exist when a symbolic link is made, so the path can be given
        // as its own target.
        QVERIFY(QFile::link(path, path));
    } else {
        QFile sparse(path); // no disk taken
        // The LL is needed because 10 shifted by 30 is far beyond a 32-bit int. The file has its
        // full size on record without any data being written.
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(10LL << 30));
    }
    // Called directly and not through the state, so the result holds the reader's own message.
    const auto result = WebImport::importFile(path);
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), error);
}

#include "tst_webbuilder.moc"
