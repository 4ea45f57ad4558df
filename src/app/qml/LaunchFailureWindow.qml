import QtQuick
import QtQuick.Controls.Material
import Lumoret.Core

// Why a launch stopped before its main window, for someone who started Lumoret from a menu and sees no
// terminal. Closing the alert ends the process.
ApplicationWindow {
    id: window
    objectName: "launchFailureWindow"

    required property string message

    title: qsTr("Lumoret")
    width: 460
    height: 240
    visible: true

    AlertDialog {
        id: alert
        objectName: "launchFailureAlert"
        title: qsTr("Lumoret Couldn't Start")
        message: window.message
        Component.onCompleted: open()
        onClosed: window.close()

        Button {
            objectName: "launchFailureOk"
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
}
