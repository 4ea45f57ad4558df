#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QSet>
#include <QString>
#include <QUrl>

class QWebEngineUrlRequestInterceptor;
class QWebEngineUrlSchemeHandler;

// The web side of the code preview: a private, off-the-record browser profile that lets the typed page
// run its scripts but reach nothing outside itself (no network, no files, no downloads), and the pages
// too big for a data: URL, served under a scheme of their own.
class CodePreviewWeb : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    // The scheme of the big pages; its URLs have no host or path to resolve relative links against.
    static constexpr const char *pageScheme = "lumoret-preview";
    // Chromium refuses URLs longer than this, and a data: URL carries the page percent-encoded.
    static constexpr qsizetype maxUrlLength = 2 * 1024 * 1024;

    // Must run before the application object exists: the scheme and Qt WebEngine's shared OpenGL
    // context can't be set up later, and the sandbox and GPU need their switches in the environment.
    static void initialize();
    static bool initialized();

    explicit CodePreviewWeb(QObject *parent = nullptr);
    ~CodePreviewWeb() override;

    QQuickWebEngineProfile *profile() const { return m_profile; }
    bool available() const { return m_profile != nullptr; }

    // True when the page is small enough for loadHtml(), whose data: URL Chromium caps at 2 MB.
    Q_INVOKABLE static bool fitsInDataUrl(const QString &html);
    // Keeps a big page to be served under its own URL until released; the URL is returned.
    Q_INVOKABLE QUrl publish(const QString &html);
    Q_INVOKABLE void release(const QUrl &url);
    // Whether a main-frame load of this URL is one of ours: the data: URL of loadHtml() or a published page.
    Q_INVOKABLE bool isOwnPage(const QUrl &url) const;

    // The page as markup for a text label, with every reference that a label would fetch (images,
    // backgrounds, url()) taken out: the fallback must not reach files or the network either.
    Q_INVOKABLE static QString textOnlyMarkup(const QString &html);

    bool isPublished(const QUrl &url) const { return m_pages.contains(url); }
    QByteArray page(const QUrl &url) const { return m_pages.value(url); }

private:
    QQuickWebEngineProfile *m_profile = nullptr;
    QWebEngineUrlRequestInterceptor *m_guard = nullptr;
    QWebEngineUrlSchemeHandler *m_pageHandler = nullptr;
    QHash<QUrl, QByteArray> m_pages;
};
