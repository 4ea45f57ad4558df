pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "Delete Project?", made by ProjectSheets.
AlertDialog {
    id: alert
    required property LibraryScreenState state

    objectName: "deleteProjectAlert"
    title: qsTr("Delete Project?")
    message: alert.state.projects.pendingDeleteQuestion
    visible: alert.state.projects.pendingDeletePath.length > 0
    onRejected: alert.state.projects.cancelDelete()
    Button {
        text: qsTr("Cancel")
        flat: true
        DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
    }
    Button {
        objectName: "confirmProjectDelete"
        text: qsTr("Delete")
        flat: true
        AlertButton.effect: AlertButton.Destroys
        Material.foreground: Material.Red
        DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        onClicked: alert.state.projects.confirmDelete()
    }
}
