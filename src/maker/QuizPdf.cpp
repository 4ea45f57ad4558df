#include "QuizPdf.h"

#include "FilePaths.h"
#include "MakerQuizFile.h"
#include "MessageText.h"
#include "SafeFileName.h"
#include "TextOrder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

namespace {

enum class Style { Title, Question, Body, Code };

struct Run
{
    Style style;
    QString text;
    // A question (or a key entry) begins here: its lines are kept on one page where they fit.
    bool startsGroup = false;
    // A numbered line or an option: its first this many characters ("3. ", "      A) ") are its label, and
    // the lines it wraps or breaks onto begin under its text.
    qsizetype label = 0;
    // The question's picture, on a line of its own; the run's text is then empty.
    QImage picture = {};
};
using Section = QList<Run>;

QString trimmed(const QString &text) { return TextOrder::trimWhitespaceAndNewlines(text); }
QString breaks(int n) { return QString(n, u'\n'); }
QString underscores(int n) { return QString(n, u'_'); }

// pictures: each draft's picture by index, null where it has none (or it could not be read).
Section quizSheet(const QString &title, const QList<DraftQuestion> &drafts, const QList<QImage> &pictures)
{
    Section s;
    s.append({Style::Title, title + breaks(2), true});
    s.append({Style::Body, QStringLiteral("Name: ") + underscores(22) + QStringLiteral("    Date: ") + underscores(14)
                               + breaks(2)});
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const DraftQuestion &d = drafts.at(i);
        const QString n = QString::number(i + 1) + QStringLiteral(". ");
        // Below the prompt, before what the student writes; a blank's sentence is its prompt.
        const auto picture = [&] {
            if (i < pictures.size() && !pictures.at(i).isNull())
                s.append({Style::Body, QString(), false, 0, pictures.at(i)});
        };
        switch (d.type) {
        case DraftQuestionType::typed:
            s.append({Style::Question, n + trimmed(d.prompt) + breaks(1), true, n.size()});
            picture();
            s.append({Style::Body, QStringLiteral("Answer: ") + underscores(30) + breaks(2)});
            break;
        case DraftQuestionType::twoChoice: {
            s.append({Style::Question, n + trimmed(d.prompt) + breaks(1), true, n.size()});
            picture();
            const ShuffledOptions shuffled = d.shuffledOptions();
            for (qsizetype k = 0; k < shuffled.options.size(); ++k) {
                const QString label = QString(6, u' ') + QuizPdf::optionLetter(k) + QStringLiteral(") ");
                s.append({Style::Body, label + shuffled.options.at(k) + breaks(1), false, label.size()});
            }
            s.append({Style::Body, breaks(1)});
            break;
        }
        case DraftQuestionType::explain:
            s.append({Style::Question, n + trimmed(d.prompt) + breaks(1), true, n.size()});
            picture();
            s.append({Style::Body, QStringLiteral("Answer:") + breaks(6)});
            break;
        case DraftQuestionType::blank:
            s.append({Style::Question,
                      n + trimmed(d.blankStart) + u' ' + underscores(14) + u' ' + trimmed(d.blankEnd) + breaks(1), true,
                      n.size()});
            picture();
            s.append({Style::Body, breaks(1)});
            break;
        case DraftQuestionType::html:
            s.append({Style::Question, n + trimmed(d.prompt) + breaks(1), true, n.size()});
            picture();
            s.append({Style::Body, QCoreApplication::translate("QuizPdf", "Write your code below:") + breaks(9)});
            break;
        }
    }
    return s;
}

