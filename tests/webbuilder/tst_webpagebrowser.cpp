/*
 * Writes a set of small quiz pages into one temporary folder, then runs a Python script that plays
 * them in a browser and reports through its exit code. Pages come from two sources, questions
 * built in code and quiz JSON put through the importer, and both end in the same helper that
 * renders HTML to a file. Each block sets up its own options, so settings do not leak from one
 * block to the next. The pages have to be on disk before the script starts, and its exit code
 * decides between pass, skip and fail.
 */
#include "TestSupport.h"
#include "WebBuilderOptions.h"
#include "WebImport.h"
#include "WebPage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Generated pages played in a real browser (headless Chromium driven by page_check.py): what a player sees
// and how answering scores, never the page's bytes.
class TestWebPageBrowser : public QObject
{
    Q_OBJECT

private slots:
    void pagesPlayInChromium();
};

namespace {

// Starts as a typed question; callers that need another kind change type and fill in wrong,
// explanation, start or end on the returned copy.
WebBuilderQuestion typed(const QString &prompt, const QStringList &answers)
{
    WebBuilderQuestion q;
    q.type = QStringLiteral("typed");
    q.prompt = prompt;
    q.answers = answers;
    return q;
}

// The name becomes the file name, "timer" giving timer.html. The script is handed only the folder,
// so a page renamed here has to be renamed there too.
void write(const QTemporaryDir &dir, const QString &name, const QString &title, const QList<WebBuilderQuestion> &questions,
           const WebBuilderOptions &options)
{
    // The file is closed when this local goes out of scope, so the page is fully flushed before
    // anything reads it.
    QFile file(dir.filePath(name + QStringLiteral(".html")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(WebPage::buildHTML(title, questions, options).toUtf8());
}

} // namespace

void TestWebPageBrowser::pagesPlayInChromium()
{
    // The folder is deleted when this object is destroyed, so it has to outlive the script run at
    // the end. An early return from a failed check cleans it up as well.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<WebBuilderQuestion> three{typed(QStringLiteral("1?"), {QStringLiteral("one")}),
                                  typed(QStringLiteral("2?"), {QStringLiteral("two")}),
                                  typed(QStringLiteral("3?"), {QStringLiteral("three")})};
    {
        WebBuilderOptions options;
        options.setShuffleQuestions(false);
        write(dir, QStringLiteral("defaults"), QStringLiteral("A & B < C"), three, options);
        // The title is escaped in the file itself, so it cannot open markup.
        QFile file(dir.filePath(QStringLiteral("defaults.html")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<title>A &amp; B &lt; C</title>"));
    }
    {
        WebBuilderOptions options;
        options.applyTheme(QStringLiteral("Paper"));
        // Set after the theme so that the gradient ends up off whatever the theme chose.
        options.setGradient(false);
        write(dir, QStringLiteral("paper"), QStringLiteral("Paper"), three, options);
    }
    {
        WebBuilderOptions options;
        options.setShuffleQuestions(false);
        write(dir, QStringLiteral("progress"), QStringLiteral("P"),
              three + QList<WebBuilderQuestion>{typed(QStringLiteral("4?"), {QStringLiteral("four")})}, options);
    }
    const QList<WebBuilderQuestion> paris{typed(QStringLiteral("Capital of France?"), {QStringLiteral("Paris")})};
    {
        WebBuilderOptions options;
        write(dir, QStringLiteral("caseInsensitive"), QStringLiteral("C"), paris, options);
        // The same options object is used again, so the two pages differ in this setting alone.
        options.setCaseSensitive(true);
        write(dir, QStringLiteral("caseSensitive"), QStringLiteral("C"), paris, options);
    }
    {
        // The two right answers differ only in case, next to a single wrong option.
        WebBuilderQuestion choice = typed(QStringLiteral("Capital?"), {QStringLiteral("Paris"), QStringLiteral("paris")});
        choice.type = QStringLiteral("2choice");
        choice.wrong = {QStringLiteral("Rome")};
        write(dir, QStringLiteral("choice"), QStringLiteral("C"), {choice}, WebBuilderOptions());
    }
    {
        WebBuilderOptions options;
        // Quotes, a real line break, a backslash and a closing script tag: text that would end a
        // string or the script element early if it were pasted in raw.
        options.setFooter(QStringLiteral("Mr O'Neil's \"class\"\nline two \\ __DATA__ </script>"));
        options.setEmoji(QStringLiteral("\"\U0001F30D\" __TITLE__"));
        // U+2028 counts as a line break in older JavaScript string literals, and "<!--" changes
        // how an HTML parser reads the rest of a script.
        write(dir, QStringLiteral("hostile"), QStringLiteral("H"),
              {typed(QStringLiteral("</script><b>x</b>\u2028<!--"), {QStringLiteral("x")})}, options);
    }
    {
        WebBuilderOptions options;
        options.setTimerSeconds(10);
        write(dir, QStringLiteral("timer"), QStringLiteral("T"), paris, options);
    }
    {
        // One second per question, answers shown up front, on a choice question.
        WebBuilderQuestion choice = typed(QStringLiteral("Capital?"), {QStringLiteral("Paris")});
        choice.wrong = {QStringLiteral("Rome")};
        WebBuilderOptions options;
        options.setTimerSeconds(1);
        options.setTeacherMode(true);
        write(dir, QStringLiteral("timeout"), QStringLiteral("T"), {choice}, options);
    }
    {
        WebBuilderQuestion explain = typed(QStringLiteral("Meaning of life?"), {QStringLiteral("42")});
        explain.type = QStringLiteral("explain");
        explain.explanation = QStringLiteral("Because.");
        write(dir, QStringLiteral("reveal"), QStringLiteral("R"), {explain}, WebBuilderOptions());
        // 23 of 40 is 57.5%, which a fraction taken through a double puts below the half.
        write(dir, QStringLiteral("percent"), QStringLiteral("P"), QList<WebBuilderQuestion>(40, explain), WebBuilderOptions());
    }
    {
        WebBuilderQuestion blank = typed(QStringLiteral("The capital of France is ___ today."), {QStringLiteral("Paris")});
        blank.type = QStringLiteral("blank");
        // The prompt's text on either side of the gap, without the spaces that touch it.
        blank.start = QStringLiteral("The capital of France is");
        blank.end = QStringLiteral("today.");
        write(dir, QStringLiteral("blank"), QStringLiteral("B"), {blank}, WebBuilderOptions());
    }
    {
        // A quiz file's code question: "Reveal answer" shows its reference code as text.
        const auto imported = WebImport::loadQuizFile(
            R"({"title": "Web", "questions": {"q": {"type": ["html"], "prompts": ["Make a heading"],
                "refrence": ["<h1>Hello</h1>"]}}})",
            QStringLiteral("Web.lumoretn"));
        // A failed check returns from the test, so imported is dereferenced below only when
        // loading succeeded.
        QVERIFY(imported.ok());
        write(dir, QStringLiteral("code"), imported->title, imported->questions, WebBuilderOptions());
    }

    {
        // A quiz file's choice with two right options of four: the player offers all four, so must the page.
        const auto imported = WebImport::loadQuizFile(
            R"({"title": "Evens", "questions": {"q": {"type": ["2choice"], "prompts": ["Pick the even numbers"],
                "checkanswers": ["2, 4"], "wronganswers": ["3, 5"]}}})",
            QStringLiteral("Evens.lumoretn"));
        // Each JSON string packs two options: "2, 4" gives the right ones and "3, 5" the wrong
        // ones.
        QVERIFY(imported.ok());
        WebBuilderOptions options;
        options.setTeacherMode(true);
        write(dir, QStringLiteral("evens"), imported->title, imported->questions, options);
    }
    {
        // The file keeps a comma inside an option as a look-alike; the page shows the comma.
        const auto imported = WebImport::loadQuizFile(
            "{\"title\": \"Commas\", \"questions\": {\"q\": {\"type\": [\"2choice\"], \"prompts\": [\"Capital?\"],"
            "\"checkanswers\": [\"Washington\u201a D.C.\"], \"wronganswers\": [\"Boston\u201a MA, Denver\"], \"order\": 0},"
            "\"r\": {\"type\": [\"2choice\"], \"prompts\": [\"Both right?\"], \"checkanswers\": [\"1\", \"2\"], \"order\": 1}}}",
            QStringLiteral("Commas.lumoretn"));
        QVERIFY(imported.ok());
        WebBuilderOptions options;
        options.setShuffleQuestions(false); // the page is checked question by question
        write(dir, QStringLiteral("commas"), imported->title, imported->questions, options);
    }
    {
        // Revealed answers of two lines; the explanation of two lines too.
        const auto imported = WebImport::loadQuizFile(
            R"({"title": "Lines", "questions": {"q": {"type": ["html"], "prompts": ["Heading and text"],
                "refrence": ["<h1>Hi</h1>\n<p>There</p>"]}}})",
            QStringLiteral("Lines.lumoretn"));
        // In the raw string \n stays as two characters, and the JSON parser turns it into the line
        // break.
        QVERIFY(imported.ok());
        write(dir, QStringLiteral("codeLines"), imported->title, imported->questions, WebBuilderOptions());
        WebBuilderQuestion explain = typed(QStringLiteral("Why?"), {QStringLiteral("First line\nSecond line")});
        explain.type = QStringLiteral("explain");
        explain.explanation = QStringLiteral("One.\nTwo.");
        write(dir, QStringLiteral("explainLines"), QStringLiteral("E"), {explain}, WebBuilderOptions());
    }
    {
        // A line break inside a prompt and inside an option.
        WebBuilderQuestion choice = typed(QStringLiteral("Which ocean\nborders Asia?"), {QStringLiteral("Pacific\nOcean")});
        choice.type = QStringLiteral("2choice");
        choice.wrong = {QStringLiteral("Arctic")};
        write(dir, QStringLiteral("breaks"), QStringLiteral("B"), {choice}, WebBuilderOptions());
    }

    // An unset variable yields an empty string, which would leave a path starting at /tests.
    const QString script = qEnvironmentVariable("LUMORET_SOURCE_DIR") + QStringLiteral("/tests/webbuilder/page_check.py");
    const auto result = TestSupport::run(TestSupport::python3(), {script, dir.path()}, {}, 240000);
    // 77 is the script's signal to skip, with its output as the reason. It is tested before the
    // general non-zero case, which would otherwise report it as a failure.
    if (result.exitCode == 77)
        QSKIP(result.out.trimmed().constData());
    // Printed before the comparison, because a failing QCOMPARE returns at once. Only the last
    // 3000 bytes of the error output are kept, where a Python traceback names its error.
    if (result.exitCode != 0)
        qWarning().noquote() << result.out << result.err.right(3000);
    QCOMPARE(result.exitCode, 0);
}

// The guiless main needs no display, since the browser runs in a separate process.
QTEST_GUILESS_MAIN(TestWebPageBrowser)
#include "tst_webpagebrowser.moc"
