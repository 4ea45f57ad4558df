import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Library

// The tags of one quiz file: tick the tags it carries, or make a new one for it.
Dialog {
    id: sheet
    objectName: "tagPickerSheet"

    required property QuizTags tags
    // The file whose tags are shown (none: the sheet is closed) and its title.
    required property string file
    required property string fileTitle
    signal dismissed()
    property int revision: 0
    readonly property var assigned: { revision; return file.length > 0 ? tags.fileTagIds(file) : [] }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    height: Math.min(parent ? parent.height - 48 : 480, 480)
    modal: true
    title: qsTr("Tags")
    visible: file.length > 0
    onClosed: dismissed()
    font.capitalization: Font.MixedCase

    Connections {
        target: sheet.tags
        function onChanged() { sheet.revision++ }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        Label {
            Layout.fillWidth: true
            text: sheet.fileTitle
            textFormat: Text.PlainText
            opacity: 0.65
            elide: Text.ElideRight
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.tags.all
            delegate: CheckDelegate {
                id: tagOption
                required property var modelData
                width: ListView.view.width
                text: modelData.name
                contentItem: Label {
                    text: tagOption.text
                    textFormat: Text.PlainText
                    font: tagOption.font
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                checked: sheet.assigned.indexOf(modelData.id) >= 0
                onClicked: sheet.tags.toggle(sheet.file, modelData.id)
                indicator.x: width - indicator.width - rightPadding
                leftPadding: 40
                Rectangle {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    radius: 7
                    color: parent.modelData.color
                }
            }
        }
        Label {
            Layout.fillWidth: true
            visible: sheet.tags.error.length > 0
            text: sheet.tags.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Material.color(Material.Red)
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: newTag
                objectName: "newTagField"
                Layout.fillWidth: true
                placeholderText: qsTr("New Tag")
                onAccepted: add.clicked()
            }
            Button {
                id: add
                text: qsTr("Add")
                enabled: newTag.text.trim().length > 0
                onClicked: if (sheet.tags.create(newTag.text, sheet.file)) newTag.clear()
            }
        }
    }
    footer: DialogButtonBox {
        Button { text: qsTr("Done"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
    }
}
