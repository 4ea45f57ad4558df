#include "MakerQuizFile.h"
#include "QuizPdf.h"
#include "TestSupport.h"
#include "WorkFolder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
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

struct Word
{
    QString text;
    QRectF box; // points, from the page's top left
};

// The words pdftotext finds on a page, with their boxes.
QList<Word> pdfWords(const QString &path, int page)
{
    const QString n = QString::number(page);
    const auto r = tool(QStringLiteral("pdftotext"),
                        {QStringLiteral("-bbox"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, path, QStringLiteral("-")});
    QList<Word> words;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The first page (from 1) whose text holds needle; 0 when none does.
int pageOf(const QString &path, const QString &needle)
{
    for (int p = 1; p <= pdfInfo(path).pages; ++p) {
        if (pdfText(path, p).contains(needle))
            return p;
    }
    return 0;
}

struct PdfImage
{
    int page = 0;
    QSize pixels;
    double yPpi = 0; // pixels per inch as drawn
};

// The pictures pdfimages lists.
QList<PdfImage> pdfImages(const QString &path)
{
    const auto r = tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    QList<PdfImage> images;
    for (const QString &line : QString::fromUtf8(r.out).split(u'\n').mid(2)) {
        const QStringList c = line.simplified().split(u' ');
        if (c.size() >= 14)
            images.append({c.at(0).toInt(), QSize(c.at(3).toInt(), c.at(4).toInt()), c.at(13).toDouble()});
    }
    return images;
}

// A bundle's quiz beside its picture, as the editor opens it: filler typed questions, then "What colour is
// the picture?" showing picture.png.
QList<DraftQuestion> bundleQuiz(const QString &folder, int filler)
{
    QString questions;
    for (int i = 0; i < filler; ++i)
        questions += QStringLiteral(R"("f%1": {"type": ["explain"], "prompts": ["Filler %1"], "order": %1},)").arg(i);
    questions += QStringLiteral(R"("p": {"type": ["typed"], "prompts": ["What colour is the picture?"],
        "answers": ["Red"], "bun": ["picture.png"], "order": %1})").arg(filler);
    const QString path = folder + QStringLiteral("/Colours.lumoret");
    const QString quiz = QStringLiteral(R"({"title": "Colours", "questions": {%1}})").arg(questions);
    if (!TestSupport::writeFile(path, quiz.toUtf8()))
        return {};
    const auto loaded = MakerQuizFile::loadQuiz(path);
    return loaded ? loaded->drafts : QList<DraftQuestion>();
}

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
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

    // A loaded bundle question's picture prints below its prompt, on the same page, at its natural size
    // (96 pixels to the inch) or smaller; a tall one near the page end moves to the next page with its
    // question; one that can't be read leaves the question printed without it, and says so.
    void questionPicturePrints_data()
    {
        QTest::addColumn<QByteArray>("picture"); // empty: no file
        QTest::addColumn<int>("filler");
        QTest::addColumn<int>("page");          // where the question and its picture print
        QTest::addColumn<bool>("prints");
        QTest::newRow("small") << png(QSize(120, 80)) << 0 << 1 << true;
        QTest::newRow("wider than the column") << png(QSize(1600, 200)) << 0 << 1 << true;
        QTest::newRow("tall near the page end") << png(QSize(300, 1200)) << 3 << 2 << true;
        QTest::newRow("missing") << QByteArray() << 0 << 1 << false;
        QTest::newRow("broken") << QByteArray("\x89PNG\r\n\x1a\nnot really") << 0 << 1 << false;
    }

    void questionPicturePrints()
    {
        QFETCH(QByteArray, picture);
        QFETCH(int, filler);
        QFETCH(int, page);
        QFETCH(bool, prints);
        QTemporaryDir bundle;
        if (!picture.isEmpty())
            QVERIFY(TestSupport::writeFile(bundle.filePath(QStringLiteral("picture.png")), picture));
        const QList<DraftQuestion> drafts = bundleQuiz(bundle.path(), filler);
        QCOMPARE(drafts.size(), filler + 1);
        QStringList notes;
        const QString path = writePdf(m_dir, QStringLiteral("picture.pdf"),
                                      QuizPdf::render(QStringLiteral("Colours"), drafts, PDFExportKind::quizAndAnswerKey,
                                                      &notes));
        QVERIFY(!path.isEmpty());
        const QString prompt = QStringLiteral("What colour is the picture?");
        QCOMPARE(pageOf(path, prompt), page);
        QCOMPARE(pageOf(path, QStringLiteral("Answer: ___")), page); // the rest of the question follows
        if (filler > 0) // the question's page is not simply the first one
            QCOMPARE(pageOf(path, QStringLiteral("Filler %1").arg(filler - 1)), 1);

        const QList<PdfImage> images = pdfImages(path);
        if (!prints) {
            QCOMPARE(images.size(), 0);
            QCOMPARE(notes, QStringList{QStringLiteral(
                                "The picture of question 1 (\"picture.png\") is missing or can't be read: the question "
                                "is printed without it.")});
            return;
        }
        QCOMPARE(notes, QStringList());
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().page, page);
        // Never larger than its natural size, at most the column's width and half a page high.
        const PdfImage &image = images.first();
        const double height = image.pixels.height() * 72 / image.yPpi;
        const double width = height * image.pixels.width() / image.pixels.height();
        QVERIFY2(image.yPpi >= 96 - 1, qPrintable(QString::number(image.yPpi)));
        QVERIFY2(width <= 612 - 2 * 54 + 1 && height <= 792 / 2 + 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(width).arg(height)));
        // Between the prompt and the answer line: they are further apart than the picture is high.
        const QList<Word> words = pdfWords(path, page);
        const auto find = [&](const QString &text, double below) {
            const auto it = std::find_if(words.cbegin(), words.cend(),
                                         [&](const Word &w) { return w.text == text && w.box.top() > below; });
            return it == words.cend() ? QRectF() : it->box;
        };
        const QRectF promptBox = find(QStringLiteral("picture?"), 0);
        const QRectF answerBox = find(QStringLiteral("Answer:"), promptBox.bottom());
        QVERIFY(promptBox.isValid() && answerBox.isValid());
        QVERIFY2(answerBox.top() - promptBox.bottom() >= height, qPrintable(QStringLiteral("%1 to %2, picture %3")
                                                                                .arg(promptBox.bottom())
                                                                                .arg(answerBox.top())
                                                                                .arg(height)));

        // The same quiz without its picture fits the question on the first page: the picture moved it.
        if (page > 1) {
            QVERIFY(QFile::remove(bundle.filePath(QStringLiteral("picture.png"))));
            const QString without = writePdf(m_dir, QStringLiteral("without.pdf"),
                                             QuizPdf::render(QStringLiteral("Colours"), drafts, PDFExportKind::quiz));
            QCOMPARE(pageOf(without, prompt), 1);
        }
    }

    // An option long enough to wrap goes on under its own text, right of its letter, not at the margin.
    void wrappedOptionsKeepTheirIndent_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("letters"); // of the long option
        QTest::newRow("A)") << 2 << "A";
        QTest::newRow("AB)") << 30 << "AB";
    }

    void wrappedOptionsKeepTheirIndent()
    {
        QFETCH(int, options);
        QFETCH(QString, letters);
        QStringList words;
        for (int i = 0; i < 40; ++i)
            words << QStringLiteral("basalt%1").arg(i);
        DraftQuestion d = draft(DraftQuestionType::twoChoice, QStringLiteral("Which rock is it?"));
        d.correctAnswer = words.join(u' ');
        QStringList wrong;
        for (int i = 1; i < options; ++i)
            wrong << QStringLiteral("w%1").arg(i);
        d.wrongAnswers = wrong.join(u',');
        // A seed that puts the long option at the letters asked for.
        while (QuizPdf::optionLetter(d.shuffledOptions().correctIndex) != letters)
            ++d.shuffleSeed;
        const QString path = writePdf(m_dir, QStringLiteral("wrapped.pdf"),
                                      QuizPdf::render(QStringLiteral("Rocks"), {d}, PDFExportKind::quiz));
        const QList<Word> printed = pdfWords(path, 1);
        const auto label = std::find_if(printed.cbegin(), printed.cend(),
                                        [&](const Word &w) { return w.text == letters + u')'; });
        QVERIFY(label != printed.cend());
        QList<QRectF> lines; // the long option's words by line: the first word's box of each
        for (const Word &w : printed) {
            if (words.contains(w.text) && (lines.isEmpty() || w.box.top() > lines.last().bottom() - 1))
                lines << w.box;
        }
        QVERIFY2(lines.size() >= 2, qPrintable(QString::number(lines.size())));
        QVERIFY(qAbs(lines.first().top() - label->box.top()) < 1); // begins on the letter's line
        for (const QRectF &line : std::as_const(lines).mid(1)) {
            QVERIFY2(line.left() > label->box.right(), qPrintable(QStringLiteral("%1 <= %2").arg(line.left()).arg(label->box.right())));
            QVERIFY2(qAbs(line.left() - lines.first().left()) < 2, qPrintable(QStringLiteral("%1 vs %2").arg(line.left()).arg(lines.first().left())));
        }
    }

    // A line break inside a prompt, an option or an answer goes on under the text, as a wrapped line does:
    // not at the margin, left of its number or letter.
    void lineBreaksGoOnUnderTheText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("first");  // the word that begins the text on its first line
        QTest::addColumn<QString>("second"); // the word after the break
        QTest::newRow("prompt") << int(PDFExportKind::quiz) << "Which" << "borders";
        QTest::newRow("option") << int(PDFExportKind::quiz) << "Mount" << "Etna";
        QTest::newRow("prompt, CR LF") << int(PDFExportKind::quiz) << "Name" << "of";
        QTest::newRow("answer in the key") << int(PDFExportKind::answerKey) << "Indian" << "Ocean";
    }

    void lineBreaksGoOnUnderTheText()
    {
        QFETCH(int, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        DraftQuestion ocean = draft(DraftQuestionType::typed, QStringLiteral("Which ocean\nborders Asia?"));
        ocean.typedAnswer = QStringLiteral("Indian\nOcean");
        DraftQuestion volcano = draft(DraftQuestionType::twoChoice, QStringLiteral("A volcano?"));
        volcano.correctAnswer = QStringLiteral("Mount\nEtna");
        volcano.wrongAnswers = QStringLiteral("Alps");
        DraftQuestion river = draft(DraftQuestionType::explain, QStringLiteral("Name a river\r\nof Africa."));
        river.explanationAnswer = QStringLiteral("Nile");
        const QString path = writePdf(m_dir, QStringLiteral("breaks.pdf"),
                                      QuizPdf::render(QStringLiteral("Geography"), {ocean, volcano, river},
                                                      PDFExportKind(kind)));
        const QStringList lines = pdfText(path).split(u'\n');
        // The column where a word starts, on the line that holds it (pdftotext -layout keeps columns).
        const auto wordAt = [](const QString &line, const QString &word) {
            for (qsizetype at = line.indexOf(word); at >= 0; at = line.indexOf(word, at + 1)) {
                if ((at == 0 || line.at(at - 1).isSpace()) && (at + word.size() == line.size() || line.at(at + word.size()).isSpace()))
                    return at;
            }
            return qsizetype(-1);
        };
        qsizetype row = 0;
        while (row < lines.size() && wordAt(lines.at(row), first) < 0)
            ++row;
        QVERIFY2(row + 1 < lines.size(), qPrintable(lines.join(u'\n')));
        const qsizetype text = wordAt(lines.at(row), first);
        const qsizetype after = wordAt(lines.at(row + 1), second);
        QVERIFY2(text > 0 && after >= 0, qPrintable(lines.join(u'\n')));
        QVERIFY2(qAbs(after - text) <= 1, qPrintable(QStringLiteral("\"%1\" at column %2, \"%3\" below at %4:\n%5")
                                                         .arg(first).arg(text).arg(second).arg(after).arg(lines.join(u'\n'))));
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
