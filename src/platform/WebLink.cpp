#include "WebLink.h"

#include "TextOrder.h"

#include <QRegularExpression>

namespace {

// Longer texts are no link anyone typed.
constexpr qsizetype MaxLinkLength = 32 * 1024;

bool isHostName(const QString &host)
{
    static const QRegularExpression label(QStringLiteral("^[a-z0-9]([a-z0-9-]*[a-z0-9])?$"));
    if (host == u"localhost")
        return true;
    const QStringList labels = host.split(u'.');
    if (labels.size() < 2)
        return false;
    for (const QString &part : labels)
        if (!label.match(part).hasMatch())
            return false;
    return true;
}

} // namespace

bool WebLink::isOpenableScheme(const QString &scheme)
{
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0
           || scheme.compare(u"mailto", Qt::CaseInsensitive) == 0;
}

std::optional<QUrl> WebLink::openable(const QString &text)
{
    const QString trimmed = TextOrder::trimWhitespaceAndNewlines(text);
    if (trimmed.isEmpty() || trimmed.size() > MaxLinkLength)
        return std::nullopt;
    // "name:" starts a scheme unless what follows is a port ("example.org:8080/page").
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(?:[/?#]|$))"));
    if (const QRegularExpressionMatch match = schemed.match(trimmed); match.hasMatch()) {
        const QString scheme = match.captured(1).toLower();
        if (!isOpenableScheme(scheme))
            return std::nullopt;
        const QUrl url(trimmed, QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        if (scheme == u"mailto")
            return url.path().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    }
    // A bare host: the text starts with a host, never with a path or a user part.
    if (trimmed.startsWith(u'/') || trimmed.startsWith(u'\\') || trimmed.startsWith(u'.'))
        return std::nullopt;
    const QUrl url(QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    if (!url.isValid() || !url.userInfo().isEmpty())
        return std::nullopt;
    // Names with a dot (or "localhost"), dotted IPv4 and IPv6 addresses; "notes" alone is a word, not a host.
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    const QString host = url.host(QUrl::FullyEncoded);
    if (!isHostName(host) && !ipv4.match(host).hasMatch() && !host.contains(u':'))
        return std::nullopt;
    return url;
}