Section answerKey(const QString &title, const QList<DraftQuestion> &drafts)
{
    Section s;
    s.append({Style::Title, title + QStringLiteral(" - Answer Key") + breaks(2), true});
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const DraftQuestion &d = drafts.at(i);
        const QString n = QString::number(i + 1) + u'.';
        const qsizetype label = n.size() + 1;
        switch (d.type) {
        case DraftQuestionType::typed:
            s.append({Style::Body, n + u' ' + trimmed(d.typedAnswer) + breaks(2), true, label});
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
            s.append({Style::Body,
                      n + u' ' + letters.join(QStringLiteral(", ")) + QStringLiteral(" (") + texts.join(QStringLiteral(", "))
                          + u')' + breaks(2),
                      true, label});
            break;
        }
        case DraftQuestionType::explain:
            s.append({Style::Body, n + u' ' + trimmed(d.explanationAnswer) + breaks(2), true, label});
            break;
        case DraftQuestionType::blank:
            s.append({Style::Body, n + u' ' + trimmed(d.blankAnswer) + breaks(2), true, label});
            break;
        case DraftQuestionType::html:
            s.append({Style::Body, n + breaks(1), true});
            s.append({Style::Code, trimmed(d.htmlReference) + breaks(2)});
            break;
        }
    }
    return s;
}

QList<Section> sections(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind,
                        const QList<QImage> &pictures = {})
{
    const QString shown = displayTitle(title);
    QList<Section> list;
    if (kind != PDFExportKind::answerKey)
        list.append(quizSheet(shown, drafts, pictures));
    if (kind != PDFExportKind::quiz)
        list.append(answerKey(shown, drafts));
    return list;
}

// The PDF writer embeds outlines only: left to the system's fallback, emoji come from the colour bitmap font and
// print blank. Outline emoji fonts come after the text's own family, so only what it lacks falls back to them.
const QStringList OutlineEmojiFamilies{QCoreApplication::translate("QuizPdf", "Noto Emoji"), QStringLiteral("Symbola")};
// What no outline font holds (newer emoji, sequences) is drawn as a picture from the colour font.
const QString ColourEmojiFamily = QCoreApplication::translate("QuizPdf", "Noto Color Emoji");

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

// The font file of exactly this family, or none when the system substitutes another.
QRawFont rawFont(const QString &family)
{
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0 ? raw : QRawFont();
}

// Emoji drawn as pictures: an inline object in the document, its cluster kept in a property.
constexpr int EmojiObject = QTextFormat::UserObject + 1;
constexpr int EmojiText = QTextFormat::UserProperty + 1;

class EmojiPictures : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    EmojiPictures()
        : m_colour(rawFont(ColourEmojiFamily))
    {
    }

    // Whether the cluster needs the colour font: a sequence only it joins, or a character no outline font of
    // the run holds.
    bool drawsAsPicture(const QString &cluster, const QStringList &outlineFamilies)
    {
        if (!m_colour.isValid() || cluster.contains(QChar(0xFE0E)))
            return false;
        QList<char32_t> points;
        for (const char32_t c : cluster.toUcs4()) {
            if (c != 0xFE0F && c != 0x200D)
                points.append(c);
        }
        if (points.isEmpty()
            || !std::all_of(points.cbegin(), points.cend(), [&](char32_t c) { return m_colour.supportsCharacter(c); }))
            return false;
        if (points.size() > 1)
            return true;
        return std::none_of(outlineFamilies.cbegin(), outlineFamilies.cend(), [&](const QString &family) {
            auto it = m_outlines.find(family);
            if (it == m_outlines.end())
                it = m_outlines.insert(family, rawFont(family));
            return it->isValid() && it->supportsCharacter(points.first());
        });
    }

    QSizeF intrinsicSize(QTextDocument *doc, int, const QTextFormat &format) override
    {
        const QFontMetricsF metrics(format.toCharFormat().font(), doc->documentLayout()->paintDevice());
        const double side = metrics.ascent() + metrics.descent();
        return {side, side};
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format) override
    {
        const QImage &image = picture(format.stringProperty(EmojiText));
        if (image.isNull())
            return;
        QSizeF size = image.size();
        size.scale(rect.size(), Qt::KeepAspectRatio);
        painter->drawImage(QRectF(rect.center() - QPointF(size.width(), size.height()) / 2, size), image);
    }

