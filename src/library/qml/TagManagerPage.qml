pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The tags' list and their editing, made by TagManagerSheet each time it shows.
ColumnLayout {
    id: page
    required property TagManagerSheet sheet

    readonly property TagManagerModel manager: TagManagerModel {
        objectName: "tagManagerModel"
        onChanged: page.sheet.changed()
        onDismissRequested: page.sheet.close()
    }
    spacing: 0

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.topMargin: 12
        text: qsTr("Your Tags")
        font.pixelSize: 12
        font.weight: Font.DemiBold
        opacity: 0.65
    }
    Label {
        objectName: "noTagsText"
        Layout.fillWidth: true
        Layout.margins: 16
        visible: page.manager.empty
        text: qsTr("No tags yet.")
        opacity: 0.65
    }
    ListView {
        objectName: "tagManagerList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !page.manager.empty
        clip: true
        model: page.manager
        ScrollBar.vertical: ScrollBar {}
        // Swipe left to delete.
        delegate: SwipeDelegate {
            id: tagRow
            required property int index
            required property string name
            required property string color
            objectName: "tagManagerRow"
            width: ListView.view.width
            contentItem: RowLayout {
                spacing: 10
                AbstractButton {
                    objectName: "tagColorDot"
                    implicitWidth: 28
                    implicitHeight: 28
                    onClicked: page.manager.cycleColor(tagRow.index)
                    contentItem: Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: 16
                            height: 16
                            radius: 8
                            color: tagRow.color
                        }
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: tagRow.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
                ToolButton {
                    objectName: "renameTagButton"
                    contentItem: SymbolIcon { symbol: "pencil"; size: 18 }
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Rename")
                    onClicked: page.manager.beginRename(tagRow.index)
                }
                // A mouse has no swipe: the same delete as a button.
                ToolButton {
                    objectName: "deleteTagButton"
                    contentItem: SymbolIcon { symbol: "trash"; size: 18; color: Material.color(Material.Red) }
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Delete")
                    onClicked: page.manager.deleteRows([tagRow.index])
                }
            }
            swipe.right: Rectangle {
                objectName: "deleteTagAction"
                width: 96
                height: tagRow.height
                anchors.right: parent.right
                color: Material.color(Material.Red)
                Label {
                    anchors.centerIn: parent
                    text: qsTr("Delete")
                    color: "white"
                }
                // The delegate takes the press for the swipe and passes the click on this way.
                SwipeDelegate.onClicked: page.manager.deleteRows([tagRow.index])
            }
        }
    }
    Item { Layout.fillHeight: true; visible: page.manager.empty }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        visible: page.manager.error.length > 0
        text: page.manager.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Material.color(Material.Red)
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.topMargin: 8
        text: qsTr("New Tag")
        font.pixelSize: 12
        font.weight: Font.DemiBold
        opacity: 0.65
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        // Return adds nothing: only the button does.
        TextField {
            objectName: "newTagField"
            Layout.fillWidth: true
            placeholderText: qsTr("Tag name")
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            text: page.manager.newTagName
            onTextEdited: page.manager.newTagName = text
            // Return adds, as "Add" does; the field then empties for the next name.
            onAccepted: page.manager.add()
        }
        Button {
            objectName: "addTagButton"
            text: qsTr("Add")
            enabled: page.manager.canAdd
            onClicked: page.manager.add()
        }
    }
    Label {
        Layout.fillWidth: true
        Layout.margins: 16
        text: qsTr("Click a tag's colored dot to cycle its color. Click its trash button to delete it everywhere.")
        wrapMode: Text.Wrap
        font.pixelSize: 12
        opacity: 0.65
    }

    Dialog {
        objectName: "renameTagDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 360, 360)
        modal: true
        Overlay.modal: ModalDim {}
        title: qsTr("Rename Tag")
        visible: page.manager.renaming
        // Closed by the system (Escape, a click outside): nothing is stored.
        onClosed: page.manager.cancelRename()
        TextField {
            objectName: "renameTagField"
            width: parent.width
            placeholderText: qsTr("Tag name")
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            text: page.manager.renameText
            onTextEdited: page.manager.renameText = text
        }
        footer: DialogButtonBox {
            // The style draws the buttons in the bare accent, lost on a light or a dark one.
            Material.foreground: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
            Button {
                objectName: "renameCancel"
                text: qsTr("Cancel")
                flat: true
                onClicked: page.manager.cancelRename()
            }
            Button {
                objectName: "renameSave"
                text: qsTr("Save")
                flat: true
                onClicked: page.manager.saveRename()
            }
        }
    }
}
