#include "QuizPdf.h"

#include "MakerQuizFile.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

enum class Style { Title, Question, Body, Code };

struct Run
{
    Style style;
    QString text;
};
using Section = QList<Run>;

QString trimmed(const QString &text) { return TextOrder::trimWhitespaceAndNewlines(text); }
QString breaks(int n) { return QString(n, u'\n'); }
QString underscores(int n) { return QString(n, u'_'); }

Section quizSheet(const QString &title, const QList<DraftQuestion> &drafts)
{
    Section s;
    s.append({Style::Title, title + breaks(2)});
    s.append({Style::Body, QStringLiteral("Name: ") + underscores(22) + QStringLiteral("    Date: ") + underscores(14)
                               + breaks(2)});
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const DraftQuestion &d = drafts.at(i);
        const QString n = QString::number(i + 1) + QStringLiteral(". ");
        switch (d.type) {
        case DraftQuestionType::typed:
            s.append({Style::Question, n + trimmed(d.prompt) + breaks(1)});
            s.append({Style::Body, QStringLiteral("Answer: ") + underscores(30) + breaks(2)});
            break;
        case DraftQuestionType::twoChoice: {
            s.append({Style::Question, n + trimmed(d.prompt) + breaks(1)});
            const ShuffledOptions shuffled = d.shuffledOptions();
            QString lines;
            for (qsizetype k = 0; k < shuffled.options.size(); ++k)
                lines += QString(6, u' ') + QuizPdf::optionLetter(k) + QStringLiteral(") ") + shuffled.options.at(k)
                    + breaks(1);
            s.append({Style::Body, lines + breaks(1)});
            break;
        }
        case DraftQuestionType::explain:
            s.append({Style::Question, n + trimmed(d.prompt) + breaks(1)});
            s.append({Style::Body, QStringLiteral("Answer:") + breaks(6)});
            break;
        case DraftQuestionType::blank:
            s.append({Style::Question, n + trimmed(d.blankStart) + u' ' + underscores(14) + u' ' + trimmed(d.blankEnd)
                                           + breaks(2)});
            break;
        case DraftQuestionType::html:
            s.append({Style::Question, n + trimmed(d.prompt) + breaks(1)});
            s.append({Style::Body, QStringLiteral("Write your code below:") + breaks(9)});
            break;
        }
    }
    return s;
}

Section answerKey(const QString &title, const QList<DraftQuestion> &drafts)
{
    Section s;
    s.append({Style::Title, title + QStringLiteral(" - Answer Key") + breaks(2)});
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const DraftQuestion &d = drafts.at(i);
        const QString n = QString::number(i + 1) + u'.';
        switch (d.type) {
        case DraftQuestionType::typed:
            s.append({Style::Body, n + u' ' + trimmed(d.typedAnswer) + breaks(2)});
            break;
        case DraftQuestionType::twoChoice: {
            // Every correct option: "2, 3, 5, 7" is four options, each with its letter.
            const ShuffledOptions shuffled = d.shuffledOptions();
            QStringList letters;
            QStringList texts;
            for (const qsizetype k : shuffled.correctIndices) {
                letters.append(QuizPdf::optionLetter(k));
                texts.append(shuffled.options.at(k));
            }
            s.append({Style::Body, n + u' ' + letters.join(QStringLiteral(", ")) + QStringLiteral(" (")
                                       + texts.join(QStringLiteral(", ")) + u')' + breaks(2)});
            break;
        }
        case DraftQuestionType::explain:
            s.append({Style::Body, n + u' ' + trimmed(d.explanationAnswer) + breaks(2)});
            break;
        case DraftQuestionType::blank:
            s.append({Style::Body, n + u' ' + trimmed(d.blankAnswer) + breaks(2)});
            break;
        case DraftQuestionType::html:
            s.append({Style::Body, n + breaks(1)});
            s.append({Style::Code, trimmed(d.htmlReference) + breaks(2)});
            break;
        }
    }
    return s;
}

QList<Section> sections(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind)
{
    const QString shown = displayTitle(title);
    QList<Section> list;
    if (kind != PDFExportKind::answerKey)
        list.append(quizSheet(shown, drafts));
    if (kind != PDFExportKind::quiz)
        list.append(answerKey(shown, drafts));
    return list;
}

// The PDF writer embeds outlines only: left to the system's fallback, emoji come from the colour bitmap font and
// print blank. Outline emoji fonts come after the text's own family, so only what it lacks falls back to them.
const QStringList OutlineEmojiFamilies{QStringLiteral("Noto Emoji"), QStringLiteral("Symbola")};

