#pragma once

#include "CodePreviewEngine.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

// The code preview's browser side as QML sees it: whether a web view can be shown, the private profile
// it must use (made on first use, through the web engine plugin), and the pages too big for a data: URL,
// served under a scheme of their own. Nothing here loads Qt WebEngine until the profile is asked for.
class CodePreviewWeb : public QObject, public CodePreviewPageSource
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject *profile READ profile CONSTANT)
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QString failure READ failure CONSTANT)

public:
    // The scheme of the big pages; its URLs have no host or path to resolve relative links against.
    static constexpr const char *pageScheme = "lumoret-preview";
    // Chromium refuses URLs longer than this, and a data: URL carries the page percent-encoded.
    static constexpr qsizetype maxUrlLength = 2 * 1024 * 1024;

    // Must run before the application object exists: Qt WebEngine's shared OpenGL context can't be set
    // up later, and the sandbox and GPU need their switches in the environment. Loads no web library.
    static void initialize();
    static bool initialized();
    // The web engine plugin's file, or empty when it is not installed.
    static QString pluginPath();
    // What the plugin needs and Lumoret's package only recommends: Qt WebEngine, for Qt Quick.
    static constexpr const char *webEnginePackage = "qml6-module-qtwebengine";
    static QString missingWebEngineMessage()
    {
        return QStringLiteral("The code preview needs the package %1. Install it and restart Lumoret.")
            .arg(QLatin1String(webEnginePackage));
    }

    explicit CodePreviewWeb(QObject *parent = nullptr);
    // With the plugin at that path instead of the installed one.
    explicit CodePreviewWeb(const QString &pluginPath, QObject *parent = nullptr);
    ~CodePreviewWeb() override;

    // The first read loads the plugin and starts Qt WebEngine; null when it can't. A web view is made
    // only with this profile, never with Qt WebEngine's default one.
    QObject *profile();
    // Whether a web view may be tried: set up in time and the plugin is there. Loads nothing.
    bool available() const;
    // Why the plugin could not start Qt WebEngine (tries it first): the package to install when the libraries
    // it links are missing, else the loader's words; empty when it could or was never there.
    QString failure();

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

    bool isPublished(const QUrl &url) const override { return m_pages.contains(url); }
    QByteArray page(const QUrl &url) const override { return m_pages.value(url); }

private:
    QString m_pluginPath;
    QObject *m_profile = nullptr;
    bool m_profileTried = false;
    QString m_failure;
    QHash<QUrl, QByteArray> m_pages;
};
