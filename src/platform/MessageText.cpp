/*
 * Builds short pieces of message text. quoted() and oneLine() share one escaping loop and differ
 * in their default length; both raise a limit below 1 to 1, so the ellipsis has room.
 */
#include "MessageText.h"

namespace MessageText {

namespace {

QString escaped(QStringView text, qsizetype maxChars)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), maxChars) + 8);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        QString piece;
        if (c == u'\n')
            piece = QStringLiteral("\\n");
        else if (c == u'\r')
            piece = QStringLiteral("\\r");
        else if (c == u'\t')
            piece = QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c.unicode() == 0x2028
                 || c.unicode() == 0x2029)
            piece = QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            piece = text.mid(i, length).toString();
        // Room is kept for the ellipsis whenever more text follows.
        const qsizetype room = maxChars - (i + length < text.size() ? 1 : 0);
        // An escape such as "\n" goes in whole or not at all. With maxChars 3, "abc" fits because
        // its last character may use all 3, while "abcd" stops at "c" with room 2 and gives "ab…".
        if (out.size() + piece.size() > room) {
            out += QChar(0x2026);
            return out;
        }
        out += piece;
        i += length;
    }
    return out;
}

} // namespace

QString quoted(QStringView text, qsizetype maxChars) { return escaped(text, std::max<qsizetype>(maxChars, 1)); }

QString oneLine(QStringView message, qsizetype maxChars) { return escaped(message, std::max<qsizetype>(maxChars, 1)); }

QString counted(qint64 count, const QString &one, const QString &many)
{
    return count == 1 ? one : many.arg(count);
}

QString listed(const QStringList &parts)
{
    // An empty list gives an empty string and a single part comes back alone, so last() below is
    // never called on an empty list.
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

} // namespace MessageText