private:
    // The cluster at the colour font's own bitmap size, cut to what it inks.
    const QImage &picture(const QString &cluster)
    {
        auto it = m_pictures.find(cluster);
        if (it != m_pictures.end())
            return *it;
        QFont font(ColourEmojiFamily);
        font.setPixelSize(109);
        font.setStyleStrategy(QFont::NoFontMerging);
        const QFontMetrics metrics(font);
        QImage canvas(metrics.horizontalAdvance(cluster) + 8, metrics.height() + 8, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter p(&canvas);
            p.setFont(font);
            p.drawText(QPointF(4, 4 + metrics.ascent()), cluster);
        }
        QRect inked;
        for (int y = 0; y < canvas.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
            for (int x = 0; x < canvas.width(); ++x) {
                if (qAlpha(row[x]) != 0)
                    inked |= QRect(x, y, 1, 1);
            }
        }
        return *m_pictures.insert(cluster, inked.isEmpty() ? QImage() : canvas.copy(inked));
    }

    QRawFont m_colour;
    QHash<QString, QRawFont> m_outlines;
    QHash<QString, QImage> m_pictures;
};

// Questions' pictures: an inline object on a line of its own; the picture's number among those the handler
// holds and its size (device units) in properties.
constexpr int PictureObject = QTextFormat::UserObject + 2;
constexpr int PictureIndex = QTextFormat::UserProperty + 2;
constexpr int PictureSize = QTextFormat::UserProperty + 3;

class QuestionPictures : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    int add(const QImage &image)
    {
        m_images.append(image);
        return int(m_images.size() - 1);
    }

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        return format.property(PictureSize).toSizeF();
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format) override
    {
        painter->drawImage(rect, m_images.value(format.intProperty(PictureIndex)));
    }

private:
    QList<QImage> m_images;
};

// A picture at its natural size (a pixel is a screen's 1/96 inch), shrunk to the column's width and to half a
// page's height, so a question and its picture always fit on one page.
QSizeF pictureSize(const QImage &image)
{
    QSizeF size = QSizeF(image.size()) * (Scale * 72 / 96);
    const QSizeF bound(TextWidth * Scale, TextHeight * Scale / 2);
    if (size.width() > bound.width() || size.height() > bound.height())
        size.scale(bound, Qt::KeepAspectRatio);
    return size;
}

// What the file holds as a picture, no finer than print needs; null when it is missing or can't be read.
QImage readPicture(const QString &path)
{
    // A quiz's picture is a photo or a drawing: far larger files are not what the question shows.
    constexpr qint64 MaxPictureBytes = qint64(64) << 20;
    const Result<QByteArray> bytes = FilePaths::readRegular(path, MaxPictureBytes);
    if (!bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(512); // MB: a 100-megapixel photo, not a crafted file claiming more
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Beyond 300 dots to the inch as printed, pixels only make the file larger. What is left is still larger
    // than the bound at its natural size, so it prints at the same size.
    const QSizeF printed = pictureSize(image) / (Scale * 72) * 300;
    if (image.width() > printed.width() + 1)
        image = image.scaled(printed.toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Inserts text in the format, its emoji that only the colour font draws as pictures.
void insertText(QTextCursor &cursor, const QString &text, const QTextCharFormat &format, EmojiPictures &pictures)
{
    const QStringList families = format.font().families();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype plainFrom = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1 && end > start; end = finder.toNextBoundary()) {
        const QString cluster = text.mid(start, end - start);
        if (pictures.drawsAsPicture(cluster, families)) {
            cursor.insertText(text.mid(plainFrom, start - plainFrom), format);
            QTextCharFormat object = format;
            object.setObjectType(EmojiObject);
            object.setProperty(EmojiText, cluster);
            object.setVerticalAlignment(QTextCharFormat::AlignBaseline);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
            plainFrom = end;
        }
        start = end;
    }
    cursor.insertText(text.mid(plainFrom), format);
}

struct Groups
{
    QList<int> starts{0}; // the numbers of the blocks where each group begins
    // The block of a group's picture: the group's lines up to it never part, so the picture prints on its
    // question's page.
    QList<int> pictures;
};

// Every line or paragraph break as a line break within one paragraph (a break of "\r\n" is one).
QString lineBreaksWithin(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::ParagraphSeparator)})
        text.replace(c, QChar::LineSeparator);
    return text;
}

