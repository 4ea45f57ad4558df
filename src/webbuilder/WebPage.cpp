/*
 * Builds a self-contained HTML quiz page as one string, from a template resource that is read once
 * and cut at its placeholders. buildHTML first works out a short value for each placeholder, then
 * adds up the final length, then walks the pieces, appending template text and value in turn. The
 * question list, which can be large, skips the value table and is written directly into the page
 * by appendQuestionData. Two escaping paths therefore exist and must stay in step: scriptSafe
 * rewrites finished JSON bytes, while appendString escapes UTF-16 text as it writes. The template
 * and its pieces are shared, read-only state that lives until the program ends.
 */
#include "WebPage.h"

#include "SafeFileName.h"
#include "WebBuilderOptions.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace WebPage {

namespace {

// The text is loaded on the first call and kept in a function-local static. templatePieces holds
// views into this string, so it must never be changed or replaced. A build without the resource
// stops at the first call.
const QString &pageTemplate()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/webbuilder/page.html"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The web page template is missing from the resources");
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

QString htmlTextEscaped(QString text)
{
    // The ampersand goes first: done second, it would turn the "&lt;" just written into
    // "&amp;lt;". Quotes are left alone, so the result suits element text but not an attribute
    // value.
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return text;
}

// Names are matched exactly, case included; any other name, an empty one too, gets the sans-serif
// stack at the end.
QString fontStack(const QString &font)
{
    if (font == QLatin1String("Serif"))
        return QStringLiteral("Georgia, 'Times New Roman', serif");
    if (font == QLatin1String("Rounded"))
        return QStringLiteral("ui-rounded, 'SF Pro Rounded', Helvetica, sans-serif");
    if (font == QLatin1String("Mono"))
        return QStringLiteral("ui-monospace, Menlo, monospace");
    return QStringLiteral("-apple-system, Helvetica, Arial, sans-serif");
}

QString scriptSafe(const QByteArray &json)
{
    if (json.isEmpty())
        return QStringLiteral("[]");
    // "<", ">" and "&" only occur inside JSON strings, where \u escapes mean the same characters.
    QByteArray out;
    // A sixteenth of slack covers a few escapes without growing the buffer; more of them only cost
    // a reallocation.
    out.reserve(json.size() + json.size() / 16);
    for (qsizetype k = 0; k < json.size(); ++k) {
        const char c = json[k];
        if (c == '<')
            out += "\\u003c";
        else if (c == '>')
            out += "\\u003e";
        else if (c == '&')
            out += "\\u0026";
        else if (c == '\xE2' && k + 2 < json.size() && json[k + 1] == '\x80'
                 && (json[k + 2] == '\xA8' || json[k + 2] == '\xA9')) {
            // U+2028 and U+2029 are E2 80 A8 and E2 80 A9 in UTF-8. Older JavaScript engines take
            // them for line ends inside a string literal. The two extra bytes are skipped here,
            // the loop steps over the first.
            out += json[k + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            k += 2;
        } else
            out += c;
    }
    return QString::fromUtf8(out);
}

// Whether a UTF-16 unit goes into a JSON string as it is: no quote, backslash, control character, script
// markup or line separator, and no half of a surrogate pair (pairs are told apart by the caller).
bool passesThrough(char16_t u)
{
    switch (u) {
    case u'"': case u'\\': case u'<': case u'>': case u'&': case 0x2028: case 0x2029:
        return false;
    default:
        return u >= 0x20 && !QChar::isSurrogate(u);
    }
}

// At least the length appendString gives text (a surrogate pair is counted as two escapes), so a page is
// allocated once.
qsizetype escapedSize(QStringView text)
{
    qsizetype size = 2 + text.size();
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': case u'\\': case u'\n': case u'\r': case u'\t': case u'\b': case u'\f':
            size += 1;
            break;
        default:
            if (!passesThrough(c.unicode()))
                size += 5;
        }
    }
    return size;
}

void appendString(QString &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const auto escapeUnit = [&out](char16_t u) {
        out += QLatin1String("\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            out += QLatin1Char(hex[(u >> shift) & 0xF]);
    };
    out += QLatin1Char('"');
    // Plain text goes in as whole runs; only the units between them are looked at one by one.
    qsizetype run = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text[k].unicode();
        if (passesThrough(u))
            continue;
        // A complete surrogate pair stays in the current run; both halves are passed over together
        // so that the low one isn't met alone on the next round and escaped.
        if (QChar::isHighSurrogate(u) && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            ++k;
            continue;
        }
        // Flushes the plain text before this unit, which may be nothing, and starts the next run
        // after it.
        out += text.mid(run, k - run);
        run = k + 1;
        switch (u) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        // Script markup and line separators, other control characters, and a lone half of a surrogate
        // pair (which can't be written as UTF-8; as an escape it stays valid JSON).
        default: escapeUnit(u); break;
        }
    }
    // The last run has no escaped unit behind it to flush it; for plain text this is the whole
    // string.
    out += text.mid(run);
    out += QLatin1Char('"');
}

