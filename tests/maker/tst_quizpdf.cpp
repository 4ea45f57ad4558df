#include "MakerQuizFile.h"
#include "QuizPdf.h"
#include "TestSupport.h"
#include "WorkFolder.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

DraftQuestion draft(DraftQuestionType type, const QString &prompt)
{
    DraftQuestion d = DraftQuestion::create();
    d.type = type;
    d.prompt = prompt;
    return d;
}

// One question of each kind, as a teacher would write it.
QList<DraftQuestion> volcanoQuiz()
{
    DraftQuestion typed = draft(DraftQuestionType::typed, QStringLiteral("  What erupts?\n"));
    typed.typedAnswer = QStringLiteral("Magma");
    DraftQuestion choice = draft(DraftQuestionType::twoChoice, QStringLiteral("Which is a volcano?"));
    choice.correctAnswer = QStringLiteral("Etna");
    choice.wrongAnswers = QStringLiteral("Alps, Sahara, Nile");
    choice.shuffleSeed = 42;
    DraftQuestion explain = draft(DraftQuestionType::explain, QStringLiteral("Why do volcanoes erupt?"));
    explain.explanationAnswer = QStringLiteral("Pressure from gas and magma.");
    DraftQuestion blank = draft(DraftQuestionType::blank, QString());
    blank.blankStart = QStringLiteral("Molten rock above ground is");
    blank.blankAnswer = QStringLiteral("lava");
    DraftQuestion html = draft(DraftQuestionType::html, QStringLiteral("Write a heading that says Hot"));
    html.htmlReference = QStringLiteral("<h1>Hot</h1>");
    return {typed, choice, explain, blank, html};
}

TestSupport::ProcessResult tool(const QString &name, const QStringList &args)
{
    return TestSupport::run(QStringLiteral("/usr/bin/") + name, args);
}

QString pdfText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    const auto r = tool(QStringLiteral("pdftotext"), args);
    return r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

struct PdfInfo
{
    int pages = -1;
    QString pageSize;
};

PdfInfo pdfInfo(const QString &path)
{
    const auto r = tool(QStringLiteral("pdfinfo"), {path});
    PdfInfo info;
    if (r.exitCode != 0)
        return info;
    for (const QString &line : QString::fromUtf8(r.out).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            info.pages = line.mid(6).trimmed().toInt();
        else if (line.startsWith(QStringLiteral("Page size:")))
            info.pageSize = line.mid(10).trimmed();
    }
    return info;
}

QString writePdf(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    return TestSupport::writeFile(path, data) ? path : QString();
}

} // namespace

class TestQuizPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/pdftotext")))
            QSKIP("poppler-utils is not installed (scripts/install-deps)");
    }

    void optionLetters_data()
    {
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<QString>("letters");
        QTest::newRow("first") << qsizetype(0) << "A";
        QTest::newRow("26th") << qsizetype(25) << "Z";
        QTest::newRow("27th") << qsizetype(26) << "AA";
        QTest::newRow("28th") << qsizetype(27) << "AB";
        QTest::newRow("52nd") << qsizetype(51) << "AZ";
        QTest::newRow("53rd") << qsizetype(52) << "BA";
        QTest::newRow("702nd") << qsizetype(701) << "ZZ";
        QTest::newRow("703rd") << qsizetype(702) << "AAA";
    }

    void optionLetters()
    {
        QFETCH(qsizetype, index);
        QFETCH(QString, letters);
        QCOMPARE(QuizPdf::optionLetter(index), letters);
    }

    void quizSheetAndKeyText()
    {
        const QStringList texts = QuizPdf::sectionTexts(QStringLiteral("Volcanoes"), volcanoQuiz(),
                                                        PDFExportKind::quizAndAnswerKey);
        QCOMPARE(texts.size(), 2);
        // Seed 42 puts the four options in the order of the reference vector: third is the correct one.
        QCOMPARE(texts[0],
                 QStringLiteral("Volcanoes\n\n"
                                "Name: ______________________    Date: ______________\n\n"
                                "1. What erupts?\nAnswer: ______________________________\n\n"
                                "2. Which is a volcano?\n      A) Sahara\n      B) Alps\n      C) Etna\n      D) Nile\n\n"
                                "3. Why do volcanoes erupt?\nAnswer:\n\n\n\n\n\n"
                                "4. Molten rock above ground is ______________ \n\n"
                                "5. Write a heading that says Hot\nWrite your code below:\n\n\n\n\n\n\n\n\n"));
        QCOMPARE(texts[1],
                 QStringLiteral("Volcanoes - Answer Key\n\n"
                                "1. Magma\n\n2. C (Etna)\n\n3. Pressure from gas and magma.\n\n4. lava\n\n"
                                "5.\n<h1>Hot</h1>\n\n"));
        QCOMPARE(QuizPdf::sectionTexts(QStringLiteral("V"), volcanoQuiz(), PDFExportKind::quiz).size(), 1);
        QCOMPARE(QuizPdf::sectionTexts(QStringLiteral("V"), volcanoQuiz(), PDFExportKind::answerKey),
                 QStringList{QString(texts[1]).replace(QStringLiteral("Volcanoes"), QStringLiteral("V"))});
    }

    void manyOptionsKeepDistinctLetters()
    {
        DraftQuestion d = draft(DraftQuestionType::twoChoice, QStringLiteral("Pick one"));
        d.correctAnswer = QStringLiteral("o0");
        QStringList wrong;
        for (int i = 1; i < 30; ++i)
            wrong << QStringLiteral("o%1").arg(i);
        d.wrongAnswers = wrong.join(u',');
        const QString sheet = QuizPdf::sectionTexts(QStringLiteral("T"), {d}, PDFExportKind::quiz).first();
        QStringList letters;
        static const QRegularExpression option(QStringLiteral("^      ([A-Z]+)\\) o\\d+$"),
                                            QRegularExpression::MultilineOption);
        for (auto it = option.globalMatch(sheet); it.hasNext();)
            letters << it.next().captured(1);
        QCOMPARE(letters.size(), 30);
        QCOMPARE(letters.mid(24), (QStringList{"Y", "Z", "AA", "AB", "AC", "AD"}));

        // The key names the letter the sheet printed next to the correct option.
        const ShuffledOptions shuffled = d.shuffledOptions();
        const QString key = QuizPdf::sectionTexts(QStringLiteral("T"), {d}, PDFExportKind::answerKey).first();
        const QString letter = QuizPdf::optionLetter(shuffled.correctIndex);
        QVERIFY(key.contains(QStringLiteral("1. ") + letter + QStringLiteral(" (o0)")));
        QVERIFY(sheet.contains(QStringLiteral("      ") + letter + QStringLiteral(") o0\n")));
    }

    void renderedPdfReadsAsAQuizSheet()
    {
        const QString path = writePdf(m_dir, QStringLiteral("volcanoes.pdf"),
                                      QuizPdf::render(QStringLiteral("Unit 3: Volcanoes"), volcanoQuiz(),
                                                      PDFExportKind::quizAndAnswerKey));
        QVERIFY(!path.isEmpty());
        const PdfInfo info = pdfInfo(path);
        QCOMPARE(info.pages, 2); // the key starts on a page of its own
        QCOMPARE(info.pageSize, QStringLiteral("612 x 792 pts (letter)"));

        const QString sheet = pdfText(path, 1);
        QVERIFY2(sheet.contains(QStringLiteral("Unit 3: Volcanoes")), qPrintable(sheet));
        static const QRegularExpression nameLine(QStringLiteral("Name: _{22}\\s+Date: _{14}"));
        QVERIFY2(nameLine.match(sheet).hasMatch(), qPrintable(sheet));
        QVERIFY(sheet.contains(QStringLiteral("1. What erupts?")));
        QVERIFY(QRegularExpression(QStringLiteral("Answer: _{30}")).match(sheet).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("A\\) Sahara\\s*\\n\\s*B\\) Alps\\s*\\n\\s*C\\) Etna\\s*\\n\\s*D\\) Nile"))
                    .match(sheet).hasMatch());
        QVERIFY(sheet.contains(QStringLiteral("4. Molten rock above ground is ______________")));
        QVERIFY(sheet.contains(QStringLiteral("Write your code below:")));
        QVERIFY(!sheet.contains(QStringLiteral("Answer Key")));

        const QString key = pdfText(path, 2);
        QVERIFY2(key.trimmed().startsWith(QStringLiteral("Unit 3: Volcanoes - Answer Key")), qPrintable(key));
        for (const char *line : {"1. Magma", "2. C (Etna)", "3. Pressure from gas and magma.", "4. lava", "<h1>Hot</h1>"})
            QVERIFY2(key.contains(QString::fromUtf8(line)), line);

        // Titles and questions bold, body regular, code monospaced: all fonts embedded.
        const auto fonts = tool(QStringLiteral("pdffonts"), {path});
        QCOMPARE(fonts.exitCode, 0);
        const QString fontList = QString::fromUtf8(fonts.out);
        QVERIFY2(fontList.contains(QStringLiteral("Bold")), qPrintable(fontList));
        QVERIFY2(fontList.contains(QStringLiteral("Mono")), qPrintable(fontList));
        static const QRegularExpression row(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"),
                                            QRegularExpression::MultilineOption);
        int rows = 0;
        for (auto it = row.globalMatch(fontList); it.hasNext(); ++rows)
            QCOMPARE(it.next().captured(1), QStringLiteral("yes")); // embedded
        QVERIFY(rows >= 3);
    }

    // Emoji options print as glyphs a reader can see, on the sheet and in the key. Qt's PDF writer maps only
    // characters of the Basic Multilingual Plane back to text, so the emoji are judged on the rendered page:
    // ink right of each option letter, and between the key's parentheses.
    void emojiOptionsPrintVisibly()
    {
        DraftQuestion d = draft(DraftQuestionType::twoChoice, QStringLiteral("Which one is a fruit?"));
        d.correctAnswer = QStringLiteral("🍎");
        d.wrongAnswers = QStringLiteral("🚗, 🏠, 🐶");
        const QString path = writePdf(m_dir, QStringLiteral("emoji.pdf"),
                                      QuizPdf::render(QStringLiteral("Emoji"), {d}, PDFExportKind::quizAndAnswerKey));
        QVERIFY(!path.isEmpty());
        const QString letter = QuizPdf::optionLetter(d.shuffledOptions().correctIndex);
        QVERIFY(pdfText(path, 2).contains(QStringLiteral("1. ") + letter + QStringLiteral(" (")));

        const QString script = qEnvironmentVariable("LUMORET_SOURCE_DIR") + QStringLiteral("/tests/maker/pdf_ink.py");
        const auto ink = TestSupport::run(TestSupport::python3(), {script, path});
        QVERIFY2(ink.exitCode == 0, ink.err.constData());
        const QStringList regions = QString::fromUtf8(ink.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(regions.size(), 5); // four options and the key's answer
        for (const QString &region : regions)
            QVERIFY2(region.section(u' ', 1, 1).toInt() >= 20, qPrintable(region)); // a glyph, not a blank
    }

    // An emoji that no outline font holds (here one newer than Symbola) prints as a colour picture, and the
    // letters of every script come from an embedded font that has them, not as empty boxes.
    void everyScriptPrints()
    {
        const QStringList words{"Hello", "안녕하세요", "สวัสดี", "नमन", "你好"};
        DraftQuestion d = draft(DraftQuestionType::twoChoice, QStringLiteral("Which one is not a greeting?"));
        d.correctAnswer = QStringLiteral("🧪");
        d.wrongAnswers = words.join(QStringLiteral(", "));
        const QString path = writePdf(m_dir, QStringLiteral("scripts.pdf"),
                                      QuizPdf::render(QStringLiteral("Greetings"), {d}, PDFExportKind::quizAndAnswerKey));
        QVERIFY(!path.isEmpty());

        const QString sheet = pdfText(path, 1);
        for (const QString &word : words)
            QVERIFY2(sheet.contains(word), qPrintable(word + u'\n' + sheet));

        const auto fonts = tool(QStringLiteral("pdffonts"), {path});
        QCOMPARE(fonts.exitCode, 0);
        QStringList embedded;
        for (const QString &line : QString::fromUtf8(fonts.out).split(u'\n').mid(2)) {
            const QStringList columns = line.simplified().split(u' ');
            if (columns.size() < 7)
                continue;
            QVERIFY2(columns.at(columns.size() - 5) == QStringLiteral("yes"), qPrintable(line)); // embedded
            embedded << columns.first().section(u'+', -1);
        }
        // For each script, one of the fonts the PDF carries is one that fontconfig says holds its letter.
        for (const char32_t letter : {U'안', U'ส', U'न', U'你'}) {
            const auto holders = tool(QStringLiteral("fc-list"),
                                      {QStringLiteral(":charset=%1").arg(uint(letter), 0, 16), QStringLiteral("postscriptname")});
            const QStringList names = QString::fromUtf8(holders.out).remove(QStringLiteral(":postscriptname=")).split(u'\n');
            QVERIFY2(std::any_of(embedded.cbegin(), embedded.cend(), [&](const QString &e) { return names.contains(e); }),
                     qPrintable(QString::fromUcs4(&letter, 1) + u' ' + embedded.join(u',')));
        }

        // The emoji's picture, right of its letter on the sheet and between the key's parentheses: inked, in colour.
        const QString script = qEnvironmentVariable("LUMORET_SOURCE_DIR") + QStringLiteral("/tests/maker/pdf_ink.py");
        const auto ink = TestSupport::run(TestSupport::python3(), {script, path});
        QVERIFY2(ink.exitCode == 0, ink.err.constData());
        const QString letter = QuizPdf::optionLetter(d.shuffledOptions().correctIndex);
        QStringList emojiRegions;
        for (const QString &region : QString::fromUtf8(ink.out).split(u'\n', Qt::SkipEmptyParts)) {
            if (region.startsWith(letter + u')') || region.startsWith(QStringLiteral("key ")))
                emojiRegions << region;
        }
        QCOMPARE(emojiRegions.size(), 2);
        for (const QString &region : emojiRegions)
            QVERIFY2(region.section(u' ', 2).toInt() >= 40, qPrintable(region));
    }

    // Questions that fall across page ends each print whole on one page, and no line prints twice (a line cut
    // by a page end would be in the text of both pages).
    void questionsStayWholeAcrossPages()
    {
        QList<DraftQuestion> drafts;
        for (int i = 1; i <= 36; ++i) {
            // Prompts of one to three lines and two to six options, so page ends fall everywhere in a question.
            QString filler;
            for (int w = 0; w < i % 3 * 12; ++w)
                filler += QStringLiteral("rock%1.%2 ").arg(i).arg(w);
            DraftQuestion d = draft(DraftQuestionType::twoChoice, QStringLiteral("Question q%1: %2ends e%1?").arg(i).arg(filler));
            d.correctAnswer = QStringLiteral("q%1-right").arg(i);
            QStringList wrong;
            for (int k = 1; k <= i % 5 + 1; ++k)
                wrong << QStringLiteral("q%1-wrong%2").arg(i).arg(k);
            d.wrongAnswers = wrong.join(QStringLiteral(", "));
            drafts << d;
        }
        const QString path = writePdf(m_dir, QStringLiteral("pageends.pdf"),
                                      QuizPdf::render(QStringLiteral("Rocks"), drafts, PDFExportKind::quiz));
        const int pages = pdfInfo(path).pages;
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QStringList pageTexts;
        for (int p = 1; p <= pages; ++p)
            pageTexts << pdfText(path, p);

        QStringList lines;
        for (const QString &text : std::as_const(pageTexts)) {
            for (const QString &line : text.split(u'\n')) {
                if (!line.simplified().isEmpty())
                    lines << line.simplified();
            }
        }
        const qsizetype printed = lines.size();
        QCOMPARE(lines.removeDuplicates(), 0);
        QVERIFY(printed > 36 * 4);

        for (int i = 1; i <= 36; ++i) {
            QStringList parts{QStringLiteral("Question q%1:").arg(i), QStringLiteral("ends e%1?").arg(i),
                              QStringLiteral("q%1-right").arg(i)};
            for (int k = 1; k <= i % 5 + 1; ++k)
                parts << QStringLiteral("q%1-wrong%2").arg(i).arg(k);
            QStringList onPages;
            for (const QString &part : std::as_const(parts)) {
                for (int p = 0; p < pages; ++p) {
                    if (pageTexts.at(p).contains(part))
                        onPages << QString::number(p + 1);
                }
            }
            QVERIFY2(onPages.size() == parts.size() && onPages.count(onPages.first()) == onPages.size(),
                     qPrintable(QStringLiteral("question %1 on pages %2").arg(i).arg(onPages.join(u','))));
        }
    }

    void emptyQuizAndBlankTitle()
    {
        const QString sheetPath = writePdf(m_dir, QStringLiteral("empty.pdf"),
                                           QuizPdf::render(QStringLiteral("   "), {}, PDFExportKind::quiz));
        QCOMPARE(pdfInfo(sheetPath).pages, 1);
        const QString sheet = pdfText(sheetPath).simplified();
        QCOMPARE(sheet, QStringLiteral("Untitled Quiz Name: ______________________ Date: ______________"));

        const QString keyPath = writePdf(m_dir, QStringLiteral("emptykey.pdf"),
                                         QuizPdf::render(QString(), {}, PDFExportKind::answerKey));
        QCOMPARE(pdfInfo(keyPath).pages, 1);
        QCOMPARE(pdfText(keyPath).simplified(), QStringLiteral("Untitled Quiz - Answer Key"));
    }

    void longQuizRunsOverPagesWithoutLosingText()
    {
        QList<DraftQuestion> drafts;
        for (int i = 1; i <= 40; ++i) {
            DraftQuestion d = draft(DraftQuestionType::explain, QStringLiteral("Question number %1 about rocks").arg(i));
            d.explanationAnswer = QStringLiteral("Answer %1").arg(i);
            drafts << d;
        }
        // One very long prompt with an unbroken word must wrap inside the page, not run off it.
        drafts[3].prompt = QString(300, u'x');
        const QString path = writePdf(m_dir, QStringLiteral("long.pdf"),
                                      QuizPdf::render(QStringLiteral("Rocks"), drafts, PDFExportKind::quizAndAnswerKey));
        const PdfInfo info = pdfInfo(path);
        QVERIFY2(info.pages >= 5, qPrintable(QString::number(info.pages)));
        const QString all = pdfText(path);
        for (int i = 1; i <= 40; ++i) {
            if (i != 4)
                QVERIFY2(all.contains(QStringLiteral("%1. Question number %1 about rocks").arg(i)), qPrintable(QString::number(i)));
            QVERIFY(all.contains(QStringLiteral("%1. Answer %1").arg(i)));
        }
        QCOMPARE(all.count(u'x'), 300);
        // Every page carries text: no page of empty lines at the end of a section.
        for (int p = 1; p <= info.pages; ++p)
            QVERIFY2(!pdfText(path, p).trimmed().isEmpty(), qPrintable(QString::number(p)));
        // The key begins a page of its own.
        bool keyStartsPage = false;
        for (int p = 1; p <= info.pages; ++p)
            keyStartsPage |= pdfText(path, p).trimmed().startsWith(QStringLiteral("Rocks - Answer Key"));
        QVERIFY(keyStartsPage);
    }

    void exportWritesIntoThePrivateFolder()
    {
        const QList<DraftQuestion> quiz = volcanoQuiz();
        const auto first = QuizPdf::exportPDF(QStringLiteral(" Unit 3: Volcanoes "), quiz, PDFExportKind::quizAndAnswerKey);
        QVERIFY2(first.ok(), first.ok() ? "" : qPrintable(first.error()));
        QCOMPARE(QFileInfo(*first).fileName(), QStringLiteral("Unit 3- Volcanoes - Quiz + Answer Key.pdf"));
        QCOMPARE(QFileInfo(*first).absolutePath(), MakerQuizFile::shareFolder());
        QVERIFY(first->startsWith(WorkFolder::root() + u'/'));
        QVERIFY(pdfText(*first, 1).contains(QStringLiteral("Unit 3: Volcanoes"))); // the title as typed

        // Exporting again replaces the file; the options keep their order while the draft lives.
        const QString before = pdfText(*first);
        const auto second = QuizPdf::exportPDF(QStringLiteral("Unit 3: Volcanoes"), quiz, PDFExportKind::quizAndAnswerKey);
        QCOMPARE(*second, *first);
        QCOMPARE(pdfText(*second), before);

        QCOMPARE(QFileInfo(*QuizPdf::exportPDF(QString(), quiz, PDFExportKind::answerKey)).fileName(),
                 QStringLiteral("Untitled Quiz - Answer Key.pdf"));
        QCOMPARE(QuizPdf::baseFileName(QStringLiteral("A/B: test?"), PDFExportKind::quiz),
                 QStringLiteral("A-B- test- - Quiz"));
    }

    void writeFailureGivesNoPdf()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        QVERIFY(TestSupport::writeFile(notAFolder, "x"));
        QCOMPARE(QuizPdf::makePDF(QStringLiteral("T"), volcanoQuiz(), PDFExportKind::quiz, QStringLiteral("T - Quiz"),
                                  notAFolder).error(),
                 QStringLiteral("Could not create the PDF."));
        QVERIFY(!QuizPdf::makePDF(QStringLiteral("T"), volcanoQuiz(), PDFExportKind::quiz, QStringLiteral("../T"),
                                  dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"file"});
    }
};

// The fonts are those of a desktop that prefers colour emoji (see colour-emoji-first.conf), where the system's
// fallback alone would print emoji as blanks; fontconfig reads its configuration before the application starts.
int main(int argc, char **argv)
{
    qputenv("FONTCONFIG_FILE", qgetenv("LUMORET_SOURCE_DIR") + "/tests/maker/colour-emoji-first.conf");
    QGuiApplication app(argc, argv);
    TestQuizPdf test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quizpdf.moc"
