import QtQuick
import QtWebEngine
import Lumoret.Player

// The typed page in a real browser view. Its scripts run, but it stays inside itself: the profile refuses
// every request that would leave the page, and here it may not navigate the view elsewhere, open windows,
// pick or save files, or ask for devices.
WebEngineView {
    id: view

    property string html
    // Set when the browser process could not run the page; the preview then falls back to text.
    property bool failed: false
    // The URL of the current page when it is too big for a data: URL.
    property url publishedUrl

    backgroundColor: "transparent"
    // A QObject in C++, which does not link Qt WebEngine.
    profile: CodePreviewWeb.profile // qmllint disable type

    settings.javascriptEnabled: true
    settings.localContentCanAccessRemoteUrls: false
    settings.localContentCanAccessFileUrls: false
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.pluginsEnabled: false
    settings.pdfViewerEnabled: false
    settings.dnsPrefetchEnabled: false
    settings.hyperlinkAuditingEnabled: false
    settings.allowRunningInsecureContent: false
    settings.allowGeolocationOnInsecureOrigins: false
    settings.webRTCPublicInterfacesOnly: true
    settings.screenCaptureEnabled: false
    // A file dropped on the view would otherwise replace the page with that file.
    settings.navigateOnDropEnabled: false
    settings.focusOnNavigationEnabled: false

    Component.onCompleted: load()
    onHtmlChanged: load()
    Component.onDestruction: CodePreviewWeb.release(publishedUrl)

    // No base address: relative links and resources have nothing to resolve against.
    function load() {
        failed = false
        const previous = publishedUrl
        if (CodePreviewWeb.fitsInDataUrl(html)) {
            publishedUrl = ""
            loadHtml(html)
        } else {
            publishedUrl = CodePreviewWeb.publish(html)
            url = publishedUrl
        }
        CodePreviewWeb.release(previous)
    }

    onNavigationRequested: function(request) {
        let allowed
        if (request.isMainFrame) {
            // Only the loads made here; anything the page starts comes as a link or other type.
            allowed = (request.navigationType === WebEngineNavigationRequest.TypedNavigation
                       || request.navigationType === WebEngineNavigationRequest.ReloadNavigation)
                    && CodePreviewWeb.isOwnPage(request.url)
        } else {
            // Frames inside the page may hold inline documents only.
            const scheme = request.url.toString().split(":")[0]
            allowed = scheme === "about" || scheme === "data" || scheme === "blob"
        }
        if (allowed)
            request.accept()
        else
            request.reject()
    }
    // Chromium moves to about:blank without asking; the page is put back.
    onUrlChanged: {
        if (url.toString() !== "" && !CodePreviewWeb.isOwnPage(url)) // qmllint disable type
            load()
    }
    onNewWindowRequested: function(request) {
        // Not opened anywhere: the request lapses.
    }
    onFeaturePermissionRequested: function(securityOrigin, feature) {
        grantFeaturePermission(securityOrigin, feature, false)
    }
    onFileDialogRequested: function(request) {
        request.accepted = true
        request.dialogReject()
    }
    onFileSystemAccessRequested: function(request) {
        request.reject()
    }
    onFullScreenRequested: function(request) {
        request.reject()
    }
    onRegisterProtocolHandlerRequested: function(request) {
        request.reject()
    }
    onRenderProcessTerminated: function(status, exitCode) {
        if (status !== WebEngineView.NormalTerminationStatus)
            failed = true
    }

    Connections {
        target: view.profile
        // Nothing the page starts is ever saved to disk.
        function onDownloadRequested(download) {
            download.cancel()
        }
    }
}
