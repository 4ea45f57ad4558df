import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.WebBuilder

// Text: the page title, the header emoji and the footer, each written on every edit. A filled field shows
// no placeholder, so each also carries its name above it.
ColumnLayout {
    id: panel
    required property WebBuilderState state
    spacing: 12

    Repeater {
        model: [
            { placeholder: qsTr("Page title (defaults to quiz title)"), caption: qsTr("Page title"), key: "pageTitle" },
            { placeholder: qsTr("Header emoji"), caption: qsTr("Header emoji"), key: "emoji" },
            { placeholder: qsTr("Footer text"), caption: qsTr("Footer text"), key: "footer" }
        ]
        delegate: ColumnLayout {
            required property var modelData
            Layout.fillWidth: true
            spacing: 0
            SectionLabel { text: modelData.caption }
            TextField {
                objectName: modelData.key + "Field"
                Layout.fillWidth: true
                placeholderText: modelData.placeholder
                Accessible.name: modelData.placeholder
                selectByMouse: true
                text: panel.state.opts[modelData.key]
                onTextEdited: panel.state.opts[modelData.key] = text
            }
        }
    }
}
