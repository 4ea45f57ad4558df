// Its sheets' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The "New Folder" and "Rename Folder" alerts over the library. Cards and rows start them through
// folderAlerts (beginNewFolder, beginRenameFolder); the buttons hand the name to the view model as typed.
// Each alert shows while its state says so: a refused name keeps it open with the reason.
Item {
    id: alerts

    required property LumoretViewModel vm
    readonly property FolderAlertState folderAlerts: FolderAlertState { browser: alerts.vm ? alerts.vm.browser : null }

    component NameAlert: Dialog {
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

    LazySheet {
        wanted: alerts.folderAlerts.showNewFolderAlert
        sourceComponent: NameAlert {
            objectName: "newFolderAlert"
            title: qsTr("New Folder")
            message: qsTr("Enter a name for the new folder.")
            visible: alerts.folderAlerts.showNewFolderAlert
            folderName: alerts.folderAlerts.newFolderName
            onFolderNameEdited: alerts.folderAlerts.newFolderName = folderName
            failure: alerts.folderAlerts.failure
            submitTitle: qsTr("Create")
            submitName: "createFolder"
            onSubmitted: alerts.folderAlerts.createFolder()
            onClosed: alerts.folderAlerts.showNewFolderAlert = false
        }
    }

    LazySheet {
        wanted: alerts.folderAlerts.renameFolderTarget.length > 0
        sourceComponent: NameAlert {
            objectName: "renameFolderAlert"
            title: qsTr("Rename Folder")
            visible: alerts.folderAlerts.renameFolderTarget.length > 0
            folderName: alerts.folderAlerts.renameFolderName
            onFolderNameEdited: alerts.folderAlerts.renameFolderName = folderName
            failure: alerts.folderAlerts.failure
            submitTitle: qsTr("Rename")
            submitName: "renameFolder"
            onSubmitted: alerts.folderAlerts.renameFolder()
            onClosed: alerts.folderAlerts.cancelRename()
        }
    }
}
