import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Lumoret.Core
import Lumoret.Settings
import Lumoret.Platform

// "Choose Photo…": picks a picture, stores it as the background photo and selects it. A picture that cannot
// be used leaves the old background and says why.
Button {
    id: button
    objectName: "choosePhotoButton"

    readonly property LibraryBackgroundState choice: LibraryBackgroundState {}

    flat: true
    text: qsTr("Choose Photo…")
    font.capitalization: Font.MixedCase
    contentItem: Row {
        spacing: 8
        SymbolIcon { symbol: "photo"; size: 20; color: AppTheme.readableTint(button.Material.accent, button.Material.theme === Material.Dark); anchors.verticalCenter: parent.verticalCenter }
        Label {
            text: button.text
            color: AppTheme.readableTint(button.Material.accent, button.Material.theme === Material.Dark)
            font: button.font
            anchors.verticalCenter: parent.verticalCenter
        }
        // After the label, not over it: the button is only as wide as its content.
        BusyIndicator {
            objectName: "photoStoringIndicator"
            visible: button.choice.storing
            running: visible
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    enabled: !choice.storing
    onClicked: dialog.open()

    FileDialog {
        id: dialog
        onVisibleChanged: if (visible) DialogLooks.makeReadable(dialog)
        objectName: "photoDialog"
        title: qsTr("Choose Photo")
        fileMode: FileDialog.OpenFile
        nameFilters: button.choice.nameFilters
        currentFolder: button.choice.pictureFolder
        onAccepted: button.choice.saveImage(selectedFile)
    }

    Connections {
        target: button.choice
        function onPhotoFailed() { failed.open() }
    }

    AlertDialog {
        id: failed
        objectName: "photoFailedAlert"
        title: qsTr("Photo Not Used")
        message: button.choice.errorMessage
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
        onClosed: button.choice.clearError()
    }
}
