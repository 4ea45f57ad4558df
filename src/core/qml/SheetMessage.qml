import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A short failure note at the foot of a sheet; closing it clears the message.
Pane {
    id: note

    property string text
    signal dismissed

    visible: text.length > 0
    padding: 12
    Material.background: Qt.rgba(0.9, 0.2, 0.2, 0.12)

    RowLayout {
        anchors.fill: parent
        spacing: 10
        Label {
            text: "\ue002" // exclamationmark.triangle
            font.family: "Material Icons"
            font.pixelSize: 20
            color: note.Material.color(Material.Red)
        }
        Label {
            objectName: "sheetMessage"
            Layout.fillWidth: true
            text: note.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        ToolButton {
            text: "\ue5cd" // xmark
            font.family: "Material Icons"
            font.pixelSize: 18
            onClicked: note.dismissed()
        }
    }
}