QTextCharFormat format(Style style)
{
    QFont font = QFontDatabase::systemFont(style == Style::Code ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    switch (style) {
    case Style::Title:
        font.setPointSizeF(24);
        font.setBold(true);
        break;
    case Style::Question:
        font.setPointSizeF(14);
        font.setBold(true);
        break;
    case Style::Body:
        font.setPointSizeF(13);
        font.setBold(false);
        break;
    case Style::Code:
        font.setPointSizeF(11);
        font.setBold(false);
        break;
    }
    // The family the system's alias ("Sans Serif") resolves to: an alias would not match, and the first
    // emoji font would set all the text.
    font.setFamilies(QStringList{QFontInfo(font).family()} + OutlineEmojiFamilies);
    QTextCharFormat f;
    f.setFont(font);
    return f;
}

// Device units per point: fine enough that glyph positions are not rounded to whole points.
constexpr int Resolution = 720;
constexpr double Scale = Resolution / 72.0;
constexpr double Margin = 54;
constexpr double TextWidth = 612 - 2 * Margin;
constexpr double TextHeight = 792 - 2 * Margin;

void fill(QTextDocument &doc, const Section &section)
{
    QTextCursor cursor(&doc);
    cursor.setBlockCharFormat(format(section.isEmpty() ? Style::Body : section.first().style));
    // Line breaks after the last text would only fill a page with nothing.
    qsizetype lastText = section.size() - 1;
    while (lastText >= 0 && trimmed(section.at(lastText).text).isEmpty())
        --lastText;
    for (qsizetype i = 0; i <= lastText; ++i) {
        const Run &run = section.at(i);
        QString text = run.text;
        if (i == lastText) {
            while (text.endsWith(u'\n'))
                text.chop(1);
        }
        cursor.insertText(text, format(run.style));
    }
}

} // namespace

namespace QuizPdf {

QString suffix(PDFExportKind kind)
{
    switch (kind) {
    case PDFExportKind::quiz:
        return QStringLiteral("Quiz");
    case PDFExportKind::answerKey:
        return QStringLiteral("Answer Key");
    case PDFExportKind::quizAndAnswerKey:
        return QStringLiteral("Quiz + Answer Key");
    }
    return QString();
}

QString optionLetter(qsizetype index)
{
    QString letters;
    for (qsizetype n = std::max<qsizetype>(index, 0) + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((n - 1) % 26)));
    return letters;
}

QStringList sectionTexts(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind)
{
    QStringList texts;
    for (const Section &section : sections(title, drafts, kind)) {
        QString text;
        for (const Run &run : section)
            text += run.text;
        texts.append(text);
    }
    return texts;
}

QByteArray render(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setResolution(Resolution);
        writer.setTitle(displayTitle(title));
        writer.setCreator(QStringLiteral("Lumoret"));

        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        const QSizeF page(TextWidth * Scale, TextHeight * Scale);
        bool firstPage = true;
        for (const Section &section : sections(title, drafts, kind)) {
            QTextDocument doc;
            doc.documentLayout()->setPaintDevice(&writer);
            doc.setDocumentMargin(0);
            QTextOption option = doc.defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            doc.setDefaultTextOption(option);
            doc.setPageSize(page);
            fill(doc, section);
            for (int p = 0; p < doc.pageCount(); ++p) {
                if (!firstPage && !writer.newPage()) {
                    painter.end();
                    return {};
                }
                firstPage = false;
                painter.save();
                painter.translate(Margin * Scale, Margin * Scale - p * page.height());
                doc.drawContents(&painter, QRectF(QPointF(0, p * page.height()), page));
                painter.restore();
            }
        }
        if (!painter.end())
            return {};
    }
    return bytes;
}

QString baseFileName(const QString &title, PDFExportKind kind)
{
    return SafeFileName::fromTitle(displayTitle(title), SafeFileName::Target::Library) + QStringLiteral(" - ")
        + suffix(kind);
}

Result<QString> makePDF(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind,
                        const QString &baseName, const QString &folder)
{
    const Failure notMade{QStringLiteral("Could not create the PDF.")};
    if (baseName.isEmpty() || baseName.contains(u'/') || baseName.contains(QChar(0)))
        return notMade;
    const QByteArray data = render(title, drafts, kind);
    if (data.isEmpty())
        return notMade;
    const QString target = folder.isEmpty() ? MakerQuizFile::shareFolder() : folder;
    const QString name = baseName + QStringLiteral(".pdf");
    if (!MakerQuizFile::writeReplacing(target, name, data))
        return notMade;
    return QString(target + u'/' + name);
}

Result<QString> exportPDF(const QString &quizTitle, const QList<DraftQuestion> &drafts, PDFExportKind kind)
{
    return makePDF(displayTitle(quizTitle), drafts, kind, baseFileName(quizTitle, kind));
}

} // namespace QuizPdf