// Fills the document.
Groups fill(QTextDocument &doc, const Section &section, EmojiPictures &pictures, QuestionPictures &questionPictures)
{
    QTextCursor cursor(&doc);
    cursor.setBlockCharFormat(format(section.isEmpty() ? Style::Body : section.first().style));
    Groups groups;
    // Line breaks after the last text would only fill a page with nothing.
    qsizetype lastText = section.size() - 1;
    while (lastText >= 0 && trimmed(section.at(lastText).text).isEmpty() && section.at(lastText).picture.isNull())
        --lastText;
    for (qsizetype i = 0; i <= lastText; ++i) {
        const Run &run = section.at(i);
        QString text = run.text;
        if (i == lastText) {
            while (text.endsWith(u'\n'))
                text.chop(1);
        }
        if (run.startsGroup && cursor.blockNumber() != groups.starts.last())
            groups.starts.append(cursor.blockNumber());
        const QTextCharFormat charFormat = format(run.style);
        QTextBlockFormat block;
        if (run.label > 0) {
            // Breaks inside the text are lines of its paragraph, so they too begin under the text; only those
            // that end the run end the paragraph.
            qsizetype end = text.size();
            while (end > run.label && text.at(end - 1) == u'\n')
                --end;
            text = lineBreaksWithin(text.left(end)) + text.mid(end);
            // A hanging indent: the first line starts at the margin with its label, the rest under the text.
            const QFontMetricsF metrics(charFormat.font(), doc.documentLayout()->paintDevice());
            const double label = metrics.horizontalAdvance(text.left(run.label));
            block.setLeftMargin(label);
            block.setTextIndent(-label);
        }
        if (!run.picture.isNull()) {
            // A little room above and below, so the picture does not touch the lines around it.
            block.setTopMargin(4 * Scale);
            block.setBottomMargin(6 * Scale);
        }
        if (cursor.atBlockStart())
            cursor.setBlockFormat(block);
        if (!run.picture.isNull()) {
            groups.pictures.append(cursor.blockNumber());
            QTextCharFormat object = charFormat;
            object.setObjectType(PictureObject);
            object.setProperty(PictureIndex, questionPictures.add(run.picture));
            object.setProperty(PictureSize, pictureSize(run.picture));
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
            text = i == lastText ? QString() : QStringLiteral("\n");
        }
        insertText(cursor, text, charFormat, pictures);
    }
    return groups;
}

struct PlacedLine
{
    QTextLine line;
    QPointF origin; // the line's layout on the page, from the top left of the text rectangle
};
using Page = QList<PlacedLine>;

// Cuts the laid-out document into pages between lines, so no line is drawn on two pages. A group starts a new
// page when it would not fit on the rest of this one but fits on a page of its own; blank lines that would
// begin a page are left out.
QList<Page> paginate(const QTextDocument &doc, const Groups &blocks, double pageHeight)
{
    struct Line
    {
        QTextLine line;
        QPointF origin;
        double top;
        double bottom;
        bool blank;
    };
    QList<QList<Line>> groups;
    QList<double> headBottoms; // each group's: the bottom of its picture, or none
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (groups.isEmpty() || blocks.starts.contains(block.blockNumber())) {
            groups.append(QList<Line>());
            headBottoms.append(-1);
        }
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double top = layout->position().y() + line.y();
            groups.last().append({line, layout->position(), top, top + line.height(), block.text().isEmpty()});
            if (blocks.pictures.contains(block.blockNumber()))
                headBottoms.last() = top + line.height();
        }
    }

    constexpr double Slack = 0.01; // layout rounding
    QList<Page> pages(1);
    double pageTop = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QList<Line> &group = groups.at(g);
        if (group.isEmpty())
            continue;
        // The group's last blank line only parts it from the next one; the rest stays together.
        const qsizetype kept = group.size() > 1 && group.last().blank ? group.size() - 1 : group.size();
        const double keptBottom = group.at(kept - 1).bottom;
        const auto fitsHere = [&](double bottom) { return bottom - pageTop <= pageHeight + Slack; };
        const auto fitsAPage = [&](double bottom) { return bottom - group.first().top <= pageHeight + Slack; };
        const double headBottom = headBottoms.at(g);
        if (!pages.last().isEmpty()
            && ((!fitsHere(keptBottom) && fitsAPage(keptBottom)) || (headBottom >= 0 && !fitsHere(headBottom)))) {
            pages.append(Page());
            pageTop = group.first().top;
        }
        for (const Line &line : group) {
            if (line.bottom - pageTop > pageHeight + Slack) {
                if (line.blank)
                    continue;
                if (!pages.last().isEmpty())
                    pages.append(Page());
                pageTop = line.top;
            }
            pages.last().append({line.line, line.origin - QPointF(0, pageTop)});
        }
    }
    return pages;
}

} // namespace

