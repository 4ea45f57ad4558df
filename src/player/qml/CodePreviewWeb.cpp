#include "CodePreviewWeb.h"

#include "PluginFile.h"

#include <QCoreApplication>
#include <QPluginLoader>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QUuid>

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
    // The platform name comes before its arguments ("offscreen:configfile=…").
    if (qgetenv("QT_QPA_PLATFORM").split(':').constFirst() == "offscreen")
        appendChromiumFlag(flags, QByteArrayLiteral("--disable-gpu"));
    // WebRTC talks UDP straight to any host, past the request guard; with no proxy this leaves it none.
    appendChromiumFlag(flags, QByteArrayLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // What Qt WebEngine would set itself if it were started now: a web view started later shares the
    // windows' OpenGL context, which only exists if asked for before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    s_initialized = true;
}

bool CodePreviewWeb::initialized()
{
    return s_initialized;
}

QString CodePreviewWeb::pluginPath()
{
    return pluginFile(QStringLiteral(LUMORET_WEBENGINE_PLUGIN_INSTALLED),
                      QStringLiteral(LUMORET_WEBENGINE_PLUGIN_BUILT));
}

CodePreviewWeb::CodePreviewWeb(QObject *parent) : CodePreviewWeb(pluginPath(), parent) {}

CodePreviewWeb::CodePreviewWeb(const QString &pluginPath, QObject *parent)
    : QObject(parent), m_pluginPath(pluginPath)
{
}

CodePreviewWeb::~CodePreviewWeb()
{
    // The profile goes first: it must not outlive the pages it serves.
    delete m_profile;
}

bool CodePreviewWeb::available() const
{
    return s_initialized && !m_pluginPath.isEmpty();
}

QObject *CodePreviewWeb::profile()
{
    if (m_profileTried || !s_initialized)
        return m_profile;
    m_profileTried = true;
    if (m_pluginPath.isEmpty())
        return nullptr;
    // The plugin stays loaded for the life of the process: Qt WebEngine can't be started twice.
    QPluginLoader loader(m_pluginPath);
    auto *engine = qobject_cast<CodePreviewEngine *>(loader.instance());
    if (!engine) {
        // The plugin is part of Lumoret's package; the Qt WebEngine libraries it links are only recommended,
        // so a library the loader can't find is one of theirs.
        const QString error = loader.errorString();
        m_failure = error.contains(QLatin1String("cannot open shared object file")) ? missingWebEngineMessage() : error;
        qWarning("The web preview could not start: %s", qPrintable(m_failure));
        return nullptr;
    }
    m_profile = engine->createProfile(*this, pageScheme, this);
    return m_profile;
}

QString CodePreviewWeb::failure()
{
    profile();
    return m_failure;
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
