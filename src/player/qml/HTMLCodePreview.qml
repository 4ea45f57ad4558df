import QtQuick
import QtQuick.Controls
import Lumoret.Player

// Renders an HTML string in a web view, scripts included. If the web view can't start, the same markup
// is shown as formatted text without scripts, with a note saying so.
Item {
    id: root

    property string html

    // Loaded by file name, so Qt WebEngine is only read when it is there: the view's type stays unnamed here.
    readonly property Item webView: webLoader.status === Loader.Ready ? webLoader.item : null // qmllint disable type
    readonly property bool usingWebView: webView !== null && !webView.failed // qmllint disable type

    Loader {
        id: webLoader
        anchors.fill: parent
        // Reading the profile starts Qt WebEngine; without it there is no view at all.
        active: CodePreviewWeb.available && CodePreviewWeb.profile !== null
        visible: root.usingWebView
        source: "CodePreviewWebView.qml"
        onLoaded: item.html = Qt.binding(() => root.html)
    }

    Column {
        anchors.fill: parent
        visible: !root.usingWebView

        Label {
            objectName: "previewFallbackNote"
            width: parent.width
            padding: 12
            wrapMode: Text.Wrap
            font.italic: true
            color: palette.placeholderText
            text: qsTr("The web preview could not start, so the page is shown as plain formatting and its scripts do not run.")
        }
        Label {
            objectName: "previewFailureReason"
            visible: text !== ""
            width: parent.width
            leftPadding: 12
            rightPadding: 12
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: palette.placeholderText
            text: CodePreviewWeb.available ? CodePreviewWeb.failure : ""
        }
        ScrollView {
            width: parent.width
            height: parent.height - y
            contentWidth: availableWidth
            Label {
                objectName: "richTextPreview"
                width: parent.width
                padding: 16
                textFormat: Text.RichText
                text: root.usingWebView ? "" : CodePreviewWeb.textOnlyMarkup(root.html)
                wrapMode: Text.Wrap
            }
        }
    }
}