void appendList(QString &out, const QStringList &list)
{
    out += QLatin1Char('[');
    for (qsizetype k = 0; k < list.size(); ++k) {
        if (k > 0)
            out += QLatin1Char(',');
        appendString(out, list[k]);
    }
    out += QLatin1Char(']');
}

qsizetype listSize(const QStringList &list)
{
    // Two brackets, then a comma counted for each item, one more than is written.
    qsizetype size = 2;
    for (const QString &item : list)
        size += 1 + escapedSize(item);
    return size;
}

qsizetype questionDataSize(const QList<WebBuilderQuestion> &questions)
{
    qsizetype size = 2;
    // The fixed 90 covers the key names, colons, braces and commas, which come to 79 characters
    // per question. A new field needs its own size here and enough room in this number.
    for (const WebBuilderQuestion &q : questions)
        size += 90 + listSize(q.answers) + escapedSize(q.end) + escapedSize(q.explanation) + escapedSize(q.html)
                + escapedSize(q.prompt) + escapedSize(q.start) + escapedSize(q.type) + listSize(q.wrong);
    return size;
}

void appendQuestionData(QString &out, const QList<WebBuilderQuestion> &questions)
{
    out += QLatin1Char('[');
    for (qsizetype k = 0; k < questions.size(); ++k) {
        const WebBuilderQuestion &q = questions[k];
        if (k > 0)
            out += QLatin1Char(',');
        // In key order, as the JSON serialiser writes an object.
        out += QLatin1String("{\"answers\":");
        appendList(out, q.answers);
        out += QLatin1String(",\"end\":");
        appendString(out, q.end);
        out += QLatin1String(",\"explanation\":");
        appendString(out, q.explanation);
        out += QLatin1String(",\"html\":");
        appendString(out, q.html);
        out += QLatin1String(",\"prompt\":");
        appendString(out, q.prompt);
        out += QLatin1String(",\"start\":");
        appendString(out, q.start);
        out += QLatin1String(",\"type\":");
        appendString(out, q.type);
        out += QLatin1String(",\"wrong\":");
        appendList(out, q.wrong);
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
}

// The template cut once at its placeholders: text, placeholder, text, … (a word that names no value
// stays part of the text).
struct TemplatePiece
{
    QStringView text;
    QString placeholder;
};

// Cutting once, before any value is known, means values are never searched for placeholders: a
// title containing "__DATA__" appears as typed. A new placeholder must be listed in known and
// given a value in buildHTML, otherwise it stays as text or comes out empty.
const QList<TemplatePiece> &templatePieces()
{
    static const QList<TemplatePiece> pieces = [] {
        static const QStringList known{
            QStringLiteral("TITLE"), QStringLiteral("EMOJI"), QStringLiteral("BG"),     QStringLiteral("BGCSS"),
            QStringLiteral("FG"),    QStringLiteral("ACCENT"), QStringLiteral("FONT"), QStringLiteral("RADIUS"),
            QStringLiteral("FOOTER"), QStringLiteral("CFG"),  QStringLiteral("DATA")};
        const QString &text = pageTemplate();
        static const QRegularExpression placeholder(QStringLiteral("__([A-Z]+)__"));
        QList<TemplatePiece> list;
        qsizetype done = 0;
        for (auto it = placeholder.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // done isn't moved for an unknown word, so the word falls into the next piece:
            // "a__X__b__BG__c" gives "a__X__b" with BG, then "c".
            if (!known.contains(match.captured(1)))
                continue;
            list.append({QStringView(text).mid(done, match.capturedStart() - done), match.captured(1)});
            done = match.capturedEnd();
        }
        list.append({QStringView(text).mid(done), QString()});
        return list;
    }();
    return pieces;
}

} // namespace

QString questionDataJSON(const QList<WebBuilderQuestion> &questions)
{
    QString out;
    out.reserve(questionDataSize(questions));
    appendQuestionData(out, questions);
    return out;
}

