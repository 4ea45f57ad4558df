#include "CodePreviewWeb.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QQuickWebEngineProfile>
#include <QRegularExpression>
#include <QUuid>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

namespace {

bool s_initialized = false;

const QByteArray dataUrlPrefix = QByteArrayLiteral("data:text/html;charset=UTF-8,");

void appendChromiumFlag(QByteArray &flags, const QByteArray &flag)
{
    if (flags.contains(flag))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += flag;
}

// Lets through only what stays inside the page: its own document and inline data (data:, blob:,
// about:). Everything else (http, https, ws, file, qrc, other pages' URLs) is refused before it leaves.
class PreviewGuard : public QWebEngineUrlRequestInterceptor
{
public:
    explicit PreviewGuard(CodePreviewWeb &web) : QWebEngineUrlRequestInterceptor(&web), m_web(web) {}

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        bool allowed = false;
        if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
            allowed = true;
        else if (scheme == QLatin1String(CodePreviewWeb::pageScheme))
            allowed = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && m_web.isPublished(url);
        if (!allowed)
            info.block(true);
    }

private:
    CodePreviewWeb &m_web;
};

class PageHandler : public QWebEngineUrlSchemeHandler
{
public:
    explicit PageHandler(CodePreviewWeb &web) : QWebEngineUrlSchemeHandler(&web), m_web(web) {}

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET" || !m_web.isPublished(url)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(m_web.page(url));
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
    }

private:
    CodePreviewWeb &m_web;
};

} // namespace

void CodePreviewWeb::initialize()
{
    if (s_initialized)
        return;
    if (QCoreApplication::instance()) {
        qWarning("CodePreviewWeb::initialize: called after the application object was made; the code preview "
                 "falls back to formatted text");
        return;
    }
    // Chromium will not start its sandbox as root; elsewhere the sandbox stays on.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        appendChromiumFlag(flags, QByteArrayLiteral("--disable-gpu"));
    // WebRTC talks UDP straight to any host, past the request guard; with no proxy this leaves it none.
    appendChromiumFlag(flags, QByteArrayLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);

    QWebEngineUrlScheme scheme(pageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);

    QtWebEngineQuick::initialize();
    s_initialized = true;
}

bool CodePreviewWeb::initialized()
{
    return s_initialized;
}

CodePreviewWeb::CodePreviewWeb(QObject *parent) : QObject(parent)
{
    if (!s_initialized)
        return;
    m_guard = new PreviewGuard(*this);
    m_pageHandler = new PageHandler(*this);
    // No storage name: off the record, so cookies, storage and cache live in memory and die with it.
    m_profile = new QQuickWebEngineProfile(this);
    m_profile->setOffTheRecord(true);
    m_profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_profile->setUrlRequestInterceptor(m_guard);
    m_profile->installUrlSchemeHandler(pageScheme, m_pageHandler);
}

CodePreviewWeb::~CodePreviewWeb()
{
    // The profile goes first: it must not outlive the guard and the page handler it points to.
    delete m_profile;
}

bool CodePreviewWeb::fitsInDataUrl(const QString &html)
{
    return dataUrlPrefix.size() + html.toUtf8().toPercentEncoding().size() <= maxUrlLength;
}

QUrl CodePreviewWeb::publish(const QString &html)
{
    const QUrl url(QLatin1String(pageScheme) + QLatin1Char(':')
                   + QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_pages.insert(url, html.toUtf8());
    return url;
}

void CodePreviewWeb::release(const QUrl &url)
{
    m_pages.remove(url);
}

bool CodePreviewWeb::isOwnPage(const QUrl &url) const
{
    // Chromium refuses main-frame data: navigations started by a page, so a data: one is loadHtml()'s.
    return url.scheme() == QLatin1String("data") || isPublished(url);
}

QString CodePreviewWeb::textOnlyMarkup(const QString &html)
{
    static const QRegularExpression images(QStringLiteral("<\\s*img\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression references(
        QStringLiteral("\\b(src|background|href)\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cssUrls(QStringLiteral("url\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    out.remove(images);
    out.replace(references, QString());
    out.replace(cssUrls, QStringLiteral("none("));
    return out;
}
