import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// Every tag: rename, change colour (click the dot), delete, or make a new one.
Dialog {
    id: sheet
    objectName: "tagManagerSheet"

    required property QuizTags tags
    required property bool shown
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    height: Math.min(parent ? parent.height - 48 : 520, 520)
    modal: true
    title: qsTr("Manage Tags")
    visible: shown
    onClosed: dismissed()
    font.capitalization: Font.MixedCase

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.tags.all
            delegate: RowLayout {
                id: tagRow
                required property var modelData
                width: ListView.view.width
                spacing: 8
                AbstractButton {
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    onClicked: sheet.tags.cycleColor(tagRow.modelData.id)
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Change Colour")
                    contentItem: Rectangle { radius: 10; color: tagRow.modelData.color; anchors.centerIn: parent; width: 20; height: 20 }
                }
                TextField {
                    Layout.fillWidth: true
                    text: tagRow.modelData.name
                    onEditingFinished: if (text !== tagRow.modelData.name) sheet.tags.rename(tagRow.modelData.id, text)
                }
                ToolButton {
                    contentItem: SymbolIcon { symbol: "trash"; size: 20; color: Material.color(Material.Red) }
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Delete Tag")
                    onClicked: sheet.tags.remove(tagRow.modelData.id)
                }
            }
            Label {
                anchors.centerIn: parent
                visible: parent.count === 0
                text: qsTr("No Tags")
                opacity: 0.5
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
                Layout.fillWidth: true
                placeholderText: qsTr("New Tag")
                onAccepted: add.clicked()
            }
            Button {
                id: add
                text: qsTr("Add")
                enabled: newTag.text.trim().length > 0
                onClicked: if (sheet.tags.create(newTag.text)) newTag.clear()
            }
        }
    }
    footer: DialogButtonBox {
        Button { text: qsTr("Done"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
    }
}