// Alpha is dropped and fractions are cut off, not rounded: an extended component of 0.5 gives
// 127.5 and so 7F.
QString hexString(const QColor &color)
{
    int rgb[3];
    if (color.spec() == QColor::ExtendedRgb) {
        const float components[3] = {color.redF(), color.greenF(), color.blueF()};
        for (int k = 0; k < 3; ++k) {
            // Extended components may lie outside 0 to 1, so they are clamped before the cast; one
            // that isn't finite counts as 0.
            const float scaled = components[k] * 255.0f;
            rgb[k] = std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, 0.0f, 255.0f)) : 0;
        }
    } else {
        // Whole-number arithmetic on the 16-bit components, so n/255 gives back exactly n.
        const QRgba64 c = color.toRgb().rgba64();
        const quint16 components[3] = {c.red(), c.green(), c.blue()};
        // Qt stores an 8-bit n as n × 257, and 65535 is 257 × 255, so 200 becomes 51400 and
        // returns as 200. The largest product, 65535 × 255, fits in 32 bits.
        for (int k = 0; k < 3; ++k)
            rgb[k] = static_cast<int>(quint32(components[k]) * 255u / 65535u);
    }
    return QString::asprintf("#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
}

QString scriptSafeJSON(const QJsonObject &object)
{
    return scriptSafe(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString scriptSafeJSON(const QJsonArray &array)
{
    return scriptSafe(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString scriptSafeString(const QString &text)
{
    // A QJsonDocument holds an object or an array, not a bare string, so the text is wrapped in an
    // array and the brackets are cut off again: ["Hi"] leaves "Hi" with its quotes.
    const QString array = scriptSafeJSON(QJsonArray{text});
    return array.mid(1, array.size() - 2);
}

QJsonObject configuration(const WebBuilderOptions &options)
{
    // QJsonObject sorts its keys, so the order here doesn't affect the output.
    return QJsonObject{
        {QStringLiteral("shuffleQ"), options.shuffleQuestions()},
        {QStringLiteral("expl"), options.showExplanations()},
        {QStringLiteral("progress"), options.showProgress()},
        {QStringLiteral("timer"), options.timerSeconds()},
        {QStringLiteral("teacher"), options.teacherMode()},
        {QStringLiteral("cs"), options.caseSensitive()},
    };
}

QString buildHTML(const QString &fallbackTitle, const QList<WebBuilderQuestion> &questions, const WebBuilderOptions &options)
{
    const QString title = options.pageTitle().isEmpty() ? fallbackTitle : options.pageTitle();
    const double radius = options.cornerRadius();
    // Casting a double that is not finite or doesn't fit the integer type is undefined in C++,
    // hence the check and the clamp. The fraction is dropped: 12.9 gives 12.
    const long long wholeRadius = std::isfinite(radius) ? static_cast<long long>(std::clamp(radius, -1e6, 1e6)) : 0;
    // The question data, by far the largest part, is written straight into the page.
    const QHash<QString, QString> values{
        {QStringLiteral("TITLE"), htmlTextEscaped(title)},
        {QStringLiteral("EMOJI"), scriptSafeString(options.emoji())},
        {QStringLiteral("BG"), hexString(options.background())},
        {QStringLiteral("BGCSS"),
         options.gradient()
             ? QStringLiteral("linear-gradient(160deg,var(--bg),color-mix(in srgb,var(--ac) 32%,var(--bg))) fixed")
             : QStringLiteral("var(--bg)")},
        {QStringLiteral("FG"), hexString(options.textColor())},
        {QStringLiteral("ACCENT"), hexString(options.accent())},
        {QStringLiteral("FONT"), fontStack(options.font())},
        {QStringLiteral("RADIUS"), QString::number(wholeRadius)},
        {QStringLiteral("FOOTER"), scriptSafeString(options.footer())},
        {QStringLiteral("CFG"), scriptSafeJSON(configuration(options))},
    };
    const QString data = QStringLiteral("DATA");

    // An upper estimate: the placeholders' own characters are counted although they are replaced.
    // The last piece looks up an empty name and adds nothing.
    qsizetype size = pageTemplate().size();
    for (const TemplatePiece &piece : templatePieces())
        size += piece.placeholder == data ? questionDataSize(questions) : values.value(piece.placeholder).size();
    QString page;
    page.reserve(size);
    for (const TemplatePiece &piece : templatePieces()) {
        page += piece.text;
        if (piece.placeholder == data)
            appendQuestionData(page, questions);
        else if (!piece.placeholder.isEmpty())
            page += values.value(piece.placeholder);
    }
    return page;
}

// An empty title gives the name "quiz"; the html extension is passed separately.
QString exportFileName(const QString &title)
{
    return SafeFileName::asTyped(title.isEmpty() ? QStringLiteral("quiz") : title, QStringLiteral("html"));
}

} // namespace WebPage
