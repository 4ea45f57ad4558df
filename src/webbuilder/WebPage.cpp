#include "WebPage.h"

#include "SafeFileName.h"
#include "WBOptions.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace WebPage {

namespace {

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
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return text;
}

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
            out += json[k + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            k += 2;
        } else
            out += c;
    }
    return QString::fromUtf8(out);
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
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text[k].unicode();
        switch (u) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'<': case u'>': case u'&': case 0x2028: case 0x2029: escapeUnit(u); break;
        default:
            if (u < 0x20) {
                escapeUnit(u);
            } else if (QChar::isHighSurrogate(u) && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
                out += text[k];
                out += text[++k];
            } else if (QChar::isSurrogate(u)) {
                // A lone half of a pair can't be written as UTF-8; as an escape it stays valid JSON.
                escapeUnit(u);
            } else {
                out += text[k];
            }
        }
    }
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

} // namespace

QString questionDataJSON(const QList<WBQuestion> &questions)
{
    QString out;
    qsizetype estimate = 2;
    for (const WBQuestion &q : questions)
        estimate += 110 + q.prompt.size() + q.start.size() + q.end.size() + q.explanation.size() + q.html.size() * 11 / 10
                    + 8 * (q.answers.size() + q.wrong.size());
    out.reserve(estimate);
    out += QLatin1Char('[');
    for (qsizetype k = 0; k < questions.size(); ++k) {
        const WBQuestion &q = questions[k];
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
    return out;
}

QString hexString(const QColor &color)
{
    int rgb[3];
    if (color.spec() == QColor::ExtendedRgb) {
        const float components[3] = {color.redF(), color.greenF(), color.blueF()};
        for (int k = 0; k < 3; ++k) {
            const float scaled = components[k] * 255.0f;
            rgb[k] = std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, 0.0f, 255.0f)) : 0;
        }
    } else {
        // Whole-number arithmetic on the 16-bit components, so n/255 gives back exactly n.
        const QRgba64 c = color.toRgb().rgba64();
        const quint16 components[3] = {c.red(), c.green(), c.blue()};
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
    const QString array = scriptSafeJSON(QJsonArray{text});
    return array.mid(1, array.size() - 2);
}

QJsonObject configuration(const WBOptions &options)
{
    return QJsonObject{
        {QStringLiteral("shuffleQ"), options.shuffleQuestions()},
        {QStringLiteral("expl"), options.showExplanations()},
        {QStringLiteral("progress"), options.showProgress()},
        {QStringLiteral("timer"), options.timerSeconds()},
        {QStringLiteral("teacher"), options.teacherMode()},
        {QStringLiteral("cs"), options.caseSensitive()},
    };
}

QString buildHTML(const QString &fallbackTitle, const QList<WBQuestion> &questions, const WBOptions &options)
{
    const QString title = options.pageTitle().isEmpty() ? fallbackTitle : options.pageTitle();
    const double radius = options.cornerRadius();
    const long long wholeRadius = std::isfinite(radius) ? static_cast<long long>(std::clamp(radius, -1e6, 1e6)) : 0;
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
        {QStringLiteral("DATA"), questionDataJSON(questions)},
    };

    static const QRegularExpression placeholder(QStringLiteral("__([A-Z]+)__"));
    const QString &text = pageTemplate();
    QString page;
    page.reserve(text.size() + values.value(QStringLiteral("DATA")).size() + 256);
    qsizetype done = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto value = values.constFind(match.captured(1));
        if (value == values.constEnd())
            continue;
        page += QStringView(text).mid(done, match.capturedStart() - done);
        page += *value;
        done = match.capturedEnd();
    }
    page += QStringView(text).mid(done);
    return page;
}

QString exportFileName(const QString &title)
{
    return SafeFileName::asTyped(title.isEmpty() ? QStringLiteral("quiz") : title, QStringLiteral("html"));
}

} // namespace WebPage
