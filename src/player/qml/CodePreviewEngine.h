#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <QtPlugin>

// What the code preview's web side reads of the pages it serves; lives with the preview's page store.
class CodePreviewPageSource
{
public:
    virtual ~CodePreviewPageSource() = default;
    virtual bool isPublished(const QUrl &url) const = 0;
    virtual QByteArray page(const QUrl &url) const = 0;
};

// The web side of the code preview, in a plugin of its own so that Qt WebEngine (a quarter of the
// libraries the application would load) is loaded only when a preview is first shown.
class CodePreviewEngine
{
public:
    virtual ~CodePreviewEngine() = default;
    // A private, off-the-record QQuickWebEngineProfile that lets a page reach nothing outside itself and
    // serves the published pages of pages under scheme. The first call registers scheme and starts Qt WebEngine,
    // so it must come before anything else of Qt WebEngine. Null when Qt WebEngine could not start.
    virtual QObject *createProfile(const CodePreviewPageSource &pages, const char *scheme, QObject *parent) = 0;
};

#define CodePreviewEngine_iid "ulv.Lumoret.CodePreviewEngine/1.0"
Q_DECLARE_INTERFACE(CodePreviewEngine, CodePreviewEngine_iid)