namespace QuizPdf {

QString suffix(PDFExportKind kind)
{
    switch (kind) {
    case PDFExportKind::quiz:
        return QStringLiteral("Quiz");
    case PDFExportKind::answerKey:
        return QCoreApplication::translate("QuizPdf", "Answer Key");
    case PDFExportKind::quizAndAnswerKey:
        return QCoreApplication::translate("QuizPdf", "Quiz + Answer Key");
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

QByteArray render(const QString &title, const QList<DraftQuestion> &drafts, PDFExportKind kind, QStringList *notes)
{
    // Only the sheet shows the questions, so only the sheet reads their pictures.
    QList<QImage> questionPictures;
    if (kind != PDFExportKind::answerKey) {
        for (qsizetype i = 0; i < drafts.size(); ++i) {
            const QString name = drafts.at(i).pictureName();
            if (name.isEmpty()) {
                questionPictures.append(QImage());
                continue;
            }
            const std::optional<QString> path = drafts.at(i).picturePath();
            questionPictures.append(path ? readPicture(*path) : QImage());
            if (questionPictures.last().isNull() && notes)
                notes->append(QStringLiteral("The picture of question %1 (\"%2\") is missing or can't be read: the "
                                             "question is printed without it.")
                                  .arg(i + 1)
                                  .arg(MessageText::quoted(name)));
        }
    }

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
        EmojiPictures pictures;
        QuestionPictures questionPictureHandler;
        bool firstPage = true;
        for (const Section &section : sections(title, drafts, kind, questionPictures)) {
            QTextDocument doc;
            doc.documentLayout()->setPaintDevice(&writer);
            doc.documentLayout()->registerHandler(EmojiObject, &pictures);
            doc.documentLayout()->registerHandler(PictureObject, &questionPictureHandler);
            doc.setDocumentMargin(0);
            QTextOption option = doc.defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            doc.setDefaultTextOption(option);
            // One long column; the pages are cut from it between lines.
            doc.setTextWidth(TextWidth * Scale);
            const Groups groups = fill(doc, section, pictures, questionPictureHandler);
            doc.documentLayout()->documentSize(); // lays the whole document out
            for (const Page &page : paginate(doc, groups, TextHeight * Scale)) {
                if (!firstPage && !writer.newPage()) {
                    painter.end();
                    return {};
                }
                firstPage = false;
                painter.save();
                painter.translate(Margin * Scale, Margin * Scale);
                for (const PlacedLine &placed : page)
                    placed.line.draw(&painter, placed.origin);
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
                        const QString &baseName, const QString &folder, QStringList *notes)
{
    const Failure notMade{QCoreApplication::translate("QuizPdf", "Could not create the PDF.")};
    if (baseName.isEmpty() || baseName.contains(u'/') || baseName.contains(QChar(0)))
        return notMade;
    const QByteArray data = render(title, drafts, kind, notes);
    if (data.isEmpty())
        return notMade;
    const QString target = folder.isEmpty() ? MakerQuizFile::shareFolder() : folder;
    const QString name = baseName + QStringLiteral(".pdf");
    if (!MakerQuizFile::writeReplacing(target, name, data))
        return notMade;
    return QString(target + u'/' + name);
}

Result<QString> exportPDF(const QString &quizTitle, const QList<DraftQuestion> &drafts, PDFExportKind kind,
                          QStringList *notes)
{
    return makePDF(displayTitle(quizTitle), drafts, kind, baseFileName(quizTitle, kind), QString(), notes);
}

} // namespace QuizPdf

#include "QuizPdf.moc"
