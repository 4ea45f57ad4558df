import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Library

// A folder goes for good, so one that holds anything asks first (LibraryScreenState.requestDeleteFolder);
// this is that question, shown with the model each asking makes.
AlertDialog {
    id: alert
    objectName: "deleteFolderAlert"

    required property LibraryScreenState library
    property DeleteFolderAlertModel model: null

    message: model ? model.question : ""
    onClosed: {
        if (model)
            model.dismiss()
        model = null
    }
    Connections {
        target: alert.library
        function onDeleteFolderAlertOpened(asked) {
            alert.model = asked
            alert.open()
        }
    }

    Button { text: qsTr("Cancel"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole } // qmllint disable type
    Button {
        objectName: "confirmDeleteFolder"
        text: qsTr("Delete")
        flat: true
        AlertButton.effect: AlertButton.Destroys
        Material.foreground: Material.Red
        DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole // qmllint disable type
        onClicked: {
            if (alert.model)
                alert.model.confirm()
            alert.close()
        }
    }
}
