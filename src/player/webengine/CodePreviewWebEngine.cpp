#include "CodePreviewWebEngine.h"

#include <QBuffer>
#include <QQuickWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

// Lets through only what stays inside the page: its own document and inline data (data:, blob:,
// about:). Everything else (http, https, ws, file, qrc, other pages' URLs) is refused before it leaves.
class PreviewGuard : public QWebEngineUrlRequestInterceptor
{
public:
    PreviewGuard(const CodePreviewPageSource &pages, const QByteArray &scheme, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent), m_pages(pages), m_scheme(QString::fromLatin1(scheme))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        bool allowed = false;
        if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
            allowed = true;
        else if (scheme == m_scheme)
            allowed = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && m_pages.isPublished(url);
        if (!allowed)
            info.block(true);
    }

private:
    const CodePreviewPageSource &m_pages;
    const QString m_scheme;
};

class PageHandler : public QWebEngineUrlSchemeHandler
{
public:
    PageHandler(const CodePreviewPageSource &pages, QObject *parent) : QWebEngineUrlSchemeHandler(parent), m_pages(pages) {}

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET" || !m_pages.isPublished(url)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(m_pages.page(url));
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
    }

private:
    const CodePreviewPageSource &m_pages;
};

} // namespace

QObject *CodePreviewWebEngine::createProfile(const CodePreviewPageSource &pages, const char *scheme, QObject *parent)
{
    const QByteArray name(scheme);
    // Schemes are fixed once Qt WebEngine starts, which the first profile does.
    if (QWebEngineUrlScheme::schemeByName(name).name().isEmpty()) {
        QWebEngineUrlScheme pageScheme(name);
        pageScheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(pageScheme);
    }
    // No storage name: off the record, so cookies, storage and cache live in memory and die with it.
    // The guard and the handler are the profile's children, so they outlive its own tear-down.
    auto *profile = new QQuickWebEngineProfile(parent);
    profile->setOffTheRecord(true);
    profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    profile->setUrlRequestInterceptor(new PreviewGuard(pages, name, profile));
    profile->installUrlSchemeHandler(name, new PageHandler(pages, profile));
    return profile;
}
