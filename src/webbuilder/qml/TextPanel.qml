import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.WebBuilder

// Text: the page title, the header emoji and the footer, each written on every edit.
ColumnLayout {
    id: panel
    required property WebBuilderState state
    spacing: 12

    Repeater {
        model: [
            { placeholder: qsTr("Page title (defaults to quiz title)"), key: "pageTitle" },
            { placeholder: qsTr("Header emoji"), key: "emoji" },
            { placeholder: qsTr("Footer text"), key: "footer" }
        ]
        delegate: TextField {
            required property var modelData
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
