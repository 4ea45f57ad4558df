import QtQuick
import QtQuick.Controls

// Renders an HTML string. Uses Qt WebEngine when it is installed; otherwise a rich-text rendering of the
// same markup, without scripts.
Item {
    id: root

    property string html

    property var webView: null

    Component.onCompleted: {
        try {
            webView = Qt.createQmlObject(
                'import QtWebEngine; WebEngineView { anchors.fill: parent; backgroundColor: "transparent";'
                + ' settings.localContentCanAccessFileUrls: false; settings.localContentCanAccessRemoteUrls: false }',
                root, "HTMLCodePreviewWeb")
        } catch (error) {
            webView = null
        }
        load()
    }
    onHtmlChanged: load()

    function load() {
        if (webView)
            webView.loadHtml(html)
    }

    ScrollView {
        anchors.fill: parent
        visible: root.webView === null
        contentWidth: availableWidth
        Label {
            objectName: "richTextPreview"
            width: parent.width
            padding: 16
            textFormat: Text.RichText
            text: root.html
            wrapMode: Text.Wrap
        }
    }
}
