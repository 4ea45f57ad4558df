pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// A folder's name asked for by "New Folder" or "Rename Folder": the buttons hand it on as typed.
Dialog {
    id: alert
    property alias folderName: nameField.text
    property string message
    property string failure
    property string submitTitle
    property string submitName
    // "Create"/"Rename" or Return in the field; the state closes the alert when the name is taken.
    signal submitted
    signal folderNameEdited()
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 360, 360)
    modal: true
    Overlay.modal: ModalDim {}
    font.capitalization: Font.MixedCase
    header: Label {
        text: alert.title
        textFormat: Text.PlainText
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
    }
    ColumnLayout {
        width: parent.width
        spacing: 12
        Label {
            Layout.fillWidth: true
            visible: alert.message.length > 0
            text: alert.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            opacity: 0.7
        }
        Label {
            objectName: "folderAlertFailure"
            Layout.fillWidth: true
            visible: alert.failure.length > 0
            text: alert.failure
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: alert.Material.color(Material.Red)
        }
        TextField {
            id: nameField
            objectName: "folderNameField"
            Layout.fillWidth: true
            placeholderText: qsTr("Folder Name")
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            selectByMouse: true
            onTextEdited: alert.folderNameEdited()
            onAccepted: alert.submitted()
        }
    }
    footer: DialogButtonBox {
        // The style draws the buttons in the bare accent, lost on a light or a dark one.
        Material.foreground: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
        Button { text: qsTr("Cancel"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole } // qmllint disable type
        AccentButton {
            objectName: alert.submitName
            text: alert.submitTitle
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: alert.submitted()
        }
    }
    onOpened: nameField.forceActiveFocus()
}
